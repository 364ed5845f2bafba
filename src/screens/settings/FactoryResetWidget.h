#pragma once

#include "uikit/BaseWidget.h"

class CheckBox;
class LanguageService;
class MachineNameNotice;
class HLLabel;
class ImageButton;
class QSlider;

// Erases what a user leaves on the printer, after a confirmation, in timed
// steps shown on a slider the user cannot move (the steps' work is
// FactoryReset's): the remembered Wi-Fi passwords, the Wi-Fi client's
// configuration and the hotspot password; the user's settings back to their
// defaults (language and machine name applied at once), the file "config"
// and the cloud registration code; and (when ticked) every model file, the
// empty model folders staying. The factory calibration stays. With the
// Wi-Fi configuration gone the printer does not join the network again at
// its next start. The title above the slider says what the reset is doing
// and, at 100, that it is complete, or that it failed when a step could not
// write a settings file or make a model folder again.
class FactoryResetWidget : public BaseWidget {
    Q_OBJECT
public:
    // The language and the machine name go back to their defaults through
    // the services given.
    FactoryResetWidget(LanguageService& languages, MachineNameNotice& machineName, QWidget* parent = nullptr);
    ~FactoryResetWidget() override;

    QSlider* slider() const { return m_slider; }
    int step() const { return m_step; }

public slots:
    void slot_btnClicked();
    void slot_popupClosed(bool res);
    void slot_timeout();
    void slot_sliderChanged(int value);
    void retranslate() override;
    void slot_btnBackClicked() override;

private:
    void showTitle(const char* text);

    LanguageService& m_languages;
    MachineNameNotice& m_machineName;
    int m_step = 0;
    // A step of the running reset could not do all of its work.
    bool m_failed = false;
    // The title's source text (translated when shown).
    const char* m_titleText = nullptr;
    QSlider* m_slider = nullptr;
    HLLabel* m_title = nullptr;
    ImageButton* m_reset = nullptr;
    CheckBox* m_models = nullptr;
};
