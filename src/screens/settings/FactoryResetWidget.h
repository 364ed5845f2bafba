#pragma once

#include "uikit/BaseWidget.h"

class CheckBox;
class HLLabel;
class ImageButton;
class QSlider;

// Erases what a user leaves on the printer, after a confirmation, in timed
// steps shown on a slider the user cannot move (the steps' work is
// FactoryReset's): the remembered Wi-Fi passwords, the Wi-Fi client's
// configuration and the hotspot password; the user's settings back to their
// defaults (language and machine name applied at once), the file "config"
// and the cloud registration code; and (when ticked) every model file. The
// factory calibration stays. With the Wi-Fi configuration gone the printer
// does not join the network again at its next start.
class FactoryResetWidget : public BaseWidget {
    Q_OBJECT
public:
    explicit FactoryResetWidget(QWidget* parent = nullptr);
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
    int m_step = 0;
    QSlider* m_slider = nullptr;
    HLLabel* m_title = nullptr;
    ImageButton* m_reset = nullptr;
    CheckBox* m_models = nullptr;
};
