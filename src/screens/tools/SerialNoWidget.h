#pragma once

#include "uikit/BaseWidget.h"

class HLLabel;
class ImageButton;
class Keyboard;
class LineEdit;
class MachineConfig;
class UsbStickPath;

// The serial number screen (WIDGET_SERIAL_NO): the factory enters the
// machine serial with a USB bar-code scanner or keyboard, or with the
// on-screen keyboard.
//
// The window opens it in place of the start-up animation when a USB keyboard
// is attached at power-up (the device path is its input-event device), and
// the home screen opens it with an empty path when a stick carrying
// "serial_flag" is mounted. Each line from the scanner replaces the field.
//
// Ok stores the serial in the Serial file ("machineSelrial") and continues
// the start-up; while the stick still carries "serial_flag" it asks for the
// file to be removed and the printer restarted, and offers no way out. A
// serial is 1 to 32 letters, digits or '-' (it becomes part of file and
// archive names); anything else is refused with a message and not stored.
// The settings (the serial) and the stick's path are handed in.
class SerialNoWidget : public BaseWidget {
    Q_OBJECT
public:
    SerialNoWidget(UsbStickPath& stick, MachineConfig& settings, const char* devicePath, QWidget* parent = nullptr);
    ~SerialNoWidget() override;

    // The exchange with the on-screen keyboard: the field's text is the
    // keyboard's initial text, and the typed text comes back into the field.
    QString inputText() const;
    void setInputText(const QString& text);

    // True for a serial the screen accepts: [A-Za-z0-9-]{1,32}.
    static bool isValidSerial(const QString& serial);

    LineEdit* serialField() const { return m_serial; }
    ImageButton* clearButton() const { return m_clear; }
    // True while the reader of the scanner or keyboard runs.
    bool hasHardwareReader() const;

public slots:
    void slot_edtSerialClicked();
    void slot_btnClearClicked();
    void slot_inputEvent(const QString& code);
    void slot_btnBackClicked() override;
    void retranslate() override;

private:
    UsbStickPath& m_stick;
    MachineConfig& m_settings;
    Keyboard* m_keyboard = nullptr;
    HLLabel* m_label = nullptr;
    LineEdit* m_serial = nullptr;
    ImageButton* m_clear = nullptr;
};
