#include "MainWindow.h"

#include "Application.h"

#include "InputWidget.h"
#include "ICloud.h"
#include "KVCloud.h"
#include "TankTable.h"
#include "WorkThread.h"
#include "DiskWidget.h"
#include "FileListWidget.h"
#include "FileViewWidget.h"
#include "GuidanceWidget.h"
#include "InsideFileTestWidget.h"
#include "MainWidget.h"
#include "TankRecordWidget.h"
#include "ExposureTestWidget.h"
#include "FunctionWidget.h"
#include "LightCurrentWidget.h"
#include "LightIntensityWidget.h"
#include "LightStdWidget.h"
#include "MaskIIWidget.h"
#include "MainTooling.h"
#include "PrinterToolMachine.h"
#include "ResidueWidget.h"
#include "SerialNoWidget.h"
#include "TerminalWidget.h"
#include "TestWidget.h"
#include "UsedTimeWidget.h"
#include "ZMoveWidget.h"
#include "FactoryWidget.h"
#include "GrayImageWidget.h"
#include "PrinterFactoryMachine.h"
#include "ProjectorWidget.h"
#include "SwitchWidget.h"
#include "XYAdjustWidget.h"
#include "DeveloperSettingWidget.h"
#include "LockRotorWidget.h"
#include "MotorWidget.h"
#include "RangeWidget.h"
#include "KeyToneBuzzer.h"
#include "LogWrite.h"
#include "MachineConfig.h"
#include "HotPlug.h"
#include "MulticastResponder.h"
#include "PathManager.h"
#include "PlaceholderWidget.h"
#include "RemoteJobBridge.h"
#include "NetWorkSelectWidget.h"
#include "WlanWidget.h"
#include "HotspotDefaults.h"
#include "HotspotWidget.h"
#include "UpdateWidget.h"
#include "MaterialsInfo.h"
#include "PrintDetail.h"
#include "PrintJobService.h"
#include "PrintWidget.h"
#include "Printer.h"
#include "PopupDialog.h"
#include "PopupManager.h"
#include "PopupProgressThrottle.h"
#include "RotatableWidget.h"
#include "SignalRepeater.h"
#include "Singleton.h"
#include "StartupMovie.h"
#include "StatusBar.h"
#include "SystemManager.h"
#include "StatusInfoWidget.h"
#include "FactoryResetWidget.h"
#include "LanguageWidget.h"
#include "MachineInfoWidget.h"
#include "MachineNameWidget.h"
#include "MainSetting.h"
#include "LogMail.h"
#include "Utils.h"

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

#ifndef PRINTER_USB_VENDOR_ID
#define PRINTER_USB_VENDOR_ID 0x0000
#endif

// The light-calibration file found on a USB stick.
QString g_lightCalibrationFile;

namespace {
// The debug-mode popup. It lives in the window's popup manager, which may
// release it at any time (a print start closes every window popup), so it is
// watched rather than merely remembered.
QPointer<PopupDialog> g_debugPopup;
// A cover popup is shown.
bool g_coverPop = false;
// What the cloud was last told, for the life of the process.
int g_lastCloudStatus = 0;
int g_lastCloudLayer = -1;

std::function<ICloud*()>& cloudFactory()
{
    static std::function<ICloud*()> factory;
    return factory;
}

const char* const kTransferFailed =
    QT_TRANSLATE_NOOP("MainWindow", "File transfer failed. Please checkthe reason and try again.");
}  // namespace

PopupDialog* MainWindow::debugPopup()
{
    return g_debugPopup.data();
}

void MainWindow::setCloudFactory(std::function<ICloud*()> factory)
{
    cloudFactory() = std::move(factory);
}

kvsdk::MulticastResponder& MainWindow::discoveryResponder()
{
    static kvsdk::MulticastResponder responder("Tessel 6K", PRINTER_USB_VENDOR_ID, 0x010F, 8899, 19000,
                                                48899);
    return responder;
}

namespace {
// Built during static initialisation, like every object of this file.
kvsdk::MulticastResponder& g_discovery = MainWindow::discoveryResponder();
}

bool widgetTypeLess(BaseWidget* a, BaseWidget* b)
{
    return a->widgetType() < b->widgetType();
}

MainWindow::MainWindow(PrintJobService& jobs, RemoteJobBridge& remoteJobs, QWidget* parent)
    : QWidget(parent), m_jobs(jobs), m_remoteJobs(remoteJobs), m_commHost(jobs), m_popupManager(new PopupManager())
{
    qRegisterMetaType<WidgetType>("WidgetType");
    qRegisterMetaType<NetResult>("NetResult");
    qRegisterMetaType<NetType>("NetType");
    qRegisterMetaType<NetStatus>("NetStatus");

    setFixedSize(1024, 600);
    setAutoFillBackground(true);
    m_deviceServer.setHost(&m_commHost);

    // The control (FPGA) version comes from the machine object.
    SystemManager::setControlVersionSource(
        [](std::string& version) {
            // The machine object is built once the FPGA is configured.
            if (!Singleton<Printer>::exists()) {
                version = "ERR";
                return -1;
            }
            return Singleton<Printer>::instance()->getFPGAVersion(version);
        });
    MachineConfig* config = Singleton<MachineConfig>::instance();
    const QString language = QString::fromStdString(config->Language.get());
    if (Singleton<SystemManager>::instance()->loadLanguage(language) == 0)
        LOGI("Install Language Success: %s", language.toUtf8().constData());

    Utils::disableEth();
    initUI();

    const QString path = QStringLiteral("/dev/input/%1").arg(findKeyboardEvent());
    qDebug() << "Serial device: " << path;
    if (QFileInfo::exists(path)) {
        LOGI("Serial Device Exist");
        slot_widgetChanged(WIDGET_SERIAL_NO, path);
    } else {
        LOGI("Serial Device Not Exist");
        slot_widgetChanged(WIDGET_STARTUP_MOVIE, QString());
    }

    removeLeftoverPrintFiles();
    m_memoryTimerId = startTimer(300000);

    SignalRepeater* repeater = Singleton<SignalRepeater>::instance();
    connect(repeater, &SignalRepeater::transStateChanged, this, &MainWindow::slot_StateChanged);
    connect(repeater, &SignalRepeater::transSendErrorLogToMail, this, &MainWindow::slot_mailLog);
    // The transfer watchdog fires after 10 s without upload progress.
    connect(&m_transferWatchdog, &QTimer::timeout, this, &MainWindow::slot_downloadTimeout);
    connect(&m_jobs, &PrintJobService::jobEnded, this, &MainWindow::slot_jobEnded);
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
    delete m_cloud;
    m_cloud = nullptr;
    delete m_popupManager;
    m_popupManager = nullptr;
    for (BaseWidget* w : m_widgets)
        w->deleteLater();
    m_widgets.clear();
    if (m_scene) {
        m_scene->deleteLater();
    }
    discoveryResponder().stop();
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
    // A fault of the start (the log could not be opened) is shown at once.
    if (!Application::startupFault().isEmpty())
        addWindowPopup(POPUP_OK, tr("Storage fault: %1").arg(Application::startupFault()));

    StatusBar::setMachineNameSource(
        [] { return QString::fromStdString(Singleton<MachineConfig>::instance()->MachineName.get()); });
    m_statusBar = new StatusBar(this);
    m_statusBar->show();
    connect(m_statusBar, &StatusBar::imageButtonClicked, this, &MainWindow::slot_barClicked);
    connect(Singleton<SystemManager>::instance(), &SystemManager::sig_machineNameChange, this,
            &MainWindow::slot_Machinename);
    connect(Singleton<SystemManager>::instance(), &SystemManager::sig_downloadedMsg, this,
            &MainWindow::slot_downloadedMsg);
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
    for (const QString& name : QDir(models).entryList({QStringLiteral(".upload-*"), QStringLiteral(".cloud-*")},
                                                      QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = QDir(models).filePath(name);
        Utils::removeFile(path);
        LOGW("Del File: %s", path.toUtf8().constData());
    }
}

BaseWidget* MainWindow::findWidget(WidgetType type) const
{
    for (BaseWidget* w : m_widgets)
        if (w->widgetType() == type)
            return w;
    return nullptr;
}

void MainWindow::slot_widgetChanged(WidgetType type, const QString& text)
{
    // A screen already released from the stack (deleted later) no longer
    // steers it: a print screen that ends its job after the user went home
    // must not open its file list over the home screen.
    if (auto* from = qobject_cast<BaseWidget*>(sender())) {
        if (!m_widgets.contains(from)) {
            LOGW("MainWindow: request %d from a released screen ignored", int(type));
            return;
        }
    }
    // The start-up (hardware configuration, machine, start-up hooks) runs
    // once: asked for again once the home screen stands (the serial number
    // screen's Ok after a "serial_flag" stick), it leads home.
    if (type == WIDGET_STARTUP_MOVIE && findWidget(WIDGET_MAIN))
        type = WIDGET_MAIN;
    BaseWidget* previous = topWidget();
    BaseWidget* existing = findWidget(type);
    // The requests that build a further home screen never reuse one.
    const bool furtherHome = type == WIDGET_RESERVED_2 || type == WIDGET_RESERVED_42 || type < 0 ||
                             type > WIDGET_INSIDE_FILE_TEST;
    if (furtherHome)
        existing = nullptr;
    if (m_statusBar)
        m_statusBar->setVisible(type != WIDGET_INPUT && type != WIDGET_STARTUP_MOVIE);

    BaseWidget* show = nullptr;
    if (existing) {
        updateWidget(existing, text, previous);
        show = existing;
    } else {
        BaseWidget* created = createWidget(type, text, previous);
        if (created) {
            if (previous)
                previous->setVisible(false);
            const int y = (m_statusBar && m_statusBar->isVisible()) ? m_statusBar->height() : 0;
            created->setGeometry(QRect(QPoint(0, y), QPoint(1023, 599)));
            connect(created, &BaseWidget::sig_widgetChanged, this,
                    static_cast<void (MainWindow::*)(WidgetType, const QString&)>(&MainWindow::slot_widgetChanged));
            m_widgets.append(created);
            show = created;
        } else {
            show = previous;
        }
    }
    if (show) {
        updateBackground(show->widgetType());
        show->setVisible(true);
        show->setEnabled(true);
        show->setFocus();
    }
    pruneWidgets(type);
    openTestScreen(type);
}

void MainWindow::openTestScreen(WidgetType shown)
{
#if defined(__x86_64__) || defined(__i386__)
    // Tests on the simulated board (a PC) open any screen, also those no
    // menu reaches, by naming its type in PRINTER_TEST_SCREEN: once, over
    // the first home screen. The printer's own board has no such way.
    static bool done = false;
    if (done || shown != WIDGET_MAIN)
        return;
    done = true;
    bool ok = false;
    const int type = qEnvironmentVariableIntValue("PRINTER_TEST_SCREEN", &ok);
    if (!ok || type <= WIDGET_MAIN || type > WIDGET_INSIDE_FILE_TEST)
        return;
    LOGI("Test screen request %d", type);
    QTimer::singleShot(0, this, [this, type] { slot_widgetChanged(WidgetType(type), QString()); });
#else
    Q_UNUSED(shown);
#endif
}

void MainWindow::updateWidget(BaseWidget* screen, const QString& text, BaseWidget* previousTop)
{
    screen->updateWidget();
    switch (screen->widgetType()) {
    case WIDGET_SERIAL_NO:
    case WIDGET_TANK_RECORD:
    case WIDGET_WLAN:
    case WIDGET_HOTSPOT:
    case WIDGET_MACHINE_NAME:
        if (qobject_cast<InputWidget*>(previousTop)) {
            if (auto* tanks = qobject_cast<TankRecordWidget*>(screen)) {
                tanks->setInputText(text);
                break;
            }
            if (auto* wlan = qobject_cast<WlanWidget*>(screen)) {
                wlan->setInputText(text);
                break;
            }
            if (auto* hotspot = qobject_cast<HotspotWidget*>(screen)) {
                hotspot->setInputText(text);
                break;
            }
            if (auto* serial = qobject_cast<SerialNoWidget*>(screen)) {
                serial->setInputText(text);
                break;
            }
            if (auto* name = qobject_cast<MachineNameWidget*>(screen)) {
                name->setInputText(text);
                break;
            }
            // The screens that take typed text and are not built yet.
            if (auto* placeholder = qobject_cast<PlaceholderWidget*>(screen))
                placeholder->setProperty("inputText", text);
        }
        break;
    case WIDGET_PRINT:
        if (!m_jobs.snapshot().printing())
            startPrint(screen, text);
        break;
    default:
        break;
    }
}

int MainWindow::startPrint(BaseWidget* printScreen, const QString& file)
{
    auto* print = qobject_cast<PrintWidget*>(printScreen);
    const int result = print ? print->startPrint(file) : -1;
    // A machine that failed to start: its error code again, as at start-up.
    if (result == -3)
        addWindowPopup(POPUP_OK, tr("Error Code [%1]").arg(QString::fromStdString(m_jobs.faultCode())));
    if (result != 0)
        return result;
    m_popupManager->closeAll();
    if (m_cloud)
        m_cloud->syncLocalPrinterStatus(1);
    return 0;
}

BaseWidget* MainWindow::createWidget(WidgetType type, const QString& text, BaseWidget* top)
{
    BaseWidget* screen = nullptr;
    switch (type) {
    case WIDGET_STARTUP_MOVIE: {
        auto* movie = new StartupMovie(this);
        connect(movie, &StartupMovie::sig_configured, this, &MainWindow::initPrinter);
        startupHooks();
        return movie;
    }
    case WIDGET_INPUT: {
        if (!top)
            return nullptr;
        InputWidget* input = nullptr;
        switch (top->widgetType()) {
        case WIDGET_SERIAL_NO:
            input = new InputWidget(qobject_cast<SerialNoWidget*>(top) ? qobject_cast<SerialNoWidget*>(top)->inputText()
                                                                       : QString(),
                                    WIDGET_SERIAL_NO, this);
            input->setPlainInput();
            break;
        case WIDGET_MACHINE_NAME: {
            auto* name = qobject_cast<MachineNameWidget*>(top);
            input = new InputWidget(name ? name->inputText() : QString(), WIDGET_MACHINE_NAME, this);
            input->setPlainInput();
            break;
        }
        case WIDGET_WLAN:
            input = new InputWidget(qobject_cast<WlanWidget*>(top) ? qobject_cast<WlanWidget*>(top)->password()
                                                                   : QString(),
                                    WIDGET_WLAN, this);
            input->setMaskedInput();
            break;
        case WIDGET_HOTSPOT:
            input = new InputWidget(qobject_cast<HotspotWidget*>(top) ? qobject_cast<HotspotWidget*>(top)->inputText()
                                                                      : QString(),
                                    WIDGET_HOTSPOT, this);
            if (text == QLatin1String("password"))
                input->setMaskedInput();
            else
                input->setPlainInput();
            break;
        case WIDGET_TANK_RECORD:
            input = new InputWidget(qobject_cast<TankRecordWidget*>(top)
                                        ? qobject_cast<TankRecordWidget*>(top)->editedText()
                                        : QString(),
                                    WIDGET_TANK_RECORD, this);
            input->setPlainInput();
            input->setDigitsOnly(text == QLatin1String("NUM"));
            break;
        default:
            break;
        }
        return input;
    }
    case WIDGET_MAIN:
        return new MainWidget(this);
    case WIDGET_DISK:
        return new DiskWidget(this);
    case WIDGET_FILE_LIST:
        return new FileListWidget(text, this);
    case WIDGET_FILE_VIEW:
        return new FileViewWidget(text, this);
    case WIDGET_TANK_RECORD:
        return new TankRecordWidget(this);
    case WIDGET_GUIDANCE:
        return new GuidanceWidget(this);
    case WIDGET_INSIDE_FILE_TEST:
        return new InsideFileTestWidget(text, this);
    case WIDGET_PRINT_DETAIL:
        return new PrintDetail(text, this);
    case WIDGET_MATERIALS_INFO:
        return new MaterialsInfo(this);
    case WIDGET_UPDATE:
        return new UpdateWidget(m_jobs, this);
    case WIDGET_STATUS_INFO:
        return new StatusInfoWidget(this);
    case WIDGET_MAIN_SETTING:
        return new MainSetting(
            [this] {
                if (isCloudOnline())
                    return MainSetting::Cloud::Online;
                return m_cloud && m_cloud->isSwitchedOn() ? MainSetting::Cloud::Connecting : MainSetting::Cloud::Off;
            },
            this);
    case WIDGET_MACHINE_INFO:
        return new MachineInfoWidget(this);
    case WIDGET_LANGUAGE:
        return new LanguageWidget(this);
    case WIDGET_MACHINE_NAME:
        return new MachineNameWidget(this);
    case WIDGET_FACTORY_RESET:
        return new FactoryResetWidget(this);
    case WIDGET_NETWORK_SELECT:
        return new NetWorkSelectWidget(this);
    case WIDGET_WLAN:
        return new WlanWidget(this);
    case WIDGET_HOTSPOT:
        return new HotspotWidget(this);
    case WIDGET_MAIN_TOOLING:
        return new MainTooling(this);
    case WIDGET_USED_TIME:
        return new UsedTimeWidget(this);
    case WIDGET_FUNCTION:
        return new FunctionWidget(20, this);
    case WIDGET_Z_MOVE:
        return new ZMoveWidget(m_jobs, std::make_unique<PrinterToolMachine>(), this);
    case WIDGET_RESIDUE:
        return new ResidueWidget(m_jobs, std::make_unique<PrinterToolMachine>(), this);
    case WIDGET_EXPOSURE_TEST:
        return new ExposureTestWidget(m_jobs, std::make_unique<PrinterToolMachine>(), this);
    case WIDGET_FACTORY:
        return new FactoryWidget(m_jobs, std::make_unique<PrinterFactoryMachine>(), this);
    case WIDGET_PROJECTOR:
        return new ProjectorWidget(m_jobs, std::make_unique<PrinterFactoryMachine>(), this);
    case WIDGET_GRAY_IMAGE:
        return new GrayImageWidget(m_jobs, std::make_unique<PrinterFactoryMachine>(), this);
    case WIDGET_XY_ADJUST:
        return new XYAdjustWidget(m_jobs, std::make_unique<PrinterFactoryMachine>(), this);
    case WIDGET_SWITCH:
        return new SwitchWidget(this);
    case WIDGET_MOTOR:
        return new MotorWidget(this);
    case WIDGET_RANGE:
        return new RangeWidget(std::make_unique<PrinterToolMachine>(), this);
    case WIDGET_LOCK_ROTOR:
        return new LockRotorWidget(m_jobs, std::make_unique<PrinterToolMachine>(), this);
    case WIDGET_DEVELOPER_SETTING:
        return new DeveloperSettingWidget(m_jobs, std::make_unique<PrinterToolMachine>(), this);
    case WIDGET_LIGHT_INTENSITY:
        return new LightIntensityWidget(this);
    case WIDGET_LIGHT_CURRENT:
        return new LightCurrentWidget(m_jobs, std::make_unique<PrinterToolMachine>(), this);
    case WIDGET_LIGHT_STD:
        return new LightStdWidget(m_jobs, std::make_unique<PrinterToolMachine>(), this);
    case WIDGET_MASK_II:
        return new MaskIIWidget(m_jobs, std::make_unique<PrinterToolMachine>(), this);
    case WIDGET_SERIAL_NO:
        return new SerialNoWidget(text.toUtf8().constData(), this);
    case WIDGET_TERMINAL:
        return new TerminalWidget(this);
    case WIDGET_TEST:
        return new TestWidget(
            [](int kind) {
                if (Singleton<Printer>::exists())
                    Singleton<Printer>::instance()->playSound(kind);
            },
            this);
    case WIDGET_PRINT:
        screen = new PrintWidget(m_jobs, this);
        if (startPrint(screen, text) != 0) {
            screen->deleteLater();
            return nullptr;
        }
        return screen;
    default:
        break;
    }
    if (type == WIDGET_RESERVED_2 || type == WIDGET_RESERVED_42 || type < 0 || type > WIDGET_INSIDE_FILE_TEST)
        return new MainWidget(this);
    return new PlaceholderWidget(type, text, this);
}

void MainWindow::pruneWidgets(WidgetType type)
{
    if (m_widgets.size() > 2)
        std::stable_sort(m_widgets.begin() + 1, m_widgets.end(), widgetTypeLess);
    if (findWidget(type)) {
        while (!m_widgets.isEmpty() && m_widgets.last()->widgetType() != type)
            m_widgets.takeLast()->deleteLater();
    }
    // Once the home screen stands, the start-up animation's screen is done,
    // and so is a serial number screen that came before it (with its reader).
    if (type == WIDGET_MAIN && findWidget(WIDGET_MAIN)) {
        for (int i = m_widgets.size() - 1; i >= 0; --i) {
            const WidgetType t = m_widgets.at(i)->widgetType();
            if (t == WIDGET_STARTUP_MOVIE || t == WIDGET_SERIAL_NO)
                m_widgets.takeAt(i)->deleteLater();
        }
    }
    if (type == WIDGET_PRINT && findWidget(WIDGET_PRINT)) {
        for (int i = m_widgets.size() - 1; i >= 0; --i) {
            const WidgetType t = m_widgets.at(i)->widgetType();
            if (t != WIDGET_MAIN && t != WIDGET_PRINT)
                m_widgets.takeAt(i)->deleteLater();
        }
    }
}

void MainWindow::updateBackground(WidgetType type)
{
    if (type == WIDGET_STARTUP_MOVIE)
        setBackground(QStringLiteral(":/bg1/startup"));
    else if (type != WIDGET_INPUT)
        setBackground(QStringLiteral(":/bg1/bg"));
    if (type >= WIDGET_FACTORY && type <= WIDGET_DEVELOPER_SETTING)
        setBackground(QString());
}

void MainWindow::setBackground(const QString& image)
{
    QPalette palette;
    if (image.isEmpty())
        palette.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::darkBlue));
    else
        palette.setBrush(QPalette::All, QPalette::Window, QBrush(QPixmap(image)));
    setPalette(palette);
}

void MainWindow::initPrinter(const std::string& errorCode)
{
    std::string code = errorCode;
    if (code.empty()) {
        const QString etc = Singleton<PathManager>::instance()->get(PATH_ETC);
        QString mask = Utils::getMaskPath(etc);
        if (!QFileInfo::exists(mask))
            mask.clear();
        QString calibration = Utils::findBrellisFile(etc);
        if (!calibration.isEmpty() && !QFileInfo::exists(calibration))
            calibration.clear();
        code = Singleton<Printer>::instance()->initialize(mask, calibration);
    }
    if (!code.empty())
        showInstallError(code);
}

void MainWindow::showInstallError(const std::string& code)
{
    if (code.size() != 8)
        return;
    LOGE("Install Printer ErrorCode(%s)", code.c_str());
    m_jobs.setFault(code);
    addWindowPopup(POPUP_OK, tr("Error Code [%1]").arg(QString::fromStdString(code)));
}

void MainWindow::startupHooks()
{
    if (m_hooksRan)
        return;
    m_hooksRan = true;
    startStickMonitor();
    // The command server and the discovery responder start with a network
    // (slot_netStatusChanged); uploads cut short by the last run go first.
    m_netServer.setHost(&m_commHost);
    removeLeftoverUploads();
    // Each printer's own default hotspot passphrase, made at its first start.
    HotspotDefaults::passphrase();
    QTimer::singleShot(3000, this, &MainWindow::autoLinkNet);
    connect(Singleton<SystemManager>::instance(), &SystemManager::sig_netStatusChanged, this,
            &MainWindow::slot_netStatusChanged, Qt::UniqueConnection);
    connect(&m_netServer, &CommServer::sig_CMD, this, &MainWindow::slot_CMD, Qt::UniqueConnection);
    connect(&m_netServer, &CommServer::sig_CMD, &m_remoteJobs, &RemoteJobBridge::slot_portCommand,
            Qt::UniqueConnection);
    if (m_monitor)
        connect(m_monitor, &Monitor::emit_GetEth, this, &MainWindow::slot_ethNetworkDetected,
                Qt::UniqueConnection);
    createCloud();
    runStickMonitor();
}

void MainWindow::shutdown()
{
    stopStickMonitor();
    killTimerId(m_discoveryTimerId);
    discoveryResponder().stop();
    m_netServer.stopComm();
    PathManager* paths = Singleton<PathManager>::instance();
    Utils::removeDir(paths->get(PATH_THUMB_INTERNAL));
    Utils::removeDir(paths->get(PATH_THUMB_UDISK));
    if (Singleton<Printer>::exists())
        Singleton<Printer>::instance()->destroy();
}

int MainWindow::discoveryStatus(int netStatus, bool clientConnected)
{
    if (!clientConnected)
        return 0;
    if (netStatus == NET_STATUS_ETH_DHCP || netStatus == NET_STATUS_ETH_STATIC)
        return 3;
    return netStatus == NET_STATUS_WIFI || netStatus == NET_STATUS_HOTSPOT ? 2 : 0;
}

void MainWindow::discoveryTick()
{
    discoveryResponder().setStatus(
        discoveryStatus(Singleton<SystemManager>::instance()->netStatus(), m_netServer.hasSession()));
}

void MainWindow::killTimerId(int& id)
{
    if (id != 0) {
        killTimer(id);
        id = 0;
    }
}

void MainWindow::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    if (id == m_memoryTimerId)
        logMemoryUsage();
    else if (id == m_cloudTimerId && m_cloudTimerId != 0)
        cloudStatusTick();
    else if (id == m_discoveryTimerId && m_discoveryTimerId != 0)
        discoveryTick();
    QWidget::timerEvent(event);
}

// ---------------------------------------------------------------------------
// Print watch

PrintWidget* MainWindow::printScreen() const
{
    for (BaseWidget* w : m_widgets)
        if (auto* print = qobject_cast<PrintWidget*>(w))
            return print;
    return nullptr;
}

bool MainWindow::isPrintPollRunning() const
{
    return m_jobs.isWatching();
}

void MainWindow::checkPrintEnd()
{
    m_jobs.checkEnd();
}

void MainWindow::slot_jobEnded(PrintJobRecord job)
{
    // The print screen leaves first; the film life is measured with the
    // job's layers already booked.
    if (PrintWidget* print = printScreen())
        print->checkPrintState();
    checkTankLife();

    int hours = 0, minutes = 0;
    Utils::secondsToHourMinute(qMax(job.elapsedSeconds, 0), hours, minutes);
    const QString code = QString::fromStdString(job.errorCode);
    const bool failed = code.size() == 8 || job.ending == PrintJobRecord::Failed;
    const QString duration = QStringLiteral("%1 H %2 M").arg(hours).arg(minutes);
    if (job.ending == PrintJobRecord::Completed && !failed) {
        addWindowPopup(POPUP_OK, tr("Print complete") + QStringLiteral(": ") + duration);
        m_popupManager->lastDialog()->setIcon(QStringLiteral(":/icon1/pop_ok"));
    } else if (job.ending == PrintJobRecord::Aborted) {
        addWindowPopup(POPUP_OK, tr("Print canceled") + QStringLiteral(": ") + duration);
        m_popupManager->lastDialog()->setIcon(QStringLiteral(":/icon1/pop_warning1"));
    }
    if (failed)
        slot_printerErrored(tr("Print Error Code %1\rYou can send error logs to report the problem.").arg(code));
    if (m_cloud)
        m_cloud->syncLocalPrinterStatus(job.ending == PrintJobRecord::Aborted ? 4 : 5);
}

void MainWindow::checkTankLife()
{
    if (m_tankDialog)
        return;
    const bool half = currentTankRemainLess(0.5f);
    const bool quarter = currentTankRemainLess(0.25f);
    const bool none = currentTankRemainLess(0.0f);
    PopupDialog* dialog = nullptr;
    std::string subject;
    if (half && !quarter) {
        dialog = new PopupDialog(POPUP_OK,
                                 tr("Resin tank film life remaning: 50%. We recommendinspecting the film before "
                                    "your next print."),
                                 this);
        dialog->setButtonTexts(tr("Close"), QString());
        subject = "TankRemainLife 50%";
    } else if (quarter && !none) {
        dialog = new PopupDialog(POPUP_OK,
                                 tr("Resin tank film life remaning: 25%. We recommenoinspecting the film before "
                                    "your next print."),
                                 this);
        dialog->setButtonTexts(tr("Close"), QString());
        subject = "TankRemainLife 25%";
    } else if (none) {
        dialog = new PopupDialog(POPUP_YES_NO,
                                 tr("Resin tank film has reached total printed layers. To ensure print accuracy, we "
                                    "suggest replacing the film and resetting the layer count to zero."),
                                 this);
        dialog->setButtonTexts(tr("Ignore&Continue"), tr("Reset to 0"), 20, 20);
        subject = "TankRemainLife 0%";
    } else {
        return;
    }
    m_tankDialog = dialog;
    dialog->setIcon(QStringLiteral(":/icon1/pop_warning1"));
    m_netServer.setPopupSubject(subject);
    connect(dialog, &PopupDialog::sig_popupClosed, this, &MainWindow::slot_TankDialogClosed);
}

void MainWindow::releaseTankDialog()
{
    // The popups shown over it stay (the popup managers see to it).
    m_tankDialog->hide();
    m_tankDialog->deleteLater();
    m_tankDialog = nullptr;
    m_netServer.setPopupSubject("None");
}

void MainWindow::slot_TankDialogClosed(bool first)
{
    if (m_tankDialog)
        releaseTankDialog();
    if (!first)
        updateTankCount(0, false);
}

void MainWindow::slot_printerErrored(QString message)
{
    LOGE("%s", message.toUtf8().constData());
    addWindowPopup(POPUP_YES_NO, message);
    PopupDialog* dialog = m_popupManager->lastDialog();
    dialog->setIcon(QStringLiteral(":/icon1/pop_warning"));
    dialog->setButtonTexts(tr("Send error logs"), tr("Close"), 20, 20);
    connect(dialog, &PopupDialog::sig_popupClosed, this, &MainWindow::slot_mailLog);
}

void MainWindow::slot_mailLog(bool send)
{
    if (!send)
        return;
    // Without a mailbox there is nothing to send to: say so.
    if (!LogMailSettings::load().isSetUp()) {
        slot_mailLogFinished(kLogMailNotSetUp);
        return;
    }
    // One mail at a time: a second tap while it goes sends no second mail.
    if (m_mailJob)
        return;
    auto* work = new WorkThread();
    m_mailJob = work;
    connect(work, &WorkThread::sig_sendMailFinished, this, &MainWindow::slot_mailLogFinished);
    connect(work, &QThread::finished, work, &QObject::deleteLater);
    work->startWork(WORK_SEND_MAIL);
}

void MainWindow::slot_mailLogFinished(int result)
{
    // The job has given its one result: a retry may start the next.
    m_mailJob = nullptr;
    if (result == kLogMailNotSetUp) {
        addWindowPopup(POPUP_OK, tr("Error log mail is not set up."));
        m_popupManager->lastDialog()->setIcon(QStringLiteral(":/icon1/pop_warning"));
    } else if (result != 0) {
        addWindowPopup(POPUP_YES_NO, tr("Error logs sending failed."));
        PopupDialog* dialog = m_popupManager->lastDialog();
        dialog->setIcon(QStringLiteral(":/icon1/pop_warning"));
        dialog->setButtonTexts(tr("Retry"), tr("Cancel"), 20, 20);
        connect(dialog, &PopupDialog::sig_popupClosed, this, &MainWindow::slot_mailLog);
    }
    LOGE("%s:%d", "slot_mailLogFinished", result);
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
    discoveryResponder().setName(name.toUtf8().toStdString());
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
    slot_widgetChanged(WIDGET_MAIN, QString());
}

void MainWindow::checkCover()
{
    if (!Singleton<MachineConfig>::instance()->DoorFlag || !m_jobs.snapshot().printing() || g_coverPop ||
        !Singleton<Printer>::instance()->isDoorOpen())
        return;
    if (m_popupManager->count() >= 20) {
        LOGW("mainWindow pop is more than 20");
        return;
    }
    g_coverPop = true;
    addWindowPopup(POPUP_OK, tr("The cover is Opend!"));
    connect(m_popupManager->lastDialog(), &PopupDialog::sig_popupClosed, this, &MainWindow::slot_coverPop);
    LOGI("The Cover is Opend!");
}

void MainWindow::slot_coverPop(bool)
{
    LOGI("Close Cover pop");
    g_coverPop = false;
}

// ---------------------------------------------------------------------------
// Remote commands

bool MainWindow::remotePrint(const QString& path, JobOrigin origin)
{
    // Screens already dropped from the stack go first: a tool screen's
    // leaving switches the light, its power or the mask off, and must not
    // do so after the job has switched them on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The service starts the job; the screens then show it the way a start
    // from the file details would (home, details, print screen).
    const StartResult result = m_jobs.start(path, origin, false);
    switch (result.reason) {
    case JobRefusal::None:
    case JobRefusal::OutOfRange:
    case JobRefusal::Resolution:
    case JobRefusal::Version:
    case JobRefusal::Undecodable:
    case JobRefusal::EngineFailed:
        break;
    case JobRefusal::Fault:
        // The machine failed to start; the error popup is already shown.
        LOGW("MainWindow: machine fault %s, remote print of %s refused", m_jobs.faultCode().c_str(),
             path.toUtf8().constData());
        return false;
    case JobRefusal::Busy:
        // Going home would take the running job's print screen away.
        LOGW("MainWindow: a job is running, remote print of %s refused", path.toUtf8().constData());
        return false;
    case JobRefusal::ToolInUse:
        // The tool screen keeps the machine; the user is working on it.
        LOGW("MainWindow: %s holds the machine, remote print of %s refused",
             m_jobs.hardwareOwner().toUtf8().constData(), path.toUtf8().constData());
        return false;
    case JobRefusal::NotFound:
    case JobRefusal::NotPrintable:
    case JobRefusal::Unreadable:
        LOGE("MainWindow: Fail to Get Model Info");
        return false;
    }
    slot_widgetChanged(WIDGET_MAIN, QString());
    slot_widgetChanged(WIDGET_FILE_VIEW, path);
    if (result.started()) {
        slot_widgetChanged(WIDGET_PRINT, path);
        return true;
    }
    // The details screen asks its question or says why the file cannot
    // print, as for a tap on its print button.
    if (auto* view = qobject_cast<FileViewWidget*>(findWidget(WIDGET_FILE_VIEW)))
        view->remotePrint();
    return result.reason == JobRefusal::OutOfRange;
}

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
        remotePrint(text, JobOrigin::Network);
        break;
    case CMD_RESUME_PRINT:
    case CMD_PAUSE_PRINT:
    case CMD_STOP_PRINT:
        // The remote-job bridge steers the job.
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
        // The reset answers the film-life popup: with none open there is
        // nothing to answer and the film count stays.
        const bool popupOpen = m_tankDialog != nullptr;
        if (parts.at(0).trimmed().toLower() == QLatin1String("tankremainlife") && m_tankDialog)
            releaseTankDialog();
        if (parts.at(1).trimmed().toLower() == QLatin1String("reset")) {
            if (popupOpen)
                slot_TankDialogClosed(false);
            else
                LOGW("Film count reset refused: no film-life popup is open");
        }
        break;
    }
    case CMD_ENTER_DEBUG:
        Singleton<Printer>::instance()->enableScreen(1);
        // A popup the manager has closed (and not yet deleted) is gone too.
        if (g_debugPopup && !g_debugPopup->isVisible())
            g_debugPopup = nullptr;
        if (!g_debugPopup) {
            g_debugPopup = new PopupDialog(POPUP_MESSAGE, QStringLiteral("[DEBUG MODE]"), this);
            m_popupManager->addPopup(g_debugPopup);
        }
        break;
    case CMD_LEAVE_DEBUG:
        Singleton<Printer>::instance()->enableScreen(0);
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
        if (m_cloud)
            m_cloud->cancelDownload();
    } else {
        m_netServer.cancelFileTransfer();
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
    m_netServer.cancelFileTransfer();
    addWindowPopup(POPUP_OK, tr(kTransferFailed));
    m_popupManager->lastDialog()->setIcon(QStringLiteral(":/icon1/pop_warning"));
}

// ---------------------------------------------------------------------------
// Cloud

void MainWindow::createCloud()
{
    if (m_cloud)
        return;
    // The program's cloud bridge unless another client was set.
    m_cloud = cloudFactory() ? cloudFactory()() : makeProgramCloud(m_jobs);
    if (!m_cloud)
        return;
    PathManager* paths = Singleton<PathManager>::instance();
    m_cloud->setDownloadDir(paths->get(PATH_MODEL).toUtf8().toStdString());
    m_cloud->setRegCodeDir(paths->get(PATH_ETC).toUtf8().toStdString());
    connect(m_cloud, &ICloud::sig_cloud_event, this, &MainWindow::slot_cloud_event);
    connect(m_cloud, &ICloud::sig_cloud_event, &m_remoteJobs, &RemoteJobBridge::slot_cloudEvent);
}

bool MainWindow::isCloudOnline() const
{
    return m_cloud && m_cloud->isConnected();
}

void MainWindow::slot_StateChanged(int state)
{
    LOGI("%s %d", "slot_StateChanged", state);
    if (!m_cloud)
        return;
    if (state != 0)
        m_cloud->connect();
    else
        m_cloud->disconnect();
}

void MainWindow::slot_cloud_event(int event, QString text)
{
    switch (event) {
    case CLOUD_EVENT_PRINT:
        // A job that cannot print at all is over for the cloud too.
        if (!remotePrint(text, JobOrigin::Cloud) && m_cloud)
            m_cloud->syncLocalPrinterStatus(4);
        break;
    case CLOUD_EVENT_PAUSE:
    case CLOUD_EVENT_RESUME:
    case CLOUD_EVENT_CANCEL:
        // The remote-job bridge steers the job.
        break;
    case CLOUD_EVENT_DOWNLOAD: {
        const int percent = text.toInt();
        if (percent == 0) {
            if (!m_transferDialog) {
                m_transferDialog = new PopupDialog(POPUP_PROGRESS, tr("Transfering file, please waiting."), this);
                m_transferIsUpload = false;
                m_transferDialog->setTotal(0);
                // Minimize hides it, Abort stops the download.
                connect(m_transferDialog, &PopupDialog::sig_popupClosed, this,
                        &MainWindow::slot_transferDialogClosed);
            }
            m_transferDialog->setProgress(0);
        } else if (percent == 100) {
            if (m_transferDialog)
                releaseTransferDialog();
            if (m_statusBar)
                m_statusBar->setStatus(BUTTON_TRAN, false);
        } else if (percent == -1) {
            // A failed download ends its popup and says so; nothing else
            // could close it.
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
        break;
    }
    case CLOUD_EVENT_CONNECT:
        qDebug() << "cloud connect" << "args:" << text.toInt();
        if (text.toInt() != 0) {
            killTimerId(m_cloudTimerId);
            addWindowPopup(POPUP_OK, tr("Connecting to the cloud failed."));
        } else if (m_cloudTimerId == 0) {
            m_cloudTimerId = startTimer(2500);
        }
        break;
    case CLOUD_EVENT_DISCONNECT:
        qDebug() << "cloud disconnect";
        killTimerId(m_cloudTimerId);
        break;
    default:
        break;
    }
}

void MainWindow::cloudStatusTick()
{
    if (!m_cloud)
        return;
    const JobSnapshot job = m_jobs.snapshot();
    const int current = int(job.machine);
    if (g_lastCloudStatus == PrintStatusPrinting && current == PrintStatusPaused)
        m_cloud->syncLocalPrinterStatus(2);
    else if (g_lastCloudStatus == PrintStatusPaused && current == PrintStatusPrinting)
        m_cloud->syncLocalPrinterStatus(3);
    g_lastCloudStatus = current;

    const PrintProgress progress = job.progress;
    if (progress.currentLayer != g_lastCloudLayer) {
        m_cloud->syncPrintProgress(progress.currentLayer, progress.totalLayers, progress.elapsedSeconds / 60.0f,
                                   progress.remainingSeconds / 60.0f);
        g_lastCloudLayer = progress.currentLayer;
    }
}
