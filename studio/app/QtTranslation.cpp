/*
 * Swaps Qt's own translation, the qtbase file from Qt's translations folder, for the one of the
 * language named. A single translator is tracked, so each call first removes and deletes the
 * previous one. The name is matched against QLocale's English names first, then its native ones.
 */
#include "app/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcStudioQtTranslation, "veltora.studio.qttranslation")

namespace {
// The translator this file installed. QPointer turns null if it is destroyed elsewhere, for
// instance with its application parent.
QPointer<QTranslator> &installed()
{
    static QPointer<QTranslator> translator;
    return translator;
}

// The language a name stands for, in English as the studio's language list names them
// or in the language itself as a translation file may; AnyLanguage for none.
QLocale::Language languageNamed(const QString &Name)
{
    const QString name = Name.trimmed();
    // Every English name is tried before any native one, so an English match wins.
    for (const bool native : {false, true})
        for (int l = QLocale::AnyLanguage + 1; l <= QLocale::LastLanguage; ++l) {
            const auto language = QLocale::Language(l);
            const QString named = native ? QLocale(language).nativeLanguageName() : QLocale::languageToString(language);
            if (named.compare(name, Qt::CaseInsensitive) == 0) return language;
        }
    return QLocale::AnyLanguage;
}
} // namespace

void UseQtTranslation(const QString &LanguageName)
{
    // Removed before the lookup: an English or unknown name leaves no earlier translation active.
    if (installed()) {
        QCoreApplication::removeTranslator(installed());
        delete installed();
    }
    const QLocale::Language language = languageNamed(LanguageName);
    if (language == QLocale::AnyLanguage || language == QLocale::English || !QCoreApplication::instance()) return;
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Loads qtbase_ with the locale's suffixes, for example qtbase_de.qm for German. On failure
    // nothing stays installed.
    if (!translator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        qCInfo(lcStudioQtTranslation).noquote()
                << "No translation of Qt's own texts into" << LanguageName << "in" << folder;
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed() = translator;
    qCInfo(lcStudioQtTranslation).noquote() << "Qt's own texts from" << translator->filePath();
}
