/*
 * Shows the offered languages nine to a page and switches the program to the one tapped. The
 * language table gives the names and the name-to-locale map; m_current holds a locale, and the
 * page, the mark and the stored setting all follow from it. retranslate picks the page holding
 * m_current and showPage fills it, while the arrows only move m_page. A tap sets m_current, loads
 * the translation and saves the choice only if the load succeeded.
 */
#include "screens/settings/LanguageWidget.h"

#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "system/LanguageService.h"

namespace {
const int kPerPage = 9;
}

LanguageWidget::LanguageWidget(LanguageService& languages, MachineConfig& settings, QWidget* parent)
    : BaseWidget(WIDGET_LANGUAGE, QString(), parent), m_languages(languages), m_settings(settings)
{
    setObjectName(QStringLiteral("LanguageWidget"));
    m_current = QString::fromStdString(m_settings.Language.get());
    buildLanguageTable();

    // The columns are 40 apart and the rows 20, so the grid is 920 x 400; these offsets leave 40
    // pixels to its right and 100 below it, which keeps it clear of the button bar.
    const int itemW = 280, itemH = 120;
    const int left = width() - 3 * itemW - 120;
    const int top = height() - 80 - 3 * itemH - 60;
    for (int i = 0; i < kPerPage; ++i) {
        auto* b = new ImageButton(QStringLiteral(":/icon1/item2"), QStringLiteral(":/icon1/item_press"),
                                  QStringLiteral(":/icon1/item2_check"), this);
        b->setObjectName(QStringLiteral("language.item%1").arg(i));
        b->setGeometry(left + (itemW + 40) * (i % 3), top + (itemH + 20) * (i / 3), itemW, itemH);
        b->setPixelSize(int(itemH * 0.25));
        connect(b, &QAbstractButton::clicked, this, &LanguageWidget::slot_btnItemClicked);
        m_items.append(b);
    }

    const int barY = backButton()->y();
    m_previous = new ImageButton(QStringLiteral(":/icon1/previous"), QStringLiteral(":/icon1/previous_press"),
                                 QStringLiteral(":/icon1/previous_disable"), this);
    m_previous->setObjectName(QStringLiteral("language.previous"));
    m_previous->setGeometry(1, barY, 100, 80);
    m_next = new ImageButton(QStringLiteral(":/icon1/next"), QStringLiteral(":/icon1/next_press"),
                             QStringLiteral(":/icon1/next_disable"), this);
    m_next->setObjectName(QStringLiteral("language.next"));
    m_next->setGeometry(int(100 * 1.88 + 1), barY, 100, 80);
    m_pageLabel = new HLLabel(QStringLiteral("1 / 1"), 0, this);
    m_pageLabel->setObjectName(QStringLiteral("language.page"));
    m_pageLabel->setFontSize(28, true);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_pageLabel->setGeometry(101, barY, int(100 * 0.88), 80);
    if (m_names.size() < kPerPage) {
        m_previous->setEnabled(false);
        m_next->setEnabled(false);
    }
    connect(m_previous, &QAbstractButton::clicked, this, &LanguageWidget::slot_btnPreviousClicked);
    connect(m_next, &QAbstractButton::clicked, this, &LanguageWidget::slot_btnNextClicked);

    // Must follow the creation of the items, the arrows and the page label, because it fills and
    // enables them all.
    retranslate();
    LOGI("Enter LanguageWidget");
}

LanguageWidget::~LanguageWidget()
{
    LOGI("Leave LanguageWidget");
}

void LanguageWidget::buildLanguageTable()
{
    m_names.clear();
    m_codes.clear();
    for (const LanguageService::Language& l : LanguageService::languageTable()) {
        m_names << l.name;
        m_codes.insert(l.name, l.locale);
    }
    // Rounds up: 9 names give 1 page, 10 give (10 + 8) / 9 = 2. An empty table gives 0, raised to
    // 1 so the label still reads "1 / 1".
    m_pageCount = (m_names.size() + kPerPage - 1) / kPerPage;
    if (m_pageCount < 1)
        m_pageCount = 1;
}

void LanguageWidget::markCurrentLanguage()
{
    buildLanguageTable();
    QString name;
    for (const QString& n : m_names) {
        if (m_codes.value(n) == m_current) {
            name = n;
            break;
        }
    }
    const int index = name.isEmpty() ? -1 : m_names.indexOf(name);
    // With no match index is -1, which is below the start of any page, so nothing is marked. Index
    // 11 on page 1 (entries 9 to 17) disables item 11 % 9 = 2, which also stops the language in
    // use from being tapped again.
    const bool onPage = index >= m_page * kPerPage && index < m_page * kPerPage + kPerPage;
    for (int i = 0; i < kPerPage; ++i)
        m_items[i]->setEnabled(!(onPage && index % kPerPage == i));
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(m_page + 1).arg(m_pageCount));
}

void LanguageWidget::showPage()
{
    markCurrentLanguage();
    for (ImageButton* b : m_items)
        b->hide();
    // A last page that is not full leaves its remaining items hidden: with 11 names, page 1 shows
    // only items 0 and 1.
    for (int k = m_page * kPerPage; k < qMin(m_page * kPerPage + kPerPage, m_names.size()); ++k) {
        m_items[k % kPerPage]->setText(m_names[k]);
        m_items[k % kPerPage]->show();
    }
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < m_pageCount - 1);
}

void LanguageWidget::retranslate()
{
    int index = -1;
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_codes.value(m_names[i]) == m_current) {
            index = i;
            break;
        }
    }
    // Returns to the page of the current language, even if the user had turned to another one; a
    // locale that is not in the table gives the first page.
    m_page = index < 0 ? 0 : index / kPerPage;
    showPage();
}

void LanguageWidget::slot_btnItemClicked()
{
    auto* b = qobject_cast<ImageButton*>(sender());
    if (!b)
        return;
    // Only a language of the table is ever asked for.
    const QString code = m_codes.value(b->text());
    // The button's text is the key into m_codes, so the items must show the names exactly as the
    // table has them, untranslated. An unknown text yields an empty code and is ignored.
    if (code.isEmpty())
        return;
    const QString previous = m_current;
    // Set before the load, so that a retranslate running during it already finds the new
    // language's page and mark.
    m_current = code;
    if (m_languages.loadLanguage(code) != 0) {
        // The failed load removed the translation in use: put the current
        // language back, so the screens, the mark and General.json agree.
        m_current = previous;
        if (m_languages.loadLanguage(previous) != 0)
            LOGW("Language %s could not be restored", previous.toUtf8().toPercentEncoding().constData());
        markCurrentLanguage();
        popupManager()->addPopup(new PopupDialog(POPUP_OK, tr("Failed to change language."), this));
        return;
    }
    markCurrentLanguage();
    // Reached only after a successful load; the failure path returns earlier and leaves the stored
    // language untouched.
    m_settings.Language = code.toStdString();
    m_settings.saveGeneral();
}

void LanguageWidget::slot_btnPreviousClicked()
{
    if (m_page > 0)
        --m_page;
    showPage();
}

void LanguageWidget::slot_btnNextClicked()
{
    if (m_page < m_pageCount - 1)
        ++m_page;
    showPage();
}

void LanguageWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_MAIN_SETTING, QString());
}
