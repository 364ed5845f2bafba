#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/files/PrintWorkPara.h"
#include "core/PthreadUtil.h"

class Printer;

// Prepares layer images beside the layer loop. prepareImage() asks it to
// read, decode or render and mask the next layer while the current one is
// exposed; requestImage() asks it to send that layer to the FPGA and show it
// (preparing it first when that was not asked for), which the loop does only
// with the light off, as the FPGA's frame store holds the image on the mask.
// The image is ready once shown. With a raw buffer it sends that buffer
// instead (and prepares nothing). A joinable thread, stopped by a flag and a
// wake-up and joined by stop(); never deleted while its thread runs.
class ImageMaker : public PThread {
public:
    ImageMaker(Printer* printer, uint8_t* rawBuffer, int32_t rawSize);
    ~ImageMaker() override;

    int start();
    // Sets the stop flag, wakes the thread (also out of a failure wait) and
    // joins it. The image being prepared, if any, is finished first.
    void stop();
    void requestImage();
    // Prepares the next layer without touching the link.
    void prepareImage();
    // True when the requested image is ready (at once, or within ms).
    bool waitImageReady(int ms);
    bool isReady();
    int getStatus() const { return m_status.load(); }
    bool isFinished() const { return m_finished.load(); }
    // The image asked for last could not be made (it will not come).
    bool hasFailed() const { return m_failed.load(); }

protected:
    void* threadMain() override;

private:
    Printer* m_printer;
    bool m_stop = false;
    bool m_ready = true;
    bool m_request = false;
    bool m_prepare = false;   // under m_requestMutex
    bool m_hasPrepared = false;  // image thread only: a layer waits to be sent
    int m_prepareResult = 0;     // image thread only
    std::mutex m_requestMutex;
    std::mutex m_readyMutex;
    std::condition_variable m_requestCond;
    std::condition_variable m_readyCond;
    uint8_t* m_rawBuffer;
    int32_t m_rawSize;
    std::atomic<int> m_status{0};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_failed{false};
    bool m_started = false;
};

// The layer loop: homes, then for every layer drops to it, settles, shows
// the prepared image, exposes it, asks for the next image, releases, lifts
// and breathes; carries out pause, resume and abort. An abort sets a flag
// and wakes every wait of the loop (sleeps, the pause wait, motor waits); the
// loop then unwinds through its finish handler, so no lock is ever left held
// and the clean-up never runs beside another thread's device exchange.
class PrintThread : public PThread {
public:
    explicit PrintThread(Printer* printer);
    ~PrintThread() override;

    int setup(PrintWorkPara& para);
    int pause();
    int resume();
    int cancel();
    bool isPauseRequested() const { return m_pauseRequest.load(); }
    int getStep() const { return m_step.load(); }
    int getLayer() const { return m_layer.load(); }
    // Joins the loop thread: its exit value, null when it was aborted (or
    // never ran).
    const char* printExitValue();
    void updateModeLayerInfo(int layer, int a, int b);
    // A copy of the job's work record, safe from any thread.
    PrintWorkPara workParaCopy();
    bool isRunning() const { return m_running.load(); }

    // Sleeps ms on the monotonic clock, resumed after signals until the
    // deadline. False when the job was aborted meanwhile.
    bool sleepMs(int ms);
    // The settle time of layer L (also for tests of the ramp).
    static unsigned settleTime(const PrintingPara& p, unsigned layer);
    static unsigned exposureTime(const PrintWorkPara& w, unsigned layer);
    // Motion modes from the first blocks' deceleration; drop distances
    // repaired when they do not add up to the lift.
    static void applyMotionRules(PrintingPara& p, bool log);

protected:
    void* threadMain() override;

private:
    const char* runJob();
    const char* runLayer(unsigned layer);
    const char* pauseHere();
    int printStart();
    void printFinished();
    void cleanupHandle();
    bool moveFailed(int result);
    bool aborted() const { return m_abort.load(); }

    Printer* m_printer;
    ImageMaker* m_imageMaker = nullptr;
    Semaphore* m_resumeSemaphore = nullptr;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_step{0};
    std::atomic<int> m_layer{-1};
    std::atomic<bool> m_pauseRequest{false};
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_joined{true};
    PrintWorkPara m_work;
    std::mutex m_workLock;  // m_work is replaced by the loop, copied by pollers
    const char* m_exitValue = nullptr;
    int m_lastExposed = -1;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
};
