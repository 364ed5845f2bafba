#pragma once

#include "uikit/BaseWidget.h"
#include "core/PrintingPara.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

class HLLabel;
class ImageButton;
class MachineConfig;
class PrintJobService;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class Machine;
class MachineHold;
class UsbStickPath;

// The developer settings screen (WIDGET_DEVELOPER_SETTING): the printing
// parameters of PrintingPara.json on three tabs, a value box, Test and
// Export.
//
// The screen works on a copy of the configuration's printing-parameter
// block, taken when it opens. Every cell shows the copy's value in the value
// box's units, and choosing a cell loads that number into the box with the
// box's signals blocked, so choosing never stores anything. A change of the
// box's value stores the parameter of the chosen "Other" row (ReleaseTime,
// SettleTime, BreatheTime in ms, FinishOverLift, PauseOverLift in mm) in
// the copy, writes the whole copy back and saves PrintingPara.json; a value
// outside its range (PrintingParaRanges: the lifts within the axis length)
// is refused with a message, the copy goes back to the stored block and
// nothing is saved. The
// "Drop" and "Lift" rows show the copy's motion blocks (V1, X1: the first
// block, V2, X2: the second, BV: the base layers' speed; speeds in µm/s,
// distances in mm) and change nothing.
//
// Test runs one layer's release motion with the copy's blocks: up by the
// lift blocks, down by the drop blocks, never above the axis length nor
// below 0, while the status label shows the leg and the position. Back and
// Test are disabled for the run and usable again at its end (also when a
// leg does not end in time: the motor is stopped and the label says so).
// The machine is held for the run only.
//
// Export copies PrintingPara.json (saved first) to the stick's top folder
// and shows "OK" or the failure; without a stick it does nothing.
//
// The settings it reads and writes, and the stick's path, are handed in.
class DeveloperSettingWidget : public BaseWidget {
    Q_OBJECT
public:
    enum Tab { TabDrop = 0, TabLift = 1, TabOther = 2 };
    enum TestState { Idle, Lifting, Dropping, Done, Failed };

    DeveloperSettingWidget(PrintJobService& jobs, UsbStickPath& stick, MachineConfig& settings,
                           QWidget* parent = nullptr);
    ~DeveloperSettingWidget() override;

    QTabWidget* tabs() const { return m_tabs; }
    QTableWidget* table(int tab) const { return m_tables[tab]; }
    QSpinBox* valueBox() const { return m_value; }
    bool isTesting() const { return m_testClaim != nullptr; }
    TestState testState() const { return m_state; }
    const PrintingPara& workingCopy() const { return m_para; }

public slots:
    void slot_cellChoose(int row, int column);
    void slot_valueChanged(int value);
    void slot_tabChange(int index);
    void slot_btnBackClicked() override;
    void slot_btnTestClicked();
    void slot_btnExportClicked();
    // The end of a test leg: the next one, or the end of the test.
    void slot_motorPositionReached();
    // The first leg of a test.
    void slot_timeout();
    // Every 100 ms of a test: the position, the end of a leg, its bound.
    void slot_updateTimeout();
    void retranslate() override;

private:
    struct Leg {
        MotorPara block;
        float target = 0.0f;
        TestState state = Idle;
        qint64 boundMs = 0;
    };
    void fillCells();
    void loadCell();
    void startLeg();
    void endTest(TestState state);
    void showStatus();

    PrintJobService& m_jobs;
    UsbStickPath& m_stick;
    MachineConfig& m_settings;
    // The machine, held while the test runs.
    std::unique_ptr<MachineHold> m_testClaim;
    Machine* m_machine = nullptr;
    PrintingPara m_para;
    int m_tab = 0;
    int m_row = 0;
    int m_column = 0;
    QElapsedTimer m_time;
    QTimer m_update;
    // The test: its legs, the current one, and the last position read.
    std::vector<Leg> m_legs;
    int m_leg = 0;
    float m_position = 0.0f;
    bool m_positionKnown = false;
    TestState m_state = Idle;

    QTabWidget* m_tabs = nullptr;
    QTableWidget* m_tables[3] = {nullptr, nullptr, nullptr};
    QSpinBox* m_value = nullptr;
    ImageButton* m_test = nullptr;
    ImageButton* m_export = nullptr;
    HLLabel* m_status = nullptr;
};
