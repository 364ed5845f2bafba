#pragma once

#include "uikit/BaseWidget.h"

// The guidance page (WIDGET_GUIDANCE): one line of text and the QR code
// image "Guidance_QRcode.png" from the program's directory.
class GuidanceWidget : public BaseWidget {
    Q_OBJECT
public:
    explicit GuidanceWidget(QWidget* parent = nullptr);

public slots:
    void slot_btnBackClicked() override;
    void retranslate() override;

private:
    class HLLabel* m_text = nullptr;
};
