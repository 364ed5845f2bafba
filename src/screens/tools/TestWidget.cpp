/*
 * Builds a grid of six like buttons and routes their clicks through one slot, which tells them
 * apart by their place in m_buttons. Two indexes are acted on: 1 flips and saves a setting, 5
 * calls the sound function handed in. The caption of button 1 is derived from the setting in
 * retranslate(), so a flip and a language change refresh it the same way.
 */
#include "screens/tools/TestWidget.h"

#include "screens/tools/FactoryStyle.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"

#include <QPixmap>

TestWidget::TestWidget(MachineConfig& settings, std::function<void(int)> playSound, QWidget* parent)
    : BaseWidget(WIDGET_TEST, QString(), parent), m_settings(settings), m_playSound(std::move(playSound))
{
    setObjectName(QStringLiteral("TestWidget"));
    FactoryStyle::applyBackground(this);
    const QPixmap normal =
        QPixmap(QStringLiteral(":/icon/text_button")).scaled(180, 90, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QPixmap pressed = QPixmap(QStringLiteral(":/icon/text_button_press"))
                                .scaled(180, 90, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Two columns 280 apart and three rows 95 apart, with buttons of 180 by 90, span 460 by 280
    // pixels; the offsets centre that block.
    const int left = (width() - 459) / 2;
    const int top = (height() - 279) / 2;
    for (int i = 0; i < 6; ++i) {
        auto* b = new ImageButton(normal, pressed, QPixmap(), this);
        b->setObjectName(QStringLiteral("test.button%1").arg(i));
        b->setGeometry(left + 280 * (i % 2), top + 95 * (i / 2), 180, 90);
        b->setPixelSize(27);
        connect(b, &QAbstractButton::clicked, this, &TestWidget::slot_btnClicked);
        m_buttons.append(b);
    }
    retranslate();
    LOGI("Enter TestWidget");
}

TestWidget::~TestWidget()
{
    LOGI("Leave TestWidget");
}

void TestWidget::retranslate()
{
    m_buttons[1]->setText(m_settings.TestNetFlag ? tr("InsideNet") : tr("OutsideNet"));
    m_buttons[5]->setText(tr("sound"));
}

void TestWidget::slot_btnClicked()
{
    const int index = m_buttons.indexOf(qobject_cast<ImageButton*>(sender()));
    if (index == 1) {
        // Saved at once, then the caption is redrawn from the new value: true reads InsideNet,
        // false OutsideNet.
        m_settings.TestNetFlag = !m_settings.TestNetFlag;
        m_settings.saveGeneral();
        LOGI("TestNetFlag %s (from the next start)", m_settings.TestNetFlag ? "true" : "false");
        retranslate();
    } else if (index == 5 && m_playSound) {
        m_playSound(50);
    }
}

void TestWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_FACTORY);
}
