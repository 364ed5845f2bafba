/*
 * Gives push buttons the kit's font and lets them show ampersands literally.
 */
#include "uikit/NativeButton.h"

#include "core/Utils.h"

#include <QFontMetrics>

NativeButton::NativeButton(QWidget* parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFont(QFont(Utils::getFontFamily()));
}

NativeButton::~NativeButton() = default;

void NativeButton::setElidedText(const QString& text, int mode)
{
    // Eliding comes first, so the width is measured on the visible text and no doubled "&" is cut
    // apart.
    setText(literal(QFontMetrics(font()).elidedText(text, Qt::TextElideMode(mode), width())));
}

QString NativeButton::literal(const QString& text)
{
    QString out = text;
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
