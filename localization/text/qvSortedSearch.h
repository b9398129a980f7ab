#pragma once
// Binary search over a sorted sequence, for the sorted tables of the engine.

// Cmp(i) compares entry i with the wanted value (below 0, 0, above 0). True and the
// index of an equal entry, else false and the index where it would be inserted.
template <typename Cmp>
bool qvBinarySearch(int Count, Cmp cmp, int &Index)
{
    int lo = 0, hi = Count - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = cmp(mid);
        if (c == 0) {
            Index = mid;
            return true;
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    Index = lo;
    return false;
}
