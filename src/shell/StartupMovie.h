#pragma once

#include "uikit/BaseWidget.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QTimer>

#include <string>

class QGraphicsView;

// A pixmap item whose rotation an animation can drive.
class PixmapItem : public QObject, public QGraphicsPixmapItem {
    Q_OBJECT
    Q_PROPERTY(int rotation READ rotationAngle WRITE setRotationAngle)
public:
    explicit PixmapItem(const QPixmap& pixmap) : QGraphicsPixmapItem(pixmap) {}
    int rotationAngle() const { return static_cast<int>(rotation()); }
    void setRotationAngle(int angle) { setRotation(angle); }
};

// The first screen of a normal start: a spinner while the FPGA is configured
// on a background job. When the job is done it emits sig_configured with
// "" (configured) or the error code, and then asks for the home screen;
// its owner starts the machine from the signal.
class StartupMovie : public BaseWidget {
    Q_OBJECT
public:
    explicit StartupMovie(QWidget* parent = nullptr);
    ~StartupMovie() override;

    PixmapItem* spinner() const { return m_spinner; }

signals:
    void sig_configured(const std::string& errorCode);

public slots:
    void slot_hardwareConfig(int result);

private:
    void initAnimation();
    void startHardwareConfig();

    QTimer m_timer;
    QGraphicsScene m_scene;
    class QPropertyAnimation* m_animation = nullptr;
    PixmapItem* m_spinner = nullptr;
    QGraphicsView* m_view = nullptr;
};
