/*
 * Shows the details of one print file and lets the user print, delete or copy it. A print request
 * runs through the job service's checks, then perhaps a question about the size, then the start; a
 * file on the stick is first copied to the machine by a worker thread, and the job starts from
 * that copy. While this load runs, m_isLoading turns away further print requests. Copies between
 * stick and machine take a separate path through a CopyWidget that all instances share, and
 * m_isCopying holds back the stick warning meanwhile. Dialog answers come back through slots, so
 * each of these sequences is spread over several methods.
 */
#include "screens/print/FileViewWidget.h"

#include "uikit/CheckBox.h"
#include "uikit/CopyWidget.h"
#include "uikit/FileCopy.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "engine/files/PrintFileParser.h"
#include "engine/job/PrintJobService.h"
#include "core/Singleton.h"
#include "system/SystemInfo.h"
#include "system/UsbStickPath.h"
#include "screens/print/TankDialog.h"
#include "uikit/TankTable.h"
#include "core/Utils.h"
#include "engine/files/PrintFiles.h"
#include "uikit/ViewButton.h"

#include <cassert>

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QThread>
#include <QTimer>

// Shared by all instances of the screen. The guarded pointer turns null by itself when the
// CopyWidget is destroyed, so the test in startCopy never meets a dangling pointer.
QPointer<CopyWidget> FileViewWidget::s_copyWidget;

namespace {
QString pathOf(PathId id)
{
    return Singleton<PathManager>::instance()->get(id);
}

// The copy of a print file into "/data/var" made before a print from the
// stick: on its own thread, into a temporary file that becomes the target
// only when complete.
class LoadThread : public QThread {
public:
    // The stick is kept by reference and must outlive the thread. The abandon flag is shared
    // instead, because the screen that sets it can be gone while the copy still runs.
    LoadThread(QString from, QString to, const StickPath& stick, std::shared_ptr<std::atomic<bool>> abandon)
        : m_from(std::move(from)), m_to(std::move(to)), m_stick(stick), m_abandon(std::move(abandon))
    {
    }
    // Written by run() and read after the finished signal, so it needs no lock. 0 means a complete
    // copy; the starting -1 counts as a failure.
    int result = -1;

protected:
    void run() override
    {
        // The lambda lets the copy see the abandon flag, which the screen's destructor sets from
        // another thread; that is why the flag is atomic.
        result = int(FileCopy::copy(m_from, m_to, &m_stick, nullptr, [this] { return m_abandon->load(); }));
    }

private:
    QString m_from;
    QString m_to;
    const StickPath& m_stick;
    std::shared_ptr<std::atomic<bool>> m_abandon;
};
}  // namespace

FileViewWidget::FileViewWidget(PrintJobService& jobs, PrintScreenEngine& engine, UsbStickPath& stick,
                               SystemInfo& system, const QString& fileName, QWidget* parent)
    : BaseWidget(WIDGET_FILE_VIEW, QString(), parent),
      m_jobs(jobs),
      m_engine(engine),
      m_stick(stick),
      m_system(system),
      m_fileName(fileName)
{
    assert(!m_fileName.isEmpty());
    setObjectName(QStringLiteral("FileViewWidget"));
    // Whether the file belongs to the history is decided by its path alone. A history file gets
    // the reprint icons and no copy button.
    const bool history = m_fileName.startsWith(pathOf(PATH_MODEL_HISTORY));

    m_print = history ? new ImageButton(QStringLiteral(":/icon1/view_reprint"),
                                        QStringLiteral(":/icon1/view_reprint_press"), QString(), this)
                      : new ImageButton(QStringLiteral(":/icon1/view_print"), QStringLiteral(":/icon1/view_print_press"),
                                        QString(), this);
    m_print->setObjectName(QStringLiteral("view.print"));
    m_print->setGeometry(886, 71, 100, 100);
    m_delete = new ImageButton(QStringLiteral(":/icon1/view_delete"), QStringLiteral(":/icon1/view_delete_press"),
                               QString(), this);
    m_delete->setObjectName(QStringLiteral("view.delete"));
    m_delete->setGeometry(886, 185, 100, 100);
    m_copy = new ImageButton(QStringLiteral(":/icon1/view_copy"), QStringLiteral(":/icon1/view_copy_press"),
                             QString(), this);
    m_copy->setObjectName(QStringLiteral("view.copy"));
    m_copy->setGeometry(886, 309, 100, 100);
    m_copy->setVisible(!history);

    m_thumb = new ViewButton(QStringLiteral(":/icon1/view_bg"), this);
    m_thumb->setObjectName(QStringLiteral("view.thumb"));
    m_thumb->setGeometry(48, 55, 360, 360);
    const QString flag = m_stick.factoryFlagFile();
    // A disabled button emits no clicked signal, so the way to WIDGET_INSIDE_FILE_TEST through the
    // picture is open only if the flag file exists when the screen is built.
    m_thumb->setEnabled(!flag.isEmpty() && Utils::isFileExist(flag));
    m_preview = new QLabel(m_thumb);
    m_preview->setObjectName(QStringLiteral("view.preview"));
    m_preview->setGeometry(int(0.2 * 360), int(0.2 * 360), int(0.7 * 360), int(0.7 * 360));
    // The label covers much of the button, so taps on it have to pass through to m_thumb.
    m_preview->setAttribute(Qt::WA_TransparentForMouseEvents);

    struct Line {
        const char* icon;
        int colour;
        int size;
        bool bold;
    };
    // The order is fixed by index elsewhere: loadModelInfo writes its texts to places 0 to 7, and
    // place 2, the tank, is the one that slot_iconBtnClicked and slot_update refer to. Moving a
    // line here means changing all three.
    const Line lines[8] = {
        {":/icon1/print_filename", 0, 24, true},       {":/icon1/print_slice_time", 3, 20, false},
        {":/icon1/print_tank", 0, 22, false},          {":/icon1/print_material", 0, 22, false},
        {":/icon1/print_slice_thickness", 0, 22, false}, {":/icon1/print_material2", 0, 22, false},
        {":/icon1/print_layersCount", 0, 22, false},   {":/icon1/estimate_time", 0, 22, false},
    };
    // From i = 2 on, the tops lie 48 pixels apart: i = 2 starts at 52 + 96 = 148 and i = 7 at 52 +
    // 336 = 388. A QRect made from two points includes both corners, so a line from 148 to 183 is
    // 36 pixels high.
    for (int i = 0; i < 8; ++i) {
        const QString icon = QString::fromLatin1(lines[i].icon);
        auto* c = new CheckBox(lines[i].colour, icon, icon, this);
        c->setObjectName(QStringLiteral("view.info%1").arg(i));
        c->setFontSize(lines[i].size, lines[i].bold);
        // The name and time lines end where the buttons begin: a line over
        // a button would take the taps meant for it.
        if (i == 0)
            c->setGeometry(QRect(QPoint(428, 50), QPoint(885, 85)));
        else if (i == 1)
            c->setGeometry(QRect(QPoint(428, 88), QPoint(885, 123)));
        else
            c->setGeometry(QRect(QPoint(448, 52 + 48 * i), QPoint(885, 52 + 48 * i + 35)));
        // The underline marks the tank line as the one that reacts to a tap; it opens the tank
        // dialog.
        if (i == 2) {
            QFont f = c->textFont();
            f.setUnderline(true);
            c->setTextFont(f);
            c->setContentsMargins(48, 0, 0, 0);
        }
        m_infoItems.push_back(c);
        connect(c, &QAbstractButton::clicked, this, &FileViewWidget::slot_iconBtnClicked);
    }

    connect(m_delete, &QAbstractButton::clicked, this, &FileViewWidget::slot_btnDelClicked);
    connect(m_copy, &QAbstractButton::clicked, this, &FileViewWidget::slot_svgViewCopy);
    connect(m_print, &QAbstractButton::clicked, this, &FileViewWidget::slot_svgViewPrint);
    connect(m_thumb, &QAbstractButton::clicked, this, &FileViewWidget::slot_clickedIcon);
    connect(&m_stick, &UsbStickPath::sig_usbPathChanged, this, &FileViewWidget::slot_usbPathChanged);

    // Has to come after the loop above, since it writes into m_infoItems by index.
    loadModelInfo();
    slot_usbPathChanged(m_stick.usbPath());
    LOGI("Enter FileViewWidget");
}

// A load still under way is told to stop but is not waited for. The thread has no parent and is
// freed by its own finished handler, so it may end after this screen. The flag pointer is null
// when no load is running.
FileViewWidget::~FileViewWidget()
{
    if (m_loadAbandon)
        m_loadAbandon->store(true);
    LOGI("Leave FileViewWidget");
}

// Returns 0 when the details are filled in and -1 when the file is missing or its information
// cannot be had. After -1 the texts and the preview stay untouched, which leaves them empty on a
// new screen.
int FileViewWidget::loadModelInfo()
{
    if (!Utils::isFileExist(m_fileName)) {
        LOGW("FileViewWidget: Model File Not Exist!");
        return -1;
    }
    if (m_engine.getModelInfo(m_fileName, &m_modelInfo) != 0) {
        LOGW("FileViewWidget: Fail to Get Model Info");
        return -1;
    }
    // The two formats get their picture in different ways: for .svgx it is loaded from a preview
    // path, for .qsl it is taken out of the file by the parser. If either parser step returns
    // something other than 0, the preview stays empty but the texts below are still set.
    if (m_fileName.endsWith(QLatin1String(".svgx"))) {
        m_preview->setPixmap(Utils::scaledPixmap(PrintFiles::getPreviewPath(m_fileName, &m_stick), 252, 252));
    } else if (m_fileName.endsWith(QLatin1String(".qsl"))) {
        PrintFileParser parser;
        QByteArray data;
        if (parser.checkFile(m_fileName.toUtf8().toStdString(), false) == 0 && parser.getNormalThumb(data) == 0)
            m_preview->setPixmap(Utils::pixmapFromData(data, 252, 252));
    }
    const ModelInfo& mi = m_modelInfo;
    m_infoItems[0]->setText(QFileInfo(m_fileName).fileName());
    m_infoItems[1]->setText(Utils::formatDateTime(QString::fromUtf8(mi.sliceTime.c_str())));
    m_infoItems[2]->setText(currentTankName());
    m_infoItems[3]->setText(QString::fromUtf8(mi.materialName.c_str()));
    // The layer height is in millimetres and shown in micrometres: 0.05 becomes "50um".
    m_infoItems[4]->setText(QStringLiteral("%1um").arg(int(mi.layerHeight * 1000), 0, 10, QLatin1Char('0')));
    m_infoItems[5]->setText(QStringLiteral("%1ml").arg(double(mi.volume), 0, 'f', 2));
    m_infoItems[6]->setText(QStringLiteral("%1").arg(mi.layerCount));
    // Seconds are rounded up to whole minutes: 3601 gives (3601 + 59) / 60 = 61, shown as "1h 1
    // min", while 0 stays "0h 0 min".
    const int minutes = (mi.printTime + 59) / 60;
    m_infoItems[7]->setText(QStringLiteral("%1h %2 min").arg(minutes / 60).arg(minutes % 60));
    return 0;
}

void FileViewWidget::showOk(const QString& text)
{
    showNewPopup(new PopupDialog(POPUP_OK, text, this));
}

// Takes the same path as the button on the screen, including the popups, but with the caller's
// origin, which startJob later hands to the service.
void FileViewWidget::remotePrint(JobOrigin origin)
{
    if (m_isLoading)
        return;
    m_origin = origin;
    checkAndStartPrint();
}

void FileViewWidget::slot_svgViewPrint()
{
    // A second request during a load would start another copy to the same target file.
    if (m_isLoading)
        return;
    m_origin = JobOrigin::Screen;
    checkAndStartPrint();
}

void FileViewWidget::checkAndStartPrint()
{
    // m_printStep remembers whether the size question still has to be asked. At 1 the check may
    // demand confirmation; at 3 it is told that this is settled. A first press goes from 0 to 1,
    // and to 3 when the question appears. The answer No sets it back to 1, so the next press asks
    // again, while after Yes it stays 3.
    if (m_printStep == 0)
        m_printStep = 1;
    // The print-job service's checks before a print (the list its start
    // runs); the size question once per answer.
    const StartResult check = m_jobs.check(m_fileName, m_printStep != 1);
    if (check.verdict == StartVerdict::Refused) {
        const bool qsl = m_fileName.endsWith(QLatin1String(".qsl"));
        // An unreadable .qsl gets the same message as a wrong resolution. An unreadable .svgx does
        // not match here and goes on to the start like the remaining refusals.
        if (check.reason == JobRefusal::Resolution || (qsl && check.reason == JobRefusal::Unreadable)) {
            const MachineConfig* cfg = Singleton<MachineConfig>::instance();
            LOGE("Machine Res(%i*%i)", int(cfg->XRes), int(cfg->YRes));
            showOk(tr("Incompatible print file. Ensure correct printer is selected on slicing software."));
            return;
        }
        if (check.reason == JobRefusal::Version) {
            showOk(tr("File version not recognized. Please update firmware"));
            return;
        }
        // Anything else the start itself refuses (and says why).
    }
    if (check.verdict == StartVerdict::NeedsConfirmation) {
        m_printStep = 3;
        auto* d = new PopupDialog(POPUP_YES_NO, tr("Model size out of range, whether to print ?"), this);
        showNewPopup(d);
        connect(d, &BasePopupWidget::sig_popupClosed, this, &FileViewWidget::slot_confirmStartPrint);
        return;
    }
    // Also reached by refusals without a message above, so a file on the stick is still copied
    // before the service gets to refuse it in startJob.
    m_printStep = 3;
    startPrint();
}

void FileViewWidget::slot_confirmStartPrint(bool res)
{
    LOGI("FileView Widget Confirm Start Print(%s)", res ? "true" : "false");
    if (res)
        startPrint();
    else
        m_printStep = 1;
}

// A printable file on the stick is not started from there: it is copied first and loadingDone
// starts the copy. Other files start at once from their own path. From here until the load ends or
// fails, m_isLoading must stay set.
void FileViewWidget::startPrint()
{
    const bool printable = m_fileName.endsWith(QLatin1String(".svgx")) || m_fileName.endsWith(QLatin1String(".qsl"));
    if (m_stick.holds(m_fileName) && printable) {
        m_isLoading = true;
        showNewPopup(new PopupDialog(POPUP_MESSAGE, tr("Loading"), this));
        // The delay returns control to the event loop, so the popup can be painted before the work
        // begins. With this as the receiver, the call is dropped if the screen is destroyed first.
        QTimer::singleShot(500, this, &FileViewWidget::loadingFile);
        return;
    }
    startJob(m_fileName);
}

void FileViewWidget::startJob(const QString& path)
{
    // The questions were asked here: the start is confirmed. A started job
    // is shown by the print screen from the service's signal.
    const StartResult result = m_jobs.start(path, m_origin, true);
    if (result.reason == JobRefusal::Fault) {
        // A machine that failed to start: its error code again, as at
        // start-up (the window's text).
        showOk(QCoreApplication::translate("MainWindow", "Error Code [%1]")
                   .arg(QString::fromStdString(m_jobs.faultCode())));
    }
}

void FileViewWidget::loadingFile()
{
    const QString target = Utils::joinPath(pathOf(PATH_DATA_VAR), QFileInfo(m_fileName).fileName());
    qDebug() << target;
    // Room for the whole file first: a copy that cannot fit is not begun.
    qint64 total = 0, free = 0;
    // Both values start at 0, so if no free space is reported, any file that is not empty is
    // refused below.
    Utils::getDiskSpace(pathOf(PATH_DATA_VAR).toUtf8().constData(), total, free);
    if (free < QFileInfo(m_fileName).size()) {
        LOGE("Backup Temp Printint File Fail");
        m_isLoading = false;
        deletePopupWidget();
        showOk(tr("Insufficient memory"));
        return;
    }
    // The copy runs on its own thread, so the screen stays live; the thread
    // deletes itself and reports only to a screen that still exists.
    m_loadAbandon = std::make_shared<std::atomic<bool>>(false);
    auto* t = new LoadThread(m_fileName, target, m_stick, m_loadAbandon);
    QPointer<FileViewWidget> self(this);
    // The receiver is qApp, not this screen: the handler then runs in the main thread even when
    // the screen is gone, and the thread object is still freed. With this as the receiver the
    // connection would vanish with the screen and the thread would leak. The guarded pointer self
    // decides whether there is anybody left to tell.
    connect(t, &QThread::finished, qApp, [t, self, target] {
        const int res = t->result;
        t->deleteLater();
        if (self)
            self->loadingDone(res, target);
    });
    // Started after the connection is made, so the finished signal cannot be missed.
    t->start();
}

// Runs in the main thread once the copy has ended. The loading popup is removed before startJob or
// showOk, since either may put up a new popup that has to stay.
void FileViewWidget::loadingDone(int res, const QString& target)
{
    m_isLoading = false;
    m_loadAbandon.reset();
    deletePopupWidget();
    if (res == 0) {
        startJob(target);
        return;
    }
    // Nothing is left at the target by a failed copy.
    LOGE("Backup Temp Printint File Fail");
    showOk(tr("Failed to load file"));
}

void FileViewWidget::slot_btnDelClicked()
{
    auto* d = new PopupDialog(POPUP_YES_NO, tr("Delete file ?"), this);
    showNewPopup(d);
    connect(d, &BasePopupWidget::sig_popupClosed, this, &FileViewWidget::slot_removeComfirmResult);
}

void FileViewWidget::slot_removeComfirmResult(bool result)
{
    if (!result)
        return;
    PrintFiles::removeModelFile(m_fileName, &m_stick);
    changeWidget(WIDGET_DISK);
}

// Copies towards the other side: from the stick to PATH_MODEL, from anywhere else to the stick. If
// the name is taken, a free one is sought and the copy waits for the user's answer in
// slot_fileSaveAs.
void FileViewWidget::slot_svgViewCopy()
{
    const QString usb = m_stick.usbPath();
    if (usb.isEmpty()) {
        showOk(tr("USB drive not found"));
        return;
    }
    LOGI("Enter usbPath.isEmpty()");
    // Relies on the check for an empty path above: every string starts with an empty one, so
    // without a stick each file would seem to come from it.
    const QString dest = m_fileName.startsWith(usb) ? pathOf(PATH_MODEL) : usb;
    qint64 total = 0, free = 0;
    Utils::getDiskSpace(dest.toUtf8().constData(), total, free);
    if (free < QFileInfo(m_fileName).size()) {
        showOk(tr("Insufficient memory"));
        return;
    }
    const QString name = QFileInfo(m_fileName).fileName();
    m_copyTarget = name;
    if (!Utils::isFileExist(Utils::joinPath(dest, name))) {
        m_isCopying = true;
        startCopy(Utils::joinPath(dest, name));
        return;
    }
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    QString candidate;
    int n = 1;
    // Counts up to the first free name and puts the number before the last dot. If "cube.svgx" and
    // "cube-1.svgx" exist, the result is "cube-2.svgx"; a name without a dot simply gets "-2" at
    // its end.
    for (;; ++n) {
        candidate = dot < 0 ? name + QStringLiteral("-%1").arg(n)
                            : name.left(dot) + QStringLiteral("-%1").arg(n) + name.mid(dot);
        if (!Utils::isFileExist(Utils::joinPath(dest, candidate)))
            break;
    }
    m_copyTarget = Utils::joinPath(dest, candidate);
    // Set before the question is answered, so the stick warning is held back while the dialog is
    // open too. Each way out, the answer No included, has to clear it again.
    m_isCopying = true;
    auto* d = new PopupDialog(
        POPUP_YES_NO, tr("File name already exists, new name with suffix \"%1\"").arg(QStringLiteral("-%1").arg(n)),
        this);
    showNewPopup(d);
    connect(d, &BasePopupWidget::sig_popupClosed, this, &FileViewWidget::slot_fileSaveAs);
}

// Expects m_isCopying to be set by the caller, and clears it if another copy still occupies
// s_copyWidget. That other copy is left alone.
void FileViewWidget::startCopy(const QString& target)
{
    if (s_copyWidget) {
        // One copy at a time for the whole program.
        m_isCopying = false;
        return;
    }
    s_copyWidget = new CopyWidget(m_fileName, target, m_stick, this);
    connect(s_copyWidget.data(), &CopyWidget::copyResult, this, &FileViewWidget::slot_fileCopyResult);
}

void FileViewWidget::slot_fileSaveAs(bool res)
{
    if (!res) {
        m_isCopying = false;
        return;
    }
    startCopy(m_copyTarget);
}

// On an error s_copyWidget stays set until the user closes the message, so no new copy can start
// before then. On success it is released at once, while the old widget itself lives on for 500 ms
// together with the popup.
void FileViewWidget::slot_fileCopyResult(int res)
{
    if (res != 0) {
        auto* d = new PopupDialog(POPUP_OK, tr("File copy error"), this);
        showNewPopup(d);
        connect(d, &BasePopupWidget::sig_popupClosed, this, &FileViewWidget::slot_fileCopyFailedQuit);
        m_isCopying = false;
        return;
    }
    showNewPopup(new PopupDialog(POPUP_MESSAGE, tr("The file has been copied"), this));
    QTimer::singleShot(500, this, &BaseWidget::deletePopupWidget);
    if (s_copyWidget) {
        // A local guarded pointer is needed because s_copyWidget is cleared below, before the
        // timer fires, and may by then point to the widget of a new copy.
        QPointer<CopyWidget> c = s_copyWidget;
        QTimer::singleShot(500, c.data(), [c] {
            if (c)
                c->deleteLater();
        });
    }
    s_copyWidget = nullptr;
    m_isCopying = false;
}

void FileViewWidget::slot_fileCopyFailedQuit()
{
    changeWidget(WIDGET_DISK);
    if (s_copyWidget)
        s_copyWidget->close();
    s_copyWidget = nullptr;
}

void FileViewWidget::slot_clickedIcon()
{
    changeWidget(WIDGET_INSIDE_FILE_TEST, m_fileName);
}

void FileViewWidget::slot_lblFileDoubleClicked()
{
    changeWidget(WIDGET_INSIDE_FILE_TEST, m_fileName);
}

void FileViewWidget::showQRCode()
{
    // Built once for the program: the id does not change while it runs. An
    // image, not a pixmap, so nothing of the window system outlives the
    // application at exit.
    static const QImage code = [this] {
        // Evaluated on the first call only; later calls, from other instances of the screen as
        // well, reuse the finished image without running the command again.
        const QString command =
            Utils::joinPath(Singleton<PathManager>::instance()->get(PATH_APP),
                            QStringLiteral("qrencode --foreground=FF0000 --background=FFFFFF -s 6"));
        const QString id = QString::fromStdString(m_system.uniqueId());
        QPixmap pixmap;
        Utils::getQRCode(command, id, &pixmap);
        return pixmap.toImage();
    }();
    // The label is made on the first call for this screen and then reused. For the 360 pixel
    // button it measures 324 by 324.
    if (!m_qrCode) {
        m_qrCode = new QLabel(m_thumb);
        m_qrCode->setObjectName(QStringLiteral("view.qrcode"));
        m_qrCode->setAlignment(Qt::AlignCenter);
        m_qrCode->setGeometry(10, 10, static_cast<int>(m_thumb->width() * 0.9),
                              static_cast<int>(m_thumb->height() * 0.9));
    }
    m_qrCode->setPixmap(QPixmap::fromImage(code));
    m_qrCode->show();
    // The code shares its parent with the preview label and overlaps it, so it has to be brought
    // to the front.
    m_qrCode->raise();
}

// All eight lines are connected here, and sender() tells them apart; taps on any but the tank line
// do nothing.
void FileViewWidget::slot_iconBtnClicked()
{
    if (m_infoItems.size() < 3 || sender() != m_infoItems[2])
        return;
    auto* dialog = new TankDialog(QString(), this);
    popupManager()->addPopup(dialog);
    connect(dialog, &BasePopupWidget::sig_popupClosed, this, &FileViewWidget::slot_update);
}

// Reads the tank name anew each time the dialog closes, whatever the dialog's answer was.
void FileViewWidget::slot_update()
{
    m_infoItems[2]->setText(currentTankName());
}

// Goes back to the list of the folder that holds this file, not to a fixed start page.
void FileViewWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_FILE_LIST, QFileInfo(m_fileName).absolutePath());
}

void FileViewWidget::slot_usbPathChanged(QString path)
{
    // A warning is due only when the path has become empty, meaning the stick is gone. A hidden
    // screen stays silent, and during a copy the failure is left to slot_fileCopyResult, so that
    // two messages do not compete.
    if (m_isCopying || !isVisible() || !path.isEmpty())
        return;
    auto* d = new PopupDialog(POPUP_OK, tr("USB drive not found"), this);
    showNewPopup(d);
    connect(d, &BasePopupWidget::sig_popupClosed, this, &FileViewWidget::slot_usbWarningOk);
}

void FileViewWidget::slot_usbWarningOk()
{
    changeWidget(WIDGET_DISK);
}
