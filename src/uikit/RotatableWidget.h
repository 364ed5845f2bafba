#pragma once

#include <QGraphicsScene>

class QGraphicsView;

// The graphics scene the main window is placed in, shown by a frameless
// view centred on the 1024 x 600 display.
class RotatableWidget : public QGraphicsScene {
    Q_OBJECT
public:
    RotatableWidget(int width, int height, QObject* parent = nullptr);
    ~RotatableWidget() override;

    QGraphicsView* view() const { return m_view; }

private:
    QGraphicsView* m_view = nullptr;
};
