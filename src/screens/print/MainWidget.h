#pragma once

#include "uikit/BaseWidget.h"

#include <QList>

class IconButton;
class ImageButton;
class PrintScreenEngine;
class UsbStickPath;

// The home screen (WIDGET_MAIN): six large entries and a Factory entry that
// shows only while a stick with a "factory_flag" file is mounted. The
// machine's state comes from the engine, the stick from its path's owner.
class MainWidget : public BaseWidget {
    Q_OBJECT
public:
    MainWidget(PrintScreenEngine& engine, UsbStickPath& stick, QWidget* parent = nullptr);
    ~MainWidget() override;

    const QList<IconButton*>& buttons() const { return m_buttons; }
    ImageButton* factoryButton() const { return m_factory; }

public slots:
    void retranslate() override;
    void slot_btnClicked();
    void slot_factoryBtnClicked();
    void slot_usbPathChanged(const QString& path);

private:
    PrintScreenEngine& m_engine;
    UsbStickPath& m_stick;
    QList<IconButton*> m_buttons;
    ImageButton* m_factory = nullptr;
    int m_fontSize = 28;
};
