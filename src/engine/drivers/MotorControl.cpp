#include "engine/drivers/MotorControl.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>

#include <unistd.h>

#include "engine/drivers/FPGAControl.h"
#include "core/Gpio.h"
#include "engine/drivers/KeyToneBuzzer.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"

std::atomic<uint8_t> MotorControl::s_motionMode{0};

namespace {

MachineConfig* config()
{
    return Singleton<MachineConfig>::instance();
}

// Short slices keep every wait responsive to an abort.
constexpr int kSliceMs = 20;

// A count for an FPGA register (a signed 32-bit word), or false when the
// number is not finite or lies outside 0..INT_MAX.
bool registerValue(double value, int* out)
{
    if (!std::isfinite(value) || value < 0.0 || value > static_cast<double>(INT_MAX))
        return false;
    *out = static_cast<int>(value);
    return true;
}

}  // namespace

bool MotorControl::travelSteps(double mm, int* steps, const char* what) const
{
    // The longest travel the FPGA is ever given: twice the axis, as before
    // the first homing (the homing descent runs past the axis on purpose,
    // to the zero switch).
    const double axis = std::max(static_cast<double>(config()->ZLength), static_cast<double>(m_travelLimit) / 2);
    const double travel = 2.0 * axis * m_uscPerMM;
    const double wanted = std::fabs(mm * m_uscPerMM);
    if (std::isfinite(mm) && wanted <= travel && registerValue(wanted, steps))
        return true;
    LOGE("MotorControl: %s of %g mm refused, beyond the axis's travel (%g mm)", what, mm, travel / m_uscPerMM);
    return false;
}

MotorControl::MotorControl()
{
    gpioExport(kAuxLine);
    gpioSetDirection(kAuxLine, "in");
    gpioSetEdge(kAuxLine, "both");

    gpioExport(kMotionLine);
    gpioSetDirection(kMotionLine, "in");
    gpioSetEdge(kMotionLine, "both");
    gpioSetEdge(kMotionLine, "falling");
    m_motionFd = gpioOpenValueFd(kMotionLine);

    gpioExport(kDriverLine);
    gpioSetDirection(kDriverLine, "out");
    gpioSetValue(kDriverLine, 0);
}

MotorControl::~MotorControl()
{
    gpioUnexport(kAuxLine);
    gpioUnexport(kMotionLine);
    gpioUnexport(kDriverLine);
    if (m_motionFd >= 0)
        ::close(m_motionFd);
}

int MotorControl::initialize(FPGAControl* fpga, unsigned pitch, int uStep)
{
    if (!m_fpga)
        m_fpga = fpga;
    setPitch(pitch, static_cast<unsigned>(uStep));
    return 0;
}

int MotorControl::setPitch(unsigned pitch, unsigned uStep)
{
    if (pitch == 0)
        pitch = 1;  // a zero pitch in a damaged file must not divide by zero
    m_uscPerMM = static_cast<int>(uStep * 200000u / pitch);
    if (m_uscPerMM <= 0)
        m_uscPerMM = 1;
    m_mmPerStep = 1.0 / m_uscPerMM;
    std::printf("***MOTOR***\nuscPerMM: %d, pitch: %d, uStep: %d\n", m_uscPerMM, pitch, uStep);

    if (m_fpga) {
        m_fpga->setMicroStep(static_cast<int>(uStep));
        m_fpga->setMotorParam(100);
        const float top = std::max(config()->ZLength, m_travelLimit);
        // The platform is taken to be at the top until it is homed.
        int position = 0;
        int limit = 0;
        if (registerValue(static_cast<double>(top) * m_uscPerMM, &position)
            && registerValue(2.0 * static_cast<double>(top) * m_uscPerMM, &limit)) {
            m_fpga->setPosition(position);
            m_travelLimit = 2 * top;
            m_fpga->setTravelLimit(limit);
        } else {
            LOGE("MotorControl: axis length %g mm refused, beyond the FPGA's registers", static_cast<double>(top));
        }
    }

    MotorPara def;
    def.A = 2.0f;
    def.D = 2.0f;
    def.V = 4.0f;
    def.X = 0.0f;
    def.mode = 0;
    return setSpeed(def);
}

int MotorControl::setSpeed(const MotorPara& para)
{
    if (!m_fpga) {
        s_motionMode.store(para.mode);
        return 0;
    }
    const int mode = para.mode;
    // Each count goes to a 32-bit register: a block whose numbers do not
    // fit (negative, not finite, too large) is refused whole, and the block
    // loaded before it stays.
    int v = 0;
    int a = 0;
    int d = 0;
    if (!registerValue(static_cast<double>(para.V) * m_uscPerMM, &v)
        || !registerValue(static_cast<double>(para.A) * m_uscPerMM, &a)
        || !registerValue(static_cast<double>(para.D) * m_uscPerMM, &d)) {
        LOGE("MotorControl: speed block refused (A %g, D %g, V %g): not a count the FPGA takes",
             static_cast<double>(para.A), static_cast<double>(para.D), static_cast<double>(para.V));
        return -1;
    }
    int steps = 0;
    const bool preset = d == 0 && mode == 0;
    if (preset && !travelSteps(static_cast<double>(para.X), &steps, "preset move"))
        return -1;
    s_motionMode.store(para.mode);
    m_fpga->setVelocity(mode, v);
    m_fpga->setAcceleration(mode, a);
    m_fpga->setDeceleration(mode, d);
    LOGI("%s para[%d %d %d]", "setSpeed", v, a, d);

    if (preset) {
        // A preset move: the FPGA runs it with the block that follows.
        LOGI("Preset Move(%fmm)", static_cast<double>(para.X));
        m_fpga->moveSteps(2, steps, mode);
    }
    return 0;
}

int MotorControl::setUSC(float mm, int wait, int relative)
{
    if (!m_fpga)
        return -1;
    if (!std::isfinite(mm)) {
        LOGE("MotorControl: move to %g mm refused", static_cast<double>(mm));
        return -1;
    }
    stop();
    int now = 0;
    m_fpga->getPosition(now);
    const double wanted = static_cast<double>(mm) * m_uscPerMM;
    LOGI("setUSC: %.0f,  nowUSC: %d", std::trunc(wanted) + 0.0, now);

    // Every count is worked out in double and bounded by the travel before
    // it becomes an integer.
    const double limit = getZLimit();
    const double top = limit * m_uscPerMM;
    int steps = 0;
    if (!relative) {
        const double target = std::clamp(static_cast<double>(mm), 0.0, limit);
        steps = static_cast<int>(std::trunc(target * m_uscPerMM)) - now;
        if (steps == 0)
            return 0;
    } else {
        if (std::trunc(wanted) == 0)
            return 0;
        const double end = mm + now * m_mmPerStep;
        if (end < 0)
            steps = -now;
        else if (end > limit)
            steps = static_cast<int>(std::trunc(top)) - now;
        else
            steps = static_cast<int>(std::trunc(wanted));
        // Already at the end of the range: nothing to move, nothing to wait for.
        if (steps == 0)
            return 0;
    }

    m_fpga->moveSteps(steps > 0 ? 0 : 1, std::abs(steps), motionMode());
    if (wait)
        return waitMove();
    return 0;
}

int MotorControl::getValue(float* mm)
{
    if (!m_fpga) {
        std::printf("Func: %s, L: %d, FILE: %s\n", "getValue", 251, __FILE__);
        return 0;
    }
    int pos = 0;
    m_fpga->getPosition(pos);
    if (mm)
        *mm = static_cast<float>(pos * m_mmPerStep);
    return 0;
}

int MotorControl::stop()
{
    if (!m_fpga)
        return -1;
    m_fpga->stopMotor();
    return 0;
}

float MotorControl::getZLimit() const
{
    return std::max(config()->ZLength, m_travelLimit);
}

void MotorControl::applyZLength()
{
}

void MotorControl::setLocator(int value)
{
    if (m_fpga)
        m_fpga->setMotorLocator(value);
}

void MotorControl::readStatus()
{
    if (m_fpga)
        m_fpga->getMotorStatus(m_position, m_atZero, m_statusFlag);
}

bool MotorControl::sleepUnlessAborted(int ms)
{
    TimeCounter t;
    for (;;) {
        if (abortRequested())
            return false;
        const int64_t left = ms - t.elapsedMs();
        if (left <= 0)
            return true;
        msleep(static_cast<int>(std::min<int64_t>(left, kSliceMs)));
    }
}

void MotorControl::boundZeroWait(const MotorPara& para, int steps)
{
    // Twice the time the descent takes at its speed, plus 10 s for the
    // ramps; a block without a speed gets ten minutes.
    const double stepsPerSecond = static_cast<double>(para.V) * m_uscPerMM;
    if (stepsPerSecond >= 1.0)
        m_zeroTimeoutMs = static_cast<int>(std::min(2000.0 * std::abs(steps) / stepsPerSecond + 10000.0, 3600000.0));
    else
        m_zeroTimeoutMs = 600000;
}

int MotorControl::waitZero()
{
    const int bound = zeroWaitBoundMs();
    TimeCounter t;
    readStatus();
    while (!m_atZero) {
        if (abortRequested())
            return -1;
        if (t.elapsedMs() >= bound) {
            stop();
            m_failed.store(true);
            LOGE("waitZero: zero switch not reached within %d ms (%s)", bound, kErrorCode);
            return -1;
        }
        readStatus();
        if (!sleepUnlessAborted(100))
            return -1;
    }
    Singleton<KeyToneBuzzer>::instance()->beepMedium();
    if (!sleepUnlessAborted(1500))
        return -1;
    return 0;
}

void MotorControl::zero()
{
    if (!m_fpga)
        return;
    m_fpga->setPosition(0);
    int pos = 0;
    m_fpga->getPosition(pos);
    std::printf("Zero USC: %d\n", pos);
    int limit = 0;
    if (!registerValue(static_cast<double>(config()->ZLength) * m_uscPerMM, &limit)) {
        LOGE("MotorControl: axis length %g mm refused, beyond the FPGA's registers",
             static_cast<double>(config()->ZLength));
        return;
    }
    m_travelLimit = config()->ZLength;
    m_fpga->setTravelLimit(limit);
}

int MotorControl::downHoming(int, int)
{
    if (!m_fpga)
        return 0;
    stop();
    readStatus();
    msleep(5);
    readStatus();
    std::printf("%s zero status: %d\n", "downHoming", m_atZero ? 1 : 0);

    const MotorPara first = config()->ZMotor.MotorParaI;
    const MotorPara second = config()->ZMotor.MotorParaII;
    auto fail = [this]() {
        stop();
        // Stopped from outside: the switch as it is where the platform
        // stopped, not as the homing last saw it (a stop while lifting off
        // it leaves it open).
        if (abortRequested())
            readStatus();
        else
            m_failed.store(true);
        return -1;
    };

    if (!m_atZero) {
        std::printf("homing down\n");
        int steps = 0;
        if (setSpeed(first) != 0 || !travelSteps(static_cast<double>(first.X), &steps, "homing descent"))
            return fail();
        m_fpga->moveSteps(1, steps, 0);
        LOGI("homing down[%d]", steps);
        boundZeroWait(first, steps);
        if (waitZero() != 0)
            return fail();
    } else {
        std::printf("goto LBL\n");
    }

    std::printf("homing up1\t\n");
    int back = 0;
    int again = 0;
    if (setSpeed(second) != 0 || !travelSteps(static_cast<double>(second.X), &back, "homing back-off")
        || !travelSteps(2.0 * static_cast<double>(second.X), &again, "homing return"))
        return fail();
    m_fpga->moveSteps(0, back, 0);
    if (waitMove() != 0)
        return fail();

    if (!sleepUnlessAborted(500))
        return fail();
    std::printf("homing down1\n");
    m_fpga->moveSteps(1, again, 0);
    boundZeroWait(second, again);
    if (waitZero() != 0)
        return fail();

    setSpeed(first);
    zero();
    return 0;
}

int MotorControl::readMotionValue(int* value)
{
    char buf[11] = {0};
    ssize_t n = ::pread(m_motionFd, buf, 10, 0);
    if (n <= 0)
        return -1;
    *value = std::atoi(buf);
    return 0;
}

int MotorControl::waitMove()
{
    gpioSetDirection(kMotionLine, "in");
    gpioSetEdge(kMotionLine, "both");
    gpioSetEdge(kMotionLine, "falling");
    if (m_motionFd < 0) {
        const int e = errno ? errno : EBADF;
        LOGE("%s, %d: %s", "waitChanged", 440, std::strerror(e));
        return e;
    }
    msleep(1);
    int start = 0;
    if (readMotionValue(&start) != 0) {
        std::printf("read null %s\n", "waitChanged");
    } else if (start == 0) {
        // The line is high while the axis moves and falls when the move
        // ends. Already low here: a short move ended before this wait began,
        // and waiting for a change would only run into the time-out.
        return 0;
    }

    int code = -20;
    for (int poll = 0; poll < 3; ++poll) {
        TimeCounter t;
        for (;;) {
            if (abortRequested())
                return kAborted;
            const int64_t left = m_moveTimeoutMs - t.elapsedMs();
            if (left <= 0) {
                code = -1;  // time-out
                break;
            }
            const int r = gpioWaitEdge(m_motionFd, static_cast<int>(std::min<int64_t>(left, kSliceMs * 5)));
            if (r < 0 && r != -EINTR) {
                code = -r;
                break;
            }
            int now = start;
            if (readMotionValue(&now) != 0) {
                code = -11;
                break;
            }
            if (now != start)
                return 0;
            if (r == 1) {
                code = -12;  // an edge, but the value is the one we started with
                break;
            }
        }
    }
    return code;
}

std::string MotorControl::errorCode() const
{
    return m_failed.load() ? kErrorCode : "";
}

int MotorControl::initializeWithDriver(HardwareInterface::SPI* spi, FPGAControl* fpga, int pitch, int uStep)
{
    static const struct {
        uint8_t reg;
        uint32_t value;
    } kRegisters[] = {
        {0x00, 0x0000000C}, {0x0A, 0x00380400}, {0x10, 0x00071F09}, {0x11, 0x0000000A}, {0x09, 0x00020D0D},
        {0x13, 0x00000058}, {0x14, 0x00000000}, {0x6C, 0x11714325}, {0x70, 0xC40C00EE},
    };
    if (!spi)
        return -1;
    int result = 0;
    for (const auto& r : kRegisters) {
        uint8_t tx[5] = {static_cast<uint8_t>(r.reg | 0x80), static_cast<uint8_t>(r.value >> 24),
                         static_cast<uint8_t>(r.value >> 16), static_cast<uint8_t>(r.value >> 8),
                         static_cast<uint8_t>(r.value)};
        if (spi->write(tx, 5) != 5)
            result = -1;
    }
    uint8_t request[5] = {0x6C, 0, 0, 0, 0};
    uint8_t zeros[5] = {0, 0, 0, 0, 0};
    uint8_t rx[5] = {0, 0, 0, 0, 0};
    spi->write(request, 5);
    spi->transfer(zeros, rx, 5);
    std::printf("SPI ");
    for (uint8_t b : rx)
        std::printf("0x%02X, ", b);
    std::printf("\n");
    if (result != 0)
        return -1;
    return initialize(fpga, static_cast<unsigned>(pitch), uStep);
}

// ------------------------------------------------------------------ HomingThread

HomingThread::HomingThread(MotorControl* motor, std::function<int()> homing, std::function<void()> clearPrinter)
    : m_motor(motor), m_homing(std::move(homing)), m_clearPrinter(std::move(clearPrinter))
{
}

HomingThread::~HomingThread()
{
    stop();
}

int HomingThread::start()
{
    if (!m_finished.load()) {
        std::printf("HomingThread running\n");
        return 0;
    }
    if (m_started) {
        join();  // the last homing has ended; collect its thread
        m_started = false;
    }
    m_finished.store(false);  // running from now, so a poll never sees a stale "finished"
    if (create(false, 1024 * 1024) != 0) {
        m_finished.store(true);
        return 0;
    }
    m_started = true;
    return 0;
}

void* HomingThread::threadMain()
{
    m_finished.store(false);
    int r = 0;
    if (m_homing)
        r = m_homing();
    else if (m_motor)
        r = m_motor->downHoming(0, 0);
    m_result.store(r);
    m_finished.store(true);
    return nullptr;
}

int HomingThread::stop()
{
    msleep(10);
    if (m_started) {
        if (m_motor)
            m_motor->requestAbort();
        join();
        if (m_motor)
            m_motor->clearAbort();
        m_started = false;
        m_finished.store(true);
        if (m_clearPrinter)
            m_clearPrinter();
    }
    return 0;
}
