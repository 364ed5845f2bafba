#pragma once

#include <QObject>
#include <QString>

#include <string>

// Events the cloud client hands the window with sig_cloud_event; the values
// 4 to 6 are not used.
enum CloudEvent {
    CLOUD_EVENT_PRINT = 0,       // text: local path of the downloaded job
    CLOUD_EVENT_PAUSE = 1,
    CLOUD_EVENT_RESUME = 2,
    CLOUD_EVENT_CANCEL = 3,
    CLOUD_EVENT_DOWNLOAD = 7,    // text: "0", a percent, "100", or "-1" (failed)
    CLOUD_EVENT_CONNECT = 8,     // text: "0" connected, "-1" registration failed
    CLOUD_EVENT_DISCONNECT = 9,
};

// The window's view of the maker's cloud service. The client parses the
// cloud's replies on its own threads and emits sig_cloud_event, which Qt
// queues to the window; every operation below is called on the GUI thread.
class ICloud : public QObject {
    Q_OBJECT
public:
    explicit ICloud(QObject* parent = nullptr) : QObject(parent) {}
    ~ICloud() override = default;

    virtual void setRegCodeDir(const std::string&) {}
    virtual void setDownloadDir(const std::string&) {}
    // Stops the job download in progress (the download popup's Cancel).
    virtual void cancelDownload() {}
    virtual void reserved2() {}
    virtual void reserved3() {}
    virtual int loadRegistrationCode(std::string&) { return 0; }
    virtual int connect() = 0;
    virtual int disconnect() = 0;
    virtual bool isConnected() = 0;
    // Whether the cloud is switched on: from connect() until disconnect(),
    // or until a connection attempt fails for good; true while it connects.
    virtual bool isSwitchedOn() { return isConnected(); }
    // Local print events: 1 started, 2 paused, 3 resumed, 4 cancelled,
    // 5 ended.
    virtual int syncLocalPrinterStatus(int event) = 0;
    // The current layer, the layer count, and the elapsed and remaining
    // minutes.
    virtual int syncPrintProgress(int layer, int totalLayers, float elapsedMinutes, float remainingMinutes) = 0;

signals:
    void sig_cloud_event(int cmd, QString args);
};
