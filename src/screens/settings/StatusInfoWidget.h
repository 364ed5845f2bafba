#pragma once

#include "uikit/BaseWidget.h"

#include <QVector>

class ImageButton;
class WrapLabel;

// The service screen: how to reach the maker's after-sales service (web
// address, telephone, e-mail: build settings) and "Send error logs", which
// after a yes/no question has the main window archive the logs and mail
// them (SignalRepeater::transSendErrorLogToMail). Reached from the settings
// screen; its back button returns there.
class StatusInfoWidget : public BaseWidget {
    Q_OBJECT
public:
    explicit StatusInfoWidget(QWidget* parent = nullptr);
    ~StatusInfoWidget() override;

    // The contact texts the tiles show (web, telephone, e-mail).
    static QString webAddress();
    static QString phoneNumber();
    static QString mailAddress();

public slots:
    void slot_btnBtnClicked();
    void slot_btnPopClosed(bool res);
    void slot_btnBackClicked() override;
    void retranslate() override;

private:
    QVector<ImageButton*> m_buttons;
    QVector<WrapLabel*> m_labels;
};
