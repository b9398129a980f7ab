/*
 * Keeps one section's pairs in a list sorted by key with CompareText. Add gets its insertion point
 * from the binary search in Find, so the order holds without re-sorting. Delete and SetValue go
 * through the bounds-checked at.
 */
#include "text/MemIniEntry.h"

void TMemIniEntry::Add(const QString &Text)
{
    const qsizetype eq = Text.indexOf('=');
    if (eq < 0)
        Add(Text, QString());
    else
        Add(Text.left(eq), Text.mid(eq + 1));
}

void TMemIniEntry::Add(const QString &Key, const QString &Value)
{
    int index = 0;
    Find(Key, index);
    // Find leaves index at the first equal key, so a duplicate goes in before the keys already
    // equal to it.
    FPairs.insert(index, Pair{Key, Value});
}

bool TMemIniEntry::Find(const QString &Key, int &Index) const
{
    // Lower bound: with duplicates the first equal key is found.
    int lo = 0, hi = int(FPairs.size()) - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareText(FPairs.at(mid).Key, Key);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) found = true;
        }
    }
    // For keys "a", "b", "b", "c" and Key "b", lo stops at 1, the first "b".
    Index = lo;
    return found;
}

const TMemIniEntry::Pair &TMemIniEntry::at(int Index) const
{
    if (Index < 0 || Index >= FPairs.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FPairs.at(Index);
}

void TMemIniEntry::Delete(int Index)
{
    // Called only for its EListError on a bad index.
    at(Index);
    FPairs.removeAt(Index);
}

void TMemIniEntry::SetValue(int Index, const QString &Text)
{
    at(Index);
    FPairs[Index].Value = Text;
}

void TMemIniEntry::Assign(const TPersistent *Source)
{
    if (auto *lines = qobject_cast<const TStrings *>(Source)) {
        Clear();
        for (const QString &line : lines->Lines()) Add(line);
        return;
    }
    TPersistent::Assign(Source);
}
