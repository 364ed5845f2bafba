#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class BasePopupWidget;
class PopupDialog;

// The open popups of one screen (or of the window), oldest first. A popup
// that reports it closed is closed and released by the manager before the
// screen's own slot sees the answer. A popup stays on the display until it
// is answered or closed itself: the closing of another popup, older or
// newer, of this manager or of another, leaves it shown (the first manager
// made guards every popup of the application).
class PopupManager : public QObject {
    Q_OBJECT
public:
    explicit PopupManager(QObject* parent = nullptr);
    ~PopupManager() override;

    void addPopup(QWidget* popup);
    void removePopup(QWidget* popup);
    void closeAll();

    // The newest popup. With none open it logs "lastPopup Error" and returns
    // a hidden, inert dialog that shows nothing and whose signals go nowhere,
    // so a caller that connects to it or closes it at once does no harm.
    BasePopupWidget* lastPopup();
    // The newest popup when it is a PopupDialog, else the inert dialog.
    PopupDialog* lastDialog();

    int count() const;
    bool isInert(const QWidget* popup) const;

public slots:
    void deletePopup();

private:
    void prune();
    PopupDialog* inert();

    QList<QPointer<QWidget>> m_popups;
    PopupDialog* m_inert = nullptr;
};
