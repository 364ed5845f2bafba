/*
 * Forwards the Machine calls to the one Printer object after testing its state. Movement and the
 * mask's images go through ready(), which wants an initialised machine; made() asks only that the
 * object exists and serves some readings, the UV power-off and service calls such as the FPGA
 * upgrade. Without a usable object, readings give 0, false or null and commands with a result code
 * give -1, stopHoming() excepted. Homing is the one action that keeps state here: a HomingThread
 * guarded by m_homingLock.
 */
#include "engine/job/PrinterMachine.h"

#include "core/MachineConfig.h"
#include "core/Singleton.h"
#include "engine/Printer.h"
#include "engine/PrintThread.h"
#include "engine/ProjectView.h"
#include "engine/SpotPattern.h"
#include "engine/drivers/MotorControl.h"

namespace {

// The machine object once start-up built it; never built from here.
Printer* made()
{
    return Singleton<Printer>::exists() ? Singleton<Printer>::instance() : nullptr;
}

// The machine object when start-up configured it: nothing is sent to a
// machine left uninitialised.
Printer* ready()
{
    Printer* p = made();
    return p && p->isInitialized() ? p : nullptr;
}

// Puts the engine's ImageMaker behind the DirectImageMaker interface, so that holders of the
// machine need not know the engine's type.
class EngineImageMaker : public DirectImageMaker {
public:
    EngineImageMaker(Printer* printer, uint8_t* raw, int size) : m_maker(printer, raw, size) {}
    int start() override { return m_maker.start(); }
    void stop() override { m_maker.stop(); }
    bool waitImageReady(int ms) override { return m_maker.waitImageReady(ms); }
    void requestImage() override { m_maker.requestImage(); }

private:
    ImageMaker m_maker;
};

}  // namespace

PrinterMachine::PrinterMachine() = default;

PrinterMachine::~PrinterMachine()
{
    // The homing thread calls into the Printer, so it is ended before this object's members go.
    stopHoming();
}

// ---- the Z axis

float PrinterMachine::zPosition()
{
    // Stays 0 when the machine is not ready, so a result of 0 alone does not prove that the axis
    // stands at zero.
    float mm = 0.0f;
    if (Printer* p = ready())
        p->getZPosition(&mm);
    return mm;
}

float PrinterMachine::jogLimit()
{
    Printer* p = made();
    return p ? p->jogLimit() : 0.0f;
}

int PrinterMachine::moveTo(float mm)
{
    Printer* p = ready();
    // The second argument is the only difference from moveBy(): false takes mm as a position, true
    // as a distance. From 20, moveTo(5) aims at 5 and moveBy(5) at 25.
    return p ? p->move(mm, false, false) : -1;
}

int PrinterMachine::moveBy(float mm)
{
    Printer* p = ready();
    return p ? p->move(mm, true, false) : -1;
}

int PrinterMachine::stopMotor()
{
    Printer* p = ready();
    return p ? p->stopMotor() : -1;
}

int PrinterMachine::applyDefaultSpeed()
{
    Printer* p = ready();
    // The speed is read from the configuration at each call, so a changed setting counts from the
    // next call on.
    return p ? p->setMotorSpeed(Singleton<MachineConfig>::instance()->ZMotor.MotorParaI) : -1;
}

int PrinterMachine::setSpeed(const MotorPara& para)
{
    Printer* p = ready();
    return p ? p->setMotorSpeed(para) : -1;
}

int PrinterMachine::applyZLength()
{
    // Unlike the moves, this asks only that the object exists, so it also reaches a machine that
    // is not initialised.
    Printer* p = made();
    return p ? p->applyZLength() : -1;
}

int PrinterMachine::startHoming()
{
    Printer* p = ready();
    if (!p)
        return -1;
    std::lock_guard<std::mutex> lock(m_homingLock);
    // The thread object is made at the first start and kept for later ones until stopHoming()
    // drops it. Its two callbacks hold the bare Printer pointer, so the Printer must outlive the
    // homing thread.
    if (!m_homing) {
        m_homing = std::make_unique<HomingThread>(
            p->motorControl().get(), [p] { return p->startHoming(0, 0, true); }, [p] { p->clearPrinter(); });
    }
    return m_homing->start();
}

// Harmless without a homing: it returns 0. The lock is kept until the object is gone, so a
// startHoming() at the same time waits and then makes a new one.
int PrinterMachine::stopHoming()
{
    std::lock_guard<std::mutex> lock(m_homingLock);
    if (!m_homing)
        return 0;
    // Also collects a thread that ended on its own.
    const int r = m_homing->stop();
    m_homing.reset();
    return r;
}

bool PrinterMachine::isHomingFinished()
{
    std::lock_guard<std::mutex> lock(m_homingLock);
    // No thread counts as finished, so a poll before the first start or after stopHoming() reads
    // true.
    return !m_homing || m_homing->isFinished();
}

// ---- the UV light

int PrinterMachine::openUVLight()
{
    Printer* p = ready();
    return p ? p->openUVLight() : -1;
}

int PrinterMachine::closeUVLight()
{
    Printer* p = ready();
    return p ? p->closeUVLight() : -1;
}

void PrinterMachine::powerOnUVLight()
{
    if (Printer* p = ready())
        p->powerOnUVLight();
}

void PrinterMachine::powerOffUVLight()
{
    // Uses made() where powerOnUVLight() uses ready(): the power can be cut even on a machine that
    // never initialised.
    if (Printer* p = made())
        p->powerOffUVLight();
}

bool PrinterMachine::isUVLightOpened()
{
    Printer* p = ready();
    return p && p->isUVLightOpened();
}

void PrinterMachine::lightCurrents(int* c0, int* c1, int* c2, int* c3)
{
    *c0 = *c1 = *c2 = *c3 = 0;
    // The four values were zeroed first, so the caller reads defined numbers without a machine
    // too; all four pointers must be valid.
    if (Printer* p = made())
        p->getLightCurrent(c0, c1, c2, c3);
}

int PrinterMachine::setLightCurrent(int c0, int c1, int c2, int c3)
{
    Printer* p = ready();
    return p ? p->setLightCurrent(c0, c1, c2, c3) : -1;
}

int PrinterMachine::lightFrequency()
{
    Printer* p = made();
    return p ? p->getLightFrequency() : 0;
}

int PrinterMachine::setLightFrequency(int hz)
{
    Printer* p = ready();
    return p ? p->setLightFrequency(hz) : -1;
}

// ---- the LCD mask

int PrinterMachine::enableScreen(int on)
{
    Printer* p = ready();
    return p ? p->enableScreen(on) : -1;
}

int PrinterMachine::showBlackImage()
{
    Printer* p = ready();
    return p ? p->showBlackImage() : -1;
}

int PrinterMachine::showGrayImage(unsigned level)
{
    Printer* p = ready();
    return p ? p->showGrayImage(level) : -1;
}

int PrinterMachine::showTestPattern()
{
    Printer* p = ready();
    return p ? p->showTestPattern() : -1;
}

int PrinterMachine::showSpotPattern(const SpotPattern& pattern)
{
    Printer* p = ready();
    return p ? p->showSpotPattern(pattern) : -1;
}

int PrinterMachine::showSvgImage(const std::string& svg)
{
    Printer* p = ready();
    return p ? p->showSvgImage(svg) : -1;
}

int PrinterMachine::decodeImageShow(const std::string& data, int comprFormat)
{
    Printer* p = ready();
    // The number is cast without a range test, so the caller must pass one of ComprFormat's
    // values.
    return p ? p->decodeImageShow(data, ComprFormat(comprFormat)) : -1;
}

int PrinterMachine::showGridLines()
{
    Printer* p = ready();
    return p ? p->showGridLines() : -1;
}

int PrinterMachine::showABCImage(bool inverse)
{
    Printer* p = ready();
    return p ? p->showABCImage(inverse) : -1;
}

void PrinterMachine::showMidpointImage()
{
    if (Printer* p = ready())
        p->showMidpointImage();
}

void PrinterMachine::show280PointImage()
{
    if (Printer* p = ready())
        p->show280PointImage();
}

int PrinterMachine::showImageFile(const QString& path)
{
    Printer* p = ready();
    return p ? p->showImageFile(path, 1) : -1;
}

int PrinterMachine::transferImage(const void* data, long long size)
{
    Printer* p = ready();
    return p ? p->transferImageData(data, size) : -1;
}

uint8_t* PrinterMachine::maskBuffer(int* size)
{
    *size = 0;
    Printer* p = ready();
    // The project view supplies the dimensions, so without one there is no way to tell the
    // buffer's size and null is returned.
    if (!p || !p->projectView())
        return nullptr;
    uint8_t* buffer = p->getMaskBuffer();
    // One byte per pixel: a view of 1000 by 500 gives 500000. The size stays 0 whenever the
    // returned buffer is null.
    if (buffer)
        *size = p->projectView()->width() * p->projectView()->height();
    return buffer;
}

std::unique_ptr<DirectImageMaker> PrinterMachine::createImageMaker(uint8_t* raw, int size)
{
    Printer* p = ready();
    if (!p)
        return nullptr;
    // The caller owns the maker; null means the machine was not ready.
    return std::make_unique<EngineImageMaker>(p, raw, size);
}

int PrinterMachine::setLightCorrection(const QString& file)
{
    Printer* p = made();
    return p ? p->setDLPCorrectData(file) : -1;
}

// ---- service

int PrinterMachine::getADValues(double* led, double* prt)
{
    Printer* p = made();
    // Both outputs are zeroed along with the -1, so a caller that ignores the result still reads
    // defined values.
    if (!p) {
        *led = *prt = 0.0;
        return -1;
    }
    return p->getADValues(led, prt);
}

int PrinterMachine::upgradeFPGA(const QString& file)
{
    Printer* p = made();
    // Open to a machine that exists but is not initialised, as ready() would refuse it.
    return p ? p->upgradeFPGA(file.toStdString()) : -1;
}

int PrinterMachine::modelInfo(const QString& path, ModelInfo* info)
{
    Printer* p = made();
    return p ? p->getModelInfo(path, info) : -1;
}
