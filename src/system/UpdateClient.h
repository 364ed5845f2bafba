#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <QObject>

#include "netlib/UpdateServer.h"

class VersionInfo;

Q_DECLARE_METATYPE(kvupserver::PackageUpdateInfo)
Q_DECLARE_METATYPE(kvupserver::PackageInfoList)
Q_DECLARE_METATYPE(kvupserver::PackageType)
Q_DECLARE_METATYPE(std::string)

// The one owner of the update-server client and what it found: the check's
// parameters (serial number, vendor and product ids, the installed
// versions read through the VersionInfo handed in, at construction), the
// last check's result, the offered packages and the downloaded set.
//
// Threads: the object belongs to the thread that created it (the GUI
// thread). The client's callbacks arrive on the client's threads and only
// hand their values to that thread (queued) before anything is stored or
// signalled. The readers return copies taken under a lock. The client's
// threads end in the destructor; what they queued is dropped.
class UpdateClient : public QObject {
    Q_OBJECT
public:
    typedef std::map<kvupserver::PackageType, kvupserver::DownloadItem> DownloadSet;

    UpdateClient(const kvupserver::ServerSettings& servers, VersionInfo& versions);
    ~UpdateClient() override;

    // The servers a client made for the default set-up talks to: the
    // build's settings, or those set here before (set-ups with servers of
    // their own; call it before the first use).
    static void setDefaultServers(const kvupserver::ServerSettings& servers);
    static const kvupserver::ServerSettings& defaultServers();

    // An update server is set to ask (the build's settings; the default
    // build sets none). Without one no check is ever made.
    bool hasUpdateServer() const;
    // What the last check found, for the update screen: none made yet, one
    // running, it failed (no answer, or an error answer), no package newer
    // than the installed ones, packages offered. sig_checkUpdate follows
    // every end of a check (true when packages were offered).
    enum UpdateCheck { CHECK_NONE, CHECK_RUNNING, CHECK_FAILED, CHECK_UP_TO_DATE, CHECK_OFFERED };
    UpdateCheck lastUpdateCheck() const;
    // 1 when the check was started, 0 when the client refused or no
    // server is set. With autoDownload, offered packages are downloaded at
    // once and sig_downloadedMsg names their types when they are in.
    int checkUpdate(bool autoDownload);
    // Downloads the offered packages into the package folder, each under
    // the plain file name of its URL: 0 when the download was started, -1
    // when it was refused (a URL without a plain file name, or the client).
    int download();
    int cancelDownload();
    int packageCount() const;
    bool isDownloaded() const;
    // A download started by download() has not reported its end yet.
    bool isDownloading() const;
    kvupserver::PackageUpdateInfo updateInfo() const;
    DownloadSet downloadedPackages() const;
    kvupserver::CheckUpdateParams checkUpdateParams() const;

    // The client's callbacks: they run on the client's threads and only
    // hand their values over to the owner's thread.
    void onUpdateError(int code, const std::string& message);
    void onCheckUpdate(kvupserver::PackageUpdateInfo info);
    void onDownloaded(int ret, const std::string& message);
    void onDownloadProgress(kvupserver::PackageType type, double total, double now);

    // The local file name of a package URL (its last path part, decoded),
    // or "" when that is not a plain file name.
    static QString packageFileName(const std::string& url);

signals:
    void sig_downloadProgress(kvupserver::PackageType, double, double);
    void sig_downloadErr(int code, std::string msg);
    void sig_downloadedMsg(QString msg);
    void sig_downloadedRet(bool ret);
    void sig_checkUpdate(bool ret);

private:
    void initCheckUpdateParams(VersionInfo& versions);
    void handleCheckUpdate(const kvupserver::PackageUpdateInfo& info);
    void handleDownloaded(int ret);
    void handleUpdateError(int code, const std::string& message);
    // Runs f on the object's thread: at once when already there, else queued.
    void onOwnerThread(std::function<void()> f);

    std::unique_ptr<kvupserver::UpdateServer> m_update;
    kvupserver::CheckUpdateParams m_checkParams;
    kvupserver::PackageUpdateInfo m_updateInfo;
    DownloadSet m_downloadSet;
    int m_packageCount = 0;
    bool m_autoDownload = false;
    bool m_downloadOk = false;
    bool m_downloading = false;
    UpdateCheck m_lastCheck = CHECK_NONE;
    mutable std::mutex m_lock;
};
