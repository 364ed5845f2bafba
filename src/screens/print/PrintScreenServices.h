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
// in one place. The composition root hands each screen its engine (in the
// program ServiceScreenEngine over the print-job service; tests hand
// doubles). The machine's devices are not here: a screen that drives them
// (the single-layer test) holds the machine through the job service.
//
// The screens' background jobs come from the job maker they are handed.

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

// Makes a new folder job with no parent; the caller owns it. In the program
// a job on the system's WorkThread (WorkThreadJob).
using FolderJobMaker = std::function<FolderJob*()>;
