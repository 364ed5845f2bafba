#pragma once

#include "uikit/BaseWidget.h"

#include <vector>

class CheckBox;
class HLLabel;
class ImageButton;
class ProgressBar;
class ViewButton;
class PrintJobService;
class PrintScreenEngine;
class StickPath;
class SystemInfo;
struct PrintProgress;

// The page shown while a print job runs (WIDGET_PRINT): a client of the
// print-job service that shows the job the service started and never starts
// one. It follows the job by snapshots: state every second, progress every
// 3.5 s. Once the service has booked the job's end it returns to the screen
// the file came from. The stick tells where the file's preview is cached.
class PrintWidget : public BaseWidget {
    Q_OBJECT
public:
    PrintWidget(PrintJobService& jobs, PrintScreenEngine& engine, SystemInfo& system, const StickPath& stick,
                QWidget* parent = nullptr);
    ~PrintWidget() override;

    // Shows the service's job: the one started and not booked yet (running,
    // or ended and waiting for its booking), with the rows of its file (file
    // stands in once the service no longer names it). Shown again for the
    // same job it changes nothing. False when the service has no such job:
    // nothing is shown and nothing starts.
    bool showJob(const QString& file);
    void pausePrint();
    void resumePrint();
    void abortPrint();
    // The state poll: follows pause and resume, and once the service has
    // booked the job's end leaves the screen. The window calls it when the
    // job ended, before its own messages.
    void checkPrintState();

    QString printFile() const { return m_printFile; }
    const std::vector<CheckBox*>& rows() const { return m_rows; }
    ProgressBar* ring() const { return m_ring; }
    HLLabel* percentLabel() const { return m_percent; }
    ImageButton* pauseButton() const { return m_pause; }
    ImageButton* abortButton() const { return m_abort; }

    void retranslate() override {}

public slots:
    void slot_btnBackClicked() override;
    void slot_btnDetailClicked();
    void slot_printWidgetPauseOrResume();
    void slot_printCloseConfirm();
    void slot_printAbortResult(bool result);
    void slot_printPauseResult(bool result);
    void slot_iconBtnClicked();
    void slot_update();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void initUI();
    void initConnect();
    void showProgress(const PrintProgress& progress);
    void finishPrint();
    void stopTimer(int& id);

    ImageButton* m_abort = nullptr;
    ImageButton* m_pause = nullptr;
    ImageButton* m_detail = nullptr;
    ViewButton* m_thumb = nullptr;
    std::vector<CheckBox*> m_rows;
    ProgressBar* m_ring = nullptr;
    HLLabel* m_percent = nullptr;
    PrintJobService& m_jobs;
    PrintScreenEngine& m_engine;
    const StickPath& m_stick;
    QString m_printFile;
    // The service's number of the job shown; 0 none.
    unsigned m_jobId = 0;
    int m_lastMachine = 0;
    int m_stateTimer = 0;
    int m_progressTimer = 0;
};
