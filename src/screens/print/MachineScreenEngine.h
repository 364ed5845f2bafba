#pragma once

#include "screens/print/PrintScreenServices.h"

// The screens' engine on the machine object (Singleton<Printer>).
class MachineScreenEngine : public PrintScreenEngine {
public:
    bool isInitialized() override;
    bool isPrinting() override;
    int getModelInfo(const QString& path, FileModelInfo* info) override;
    int enableScreen(int on) override;
    int openUVLight() override;
    void powerOnUVLight() override;
    int closeUVLight() override;
    void powerOffUVLight() override;
    int showBlackImage() override;
    int showSvgImage(const std::string& svg) override;
    int decodeImageShow(const std::string& data, int comprFormat) override;
};
