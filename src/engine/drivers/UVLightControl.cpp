/*
 * Translates per-cent currents and a frequency into the period and on-time numbers the FPGA takes,
 * and passes switching on to it. initialize() has to come first, because all traffic goes through
 * m_fpga. sendDuty() combines the stored currents with the stored frequency, so a change of either
 * sends all four on-times again.
 */
#include "engine/drivers/UVLightControl.h"

#include <algorithm>
#include <cassert>

#include "engine/drivers/FPGAControl.h"
#include "core/LogWrite.h"

UVLightControl::UVLightControl()
{
    LOGI("Enter BacklightControl");
}

UVLightControl::~UVLightControl()
{
    LOGI("leave BacklightControl");
}

void UVLightControl::initialize(FPGAControl* fpgaCtl)
{
    assert(fpgaCtl);
    m_fpga = fpgaCtl;
}

bool UVLightControl::lightOn()
{
    if (!m_fpga)
        return true;
    return m_fpga->switchLight(1, 1, 1, 1) > 0;
}

bool UVLightControl::lightOff()
{
    if (!m_fpga)
        return true;
    return m_fpga->switchLight(0, 0, 0, 0) > 0;
}

bool UVLightControl::isLightOn()
{
    if (!m_fpga)
        return false;
    int state = -1;
    m_fpga->getLightState(state);
    return state == 1;
}

unsigned UVLightControl::periodFor(unsigned hz)
{
    if (hz == 0)
        hz = 1;
    // 2000 Hz gives 50; 20000 Hz gives 5 and is raised to 10; 500 Hz gives 200 and is cut to 100.
    return std::clamp(100000u / hz, 10u, 100u);
}

unsigned UVLightControl::onTime(unsigned period, unsigned current)
{
    // The division truncates: period 10 at 55 per cent gives 5.
    return static_cast<unsigned char>(period * current / 100);
}

unsigned UVLightControl::current(int channel) const
{
    return channel >= 0 && channel < 4 ? m_current[channel] : 0;
}

int UVLightControl::sendDuty()
{
    const unsigned p = periodFor(m_frequency);
    int r = m_fpga->setLightDuty(onTime(p, m_current[0]), onTime(p, m_current[1]), onTime(p, m_current[2]),
                                 onTime(p, m_current[3]));
    return r > 0 ? 0 : -1;
}

int UVLightControl::setCurrents(unsigned c0, unsigned c1, unsigned c2, unsigned c3)
{
    if (!m_fpga)
        return 0;
    m_current[0] = c0;
    m_current[1] = c1;
    m_current[2] = c2;
    m_current[3] = c3;
    return sendDuty();
}

int UVLightControl::setFrequency(unsigned hz)
{
    if (!m_fpga)
        return 0;
    m_frequency = hz == 0 ? 1 : hz;
    const int p = static_cast<int>(periodFor(m_frequency));
    // On-times are shares of the period, so they are recomputed and sent after it changes.
    m_fpga->setLightPeriod(p, p, p, p);
    sendDuty();
    return 0;
}
