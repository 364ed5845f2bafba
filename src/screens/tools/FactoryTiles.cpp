/*
 * Creates the named tiles first, then places them in rows of three, sized by the first tile's
 * image.
 */
#include "screens/tools/FactoryTiles.h"

#include "uikit/ImageButton.h"

namespace {
// Cuts the fraction off: a height of 45 gives 13.
int tileTextSize(int tileHeight)
{
    // Worked out once, from the first tile, for the life of the process.
    static const int size = int(0.3 * tileHeight);
    return size;
}
}  // namespace

QVector<ImageButton*> FactoryTiles::build(QWidget* screen, const char* const* names, int count)
{
    QVector<ImageButton*> tiles;
    for (int i = 0; i < count; ++i) {
        auto* tile = new ImageButton(QStringLiteral(":/icon1/text_button2"), QStringLiteral(":/icon1/text_button2_press"),
                                     QString(), screen);
        tile->setObjectName(QLatin1String(names[i]));
        tiles.append(tile);
    }
    // With a count of 0 there is no first tile to measure.
    if (tiles.isEmpty())
        return tiles;
    const QSize ts = tiles.first()->normalPixmap().size();
    // On a 480 px screen, 150 px tiles start at (480 - 460) / 2 = 10.
    const int left = (screen->width() - (3 * ts.width() + 2 * 5)) / 2;
    for (int i = 0; i < count; ++i) {
        ImageButton* tile = tiles[i];
        // Tile 4 lands in column 1, row 1.
        tile->setGeometry(left + (i % 3) * (ts.width() + 5), kTop + (i / 3) * (ts.height() + 2), ts.width(),
                          ts.height());
        tile->setPixelSize(tileTextSize(ts.height()));
        tile->setTextAlignment(Qt::AlignCenter);
    }
    return tiles;
}
