#include "screens/print/MaterialsInfo.h"

#include "uikit/ImageButton.h"
#include "core/LogWrite.h"

#include <algorithm>

MaterialsInfo::MaterialsInfo(QWidget* parent) : MaterialsInfo(QStringList{QStringLiteral("Print Info")}, parent)
{
}

MaterialsInfo::MaterialsInfo(const QStringList& titles, QWidget* parent)
    : BaseWidget(WIDGET_MATERIALS_INFO, QString(), parent), m_titles(titles)
{
    setObjectName(QStringLiteral("MaterialsInfo"));
    const int backHeight = backButton()->normalPixmap().height();

    // Two columns of entries above the back button.
    m_itemCount = std::min<int>(m_titles.size(), kMaxItems);
    for (int i = 0; i < m_itemCount; ++i) {
        auto* b = new ImageButton(QStringLiteral(":/icon1/printInfo"), QStringLiteral(":/icon1/printInfo_press"),
                                  QString(), this);
        b->setObjectName(QStringLiteral("materials.item%1").arg(i));
        const QSize s = b->normalPixmap().size();
        b->setPixelSize(int(0.25 * s.height()));
        const int x = width() - 2 * s.width() - 80 + (s.width() + 40) * (i % 2);
        const int y = height() - backHeight - 3 * s.height() - 60 + (i / 2) * (s.height() + 20);
        b->setGeometry(x, y, s.width(), s.height());
        connect(b, &QAbstractButton::clicked, this, &MaterialsInfo::slot_btnItemClicked);
        m_items[i] = b;
    }

    m_previous = new ImageButton(QStringLiteral(":/icon1/previous"), QStringLiteral(":/icon1/previous_press"),
                                 QStringLiteral(":/icon1/previous_disable"), this);
    m_previous->setObjectName(QStringLiteral("materials.previous"));
    const QSize ps = m_previous->normalPixmap().size();
    m_previous->setGeometry(0, height() - ps.height(), ps.width(), ps.height());
    m_next = new ImageButton(QStringLiteral(":/icon1/next"), QStringLiteral(":/icon1/next_press"),
                             QStringLiteral(":/icon1/next_disable"), this);
    m_next->setObjectName(QStringLiteral("materials.next"));
    const QSize ns = m_next->normalPixmap().size();
    m_next->setGeometry(int(1.3 * ps.height() + 1), m_previous->y(), ns.width(), ns.height());
    const bool paged = m_titles.size() > kMaxItems;
    m_previous->setVisible(paged);
    m_next->setVisible(paged);
    connect(m_previous, &QAbstractButton::clicked, this, &MaterialsInfo::slot_btnPreviousClicked);
    connect(m_next, &QAbstractButton::clicked, this, &MaterialsInfo::slot_btnNextClicked);

    m_pageCount = (m_titles.size() + kMaxItems - 1) / kMaxItems;
    updatePage();
    LOGI("Enter MaterialsInfo");
}

MaterialsInfo::~MaterialsInfo()
{
    LOGI("Leave MaterialsInfo");
}

void MaterialsInfo::slot_btnBackClicked()
{
    changeWidget(WIDGET_MAIN_SETTING, QString());
}

void MaterialsInfo::slot_btnItemClicked()
{
    if (m_itemCount > 0 && sender() == m_items[0])
        changeWidget(WIDGET_USED_TIME, QString());
}

void MaterialsInfo::slot_btnPreviousClicked()
{
    // The button is disabled on the first page; a late tap stays there.
    if (m_page <= 0)
        return;
    --m_page;
    updatePage();
}

void MaterialsInfo::slot_btnNextClicked()
{
    if (m_page >= m_pageCount - 1)
        return;
    ++m_page;
    updatePage();
}

void MaterialsInfo::retranslate()
{
}

void MaterialsInfo::updatePage()
{
    for (int i = 0; i < m_itemCount; ++i)
        m_items[i]->hide();
    const int n = m_itemCount;
    const int end = std::min<int>((m_page + 1) * n, m_titles.size());
    for (int t = m_page * n; t < end; ++t) {
        ImageButton* b = m_items[t % n];
        b->setText(m_titles[t]);
        b->show();
    }
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < m_pageCount - 1);
}
