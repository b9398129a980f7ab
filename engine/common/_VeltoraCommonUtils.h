#pragma once
// Rich texts between a view and a string property, and the rich file format that a
// file name asks for. A rich text is kept as the Base64 text (standard alphabet, "="
// padding, no line breaks) of the rich-text stream of a whole document.

#include "richtext/RichTextStream.h"

#include <QByteArray>
#include <QString>

class QTextDocument;
class TRichTextView;

// Base64 of Data.
QString SafeEncodeRVF(const QByteArray &Data);
// The bytes of the Base64 Text; an empty text gives none. EConvertError for a text
// that is not Base64 or longer than a rich-text stream may be.
QByteArray SafeDecodeRVF(const QString &Text);

// Empties View and loads Data (a rich-text stream) into it, then lays it out.
// ERichTextStreamError leaves the view empty.
void SetControlRVF(TRichTextView *View, const QByteArray &Data);
void SetControlRVF(QTextDocument *Document, const QByteArray &Data);
// The rich-text stream of View's whole document.
QByteArray GetControlRVF(const TRichTextView *View);
QByteArray GetControlRVF(const QTextDocument *Document);
// SetControlRVF(View, SafeDecodeRVF(Text)); a text that is not Base64 leaves the
// view empty as well.
void SetEncodedRVFText(TRichTextView *View, const QString &Text);
void SetEncodedRVFText(QTextDocument *Document, const QString &Text);
// SafeEncodeRVF(GetControlRVF(View)).
QString GetEncodedRVFControlText(const TRichTextView *View);
QString GetEncodedRVFControlText(const QTextDocument *Document);

// The rich file formats a file can be written in.
enum TRichFileFormat
{
    rffText = 0,
    rffHTML = 1,
    rffRTF = 2,
    rffRichTextStream = 3,
    rffDOCX = 4,
    rffMarkdown = 5
};
// By the file name's extension (from its last "."), letter case ignored: ".rvf" the
// rich-text stream, ".rtf", ".docx", ".htm"/".html", the Markdown extensions;
// anything else, no extension included, plain text.
int GetRichFileFormatByFileName(const QString &FileName);
