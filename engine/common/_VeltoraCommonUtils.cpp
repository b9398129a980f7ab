/*
 * Moves rich texts between documents or rich-text views and Base64 strings through the rich-text
 * stream, and picks a rich file format from a file name. The view overloads delegate to the
 * document overloads and then lay the view out again through reloadView. The encoded forms wrap
 * the stream bytes with SafeEncodeRVF and SafeDecodeRVF.
 */
#include "common/_VeltoraCommonUtils.h"

#include "common/_VeltoraUtils.h"
#include "controls/RichTextView.h"

#include <QTextDocument>

QString SafeEncodeRVF(const QByteArray &Data) { return QString::fromLatin1(Data.toBase64()); }

QByteArray SafeDecodeRVF(const QString &Text)
{
    // Every 4 Base64 characters give at most 3 bytes, so the size is checked before any decoding;
    // for example, 4,000,000 characters estimate 3,000,000 bytes. The message shows the limit in
    // whole megabytes.
    if (Text.size() / 4 * 3 > RichTextStream::MaxStreamSize)
        throw EConvertError(QStringLiteral("The rich text is larger than %1 MB.")
                                    .arg(RichTextStream::MaxStreamSize / (1024 * 1024)));
    const std::optional<QByteArray> data = DecodeBase64Lines({Text});
    if (!data) throw EConvertError(QStringLiteral("The rich text is not valid Base64."));
    return *data;
}

void SetControlRVF(QTextDocument *Document, const QByteArray &Data) { RichTextStream::Load(Data, Document); }

namespace {
// Runs Load on View's document, then lays the view out again however Load ends.
template <typename F>
void reloadView(TRichTextView *View, F &&Load)
{
    // Format runs on both paths, so the view is laid out for whatever Load left in the document
    // before the error is rethrown.
    try {
        Load(View->Document());
    } catch (...) {
        View->Format();
        throw;
    }
    View->Format();
}
} // namespace

void SetControlRVF(TRichTextView *View, const QByteArray &Data)
{
    reloadView(View, [&](QTextDocument *Document) { SetControlRVF(Document, Data); });
}

QByteArray GetControlRVF(const QTextDocument *Document) { return RichTextStream::Save(Document); }

QByteArray GetControlRVF(const TRichTextView *View) { return GetControlRVF(View->Document()); }

void SetEncodedRVFText(QTextDocument *Document, const QString &Text)
{
    QByteArray data;
    try {
        data = SafeDecodeRVF(Text);
    } catch (...) {
        // A text that fails to decode clears the document before rethrowing, so the old content
        // does not stay on show.
        Document->clear();
        throw;
    }
    SetControlRVF(Document, data);
}

void SetEncodedRVFText(TRichTextView *View, const QString &Text)
{
    reloadView(View, [&](QTextDocument *Document) { SetEncodedRVFText(Document, Text); });
}

QString GetEncodedRVFControlText(const QTextDocument *Document) { return SafeEncodeRVF(GetControlRVF(Document)); }

QString GetEncodedRVFControlText(const TRichTextView *View) { return GetEncodedRVFControlText(View->Document()); }

int GetRichFileFormatByFileName(const QString &FileName)
{
    const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return rffText;
    // Example: "Notes.MD" gives ".md" and so Markdown. "/a.b/readme" gives ".b/readme", which
    // matches nothing and falls back to plain text.
    const QString ext = FileName.mid(dot).toLower();
    if (ext == QLatin1String(".rvf")) return rffRichTextStream;
    if (ext == QLatin1String(".rtf")) return rffRTF;
    if (ext == QLatin1String(".docx")) return rffDOCX;
    if (ext == QLatin1String(".htm") || ext == QLatin1String(".html")) return rffHTML;
    for (const char *md : {".markdown", ".mdown", ".mkdn", ".md", ".mkd", ".mdwn", ".mdtxt"})
        if (ext == QLatin1String(md)) return rffMarkdown;
    return rffText;
}
