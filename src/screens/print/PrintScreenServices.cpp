#include "screens/print/PrintScreenServices.h"

#include "core/LogWrite.h"
#include "screens/print/WorkThreadJob.h"

namespace {

// No machine: nothing initialised, nothing printing, no file read.
class NoScreenEngine : public PrintScreenEngine {
public:
    bool isInitialized() override { return false; }
    bool isPrinting() override { return false; }
    int getModelInfo(const QString&, ModelInfo*) override { return -1; }
};

std::shared_ptr<PrintScreenEngine>& engineSlot()
{
    static std::shared_ptr<PrintScreenEngine> e = std::make_shared<NoScreenEngine>();
    return e;
}

std::function<FolderJob*()>& factorySlot()
{
    static std::function<FolderJob*()> f = [] { return new WorkThreadJob; };
    return f;
}

}  // namespace

namespace PrintScreenServices {

PrintScreenEngine* engine()
{
    return engineSlot().get();
}

void setEngine(std::shared_ptr<PrintScreenEngine> e)
{
    engineSlot() = e ? std::move(e) : std::make_shared<NoScreenEngine>();
}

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
