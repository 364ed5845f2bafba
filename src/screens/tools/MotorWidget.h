#pragma once

#include "uikit/BaseWidget.h"

#include <QVector>

class ImageButton;

// The motor menu (WIDGET_MOTOR, a factory screen): "Range" opens the axis
// length editor, "Pitch" the exposure test, "Lock Rotor" the locked-rotor
// run; "tranfer data" does nothing. Back goes to the factory menu.
class MotorWidget : public BaseWidget {
    Q_OBJECT
public:
    explicit MotorWidget(QWidget* parent = nullptr);
    ~MotorWidget() override;

    const QVector<ImageButton*>& buttons() const { return m_buttons; }

public slots:
    void slot_btnBackClicked() override;
    void slot_btnClicked();
    void retranslate() override;

private:
    QVector<ImageButton*> m_buttons;
};
