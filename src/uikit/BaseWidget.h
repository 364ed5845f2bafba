#pragma once

#include "uikit/WidgetType.h"

#include <QWidget>

class HLLabel;
class ImageButton;
class PopupDialog;
class PopupManager;

// The base of every full-screen page: its type, a title, a back button along
// the bottom edge, its own popups, and the one way to ask the window for
// another screen (sig_widgetChanged).
class BaseWidget : public QWidget {
    Q_OBJECT
public:
    BaseWidget(WidgetType type, const QString& name, QWidget* parent = nullptr);
    ~BaseWidget() override;

    WidgetType widgetType() const { return m_type; }
    void useSecondaryBackButton();

    HLLabel* titleLabel() const { return m_title; }
    ImageButton* backButton() const { return m_back; }
    PopupManager* popupManager() const { return m_popupManager; }

    void showNewPopup(PopupDialog* dialog, const QString& icon = QString(), const QString& first = QString(),
                      const QString& second = QString());
    // The newest popup; never null (see PopupManager::lastPopup).
    PopupDialog* lastPopup();
    void setPopupText(const QString& text, int pixelSize = 0);

public slots:
    virtual void setTitle(const QString& title);
    virtual void updateWidget();
    virtual void slot_btnBackClicked();
    virtual void retranslate();
    void deletePopupWidget();

signals:
    void sig_widgetChanged(WidgetType nextWgt, QString data = QString());

protected:
    void changeWidget(WidgetType type, const QString& data = QString());
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    WidgetType m_type;
    HLLabel* m_title = nullptr;
    ImageButton* m_back = nullptr;
    PopupManager* m_popupManager = nullptr;
};
