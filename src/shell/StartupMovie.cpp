#include "StartupMovie.h"

#include "ImageButton.h"
#include "KeyToneBuzzer.h"
#include "LogWrite.h"
#include "MainWindow.h"
#include "Singleton.h"
#include "Utils.h"
#include "WorkThread.h"

#include <QFile>
#include <QGraphicsView>
#include <QPainter>
#include <QPropertyAnimation>

namespace {
// The spinner image, or a drawn ring when the image is not in the resources.
QPixmap spinnerPixmap()
{
    if (QFile::exists(QStringLiteral(":/icon1/circleCache_I")))
        return Utils::scaledPixmap(QStringLiteral(":/icon1/circleCache_I"), 120, 120);
    QPixmap pm(120, 120);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(255, 255, 255, 70), 10);
    p.setPen(pen);
    p.drawEllipse(QRectF(10, 10, 100, 100));
    pen.setColor(Qt::white);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawArc(QRectF(10, 10, 100, 100), 90 * 16, -100 * 16);
    return pm;
}
}  // namespace

StartupMovie::StartupMovie(QWidget* parent) : BaseWidget(WIDGET_STARTUP_MOVIE, QString(), parent)
{
    initAnimation();
    startHardwareConfig();
    LOGI("Enter StartupMovie");
}

StartupMovie::~StartupMovie()
{
    Singleton<KeyToneBuzzer>::instance()->beepShort();
    LOGI("Leave StartupMovie");
}

void StartupMovie::initAnimation()
{
    if (backButton())
        backButton()->hide();
    m_spinner = new PixmapItem(spinnerPixmap());
    m_spinner->setOffset(-60, -60);
    m_scene.addItem(m_spinner);
    m_view = new QGraphicsView(&m_scene, this);
    m_view->setGeometry(rect());
    m_view->move(0, 200);
    m_view->setStyleSheet(QStringLiteral("background: transparent;padding:0px;border:0px"));
    m_view->show();
    auto* animation = new QPropertyAnimation(m_spinner, "rotation", this);
    animation->setDuration(10000);
    animation->setStartValue(0);
    animation->setEndValue(360);
    animation->setLoopCount(-1);
    animation->start();
}

void StartupMovie::startHardwareConfig()
{
    auto* work = new WorkThread();
    connect(work, &WorkThread::sig_hardwareConfig, this, &StartupMovie::slot_hardwareConfig);
    connect(work, &QThread::finished, work, &QObject::deleteLater);
    work->startWork(WORK_HARDWARE_CONFIG);
}

void StartupMovie::slot_hardwareConfig(int result)
{
    const std::string code = result == 0 ? std::string() : std::string("00020015");
    if (auto* window = qobject_cast<MainWindow*>(parentWidget()))
        window->initPrinter(code);
    changeWidget(WIDGET_MAIN);
}
