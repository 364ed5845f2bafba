/*
 * Turns the two start signals into screen changes in a fixed order; the constructor only connects
 * to the two services and keeps no reference to them.
 */
#include "shell/JobStartPresenter.h"

#include "engine/job/PrintJobService.h"
#include "remote/RemoteJobBridge.h"
#include "screens/print/FileViewWidget.h"
#include "shell/WindowScreenStack.h"
#include "uikit/PopupManager.h"

JobStartPresenter::JobStartPresenter(PrintJobService& jobs, RemoteJobBridge& remoteJobs, WindowScreenStack& screens,
                                     PopupManager& popups, QObject* parent)
    : QObject(parent), m_screens(screens), m_popups(popups)
{
    connect(&jobs, &PrintJobService::jobStarted, this, &JobStartPresenter::slot_jobStarted);
    connect(&remoteJobs, &RemoteJobBridge::startNeedsUser, this, &JobStartPresenter::slot_startNeedsUser);
}

void JobStartPresenter::slot_jobStarted(QString path, int origin)
{
    m_popups.closeAll();
    if (JobOrigin(origin) != JobOrigin::Screen) {
        m_screens.slot_widgetChanged(WIDGET_MAIN, QString());
        m_screens.slot_widgetChanged(WIDGET_FILE_VIEW, path);
    }
    m_screens.slot_widgetChanged(WIDGET_PRINT, path);
}

// No job runs for this file yet, and open popups are left alone, unlike in slot_jobStarted().
void JobStartPresenter::slot_startNeedsUser(QString path, int origin)
{
    m_screens.slot_widgetChanged(WIDGET_MAIN, QString());
    m_screens.slot_widgetChanged(WIDGET_FILE_VIEW, path);
    // The file view has to be opened with the path first, since remotePrint() acts on the screen
    // found here. If none is found, or it is of another type, the cast gives null and nothing is
    // asked.
    if (auto* view = qobject_cast<FileViewWidget*>(m_screens.findWidget(WIDGET_FILE_VIEW)))
        view->remotePrint(JobOrigin(origin));
}
