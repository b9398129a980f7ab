/*
 * Gathers the translations of translation components into one table keyed by base-language text,
 * letter case ignored, with one slot per entry of OtherLanguages. AddVerbalix takes each owner
 * class once, requires every component's first language to match BaseLanguageName, and appends new
 * language names; its text lists and extended items then feed addTexts. Languages are found by
 * name, so slot k of an item belongs to OtherLanguages entry k.
 */
#include "qvTranslationMemory.h"

#include "qvComp.h"
#include "qvStringsCollection.h"
#include "text/qvTranslationLine.h"

TqvTranslationMemory::TqvTranslationMemory()
    : Translations(std::make_unique<TqvStringsCollection>()), OwnerNames(std::make_unique<TStringList>()),
      OtherLanguages(std::make_unique<TStringList>())
{
    // Identifier order lets FindID and Add(ID) search by binary search and merges repeated base
    // texts into one item.
    Translations->SortID = 0;
    Translations->SetSorted(true);
    OwnerNames->SetSorted(true);
}

TqvTranslationMemory::~TqvTranslationMemory() = default;

void TqvTranslationMemory::Clear()
{
    Translations->Clear();
    OtherLanguages->Clear();
    OwnerNames->Clear();
}

void TqvTranslationMemory::SynchValues(TqvStringsCollectionItem *Item) const
{
    QStringList values = Item->Values();
    while (values.size() < OtherLanguages->Count()) values << QString();
    Item->SetValues(values);
}

bool TqvTranslationMemory::GetTranslation(const QString &Base, const QString &Language, QString &Translation) const
{
    const int language = OtherLanguages->IndexOf(Language);
    // An unknown language or empty base text answers false and leaves Translation unchanged.
    if (language < 0 || Base.isEmpty()) return false;
    Translation = Base;
    int index = 0;
    if (Translations->FindID(Base, index)) {
        const QStringList &values = Translations->Items(index)->Values();
        // An item made before this language was added has no slot for it and keeps the base text.
        if (language < values.size()) Translation = values.at(language);
        if (!EmptyForUntranslated && Translation.isEmpty()) Translation = Base;
        return true;
    }
    // Not found: Translation stays the base text unless EmptyForUntranslated clears it.
    if (EmptyForUntranslated) Translation.clear();
    return false;
}

int TqvTranslationMemory::UpdateTranslation(const QString &Base, const QString &Language, const QString &Translation)
{
    const int language = OtherLanguages->IndexOf(Language);
    if (language < 0 || Base.isEmpty()) return -1;
    TqvStringsCollectionItem *item = Translations->Add(Base);
    SynchValues(item);
    QStringList values = item->Values();
    // SynchValues has made the list long enough for this index.
    values[language] = Translation;
    item->SetValues(values);
    return item->Index();
}

void TqvTranslationMemory::addTexts(const QStringList &Texts, const TqvCustomLang *Component)
{
    // An empty base text is no text to borrow a translation for.
    if (Texts.isEmpty() || Texts.first().isEmpty()) return;
    TqvStringsCollectionItem *item = Translations->Add(Texts.first());
    SynchValues(item);
    QStringList values = item->Values();
    const TStrings *names = Component->LangNames();
    // Texts hold language 1 at index 0; k runs over languages 2 on while both lists have them.
    // E.g. names [en, de, fr] and Texts [Hello, Hallo] give only k = 2, writing "Hallo" into de's
    // slot.
    for (int k = 2; k <= names->Count() && k <= Texts.size(); ++k) {
        const QString &text = Texts.at(k - 1);
        const int slot = OtherLanguages->IndexOf(names->Strings(k - 1));
        // An empty text never overwrites a translation already held.
        if (!text.isEmpty() && slot >= 0) values[slot] = text;
    }
    item->SetValues(values);
}

void TqvTranslationMemory::AddVerbalixProperty(const TStrings *List, const TqvCustomLang *Component)
{
    const TStrings *names = Component->LangNames();
    // Lists of a component whose first language differs from the memory's base are skipped.
    if (!List || !names || names->Count() == 0 || names->Strings(0) != BaseLanguageName) return;
    const QChar d = Component->LangDelimChar();
    // The first field of each line is dropped, leaving the texts in language order.
    for (const QString &line : List->Lines()) addTexts(LineFields(line, d).mid(1), Component);
}

void TqvTranslationMemory::AddVerbalix(const TqvCustomLang *Component)
{
    const QObject *owner = Component ? Component->OwnerObject() : nullptr;
    const TStrings *names = Component ? Component->LangNames() : nullptr;
    if (!owner || !names || names->Count() == 0) return;
    const QString ownerClass = Component->GetOwnerClassName();
    // A second component of the same owner class adds nothing.
    if (OwnerNames->IndexOf(ownerClass) >= 0) return;
    OwnerNames->Add(ownerClass);
    if (BaseLanguageName.isEmpty()) BaseLanguageName = names->Strings(0);
    if (BaseLanguageName != names->Strings(0)) throw ELanguageError(QString::fromLatin1(SMemoryBaseLanguageDiffers));
    for (int k = 1; k < names->Count(); ++k)
        if (OtherLanguages->IndexOf(names->Strings(k)) < 0) OtherLanguages->Add(names->Strings(k));
    for (TStringsType kind : AllStringsTypes()) {
        // Font and character-set lists hold no texts to remember.
        if (kind == TStringsType::stFonts || kind == TStringsType::stCharSets) continue;
        AddVerbalixProperty(Component->GetPropListByType(kind), Component);
    }
    const QChar d = Component->LangDelimChar();
    const TqvExtendedItems *extended = Component->ExtendedTranslations();
    for (int i = 0; i < extended->Count(); ++i) {
        const TqvExtendedItem *item = extended->Items(i);
        if (!tkStrings().Contains(item->PropertyType())) continue;
        // The values hold the languages without a key: language k is field k - 1.
        addTexts(LineFields(QString(d) + item->Values(), d).mid(1), Component);
    }
}
