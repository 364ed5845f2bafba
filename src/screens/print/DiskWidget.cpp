/*
 * Shows three storage buttons and turns a tap on one into a change to the file list, handing over
 * the folder that belongs to the button. The queue button also takes a long press: the press
 * starts a timer, the release stops it, and if the timer fires first a question pops up whose Yes
 * starts a job that empties the queue folder. A flag carries that outcome from the timer to the
 * click after the release, which is then swallowed. The stick button follows the path of the stick
 * object, which is held by reference and must outlive the screen.
 */
#include "screens/print/DiskWidget.h"

#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/PathManager.h"
#include "uikit/PopupDialog.h"
#include "screens/print/PrintScreenServices.h"
#include "uikit/ProgressBar.h"
#include "core/Singleton.h"
#include "system/UsbStickPath.h"

#include <QLabel>

DiskWidget::DiskWidget(UsbStickPath& stick, FolderJobMaker newJob, QWidget* parent)
    : BaseWidget(WIDGET_DISK, QString(), parent), m_stick(stick), m_newJob(std::move(newJob))
{
    setObjectName(QStringLiteral("DiskWidget"));
    m_queue = new ImageButton(QStringLiteral(":/icon1/disk_internal"), QStringLiteral(":/icon1/disk_internal_press"),
                              QString(), this);
    m_queue->setObjectName(QStringLiteral("disk.queue"));
    m_history = new ImageButton(QStringLiteral(":/icon1/disk_internal_history"),
                                QStringLiteral(":/icon1/disk_internal_history_press"), QString(), this);
    m_history->setObjectName(QStringLiteral("disk.history"));
    m_usb = new ImageButton(QStringLiteral(":/icon1/disk_udisk"), QStringLiteral(":/icon1/disk_udisk_press"),
                            QStringLiteral(":/icon1/disk_udisk_disable"), this);
    m_usb->setObjectName(QStringLiteral("disk.usb"));

    ImageButton* buttons[3] = {m_queue, m_history, m_usb};
    const int xs[3] = {137, 427, 717};
    const char* names[3] = {"disk.queueLabel", "disk.historyLabel", "disk.usbLabel"};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setGeometry(xs[i], 125, 170, 170);
        // The label is 1.5 times as wide as its button and centred under it: for the first button
        // lw is 255 and lx is 137 + 85 - 127.5 = 94.5, cut to 94.
        const int lw = int(170 * 1.5);
        const int lx = int(xs[i] + 170 / 2.0 - 127.5);
        m_fontSize = 28;
        m_names[i] = new HLLabel(0, this);
        m_names[i]->setObjectName(QString::fromLatin1(names[i]));
        m_names[i]->setFontSize(m_fontSize, true);
        m_names[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_names[i]->setGeometry(lx, 125 + 170 + 28, lw, 35);
        // The member returns to 28 in each round and leaves the loop at 24, the size the popups
        // use later; the second line gets int(24 * 0.8) = 19.
        m_fontSize = 24;
        m_seconds[i] = new HLLabel(0, this);
        m_seconds[i]->setFontSize(int(m_fontSize * 0.8), false);
        m_seconds[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_seconds[i]->setGeometry(lx, m_names[i]->geometry().bottom() + 1 + 16, lw, 35);
    }
    retranslate();

    for (ImageButton* b : buttons)
        connect(b, &QAbstractButton::clicked, this, &DiskWidget::slot_btnClicked);
    // Qt emits released before clicked, so the timer is already stopped and the long-press flag
    // settled when the click is handled.
    connect(m_queue, &QAbstractButton::pressed, this, &DiskWidget::slot_btnPressed);
    connect(m_queue, &QAbstractButton::released, this, &DiskWidget::slot_btnRelesed);
    m_pressTimer.setSingleShot(true);
    connect(&m_stick, &UsbStickPath::sig_usbPathChanged, this, &DiskWidget::slot_usbPathChanged);
    // Brings button and label in line with the present path; the signal covers only later changes.
    slot_usbPathChanged(m_stick.usbPath());
    LOGI("Enter DiskWidget");
}

DiskWidget::~DiskWidget()
{
    // A running delete-all job belongs to itself (it deletes itself when it
    // ends), so leaving this screen never destroys a running thread.
    LOGI("Leave DiskWidget");
}

void DiskWidget::retranslate()
{
    m_names[0]->setText(tr("Print List"));
    m_names[1]->setText(tr("Print History"));
    m_names[2]->setText(tr("USB Memory"));
}

void DiskWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_MAIN);
}

void DiskWidget::slot_btnClicked()
{
    QObject* s = sender();
    if (s == m_queue) {
        // The release that ends a long press is not a tap.
        if (m_longPressed) {
            // Used up here, so one long press swallows one click.
            m_longPressed = false;
            return;
        }
        changeWidget(WIDGET_FILE_LIST, Singleton<PathManager>::instance()->get(PATH_MODEL));
    } else if (s == m_history) {
        changeWidget(WIDGET_FILE_LIST, Singleton<PathManager>::instance()->get(PATH_MODEL_HISTORY));
    } else if (s == m_usb) {
        // The path is read at the moment of the tap. An empty one opens nothing, as the file list
        // asserts a path that is not empty.
        const QString usb = m_stick.usbPath();
        if (!usb.isEmpty())
            changeWidget(WIDGET_FILE_LIST, usb);
    }
}

void DiskWidget::slot_btnPressed()
{
    // Drops a flag left over from a long press that no click followed.
    m_longPressed = false;
    connect(&m_pressTimer, &QTimer::timeout, this, &DiskWidget::slot_btnRelesed, Qt::UniqueConnection);
    m_pressTimer.start(kLongPressMs);
}

// Serves both the button's release and the timer's timeout, told apart by the sender. Either way
// the timer ends up stopped and disconnected, so one press asks at most once. The release after a
// timeout leaves m_longPressed set for the click.
void DiskWidget::slot_btnRelesed()
{
    if (sender() == &m_pressTimer) {
        m_longPressed = true;
        auto* d = new PopupDialog(POPUP_YES_NO, tr("Do you want to clear all files in the Print Queue?"), this);
        d->setTextPixelSize(m_fontSize);
        showNewPopup(d, QStringLiteral(":/icon1/pop_warning"), tr("Yes"), tr("Cancel"));
        connect(d, &BasePopupWidget::sig_popupClosed, this, &DiskWidget::slot_popupClosed);
    }
    disconnect(&m_pressTimer, &QTimer::timeout, this, &DiskWidget::slot_btnRelesed);
    m_pressTimer.stop();
}

void DiskWidget::slot_usbPathChanged(QString path)
{
    m_usb->setEnabled(!path.isEmpty());
    m_names[2]->setTextColor(path.isEmpty() ? 3 : 0);
}

void DiskWidget::slot_popupClosed(bool res)
{
    if (!res)
        return;
    // Without a job maker, or with one that returns null, the queue is left as it is.
    FolderJob* job = m_newJob ? m_newJob() : nullptr;
    if (!job)
        return;
    auto* d = new PopupDialog(POPUP_MESSAGE, tr("Please wait a moment"), this);
    d->setTextPixelSize(m_fontSize);
    showNewPopup(d);
    m_waitMessage = d;
    // The job deletes itself when it ends; the message closes on its result
    // or, should the folder be missing and no result come, when it ends.
    connect(job, &FolderJob::sig_deletedAll, this, [this] {
        if (m_waitMessage)
            m_waitMessage->slot_Close();
    });
    connect(job, &FolderJob::finished, this, [this] {
        if (m_waitMessage)
            m_waitMessage->slot_Close();
    });
    // The job is its own receiver here, so this connection outlives the screen, whereas the two
    // above end with it.
    connect(job, &FolderJob::finished, job, &QObject::deleteLater);
    job->setFolder(Singleton<PathManager>::instance()->get(PATH_MODEL));
    job->startWork(FolderJob::DeleteAll);
}

void DiskWidget::getDiskSpace() {}

void DiskWidget::showDiskSpace(QLabel* label, const QString& used, const QString& total)
{
    // Both values go in with one call, so a "%2" inside the first is not taken as the place for
    // the second.
    if (label)
        label->setText(QStringLiteral("%1GB / %2GB").arg(used, total));
}

void DiskWidget::setDiskUsage(ProgressBar* bar, float fraction)
{
    // 0.999 gives 99, not 100; a fraction outside 0 to 1 is passed on unclamped.
    if (bar)
        bar->setValue(static_cast<int>(fraction * 100));
}
