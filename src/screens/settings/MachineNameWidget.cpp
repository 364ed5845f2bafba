/*
 * Edits the printer's name in two steps. m_text holds the whole name: it starts from the settings,
 * goes to the keyboard through inputText and comes back through setInputText, while the button
 * shows only a shortened copy. Nothing is stored until OK is tapped, so leaving with Back drops a
 * typed name. After OK the screen stays open.
 */
#include "screens/settings/MachineNameWidget.h"

#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "uikit/NativeButton.h"
#include "system/MachineNameNotice.h"

MachineNameWidget::MachineNameWidget(MachineConfig& settings, MachineNameNotice& name, QWidget* parent)
    : BaseWidget(WIDGET_MACHINE_NAME, QString(), parent), m_settings(settings), m_announce(name)
{
    setObjectName(QStringLiteral("MachineNameWidget"));
    m_prompt = new HLLabel(0, this);
    m_prompt->setObjectName(QStringLiteral("name.prompt"));
    m_prompt->setFontSize(30, false);
    m_prompt->setAlignment(Qt::AlignCenter);
    m_prompt->setGeometry(0, 74, 1024, 40);

    m_name = new NativeButton(this);
    m_name->setObjectName(QStringLiteral("name.edit"));
    m_name->setGeometry(212, 150, 600, 80);
    m_name->setStyleSheet(QStringLiteral(
        "QPushButton{border: 3px solid #3F8CF3; border-radius: 8px;color: #FFFFFF; font: 30px;}"
        "QPushButton::pressed{border: 3px solid #FFFFFF; border-radius: 8px;}"));

    m_ok = new ImageButton(QStringLiteral(":/icon1/button"), QStringLiteral(":/icon1/button_press"),
                           QStringLiteral(":/icon1/button_disable"), this);
    m_ok->setObjectName(QStringLiteral("name.ok"));
    // As large as its image, centred where the 240 x 70 button was.
    const QSize okSize = m_ok->normalPixmap().size();
    // Centres the button on (512, 345) whatever its image measures: an image of 200 x 60 would be
    // placed at (412, 315).
    m_ok->setGeometry(512 - okSize.width() / 2, 345 - okSize.height() / 2, okSize.width(), okSize.height());
    m_ok->setPixelSize(30);
    m_ok->setTextColors(0, 0);
    m_ok->setText(QStringLiteral("OK"));

    m_text = QString::fromStdString(m_settings.MachineName.get());
    m_name->setElidedText(m_text, Qt::ElideRight);
    connect(m_name, &QAbstractButton::clicked, this, &MachineNameWidget::slot_btnClicked);
    connect(m_ok, &QAbstractButton::clicked, this, &MachineNameWidget::slot_btnClicked);
    retranslate();
    LOGI("Enter MachineNameWidget");
}

MachineNameWidget::~MachineNameWidget()
{
    LOGI("Leave MachineNameWidget");
}

void MachineNameWidget::retranslate()
{
    m_prompt->setText(tr("Enter a new name:"));
}

QString MachineNameWidget::inputText() const
{
    return m_text;
}

void MachineNameWidget::setInputText(const QString& text)
{
    // The full text has to be kept apart from the button, whose elided text could not be turned
    // back into the name.
    m_text = text;
    m_name->setElidedText(text, Qt::ElideRight);
}

void MachineNameWidget::slot_btnClicked()
{
    // Both buttons share this slot and the sender decides: the name button leads to the keyboard,
    // OK stores.
    if (sender() == m_name) {
        changeWidget(WIDGET_INPUT, QString());
        return;
    }
    if (sender() != m_ok)
        return;
    // Stored as UTF-8, which is what the constructor's fromStdString expects when it reads the
    // name back.
    m_settings.MachineName = m_text.toUtf8().toStdString();
    m_settings.saveGeneral();
    // Comes after the save, so a receiver that reads the settings on this signal finds the new
    // name there.
    m_announce.announce(m_text);
}

void MachineNameWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_MAIN_SETTING, QString());
}
