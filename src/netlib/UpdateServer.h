#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Client of the maker's update server: tells it which software the printer
// runs, learns which packages are newer, downloads them and reports back.
// Every callback runs on one of the client's own threads.
namespace kvupserver {

enum PackageType {
    PACKAGE_KERNEL = 0,
    PACKAGE_CONTROL = 1,
    PACKAGE_LIBRARY = 2,
    PACKAGE_SOFTWARE = 3,
};

struct PkgVersionInfo {
    PackageType type = PACKAGE_SOFTWARE;
    int major = 0;
    int minor = 0;
    int patch = 0;
    time_t buildTime = 0;
};

struct CheckUpdateParams {
    std::string sn;
    std::string vid;
    std::string pid;
    std::string name;
    std::string oemName;
    PkgVersionInfo hardwareVersion;
    std::vector<PkgVersionInfo> packageVersions;
};

struct PackageInfo {
    PackageType type = PACKAGE_SOFTWARE;
    time_t buildTime = 0;
    std::string version;  // always of the form digits.digits.digits[A-Za-z0-9._-]*
    std::string md5;      // MD5 of the package file, hex
    std::string url;
};

typedef std::vector<PackageInfo> PackageInfoList;

struct PackageUpdateInfo {
    // 0 success; -1 local failure; else the server's ErrorCode (never 0)
    int errorCode = 0;
    std::string message;
    std::string sessionId;
    PackageInfoList packages;
};

struct DownloadItem {
    PackageType type = PACKAGE_SOFTWARE;
    std::string version;
    std::string url;
    std::string localPath;
    // The package's MD5 from the check's PackageInfo. The downloaded file is
    // compared with it before it counts as downloaded.
    std::string md5;
};

struct DownloadParams {
    std::string vid;
    std::string pid;
    std::string sessionId;
    std::vector<DownloadItem> items;
};

// Where the update servers are. The defaults come from the build (cache
// variables KV_UPDATE_SERVER_URL, KV_UPDATE_SERVER_TWIN_URL,
// KV_UPDATE_SERVER_TEST_URL and KV_UPDATE_CA_FILE); tests and other set-ups
// pass their own.
struct ServerSettings {
    std::string productionUrl;  // e.g. "https://<host>:10443"
    std::string twinUrl;        // the production server's regional twin, port 10443
    std::string testUrl;        // the test server, port 11002
    std::string caFile;         // trust store for TLS; empty: the system's store
    static ServerSettings fromBuild();
};

// True when text is a plain version: digits.digits.digits followed only by
// letters, digits, '.', '_' or '-'. Anything else is refused before it can
// name a directory.
bool isPlainVersion(const std::string& text);

class UpdateServerImpl;

class UpdateServer {
public:
    typedef std::function<void(int, const std::string&)> ErrorCallback;
    typedef std::function<void(PackageUpdateInfo)> CheckCallback;
    typedef std::function<void(int, const std::string&)> DoneCallback;
    typedef std::function<void(PackageType, double, double)> ProgressCallback;

    UpdateServer(int timeoutSec, bool testNet);
    UpdateServer(int timeoutSec, bool testNet, const ServerSettings& settings);
    ~UpdateServer();

    void setErrorCallback(ErrorCallback cb);
    // True when the settings name a server to ask (by the test-net flag:
    // the test server, else the production server or its twin). Without
    // one every check fails at once; callers make none.
    bool hasServers() const;

    // Asynchronous check: 0 when a check thread was started or one is already
    // running (it then reports to the callback stored now).
    int checkUpdate(const CheckUpdateParams& params, CheckCallback cb);
    // Blocking check on the caller's thread; returns info.errorCode.
    int checkUpdate(const CheckUpdateParams& params, PackageUpdateInfo& info);

    // Asynchronous download: 0 when the download thread was started or one
    // is already running.
    int download(const DownloadParams& params, DoneCallback done, ProgressCallback progress);
    // Blocking download: 0 all fetched, 1 cancelled, -1 failed.
    int download(const DownloadParams& params, ProgressCallback progress);
    int cancelDownload();

private:
    std::shared_ptr<UpdateServerImpl> m_impl;
};

}  // namespace kvupserver
