/*
 * Shows an on-screen keyboard and hands the typed text back to the widget that asked for it. Two
 * panels share the space: one with letters, and one whose keys are relabelled for digits or for
 * pages of signs. setPage() switches between them and keeps m_mainFlag, m_digitPage and m_signPage
 * in step, and the key slots read these flags to decide what a key means. The text itself lives in
 * m_text, and both the OK key and the back key leave through finishInput(), which tidies and
 * checks it before changing widget.
 */
#include "uikit/InputWidget.h"

#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "uikit/LineEdit.h"
#include "core/LogWrite.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "uikit/TankTable.h"

#include <QPalette>
#include <QPixmap>

namespace {
const int kKeyGap = 10;
}  // namespace

const QStringList& InputWidget::letters()
{
    // Split once and shared by reference. The order is that of the three key rows, and the shift
    // key relies on it to match each string with the key at the same index in m_letterKeys.
    static const QStringList l = QStringLiteral("q w e r t y u i o p a s d f g h j k l z x c v b n m").split(' ');
    return l;
}

const QStringList& InputWidget::digits()
{
    // Nine entries for the nine keys of the grid; zero is missing because it has its own key in
    // the bottom row.
    static const QStringList d = QStringLiteral("1 2 3 4 5 6 7 8 9").split(' ');
    return d;
}

const QStringList& InputWidget::signs()
{
    // Position decides where a sign appears: index / 9 is the page and index % 9 the key. An entry
    // inserted in the middle shifts all later ones, and the page count in m_signPageCount has to
    // fit the 32 entries.
    static const QStringList s = {
        ",", "~",  "!",  "?", "#", "$", "%", "^", "&",   // page 0
        "(", ")",  "<",  ">", "-", "_", "+", "=", ":",   // page 1
        ";", "'",  "\"", "\\", "/", "[", "]", "{", "}",  // page 2
        "|", "`",  "~",  "@", "*",                       // page 3
    };
    return s;
}

InputWidget::InputWidget(const QString& text, WidgetType caller, QWidget* parent)
    : BaseWidget(WIDGET_INPUT, QStringLiteral("InputWidget"), parent), m_caller(caller), m_initialText(text)
{
    setObjectName(QStringLiteral("InputWidget"));
    // The keys and the text field are created here, so this has to run before setPage() and
    // setText(), which use them. The hint and the OK key are left as they are until the first
    // edit, since setting the text here does not go through updateMachineNameState().
    initLayout();
    setPage(true, false);
    m_text->setText(text);
    LOGI("Enter InputWidget");
}

InputWidget::~InputWidget()
{
    LOGI("Leave InputWidget");
}

ImageButton* InputWidget::key(QWidget* parent, const char* name, const QString& base, const QString& caption,
                              int pixelSize)
{
    // The pressed image is found by name, so each base image needs a partner ending in _press.
    auto* b = new ImageButton(base, base + QStringLiteral("_press"), QString(), parent);
    b->setObjectName(QLatin1String(name));
    // Gives the button the size of its image straight away, because the callers read width() and
    // height() to work out the final position.
    b->setPosition(0, 0);
    b->setPixelSize(pixelSize);
    b->setTextColors(0, 0);
    b->setText(caption);
    return b;
}

void InputWidget::initLayout()
{
    // The keyboard has its own back keys, which first return from the number panel to the letters.
    backButton()->hide();

    m_ok = new ImageButton(QStringLiteral(":/kb/kb_ok"), QStringLiteral(":/kb/kb_ok_press"),
                           QStringLiteral(":/kb/kb_ok_disable"), this);
    m_ok->setObjectName(QStringLiteral("kbOk"));
    m_ok->setPosition(width() - m_ok->normalPixmap().width() - 60, 40);
    connect(m_ok, &QAbstractButton::clicked, this, &InputWidget::slot_btnFinishClicked);

    m_text = new LineEdit(this);
    m_text->setObjectName(QStringLiteral("kbText"));
    // A QRect made from two corner points includes both, so the field is 855 - 60 + 1 = 796 wide
    // and 123 - 40 + 1 = 84 high. The hint and the mask button are its children and are placed
    // from this size, so it must be set before them.
    m_text->setGeometry(QRect(QPoint(60, 40), QPoint(855, 123)));
    m_text->setMasked(false);
    m_text->setFrameColor(6);
    m_text->setTextColor(0);
    m_text->setBackgroundColor(9);
    m_text->setContentsMargins(5, 0, 5, 0);
    m_text->setPixelSize(m_ok->normalPixmap().height() / 2);

    m_hint = new HLLabel(8, m_text);
    m_hint->setObjectName(QStringLiteral("kbHint"));
    m_hint->setGeometry(24, 0, m_text->width(), m_text->height());
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_hint->setFontSize(32, false);
    m_hint->hide();

    m_mask = new ImageButton(QStringLiteral(":/kb/kb_asterisk_hide"), QString(), QString(), m_text);
    m_mask->setObjectName(QStringLiteral("kbMask"));
    m_mask->setPosition(m_text->width() - m_mask->normalPixmap().width() + 1,
                        (m_text->height() - m_mask->normalPixmap().height()) / 2);
    connect(m_mask, &QAbstractButton::clicked, this, &InputWidget::slot_btnAsteriskClicked);

    // An image-less button over the screen's top-left corner that toggles
    // the mask too.
    m_cornerMask = new ImageButton(this);
    m_cornerMask->setObjectName(QStringLiteral("kbCornerMask"));
    m_cornerMask->setGeometry(0, 0, 100, 30);
    connect(m_cornerMask, &QAbstractButton::clicked, this, &InputWidget::slot_btnAsteriskClicked);

    initLettersPanel();
    initNumberPanel();
    // Comes after the hint has been created, because it sets the hint's text.
    retranslate();
}

void InputWidget::initLettersPanel()
{
    const QPixmap bg(QStringLiteral(":/kb/kb"));
    m_lettersPanel = new QWidget(this);
    m_lettersPanel->setObjectName(QStringLiteral("kbLetters"));
    // Without this a plain child widget does not paint the palette's window brush, and the panel's
    // background image would not appear.
    m_lettersPanel->setAutoFillBackground(true);
    QPalette pal = m_lettersPanel->palette();
    pal.setBrush(QPalette::Window, bg);
    m_lettersPanel->setPalette(pal);
    m_lettersPanel->setGeometry((width() - bg.width()) / 2, height() - bg.height(), bg.width(), bg.height());

    // Each row takes the letters from rowStart up to but not including rowEnd: 10, 9 and 7 keys.
    // The lower rows start further right, since they are shorter.
    const int rowStart[3] = {0, 10, 19};
    const int rowEnd[3] = {10, 19, 26};
    const int rowX[3] = {27, 77, 175};
    const int rowY[3] = {27, 125, 223};
    const QStringList& l = letters();
    for (int r = 0; r < 3; ++r) {
        for (int i = rowStart[r]; i < rowEnd[r]; ++i) {
            const QByteArray name = "kbKey_" + l[i].toLatin1();
            ImageButton* b = key(m_lettersPanel, name.constData(), QStringLiteral(":/kb/kb_item"), l[i],
                                 int(0.55 * 88));
            const int p = b->width() + kKeyGap;
            // Index 11, the letter s, is in row 1 at place 11 - 10 = 1, so it lands one key width
            // plus a gap to the right of x = 77.
            b->setPosition(rowX[r] + p * (i - rowStart[r]), rowY[r]);
            // All character keys share one slot, which types the caption of the key that sent the
            // signal. The caption is therefore the input, not just a label.
            connect(b, &QAbstractButton::clicked, this, &InputWidget::slot_btnItemClicked);
            m_letterKeys << b;
        }
    }

    const int panelH = m_lettersPanel->height();
    // The remaining keys are placed from one another, so the order of creation counts: shift and
    // sign need this one, space needs sign, and delete and dot need back.
    m_number = key(m_lettersPanel, "kbNumber", QStringLiteral(":/kb/kb_item2"), QStringLiteral("123"));
    m_number->setPosition(27, panelH - m_number->height() - 27);
    connect(m_number, &QAbstractButton::clicked, this, &InputWidget::slot_btnNumberClicked);

    m_shift = key(m_lettersPanel, "kbShift", QStringLiteral(":/kb/kb_shift_lower"));
    m_shift->setPosition(27, m_number->y() - kKeyGap - m_shift->height());
    connect(m_shift, &QAbstractButton::clicked, this, &InputWidget::slot_btnShiftClicked);

    m_sign = key(m_lettersPanel, "kbSign", QStringLiteral(":/kb/kb_item2"), QStringLiteral("%~*"), 48 - 5);
    m_sign->setPosition(m_number->x() + m_number->width() + kKeyGap, m_number->y());
    connect(m_sign, &QAbstractButton::clicked, this, &InputWidget::slot_btnSignClicked);

    m_space = key(m_lettersPanel, "kbSpace", QStringLiteral(":/kb/kb_space"));
    m_space->setPosition(m_sign->x() + m_sign->width() + kKeyGap, m_number->y());
    connect(m_space, &QAbstractButton::clicked, this, &InputWidget::slot_btnSpaceClicked);

    m_back = key(m_lettersPanel, "kbBack", QStringLiteral(":/kb/kb_back"));
    m_back->setPosition(m_lettersPanel->width() - m_back->width() - 26, m_number->y());
    connect(m_back, &QAbstractButton::clicked, this, &InputWidget::slot_btnBackClicked);

    m_delete = key(m_lettersPanel, "kbDelete", QStringLiteral(":/kb/kb_delete"));
    // Stacked above the back key and aligned with its left edge, as shift is above the number key.
    m_delete->setPosition(m_back->x(), m_back->y() - kKeyGap - m_delete->height());
    connect(m_delete, &QAbstractButton::clicked, this, &InputWidget::slot_btnDeleteClicked);

    m_dot = key(m_lettersPanel, "kbDot", QStringLiteral(":/kb/kb_item2"), QStringLiteral("."));
    m_dot->setPosition(m_back->x() - kKeyGap - m_dot->width(), m_number->y());
    connect(m_dot, &QAbstractButton::clicked, this, &InputWidget::slot_btnItemClicked);
}

void InputWidget::initNumberPanel()
{
    const QPixmap bg(QStringLiteral(":/kb/kb2"));
    m_numberPanel = new QWidget(this);
    m_numberPanel->setObjectName(QStringLiteral("kbNumbers"));
    m_numberPanel->setAutoFillBackground(true);
    QPalette pal = m_numberPanel->palette();
    pal.setBrush(QPalette::Window, bg);
    m_numberPanel->setPalette(pal);
    m_numberPanel->setGeometry((width() - bg.width()) / 2, height() - bg.height() - 2, bg.width(), bg.height());
    m_numberPanel->hide();

    const int size = int(0.55 * 88);
    for (int i = 0; i < 9; ++i) {
        const QByteArray name = "kbItem" + QByteArray::number(i);
        ImageButton* b = key(m_numberPanel, name.constData(), QStringLiteral(":/kb/kb2_item"), QString(), size);
        // Fills a grid of three columns: i = 5 gives column 2 and row 1. The captions stay empty
        // here because setPage() writes them for digits or signs.
        b->setPosition(27 + (i % 3) * (b->width() + kKeyGap), 26 + (i / 3) * (b->height() + kKeyGap));
        connect(b, &QAbstractButton::clicked, this, &InputWidget::slot_btnItemClicked);
        m_itemKeys << b;
    }
    ImageButton* topRight = m_itemKeys[2];
    // The third key of the top row anchors a fourth column to its right, and step is the distance
    // from one row to the next in both the grid and that column.
    const int x2 = topRight->x() + topRight->width() + kKeyGap;
    const int step = topRight->height() + kKeyGap;

    m_delete2 = key(m_numberPanel, "kbDelete2", QStringLiteral(":/kb/kb2_delete"), QString(), size);
    m_delete2->setPosition(x2, topRight->y());
    connect(m_delete2, &QAbstractButton::clicked, this, &InputWidget::slot_btnDeleteClicked);

    m_dot2 = key(m_numberPanel, "kbDot2", QStringLiteral(":/kb/kb2_item"), QString(), size);
    m_dot2->setPosition(x2, topRight->y() + step);
    // This key has two roles: it types a dot on the digit page and turns back a page among the
    // signs. The key below it likewise types a space or turns forward.
    connect(m_dot2, &QAbstractButton::clicked, this, &InputWidget::slot_btnPreviousClicked);

    m_space2 = key(m_numberPanel, "kbSpace2", QStringLiteral(":/kb/kb2_space"), QString(), size);
    m_space2->setPosition(x2, topRight->y() + 2 * step);
    connect(m_space2, &QAbstractButton::clicked, this, &InputWidget::slot_btnNextClicked);

    m_back2 = key(m_numberPanel, "kbBack2", QStringLiteral(":/kb/kb2_back"), QString(), size);
    m_back2->setPosition(x2, topRight->y() + 3 * step);
    connect(m_back2, &QAbstractButton::clicked, this, &InputWidget::slot_btnBackClicked);

    // The fourth row hangs below the seventh, eighth and ninth grid keys and takes their x
    // positions.
    const int bottomY = m_itemKeys[6]->y() + step;
    m_letters = key(m_numberPanel, "kbAbc", QStringLiteral(":/kb/kb2_item"), QStringLiteral("ABC"), size);
    m_letters->setPosition(m_itemKeys[6]->x(), bottomY);
    connect(m_letters, &QAbstractButton::clicked, this, &InputWidget::slot_btnCharactorClicked);

    m_zero = key(m_numberPanel, "kbZero", QStringLiteral(":/kb/kb2_item"), QStringLiteral("0"), size);
    m_zero->setPosition(m_itemKeys[7]->x(), bottomY);
    connect(m_zero, &QAbstractButton::clicked, this, &InputWidget::slot_btnSpecialItemClicked);

    m_toggle = key(m_numberPanel, "kbToggle", QStringLiteral(":/kb/kb2_item"), QStringLiteral("%#*"), size);
    m_toggle->setPosition(m_itemKeys[8]->x(), bottomY);
    connect(m_toggle, &QAbstractButton::clicked, this, &InputWidget::slot_btnSingNumberClicked);
}

void InputWidget::retranslate()
{
    m_hint->setText(tr("Please enter a new name..."));
}

QString InputWidget::text() const
{
    // The stored text and not the displayed one, so masking does not affect what the caller gets.
    return m_text->storedText();
}

void InputWidget::setMaskedInput()
{
    // m_masked says what kind of input this is and later decides whether spaces are tidied;
    // m_textShown is just the present display, which the mask buttons flip. Masked input starts
    // hidden.
    m_masked = true;
    m_textShown = false;
    m_mask->show();
    m_cornerMask->show();
    applyMask();
}

void InputWidget::setPlainInput()
{
    m_masked = false;
    m_textShown = true;
    m_mask->hide();
    m_cornerMask->hide();
    applyMask();
}

void InputWidget::setDigitsOnly(bool digitsOnly)
{
    m_digitsOnly = digitsOnly;
    // Hides what could type something other than a digit or lead away from the digit page, the
    // back key included. The nine digits, zero and delete stay.
    for (ImageButton* b : {m_toggle, m_letters, m_dot2, m_space2, m_back2})
        b->setVisible(!digitsOnly);
    // Changing the mode also changes the panel, so a later call without digitsOnly returns to the
    // letters.
    if (digitsOnly)
        setPage(false, true);
    else
        setPage(true, false);
}

void InputWidget::applyMask()
{
    m_text->setMasked(!m_textShown);
    // The image names the action a press would take: hide while the text is visible, show while it
    // is masked.
    m_mask->setPixmaps(m_textShown ? QStringLiteral(":/kb/kb_asterisk_hide") : QStringLiteral(":/kb/kb_asterisk_show"),
                       QString(), QString());
    m_mask->update();
}

void InputWidget::setPage(bool letters, bool digits)
{
    m_mainFlag = letters;
    // Each switch starts the signs from their first page, so leaving and coming back does not
    // return to the page last seen.
    m_signPage = 0;
    m_lettersPanel->setVisible(letters);
    m_numberPanel->setVisible(!letters);
    if (letters) {
        // The number panel is hidden now and keeps its old captions; the next setPage() that shows
        // it rewrites them.
        m_digitPage = false;
        update();
        return;
    }
    m_digitPage = digits;
    if (digits) {
        m_toggle->setText(QStringLiteral("%#*"));
        m_zero->setPixmaps(QStringLiteral(":/kb/kb2_item"), QStringLiteral(":/kb/kb2_item_press"),
                           QStringLiteral(":/kb/kb2_item_disable"));
        m_zero->setText(QStringLiteral("0"));
        m_dot2->setPixmaps(QStringLiteral(":/kb/kb2_item"), QStringLiteral(":/kb/kb2_item_press"), QString());
        m_dot2->setText(QStringLiteral("."));
        // The sign pages disable this key on the first page and the next key on the last, so both
        // have to be enabled again for typing.
        m_dot2->setEnabled(true);
        m_space2->setPixmaps(QStringLiteral(":/kb/kb2_space"), QStringLiteral(":/kb/kb2_space_press"), QString());
        m_space2->setText(QString());
        m_space2->setEnabled(true);
        for (int i = 0; i < m_itemKeys.size(); ++i) {
            // The parameter digits hides the static function of that name, hence the class prefix.
            m_itemKeys[i]->setText(InputWidget::digits()[i]);
            m_itemKeys[i]->setEnabled(true);
        }
    } else {
        m_toggle->setText(QStringLiteral("123"));
        m_zero->setText(QString());
        m_zero->setPixmaps(QStringLiteral(":/kb/kb3_space"), QStringLiteral(":/kb/kb3_space_press"),
                           QStringLiteral(":/kb/kb3_space_disable"));
        m_dot2->setText(QString());
        m_dot2->setPixmaps(QStringLiteral(":/kb/kb3_previous"), QStringLiteral(":/kb/kb3_previous_press"),
                           QStringLiteral(":/kb/kb3_previous_disable"));
        m_space2->setText(QString());
        m_space2->setPixmaps(QStringLiteral(":/kb/kb3_next"), QStringLiteral(":/kb/kb3_next_press"),
                             QStringLiteral(":/kb/kb3_next_disable"));
        // Runs after the images are changed and sets the captions and the enabled states of the
        // paging keys for page 0.
        fillSignPage(m_signPage);
    }
    update();
}

void InputWidget::fillSignPage(int page)
{
    const QStringList& s = signs();
    for (int i = 0; i < m_itemKeys.size(); ++i) {
        // Page 3 starts at index 27 and the list ends at 31, so the first five keys get a sign and
        // the last four are emptied and disabled.
        const int idx = 9 * page + i;
        const bool has = idx < s.size();
        m_itemKeys[i]->setText(has ? s[idx] : QString());
        m_itemKeys[i]->setEnabled(has);
    }
    // Greyed out at either end, in line with the bounds that the previous and next slots test
    // themselves.
    m_dot2->setEnabled(page > 0);
    m_space2->setEnabled(page < m_signPageCount - 1);
    update();
}

void InputWidget::appendText(const QString& s)
{
    m_text->setText(m_text->storedText() + s);
    // A single space leaves the OK key and the hint as they were, so a space typed into an empty
    // machine name does not by itself enable OK.
    if (s != QLatin1String(" "))
        updateMachineNameState();
}

void InputWidget::updateMachineNameState()
{
    // For other callers the OK key stays enabled with empty text, and the hint stays hidden.
    if (m_caller != WIDGET_MACHINE_NAME)
        return;
    const bool empty = m_text->storedText().isEmpty();
    m_ok->setEnabled(!empty);
    m_hint->setVisible(empty);
}

void InputWidget::slot_btnItemClicked()
{
    // sender() is null when the slot is called directly and not by a signal; nothing is typed
    // then.
    auto* b = qobject_cast<ImageButton*>(sender());
    if (b)
        appendText(b->text());
}

void InputWidget::slot_btnShiftClicked()
{
    // Shift works as a lock: it stays on until pressed again, and typing a letter does not end it.
    // Changing the captions is enough, because the captions are what gets typed.
    m_shiftOn = !m_shiftOn;
    const QStringList& l = letters();
    for (int i = 0; i < m_letterKeys.size(); ++i)
        m_letterKeys[i]->setText(m_shiftOn ? l[i].toUpper() : l[i]);
    if (m_shiftOn)
        m_shift->setPixmaps(QStringLiteral(":/kb/kb_shift_upper"), QStringLiteral(":/kb/kb_shift_upper_press"),
                            QString());
    else
        m_shift->setPixmaps(QStringLiteral(":/kb/kb_shift_lower"), QStringLiteral(":/kb/kb_shift_lower_press"),
                            QString());
    update();
}

void InputWidget::slot_btnSignClicked()
{
    setPage(false, false);
}

void InputWidget::slot_btnNumberClicked()
{
    setPage(false, true);
}

void InputWidget::slot_btnSingNumberClicked()
{
    // Goes from digits to the first sign page and from any sign page to the digits; setPage()
    // updates m_digitPage for the next press.
    setPage(false, !m_digitPage);
}

void InputWidget::slot_btnCharactorClicked()
{
    setPage(true, false);
}

void InputWidget::slot_btnDeleteClicked()
{
    QString t = m_text->storedText();
    if (!t.isEmpty()) {
        t.chop(1);
        m_text->setText(t);
    }
    // Called for an empty text too, so that deleting the last character of a machine name disables
    // OK and brings the hint back.
    updateMachineNameState();
}

void InputWidget::slot_btnSpaceClicked()
{
    appendText(QStringLiteral(" "));
}

void InputWidget::slot_btnSpecialItemClicked()
{
    // The same key is labelled 0 on the digit page and shown as a space bar on the sign pages.
    appendText(m_digitPage ? QStringLiteral("0") : QStringLiteral(" "));
}

void InputWidget::slot_btnPreviousClicked()
{
    if (m_digitPage) {
        appendText(QStringLiteral("."));
        return;
    }
    // The page is changed before the call, so fillSignPage() gets the new number and m_signPage
    // agrees with what is shown.
    if (m_signPage > 0)
        fillSignPage(--m_signPage);
}

void InputWidget::slot_btnNextClicked()
{
    if (m_digitPage) {
        appendText(QStringLiteral(" "));
        return;
    }
    if (m_signPage < m_signPageCount - 1)
        fillSignPage(++m_signPage);
}

void InputWidget::slot_btnAsteriskClicked()
{
    m_textShown = !m_textShown;
    applyMask();
}

void InputWidget::slot_btnFinishClicked()
{
    finishInput();
}

void InputWidget::finishInput()
{
    // simplified() trims both ends and reduces inner runs of white space to one space, so "  tank
    // 1 " becomes "tank 1".
    const QString typed = m_text->storedText();
    // A password is returned exactly as typed: spaces may be part of it.
    const QString result = m_masked ? typed : typed.simplified();
    // An unchanged name skips the check, since the record being edited may itself hold it. The
    // comparison uses the text as typed, while the lookup uses the tidied form that would be
    // returned.
    if (m_caller == WIDGET_TANK_RECORD && !m_digitsOnly && typed != m_initialText &&
        isTankNameUsed(typed.simplified())) {
        auto* popup = new PopupDialog(POPUP_OK, tr("The name is already in use.\n Please enter another name."), this);
        popupManager()->addPopup(popup);
        popup->setTextPixelSize(26);
        // Returns with the keyboard still open and the text kept, so that another name can be
        // entered.
        return;
    }
    close();
    changeWidget(m_caller, result);
}

void InputWidget::slot_btnBackClicked()
{
    // From digits or signs the first press just returns to the letters; a press on the letter
    // panel leaves the keyboard.
    if (!m_mainFlag) {
        setPage(true, false);
        return;
    }
    // Leaving this way drops the edits by putting the initial text back. The caller still receives
    // a result through the usual path, and the name check does not apply because the text equals
    // the initial one.
    m_text->setText(m_initialText);
    finishInput();
}
