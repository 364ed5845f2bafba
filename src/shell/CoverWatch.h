#pragma once

#include <QObject>

class PopupManager;
class PrintJobService;
class QWidget;

// The open cover during a print, shown among the window's popups.
//
// - checkCover(): while the cover is watched (DoorFlag of General.json), a
//   job prints or is paused and the print-job service reports the cover
//   open, shows "The cover is Opend!", one popup at a time and never past
//   20 window popups ("mainWindow pop is more than 20" is logged instead).
//   Closing the popup lets the next check show it again.
// - Nothing in the program calls the check yet (the door is read on request
//   only); it is kept ready with its guards. GUI thread only.
class CoverWatch : public QObject {
    Q_OBJECT
public:
    CoverWatch(PrintJobService& jobs, PopupManager& popups, QWidget& window, QObject* parent = nullptr);

    void checkCover();

public slots:
    void slot_coverPop(bool answer);

private:
    PrintJobService& m_jobs;
    PopupManager& m_popups;
    QWidget& m_window;
    bool m_coverShown = false;  // a cover popup is shown
};
