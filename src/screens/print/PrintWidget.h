#pragma once

#include "BaseWidget.h"

#include <vector>

class CheckBox;
class HLLabel;
class ImageButton;
class ProgressBar;
class ViewButton;
struct PrintProgress;

// The page shown while a print job runs (WIDGET_PRINT). It follows the job
// by polling the machine: state every second, progress every 3.5 s. When the
// job has ended it books the layers and the history from the engine's final
// job record and returns to the screen the file came from.
class PrintWidget : public BaseWidget {
    Q_OBJECT
public:
    explicit PrintWidget(QWidget* parent = nullptr);
    ~PrintWidget() override;

    int startPrint(const QString& file);
    void pausePrint();
    void resumePrint();
    void abortPrint();
    // The state poll: follows pause and resume, and once the job has ended
    // books it (once) and leaves the screen. The window's print watch calls
    // it too, so the job is booked before the film life is checked.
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
    QString m_printFile;
    int m_stateTimer = 0;
    int m_progressTimer = 0;
};
