#pragma once

#include "uikit/BaseWidget.h"

#include <vector>

class HLLabel;

// The details of the file being printed (WIDGET_PRINT_DETAIL): seven values
// read from the file once, when the page is built.
class PrintDetail : public BaseWidget {
    Q_OBJECT
public:
    PrintDetail(const QString& printFile, QWidget* parent = nullptr);
    ~PrintDetail() override;

    const std::vector<HLLabel*>& titles() const { return m_titles; }
    const std::vector<HLLabel*>& values() const { return m_values; }

public slots:
    void slot_btnBackClicked() override;
    void retranslate() override;

private:
    std::vector<HLLabel*> m_titles;
    std::vector<HLLabel*> m_values;
    QString m_printFile;
};
