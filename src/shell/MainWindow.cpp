#include "MainWindow.h"

#include "InputWidget.h"
#include "DiskWidget.h"
#include "FileListWidget.h"
#include "FileViewWidget.h"
#include "GuidanceWidget.h"
#include "InsideFileTestWidget.h"
#include "MainWidget.h"
#include "TankRecordWidget.h"
#include "KeyToneBuzzer.h"
#include "LogWrite.h"
#include "MachineConfig.h"
#include "MulticastResponder.h"
#include "PathManager.h"
#include "PlaceholderWidget.h"
#include "PrintDetail.h"
#include "PrintWidget.h"
#include "Printer.h"
#include "PopupDialog.h"
#include "PopupManager.h"
#include "RotatableWidget.h"
#include "SignalRepeater.h"
#include "Singleton.h"
#include "StartupMovie.h"
#include "StatusBar.h"
#include "SystemManager.h"
#include "Utils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <QProcess>
#include <QRegExp>
#include <QTimerEvent>

#include <algorithm>

#ifndef PRINTER_USB_VENDOR_ID
#define PRINTER_USB_VENDOR_ID 0x0000
#endif

// The light-calibration file found on a USB stick, and the debug-mode popup.
QString g_lightCalibrationFile;
PopupDialog* g_debugPopup = nullptr;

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

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), m_popupManager(new PopupManager())
{
    qRegisterMetaType<WidgetType>("WidgetType");
    qRegisterMetaType<NetResult>("NetResult");
    qRegisterMetaType<NetType>("NetType");
    qRegisterMetaType<NetStatus>("NetStatus");

    setFixedSize(1024, 600);
    setAutoFillBackground(true);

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
    LOGD("Enter MainWindow");
}

MainWindow::~MainWindow()
{
    shutdown();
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

    StatusBar::setMachineNameSource(
        [] { return QString::fromStdString(Singleton<MachineConfig>::instance()->MachineName.get()); });
    m_statusBar = new StatusBar(this);
    m_statusBar->show();
    connect(m_statusBar, &StatusBar::imageButtonClicked, this, &MainWindow::slot_barClicked);
    connect(Singleton<SystemManager>::instance(), &SystemManager::sig_machineNameChange, this,
            &MainWindow::slot_Machinename);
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

BaseWidget* MainWindow::findWidget(WidgetType type) const
{
    for (BaseWidget* w : m_widgets)
        if (w->widgetType() == type)
            return w;
    return nullptr;
}

void MainWindow::slot_widgetChanged(WidgetType type, const QString& text)
{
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
            // The screens that take typed text are placeholders until built.
            if (auto* placeholder = qobject_cast<PlaceholderWidget*>(screen))
                placeholder->setProperty("inputText", text);
        }
        break;
    case WIDGET_PRINT:
        if (!Singleton<Printer>::instance()->isPrinting())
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
    if (result != 0)
        return result;
    if (m_printTimerId == 0)
        m_printTimerId = startTimer(1000);
    m_popupManager->closeAll();
    return 0;
}

BaseWidget* MainWindow::createWidget(WidgetType type, const QString& text, BaseWidget* top)
{
    BaseWidget* screen = nullptr;
    switch (type) {
    case WIDGET_STARTUP_MOVIE:
        screen = new StartupMovie(this);
        startupHooks();
        return screen;
    case WIDGET_INPUT: {
        if (!top)
            return nullptr;
        InputWidget* input = nullptr;
        switch (top->widgetType()) {
        case WIDGET_SERIAL_NO:
        case WIDGET_MACHINE_NAME:
            input = new InputWidget(QString(), top->widgetType(), this);
            input->setPlainInput();
            break;
        case WIDGET_WLAN:
            input = new InputWidget(QString(), WIDGET_WLAN, this);
            input->setMaskedInput();
            break;
        case WIDGET_HOTSPOT:
            input = new InputWidget(QString(), WIDGET_HOTSPOT, this);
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
    case WIDGET_PRINT:
        screen = new PrintWidget(this);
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
    Singleton<Printer>::instance()->setPrintStatus(PrintStatusError);
    addWindowPopup(POPUP_OK, tr("Error Code [%1]").arg(QString::fromStdString(code)));
}

void MainWindow::startupHooks()
{
    if (m_hooksRan)
        return;
    m_hooksRan = true;
    // The command server listens on every address; it serves once a link
    // has an address.
    m_netServer.setHost(&m_commHost);
    if (m_netServer.startComm() != 0)
        LOGE("NetServer start failed");
    connect(&m_netServer, &CommServer::sig_CMD, this, &MainWindow::slot_CMD, Qt::UniqueConnection);
}

void MainWindow::shutdown()
{
    m_netServer.stopComm();
    PathManager* paths = Singleton<PathManager>::instance();
    Utils::removeDir(paths->get(PATH_THUMB_INTERNAL));
    Utils::removeDir(paths->get(PATH_THUMB_UDISK));
    if (Singleton<Printer>::exists())
        Singleton<Printer>::instance()->destroy();
}

void MainWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_memoryTimerId)
        Singleton<SystemManager>::instance()->dropCaches();
    QWidget::timerEvent(event);
}

void MainWindow::slot_barClicked(int) {}
void MainWindow::slot_Machinename(QString name)
{
    if (m_statusBar)
        m_statusBar->setMachineName(name);
}
void MainWindow::slot_printerErrored(QString code)
{
    addWindowPopup(POPUP_OK, tr("Error Code [%1]").arg(code));
}
void MainWindow::slot_StateChanged(int) {}
void MainWindow::slot_mailLog(bool) {}
void MainWindow::slot_CMD(int, QString) {}
