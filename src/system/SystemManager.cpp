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
const int kCommandTimeoutMs = 10000;

std::mutex g_controlSourceLock;
std::function<int(std::string&)> g_controlSource;

// Runs one of the fixed pipelines of the readers and gives its first line of
// standard output (at most 99 characters); false when it could not run.
bool firstLineOf(const char* pipeline, QString& line)
{
    // Standard error is not part of the answer (the readers want stdout only).
    const std::string command = std::string("exec 2>/dev/null; ") + pipeline;
    CommandRunner::Result r = CommandRunner::shell(command, kCommandTimeoutMs);
    if (r.status < 0 && !r.timedOut && r.output.empty())
        return false;
    std::string out = r.output;
    size_t nl = out.find('\n');
    if (nl != std::string::npos)
        out.erase(nl + 1);
    if (out.size() > 99)
        out.erase(99);
    line = QString::fromLocal8Bit(out.c_str());
    return true;
}

int digitAt(const QString& text, int i)
{
    if (i >= text.size() || !text.at(i).isDigit())
        return 0;
    return text.at(i).digitValue();
}

// Leading decimal digits of a version part (0 when none).
long long partValue(const QString& part)
{
    long long v = 0;
    for (QChar c : part) {
        if (!c.isDigit())
            break;
        v = v * 10 + c.digitValue();
        if (v > 1000000000LL)
            break;
    }
    return v;
}

bool isVersionName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && name.count(QLatin1Char('.')) >= 2;
}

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
    m_codePage = QStringLiteral("437");
    m_language = QString::fromUtf8(cfg->Language.get().c_str());

    qRegisterMetaType<PackageUpdateInfo>("kvupserver::PackageUpdateInfo");
    qRegisterMetaType<PackageInfoList>("kvupserver::PackageInfoList");
    qRegisterMetaType<PackageType>("kvupserver::PackageType");
    m_downloadSet.clear();
    m_update->setErrorCallback(
        [this](int code, const std::string& message) { onUpdateError(code, message); });

    initCheckUpdateParams();

    m_hardwareVersion = getMemSize();

    qRegisterMetaType<std::string>("std::string");
    initCodePages();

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
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
    }
    LOGI("Leave SystemManager");
}

void SystemManager::initCodePages()
{
    m_codePages.clear();
    m_codePages.insert(QStringLiteral("en_US"), QStringLiteral("437"));
    m_codePages.insert(QStringLiteral("zh_CN"), QStringLiteral("936"));
    m_codePages.insert(QStringLiteral("ja_JP"), QStringLiteral("936"));
}

const QVector<SystemManager::Language>& SystemManager::languageTable()
{
    static const QVector<Language> table = {
        {QString::fromUtf8("简体中文"), QStringLiteral("zh_CN")},
        {QStringLiteral("English"), QStringLiteral("en_US")},
        {QString::fromUtf8("日本語"), QStringLiteral("ja_JP")},
        {QStringLiteral("Deutsch"), QStringLiteral("de_DE")},
        {QString::fromUtf8("español"), QStringLiteral("es_ES")},
        {QStringLiteral("italiano"), QStringLiteral("it_IT")},
        {QString::fromUtf8("En français"), QStringLiteral("fr_FR")},
        {QString::fromUtf8("português"), QStringLiteral("pt_PT")},
    };
    return table;
}

bool SystemManager::isOfferedLanguage(const QString& locale)
{
    for (const Language& l : languageTable())
        if (l.locale == locale)
            return true;
    return false;
}

QString SystemManager::codePageOf(const QString& locale)
{
    if (locale == QLatin1String("zh_CN") || locale == QLatin1String("ja_JP"))
        return QStringLiteral("936");
    return QStringLiteral("437");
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
    std::lock_guard<std::mutex> g(m_lock);
    return m_language;
}

QString SystemManager::codePage() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_codePage;
}

int SystemManager::loadLanguage(const QString& locale)
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator);

    const QString page = m_codePages.value(locale, QStringLiteral("437"));
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_codePage = page;
    }
    LOGI("CodePage: %s", page.toUtf8().constData());

    if (locale == QLatin1String("en_US")) {
        std::lock_guard<std::mutex> g(m_lock);
        m_language = locale;
        return 0;
    }
    // The locale comes from a settings file a stick can import: only the
    // languages offered name a file.
    if (!isOfferedLanguage(locale)) {
        LOGW("Translate File Not Exist");
        LOGW("loadLanguage: %s is not an offered language", locale.toUtf8().toPercentEncoding().constData());
        return -1;
    }

    const QString path = Singleton<PathManager>::instance()->get(PATH_TRANSLATION) + QDir::separator()
                         + QStringLiteral("lumeria_") + locale + QStringLiteral(".qm");
    if (!QFileInfo::exists(path)) {
        LOGW("Translate File Not Exist");
        return -1;
    }
    QTranslator* next = new QTranslator();
    delete m_translator;
    m_translator = next;
    if (m_translator->load(path)) {
        QCoreApplication::installTranslator(m_translator);
        std::lock_guard<std::mutex> g(m_lock);
        m_language = locale;
        return 0;
    }
    qDebug() << "Load QM File Fail";
    LOGW("Load QM File Fail");
    return -1;
}

// ---------------------------------------------------------------- versions

void SystemManager::setControlVersionSource(std::function<int(std::string&)> source)
{
    std::lock_guard<std::mutex> g(g_controlSourceLock);
    g_controlSource = std::move(source);
}

QString SystemManager::readControlVersion()
{
    std::function<int(std::string&)> source;
    {
        std::lock_guard<std::mutex> g(g_controlSourceLock);
        source = g_controlSource;
    }
    std::string text;
    if (source)
        source(text);
    else
        text = "ERR";
    return QString::fromStdString(text);
}

QString SystemManager::controlVersion(bool reread)
{
    if (reread) {
        const QString text = readControlVersion();
        std::lock_guard<std::mutex> g(m_lock);
        m_controlVersion = text;
    }
    std::lock_guard<std::mutex> g(m_lock);
    return m_controlVersion;
}

QString SystemManager::firmwareVersion() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_firmwareVersion;
}

QString SystemManager::libraryVersion() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_libraryVersion;
}

QString SystemManager::kernelVersion() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_kernelVersion;
}

QString SystemManager::hardwareVersion() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_hardwareVersion;
}

void SystemManager::kernelRecord(const QString& text, PkgVersionInfo& info)
{
    if (text.size() < 3) {
        info.major = info.minor = info.patch = 0;
        return;
    }
    info.major = digitAt(text, 0);
    info.minor = digitAt(text, 1);
    info.patch = digitAt(text, 2);
}

void SystemManager::controlRecord(const QString& text, PkgVersionInfo& info)
{
    if (text.size() < 4) {
        info.major = 1;
        info.minor = 0;
        info.patch = 0;
        return;
    }
    info.major = digitAt(text, 1);
    info.minor = digitAt(text, 3);
    info.patch = 0;
}

bool SystemManager::dottedRecord(const QString& text, PkgVersionInfo& info)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() != 3) {
        info.major = info.minor = info.patch = 0;
        return false;
    }
    info.major = parts[0].toInt();
    info.minor = parts[1].toInt();
    info.patch = parts[2].toInt();
    return true;
}

int SystemManager::compareVersions(const QString& a, const QString& b)
{
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    const int n = std::max(pa.size(), pb.size());
    for (int i = 0; i < n; ++i) {
        const long long va = i < pa.size() ? partValue(pa[i]) : -1;
        const long long vb = i < pb.size() ? partValue(pb[i]) : -1;
        if (va != vb)
            return va < vb ? -1 : 1;
    }
    return QString::compare(a, b);
}

QString SystemManager::installedVersion(const QString& dir, const QString& link)
{
    // The link names the version that runs.
    const QFileInfo linkInfo(Utils::joinPath(dir, link));
    if (linkInfo.isSymLink()) {
        const QString target = QFileInfo(linkInfo.symLinkTarget()).fileName();
        if (isVersionName(target) && linkInfo.isDir())
            return target;
    }
    // Without it: the numerically greatest version directory.
    QString best;
    const QStringList names = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : names) {
        if (!isVersionName(name) || QFileInfo(Utils::joinPath(dir, name)).isSymLink())
            continue;
        if (best.isEmpty() || compareVersions(name, best) > 0)
            best = name;
    }
    return best;
}

void SystemManager::getVersion(PackageType type, PkgVersionInfo& info)
{
    info.type = type;
    info.buildTime = 0;
    PathManager* paths = Singleton<PathManager>::instance();
    switch (type) {
    case PACKAGE_KERNEL: {
        const QString text = getKernelRevision();
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_kernelVersion = text;
        }
        kernelRecord(text, info);
        if (text.size() < 3)
            LOGI("Error Kernel Revision: %s", text.toUtf8().constData());
        else
            LOGI("Kernel Version: %s", text.toUtf8().constData());
        break;
    }
    case PACKAGE_CONTROL: {
        const QString text = readControlVersion();
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_controlVersion = text;
        }
        controlRecord(text, info);
        if (text.size() < 4)
            LOGI("Error Control Version: %s", text.toUtf8().constData());
        else
            LOGI("Control Version: %s", text.toUtf8().constData());
        break;
    }
    case PACKAGE_LIBRARY: {
        QString text = installedVersion(paths->get(PATH_LIBRARY), QStringLiteral("lib"));
        if (!dottedRecord(text, info))
            text = QStringLiteral("0.0.0");
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_libraryVersion = text;
        }
        LOGI("Library Version: %s", text.toUtf8().constData());
        break;
    }
    case PACKAGE_SOFTWARE: {
        QString text = installedVersion(paths->get(PATH_SOFTWARE), QStringLiteral("sof"));
        text.remove(QRegExp(QStringLiteral("[a-zA-Z-]")));
        if (!dottedRecord(text, info))
            text = QStringLiteral("0.0.0");
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_firmwareVersion = text;
        }
        LOGI("Firmware Version: %s", text.toUtf8().constData());
        break;
    }
    default:
        break;
    }
}

void SystemManager::getHardwareVersion(PkgVersionInfo& info)
{
    QString text = getMemSize();
    if (!dottedRecord(text, info)) {
        info.major = 2;
        info.minor = 0;
        info.patch = 0;
        text = QStringLiteral("2.0.0");
    }
    info.buildTime = 0;
    std::lock_guard<std::mutex> g(m_lock);
    m_hardwareVersion = text;
}

// ---------------------------------------------------------------- readers

QString SystemManager::hardwareFromMemTotal(const QString& line)
{
    bool ok = false;
    const long long kb = line.trimmed().toLongLong(&ok);
    return ok && kb >= 101000 ? QStringLiteral("4.0.0") : QStringLiteral("2.0.0");
}

QString SystemManager::revisionFromKernelField(const QString& line)
{
    QString text = line;
    text.remove(QLatin1Char('\n'));
    text.remove(QStringLiteral("svn"));
    return text;
}

QString SystemManager::serialFromCpuLine(const QString& line)
{
    QString text = line;
    text.remove(QLatin1Char('\n'));
    return text.right(8);
}

std::string SystemManager::makeUniqueID(const std::string& serial, const QString& cpuSerial)
{
    std::string s = serial;
    if (s.empty())
        s = "00";
    else if (s.size() >= 2)
        s = s.substr(s.size() - 2);
    QString cpu = cpuSerial;
    while (cpu.size() < 8)
        cpu += QLatin1Char('F');
    QString id = (QString::fromStdString(s) + cpu).toUpper();
    id.replace(QLatin1Char('O'), QLatin1Char('Q'));
    return id.toStdString();
}

QString SystemManager::getMemSize()
{
    QString line;
    if (!firstLineOf("cat /proc/meminfo  | grep  \"MemTotal:\" | awk '{print $2}'", line)) {
        perror("ERROR getMemSize\n");
        return QStringLiteral("3.0.0");
    }
    printf("%s, meminfo:%s\n", "getMemSize", line.toUtf8().constData());
    fflush(stdout);
    return hardwareFromMemTotal(line);
}

QString SystemManager::getKernelRevision()
{
    QString line;
    if (!firstLineOf(" cat /proc/version  | awk -F '[- ]' '{print $4}' ", line)) {
        LOGE("%s error", "getKernelRevision");
        return QStringLiteral("000");
    }
    printf("%s procVersion:%s\n", "getKernelRevision", line.toUtf8().constData());
    fflush(stdout);
    return revisionFromKernelField(line);
}

QString SystemManager::getCPUSerial()
{
    QString line;
    if (!firstLineOf("cat /proc/cpuinfo | grep 'Serial' | awk '{print $3}'", line)) {
        LOGE("%s error", "getCPUSerial");
        return QStringLiteral("00000000");
    }
    printf("%s :%s\n", "getCPUSerial", line.toUtf8().constData());
    fflush(stdout);
    return serialFromCpuLine(line);
}

void SystemManager::getUniqueID(std::string& serial, QString& cpuSerial)
{
    const std::string id = makeUniqueID(serial, cpuSerial);
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_uniqueId = id;
    }
    LOGI("%s [%s]", "getUniqueID", id.c_str());
}

std::string SystemManager::uniqueId() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_uniqueId;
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

void SystemManager::setPrintFileVersion(const QString& version)
{
    LOGI("Print File Version: %s", version.toUtf8().constData());
    std::lock_guard<std::mutex> g(m_lock);
    m_printFileVersion = version;
}

QString SystemManager::printFileVersion() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_printFileVersion;
}

void SystemManager::dropCaches()
{
    CommandRunner::shell("sync;echo 1 > /proc/sys/vm/drop_caches", kCommandTimeoutMs);
    printf("run: sync;echo 1 > /proc/sys/vm/drop_caches\n");
    fflush(stdout);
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
