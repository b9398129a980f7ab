/*
 * Splits "Short|Long" hints and attaches helper objects that show them. A TWidgetHint or
 * TMenuHints is created as a child of its widget or menu and filters that object's events. On a
 * tooltip request it reads the hint at that moment and shows its short part. On entering a widget,
 * or through a menu action's status tip, the long part goes to the status bar. helperOf finds an
 * existing helper, so each setup happens once per widget, and ShownHint uses the same lookup to
 * report what a widget would show.
 */
#include "app/ActionHints.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionEvent>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QToolTip>

#include <QPointer>

namespace {
// The helper of that kind among Widget's children (they carry no meta-object of their own).
template <class Helper>
Helper *helperOf(const QWidget *Widget)
{
    // Returns the first child that is a Helper, found by dynamic_cast; a null Widget gives null.
    if (Widget)
        for (QObject *child : Widget->children())
            if (auto *h = dynamic_cast<Helper *>(child)) return h;
    return nullptr;
}

// Shows the hint of one widget: its action's, or its own.
class TWidgetHint final : public QObject
{
public:
    // ActionShort shows the action's short hint and shortcut and sends its long hint to the status
    // bar; OwnShort does the same with the widget's own tooltip; OwnBoth puts both parts in the
    // tooltip and sends nothing to the status bar.
    enum class Shown
    {
        ActionShort,
        OwnShort,
        OwnBoth
    };

    // As a child of Widget, the helper is deleted along with it.
    TWidgetHint(QWidget *Widget, QAction *Action, Shown What)
        : QObject(Widget), FWidget(Widget), FAction(Action), FShown(What)
    {
        Widget->installEventFilter(this);
    }

    QString ToolTip() const
    {
        switch (FShown) {
        // FAction is a QPointer, so a deleted action gives an empty tip, and the event filter then
        // leaves the tooltip to the widget.
        case Shown::ActionShort: return FAction ? ActionToolTip(FAction) : QString();
        case Shown::OwnShort: return ShortHint(FWidget->toolTip());
        case Shown::OwnBoth: return BothHintParts(FWidget->toolTip());
        }
        return QString();
    }

    QString StatusTip() const
    {
        if (FShown == Shown::OwnBoth) return QString();
        // A hint without "|" is its own long part, so the status bar repeats the tooltip.
        return LongHint(FShown == Shown::ActionShort ? (FAction ? FAction->toolTip() : QString()) : FWidget->toolTip());
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched != FWidget) return false;
        switch (Event->type()) {
        case QEvent::ToolTip: {
            const QString tip = ToolTip();
            // Returning false lets the widget handle the tooltip as usual.
            if (tip.isEmpty()) return false;
            QToolTip::showText(static_cast<QHelpEvent *>(Event)->globalPos(), tip, FWidget);
            return true;
        }
        case QEvent::Enter:
        case QEvent::Leave: {
            // Up the parents to the window, whose status bar (if any) shows it.
            QStatusTipEvent tip(Event->type() == QEvent::Enter ? StatusTip() : QString());
            // On Leave the tip is empty, which clears the status bar; returning false still lets
            // the widget see Enter and Leave.
            QCoreApplication::sendEvent(FWidget, &tip);
            return false;
        }
        default: return false;
        }
    }

private:
    QWidget *FWidget;
    QPointer<QAction> FAction;
    Shown FShown;
};

void showHint(QWidget *Widget, QAction *Action, TWidgetHint::Shown What)
{
    // A second call for the same widget is ignored, even with a different action or mode.
    if (Widget && !helperOf<TWidgetHint>(Widget)) new TWidgetHint(Widget, Action, What);
}

// A menu item's status tip, which the menu sends to the status bar while the pointer is
// on the item, is the long part of its action's hint. A language switch writes hints
// with the actions' signals blocked; the menu is still told of the change.
void syncStatusTip(QAction *Action)
{
    if (!Action) return;
    const QString tip = LongHint(Action->toolTip());
    // The status tip is set only when it differs, so the ActionChanged event this causes stops at
    // the next pass.
    if (Action->statusTip() != tip) Action->setStatusTip(tip);
}

class TMenuHints final : public QObject
{
public:
    explicit TMenuHints(QMenu *Menu) : QObject(Menu), FMenu(Menu)
    {
        // Only existing actions are synced here; later ones are synced on ActionAdded.
        for (QAction *a : Menu->actions()) syncStatusTip(a);
        Menu->installEventFilter(this);
    }

    QString ToolTip(const QPoint &At) const
    {
        const QAction *a = FMenu->actionAt(At);
        // Separators and submenu entries get no tooltip.
        return a && !a->isSeparator() && !a->menu() ? ShortHint(a->toolTip()) : QString();
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched != FMenu) return false;
        // This does not return, so the event still reaches the ToolTip check below.
        if (Event->type() == QEvent::ActionAdded || Event->type() == QEvent::ActionChanged)
            syncStatusTip(static_cast<QActionEvent *>(Event)->action());
        if (Event->type() != QEvent::ToolTip) return false;
        const auto *help = static_cast<QHelpEvent *>(Event);
        const QString tip = ToolTip(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, FMenu, FMenu->actionGeometry(FMenu->actionAt(help->pos())));
        // The event is always consumed, so the menu never shows its own tooltip.
        return true;
    }

private:
    QMenu *FMenu;
};
} // namespace

// For example, "Open|Opens a file" gives "Open".
QString ShortHint(const QString &Hint) { return Hint.section(QLatin1Char('|'), 0, 0); }

QString LongHint(const QString &Hint)
{
    const qsizetype bar = Hint.indexOf(QLatin1Char('|'));
    // The split is at the first bar: "A|B|C" gives "B|C".
    return bar < 0 ? Hint : Hint.mid(bar + 1);
}

QString BothHintParts(const QString &Hint)
{
    const QString shortPart = ShortHint(Hint);
    const QString longPart = LongHint(Hint);
    // "Save|Save" and "Save|" both give just "Save".
    return longPart.isEmpty() || longPart == shortPart ? shortPart : shortPart + QLatin1Char('\n') + longPart;
}

QString ActionToolTip(const QAction *Action)
{
    // QAction::toolTip() is the caption (without "&" and "...") when there is no hint.
    QString tip = ShortHint(Action->toolTip());
    if (!Action->shortcut().isEmpty())
        tip += QStringLiteral(" (%1)").arg(Action->shortcut().toString(QKeySequence::NativeText));
    return tip;
}

void ShowActionHint(QAbstractButton *Button, QAction *Action)
{
    if (Action) showHint(Button, Action, TWidgetHint::Shown::ActionShort);
}

void ShowShortHint(QWidget *Widget) { showHint(Widget, nullptr, TWidgetHint::Shown::OwnShort); }

void ShowBothHintParts(QWidget *Widget) { showHint(Widget, nullptr, TWidgetHint::Shown::OwnBoth); }

void ShowActionHints(QMenu *Menu)
{
    if (Menu && !helperOf<TMenuHints>(Menu)) new TMenuHints(Menu);
}

void ShowHintsOf(QWidget *Form)
{
    // A tool button with a default action takes that action's hint; other widgets are set up only
    // when their own tooltip has a bar.
    for (QWidget *w : Form->findChildren<QWidget *>()) {
        auto *tool = qobject_cast<QToolButton *>(w);
        if (tool && tool->defaultAction())
            ShowActionHint(tool, tool->defaultAction());
        else if (w->toolTip().contains(QLatin1Char('|')))
            ShowShortHint(w);
    }
    for (QMenu *m : Form->findChildren<QMenu *>()) ShowActionHints(m);
    // findChildren does not include Form itself, so a Form that is a menu is handled here.
    if (auto *menu = qobject_cast<QMenu *>(Form)) ShowActionHints(menu);
}

QString ShownHint(const QWidget *Widget, const QPoint &At)
{
    // Helpers are checked before the plain tooltip, so a set-up widget reports its processed hint;
    // a null Widget gives an empty string.
    if (const auto *h = helperOf<TWidgetHint>(Widget)) return h->ToolTip();
    if (const auto *m = helperOf<TMenuHints>(Widget)) return m->ToolTip(At);
    return Widget ? Widget->toolTip() : QString();
}

// The point defaults to (0,0), which picks a menu's item at its top-left corner.
QString ShownHint(const QWidget *Widget) { return ShownHint(Widget, QPoint()); }
