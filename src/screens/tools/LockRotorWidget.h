#pragma once

#include "uikit/BaseWidget.h"

#include <QElapsedTimer>

#include <memory>

class ImageButton;
class Machine;
class MachineHold;

// The locked-rotor run (WIDGET_LOCK_ROTOR, from the motor menu): Start
// drives the platform to the other end of its travel (the top first, then 0,
// and so on; a Stop keeps the next end), Stop stops the motor. The top is the
// axis length in whole millimetres, also before the first homing. Leaving
// the screen sends the platform to 50 mm.
//
// The screen holds the machine while it lives: no print starts and the
// machine reads busy.
class LockRotorWidget : public BaseWidget {
    Q_OBJECT
public:
    LockRotorWidget(std::unique_ptr<MachineHold> hold, QWidget* parent = nullptr);
    ~LockRotorWidget() override;

    bool isRunning() const { return m_running; }
    int nextTarget() const { return m_target; }

public slots:
    void slot_btnBackClicked() override;
    void slot_btnControlClicked();
    // The end of a leg: the next leg while running, else the run's time.
    void slot_printerPositionReached();
    void retranslate() override;

private:
    void nextEnd();

    std::unique_ptr<MachineHold> m_hold;
    Machine* m_machine;
    bool m_running = false;
    QElapsedTimer m_time;
    int m_target = 0;  // whole millimetres
    ImageButton* m_control = nullptr;
};
