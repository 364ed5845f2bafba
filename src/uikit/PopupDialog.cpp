/*
 * Builds popups for a 1024x600 screen, with the kind fixed at construction deciding the layout,
 * the buttons and their texts. The constructor runs initLayout(), which creates the widgets and
 * then labels the buttons, before it sets the message and shows the popup. Later calls may add an
 * icon, replace the button texts or move the progress display. A click is only reported, through
 * sig_popupClosed with true or false, and the receiver acts on it. A separate inert form has no
 * layout, sends no signals and is not counted.
 */
#include "uikit/PopupDialog.h"

#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "uikit/NativeButton.h"
#include "core/Utils.h"

#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTextEdit>
#include <QTextStream>

// Number of popups alive now, inert ones left out; here it only feeds the log.
int PopupDialog::s_count = 0;

namespace {
QString& appDir()
{
    static QString dir;
    return dir;
}

// Draws a thin grey separator as a child of parent, in the parent's coordinates.
void addLine(QWidget* parent, const QRect& r)
{
    auto* line = new QFrame(parent);
    line->setGeometry(r);
    line->setStyleSheet(QStringLiteral("background-color: #EBEBEB;"));
    line->setFocusPolicy(Qt::NoFocus);
    line->setEnabled(true);
    line->show();
}
}  // namespace

void PopupDialog::setAppDirectory(const QString& dir)
{
    appDir() = dir;
}

QString PopupDialog::appDirectory()
{
    // An empty directory means the default, so setting an empty string restores the folder of the
    // executable.
    return appDir().isEmpty() ? QCoreApplication::applicationDirPath() : appDir();
}

PopupDialog::PopupDialog(int kind, const QString& msg, QWidget* parent) : BasePopupWidget(parent), m_kind(kind)
{
    // The layout must come first: it creates the buttons and places the label that receives the
    // message.
    initLayout();
    setText(msg);
    show();
    ++s_count;
    LOGI("Enter PopupDialog[%i] Count(%i)", m_kind, s_count);
}

PopupDialog::PopupDialog(Inert) : BasePopupWidget(nullptr), m_kind(-1), m_counted(false)
{
    setObjectName(QStringLiteral("InertPopup"));
    blockSignals(true);
    hide();
}

PopupDialog::~PopupDialog()
{
    if (m_counted) {
        // Logged before the decrement, so the count still includes this popup: a lone one logs 1
        // both on entering and on leaving.
        LOGI("Leave PopupDialog[%i] Count(%i)", m_kind, s_count);
        --s_count;
    }
}

// Creates a text button on the body with a 2 pixel line along its top edge. The font follows the
// height: a 75 pixel button gets int(33.75) = 33 pixels.
ImageButton* PopupDialog::makeButton(const QRect& geometry, const QString& text)
{
    // The button images are not shipped: the buttons show only their text.
    auto* b = new ImageButton(QStringLiteral(":/icon1/NULL"), QStringLiteral(":/icon1/NULL_press"),
                              QStringLiteral(":/icon1/NULL_disable"), m_body);
    b->setGeometry(geometry);
    // Dark blue on the white body (the lighter blue reaches only 3.5:1).
    b->setTextColors(7, 6);
    b->setPixelSize(int(0.45 * geometry.height()));
    b->setText(text);
    addLine(b, QRect(0, 0, geometry.width(), 2));
    b->show();
    return b;
}

// Creates and places the widgets of m_kind. The body takes the size of its background picture and
// is centred on the screen, and the other sizes mostly derive from that picture, so a new picture
// moves them too.
void PopupDialog::initLayout()
{
    switch (m_kind) {
    case POPUP_OK: {
        m_body->setPixmaps(QStringLiteral(":/bg1/pop"), QStringLiteral(":/bg1/pop"), QStringLiteral(":/bg1/pop"));
        const int W = m_body->normalPixmap().width();
        const int H = m_body->normalPixmap().height();
        m_body->setGeometry((1024 - W) / 2, (600 - H) / 2, W, H);
        // The button fills the lowest quarter. With a picture 300 high it starts at 225 and is 75
        // high, and the text takes rows 75 to 214, leaving as much room above it as the button
        // takes below.
        const int by = int(0.75 * H);
        m_btnI = makeButton(QRect(0, by, W, int(0.25 * H)), QString());
        m_btnI->setObjectName(QStringLiteral("popupButtonI"));
        const int bh = m_btnI->height();
        m_textLabel->setGeometry(QRect(QPoint(10, bh), QPoint(W - 1, by - 11)));
        setTextPixelSize(int(0.3 * bh));
        connect(m_btnI, &QAbstractButton::clicked, this, &PopupDialog::slot_btnIClicked);
        break;
    }
    case POPUP_MESSAGE: {
        m_body->setPixmaps(QStringLiteral(":/bg1/popup"), QStringLiteral(":/bg1/popup"),
                           QStringLiteral(":/bg1/popup"));
        const int W = m_body->normalPixmap().width();
        const int H = m_body->normalPixmap().height();
        m_body->setGeometry((1024 - W) / 2, (600 - H) / 2, W, H);
        m_cornerButton->hide();
        m_textLabel->setGeometry(QRect(QPoint(10, 10), QPoint(W - 1, H - 1)));
        m_textLabel->setAlignment(Qt::AlignCenter);
        setTextPixelSize(int(0.15 * H));
        // Closing this kind also deletes it, so it must be created with new and its pointer must
        // not be used after the close.
        setAttribute(Qt::WA_DeleteOnClose);
        break;
    }
    case POPUP_YES_NO:
    case POPUP_FORGET_CANCEL:
    case POPUP_PROGRESS: {
        m_body->setPixmaps(QStringLiteral(":/bg1/pop"), QStringLiteral(":/bg1/pop"), QStringLiteral(":/bg1/pop"));
        const int W = m_body->normalPixmap().width();
        const int H = m_body->normalPixmap().height();
        m_body->setGeometry((1024 - W) / 2, (600 - H) / 2, W, H);
        const int by = int(0.75 * H);
        const int bh = int(0.25 * H);
        // Both buttons get the same whole width, so an odd picture width leaves its last column
        // free: 401 gives two buttons of 200.
        const int half = int(0.5 * W);
        m_btnI = makeButton(QRect(QPoint(0, by), QPoint(half - 1, by + bh - 1)), QString());
        m_btnI->setObjectName(QStringLiteral("popupButtonI"));
        m_btnII = makeButton(QRect(QPoint(half, by), QPoint(2 * half - 1, by + bh - 1)), QString());
        m_btnII->setObjectName(QStringLiteral("popupButtonII"));
        addLine(m_btnII, QRect(0, 0, 2, m_btnII->height()));
        // The text starts half a button height down and ends just above the buttons. With a
        // picture 300 high, textTop is 37 and the last row is 37 + 187 - 1 = 223, while the
        // buttons start at 225.
        const int textTop = int(0.5 * m_btnI->height());
        m_textLabel->setGeometry(QRect(QPoint(10, textTop),
                                       QPoint(W - 1, textTop + int(by - 0.5 * m_btnI->height()) - 1)));
        setTextPixelSize(int(0.3 * m_btnI->height()));
        connect(m_btnI, &QAbstractButton::clicked, this, &PopupDialog::slot_btnIClicked);
        connect(m_btnII, &QAbstractButton::clicked, this, &PopupDialog::slot_btnIIClicked);

        // The progress kind keeps the two buttons but replaces the text area by fixed rows:
        // message 60 to 89, percentage 108 to 147, bar 160 to 167, amount 180 to 209. These do not
        // scale with the picture.
        if (m_kind == POPUP_PROGRESS) {
            m_textLabel->setGeometry(QRect(QPoint(0, 60), QPoint(W - 1, 89)));
            m_textLabel->setAlignment(Qt::AlignCenter);
            setTextPixelSize(24);

            m_percent = new HLLabel(6, m_body);
            m_percent->setObjectName(QStringLiteral("popupPercent"));
            m_percent->setFontSize(32, true);
            m_percent->setGeometry(QRect(QPoint(0, 108), QPoint(W - 1, 147)));
            m_percent->setAlignment(Qt::AlignCenter);
            m_percent->show();

            m_progress = new QProgressBar(m_body);
            m_progress->setObjectName(QStringLiteral("popupProgress"));
            m_progress->setGeometry(QRect(QPoint(40, 160), QPoint(W - 41, 167)));
            m_progress->setRange(0, 100);
            // The percentage has its own label, so the bar draws no text.
            m_progress->setTextVisible(false);
            m_progress->setStyleSheet(QStringLiteral(
                "QProgressBar{border-radius: 5px;text-align: center;font: 1pt;background-color: #EEEEEE;}"
                "QProgressBar::chunk{background-color: #3E86FE;}"));
            m_progress->show();

            m_amount = new HLLabel(4, m_body);
            m_amount->setObjectName(QStringLiteral("popupAmount"));
            m_amount->setFontSize(24, false);
            const QRect bar = m_progress->geometry();
            // Spans the same columns as the bar: the bar is W - 80 wide, so the right edge is W -
            // 80 + 39 = W - 41.
            m_amount->setGeometry(QRect(QPoint(40, bar.y() + 20), QPoint(bar.width() + 39, bar.y() + 49)));
            m_amount->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
            m_amount->show();
        }
        break;
    }
    case POPUP_LICENSES: {
        // The text and its button are children of the popup itself, not of the body, and fill the
        // screen: rows 0 to 519 for the text, 520 to 599 for the button.
        m_licences = new QTextEdit(this);
        m_licences->setObjectName(QStringLiteral("licenceText"));
        m_licences->setGeometry(QRect(QPoint(0, 0), QPoint(1023, 519)));
        m_licences->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_licences->setReadOnly(true);
        QFont textFont(Utils::getFontFamily());
        textFont.setPixelSize(20);
        m_licences->setFont(textFont);
        QFile f(appDirectory() + QStringLiteral("/open_source_software_licenses.txt"));
        if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&f);
            // Set before reading, so the file is decoded as UTF-8 whatever the system locale is.
            in.setCodec("UTF-8");
            m_licences->setPlainText(in.readAll());
        } else {
            m_licences->setPlainText(QStringLiteral("File not exist!"));
        }
        m_licences->show();

        // This button is not stored in m_btnI, so setButtonTexts() cannot relabel it.
        auto* ok = new NativeButton(this);
        ok->setObjectName(QStringLiteral("licenceOk"));
        ok->setGeometry(QRect(QPoint(0, 520), QPoint(1023, 599)));
        ok->setText(QStringLiteral("OK"));
        ok->setStyleSheet(QStringLiteral(
            "QPushButton{border: 2px solid #8f8f91;border-radius: 6px;"
            "background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #f6f7fa, stop: 1 #dadbde);"
            "min-width: 80px;font: 30px;}"
            "QPushButton:pressed{background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, "
            "stop: 0 #dadbde, stop: 1 #f6f7fa);}"
            "QPushButton:flat{border: none;}"
            "QPushButton:default{border-color: navy;}"));
        ok->show();
        connect(ok, &QPushButton::clicked, this, &PopupDialog::slot_btnIClicked);
        break;
    }
    default:
        break;
    }
    // Must stay after the switch, because it uses the buttons created there.
    setKindButtonTexts();
}

void PopupDialog::setKindButtonTexts()
{
    switch (m_kind) {
    case POPUP_OK:
        m_btnI->setText(tr("Ok"));
        break;
    case POPUP_YES_NO:
        m_btnI->setText(tr("Yes"));
        m_btnII->setText(tr("No"));
        break;
    case POPUP_FORGET_CANCEL:
        m_btnI->setText(tr("Forget"));
        m_btnII->setText(tr("Cancel"));
        break;
    case POPUP_PROGRESS:
        m_btnI->setText(tr("Minimize"));
        m_btnII->setText(tr("Abort"));
        break;
    default:
        break;
    }
}

void PopupDialog::retranslate()
{
    // Texts given through setButtonTexts() survive a language change; whoever set them has to
    // translate them again.
    if (!m_ownButtonTexts)
        setKindButtonTexts();
}

void PopupDialog::setText(QString text)
{
    m_textLabel->setText(text);
}

// Puts a picture above the message and moves the message below it. An empty path or a kind other
// than the three listed changes nothing.
void PopupDialog::setIcon(const QString& icon)
{
    if (icon.isEmpty())
        return;
    if (m_kind != POPUP_OK && m_kind != POPUP_MESSAGE && m_kind != POPUP_YES_NO)
        return;
    const QPixmap pm(icon);
    // The same picture serves all three states, so it looks the same when pressed.
    auto* b = new ImageButton(pm, pm, pm, m_body);
    b->setObjectName(QStringLiteral("popupIcon"));
    const int W = m_body->width();
    const int H = m_body->height();
    // Centred across the body, with half the picture's height left free above it: a picture 40
    // high takes rows 20 to 59 and the text starts at 60.
    b->setGeometry(int((W - pm.width()) * 0.5), int(pm.height() * 0.5), pm.width(), pm.height());
    // Needed because the popup is already visible by now, and a child added later stays hidden
    // until shown.
    b->show();
    m_textLabel->setGeometry(QRect(QPoint(0, b->geometry().bottom() + 1), QPoint(W - 1, H - 1)));
    m_textLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
}

void PopupDialog::setButtonTexts(const QString& first, const QString& second, int firstSize, int secondSize)
{
    // An empty first text cancels the whole call, so the second text and the sizes are ignored as
    // well.
    if (first.isEmpty())
        return;
    m_ownButtonTexts = true;
    if (m_btnI) {
        m_btnI->setText(first);
        // A size of zero or less keeps the size derived from the button's height.
        if (firstSize > 0)
            m_btnI->setPixelSize(firstSize);
    }
    if (m_btnII) {
        m_btnII->setText(second);
        if (secondSize > 0)
            m_btnII->setPixelSize(secondSize);
    }
}

void PopupDialog::setTotal(double megabytes)
{
    // Only stored; the amount label shows the new total at the next setProgress().
    m_total = megabytes;
}

// Takes the finished share from 0 to 1, since the bar's range is 0 to 100 percent.
void PopupDialog::setProgress(float fraction)
{
    // The bar and its two labels are created only for this kind.
    if (m_kind != POPUP_PROGRESS)
        return;
    // Whole percents, cut down as before, but without the float's rounding
    // error: 0.53 is 53 %, not 52 %.
    const int value = int(double(fraction) * 100 + 1e-4);
    m_progress->setValue(value);
    // With a total of 80, a fraction of 0.25 shows "20.00/80.00M".
    m_amount->setText(QStringLiteral("%1/%2M").arg(fraction * m_total, 0, 'f', 2).arg(m_total, 0, 'f', 2));
    m_percent->setText(QStringLiteral("%1%").arg(value));
}

// Reports true for Ok, Yes, Forget, Minimize and the licence button.
void PopupDialog::slot_btnIClicked()
{
    emit sig_popupClosed(true);
}

// Reports false for No, Cancel and Abort.
void PopupDialog::slot_btnIIClicked()
{
    emit sig_popupClosed(false);
}
