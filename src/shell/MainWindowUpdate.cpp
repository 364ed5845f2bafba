// The main window's part in software updates: the check after a link came
// up. The question after the download and the update screen are elsewhere.
#include "MainWindow.h"

#include "LogWrite.h"
#include "PrintJobService.h"
#include "Singleton.h"
#include "SystemManager.h"

void MainWindow::findNewVersionInWeb()
{
    SystemManager* sm = Singleton<SystemManager>::instance();
    const NetStatus net = sm->netStatus();
    if (net != NET_STATUS_WIFI && net != NET_STATUS_ETH_DHCP)
        return;
    // The job service owns the machine state: no check while a job prints
    // or is paused.
    if (m_jobs.snapshot().printing())
        return;
    LOGI("Check for updates");
    sm->checkUpdate(true);
}
