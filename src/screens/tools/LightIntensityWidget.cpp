/*
 * Shows four picture buttons in a two by two block and answers a tap by changing the screen. The
 * buttons share one slot, which tells them apart by their place in m_buttons, so the order of
 * creation decides which one is live.
 */
#include "screens/tools/LightIntensityWidget.h"

#include "screens/tools/FactoryStyle.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"

LightIntensityWidget::LightIntensityWidget(QWidget* parent) : BaseWidget(WIDGET_LIGHT_INTENSITY, QString(), parent)
{
    setObjectName(QStringLiteral("LightIntensityWidget"));
    FactoryStyle::applyBackground(this);
    useSecondaryBackButton();
    for (int i = 0; i < 4; ++i) {
        auto* b = new ImageButton(QStringLiteral(":/icon1/text_button2"), QStringLiteral(":/icon1/text_button2_press"),
                                  QString(), this);
        b->setObjectName(QStringLiteral("light.menu%1").arg(i));
        const QSize s = b->normalPixmap().size();
        b->resize(s);
        // Centres two buttons with 20 pixels between them: in a width of 800 with buttons 300
        // wide, left is 90 and the second column starts at 410.
        const int left = (width() - 2 * s.width() - 20) / 2;
        b->setPosition(left + (s.width() + 20) * (i % 2), 49 + (s.height() + 50) * (i / 2));
        b->setPixelSize(int(0.4 * s.height()));
        // Two lines where a language's word is long.
        b->setElideMode(Qt::ElideRight, Qt::TextWordWrap);
        b->setTextAlignment(Qt::AlignCenter, 2);
        connect(b, &QAbstractButton::clicked, this, &LightIntensityWidget::slot_btnClicked);
        m_buttons.append(b);
    }
    retranslate();
    LOGI("Enter LightIntensityWidget");
}

LightIntensityWidget::~LightIntensityWidget()
{
    LOGI("Leave LightIntensityWidget");
}

void LightIntensityWidget::retranslate()
{
    // Index 2 lands in column 2 % 2 = 0 and row 2 / 2 = 1; slot_btnClicked() tests the same index.
    m_buttons[2]->setText(tr("Duty Cycle"));
}

void LightIntensityWidget::slot_btnClicked()
{
    // The other three buttons have no text and do nothing.
    if (sender() == m_buttons[2])
        changeWidget(WIDGET_LIGHT_CURRENT);
}

void LightIntensityWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_FACTORY);
}
