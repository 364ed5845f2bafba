#include "system/SystemManager.h"

#include <QMetaType>

#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/Singleton.h"
#include "system/ClockSync.h"
#include "system/KernelInstaller.h"
#include "system/LanguageService.h"
#include "system/MachineNameNotice.h"
#include "system/NetworkState.h"
#include "system/SystemCallHelper.h"
#include "system/SystemInfo.h"
#include "system/UpdateClient.h"
#include "system/UsbStickPath.h"
#include "system/VersionInfo.h"
#include "system/WifiPasswordStore.h"
#include "system/WorkThread.h"

using namespace kvupserver;

SystemManager::SystemManager()
{
    construct(UpdateClient::defaultServers());
}

SystemManager::SystemManager(const ServerSettings& servers)
{
    construct(servers);
}

void SystemManager::construct(const ServerSettings& servers)
{
    m_network = std::make_unique<NetworkState>();
    m_systemCalls = std::make_unique<SystemCallHelper>();
    m_clock = std::make_unique<ClockSync>();
    m_wifiPasswords = std::make_unique<WifiPasswordStore>();
    MachineConfig* cfg = Singleton<MachineConfig>::instance();
    m_language = std::make_unique<LanguageService>(QString::fromUtf8(cfg->Language.get().c_str()));
    // The boot partition is mounted with the language's code page.
    LanguageService* language = m_language.get();
    m_kernel = std::make_unique<KernelInstaller>([language]() { return language->codePage(); });
    m_systemInfo = std::make_unique<SystemInfo>();
    m_versions = std::make_unique<VersionInfo>(*m_systemInfo);
    m_update = std::make_unique<UpdateClient>(servers, *m_versions);

    m_versions->readHardwareText();

    qRegisterMetaType<std::string>("std::string");

    std::string serial = cfg->machineSelrial.get();
    QString cpuSerial = m_systemInfo->getCPUSerial();
    m_systemInfo->getUniqueID(serial, cpuSerial);

    m_usb = std::make_unique<UsbStickPath>();
    m_machineName = std::make_unique<MachineNameNotice>();

    LOGI("Enter SystemManager");
}

SystemManager::~SystemManager()
{
    m_usb.reset();
    // The client's threads end here, before the state they report to goes.
    m_update.reset();
    m_language.reset();
    LOGI("Leave SystemManager");
}

SystemJobServices SystemManager::jobServices() const
{
    return SystemJobServices{*m_systemCalls, *m_network, *m_clock, *m_versions};
}

QString SystemManager::machineSizeText()
{
    const MachineConfig* cfg = Singleton<MachineConfig>::instance();
    return QStringLiteral("%1x%2x%3")
        .arg(static_cast<double>(cfg->Width / 100), 0, 'g', -1)
        .arg(static_cast<double>(cfg->Height / 100), 0, 'g', -1)
        .arg(static_cast<double>(cfg->ZLength / 100), 0, 'g', -1);
}
