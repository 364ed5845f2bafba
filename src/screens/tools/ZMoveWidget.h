#pragma once

#include "uikit/BaseWidget.h"

#include <QTimer>

#include <memory>

class HLLabel;
class HoldStepper;
class ImageButton;
class QLabel;
class Machine;
class MachineHold;

// The Z move screen (WIDGET_Z_MOVE, "Manual" on the home screen): the build
// platform moved up and down by hand and homed.
//
// The readout is a target in hundredths of a millimetre. Up and down step it
// with the shared press-and-hold stepper (whole millimetres or hundredths,
// chosen by tapping the field), within [0, the axis length] (also before the
// first homing); the platform moves once, at the release, straight to the
// target. Homing runs in the background and is polled every 500 ms; Stop
// ends it and stops the motor; Back stops, then goes home.
//
// The screen holds the machine while it lives: no print starts and the
// machine reads busy. When it goes, a homing it started is stopped and its
// thread joined before the machine is given back.
class ZMoveWidget : public BaseWidget {
    Q_OBJECT
public:
    ZMoveWidget(std::unique_ptr<MachineHold> hold, QWidget* parent = nullptr);
    ~ZMoveWidget() override;

    int target() const;
    bool wholeMillimetres() const { return m_wholeMm; }
    HoldStepper* stepper() const { return m_stepper; }
    bool isHoming() const { return m_homingPoll.isActive(); }

public slots:
    void slot_btnBackClicked() override;
    void slot_btnInternalClicked();
    void slot_btnPointClicked();
    void slot_btnHomingClicked();
    void slot_btnStopClicked();
    void slot_homingTimeout();

private:
    void setMode(bool wholeMm);
    void readPosition();
    void showTarget();
    void setMoveButtonsEnabled(bool enabled);
    void stop();

    std::unique_ptr<MachineHold> m_hold;
    Machine* m_machine;
    HoldStepper* m_stepper = nullptr;
    QTimer m_homingPoll;
    bool m_wholeMm = false;
    ImageButton* m_homing = nullptr;
    ImageButton* m_up = nullptr;
    ImageButton* m_down = nullptr;
    ImageButton* m_stop = nullptr;
    ImageButton* m_whole = nullptr;
    ImageButton* m_hundredths = nullptr;
    QLabel* m_point = nullptr;
    HLLabel* m_zLabel = nullptr;
    HLLabel* m_mmLabel = nullptr;
};
