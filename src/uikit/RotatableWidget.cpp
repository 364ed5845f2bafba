/*
 * Builds a scene together with the top-level view that shows it, and places that view by fixed
 * display dimensions; an 800 x 480 view lands at (112, 60).
 */
#include "uikit/RotatableWidget.h"

#include <QGraphicsView>

RotatableWidget::RotatableWidget(int width, int height, QObject* parent) : QGraphicsScene(parent)
{
    m_view = new QGraphicsView(this);
    m_view->setObjectName(QStringLiteral("RotatableWidget"));
    m_view->setStyleSheet(QStringLiteral("#RotatableWidget{background:transparent; border-style:none; border:0px;}"));
    m_view->setWindowFlags(Qt::FramelessWindowHint);
    m_view->setAttribute(Qt::WA_ShowModal);
    m_view->setAutoFillBackground(true);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->rotate(0);
    m_view->show();
    m_view->setGeometry((1024 - width) / 2, (600 - height) / 2, width, height);
}

RotatableWidget::~RotatableWidget()
{
    // The constructor argument made this object the view's scene, not its parent, so the view has
    // to be released here.
    m_view->deleteLater();
}
