#pragma once
// Builds a document paragraph by paragraph, as the readers of the file formats find
// its text: runs of text and pictures, then the paragraph's own properties and list.

#include <QHash>
#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextListFormat>

class QTextDocument;
class QTextList;

class TRichTextBuilder
{
public:
    // The document is built as one edit: nothing is laid out while it grows (a cursor
    // moved outside an edit lays its paragraph out), and once when the edit ends.
    // With ReplaceText, the edit first removes the text Document holds.
    explicit TRichTextBuilder(QTextDocument *Document, bool ReplaceText = false);
    ~TRichTextBuilder();
    TRichTextBuilder(const TRichTextBuilder &) = delete;
    TRichTextBuilder &operator=(const TRichTextBuilder &) = delete;

    // Text of the current paragraph. Paragraph breaks in Text become line breaks.
    void AddText(const QString &Text, const QTextCharFormat &Format);
    // A picture added to the document as Name, shown Width x Height pixels (0: its own size).
    void AddPicture(const QString &Name, double Width, double Height, QTextCharFormat Format);
    // Ends the current paragraph. Paragraphs with the same ListKey belong to one list,
    // made with List's format when its key first comes; an empty key is no list.
    // Bulleted paragraphs of one key that a paragraph in no list parts make lists of
    // their own.
    // MarkFormat is the paragraph's own character format (what an empty one shows).
    void EndParagraph(const QTextBlockFormat &Format, const QTextCharFormat &MarkFormat,
                      const QString &ListKey = QString(), const QTextListFormat &List = QTextListFormat());
    // Whether the current paragraph holds anything yet.
    bool HasContent() const { return !FRuns.isEmpty(); }

private:
    struct Run
    {
        QString Text;
        QTextCharFormat Format;
    };
    QTextDocument *FDocument;
    QTextCursor FCursor;
    QList<Run> FRuns;
    struct TOpenList
    {
        QTextList *List = nullptr;
        qint64 PlainParagraphs = 0; // m_plainParagraphs when it last grew
    };
    QHash<QString, TOpenList> FLists;
    qint64 FParagraphs = 0;
    qint64 m_plainParagraphs = 0; // paragraphs in no list so far
};
