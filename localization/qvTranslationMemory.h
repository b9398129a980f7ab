#pragma once
// The translation memory: a table from base-language (language 1) texts to their
// translations by language name, filled from the lists of every registered form, so
// that a form can borrow a translation another form already has. The dispatcher owns
// it and switches it on with its TranslationMemoryOptions.

#include "rtl/Classes.h"

#include <memory>

class TqvCustomLang;
class TqvStringsCollection;
class TqvStringsCollectionItem;

class TqvTranslationMemory
{
public:
    TqvTranslationMemory();
    ~TqvTranslationMemory();
    TqvTranslationMemory(const TqvTranslationMemory &) = delete;
    TqvTranslationMemory &operator=(const TqvTranslationMemory &) = delete;

    // One item per distinct base text (letter case of A..Z ignored), sorted by it; its
    // values hold one translation per OtherLanguages entry, empty = none.
    const std::unique_ptr<TqvStringsCollection> Translations;
    // Class names of the forms whose components have been added.
    const std::unique_ptr<TStringList> OwnerNames;
    // Lookups of untranslated entries answer an empty text instead of the base text.
    bool EmptyForUntranslated = false;
    QString BaseLanguageName;
    // Every other language met so far, in first-seen order.
    const std::unique_ptr<TStringList> OtherLanguages;

    // True when Base is in the memory: Translation becomes its text in Language (the
    // base text when it has none, unless EmptyForUntranslated). False for a language
    // the memory does not know (Translation untouched) and for an empty base text.
    bool GetTranslation(const QString &Base, const QString &Language, QString &Translation) const;
    // Sets one translation; the item's index, or -1 for an unknown language or an
    // empty base text.
    int UpdateTranslation(const QString &Base, const QString &Language, const QString &Translation);
    // Adds the lists of a component once per form class; ELanguageError when its first
    // language differs from the memory's base language.
    void AddVerbalix(const TqvCustomLang *Component);
    void AddVerbalixProperty(const TStrings *List, const TqvCustomLang *Component);
    // Gives Item a value slot for every other language.
    void SynchValues(TqvStringsCollectionItem *Item) const;
    // Forgets every text, language and form class (the base language name stays).
    void Clear();

private:
    // Stores Component's language texts (Texts[k-1] = language k) under Texts[0].
    void addTexts(const QStringList &Texts, const TqvCustomLang *Component);
};
