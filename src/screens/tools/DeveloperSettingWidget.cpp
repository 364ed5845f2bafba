/*
 * Edits a copy of the printing parameters through one spin box and drives the axis through a
 * four-leg trial run. A tapped cell becomes the current one and loadCell() puts its number into
 * the box; a change of the box then passes through slot_valueChanged() into m_para, and once
 * accepted into the settings and the file. The run is a small state machine: the button claims the
 * machine, slot_timeout() plans m_legs, and m_update polls the position until
 * slot_motorPositionReached() or the time bound leads to endTest(). A set m_testClaim means a run
 * is on, and m_machine may be used only while it is set.
 */
#include "screens/tools/DeveloperSettingWidget.h"

#include "screens/tools/FactoryStyle.h"
#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/PrintingParaRanges.h"
#include "uikit/PopupDialog.h"
#include "engine/job/PrintJobService.h"
#include "system/UsbStickPath.h"
#include "engine/job/MachineHold.h"
#include "core/Utils.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QPixmap>
#include <QRegExp>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {
// Rows in each table. fillCells() indexes its vectors up to kRows - 1 without a check, so
// motionRows() and the list for "Other" must both hold this many values.
const int kRows = 5;
const char* const kValueStyle =
    "QSpinBox {background-color: transparent; font: 20px; color: #f97c2e; }"
    "QSpinBox::up-button {image: url(:/icon1/move_up) 1; width: 80px;height: 40px;}"
    "QSpinBox::up-button:pressed {image: url(:/icon1/move_up_press) 1;}"
    "QSpinBox::down-button {image: url(:/icon1/move_down) 1; width: 80px;height: 40px;}"
    "QSpinBox::down-button:pressed {image: url(:/icon1/move_down_press) 1;}";

// Turns mm/s into whole µm/s, so 1.5 becomes 1500. Rounding matters: 0.7 held as a float lies just
// under 0.7, and cutting the product off would show 699 instead of 700.
int speedUnits(double mmPerSecond)
{
    return static_cast<int>(std::lround(mmPerSecond * 1000.0));
}
// Shows whole millimetres: 2.4 reads 2 and 2.5 reads 3. The fraction is lost in the cell only,
// since the motion blocks of the copy are not written back from it.
int distanceUnits(double mm)
{
    return static_cast<int>(std::lround(mm));
}

// The numbers a "Drop" or "Lift" table shows: V1, X1, V2, X2, BV.
std::vector<int> motionRows(const MotorPara& first, const MotorPara& second, double base)
{
    return {speedUnits(first.V), distanceUnits(first.X), speedUnits(second.V), distanceUnits(second.X),
            speedUnits(base)};
}

// How long a leg may take: three times its run at the block's speed, and
// ten seconds more for the acceleration and a loaded machine.
qint64 legBoundMs(float from, float to, const MotorPara& block)
{
    // The floor keeps a block with zero speed from dividing by zero; such a leg gets a very long
    // but finite bound.
    const double v = block.V > 0.001f ? block.V : 0.001;
    // For 5 mm at 2 mm/s this gives 5 / 2 * 3000 + 10000 = 17500 ms. A leg of no length still gets
    // the ten seconds.
    return static_cast<qint64>(std::fabs(double(to) - double(from)) / v * 3000.0) + 10000;
}
}  // namespace

// Keeps references to the three services, which therefore have to outlive the screen. The cells
// are filled from the copy before the signals are connected, and retranslate() comes last because
// it writes to widgets created here.
DeveloperSettingWidget::DeveloperSettingWidget(PrintJobService& jobs, UsbStickPath& stick, MachineConfig& settings,
                                               QWidget* parent)
    : BaseWidget(WIDGET_DEVELOPER_SETTING, QString(), parent), m_jobs(jobs), m_stick(stick), m_settings(settings)
{
    setObjectName(QStringLiteral("DeveloperSettingWidget"));
    FactoryStyle::applyBackground(this);
    useSecondaryBackButton();

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("developer.tabs"));
    m_tabs->setStyleSheet(QStringLiteral("background-color: rgb(73, 65, 102); font:20px"));
    // A QRect made of two corner points includes both of them, so the tabs are 240 px wide and 280
    // px high.
    m_tabs->setGeometry(QRect(QPoint(20, 30), QPoint(259, 309)));
    m_tabs->setAutoFillBackground(false);
    // The index doubles as the Tab value: m_tables[t], the tab's position and TabDrop, TabLift and
    // TabOther have to keep the same order.
    for (int t = 0; t < 3; ++t) {
        auto* table = new QTableWidget(kRows, 1, m_tabs);
        table->setObjectName(QStringLiteral("developer.table%1").arg(t));
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setSelectionBehavior(QAbstractItemView::SelectItems);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        table->horizontalHeader()->hide();
        table->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->verticalHeader()->setStyleSheet(
            t == TabOther
                ? QStringLiteral("background-color: rgb(205, 205, 205);color: rgb(22, 166, 235); font: 15px")
                : QStringLiteral("background-color: rgb(205, 205, 205);color: rgb(22, 166, 235); font: 20px"));
        table->setStyleSheet(QStringLiteral("font: 18px"));
        // Each cell gets its item here because fillCells() writes through item() without testing
        // for null.
        for (int r = 0; r < kRows; ++r) {
            auto* item = new QTableWidgetItem();
            item->setForeground(QColor(255, 255, 255, 128));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, 0, item);
        }
        m_tables[t] = table;
        m_tabs->addTab(table, QString());
    }

    m_value = new QSpinBox(this);
    m_value->setObjectName(QStringLiteral("developer.value"));
    // right() is the last pixel inside the tabs (259), so one more leaves them and five make the
    // gap: the box starts at x = 265.
    m_value->setGeometry(m_tabs->geometry().right() + 1 + 5, m_tabs->y(), 150, 80);
    m_value->setAccelerated(true);
    m_value->setAlignment(Qt::Alignment(134));
    m_value->setStyleSheet(QLatin1String(kValueStyle));

    const int left = m_value->x();
    const QSize buttonSize(80, 40);
    const auto scaled = [&](const char* path) {
        return QPixmap(QLatin1String(path)).scaled(buttonSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    QFont font = this->font();
    font.setPixelSize(18);
    m_test = new ImageButton(scaled(":/icon1/text_button2"), scaled(":/icon1/text_button2_press"),
                             scaled(":/icon1/text_button2_disable"), this);
    m_test->setObjectName(QStringLiteral("developer.test"));
    m_test->setGeometry(left, backButton()->y(), buttonSize.width(), buttonSize.height());
    m_export = new ImageButton(scaled(":/icon1/text_button2"), scaled(":/icon1/text_button2_press"),
                               scaled(":/icon1/text_button2_disable"), this);
    m_export->setObjectName(QStringLiteral("developer.export"));
    // The column is stacked upwards from the back button's row: Export starts 50 px above Test
    // (its 40 px height and a 10 px gap), and the status label 50 px above Export.
    m_export->setGeometry(left, m_test->y() - 10 - buttonSize.height(), buttonSize.width(), buttonSize.height());
    for (ImageButton* b : {m_test, m_export}) {
        b->setTextFont(font);
        b->setTextAlignment(Qt::AlignCenter);
    }
    m_status = new HLLabel(1, this);
    m_status->setTextFont(font);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_status->setGeometry(left, m_export->y() - 10 - 40, 400, 40);
    // Taps go through the label to whatever lies beneath its 400 px width.
    m_status->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The copy has to be taken before fillCells(), and the cells filled before loadCell(), which
    // reads the cell's text.
    m_para = m_settings.printingPara;
    fillCells();
    for (QTableWidget* table : m_tables)
        connect(table, &QTableWidget::cellClicked, this, &DeveloperSettingWidget::slot_cellChoose);
    connect(m_tabs, &QTabWidget::currentChanged, this, &DeveloperSettingWidget::slot_tabChange);
    connect(m_value, QOverload<int>::of(&QSpinBox::valueChanged), this, &DeveloperSettingWidget::slot_valueChanged);
    connect(m_test, &QAbstractButton::clicked, this, &DeveloperSettingWidget::slot_btnTestClicked);
    connect(m_export, &QAbstractButton::clicked, this, &DeveloperSettingWidget::slot_btnExportClicked);
    connect(&m_update, &QTimer::timeout, this, &DeveloperSettingWidget::slot_updateTimeout);
    // A first cell is chosen straight away, so the box belongs to a cell before the first tap.
    m_tab = m_tabs->currentIndex();
    m_row = 0;
    m_column = 0;
    loadCell();
    m_update.setInterval(100);
    retranslate();
}

// Gives the machine back as endTest() does, but leaves out the buttons, the label and the log.
// Without a claim there is nothing to undo, and m_machine is not touched.
DeveloperSettingWidget::~DeveloperSettingWidget()
{
    // A test still running ends here: the motor stops before the machine is
    // given back.
    m_update.stop();
    if (m_testClaim) {
        m_machine->stopMotor();
        m_machine->applyDefaultSpeed();
        m_testClaim.reset();
        m_machine = nullptr;
    }
}

// Renews tab names, row headers, button texts and the status lines; the numbers in the cells stay.
// The row names must keep the order of the values in fillCells().
void DeveloperSettingWidget::retranslate()
{
    const char* const tabNames[3] = {QT_TR_NOOP("Drop"), QT_TR_NOOP("Lift"), QT_TR_NOOP("Other")};
    const QStringList motionRows = {tr("V1"), tr("X1"), tr("V2"), tr("X2"), tr("BV")};
    const QStringList otherRows = {tr("ReleaseTime"), tr("SettleTime"), tr("BreatheTime"), tr("FinishOverLift"),
                                   tr("PauseOverLift")};
    for (int t = 0; t < 3; ++t) {
        m_tabs->setTabText(t, tr(tabNames[t]));
        m_tables[t]->setVerticalHeaderLabels(t == TabOther ? otherRows : motionRows);
    }
    m_test->setText(tr("Test"));
    m_export->setText(tr("Export"));
    showStatus();
}

// Rewrites the cells of the three tables from m_para. It moves neither the choice nor the box, so
// a caller that changed the copy follows it with loadCell().
void DeveloperSettingWidget::fillCells()
{
    const std::vector<int> drop = motionRows(m_para.DropI, m_para.DropII, m_para.Drop_V);
    const std::vector<int> lift = motionRows(m_para.LiftI, m_para.LiftII, m_para.Lift_V);
    // This order is shared with the cases in slot_valueChanged(): a row moved here alone would
    // show one parameter and store another.
    const std::vector<int> other = {int(m_para.ReleaseTime), int(m_para.SettleTime), int(m_para.BreatheTime),
                                    int(m_para.FinishOverLift), int(m_para.PauseOverLift)};
    const std::vector<int>* rows[3] = {&drop, &lift, &other};
    for (int t = 0; t < 3; ++t)
        for (int r = 0; r < kRows; ++r)
            m_tables[t]->item(r, 0)->setText(QString::number((*rows[t])[r]));
}

// Takes the number from the cell's text, not from m_para, so the cell must be up to date first. A
// missing item or an empty text loads 0.
void DeveloperSettingWidget::loadCell()
{
    const QTableWidgetItem* item = m_tables[m_tab]->item(m_row, m_column);
    QString digits = item ? item->text() : QString();
    digits.remove(QRegExp(QStringLiteral("[^0-9]")));  // ASCII digits only, as toInt reads them
    int step = 1;
    // Times step by 100 ms and the two over-lifts by 1 mm. On the motion tabs rows 1 and 3 are
    // distances, stepping by 1 mm, and the others speeds, stepping by 100 µm/s.
    if (m_tab == TabOther)
        step = m_row <= 2 ? 100 : 1;
    else
        step = (m_row == 1 || m_row == 3) ? 1 : 100;
    // Loading is not a change: nothing is stored.
    const QSignalBlocker block(m_value);
    // The range goes first because a spin box clips its value to the range in force: with Qt's
    // default maximum of 99, a stored 500 would load as 99. Setting the range can itself change
    // the value, so the blocker stands above it.
    m_value->setRange(0, 1000000);
    m_value->setSingleStep(step);
    m_value->setValue(digits.toInt());
}

void DeveloperSettingWidget::slot_cellChoose(int row, int column)
{
    // The tab is recorded here and not when tabs are switched, so the box goes on belonging to the
    // cell tapped last while another tab is open.
    m_tab = m_tabs->currentIndex();
    m_row = row;
    m_column = column;
    loadCell();
}

// Stores a change at once, with no confirming step: copy, check, cell, settings, file. On the
// motion tabs the copy stays as it was, and the check and the save run on that unchanged copy.
void DeveloperSettingWidget::slot_valueChanged(int value)
{
    if (m_tab == TabOther) {
        // Clamped before the cast, since -1 turned into unsigned would become a huge positive
        // number.
        const unsigned v = static_cast<unsigned>(std::max(0, value));
        switch (m_row) {
        case 0:
            m_para.ReleaseTime = v;
            break;
        case 1:
            m_para.SettleTime = v;
            break;
        case 2:
            m_para.BreatheTime = v;
            break;
        case 3:
            m_para.FinishOverLift = v;
            break;
        case 4:
            m_para.PauseOverLift = v;
            break;
        default:
            break;
        }
    }
    // A value the motor must not be given is refused: the copy goes back to
    // what is stored, and nothing is saved.
    const std::vector<PrintingParaRanges::Refusal> refused = PrintingParaRanges::outOfRange(m_para, m_settings.ZLength);
    if (!refused.empty()) {
        const PrintingParaRanges::Refusal& r = refused.front();
        LOGW("Developer settings not saved: \"%s\" is out of range (%g..%g)", r.key.c_str(), r.lo, r.hi);
        // The order counts: the copy is restored, the cells are redrawn from it, and the box is
        // reloaded from its cell. loadCell() blocks the box's signals, so putting the old number
        // back does not call this slot again.
        m_para = m_settings.printingPara;
        fillCells();
        loadCell();
        showNewPopup(new PopupDialog(POPUP_OK,
                                     tr("Not saved: %1 must lie within %2 and %3")
                                         .arg(QString::fromStdString(r.key))
                                         .arg(r.lo)
                                         .arg(r.hi),
                                     this));
        return;
    }
    // The cell follows after the check, so a refused value does not reach it.
    if (m_tab == TabOther) {
        if (QTableWidgetItem* item = m_tables[TabOther]->item(m_row, 0))
            item->setText(QString::number(value < 0 ? 0 : value));
    }
    // savePrintingPara() is given no data, so the accepted copy has to be in the settings before
    // the call.
    m_settings.printingPara = m_para;
    m_settings.savePrintingPara();
}

void DeveloperSettingWidget::slot_tabChange(int)
{
}

void DeveloperSettingWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_FACTORY);
}

// Claims the machine and starts the polling; the legs are planned 200 ms later in slot_timeout().
// A running job or a machine held elsewhere ends the attempt with a log line and leaves the screen
// as it was.
void DeveloperSettingWidget::slot_btnTestClicked()
{
    if (m_testClaim)
        return;
    if (m_jobs.snapshot().printing()) {
        LOGW("Developer test refused: a job is running");
        return;
    }
    m_testClaim = m_jobs.holdMachine(QStringLiteral("DeveloperSettingWidget"));
    if (!m_testClaim) {
        LOGW("Developer test refused: the machine is held");
        return;
    }
    m_machine = &m_testClaim->machine();
    // An empty list means "claimed but not yet planned": slot_timeout() plans only then, and
    // slot_updateTimeout() skips its ticks until there are legs.
    m_legs.clear();
    m_leg = 0;
    m_positionKnown = false;
    backButton()->setEnabled(false);
    m_test->setEnabled(false);
    m_state = Idle;
    m_time.start();
    m_update.start(100);
    QTimer::singleShot(200, this, &DeveloperSettingWidget::slot_timeout);
}

void DeveloperSettingWidget::slot_timeout()
{
    // Plans once per claim; a call during a run would otherwise append a second set of legs.
    if (!m_testClaim || !m_legs.empty())
        return;
    // Up by the lift blocks and down by the drop blocks, within [0, the axis
    // length] also before the first homing.
    const float top = m_machine->jogLimit();
    // Holds the planned height while the legs are laid out, so each leg starts where the one
    // before it ends.
    float at = m_machine->zPosition();
    m_position = at;
    m_positionKnown = true;
    const auto leg = [&](const MotorPara& block, float by, TestState state) {
        Leg l;
        l.block = block;
        // Changes the leg's own copy of the block; m_para keeps its mode.
        l.block.mode = 0;
        // From 198 with a top of 200, a lift of 5 is cut to 200, and a drop of 5 then leads to
        // 195. std::clamp needs the top to be no less than 0.
        l.target = std::clamp(at + by, 0.0f, top);
        l.state = state;
        // The bound needs the leg's start, so it is worked out before `at` moves on to the target.
        l.boundMs = legBoundMs(at, l.target, block);
        at = l.target;
        m_legs.push_back(l);
    };
    // Starting at 10 with lifts of 3 and 2 and drops of 4 and 1, the targets are 13, 15, 11 and
    // 10.
    leg(m_para.LiftI, m_para.LiftI.X, Lifting);
    leg(m_para.LiftII, m_para.LiftII.X, Lifting);
    leg(m_para.DropI, -m_para.DropI.X, Dropping);
    leg(m_para.DropII, -m_para.DropII.X, Dropping);
    LOGI("Developer test from %.2f mm", static_cast<double>(m_position));
    startLeg();
}

// Needs m_leg to point at an existing leg. The clock restarts so that the bound covers this leg
// alone, and the speed is set before the move that is to use it.
void DeveloperSettingWidget::startLeg()
{
    const Leg& l = m_legs[size_t(m_leg)];
    m_state = l.state;
    m_time.restart();
    m_machine->setSpeed(l.block);
    m_machine->moveTo(l.target);
    showStatus();
}

void DeveloperSettingWidget::slot_updateTimeout()
{
    if (!m_testClaim || m_legs.empty())
        return;
    m_position = m_machine->zPosition();
    m_positionKnown = true;
    showStatus();
    const Leg& l = m_legs[size_t(m_leg)];
    // Compared in hundredths because a float read back from the machine need not equal the target
    // exactly. A leg without distance ends at the next tick.
    if (Machine::toHundredths(m_position) == Machine::toHundredths(l.target)) {
        slot_motorPositionReached();
        // `l` must not be used past this point: the call may have ended the test and emptied
        // m_legs, which it refers to.
        return;
    }
    // Arrival is tested first, so a leg found at its target counts as reached even after its
    // bound.
    if (m_time.elapsed() > l.boundMs) {
        LOGE("Developer test: leg %d did not reach %.2f mm (at %.2f mm)", m_leg + 1, static_cast<double>(l.target),
             static_cast<double>(m_position));
        // endTest() does not stop the motor and drops m_machine, so the stop has to come before
        // it.
        m_machine->stopMotor();
        endTest(Failed);
    }
}

void DeveloperSettingWidget::slot_motorPositionReached()
{
    if (!m_testClaim || m_legs.empty())
        return;
    // With four legs the counter becomes 1, 2 and 3, each starting a leg; at 4 the test is done.
    if (++m_leg < int(m_legs.size())) {
        startLeg();
        return;
    }
    endTest(Done);
}

// Common end of a finished and a failed run; needs the claim still in place. The default speed is
// restored while the machine is held, then the claim goes and the pointer with it. The last
// position stays known, so the label goes on showing it.
void DeveloperSettingWidget::endTest(TestState state)
{
    m_update.stop();
    m_machine->applyDefaultSpeed();
    m_state = state;
    m_legs.clear();
    m_leg = 0;
    m_testClaim.reset();
    m_machine = nullptr;
    backButton()->setEnabled(true);
    m_test->setEnabled(true);
    showStatus();
    LOGI("Developer test %s", state == Done ? "done" : "failed");
}

// Builds the two status lines from m_state and the last reading. Idle adds no word, and the
// position stays blank until a first reading; 12.3 then shows as "12.30 mm".
void DeveloperSettingWidget::showStatus()
{
    QString state;
    switch (m_state) {
    case Lifting:
        state = tr("lifting");
        break;
    case Dropping:
        state = tr("dropping");
        break;
    case Done:
        state = tr("done");
        break;
    case Failed:
        state = tr("stopped: the move did not end");
        break;
    case Idle:
        break;
    }
    const QString position =
        m_positionKnown ? tr("%1 mm").arg(static_cast<double>(m_position), 0, 'f', 2) : QString();
    m_status->setText(tr("Z status:") + QLatin1Char(' ') + state + QLatin1Char('\n') + tr("Z pos:") +
                      QLatin1Char(' ') + position);
}

void DeveloperSettingWidget::slot_btnExportClicked()
{
    const QString stick = m_stick.usbPath();
    if (stick.isEmpty())
        return;
    MachineConfig* c = &m_settings;
    // Accepted edits are already in the settings, so this writes the values the cells show, and
    // the copy below picks up a current file.
    c->savePrintingPara();
    const QString source = QString::fromStdString(c->pathPrintingPara);
    const QString target = Utils::joinPath(stick, QFileInfo(source).fileName());
    const int result = Utils::copyFile(source, target);
    if (result != 0) {
        LOGE("Export of %s to %s failed (%d)", source.toUtf8().constData(), target.toUtf8().constData(), result);
        showNewPopup(new PopupDialog(POPUP_OK, tr("Export failed"), this));
        return;
    }
    LOGI("Exported %s to %s", source.toUtf8().constData(), target.toUtf8().constData());
    showNewPopup(new PopupDialog(POPUP_MESSAGE, QStringLiteral("OK"), this));
    // The "OK" message closes itself after 300 ms, while the failure message above has no such
    // timer.
    QTimer::singleShot(300, this, &BaseWidget::deletePopupWidget);
}
