/*
 * Colours a screen through its own palette; a null screen is ignored.
 */
#include "screens/tools/FactoryStyle.h"

#include <QBrush>
#include <QPalette>
#include <QWidget>

namespace FactoryStyle {

void applyBackground(QWidget* screen)
{
    if (!screen)
        return;
    QPalette palette = screen->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::darkBlue));
    screen->setPalette(palette);
    // Without this, a child widget would not paint the brush.
    screen->setAutoFillBackground(true);
}

} // namespace FactoryStyle
