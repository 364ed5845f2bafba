/*
 * Gives the rest of the program one object for the machine's services and passes nearly every call
 * straight on to the part that does the work. Both constructors go through construct, which builds
 * the parts in dependency order, relays their signals as the manager's own and makes the unique
 * id. State lives in the parts, and no lock is taken here, so thread rules are those of the part
 * behind a call. The destructor ends some parts by hand, because others must outlive them.
 */
#include "system/SystemManager.h"

#include "system/ClockSync.h"
#include "engine/job/JobRules.h"
#include "system/KernelInstaller.h"
#include "system/MachineNameNotice.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "system/NetworkState.h"
#include "system/RemoteLogin.h"
#include "core/Singleton.h"
#include "system/SystemCallHelper.h"
#include "system/SystemInfo.h"
#include "system/UsbStickPath.h"
#include "system/VersionInfo.h"
#include "system/WifiPasswordStore.h"
#include "system/WorkThread.h"

using namespace kvupserver;

// ---------------------------------------------------------------- set-up

void SystemManager::setDefaultServers(const ServerSettings& servers)
{
    // The constructor without arguments takes its servers from UpdateClient::defaultServers(), so
    // set them before that constructor runs.
    UpdateClient::setDefaultServers(servers);
}

SystemManager::SystemManager()
    : QObject(nullptr)
{
    construct(UpdateClient::defaultServers());
}

SystemManager::SystemManager(const ServerSettings& servers)
    : QObject(nullptr)
{
    construct(servers);
}

// The order matters: later parts are given earlier ones by dereferencing their pointers, and the
// getCPUSerial and getUniqueID calls below already go through m_systemInfo.
void SystemManager::construct(const ServerSettings& servers)
{
    m_network = std::make_unique<NetworkState>();
    // Connecting signal to signal lets users connect to the manager alone, without knowing which
    // part reports.
    connect(m_network.get(), &NetworkState::sig_netStatusChanged, this, &SystemManager::sig_netStatusChanged);
    m_systemCalls = std::make_unique<SystemCallHelper>();
    m_clock = std::make_unique<ClockSync>();
    m_wifiPasswords = std::make_unique<WifiPasswordStore>();
    MachineConfig* cfg = Singleton<MachineConfig>::instance();
    m_language = std::make_unique<LanguageService>(QString::fromUtf8(cfg->Language.get().c_str()));
    // The boot partition is mounted with the language's code page.
    LanguageService* language = m_language.get();
    // The code page is asked for when the callback runs, not now, so a language loaded later is
    // taken into account. The callback holds a plain pointer and must not run once the destructor
    // has reset m_language.
    m_kernel = std::make_unique<KernelInstaller>([language]() { return language->codePage(); });
    m_systemInfo = std::make_unique<SystemInfo>();
    // SystemInfo holds a mutex and cannot be copied, so VersionInfo works with this very object,
    // which has to exist first.
    m_versions = std::make_unique<VersionInfo>(*m_systemInfo);

    m_update = std::make_unique<UpdateClient>(servers, *m_versions);
    connect(m_update.get(), &UpdateClient::sig_downloadProgress, this, &SystemManager::sig_downloadProgress);
    connect(m_update.get(), &UpdateClient::sig_downloadErr, this, &SystemManager::sig_downloadErr);
    connect(m_update.get(), &UpdateClient::sig_downloadedMsg, this, &SystemManager::sig_downloadedMsg);
    connect(m_update.get(), &UpdateClient::sig_downloadedRet, this, &SystemManager::sig_downloadedRet);
    connect(m_update.get(), &UpdateClient::sig_checkUpdate, this, &SystemManager::sig_checkUpdate);

    m_versions->readHardwareText();

    // Qt can carry a std::string argument over a queued connection only when the type is
    // registered; otherwise it prints a warning and the call is not delivered.
    qRegisterMetaType<std::string>("std::string");

    // Local copies, because getUniqueID takes both by non-const reference.
    std::string serial = cfg->machineSelrial.get();
    // This runs a shell pipeline, so building the manager can block here for up to 10 s.
    QString cpuSerial = getCPUSerial();
    // From here on uniqueId() has a value; a part built earlier would have found it empty in its
    // constructor.
    getUniqueID(serial, cpuSerial);

    m_usb = std::make_unique<UsbStickPath>();
    connect(m_usb.get(), &UsbStickPath::sig_usbPathChanged, this, &SystemManager::sig_usbPathChanged);

    m_machineName = std::make_unique<MachineNameNotice>();
    connect(m_machineName.get(), &MachineNameNotice::sig_machineNameChange, this,
            &SystemManager::sig_machineNameChange);

    LOGI("Enter SystemManager");
}

// After a reset the pointer is null, so calls that go through it, such as usbPath(), checkUpdate()
// or language(), must have ended by now. The parts not named here are destroyed after the body,
// with the members.
SystemManager::~SystemManager()
{
    m_usb.reset();
    // The client's threads end here, before the state they report to goes.
    m_update.reset();
    m_language.reset();
    LOGI("Leave SystemManager");
}

// SystemCallHelper has atomic members and cannot be copied, so the result refers to the manager's
// own helper and must not outlive the manager.
SystemJobServices SystemManager::jobServices() const
{
    return SystemJobServices{*m_systemCalls, *m_network, *m_clock, *m_versions};
}

// ---------------------------------------------------------------- network

void SystemManager::setNetStatus(const QString& name, NetType type)
{
    m_network->setNetStatus(name, type);
}

void SystemManager::waitNetToolsStopped()
{
    m_network->waitNetToolsStopped();
}

// This and the getters below are separate calls with nothing held between them, so the network may
// change between, say, netStatus() and wifiName().
NetStatus SystemManager::netStatus() const
{
    return m_network->netStatus();
}

QString SystemManager::wifiName() const
{
    return m_network->wifiName();
}

QString SystemManager::ethName() const
{
    return m_network->ethName();
}

QString SystemManager::ipAddress() const
{
    return m_network->ipAddress();
}

QString SystemManager::netMacAddress()
{
    return m_network->netMacAddress();
}

wifi_ap_t SystemManager::currentWifi() const
{
    return m_network->currentWifi();
}

// ---------------------------------------------------------------- USB, name

void SystemManager::setUsbPath(const QString& path)
{
    // No signal is sent from here; a change is announced by UsbStickPath and relayed through the
    // connection made in construct.
    m_usb->setUsbPath(path);
}

QString SystemManager::usbPath() const
{
    return m_usb->usbPath();
}

QString SystemManager::factoryFlagFile() const
{
    return m_usb->factoryFlagFile();
}

// ---------------------------------------------------------------- language

QString SystemManager::language() const
{
    return m_language->language();
}

QString SystemManager::codePage() const
{
    return m_language->codePage();
}

// The kernel installer's callback asks the same language object, so a change here also reaches the
// code page used to mount the boot partition.
int SystemManager::loadLanguage(const QString& locale)
{
    return m_language->loadLanguage(locale);
}

QString SystemManager::codePageOf(const QString& locale)
{
    return LanguageService::codePageOf(locale);
}

const QVector<SystemManager::Language>& SystemManager::languageTable()
{
    return LanguageService::languageTable();
}

bool SystemManager::isOfferedLanguage(const QString& locale)
{
    return LanguageService::isOfferedLanguage(locale);
}

// ---------------------------------------------------------------- versions

void SystemManager::getVersion(PackageType type, PkgVersionInfo& info)
{
    m_versions->getVersion(type, info);
}

QString SystemManager::firmwareVersion() const
{
    return m_versions->firmwareVersion();
}

QString SystemManager::libraryVersion() const
{
    return m_versions->libraryVersion();
}

QString SystemManager::kernelVersion() const
{
    return m_versions->kernelVersion();
}

QString SystemManager::hardwareVersion() const
{
    return m_versions->hardwareVersion();
}

QString SystemManager::controlVersion(bool reread)
{
    return m_versions->controlVersion(reread);
}

// The source is set on the VersionInfo class, not on m_versions, so it is not tied to this
// manager's life. Whatever the function captures must stay valid for as long as it can be called.
void SystemManager::setControlVersionSource(std::function<int(std::string&)> source)
{
    VersionInfo::setControlVersionSource(std::move(source));
}

void SystemManager::kernelRecord(const QString& text, PkgVersionInfo& info)
{
    VersionInfo::kernelRecord(text, info);
}

void SystemManager::controlRecord(const QString& text, PkgVersionInfo& info)
{
    VersionInfo::controlRecord(text, info);
}

bool SystemManager::dottedRecord(const QString& text, PkgVersionInfo& info)
{
    return VersionInfo::dottedRecord(text, info);
}

QString SystemManager::installedVersion(const QString& dir, const QString& link)
{
    return VersionInfo::installedVersion(dir, link);
}

int SystemManager::compareVersions(const QString& a, const QString& b)
{
    return VersionInfo::compareVersions(a, b);
}

// ---------------------------------------------------------------- readers

QString SystemManager::getMemSize()
{
    // Nothing is cached: each call starts a new pipeline and may block for up to 10 s. The same
    // holds for the two readers below.
    return m_systemInfo->getMemSize();
}

QString SystemManager::getKernelRevision()
{
    return m_systemInfo->getKernelRevision();
}

QString SystemManager::getCPUSerial()
{
    return m_systemInfo->getCPUSerial();
}

// Replaces the id made in construct, so after a new serial number this must be called again before
// uniqueId() shows it.
void SystemManager::getUniqueID(std::string& serial, QString& cpuSerial)
{
    m_systemInfo->getUniqueID(serial, cpuSerial);
}

// Returns a copy taken under SystemInfo's lock, so a getUniqueID on another thread cannot change
// it in the caller's hands.
std::string SystemManager::uniqueId() const
{
    return m_systemInfo->uniqueId();
}

// Blocks while unwritten data goes to storage, with a limit of 10 s.
void SystemManager::dropCaches()
{
    m_systemInfo->dropCaches();
}

QString SystemManager::hardwareFromMemTotal(const QString& line)
{
    return SystemInfo::hardwareFromMemTotal(line);
}

QString SystemManager::revisionFromKernelField(const QString& line)
{
    return SystemInfo::revisionFromKernelField(line);
}

QString SystemManager::serialFromCpuLine(const QString& line)
{
    return SystemInfo::serialFromCpuLine(line);
}

std::string SystemManager::makeUniqueID(const std::string& serial, const QString& cpuSerial)
{
    return SystemInfo::makeUniqueID(serial, cpuSerial);
}

// ---------------------------------------------------------------- update client

int SystemManager::checkUpdate(bool autoDownload)
{
    // The client has threads of its own, so the relayed signals can be emitted outside the
    // caller's thread; a receiver that lives in another thread needs a queued or automatic
    // connection.
    return m_update->checkUpdate(autoDownload);
}

int SystemManager::download()
{
    return m_update->download();
}

int SystemManager::packageCount() const
{
    return m_update->packageCount();
}

bool SystemManager::isDownloaded() const
{
    return m_update->isDownloaded();
}

PackageUpdateInfo SystemManager::updateInfo() const
{
    return m_update->updateInfo();
}

SystemManager::DownloadSet SystemManager::downloadedPackages() const
{
    return m_update->downloadedPackages();
}

CheckUpdateParams SystemManager::checkUpdateParams() const
{
    return m_update->checkUpdateParams();
}

QString SystemManager::packageFileName(const std::string& url)
{
    return UpdateClient::packageFileName(url);
}

// ---------------------------------------------------------------- other

int SystemManager::isModelOutOfRange(const QString& path)
{
    // The rule is the print job's; a model that cannot be read cannot be
    // shown to fit.
    return JobRules::modelFileOutOfRange(path, *Singleton<MachineConfig>::instance());
}

// Values of 22000, 22000 and 25000 give "220x220x250". The 'g' format leaves out trailing zeros,
// so whole numbers show no decimal point. The division is done in the field's own type, before the
// cast to double.
QString SystemManager::machineSizeText() const
{
    const MachineConfig* cfg = Singleton<MachineConfig>::instance();
    return QStringLiteral("%1x%2x%3")
        .arg(static_cast<double>(cfg->Width / 100), 0, 'g', -1)
        .arg(static_cast<double>(cfg->Height / 100), 0, 'g', -1)
        .arg(static_cast<double>(cfg->ZLength / 100), 0, 'g', -1);
}

// ---------------------------------------------------------------- system commands

int SystemManager::ipcSystem(const std::string& cmd)
{
    // The line reaches the root helper as given, with no quoting added here. With the default
    // limits a call can take 5 s + 120 s, plus the wait for other callers' exchanges, so keep it
    // off a thread that must stay responsive.
    return m_systemCalls->ipcSystem(cmd);
}

void SystemManager::setHelperTimeouts(int pickupMs, int answerMs)
{
    // The pick-up limit also applies to writeFifoMgr, which has no answer to wait for.
    m_systemCalls->setHelperTimeouts(pickupMs, answerMs);
}

int SystemManager::writeFifoMgr(const QString& command)
{
    return m_systemCalls->writeFifoMgr(command);
}

int SystemManager::installKernel(const std::string& dir)
{
    // The installer reaches back to m_language through its callback, so an install must be over
    // before the manager is destroyed.
    return m_kernel->installKernel(dir);
}

int SystemManager::startRemoteLogin()
{
    return RemoteLogin::start();
}

// ---------------------------------------------------------------- clock

int SystemManager::updateNTPTime()
{
    return m_clock->updateNTPTime();
}

int SystemManager::syncHardwareClock()
{
    return m_clock->syncHardwareClock();
}

void SystemManager::setTimeServers(const QStringList& hosts, int timeoutMs)
{
    // Goes to the same ClockSync object that updateNTPTime asks, so set the servers before
    // requesting the time.
    m_clock->setTimeServers(hosts, timeoutMs);
}

// ---------------------------------------------------------------- Wi-Fi passwords

void SystemManager::saveWifiPassword(const std::string& ssid, const QString& password)
{
    // The network name stays a byte string, since Wi-Fi does not require it to be valid text in
    // any encoding. Loading and removing must pass the same bytes as saving did.
    m_wifiPasswords->save(ssid, password);
}

QString SystemManager::loadWifiPassword(const std::string& ssid)
{
    return m_wifiPasswords->load(ssid);
}

void SystemManager::removeWifiPassword(const std::string& ssid)
{
    m_wifiPasswords->remove(ssid);
}

// The name comes back through ssid alone; there is no return value to tell whether an entry was
// found.
void SystemManager::firstWifiSsid(std::string& ssid)
{
    m_wifiPasswords->firstSsid(ssid);
}

