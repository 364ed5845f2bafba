#pragma once

#include "uikit/BaseWidget.h"

#include <QStringList>

class ImageButton;

// The information pages menu (WIDGET_MATERIALS_INFO): up to six entries a
// page, paged with previous/next when there are more. Its one entry,
// "Print Info", opens the used-time counters.
class MaterialsInfo : public BaseWidget {
    Q_OBJECT
public:
    explicit MaterialsInfo(QWidget* parent = nullptr);
    ~MaterialsInfo() override;

    static constexpr int kMaxItems = 6;

    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    ImageButton* previousButton() const { return m_previous; }
    ImageButton* nextButton() const { return m_next; }
    // Item button i of the page (0 <= i < itemsPerPage()).
    ImageButton* itemButton(int i) const { return m_items[i]; }
    int itemsPerPage() const { return m_itemCount; }

public slots:
    void slot_btnBackClicked() override;
    void slot_btnItemClicked();
    void slot_btnPreviousClicked();
    void slot_btnNextClicked();
    void retranslate() override;

protected:
    // Builds the menu for the given entries (the public constructor passes
    // the one entry of this program).
    MaterialsInfo(const QStringList& titles, QWidget* parent);

private:
    void updatePage();

    int m_page = 0;
    int m_pageCount = 0;
    ImageButton* m_previous = nullptr;
    ImageButton* m_next = nullptr;
    ImageButton* m_items[kMaxItems] = {};
    int m_itemCount = 0;
    QStringList m_titles;
};
