/*
 * Turns an open cover during a print into one popup: checkCover() raises it and sets m_coverShown,
 * and only the popup's closing signal, through slot_coverPop(), lets a later check raise another.
 */
#include "shell/CoverWatch.h"

#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/Singleton.h"
#include "engine/job/PrintJobService.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"

#include <QCoreApplication>
#include <QWidget>

CoverWatch::CoverWatch(PrintJobService& jobs, PopupManager& popups, QWidget& window, QObject* parent)
    : QObject(parent), m_jobs(jobs), m_popups(popups), m_window(window)
{
}

void CoverWatch::checkCover()
{
    if (!Singleton<MachineConfig>::instance()->DoorFlag || !m_jobs.snapshot().printing() || m_coverShown ||
        !m_jobs.isCoverOpen())
        return;
    // Tested before m_coverShown is set, so a popup refused at 20 or more leaves the flag clear
    // and a later check tries again.
    if (m_popups.count() >= 20) {
        LOGW("mainWindow pop is more than 20");
        return;
    }
    m_coverShown = true;
    auto* dialog = new PopupDialog(POPUP_OK, QCoreApplication::translate("MainWindow", "The cover is Opend!"),
                                   &m_window);
    m_popups.addPopup(dialog);
    connect(dialog, &PopupDialog::sig_popupClosed, this, &CoverWatch::slot_coverPop);
    LOGI("The Cover is Opend!");
}

void CoverWatch::slot_coverPop(bool)
{
    LOGI("Close Cover pop");
    m_coverShown = false;
}
