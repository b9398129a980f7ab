/*
 * Chooses a rich-text format from content and file name, hands reading and writing to the matching
 * format reader or writer, and moves documents into editor documents or onto the clipboard. A file
 * goes readFile, then DetectRichFileFormat, then ReadRichText, which builds a separate document.
 * The "AsEdit" paths then put that document into the target as a single undo step. TLayoutAnew
 * surrounds large insertions so layout restarts afterwards instead of running during the insert.
 */
#include "richtext/formats/RichTextFileFormat.h"

#include "richtext/formats/DocxReader.h"
#include "richtext/formats/DocxWriter.h"
#include "richtext/formats/HtmlFormat.h"
#include "richtext/formats/MarkdownWriter.h"
#include "richtext/formats/RTFToTextFileFunc.h"
#include "richtext/formats/RichTextBuilder.h"
#include "richtext/formats/RichTextPictures.h"
#include "richtext/formats/RtfReader.h"
#include "richtext/formats/RtfWriter.h"
#include "rtl/FileRead.h"
#include "rtl/FileWrite.h"
#include "rtl/SysUtils.h"

#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>

namespace {
// Reading takes the first of these types present; writing puts the same RTF under all three.
const QStringList RtfMimeTypes{QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                               QStringLiteral("text/richtext")};

// One paragraph per line; lines end in LF, CR LF or CR, and the last one's end makes
// no empty paragraph.
std::unique_ptr<TRichTextDocument> fromText(QString Text)
{
    // CR LF is replaced before a lone CR, so it does not become two breaks. "a\r\nb\r" becomes
    // "a\nb\n", then "a\nb": two paragraphs.
    Text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (Text.endsWith(QLatin1Char('\n'))) Text.chop(1);
    auto doc = std::make_unique<TRichTextDocument>();
    // Undo is off, so loading the text is not recorded as a step that could be undone.
    doc->setUndoRedoEnabled(false);
    doc->setPlainText(Text);
    return doc;
}
QByteArray readFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ERichTextFormatError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    // The size is checked before anything is read. Reading is also capped at the same limit.
    if (file.size() > RichTextFormatLimits::MaxFileSize)
        throw ERichTextFormatError(QStringLiteral("The file \"%1\" is larger than %2 MB.")
                                           .arg(FileName)
                                           .arg(RichTextFormatLimits::MaxFileSize / (1024 * 1024)));
    const QByteArray data = ReadAtMost(file, RichTextFormatLimits::MaxFileSize);
    // Errors are checked after the read, so a short read is reported rather than returned as a
    // truncated file.
    if (file.error() != QFileDevice::NoError)
        throw ERichTextFormatError(QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, file.errorString()));
    return data;
}
} // namespace

TRichFileFormat DetectRichFileFormat(const QByteArray &Data, const QString &FileName)
{
    // Content is checked first, from most to least specific. The file name decides only DOCX, HTML
    // and Markdown, and only after the stream and RTF magic have not matched.
    if (RichTextStream::IsRichTextStream(Data)) return rffRichTextStream;
    if (RtfReader::IsRtf(Data)) return rffRTF;
    // With no name, the name test yields text and so settles nothing.
    const int byName = FileName.isEmpty() ? rffText : GetRichFileFormatByFileName(FileName);
    // Any zip is read as DOCX (a damaged one is reported, never shown as text), and so
    // is a file named so.
    if (DocxReader::IsDocx(Data) || Data.startsWith("PK\x03\x04") || byName == rffDOCX) return rffDOCX;
    if (HtmlFormat::IsHtml(Data) || byName == rffHTML) return rffHTML;
    if (byName == rffMarkdown) return rffMarkdown;
    return rffText;
}

QString DecodePlainText(const QByteArray &Data)
{
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(Data)) {
        QStringDecoder decoder(*bom, QStringConverter::Flag::Default); // drops the mark
        return decoder.decode(Data);
    }
    // A single decode over the whole buffer. hasError reports any invalid UTF-8, which sends the
    // bytes to the 8-bit fallback.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(Data);
    if (!utf8.hasError()) return text;
    // A codec looked up by name may be unavailable; in that case Latin-1 decodes every byte
    // instead.
    QStringDecoder windows("windows-1252");
    if (!windows.isValid()) windows = QStringDecoder(QStringDecoder::Latin1);
    return windows.decode(Data);
}

std::unique_ptr<TRichTextDocument> ReadRichText(const QByteArray &Data, TRichFileFormat Format)
{
    // Repeats the file limit for data that did not come from a file, such as the clipboard.
    if (Data.size() > RichTextFormatLimits::MaxFileSize)
        throw ERichTextFormatError(QStringLiteral("The file is larger than %1 MB.")
                                           .arg(RichTextFormatLimits::MaxFileSize / (1024 * 1024)));
    switch (Format) {
    case rffRichTextStream: {
        auto doc = std::make_unique<TRichTextDocument>();
        try {
            RichTextStream::Load(Data, doc.get());
        } catch (const ERichTextStreamError &e) {
            throw ERichTextFormatError(e.Message());
        }
        return doc;
    }
    case rffRTF: return RtfReader::Read(Data);
    case rffDOCX: return DocxReader::Read(Data);
    case rffHTML: return HtmlFormat::Read(Data);
    case rffMarkdown: {
        auto doc = std::make_unique<TRichTextDocument>();
        doc->setUndoRedoEnabled(false);
        // Markdown is always decoded as UTF-8, whatever its bytes claim.
        QStringDecoder utf8(QStringDecoder::Utf8);
        doc->setMarkdown(utf8.decode(Data));
        return doc;
    }
    default: return fromText(DecodePlainText(Data));
    }
}

std::unique_ptr<TRichTextDocument> ReadRichTextFile(const QString &FileName)
{
    const QByteArray data = readFile(FileName);
    return ReadRichText(data, DetectRichFileFormat(data, FileName));
}

TLayoutAnew::TLayoutAnew(QTextDocument *Document) : m_document(Document), m_pageSize(Document->pageSize())
{
    // Only a document that has a page size gets it cleared. A nested instance therefore sees the
    // cleared size, and it changes and restores nothing.
    if (!m_pageSize.isNull()) m_document->setPageSize(QSizeF(0, 0));
}

TLayoutAnew::~TLayoutAnew()
{
    if (!m_pageSize.isNull()) m_document->setPageSize(m_pageSize);
}

void ReadRichTextAsEdit(const QByteArray &Data, TRichFileFormat Format, QTextDocument *Target)
{
    // Only DOCX going into an undo-enabled target is read in place. Every other case builds a
    // separate document first and then replaces the target's text with it.
    if (Format != rffDOCX || !Target->isUndoRedoEnabled()) {
        ReplaceRichTextAsEdit(ReadRichText(Data, Format).get(), Target);
        return;
    }
    // Read straight into Target: a long file is not copied twice more. What a
    // damaged file left there goes again as if never read.
    const TLayoutAnew layout(Target);
    // The undo count and modified flag are saved before reading. If the reader added an undo step,
    // that step is undone, the redo stack is cleared so the partial read cannot be redone, and the
    // modified flag is restored before the error is rethrown.
    const int undoSteps = Target->availableUndoSteps();
    const bool modified = Target->isModified();
    try {
        DocxReader::ReadInto(Data, Target);
    } catch (...) {
        if (Target->availableUndoSteps() > undoSteps) Target->undo();
        Target->clearUndoRedoStacks(QTextDocument::RedoStack);
        Target->setModified(modified);
        throw;
    }
}

void LoadRichTextFileAsEdit(const QString &FileName, QTextDocument *Target)
{
    const QByteArray data = readFile(FileName);
    ReadRichTextAsEdit(data, DetectRichFileFormat(data, FileName), Target);
}

void AssignRichText(const QTextDocument *Source, QTextDocument *Target)
{
    // The stream is loaded into a throwaway document first. Target is loaded only after that load
    // has succeeded.
    const QByteArray stream = RichTextStream::Save(Source);
    try {
        TRichTextDocument check; // a stream that loads here loads into Target as well
        RichTextStream::Load(stream, &check);
    } catch (const ERichTextStreamError &e) {
        throw ERichTextFormatError(e.Message());
    }
    RichTextStream::Load(stream, Target);
}

void ReplaceRichTextAsEdit(QTextDocument *Source, QTextDocument *Target)
{
    // Each picture of Source under a name Target has not given out, so that the text
    // an undo brings back keeps showing its own pictures.
    struct Piece
    {
        int From, To;
        QTextImageFormat Format;
    };
    QList<Piece> pictures;
    // Picture ranges are collected before any format changes, so the walk sees the fragments as
    // they were.
    for (QTextBlock b = Source->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (const QTextFragment f = it.fragment(); f.charFormat().isImageFormat())
                pictures.append({f.position(), f.position() + f.length(), f.charFormat().toImageFormat()});
    QHash<QString, QString> renamed;
    QTextCursor edit(Source);
    edit.beginEditBlock(); // no paragraph of Source is laid out on the way
    for (Piece &p : pictures) {
        // Pictures that share a name share one new name, so each picture is added to Target's
        // resources only once.
        QString &name = renamed[p.Format.name()];
        if (name.isEmpty()) {
            name = RichTextPictures::UnusedName(Target);
            Target->addResource(QTextDocument::ImageResource, QUrl(name),
                                RichTextPictures::Image(Source, p.Format.name()));
        }
        p.Format.setName(name);
        // Only formats change here, so every collected position stays valid for the pictures after
        // it.
        QTextCursor c(Source);
        c.setPosition(p.From);
        c.setPosition(p.To, QTextCursor::KeepAnchor);
        c.setCharFormat(p.Format);
    }
    edit.endEditBlock();
    // The fragment is taken after renaming, so it carries the new names that Target's resources
    // hold.
    const QTextDocumentFragment fragment(Source);
    const TLayoutAnew layout(Target);
    QTextCursor c(Target);
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    // The removal and the insertion share one edit block, so a single undo restores the old text.
    c.removeSelectedText();
    // The first paragraph is the one left: it takes the format of Source's first.
    if (QTextList *list = c.block().textList()) list->remove(c.block());
    // Taking Source's first paragraph's formats lets the fragment's first paragraph merge into
    // this one and keep its look.
    c.setBlockFormat(Source->begin().blockFormat());
    c.setBlockCharFormat(Source->begin().charFormat());
    c.insertFragment(fragment);
    c.endEditBlock();
}

void LoadRichTextFile(const QString &FileName, QTextDocument *Document)
{
    // The whole file becomes a separate document first, so a failed read leaves Document
    // unchanged.
    const std::unique_ptr<TRichTextDocument> doc = ReadRichTextFile(FileName);
    AssignRichText(doc.get(), Document);
}

QByteArray WriteRichText(const QTextDocument *Document, TRichFileFormat Format)
{
    switch (Format) {
    case rffRichTextStream: return RichTextStream::Save(Document);
    case rffRTF: return RtfWriter::Write(Document);
    case rffDOCX: return DocxWriter::Write(Document);
    case rffHTML: return HtmlFormat::Write(Document);
    case rffMarkdown: return MarkdownWriter::Write(Document);
    default: {
        // Plain text is written as UTF-8 with a byte-order mark, wrapped at 80 characters.
        QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::WriteBom);
        return utf8.encode(RichTextToPlainText(Document, 80));
    }
    }
}

void SaveRichTextFile(const QTextDocument *Document, const QString &FileName)
{
    // The format comes from the name alone. The bytes are fully produced before the file is
    // written.
    WriteFileAtomically(FileName, WriteRichText(Document, TRichFileFormat(GetRichFileFormatByFileName(FileName))));
}

std::unique_ptr<TRichTextDocument> ReadRichTextMimeData(const QMimeData *Data, bool AcceptHtml)
{
    const QString streamType = QLatin1String(RichTextStreamMimeType);
    // Our own stream comes first, then RTF, HTML (only when AcceptHtml), text and a picture; the
    // first one present wins.
    if (Data->hasFormat(streamType)) return ReadRichText(Data->data(streamType), rffRichTextStream);
    for (const QString &type : RtfMimeTypes)
        if (Data->hasFormat(type)) return ReadRichText(Data->data(type), rffRTF);
    if (AcceptHtml && Data->hasHtml()) {
        return HtmlFormat::Read(Data->html().toUtf8());
    }
    if (Data->hasText()) return fromText(Data->text());
    if (Data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(Data->imageData());
        auto doc = std::make_unique<TRichTextDocument>();
        doc->setUndoRedoEnabled(false);
        TRichTextPictureSink pictures(doc.get());
        QSize size;
        // A null image yields an empty name, as does a picture Add refuses. Either case is
        // reported as an error.
        const QString name = image.isNull() ? QString() : pictures.Add(RichTextPictures::Png(image), &size);
        if (name.isEmpty()) throw ERichTextFormatError(QStringLiteral("The picture is larger than a rich text takes."));
        TRichTextBuilder builder(doc.get());
        builder.AddPicture(name, size.width(), size.height(), QTextCharFormat());
        builder.EndParagraph(QTextBlockFormat(), QTextCharFormat());
        return doc;
    }
    return nullptr;
}

void WriteRichTextMimeData(const QTextDocument *Document, QMimeData *Data)
{
    // All four forms are put on the data, so each receiver can take the richest form it reads.
    Data->setData(QLatin1String(RichTextStreamMimeType), RichTextStream::Save(Document));
    const QByteArray rtf = RtfWriter::Write(Document);
    for (const QString &type : RtfMimeTypes) Data->setData(type, rtf);
    Data->setHtml(QString::fromUtf8(HtmlFormat::Write(Document)));
    // With INT_MAX as the width, no paragraph is wrapped in practice.
    Data->setText(RichTextToPlainText(Document, INT_MAX));
}
