/*
 * Switches the application's translation and keeps the locale and USB code page that go with it.
 * loadLanguage() takes the old translation out, sets the code page, then looks for the new file
 * and records the locale only once it is active. The lock covers just the two strings other
 * threads read; the translator is used without it and so belongs to the GUI thread.
 */
#include "system/LanguageService.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTranslator>

#include "core/LogWrite.h"
#include "core/PathManager.h"
#include "core/Singleton.h"

LanguageService::LanguageService(const QString& startLanguage) : m_language(startLanguage)
{
    // codePageOf() states the same pairs in code, so a change here must be made there too. Locales
    // not listed fall back to "437".
    m_codePages.insert(QStringLiteral("en_US"), QStringLiteral("437"));
    m_codePages.insert(QStringLiteral("zh_CN"), QStringLiteral("936"));
    m_codePages.insert(QStringLiteral("ja_JP"), QStringLiteral("936"));
}

LanguageService::~LanguageService()
{
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
    }
}

const QVector<LanguageService::Language>& LanguageService::languageTable()
{
    static const QVector<Language> table = {
        {QString::fromUtf8("简体中文"), QStringLiteral("zh_CN")},
        {QStringLiteral("English"), QStringLiteral("en_US")},
        {QString::fromUtf8("日本語"), QStringLiteral("ja_JP")},
        {QStringLiteral("Deutsch"), QStringLiteral("de_DE")},
        {QString::fromUtf8("español"), QStringLiteral("es_ES")},
        {QStringLiteral("italiano"), QStringLiteral("it_IT")},
        {QString::fromUtf8("En français"), QStringLiteral("fr_FR")},
        {QString::fromUtf8("português"), QStringLiteral("pt_PT")},
    };
    return table;
}

bool LanguageService::isOfferedLanguage(const QString& locale)
{
    for (const Language& l : languageTable())
        if (l.locale == locale)
            return true;
    return false;
}

QString LanguageService::codePageOf(const QString& locale)
{
    if (locale == QLatin1String("zh_CN") || locale == QLatin1String("ja_JP"))
        return QStringLiteral("936");
    return QStringLiteral("437");
}

QString LanguageService::language() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_language;
}

QString LanguageService::codePage() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_codePage;
}

int LanguageService::loadLanguage(const QString& locale)
{
    // The object is kept after its removal, so a call that returns early leaves it for the next
    // one; removing a translator that is not installed does no harm.
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator);

    // Chosen before the locale is checked, so it changes even when the call fails: "de_DE" without
    // its file still gives "437".
    const QString page = m_codePages.value(locale, QStringLiteral("437"));
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_codePage = page;
    }
    LOGI("CodePage: %s", page.toUtf8().constData());

    // English is the text in the source, so with the old translator removed nothing needs loading.
    if (locale == QLatin1String("en_US")) {
        std::lock_guard<std::mutex> g(m_lock);
        m_language = locale;
        return 0;
    }
    // The locale comes from a settings file a stick can import: only the
    // languages offered name a file.
    if (!isOfferedLanguage(locale)) {
        LOGW("Translate File Not Exist");
        LOGW("loadLanguage: %s is not an offered language", locale.toUtf8().toPercentEncoding().constData());
        return -1;
    }

    const QString path = Singleton<PathManager>::instance()->get(PATH_TRANSLATION) + QDir::separator()
                         + QStringLiteral("lumeria_") + locale + QStringLiteral(".qm");
    if (!QFileInfo::exists(path)) {
        LOGW("Translate File Not Exist");
        return -1;
    }
    QTranslator* next = new QTranslator();
    // The old translator was taken out of the application above, so nothing refers to it when it
    // is deleted.
    delete m_translator;
    m_translator = next;
    if (m_translator->load(path)) {
        QCoreApplication::installTranslator(m_translator);
        std::lock_guard<std::mutex> g(m_lock);
        m_language = locale;
        return 0;
    }
    qDebug() << "Load QM File Fail";
    LOGW("Load QM File Fail");
    return -1;
}
