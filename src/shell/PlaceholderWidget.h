#pragma once

#include "BaseWidget.h"

// Stands in for a screen that is not built yet: its name as title and the
// back button, so the screen stack works end to end.
class PlaceholderWidget : public BaseWidget {
    Q_OBJECT
public:
    PlaceholderWidget(WidgetType type, const QString& text, QWidget* parent = nullptr);

    static QString screenName(WidgetType type);
    QString text() const { return m_text; }
    int updateCount() const { return m_updates; }
    void updateWidget() override;

private:
    QString m_text;
    int m_updates = 0;
};
