#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

#include "engine/files/PrintWorkPara.h"

// What the print workflow screens need to know of the machine (its state
// and a print file's model information: reads only) and the background jobs,
// in one place. The program installs its engine over the print-job service
// at start-up (ServiceScreenEngine); tests install doubles. The machine's
// devices are not here: a screen that drives them (the single-layer test)
// holds the machine through the job service.
//
// Every read of a screen goes through PrintScreenServices::engine(), every
// background job through PrintScreenServices::newJob().

class PrintScreenEngine {
public:
    virtual ~PrintScreenEngine() = default;

    virtual bool isInitialized() = 0;
    virtual bool isPrinting() = 0;
    // 0, or non-zero when the file's information cannot be read; info is
    // written only on success.
    virtual int getModelInfo(const QString& path, ModelInfo* info) = 0;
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

// The engine the screens use: the one installed last; without one (or
// after null) a machine that is not initialised and reads no file.
PrintScreenEngine* engine();
void setEngine(std::shared_ptr<PrintScreenEngine> engine);

// A new job with no parent; the caller owns it. The system's WorkThread
// unless another factory was installed (null puts it back).
FolderJob* newJob();
void setJobFactory(std::function<FolderJob*()> factory);

}  // namespace PrintScreenServices
