#pragma once

#include "uikit/BaseWidget.h"

#include <vector>

class HLLabel;
class PrintJobService;
class PrintScreenEngine;

// The details of the file being printed (WIDGET_PRINT_DETAIL): seven values
// read from the file once (through the engine), when the page is built. Back asks the print-job
// service once: while its job is not booked yet (running, or ended and
// waiting for its booking) back to the print screen, which shows that job;
// otherwise home. Nothing here starts a job.
class PrintDetail : public BaseWidget {
    Q_OBJECT
public:
    PrintDetail(PrintJobService& jobs, PrintScreenEngine& engine, const QString& printFile, QWidget* parent = nullptr);
    ~PrintDetail() override;

    const std::vector<HLLabel*>& titles() const { return m_titles; }
    const std::vector<HLLabel*>& values() const { return m_values; }

public slots:
    void slot_btnBackClicked() override;
    void retranslate() override;

private:
    std::vector<HLLabel*> m_titles;
    std::vector<HLLabel*> m_values;
    PrintJobService& m_jobs;
    QString m_printFile;
};
