#pragma once

#include "uikit/BaseWidget.h"
#include "screens/print/TankRecords.h"

class HLLabel;
class ImageButton;

// The resin tank records (WIDGET_TANK_RECORD): add, rename, delete, reset
// and set the layer count of tanks, and pick the current one. Works on a
// copy of the table, written back after every keyboard edit and on leaving.
class TankRecordWidget : public BaseWidget {
    Q_OBJECT
public:
    explicit TankRecordWidget(QWidget* parent = nullptr);
    ~TankRecordWidget() override;

    QString editedText() const;
    void setInputText(const QString& text);

    const QList<TankRecord>& tanks() const { return m_tanks; }
    int selected() const { return m_selected; }
    int page() const { return m_page; }

    static constexpr int kMaxTanks = 20;

public slots:
    void slot_btnBackClicked() override;
    void retranslate() override;
    void slot_btnPreviousClicked();
    void slot_btnNextClicked();
    void slot_btnItemClicked();
    void slot_btnDealClicked();
    void slot_popupClosed(bool res);

private:
    enum Pending { PendingNone, PendingDelete, PendingReset };
    void loadTankTable();
    void saveTankTable();
    void updateSelection();
    void updatePage();
    bool hasSelection() const { return m_selected >= 0 && m_selected < m_tanks.size(); }

    int m_page = 0;
    int m_pageCount = 0;
    int m_selected = 0;
    bool m_nameMode = true;
    Pending m_pending = PendingNone;
    ImageButton* m_previous = nullptr;
    ImageButton* m_next = nullptr;
    ImageButton* m_add = nullptr;
    ImageButton* m_editName = nullptr;
    ImageButton* m_delete = nullptr;
    ImageButton* m_reset = nullptr;
    ImageButton* m_editCount = nullptr;
    ImageButton* m_items[4] = {};
    HLLabel* m_names[4] = {};
    HLLabel* m_counts[4] = {};
    HLLabel* m_maxes[4] = {};
    HLLabel* m_pageLabel = nullptr;
    HLLabel* m_tankLabel = nullptr;
    QList<TankRecord> m_tanks;
};
