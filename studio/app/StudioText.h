#pragma once
// Texts the studio's code looks up by key in a form's translation component.

#include "qvComp.h"

// The active language's text of Key in Lang's Strings, language 1's when that one is
// empty, and English when the form's data lacks the key.
inline QString StudioText(TqvCustomLang *Lang, const QString &Key, const QString &English)
{
    const QString text = Lang ? Lang->GetTextOrDefault(Key) : QString();
    return text.isEmpty() ? English : text;
}

class QObject;
class TVerbalixDispatcher;
class TVerbalixLinked;

// The main window's dispatcher, which every studio form joins once its data is loaded
// (null while forms are built for design work).
TVerbalixDispatcher *StudioDispatcher();
void SetStudioDispatcher(TVerbalixDispatcher *Dispatcher);

// The main window's translation component, for texts of the studio that belong to no
// form of their own; null while forms are built for design work.
TqvCustomLang *StudioMainLang();

// Links Lang to the main window's translation component (its common container) when
// the studio's dispatcher is set.
void LinkToStudioMainLang(TVerbalixLinked *Lang);

// The last step of a form's constructor: loads the data of the form's class and its
// ancestors, then joins the studio's dispatcher when there is one; the form's menus,
// the buttons of default actions and buttons with two-part hints show their hints as
// app/ActionHints.h says.
void LoadStudioFormTranslations(QObject *Form, TqvCustomLang *Lang);
