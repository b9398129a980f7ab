/*
 * Implements the translation component, which keeps one string list per kind of translated text
 * plus language names, dialog captions, locale lines and lookup collections. Each list line is a
 * key followed by delimiter-separated texts, one per language; normalized lines carry FNumLang+1
 * delimiters. Setters for language count, active language, delimiter and settings keep these lists
 * consistent, then either apply the language through ChangeLanguage or rebuild the lists while
 * designing. Loaded runs the post-load fixups, watches owned components for destruction, registers
 * with the dispatcher and applies the language. CaptureState and RestoreState snapshot and put
 * back the lists, extended items and language state.
 */
#include "qvComp.h"

#include "properties/qvPropertyAccess.h"
#include "qvCustomDispatcher.h"
#include "qvFormComponents.h"
#include "qvLngLnk.h"
#include "qvResourceStrings.h"
#include "rtl/ComponentStream.h"
#include "text/MemIni.h"
#include "text/qvDFMModifiedInfo.h"
#include "text/qvFormatSettings.h"
#include "text/qvTranslationLine.h"

// Copied into FEscapedStrings by each constructor, so changing it affects only components created
// afterwards.
bool DefaultEscapedStrings = false;

namespace {
// Every list is created with the component as its parent.
TStrings *newList(QObject *parent) { return new TStringList(parent); }

// Whether the owner has a published "Font" of class TFont (the engine then handles fonts).
bool ownerHasFont(const QObject *owner)
{
    // Only a class-kind property whose type name is exactly "TFont*" counts; any other Font leaves
    // FDontHandleFonts set at construction.
    const auto p = qvFindProperty(owner, QStringLiteral("Font"), {TTypeKind::tkClass});
    return p && p->TypeName() == "TFont*";
}
} // namespace

// The base is built without an owner and setParent runs last, so the duplicate search below cannot
// find this component itself.
TqvCustomLang::TqvCustomLang(QObject *AOwner) : TComponent(nullptr)
{
    // An owner may hold only one translation component; a second one throws before any list is
    // created.
    if (AOwner)
        for (QObject *c : qvOwnedComponents(AOwner, false))
            if (qobject_cast<TqvCustomLang *>(c)) throw ELanguageError(QString::fromLatin1(SOnlyOneComponent));

    FVersion = QStringLiteral("4.2.0_beta");
    for (TStrings *&list : FLists) list = newList(this);
    FDoNotList = newList(this);
    FLangNames = newList(this);
    // A new component starts with one language, and its active name follows that language.
    FLangNames->Add(QStringLiteral("Language N1"));
    FLanguage = FLangNames->Strings(0);
    // Runs after the lists exist, because it appends to the dialog captions list.
    FillDialogs();

    const TqvFormatSettings &formats = qvFormatSettings();
    // FMyLocales is index-aligned with LocalesNames(); SetChangeLocales and loadedBody pair the
    // two by position.
    for (int i = 0; i < LocalesNames().size(); ++i) FMyLocales << formats.Entry(i);

    FExProps = newList(this);
    FExProps->AddStrings(DefaultExcludedProperties());
    FStringsTypes = newList(this);
    FStringsTypes->AddStrings(AdditionalNames());
    FSmartProps = newList(this);
    FFixedLanguages = newList(this);
    FLangStringsColl = new TqvStringsCollection(this, this);
    FStringsColl = new TqvStringsCollection(this, this);
    FExtendedTranslations = new TqvExtendedItems(this, this);
    FDFMChanges = new TDFMModifiedInfoItems(this);
    // Fonts are handled only when there is an owner with a TFont-typed Font.
    FDontHandleFonts = !(AOwner && ownerHasFont(AOwner));
    FSkipChars = DefaultSkipChars();
    FEscapedStrings = DefaultEscapedStrings;
    setParent(AOwner);
}

TqvCustomLang::~TqvCustomLang()
{
    qvReleaseResourceHandler(this);
    if (FLangDispatcher) FLangDispatcher->RemovePossibleReference(this);
}

QString TqvCustomLang::GetOwnerClassName() const
{
    return OwnerObject() ? QString::fromLatin1(OwnerObject()->metaObject()->className()) : QString();
}

// FDoNotList is searched by the owner's class name here, and by component object names in
// Notification.
bool TqvCustomLang::GetTranslateOwner() const { return FDoNotList->IndexOf(GetOwnerClassName()) < 0; }

// ---- lists ---------------------------------------------------------------------

TStrings *TqvCustomLang::GetPropListByName(const QString &Name) const
{
    QString name = Name;
    // "Other" and "Dialogs" are short names for the published OtherStrings and DlgsCaptions lists.
    if (SameText(name, QStringLiteral("Other")))
        name = QStringLiteral("OtherStrings");
    else if (SameText(name, QStringLiteral("Dialogs")))
        name = QStringLiteral("DlgsCaptions");
    const auto p = GetPropInfo(this, name, {TTypeKind::tkClass});
    // Null when no such class property exists or when its object is not a TStrings.
    return p ? qobject_cast<TStrings *>(GetObjectProp(this, *p)) : nullptr;
}

TStrings *TqvCustomLang::GetPropListByType(TStringsType Kind) const
{
    // Which lists a class publishes never changes: look them up once.
    if (!FPublishedListsKnown) {
        for (TStringsType k : AllStringsTypes())
            FPublishedLists[size_t(k)] = GetPropListByName(StringsTypeName(k).mid(2));
        FPublishedListsKnown = true;
    }
    return FPublishedLists[size_t(Kind)];
}

int TqvCustomLang::KindOfList(const TStrings *List) const
{
    // Compares identity, not contents; -1 means the list is not one of this component's own lists.
    for (size_t k = 0; k < FLists.size(); ++k)
        if (FLists[k] == List) return int(k);
    return -1;
}

void TqvCustomLang::setList(TStringsType Kind, const TStrings *Source)
{
    TStrings *list = FLists[size_t(Kind)];
    if (!Source || Source == list) return;
    list->Assign(Source);
    // The lookup tables follow the Strings list, else lookups would answer old texts.
    if (Kind == TStringsType::stStrings) UpdateStrCollections();
    // FPropForChange tells ChangeLanguage which list kind changed; -1 means no particular kind.
    FPropForChange = int(Kind);
    ChangeLanguage();
    FPropForChange = -1;
}

void TqvCustomLang::SetDlgsCaptions(const TStrings *v)
{
    if (v && v != DlgsCaptions()) DlgsCaptions()->Assign(v);
}

void TqvCustomLang::SetFixedLanguages(const TStrings *v)
{
    if (v && v != FFixedLanguages) FFixedLanguages->Assign(v);
}

bool TqvCustomLang::listsContain(QChar C) const
{
    // Scans every line of every published list, and stops at the first line holding C.
    for (TStringsType k : AllStringsTypes())
        if (TStrings *list = GetPropListByType(k))
            for (const QString &line : list->Lines())
                if (line.contains(C)) return true;
    return false;
}

// ---- languages -----------------------------------------------------------------

void TqvCustomLang::SetActLang(int n)
{
    // Re-selecting the active language fires no event and reapplies nothing.
    if (n == FActLang) return;
    if (n >= 1 && n <= FNumLang) {
        FPropForChange = -1;
        bool allow = true;
        // The handler can veto the change through allow; no event is fired while loading or when
        // DontFireChanging is set.
        if (!IsLoading() && OnLanguageChanging && !DontFireChanging) OnLanguageChanging(this, n, allow);
        if (!allow) return;
        FActLang = n;
        // While loading, only the index is stored; the name and the texts are applied later.
        if (!IsLoading()) {
            if (n <= FLangNames->Count()) FLanguage = FLangNames->Strings(n - 1);
            ChangeLanguage();
        }
        return;
    }
    // An out-of-range index is ignored during loading; otherwise it throws. For example, n=3 with
    // two languages is an error, and the message names the owner's class when there is an owner.
    if (IsLoading()) return;
    if (OwnerObject())
        throw ELanguageError(FormatText(QString::fromLatin1(SInvalidLanguageOfOwner),
                                        {GetOwnerClassName(), IntToStr(n), IntToStr(FNumLang)}));
    throw ELanguageError(FormatText(QString::fromLatin1(SInvalidLanguage), {IntToStr(n), IntToStr(FNumLang)}));
}

void TqvCustomLang::SetNumLang(int n)
{
    if (n == FNumLang) return;
    // The valid range is 1..MaxNumOfLanguages.
    if (n < 1) throw ELanguageError(FormatText(QString::fromLatin1(SInvalidNumOfLanguages), {IntToStr(n)}));
    if (n > MaxNumOfLanguages)
        throw ELanguageError(
                FormatText(QString::fromLatin1(SInvalidLanguage), {IntToStr(n), IntToStr(MaxNumOfLanguages)}));
    if (n < FNumLang) {
        // Cut by field, right after the (n+1)-th delimiter: a dropped language's text
        // cannot come back, and empty texts count like any other.
        const QChar d = LangDelimChar();
        for (TStringsType k : AllStringsTypes()) {
            TStrings *list = GetPropListByType(k);
            if (!list) continue;
            for (int i = 0; i < list->Count(); ++i) {
                const QStringList fields = LineFields(list->Strings(i), d);
                // With n=1, a line whose fields are K, a, b keeps only K and a.
                if (fields.size() > n + 1) list->SetStrings(i, BuildLine(fields.first(), fields.mid(1, n), d));
            }
        }
    }
    FNumLang = n;
    while (FLangNames->Count() < n) FLangNames->Add(QStringLiteral("Language N") + IntToStr(FLangNames->Count() + 1));
    while (FLangNames->Count() > n) FLangNames->Delete(FLangNames->Count() - 1);
    if (FActLang > n) FActLang = n;
    if (!IsLoading()) {
        // Padding covers only the Strings, dialog captions and locale lists.
        NormalizeStrings();
        UpdateStrCollections();
    }
}

void TqvCustomLang::SetLanguage(const QString &Name)
{
    if (Name == FLanguage) return;
    if (FLangNames->IndexOf(Name) < 0) {
        // An unknown name is an error at run time, but while loading it is added to the names.
        if (!IsLoading()) throw ELanguageError(QString::fromLatin1(SLanguageNameNotInList));
        FLangNames->Add(Name);
    }
    FLanguage = Name;
    // The active index is the name's position plus one; this is deferred while loading.
    if (!IsLoading() && !FQVBLoading) SetActLang(FLangNames->IndexOf(Name) + 1);
}

void TqvCustomLang::SetLangNames(const TStrings *List)
{
    if (!List || List == FLangNames) return;
    // The list's size also becomes the language count at 308, without the line trimming SetNumLang
    // does.
    if (List->Count() > MaxNumOfLanguages)
        throw ELanguageError(FormatText(QString::fromLatin1(SInvalidLanguage),
                                        {IntToStr(List->Count()), IntToStr(MaxNumOfLanguages)}));
    FLangNames->Assign(List);
    // At least one language: an empty list gets the placeholder name.
    if (FLangNames->Count() == 0) FLangNames->Add(QStringLiteral("Language N1"));
    // The active name is taken only when the new list still reaches the active index.
    if (FLangNames->Count() >= FActLang) FLanguage = FLangNames->Strings(FActLang - 1);
    FNumLang = FLangNames->Count();
    if (FActLang > FNumLang) FActLang = FNumLang;
}

void TqvCustomLang::SetChangeLocales(bool On)
{
    if (On == FSysChange) return;
    FSysChange = On;
    // Locale lines are generated only when the feature is switched on and the list is empty; each
    // line is a locale name and its format entry, each followed by the delimiter.
    if (On && Locales()->Count() == 0) {
        const QChar d = LangDelimChar();
        for (int i = 0; i < LocalesNames().size(); ++i) Locales()->Add(LocalesNames().at(i) + d + FMyLocales.at(i) + d);
    }
}

// ---- settings --------------------------------------------------------------------

// The lists follow the settings that shape them while the form is designed; a running
// program keeps the lists its forms were built with.
void TqvCustomLang::rebuildListsWhenDesigning()
{
    if (FDesigning && !IsLoading()) BuildList();
}

void TqvCustomLang::SetStringsTypes(const TStrings *v)
{
    if (!v || v == FStringsTypes) return;
    FStringsTypes->Assign(v);
    rebuildListsWhenDesigning();
}

void TqvCustomLang::SetSmartProps(const TStrings *v)
{
    if (!v || v == FSmartProps) return;
    FSmartProps->Assign(v);
    rebuildListsWhenDesigning();
}

void TqvCustomLang::SetResourceLanguageIndex(int v)
{
    if (v == FResourceLanguageIndex) return;
    // The range is checked only outside loading, because FNumLang may not be final yet.
    if (!IsLoading() && (v < 1 || v > FNumLang))
        throw ELanguageError(FormatText(QString::fromLatin1(SInvalidLanguage), {IntToStr(v), IntToStr(FNumLang)}));
    FResourceLanguageIndex = v;
    // Resorting the language strings happens only in a running program, not while designing or
    // loading.
    if (!FDesigning && !IsLoading()) {
        FLangStringsColl->SortID = v;
        FLangStringsColl->Sort(true);
    }
}

void TqvCustomLang::SetDefaultLanguage(int v)
{
    // Out-of-range values are ignored silently rather than raising.
    if (v >= 1 && v <= FNumLang) FDefaultLanguage = v;
}

void TqvCustomLang::SetAutoSkipEmpties(bool v)
{
    if (v == FAutoSkipEmpties) return;
    FAutoSkipEmpties = v;
    // Only switching skipping on rebuilds the lists.
    if (v) rebuildListsWhenDesigning();
}

void TqvCustomLang::SetSkipChars(const QString &v)
{
    if (v == FSkipChars) return;
    FSkipChars = v;
    rebuildListsWhenDesigning();
}

void TqvCustomLang::SetLangDispatcher(TqvCustomDispatcher *D)
{
    // The old dispatcher drops its reference only when a different one is assigned.
    if (D != FLangDispatcher && FLangDispatcher) FLangDispatcher->RemovePossibleReference(this);
    FLangDispatcher = D;
    if (!D) return;
    // While loading, the dispatcher's language settings are copied; registration with it waits for
    // Loaded.
    if (IsLoading()) {
        FNumLang = D->NumOfLanguages();
        FDefaultLanguage = D->DefaultLanguage();
        FUseDefaultLanguage = D->UseDefaultLanguage();
        return;
    }
    if (OwnerObject() && !FQVBLoading) D->AddReference(this);
}

void TqvCustomLang::SetLangDelim(int v)
{
    // The range is checked before the equality test, so an invalid value always throws.
    if (v < 0 || v > 255) throw ELanguageError(QStringLiteral("%1 - is not a valid delimiter (0..255)").arg(v));
    if (v == FLangDelim) return;
    // While loading, only the value is stored, and lines read afterwards are taken to use it
    // already.
    if (!IsLoading()) ChangeLangDelim(LangDelimChar(), QChar(char16_t(v)));
    FLangDelim = v;
}

void TqvCustomLang::SetDoNotList(const TStrings *v)
{
    if (v && v != FDoNotList) FDoNotList->Assign(v);
}

void TqvCustomLang::SetOptions(TVerbalixOptions v)
{
    if (v == FOptions) return;
    FOptions = v;
    // In design mode, turning loUseExtCommonStrings on empties the dialog captions and locale
    // lists.
    if (FDesigning && v.Contains(TVerbalixOption::loUseExtCommonStrings)) {
        DlgsCaptions()->Clear();
        Locales()->Clear();
    }
}

void TqvCustomLang::SetNeedAllDlgs(bool v)
{
    if (v == FNeedAllDlgs) return;
    FNeedAllDlgs = v;
    if (!IsLoading()) FillNewDialogs();
}

void TqvCustomLang::SetExProps(const TStrings *v)
{
    if (!v || v == FExProps) return;
    FExProps->Assign(v);
    if (!IsLoading()) {
        ExcludeProperties();
        rebuildListsWhenDesigning();
    }
}

void TqvCustomLang::SetExtendedTranslations(const TqvExtendedItems *v)
{
    if (!v || v == FExtendedTranslations) return;
    // Copies item by item, so the two collections share no items.
    FExtendedTranslations->Clear();
    for (int i = 0; i < v->Count(); ++i) FExtendedTranslations->Add()->Assign(v->Items(i));
}

// ---- life cycle ------------------------------------------------------------------

void TqvCustomLang::loadedBody()
{
    // Adds or removes standard dialog lines to match FNeedAllDlgs.
    FillNewDialogs();
    if (FOptions.Contains(TVerbalixOption::loUseExtCommonStrings)) {
        DlgsCaptions()->Clear();
        Locales()->Clear();
    }
    // A stored TAB delimiter (9) is replaced by 1, both in the value and in every line.
    if (FLangDelim == 9) {
        FLangDelim = 1;
        ChangeLangDelim(QChar(9), QChar(1));
    }
    // TAB-delimited data under another delimiter: every TAB becomes the delimiter, but
    // only when the delimiter occurs nowhere, so genuine TABs in texts stay.
    if (CheckDelimIs9() && !listsContain(LangDelimChar())) ChangeLangDelim(QChar(9), LangDelimChar());
    // A locale list of exactly 11 lines gets the remaining locale names appended. With 14 names,
    // indices 11 to 13 are added.
    if (Locales()->Count() == 11) {
        const QChar d = LangDelimChar();
        for (int i = 11; i < LocalesNames().size(); ++i)
            Locales()->Add(LocalesNames().at(i) + d + FMyLocales.at(i) + d);
    }
    ExcludeProperties();
    // Loads the strings collection with index 0.
    LoadStringsColl(FStringsColl, 0);
}

void TqvCustomLang::Loaded()
{
    TComponent::Loaded();
    // Nothing runs when loading is deferred, when there is no owner, or during FQVBLoading.
    if (FDeferLoaded || !OwnerObject() || FQVBLoading) return;
    loadedBody();
    watchOwnedComponents();
    if (FLangDispatcher) FLangDispatcher->AddReference(this);
    // An inherited form always reapplies the language; otherwise only the charset is updated
    // unless an update was forced.
    if (FOnInher) {
        ChangeLanguage();
    } else {
        UpdateCurrentCharset();
        if (FForceCurrentLangUpdate) {
            FForceCurrentLangUpdate = false;
            ChangeLanguage();
        }
    }
    // Resource strings are hooked once: only when no handler exists yet and the install succeeds.
    // The language strings are then loaded for FResourceLanguageIndex.
    if (FHandleResourceStrings && !ResourceHandler() && qvInstallResourceStringHook(this))
        LoadStringsColl(FLangStringsColl, FResourceLanguageIndex);
}

void TqvCustomLang::watchOwnedComponents()
{
    for (QObject *c : qvOwnedComponents(OwnerObject()))
        if (!qobject_cast<TqvCustomLang *>(c))
            connect(c, &QObject::destroyed, this, &TqvCustomLang::ownedComponentDestroyed, Qt::UniqueConnection);
}

void TqvCustomLang::ownedComponentDestroyed(QObject *Component)
{
    try {
        Notification(Component, TOperation::opRemove);
    } catch (const Exception &) {
        // A removal notice must not fail the destruction it reports.
    }
}

void TqvCustomLang::Notification(QObject *AComponent, TOperation Operation)
{
    if (Operation != TOperation::opRemove || !AComponent) return;
    // Only the pointer is cleared; a destroyed dispatcher is not asked to drop references.
    if (AComponent == FLangDispatcher) {
        FLangDispatcher = nullptr;
        return;
    }
    // Other translation components and unnamed objects leave the lists untouched.
    if (qobject_cast<TqvCustomLang *>(AComponent)) return;
    const QString name = AComponent->objectName();
    if (name.isEmpty()) return;
    const int i = FDoNotList->IndexOf(name);
    if (i >= 0) FDoNotList->Delete(i);
    for (TStringsType k : {TStringsType::stCaptions, TStringsType::stHints, TStringsType::stDisplayLabels,
                           TStringsType::stFonts, TStringsType::stMultiLines, TStringsType::stOtherStrings,
                           TStringsType::stCharSets, TStringsType::stCollections})
        MakeNotification(FLists[size_t(k)], AComponent, Operation, k);
    MakeNotification(FSmartProps, AComponent, Operation, TStringsType::stOtherStrings);
    // Iterates backwards so deletions do not shift items still to be checked. The trailing dot
    // makes "Button1" remove "Button1.Caption" but keep "Button10.Caption".
    for (int k = FExtendedTranslations->Count() - 1; k >= 0; --k)
        if (FExtendedTranslations->Items(k)->GetIdentifier().startsWith(name + '.')) FExtendedTranslations->Delete(k);
}

void TqvCustomLang::MakeNotification(TStrings *, QObject *, TOperation, TStringsType)
{
    // List maintenance of a removed component belongs to design mode only.
}

// Exact match on the class name against the handled TStrings types.
bool TqvCustomLang::IsHandledTStrings(const QString &ClassName) const { return FStringsTypes->IndexOf(ClassName) >= 0; }

// ---- list maintenance --------------------------------------------------------------

void TqvCustomLang::FillDialogs()
{
    const QChar d = LangDelimChar();
    // Only the first BasicDialogCaptionCount standard captions, each with its default text and a
    // trailing delimiter.
    for (int i = 0; i < BasicDialogCaptionCount; ++i)
        DlgsCaptions()->Add(StandardDialogKey(i) + d + StandardDialogDefault(i) + d);
}

void TqvCustomLang::FillNewDialogs()
{
    TStrings *dialogs = DlgsCaptions();
    const QChar d = LangDelimChar();
    if (FNeedAllDlgs) {
        // Appends from the current count, so the existing lines are assumed to be the first
        // standard ones, in order.
        for (int i = dialogs->Count(); i < StandardDialogCaptionCount; ++i)
            dialogs->Add(StandardDialogKey(i) + d + StandardDialogDefault(i) + d);
    } else if (dialogs->Count() == StandardDialogCaptionCount) {
        QStringList basic;
        for (int i = 0; i < BasicDialogCaptionCount; ++i) basic << StandardDialogKey(i);
        for (int i = dialogs->Count() - 1; i >= 0; --i)
            if (!basic.contains(LineKey(dialogs->Strings(i), d))) dialogs->Delete(i);
    }
}

void TqvCustomLang::ChangeDelimOnStrs(QChar OldDelim, QChar NewDelim, TStrings *List)
{
    for (int i = 0; i < List->Count(); ++i) {
        const QString line = List->Strings(i);
        // Every occurrence is replaced, including inside translated texts.
        if (line.contains(OldDelim)) List->SetStrings(i, QString(line).replace(OldDelim, NewDelim));
    }
}

void TqvCustomLang::ChangeLangDelim(QChar OldDelim, QChar NewDelim)
{
    for (TStringsType k : AllStringsTypes())
        if (TStrings *list = GetPropListByType(k)) ChangeDelimOnStrs(OldDelim, NewDelim, list);
    // Extended translations carry their texts in Values, so they are converted too.
    for (int i = 0; i < FExtendedTranslations->Count(); ++i) {
        TqvExtendedItem *item = FExtendedTranslations->Items(i);
        item->SetValues(item->Values().replace(OldDelim, NewDelim));
    }
}

bool TqvCustomLang::CheckDelimIs9() const
{
    auto first = [](const TStrings *list) { return list->Count() > 0 ? list->Strings(0) : QString(); };
    // Any TAB in the first dialog or locale line counts. In Captions, Locales or Hints, the first
    // line must hold exactly FNumLang+1 TABs, which is three with two languages.
    if (first(DlgsCaptions()).contains('\t') || first(Locales()).contains('\t')) return true;
    for (const TStrings *list : {Captions(), Locales(), Hints()})
        if (first(list).count('\t') == FNumLang + 1) return true;
    return false;
}

void TqvCustomLang::NormalizeList(TStrings *List) const
{
    const QChar d = LangDelimChar();
    for (int i = 0; i < List->Count(); ++i) {
        const QString line = List->Strings(i);
        // Lines are only padded, never shortened. With two languages, "K|a" has one delimiter and
        // gets two more, giving "K|a||".
        const int missing = FNumLang + 1 - int(line.count(d));
        if (missing > 0) List->SetStrings(i, line + QString(missing, d));
    }
}

void TqvCustomLang::NormalizeStrings()
{
    for (TStrings *list : {Strings(), DlgsCaptions(), Locales()}) NormalizeList(list);
}

void TqvCustomLang::DeleteQVLEntriesForOwner(TqvCustomIniFile *Ini, const QString &Section, const QString &Owner)
{
    TStringList keys;
    // The keys are read into a separate list first, so deleting does not disturb the loop.
    // Matching on "Owner." ignores case.
    Ini->ReadSection(Section, &keys);
    for (const QString &key : keys.Lines())
        if (key.startsWith(Owner + '.', Qt::CaseInsensitive)) Ini->DeleteKey(Section, key);
}

void TqvCustomLang::GetTranslationProgress(int &Total, int &Translated) const
{
    Total = 0;
    Translated = 0;
    const QChar d = LangDelimChar();
    auto countFilled = [this](const QStringList &texts) {
        int n = 0;
        for (const QString &t : texts)
            if (!t.isEmpty()) ++n;
        // Extra trailing fields cannot push a line past FNumLang translated texts.
        return qMin(n, FNumLang);
    };
    for (TStringsType k : AllStringsTypes()) {
        const TStrings *list = GetPropListByType(k);
        if (!list) continue;
        // Each line counts as FNumLang texts. With two languages, "K|a||" adds 2 to Total and 1 to
        // Translated, since the key field is skipped at 615.
        Total += FNumLang * list->Count();
        for (const QString &line : list->Lines()) Translated += countFilled(LineFields(line, d).mid(1));
    }
    Total += FNumLang * FExtendedTranslations->Count();
    for (int i = 0; i < FExtendedTranslations->Count(); ++i)
        Translated += countFilled(LineFields(FExtendedTranslations->Items(i)->Values(), d));
}

// ---- state a translation file load may have to undo ---------------------------------

TqvCustomLang::TState TqvCustomLang::CaptureState() const
{
    TState state;
    // Copies the lines, so later edits to the lists do not reach the snapshot.
    for (size_t k = 0; k < FLists.size(); ++k) state.Lists[k] = FLists[k]->Lines();
    for (int i = 0; i < FExtendedTranslations->Count(); ++i) {
        const TqvExtendedItem *item = FExtendedTranslations->Items(i);
        state.ExtendedItems << TState::Extended{item->GetIdentifier(), item->Values(), item->PropertyType(),
                                                item->RelComponent(), item->IsSubComponent()};
    }
    state.LangNames = FLangNames->Lines();
    state.NumOfLanguages = FNumLang;
    state.ActiveLanguage = FActLang;
    state.Language = FLanguage;
    return state;
}

void TqvCustomLang::RestoreState(const TState &State)
{
    for (size_t k = 0; k < FLists.size(); ++k) {
        TStrings *list = FLists[k];
        // Unchanged lists are skipped, so they see no clear-and-refill.
        if (list->Lines() == State.Lists[k]) continue;
        list->BeginUpdate();
        list->Clear();
        list->AddStrings(State.Lists[k]);
        list->EndUpdate();
    }
    FExtendedTranslations->Clear();
    for (const TState::Extended &e : State.ExtendedItems) {
        TqvExtendedItem *item = FExtendedTranslations->Add();
        item->SetIdentifier(e.Identifier);
        item->SetValues(e.Values);
        item->SetPropertyType(e.PropertyType);
        item->SetRelComponent(e.RelComponent);
        item->SetIsSubComponent(e.IsSubComponent);
    }
    FLangNames->BeginUpdate();
    FLangNames->Clear();
    FLangNames->AddStrings(State.LangNames);
    FLangNames->EndUpdate();
    FNumLang = State.NumOfLanguages;
    FActLang = State.ActiveLanguage;
    FLanguage = State.Language;
    // The lookup tables are rebuilt from the restored Strings list; no ChangeLanguage runs here.
    UpdateStrCollections();
}

// ---- registration ------------------------------------------------------------------

void RegisterTranslationComponentClasses()
{
    // Registers by name only when absent, so repeated calls register each class once.
    if (!FindComponentClass(QStringLiteral("TVerbalix"))) RegisterComponentClass<TVerbalix>();
    if (!FindComponentClass(QStringLiteral("TVerbalixLinked"))) RegisterComponentClass<TVerbalixLinked>();
}

namespace {
// Both classes can be read from stored data from program start on.
const bool registered = (RegisterTranslationComponentClasses(), true);
} // namespace
