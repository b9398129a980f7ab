#pragma once
// Rich-text files and clipboard data in every format the rich-text editor loads and
// saves: our rich-text stream, RTF, DOCX, HTML, Markdown and plain text. Formats are
// told apart by content; a file name only settles what content cannot (Markdown,
// or HTML without its tags).
//
// Reading never changes a document until the whole file has been read: each reader
// makes a new document, and only a complete one replaces the old content. Writing a
// file is atomic: a failure leaves the previous file as it was.

#include "common/_VeltoraCommonUtils.h"
#include "richtext/RichTextDocument.h"
#include "richtext/formats/RichTextFormatError.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <memory>

class QMimeData;
class QTextDocument;

// Qt lays out a changed stretch of a document at once, but a new document one screen
// at a time as it is shown (and the rest while the program waits). While this lives,
// the document has no page size, so nothing is laid out while a text goes in; given
// back, the page size starts the layout over as for a new document. A caret moved to
// the start meanwhile keeps a view from laying the whole text out at once to repaint
// where its caret was (at the end of what was read). Nested ones do nothing.
class TLayoutAnew
{
public:
    explicit TLayoutAnew(QTextDocument *Document);
    ~TLayoutAnew();
    TLayoutAnew(const TLayoutAnew &) = delete;
    TLayoutAnew &operator=(const TLayoutAnew &) = delete;

private:
    QTextDocument *m_document;
    QSizeF m_pageSize;
};

// The clipboard and drag-and-drop type of our rich-text stream.
constexpr const char *RichTextStreamMimeType = "application/x-veltora-richtext";

// The format of Data: our stream's magic, "{\rtf", a zip holding word/document.xml,
// HTML, else text (Markdown or HTML when FileName's extension says so).
TRichFileFormat DetectRichFileFormat(const QByteArray &Data, const QString &FileName = QString());
// Text bytes as a string: by their byte-order mark, else as UTF-8 when they are valid
// UTF-8, else as Windows-1252.
QString DecodePlainText(const QByteArray &Data);

// A new document from Data in Format; ERichTextFormatError when it cannot be read.
std::unique_ptr<TRichTextDocument> ReadRichText(const QByteArray &Data, TRichFileFormat Format);
// A new document from the file, its format detected; ERichTextFormatError when the
// file cannot be read or is larger than the readers take.
std::unique_ptr<TRichTextDocument> ReadRichTextFile(const QString &FileName);
// Replaces Target's text with what Data in Format holds, as one edit that one undo
// takes back (as ReplaceRichTextAsEdit does); ERichTextFormatError, with Target as it
// was, when it cannot be read. DOCX is read straight into Target.
void ReadRichTextAsEdit(const QByteArray &Data, TRichFileFormat Format, QTextDocument *Target);
// ReadRichTextAsEdit of the file, its format detected.
void LoadRichTextFileAsEdit(const QString &FileName, QTextDocument *Target);
// Replaces Document's content with the file's, only when the whole file was read.
void LoadRichTextFile(const QString &FileName, QTextDocument *Document);
// Replaces Target's text with Source's as one edit that one undo takes back: its
// paragraphs, lists, links and pictures (under names Target does not use yet).
// Source's pictures are renamed on the way.
void ReplaceRichTextAsEdit(QTextDocument *Source, QTextDocument *Target);
// Replaces Target's content, pictures and lists included, with Source's, as the
// rich-text stream keeps them. ERichTextFormatError, with Target unchanged, when
// Source holds more than a rich text may.
void AssignRichText(const QTextDocument *Source, QTextDocument *Target);

// Document in Format. Text is UTF-8 with its byte-order mark, Markdown UTF-8.
QByteArray WriteRichText(const QTextDocument *Document, TRichFileFormat Format);
// Writes Document into FileName in the format its extension names, atomically;
// EFileWriteError when the file cannot be written (ERichTextFormatError when the format
// cannot be made).
void SaveRichTextFile(const QTextDocument *Document, const QString &FileName);

// A new document from pasted or dropped data: our stream, RTF, HTML (when AcceptHtml),
// text or a picture, the first of those it holds. Null when it holds none of them;
// ERichTextFormatError when the one it holds cannot be read.
std::unique_ptr<TRichTextDocument> ReadRichTextMimeData(const QMimeData *Data, bool AcceptHtml);
// Puts Document on Data as our stream, RTF, HTML and text.
void WriteRichTextMimeData(const QTextDocument *Document, QMimeData *Data);
