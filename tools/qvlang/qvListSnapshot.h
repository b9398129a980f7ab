#pragma once
// A translation component's lists and extended items at one moment, in a readable
// form: every line shown as its key and its texts ("Button1.Text = "OK", "Ja""), so
// that what list building or a merge changed can be shown line by line.

#include "text/qvConsts.h"

#include <QList>
#include <QString>
#include <QStringList>

class TqvCustomLang;

class TqvListSnapshot
{
public:
    explicit TqvListSnapshot(const TqvCustomLang *Lang);

    // "- <list>: <line>" for each line gone and "+ <list>: <line>" for each line new,
    // list by list in the lists' order; empty when nothing changed.
    QStringList DiffTo(const TqvListSnapshot &After) const;
    // "[<list>]" and its lines, for every list that has lines.
    QStringList Dump() const;

private:
    struct List
    {
        QString Name;
        QStringList Lines;
    };
    QList<List> FLists;
};

// A text in double quotes, with \, " and line breaks escaped (\r, \n).
QString qvQuoted(QString Text);
// A stored line shown as its key, " = " and its texts quoted and separated by ", "
// (line breaks shown as \r and \n).
QString qvDisplayLine(const QString &Line, QChar D);
// The name a list kind is shown with ("Captions", "OtherStrings"; "Extended").
QString qvListDisplayName(TStringsType Kind, bool Extended = false);
