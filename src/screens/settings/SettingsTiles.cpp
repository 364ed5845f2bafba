/*
 * Lays the tiles out from the bottom right corner of the screen upwards, in the order of the
 * table, two to a row.
 */
#include "screens/settings/SettingsTiles.h"

#include "uikit/BaseWidget.h"
#include "uikit/ImageButton.h"
#include "uikit/WrapLabel.h"

void SettingsTiles::build(BaseWidget* screen, const Tile* tiles, int count, QVector<ImageButton*>& buttons,
                          QVector<WrapLabel*>& labels)
{
    const int backHeight = screen->backButton()->height();
    int pw = 0, ph = 0;
    for (int i = 0; i < count; ++i) {
        auto* b = new ImageButton(QString::fromLatin1(tiles[i].normal), QString::fromLatin1(tiles[i].pressed),
                                  QString(), screen);
        b->setObjectName(QString::fromLatin1(tiles[i].objectName));
        if (i == 0) {
            pw = b->normalPixmap().width();
            ph = b->normalPixmap().height();
        }
        const int x = screen->width() - 2 * pw - 80 + (i % 2) * (pw + 40);
        // Room for three rows is reserved whatever the count, so a shorter table leaves the lower
        // rows empty. With a screen 600 high, a back button of 80 and tiles of 100, the rows start
        // at 160, 280 and 400, and the last ends at 500.
        const int y = screen->height() - backHeight - 3 * ph - 60 + (i / 2) * (ph + 20);
        b->setGeometry(x, y, pw, ph);
        b->setPixelSize(int(ph * 0.25));
        auto* label = new WrapLabel(0, b);
        label->setObjectName(QString::fromLatin1(tiles[i].objectName) + QStringLiteral(".text"));
        label->setGeometry(ph, 0, pw - ph, ph);
        label->setContentsMargins(24, 5, 5, 5);
        label->setPixelSize(int(ph * 0.25));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        buttons.append(b);
        labels.append(label);
    }
}
