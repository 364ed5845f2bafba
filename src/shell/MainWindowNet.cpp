// The main window's part in the network: the question after update packages
// were downloaded.
#include "MainWindow.h"

#include "PopupDialog.h"
#include "PopupManager.h"
#include "Printer.h"
#include "Singleton.h"
#include "SystemManager.h"

#include <QDebug>

QString MainWindow::updateQuestion(const QString& kinds)
{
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
    if (!Singleton<Printer>::exists() || Singleton<Printer>::instance()->getPrintStatus() != PrintStatusReady)
        return;
    qDebug() << "msg" << msg;
    addWindowPopup(POPUP_YES_NO, updateQuestion(msg));
    PopupDialog* dialog = m_popupManager->lastDialog();
    const QString language = Singleton<SystemManager>::instance()->language();
    if (language == QLatin1String("it_IT") || language == QLatin1String("de_DE") || language == QLatin1String("fr_FR"))
        dialog->setTextPixelSize(25);
    else if (language == QLatin1String("es_ES"))
        dialog->setTextPixelSize(15);
    connect(dialog, &PopupDialog::sig_popupClosed, this, &MainWindow::slot_UpdatePopupClosed);
}

void MainWindow::slot_UpdatePopupClosed(bool yes)
{
    if (yes)
        slot_widgetChanged(WIDGET_UPDATE, QString());
}
