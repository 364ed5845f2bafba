/*
 * Lays out two columns of seven labels, captions on the left and values on the right, and fills
 * the values from one read of the print file through the engine. The engine is used in the
 * constructor and not kept, while the job service is held by reference for Back, so the service
 * must outlive the page. Captions are set again by retranslate, which leaves the values alone.
 */
#include "screens/print/PrintDetail.h"

#include "uikit/HLLabel.h"
#include "core/LogWrite.h"
#include "engine/job/PrintJobService.h"
#include "screens/print/PrintScreenServices.h"

#include <QSplitter>

namespace {
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 550;
constexpr int kBackHeight = 80;
constexpr int kLabelHeight = 30;
}  // namespace

PrintDetail::PrintDetail(PrintJobService& jobs, PrintScreenEngine& engine, const QString& printFile,
                         QWidget* parent)
    : BaseWidget(WIDGET_PRINT_DETAIL, QString(), parent), m_jobs(jobs), m_printFile(printFile)
{
    setObjectName(QStringLiteral("PrintDetail"));
    const char* placeholders[7] = {"", "", "", "4", "10", "2", "7"};

    auto* titleSplit = new QSplitter(Qt::Vertical, this);
    auto* valueSplit = new QSplitter(Qt::Vertical, this);
    const int top = kLabelHeight / 2;
    // With these constants the columns are 550 - 104 - 15 = 431 pixels high, which keeps the
    // lowest part of the screen free.
    const int height = kScreenHeight - int(1.3 * kBackHeight) - top;
    titleSplit->setGeometry(0, top, kScreenWidth / 2, height);
    valueSplit->setGeometry(kScreenWidth / 2 + 40, top, kScreenWidth / 2, height);
    for (QSplitter* s : {titleSplit, valueSplit}) {
        s->setStyleSheet(QStringLiteral("QSplitter::handle{background-color:transparent};"));
        s->setEnabled(false);
    }
    for (int i = 0; i < 7; ++i) {
        auto* t = new HLLabel(6, titleSplit);
        t->setObjectName(QStringLiteral("detail.title%1").arg(i));
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setFontSize(kLabelHeight, false);
        titleSplit->addWidget(t);
        m_titles.push_back(t);
        auto* v = new HLLabel(0, valueSplit);
        v->setObjectName(QStringLiteral("detail.value%1").arg(i));
        v->setText(QString::fromLatin1(placeholders[i]));
        v->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        v->setFontSize(kLabelHeight, false);
        if (i == 3)
            v->setElideMode(Qt::ElideMiddle, Qt::TextSingleLine);
        valueSplit->addWidget(v);
        m_values.push_back(v);
    }

    retranslate();

    ModelInfo info;
    // A failed read is only logged: the page still opens and its values keep the placeholder texts
    // set above.
    if (engine.getModelInfo(m_printFile, &info) != 0) {
        LOGW("PrintDetail: Fail to Get Model Info");
    } else {
        // Adding 59 seconds rounds a started minute up. A print time of 3541 s becomes 3600 and
        // shows as 1h 0 min; 61 s becomes 120 and shows as 0h 2 min.
        const int rounded = info.printTime + 59;
        const int hours = rounded / 3600;
        const int minutes = rounded / 60 - hours * 60;
        m_values[0]->setText(QStringLiteral("%1").arg(info.layerCount));
        m_values[1]->setText(QStringLiteral("%1h %2 min").arg(hours).arg(minutes));
        m_values[2]->setText(QStringLiteral("%1mm").arg(double(info.layerHeight), 0, 'f', 3));
        m_values[3]->setText(QStringLiteral("%1s").arg(double(info.baseTime) / 1000));
        m_values[4]->setText(QStringLiteral("%1s").arg(double(info.attachTime) / 1000));
        m_values[5]->setText(QStringLiteral("%1").arg(info.attachLayer));
        m_values[6]->setText(QStringLiteral("%1").arg(double(info.buildInLayer)));
    }
    LOGI("Enter PrintDetail");
}

PrintDetail::~PrintDetail()
{
    LOGI("Leave PrintDetail");
}

void PrintDetail::slot_btnBackClicked()
{
    const JobSnapshot job = m_jobs.snapshot();
    // A job id of 0 means no job, and a booked id equal to the job's own means its end is already
    // booked; in both cases the print screen would refuse to show it.
    if (job.jobId != 0 && job.bookedId != job.jobId)
        changeWidget(WIDGET_PRINT, m_printFile);
    else
        changeWidget(WIDGET_MAIN, QString());
}

void PrintDetail::retranslate()
{
    const QString titles[7] = {tr("Total"),      tr("Estimated Time"), tr("Layer Thickness"),
                               tr("Base Time"),  tr("Attach Time"),    tr("Attach Layer"),
                               tr("Gradual Time Layers(s)")};
    // The size test keeps the loop inside the labels that exist, so the constructor has to create
    // them before its own call here.
    for (int i = 0; i < 7 && i < int(m_titles.size()); ++i)
        m_titles[i]->setText(titles[i] + QLatin1Char(':'));
}
