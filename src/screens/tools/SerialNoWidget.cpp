#include "screens/tools/SerialNoWidget.h"

#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "uikit/Keyboard.h"
#include "uikit/LineEdit.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "uikit/PopupDialog.h"
#include "system/UsbStickPath.h"
#include "core/Utils.h"

#include <QFontMetrics>
#include <QRegExp>

SerialNoWidget::SerialNoWidget(UsbStickPath& stick, MachineConfig& settings, const char* devicePath, QWidget* parent)
    : BaseWidget(WIDGET_SERIAL_NO, QString(), parent), m_stick(stick), m_settings(settings)
{
    setObjectName(QStringLiteral("SerialNoWidget"));
    m_keyboard = new Keyboard(devicePath, this);

    const int h = backButton()->normalPixmap().height();
    m_label = new HLLabel(0, this);
    m_label->setObjectName(QStringLiteral("serial.label"));
    m_label->setFontSize(h / 2, true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setGeometry(10, 240, 4 * h, h);

    m_serial = new LineEdit(QString::fromStdString(m_settings.machineSelrial.get()), this);
    m_serial->setObjectName(QStringLiteral("serial.field"));
    m_serial->setPixelSize(h * 8 / 10);
    m_serial->setBackgroundColor(2);
    m_serial->setTextColor(4);
    m_serial->setContentsMargins(5, 0, 5, 0);

    // Ok is the base screen's back button in the look of a text button.
    ImageButton* ok = backButton();
    ok->setPixmaps(QStringLiteral(":/icon1/button"), QStringLiteral(":/icon1/button_press"), QString());
    ok->setPixelSize(h / 2);
    const QSize bs = ok->normalPixmap().size();
    const int okX = (width() - bs.width() * 5 / 2) / 2;
    ok->setGeometry(okX, height() - 50 - bs.height(), bs.width(), bs.height());
    // The back button's separator line belongs to its full-width look.
    for (QWidget* line : ok->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        line->hide();

    m_clear = new ImageButton(QStringLiteral(":/icon1/button"), QStringLiteral(":/icon1/button_press"), QString(), this);
    m_clear->setObjectName(QStringLiteral("serial.clear"));
    m_clear->setPixelSize(h / 2);
    m_clear->setGeometry(okX + bs.width() * 3 / 2, ok->y(), bs.width(), bs.height());

    connect(m_serial, &QAbstractButton::clicked, this, &SerialNoWidget::slot_edtSerialClicked);
    connect(m_clear, &QAbstractButton::clicked, this, &SerialNoWidget::slot_btnClearClicked);
    // Emitted on the reader's thread: delivered queued on this one.
    connect(m_keyboard, &Keyboard::inputEvent, this, &SerialNoWidget::slot_inputEvent);
    retranslate();
    // Without a device (opened from the home screen) the reader only logs;
    // the on-screen keyboard still works.
    const int started = m_keyboard->start();
    if (started != 1)
        LOGW("Serial number screen: no scanner or keyboard (%d)", started);
    LOGI("Enter SerialNoWidget");
}

SerialNoWidget::~SerialNoWidget()
{
    m_keyboard->stop();
    delete m_keyboard;
    m_keyboard = nullptr;
    LOGI("Leave SerialNoWidget");
}

void SerialNoWidget::retranslate()
{
    m_label->setText(tr("Machine") + QLatin1Char(':'));
    backButton()->setText(tr("Ok"));
    m_clear->setText(tr("Clear"));
    // The field starts 10 px after the label's text and ends 30 px before
    // the right edge.
    const int x = m_label->x() + QFontMetrics(m_label->textFont()).horizontalAdvance(m_label->text()) + 10;
    m_serial->setGeometry(x, m_label->y(), width() - 30 - x, m_label->height());
}

QString SerialNoWidget::inputText() const
{
    return m_serial->storedText();
}

void SerialNoWidget::setInputText(const QString& text)
{
    m_serial->setText(text);
}

bool SerialNoWidget::isValidSerial(const QString& serial)
{
    return QRegExp(QStringLiteral("[A-Za-z0-9-]{1,32}")).exactMatch(serial);
}

bool SerialNoWidget::hasHardwareReader() const
{
    return m_keyboard && m_keyboard->isRunning();
}

void SerialNoWidget::slot_edtSerialClicked()
{
    changeWidget(WIDGET_INPUT, QStringLiteral("machine"));
}

void SerialNoWidget::slot_btnClearClicked()
{
    m_serial->setText(QString());
}

void SerialNoWidget::slot_inputEvent(const QString& code)
{
    // Each scanned or typed line replaces the whole field.
    m_serial->setText(code);
}

void SerialNoWidget::slot_btnBackClicked()
{
    const QString serial = m_serial->storedText();
    // The serial becomes part of file and archive names: only a plain one
    // is stored.
    if (!isValidSerial(serial)) {
        LOGW("Serial number refused: %zu characters, not 1 to 32 letters, digits or '-'",
             static_cast<size_t>(serial.size()));
        showNewPopup(new PopupDialog(POPUP_OK, tr("The serial number must be 1 to 32 letters, digits or '-'."), this));
        return;
    }
    m_settings.machineSelrial = serial.toLatin1().toStdString();
    m_settings.saveSerial();
    LOGI("Machine serial stored: %s", serial.toLatin1().constData());

    // The flag is a file on a stick; without a stick there is none.
    const QString usb = m_stick.usbPath();
    if (!usb.isEmpty() && Utils::isFileExist(Utils::joinPath(usb, QStringLiteral("serial_flag")))) {
        LOGI("%s: H %d", Q_FUNC_INFO, __LINE__);
        showNewPopup(new PopupDialog(POPUP_MESSAGE, tr("Remove 'serial_flag' file and restart"), this));
        return;
    }
    changeWidget(WIDGET_STARTUP_MOVIE);
}
