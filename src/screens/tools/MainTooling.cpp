/*
 * Lays out three picture tiles from a table and turns a tap into a screen change by finding the
 * sender's place in that same table. kTiles, m_tiles and m_captions share one index order, and
 * retranslate() sets the captions by fixed index, so a reordering has to be made in both places.
 */
#include "screens/tools/MainTooling.h"

#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "system/LanguageService.h"
#include "uikit/WrapLabel.h"

namespace {
struct Tile {
    const char* image;
    const char* objectName;
    WidgetType target;
};
const Tile kTiles[3] = {
    {":/icon1/tool_exposure", "tools.exposure", WIDGET_EXPOSURE_TEST},
    {":/icon1/tool_ResinTank", "tools.resinTank", WIDGET_TANK_RECORD},
    {":/icon1/tool_Guidance", "tools.guidance", WIDGET_GUIDANCE},
};
}  // namespace

ImageButton* makePictureTile(QWidget* parent, const QString& normal, const QString& pressed, int textPixelSize,
                             WrapLabel** caption)
{
    auto* tile = new ImageButton(normal, pressed, QString(), parent);
    const QSize s = tile->normalPixmap().size();
    tile->resize(s);
    // Zero or less asks for a size taken from the picture, a quarter of its height: 120 px high
    // gives 30 px text.
    if (textPixelSize <= 0)
        textPixelSize = s.height() / 4;
    tile->setPixelSize(textPixelSize);
    auto* label = new WrapLabel(0, tile);
    label->setPixelSize(textPixelSize);
    label->setWordWrap(true);
    label->setContentsMargins(24, 5, 5, 5);
    // The square at the left, as wide as the tile is high, stays free for the picture: a 400 x 120
    // tile has its caption at x = 120, 280 px wide.
    label->setGeometry(s.height(), 0, s.width() - s.height(), s.height());
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    *caption = label;
    return tile;
}

MainTooling::MainTooling(LanguageService& languages, QWidget* parent)
    : BaseWidget(WIDGET_MAIN_TOOLING, QString(), parent), m_languages(languages)
{
    setObjectName(QStringLiteral("MainTooling"));
    const int backHeight = backButton()->normalPixmap().height();
    // Zero lets the first tile work out its text size; the later tiles are then given that size,
    // so the captions match even where the pictures differ in height.
    int textSize = 0;
    for (int i = 0; i < 3; ++i) {
        const QString image = QLatin1String(kTiles[i].image);
        WrapLabel* caption = nullptr;
        ImageButton* tile = makePictureTile(this, image, image + QStringLiteral("_press"), textSize, &caption);
        if (i == 0)
            textSize = tile->pixelSize();
        tile->setObjectName(QLatin1String(kTiles[i].objectName));
        const int w = tile->width(), h = tile->height();
        // Two columns filled row by row, so the third tile starts the second row. On an 800 px
        // wide screen with 300 px tiles the columns are at x = 120 and 460, which leaves 40 px at
        // the right edge. The height is reckoned for three rows.
        tile->move(width() - 2 * w - 80 + (w + 40) * (i % 2), height() - backHeight - 3 * h - 60 + (h + 20) * (i / 2));
        connect(tile, &QAbstractButton::clicked, this, &MainTooling::slot_btnClicked);
        m_tiles.append(tile);
        m_captions.append(caption);
    }
    retranslate();
    LOGI("Enter MainTooling");
}

MainTooling::~MainTooling()
{
    LOGI("Leave MainTooling");
}

void MainTooling::retranslate()
{
    m_captions[0]->setText(tr("Exposure Test"));
    m_captions[1]->setText(tr("Resin Tank Film Tracking"));
    m_captions[2]->setText(tr("Build Platform Leveling Guidance"));
    // The guidance is not offered in Chinese; a hidden tile stays hidden.
    if (m_languages.language() == QLatin1String("zh_CN"))
        m_tiles[2]->hide();
}

void MainTooling::slot_btnClicked()
{
    for (int i = 0; i < m_tiles.size(); ++i) {
        if (sender() == m_tiles[i]) {
            changeWidget(kTiles[i].target);
            return;
        }
    }
}

void MainTooling::slot_btnBackClicked()
{
    changeWidget(WIDGET_MAIN);
}
