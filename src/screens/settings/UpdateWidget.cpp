/*
 * Brings update packages from a USB stick or the update server to the printer and installs them.
 * The constructor picks the source: packages the server has offered come first, then a stick, then
 * the result of a server check. m_mode records the choice ("UDisk" or "Net") and steers both
 * buttons. Either way the packages end up in m_packages, which an UpdateWork object installs on
 * m_thread; its signals bring the outcome back to the GUI thread. The back button is disabled
 * while a stick is read, a started download runs or an install is under way, and the slot that
 * ends the step decides whether it returns.
 */
#include "screens/settings/UpdateWidget.h"

#include "uikit/FileDownloador.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "engine/job/PrintJobService.h"
#include "uikit/ProgressBar.h"
#include "core/Singleton.h"
#include "system/LanguageService.h"
#include "system/NetworkState.h"
#include "system/UpdateClient.h"
#include "system/UsbStickPath.h"
#include "system/VersionInfo.h"
#include "system/UpdateWork.h"
#include "core/Utils.h"
#include "uikit/WrapLabel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDirIterator>
#include <QFileInfo>

#include <unistd.h>

using kvupserver::PackageType;

namespace {

// Ticks of the activity blink, shared by every update screen.
int g_blinkCount = 0;

// The texts are marked for translation but returned untranslated; callers pass them through tr()
// at the moment of display, so they follow a change of language.
const char* kindLabel(PackageType type)
{
    switch (type) {
    case kvupserver::PACKAGE_KERNEL:
        return QT_TRANSLATE_NOOP("UpdateWidget", "kernel: ");
    case kvupserver::PACKAGE_CONTROL:
        return QT_TRANSLATE_NOOP("UpdateWidget", "control firmware: ");
    case kvupserver::PACKAGE_LIBRARY:
        return QT_TRANSLATE_NOOP("UpdateWidget", "support libraries: ");
    case kvupserver::PACKAGE_SOFTWARE:
        return QT_TRANSLATE_NOOP("UpdateWidget", "firmware: ");
    }
    return "";
}

}  // namespace

UpdateWidget::UpdateWidget(PrintJobService& jobs, UpdateClient& updates, VersionInfo& versions, UsbStickPath& stick,
                           NetworkState& network, LanguageService& languages, KernelInstaller& kernel,
                           QWidget* parent)
    : BaseWidget(WIDGET_UPDATE, QString(), parent),
      m_jobs(jobs),
      m_updates(updates),
      m_versions(versions),
      m_kernel(kernel),
      m_stick(stick),
      m_network(network)
{
    setObjectName(QStringLiteral("UpdateWidget"));
    m_mode = QStringLiteral("UDisk");
    m_copier = new FileDownloador(m_stick);

    const int areaHeight = 550;
    // The bar's top is 275 - 66 = 209; the message and the activity picture are placed from it.
    const int barY = areaHeight / 2 - 66;
    const int backY = 470;
    const int pixelSize = languages.language() == QLatin1String("ja_JP") ? 20 : 24;

    m_progress = new ProgressBar(QStringLiteral(":/icon1/progress_load_bg"), QStringLiteral(":/icon1/progress_load_fg"),
                                 false, this);
    m_progress->setObjectName(QStringLiteral("update.progress"));
    m_progress->setGeometry(112, barY, 800, 8);

    m_message = new WrapLabel(0, this);
    m_message->setObjectName(QStringLiteral("update.message"));
    // A QRect made of two points includes both: x runs from 112 to 911, 800 px like the bar, and y
    // from 225 to 469, just above the back bar.
    m_message->setGeometry(QRect(QPoint(112, barY + 8 + 8), QPoint(911, backY - 1)));
    m_message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_message->setPixelSize(pixelSize);

    auto makeButton = [&](const char* name, const QString& text) {
        auto* b = new ImageButton(QStringLiteral(":/icon1/button"), QStringLiteral(":/icon1/button_press"),
                                  QStringLiteral(":/icon1/button_disable"), this);
        b->setObjectName(QLatin1String(name));
        // The button's whole picture, above the back bar.
        const QSize picture = b->normalPixmap().size();
        // Download and Update get the same rectangle, so they must not be visible together; code
        // that shows one has to see that the other is hidden.
        b->setGeometry(512 - picture.width() / 2, backY - 10 - picture.height(), picture.width(), picture.height());
        b->setText(text);
        b->setPixelSize(pixelSize);
        return b;
    };
    m_download = makeButton("update.download", QString());
    m_update = makeButton("update.update", QString());
    m_installed = new WrapLabel(0, this);
    m_installed->setObjectName(QStringLiteral("update.installed"));
    m_installed->setGeometry(20, 10, 420, 40);
    m_installed->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_installed->setPixelSize(pixelSize);
    // Needs the two buttons and m_installed. No message has been set yet, so the message label is
    // left alone.
    retranslate();

    m_activity = new ImageButton(QStringLiteral(":/icon1/updating_1"), QStringLiteral(":/icon1/updating_1"),
                                 QStringLiteral(":/icon1/updating_1"), this);
    m_activity->setObjectName(QStringLiteral("update.activity"));
    m_activity->setGeometry(451, (barY - 120) / 2, 121, 120);
    m_activity->setEnabled(false);

    if (Singleton<MachineConfig>::instance()->TestNetFlag) {
        auto* inside = new WrapLabel(0, this);
        inside->setObjectName(QStringLiteral("update.testNet"));
        inside->setGeometry(50, 50, 300, 100);
        QFont f(Utils::getFontFamily());
        f.setPointSize(12);
        inside->setTextFont(f);
        inside->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        inside->setText(QStringLiteral("inside Network"));
    }

    m_activity->hide();
    m_progress->hide();
    m_download->hide();
    m_update->hide();
    // Stays off until the chosen path below turns it on; a path that forgets to do so locks the
    // user in this screen.
    backButton()->setEnabled(false);

    if (m_updates.packageCount() > 0) {
        showServerPackages();
    } else if (!m_stick.usbPath().isEmpty()) {
        setMessage([=] { return tr("Checking USB drive for updates..."); });
        // The scan runs on the GUI thread, so the delay lets the message appear first. As this is
        // the timer's context object, the call is dropped if the screen is destroyed within the
        // second.
        QTimer::singleShot(1000, this, &UpdateWidget::checkUpdate);
    } else {
        const NetStatus net = m_network.netStatus();
        if (!m_updates.hasUpdateServer())
            setMessage([=] { return tr("No update server is set: updates come from a USB drive."); });
        else if (net == NET_STATUS_WIFI || net == NET_STATUS_ETH_DHCP)
            showCheckResult();
        else
            setMessage([=] { return QStringLiteral("No Udisk, no Internet"); });
        backButton()->setEnabled(true);
    }

    connect(m_download, &QAbstractButton::clicked, this, &UpdateWidget::slot_btnDownloadClicked);
    connect(m_update, &QAbstractButton::clicked, this, &UpdateWidget::slot_btnUpdateClicked);
    connect(m_copier, &FileDownloador::sig_downloadFinished, this, &UpdateWidget::slot_downloadFinished);
    connect(m_copier, &FileDownloador::sig_downloadProgress, this, &UpdateWidget::slot_downloadProgress);
    LOGI("Enter UpdateWidget");
}

// Can be called again without harm: a unique connection is not made twice, so one report is still
// handled once.
void UpdateWidget::followServer()
{
    connect(&m_updates, &UpdateClient::sig_downloadProgress, this, &UpdateWidget::slot_downloadProgressCB,
            Qt::UniqueConnection);
    connect(&m_updates, &UpdateClient::sig_downloadedRet, this, &UpdateWidget::slot_downloadedRet,
            Qt::UniqueConnection);
    connect(&m_updates, &UpdateClient::sig_downloadErr, this, &UpdateWidget::slot_downloadErr, Qt::UniqueConnection);
}

// Chooses what to show from the state of the client's download, which may have started before this
// screen was opened. While one is running no text is set here; the next progress report brings it.
void UpdateWidget::showServerPackages()
{
    m_mode = QStringLiteral("Net");
    followServer();
    if (m_updates.isDownloaded()) {
        m_update->show();
        backButton()->setEnabled(true);
        showServerVersions();
    } else if (m_updates.isDownloading()) {
        m_progress->show();
    } else {
        // An earlier automatic download failed and none runs: the user
        // may start one, or leave.
        setMessage([=] { return tr("Check for updates"); });
        m_download->show();
        backButton()->setEnabled(true);
    }
}

void UpdateWidget::showCheckResult()
{
    UpdateClient::UpdateCheck check = m_updates.lastUpdateCheck();
    // A check is started when none has been made since the client began keeping results. A return
    // of 1 counts as started; with another value the state stays CHECK_NONE and the failure text
    // is shown.
    if (check == UpdateClient::CHECK_NONE && m_updates.checkUpdate(false) == 1)
        check = UpdateClient::CHECK_RUNNING;
    switch (check) {
    case UpdateClient::CHECK_OFFERED:
        if (m_updates.packageCount() > 0) {
            showServerPackages();
            break;
        }
        // Nothing left of the offer.
        [[fallthrough]];
    case UpdateClient::CHECK_UP_TO_DATE:
        setMessage([=] { return tr("You're up to date"); });
        break;
    case UpdateClient::CHECK_RUNNING:
        setMessage([=] { return tr("Checking for updates..."); });
        // The answer comes later through slot_checkUpdate(), which calls this method again to show
        // it.
        connect(&m_updates, &UpdateClient::sig_checkUpdate, this, &UpdateWidget::slot_checkUpdate,
                Qt::UniqueConnection);
        break;
    case UpdateClient::CHECK_NONE:
    case UpdateClient::CHECK_FAILED:
        setMessage([=] { return tr("The update check failed. Please try again later."); });
        break;
    }
}

UpdateWidget::~UpdateWidget()
{
    // The install thread never outlives the screen: an install that runs is
    // finished first (leaving mid-install would leave it half done).
    m_thread.quit();
    // quit() just asks the thread's event loop to end, so a running UpdateWork::work() first
    // returns by itself, and wait() blocks the GUI until then. Destroying a QThread that still
    // runs would abort the program.
    m_thread.wait();
    m_copier->deleteLater();
    LOGI("Leave UpdateWidget");
}

void UpdateWidget::setReady()
{
    m_jobs.setUpdateBusy(false);
}

void UpdateWidget::setBusy()
{
    m_jobs.setUpdateBusy(true);
}

void UpdateWidget::slot_btnBackClicked()
{
    // The busy flag belongs to the job service, which outlives this screen, so it is released
    // before leaving.
    setReady();
    changeWidget(WIDGET_MAIN_SETTING);
}

// ---------------------------------------------------------------- the stick

bool UpdateWidget::scanUsbDisk()
{
    const QString path = m_stick.usbPath();
    if (path.isEmpty()) {
        LOGW("Not found usb disk");
        return false;
    }
    return findUsbPackages(path);
}

// Collects at most one package of each kind from the stick. It returns true if there is at least
// one, and an earlier result is thrown away first.
bool UpdateWidget::findUsbPackages(const QString& dir)
{
    qDebug() << "local find package";
    m_packages.clear();
    // No subdirectory flag is given, so packages are found in the top folder of the stick alone.
    QDirIterator it(dir);
    while (it.hasNext()) {
        const QString entry = it.next();
        qDebug() << entry;
        const QFileInfo info = it.fileInfo();
        PackageType type;
        QString version;
        bool refused = false;
        const bool match = UpdatePackages::matchStickName(info.fileName(), type, version, &refused);
        qDebug() << info.fileName() << match << version;
        if (refused) {
            // The name holds characters no version folder may have.
            LOGW("Package %s refused: not a plain version", info.fileName().toUtf8().constData());
            continue;
        }
        if (!match || !info.isFile())
            continue;
        // The first file found of a kind wins. With two firmware files, the directory's listing
        // order decides and not the higher version.
        if (!m_packages.count(type)) {
            kvupserver::DownloadItem item;
            item.type = type;
            item.version = version.toStdString();
            item.localPath = info.absoluteFilePath().toUtf8().toStdString();
            m_packages[type] = item;
        }
        LOGI("find %i package in udisk", static_cast<int>(m_packages.size()));
    }
    return !m_packages.empty();
}

// Keeps the function and not its result, so that retranslate() can build the same message again in
// the new language. The function therefore runs again later and must hold copies of the values it
// shows, not references to locals. It must not be empty, as it is called at once.
void UpdateWidget::setMessage(std::function<QString()> text)
{
    m_messageText = std::move(text);
    m_message->setText(m_messageText());
}

void UpdateWidget::retranslate()
{
    m_installed->setText(tr("Installed version: %1").arg(m_versions.firmwareVersion()));
    m_download->setText(tr("Download"));
    m_update->setText(tr("Update"));
    if (m_messageText)
        m_message->setText(m_messageText());
}

void UpdateWidget::checkUpdate()
{
    // Without a mode the Download button would start neither a copy nor a server download; the
    // mode is set again once the stick has packages.
    m_mode.clear();
    if (scanUsbDisk()) {
        m_mode = QStringLiteral("UDisk");
        // A copy of the versions for the message, so later changes to m_packages do not alter a
        // text that is built again.
        std::vector<std::pair<PackageType, std::string>> found;
        for (PackageType type : {kvupserver::PACKAGE_KERNEL, kvupserver::PACKAGE_CONTROL, kvupserver::PACKAGE_LIBRARY,
                                 kvupserver::PACKAGE_SOFTWARE}) {
            auto it = m_packages.find(type);
            if (it != m_packages.end())
                found.emplace_back(type, it->second.version);
        }
        setMessage([found] {
            QString text = tr("U Disk version:\n");
            for (const auto& f : found)
                text += tr(kindLabel(f.first)) + QString::fromStdString(f.second) + QStringLiteral("\n");
            return text;
        });
        m_download->show();
        LOGI("%s", m_message->text().toUtf8().constData());
    } else {
        setMessage([=] { return tr("Current version is latest version."); });
    }
    backButton()->setEnabled(true);
}

// Copies the packages one after another into the package folder, then offers the install. The
// first failure ends the run: its popup leads back to the settings menu, so the rest is not copied
// and Update is not shown.
void UpdateWidget::copyFromStick()
{
    // Called directly to set text and bar to 0 before the bar appears.
    slot_downloadProgress(0);
    m_download->hide();
    m_progress->show();
    backButton()->setEnabled(false);
    const QString packageDir = Singleton<PathManager>::instance()->get(PATH_PACKAGE);
    // download() lets events through, so the screen can be destroyed during a copy. The pointer
    // then becomes null, and no member may be touched after that.
    QPointer<UpdateWidget> self(this);
    for (PackageType type : {kvupserver::PACKAGE_KERNEL, kvupserver::PACKAGE_CONTROL, kvupserver::PACKAGE_LIBRARY,
                             kvupserver::PACKAGE_SOFTWARE}) {
        auto it = m_packages.find(type);
        if (it == m_packages.end())
            continue;
        const QString from = QString::fromUtf8(it->second.localPath.c_str());
        const QString target = Utils::joinPath(packageDir, QFileInfo(from).fileName());
        const bool ok = m_copier->download(from, target);
        if (!self)
            return;  // the screen went while the copy let events through
        if (!ok) {
            LOGE("Download target file fail(UDisk)");
            // Indexed by the value of the package type, so the order here must match the enum's:
            // kernel, control, library, software.
            static const char* const texts[] = {
                QT_TRANSLATE_NOOP("UpdateWidget", "Kernel file download failed"),
                QT_TRANSLATE_NOOP("UpdateWidget", "Control file download failed"),
                QT_TRANSLATE_NOOP("UpdateWidget", "Library file download failed"),
                QT_TRANSLATE_NOOP("UpdateWidget", "software file download failed")};
            auto* popup = new PopupDialog(POPUP_OK, tr(texts[type]), this);
            showNewPopup(popup);
            connect(popup, &BasePopupWidget::sig_popupClosed, this, &UpdateWidget::slot_btnBackClicked);
            return;
        }
        // From here on the entry names the copy, and the install reads that instead of the stick.
        it->second.localPath = target.toUtf8().toStdString();
    }
    m_progress->hide();
    backButton()->setEnabled(true);
    m_download->hide();
    m_update->show();
    setBusy();
}

// Reports on a copy from the stick. It arrives some time after the copy itself, when Update may
// already be shown, so it changes the message and the busy flag but none of the buttons.
void UpdateWidget::slot_downloadFinished(bool ok)
{
    if (ok) {
        setMessage([=] { return tr("Download successful."); });
    } else {
        LOGE("Download target file fail");
        setMessage([=] { return tr("Download error."); });
    }
    setReady();
}

void UpdateWidget::slot_downloadProgress(int percent)
{
    // With 40 the text reads "Loading from U disk (40%) ...". The number is captured by value,
    // while the words are translated anew at each call.
    setMessage([=] { return QStringLiteral("%1 (%2%) ...").arg(tr("Loading from U disk")).arg(percent); });
    m_progress->setValue(percent);
}

// ---------------------------------------------------------------- the server

void UpdateWidget::slot_btnDownloadClicked()
{
    if (m_mode == QLatin1String("UDisk")) {
        copyFromStick();
        return;
    }
    if (m_mode == QLatin1String("Net")) {
        // Anything but 0 means that the download did not start. The buttons have not been touched
        // yet, so the user can close the popup and try again.
        if (m_updates.download() != 0) {
            LOGE("Download target file fail(Net)");
            showNewPopup(new PopupDialog(POPUP_OK, tr("Download file Failed!"), this));
            return;
        }
        m_progress->setValue(0);
        m_download->hide();
        m_progress->show();
        backButton()->setEnabled(false);
    }
    setBusy();
}

void UpdateWidget::slot_downloadProgressCB(PackageType type, double total, double now)
{
    // A total that truncates to 0 gives no usable share and could divide by zero, so such a report
    // is ignored; this includes a fraction such as 0.4.
    if (static_cast<long long>(total) == 0)
        return;
    m_progress->show();
    switch (type) {
    case kvupserver::PACKAGE_KERNEL:
        setMessage([=] { return tr("Downloading kernel"); });
        break;
    case kvupserver::PACKAGE_CONTROL:
        setMessage([=] { return tr("Downloading control firmware"); });
        break;
    case kvupserver::PACKAGE_LIBRARY:
        setMessage([=] { return tr("Downloading support library"); });
        break;
    case kvupserver::PACKAGE_SOFTWARE:
        setMessage([=] { return tr("Downloading firmware"); });
        break;
    }
    // The share is cut to a whole percent: 25 of 200 is 12.5 and shows as 12.
    m_progress->setValue(static_cast<int>(now / total * 100));
}

void UpdateWidget::slot_downloadedRet(bool ok)
{
    backButton()->setEnabled(true);
    if (ok) {
        m_update->show();
        m_download->hide();
        m_progress->hide();
        showServerVersions();
    } else {
        // Download is offered again; the mode is still "Net", so a tap starts a new attempt.
        LOGE("Download target file fail");
        setMessage([=] { return QStringLiteral("Download error."); });
        m_download->show();
        m_progress->hide();
    }
    setReady();
}

void UpdateWidget::slot_downloadErr(int code, std::string msg)
{
    // The client's download is stopped and both buttons go, which leaves the back button as the
    // way on.
    m_updates.cancelDownload();
    m_update->hide();
    m_download->hide();
    m_progress->hide();
    backButton()->setEnabled(true);
    const QString error = QStringLiteral("Network Error: %1; code: %2").arg(QString::fromStdString(msg)).arg(code);
    setMessage([error] { return error; });
}

void UpdateWidget::showServerVersions()
{
    // The list is copied into the message function, so the text can be built again after the
    // client's data has changed.
    const auto packages = m_updates.updateInfo().packages;
    setMessage([packages] {
        QString text = tr("The latest version on the server:\n");
        for (const kvupserver::PackageInfo& p : packages)
            text += tr(kindLabel(p.type)) + QString::fromStdString(p.version) + QStringLiteral("\n");
        return text;
    });
    LOGI("%s", m_message->text().toUtf8().constData());
}

void UpdateWidget::slot_checkUpdate(bool)
{
    // Listens for one answer. The argument is not needed, as showCheckResult() reads the stored
    // result, and it connects again if it has to wait for another check.
    disconnect(&m_updates, &UpdateClient::sig_checkUpdate, this, &UpdateWidget::slot_checkUpdate);
    showCheckResult();
}

// ---------------------------------------------------------------- the install

void UpdateWidget::slot_btnUpdateClicked()
{
    // The copies are done: a copy's late finished report (500 ms after it)
    // must not replace what the install shows.
    disconnect(m_copier, nullptr, this, nullptr);
    setReady();
    m_update->setEnabled(false);
    m_download->hide();
    backButton()->setEnabled(false);
    setUpdating(true);
    setMessage([=] { return tr("Firmware update in progress, please wait."); });
    // Draws the new state at once; the wait for the thread below can hold up the normal painting.
    repaint();

    // For a stick m_packages is already filled by the scan and points to the copies; for the
    // server it is taken from the client now.
    if (m_mode == QLatin1String("Net"))
        m_packages = m_updates.downloadedPackages();

    // start() does nothing on a thread that is still running, so an earlier run has to end
    // completely first.
    m_thread.quit();
    m_thread.wait();

    auto* work = new UpdateWork(m_packages, m_mode, m_kernel, m_versions);
    // Asked before the worker changes threads and kept here, because the worker is deleted when
    // the thread finishes, while slot_installResult() still needs the answer.
    m_controlInSet = work->controlInstalled();
    // Makes work() run on the install thread when started is emitted. The worker has no parent,
    // which moveToThread() requires. Its signals then reach this screen as queued calls on the GUI
    // thread.
    work->moveToThread(&m_thread);
    connect(&m_thread, &QThread::started, work, &UpdateWork::work);
    connect(&m_thread, &QThread::finished, work, &QObject::deleteLater);
    connect(work, &UpdateWork::updateEnd, this, &UpdateWidget::slot_installResult);
    connect(work, &UpdateWork::workMsg, this, &UpdateWidget::installFailed);
    // Each worker belongs to one run of the thread.
    connect(work, &UpdateWork::updateEnd, &m_thread, &QThread::quit);
    connect(work, &UpdateWork::workMsg, &m_thread, &QThread::quit);
    m_installing = true;
    m_thread.start(QThread::InheritPriority);
}

// Ends a successful install. Back, Update and Download are all hidden, so a restart is what
// remains, and the final sync writes cached file data out before the user switches the printer
// off.
void UpdateWidget::slot_installResult()
{
    m_installing = false;
    if (m_controlInSet) {
        // A new control package: its version is read again and the machine
        // released, on this (the GUI) thread, which owns the machine.
        m_versions.controlVersion(true);
        m_jobs.releaseMachine();
    }
    auto* popup = new PopupDialog(POPUP_MESSAGE, tr("Update complete! Please restart the printer"), this);
    showNewPopup(popup);
    popup->setTextPixelSize(22);
    setUpdating(false);
    backButton()->hide();
    m_update->hide();
    m_download->hide();
    ::sync();
}

void UpdateWidget::installFailed(QString msg, std::string packageName)
{
    m_installing = false;
    qDebug() << msg;
    LOGI("%s", msg.toUtf8().constData());
    m_updates.cancelDownload();
    QString tar = QString::fromUtf8(packageName.c_str());
    // For a name ending in ".tar.xz" the file removed is the unpacked ".tar", and the compressed
    // package stays. A name without ".xz" is removed as it is.
    if (tar.endsWith(QLatin1String(".xz")))
        tar.chop(3);
    Utils::removeFile(tar);
    m_update->hide();
    m_download->hide();
    m_progress->hide();
    // Both action buttons are hidden by now, so the user reads the error and leaves from here.
    backButton()->setEnabled(true);
    setUpdating(false);
    setMessage([=] { return QString(QStringLiteral("Install Error:") + msg); });
}

// Starts or stops the blinking picture together with its timer. Repeated calls are harmless: the
// unique connection keeps a second true from doubling the ticks.
void UpdateWidget::setUpdating(bool updating)
{
    if (updating) {
        m_activity->show();
        connect(&m_blink, &QTimer::timeout, this, &UpdateWidget::slot_timeout, Qt::UniqueConnection);
        m_blink.start(300);
    } else {
        m_activity->hide();
        disconnect(&m_blink, &QTimer::timeout, this, &UpdateWidget::slot_timeout);
        m_blink.stop();
    }
}

void UpdateWidget::slot_timeout()
{
    ++g_blinkCount;
    const QString image = (g_blinkCount % 2) ? QStringLiteral(":/icon1/updating_2") : QStringLiteral(":/icon1/updating_1");
    // All three pictures change together because the button is disabled, and a new normal picture
    // alone would not show. Odd ticks show the second image and even ones the first, so at 300 ms
    // a full blink takes 600 ms.
    m_activity->setPixmaps(image, image, image);
    repaint();
}

void UpdateWidget::appQuit()
{
    QCoreApplication::quit();
}

void UpdateWidget::notifyMsg()
{
}
