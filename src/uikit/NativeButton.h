#pragma once

#include <QPushButton>

// A standard push button in the kit's font that takes no keyboard focus.
class NativeButton : public QPushButton {
public:
    explicit NativeButton(QWidget* parent = nullptr);
    ~NativeButton() override;

    // Shows text elided with mode to the button's current width, as it
    // stands: an "&" in it is shown, not taken as a keyboard mnemonic.
    void setElidedText(const QString& text, int mode);

    // The text with every "&" doubled: what a push button or a check box
    // needs to show the text as it stands.
    static QString literal(const QString& text);
};
