#pragma once

#include <string>

class NetworkState;
class PrintJobService;
class VersionInfo;

// What the cloud bridge needs from the rest of the machine: the printer's
// identity, its network addresses, the estimate of the running job and the
// removal of a print file with its pictures. The program's host
// (PrinterCloudHost) asks the configuration, the system services and the
// print-job service; tests give their own.
class CloudHost {
public:
    virtual ~CloudHost() = default;

    // The cloud service's base URL (CloudServerAddr).
    virtual std::string baseUrl() = 0;
    // The trust store for an https service; "" the system's store.
    virtual std::string caFile() = 0;
    virtual std::string machineName() = 0;
    virtual std::string serial() = 0;
    virtual std::string firmwareVersion() = 0;
    // The MAC and IPv4 address texts of the active network link.
    virtual std::string macAddress() = 0;
    virtual std::string ipAddress() = 0;
    // The estimated print time in minutes of the running job's file, else of
    // fallbackPath; false when neither can be read.
    virtual bool jobEstimateMinutes(const std::string& fallbackPath, float* minutes) = 0;
    // Removes a print file with its thumbnail and preview.
    virtual void removeModelFile(const std::string& path) = 0;
};

// The program's host over the configuration store, the installed versions,
// the network state and the print-job service (all handed in; they outlive
// it).
class PrinterCloudHost : public CloudHost {
public:
    PrinterCloudHost(PrintJobService& jobs, VersionInfo& versions, NetworkState& network);
    std::string baseUrl() override;
    std::string caFile() override;
    std::string machineName() override;
    std::string serial() override;
    std::string firmwareVersion() override;
    std::string macAddress() override;
    std::string ipAddress() override;
    bool jobEstimateMinutes(const std::string& fallbackPath, float* minutes) override;
    void removeModelFile(const std::string& path) override;

private:
    PrintJobService& m_jobs;
    VersionInfo& m_versions;
    NetworkState& m_network;
};
