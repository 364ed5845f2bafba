#include "screens/print/ServiceScreenEngine.h"

#include "engine/BasePrinter.h"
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

int ServiceScreenEngine::getModelInfo(const QString& path, FileModelInfo* info)
{
    ModelInfo mi;
    const int res = m_jobs.modelInfo(path, &mi);
    if (res != 0)
        return res;
    info->materialName = mi.materialName;
    info->sliceTime = mi.sliceTime;
    info->layerHeight = mi.layerHeight;
    info->volume = mi.volume;
    info->layerCount = mi.layerCount;
    info->printTime = mi.printTime;
    info->baseTime = mi.baseTime;
    info->attachTime = mi.attachTime;
    info->attachLayer = mi.attachLayer;
    info->buildInLayer = mi.buildInLayer;
    return 0;
}
