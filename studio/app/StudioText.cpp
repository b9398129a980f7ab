#include "app/StudioText.h"

#include "app/ActionHints.h"
#include "qvFormTranslations.h"
#include "qvLngLnk.h"
#include "qvVerbalixDispatcher.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<TVerbalixDispatcher> dispatcher;
}

TVerbalixDispatcher *StudioDispatcher() { return dispatcher; }

void SetStudioDispatcher(TVerbalixDispatcher *Dispatcher) { dispatcher = Dispatcher; }

TqvCustomLang *StudioMainLang()
{
    QObject *main = dispatcher ? dispatcher->parent() : nullptr;
    return main ? main->findChild<TqvCustomLang *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void LinkToStudioMainLang(TVerbalixLinked *Lang)
{
    if (TqvCustomLang *common = StudioMainLang()) Lang->SetCommonContainer(common);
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
    // Hints in two parts, and those of actions, show in whatever language is chosen.
    if (auto *widget = qobject_cast<QWidget *>(Form)) ShowHintsOf(widget);
}
