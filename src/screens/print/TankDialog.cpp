/*
 * Lets the user pick a tank from a copy of the tank table, shown four to a page. The constructor
 * loads the copy, opens the page with the stored tank and builds four item buttons that are reused
 * for every page. Taps and paging change only m_selected and m_page, and updatePage and
 * updateSelection redraw from these two. The choice is stored when Confirm is pressed, followed by
 * the signal that closes the question.
 */
#include "screens/print/TankDialog.h"

#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"

#include <QFrame>
#include <QLabel>

TankDialog::TankDialog(const QString&, QWidget* parent) : BasePopupWidget(parent)
{
    const TankTableCopy t = loadTankTable();
    m_tanks = t.tanks;
    // A stored index outside the table selects the first tank.
    m_selected = (t.current >= 0 && t.current < m_tanks.size()) ? t.current : 0;
    // Tank 5 is on page 1, as pages count from 0. Adding 3 rounds the page count up: 9 tanks give
    // 12 / 4 = 3 pages, and an empty table gives 0.
    m_page = m_selected / 4;
    m_pageCount = (m_tanks.size() + 3) / 4;

    m_body->setPixmaps(QStringLiteral(":/bg1/pop_tankbg"), QString(), QString());
    const int W = m_body->normalPixmap().width();
    const int H = m_body->normalPixmap().height();
    m_body->setGeometry((1024 - W) / 2, (600 - H) / 2, W, H);
    m_body->show();
    setTextPixelSize(24);
    m_textFont.setBold(false);
    m_textLabel->setFont(m_textFont);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textLabel->setGeometry(QRect(QPoint(20, 28), QPoint(int(0.5 * W) + 19, 57)));

    // The page arrows drawn for the popup's white body.
    m_previous = new ImageButton(QStringLiteral(":/icon1/pop_previous"), QStringLiteral(":/icon1/pop_previous_press"),
                                 QStringLiteral(":/icon1/pop_previous_disable"), m_body);
    m_previous->setObjectName(QStringLiteral("tankDialog.previous"));
    const QSize bs = m_previous->normalPixmap().size();
    m_previous->setGeometry(250, 0, bs.width(), bs.height());
    m_next = new ImageButton(QStringLiteral(":/icon1/pop_next"), QStringLiteral(":/icon1/pop_next_press"),
                             QStringLiteral(":/icon1/pop_next_disable"), m_body);
    m_next->setObjectName(QStringLiteral("tankDialog.next"));
    m_next->setGeometry(400, 0, bs.width(), bs.height());
    m_pageLabel = new HLLabel(4, m_body);
    m_pageLabel->setObjectName(QStringLiteral("tankDialog.page"));
    m_pageLabel->setFontSize(24, true);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    // The page number begins right after the previous arrow, so its place follows the size of that
    // image.
    m_pageLabel->setGeometry(m_previous->geometry().right() + 1, 0, int(0.88 * bs.width()), bs.height());
    m_pageLabel->setText(QStringLiteral("1 / 1"));

    for (int i = 0; i < 4; ++i) {
        // The pressed image also serves as the disabled one: updateSelection disables the chosen
        // item, which makes it look held down.
        auto* item = new ImageButton(QStringLiteral(":/icon1/pop_tank"), QStringLiteral(":/icon1/pop_tank_press"),
                                     QStringLiteral(":/icon1/pop_tank_press"), m_body);
        item->setObjectName(QStringLiteral("tankDialog.item%1").arg(i));
        const QSize is = item->normalPixmap().size();
        item->setGeometry(20, 80 + 90 * i, is.width(), is.height());
        m_names[i] = new HLLabel(4, item);
        m_names[i]->setObjectName(QStringLiteral("tankDialog.name%1").arg(i));
        m_names[i]->setFontSize(24, false);
        m_names[i]->setGeometry(QRect(QPoint(60, 28), QPoint(264, 57)));
        m_counts[i] = new HLLabel(4, item);
        m_counts[i]->setObjectName(QStringLiteral("tankDialog.count%1").arg(i));
        m_counts[i]->setFontSize(24, false);
        m_counts[i]->setGeometry(QRect(QPoint(351, 28), QPoint(450, 57)));
        m_items[i] = item;
        connect(item, &QAbstractButton::clicked, this, &TankDialog::slot_btnItemClicked);
    }

    m_confirm = new ImageButton(QStringLiteral(":/icon1/NULL"), QStringLiteral(":/icon1/NULL_press"),
                                QStringLiteral(":/icon1/NULL_disable"), m_body);
    m_confirm->setObjectName(QStringLiteral("tankDialog.confirm"));
    m_confirm->setGeometry(QRect(QPoint(0, 450), QPoint(W - 1, 519)));
    m_confirm->setTextColors(7, 6);
    m_confirm->setPixelSize(26);
    auto* line = new QFrame(m_confirm);
    line->setGeometry(0, 0, m_confirm->width(), 2);
    line->setStyleSheet(QStringLiteral("background-color: #EBEBEB;"));
    line->setFocusPolicy(Qt::NoFocus);

    // Sets the texts of the title and of Confirm, so it has to come after that button is made.
    retranslate();

    connect(m_confirm, &QAbstractButton::clicked, this, &TankDialog::slot_btnYesClicked);
    connect(m_previous, &QAbstractButton::clicked, this, &TankDialog::slot_btnPreviousClicked);
    connect(m_next, &QAbstractButton::clicked, this, &TankDialog::slot_btnNextClicked);
    show();
    updatePage();
    LOGI("Enter TankDialog");
}

TankDialog::~TankDialog()
{
    LOGI("Leave TankDialog");
}

void TankDialog::setText(QString text)
{
    m_textLabel->setText(text);
}

// Marks the selected tank by disabling its button, which also stops it from being tapped again.
// With tank 5 selected, page 1 disables item 1, and on the other pages all four stay enabled.
void TankDialog::updateSelection()
{
    const bool onPage = m_selected >= m_page * 4 && m_selected < m_page * 4 + 4;
    for (int i = 0; i < 4; ++i)
        m_items[i]->setEnabled(!(onPage && m_selected % 4 == i));
    // With an empty table the page label is hidden, since it would read "1 / 0".
    m_pageLabel->setVisible(m_pageCount != 0);
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(m_page + 1).arg(m_pageCount));
}

void TankDialog::updatePage()
{
    updateSelection();
    // All items are hidden first because the last page may be partly filled: with 9 tanks, page 2
    // shows only item 0, for tank 8.
    for (ImageButton* b : m_items)
        b->hide();
    for (int t = m_page * 4; t < qMin(m_page * 4 + 4, m_tanks.size()); ++t) {
        m_items[t % 4]->show();
        m_names[t % 4]->setText(m_tanks[t].tankName);
        m_counts[t % 4]->setText(m_tanks[t].printLayerCount);
    }
    m_previous->setEnabled(m_page > 0);
    // With no pages the limit is -1, so the next arrow is disabled as well.
    m_next->setEnabled(m_page < m_pageCount - 1);
}

void TankDialog::slot_btnItemClicked()
{
    // The position comes from the button that sent the signal, so this works only as a slot; a
    // call from elsewhere would pick item 0.
    int i = 0;
    for (int k = 0; k < 4; ++k)
        if (sender() == m_items[k])
            i = k;
    // Item 1 on page 2 is tank 2 * 4 + 1 = 9. The index counts over the whole table, so the choice
    // survives paging.
    m_selected = m_page * 4 + i;
    updateSelection();
}

void TankDialog::slot_btnPreviousClicked()
{
    if (m_page > 0)
        --m_page;
    updatePage();
}

void TankDialog::slot_btnNextClicked()
{
    if (m_page < m_pageCount - 1)
        ++m_page;
    updatePage();
}

void TankDialog::slot_btnYesClicked()
{
    // The index is saved before the signal goes out, so a receiver that reads the current tank
    // finds the new one.
    saveCurrentTankIndex(m_selected, m_tanks.size());
    emit sig_popupClosed(true);
}

void TankDialog::retranslate()
{
    setText(tr("Choose a tank"));
    m_confirm->setText(tr("Confirm"));
}
