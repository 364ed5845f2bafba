/*
 * Fills a four-tile grid with three contact texts and one action. The contact tiles are for
 * reading and have no click handler; the fourth asks a question and hands its closing signal to
 * the application-wide repeater, so nothing is archived or mailed here.
 */
#include "screens/settings/StatusInfoWidget.h"

#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "uikit/PopupDialog.h"
#include "screens/settings/SettingsTiles.h"
#include "core/SignalRepeater.h"
#include "core/Singleton.h"
#include "core/Utils.h"
#include "uikit/WrapLabel.h"

#include <QFontMetrics>

namespace {
// The order is fixed: the constructor and retranslate() address the tiles by index, 3 being the
// log tile.
const SettingsTiles::Tile kTiles[4] = {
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
    SettingsTiles::build(this, kTiles, 4, m_buttons, m_labels);
    m_labels[0]->setText(webAddress());
    m_labels[1]->setText(phoneNumber());
    const QFontMetrics fm(m_labels[2]->font());
    // The address is broken to half the label's width, measured in the label's own font.
    m_labels[2]->setText(Utils::wrapText(fm, mailAddress(), m_labels[2]->width() / 2));
    retranslate();
    connect(m_buttons[3], &QAbstractButton::clicked, this, &StatusInfoWidget::slot_btnBtnClicked);
}

// The contact texts are the same in each language, so the log tile alone is set again.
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
    // Connected straight to the repeater's signal; this screen does not handle the answer itself.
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
