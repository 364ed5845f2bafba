#pragma once

#include "uikit/BaseWidget.h"

#include <QVector>

#include <functional>

class ImageButton;
class MachineConfig;

// The test screen (WIDGET_TEST), which no menu opens: six buttons of which
// the second switches the update-server choice (General.json "TestNetFlag",
// InsideNet or OutsideNet, read at the next start of the program) and the
// last plays the machine's test sound; the other four do nothing. Back
// leads to the factory menu.
class TestWidget : public BaseWidget {
    Q_OBJECT
public:
    // `playSound` plays a machine sound of the given kind.
    TestWidget(MachineConfig& settings, std::function<void(int)> playSound, QWidget* parent = nullptr);
    ~TestWidget() override;

    const QVector<ImageButton*>& buttons() const { return m_buttons; }

public slots:
    void slot_btnClicked();
    void slot_btnBackClicked() override;
    void retranslate() override;

private:
    MachineConfig& m_settings;
    std::function<void(int)> m_playSound;
    QVector<ImageButton*> m_buttons;
};
