#include "NativeButton.h"

#include "Utils.h"

#include <QFontMetrics>

NativeButton::NativeButton(QWidget* parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFont(QFont(Utils::getFontFamily()));
}

NativeButton::~NativeButton() = default;

void NativeButton::setElidedText(const QString& text, int mode)
{
    setText(QFontMetrics(font()).elidedText(text, Qt::TextElideMode(mode), width()));
}
