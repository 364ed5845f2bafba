/*
 * Keeps one process-wide function that makes folder jobs: newJob calls it and passes the result
 * on, and setJobFactory replaces it, an empty function bringing back the WorkThreadJob default.
 */
#include "screens/print/PrintScreenServices.h"

#include "core/LogWrite.h"
#include "screens/print/WorkThreadJob.h"

namespace {

std::function<FolderJob*()>& factorySlot()
{
    static std::function<FolderJob*()> f = [] { return new WorkThreadJob; };
    return f;
}

}  // namespace

namespace PrintScreenServices {

FolderJob* newJob()
{
    if (!factorySlot()) {
        LOGE("%s: no job thread installed", "newJob");
        return nullptr;
    }
    return factorySlot()();
}

void setJobFactory(std::function<FolderJob*()> factory)
{
    if (factory)
        factorySlot() = std::move(factory);
    else
        factorySlot() = [] { return new WorkThreadJob; };
}

}  // namespace PrintScreenServices
