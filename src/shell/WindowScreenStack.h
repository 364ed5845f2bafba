#pragma once

#include "shell/ScreenFactory.h"
#include "uikit/WidgetType.h"

#include <QList>
#include <QObject>
#include <QString>

class BaseWidget;
class PrintWidget;
class StartupMovie;
class QWidget;

// The window's screens, bottom to top; the last one is shown.
//
// - A request (slot_widgetChanged: a screen's sig_widgetChanged, the home
//   key, a remote print) shows the screen of that type: the one already on
//   the stack, refreshed (with the keyboard's text when it comes back from
//   the keyboard), or a new one from the ScreenFactory, placed under the
//   status bar. Then the stack is kept in type order above its bottom
//   screen and everything above the requested screen is released (deleted
//   later); home releases the start-up screens, a print keeps only home and
//   the print screen. A request from a screen already released is ignored.
// - The reserved types and types out of range always build a further home
//   screen; the start-up animation asked for again once home stands leads
//   home.
// - A print screen shows the job the print-job service started
//   (PrintWidget::showJob), new or shown again; a new one asked for while
//   the service has no job to show is not kept. Nothing here starts a job:
//   a start is the service's, asked by whoever wants the print, and the
//   job-start presenter asks for the print screen once it has started.
// - The window's background follows the shown screen.
// - The stack owns its screens' places, not the window: the screens are the
//   window's children, the status bar and the popups are the window's.
class WindowScreenStack : public QObject {
    Q_OBJECT
public:
    // `window` is the screens' parent and carries the background;
    // `statusBar` is hidden over the keyboard and the start-up animation.
    WindowScreenStack(ScreenServices services, QWidget& window, QWidget* statusBar, QObject* parent = nullptr);
    ~WindowScreenStack() override;

    const QList<BaseWidget*>& widgets() const { return m_widgets; }
    BaseWidget* topWidget() const { return m_widgets.isEmpty() ? nullptr : m_widgets.last(); }
    BaseWidget* findWidget(WidgetType type) const;
    // The print screen on the stack, nullptr without one.
    PrintWidget* printScreen() const;

    // A new screen for a request (not yet on the stack); nullptr when the
    // request builds nothing (a print screen without a job to show).
    BaseWidget* createWidget(WidgetType type, const QString& text, BaseWidget* top);
    // Refreshes a screen on the stack that is shown again.
    void updateWidget(BaseWidget* screen, const QString& text, BaseWidget* previousTop);
    void pruneWidgets(WidgetType type);
    void updateBackground(WidgetType type);
    void setBackground(const QString& image);

    // Every screen released (the window is closing).
    void releaseAll();

public slots:
    void slot_widgetChanged(WidgetType type, const QString& text);
    void slot_widgetChanged(WidgetType type) { slot_widgetChanged(type, QString()); }

signals:
    // The start-up animation was built: its owner starts the machine from
    // its sig_configured and runs the start-up work.
    void startupMovieMade(StartupMovie* movie);

private:
    // The screen a test on the simulated board asked for, over the first
    // home screen.
    void openTestScreen(WidgetType shown);

    ScreenFactory m_factory;
    QWidget& m_window;
    QWidget* m_statusBar;
    QList<BaseWidget*> m_widgets;
};

bool widgetTypeLess(BaseWidget* a, BaseWidget* b);
