#pragma once

#include "screens/print/PrintScreenServices.h"

class WorkThread;

// A folder job on the system's WorkThread (model list, delete all).
class WorkThreadJob : public FolderJob {
    Q_OBJECT
public:
    WorkThreadJob();
    ~WorkThreadJob() override;

    void setFolder(const QString& path) override;
    void startWork(int kind) override;
    bool isRunning() const override;
    bool wait(int ms) override;

private:
    WorkThread* m_thread;
};
