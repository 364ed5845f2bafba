#pragma once

#include "uikit/BaseWidget.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <memory>

class HLLabel;
class ImageButton;
class QFrame;
class Machine;
class MachineHold;

// A timed exposure on the LCD mask, shared by the tank cleaning screen (a
// white image) and the exposure test screen (the test pattern).
//
// The seconds (1..60 once stepped, kept under a settings key, "7" when
// none) are stepped with up and down. Next lights the frame on the screen,
// shows "Lighting up the screen", and 200 ms later shows the image and
// switches the UV light and its power on; after the seconds they go off
// again and the message reads "Done". Back during an exposure stops it and
// returns to set-up; Back in set-up leaves the screen.
//
// The screen switches the mask on when built and holds the machine for its
// life (no print starts meanwhile). Both of its timers belong to it, so
// nothing fires after it is gone, and its destructor leaves the light, its
// power and the mask off.
class TimedExposureWidget : public BaseWidget {
    Q_OBJECT
public:
    struct Texts {
        const char* setup;      // shown when built
        const char* afterBack;  // shown after Back ended an exposure
        const char* running;    // shown while the light is on
    };

    ~TimedExposureWidget() override;

    int seconds() const;
    bool isStarted() const { return m_started; }
    bool isLit() const { return m_offTimer.isActive(); }
    HLLabel* messageLabel() const { return m_message; }
    QFrame* lightFrame() const { return m_frame; }
    ImageButton* upButton() const { return m_up; }
    ImageButton* downButton() const { return m_down; }
    ImageButton* secondsField() const { return m_field; }

public slots:
    void slot_btnBackClicked() override;
    void retranslate() override;
    void slot_btnNextClicked();
    void slot_btnUpDownClicked();
    void slot_showImage();
    void openUVLight();
    void closeUVLight();

protected:
    TimedExposureWidget(WidgetType type, const char* name, const char* settingsKey, const Texts& texts,
                        WidgetType backTarget, std::unique_ptr<MachineHold> hold,
                        QWidget* parent);
    // The image the exposure lights.
    virtual void showImage(Machine& machine) = 0;

private:
    // The off timer woke: the light goes off at the deadline, not before.
    void offTimeout();
    // The message from its source text, translated in the given context
    // (the screen's own, or this class's); a language change sets it again.
    void setMessage(const char* context, const char* source, int pixelSize, bool bold, int colour);
    void switchOff();

    std::unique_ptr<MachineHold> m_hold;
    Machine* m_machine;
    const char* m_name;
    QString m_key;
    Texts m_texts;
    WidgetType m_back;
    bool m_started = false;
    QTimer m_showTimer;  // the 200 ms between Next and the image
    // The exposure ends at a deadline on the monotonic clock, taken when
    // the light goes on; the timer (precise, single shot) only wakes the
    // screen for it, and is started again for what is left when it wakes
    // early.
    QTimer m_offTimer;
    QDeadlineTimer m_offDeadline;
    QFrame* m_frame = nullptr;
    HLLabel* m_message = nullptr;
    const char* m_messageContext = nullptr;
    const char* m_messageSource = nullptr;
    ImageButton* m_field = nullptr;
    ImageButton* m_up = nullptr;
    ImageButton* m_down = nullptr;
    ImageButton* m_next = nullptr;
};
