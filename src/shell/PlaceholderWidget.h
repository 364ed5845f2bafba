#pragma once

#include "uikit/BaseWidget.h"

// Stands in for a screen that is not built yet, so the screen stack works
// end to end and a user never gets stuck: the screen's name as the user
// knows it as title, and a back button that goes where the finished screen's
// back goes.
class PlaceholderWidget : public BaseWidget {
    Q_OBJECT
public:
    PlaceholderWidget(WidgetType type, const QString& text, QWidget* parent = nullptr);

    // The class name of the screen this one stands in for (its object name).
    static QString screenName(WidgetType type);
    // The name a user knows the screen by, from the tile or menu entry that
    // opens it.
    static QString userName(WidgetType type);
    // Where the finished screen's back button leads.
    static WidgetType backTarget(WidgetType type);

    QString text() const { return m_text; }
    int updateCount() const { return m_updates; }
    void updateWidget() override;
    void retranslate() override;

public slots:
    void slot_btnBackClicked() override;

private:
    QString m_text;
    int m_updates = 0;
};
