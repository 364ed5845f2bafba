#pragma once

#include <QVector>

class ImageButton;
class QWidget;

// The tile grid shared by the factory menu and the projection screen: text
// tiles (":/icon1/text_button2") of the image's size, three to a row centred
// across the screen 5 px apart, rows 2 px apart from y = 59 down, each text
// centred at 0.3 of a tile's height. Tile i is named names[i]; the screen
// connects their taps and gives them their texts.
struct FactoryTiles {
    static constexpr int kTop = 59;
    static QVector<ImageButton*> build(QWidget* screen, const char* const* names, int count);
};
