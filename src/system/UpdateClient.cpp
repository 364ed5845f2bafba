/*
 * Asks the update server for packages, downloads the offered ones on request or at once, and keeps
 * the results for its readers. checkUpdate() sends the parameters gathered at construction; the
 * answer passes through onCheckUpdate() to handleCheckUpdate(), which stores it and may call
 * download(). download() works from that stored offer and reports its end through onDownloaded()
 * to handleDownloaded(). m_lock guards the stored results and is released before a signal is
 * emitted or the client is called, because it is not recursive and a slot may call the readers.
 */
#include "system/UpdateClient.h"

#include <cstdio>

#include <QDebug>
#include <QSettings>
#include <QThread>
#include <QUrl>

#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "core/Singleton.h"
#include "core/Utils.h"
#include "system/VersionInfo.h"

#ifndef PRINTER_UPDATE_VENDOR_ID
#define PRINTER_UPDATE_VENDOR_ID "0000"
#endif

using namespace kvupserver;

namespace {

const char* const kMachineModel = "Tessel6K";
const char* const kProductId = "010F";

// Built on first use, so it does not depend on the order in which other statics are initialised.
// The reference is writable: setDefaultServers() assigns through it.
ServerSettings& defaultServerSettings()
{
    static ServerSettings servers = ServerSettings::fromBuild();
    return servers;
}

}  // namespace

void UpdateClient::setDefaultServers(const ServerSettings& servers)
{
    defaultServerSettings() = servers;
}

const ServerSettings& UpdateClient::defaultServers()
{
    return defaultServerSettings();
}

UpdateClient::UpdateClient(const ServerSettings& servers, VersionInfo& versions)
{
    MachineConfig* cfg = Singleton<MachineConfig>::instance();
    m_update.reset(new UpdateServer(10, cfg->TestNetFlag, servers));

    // Qt can queue a signal to another thread only when its argument types are registered under
    // the names the signal's signature spells.
    qRegisterMetaType<PackageUpdateInfo>("kvupserver::PackageUpdateInfo");
    qRegisterMetaType<PackageInfoList>("kvupserver::PackageInfoList");
    qRegisterMetaType<PackageType>("kvupserver::PackageType");
    qRegisterMetaType<std::string>("std::string");
    m_downloadSet.clear();
    // Set before any request is made, so an early error is reported too. The callback holds a bare
    // pointer to this object, which is why the destructor ends the client first.
    m_update->setErrorCallback(
        [this](int code, const std::string& message) { onUpdateError(code, message); });

    initCheckUpdateParams(versions);
}

UpdateClient::~UpdateClient()
{
    // The client's threads end here, before the state they report to goes;
    // whatever they queued is dropped with this object.
    m_update.reset();
}

void UpdateClient::initCheckUpdateParams(VersionInfo& versions)
{
    PathManager* paths = Singleton<PathManager>::instance();
    QSettings serialFile(paths->get(PATH_SERIAL), QSettings::IniFormat);
    // Without the serial file or its entry the check is still made, with "Unknown" as the serial
    // number.
    m_checkParams.sn = serialFile.value(QStringLiteral("Machine"), QStringLiteral("Unknown"))
                           .toString()
                           .toStdString();
    m_checkParams.vid = QString::fromLatin1(PRINTER_UPDATE_VENDOR_ID).toUpper().toStdString();
    m_checkParams.pid = kProductId;
    m_checkParams.name = kMachineModel;
    m_checkParams.oemName = "";
    versions.getHardwareVersion(m_checkParams.hardwareVersion);
    LOGI("Machine Name:%s, OEM Name: %s", m_checkParams.name.c_str(), m_checkParams.oemName.c_str());

    m_checkParams.packageVersions.clear();
    // One entry is added for each of the four types, whatever getVersion() finds.
    for (PackageType t : {PACKAGE_KERNEL, PACKAGE_CONTROL, PACKAGE_LIBRARY, PACKAGE_SOFTWARE}) {
        PkgVersionInfo info;
        versions.getVersion(t, info);
        m_checkParams.packageVersions.push_back(info);
    }
}

void UpdateClient::onOwnerThread(std::function<void()> f)
{
    // A call already on the owner's thread runs at once, so it can overtake calls queued earlier.
    // A queued one needs that thread's event loop and is dropped by Qt when this object is
    // destroyed first.
    if (QThread::currentThread() == thread())
        f();
    else
        QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

bool UpdateClient::hasUpdateServer() const
{
    return m_update->hasServers();
}

UpdateClient::UpdateCheck UpdateClient::lastUpdateCheck() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_lastCheck;
}

int UpdateClient::checkUpdate(bool autoDownload)
{
    if (!hasUpdateServer()) {
        LOGD("No update server set: no update check");
        return 0;
    }
    kvupserver::CheckUpdateParams params;
    {
        // The wish to download is stored before the request goes out, because handling the answer
        // reads it. The parameters are copied so that the client is called without the lock.
        std::lock_guard<std::mutex> g(m_lock);
        m_autoDownload = autoDownload;
        params = m_checkParams;
    }
    int rc = m_update->checkUpdate(params, [this](PackageUpdateInfo info) { onCheckUpdate(info); });
    // The answer comes on a client thread and is queued, so for a caller on the owner's thread it
    // is handled after this and CHECK_RUNNING cannot overwrite it. A refused check leaves the
    // former result standing.
    if (rc == 0) {
        std::lock_guard<std::mutex> g(m_lock);
        m_lastCheck = CHECK_RUNNING;
        return 1;
    }
    qDebug() << "checkUpdate error: " << rc;
    LOGE("checkUpdate error: %i", rc);
    return 0;
}

void UpdateClient::onCheckUpdate(PackageUpdateInfo info)
{
    // The answer is captured by value, since the queued call runs after this function has
    // returned.
    onOwnerThread([this, info]() { handleCheckUpdate(info); });
}

void UpdateClient::handleCheckUpdate(const PackageUpdateInfo& info)
{
    const int count = static_cast<int>(info.packages.size());
    qDebug() << "updated package: result (" << info.errorCode << "), message ("
             << info.message.c_str() << "), package count (" << count << ")";
    LOGI("updated package: result(%i), message(%s), count(%i)", info.errorCode, info.message.c_str(),
         count);
    bool startDownload = false;
    // Code 0 with two packages is an offer and code 0 with none is up to date; any other code is a
    // failure, whatever the count.
    const bool offered = info.errorCode == 0 && count > 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_packageCount = count;
        // A failure is not "up to date": the screen tells them apart.
        m_lastCheck = info.errorCode != 0 ? CHECK_FAILED : offered ? CHECK_OFFERED : CHECK_UP_TO_DATE;
        // The stored offer is replaced only by another offer. After a later check without one,
        // m_packageCount is 0 while m_updateInfo still holds the earlier packages.
        if (offered) {
            m_updateInfo = info;
            startDownload = m_autoDownload;
        }
    }
    // Called without the lock, which download() takes itself. It comes before the signal, so a
    // slot that asks isDownloading() already sees a download that was started.
    if (startDownload) {
        LOGI("Auto Download");
        download();
    }
    emit sig_checkUpdate(offered);
}

QString UpdateClient::packageFileName(const std::string& url)
{
    const QUrl u(QString::fromStdString(url));
    if (!u.isValid())
        return QString();
    // Decoded first, so an encoded separator cannot hide in the name.
    const QString path = u.path(QUrl::FullyDecoded);
    // The part after the last slash: a path "/a/b%2Fc.tar.xz" decodes to "/a/b/c.tar.xz" and gives
    // "c.tar.xz". A path that ends in a slash gives an empty name, refused below.
    const QString name = path.section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    for (QChar c : name)
        if (c.unicode() < 0x20 || c == QChar(0x7f) || c == QLatin1Char('\\'))
            return QString();
    return name;
}

int UpdateClient::download()
{
    DownloadParams params;
    PackageUpdateInfo info;
    {
        // The old set is emptied first, so a refused URL leaves no packages of an earlier download
        // behind.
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
        // The set holds one item for each type: if two packages share a type, both are requested
        // but the later one stands here.
        set[pkg.type] = item;
        LOGI("Package: %i, URL: %s", static_cast<int>(pkg.type), pkg.url.c_str());
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_downloadSet = set;
    }
    {
        // Raised before the request, so an end reported while download() is still returning is not
        // overwritten. A refused start lowers it again below.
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

int UpdateClient::cancelDownload()
{
    printf("stop download\n");
    fflush(stdout);
    LOGI("Stop UpdateServer Download");
    // m_downloading is left alone here; it is lowered when handleDownloaded() gets the end report.
    return m_update->cancelDownload();
}

void UpdateClient::onDownloadProgress(PackageType type, double total, double now)
{
    onOwnerThread([this, type, total, now]() {
        emit sig_downloadProgress(type, total, now);
        // This marks the end of one package and is only logged; the result of the whole download
        // comes through onDownloaded().
        if (now >= total) {
            printf("package: %d download percent, total (%f), now(%f)\n", static_cast<int>(type), total,
                   now);
            fflush(stdout);
            qDebug() << "package " << static_cast<int>(type) << " download finish";
        }
    });
}

void UpdateClient::onDownloaded(int ret, const std::string& message)
{
    printf("download result: ret (%d), message (%s)\n", ret, message.c_str());
    fflush(stdout);
    onOwnerThread([this, ret]() { handleDownloaded(ret); });
}

void UpdateClient::handleDownloaded(int ret)
{
    bool autoDownload;
    PackageUpdateInfo info;
    {
        // The result and the flags change together, before the signals, so a slot that asks
        // isDownloaded() or isDownloading() gets the new state.
        std::lock_guard<std::mutex> g(m_lock);
        m_downloadOk = (ret == 0);
        m_downloading = false;
        autoDownload = m_autoDownload;
        info = m_updateInfo;
    }
    emit sig_downloadedRet(ret == 0);
    if (ret == 0 && autoDownload) {
        // Each type number is followed by a comma, the last one too: types 1 and 3 give "1,3,".
        QString text;
        for (const PackageInfo& pkg : info.packages)
            text += QStringLiteral("%1,").arg(static_cast<int>(pkg.type));
        emit sig_downloadedMsg(text);
    }
}

void UpdateClient::onUpdateError(int code, const std::string& message)
{
    printf("error occured: code (%d), message (%s)\n", code, message.c_str());
    fflush(stdout);
    LOGE("error occured: code (%d), message (%s)", code, message.c_str());
    onOwnerThread([this, code, message]() { handleUpdateError(code, message); });
}

void UpdateClient::handleUpdateError(int code, const std::string& message)
{
    {
        // Only the result is marked as failed. An error is not the end report, so m_downloading
        // stays as it is.
        std::lock_guard<std::mutex> g(m_lock);
        m_downloadOk = false;
    }
    emit sig_downloadErr(code, message);
}

int UpdateClient::packageCount() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_packageCount;
}

bool UpdateClient::isDownloaded() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_downloadOk;
}

bool UpdateClient::isDownloading() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_downloading;
}

PackageUpdateInfo UpdateClient::updateInfo() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_updateInfo;
}

UpdateClient::DownloadSet UpdateClient::downloadedPackages() const
{
    // The set is filled when a download is started, so an entry does not prove that its file has
    // arrived; isDownloaded() tells the result.
    std::lock_guard<std::mutex> g(m_lock);
    return m_downloadSet;
}

kvupserver::CheckUpdateParams UpdateClient::checkUpdateParams() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_checkParams;
}
