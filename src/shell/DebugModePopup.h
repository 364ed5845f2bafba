#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class PopupDialog;
class PopupManager;
class QWidget;

// The debug-mode popup: what the window shows while a command-port session
// holds the machine in debug mode. It only shows the mode; the mask and
// the light belong to the holding session.
//
// - CMD_ENTER_DEBUG shows "[DEBUG MODE]" among the window's popups, once;
//   CMD_LEAVE_DEBUG removes it; CMD_READ_DATA_START and CMD_READ_DATA_END
//   change its text ("[DEBUG MODE] Read Data Start" / "... End"). Other
//   codes are ignored.
// - The popup manager may release the popup at any time (a print start
//   closes every window popup): the popup is watched, not merely
//   remembered, so a later code finds it gone and entering again shows a
//   new one.
// - GUI thread only.
class DebugModePopup : public QObject {
    Q_OBJECT
public:
    DebugModePopup(PopupManager& popups, QWidget& window, QObject* parent = nullptr);

    // The shown popup, nullptr when none.
    PopupDialog* popup() const;

public slots:
    // The command server's codes.
    void slot_portCode(int cmd, QString text);

private:
    PopupManager& m_popups;
    QWidget& m_window;
    QPointer<PopupDialog> m_popup;
};
