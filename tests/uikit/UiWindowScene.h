/*
 * Builds a complete window inside a graphics scene and renders it to an image, so that tests can
 * compare single pixels. Without a screen of the caller's, a plain one in mid grey is made. A
 * screen passed in becomes a child of the window and is deleted with it, so it should be allocated
 * with new.
 */
#pragma once

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>

#include "uikit/BaseWidget.h"
#include "uikit/StatusBar.h"

// The window as the board shows it: a 1024 x 600 widget with the status bar
// on top and one screen below, embedded in a graphics scene.
struct UiWindowScene {
    explicit UiWindowScene(BaseWidget* s = nullptr)
    {
        window = new QWidget;
        window->setFixedSize(1024, 600);
        window->setAutoFillBackground(true);
        QPalette pal = window->palette();
        pal.setColor(QPalette::Window, Qt::black);
        window->setPalette(pal);
        bar = new StatusBar(window);
        bar->move(0, 0);
        screen = s ? s : new BaseWidget(WIDGET_DISK, "screen");
        screen->setParent(window);
        screen->move(0, StatusBar::barSize().height());
        if (!s) {
            screen->setAutoFillBackground(true);
            QPalette sp = screen->palette();
            sp.setColor(QPalette::Window, QColor(128, 128, 128));
            screen->setPalette(sp);
        }
        bar->show();
        // setParent() hides a widget, so the screen has to be shown after it.
        screen->show();
        scene.setSceneRect(0, 0, 1024, 600);
        scene.addWidget(window);
        view.setScene(&scene);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setFixedSize(1024, 600);
        view.show();
    }

    QImage grab()
    {
        QImage img(1024, 600, QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        // Source and target have the same size, so a pixel of the image has the coordinates of the
        // window.
        scene.render(&p, QRectF(0, 0, 1024, 600), QRectF(0, 0, 1024, 600));
        return img;
    }

    QGraphicsScene scene;
    // Declared after the scene, so it is destroyed before the scene it displays.
    QGraphicsView view;
    QWidget* window = nullptr;  // owned by the scene
    StatusBar* bar = nullptr;
    BaseWidget* screen = nullptr;
};
