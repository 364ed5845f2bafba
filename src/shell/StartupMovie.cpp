/*
 * Shows a turning spinner while a WorkThread configures the hardware, then hands over to the home
 * screen. The constructor starts both, and the job's result comes back through
 * slot_hardwareConfig(), which ends the animation and reports the outcome.
 */
#include "shell/StartupMovie.h"

#include "uikit/ImageButton.h"
#include "engine/drivers/KeyToneBuzzer.h"
#include "core/LogWrite.h"
#include "core/Singleton.h"
#include "core/Utils.h"
#include "system/WorkThread.h"

#include <QGraphicsView>
#include <QPropertyAnimation>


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
    m_spinner = new PixmapItem(Utils::scaledPixmap(QStringLiteral(":/icon1/circleCache_I"), 120, 120));
    // The 120 by 120 image is shifted by half its size, so its centre lies on the item's origin
    // and it turns on the spot.
    m_spinner->setOffset(-60, -60);
    m_scene.addItem(m_spinner);
    m_view = new QGraphicsView(&m_scene, this);
    m_view->setGeometry(rect());
    m_view->move(0, 200);
    m_view->setStyleSheet(QStringLiteral("background: transparent;padding:0px;border:0px"));
    m_view->show();
    // The animation writes PixmapItem's "rotation" property: 360 degrees in 10000 ms, 36 degrees a
    // second, repeated without end by the loop count of -1.
    m_animation = new QPropertyAnimation(m_spinner, "rotation", this);
    m_animation->setDuration(10000);
    m_animation->setStartValue(0);
    m_animation->setEndValue(360);
    m_animation->setLoopCount(-1);
    m_animation->start();
}

void StartupMovie::startHardwareConfig()
{
    auto* work = new WorkThread();
    connect(work, &WorkThread::sig_hardwareConfig, this, &StartupMovie::slot_hardwareConfig);
    // The thread has no parent and deletes itself once finished. Both connections are made before
    // startWork(), so no signal can be missed.
    connect(work, &QThread::finished, work, &QObject::deleteLater);
    work->startWork(WORK_HARDWARE_CONFIG);
}

void StartupMovie::slot_hardwareConfig(int result)
{
    // The spinner has done its work: a running animation would wake the
    // program for every frame for as long as it runs.
    m_animation->stop();
    const std::string code = result == 0 ? std::string() : std::string("00020015");
    // The result is emitted before the screen change is requested, so directly connected receivers
    // have handled it by then.
    emit sig_configured(code);
    changeWidget(WIDGET_MAIN);
}
