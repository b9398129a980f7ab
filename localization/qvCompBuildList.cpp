// Design-mode list building: collecting the texts of a form and of every component it
// owns into the translation lists, keeping the translations already there, and
// rewriting keys when a component is renamed.
#include "qvComp.h"

#include "properties/qvPropInfoList.h"
#include "properties/qvPropertyAccess.h"
#include "qvFormComponents.h"
#include "text/qvDFMModifiedInfo.h"
#include "text/qvTranslationLine.h"

namespace {
using K = TStringsType;

// The first part of a key: the text before the first "." or D.
QString firstWord(const QString &Line, QChar D)
{
    // Scans up to the first "." or D and returns the line whole when neither occurs, so
    // "Button1.Caption" and "Button1" followed by D both give "Button1", and an empty line gives
    // an empty string.
    qsizetype end = 0;
    while (end < Line.size() && Line.at(end) != QLatin1Char('.') && Line.at(end) != D) ++end;
    return Line.left(end);
}

// Translation components, found by class name, and dispatchers are never collected; every pass and
// the Properties-list walk skip them through skippedComponent.
bool isTranslationMachinery(const QObject *Object)
{
    return IsTranslationComponentClass(QString::fromLatin1(Object->metaObject()->className())) ||
           qobject_cast<const TqvCustomDispatcher *>(Object);
}

// One run of list building over the owner of a translation component.
class TqvListBuilder
{
public:
    // The owner, delimiter, class name and owned components are read once, so a component created
    // during the run is not visited and every pass sees the same component order.
    explicit TqvListBuilder(TqvCustomLang *Lang)
        : FLang(Lang), FOwner(Lang->OwnerObject()), FD(Lang->LangDelimChar()), FClassName(Lang->GetOwnerClassName()),
          FComponents(qvOwnedComponents(FOwner))
    {}

    // Order matters: components skipped globally lose their lines before anything else, owner
    // lines are put at the head of their lists before the per-component passes, and the clean-up
    // and extended update run last, after every list has been brought in line with the components.
    void Run()
    {
        // An empty property name asks whether the whole component is skipped; if so, its lines go
        // from every kind of list, not only the ones visited below.
        for (QObject *c : FComponents)
            if (FLang->SkipPropertyGlobally(c, QString())) removeComponentLines(c->objectName());
        ownerLine(K::stCaptions, QStringLiteral("Caption"));
        ownerLine(K::stHints, QStringLiteral("Hint"));
        ownerLine(K::stFonts, QStringLiteral("Font"));

        listPass(K::stCaptions, QStringLiteral("Caption"), [&](QObject *c, const QString &name) {
            simpleProperty(K::stCaptions, c, name, QStringLiteral("Caption"));
        });
        listPass(K::stHints, QStringLiteral("Hint"),
                 [&](QObject *c, const QString &name) { simpleProperty(K::stHints, c, name, QStringLiteral("Hint")); });
        listPass(K::stDisplayLabels, QStringLiteral("DisplayLabel"), [&](QObject *c, const QString &name) {
            simpleProperty(K::stDisplayLabels, c, name, QStringLiteral("DisplayLabel"));
        });
        // Fonts are collected only by a component that handles fonts; on this platform
        // none does, so the font pass never runs and its lists stay as they are.
        listPass(K::stMultiLines, QString(), [&](QObject *c, const QString &name) { multiLines(c, name); });
        // Runs while the lines kept aside by the multi-line pass are still there (that pass does
        // not clear them), so a renamed component's Properties lists can still borrow
        // translations; the next call then drops them.
        propertiesLists();
        endOfList();
        listPass(
                K::stOtherStrings, QString(), [&](QObject *c, const QString &name) { otherStrings(c, name); }, true);
        listPass(K::stCollections, QString(), [&](QObject *c, const QString &name) { collections(c, name); });
        FLang->CheckRmdProps();
        FLang->UpdateExtended();
    }

private:
    // A kind may have no list; each caller checks for null before use.
    TStrings *list(TStringsType Kind) const { return FLang->GetPropListByType(Kind); }
    // Passing no component to SkipPropertyGlobally asks whether the property is skipped for all
    // components.
    bool excluded(const QString &Property) const
    {
        return FLang->ExcludedProperties()->IndexOf(Property) >= 0 || FLang->SkipPropertyGlobally(nullptr, Property);
    }
    QString ownerName() const { return FOwner->objectName(); }

    // Walks backwards so a deletion never shifts a line not yet checked; the key's first part must
    // equal Name exactly, so "Button10" lines survive removal of "Button1".
    void removeComponentLines(const QString &Name)
    {
        for (TStringsType kind : AllStringsTypes())
            if (TStrings *l = list(kind))
                for (int i = l->Count() - 1; i >= 0; --i)
                    if (firstWord(l->Strings(i), FD) == Name) l->Delete(i);
    }

    // Records a change of line Index of List to Value in the active language.
    void replaceActive(TStrings *List, TStringsType Kind, int Index, const QString &Value)
    {
        // The old line is read before it is overwritten, so the recorded change holds the active
        // language's previous text as its old value.
        const QString line = List->Strings(Index);
        FLang->GenerateDFMChange(LineKey(line, FD), ExtractTranslation(line, FD, FLang->ActiveLanguage()), Value, Kind);
        List->SetStrings(Index, ReplaceLineField(line, FLang->ActiveLanguage(), Value, FD));
        if (FLang->OnDFMDataChanged) FLang->OnDFMDataChanged(FLang);
    }

    // The change is recorded with an empty old value and the line's language-1 text as its new
    // value, which for a borrowed line is the borrowed text rather than the current property
    // value.
    void addLine(TStrings *List, TStringsType Kind, const QString &Line)
    {
        List->Add(Line);
        FLang->GenerateDFMChange(LineKey(Line, FD), QString(), ExtractTranslation(Line, FD, 1), Kind);
        if (FLang->OnDFMDataChanged) FLang->OnDFMDataChanged(FLang);
    }

    // Key, delimiter, then the translation fields that BuildStringByOne builds with Value as
    // language 1.
    QString newLine(const QString &Key, const QString &Value) const
    {
        return Key + FD + FLang->BuildStringByOne(Value, 1);
    }

    // The owner's own caption, hint or font: the first line of the list, keyed by the
    // owner's class name.
    void ownerLine(TStringsType Kind, const QString &Property)
    {
        // Fonts need a TFont class property and are compared by font name; the other kinds need a
        // string property.
        TStrings *l = list(Kind);
        const bool font = Kind == K::stFonts;
        const bool has = font ? ObjectHasProperty(FOwner, Property, QStringLiteral("TFont"), {TTypeKind::tkClass})
                              : ObjectHasProperty(FOwner, Property, QString(), tkStrings());
        if (!l || !has) return;
        // A smart exclusion or global skip removes the owner's existing line, and for fonts also
        // its charset line, instead of only leaving the list alone.
        if (FLang->SmartExcludeProps()->IndexOf(FClassName + '.' + Property) >= 0 ||
            FLang->SkipPropertyGlobally(FOwner, Property)) {
            FLang->RemoveSmartExcl(l, FClassName, Property, Kind);
            if (font) FLang->RemoveSmartExcl(list(K::stCharSets), FClassName, Property, K::stCharSets);
            return;
        }
        // An excluded property, or an owner that is not translated, keeps whatever lines exist
        // untouched.
        if (FLang->ExcludedProperties()->IndexOf(Property) >= 0 || !FLang->GetTranslateOwner()) return;
        const QString value = font ? GetObjectFontName(FOwner) : FLang->GetObjectStrProperty(FOwner, Property);
        // The empty-text and same-as-action checks apply to captions and hints only, never to the
        // font name.
        if (!font && ((FLang->AutoSkipEmpties() && qvIsStringOfGarbageOrEmpty(value, FLang->SkipChars())) ||
                      FLang->IsSameAsAction(FOwner, Kind)))
            return;
        // Example: class "TForm1", first line "TFormOld" D "Main"... with the owner's caption
        // "Main": the language-1 text matches, so the key becomes "TForm1" and the delimiter and
        // every translation after it are kept.
        if (l->Count() > 0) {
            const QString first = l->Strings(0);
            const QString key = LineKey(first, FD);
            const QString text1 = ExtractTranslation(first, FD, 1);
            // Keyed by the form's name, or by an older class name of the same form.
            if (key != FClassName && (key == ownerName() || (!text1.isEmpty() && text1 == value)))
                l->SetStrings(0, FClassName + first.mid(key.size()));
        }
        // After the re-keying above, a first line still keyed by something else means the owner
        // has no line yet, so one is inserted at index 0 to keep the owner's line at the head.
        const QString key0 = l->Count() > 0 ? LineKey(l->Strings(0), FD) : QString();
        if (l->Count() == 0 || (key0 != FClassName && key0 != ownerName())) {
            l->Insert(0, newLine(FClassName, value));
            FLang->GenerateDFMChange(FClassName, QString(), value, Kind);
            TStrings *charSets = list(K::stCharSets);
            // A new font line gets a matching "ANSI_CHARSET" line at the head of the charset list
            // unless Charset is excluded.
            if (font && charSets && FLang->ExcludedProperties()->IndexOf(QStringLiteral("Charset")) < 0)
                charSets->Insert(0, newLine(FClassName, QStringLiteral("ANSI_CHARSET")));
            if (FLang->OnDFMDataChanged) FLang->OnDFMDataChanged(FLang);
            return;
        }
        // An existing owner line only has its active-language text updated, under the rules of
        // NeedToReplaceTheCurrentPropValue.
        if (FLang->NeedToReplaceTheCurrentPropValue(value,
                                                    ExtractTranslation(l->Strings(0), FD, FLang->ActiveLanguage())))
            replaceActive(l, Kind, 0, value);
    }

    // One list: the clean-up of lines whose component is gone (kept aside for renamed
    // components), the visit of every component, then the lines kept aside are dropped.
    // The owner's own strings come first when OwnerFirst is set (keyed by its class name).
    template <typename Visit>
    void listPass(TStringsType Kind, const QString &Property, Visit visit, bool OwnerFirst = false)
    {
        // An empty Property, used by the multi-line, other-strings and collection passes, skips
        // the exclusion check.
        TStrings *l = list(Kind);
        if (!l || (!Property.isEmpty() && excluded(Property))) return;
        FLang->DelOldNames(l, Kind);
        // The owner's strings are keyed "ClassName.Property", so they stay under the class-name
        // key used by ownerLine and CheckRmdProps.
        if (OwnerFirst) stringProperties(FOwner, FOwner, FClassName, FClassName + '.');
        for (QObject *c : FComponents) {
            const QString name = c->objectName();
            if (skippedComponent(c)) continue;
            visit(c, name);
        }
        if (Kind != K::stMultiLines) endOfList(); // the Properties lists share the scratch lines
    }

    // Clearing the scratch lines means lines kept aside for one list never lend translations to
    // another and are dropped for good.
    void endOfList()
    {
        if (TStrings *scratch = FLang->TmpStrings()) scratch->Clear();
    }

    // The do-not-translate list names either single components or, with a leading "!", whole
    // classes: "!TLabel" skips every component whose meta-object class name is TLabel.
    bool skippedComponent(const QObject *C) const
    {
        const TStrings *doNot = FLang->DoNotTranslate();
        return isTranslationMachinery(C) || doNot->IndexOf(C->objectName()) >= 0 ||
               doNot->IndexOf('!' + QString::fromLatin1(C->metaObject()->className())) >= 0 ||
               FLang->SkipPropertyGlobally(C, QString());
    }

    // Whether Property of the component is left out; its lines then go.
    bool skippedProperty(TStringsType Kind, QObject *C, const QString &Name, const QString &Property)
    {
        // A property that is not handled or is skipped globally loses its existing line through
        // RemoveSmartExcl, so turning a property off also clears it from the list.
        if (!FLang->NotHandledProperty(Name, Property) && !FLang->SkipPropertyGlobally(C, Property)) return false;
        FLang->RemoveSmartExcl(list(Kind), Name, Property, Kind);
        return true;
    }

    // Brings the entry Key = Value into the list of Kind: the line of that key takes a
    // changed value in the active language; without one, a line kept aside from a
    // renamed component with the same text lends its translations; else a new line.
    void entry(TStringsType Kind, QObject *C, const QString &Key, const QString &Value, bool ItemStrings = false)
    {
        // An existing key only ever has its active-language text changed; the other languages are
        // left as they are.
        TStrings *l = list(Kind);
        const int found = IndexOfKeyedLine(l, Key, FD);
        if (found >= 0) {
            QString stored = ExtractTranslation(l->Strings(found), FD, FLang->ActiveLanguage());
            // For item string lists a non-empty stored text without a final line break gets "\r\n"
            // added before the comparison, so a stored text without the final break still compares
            // equal to the list's Text and is not replaced.
            if (ItemStrings && !stored.isEmpty() && !stored.endsWith(QLatin1Char('\n')))
                stored += QStringLiteral("\r\n");
            if (FLang->NeedToReplaceTheCurrentPropValue(Value, stored)) replaceActive(l, Kind, found, Value);
            return;
        }
        // Collections and other strings are not checked against a linked action here.
        const bool actionChecked = Kind == K::stCaptions || Kind == K::stHints || Kind == K::stDisplayLabels ||
                                   Kind == K::stFonts || Kind == K::stMultiLines;
        if (actionChecked && FLang->IsSameAsAction(C, Kind)) return;
        // A renamed component keeps the translations of its old lines with the same text.
        if (const TStrings *scratch = FLang->TmpStrings()) {
            // The first kept-aside line whose active-language text, or language-1 text when that
            // is empty, equals Value is reused under the new key: old "OldBtn" D "OK" D "Okay"
            // with key "NewBtn" becomes "NewBtn" D "OK" D "Okay". The scratch line stays, so
            // another component with the same text can borrow it too.
            for (const QString &old : scratch->Lines()) {
                QString text = ExtractTranslation(old, FD, FLang->ActiveLanguage());
                if (text.isEmpty()) text = ExtractTranslation(old, FD, 1);
                if (text != Value) continue;
                addLine(l, Kind, Key + old.mid(LineKey(old, FD).size()));
                return;
            }
        }
        // The empty-text check applies only to brand-new lines, after the chance to borrow a kept
        // translation.
        if (FLang->AutoSkipEmpties() && qvIsStringOfGarbageOrEmpty(Value, FLang->SkipChars())) return;
        addLine(l, Kind, newLine(Key, Value));
    }

    void simpleProperty(TStringsType Kind, QObject *C, const QString &Name, const QString &Property)
    {
        // Components without a string property of that name add nothing and keep any existing
        // line.
        if (!ObjectHasProperty(C, Property, QString(), tkStrings())) return;
        if (skippedProperty(Kind, C, Name, Property)) return;
        const QString value = FLang->GetObjectStrProperty(C, Property);
        if (Kind == K::stCaptions && value == QLatin1String("-") &&
            QLatin1String(C->metaObject()->className()) == QLatin1String("TMenuItem"))
            return; // a menu separator
        entry(Kind, C, Name, value);
    }

    // A pointer star is stripped from the type name first, so "TStrings*" counts as "TStrings"; a
    // property also counts when its type is a handled string-list type or its object is a
    // TStrings.
    bool isStringList(const TqvProperty &P, const QObject *C) const
    {
        const QString type = QString::fromLatin1(P.TypeName()).remove(QLatin1Char('*'));
        return SameText(type, QStringLiteral("TStrings")) || FLang->IsHandledTStrings(type) ||
               qobject_cast<TStrings *>(P.GetObject(C));
    }

    // Each readable string-list property is stored as one line keyed "Name.Property" with the
    // list's CommaText as its text.
    void multiLines(QObject *C, const QString &Name)
    {
        if (QLatin1String(C->metaObject()->className()) == QLatin1String("TFormStorage")) return;
        const TqvPropInfoList props(C, {TTypeKind::tkClass});
        for (int i = 0; i < props.Count(); ++i) {
            const TqvProperty &p = props.Get(i);
            if (!p.Readable() || !isStringList(p, C) || skippedProperty(K::stMultiLines, C, Name, p.Name())) continue;
            auto *lines = qobject_cast<TStrings *>(p.GetObject(C));
            if (lines) entry(K::stMultiLines, C, Name + '.' + p.Name(), lines->CommaText());
        }
    }

    // String lists inside a component's "Properties" object (control families that keep
    // their settings in such a sub-object).
    void propertiesLists()
    {
        // Keys take the form "Name.Properties.Property"; the exclusion checks use
        // "Properties.Property" alone, the smart exclusions the full component path, and the
        // global skip the holder object.
        if (FLang->ExcludedProperties()->IndexOf(QStringLiteral("Properties")) >= 0 || !list(K::stMultiLines)) return;
        for (QObject *c : FComponents) {
            if (skippedComponent(c)) continue;
            QObject *holder = propertiesObject(c);
            if (!holder) continue;
            const QString name = c->objectName();
            const TqvPropInfoList props(holder, {TTypeKind::tkClass});
            for (int i = 0; i < props.Count(); ++i) {
                const TqvProperty &p = props.Get(i);
                auto *lines = qobject_cast<TStrings *>(p.GetObject(holder));
                const QString path = QStringLiteral("Properties.") + p.Name();
                if (!lines || FLang->ExcludedProperties()->IndexOf(path) >= 0 ||
                    FLang->SmartExcludeProps()->IndexOf(name + '.' + path) >= 0 ||
                    FLang->SkipPropertyGlobally(holder, p.Name()))
                    continue;
                entry(K::stMultiLines, c, name + '.' + path, lines->CommaText());
            }
        }
    }

    // Only a property found under the exact name "Properties" gives the holder object; otherwise
    // there is none.
    QObject *propertiesObject(const QObject *C) const
    {
        const std::optional<TqvProperty> p = qvFindProperty(C, QStringLiteral("Properties"), {TTypeKind::tkClass});
        return p && p->Name() == QLatin1String("Properties") ? p->GetObject(C) : nullptr;
    }

    // The string properties of Object other than those with lists of their own, keyed
    // Prefix + property name.
    void stringProperties(QObject *C, QObject *Object, const QString &Name, const QString &Prefix)
    {
        // These properties are left out because captions, hints and display labels are collected
        // by their own passes, and the name is the key.
        static const QStringList own = {QStringLiteral("Name"), QStringLiteral("Caption"), QStringLiteral("Hint"),
                                        QStringLiteral("DisplayLabel")};
        const TqvPropInfoList props(Object, tkStrings());
        for (int i = 0; i < props.Count(); ++i) {
            const TqvProperty &p = props.Get(i);
            if (!p.Readable() || !p.Writable() || own.contains(p.Name(), Qt::CaseInsensitive)) continue;
            // The component's own Text is skipped when it comes from a linked action; Text of a
            // Properties holder is always collected.
            if (SameText(p.Name(), QStringLiteral("Text")) && Object == C &&
                FLang->IsSameAsAction(C, K::stOtherStrings))
                continue;
            // The name checked for skipping is the prefix without "Name.": for prefix
            // "Edit1.Properties." and property "Text" it is "Properties.Text"; for the owner it is
            // just the property name.
            if (skippedProperty(K::stOtherStrings, C, Name, Prefix.mid(Name.size() + 1) + p.Name())) continue;
            entry(K::stOtherStrings, C, Prefix + p.Name(), p.GetStr(Object));
        }
    }

    void otherStrings(QObject *C, const QString &Name)
    {
        stringProperties(C, C, Name, Name + '.');
        if (QObject *holder = propertiesObject(C))
            stringProperties(C, holder, Name, Name + QStringLiteral(".Properties."));
    }

    // Each item is keyed by its zero-based index, e.g. "Grid1.Columns[2].Title".
    void collections(QObject *C, const QString &Name)
    {
        const TqvPropInfoList props(C, {TTypeKind::tkClass});
        for (int i = 0; i < props.Count(); ++i) {
            const TqvProperty &p = props.Get(i);
            auto *collection = qobject_cast<TCollection *>(p.GetObject(C));
            if (!collection || skippedProperty(K::stCollections, C, Name, p.Name())) continue;
            for (int k = 0; k < collection->Count(); ++k) {
                TCollectionItem *item = collection->Items(k);
                const QString prefix = Name + '.' + p.Name() + '[' + IntToStr(k) + QStringLiteral("].");
                itemProperties(C, item, prefix, 1);
            }
        }
    }

    // An item's strings, string lists and the strings of its own objects (one level).
    void itemProperties(QObject *C, QObject *Item, const QString &Prefix, int Depth)
    {
        // Strings must be writable and lists are stored by Text. Objects held by an item are
        // walked only one level deep, and never when they are components of the owner, so a
        // reference to another component adds no lines.
        const TqvPropInfoList props(Item, tkAny());
        for (int i = 0; i < props.Count(); ++i) {
            const TqvProperty &p = props.Get(i);
            if (!p.Readable() || FLang->NotHandledProperty(C->objectName(), p.Name())) continue;
            if (p.IsString()) {
                if (p.Writable()) entry(K::stCollections, C, Prefix + p.Name(), p.GetStr(Item));
            } else if (p.Kind() == TTypeKind::tkClass) {
                QObject *value = p.GetObject(Item);
                if (auto *lines = qobject_cast<TStrings *>(value))
                    entry(K::stCollections, C, Prefix + p.Name(), lines->Text(), true);
                else if (value && Depth == 1 && !FComponents.contains(value))
                    itemProperties(C, value, Prefix + p.Name() + '.', Depth + 1);
            }
        }
    }

    TqvCustomLang *FLang;
    QObject *FOwner;
    QChar FD;
    QString FClassName;
    const QList<QObject *> FComponents;
};
} // namespace

// True when every character is in SkipChars, so an empty text is always garbage; with SkipChars "
// -", "- -" is garbage and "-a" is not.
bool qvIsStringOfGarbageOrEmpty(const QString &Text, const QString &SkipChars)
{
    for (QChar c : Text)
        if (!SkipChars.contains(c)) return false;
    return true;
}

void TqvCustomLang::BuildList()
{
    // Does nothing while loading or without an owner; the change records are cleared first so they
    // hold only this run's changes.
    if (FQVBLoading || !OwnerObject()) return;
    const bool raise = FRaiseExc;
    FRaiseExc = false; // lookups made while the lists are incomplete must not raise
    FDFMChanges->Clear();
    try {
        TqvListBuilder(this).Run();
    } catch (...) {
        // On any exception the raise flag is restored and the kept-aside lines are dropped before
        // the exception goes on.
        FRaiseExc = raise;
        if (FTmpStrings) FTmpStrings->Clear();
        throw;
    }
    FRaiseExc = raise;
}

void TqvCustomLang::GenerateDFMChange(const QString &Key, const QString &OldValue, const QString &NewValue,
                                      TStringsType Kind, bool Extended)
{
    // Change records are made only in design mode.
    if (!FDesigning) return;
    TDFMModifiedInfoItem *item = FDFMChanges->Add();
    item->SetStringID(Key);
    item->OldValue = OldValue;
    item->NewValue = NewValue;
    item->TranslationList = Kind;
    item->IsExtended = Extended;
}

bool TqvCustomLang::NeedToReplaceTheCurrentPropValue(const QString &Current, const QString &Stored) const
{
    // In design mode a differing value replaces a non-empty stored text, but fills an empty one
    // only when the active language is the first: an empty slot in language 2 stays empty. Outside
    // design mode only a forced update replaces, and then whenever the values differ.
    if (FDesigning) return Current != Stored && (!Stored.isEmpty() || FActLang == 1);
    return FForceCurrentLangUpdate && Current != Stored;
}

void TqvCustomLang::RemoveSmartExcl(TStrings *List, const QString &Component, const QString &Property,
                                    TStringsType Kind)
{
    if (!List) return;
    const QChar d = LangDelimChar();
    // For collections every line of every item of the property goes: prefix "Grid1.Columns"
    // removes "Grid1.Columns[0].Title" and "Grid1.Columns.X..." but not "Grid1.ColumnsX", since
    // the next character must be "[" or ".".
    if (Kind == K::stCollections) {
        const QString prefix = Component + '.' + Property;
        for (int i = List->Count() - 1; i >= 0; --i) {
            const QString line = List->Strings(i);
            // "Component.Property[" or "Component.Property." (an item's own object)
            if (line.startsWith(prefix) && line.size() > prefix.size() &&
                (line.at(prefix.size()) == QLatin1Char('[') || line.at(prefix.size()) == QLatin1Char('.')))
                List->Delete(i);
        }
        return;
    }
    // Other kinds delete at most one line, keyed "Component.Property" in the multi-line and
    // other-strings lists and by the component alone in the rest.
    const bool dotted = Kind == K::stMultiLines || Kind == K::stOtherStrings;
    const int i = IndexOfKeyedLine(List, dotted ? Component + '.' + Property : Component, d);
    if (i >= 0) List->Delete(i);
}

namespace {
// Whether Property is a readable property of Object in Kinds.
bool hasProperty(const QObject *Object, const QString &Property, const TTypeKinds &Kinds)
{
    // A property only counts as present when it can be read.
    const std::optional<TqvProperty> p = qvFindProperty(Object, Property, Kinds);
    return p && p->Readable();
}
} // namespace

void TqvCustomLang::CheckRmdProps()
{
    QObject *owner = OwnerObject();
    if (!owner) return;
    const QChar d = LangDelimChar();
    const QString cls = GetOwnerClassName();
    const TqvComponentIndex components(owner);
    // The owner is found by its class name, matching the keys used for its own lines; other keys
    // are looked up among its components.
    auto componentOf = [&](const QString &Name) -> QObject * { return Name == cls ? owner : components.Find(Name); };
    const struct
    {
        TStringsType Kind;
        QString Property;
        TTypeKinds Kinds;
    } simple[] = {{K::stCaptions, QStringLiteral("Caption"), tkStrings()},
                  {K::stHints, QStringLiteral("Hint"), tkStrings()},
                  {K::stDisplayLabels, QStringLiteral("DisplayLabel"), tkStrings()},
                  {K::stFonts, QStringLiteral("Font"), {TTypeKind::tkClass}},
                  {K::stCharSets, QStringLiteral("Font"), {TTypeKind::tkClass}}};
    for (const auto &s : simple) {
        TStrings *list = GetPropListByType(s.Kind);
        if (!list) continue;
        // Each list is walked backwards so deleting a line does not skip the next one.
        for (int i = list->Count() - 1; i >= 0; --i) {
            const QObject *c = componentOf(LineKey(list->Strings(i), d));
            if (!c || !hasProperty(c, s.Property, s.Kinds)) list->Delete(i);
        }
    }
    // "component.property" and "component.Properties.property"
    for (TStringsType kind : {K::stMultiLines, K::stOtherStrings}) {
        TStrings *list = GetPropListByType(kind);
        if (!list) continue;
        const TTypeKinds kinds = kind == K::stMultiLines ? TTypeKinds{TTypeKind::tkClass} : tkStrings();
        for (int i = list->Count() - 1; i >= 0; --i) {
            const QString key = LineKey(list->Strings(i), d);
            // The parts between the component and the property are object properties
            // ("Properties", "Font").
            const QStringList parts = key.split(QLatin1Char('.'));
            // A key without a dot has no property part and is deleted. For
            // "Edit1.Properties.Items" the walk goes from Edit1 to its Properties object and
            // checks Items there as a class property in the multi-line list or a string property
            // in the other-strings list.
            QObject *holder = parts.size() >= 2 ? componentOf(parts.first()) : nullptr;
            for (int k = 1; holder && k < parts.size() - 1; ++k) {
                const std::optional<TqvProperty> p = qvFindProperty(holder, parts.at(k), {TTypeKind::tkClass});
                holder = p ? p->GetObject(holder) : nullptr;
            }
            if (!holder || !hasProperty(holder, parts.last(), kinds)) list->Delete(i);
        }
    }
    if (TStrings *list = Collections()) {
        for (int i = list->Count() - 1; i >= 0; --i) {
            const QString key = LineKey(list->Strings(i), d);
            const qsizetype dot = key.indexOf('.');
            // The key's first part must name the owner or a component before the whole path is
            // resolved to the item; its last dotted part is then checked as a property of any
            // kind.
            QObject *item = dot > 0 && componentOf(key.left(dot)) ? GetObjByPath(key) : nullptr;
            if (!item || !hasProperty(item, key.section('.', -1), tkAny())) list->Delete(i);
        }
    }
}

// Extended items whose path no longer resolves to a known property type are deleted; the rest get
// their active-language text updated like ordinary lines, with the change recorded as extended.
void TqvCustomLang::UpdateExtended()
{
    const QChar d = LangDelimChar();
    for (int i = FExtendedTranslations->Count() - 1; i >= 0; --i) {
        TqvExtendedItem *item = FExtendedTranslations->Items(i);
        const QString path = item->GetIdentifier();
        if (GetPropTypeByPath(path) == TTypeKind::tkUnknown) {
            FExtendedTranslations->Delete(i);
            continue;
        }
        const QString value = GetPropValueByPath(path);
        // A leading delimiter gives the stored values an empty key so the line helpers read them
        // as a normal line; the fields after the key are the texts per language.
        const QString line = QString(d) + item->Values();
        const QString stored = ExtractTranslation(line, d, FActLang);
        if (!NeedToReplaceTheCurrentPropValue(value, stored)) continue;
        GenerateDFMChange(path, stored, value, K::stOtherStrings, true);
        QStringList texts = LineFields(line, d).mid(1);
        while (texts.size() < FNumLang) texts << QString();
        texts[FActLang - 1] = value;
        item->SetValues(texts.join(d) + d);
        if (OnDFMDataChanged) OnDFMDataChanged(this);
    }
}

void TqvCustomLang::ComponentRenamed(const QString &OldName, const QString &NewName)
{
    // Empty or unchanged names leave every list untouched.
    if (NewName.isEmpty() || OldName.isEmpty() || OldName == NewName) return;
    QString oldName = OldName, newName = NewName;
    const QObject *owner = OwnerObject();
    // When the owner itself is renamed, its lines are keyed by class name, so both names get a "T"
    // prefix: "Form1" to "Form2" renames keys "TForm1" to "TForm2". Either name may match, so this
    // holds whether the owner already has the new name or still has the old one.
    if (owner && (owner->objectName() == OldName || owner->objectName() == NewName)) {
        oldName = 'T' + OldName;
        newName = 'T' + NewName;
    }
    const QChar d = LangDelimChar();
    auto rename = [&](TStrings *List) {
        if (!List) return;
        for (int i = 0; i < List->Count(); ++i) {
            const QString line = List->Strings(i);
            // Only the key's first part is the component's name: a text that mentions
            // the name stays as the translator wrote it.
            if (firstWord(line, d) == oldName) List->SetStrings(i, newName + line.mid(oldName.size()));
        }
    };
    // Besides every translation list, do-not-translate and smart-exclusion entries follow the
    // rename too.
    for (TStringsType kind : AllStringsTypes()) rename(GetPropListByType(kind));
    rename(FDoNotList);
    rename(FSmartProps);
    for (int i = 0; i < FExtendedTranslations->Count(); ++i) {
        TqvExtendedItem *item = FExtendedTranslations->Items(i);
        const QString id = item->GetIdentifier();
        // Extended identifiers change only when they start with the old name and a dot.
        if (id.startsWith(oldName + '.')) item->SetIdentifier(newName + id.mid(oldName.size()));
    }
}
