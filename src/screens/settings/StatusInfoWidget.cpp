#include "StatusInfoWidget.h"

#include "ImageButton.h"
#include "LogWrite.h"
#include "PopupDialog.h"
#include "SignalRepeater.h"
#include "Singleton.h"
#include "Utils.h"
#include "WrapLabel.h"

#include <QFontMetrics>

namespace {
struct Tile {
    const char* normal;
    const char* pressed;
    const char* objectName;
};
const Tile kTiles[4] = {
    {":/icon1/info_web", ":/icon1/info_web", "service.web"},
    {":/icon1/info_phone", ":/icon1/info_phone", "service.phone"},
    {":/icon1/info_mail", ":/icon1/info_mail", "service.mail"},
    {":/icon1/ErrorLogs", ":/icon1/ErrorLogs_press", "service.sendLogs"},
};
}  // namespace

QString StatusInfoWidget::webAddress()
{
    return QStringLiteral(PRINTER_SERVICE_WEB);
}

QString StatusInfoWidget::phoneNumber()
{
    return QStringLiteral(PRINTER_SERVICE_PHONE);
}

QString StatusInfoWidget::mailAddress()
{
    return QStringLiteral(PRINTER_SERVICE_MAIL);
}

StatusInfoWidget::StatusInfoWidget(QWidget* parent) : BaseWidget(WIDGET_STATUS_INFO, QString(), parent)
{
    setObjectName(QStringLiteral("StatusInfoWidget"));
    LOGI("Enter ServiceWidget");
    // The settings screen's tile grid: two columns 40 px apart ending 40 px
    // from the right edge, rows 20 px apart ending 20 px above the back
    // button.
    const int backHeight = backButton()->height();
    for (int i = 0; i < 4; ++i) {
        auto* b = new ImageButton(QString::fromLatin1(kTiles[i].normal), QString::fromLatin1(kTiles[i].pressed),
                                  QString(), this);
        b->setObjectName(QString::fromLatin1(kTiles[i].objectName));
        const QSize tile = b->normalPixmap().size();
        const int pw = tile.width(), ph = tile.height();
        const int x = width() - 2 * pw - 80 + (i % 2) * (pw + 40);
        const int y = height() - backHeight - 3 * ph - 60 + (i / 2) * (ph + 20);
        b->setGeometry(x, y, pw, ph);
        b->setPixelSize(int(ph * 0.25));
        auto* label = new WrapLabel(0, b);
        label->setGeometry(ph, 0, pw - ph, ph);
        label->setContentsMargins(24, 5, 5, 5);
        label->setPixelSize(int(ph * 0.25));
        // Taps on the text reach the tile.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_buttons.append(b);
        m_labels.append(label);
    }
    m_labels[0]->setText(webAddress());
    m_labels[1]->setText(phoneNumber());
    const QFontMetrics fm(m_labels[2]->font());
    m_labels[2]->setText(Utils::wrapText(fm, mailAddress(), m_labels[2]->width() / 2));
    retranslate();
    connect(m_buttons[3], &QAbstractButton::clicked, this, &StatusInfoWidget::slot_btnBtnClicked);
}

void StatusInfoWidget::retranslate()
{
    m_labels[3]->setText(tr("Send error logs"));
}

StatusInfoWidget::~StatusInfoWidget()
{
    LOGI("Leave ServiceWidget");
}

void StatusInfoWidget::slot_btnBtnClicked()
{
    auto* dialog = new PopupDialog(POPUP_YES_NO, tr("Do you want to send error log to Korvane?"), this);
    showNewPopup(dialog);
    connect(dialog, &BasePopupWidget::sig_popupClosed, Singleton<SignalRepeater>::instance(),
            &SignalRepeater::transSendErrorLogToMail);
}

void StatusInfoWidget::slot_btnPopClosed(bool)
{
}

void StatusInfoWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_MAIN_SETTING, QString());
}
