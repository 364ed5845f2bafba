#include "SystemManager.h"

#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegExp>
#include <QSettings>
#include <QStringList>
#include <QThread>
#include <QTranslator>
#include <QUrl>

#include "ClockSync.h"
#include "CommandRunner.h"
#include "KernelInstaller.h"
#include "LogWrite.h"
#include "MachineConfig.h"
#include "NetworkState.h"
#include "PathManager.h"
#include "SystemInfo.h"
#include "VersionInfo.h"
#include "RemoteLogin.h"
#include "SystemCallHelper.h"
#include "JobRules.h"
#include "Utils.h"
#include "UsbStickPath.h"
#include "WifiPasswordStore.h"

#ifndef PRINTER_UPDATE_VENDOR_ID
#define PRINTER_UPDATE_VENDOR_ID "0000"
#endif

using namespace kvupserver;

namespace {

const char* const kMachineModel = "Tessel6K";
const char* const kProductId = "010F";
}  // namespace

// ---------------------------------------------------------------- set-up

namespace {
ServerSettings& defaultServers()
{
    static ServerSettings servers = ServerSettings::fromBuild();
    return servers;
}
}  // namespace

void SystemManager::setDefaultServers(const ServerSettings& servers)
{
    defaultServers() = servers;
}

SystemManager::SystemManager()
    : QObject(nullptr)
{
    MachineConfig* cfg = Singleton<MachineConfig>::instance();
    m_update.reset(new UpdateServer(10, cfg->TestNetFlag, defaultServers()));
    construct();
}

SystemManager::SystemManager(const ServerSettings& servers)
    : QObject(nullptr)
{
    MachineConfig* cfg = Singleton<MachineConfig>::instance();
    m_update.reset(new UpdateServer(10, cfg->TestNetFlag, servers));
    construct();
}

void SystemManager::construct()
{
    m_network = std::make_unique<NetworkState>();
    connect(m_network.get(), &NetworkState::sig_netStatusChanged, this, &SystemManager::sig_netStatusChanged);
    m_systemCalls = std::make_unique<SystemCallHelper>();
    m_kernel = std::make_unique<KernelInstaller>([this]() { return codePage(); });
    m_clock = std::make_unique<ClockSync>();
    m_wifiPasswords = std::make_unique<WifiPasswordStore>();
    MachineConfig* cfg = Singleton<MachineConfig>::instance();
    m_language = std::make_unique<LanguageService>(QString::fromUtf8(cfg->Language.get().c_str()));
    m_systemInfo = std::make_unique<SystemInfo>();
    m_versions = std::make_unique<VersionInfo>(*m_systemInfo);

    qRegisterMetaType<PackageUpdateInfo>("kvupserver::PackageUpdateInfo");
    qRegisterMetaType<PackageInfoList>("kvupserver::PackageInfoList");
    qRegisterMetaType<PackageType>("kvupserver::PackageType");
    m_downloadSet.clear();
    m_update->setErrorCallback(
        [this](int code, const std::string& message) { onUpdateError(code, message); });

    initCheckUpdateParams();

    m_versions->readHardwareText();

    qRegisterMetaType<std::string>("std::string");

    std::string serial = cfg->machineSelrial.get();
    QString cpuSerial = getCPUSerial();
    getUniqueID(serial, cpuSerial);

    // Utils::isUsbPath() asks the stick's path from here on.
    m_usb = std::make_unique<UsbStickPath>();
    connect(m_usb.get(), &UsbStickPath::sig_usbPathChanged, this, &SystemManager::sig_usbPathChanged);

    LOGI("Enter SystemManager");
}

SystemManager::~SystemManager()
{
    m_usb.reset();
    // The client's threads end here, before the state they report to goes;
    // whatever they queued is dropped with this object.
    m_update.reset();
    m_language.reset();
    LOGI("Leave SystemManager");
}

void SystemManager::initCheckUpdateParams()
{
    PathManager* paths = Singleton<PathManager>::instance();
    QSettings serialFile(paths->get(PATH_SERIAL), QSettings::IniFormat);
    m_checkParams.sn = serialFile.value(QStringLiteral("Machine"), QStringLiteral("Unknown"))
                           .toString()
                           .toStdString();
    m_checkParams.vid = QString::fromLatin1(PRINTER_UPDATE_VENDOR_ID).toUpper().toStdString();
    m_checkParams.pid = kProductId;
    m_checkParams.name = kMachineModel;
    m_checkParams.oemName = "";
    getHardwareVersion(m_checkParams.hardwareVersion);
    LOGI("Machine Name:%s, OEM Name: %s", m_checkParams.name.c_str(), m_checkParams.oemName.c_str());

    m_checkParams.packageVersions.clear();
    for (PackageType t : {PACKAGE_KERNEL, PACKAGE_CONTROL, PACKAGE_LIBRARY, PACKAGE_SOFTWARE}) {
        PkgVersionInfo info;
        getVersion(t, info);
        m_checkParams.packageVersions.push_back(info);
    }
}

void SystemManager::onOwnerThread(std::function<void()> f)
{
    if (QThread::currentThread() == thread())
        f();
    else
        QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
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

void SystemManager::setCurrentWifi(const wifi_ap_t& ap)
{
    m_network->setCurrentWifi(ap);
}

// ---------------------------------------------------------------- USB, name

void SystemManager::setUsbPath(const QString& path)
{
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

void SystemManager::setMachineName(const QString& name)
{
    emit sig_machineNameChange(name);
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

void SystemManager::getHardwareVersion(PkgVersionInfo& info)
{
    m_versions->getHardwareVersion(info);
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

QString SystemManager::readControlVersion()
{
    return m_versions->readControlVersion();
}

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

void SystemManager::setPrintFileVersion(const QString& version)
{
    m_versions->setPrintFileVersion(version);
}

QString SystemManager::printFileVersion() const
{
    return m_versions->printFileVersion();
}

// ---------------------------------------------------------------- readers

QString SystemManager::getMemSize()
{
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

void SystemManager::getUniqueID(std::string& serial, QString& cpuSerial)
{
    m_systemInfo->getUniqueID(serial, cpuSerial);
}

std::string SystemManager::uniqueId() const
{
    return m_systemInfo->uniqueId();
}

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

bool SystemManager::hasUpdateServer() const
{
    return m_update->hasServers();
}

SystemManager::UpdateCheck SystemManager::lastUpdateCheck() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_lastCheck;
}

int SystemManager::checkUpdate(bool autoDownload)
{
    if (!hasUpdateServer()) {
        LOGD("No update server set: no update check");
        return 0;
    }
    kvupserver::CheckUpdateParams params;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_autoDownload = autoDownload;
        params = m_checkParams;
    }
    int rc = m_update->checkUpdate(params, [this](PackageUpdateInfo info) { onCheckUpdate(info); });
    if (rc == 0) {
        std::lock_guard<std::mutex> g(m_lock);
        m_lastCheck = CHECK_RUNNING;
        return 1;
    }
    qDebug() << "checkUpdate error: " << rc;
    LOGE("checkUpdate error: %i", rc);
    return 0;
}

void SystemManager::onCheckUpdate(PackageUpdateInfo info)
{
    onOwnerThread([this, info]() { handleCheckUpdate(info); });
}

void SystemManager::handleCheckUpdate(const PackageUpdateInfo& info)
{
    const int count = static_cast<int>(info.packages.size());
    qDebug() << "updated package: result (" << info.errorCode << "), message ("
             << info.message.c_str() << "), package count (" << count << ")";
    LOGI("updated package: result(%i), message(%s), count(%i)", info.errorCode, info.message.c_str(),
         count);
    bool startDownload = false;
    const bool offered = info.errorCode == 0 && count > 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_packageCount = count;
        // A failure is not "up to date": the screen tells them apart.
        m_lastCheck = info.errorCode != 0 ? CHECK_FAILED : offered ? CHECK_OFFERED : CHECK_UP_TO_DATE;
        if (offered) {
            m_updateInfo = info;
            startDownload = m_autoDownload;
        }
    }
    if (startDownload) {
        LOGI("Auto Download");
        download();
    }
    emit sig_checkUpdate(offered);
}

QString SystemManager::packageFileName(const std::string& url)
{
    const QUrl u(QString::fromStdString(url));
    if (!u.isValid())
        return QString();
    // Decoded first, so an encoded separator cannot hide in the name.
    const QString path = u.path(QUrl::FullyDecoded);
    const QString name = path.section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    for (QChar c : name)
        if (c.unicode() < 0x20 || c == QChar(0x7f) || c == QLatin1Char('\\'))
            return QString();
    return name;
}

int SystemManager::download()
{
    DownloadParams params;
    PackageUpdateInfo info;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_downloadSet.clear();
        params.vid = m_checkParams.vid;
        params.pid = m_checkParams.pid;
        info = m_updateInfo;
    }
    params.sessionId = info.sessionId;
    const QString packageDir = Singleton<PathManager>::instance()->get(PATH_PACKAGE);
    DownloadSet set;
    for (const PackageInfo& pkg : info.packages) {
        const QString name = packageFileName(pkg.url);
        if (name.isEmpty()) {
            // The name becomes a path on the printer: only a plain file name
            // in the package folder is accepted.
            LOGE("Package: %i, URL: %s refused: no plain file name", static_cast<int>(pkg.type),
                 pkg.url.c_str());
            qDebug() << "download error: " << -1;
            return -1;
        }
        DownloadItem item;
        item.type = pkg.type;
        item.version = pkg.version;
        item.url = pkg.url;
        item.md5 = pkg.md5;
        item.localPath = Utils::joinPath(packageDir, name).toStdString();
        params.items.push_back(item);
        set[pkg.type] = item;
        LOGI("Package: %i, URL: %s", static_cast<int>(pkg.type), pkg.url.c_str());
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_downloadSet = set;
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_downloading = true;
    }
    int rc = m_update->download(
        params, [this](int ret, const std::string& message) { onDownloaded(ret, message); },
        [this](PackageType type, double total, double now) { onDownloadProgress(type, total, now); });
    if (rc == 0)
        return 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_downloading = false;
    }
    qDebug() << "download error: " << rc;
    return -1;
}

int SystemManager::cancelDownload()
{
    printf("stop download\n");
    fflush(stdout);
    LOGI("Stop UpdateServer Download");
    return m_update->cancelDownload();
}

void SystemManager::onDownloadProgress(PackageType type, double total, double now)
{
    onOwnerThread([this, type, total, now]() {
        emit sig_downloadProgress(type, total, now);
        if (now >= total) {
            printf("package: %d download percent, total (%f), now(%f)\n", static_cast<int>(type), total,
                   now);
            fflush(stdout);
            qDebug() << "package " << static_cast<int>(type) << " download finish";
        }
    });
}

void SystemManager::onDownloaded(int ret, const std::string& message)
{
    printf("download result: ret (%d), message (%s)\n", ret, message.c_str());
    fflush(stdout);
    onOwnerThread([this, ret]() { handleDownloaded(ret); });
}

void SystemManager::handleDownloaded(int ret)
{
    bool autoDownload;
    PackageUpdateInfo info;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_downloadOk = (ret == 0);
        m_downloading = false;
        autoDownload = m_autoDownload;
        info = m_updateInfo;
    }
    emit sig_downloadedRet(ret == 0);
    if (ret == 0 && autoDownload) {
        QString text;
        for (const PackageInfo& pkg : info.packages)
            text += QStringLiteral("%1,").arg(static_cast<int>(pkg.type));
        emit sig_downloadedMsg(text);
    }
}

void SystemManager::onUpdateError(int code, const std::string& message)
{
    printf("error occured: code (%d), message (%s)\n", code, message.c_str());
    fflush(stdout);
    LOGE("error occured: code (%d), message (%s)", code, message.c_str());
    onOwnerThread([this, code, message]() { handleUpdateError(code, message); });
}

void SystemManager::handleUpdateError(int code, const std::string& message)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_downloadOk = false;
    }
    emit sig_downloadErr(code, message);
}

int SystemManager::packageCount() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_packageCount;
}

bool SystemManager::isDownloaded() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_downloadOk;
}

bool SystemManager::isDownloading() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_downloading;
}

PackageUpdateInfo SystemManager::updateInfo() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_updateInfo;
}

SystemManager::DownloadSet SystemManager::downloadedPackages() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_downloadSet;
}

kvupserver::CheckUpdateParams SystemManager::checkUpdateParams() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_checkParams;
}

// ---------------------------------------------------------------- other

int SystemManager::isModelOutOfRange(const QString& path)
{
    // The rule is the print job's; a model that cannot be read cannot be
    // shown to fit.
    return JobRules::modelFileOutOfRange(path, *Singleton<MachineConfig>::instance());
}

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
    return m_systemCalls->ipcSystem(cmd);
}

void SystemManager::setHelperTimeouts(int pickupMs, int answerMs)
{
    m_systemCalls->setHelperTimeouts(pickupMs, answerMs);
}

int SystemManager::writeFifoMgr(const QString& command)
{
    return m_systemCalls->writeFifoMgr(command);
}

int SystemManager::installKernel(const std::string& dir)
{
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

QStringList SystemManager::timeServers() const
{
    return m_clock->timeServers();
}

void SystemManager::setTimeServers(const QStringList& hosts, int timeoutMs)
{
    m_clock->setTimeServers(hosts, timeoutMs);
}

// ---------------------------------------------------------------- Wi-Fi passwords

void SystemManager::saveWifiPassword(const std::string& ssid, const QString& password)
{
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

void SystemManager::firstWifiSsid(std::string& ssid)
{
    m_wifiPasswords->firstSsid(ssid);
}

QString SystemManager::wifiStoredText(const QString& password)
{
    return WifiPasswordStore::storedText(password);
}

QString SystemManager::wifiPasswordOf(const QString& stored)
{
    return WifiPasswordStore::passwordOf(stored);
}
