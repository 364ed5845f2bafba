/*
 * Shows the progress of one file copy that runs on the popup's own thread. The constructor builds
 * the display and sets a short timer; slot_startWork() then moves a Worker to m_workThread and
 * emits copy(), which starts doWork() there. Progress and result return as queued signals. The two
 * threads share the flag m_abandon: the destructor sets it and the running copy polls it.
 */
#include "uikit/CopyWidget.h"

#include "uikit/FileCopy.h"
#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/Utils.h"

#include <QDebug>
#include <QFile>
#include <QProgressBar>
#include <QTimer>

Worker::Worker(const StickPath& stick, std::shared_ptr<std::atomic<bool>> abandon)
    : m_stick(stick), m_abandon(std::move(abandon))
{
}

// Holds the worker thread's event loop until the copy ends, so a quit() sent meanwhile takes
// effect only afterwards.
void Worker::doWork(QString from, QString to)
{
    double last = 0.0;
    const FileCopy::Result res = FileCopy::copy(
        from, to, &m_stick,
        [&](qint64 done, qint64 size) {
            const int p = FileCopy::percent(done, size);
            if (p < 0)
                return;
            const double fraction = p / 100.0;
            // Both values come from p / 100.0, so the exact comparison holds and a signal goes out
            // only when the whole percent changes. The value sent is one percent behind: p = 50
            // gives 0.49 and p = 100 gives 0.99.
            if (fraction != last) {
                emit progress(float(fraction - 0.01));
                last = fraction;
            }
        },
        [this] { return m_abandon && m_abandon->load(); });
    if (res == FileCopy::Copied)
        Utils::resetFileTime(to);
    emit workResult(int(res));
}

CopyWidget::CopyWidget(QString from, QString to, const StickPath& stick, QWidget* parent)
    : BasePopupWidget(parent),
      m_from(std::move(from)),
      m_to(std::move(to)),
      m_stick(stick),
      m_abandon(std::make_shared<std::atomic<bool>>(false))
{
    m_cornerButton->hide();
    setAttribute(Qt::WA_DeleteOnClose);

    const int barX = int(0.1 * width());
    const int barY = height() / 2;
    const int barW = int(0.8 * width());
    const int barH = 15;
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("copyProgress"));
    m_progress->setGeometry(barX, barY, barW, barH);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setStyleSheet(QStringLiteral(
        "QProgressBar{border: 2px solid grey;border-radius: 5px;text-align: center;font: 1pt;}"
        "QProgressBar::chunk{background-color: #07b8f7;width: 10px;margin: 0.5px;}"));
    m_progress->show();

    m_amount = new HLLabel(0, this);
    m_amount->setObjectName(QStringLiteral("copyAmount"));
    m_amount->setFontSize(2 * barH, true);
    m_amount->setGeometry(QRect(QPoint(0, barY + barH + 1), QPoint(barW - 1, barY + 5 * barH - 1)));
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_amount->show();

    // The delay lets the creator connect copyResult first, since slot_startWork() may emit it at
    // once for an empty path.
    QTimer::singleShot(10, this, &CopyWidget::slot_startWork);
    // Needs the bar and the label made above. m_total is still 0, so the amount reads 0.00/0.00M.
    slot_progress(0.01f);
    LOGI("Enter CopyWidget");
}

CopyWidget::~CopyWidget()
{
    // A copy still running is abandoned: the worker stops at its next block
    // and removes what it wrote.
    m_abandon->store(true);
    // The flag has to be set before this, or wait() would last for the rest of the copy. The wait
    // is needed because destroying a QThread that still runs aborts the program.
    m_workThread.quit();
    m_workThread.wait();
    LOGI("Leave CopyWidget");
}

void CopyWidget::setText(QString)
{
}

void CopyWidget::slot_startWork()
{
    show();
    if (m_from.isEmpty() || m_to.isEmpty()) {
        LOGE("Copy file fail: invalid file");
        emit copyResult(-10);
        return;
    }
    // The thread's loop goes on after a result until the destructor ends it, so a later call
    // starts no second copy.
    if (m_workThread.isRunning())
        return;
    QFile source(m_from);
    if (!source.open(QIODevice::ReadOnly))
        qCritical() << "open fromfile failed！！！";
    // Converted to double before dividing, to keep the fraction: 1572864 bytes give 1.5.
    m_total = double(source.size()) / 1024 / 1024;
    source.close();

    // Made without a parent, because an object with a parent cannot be moved to another thread;
    // finished() deletes it instead.
    auto* worker = new Worker(m_stick, m_abandon);
    worker->moveToThread(&m_workThread);
    connect(&m_workThread, &QThread::finished, worker, &QObject::deleteLater);
    connect(this, &CopyWidget::copy, worker, &Worker::doWork);
    connect(worker, &Worker::progress, this, &CopyWidget::slot_progress);
    connect(worker, &Worker::workResult, this, &CopyWidget::slot_workResult);
    m_workThread.start(QThread::InheritPriority);
    // The worker lives in the other thread, so this call is queued and waits there until the event
    // loop runs.
    emit copy(m_from, m_to);
}

void CopyWidget::slot_progress(float percent)
{
    m_progress->setValue(int(percent * 100));
    m_amount->setText(QStringLiteral("%1/%2M")
                          .arg(double(percent) * m_total, 0, 'f', 2)
                          .arg(m_total, 0, 'f', 2));
    repaint();
}

void CopyWidget::slot_workResult(int res)
{
    emit copyResult(res);
}
