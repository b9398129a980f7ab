/*
 * Installs one Qt translator that asks the current handler component's string table for the active
 * language's text of every text passed through Qt's translation. The handler sits in a guarded
 * pointer, so a destroyed component reads as null. An empty answer leaves the text to Qt's other
 * translators or the source text.
 */
#include "qvResourceStrings.h"

#include "qvComp.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {
QPointer<TqvCustomLang> g_handler;

class TqvResourceStringTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        Q_UNUSED(context);
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        TqvCustomLang *handler = g_handler;
        // The active language being the resource language means nothing to translate, e.g. both 1
        // gives empty.
        if (!handler || !sourceText || handler->ResourceLanguageIndex() == handler->ActiveLanguage()) return QString();
        return handler->LangStringsColl()->GetTranslationByLang2(QString::fromUtf8(sourceText),
                                                                 handler->ActiveLanguage());
    }
};
} // namespace

TqvCustomLang *ResourceHandler() { return g_handler; }

bool qvInstallResourceStringHook(TqvCustomLang *Lang)
{
    // Only the first component becomes handler; later calls return false until it is released.
    if (g_handler) return false;
    g_handler = Lang;
    // One translator per process, parented to the application and made only once one exists.
    static TqvResourceStringTranslator *translator = nullptr;
    if (!translator && QCoreApplication::instance()) {
        translator = new TqvResourceStringTranslator(QCoreApplication::instance());
        QCoreApplication::installTranslator(translator);
    }
    return true;
}

void qvReleaseResourceHandler(TqvCustomLang *Lang)
{
    if (g_handler == Lang) g_handler = nullptr;
}
