/*
 * Builds the window and its parts in a fixed order, takes them down in another, and turns reports
 * from outside into popups. The constructor makes the popup manager first, then initUI() places
 * the window in its scene and makes the status bar, and last come the screen stack and the stick
 * presenter, which are given both the window and that bar. Popups with plain text go through
 * addWindowPopup().
 */
#include "shell/MainWindow.h"

#include "shell/StickPresenter.h"
#include "engine/drivers/KeyToneBuzzer.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "engine/job/PrintJobService.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "uikit/RotatableWidget.h"
#include "shell/WindowScreenStack.h"
#include "core/Singleton.h"
#include "uikit/StatusBar.h"
#include "system/VersionInfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPalette>

MainWindow::MainWindow(PrintJobService& jobs, const StickPresenter::Services& sticks, LanguageService& languages,
                       VersionInfo& versions, ScreenServices screenServices, QWidget* parent)
    : QWidget(parent),
      m_jobs(jobs),
      m_languages(languages),
      m_versions(versions),
      m_popupManager(new PopupManager())
{
    // Queued signals can carry these types only once they are registered, so this comes before any
    // screen or presenter exists.
    qRegisterMetaType<WidgetType>("WidgetType");
    qRegisterMetaType<NetResult>("NetResult");
    qRegisterMetaType<NetType>("NetType");
    qRegisterMetaType<NetStatus>("NetStatus");

    setFixedSize(1024, 600);
    setAutoFillBackground(true);
    initUI();

    // Has to follow initUI(): this object and the next are handed m_statusBar, which is null until
    // then.
    m_screens = new WindowScreenStack(std::move(screenServices), *this, m_statusBar, this);
    m_stickPresenter = new StickPresenter(sticks, *m_popupManager, *this, m_statusBar, this);
    LOGD("Enter MainWindow");
}

MainWindow::~MainWindow()
{
    // Hidden while every screen and popup still stands: the scene moves the
    // focus away from a hidden window, which must not happen over screens
    // already gone (the window's own destruction would hide it last).
    setVisible(false);
    // The manager has no parent, so nothing else deletes it.
    delete m_popupManager;
    m_popupManager = nullptr;
    m_screens->releaseAll();
    if (m_scene) {
        // The scene holds this window since initUI(), so its deletion waits for the event loop
        // instead of running inside the window's destructor.
        m_scene->deleteLater();
    }
    LOGI("Leave MainWindow");
}

void MainWindow::initUI()
{
    Singleton<KeyToneBuzzer>::instance()->beepShort();

    m_scene = new RotatableWidget(1024, 600, nullptr);
    m_scene->addWidget(this);

    const QStringList args = QCoreApplication::arguments();
    qDebug() << "arglist" << args;
    // Entry 0 is the program itself, so the word read is the second argument and three entries are
    // needed. A part of the word is enough and case is ignored: "x_UPGRADE_FAIL" counts as a
    // failed upgrade.
    if (args.size() > 2) {
        const QString word = args.at(2);
        if (word.contains(QLatin1String("upgrade_fail"), Qt::CaseInsensitive)) {
            LOGE("upgrade failed");
            addWindowPopup(POPUP_OK,
                           tr("Firmware update failed, current version is [%1]").arg(m_versions.firmwareVersion()));
        } else if (word.contains(QLatin1String("OEM_fail"), Qt::CaseInsensitive)) {
            LOGE("OEM failed");
            addWindowPopup(POPUP_OK, tr("OEM firmware upgrade failed"));
        }
    }

    m_statusBar = new StatusBar(this);
    m_statusBar->show();
}

void MainWindow::addWindowPopup(int kind, const QString& text)
{
    auto* dialog = new PopupDialog(kind, text, this);
    m_popupManager->addPopup(dialog);
}

void MainWindow::showStartupFault(const QString& fault)
{
    if (!fault.isEmpty())
        addWindowPopup(POPUP_OK, tr("Storage fault: %1").arg(fault));
}

void MainWindow::showInstallError(const std::string& code)
{
    // Only the length is tested, so an empty code, meaning no fault to show, ends here too.
    if (code.size() != 8)
        return;
    addWindowPopup(POPUP_OK, tr("Error Code [%1]").arg(QString::fromStdString(code)));
}

void MainWindow::slot_Machinename(QString)
{
    if (m_statusBar)
        m_statusBar->setMachineName(QString());
}

void MainWindow::slot_ClosePop()
{
    // The popup to close is the signal's sender. Without a sender, or with one that is no popup,
    // the cast gives null and nothing happens.
    if (auto* popup = qobject_cast<BasePopupWidget*>(sender()))
        popup->slot_Close();
}

void MainWindow::slot_HomeKeyShortClicked(int)
{
    if (m_jobs.snapshot().printing())
        return;
    LOGI("Reback To MAIN");
    m_screens->slot_widgetChanged(WIDGET_MAIN, QString());
}

void MainWindow::slot_cloudConnectFailed()
{
    addWindowPopup(POPUP_OK, tr("Connecting to the cloud failed."));
}
