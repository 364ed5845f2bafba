#pragma once

class FPGAControl;

// The four channels of the UV LED light: switching, and the PWM period and
// on-times sent through the FPGA.
class UVLightControl {
public:
    UVLightControl();
    ~UVLightControl();
    UVLightControl(const UVLightControl&) = delete;
    UVLightControl& operator=(const UVLightControl&) = delete;

    // Keeps the FPGA link; it must not be null.
    void initialize(FPGAControl* fpgaCtl);

    // True when the FPGA accepted the switch (also without an FPGA).
    bool lightOn();
    bool lightOff();
    // The state read back from the FPGA is on; false without an FPGA.
    bool isLightOn();

    // Per-cent on-times of the channels LightCurrent .. LightCurrentIII:
    // 0, or -1 when the FPGA did not accept them. 0 without an FPGA (nothing
    // is stored then).
    int setCurrents(unsigned c0, unsigned c1, unsigned c2, unsigned c3);
    // PWM frequency in Hz (0 counts as 1): sends the period and the on-times.
    int setFrequency(unsigned hz);

    unsigned current(int channel) const;
    unsigned frequency() const { return m_frequency; }

    // The PWM period in FPGA units for a frequency: 100000 / hz, kept within
    // 10 .. 100 (0 Hz counts as 1 Hz).
    static unsigned periodFor(unsigned hz);
    // One channel's on-time: period x current / 100, as a byte.
    static unsigned onTime(unsigned period, unsigned current);

private:
    int sendDuty();

    unsigned m_current[4] = {0, 0, 0, 0};
    unsigned m_frequency = 0;
    FPGAControl* m_fpga = nullptr;
};
