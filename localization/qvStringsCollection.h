#pragma once
// Translations in structured form beside the text lines: a table of string
// identifiers with one text per language, sorted so that lookups are binary searches.

#include "rtl/Classes.h"

#include <functional>

class TqvCustomLang;

// Orders two items: below 0, 0 or above 0.
using TqvItemSortCompare = std::function<int(const TCollectionItem *, const TCollectionItem *)>;

// A collection that sorts its items in place.
class TqvSortCollection : public TCollection
{
    Q_OBJECT
public:
    using TCollection::TCollection;
    void Sort(const TqvItemSortCompare &Compare);
    virtual void QuickSort(int L, int R, const TqvItemSortCompare &Compare);

protected:
    void Exchange(int I, int J);
};

// One identifier with its texts, one per language (entry 0 = language 1).
class TqvStringsCollectionItem : public TCollectionItem
{
    Q_OBJECT
public:
    explicit TqvStringsCollectionItem(TCollection *Collection) : TCollectionItem(Collection) {}
    QString ID() const { return FID; }
    void SetID(const QString &v) { FID = v; }
    const QStringList &Values() const { return FValues; }
    void SetValues(const QStringList &v) { FValues = v; }
    // Text of the 0-based language index; empty when the item has fewer texts.
    QString Value(int LangIndex) const
    {
        return LangIndex >= 0 && LangIndex < FValues.size() ? FValues.at(LangIndex) : QString();
    }

private:
    QString FID;
    QStringList FValues;
};

class TqvStringsCollection : public TqvSortCollection
{
    Q_OBJECT
public:
    // AOwner supplies the escaped-texts flag, test mode and the translation memory;
    // none for a store of its own.
    explicit TqvStringsCollection(TqvCustomLang *AOwner = nullptr, QObject *parent = nullptr);
    TqvCustomLang *GetOwner() const { return FOwner; }

    TqvStringsCollectionItem *Items(int Index) const;
    TqvStringsCollectionItem *Add();
    // Unsorted: a new item, appended. Sorted: the item of that identifier, or a new one
    // inserted at its sorted place.
    TqvStringsCollectionItem *Add(const QString &ID);
    // Binary search by identifier (letter case ignored); when absent, Index is where it
    // would be inserted.
    bool FindID(const QString &ID, int &Index) const;
    int GetIDIndex(const QString &ID) const; // linear, letter case ignored
    // Language Lang's (1-based) text of the identifier; empty when absent.
    QString GetTranslationByID(const QString &ID, int Lang) const;
    // Language Lang's text of the item whose sort-language text is Text; Text itself when
    // there is none. The "2" variant makes no test text and answers empty when absent.
    QString GetTranslationByLang(const QString &Text, int Lang) const;
    QString GetTranslationByLang2(const QString &Text, int Lang) const;
    // Text LangIndex (0-based) of item Index, from the translation memory when empty.
    QString ItemTranslation(int Index, int LangIndex) const;

    using TqvSortCollection::Sort;
    void Sort(bool Force);
    int SortByID(const TCollectionItem *A, const TCollectionItem *B) const;
    int SortByLang(const TCollectionItem *A, const TCollectionItem *B) const;
    bool Sorted() const { return FSorted; }
    void SetSorted(bool v) { FSorted = v; }
    // 0: sorted by identifier; n >= 1: by the text of language n.
    int SortID = 0;

private:
    QString sortText(const TqvStringsCollectionItem *Item) const;
    int findByLang(const QString &Text) const;
    TqvCustomLang *FOwner;
    bool FSorted = false;
};
