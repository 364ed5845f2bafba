#pragma once

#include <mutex>

#include <QHash>
#include <QString>
#include <QVector>

class QTranslator;

// The one owner of the language: the active locale, its USB code page and
// the installed translation. The start value is the configuration's
// language (nothing is loaded until loadLanguage()).
//
// Threads: loadLanguage() on the GUI thread (it installs the translator on
// the application); language() and codePage() are safe from any thread.
class LanguageService {
public:
    explicit LanguageService(const QString& startLanguage);
    // Removes the installed translation.
    ~LanguageService();

    QString language() const;
    QString codePage() const;
    // Removes the installed translation, sets the language's code page and
    // loads "lumeria_<locale>.qm" from the translation directory ("en_US"
    // needs none): 0 when the language is active, -1 otherwise (language()
    // stays the one before; the code page is the locale's all the same).
    // Only the offered locales name a file.
    int loadLanguage(const QString& locale);

    // The USB code page of a locale: "936" for zh_CN and ja_JP, else "437".
    static QString codePageOf(const QString& locale);
    // The languages the printer offers, in the language screen's order:
    // each one's own name and its locale.
    struct Language {
        QString name;
        QString locale;
    };
    static const QVector<Language>& languageTable();
    static bool isOfferedLanguage(const QString& locale);

private:
    QString m_codePage = QStringLiteral("437");
    QString m_language;
    QTranslator* m_translator = nullptr;
    QHash<QString, QString> m_codePages;
    mutable std::mutex m_lock;
};
