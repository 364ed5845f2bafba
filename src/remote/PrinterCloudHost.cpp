#include "remote/CloudHost.h"

#include "core/MachineConfig.h"
#include "engine/job/PrintJobService.h"
#include "engine/BasePrinter.h"
#include "core/Singleton.h"
#include "system/NetworkState.h"
#include "system/VersionInfo.h"
#include "core/Utils.h"
#include "engine/files/PrintFiles.h"

#include <unistd.h>

#ifndef PRINTER_CLOUD_CA_FILE
#define PRINTER_CLOUD_CA_FILE "/data/etc/cloud-ca.pem"
#endif

PrinterCloudHost::PrinterCloudHost(PrintJobService& jobs, VersionInfo& versions, NetworkState& network)
    : m_jobs(jobs), m_versions(versions), m_network(network)
{
}

std::string PrinterCloudHost::baseUrl()
{
    return Singleton<MachineConfig>::instance()->CloudServerAddr.get();
}

std::string PrinterCloudHost::caFile()
{
    // A service with a certificate of the maker's own CA: the CA file where
    // the build says; without it the system's store.
    const std::string file = PRINTER_CLOUD_CA_FILE;
    return !file.empty() && access(file.c_str(), R_OK) == 0 ? file : std::string();
}

std::string PrinterCloudHost::machineName()
{
    return Singleton<MachineConfig>::instance()->MachineName.get();
}

std::string PrinterCloudHost::serial()
{
    return Singleton<MachineConfig>::instance()->machineSelrial.get();
}

std::string PrinterCloudHost::firmwareVersion()
{
    // Read from the installed folders when nobody asked for it yet.
    if (m_versions.firmwareVersion().isEmpty()) {
        kvupserver::PkgVersionInfo info;
        m_versions.getVersion(kvupserver::PACKAGE_SOFTWARE, info);
    }
    return m_versions.firmwareVersion().toUtf8().toStdString();
}

std::string PrinterCloudHost::macAddress()
{
    return m_network.netMacAddress().toUtf8().toStdString();
}

std::string PrinterCloudHost::ipAddress()
{
    return m_network.ipAddress().toUtf8().toStdString();
}

bool PrinterCloudHost::jobEstimateMinutes(const std::string& fallbackPath, float* minutes)
{
    // The model information is read through the job service (a file read:
    // no hold), once the machine started.
    QString path = m_jobs.snapshot().path;
    if (path.isEmpty())
        path = QString::fromStdString(fallbackPath);
    ModelInfo info;
    if (path.isEmpty() || m_jobs.modelInfo(path, &info) != 0)
        return false;
    *minutes = info.printTime / 60.0f;
    return true;
}

void PrinterCloudHost::removeModelFile(const std::string& path)
{
    // The cloud's files lie in the model folder, never on a stick.
    PrintFiles::removeModelFile(QString::fromStdString(path), nullptr);
}
