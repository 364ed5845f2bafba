#pragma once

#include <QVector>

class BaseWidget;
class ImageButton;
class WrapLabel;

// The tile grid shared by the settings home, information and service
// screens: tiles of the first pixmap's size pw x ph in two columns 40 px
// apart ending 40 px from the right edge, rows 20 px apart ending 20 px above
// the back button. Each tile carries a WrapLabel (colour code 0) right of its
// square icon area; taps on the text reach the tile.
struct SettingsTiles {
    struct Tile {
        const char* normal;
        const char* pressed;
        const char* objectName;
    };
    // Builds count tiles on screen, appending them and their labels.
    static void build(BaseWidget* screen, const Tile* tiles, int count, QVector<ImageButton*>& buttons,
                      QVector<WrapLabel*>& labels);
};
