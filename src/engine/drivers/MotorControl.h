#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "core/HardwareInterface.h"
#include "core/PrintingPara.h"
#include "core/PthreadUtil.h"

class FPGAControl;

// The Z axis (the build platform), driven through the FPGA's motion commands:
// millimetres to micro-steps, speed blocks, absolute and relative moves
// clamped to the travel range, the wait for the end of a move on GPIO 203,
// and homing on the zero switch.
//
// Until the first homing the position counter reads the top of the range and
// the travel limit is twice the range; after zero() the counter reads 0 on
// the zero switch and the travel limit is ZLength.
//
// Every wait here can be cut short from another thread with requestAbort()
// (HomingThread::stop uses it), and the wait for the zero switch is bounded:
// a switch that never closes fails the homing with the motor error code
// "00020002" instead of waiting for ever.
class MotorControl {
public:
    static constexpr const char* kErrorCode = "00020002";
    static constexpr unsigned kMotionLine = 203;  // falls when a move ends
    static constexpr unsigned kDriverLine = 148;
    static constexpr unsigned kAuxLine = 0;
    // waitMove() result when requestAbort() ended the wait.
    static constexpr int kAborted = -21;

    MotorControl();
    ~MotorControl();
    MotorControl(const MotorControl&) = delete;
    MotorControl& operator=(const MotorControl&) = delete;

    // Keeps the FPGA (only if none is set yet), then setPitch(pitch, uStep).
    int initialize(FPGAControl* fpga, unsigned pitch, int uStep);
    // Step arithmetic and FPGA set-up; the result of loading the default block.
    int setPitch(unsigned pitch, unsigned uStep);
    // Loads a speed block (velocity, acceleration, deceleration with the
    // block's mode byte); a block with D 0 and mode 0 is a preset move of X.
    // A block with a count the FPGA's registers cannot hold (negative, not
    // finite, past INT_MAX) or a preset move beyond the axis's travel (twice
    // its length) is refused whole and logged: -1, nothing sent.
    int setSpeed(const MotorPara& para);
    // One move: mm is a distance (relative) or a position, clamped to
    // [0, getZLimit()] before it becomes a count (a number that is not
    // finite is refused: -1). 0, -1 without FPGA, or waitMove()'s result.
    int setUSC(float mm, int wait, int relative);
    // The FPGA position counter in mm.
    int getValue(float* mm);
    int stop();
    float getZLimit() const;
    void applyZLength();
    void setLocator(int value);
    void readStatus();
    // The zero switch as last read (readStatus(), the homing's waits; a
    // stopped homing reads it once more where the platform stopped).
    bool isAtZero() const { return m_atZero; }
    // Waits for the zero switch (bounded), beeps, settles 1.5 s: 0, or -1
    // when the switch did not close in time (error code "00020002") or the
    // wait was aborted.
    int waitZero();
    void zero();
    // Homes on the zero switch: 0, or -1 (error code "00020002" unless the
    // homing was aborted). Both arguments are ignored.
    int downHoming(int a = 0, int b = 0);
    // 0 when the move ended; else -1 time-out, -11 re-read failed, -12 value
    // unchanged, -13 no edge event, -20 nothing, kAborted, or an errno.
    int waitMove();
    // Sets up a TMC2160/TMC5160 stepper driver over SPI, then as initialize.
    int initializeWithDriver(HardwareInterface::SPI* spi, FPGAControl* fpga, int pitch, int uStep);

    // Ends every wait of this object soon (with a failure) until clearAbort().
    void requestAbort() { m_abort.store(true); }
    void clearAbort() { m_abort.store(false); }
    bool abortRequested() const { return m_abort.load(); }

    // The time one poll of waitMove() may take (30000 ms).
    void setMoveTimeout(int ms) { m_moveTimeoutMs = ms; }
    // The longest wait for the zero switch; 0 (the default) derives it from
    // the descent that precedes the wait.
    void setZeroTimeout(int ms) { m_zeroTimeoutFixedMs = ms; }
    // The bound the next zero wait uses, in milliseconds.
    int zeroWaitBoundMs() const { return m_zeroTimeoutFixedMs > 0 ? m_zeroTimeoutFixedMs : m_zeroTimeoutMs; }

    // "00020002" after a failed homing or zero wait, else "".
    std::string errorCode() const;
    void clearError() { m_failed.store(false); }

    int uscPerMM() const { return m_uscPerMM; }
    double mmPerStep() const { return m_mmPerStep; }
    int position() const { return m_position; }
    float travelLimit() const { return m_travelLimit; }

    // The mode byte of the speed block sent last; every move carries it.
    static uint8_t motionMode() { return s_motionMode.load(); }

private:
    // The micro-steps of a move of mm (either way): false, logged with
    // what, when the move is not finite or runs beyond the longest travel
    // the axis has (twice its length, as before the first homing).
    bool travelSteps(double mm, int* steps, const char* what) const;
    // Sleeps ms, in short steps: false when an abort cut it short.
    bool sleepUnlessAborted(int ms);
    // The zero-switch bound for a descent of steps at the block's speed.
    void boundZeroWait(const MotorPara& para, int steps);
    int readMotionValue(int* value);

    double m_mmPerStep = 1.0 / 1600;
    int m_uscPerMM = 1600;
    float m_travelLimit = 0.0f;
    FPGAControl* m_fpga = nullptr;
    int m_position = 0;
    bool m_atZero = false;
    bool m_statusFlag = false;
    int m_motionFd = -1;

    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_failed{false};
    int m_moveTimeoutMs = 30000;
    int m_zeroTimeoutFixedMs = 0;
    int m_zeroTimeoutMs = 600000;

    static std::atomic<uint8_t> s_motionMode;
};

// Runs one homing in the background (the manual Z-move screen). The thread is
// joinable: stop() ends the homing through the motor's abort, waits for the
// thread and then clears the printer, so no thread outlives its owner.
class HomingThread : public PThread {
public:
    // homing runs one homing and returns its result (the machine object's
    // homing with its status updates; the motor's downHoming when empty).
    // clearPrinter runs after a stop (the machine object frees the FPGA lock).
    explicit HomingThread(MotorControl* motor, std::function<int()> homing = {},
                          std::function<void()> clearPrinter = {});
    ~HomingThread() override;

    // 0; a homing already running is left alone ("HomingThread running").
    int start();
    // Ends a running homing and waits for it; 0.
    int stop();
    bool isFinished() const { return m_finished.load(); }
    // The result of the last homing that ran to its end.
    int result() const { return m_result.load(); }

protected:
    void* threadMain() override;

private:
    MotorControl* m_motor;
    std::function<int()> m_homing;
    std::function<void()> m_clearPrinter;
    std::atomic<bool> m_finished{true};
    bool m_started = false;
    std::atomic<int> m_result{0};
};
