#pragma once

#include "screens/print/PrintScreenServices.h"

class PrintJobService;

// The print screens' engine in the program: the machine's state from the
// print-job service's snapshot, a file's model information read through it
// (a file read: no hold on the machine). Installed by the composition root.
class ServiceScreenEngine : public PrintScreenEngine {
public:
    explicit ServiceScreenEngine(PrintJobService& jobs) : m_jobs(jobs) {}
    bool isInitialized() override;
    bool isPrinting() override;
    int getModelInfo(const QString& path, ModelInfo* info) override;

private:
    PrintJobService& m_jobs;
};
