#include "shell/WindowScreenStack.h"

#include "uikit/BaseWidget.h"
#include "screens/settings/HotspotWidget.h"
#include "uikit/InputWidget.h"
#include "core/LogWrite.h"
#include "screens/settings/MachineNameWidget.h"
#include "shell/PlaceholderWidget.h"
#include "screens/print/PrintWidget.h"
#include "screens/tools/SerialNoWidget.h"
#include "shell/StartupMovie.h"
#include "screens/print/TankRecordWidget.h"
#include "screens/settings/WlanWidget.h"

#include <QPalette>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <algorithm>

bool widgetTypeLess(BaseWidget* a, BaseWidget* b)
{
    return a->widgetType() < b->widgetType();
}

WindowScreenStack::WindowScreenStack(ScreenServices services, QWidget& window, QWidget* statusBar, QObject* parent)
    : QObject(parent), m_factory(std::move(services)), m_window(window), m_statusBar(statusBar)
{
}

WindowScreenStack::~WindowScreenStack()
{
    releaseAll();
}

void WindowScreenStack::releaseAll()
{
    for (BaseWidget* w : m_widgets)
        w->deleteLater();
    m_widgets.clear();
}

BaseWidget* WindowScreenStack::findWidget(WidgetType type) const
{
    for (BaseWidget* w : m_widgets)
        if (w->widgetType() == type)
            return w;
    return nullptr;
}

PrintWidget* WindowScreenStack::printScreen() const
{
    for (BaseWidget* w : m_widgets)
        if (auto* print = qobject_cast<PrintWidget*>(w))
            return print;
    return nullptr;
}

void WindowScreenStack::slot_widgetChanged(WidgetType type, const QString& text)
{
    // A screen already released from the stack (deleted later) no longer
    // steers it: a print screen that ends its job after the user went home
    // must not open its file list over the home screen.
    if (auto* from = qobject_cast<BaseWidget*>(sender())) {
        if (!m_widgets.contains(from)) {
            LOGW("MainWindow: request %d from a released screen ignored", int(type));
            return;
        }
    }
    // The start-up (hardware configuration, machine, start-up hooks) runs
    // once: asked for again once the home screen stands (the serial number
    // screen's Ok after a "serial_flag" stick), it leads home.
    if (type == WIDGET_STARTUP_MOVIE && findWidget(WIDGET_MAIN))
        type = WIDGET_MAIN;
    BaseWidget* previous = topWidget();
    BaseWidget* existing = findWidget(type);
    // The requests that build a further home screen never reuse one.
    const bool furtherHome = type == WIDGET_RESERVED_2 || type == WIDGET_RESERVED_42 || type < 0 ||
                             type > WIDGET_INSIDE_FILE_TEST;
    if (furtherHome)
        existing = nullptr;
    if (m_statusBar)
        m_statusBar->setVisible(type != WIDGET_INPUT && type != WIDGET_STARTUP_MOVIE);

    BaseWidget* show = nullptr;
    if (existing) {
        updateWidget(existing, text, previous);
        show = existing;
    } else {
        BaseWidget* created = createWidget(type, text, previous);
        if (created) {
            if (previous)
                previous->setVisible(false);
            const int y = (m_statusBar && m_statusBar->isVisible()) ? m_statusBar->height() : 0;
            created->setGeometry(QRect(QPoint(0, y), QPoint(1023, 599)));
            connect(created, &BaseWidget::sig_widgetChanged, this,
                    static_cast<void (WindowScreenStack::*)(WidgetType, const QString&)>(&WindowScreenStack::slot_widgetChanged));
            m_widgets.append(created);
            show = created;
        } else {
            show = previous;
        }
    }
    if (show) {
        updateBackground(show->widgetType());
        show->setVisible(true);
        show->setEnabled(true);
        show->setFocus();
    }
    pruneWidgets(type);
    openTestScreen(type);
}

void WindowScreenStack::openTestScreen(WidgetType shown)
{
#if defined(__x86_64__) || defined(__i386__)
    // Tests on the simulated board (a PC) open any screen, also those no
    // menu reaches, by naming its type in PRINTER_TEST_SCREEN: once, over
    // the first home screen. The printer's own board has no such way.
    static bool done = false;
    if (done || shown != WIDGET_MAIN)
        return;
    done = true;
    bool ok = false;
    const int type = qEnvironmentVariableIntValue("PRINTER_TEST_SCREEN", &ok);
    if (!ok || type <= WIDGET_MAIN || type > WIDGET_INSIDE_FILE_TEST)
        return;
    LOGI("Test screen request %d", type);
    QTimer::singleShot(0, this, [this, type] { slot_widgetChanged(WidgetType(type), QString()); });
#else
    Q_UNUSED(shown);
#endif
}

void WindowScreenStack::updateWidget(BaseWidget* screen, const QString& text, BaseWidget* previousTop)
{
    screen->updateWidget();
    switch (screen->widgetType()) {
    case WIDGET_SERIAL_NO:
    case WIDGET_TANK_RECORD:
    case WIDGET_WLAN:
    case WIDGET_HOTSPOT:
    case WIDGET_MACHINE_NAME:
        if (qobject_cast<InputWidget*>(previousTop)) {
            if (auto* tanks = qobject_cast<TankRecordWidget*>(screen)) {
                tanks->setInputText(text);
                break;
            }
            if (auto* wlan = qobject_cast<WlanWidget*>(screen)) {
                wlan->setInputText(text);
                break;
            }
            if (auto* hotspot = qobject_cast<HotspotWidget*>(screen)) {
                hotspot->setInputText(text);
                break;
            }
            if (auto* serial = qobject_cast<SerialNoWidget*>(screen)) {
                serial->setInputText(text);
                break;
            }
            if (auto* name = qobject_cast<MachineNameWidget*>(screen)) {
                name->setInputText(text);
                break;
            }
            // The screens that take typed text and are not built yet.
            if (auto* placeholder = qobject_cast<PlaceholderWidget*>(screen))
                placeholder->setProperty("inputText", text);
        }
        break;
    case WIDGET_PRINT:
        // A job started since the screen was built is shown; nothing starts.
        if (auto* print = qobject_cast<PrintWidget*>(screen))
            print->showJob(text);
        break;
    default:
        break;
    }
}

BaseWidget* WindowScreenStack::createWidget(WidgetType type, const QString& text, BaseWidget* top)
{
    BaseWidget* screen = m_factory.make(type, text, top, &m_window);
    if (!screen)
        return nullptr;
    if (type == WIDGET_STARTUP_MOVIE) {
        if (auto* movie = qobject_cast<StartupMovie*>(screen))
            emit startupMovieMade(movie);
    } else if (type == WIDGET_PRINT) {
        // The print screen shows the job the service started; without one
        // it is not kept (and nothing starts).
        auto* print = qobject_cast<PrintWidget*>(screen);
        if (!print || !print->showJob(text)) {
            screen->deleteLater();
            return nullptr;
        }
    }
    return screen;
}

void WindowScreenStack::pruneWidgets(WidgetType type)
{
    if (m_widgets.size() > 2)
        std::stable_sort(m_widgets.begin() + 1, m_widgets.end(), widgetTypeLess);
    if (findWidget(type)) {
        while (!m_widgets.isEmpty() && m_widgets.last()->widgetType() != type)
            m_widgets.takeLast()->deleteLater();
    }
    // Once the home screen stands, the start-up animation's screen is done,
    // and so is a serial number screen that came before it (with its reader).
    if (type == WIDGET_MAIN && findWidget(WIDGET_MAIN)) {
        for (int i = m_widgets.size() - 1; i >= 0; --i) {
            const WidgetType t = m_widgets.at(i)->widgetType();
            if (t == WIDGET_STARTUP_MOVIE || t == WIDGET_SERIAL_NO)
                m_widgets.takeAt(i)->deleteLater();
        }
    }
    if (type == WIDGET_PRINT && findWidget(WIDGET_PRINT)) {
        for (int i = m_widgets.size() - 1; i >= 0; --i) {
            const WidgetType t = m_widgets.at(i)->widgetType();
            if (t != WIDGET_MAIN && t != WIDGET_PRINT)
                m_widgets.takeAt(i)->deleteLater();
        }
    }
}

void WindowScreenStack::updateBackground(WidgetType type)
{
    if (type == WIDGET_STARTUP_MOVIE)
        setBackground(QStringLiteral(":/bg1/startup"));
    else if (type != WIDGET_INPUT)
        setBackground(QStringLiteral(":/bg1/bg"));
    if (type >= WIDGET_FACTORY && type <= WIDGET_DEVELOPER_SETTING)
        setBackground(QString());
}

void WindowScreenStack::setBackground(const QString& image)
{
    QPalette palette;
    if (image.isEmpty())
        palette.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::darkBlue));
    else
        palette.setBrush(QPalette::All, QPalette::Window, QBrush(QPixmap(image)));
    m_window.setPalette(palette);
}
