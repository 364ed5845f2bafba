/*
 * Follows the command port's codes with one popup, held in a QPointer so that its deletion
 * elsewhere reads as null when the next code arrives.
 */
#include "shell/DebugModePopup.h"

#include "remote/CommServer.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"

#include <QWidget>

DebugModePopup::DebugModePopup(PopupManager& popups, QWidget& window, QObject* parent)
    : QObject(parent), m_popups(popups), m_window(window)
{
}

PopupDialog* DebugModePopup::popup() const
{
    return m_popup.data();
}

void DebugModePopup::slot_portCode(int cmd, QString)
{
    switch (cmd) {
    case CMD_ENTER_DEBUG:
        // A popup the manager has closed (and not yet deleted) is gone too.
        if (m_popup && !m_popup->isVisible())
            m_popup = nullptr;
        // Entering again while the popup is visible keeps it with its present text, so after
        // CMD_READ_DATA_END it still reads "Read Data End".
        if (!m_popup) {
            m_popup = new PopupDialog(POPUP_MESSAGE, QStringLiteral("[DEBUG MODE]"), &m_window);
            m_popups.addPopup(m_popup);
        }
        break;
    case CMD_LEAVE_DEBUG:
        if (m_popup) {
            // The manager needs the pointer, so it is cleared only after this call.
            m_popups.removePopup(m_popup);
            m_popup = nullptr;
        }
        break;
    case CMD_READ_DATA_START:
        if (m_popup)
            m_popup->setText(QStringLiteral("[DEBUG MODE] Read Data Start"));
        break;
    case CMD_READ_DATA_END:
        if (m_popup)
            m_popup->setText(QStringLiteral("[DEBUG MODE] Read Data End"));
        break;
    default:
        break;
    }
}
