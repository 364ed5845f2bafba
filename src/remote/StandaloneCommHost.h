#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <QString>

#include "remote/CommPorts.h"

// A host of the command protocol without the print-job service, for tests
// and tools that must not touch "/data": its own model folder and LCD size,
// a printer status kept here (ready at start; 3 printing, 4 paused, 5 busy
// as the machine state numbers), and a machine without devices that only
// records what it was told, behind a gate of its own with the program's
// rules. It implements all three ports.
class StandaloneCommHost : public CommStatus, public UploadSink, public SessionMachine {
public:
    explicit StandaloneCommHost(const QString& modelDir = QString(), int xRes = 5760);
    ~StandaloneCommHost() override;

    // ---- CommStatus: from the status kept here and the configuration
    MachineIdentity identity() const override;
    CommJobSnapshot jobSnapshot() const override;
    bool isPrinting() const override;
    bool isUVLightOpened() const override;

    // ---- UploadSink
    QString modelDir() const override { return m_modelDir; }
    // Busy while an upload runs, unless a print does.
    void setUploadBusy(bool busy) override;
    void uploadCompleted(const QString&) override {}

    // ---- SessionMachine
    std::unique_ptr<MachineHold> holdMachine(const QString& holder) override;
    bool isJobHolding() const override { return isPrinting(); }
    bool isHeldByTool() const override { return false; }
    QString startFault() const override { return QString(); }
    int xRes() const override { return m_xRes; }
    int yRes() const override { return m_yRes; }
    void storeLightCurrents(int c0, int c1, int c2, int c3) override;
    // The engine's grid; it shows nothing.
    std::unique_ptr<DirectMaskGrid> createMaskGrid(int width, int height, int depth, Machine& machine) override;

    // ---- the status kept here
    int printStatus() const { return m_status.load(); }
    void setPrintStatus(int status) { m_status.store(status); }
    // File name of the current print job ("" without one).
    virtual QString printFileName() const { return QString(); }

    void setModelDir(const QString& dir) { m_modelDir = dir; }
    void setXRes(int xRes) { m_xRes = xRes; }
    void setYRes(int yRes) { m_yRes = yRes; }

    // ---- the machine without devices
    // A screen of the program holding it (sessions are then refused it).
    std::unique_ptr<MachineHold> holdAsScreen(const QString& holder);
    // The grey level it showed last, and the currents stored.
    unsigned lastGrayLevel() const;
    void lightCurrents(int out[4]) const;
    // The mask buffer the direct image mode writes into (none by default).
    void setMaskBuffer(uint8_t* buffer, int size);

private:
    class RecordingMachine;
    QString m_modelDir;
    int m_xRes;
    int m_yRes = 3600;
    std::atomic<int> m_status{1};
    std::unique_ptr<RecordingMachine> m_machine;
    std::unique_ptr<MachineGate> m_gate;
    std::atomic<int> m_currents[4]{{0}, {0}, {0}, {0}};
};

// The stand-alone host on the program's files: the model folder of the path
// table, XRes and YRes of the configuration store, thumbnails of a ".svgx"
// that arrived whole. The printer status is kept here (no print-job
// service).
class MachineCommHost : public StandaloneCommHost {
public:
    QString modelDir() const override { return programModelDir(); }
    int xRes() const override { return configXRes(); }
    int yRes() const override { return configYRes(); }
    void uploadCompleted(const QString& path) override { makeThumbnails(path); }

    // What the program's hosts share: the identity of the configuration
    // store (no firmware version), the phase of a machine state number.
    static MachineIdentity configIdentity();
    static CommJobSnapshot::Phase phaseOf(int machineState);
    static QString programModelDir();
    static int configXRes();
    static int configYRes();
    // A ".svgx" that ends as a whole file gets its thumbnails; one cut short
    // gets none (and is logged).
    static void makeThumbnails(const QString& path);
};
