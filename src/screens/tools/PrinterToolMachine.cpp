#include "PrinterToolMachine.h"

#include "MachineConfig.h"
#include "MotorControl.h"
#include "Printer.h"
#include "Singleton.h"
#include "SpotPattern.h"

namespace {
Printer* printer()
{
    return Singleton<Printer>::instance();
}
}  // namespace

PrinterToolMachine::PrinterToolMachine() = default;

PrinterToolMachine::~PrinterToolMachine()
{
    stopHoming();
}

float PrinterToolMachine::zPosition()
{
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
    return printer()->move(mm, false, false);
}

int PrinterToolMachine::stopMotor()
{
    return printer()->stopMotor();
}

int PrinterToolMachine::applyDefaultSpeed()
{
    return printer()->setMotorSpeed(Singleton<MachineConfig>::instance()->ZMotor.MotorParaI);
}

int PrinterToolMachine::startHoming()
{
    if (!m_homing) {
        Printer* p = printer();
        m_homing = std::make_unique<HomingThread>(
            p->motorControl().get(), [p] { return p->startHoming(0, 0, true); }, [p] { p->clearPrinter(); });
    }
    return m_homing->start();
}

int PrinterToolMachine::stopHoming()
{
    if (m_homing && !m_homing->isFinished())
        return m_homing->stop();
    if (m_homing)
        m_homing->stop();  // collects an ended thread
    return 0;
}

bool PrinterToolMachine::isHomingFinished()
{
    return !m_homing || m_homing->isFinished();
}

int PrinterToolMachine::moveBy(float mm)
{
    return printer()->move(mm, true, false);
}

int PrinterToolMachine::setSpeed(const MotorPara& para)
{
    return printer()->setMotorSpeed(para);
}

int PrinterToolMachine::applyZLength()
{
    return printer()->applyZLength();
}

int PrinterToolMachine::enableScreen(int on)
{
    return printer()->enableScreen(on);
}

int PrinterToolMachine::showGrayImage(unsigned level)
{
    return printer()->showGrayImage(level);
}

int PrinterToolMachine::showTestPattern()
{
    return printer()->showTestPattern();
}

int PrinterToolMachine::openUVLight()
{
    return printer()->openUVLight();
}

int PrinterToolMachine::closeUVLight()
{
    return printer()->closeUVLight();
}

void PrinterToolMachine::powerOnUVLight()
{
    printer()->powerOnUVLight();
}

void PrinterToolMachine::powerOffUVLight()
{
    printer()->powerOffUVLight();
}

bool PrinterToolMachine::isUVLightOpened()
{
    return printer()->isUVLightOpened();
}

void PrinterToolMachine::lightCurrents(int* c0, int* c1, int* c2, int* c3)
{
    printer()->getLightCurrent(c0, c1, c2, c3);
}

int PrinterToolMachine::setLightCurrent(int c0, int c1, int c2, int c3)
{
    return printer()->setLightCurrent(c0, c1, c2, c3);
}

int PrinterToolMachine::lightFrequency()
{
    return printer()->getLightFrequency();
}

int PrinterToolMachine::setLightFrequency(int hz)
{
    return printer()->setLightFrequency(hz);
}

int PrinterToolMachine::showSpotPattern(const SpotPattern& pattern)
{
    return printer()->showSpotPattern(pattern);
}
