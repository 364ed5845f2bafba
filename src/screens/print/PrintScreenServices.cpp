#include "PrintScreenServices.h"

#include "LogWrite.h"

namespace {

// Answers as a machine that is not there: not initialised, nothing readable.
class AbsentEngine : public PrintScreenEngine {
public:
    bool isInitialized() override { return false; }
    bool isPrinting() override { return false; }
    int getModelInfo(const QString&, FileModelInfo*) override { return -1; }
    int enableScreen(int) override { return -1; }
    int openUVLight() override { return -1; }
    void powerOnUVLight() override {}
    int closeUVLight() override { return -1; }
    void powerOffUVLight() override {}
    int showBlackImage() override { return -1; }
    int showSvgImage(const std::string&) override { return -1; }
    int decodeImageShow(const std::string&, int) override { return -1; }
};

std::shared_ptr<PrintScreenEngine>& engineSlot()
{
    static std::shared_ptr<PrintScreenEngine> e = std::make_shared<AbsentEngine>();
    return e;
}

std::function<FolderJob*()>& factorySlot()
{
    static std::function<FolderJob*()> f;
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
    engineSlot() = e ? std::move(e) : std::make_shared<AbsentEngine>();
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
    factorySlot() = std::move(factory);
}

}  // namespace PrintScreenServices
