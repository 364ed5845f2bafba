#pragma once

#include "uikit/BaseWidget.h"

#include <QVector>

class CheckBox;
class HLLabel;
class MachineConfig;
class QTimer;

// The switch screen (WIDGET_SWITCH, "Switch" in the factory menu): the
// light-uniformity mask (MaskFlag, needs "/data/etc/mask-<serial>.png"),
// the projection correction (CorrectFlag, needs a "*.brellis" file in
// "/data/etc"), the door check (DoorFlag) and Reverse (in memory only; the
// factory menu clears it when it goes). Every change and the screen's end
// save General.json, then PrinterConfig.json. A switch whose file is
// missing does not stay on: "No found mask Image" / "No found brellis File"
// shows for 300 ms.
class SwitchWidget : public BaseWidget {
    Q_OBJECT
public:
    enum Box { Mask = 0, ProjectCorrect, Door, Reverse, BoxCount };

    explicit SwitchWidget(MachineConfig& settings, QWidget* parent = nullptr);
    ~SwitchWidget() override;

    CheckBox* box(int index) const { return m_boxes.value(index); }
    HLLabel* maskLabel() const { return m_maskLabel; }
    HLLabel* brellisLabel() const { return m_brellisLabel; }

public slots:
    void slot_btnBackClicked() override;
    void slot_checkBoxClicked();
    void retranslate() override;

private:
    void save();
    void refuse(int box, const QString& text);
    // The box off, without a change signal, also from inside its own tap.
    void clear(int box);

    MachineConfig& m_settings;
    QVector<CheckBox*> m_boxes;
    HLLabel* m_maskLabel = nullptr;
    HLLabel* m_brellisLabel = nullptr;
    QString m_maskFile;     // "" when the mask image is missing
    QString m_brellisFile;  // "" when no ".brellis" file is there
};
