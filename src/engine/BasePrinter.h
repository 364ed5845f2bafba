#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include <sys/time.h>

#include <QString>

#include "engine/JobState.h"
#include "engine/LightTimeBook.h"
#include "engine/files/PrintFileParser.h"
#include "engine/files/PrintWorkPara.h"
#include "engine/files/SvgParser.h"

class MotorControl;
class ProjectView;
class PrinterMonitor;
class PrintThread;

// The 8-digit failure codes of a job and of the device connect.
namespace PrintError {
constexpr const char* kNone = "0";
constexpr const char* kUVLight = "00020001";
constexpr const char* kMotor = "00020002";
constexpr const char* kImageLate = "00020003";
constexpr const char* kNoMemory = "00000005";
constexpr const char* kFpgaOpen = "00020008";
constexpr const char* kFpgaVersion = "00020009";
constexpr const char* kFpgaFault = "00020010";
constexpr const char* kFpgaConfig = "00020015";
}  // namespace PrintError

// The print-job half of the machine object: opens a print file, builds the
// job's work record, steers the layer loop and answers the status, progress
// and error queries. Reached through the Printer singleton.
class BasePrinter {
public:
    BasePrinter();
    virtual ~BasePrinter();
    BasePrinter(const BasePrinter&) = delete;
    BasePrinter& operator=(const BasePrinter&) = delete;

    virtual int openUVLight() = 0;
    virtual int closeUVLight() = 0;
    virtual bool isUVLightOpened() = 0;
    virtual void hook1(int) {}
    virtual int hook2(int) { return 0; }
    virtual int hook3(int) { return 0; }
    virtual int hook4(int) { return 0; }
    virtual int hook5(int) { return 0; }

    // Job control.
    int print(const QString& path);
    int getModelInfo(const QString& path, ModelInfo* info);
    int pausePrint();
    int resumePrint();
    int abortPrint();
    // The last job's exit value ("0" or a code), null after an abort. Waits
    // for the layer loop to end.
    const char* getErrorCode();
    void setPrintStatus(const PrintStatus& status);
    PrintStatus getPrintStatus() const { return m_status.load(); }
    // The progress, computed for the calling thread: the pointer is to that
    // thread's own copy, which no other thread writes.
    PrintProgress* getPrintProgress();
    // The same, by value (any thread).
    PrintProgress progressSnapshot();
    QString getPrintFileName() const;
    void setPrintMode(int mode);
    static PrintingPara* getPrintingPara();
    const SvgPrintParams* getSvgParams() const;
    PrintJobRecord getLastJob() const;

    bool isPrinting() const;
    bool isPausing() const;
    // Waiting in the pause position (not yet asked to resume).
    bool isPaused() const;
    bool isAborting() const;
    bool isPrintFinished() const;

    // Layer hand-over (print threads). setNextLayerData reads the next
    // layer, prepares, sends and shows it; the two halves apart let the
    // image thread prepare a layer while the light is on and send it once
    // it is off.
    int setNextLayerData();
    int prepareNextLayer();
    // Sends and shows the prepared layer: 0 (also when none is prepared).
    int sendPreparedLayer();
    int updateWorkPara(PrintWorkPara& para);
    int showImage();
    void resetJob();

    // Motion.
    int startHoming(int a, int b, bool updateStatus);
    int move(float mm, bool relative, bool wait);
    int move(float mm, bool relative) { return move(mm, relative, false); }
    int moveAndWait(float mm, bool relative) { return move(mm, relative, true); }
    int stopMotor();
    int setMotorSpeed(const MotorPara& para);
    int getZPosition(float* mm);
    float getZLimit();
    // The highest position a hand-driven move (the tool screens) may ask
    // for: the axis length. Until the first homing the travel limit is twice
    // that (the position is only assumed to be the top), and a jog up to it
    // would drive the platform past the top of the axis.
    float jogLimit();
    int applyZLength();
    int zeroZ();
    // True until a homing has run to its end (a failed or stopped homing
    // leaves it true).
    bool isHomingRequired() const { return m_homingRequired.load(); }

    // Projection.
    int showGrayImage(unsigned level);
    int showBlackImage();
    int showImageFile(const QString& path, int unused = 0);
    int showSvgImage(const std::string& svg);
    int decodeImageShow(const std::string& data, ComprFormat format);

    // Print-time estimate in whole seconds from layer fromLayer.
    static int estimate(const PrintWorkPara& para, int fromLayer);

    std::shared_ptr<MotorControl> motorControl() const { return m_motor; }
    std::shared_ptr<ProjectView> projectView() const { return m_projectView; }
    std::shared_ptr<PrintThread> printThread() const { return m_printThread; }
    std::shared_ptr<PrinterMonitor> printerMonitor() const { return m_monitor; }

protected:
    friend class PrintThread;
    void beginJobRecord(const std::string& fileName, int total);
    void endJobRecord(PrintJobRecord::Ending ending, int lastLayer, const std::string& code);
    void noteLayer(int layer);

    std::shared_ptr<MotorControl> m_motor;
    std::shared_ptr<ProjectView> m_projectView;
    std::shared_ptr<PrinterMonitor> m_monitor;
    std::shared_ptr<PrintThread> m_printThread;
    std::atomic<int> m_status{0};
    // The last progress computed; written and read under m_progressLock.
    PrintProgress m_progress;
    std::mutex m_progressLock;
    int m_printMode = 0;
    int m_finalElapsed = 0;
    // The UV light's lit time, booked into LightTime.
    LightTimeBook m_lightBook;
    struct timeval m_startTime {};
    std::unique_ptr<SvgParser> m_svgxReader;
    std::unique_ptr<PrintFileParser> m_qslReader;
    std::atomic<bool> m_homingRequired{true};
    int m_nextSvgLayer = 0;  // the layer the .svgx reader must give next
    QString m_printFileName;  // under m_recordLock
    mutable std::mutex m_recordLock;
    // The .qsl reader's record is advanced by the image thread and copied
    // by the layer loop.
    std::mutex m_readerLock;
    PrintJobRecord m_lastJob;
};
