#include "text/qvTextSearch.h"

#include <QStringMatcher>
#include <cstring>

int SearchBM(const QString &Pattern, const QString &Text)
{
    if (Pattern.isEmpty()) return 0;
    // QStringMatcher is a Boyer-Moore search: lists are searched as one long text.
    const QStringMatcher matcher(Pattern, Qt::CaseSensitive);
    return int(matcher.indexIn(Text)) + 1;
}

bool CompareArrs(const QByteArray &A, const QByteArray &B, int Count)
{
    if (Count <= 0) return true;
    if (Count > A.size() || Count > B.size()) return false;
    return std::memcmp(A.constData(), B.constData(), size_t(Count)) == 0;
}
