#include "screens/print/MachineScreenEngine.h"

#include "engine/Printer.h"
#include "core/Singleton.h"

namespace {
Printer* printer()
{
    return Singleton<Printer>::instance();
}
}  // namespace

bool MachineScreenEngine::isInitialized()
{
    return printer()->isInitialized();
}

bool MachineScreenEngine::isPrinting()
{
    return printer()->isPrinting();
}

int MachineScreenEngine::getModelInfo(const QString& path, FileModelInfo* info)
{
    ModelInfo mi;
    const int res = printer()->getModelInfo(path, &mi);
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

int MachineScreenEngine::enableScreen(int on)
{
    return printer()->enableScreen(on);
}

int MachineScreenEngine::openUVLight()
{
    return printer()->openUVLight();
}

void MachineScreenEngine::powerOnUVLight()
{
    printer()->powerOnUVLight();
}

int MachineScreenEngine::closeUVLight()
{
    return printer()->closeUVLight();
}

void MachineScreenEngine::powerOffUVLight()
{
    printer()->powerOffUVLight();
}

int MachineScreenEngine::showBlackImage()
{
    return printer()->showBlackImage();
}

int MachineScreenEngine::showSvgImage(const std::string& svg)
{
    return printer()->showSvgImage(svg);
}

int MachineScreenEngine::decodeImageShow(const std::string& data, int comprFormat)
{
    return printer()->decodeImageShow(data, ComprFormat(comprFormat));
}
