// The main window's part in the network: what the network services report,
// shown (the network icons, the Ethernet and Wi-Fi results), and the
// question after update packages were downloaded.
#include "shell/MainWindow.h"

#include "uikit/StatusBar.h"

#include <QTimer>

#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "shell/WindowScreenStack.h"
#include "system/LanguageService.h"

#include <QDebug>

// Builds the list from the digits found in kinds. For "03" the loop gives "[kernel,firmware,",
// chop(1) drops the last comma and the closing text follows: "[kernel,firmware] update available,
// ...". The words come in the order of the table, whatever the order in kinds, and a repeated
// digit adds its word once.
QString MainWindow::updateQuestion(const QString& kinds)
{
    // The index is the kind's digit, so entries must keep their places. QT_TRANSLATE_NOOP only
    // marks the texts for translation; tr() in the loop looks them up in the current language.
    // Each ends in the comma that separates it from the next.
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("MainWindow", "kernel,"), QT_TRANSLATE_NOOP("MainWindow", "control firmware,"),
        QT_TRANSLATE_NOOP("MainWindow", "support libraries,"), QT_TRANSLATE_NOOP("MainWindow", "firmware,")};
    QString text = QStringLiteral("[");
    for (int kind = 0; kind < 4; ++kind) {
        if (kinds.contains(QStringLiteral("%1").arg(kind)))
            text += tr(names[kind]);
    }
    text.chop(1);
    return text + tr("] update available, would you like to install now? ");
}

void MainWindow::slot_downloadedMsg(QString msg)
{
    // The network services ask only while the machine is ready.
    qDebug() << "msg" << msg;
    addWindowPopup(POPUP_YES_NO, updateQuestion(msg));
    // Taken right after the add, while the question is still the newest dialog; the text size and
    // the answer's connection belong to it.
    PopupDialog* dialog = m_popupManager->lastDialog();
    const QString language = m_languages.language();
    if (language == QLatin1String("it_IT") || language == QLatin1String("de_DE") || language == QLatin1String("fr_FR"))
        dialog->setTextPixelSize(25);
    else if (language == QLatin1String("es_ES"))
        dialog->setTextPixelSize(15);
    connect(dialog, &PopupDialog::sig_popupClosed, this, &MainWindow::slot_UpdatePopupClosed);
}

void MainWindow::slot_UpdatePopupClosed(bool yes)
{
    if (yes)
        m_screens->slot_widgetChanged(WIDGET_UPDATE, QString());
}

void MainWindow::slot_wifiJoining()
{
    m_statusBar->setStatus(BUTTON_WIFI, true);
    m_statusBar->startBlink(BUTTON_WIFI);
}

void MainWindow::slot_wifiJoined(bool joined)
{
    m_statusBar->setStatus(BUTTON_WIFI, joined);
}

void MainWindow::slot_ethernetFailed(bool timedOut)
{
    addWindowPopup(POPUP_OK, timedOut ? tr("Ethernet connection timed out") : tr("Ethernet connection error"));
}

void MainWindow::slot_ethernetConnected(QString address)
{
    addWindowPopup(POPUP_MESSAGE, address);
    PopupDialog* dialog = m_popupManager->lastDialog();
    // The dialog is the timer's context object: if it is deleted before the 2 s are over, the call
    // is dropped.
    QTimer::singleShot(2000, dialog, &BasePopupWidget::slot_Close);
    BaseWidget* top = m_screens->topWidget();
    if (top && (top->widgetType() == WIDGET_WLAN || top->widgetType() == WIDGET_HOTSPOT))
        top->updateWidget();
}

void MainWindow::slot_netStatusFollowed(NetStatus status)
{
    // Wired and wireless icons are handled apart, because eth0 can stay up beside a hotspot: the
    // wlan0 cases leave the Ethernet icon as it is, and the Ethernet case leaves the other two.
    // Only NET_STATUS_NONE clears all three. Static Ethernet falls to the default and changes no
    // icon.
    switch (status) {
    case NET_STATUS_NONE:
        m_statusBar->setStatus(BUTTON_ETH, false);
        m_statusBar->setStatus(BUTTON_WIFI, false);
        m_statusBar->setStatus(BUTTON_HOTSPOT, false);
        break;
    case NET_STATUS_WIFI:
        // wlan0 runs one of the two at a time.
        m_statusBar->setStatus(BUTTON_HOTSPOT, false);
        m_statusBar->setStatus(BUTTON_WIFI, true);
        break;
    case NET_STATUS_HOTSPOT:
        m_statusBar->setStatus(BUTTON_WIFI, false);
        m_statusBar->setStatus(BUTTON_HOTSPOT, true);
        break;
    case NET_STATUS_ETH_DHCP:
        m_statusBar->setStatus(BUTTON_ETH, true);
        break;
    default:
        break;
    }
}
