#pragma once
// One section of the in-memory INI store: key and value pairs kept sorted by key
// (letter case ignored), duplicates accepted.

#include "rtl/Classes.h"

#include <QList>

class TMemIniEntry : public TPersistent
{
    Q_OBJECT
public:
    explicit TMemIniEntry(QObject *parent = nullptr) : TPersistent(parent) {}

    // "key=value" split at the first "="; a text without "=" is a key with an empty value.
    void Add(const QString &Text);
    void Add(const QString &Key, const QString &Value);
    // The index of the first key equal to Key (letter case ignored), else false and the
    // index where it would be inserted.
    bool Find(const QString &Key, int &Index) const;
    void Delete(int Index);
    void Clear() { FPairs.clear(); }
    QString getKey(int Index) const { return at(Index).Key; }
    QString GetValue(int Index) const { return at(Index).Value; }
    void SetValue(int Index, const QString &Text);
    QString getEntry(int Index) const { return at(Index).Key + '=' + at(Index).Value; }
    int GetStringCount() const { return int(FPairs.size()); }
    // A string list source replaces the pairs by its lines, each read as "key=value".
    void Assign(const TPersistent *Source) override;

private:
    struct Pair
    {
        QString Key, Value;
    };
    const Pair &at(int Index) const;
    QList<Pair> FPairs;
};
