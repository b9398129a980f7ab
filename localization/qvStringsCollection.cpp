/*
 * Sorts collection items in place with a quicksort built on Move, and keeps a table of identifiers
 * with per-language texts searched by binary search. Sort(bool) takes the order from SortID,
 * identifier ignoring case or one language's text, and sets FSorted. FindID, Add(ID) and
 * GetTranslationByID assume identifier order, findByLang assumes language order, so each lookup is
 * right only after the matching sort. The owner's EscapedStrings flag makes texts go through
 * escape decoding.
 */
#include "qvStringsCollection.h"

#include "qvComp.h"
#include "text/qvSortedSearch.h"
#include "text/qvTextTransforms.h"

// ---- TqvSortCollection ---------------------------------------------------------

void TqvSortCollection::Sort(const TqvItemSortCompare &Compare)
{
    if (Count() > 0) QuickSort(0, Count() - 1, Compare);
}

void TqvSortCollection::Exchange(int I, int J)
{
    if (I == J) return;
    if (I > J) std::swap(I, J);
    // Example I=2, J=5: item 2 goes to 5 and items 3..5 shift to 2..4; the former item 5, now at
    // 4, moves to 2, shifting 2..3 back up to 3..4 and leaving 5 untouched.
    Move(I, J); // item I goes to J, the former item J to J - 1
    Move(J - 1, I);
}

void TqvSortCollection::QuickSort(int L, int R, const TqvItemSortCompare &Compare)
{
    int I = L;
    do {
        I = L;
        int J = R;
        // P points at the pivot item itself, not its position, so exchanges that move it do not
        // change what is compared.
        const TCollectionItem *P = Items((L + R) / 2);
        do {
            while (Compare(Items(I), P) < 0) ++I;
            while (Compare(Items(J), P) > 0) --J;
            if (I <= J) {
                Exchange(I, J);
                ++I;
                --J;
            }
        } while (I <= J);
        // The left part recurses while the loop carries on with the right part from I.
        if (L < J) QuickSort(L, J, Compare);
        L = I;
    } while (I < R);
}

// ---- TqvStringsCollection ------------------------------------------------------

namespace {
// Binary search whose step towards higher items looks at the next item once when the
// range cannot shrink further. cmp(m) compares item m with the wanted value.
int lowStepSearch(int count, const std::function<int(int)> &cmp)
{
    if (count == 0) return -1;
    int lo = 0, hi = count - 1;
    do {
        const int m = (lo + hi) / 2;
        const int c = cmp(m);
        if (c == 0) return m;
        if (c < 0) {
            // With lo == m, setting lo = m would not shrink the range, so the upper neighbour is
            // tested once; e.g. count 2 with item 1 matching: m = 0 compares low, then item 1 is
            // checked.
            if (lo == m) return m + 1 < count && cmp(m + 1) == 0 ? m + 1 : -1;
            lo = m;
        } else {
            hi = m;
        }
    } while (lo < hi);
    return -1;
}
} // namespace

TqvStringsCollection::TqvStringsCollection(TqvCustomLang *AOwner, QObject *parent)
    : TqvSortCollection(CollectionItemFactory<TqvStringsCollectionItem>(), parent), FOwner(AOwner)
{}

TqvStringsCollectionItem *TqvStringsCollection::Items(int Index) const
{
    return static_cast<TqvStringsCollectionItem *>(TCollection::Items(Index));
}

TqvStringsCollectionItem *TqvStringsCollection::Add()
{
    return static_cast<TqvStringsCollectionItem *>(TCollection::Add());
}

TqvStringsCollectionItem *TqvStringsCollection::Add(const QString &ID)
{
    TqvStringsCollectionItem *item = nullptr;
    // Unsorted mode appends even an identifier already present.
    if (!FSorted) {
        item = Add();
    } else {
        int index = 0;
        // Sorted mode returns the existing item for a repeated identifier and inserts a new one at
        // the place FindID reports.
        if (FindID(ID, index)) return Items(index);
        item = static_cast<TqvStringsCollectionItem *>(Insert(index));
    }
    item->SetID(ID);
    return item;
}

bool TqvStringsCollection::FindID(const QString &ID, int &Index) const
{
    return qvBinarySearch(
            Count(), [&](int i) { return CompareText(Items(i)->ID(), ID); }, Index);
}

int TqvStringsCollection::GetIDIndex(const QString &ID) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameText(Items(i)->ID(), ID)) return i;
    return -1;
}

QString TqvStringsCollection::ItemTranslation(int Index, int LangIndex) const
{
    const TqvStringsCollectionItem *item = Items(Index);
    QString text = item->Value(LangIndex);
    // An empty text falls back to the owner's translation memory, looked up by the item's
    // first-language text with LangIndex + 1, the language's 1-based number.
    if (text.isEmpty() && FOwner) FOwner->MemoryTranslation(item->Value(0), LangIndex + 1, text);
    return text;
}

QString TqvStringsCollection::GetTranslationByID(const QString &ID, int Lang) const
{
    const int m = lowStepSearch(Count(), [&](int i) { return CompareText(Items(i)->ID(), ID); });
    // Lang is 1-based; the item's texts are 0-based.
    return m < 0 ? QString() : ItemTranslation(m, Lang - 1);
}

QString TqvStringsCollection::sortText(const TqvStringsCollectionItem *Item) const
{
    // SortID n sorts by language n, whose text sits at index n - 1.
    const QString text = Item->Value(SortID - 1);
    return FOwner && FOwner->EscapedStrings() ? StrEscapedToString(text) : text;
}

int TqvStringsCollection::findByLang(const QString &Text) const
{
    return lowStepSearch(Count(), [&](int i) { return QString::compare(sortText(Items(i)), Text); });
}

QString TqvStringsCollection::GetTranslationByLang(const QString &Text, int Lang) const
{
    QString result = Text;
    const int m = findByLang(Text);
    if (m >= 0) {
        const TqvStringsCollectionItem *item = Items(m);
        result = item->Value(Lang - 1);
        // In test mode an empty text of any language after the first becomes a test text made from
        // the first-language text.
        if (result.isEmpty() && Lang > 1 && FOwner && FOwner->InTestMode())
            result = FOwner->CreateTestFromString(item->Value(0));
    }
    // Decoding applies to the returned Text too when no item matched.
    return FOwner && FOwner->EscapedStrings() ? StrEscapedToString(result) : result;
}

QString TqvStringsCollection::GetTranslationByLang2(const QString &Text, int Lang) const
{
    const int m = findByLang(Text);
    if (m < 0) return QString();
    const QString result = Items(m)->Value(Lang - 1);
    return FOwner && FOwner->EscapedStrings() ? StrEscapedToString(result) : result;
}

int TqvStringsCollection::SortByID(const TCollectionItem *A, const TCollectionItem *B) const
{
    return CompareText(static_cast<const TqvStringsCollectionItem *>(A)->ID(),
                       static_cast<const TqvStringsCollectionItem *>(B)->ID());
}

int TqvStringsCollection::SortByLang(const TCollectionItem *A, const TCollectionItem *B) const
{
    return QString::compare(sortText(static_cast<const TqvStringsCollectionItem *>(A)),
                            sortText(static_cast<const TqvStringsCollectionItem *>(B)));
}

void TqvStringsCollection::Sort(bool Force)
{
    // Force re-sorts a collection already marked sorted, e.g. after its texts changed.
    if (FSorted && !Force) return;
    if (SortID == 0)
        Sort([this](const TCollectionItem *a, const TCollectionItem *b) { return SortByID(a, b); });
    else
        Sort([this](const TCollectionItem *a, const TCollectionItem *b) { return SortByLang(a, b); });
    FSorted = true;
}
