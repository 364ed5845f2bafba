/*
 * Answers each question from a fresh service snapshot, so nothing here can go stale.
 */
#include "screens/print/ServiceScreenEngine.h"

#include "engine/job/PrintJobService.h"

bool ServiceScreenEngine::isInitialized()
{
    const MachineState s = m_jobs.snapshot().machine;
    return s != MachineState::Uninitialized && s != MachineState::Error;
}

bool ServiceScreenEngine::isPrinting()
{
    const JobSnapshot s = m_jobs.snapshot();
    return s.printing() || s.active();
}

int ServiceScreenEngine::getModelInfo(const QString& path, ModelInfo* info)
{
    // Reading into a local first leaves the caller's info untouched when the read fails.
    ModelInfo read;
    const int res = m_jobs.modelInfo(path, &read);
    if (res == 0)
        *info = read;
    return res;
}
