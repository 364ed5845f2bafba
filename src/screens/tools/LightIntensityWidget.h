#pragma once

#include "uikit/BaseWidget.h"

#include <QVector>

class ImageButton;

// The light menu of the factory screens (WIDGET_LIGHT_INTENSITY): four
// buttons in two rows, of which only "Duty Cycle" (second row, left) does
// anything: it opens the light current screen. Back returns to the factory
// menu. It drives no device.
class LightIntensityWidget : public BaseWidget {
    Q_OBJECT
public:
    explicit LightIntensityWidget(QWidget* parent = nullptr);
    ~LightIntensityWidget() override;

    const QVector<ImageButton*>& buttons() const { return m_buttons; }

public slots:
    void slot_btnBackClicked() override;
    void slot_btnClicked();
    void retranslate() override;

private:
    QVector<ImageButton*> m_buttons;
};
