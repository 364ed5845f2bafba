#pragma once

#include "screens/print/PrintScreenServices.h"

class StickPath;
class WorkThread;

// A folder job on the system's WorkThread (model list, delete all). The
// files the stick holds have their cached images in the stick's cache; the
// stick must outlive the job.
class WorkThreadJob : public FolderJob {
    Q_OBJECT
public:
    explicit WorkThreadJob(const StickPath& stick);
    ~WorkThreadJob() override;

    void setFolder(const QString& path) override;
    void startWork(int kind) override;
    bool isRunning() const override;
    bool wait(int ms) override;

private:
    WorkThread* m_thread;
};
