#pragma once
// What the RTF and DOCX writers read of a document the same way: the effective font
// of a run, the lists in order, a list's marker and the runs of a paragraph with
// their links.

#include <QList>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextListFormat>

class QTextDocument;
class QTextList;

namespace RichTextWalk {
// The family and size (points) a run shows: its own, else the document's.
QString FontFamily(const QTextDocument *Document, const QTextCharFormat &Format);
double FontPointSize(const QTextDocument *Document, const QTextCharFormat &Format);
// The lists of Document in the order their first paragraphs come.
QList<QTextList *> Lists(const QTextDocument *Document);
// The number a list's first item has.
int ListStart(const QTextListFormat &Format);
// Where a list's marker stands in its space: 0 left, 1 right, 2 centre.
int ListMarkerAlignment(const QTextListFormat &Format);
// The first level's indents in pixels when the list names them: the text's, and the
// marker's hanging from it (text indent minus marker indent).
struct ListIndents
{
    bool Known = false;
    int Left = 0, Hanging = 0;
};
ListIndents FirstLevelIndents(const QTextListFormat &Format);
// A list's level: 0 for its indent 1.
int ListLevel(const QTextListFormat &Format);
// A paragraph's pieces: text runs and pictures, with the link each belongs to.
struct Run
{
    QString Text; // U+FFFC for a picture
    QTextCharFormat Format;
    QString Href; // empty for no link
};
// The runs of a paragraph grouped by the link they belong to, in order; a group
// without a link has an empty Href.
struct Link
{
    QString Href;
    QList<Run> Runs;
};
QList<Link> Links(const QTextBlock &Block);
} // namespace RichTextWalk
