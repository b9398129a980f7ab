#pragma once
// Hints in two parts, "Short|Long": tool buttons and menu items built from an action
// show the short part of the action's hint as their tooltip and send the long part to
// the status bar of their window, where it has one; a widget whose own hint has two
// parts shows its short part the same way. The hint is read when the pointer rests on
// the item, so it is always the one of the language in use, and buttons keep no copy
// of their action's hint in their form's translation data.

class QAbstractButton;
class QAction;
class QMenu;
class QPoint;
class QString;
class QWidget;

// The part before "|"; the whole hint when it has none.
QString ShortHint(const QString &Hint);
// The part after "|"; the whole hint when it has none.
QString LongHint(const QString &Hint);
// The tooltip text of a "Short|Long" hint shown whole: the short part above the long one.
QString BothHintParts(const QString &Hint);
// What a button of Action shows: the short hint (the caption when the action has no
// hint), with the action's shortcut in brackets.
QString ActionToolTip(const QAction *Action);

// Each call below sets up one widget once; a later call for the same widget does nothing.
// Button shows Action's hint.
void ShowActionHint(QAbstractButton *Button, QAction *Action);
// Widget's own tooltip is a "Short|Long" hint: it shows the short part.
void ShowShortHint(QWidget *Widget);
// Widget's own tooltip is a "Short|Long" hint: it shows both parts (where no status bar
// would show the long one).
void ShowBothHintParts(QWidget *Widget);
// The items of Menu show their actions' short hints, and their long ones go to the
// status bar; also items added later.
void ShowActionHints(QMenu *Menu);
// Every menu of Form, every tool button of a default action and every widget (button,
// box, spin box, ...) whose own hint has two parts.
void ShowHintsOf(QWidget *Form);

// The tooltip Widget shows when the pointer rests on it (At, in Widget's coordinates,
// picks a menu's item): what the calls above give it, else its own tooltip.
QString ShownHint(const QWidget *Widget, const QPoint &At);
QString ShownHint(const QWidget *Widget);
