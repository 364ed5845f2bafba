/*
 * Shows a print job that the service already runs and passes the user's pause, resume and abort on
 * to it. The constructor only builds the page; showJob then binds it to a job, fills the rows from
 * the file and starts two timers. From there one timer refreshes the progress and the other runs
 * checkPrintState, which sets the buttons and leaves the page once the job's end is booked. No
 * button changes the job's state here: each request goes to the service, and its effect comes back
 * through a later snapshot.
 */
#include "screens/print/PrintWidget.h"

#include "uikit/CheckBox.h"
#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/PathManager.h"
#include "uikit/PopupDialog.h"
#include "engine/files/PrintFileParser.h"
#include "engine/job/PrintJobService.h"
#include "screens/print/PrintScreenServices.h"
#include "uikit/ProgressBar.h"
#include "core/Singleton.h"
#include "system/SystemInfo.h"
#include "uikit/TankTable.h"
#include "core/Utils.h"
#include "engine/files/PrintFiles.h"
#include "uikit/ViewButton.h"

#include <QFileInfo>
#include <QLabel>
#include <QTimerEvent>

namespace {

// Shared by every print screen (one exists at a time) and kept after it.
int s_totalHours = 0;
int s_totalMinutes = 0;

// The right edge of the information rows, left of the buttons' column.
constexpr int kRowsRight = 885;

QString pathOf(PathId id)
{
    return Singleton<PathManager>::instance()->get(id);
}

QString twoDigits(int n)
{
    // Two is a minimum width: 7 gives "07", while 123 stays "123".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

PrintWidget::PrintWidget(PrintJobService& jobs, PrintScreenEngine& engine, SystemInfo& system, const StickPath& stick,
                         QWidget* parent)
    : BaseWidget(WIDGET_PRINT, QString(), parent), m_jobs(jobs), m_engine(engine), m_stick(stick)
{
    setObjectName(QStringLiteral("PrintWidget"));
    // The widgets must exist before initConnect, which connects their signals and walks through
    // m_rows.
    initUI();
    initConnect();
    system.dropCaches();
    LOGI("Enter PrintWidget");
}

PrintWidget::~PrintWidget()
{
    LOGI("Leave PrintWidget");
}

void PrintWidget::initUI()
{
    if (backButton())
        backButton()->hide();

    m_thumb = new ViewButton(QStringLiteral(":/icon1/printModel_bg"), this);
    m_thumb->setObjectName(QStringLiteral("print.thumb"));
    // Without its image the frame still gets a usable size, since showJob works out the preview's
    // square from it.
    const QSize thumbSize = m_thumb->pixmap().isNull() ? QSize(360, 360) : m_thumb->pixmap().size();
    m_thumb->setGeometry(48, 70, thumbSize.width(), thumbSize.height());

    m_ring = new ProgressBar(QStringLiteral(":/icon1/progress_bg"), QStringLiteral(":/icon1/progress_fg"), true, this);
    m_ring->setObjectName(QStringLiteral("print.ring"));
    m_ring->setPosition(45, 67);
    // The ring is created after the thumbnail and lies over it, so it has to let touches through
    // to the button below.
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The same kind of fallback as for the frame: with a ring of 368 the percent text starts at 67
    // + 368 + 20 = 455, just under it.
    const int ringWidth = m_ring->width() > 0 ? m_ring->width() : 368;
    const int ringHeight = m_ring->height() > 0 ? m_ring->height() : 368;
    m_percent = new HLLabel(6, this);
    m_percent->setObjectName(QStringLiteral("print.percent"));
    m_percent->setFontSize(32, true);
    m_percent->setAlignment(Qt::AlignCenter);
    m_percent->setGeometry(45, 67 + ringHeight + 20, ringWidth, 40);
    m_percent->setText(QStringLiteral("00 %"));

    m_pause = new ImageButton(QStringLiteral(":/icon1/print_pause"), QStringLiteral(":/icon1/print_pause_press"),
                              QStringLiteral(":/icon1/print_pause_disable"), this);
    m_pause->setObjectName(QStringLiteral("print.pause"));
    m_pause->setPosition(886, 86);
    m_abort = new ImageButton(QStringLiteral(":/icon1/print_abort"), QStringLiteral(":/icon1/print_abort_press"),
                              QStringLiteral(":/icon1/print_abort_disable"), this);
    m_abort->setObjectName(QStringLiteral("print.abort"));
    m_abort->setPosition(886, 210);
    m_detail = new ImageButton(QStringLiteral(":/icon1/print_system"), QStringLiteral(":/icon1/print_system_press"),
                               QStringLiteral(":/icon1/print_system_disable"), this);
    m_detail->setObjectName(QStringLiteral("print.detail"));
    m_detail->setPosition(886, 334);

    struct Row {
        const char* icon;
        int colour;
        int size;
        bool bold;
    };
    const Row rows[8] = {
        {":/icon1/print_filename", 0, 24, true},         {":/icon1/print_slice_time", 3, 20, false},
        {":/icon1/print_tank", 0, 22, false},            {":/icon1/print_material", 0, 22, false},
        {":/icon1/print_slice_thickness", 0, 22, false}, {":/icon1/print_material2", 0, 22, false},
        {":/icon1/print_layersCount", 0, 22, false},     {":/icon1/estimate_time", 0, 22, false},
    };
    for (int i = 0; i < 8; ++i) {
        const QString icon = QString::fromLatin1(rows[i].icon);
        auto* c = new CheckBox(rows[i].colour, icon, icon, this);
        c->setObjectName(QStringLiteral("print.row%1").arg(i));
        c->setFontSize(rows[i].size, rows[i].bold);
        // The name and time rows end where the buttons begin: a row over a
        // button would take the taps meant for it.
        if (i == 0) {
            c->setGeometry(QRect(QPoint(428, 63), QPoint(kRowsRight, 98)));
        } else if (i == 1) {
            c->setGeometry(QRect(QPoint(428, 101), QPoint(kRowsRight, 136)));
        } else {
            // Rows 2 to 7 stand 48 pixels apart: row 2 starts at 65 + 96 = 161 and row 7 at 401.
            // Their right edge, 885, is the last column before the buttons at 886.
            const int top = 65 + 48 * i;
            c->setGeometry(QRect(QPoint(448, top), QPoint(885, top + 35)));
            c->setContentsMargins(48, 0, 0, 0);
        }
        m_rows.push_back(c);
    }
}

void PrintWidget::initConnect()
{
    connect(m_abort, &QAbstractButton::clicked, this, &PrintWidget::slot_printCloseConfirm);
    connect(m_pause, &QAbstractButton::clicked, this, &PrintWidget::slot_printWidgetPauseOrResume);
    connect(m_detail, &QAbstractButton::clicked, this, &PrintWidget::slot_btnDetailClicked);
    for (CheckBox* c : m_rows)
        connect(c, &QAbstractButton::clicked, this, &PrintWidget::slot_iconBtnClicked);
}

// Binds the page to the service's current job. The order matters: the job is checked first, and
// m_jobId is set only near the end, so a refused call leaves the page and its timers as they were.
bool PrintWidget::showJob(const QString& file)
{
    const JobSnapshot job = m_jobs.snapshot();
    // Only a job the service started and has not booked yet is shown; the
    // screen never starts one.
    if (job.jobId == 0 || job.bookedId == job.jobId) {
        LOGW("PrintWidget: no print job to show");
        return false;
    }
    // Asking again for the job on screen must not rebuild the page, since that would put the rows
    // back to their starting texts and end an open question.
    if (job.jobId == m_jobId)
        return true;
    deletePopupWidget();
    // The job's own file; once the job has ended (not yet booked) the
    // service no longer names it, and the file asked for stands in.
    m_printFile = job.path.isEmpty() ? file : job.path;
    // A missing file does not stop the page: the job is still followed, with whatever the reads
    // below can supply.
    if (!Utils::isFileExist(m_printFile))
        LOGD("PrintWidget: File Not Exist");

    // Thumbnail in the middle of the frame, all of it inside the progress
    // ring: a square whose corners stay clear of the ring's band (the band
    // is 10 px wide along the ring's edge).
    const int w = m_thumb->width();
    const int h = m_thumb->height();
    // For a ring of 368 and a frame of 360, the clear radius is 184 - 10 = 174. The largest square
    // inside that circle has a side of about 246, less 2 for margin gives 244, which is below 70%
    // of the frame, so the label is 244 wide and starts at (58, 58).
    const int inner = qMin(m_ring->width(), m_ring->height()) / 2 - 10;
    const int side = qMin(int(0.7 * qMin(w, h)), int(inner * 1.41421356) - 2);
    // The preview label is made for the first job and found again by its name for later ones, so
    // labels do not pile up in the frame.
    auto* label = m_thumb->findChild<QLabel*>(QStringLiteral("print.preview"));
    if (!label) {
        label = new QLabel(m_thumb);
        label->setObjectName(QStringLiteral("print.preview"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    label->setGeometry((w - side) / 2, (h - side) / 2, side, side);
    // Clearing first keeps the previous job's picture from staying when the new file has another
    // suffix or its check fails.
    label->clear();
    if (m_printFile.endsWith(QLatin1String(".svgx"))) {
        label->setPixmap(Utils::scaledPixmap(PrintFiles::getPreviewPath(m_printFile, &m_stick), label->width(), label->height()));
    } else if (m_printFile.endsWith(QLatin1String(".qsl"))) {
        PrintFileParser parser;
        if (parser.checkFile(m_printFile.toUtf8().toStdString(), false) == 0) {
            QByteArray data;
            parser.getNormalThumb(data);
            label->setPixmap(Utils::pixmapFromData(data, label->width(), label->height()));
        }
    }
    label->show();

    // The engine writes info only on success, so after a failed read the rows below show the
    // defaults of ModelInfo and the page carries on.
    ModelInfo info;
    if (m_engine.getModelInfo(m_printFile, &info) != 0)
        LOGW("PrintWidget: Fail to Get Model Info");
    // This total comes from the file and is a first value; showProgress replaces it with the
    // service's own estimate.
    Utils::secondsToHourMinute(info.printTime, s_totalHours, s_totalMinutes);

    m_rows[0]->setText(QFileInfo(m_printFile).fileName());
    m_rows[1]->setText(QString::fromUtf8(info.sliceTime.c_str()));
    m_rows[2]->setText(currentTankName());
    m_rows[3]->setText(QString::fromUtf8(info.materialName.c_str()));
    // The layer height is in millimetres, so 0.05 is shown as 50um.
    m_rows[4]->setText(QStringLiteral("%1um").arg(int(info.layerHeight * 1000)));
    m_rows[5]->setText(QStringLiteral("%1ml").arg(double(info.volume), 0, 'f', 2));
    m_rows[6]->setText(QStringLiteral("0 / %1").arg(info.layerCount));
    m_rows[7]->setText(QStringLiteral("0 h 0 min / %1h %2 min").arg(s_totalHours).arg(s_totalMinutes));

    // A timer that still runs from an earlier job is kept, so showing a new job never doubles the
    // polling.
    if (m_stateTimer == 0)
        m_stateTimer = startTimer(1000);
    if (m_progressTimer == 0)
        m_progressTimer = startTimer(3500);

    // The machine state is remembered along with the job so that the first poll compares against
    // this moment and does not take an old state for a change. The direct call to showProgress
    // fills the ring at once, without waiting 3.5 seconds for the first tick.
    m_jobId = job.jobId;
    m_lastMachine = int(job.machine);
    showProgress(job.progress);
    return true;
}

// Unlike the pause button's slot, this asks no question; the request goes straight to the service.
void PrintWidget::pausePrint()
{
    m_jobs.pause();
}

void PrintWidget::resumePrint()
{
    m_jobs.resume();
}

void PrintWidget::abortPrint()
{
    m_jobs.abort();
}

// Tells the two timers apart by id. A stopped timer has id 0, which the extra tests keep from
// matching.
void PrintWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_stateTimer && m_stateTimer != 0)
        checkPrintState();
    else if (event->timerId() == m_progressTimer && m_progressTimer != 0)
        showProgress(m_jobs.snapshot().progress);
    BaseWidget::timerEvent(event);
}

void PrintWidget::showProgress(const PrintProgress& progress)
{
    const int total = progress.totalLayers;
    const int layer = progress.currentLayer;
    // A negative layer is shown as 0, so the count does not start below zero.
    if (layer < 0) {
        m_rows[6]->setText(QStringLiteral("0 / %1").arg(total));
    } else {
        m_rows[6]->setText(QStringLiteral("%1 / %2").arg(layer).arg(total));
    }

    int elapsedHours = 0, elapsedMinutes = 0;
    Utils::secondsToHourMinute(int(progress.elapsedSeconds), elapsedHours, elapsedMinutes);
    // The total is worked out anew on each call as elapsed plus remaining time, so it moves with
    // the service's estimate.
    Utils::secondsToHourMinute(int(progress.elapsedSeconds + progress.remainingSeconds), s_totalHours,
                               s_totalMinutes);
    m_rows[7]->setText(QStringLiteral("%1h %2 min / %3 h %4 min")
                           .arg(twoDigits(elapsedHours), twoDigits(elapsedMinutes), twoDigits(s_totalHours),
                                twoDigits(s_totalMinutes)));

    // The test avoids a division by zero while the layer total is not known. Layer 50 of 200 gives
    // 25; the bounds turn a layer of -1 into 0 and a layer past the total into 100.
    if (total > 0) {
        const int percent = qBound(0, layer * 100 / total, 100);
        m_ring->setValue(percent);
        m_percent->setText(QStringLiteral("%1%").arg(percent));
    }
}

void PrintWidget::checkPrintState()
{
    // One snapshot serves the whole poll, so the icon, the buttons and the decision to leave all
    // rest on the same moment.
    const JobSnapshot job = m_jobs.snapshot();
    const int machine = int(job.machine);
    // Being paused is tested first and wins over the other states: either the job's phase or the
    // machine is enough to show the continue icon. States outside both tests leave the icon as it
    // is.
    if (job.phase == JobPhase::Paused || job.machine == MachineState::Paused) {
        m_pause->setPixmaps(QStringLiteral(":/icon1/print_continue"), QStringLiteral(":/icon1/print_continue_press"),
                            QStringLiteral(":/icon1/print_continue_disable"));
    } else if (job.phase == JobPhase::Pausing || job.machine == MachineState::Printing) {
        m_pause->setPixmaps(QStringLiteral(":/icon1/print_pause"), QStringLiteral(":/icon1/print_pause_press"),
                            QStringLiteral(":/icon1/print_pause_disable"));
    }

    // While a pause or an abort is under way both buttons are locked, so no second request can be
    // made. They are released only when the machine has gone from printing to paused or back,
    // which is why the state of the last poll is needed.
    if (job.phase == JobPhase::Pausing || job.phase == JobPhase::Aborting) {
        m_pause->setEnabled(false);
        m_abort->setEnabled(false);
    } else if ((machine == PrintStatusPaused && m_lastMachine == PrintStatusPrinting) ||
               (machine == PrintStatusPrinting && m_lastMachine == PrintStatusPaused)) {
        m_pause->setEnabled(true);
        m_abort->setEnabled(true);
    }
    // Stored after the comparison above; storing it earlier would hide each change and leave the
    // buttons locked.
    m_lastMachine = machine;

    // The service books the end; the screen only leaves once it has.
    if (m_jobId != 0 && job.bookedId == m_jobId)
        finishPrint();
}

// Both timers stop and the job number is cleared before the page changes, so a further poll cannot
// leave a second time. The cleared number also lets showJob bind the page to a job again.
void PrintWidget::finishPrint()
{
    stopTimer(m_progressTimer);
    stopTimer(m_stateTimer);
    m_jobId = 0;
    slot_btnBackClicked();
}

// Takes the id by reference to set it to 0, the value showJob reads as "not running" when it
// decides whether to start a timer.
void PrintWidget::stopTimer(int& id)
{
    if (id != 0) {
        killTimer(id);
        id = 0;
    }
}

// The history folder is tested first, so a path that matches both folders goes to the file view.
// That screen gets the file itself, while the file list gets the model folder.
void PrintWidget::slot_btnBackClicked()
{
    const QString history = pathOf(PATH_MODEL_HISTORY);
    const QString model = pathOf(PATH_MODEL);
    if (m_printFile.startsWith(history))
        changeWidget(WIDGET_FILE_VIEW, m_printFile);
    else if (m_printFile.startsWith(model))
        changeWidget(WIDGET_FILE_LIST, model);
    else
        changeWidget(WIDGET_MAIN, QString());
}

void PrintWidget::slot_btnDetailClicked()
{
    changeWidget(WIDGET_PRINT_DETAIL, m_printFile);
}

// Resuming needs no question, and both buttons are locked at once, until checkPrintState sees the
// machine printing again. Pausing asks first, and the answer arrives in slot_printPauseResult.
void PrintWidget::slot_printWidgetPauseOrResume()
{
    if (m_jobs.snapshot().machine == MachineState::Paused) {
        m_jobs.resume();
        m_pause->setEnabled(false);
        m_abort->setEnabled(false);
        return;
    }
    auto* d = new PopupDialog(POPUP_YES_NO, tr("Are you sure you want to pause the print job?"), this);
    connect(d, &PopupDialog::sig_popupClosed, this, &PrintWidget::slot_printPauseResult);
    showNewPopup(d);
}

void PrintWidget::slot_printCloseConfirm()
{
    auto* d = new PopupDialog(POPUP_YES_NO, tr("Are you sure you want to cancel the print job?"), this);
    connect(d, &PopupDialog::sig_popupClosed, this, &PrintWidget::slot_printAbortResult);
    showNewPopup(d);
}

void PrintWidget::slot_printAbortResult(bool result)
{
    if (!result)
        return;
    // The progress display freezes on abort, but the state timer has to keep running: its poll is
    // what notices the booked end and leaves the page.
    stopTimer(m_progressTimer);
    m_jobs.abort();
}

void PrintWidget::slot_printPauseResult(bool result)
{
    if (result)
        m_jobs.pause();
}

void PrintWidget::slot_iconBtnClicked() {}

// Reads the tank name again, since showJob sets it only once for each job.
void PrintWidget::slot_update()
{
    m_rows[2]->setText(currentTankName());
}
