#pragma once

#include "uikit/BasePopupWidget.h"
#include "screens/print/TankRecords.h"

class HLLabel;
class ImageButton;

// The tank choice before a print: the tanks four to a page with their
// layer counts; "Confirm" stores the selection as the current tank.
class TankDialog : public BasePopupWidget {
    Q_OBJECT
public:
    TankDialog(const QString& text, QWidget* parent = nullptr);
    ~TankDialog() override;

    void setText(QString text) override;
    int selected() const { return m_selected; }
    int page() const { return m_page; }

public slots:
    void slot_btnYesClicked();
    void slot_btnPreviousClicked();
    void slot_btnNextClicked();
    void slot_btnItemClicked();

private:
    void retranslate() override;
    void updateSelection();
    void updatePage();

    QList<TankRecord> m_tanks;
    ImageButton* m_confirm = nullptr;
    ImageButton* m_previous = nullptr;
    ImageButton* m_next = nullptr;
    HLLabel* m_pageLabel = nullptr;
    ImageButton* m_items[4] = {};
    HLLabel* m_names[4] = {};
    HLLabel* m_counts[4] = {};
    int m_page = 0;
    int m_pageCount = 0;
    int m_selected = 0;
};
