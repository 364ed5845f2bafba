#pragma once

#include "uikit/BaseWidget.h"

#include <QMap>
#include <QStringList>
#include <QVector>

class HLLabel;
class ImageButton;
class LanguageService;
class MachineConfig;

// The language of the user interface: a paged grid of the offered languages
// by their own names, the current one marked (its item disabled). A tap
// loads the language's translation (through the language service); on
// success the choice is stored in General.json (through the settings it is
// handed) and every screen is retranslated. A
// language that fails to load leaves the current one loaded, marked and
// stored.
class LanguageWidget : public BaseWidget {
    Q_OBJECT
public:
    LanguageWidget(LanguageService& languages, MachineConfig& settings, QWidget* parent = nullptr);
    ~LanguageWidget() override;

    QString currentLanguage() const { return m_current; }
    ImageButton* item(int i) const { return m_items.value(i); }

public slots:
    void slot_btnBackClicked() override;
    void slot_btnItemClicked();
    void slot_btnPreviousClicked();
    void slot_btnNextClicked();
    void retranslate() override;

private:
    void buildLanguageTable();
    void markCurrentLanguage();
    void showPage();

    LanguageService& m_languages;
    MachineConfig& m_settings;

    int m_page = 0;
    int m_pageCount = 1;
    ImageButton* m_previous = nullptr;
    ImageButton* m_next = nullptr;
    QVector<ImageButton*> m_items;
    QStringList m_names;
    QString m_current;
    QMap<QString, QString> m_codes;
    HLLabel* m_pageLabel = nullptr;
};
