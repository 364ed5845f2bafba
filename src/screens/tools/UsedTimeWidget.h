#pragma once

#include "uikit/BaseWidget.h"

#include <QVector>

class ImageButton;
class MachineConfig;
class WrapLabel;

// The used-time screen (WIDGET_USED_TIME, "Print Info"): the machine's UV
// light time and printed layers on two picture tiles, and a reset of the
// printed-layer count after "Recount ?". Back goes to the tools menu.
class UsedTimeWidget : public BaseWidget {
    Q_OBJECT
public:
    explicit UsedTimeWidget(MachineConfig& settings, QWidget* parent = nullptr);
    ~UsedTimeWidget() override;

    ImageButton* resetButton() const { return m_reset; }
    const QVector<WrapLabel*>& captions() const { return m_captions; }

public slots:
    void slot_btnItemClicked();
    void slot_btnBackClicked() override;
    void slot_popupClosed(bool yes);
    void retranslate() override;

private:
    MachineConfig& m_settings;
    QVector<ImageButton*> m_tiles;
    QVector<WrapLabel*> m_captions;
    ImageButton* m_reset = nullptr;
};
