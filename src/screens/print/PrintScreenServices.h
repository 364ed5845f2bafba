#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

// What the print workflow screens need from the machine and from the
// background jobs, in one place. The program installs the real machine
// object and the real job thread at start-up; tests install doubles.
//
// Every call of a screen into the print engine goes through
// PrintScreenServices::engine(), every background job through
// PrintScreenServices::newJob().

// The part of a print file's information the screens show.
struct FileModelInfo {
    std::string materialName;
    std::string sliceTime;
    float layerHeight = 0.05f;
    float volume = 0;
    unsigned layerCount = 0;
    int printTime = 0;
    // The exposure plan (the print details page).
    unsigned baseTime = 0;    // ms
    unsigned attachTime = 0;  // ms
    unsigned attachLayer = 0;
    unsigned buildInLayer = 0;
};

class PrintScreenEngine {
public:
    virtual ~PrintScreenEngine() = default;

    virtual bool isInitialized() = 0;
    virtual bool isPrinting() = 0;
    // 0, or non-zero when the file's information cannot be read.
    virtual int getModelInfo(const QString& path, FileModelInfo* info) = 0;

    // Single-layer test: mask, light and the shown layer.
    virtual int enableScreen(int on) = 0;
    virtual int openUVLight() = 0;
    virtual void powerOnUVLight() = 0;
    virtual int closeUVLight() = 0;
    virtual void powerOffUVLight() = 0;
    virtual int showBlackImage() = 0;
    virtual int showSvgImage(const std::string& svg) = 0;
    virtual int decodeImageShow(const std::string& data, int comprFormat) = 0;
};

// One background job over a folder: the model list (newest slice time
// first) or the removal of every entry. Results arrive on the GUI thread.
class FolderJob : public QObject {
    Q_OBJECT
public:
    enum Kind { ModelList = 5, DeleteAll = 6 };

    using QObject::QObject;
    ~FolderJob() override = default;

    virtual void setFolder(const QString& path) = 0;
    virtual void startWork(int kind) = 0;
    virtual bool isRunning() const = 0;
    // Blocks until the job ended (ms < 0: no limit); true when it ended.
    virtual bool wait(int ms) = 0;

signals:
    void sig_modelListFound(QString path, QStringList fileList);
    void sig_deletedAll();
    void finished();
};

namespace PrintScreenServices {

// The engine the screens use: the machine object unless another one was
// installed (null puts the machine back).
PrintScreenEngine* engine();
void setEngine(std::shared_ptr<PrintScreenEngine> engine);

// A new job with no parent; the caller owns it. The system's WorkThread
// unless another factory was installed (null puts it back).
FolderJob* newJob();
void setJobFactory(std::function<FolderJob*()> factory);

}  // namespace PrintScreenServices
