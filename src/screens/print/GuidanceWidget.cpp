#include "screens/print/GuidanceWidget.h"

#include "uikit/HLLabel.h"
#include "core/PathManager.h"
#include "core/Singleton.h"
#include "core/Utils.h"

#include <QLabel>
#include <QPixmap>

GuidanceWidget::GuidanceWidget(QWidget* parent) : BaseWidget(WIDGET_GUIDANCE, QString(), parent)
{
    setObjectName(QStringLiteral("GuidanceWidget"));
    auto* text = m_text = new HLLabel(0, this);
    text->setObjectName(QStringLiteral("guidance.text"));
    text->setFontSize(24, true);
    text->setAlignment(Qt::AlignCenter);
    text->setGeometry(QRect(QPoint(0, 60), QPoint(width() - 1, 99)));
    retranslate();

    auto* qr = new QLabel(this);
    qr->setObjectName(QStringLiteral("guidance.qr"));
    qr->setGeometry(QRect(QPoint(382, 120), QPoint(641, 379)));
    qr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    qr->setPixmap(QPixmap(Utils::joinPath(Singleton<PathManager>::instance()->get(PATH_APP),
                                          QStringLiteral("Guidance_QRcode.png"))));
    qr->show();
}

void GuidanceWidget::retranslate()
{
    m_text->setText(tr("Please scan the QR code for the Guidance"));
}

void GuidanceWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_MAIN_TOOLING);
}
