#pragma once

#include "uikit/BaseWidget.h"

#include <QList>

class IconButton;
class ImageButton;

// The home screen (WIDGET_MAIN): six large entries and a Factory entry that
// shows only while a stick with a "factory_flag" file is mounted.
class MainWidget : public BaseWidget {
    Q_OBJECT
public:
    explicit MainWidget(QWidget* parent = nullptr);
    ~MainWidget() override;

    const QList<IconButton*>& buttons() const { return m_buttons; }
    ImageButton* factoryButton() const { return m_factory; }

public slots:
    void retranslate() override;
    void slot_btnClicked();
    void slot_factoryBtnClicked();
    void slot_usbPathChanged(const QString& path);

private:
    QList<IconButton*> m_buttons;
    ImageButton* m_factory = nullptr;
    int m_fontSize = 28;
};
