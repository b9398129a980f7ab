#include "app/StudioText.h"

#include "qvFormTranslations.h"
#include "qvLngLnk.h"
#include "qvVerbalixDispatcher.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

namespace {
QPointer<TVerbalixDispatcher> dispatcher;
}

TVerbalixDispatcher *StudioDispatcher() { return dispatcher; }

void SetStudioDispatcher(TVerbalixDispatcher *Dispatcher) { dispatcher = Dispatcher; }

void LinkToStudioMainLang(TVerbalixLinked *Lang)
{
    if (dispatcher)
        if (QObject *main = dispatcher->parent())
            if (auto *common = main->findChild<TqvCustomLang *>(QString(), Qt::FindDirectChildrenOnly))
                Lang->SetCommonContainer(common);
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

namespace {
// Shows the two parts of the hint of the widgets it watches.
class TBothHintParts final : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::ToolTip) return QObject::eventFilter(Watched, Event);
        auto *w = qobject_cast<QWidget *>(Watched);
        if (!w || w->toolTip().isEmpty()) return QObject::eventFilter(Watched, Event);
        QToolTip::showText(static_cast<QHelpEvent *>(Event)->globalPos(), BothHintParts(w->toolTip()), w);
        return true;
    }
};
} // namespace

QString BothHintParts(const QString &Hint)
{
    const QString shortPart = Hint.section(QLatin1Char('|'), 0, 0);
    const QString longPart = Hint.section(QLatin1Char('|'), 1);
    return longPart.isEmpty() || longPart == shortPart ? shortPart : shortPart + QLatin1Char('\n') + longPart;
}

void ShowBothHintParts(QWidget *Widget)
{
    if (!Widget) return;
    static QPointer<TBothHintParts> filter;
    if (!filter) filter = new TBothHintParts(qApp);
    Widget->installEventFilter(filter);
}
