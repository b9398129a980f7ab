// Detection by content, text decoding and export bytes with their preambles, HTML
// with embedded pictures, Markdown, clipboard data, loads that change nothing until
// they succeed and saves that never leave half a file.
#include "FormatsTestSupport.h"
#include "TestSupport.h"

#include "richtext/formats/DocxWriter.h"
#include "richtext/formats/HtmlFormat.h"
#include "richtext/formats/RTFToTextFileFunc.h"
#include "richtext/formats/RichTextFileFormat.h"
#include "richtext/formats/RichTextPictures.h"
#include "richtext/formats/RichTextWalk.h"
#include "rtl/FileWrite.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QMimeData>
#include <QTextCursor>
#include <QTextList>
#include <QUrl>

using namespace FormatsTest;

namespace {

// Each row pairs bytes with a file name, and the content decides the format: RTF bytes named
// a.docx detect as RTF, and DOCX bytes named a.rtf detect as DOCX. The name is used only where the
// content is ambiguous. "# Title" is Markdown under .md and text under .txt, and a bare "<p>"
// fragment counts as HTML under .htm. A UTF-8 byte-order mark and blanks before "{\rtf1" still
// give RTF. A zip signature, or a .docx name, gives DOCX even when the bytes are no zip.
TEST(FileFormats, DetectsByContentWithTheNameAsHint)
{
    TRichTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("x"));
    struct Row
    {
        QByteArray Data;
        const char *Name;
        TRichFileFormat Expected;
    } rows[] = {
            {RichTextStream::Save(&doc), "a.txt", rffRichTextStream},
            {"{\\rtf1 x}", "a.docx", rffRTF},
            {"\xEF\xBB\xBF  {\\rtf1 x}", "", rffRTF},
            {DocxWriter::Write(&doc), "a.rtf", rffDOCX},
            {"<!DOCTYPE html><p>x</p>", "", rffHTML},
            {"  <HTML><body>x", "a.txt", rffHTML},
            {"<p>fragment</p>", "page.htm", rffHTML},
            {"# Title", "notes.md", rffMarkdown},
            {"# Title", "notes.txt", rffText},
            // A damaged zip is reported by the DOCX reader, never shown as text.
            {"PK\x03\x04 no zip", "a.docx", rffDOCX},
            {"PK\x03\x04 no zip", "a.txt", rffDOCX},
            {"not even a zip", "a.docx", rffDOCX},
            {"plain", "", rffText},
    };
    // The first 20 bytes of the row are printed on failure to show which row broke.
    for (const Row &row : rows)
        EXPECT_EQ(DetectRichFileFormat(row.Data, QString::fromLatin1(row.Name)), row.Expected)
                << row.Data.left(20).toStdString();
}

// Decoding follows a fixed order: a byte-order mark first (EF BB BF, FF FE for UTF-16 LE, FE FF
// for UTF-16 BE), then valid UTF-8, then Windows-1252.
TEST(FileFormats, DecodesTextByMarkThenUtf8ThenWindows1252)
{
    EXPECT_EQ(DecodePlainText("\xEF\xBB\xBFH\xC3\xA9"), QStringLiteral("H\u00e9"));
    // The explicit length 6 keeps the zero bytes of UTF-16, where the char pointer constructor
    // would stop at the first zero.
    EXPECT_EQ(DecodePlainText(QByteArray("\xFF\xFEH\x00\xE9\x00", 6)), QStringLiteral("H\u00e9"));
    EXPECT_EQ(DecodePlainText(QByteArray("\xFE\xFF\x00H\x00\xE9", 6)), QStringLiteral("H\u00e9"));
    EXPECT_EQ(DecodePlainText("H\xC3\xA9"), QStringLiteral("H\u00e9"));
    // "H\xE9 \x80" is not valid UTF-8 because E9 opens a three-byte sequence and a blank follows
    // it. It therefore falls to Windows-1252, where E9 is é and 80 is the euro sign; Latin-1 would
    // have given U+0080 instead.
    EXPECT_EQ(DecodePlainText("H\xE9 \x80"), QStringLiteral("H\u00e9 \u20ac"));
    // Lines end in LF, CR LF or CR; the last line's end makes no empty paragraph.
    EXPECT_EQ(Paragraphs(*ReadRichText("a\r\nb\rc\nd\r\n", rffText)),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
}

// One paragraph "Hé" is written in three encodings. UTF-8 gets EF BB BF then C3 A9, UTF-16LE gets
// FF FE then E9 00, and Latin1 gets no preamble and a single E9. Each paragraph ends in a newline,
// which is 0A 00 in UTF-16LE.
TEST(TextExport, WritesThePreambleThenTheText)
{
    TRichTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("H\u00e9"));
    struct Row
    {
        QStringConverter::Encoding Encoding;
        QByteArray Bytes;
    } rows[] = {
            {QStringConverter::Utf8, QByteArray("\xEF\xBB\xBFH\xC3\xA9\n")},
            {QStringConverter::Utf16LE, QByteArray("\xFF\xFEH\x00\xE9\x00\n\x00", 8)},
            {QStringConverter::Latin1, QByteArray("H\xE9\n")},
    };
    for (const Row &row : rows) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(SaveEncodedTextToStream(&doc, QString(), &buffer, row.Encoding));
        // Comparing spaced hex strings makes a failure show the first differing byte.
        EXPECT_EQ(out.toHex(' '), row.Bytes.toHex(' ')) << row.Encoding;
    }
}

// The first paragraph is 50 a, a blank, 50 b, a blank and 100 c. "a… b…" is 101 characters, over
// 80, so the line breaks at the first blank, and likewise after the b's. The 100 c have no blank,
// so they are cut hard after 80, leaving 20. Decimal list items get "1. " and "2. ". The U+2028
// line separator inside an item becomes a plain newline with no marker.
TEST(TextExport, WrapsAtEightyAndWritesListMarkers)
{
    TRichTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QString(50, QLatin1Char('a')) + QLatin1Char(' ') + QString(50, QLatin1Char('b')) + QLatin1Char(' ') +
                 QString(100, QLatin1Char('c')));
    c.insertBlock();
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    c.createList(numbers);
    c.insertText(QStringLiteral("one"));
    c.insertBlock();
    c.insertText(QStringLiteral("two\u2028more"));
    EXPECT_EQ(RichTextToPlainText(&doc),
              QString(50, QLatin1Char('a')) + QLatin1Char('\n') + QString(50, QLatin1Char('b')) + QLatin1Char('\n') +
                      QString(80, QLatin1Char('c')) + QLatin1Char('\n') + QString(20, QLatin1Char('c')) +
                      QStringLiteral("\n1. one\n2. two\nmore\n"));
}

// Saving into a folder that does not exist must throw: the plain-text save throws
// ERichTextFormatError, and SaveRichTextFile throws EFileWriteError for every extension.
TEST(TextExport, SavesAtomicallyAndReportsFailure)
{
    TRichTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("new"));
    const QString dir = TestSupport::NewTempDir();
    EXPECT_THROW(SaveEncodedTextToFile(&doc, dir + QStringLiteral("/missing/x.txt"), QStringConverter::Utf8),
                 ERichTextFormatError);
    for (const char *name : {"/a.txt", "/a.rtf", "/a.docx", "/a.html", "/a.md", "/a.rvf"})
        EXPECT_THROW(SaveRichTextFile(&doc, dir + QStringLiteral("/missing") + QLatin1String(name)), EFileWriteError);
    // Saving over an existing file replaces it whole.
    const QString path = dir + QStringLiteral("/keep.txt");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old content is longer than the new, so any leftover tail after "new\n" would fail the
    // byte comparison below.
    old.write("old content that is longer");
    old.close();
    SaveRichTextFile(&doc, path);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // A .txt save through SaveRichTextFile writes UTF-8 with its byte-order mark and ends the
    // paragraph with a newline.
    EXPECT_EQ(saved.readAll(), QByteArray("\xEF\xBB\xBFnew\n"));
}

TEST(FileFormats, LoadChangesNothingUntilItSucceeds)
{
    TRichTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("kept"));
    const QString dir = TestSupport::NewTempDir();
    QFile bad(dir + QStringLiteral("/bad.rtf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // A thousand groups opened and never closed make the file unreadable as RTF.
    bad.write("{\\rtf1 " + QByteArray(1000, '{'));
    bad.close();
    EXPECT_THROW(LoadRichTextFile(bad.fileName(), &doc), ERichTextFormatError);
    EXPECT_THROW(LoadRichTextFile(dir + QStringLiteral("/none.rtf"), &doc), ERichTextFormatError);
    // Neither failed load, the bad file nor the missing one, may touch the document's text.
    EXPECT_EQ(Paragraphs(doc), QStringList{QStringLiteral("kept")});

    // Every saved format loads back with its text.
    for (const char *name : {"/b.rtf", "/b.docx", "/b.html", "/b.md", "/b.rvf", "/b.txt"}) {
        const QString path = dir + QLatin1String(name);
        SaveRichTextFile(&doc, path);
        TRichTextDocument again;
        LoadRichTextFile(path, &again);
        EXPECT_EQ(Paragraphs(again), QStringList{QStringLiteral("kept")}) << name;
    }
}

// Writing HTML replaces the internal "picture:0" name with an inline base64 PNG data URL, and
// reading turns it back into an image resource of the same 4 x 2 size. The second part feeds a
// style sheet link and images by file URL and by bare path. None of them may be loaded, but the
// link's target is kept.
TEST(FileFormats, HtmlEmbedsPicturesAndFetchesNothing)
{
    TRichTextDocument doc;
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture:0")), Picture(4, 2));
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("see "));
    QTextImageFormat image;
    image.setName(QStringLiteral("picture:0"));
    c.insertImage(image);
    const QByteArray html = HtmlFormat::Write(&doc);
    EXPECT_TRUE(html.contains("src=\"data:image/png;base64,")) << html.toStdString();
    EXPECT_FALSE(html.contains("picture:0"));
    const auto read = HtmlFormat::Read(html);
    QImage back;
    // This walks the fragments of the first block, which is the only block here. Whatever name the
    // reader gives the image must resolve to the decoded picture.
    for (auto it = read->begin().begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat())
            back = read->resource(QTextDocument::ImageResource, QUrl(it.fragment().charFormat().toImageFormat().name()))
                           .value<QImage>();
    }
    EXPECT_EQ(back.size(), QSize(4, 2));

    // A picture or style sheet elsewhere, even a readable local file, is not read.
    const QString local = TestSupport::NewTempDir() + QStringLiteral("/local.png");
    // The local picture really exists and is readable, so an invalid resource below shows the
    // reader did not load it, rather than that the load failed.
    ASSERT_TRUE(Picture(3, 3).save(local));
    const QByteArray outside = "<html><head><link rel=\"stylesheet\" href=\"file://" + local.toUtf8() +
                               "\"></head><body><img src=\"file://" + local.toUtf8() + "\"><img src=\"" +
                               local.toUtf8() + "\"><a href=\"https://example.com\">x</a></body></html>";
    const auto foreign = HtmlFormat::Read(outside);
    for (auto it = foreign->begin().begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat())
            EXPECT_FALSE(foreign->resource(QTextDocument::ImageResource,
                                           QUrl(it.fragment().charFormat().toImageFormat().name()))
                                 .isValid());
    }
    // Links are kept as targets only; nothing is fetched for them.
    EXPECT_EQ(FormatOf(*foreign, QStringLiteral("x")).anchorHref(), QStringLiteral("https://example.com"));
}

// The Markdown round trip must keep bold as QFont::Bold and write "**" and "*" again. The list
// must survive a second read.
TEST(FileFormats, MarkdownKeepsEmphasisAndLists)
{
    const auto doc = ReadRichText("Some **bold** and *italic*.\n\n- apple\n- berry\n", rffMarkdown);
    EXPECT_EQ(FormatOf(*doc, QStringLiteral("bold")).fontWeight(), QFont::Bold);
    const QByteArray again = WriteRichText(doc.get(), rffMarkdown);
    EXPECT_TRUE(again.contains("**bold**")) << again.toStdString();
    EXPECT_TRUE(again.contains("*italic*"));
    EXPECT_TRUE(BlockOf(*ReadRichText(again, rffMarkdown), QStringLiteral("berry")).textList()) << again.toStdString();
}

// The long line is over 80 characters and must stay one line, with its literal stars escaped.
// Underline has no Markdown syntax, so it is written as "<u>…</u>". Pictures go inline as data
// URLs. A list starting at 5 numbers "5." and "6.".
TEST(FileFormats, MarkdownKeepsWordsWholeUnderlinePicturesAndFirstNumbers)
{
    TRichTextDocument doc;
    QTextCursor c(&doc);
    const QString longLine = QStringLiteral("Water is H2O and salt is NaCl; ") + QString(60, QLatin1Char('x')) +
                             QStringLiteral(" and \u6f22\u5b57\u6f22\u5b57 stay on one line with *stars* kept.");
    c.insertText(longLine);
    c.insertBlock();
    QTextCharFormat under;
    under.setFontUnderline(true);
    c.insertText(QStringLiteral("marked"), under);
    c.insertText(QStringLiteral(" "), QTextCharFormat());
    TRichTextPictureSink pictures(&doc);
    QTextImageFormat picture;
    picture.setName(pictures.Add(RichTextPictures::Png(Picture(4, 3))));
    c.insertImage(picture);
    c.insertBlock();
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    // ListStartFrom carries the first number of the list; HTML writes it as the ol start
    // attribute.
    numbers.setProperty(RichTextProperty::ListStartFrom, 5);
    c.createList(numbers);
    c.insertText(QStringLiteral("five"));
    c.insertBlock();
    c.insertText(QStringLiteral("six"));

    const QString md = QString::fromUtf8(WriteRichText(&doc, rffMarkdown));
    const QStringList lines = md.split(QLatin1Char('\n'));
    // Escaping each "*" as "\*" keeps "*stars*" from being read back as italics. The read at 234
    // must give the original text with plain stars.
    EXPECT_TRUE(lines.contains(QString(longLine).replace(QLatin1Char('*'), QLatin1String("\\*")))) << md.toStdString();
    EXPECT_TRUE(md.contains(QStringLiteral("<u>marked</u> ![](data:image/png;base64,"))) << md.toStdString();
    EXPECT_TRUE(md.contains(QStringLiteral("5. five\n6. six\n"))) << md.toStdString();
    const auto back = ReadRichText(md.toUtf8(), rffMarkdown);
    EXPECT_EQ(Paragraphs(*back).value(0), longLine);
    EXPECT_TRUE(FormatOf(*back, QStringLiteral("marked")).fontUnderline());
    // "<u>" must map to underline and not to emphasis.
    EXPECT_FALSE(FormatOf(*back, QStringLiteral("marked")).fontItalic());

    const QByteArray html = WriteRichText(&doc, rffHTML);
    EXPECT_TRUE(html.contains("<ol start=\"5\""));
    EXPECT_EQ(
            RichTextWalk::ListStart(BlockOf(*ReadRichText(html, rffHTML), QStringLiteral("six")).textList()->format()),
            5);
}

// The document holds blocks with heading levels 1, 2 and 0. Each format is checked for its own
// marker: an \outlinelevel control in RTF, h2 in HTML and "#" lines in Markdown. Every level must
// then read back unchanged.
TEST(FileFormats, HeadingsAreWrittenAndReadAsHeadings)
{
    TRichTextDocument doc;
    QTextCursor c(&doc);
    for (int level : {1, 2, 0}) {
        // An empty document already has one block, so only the second and third passes insert one.
        if (level != 1) c.insertBlock();
        QTextBlockFormat f;
        // Level 0 leaves the default block format, which reads back as heading level 0.
        if (level) f.setHeadingLevel(level);
        c.setBlockFormat(f);
        c.insertText(level ? QStringLiteral("Heading %1").arg(level) : QStringLiteral("Body text"));
    }
    for (TRichFileFormat format : {rffRTF, rffDOCX, rffHTML, rffMarkdown}) {
        SCOPED_TRACE(format);
        const QByteArray data = WriteRichText(&doc, format);
        if (format == rffRTF) EXPECT_TRUE(data.contains("\\outlinelevel1"));
        if (format == rffHTML) EXPECT_TRUE(data.contains("<h2"));
        if (format == rffMarkdown) EXPECT_TRUE(data.startsWith("# Heading 1\n\n## Heading 2\n")) << data.toStdString();
        const auto back = ReadRichText(data, format);
        EXPECT_EQ(BlockOf(*back, QStringLiteral("Heading 1")).blockFormat().headingLevel(), 1);
        EXPECT_EQ(BlockOf(*back, QStringLiteral("Heading 2")).blockFormat().headingLevel(), 2);
        EXPECT_EQ(BlockOf(*back, QStringLiteral("Body text")).blockFormat().headingLevel(), 0);
    }
}

// Writing fills our own stream type, RTF, HTML and plain text, and reading the full set keeps the
// bold from the richest data. RTF is preferred over plain text. With both HTML and text present,
// the second argument picks HTML when true and text when false. A bare image becomes resource
// "picture:0", and data with no known format gives null.
TEST(FileFormats, ClipboardCarriesEveryFormatAndPrefersOurs)
{
    TRichTextDocument doc;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCursor(&doc).insertText(QStringLiteral("copied"), bold);
    QMimeData data;
    WriteRichTextMimeData(&doc, &data);
    EXPECT_TRUE(data.hasFormat(QLatin1String(RichTextStreamMimeType)));
    EXPECT_TRUE(data.hasFormat(QStringLiteral("text/rtf")));
    EXPECT_TRUE(data.hasHtml());
    // The plain-text copy ends its paragraph with a newline, as text export does.
    EXPECT_EQ(data.text(), QStringLiteral("copied\n"));
    EXPECT_EQ(FormatOf(*ReadRichTextMimeData(&data, false), QStringLiteral("copied")).fontWeight(), QFont::Bold);

    QMimeData rtfOnly;
    rtfOnly.setData(QStringLiteral("text/rtf"), "{\\rtf1 {\\i pasted}}");
    rtfOnly.setText(QStringLiteral("other"));
    EXPECT_TRUE(FormatOf(*ReadRichTextMimeData(&rtfOnly, false), QStringLiteral("pasted")).fontItalic());

    QMimeData htmlAndText;
    htmlAndText.setHtml(QStringLiteral("<b>html</b>"));
    htmlAndText.setText(QStringLiteral("text"));
    EXPECT_EQ(Paragraphs(*ReadRichTextMimeData(&htmlAndText, true)), QStringList{QStringLiteral("html")});
    EXPECT_EQ(Paragraphs(*ReadRichTextMimeData(&htmlAndText, false)), QStringList{QStringLiteral("text")});

    QMimeData picture;
    picture.setImageData(Picture(5, 5));
    EXPECT_EQ(ReadRichTextMimeData(&picture, false)
                      ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture:0")))
                      .value<QImage>()
                      .size(),
              QSize(5, 5));
    QMimeData empty;
    EXPECT_EQ(ReadRichTextMimeData(&empty, true), nullptr);
}
} // namespace
