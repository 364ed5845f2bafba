/*
 * Passes the tool screens' calls to the Printer singleton, most behind a ready() check that
 * answers -1, 0 or false without sending anything. Some calls, such as jogLimit() and
 * powerOffUVLight(), skip the check. Homing is the part with state of its own: startHoming()
 * creates the thread object on first use and starts it, isHomingFinished() is there for polling,
 * and stopHoming() ends it, at the latest from the destructor.
 */
#include "screens/tools/PrinterToolMachine.h"

#include "core/MachineConfig.h"
#include "engine/drivers/MotorControl.h"
#include "engine/Printer.h"
#include "core/Singleton.h"
#include "engine/SpotPattern.h"

namespace {
Printer* printer()
{
    return Singleton<Printer>::instance();
}
}  // namespace

PrinterToolMachine::PrinterToolMachine() = default;

bool PrinterToolMachine::ready()
{
    return printer()->isInitialized();
}

PrinterToolMachine::~PrinterToolMachine()
{
    stopHoming();
}

float PrinterToolMachine::zPosition()
{
    if (!ready())
        return 0.0f;
    // Stays 0 if the read fails, so a result of 0 does not prove that the platform is at the
    // bottom.
    float mm = 0.0f;
    printer()->getZPosition(&mm);
    return mm;
}

float PrinterToolMachine::jogLimit()
{
    return printer()->jogLimit();
}

int PrinterToolMachine::moveTo(float mm)
{
    if (!ready())
        return -1;
    // The first flag tells a position from a distance: with the platform at 30 mm, moveTo(50) ends
    // at 50, while moveBy(50), which passes true, ends at 80.
    return printer()->move(mm, false, false);
}

int PrinterToolMachine::stopMotor()
{
    if (!ready())
        return -1;
    return printer()->stopMotor();
}

int PrinterToolMachine::applyDefaultSpeed()
{
    if (!ready())
        return -1;
    return printer()->setMotorSpeed(Singleton<MachineConfig>::instance()->ZMotor.MotorParaI);
}

int PrinterToolMachine::startHoming()
{
    if (!ready())
        return -1;
    // The thread object is made once and started again for later homings. It keeps plain pointers
    // to the printer and its motor control, so both have to outlive it.
    if (!m_homing) {
        Printer* p = printer();
        m_homing = std::make_unique<HomingThread>(
            p->motorControl().get(), [p] { return p->startHoming(0, 0, true); }, [p] { p->clearPrinter(); });
    }
    return m_homing->start();
}

int PrinterToolMachine::stopHoming()
{
    // A running homing is stopped and the result of that is returned. With no homing, or one that
    // has ended, the answer is 0.
    if (m_homing && !m_homing->isFinished())
        return m_homing->stop();
    if (m_homing)
        m_homing->stop();  // collects an ended thread
    return 0;
}

bool PrinterToolMachine::isHomingFinished()
{
    // Also true before any homing was started, so it says that none is running, not that the axis
    // has been homed.
    return !m_homing || m_homing->isFinished();
}

int PrinterToolMachine::moveBy(float mm)
{
    if (!ready())
        return -1;
    return printer()->move(mm, true, false);
}

int PrinterToolMachine::setSpeed(const MotorPara& para)
{
    if (!ready())
        return -1;
    return printer()->setMotorSpeed(para);
}

int PrinterToolMachine::applyZLength()
{
    return printer()->applyZLength();
}

int PrinterToolMachine::enableScreen(int on)
{
    if (!ready())
        return -1;
    return printer()->enableScreen(on);
}

int PrinterToolMachine::showGrayImage(unsigned level)
{
    if (!ready())
        return -1;
    return printer()->showGrayImage(level);
}

int PrinterToolMachine::showTestPattern()
{
    if (!ready())
        return -1;
    return printer()->showTestPattern();
}

int PrinterToolMachine::openUVLight()
{
    if (!ready())
        return -1;
    return printer()->openUVLight();
}

int PrinterToolMachine::closeUVLight()
{
    if (!ready())
        return -1;
    return printer()->closeUVLight();
}

void PrinterToolMachine::powerOnUVLight()
{
    if (!ready())
        return;
    printer()->powerOnUVLight();
}

void PrinterToolMachine::powerOffUVLight()
{
    // Sent without the ready() check, unlike powering on, so the power can be cut in either state.
    printer()->powerOffUVLight();
}

bool PrinterToolMachine::isUVLightOpened()
{
    if (!ready())
        return false;
    return printer()->isUVLightOpened();
}

void PrinterToolMachine::lightCurrents(int* c0, int* c1, int* c2, int* c3)
{
    printer()->getLightCurrent(c0, c1, c2, c3);
}

int PrinterToolMachine::setLightCurrent(int c0, int c1, int c2, int c3)
{
    if (!ready())
        return -1;
    return printer()->setLightCurrent(c0, c1, c2, c3);
}

int PrinterToolMachine::lightFrequency()
{
    return printer()->getLightFrequency();
}

int PrinterToolMachine::setLightFrequency(int hz)
{
    if (!ready())
        return -1;
    return printer()->setLightFrequency(hz);
}

int PrinterToolMachine::showSpotPattern(const SpotPattern& pattern)
{
    if (!ready())
        return -1;
    return printer()->showSpotPattern(pattern);
}
