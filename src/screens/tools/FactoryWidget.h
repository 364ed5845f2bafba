#pragma once

#include "uikit/BaseWidget.h"

#include <QTimer>
#include <QVector>

#include <memory>
#include <utility>

class Machine;
class MachineHold;
class HLLabel;
class ImageButton;
class MachineConfig;
class PrintJobService;
class UsbStickPath;

// The factory menu (WIDGET_FACTORY, the home screen's Factory button, shown
// while a stick carrying "factory_flag" is mounted): tiles that open the
// projector tests, the light menu, the switches and the terminal screen,
// read the light board's two analogue values, and program the FPGA from
// "lattice.vme" on the stick; a clock above them.
//
// While the menu exists the LCD mask is on, so the test screens above it
// can show images, and it holds the machine (no print starts meanwhile).
// Leaving it switches the mask off and clears Reverse in memory (in the
// settings it is handed). "lattice.vme" is looked for on the stick its
// path's owner names.
//
// On a machine whose start-up failed the menu shows the error code
// ("Error Code [N]") and its screens drive nothing of the machine.
//
// The FPGA programming's outcome is shown on the screen ("FPGA upgrade
// succeeded" / "FPGA upgrade failed (N)"), not only logged.
class FactoryWidget : public BaseWidget {
    Q_OBJECT
public:
    enum Tile { Projection = 0, Adc = 1, Light = 3, Switch = 5, Terminal = 6, FpgaBin = 7, TileCount = 9 };

    FactoryWidget(PrintJobService& jobs, UsbStickPath& stick, MachineConfig& settings,
                  std::unique_ptr<MachineHold> hold, QWidget* parent = nullptr);
    ~FactoryWidget() override;

    ImageButton* tile(int index) const { return m_tiles.value(index); }
    HLLabel* clockLabel() const { return m_clock; }
    HLLabel* measurementLabel() const { return m_measurement; }

public slots:
    void slot_btnBackClicked() override;
    void slot_btnClicked();
    void slot_upgradeFPGA();
    void retranslate() override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QString firmwareFile() const;
    void readAdc();
    void startUpgrade();

    UsbStickPath& m_stick;
    MachineConfig& m_settings;
    std::unique_ptr<MachineHold> m_hold;
    Machine* m_machine;
    QVector<ImageButton*> m_tiles;
    HLLabel* m_clock = nullptr;
    HLLabel* m_measurement = nullptr;
    HLLabel* m_fault = nullptr;  // only on a machine that failed to start
    QString m_faultCode;
    int m_clockTimer = 0;
    bool m_clockTicked = false;
    std::pair<double, double> m_adc;  // the last LED and PRT readings
    bool m_hasAdc = false;
    QTimer m_upgradeTimer;  // the 500 ms that let "upgrade FPGA" paint
    QTimer m_noFileTimer;   // how long "need lattice.vme" stays
};
