/*
 * Offers the tool and the factory functions through one object. The tool functions are forwarded
 * unchanged to a PrinterToolMachine member, and the factory ones go straight to the Printer
 * singleton, so both paths end at the same printer.
 */
#pragma once

#include "screens/tools/FactoryMachine.h"
#include "screens/tools/PrinterToolMachine.h"

// The factory screens' machine: the Printer singleton.
class PrinterFactoryMachine : public FactoryMachine {
public:
    // The forwards add no check of their own: where m_tool tests ready(), its -1, 0 or false comes
    // through as it is.
    float zPosition() override { return m_tool.zPosition(); }
    float jogLimit() override { return m_tool.jogLimit(); }
    int moveTo(float mm) override { return m_tool.moveTo(mm); }
    int stopMotor() override { return m_tool.stopMotor(); }
    int applyDefaultSpeed() override { return m_tool.applyDefaultSpeed(); }
    // The three homing calls have to go to the same m_tool, which keeps the homing thread; a
    // second PrinterToolMachine would report this homing as finished.
    int startHoming() override { return m_tool.startHoming(); }
    int stopHoming() override { return m_tool.stopHoming(); }
    bool isHomingFinished() override { return m_tool.isHomingFinished(); }
    int moveBy(float mm) override { return m_tool.moveBy(mm); }
    int setSpeed(const MotorPara& para) override { return m_tool.setSpeed(para); }
    int applyZLength() override { return m_tool.applyZLength(); }
    int enableScreen(int on) override { return m_tool.enableScreen(on); }
    int showGrayImage(unsigned level) override { return m_tool.showGrayImage(level); }
    int showTestPattern() override { return m_tool.showTestPattern(); }
    int openUVLight() override { return m_tool.openUVLight(); }
    int closeUVLight() override { return m_tool.closeUVLight(); }
    void powerOnUVLight() override { m_tool.powerOnUVLight(); }
    void powerOffUVLight() override { m_tool.powerOffUVLight(); }
    bool isUVLightOpened() override { return m_tool.isUVLightOpened(); }
    void lightCurrents(int* c0, int* c1, int* c2, int* c3) override { m_tool.lightCurrents(c0, c1, c2, c3); }
    int setLightCurrent(int c0, int c1, int c2, int c3) override { return m_tool.setLightCurrent(c0, c1, c2, c3); }
    int lightFrequency() override { return m_tool.lightFrequency(); }
    int setLightFrequency(int hz) override { return m_tool.setLightFrequency(hz); }
    int showSpotPattern(const SpotPattern& pattern) override { return m_tool.showSpotPattern(pattern); }

    int showGridLines() override;
    int showABCImage(bool inverse) override;
    void showMidpointImage() override;
    void show280PointImage() override;
    int showImageFile(const QString& path) override;
    int getADValues(double* led, double* prt) override;
    int upgradeFPGA(const QString& file) override;

private:
    // Held by value, so a homing still running is stopped when this object goes.
    PrinterToolMachine m_tool;
};
