// The main window's part in the network: the link brought up at start, the
// Ethernet and Wi-Fi results, what starts and stops with a network (command
// server, discovery responder, clock, update check) and the question after
// update packages were downloaded.
#include "MainWindow.h"

#include "LogWrite.h"
#include "MachineConfig.h"
#include "PathManager.h"
#include "StatusBar.h"
#include "Utils.h"
#include "WlanWidget.h"
#include "WorkThread.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QTimer>

#include "PopupDialog.h"
#include "MulticastResponder.h"
#include "PopupManager.h"
#include "PrintJobService.h"
#include "WindowScreenStack.h"
#include "Printer.h"
#include "Singleton.h"
#include "SystemManager.h"

#include <QDebug>

QString MainWindow::updateQuestion(const QString& kinds)
{
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("MainWindow", "kernel,"), QT_TRANSLATE_NOOP("MainWindow", "control firmware,"),
        QT_TRANSLATE_NOOP("MainWindow", "support libraries,"), QT_TRANSLATE_NOOP("MainWindow", "firmware,")};
    QString text = QStringLiteral("[");
    for (int kind = 0; kind < 4; ++kind) {
        if (kinds.contains(QStringLiteral("%1").arg(kind)))
            text += tr(names[kind]);
    }
    text.chop(1);
    return text + tr("] update available, would you like to install now? ");
}

void MainWindow::slot_downloadedMsg(QString msg)
{
    if (!Singleton<Printer>::exists() || Singleton<Printer>::instance()->getPrintStatus() != PrintStatusReady)
        return;
    qDebug() << "msg" << msg;
    addWindowPopup(POPUP_YES_NO, updateQuestion(msg));
    PopupDialog* dialog = m_popupManager->lastDialog();
    const QString language = Singleton<SystemManager>::instance()->language();
    if (language == QLatin1String("it_IT") || language == QLatin1String("de_DE") || language == QLatin1String("fr_FR"))
        dialog->setTextPixelSize(25);
    else if (language == QLatin1String("es_ES"))
        dialog->setTextPixelSize(15);
    connect(dialog, &PopupDialog::sig_popupClosed, this, &MainWindow::slot_UpdatePopupClosed);
}

void MainWindow::slot_UpdatePopupClosed(bool yes)
{
    if (yes)
        m_screens->slot_widgetChanged(WIDGET_UPDATE, QString());
}

void MainWindow::autoConnectWifi()
{
    if (!Singleton<MachineConfig>::instance()->WifiFlag) {
        std::printf("Wifi not enabled\n");
        std::fflush(stdout);
        return;
    }
    if (WorkThread::wifiJoinRunning()) {
        // A network is being joined from the screen: that join decides.
        LOGI("A Wi-Fi join runs: no automatic join");
        return;
    }
    m_autoConnectSsid =
        WorkThread::storedWifiSsid(Singleton<PathManager>::instance()->get(PATH_WIFI_CFG));
    if (m_autoConnectSsid.isEmpty())
        return;
    auto* work = new WorkThread();
    work->setNetworkInfo(m_autoConnectSsid, QString(), QString());
    connect(work, &WorkThread::sig_NetConnectResult, this, &MainWindow::slot_wifiStartResult);
    connect(work, &QThread::finished, work, &QObject::deleteLater);
    work->setNetType(NET_TYPE_WIFI);
    work->startWork(WORK_WIFI_CONNECT);
    m_statusBar->setStatus(BUTTON_WIFI, true);
    m_statusBar->startBlink(BUTTON_WIFI);
}

void MainWindow::slot_wifiStartResult(NetResult result, NetType type)
{
    LOGI("Wifi start result, result(%i)", static_cast<int>(result));
    SystemManager* sm = Singleton<SystemManager>::instance();
    QString address;
    if (result == NET_RESULT_OK) {
        address = Utils::getWlanIp();
        if (address.isEmpty())
            address = Utils::getWlanIp();
    }
    if (address.isEmpty()) {
        // An Ethernet link that came up meanwhile stays up.
        const NetStatus now = sm->netStatus();
        if (now != NET_STATUS_ETH_DHCP && now != NET_STATUS_ETH_STATIC)
            sm->setNetStatus(QString(), NET_TYPE_NONE);
    } else {
        wifi_ap_t ap;
        // In the scanner's form, as the Wi-Fi list compares it.
        ap.ssid = WlanWidget::encodeSsid(m_autoConnectSsid);
        ap.signal = 0;
        ap.encryptionKey = true;
        sm->setCurrentWifi(ap);
        // The Wi-Fi name is the network joined.
        sm->setNetStatus(m_autoConnectSsid, type);
    }
    m_statusBar->setStatus(BUTTON_WIFI, !address.isEmpty());
}

void MainWindow::slot_ethNetworkDetected(QString name, bool up)
{
    qDebug() << "MainWindow::Network " << name << " status: " << (up ? "true" : "false");
    LOGI("[%s] Device Status (%i)", name.toUtf8().constData(), up ? 1 : 0);
    if (name != QLatin1String("eth0"))
        return;
    SystemManager* sm = Singleton<SystemManager>::instance();
    if (up) {
        // The kernel may report one link-up twice; a second DHCP job would
        // first tear down the network the running one is bringing up.
        if (m_ethJob && m_ethJob->isRunning()) {
            LOGI("eth0 link up again while its connection job runs: no second job");
            return;
        }
        auto* work = new WorkThread();
        m_ethJob = work;
        connect(work, &WorkThread::sig_NetConnectResult, this, &MainWindow::slot_ethconnectResult);
        connect(work, &QThread::finished, work, &QObject::deleteLater);
        work->setNetType(NET_TYPE_ETH_DHCP);
        work->startWork(WORK_ETH_CONNECT);
    } else if (sm->netStatus() == NET_STATUS_ETH_DHCP || sm->netStatus() == NET_STATUS_ETH_STATIC) {
        sm->setNetStatus(QString(), NET_TYPE_NONE);
    }
}

void MainWindow::slot_ethconnectResult(NetResult result, NetType type)
{
    LOGI("eth0 Connect Result (%i)", static_cast<int>(result));
    if (result != NET_RESULT_OK) {
        addWindowPopup(POPUP_OK, result == NET_RESULT_TIMEOUT ? tr("Ethernet connection timed out")
                                                              : tr("Ethernet connection error"));
        return;
    }
    const QString address = Utils::getEthIp();
    if (address.isEmpty()) {
        LOGE("%s, %d: %s", "slot_ethconnectResult", __LINE__, std::strerror(errno));
        return;
    }
    Singleton<SystemManager>::instance()->setNetStatus(address, type);
    addWindowPopup(POPUP_MESSAGE, address);
    PopupDialog* dialog = m_popupManager->lastDialog();
    QTimer::singleShot(2000, dialog, &BasePopupWidget::slot_Close);
    BaseWidget* top = m_screens->topWidget();
    if (top && (top->widgetType() == WIDGET_WLAN || top->widgetType() == WIDGET_HOTSPOT))
        top->updateWidget();
}

void MainWindow::autoLinkNet()
{
    char carrier[100] = {0};
    if (FILE* pipe = ::popen("cat  /sys/class/net/eth0/carrier", "r")) {
        const size_t n = std::fread(carrier, 1, sizeof carrier - 1, pipe);
        carrier[n] = '\0';
        ::pclose(pipe);
    }
    std::printf("%s, network carrier:%s\n", "autoLinkNet", carrier);
    std::fflush(stdout);
    LOGI("%s, network carrier:%c", "autoLinkNet", carrier[0] ? carrier[0] : '-');
    if (carrier[0] == '1') {
        // eth0 down and up: the kernel reports the link, the DHCP job follows.
        Utils::restartEth();
    } else if (Singleton<SystemManager>::instance()->netStatus() == NET_STATUS_NONE) {
        autoConnectWifi();
    }
}

// The interface a network runs on: eth0 for Ethernet, wlan0 for Wi-Fi and
// the hotspot.
static const char* interfaceOf(NetStatus status)
{
    return status == NET_STATUS_WIFI || status == NET_STATUS_HOTSPOT ? "wlan0" : "eth0";
}

void MainWindow::startDiscovery(NetStatus status)
{
    kvsdk::MulticastResponder& discovery = discoveryResponder();
    discovery.stop();
    discovery.setName(Singleton<MachineConfig>::instance()->MachineName.get());
    if (discovery.start(interfaceOf(status), "") != 0)
        LOGE("Discovery responder start failed on %s", interfaceOf(status));
    discoveryTick();
}

void MainWindow::slot_netStatusChanged(NetStatus status, NetStatus previous)
{
    qDebug() << "Network Status changed: " << status << ", " << previous;
    if (status != NET_STATUS_NONE && previous == NET_STATUS_NONE) {
        if (m_discoveryTimerId == 0)
            m_discoveryTimerId = startTimer(1000);
        startDiscovery(status);
        if (m_netServer.startComm() != 0)
            LOGE("NetServer start failed");
        QTimer::singleShot(5000, this, &MainWindow::findNewVersionInWeb);
        emit sig_networkUp(status);
    } else if (status == NET_STATUS_NONE && previous != NET_STATUS_NONE) {
        killTimerId(m_discoveryTimerId);
        discoveryResponder().stop();
        m_netServer.stopComm();
        emit sig_networkDown();
    } else if (status != NET_STATUS_NONE && std::strcmp(interfaceOf(status), interfaceOf(previous)) != 0) {
        // Another link took over: slicers find the printer on the new one.
        startDiscovery(status);
    }

    switch (status) {
    case NET_STATUS_NONE:
        m_statusBar->setStatus(BUTTON_ETH, false);
        m_statusBar->setStatus(BUTTON_WIFI, false);
        m_statusBar->setStatus(BUTTON_HOTSPOT, false);
        break;
    case NET_STATUS_WIFI:
        // wlan0 runs one of the two at a time.
        m_statusBar->setStatus(BUTTON_HOTSPOT, false);
        m_statusBar->setStatus(BUTTON_WIFI, true);
        break;
    case NET_STATUS_HOTSPOT:
        m_statusBar->setStatus(BUTTON_WIFI, false);
        m_statusBar->setStatus(BUTTON_HOTSPOT, true);
        break;
    case NET_STATUS_ETH_DHCP:
        m_statusBar->setStatus(BUTTON_ETH, true);
        break;
    default:
        break;
    }

    // The clock, on the networks that can reach the internet.
    if (status == NET_STATUS_WIFI || status == NET_STATUS_ETH_DHCP) {
        auto* work = new WorkThread();
        connect(work, &WorkThread::sig_syncNTPTimeFinished, this, &MainWindow::updateBackupTimeToNTPTime);
        connect(work, &QThread::finished, work, &QObject::deleteLater);
        work->startWork(WORK_SYNC_NTP_TIME);
    }
}

void MainWindow::updateBackupTimeToNTPTime()
{
}

void MainWindow::findNewVersionInWeb()
{
    const NetStatus status = Singleton<SystemManager>::instance()->netStatus();
    if (status != NET_STATUS_WIFI && status != NET_STATUS_ETH_DHCP)
        return;
    const MachineState machine = m_jobs.snapshot().machine;
    if (machine == MachineState::Printing || machine == MachineState::Paused) {
        LOGI("Update check skipped while printing");
        return;
    }
    Singleton<SystemManager>::instance()->checkUpdate(true);
}
