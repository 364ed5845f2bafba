/*
 * Shows two counters from the settings as captions on picture tiles and lets one of them be set to
 * zero. The constructor builds the tiles and then calls retranslate(), which reads the settings
 * afresh whenever it fills the captions, so the reset calls it again after its change. A tap on
 * the reset button only opens the question; the count changes in slot_popupClosed(), once the
 * answer is yes.
 */
#include "screens/tools/UsedTimeWidget.h"

#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "screens/tools/MainTooling.h"
#include "uikit/PopupDialog.h"
#include "uikit/WrapLabel.h"

UsedTimeWidget::UsedTimeWidget(MachineConfig& settings, QWidget* parent)
    : BaseWidget(WIDGET_USED_TIME, QString(), parent), m_settings(settings)
{
    setObjectName(QStringLiteral("UsedTimeWidget"));
    const int backHeight = backButton()->normalPixmap().height();
    const char* const images[2] = {":/icon1/usedtime_printLayers_max", ":/icon1/usedtime_printLayers"};
    int textSize = 0;
    // The first tile is built with text size 0, and the size it ends up with is passed on to the
    // second tile.
    for (int i = 0; i < 2; ++i) {
        WrapLabel* caption = nullptr;
        ImageButton* tile =
            makePictureTile(this, QLatin1String(images[i]), QLatin1String(images[i]), textSize, &caption);
        if (i == 0)
            textSize = tile->pixelSize();
        tile->setObjectName(QStringLiteral("usedTime.tile%1").arg(i));
        const int w = tile->width(), h = tile->height();
        tile->move(width() - w - 100, height() - backHeight - 3 * h - 60 + (h + 20) * i);
        m_tiles.append(tile);
        m_captions.append(caption);
    }
    // In the top right corner of the second tile, above its caption.
    m_reset = new ImageButton(QStringLiteral(":/icon1/usedtime_reset"), QStringLiteral(":/icon1/usedtime_reset_press"),
                              QString(), m_tiles[1]);
    m_reset->setObjectName(QStringLiteral("usedTime.reset"));
    m_reset->setPosition(m_tiles[1]->width() - m_reset->normalPixmap().width(), 0);
    m_reset->raise();
    connect(m_reset, &QAbstractButton::clicked, this, &UsedTimeWidget::slot_btnItemClicked);
    retranslate();
    LOGI("UsedTimeWidget");
}

UsedTimeWidget::~UsedTimeWidget()
{
    LOGI("~UsedTimeWidget");
}

void UsedTimeWidget::retranslate()
{
    const MachineConfig* c = &m_settings;
    // LightTime is taken as seconds: 7530 gives 125 minutes, shown as 2 h 5 min. Left-over seconds
    // are dropped.
    const unsigned minutes = c->LightTime / 60;
    m_captions[0]->setText(tr("UV light: %1 h %2 min").arg(minutes / 60).arg(minutes % 60));
    m_captions[1]->setText(tr("Printed layers: %1").arg(c->PrintLayer));
}

void UsedTimeWidget::slot_btnItemClicked()
{
    auto* popup = new PopupDialog(POPUP_YES_NO, tr("Recount ?"), this);
    showNewPopup(popup);
    connect(popup, &BasePopupWidget::sig_popupClosed, this, &UsedTimeWidget::slot_popupClosed);
}

void UsedTimeWidget::slot_popupClosed(bool yes)
{
    if (!yes)
        return;
    // Only the layer count starts again; LightTime keeps its value. The zero is saved before the
    // captions are filled again.
    m_settings.PrintLayer = 0;
    m_settings.saveUsedTime();
    LOGI("UsedTime: printed layers recounted from 0");
    retranslate();
}

void UsedTimeWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_MAIN_TOOLING);
}
