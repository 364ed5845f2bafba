#pragma once

#include <QPushButton>

// A standard push button in the kit's font that takes no keyboard focus.
class NativeButton : public QPushButton {
public:
    explicit NativeButton(QWidget* parent = nullptr);
    ~NativeButton() override;

    // Shows text elided with mode to the button's current width.
    void setElidedText(const QString& text, int mode);
};
