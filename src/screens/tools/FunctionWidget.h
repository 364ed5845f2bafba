#pragma once

#include "uikit/BaseWidget.h"

#include <QVector>

class CheckBox;
class HLLabel;

// The function switches (WIDGET_FUNCTION), reached by no menu: door and
// resin tips shown, automatic feed, box and resin detection built hidden.
// Checking "Auto feed" also checks "Resin detect". The switches are held by
// nothing else in the system and nothing is stored. Back goes to the tools
// menu.
class FunctionWidget : public BaseWidget {
    Q_OBJECT
public:
    FunctionWidget(int kind, QWidget* parent = nullptr);
    ~FunctionWidget() override;

    int kind() const { return m_kind; }
    const QVector<CheckBox*>& boxes() const { return m_boxes; }

public slots:
    void slot_btnBackClicked() override;
    void retranslate() override;
    void slot_checkBoxClicked();

private:
    int m_kind;
    QVector<CheckBox*> m_boxes;
    QVector<HLLabel*> m_captions;
};
