#pragma once

#include "uikit/BaseWidget.h"
#include "engine/JobState.h"
#include "screens/print/PrintScreenServices.h"

#include <QPointer>

#include <atomic>
#include <memory>
#include <vector>

class CheckBox;
#include "uikit/CopyWidget.h"
class ImageButton;
class PrintJobService;
class QLabel;
class SystemInfo;
class UsbStickPath;
class ViewButton;

// The file details (WIDGET_FILE_VIEW) of one print file: its preview and
// slice data, print, delete, and copy between the print queue and the USB
// stick.
//
// - Print asks the print-job service: its checks (check) decide the popups
//   before a print (a ".qsl" for another mask or of a newer version says
//   why it cannot print; a model out of the build volume asks, every time
//   until Yes), then the one start call (start) with the request's origin.
//   A file on the stick is copied into "/data/var" first and the copy
//   starts. The screen never shows the print screen itself: the job-start
//   presenter shows the job the service started.
// - A refused start on a machine that failed to start shows its error code
//   again; any other refusal leaves the screen as it was.
// - remotePrint(origin): a peer's start that waits for the user (the
//   remote-job bridge handed it on): the same checks and popups, and the
//   start after them keeps the peer's origin. A tap on print is a start of
//   the screen's own.
// - The file's information comes from the engine, the stick from its path's
//   owner, the machine's unique id (the QR code) from the system information.
class FileViewWidget : public BaseWidget {
    Q_OBJECT
public:
    FileViewWidget(PrintJobService& jobs, PrintScreenEngine& engine, UsbStickPath& stick, SystemInfo& system,
                   const QString& fileName, QWidget* parent = nullptr);
    ~FileViewWidget() override;

    void remotePrint(JobOrigin origin);
    int loadModelInfo();
    // Shows the machine's unique id as a QR code (red on white) over the
    // preview. Nothing in the program calls it.
    void showQRCode();
    QLabel* qrCodeLabel() const { return m_qrCode; }

    QString fileName() const { return m_fileName; }
    const std::vector<CheckBox*>& infoItems() const { return m_infoItems; }
    bool isCopying() const { return m_isCopying; }
    // The copy popup in progress, program-wide; null when none.
    static CopyWidget* copyWidget() { return s_copyWidget.data(); }

public slots:
    void slot_btnBackClicked() override;
    void slot_svgViewPrint();
    void slot_btnDelClicked();
    void slot_removeComfirmResult(bool result);
    void slot_fileCopyResult(int res);
    void slot_usbWarningOk();
    void slot_usbPathChanged(QString path);
    void slot_fileSaveAs(bool res);
    void slot_svgViewCopy();
    // The single-layer test, as the preview's tap; connected to nothing.
    void slot_lblFileDoubleClicked();
    void slot_fileCopyFailedQuit();
    void startPrint();
    void slot_confirmStartPrint(bool res);
    void loadingFile();
    void slot_clickedIcon();
    void slot_iconBtnClicked();
    void slot_update();

private:
    void checkAndStartPrint();
    // The one start call for the file to print (the details' file or its
    // copy in "/data/var").
    void startJob(const QString& path);
    void startCopy(const QString& target);
    void loadingDone(int res, const QString& target);
    void showOk(const QString& text);

    PrintJobService& m_jobs;
    PrintScreenEngine& m_engine;
    UsbStickPath& m_stick;
    SystemInfo& m_system;
    // Who asked for the print under way on this screen.
    JobOrigin m_origin = JobOrigin::Screen;
    ModelInfo m_modelInfo;
    ImageButton* m_print = nullptr;
    ImageButton* m_delete = nullptr;
    ImageButton* m_copy = nullptr;
    ViewButton* m_thumb = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_qrCode = nullptr;
    std::vector<CheckBox*> m_infoItems;
    QString m_fileName;
    QString m_copyTarget;
    bool m_isCopying = false;
    bool m_isLoading = false;
    int m_printStep = 0;
    // Tells a running print-copy into "/data/var" to stop and remove what it
    // wrote when this screen goes away.
    std::shared_ptr<std::atomic<bool>> m_loadAbandon;

    static QPointer<CopyWidget> s_copyWidget;
};
