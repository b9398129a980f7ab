// The language switch: the active language's texts go into the properties of the owner
// form and of the components it owns.
#include "qvComp.h"

#include "properties/qvPropertyAccess.h"
#include "qvFormComponents.h"
#include "text/qvFormatSettings.h"
#include "text/qvTranslationLine.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QWidget>

namespace {
using K = TStringsType;

bool oneOf(TStringsType kind, std::initializer_list<TStringsType> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Kinds whose first line may be the owner's own, keyed by its class name.
bool isOwnerLineKind(TStringsType kind) { return oneOf(kind, {K::stCaptions, K::stHints, K::stFonts}); }
// Kinds read without translation memory and test texts.
bool isPlainTextKind(TStringsType kind) { return oneOf(kind, {K::stFonts, K::stLocales, K::stCharSets}); }
// Kinds keyed "component.property".
bool isDottedKind(TStringsType kind) { return oneOf(kind, {K::stMultiLines, K::stOtherStrings, K::stCollections}); }

// Only a top-level widget counts as a form. A non-widget owner or an embedded widget does not, so
// SetProperties then does not skip the first line.
bool ownerIsForm(const QObject *owner)
{
    const auto *widget = qobject_cast<const QWidget *>(owner);
    return widget && widget->isWindow();
}

// The text before the first delimiter; the whole line when there is none.
QString keyOf(const QString &line, QChar d)
{
    // With ';' as the delimiter, "Button1;OK;Ok;" gives "Button1".
    const qsizetype i = line.indexOf(d);
    return i < 0 ? line : line.left(i);
}

// A collection line's key: "component.[holder.]collection[index].item property".
struct CollectionKey
{
    QString Component, Holder, Collection, ItemProperty;
    int Index = -1;
};

// For example, "ListView1.Columns[2].Caption" gives Component "ListView1", no Holder, Collection
// "Columns", Index 2 and ItemProperty "Caption". "Grid1.Bands.Items[0].Text" gives Holder "Bands"
// and Collection "Items". The item property may itself hold a dot ("Title.Caption"). A negative
// index such as "[-1]" still parses, so callers check the range.
bool parseCollectionKey(const QString &key, CollectionKey &k)
{
    const qsizetype dot = key.indexOf('.');
    const qsizetype open = key.indexOf('[', dot + 1);
    const qsizetype close = open < 0 ? -1 : key.indexOf(']', open);
    // dot <= 0 rejects keys without a dot or starting with one. The character after ']' must be
    // '.'.
    if (dot <= 0 || open < 0 || close < 0 || key.mid(close + 1, 1) != QLatin1String(".")) return false;
    k.Component = key.left(dot);
    const QString property = key.mid(dot + 1, open - dot - 1);
    const qsizetype holderDot = property.indexOf('.');
    k.Holder = holderDot < 0 ? QString() : property.left(holderDot);
    k.Collection = holderDot < 0 ? property : property.mid(holderDot + 1);
    bool ok = false;
    k.Index = key.mid(open + 1, close - open - 1).toInt(&ok);
    // close + 2 skips the "]." pair.
    k.ItemProperty = key.mid(close + 2);
    return ok && !k.Collection.isEmpty() && !k.ItemProperty.isEmpty();
}

// The collection a line names on Target, or null.
TCollection *lineCollection(QObject *target, const CollectionKey &k)
{
    // Looks up the holder when there is one; otherwise it looks up the collection directly on the
    // target.
    const std::optional<TqvProperty> p = qvFindProperty(target, k.Holder.isEmpty() ? k.Collection : k.Holder);
    if (!p) return nullptr;
    QObject *value = qvGetObjectProp(target, *p);
    if (!k.Holder.isEmpty()) {
        // With a holder, the collection is a class-typed property of the holder object.
        const std::optional<TqvProperty> c = qvFindProperty(value, k.Collection, {TTypeKind::tkClass});
        value = c ? c->GetObject(value) : nullptr;
    }
    // The result is null when the object found is not a TCollection.
    return qobject_cast<TCollection *>(value);
}

// Restores a list's update state and sort order also when a write fails.
class ListUpdate
{
public:
    // A sorted list would reorder itself on each indexed write, so sorting is switched off.
    // FSorted stays non-null only when it was switched off here, so the destructor restores
    // sorting only then.
    explicit ListUpdate(TStrings *list) : FList(list), FSorted(qobject_cast<TStringList *>(list))
    {
        if (FSorted && FSorted->Sorted())
            FSorted->SetSorted(false);
        else
            FSorted = nullptr;
        // BeginUpdate and EndUpdate are paired through the object's lifetime, so an exception
        // during writing still ends the update.
        FList->BeginUpdate();
    }
    ~ListUpdate()
    {
        FList->EndUpdate();
        if (FSorted) FSorted->SetSorted(true);
    }

private:
    TStrings *FList;
    TStringList *FSorted;
};

// Overwrites the target's lines with Items (each through the string-change hook),
// appending or deleting at the end; the target is written back once.
void replaceLines(TStrings *target, const QStringList &items, const QString &propName)
{
    ListUpdate update(target);
    for (int k = 0; k < items.size(); ++k) {
        QString value = items.at(k);
        if (qvInterceptStringChange) qvInterceptStringChange(target, propName, value);
        if (k < target->Count())
            target->SetStrings(k, value);
        else
            target->Add(value);
    }
    while (target->Count() > items.size()) target->Delete(target->Count() - 1);
}

QStringList commaItems(const QString &text)
{
    TStringList items;
    // Splitting through TStringList's comma text keeps the split consistent with the CommaText
    // comparisons in applyPropertyLine.
    items.SetCommaText(text);
    return items.Lines();
}

QStringList textLines(const QString &text)
{
    TStringList items;
    // Collection string lists take their text split at line breaks rather than as comma text.
    items.SetText(text);
    return items.Lines();
}

QString expandFileName(const QString &name)
{
    // Backslashes become slashes, and the name is made absolute against the current directory and
    // cleaned. This lets a relative name be compared with an absolute current value.
    return QDir::cleanPath(QDir::current().absoluteFilePath(QString(name).replace('\\', '/')));
}
} // namespace

// ---- the switch ---------------------------------------------------------------------

void TqvCustomLang::ChangeLanguage()
{
    // A switch does nothing while loading, without an owner, or while switching is blocked.
    if (FQVBLoading || !OwnerObject() || BlockLanguageChanging) return;
    // -1 means every kind. Any other value selects the single kind whose int value it equals.
    const bool all = FPropForChange == -1;
    // A switch while designing first brings the designed texts into the lists.
    if (FDesigning && all) BuildList();
    UpdateCurrentCharset();
    // Extended items run either before or after the list kinds, depending on
    // FTranslateExtendedFirst, and only in a full switch.
    if (FTranslateExtendedFirst && all) ChangeLangForExtended();
    // The owner's own caption and hint lines are written first, on every switch, whichever kind is
    // selected.
    translateOwnerLine(Captions(), K::stCaptions);
    translateOwnerLine(Hints(), K::stHints);
    for (TStringsType k : {K::stCaptions, K::stHints, K::stDisplayLabels, K::stMultiLines, K::stOtherStrings,
                           K::stLocales, K::stCollections}) {
        // Locale lines are applied only when FSysChange is set.
        if (k == K::stLocales && !FSysChange) continue;
        if (all || FPropForChange == int(k)) SetProperties(FLists[size_t(k)], k);
    }
    if (!FTranslateExtendedFirst && all) ChangeLangForExtended();
    // The handler runs after all properties and extended items are written.
    if (OnChangeLanguage) OnChangeLanguage(this);
}

QString TqvCustomLang::chooseText(const TStrings *List, int Index, TStringsType Kind) const
{
    const QString line = List->Strings(Index);
    const QChar d = LangDelimChar();
    const bool plain = isPlainTextKind(Kind);
    // Fallbacks in order: the active language's text, then a test-mode text (for language numbers
    // above 1 in test mode), then the default text under ttGetDefault. Plain kinds skip the first
    // fallback and the test text.
    QString text = IntExtractTranslation(line, d, FActLang, !plain);
    if (text.isEmpty() && !plain && FActLang > 1 && InTestMode()) text = CreateStrForTestMode(line, d);
    if (text.isEmpty() && FTranslateType == TTranslateType::ttGetDefault) text = GetTextFromByIndex(List, Index, true);
    return text;
}

void TqvCustomLang::translateOwnerLine(TStrings *List, TStringsType Kind)
{
    try {
        // Exceptions are swallowed below, so a failure here never stops the switch.
        if (List->Count() == 0 || !GetTranslateOwner()) return;
        QObject *owner = OwnerObject();
        const QString cls = GetOwnerClassName();
        const QString prop = PropNames(Kind);
        // A class.property pair listed in FSmartProps is left untouched.
        if (FSmartProps->IndexOf(cls + '.' + prop) >= 0) return;
        const std::optional<TqvProperty> p = qvFindProperty(owner, prop, tkStrings());
        // The first line is the owner's only when its key equals the owner's class name, ignoring
        // case, and the property is a writable string.
        if (!p || !p->Writable() || !SameText(keyOf(List->Strings(0), LangDelimChar()), cls)) return;
        const QString text = chooseText(List, 0, Kind);
        if (text.isEmpty()) return;
        // The blocker silences the owner's signals only for the duration of the write.
        const QSignalBlocker blocker(owner);
        qvSetStrProp(owner, *p, text);
    } catch (const std::exception &) {
        // The owner's own caption and hint never stop a switch.
    }
}

QObject *TqvCustomLang::lineTarget(const QString &Name, const TqvComponentIndex &Components) const
{
    // Components owned by the owner are searched first. The owner itself matches by class name or
    // object name.
    if (Name.isEmpty()) return nullptr;
    if (QObject *c = Components.Find(Name)) return c;
    QObject *owner = OwnerObject();
    return SameText(Name, GetOwnerClassName()) || SameText(Name, owner->objectName()) ? owner : nullptr;
}

void TqvCustomLang::SetProperties(TStrings *List, TStringsType Kind)
{
    if (!List || !OwnerObject()) return;
    // DelOldNames first moves aside or deletes lines whose targets are gone, so the loops below
    // see only current lines.
    DelOldNames(List, Kind);
    const TqvComponentIndex components(OwnerObject());
    if (Kind == K::stCollections) {
        // A collection line that cannot be applied is deleted. The index advances only past lines
        // that are kept.
        for (int i = 0; i < List->Count();)
            if (applyCollectionLine(List, i, components))
                ++i;
            else
                List->Delete(i);
        return;
    }
    const QChar d = LangDelimChar();
    int start = 0;
    // That first line was already written by translateOwnerLine.
    if (isOwnerLineKind(Kind) && ownerIsForm(OwnerObject()) && GetTranslateOwner() && List->Count() > 0 &&
        SameText(keyOf(List->Strings(0), d), GetOwnerClassName()))
        start = 1; // applied with the owner's caption and hint
    for (int i = start; i < List->Count(); ++i) {
        try {
            applyPropertyLine(List, i, Kind, components);
        } catch (const Exception &) {
            // One entry that cannot be applied does not stop the switch.
        }
    }
}

void TqvCustomLang::applyPropertyLine(TStrings *List, int Index, TStringsType Kind, const TqvComponentIndex &Components)
{
    // Only dotted kinds split the key. "Memo1.Lines" gives component Memo1 and property Lines.
    // "Panel1.Font.Name" also gives holder "Font" and sub "Name". For other kinds the whole key is
    // the component and PropNames(Kind) supplies the property.
    const QString key = keyOf(List->Strings(Index), LangDelimChar());
    QString component = key, property = PropNames(Kind), holder, sub;
    if (Kind == K::stMultiLines || Kind == K::stOtherStrings) {
        const qsizetype dot = key.indexOf('.');
        if (dot < 0) return;
        component = key.left(dot);
        property = key.mid(dot + 1);
        if (const qsizetype inner = property.indexOf('.'); inner >= 0) {
            holder = property.left(inner);
            sub = property.mid(inner + 1);
        }
    }
    // Components in FDoNotList keep their current texts.
    if (FDoNotList->IndexOf(component) >= 0) return;
    const QString text = chooseText(List, Index, Kind);

    if (Kind == K::stLocales) {
        // A locale key's position in LocalesNames selects the format-settings entry. Unknown keys
        // are ignored.
        const int entry = int(LocalesNames().indexOf(key));
        if (entry >= 0) qvFormatSettings().SetEntry(entry, text);
        return;
    }

    QObject *target = lineTarget(component, Components);
    if (!target) return;
    // With a holder, the holder property is looked up and must be readable and writable.
    const std::optional<TqvProperty> p = qvFindProperty(target, holder.isEmpty() ? property : holder);
    if (!p || !p->Readable() || !p->Writable()) return;
    // A translation is no user's change: the components' change handlers do not run.
    const QSignalBlocker blocker(target);

    // Multi-line texts are comma texts. A list whose CommaText already equals the text is not
    // rewritten.
    if (Kind == K::stMultiLines) {
        if (text.isEmpty()) return;
        if (!holder.isEmpty()) {
            QObject *holderObject = qvGetObjectProp(target, *p);
            const std::optional<TqvProperty> sp = qvFindProperty(holderObject, sub, {TTypeKind::tkClass});
            // Under a holder, the sub-property must be an object that is a TStrings.
            auto *lines = qobject_cast<TStrings *>(sp ? sp->GetObject(holderObject) : nullptr);
            if (lines && lines->CommaText() != text) replaceLines(lines, commaItems(text), sub);
            return;
        }
        auto *lines = qobject_cast<TStrings *>(qvGetObjectProp(target, *p));
        if (!lines || lines->CommaText() == text) return;
        // The selected entry stays selected. (Qt's text edits keep their lines whatever
        // their wrapping, so a memo's word wrap needs no switching off.)
        const std::optional<TqvProperty> itemIndex =
                qvFindProperty(target, QStringLiteral("ItemIndex"), {TTypeKind::tkInteger});
        // The index is read before and written back after the rewrite, so a list exposing
        // ItemIndex keeps the same selected position.
        const qint64 selected = itemIndex ? itemIndex->GetOrd(target) : -1;
        replaceLines(lines, commaItems(text), property);
        if (itemIndex && itemIndex->Writable()) itemIndex->SetOrd(target, selected);
        return;
    }

    // A holder's string sub-property is written with the holder's signals blocked as well.
    if (Kind == K::stOtherStrings && !holder.isEmpty()) {
        QObject *holderObject = qvGetObjectProp(target, *p);
        const std::optional<TqvProperty> sp = qvFindProperty(holderObject, sub, tkStrings());
        if (!sp || !sp->Writable() || text.isEmpty() || sp->GetStr(holderObject) == text) return;
        const QSignalBlocker holderBlocker(holderObject);
        qvSetStrProp(holderObject, *sp, text);
        return;
    }
    // Empty texts and non-string properties leave the value unchanged.
    if (text.isEmpty() || !p->IsString()) return;
    const QString current = p->GetStr(target);
    if (current == text) return;
    // A relative file name that names the current value is left as it is.
    if ((Kind == K::stDisplayLabels || Kind == K::stOtherStrings) &&
        (text.contains(QLatin1String("..")) || text.contains(QLatin1String(".\\"))) && expandFileName(text) == current)
        return;
    qvSetStrProp(target, *p, text);
}

bool TqvCustomLang::applyCollectionLine(TStrings *List, int Index, const TqvComponentIndex &Components)
{
    const QString key = keyOf(List->Strings(Index), LangDelimChar());
    // Lines of excluded components are kept but not applied.
    if (FDoNotList->IndexOf(key.section('.', 0, 0)) >= 0) return true;
    CollectionKey k;
    if (!parseCollectionKey(key, k)) return false;
    const QString text = chooseText(List, Index, K::stCollections);
    QObject *target = lineTarget(k.Component, Components);
    TCollection *collection = target ? lineCollection(target, k) : nullptr;
    // A false return makes SetProperties delete the line: unknown targets, missing collections and
    // out-of-range indexes.
    if (!collection || k.Index < 0 || k.Index >= collection->Count()) return false;
    TCollectionItem *item = collection->Items(k.Index);
    const QSignalBlocker blocker(target);
    try {
        QObject *holder = item;
        QString property = k.ItemProperty;
        if (const qsizetype dot = property.indexOf('.'); dot >= 0) {
            // "Sub.Prop": a property of the item's sub-object.
            const std::optional<TqvProperty> sp = qvFindProperty(item, property.left(dot), {TTypeKind::tkClass});
            if (!sp || !sp->Readable() || !sp->Writable()) return false;
            holder = sp->GetObject(item);
            property = property.mid(dot + 1);
            if (!holder) return false;
        }
        const std::optional<TqvProperty> ip = qvFindProperty(holder, property);
        if (!ip) return false;
        // A class property of the item itself that is a TStrings gets the text split at line
        // breaks. Other class properties fall through to the readable and writable check.
        if (holder == item && ip->Kind() == TTypeKind::tkClass) {
            QObject *value = ip->GetObject(item);
            if (!value) return false;
            if (auto *lines = qobject_cast<TStrings *>(value)) {
                const QStringList items = textLines(text);
                if (!text.isEmpty() && lines->Lines() != items) replaceLines(lines, items, property);
                return true;
            }
        }
        if (!ip->Readable() || !ip->Writable()) return false;
        // GetText and SetText convert non-string properties from text; string properties go
        // through qvSetStrProp.
        if (text.isEmpty() || ip->GetText(holder) == text) return true;
        if (ip->IsString())
            qvSetStrProp(holder, *ip, text);
        else
            ip->SetText(holder, text);
    } catch (const Exception &) {
        // A value that does not convert is skipped; the line stays.
    }
    // A conversion exception still returns true, so the line stays in the list.
    return true;
}

// ---- clean-up before applying ----------------------------------------------------------

void TqvCustomLang::moveAside(TStrings *List, int Index)
{
    // Moved lines go to FTmpStrings, created on first use with this component as parent. They are
    // removed from List.
    if (!FTmpStrings) FTmpStrings = new TStringList(this);
    FTmpStrings->Add(List->Strings(Index));
    List->Delete(Index);
}

void TqvCustomLang::DelOldNames(TStrings *List, TStringsType Kind)
{
    QObject *owner = OwnerObject();
    // Dialog captions, strings and locales are not keyed by components, so they are not pruned.
    if (!owner || !List || oneOf(Kind, {K::stDlgsCaptions, K::stStrings, K::stLocales})) return;
    const QChar d = LangDelimChar();
    for (int i = 0; i < List->Count(); ++i) {
        QString line = List->Strings(i);
        const qsizetype before = line.size();
        // Trailing delimiters are chopped while more than FNumLang + 1 remain. For example, with
        // FNumLang 2, "Btn;a;b;;;" has 5 delimiters and becomes "Btn;a;b;".
        for (qsizetype delimiters = line.count(d); line.endsWith(d) && delimiters > FNumLang + 1; --delimiters)
            line.chop(1);
        if (line.size() != before) List->SetStrings(i, line);
    }
    const TqvComponentIndex components(owner);
    const QString cls = GetOwnerClassName();
    if (Kind == K::stCollections) {
        // Walking backwards keeps indexes valid while lines are moved aside.
        for (int i = List->Count() - 1; i >= 0; --i) {
            CollectionKey k;
            QObject *target =
                    parseCollectionKey(keyOf(List->Strings(i), d), k) ? lineTarget(k.Component, components) : nullptr;
            const TCollection *collection = target ? lineCollection(target, k) : nullptr;
            if (!collection || k.Index < 0 || k.Index >= collection->Count()) moveAside(List, i);
        }
    } else {
        int start = 0;
        if (isOwnerLineKind(Kind) || Kind == K::stCharSets) {
            // The first line is the owner's when the owner has the property (a string Caption or
            // Hint, or a Font of class TFont for fonts and charsets) and the key is its class
            // name.
            const bool hasProperty = Kind == K::stCaptions || Kind == K::stHints
                                             ? ObjectHasProperty(owner, PropNames(Kind), QString(), tkStrings())
                                             : ObjectHasProperty(owner, QStringLiteral("Font"), QStringLiteral("TFont"),
                                                                 {TTypeKind::tkClass});
            if (hasProperty && List->Count() > 0 && SameText(keyOf(List->Strings(0), d), cls)) {
                start = 1;
                // When IsSameAsAction reports the owner, its first line is deleted and scanning
                // starts at 0.
                if ((Kind == K::stCaptions || Kind == K::stHints) && IsSameAsAction(owner, Kind)) {
                    List->Delete(0);
                    start = 0;
                }
            }
        }
        for (int i = List->Count() - 1; i >= start; --i) {
            QString name = keyOf(List->Strings(i), d);
            // Dotted kinds keep only the component part of the key. Only those kinds accept the
            // owner by its class name.
            if (isDottedKind(Kind)) name = name.section('.', 0, 0);
            QObject *component = components.Find(name);
            if (!component && isDottedKind(Kind) && SameText(name, cls)) component = owner;
            // Lines of missing components are moved aside. Captions, hints and other strings are
            // deleted when IsSameAsAction reports their component.
            if (!component)
                moveAside(List, i);
            else if (oneOf(Kind, {K::stCaptions, K::stHints, K::stOtherStrings}) && IsSameAsAction(component, Kind))
                List->Delete(i);
        }
    }
    if (!FAutoSkipEmpties) return;
    for (int i = List->Count() - 1; i >= 0; --i) {
        const QString line = List->Strings(i);
        const qsizetype key = line.indexOf(d);
        // A line without a delimiter counts as having empty content, so it is deleted as well.
        if (ValidContentLength(key < 0 ? QString() : line.mid(key + 1)) == 0) List->Delete(i);
    }
}
