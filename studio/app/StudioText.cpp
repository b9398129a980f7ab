#include "app/StudioText.h"

#include "qvFormTranslations.h"
#include "qvVerbalixDispatcher.h"

#include <QPointer>

namespace {
QPointer<TVerbalixDispatcher> dispatcher;
}

TVerbalixDispatcher *StudioDispatcher()
{
    return dispatcher;
}

void SetStudioDispatcher(TVerbalixDispatcher *Dispatcher)
{
    dispatcher = Dispatcher;
}

void LoadStudioFormTranslations(QObject *Form, TqvCustomLang *Lang)
{
    // Every studio form carries the same four languages, in this column order.
    TStringList names;
    names.SetCommaText(QStringLiteral("English,German,Russian,Spanish"));
    Lang->SetNumLang(names.Count());
    Lang->SetLangNames(&names);
    qvLoadFormTranslations(Form, Lang);
    if (dispatcher) Lang->SetLangDispatcher(dispatcher);
}
