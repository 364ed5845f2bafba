#pragma once

#include "uikit/BaseWidget.h"

class HLLabel;
class ImageButton;
class MachineConfig;
class MachineNameNotice;
class NativeButton;

// Renames the printer: the name button opens the on-screen keyboard with the
// current name; OK stores the name in General.json ("MachineName", through
// the settings it is handed) and announces it (sig_machineNameChange). The
// button shows a long name elided; OK stores the whole typed name.
class MachineNameWidget : public BaseWidget {
    Q_OBJECT
public:
    MachineNameWidget(MachineConfig& settings, MachineNameNotice& name, QWidget* parent = nullptr);
    ~MachineNameWidget() override;

    // The name as typed (the keyboard's initial text).
    QString inputText() const;
    // The keyboard's result: kept whole, shown elided to the button.
    void setInputText(const QString& text);

public slots:
    void slot_btnClicked();
    void slot_btnBackClicked() override;
    void retranslate() override;

private:
    MachineConfig& m_settings;
    MachineNameNotice& m_announce;
    HLLabel* m_prompt = nullptr;
    NativeButton* m_name = nullptr;
    ImageButton* m_ok = nullptr;
    QString m_text;
};
