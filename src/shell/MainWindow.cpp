#include "shell/MainWindow.h"

#include "remote/AtomicFileSink.h"
#include "remote/CloudBridge.h"
#include "shell/JobEndPresenter.h"
#include "shell/StickPresenter.h"
#include "system/WorkThread.h"
#include "engine/drivers/KeyToneBuzzer.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "system/HotPlug.h"
#include "core/PathManager.h"
#include "shell/LinkKeeper.h"
#include "shell/PrinterServers.h"
#include "system/HotspotDefaults.h"
#include "engine/job/PrintJobService.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "uikit/PopupProgressThrottle.h"
#include "uikit/RotatableWidget.h"
#include "shell/WindowScreenStack.h"
#include "core/SignalRepeater.h"
#include "core/Singleton.h"
#include "shell/StartupMovie.h"
#include "uikit/StatusBar.h"
#include "system/SystemManager.h"
#include "core/Utils.h"

#include <QCoreApplication>
#include <QFile>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <QProcess>
#include <QRegExp>
#include <QTimerEvent>

#include <algorithm>
#include <unistd.h>


namespace {
// The debug-mode popup. It lives in the window's popup manager, which may
// release it at any time (a print start closes every window popup), so it is
// watched rather than merely remembered.
QPointer<PopupDialog> g_debugPopup;
const char* const kTransferFailed =
    QT_TRANSLATE_NOOP("MainWindow", "File transfer failed. Please checkthe reason and try again.");
}  // namespace

PopupDialog* MainWindow::debugPopup()
{
    return g_debugPopup.data();
}

MainWindow::MainWindow(PrintJobService& jobs, PrinterServers& servers, LinkKeeper& links, CloudBridge& cloud,
                       const StickPresenter::Services& sticks, ScreenServices screenServices, QWidget* parent)
    : QWidget(parent),
      m_jobs(jobs),
      m_servers(servers),
      m_links(links),
      m_cloud(cloud),
      m_popupManager(new PopupManager())
{
    qRegisterMetaType<WidgetType>("WidgetType");
    qRegisterMetaType<NetResult>("NetResult");
    qRegisterMetaType<NetType>("NetType");
    qRegisterMetaType<NetStatus>("NetStatus");

    setFixedSize(1024, 600);
    setAutoFillBackground(true);

    MachineConfig* config = Singleton<MachineConfig>::instance();
    const QString language = QString::fromStdString(config->Language.get());
    if (Singleton<SystemManager>::instance()->loadLanguage(language) == 0)
        LOGI("Install Language Success: %s", language.toUtf8().constData());

    Utils::disableEth();
    initUI();

    m_screens = new WindowScreenStack(std::move(screenServices), *this, m_statusBar, this);
    connect(m_screens, &WindowScreenStack::startupMovieMade, this, [this](StartupMovie* movie) {
        connect(movie, &StartupMovie::sig_configured, this, &MainWindow::sig_machineConfigured);
        startupHooks();
    });
    m_jobEnd = new JobEndPresenter(m_jobs, *m_screens, *m_popupManager, *this, this);
    m_stickPresenter = new StickPresenter(sticks, *m_popupManager, *this, m_statusBar, this);
    connect(m_jobEnd, &JobEndPresenter::popupSubjectChanged, &m_servers.netServer(), &NetServer::setPopupSubject);

    const QString path = QStringLiteral("/dev/input/%1").arg(findKeyboardEvent());
    qDebug() << "Serial device: " << path;
    if (QFileInfo::exists(path)) {
        LOGI("Serial Device Exist");
        m_screens->slot_widgetChanged(WIDGET_SERIAL_NO, path);
    } else {
        LOGI("Serial Device Not Exist");
        m_screens->slot_widgetChanged(WIDGET_STARTUP_MOVIE, QString());
    }

    removeLeftoverPrintFiles();
    m_memoryTimerId = startTimer(300000);

    SignalRepeater* repeater = Singleton<SignalRepeater>::instance();
    connect(repeater, &SignalRepeater::transSendErrorLogToMail, m_jobEnd, &JobEndPresenter::slot_mailLog);
    // The transfer watchdog fires after 10 s without upload progress.
    connect(&m_transferWatchdog, &QTimer::timeout, this, &MainWindow::slot_downloadTimeout);
    connect(&m_cloud, &CloudBridge::sig_downloadProgress, this, &MainWindow::slot_cloudDownload);
    connect(&m_cloud, &CloudBridge::sig_connectFailed, this, &MainWindow::slot_cloudConnectFailed);
    LOGD("Enter MainWindow");
}

MainWindow::~MainWindow()
{
    // Hidden while every screen and popup still stands: the scene moves the
    // focus away from a hidden window, which must not happen over screens
    // already gone (the window's own destruction would hide it last).
    setVisible(false);
    shutdown();
    m_transferWatchdog.stop();
    delete m_popupManager;
    m_popupManager = nullptr;
    m_screens->releaseAll();
    if (m_scene) {
        m_scene->deleteLater();
    }
    LOGI("Leave MainWindow");
}

void MainWindow::initUI()
{
    Singleton<KeyToneBuzzer>::instance()->beepShort();

    m_scene = new RotatableWidget(1024, 600, nullptr);
    m_scene->addWidget(this);

    const QStringList args = QCoreApplication::arguments();
    qDebug() << "arglist" << args;
    if (args.size() > 2) {
        const QString word = args.at(2);
        if (word.contains(QLatin1String("upgrade_fail"), Qt::CaseInsensitive)) {
            LOGE("upgrade failed");
            addWindowPopup(POPUP_OK, tr("Firmware update failed, current version is [%1]")
                                         .arg(Singleton<SystemManager>::instance()->firmwareVersion()));
        } else if (word.contains(QLatin1String("OEM_fail"), Qt::CaseInsensitive)) {
            LOGE("OEM failed");
            addWindowPopup(POPUP_OK, tr("OEM firmware upgrade failed"));
        }
    }

    StatusBar::setMachineNameSource(
        [] { return QString::fromStdString(Singleton<MachineConfig>::instance()->MachineName.get()); });
    m_statusBar = new StatusBar(this);
    m_statusBar->show();
    connect(m_statusBar, &StatusBar::imageButtonClicked, this, &MainWindow::slot_barClicked);
    connect(Singleton<SystemManager>::instance(), &SystemManager::sig_machineNameChange, this,
            &MainWindow::slot_Machinename);
    connect(&m_servers, &PrinterServers::sig_updatesDownloaded, this, &MainWindow::slot_downloadedMsg);
    connect(&m_links, &LinkKeeper::sig_netStatusFollowed, this, &MainWindow::slot_netStatusFollowed);
    connect(&m_links, &LinkKeeper::sig_wifiJoining, this, &MainWindow::slot_wifiJoining);
    connect(&m_links, &LinkKeeper::sig_wifiJoined, this, &MainWindow::slot_wifiJoined);
    connect(&m_links, &LinkKeeper::sig_ethernetFailed, this, &MainWindow::slot_ethernetFailed);
    connect(&m_links, &LinkKeeper::sig_ethernetConnected, this, &MainWindow::slot_ethernetConnected);
}

void MainWindow::addWindowPopup(int kind, const QString& text)
{
    auto* dialog = new PopupDialog(kind, text, this);
    m_popupManager->addPopup(dialog);
}

QString MainWindow::findKeyboardEvent()
{
    QProcess process;
    process.start(QStringLiteral("cat"), {QStringLiteral("/proc/bus/input/devices")});
    if (!process.waitForStarted(30000)) {
        LOGE("Fail to start \"cat /proc/bus/input/devices\"");
        return QStringLiteral("null");
    }
    if (!process.waitForFinished(30000)) {
        LOGE("Fail to finish \"cat /proc/bus/input/devices\"");
        return QStringLiteral("null");
    }
    QByteArray out = process.readAllStandardOutput();
    const int nul = out.indexOf('\0');
    if (nul >= 0)
        out.truncate(nul);
    return keyboardEventFromDevices(QString::fromUtf8(out));
}

QString MainWindow::keyboardEventFromDevices(const QString& devices)
{
    QString result = QStringLiteral("null");
    if (devices.isEmpty())
        return result;
    const QStringList parts = devices.split(QStringLiteral("Bus="), Qt::SkipEmptyParts, Qt::CaseSensitive);
    for (const QString& part : parts) {
        QRegExp handlers(QStringLiteral("Handlers=(.*)\n"));
        if (handlers.indexIn(part) < 0)
            continue;
        const QString handlerText = handlers.cap(1);
        QRegExp event(QStringLiteral("(event\\d*)"));
        if (!handlerText.contains(QLatin1String("kbd")) || event.indexIn(handlerText) < 0)
            continue;
        result = event.cap(1);
        qDebug() << "input event: " << result;
        QRegExp phys(QStringLiteral("Phys=(.*)\n"));
        if (phys.indexIn(part) >= 0) {
            QString physPath = phys.cap(1);
            physPath = physPath.left(physPath.indexOf(QLatin1Char('\n')) < 0 ? physPath.size()
                                                                              : physPath.indexOf(QLatin1Char('\n')));
            qDebug() << "Phys: " << physPath;
            if (physPath.contains(QLatin1String("usb"), Qt::CaseInsensitive))
                return result;
        }
        result = QStringLiteral("null");
    }
    return result;
}

void MainWindow::removeLeftoverPrintFiles()
{
    const QString dir = Singleton<PathManager>::instance()->get(PATH_DATA_VAR);
    const QStringList names = QDir(dir).entryList(
        {QStringLiteral("*") + QStringLiteral(".svgx"), QStringLiteral("*") + QStringLiteral(".qsl")},
        QDir::NoFilter, QDir::Name);
    for (const QString& name : names) {
        const QString path = QDir(dir).filePath(name);
        Utils::removeFile(path);
        LOGW("Del File: %s", path.toUtf8().constData());
    }
}

void MainWindow::removeLeftoverUploads()
{
    // Uploads the command server and cloud jobs the cloud bridge had not
    // finished when the program ended; removed before new ones come.
    const QString models = Singleton<PathManager>::instance()->get(PATH_MODEL);
    for (const QString& name : QDir(models).entryList({AtomicFileSink::temporaryPrefix() + QLatin1Char('*'),
                                                       QStringLiteral(".cloud-*")},
                                                      QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = QDir(models).filePath(name);
        Utils::removeFile(path);
        LOGW("Del File: %s", path.toUtf8().constData());
    }
}

void MainWindow::showStartupFault(const QString& fault)
{
    if (!fault.isEmpty())
        addWindowPopup(POPUP_OK, tr("Storage fault: %1").arg(fault));
}

void MainWindow::showInstallError(const std::string& code)
{
    if (code.size() != 8)
        return;
    addWindowPopup(POPUP_OK, tr("Error Code [%1]").arg(QString::fromStdString(code)));
}

void MainWindow::startupHooks()
{
    if (m_hooksRan)
        return;
    m_hooksRan = true;
    m_stickPresenter->start();
    // Uploads cut short by the last run go before the printer's servers
    // start following the network (the command server starts with one).
    removeLeftoverUploads();
    // Each printer's own default hotspot passphrase, made at its first start.
    HotspotDefaults::passphrase();
    m_servers.start();
    m_links.start();
    connect(&m_servers.netServer(), &CommServer::sig_CMD, this, &MainWindow::slot_CMD, Qt::UniqueConnection);
    m_cloud.create();
    m_stickPresenter->run();
}

void MainWindow::shutdown()
{
    m_stickPresenter->stop();
    m_servers.stop();
    PathManager* paths = Singleton<PathManager>::instance();
    Utils::removeDir(paths->get(PATH_THUMB_INTERNAL));
    Utils::removeDir(paths->get(PATH_THUMB_UDISK));
}

void MainWindow::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    if (id == m_memoryTimerId)
        logMemoryUsage();
    QWidget::timerEvent(event);
}

QString MainWindow::memoryUsageLine(const QString& status)
{
    static const char* const keys[] = {"VmPeak", "VmSize", "VmLck", "VmPin", "VmHWM",  "VmRSS", "VmData",
                                       "VmStk",  "VmExe",  "VmLib", "VmPTE", "VmPMD", "VmSwap"};
    QString line = QStringLiteral("Memory Information");
    for (const char* key : keys) {
        QRegExp rx(QStringLiteral("%1:\\s*(\\d*)").arg(QLatin1String(key)), Qt::CaseSensitive);
        const QString kb = rx.indexIn(status) >= 0 && !rx.cap(1).isEmpty() ? rx.cap(1) : QStringLiteral("0");
        line += QStringLiteral(", %1 (%2 kB)").arg(QLatin1String(key), kb);
    }
    return line;
}

void MainWindow::logMemoryUsage()
{
    QFile file(QStringLiteral("/proc/%1/status").arg(getpid()));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray text = file.readAll();
    file.close();
    const int nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    LOGI("%s", memoryUsageLine(QString::fromLatin1(text)).toUtf8().constData());
}

void MainWindow::slot_Machinename(QString name)
{
    if (m_statusBar)
        m_statusBar->setMachineName(QString());
    m_servers.setMachineName(name);
}

void MainWindow::slot_barClicked(int type)
{
    if (type != BUTTON_TRAN)
        return;
    if (m_transferDialog && !m_transferDialog->isVisible()) {
        m_transferDialog->setVisible(true);
        if (m_statusBar)
            m_statusBar->setStatus(BUTTON_TRAN, false);
    }
}

void MainWindow::slot_ClosePop()
{
    if (auto* popup = qobject_cast<BasePopupWidget*>(sender()))
        popup->slot_Close();
}

void MainWindow::slot_HomeKeyShortClicked(int)
{
    if (m_jobs.snapshot().printing())
        return;
    LOGI("Reback To MAIN");
    m_screens->slot_widgetChanged(WIDGET_MAIN, QString());
}

// ---------------------------------------------------------------------------
// Remote commands

void MainWindow::beginTransfer(const QString& text)
{
    if (m_transferDialog)
        return;
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts, Qt::CaseSensitive);
    const QString name = parts.first();
    const double megabytes = parts.last().toDouble() / 1024 / 1024;
    m_transferDialog = new PopupDialog(POPUP_PROGRESS, tr("Transfering file, please waiting."), this);
    m_transferIsUpload = true;
    m_transferDialog->setTotal(megabytes);
    m_transferDialog->setProgress(0);
    connect(m_transferDialog, &PopupDialog::sig_popupClosed, this, &MainWindow::slot_transferDialogClosed);
    m_transferWatchdog.start(10000);
    LOGI("Start Trans File : %s", name.toUtf8().constData());
    qDebug() << "Start Trans File:" << text;
}

void MainWindow::releaseTransferDialog()
{
    if (m_transferDialog) {
        m_transferDialog->deleteLater();
        m_transferDialog = nullptr;
    }
    m_transferIsUpload = false;
    m_transferWatchdog.stop();
}

void MainWindow::slot_CMD(int cmd, QString text)
{
    switch (cmd) {
    case CMD_SELECT_FILE:
    case CMD_RESUME_PRINT:
    case CMD_PAUSE_PRINT:
    case CMD_STOP_PRINT:
        // The remote-job bridge starts and steers the job.
        break;
    case CMD_BEGIN_WRITE:
        beginTransfer(text);
        break;
    case CMD_UPLOAD_PROGRESS:
        if (m_transferDialog) {
            PopupProgressThrottle::show(m_transferDialog, text.toFloat() / 100);
            if (m_transferIsUpload)
                m_transferWatchdog.start(10000);
        }
        if (text == QLatin1String("100") && m_statusBar)
            m_statusBar->setStatus(BUTTON_TRAN, false);
        break;
    case CMD_END_WRITE:
        if (m_transferDialog)
            releaseTransferDialog();
        break;
    case CMD_TAKE_CONTROL:
    case CMD_RELEASE_CONTROL:
        // Only the USB device link switches its icon; the network server's
        // codes change nothing.
        break;
    case CMD_SET_MACHINE_NAME: {
        MachineConfig* config = Singleton<MachineConfig>::instance();
        config->MachineName = text.toUtf8().toStdString();
        config->saveGeneral();
        slot_Machinename(text);
        break;
    }
    case CMD_POPUP_ACTION: {
        const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts, Qt::CaseSensitive);
        if (parts.size() != 2) {
            LOGI("%s: H %d", "void MainWindow::slot_CMD(int, QString)", __LINE__);
            break;
        }
        m_jobEnd->popupAction(parts.at(0), parts.at(1));
        break;
    }
    case CMD_ENTER_DEBUG:
        // The network services switched the mask on.
        // A popup the manager has closed (and not yet deleted) is gone too.
        if (g_debugPopup && !g_debugPopup->isVisible())
            g_debugPopup = nullptr;
        if (!g_debugPopup) {
            g_debugPopup = new PopupDialog(POPUP_MESSAGE, QStringLiteral("[DEBUG MODE]"), this);
            m_popupManager->addPopup(g_debugPopup);
        }
        break;
    case CMD_LEAVE_DEBUG:
        if (g_debugPopup) {
            m_popupManager->removePopup(g_debugPopup);
            g_debugPopup = nullptr;
        }
        break;
    case CMD_READ_DATA_START:
        if (g_debugPopup)
            g_debugPopup->setText(QStringLiteral("[DEBUG MODE] Read Data Start"));
        break;
    case CMD_READ_DATA_END:
        if (g_debugPopup)
            g_debugPopup->setText(QStringLiteral("[DEBUG MODE] Read Data End"));
        break;
    default:
        break;
    }
}

void MainWindow::slot_transferDialogClosed(bool minimize)
{
    LOGI("%s %d", "slot_transferDialogClosed", int(minimize));
    if (m_statusBar)
        m_statusBar->setStatus(BUTTON_TRAN, minimize);
    if (minimize) {
        if (m_transferDialog)
            m_transferDialog->setVisible(false);
        return;
    }
    if (m_transferDialog && !m_transferIsUpload) {
        m_cloud.cancelDownload();
    } else {
        m_servers.netServer().cancelFileTransfer();
    }
    releaseTransferDialog();
}

void MainWindow::slot_downloadTimeout()
{
    if (m_transferDialog) {
        releaseTransferDialog();
        if (m_statusBar)
            m_statusBar->setStatus(BUTTON_TRAN, false);
    }
    m_transferWatchdog.stop();
    // The transfer is declared failed: the rest of it is refused too, so a
    // client that wakes up later cannot complete a file the user was told
    // had failed.
    m_servers.netServer().cancelFileTransfer();
    addWindowPopup(POPUP_OK, tr(kTransferFailed));
    m_popupManager->lastDialog()->setIcon(QStringLiteral(":/icon1/pop_warning"));
}

// ---------------------------------------------------------------------------
// Cloud

void MainWindow::slot_cloudDownload(QString text)
{
    const int percent = text.toInt();
    if (percent == 0) {
        if (!m_transferDialog) {
            m_transferDialog = new PopupDialog(POPUP_PROGRESS, tr("Transfering file, please waiting."), this);
            m_transferIsUpload = false;
            m_transferDialog->setTotal(0);
            // Minimize hides it, Abort stops the download.
            connect(m_transferDialog, &PopupDialog::sig_popupClosed, this, &MainWindow::slot_transferDialogClosed);
        }
        m_transferDialog->setProgress(0);
    } else if (percent == 100) {
        if (m_transferDialog)
            releaseTransferDialog();
        if (m_statusBar)
            m_statusBar->setStatus(BUTTON_TRAN, false);
    } else if (percent == -1) {
        // A failed download ends its popup and says so; nothing else could
        // close it.
        if (m_transferDialog && !m_transferIsUpload) {
            releaseTransferDialog();
            if (m_statusBar)
                m_statusBar->setStatus(BUTTON_TRAN, false);
            addWindowPopup(POPUP_OK, tr(kTransferFailed));
            m_popupManager->lastDialog()->setIcon(QStringLiteral(":/icon1/pop_warning"));
        }
    } else if (m_transferDialog) {
        m_transferDialog->setProgress(text.toFloat() / 100);
    }
}

void MainWindow::slot_cloudConnectFailed()
{
    addWindowPopup(POPUP_OK, tr("Connecting to the cloud failed."));
}
