// Which properties a translation component translates, and how it reads and writes
// them by name.
#include "qvComp.h"

#include "properties/qvPropertyAccess.h"
#include "qvCustomDispatcher.h"
#include "qvFormComponents.h"
#include "text/qvTextTransforms.h"
#include "text/qvTranslationLine.h"

// ---- exclusions ----------------------------------------------------------------------

bool TqvCustomLang::NotHandledProperty(const QString &Component, const QString &Property) const
{
    // A property whose whole name is listed in FExProps is never translated.
    if (FExProps->IndexOf(Property) >= 0) return true;
    // Each segment of a dotted path is checked on its own. For example, excluding "Font" also
    // excludes "Font.Name" and "Title.Font.Color".
    if (Property.contains('.'))
        for (const QString &segment : Property.split('.'))
            if (FExProps->IndexOf(segment) >= 0) return true;
    // "Name" is never translated, and a "Component.Property" entry in FSmartProps excludes that
    // one property of that one component.
    if (SameText(Property, QStringLiteral("Name")) || FSmartProps->IndexOf(Component + '.' + Property) >= 0)
        return true;
    // "!Class.Property" entries need the component's class; look it up only when some exist.
    const QString suffix = '.' + Property;
    bool classEntries = false;
    // For Property "Caption" the suffix is ".Caption", so an entry such as "!QLabel.Caption" sets
    // the flag. The length check stops "!" followed directly by the suffix from counting as an
    // entry, and the scan does not stop at the first hit.
    for (const QString &entry : FSmartProps->Lines())
        if (entry.startsWith('!') && entry.size() > suffix.size() && SameText(entry.right(suffix.size()), suffix))
            classEntries = true;
    if (!classEntries) return false;
    // A component that cannot be found under the owner is treated as handled, so its property
    // stays in the list.
    const QObject *component = qvFindComponent(OwnerObject(), Component);
    return component &&
           FSmartProps->IndexOf('!' + QString::fromLatin1(component->metaObject()->className()) + suffix) >= 0;
}

bool TqvCustomLang::SkipPropertyGlobally(const QObject *Object, const QString &Property) const
{
    // Without a dispatcher nothing is skipped globally.
    return FLangDispatcher && FLangDispatcher->ShallSkipObjectOrProperty(Object, Property);
}

bool TqvCustomLang::IsSameAsAction(const QObject *Component, TStringsType Kind) const
{
    // When FOverrideActionsValues is set, values are always kept even if they match the action's.
    if (FOverrideActionsValues || !Component) return false;
    QString property;
    switch (Kind) {
    case TStringsType::stCaptions: property = QStringLiteral("Caption"); break;
    case TStringsType::stHints: property = QStringLiteral("Hint"); break;
    case TStringsType::stOtherStrings: property = QStringLiteral("Text"); break;
    default: return false;
    }
    // The component must have an object-typed "Action" property with a non-null value. Only then
    // are its Caption, Hint or Text compared with the same property on that action.
    const std::optional<TqvProperty> a = qvFindProperty(Component, QStringLiteral("Action"), {TTypeKind::tkClass});
    const QObject *action = a ? a->GetObject(Component) : nullptr;
    if (!action || !ObjectHasProperty(Component, property, QString(), tkStrings())) return false;
    // Equal texts mean the value comes from the action, so the caller can leave it out of the
    // component's own list.
    return GetObjectStrProperty(Component, property) == GetObjectStrProperty(action, property);
}

// Counts the characters that are neither the language delimiter nor in FSkipChars. For example,
// with delimiter '|' and an empty FSkipChars, "ab|c" counts 3.
int TqvCustomLang::ValidContentLength(const QString &Text) const
{
    const QChar d = LangDelimChar();
    int n = 0;
    for (QChar c : Text)
        if (c != d && !FSkipChars.contains(c)) ++n;
    return n;
}

QString TqvCustomLang::BuildStringByOne(const QString &Text, int N) const
{
    QStringList texts;
    // With FNumLang 3 and N 2 the texts are "", Text, "". An N outside 1..FNumLang gives all-empty
    // texts.
    for (int i = 1; i <= FNumLang; ++i) texts << (i == N ? Text : QString());
    return BuildLine(QString(), texts, LangDelimChar()).mid(1);
}

void TqvCustomLang::excludeGarbage(TStrings *List, TStringsType Kind)
{
    const QString d(LangDelimChar());
    // The walk runs from the end so that Delete(i) never shifts lines not yet visited.
    for (int i = List->Count() - 1; i >= 0; --i) {
        const QString line = List->Strings(i);
        bool excluded = false;
        switch (Kind) {
        case TStringsType::stCollections: {
            // For "Grid.Columns[0].Title|..." with delimiter '|', the words are Grid, Columns,
            // "0]" and Title. Word 2 is checked as the collection property and word 4 as the item
            // property.
            const QString delims = QStringLiteral(".[") + d;
            const QString component = ExtractWord(1, line, delims);
            excluded = NotHandledProperty(component, ExtractWord(2, line, delims)) ||
                       NotHandledProperty(component, ExtractWord(4, line, delims));
            break;
        }
        case TStringsType::stMultiLines:
        case TStringsType::stOtherStrings: {
            const QString delims = QStringLiteral(".") + d;
            excluded = NotHandledProperty(ExtractWord(1, line, delims), ExtractWord(2, line, delims));
            break;
        }
        // Simple lists carry only the component name before the first delimiter. The property is
        // the fixed name PropNames gives for this kind.
        default: excluded = NotHandledProperty(line.section(d, 0, 0), PropNames(Kind)); break;
        }
        if (excluded) List->Delete(i);
    }
}

void TqvCustomLang::ExcludeProperties()
{
    auto excluded = [this](const char *name) { return FExProps->IndexOf(QString::fromLatin1(name)) >= 0; };
    // A list whose whole property name is excluded is emptied at once; otherwise it is filtered
    // line by line.
    auto purge = [this, &excluded](const char *name, TStringsType kind) {
        if (excluded(name))
            FLists[size_t(kind)]->Clear();
        else
            excludeGarbage(FLists[size_t(kind)], kind);
    };
    purge("Caption", TStringsType::stCaptions);
    purge("Hint", TStringsType::stHints);
    purge("DisplayLabel", TStringsType::stDisplayLabels);
    // Excluding Font also empties the charset list, before the fonts and charsets lists go through
    // purge.
    if (excluded("Font")) CharSets()->Clear();
    purge("Font", TStringsType::stFonts);
    purge("Charset", TStringsType::stCharSets);
    // These three kinds have no single property name, so they are always filtered line by line.
    for (TStringsType kind : {TStringsType::stMultiLines, TStringsType::stOtherStrings, TStringsType::stCollections})
        excludeGarbage(FLists[size_t(kind)], kind);
}

// ---- property access by name --------------------------------------------------------

QString TqvCustomLang::qvGetStrprop(const QObject *Instance, const TqvProperty &Prop) const
{
    // A null instance reads as an empty string.
    if (!Instance) return QString();
    const QString value = Prop.GetStr(Instance);
    const bool wide = Prop.Kind() == TTypeKind::tkUString || Prop.Kind() == TTypeKind::tkWString;
    // With FStoreAsUTF8 set, a wide string's UTF-8 bytes become one character each. For example,
    // "é" (bytes C3 A9) comes back as the two characters "Ã©".
    return wide && FStoreAsUTF8 ? QString::fromLatin1(value.toUtf8()) : value;
}

QString TqvCustomLang::GetObjectStrProperty(const QObject *Instance, const QString &Name) const
{
    const std::optional<TqvProperty> p = qvFindProperty(Instance, Name, tkStrings());
    // A missing or write-only property reads as an empty string rather than raising an error.
    return p && p->Readable() ? qvGetStrprop(Instance, *p) : QString();
}

void TqvCustomLang::SetObjectStrProperty(QObject *Instance, const QString &Name, const QString &Value) const
{
    const std::optional<TqvProperty> p = qvFindProperty(Instance, Name, tkStrings());
    // A missing or read-only property is silently left alone.
    if (p && p->Writable()) qvSetStrProp(Instance, *p, Value);
}

QObject *TqvCustomLang::GetComponentByNamePath(const QString &Path) const
{
    QObject *current = OwnerObject();
    if (!current) return nullptr;
    // Each dot-separated name is searched under the object found so far. The walk stops at the
    // first name that is not found and returns the last object reached, so a partly wrong path
    // yields an ancestor rather than nullptr.
    for (const QString &name : Path.split('.')) {
        QObject *next = qvFindComponent(current, name);
        if (!next) break;
        current = next;
    }
    return current;
}
