#pragma once

#include "uikit/BaseWidget.h"
#include "screens/print/PrintScreenServices.h"

#include <QPointer>
#include <QTimer>

class HLLabel;
class ImageButton;
class PopupDialog;
class ProgressBar;
class QLabel;
class UsbStickPath;

// The storage chooser (WIDGET_DISK): print queue, print history and USB
// stick (its path from its owner). Holding the queue button for 2.8 s
// offers to empty the queue (a job of the job maker).
class DiskWidget : public BaseWidget {
    Q_OBJECT
public:
    DiskWidget(UsbStickPath& stick, FolderJobMaker newJob, QWidget* parent = nullptr);
    ~DiskWidget() override;

    static constexpr int kLongPressMs = 2800;

    // Free-space helpers the screen does not use (its second lines stay
    // empty): "%1GB / %2GB" on a label, and a fraction shown as a percentage
    // (truncated) on a bar.
    static void showDiskSpace(QLabel* label, const QString& used, const QString& total);
    static void setDiskUsage(ProgressBar* bar, float fraction);

public slots:
    void slot_btnBackClicked() override;
    void retranslate() override;
    void slot_btnClicked();
    void slot_btnPressed();
    void slot_btnRelesed();
    void slot_usbPathChanged(QString path);
    void slot_popupClosed(bool res);
    // Does nothing; nothing connects it.
    void getDiskSpace();

private:
    UsbStickPath& m_stick;
    FolderJobMaker m_newJob;
    ImageButton* m_queue = nullptr;
    ImageButton* m_history = nullptr;
    ImageButton* m_usb = nullptr;
    HLLabel* m_names[3] = {};
    HLLabel* m_seconds[3] = {};
    int m_fontSize = 24;
    QTimer m_pressTimer;
    bool m_longPressed = false;
    QPointer<PopupDialog> m_waitMessage;
};
