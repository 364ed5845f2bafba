/*
 * Shows the resin tanks four to a page and edits a list held in memory. The constructor fills the
 * list through loadTankTable(), builds the buttons and tiles, then draws them with updatePage().
 * The clicks change m_tanks, m_selected or m_page and then redraw through updatePage() or
 * updateSelection(). Keyboard edits leave for the input screen and come back through editedText()
 * and setInputText(); delete and reset wait for a popup's answer in slot_popupClosed(). The
 * selection and the page are separate, so paging leaves the selected tank as it is.
 */
#include "screens/print/TankRecordWidget.h"

#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"

#include <QFrame>
#include <QLabel>

// The table is read before the widgets exist, as it touches only data. The first updatePage()
// comes last, because it uses nearly every widget pointer set here.
TankRecordWidget::TankRecordWidget(QWidget* parent) : BaseWidget(WIDGET_TANK_RECORD, QString(), parent)
{
    setObjectName(QStringLiteral("TankRecordWidget"));
    loadTankTable();
    useSecondaryBackButton();

    // The five action buttons share slot_btnDealClicked(), which tells them apart by comparing
    // sender() with the member pointers. A button added here therefore needs its own branch there.
    // Each is 100 wide and placed 100 further right, so they touch without overlapping.
    auto action = [this](const char* base, const char* name, int x) {
        const QString b = QString::fromLatin1(base);
        auto* btn = new ImageButton(b, b + QStringLiteral("_press"), b + QStringLiteral("_disable"), this);
        btn->setObjectName(QString::fromLatin1(name));
        btn->setGeometry(x, 20, 100, 100);
        connect(btn, &QAbstractButton::clicked, this, &TankRecordWidget::slot_btnDealClicked);
        return btn;
    };
    m_add = action(":/icon1/Tank_add", "tank.add", 515);
    m_editName = action(":/icon1/Tank_edit", "tank.editName", 615);
    m_delete = action(":/icon1/Tank_delete", "tank.delete", 715);
    m_reset = action(":/icon1/Tank_reset", "tank.reset", 815);
    m_editCount = action(":/icon1/Tank_Edit_Layer", "tank.editCount", 915);

    m_tankLabel = new HLLabel(0, this);
    m_tankLabel->setObjectName(QStringLiteral("tank.label"));
    m_tankLabel->setFontSize(24, true);
    m_tankLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // QRect made from two points includes both corners: x from 52 to 401 and y from 50 to 79 give
    // 350 x 30 pixels. The other two-point rectangles here count the same way.
    m_tankLabel->setGeometry(QRect(QPoint(52, 50), QPoint(401, 79)));
    auto* line = new QFrame(this);
    line->setStyleSheet(QStringLiteral("background-color: #1F1F1F;"));
    line->setFocusPolicy(Qt::NoFocus);
    line->setGeometry(QRect(QPoint(30, 120), QPoint(width() - 31, 121)));

    for (int i = 0; i < 4; ++i) {
        // The disabled picture is the pressed one. updateSelection() disables the tile of the
        // selected tank, so that tile looks held down and takes no further taps.
        auto* item = new ImageButton(QStringLiteral(":/icon1/Tank_bg"), QStringLiteral(":/icon1/Tank_bg_press"),
                                     QStringLiteral(":/icon1/Tank_bg_press"), this);
        item->setObjectName(QStringLiteral("tank.item%1").arg(i));
        // Two columns of 440 with a gap of 40, set from the right edge: they start at width() -
        // 960 and width() - 480, which leaves 40 free on the right. The rows start at 150 and 300.
        item->setGeometry(width() - 2 * 440 - 80 + 480 * (i % 2), 150 + 150 * (i / 2), 440, 120);
        // The labels are children of the tile, so their positions count from its corner and hiding
        // the tile hides them too.
        auto label = [item](const char* name, const QRect& r) {
            auto* l = new HLLabel(0, item);
            l->setObjectName(QString::fromLatin1(name));
            l->setFontSize(24, true);
            l->setGeometry(r);
            return l;
        };
        m_names[i] = label("tank.name", QRect(QPoint(88, 26), QPoint(439, 55)));
        m_counts[i] = label("tank.count", QRect(QPoint(88, 70), QPoint(285, 99)));
        m_maxes[i] = label("tank.max", QRect(QPoint(326, 70), QPoint(439, 99)));
        // The lambda gave the same object name to the labels of all four tiles; the index makes
        // each one unique.
        m_names[i]->setObjectName(QStringLiteral("tank.name%1").arg(i));
        m_counts[i]->setObjectName(QStringLiteral("tank.count%1").arg(i));
        m_maxes[i]->setObjectName(QStringLiteral("tank.max%1").arg(i));
        m_items[i] = item;
        connect(item, &QAbstractButton::clicked, this, &TankRecordWidget::slot_btnItemClicked);
    }

    m_previous = new ImageButton(QStringLiteral(":/icon1/previous"), QStringLiteral(":/icon1/previous_press"),
                                 QStringLiteral(":/icon1/previous_disable"), this);
    m_previous->setObjectName(QStringLiteral("tank.previous"));
    const QSize bs = m_previous->normalPixmap().size();
    m_previous->setGeometry(1, height() - bs.height(), bs.width(), bs.height());
    m_pageLabel = new HLLabel(0, this);
    m_pageLabel->setObjectName(QStringLiteral("tank.page"));
    m_pageLabel->setFontSize(28, true);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    // The label begins where the previous button ends and is 0.88 button widths wide, so the next
    // button at 1.88 widths follows on directly.
    m_pageLabel->setGeometry(m_previous->geometry().right() + 1, m_previous->y(), int(0.88 * bs.width()),
                             bs.height());
    m_pageLabel->setText(QStringLiteral("1 / 1"));
    m_next = new ImageButton(QStringLiteral(":/icon1/next"), QStringLiteral(":/icon1/next_press"),
                             QStringLiteral(":/icon1/next_disable"), this);
    m_next->setObjectName(QStringLiteral("tank.next"));
    m_next->setGeometry(int(1.88 * bs.width() + 1), m_previous->y(), bs.width(), bs.height());
    connect(m_previous, &QAbstractButton::clicked, this, &TankRecordWidget::slot_btnPreviousClicked);
    connect(m_next, &QAbstractButton::clicked, this, &TankRecordWidget::slot_btnNextClicked);

    updatePage();
    LOGI("Enter TankRecordWidget");
}

TankRecordWidget::~TankRecordWidget()
{
    // Picking a tank, adding, deleting and resetting change only the copy in memory. This call
    // stores them when no keyboard edit has done so since.
    saveTankTable();
    LOGI("Leave TankRecordWidget");
}

// The member has the same name as the free function, so the call needs the leading :: to reach the
// one that reads the settings.
void TankRecordWidget::loadTankTable()
{
    const TankTableCopy t = ::loadTankTable();
    m_tanks = t.tanks;
    // A stored index outside the table selects the first tank.
    m_selected = (t.current >= 0 && t.current < m_tanks.size()) ? t.current : 0;
    // Opens on the page that holds the selected tank. With 9 tanks and index 5 the page is 5 / 4 =
    // 1 and the page count (9 + 3) / 4 = 3. An empty table gives page 0 of 0 pages.
    m_page = m_selected / 4;
    m_pageCount = (m_tanks.size() + 3) / 4;
}

void TankRecordWidget::saveTankTable()
{
    TankTableCopy t;
    t.tanks = m_tanks;
    // With no tanks left m_selected points at nothing, so 0 goes into the copy instead.
    t.current = hasSelection() ? m_selected : 0;
    ::saveTankTable(t);
}

// Gives the text to be edited: the name or the layer count of the selected tank, as m_nameMode was
// set just before the change to the input screen.
QString TankRecordWidget::editedText() const
{
    if (!hasSelection())
        return QString();
    return m_nameMode ? m_tanks[m_selected].tankName : m_tanks[m_selected].printLayerCount;
}

// Takes the edited text for the field that m_nameMode names. Without a selection no tank changes,
// but the page is still redrawn and the table saved.
void TankRecordWidget::setInputText(const QString& text)
{
    if (hasSelection()) {
        TankRecord& r = m_tanks[m_selected];
        if (m_nameMode) {
            r.tankName = text;
        } else {
            // The count is held as text and turned into a number only for this comparison. With a
            // maximum of "500", an entry of "750" is stored as "500", while "120" is kept as
            // typed.
            const int n = text.toInt();
            const int m = r.printLayerMaxCount.toInt();
            r.printLayerCount = n > m ? r.printLayerMaxCount : text;
        }
    }
    updatePage();
    saveTankTable();
}

// Brings the tiles' enabled state, the page and tank labels and the action buttons in line with
// the current state. It leaves the tiles' texts and visibility to updatePage(), so it is enough by
// itself when only the selection moved.
void TankRecordWidget::updateSelection()
{
    // The selected tank may lie on another page after paging. Tank 5 on page 1 passes as 4 <= 5 <
    // 8 and disables tile 5 % 4 = 1; on page 0 all four tiles stay enabled.
    const bool onPage = m_selected >= m_page * 4 && m_selected < m_page * 4 + 4;
    for (int i = 0; i < 4; ++i)
        m_items[i]->setEnabled(!(onPage && m_selected % 4 == i));
    // Hidden for an empty table, where the text would read "1 / 0".
    m_pageLabel->setVisible(m_pageCount != 0);
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(m_page + 1).arg(m_pageCount));
    if (!m_tanks.isEmpty())
        m_tankLabel->setText(tr("Tank(%1/%2)").arg(m_selected + 1).arg(m_tanks.size()));
    else
        m_tankLabel->setText(QString());
    m_add->setEnabled(m_tanks.size() < kMaxTanks);
    // Adding needs no selected tank, but the other four actions work on one, so they are off while
    // the table is empty.
    const bool any = hasSelection();
    m_editName->setEnabled(any);
    m_delete->setEnabled(any);
    m_reset->setEnabled(any);
    m_editCount->setEnabled(any);
}

void TankRecordWidget::retranslate()
{
    updateSelection();
}

// To be called after a change to the list or the page, with m_page and m_pageCount already
// updated, since it draws from them without correcting them.
void TankRecordWidget::updatePage()
{
    updateSelection();
    for (ImageButton* b : m_items)
        b->hide();
    // The last page may be partly filled, so all tiles are hidden first and only those with a tank
    // return. With 6 tanks, page 1 runs over tanks 4 and 5 and shows tiles 0 and 1.
    for (int t = m_page * 4; t < qMin(m_page * 4 + 4, m_tanks.size()); ++t) {
        const int i = t % 4;
        m_items[i]->show();
        m_names[i]->setText(m_tanks[t].tankName);
        m_counts[i]->setText(m_tanks[t].printLayerCount);
        m_maxes[i]->setText(m_tanks[t].printLayerMaxCount);
    }
    m_previous->setEnabled(m_page > 0);
    // With no tanks the test is 0 < -1, so the button is disabled like the previous one.
    m_next->setEnabled(m_page < m_pageCount - 1);
}

void TankRecordWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_MAIN_TOOLING);
}

void TankRecordWidget::slot_btnPreviousClicked()
{
    if (m_page > 0)
        --m_page;
    updatePage();
}

void TankRecordWidget::slot_btnNextClicked()
{
    if (m_page < m_pageCount - 1)
        ++m_page;
    updatePage();
}

void TankRecordWidget::slot_btnItemClicked()
{
    int i = 0;
    for (int k = 0; k < 4; ++k)
        if (sender() == m_items[k])
            i = k;
    // The tile number counts within the page: tile 2 on page 1 is tank 6. The check against the
    // list size keeps the selection inside the table.
    const int idx = m_page * 4 + i;
    if (idx < m_tanks.size())
        m_selected = idx;
    updateSelection();
}

// Handles the five action buttons. Adding is tested before the selection, because in an empty
// table nothing is selected and the first tank could otherwise not be added.
void TankRecordWidget::slot_btnDealClicked()
{
    QObject* s = sender();
    if (s == m_add) {
        if (m_tanks.size() >= kMaxTanks)
            return;
        TankRecord r;
        // The name is chosen while the new record is still outside the list, so the count it
        // starts from is that of the existing tanks.
        r.tankName = newTankName(m_tanks);
        r.printLayerCount = QStringLiteral("0");
        r.printLayerMaxCount = QStringLiteral("%1").arg(kTankFilmLife);
        // The size before the append is the index of the new tank, so this line must stay ahead of
        // it. With 4 tanks the new one gets index 4, is selected and brings up page 1.
        m_selected = m_tanks.size();
        m_tanks.append(r);
        m_page = m_selected / 4;
        m_pageCount = (m_tanks.size() + 3) / 4;
        updatePage();
    } else if (!hasSelection()) {
        return;
    } else if (s == m_delete) {
        auto* d = new PopupDialog(POPUP_YES_NO, tr("Do you want to delete the tank?"), this);
        popupManager()->addPopup(d);
        d->setTextPixelSize(26);
        // Nothing is deleted yet. Both questions end in slot_popupClosed(), which gets only yes or
        // no, so m_pending records which one was asked.
        m_pending = PendingDelete;
        connect(d, &BasePopupWidget::sig_popupClosed, this, &TankRecordWidget::slot_popupClosed);
    } else if (s == m_editName) {
        // Set before the change of screen, so that editedText() and setInputText() work on the
        // name; the layer count branch below clears it for the same reason.
        m_nameMode = true;
        changeWidget(WIDGET_INPUT, QStringLiteral("ALL"));
    } else if (s == m_reset) {
        auto* d = new PopupDialog(POPUP_YES_NO, tr("Do you want to recount?"), this);
        popupManager()->addPopup(d);
        d->setTextPixelSize(26);
        // Places the question in a strip near the top, 35 pixels high, clear of the note that is
        // added further down.
        d->textLabel()->setGeometry(QRect(QPoint(0, 50), QPoint(479, 84)));
        auto* note = new HLLabel(4, d);
        note->setObjectName(QStringLiteral("tank.resetNote"));
        note->setFontSize(22, false);
        note->setElideMode(2, 4096);
        note->setGeometry(QRect(QPoint(300, 230), QPoint(723, 325)));
        note->setText(tr("This operation will clear the value of [Printing layers], please confirm that the new FEP "
                         "film has been replaced."));
        // Qt keeps a child hidden when it is added to a parent that is already visible, until it
        // is shown explicitly.
        note->show();
        m_pending = PendingReset;
        connect(d, &BasePopupWidget::sig_popupClosed, this, &TankRecordWidget::slot_popupClosed);
    } else if (s == m_editCount) {
        m_nameMode = false;
        changeWidget(WIDGET_INPUT, QStringLiteral("NUM"));
    }
}

void TankRecordWidget::slot_popupClosed(bool res)
{
    // The pending action is taken and cleared before the answer is looked at, so a "no" leaves
    // nothing behind for a later popup to carry out.
    const Pending p = m_pending;
    m_pending = PendingNone;
    if (!res || !hasSelection())
        return;
    if (p == PendingDelete) {
        // The selection moves to the tank before the deleted one. Deleting index 0 keeps 0, which
        // is then the following tank, or no selection when the list has become empty.
        m_tanks.removeAt(m_selected);
        if (m_selected > 0)
            --m_selected;
    } else if (p == PendingReset) {
        m_tanks[m_selected].printLayerCount = QStringLiteral("0");
    } else {
        return;
    }
    // A deletion can remove the last page. With 5 tanks, deleting index 4 selects tank 3, so the
    // page becomes 0 and the page count 1.
    m_page = m_selected / 4;
    m_pageCount = (m_tanks.size() + 3) / 4;
    updatePage();
}
