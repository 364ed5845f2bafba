/*
 * Builds a grid of grey-level buttons and hands the tapped level to the machine as an image. The
 * constructor computes each level from the grid position and writes it on the tile; the click slot
 * reads that text back, so the caption is also the data. m_tiles holds the tiles row by row, an
 * order that tile(), m_selected and the hiding of the last two rely on.
 */
#include "screens/tools/GrayImageWidget.h"

#include "engine/job/MachineHold.h"
#include "screens/tools/FactoryStyle.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "engine/job/PrintJobService.h"
#include "core/Utils.h"

#include <QPixmap>

namespace {
// The plain and the highlighted tile, scaled once per process at the size
// of the first tile.
const QPixmap& tileImage(bool highlighted, const QSize& size)
{
    static const QPixmap plain = Utils::scaledPixmap(QStringLiteral(":/icon1/text_button2"), size.width(), size.height());
    static const QPixmap pressed =
        Utils::scaledPixmap(QStringLiteral(":/icon1/text_button2_press"), size.width(), size.height());
    return highlighted ? pressed : plain;
}
}  // namespace

GrayImageWidget::GrayImageWidget(std::unique_ptr<MachineHold> hold, QWidget* parent)
    : BaseWidget(WIDGET_GRAY_IMAGE, QString(), parent),
      m_hold(std::move(hold)),
      m_machine(&m_hold->machine())
{
    setObjectName(QStringLiteral("GrayImageWidget"));
    FactoryStyle::applyBackground(this);
    useSecondaryBackButton();

    const int W = width();
    const int H = height();
    const int c = W / kColumns;
    const int r = (H - backButton()->height()) / kRows;
    const QSize size(c - 5, r - 35);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            auto* tile = new ImageButton(tileImage(false, size), tileImage(true, size), QPixmap(), this);
            // Levels rise by 10 along a row and by 70 from row to row: row 2, column 3 gives 170.
            // Row 3, column 4 would give 250 and is made 255 instead.
            const int level = (row == 3 && column == 4) ? 255 : 70 * row + 10 * column;
            tile->setObjectName(QStringLiteral("gray.%1").arg(level));
            // The pitch is c by r - 30 and the size c - 5 by r - 35, which leaves 5 pixels between
            // tiles both ways. The two offsets centre the whole block in the window.
            tile->setGeometry((W - kColumns * c + 5) / 2 + c * column, (H - kRows * r + 125) / 2 + (r - 30) * row,
                              size.width(), size.height());
            tile->setPixelSize(15);
            tile->setTextAlignment(Qt::AlignCenter);
            tile->setText(QString::number(level));
            connect(tile, &QAbstractButton::clicked, this, &GrayImageWidget::slot_btnClicked);
            m_tiles.append(tile);
        }
    }
    // By the formula these two would carry 260 and 270, beyond the top level of 255.
    m_tiles[kRows * kColumns - 2]->hide();
    m_tiles[kRows * kColumns - 1]->hide();
    LOGI("Enter GrayImageWidget");
}

GrayImageWidget::~GrayImageWidget()
{
    // m_machine was taken from the hold and must not be used after this.
    m_hold.reset();
    LOGI("Leave GrayImageWidget");
}

void GrayImageWidget::slot_btnClicked()
{
    auto* tapped = qobject_cast<ImageButton*>(sender());
    const int index = m_tiles.indexOf(tapped);
    // A sender that is not an ImageButton casts to null, which is not in the list and gives -1 as
    // well.
    if (index < 0)
        return;
    const QSize size = m_tiles.first()->size();
    for (ImageButton* tile : m_tiles) {
        const bool on = tile == tapped;
        // The tapped tile stays highlighted; no tile keeps a pressed image.
        tile->setPixmaps(tileImage(on, size), QPixmap(), QPixmap());
        tile->setPixelSize(on ? 30 : 15);
    }
    m_selected = index;
    m_machine->showGrayImage(tapped->text().toUInt());
}

void GrayImageWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_PROJECTOR);
}
