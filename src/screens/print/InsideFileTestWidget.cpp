#include "screens/print/InsideFileTestWidget.h"

#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "uikit/LineEdit.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "engine/files/PrintFileParser.h"
#include "engine/job/PrintJobService.h"
#include "screens/print/PrintScreenServices.h"
#include "core/Singleton.h"
#include "engine/files/SvgParser.h"
#include "core/Utils.h"

#include <cassert>

#include <QDebug>

namespace {
const char* const kDigitTexts[10] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};

unsigned readNumber(const QString& text)
{
    bool ok = false;
    const unsigned n = text.toUInt(&ok);
    return ok ? n : 0;
}
}  // namespace

InsideFileTestWidget* InsideFileTestWidget::open(const QString& fileName, PrintJobService& jobs,
                                                 PrintScreenEngine& engine, QWidget* parent)
{
    const std::string fault = jobs.faultCode();
    if (!fault.empty()) {
        LOGW("Layer test refused: machine fault %s", fault.c_str());
        return nullptr;
    }
    std::unique_ptr<MachineHold> hold = jobs.holdMachine(QStringLiteral("InsideFileTestWidget"));
    if (!hold) {
        LOGW("Layer test refused: the machine is held");
        return nullptr;
    }
    return new InsideFileTestWidget(fileName, engine, std::move(hold), parent);
}

InsideFileTestWidget::InsideFileTestWidget(const QString& fileName, PrintScreenEngine& engine,
                                           std::unique_ptr<MachineHold> hold, QWidget* parent)
    : BaseWidget(WIDGET_INSIDE_FILE_TEST, QString(), parent),
      m_engine(engine),
      m_hold(std::move(hold)),
      m_machine(m_hold->machine()),
      m_fileName(fileName)
{
    assert(!m_fileName.isEmpty());
    setObjectName(QStringLiteral("InsideFileTestWidget"));
    if (m_fileName.endsWith(QLatin1String(".svgx"))) {
        m_svgParser.reset(new SvgParser(m_fileName.toUtf8().toStdString(), 4048));
        m_svgParser->open();
    } else if (m_fileName.endsWith(QLatin1String(".qsl"))) {
        m_fileParser.reset(new PrintFileParser);
        const MachineConfig* cfg = Singleton<MachineConfig>::instance();
        m_fileParser->setMachineResolution(int(cfg->XRes), int(cfg->YRes));
        m_fileParser->checkFile(m_fileName.toUtf8().toStdString(), true);
    }

    m_highest = new HLLabel(0, this);
    m_highest->setObjectName(QStringLiteral("layerTest.highest"));
    m_highest->setFontSize(22, true);
    m_highest->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_highest->setGeometry(QRect(QPoint(25, 15), QPoint(74, 54)));

    auto field = [this](const char* name, const QRect& r, int colour) {
        auto* e = new LineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setPixelSize(22);
        e->setTextColor(colour);
        // A white field: its red and black digits read clearly on it.
        e->setBackgroundColor(0);
        e->setContentsMargins(5, 0, 5, 0);
        e->setGeometry(r);
        return e;
    };
    m_layer = field("layerTest.layer", QRect(QPoint(104, 15), QPoint(233, 54)), 5);
    m_interval = field("layerTest.interval", QRect(QPoint(244, 15), QPoint(373, 54)), 4);
    m_interval->hide();

    const QPixmap tb = Utils::scaledPixmap(QStringLiteral(":/icon1/text_button2"), 109, 48);
    const QPixmap tbp = Utils::scaledPixmap(QStringLiteral(":/icon1/text_button2_press"), 109, 48);
    const QPixmap tbd = Utils::scaledPixmap(QStringLiteral(":/icon1/text_button2_disable"), 109, 48);
    auto textButton = [&](const char* name, const QString& text, int x, int size) {
        auto* b = new ImageButton(tb, tbp, tbd, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 65, 109, 48);
        b->setPixelSize(size);
        b->setText(text);
        return b;
    };
    m_startStop = textButton("layerTest.startStop", QString(), 10, 22);
    m_startStop->hide();
    m_previous = textButton("layerTest.previous", QString(), 120, 22);
    m_nextBtn = textButton("layerTest.next", QString(), 230, 22);
    m_ok = textButton("layerTest.ok", QString(), 340, 30);

    const QPixmap kb = Utils::scaledPixmap(QStringLiteral(":/icon1/button"), 80, 40);
    const QPixmap kbp = Utils::scaledPixmap(QStringLiteral(":/icon1/button_press"), 80, 40);
    const int top = m_ok->y() + m_ok->height() + 11;
    const int xs[3] = {54, 135, 216};
    for (int i = 0; i < 10; ++i) {
        auto* b = new ImageButton(kb, kbp, QPixmap(), this);
        b->setObjectName(QStringLiteral("layerTest.digit%1").arg(QLatin1String(kDigitTexts[i])));
        b->setPixelSize(30);
        b->setText(QLatin1String(kDigitTexts[i]));
        if (i < 9)
            b->setGeometry(xs[i / 3], top + 41 * (i % 3), 80, 40);
        else
            b->setGeometry(216 + 80 + 1, top + 82, 80, 40);
        m_digits[i] = b;
        connect(b, &QAbstractButton::clicked, this, &InsideFileTestWidget::slot_btnNumbersClicked);
    }
    m_del = new ImageButton(Utils::scaledPixmap(QStringLiteral(":/icon1/button"), 80, 81),
                            Utils::scaledPixmap(QStringLiteral(":/icon1/button_press"), 80, 81), QPixmap(), this);
    m_del->setObjectName(QStringLiteral("layerTest.del"));
    m_del->setGeometry(297, top, 80, 81);
    m_del->setPixelSize(20);
    m_del->setText(QStringLiteral("Del"));

    retranslate();

    connect(m_ok, &QAbstractButton::clicked, this, &InsideFileTestWidget::slot_btnOkClicked);
    connect(m_del, &QAbstractButton::clicked, this, &InsideFileTestWidget::slot_btnDeleteClicked);
    connect(m_startStop, &QAbstractButton::clicked, this, &InsideFileTestWidget::slot_btnStartStopClicked);
    connect(m_previous, &QAbstractButton::clicked, this, &InsideFileTestWidget::slot_btnPreviousClicked);
    connect(m_nextBtn, &QAbstractButton::clicked, this, &InsideFileTestWidget::slot_btnNextClicked);
    connect(&m_timer, &QTimer::timeout, this, &InsideFileTestWidget::slot_timeout);

    loadLayerInfo();
    m_machine.enableScreen(1);
    m_machine.openUVLight();
    m_machine.powerOnUVLight();
    LOGI("Enter InsideProjectSvgWidget");
}

InsideFileTestWidget::~InsideFileTestWidget()
{
    m_svgParser.reset();
    m_fileParser.reset();
    m_machine.closeUVLight();
    m_machine.powerOffUVLight();
    m_machine.enableScreen(0);
    m_hold.reset();
    LOGI("Leave LightInsideProjectSvgWidgetCaliWidget");
}

void InsideFileTestWidget::loadLayerInfo()
{
    ModelInfo info;
    if (m_engine.getModelInfo(m_fileName, &info) != 0) {
        LOGW("FileViewWidget: Fail to Get Model Info");
        return;
    }
    m_highest->setText(QString::number(info.layerCount > 0 ? info.layerCount - 1 : 0));
    m_layer->setText(QStringLiteral("0"));
    m_interval->setText(QStringLiteral("200"));
}

unsigned InsideFileTestWidget::highestIndex() const
{
    return readNumber(m_highest->text());
}

unsigned InsideFileTestWidget::layerNumber() const
{
    // The pad appends digits without limit; the reader only ever gets a
    // layer of the file.
    return qMin(readNumber(m_layer->storedText()), highestIndex());
}

void InsideFileTestWidget::slot_btnNumbersClicked()
{
    auto* b = qobject_cast<ImageButton*>(sender());
    if (!b)
        return;
    if (m_layer->storedText() == QLatin1String("0"))
        m_layer->setText(b->text());
    else
        m_layer->setText(m_layer->storedText() + b->text());
}

void InsideFileTestWidget::slot_btnDeleteClicked()
{
    QString t = m_layer->storedText();
    t.chop(1);
    m_layer->setText(t);
}

void InsideFileTestWidget::slot_btnPreviousClicked()
{
    const unsigned n = layerNumber();
    if (n != 0)
        m_layer->setText(QString::number(n - 1));
}

void InsideFileTestWidget::slot_btnNextClicked()
{
    const unsigned n = layerNumber();
    if (n < highestIndex())
        m_layer->setText(QString::number(n + 1));
}

void InsideFileTestWidget::slot_btnOkClicked()
{
    const unsigned n = layerNumber();
    if (m_svgParser) {
        m_machine.showSvgImage(m_svgParser->getlayer(n));
    } else if (m_fileParser) {
        const std::string& data = m_fileParser->getLayerData(int(n));
        m_machine.decodeImageShow(data, int(m_fileParser->header().comprFormat));
    }
}

void InsideFileTestWidget::setNavigationEnabled(bool enabled)
{
    m_nextBtn->setEnabled(enabled);
    m_previous->setEnabled(enabled);
    m_ok->setEnabled(enabled);
}

void InsideFileTestWidget::slot_btnStartStopClicked()
{
    if (!m_timer.isActive()) {
        m_timer.start(int(readNumber(m_interval->storedText())));
        m_startStop->setText(tr("Stop"));
        setNavigationEnabled(false);
    } else {
        m_startStop->setText(tr("Start"));
        setNavigationEnabled(true);
        m_timer.stop();
    }
}

void InsideFileTestWidget::slot_timeout()
{
    m_time.restart();
    slot_btnNextClicked();
    slot_btnOkClicked();
    qDebug() << "need time:" << m_time.elapsed();
}

void InsideFileTestWidget::slot_btnBackClicked()
{
    m_machine.showBlackImage();
    m_machine.closeUVLight();
    m_svgParser.reset();
    changeWidget(WIDGET_FILE_VIEW, m_fileName);
}

void InsideFileTestWidget::retranslate()
{
    m_startStop->setText(m_timer.isActive() ? tr("Stop") : tr("Start"));
    m_previous->setText(tr("Previous"));
    m_nextBtn->setText(tr("Next"));
    m_ok->setText(tr("ok"));
}
