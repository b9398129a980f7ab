#pragma once
// Plain searches the text lookup uses on whole lists joined into one text.

#include <QByteArray>
#include <QString>

// 1-based position of the first occurrence of Pattern in Text; 0 when absent or empty.
int SearchBM(const QString &Pattern, const QString &Text);
// True when the first Count bytes of A and B are equal (Count <= 0 gives true; a
// Count beyond either array gives false).
bool CompareArrs(const QByteArray &A, const QByteArray &B, int Count);
