// The DOCX reader: properties inherited through styles, numbering, links by
// relationship, anchor and field, embedded pictures; and hostile archives: zip
// bombs, too many entries, document types with entities, linked pictures.
#include "FormatsTestSupport.h"
#include "TestSupport.h"
#include "richtext/formats/DocxReader.h"
#include "richtext/formats/ZipArchive.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTextList>
#include <QUrl>

using namespace FormatsTest;

namespace {

// Namespace declarations for the w:, r:, wp: and a: prefixes, put on every root these tests build,
// so the reader resolves the prefixes to the WordprocessingML, relationship and DrawingML
// namespaces.
const char *const Ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                       "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
                       "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"";

// Wraps Body in a w:document root that carries the declarations; an empty Body gives a document
// with an empty body.
QByteArray documentXml(const QByteArray &Body)
{
    return QByteArray("<?xml version=\"1.0\"?><w:document ") + Ns + "><w:body>" + Body + "</w:body></w:document>";
}

// The relationships part, which maps the r:id values of links and pictures to their targets.
QByteArray rels(const QByteArray &Items)
{
    return "<?xml version=\"1.0\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           Items + "</Relationships>";
}

// Builds a DOCX archive in memory, one zip entry per pair, in the order given.
QByteArray docx(const QList<QPair<QString, QByteArray>> &Entries)
{
    TZipWriter zip;
    for (const auto &[name, data] : Entries) zip.Add(name, data);
    return zip.Finish();
}

// Word gives every bulleted list of a document one numbering. Bullets that a plain
// paragraph parts make lists of their own (Qt's list touches all its items whenever
// one joins, which made long files slow), numbered items stay in one list that
// counts on across the plain paragraph.
TEST(DocxReader, ListsSharingANumberingAcrossPlainParagraphs)
{
    // Two abstract numberings, a bullet one and a decimal one, each reached through its own num:
    // numId 1 gives bullets, numId 2 gives numbers.
    const QByteArray numbering =
            QByteArray("<w:numbering ") + Ns +
            "><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/></w:lvl>"
            "</w:abstractNum><w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:numFmt "
            "w:val=\"decimal\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
            "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num></w:numbering>";
    const auto item = [](const char *NumId, const char *Text) {
        return QByteArray("<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"") + NumId +
               "\"/></w:numPr></w:pPr><w:r><w:t>" + Text + "</w:t></w:r></w:p>";
    };
    // The order is b1 b2 n1 n2 plain b3 n3, so the plain paragraph stands between the two runs of
    // each numbering; that is where the bullets split and the numbers do not.
    const QByteArray body = item("1", "b1") + item("1", "b2") + item("2", "n1") + item("2", "n2") +
                            "<w:p><w:r><w:t>plain</w:t></w:r></w:p>" + item("1", "b3") + item("2", "n3");
    const auto doc = DocxReader::Read(docx({{QStringLiteral("word/document.xml"), documentXml(body)},
                                            {QStringLiteral("word/numbering.xml"), numbering}}));
    const QTextList *before = BlockOf(*doc, QStringLiteral("b1")).textList();
    const QTextList *after = BlockOf(*doc, QStringLiteral("b3")).textList();
    ASSERT_TRUE(before && after);
    EXPECT_EQ(BlockOf(*doc, QStringLiteral("b2")).textList(), before);
    EXPECT_NE(after, before);
    // b3 opens a new list after the plain paragraph, yet keeps the disc style and the indent of
    // the first bulleted list.
    EXPECT_EQ(after->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(after->format().indent(), before->format().indent());
    const QTextList *numbers = BlockOf(*doc, QStringLiteral("n1")).textList();
    ASSERT_TRUE(numbers);
    EXPECT_EQ(BlockOf(*doc, QStringLiteral("n3")).textList(), numbers);
    // itemNumber counts from zero, so 2 means n3 follows n1 and n2 in the same list: the count
    // carries over the plain paragraph.
    EXPECT_EQ(numbers->itemNumber(BlockOf(*doc, QStringLiteral("n3"))), 2);
    EXPECT_FALSE(BlockOf(*doc, QStringLiteral("plain")).textList());
}

TEST(DocxReader, InheritsPropertiesThroughStyles)
{
    // The document defaults give Liberation Sans at sz 22 half-points. Normal adds 120 twips after
    // each paragraph. Heading1 is based on Normal and adds centring, bold, sz 32 and a colour.
    // Emph is a character style that adds only italics.
    const QByteArray styles =
            QByteArray("<w:styles ") + Ns +
            "><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Liberation Sans\"/><w:sz w:val=\"22\"/></w:rPr>"
            "</w:rPrDefault></w:docDefaults>"
            "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:pPr><w:spacing "
            "w:after=\"120\"/></w:pPr></w:style>"
            "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:basedOn w:val=\"Normal\"/><w:pPr><w:jc "
            "w:val=\"center\"/>"
            "</w:pPr><w:rPr><w:b/><w:sz w:val=\"32\"/><w:color w:val=\"1F3864\"/></w:rPr></w:style>"
            "<w:style w:type=\"character\" w:styleId=\"Emph\"><w:rPr><w:i/></w:rPr></w:style></w:styles>";
    // A heading paragraph whose second run turns bold off; a paragraph with an Emph run, a tab, a
    // break and a hidden run; a deleted run; and a one-cell table.
    const QByteArray body =
            "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Title</w:t></w:r>"
            "<w:r><w:rPr><w:b w:val=\"0\"/></w:rPr><w:t xml:space=\"preserve\"> light</w:t></w:r></w:p>"
            "<w:p><w:r><w:rPr><w:rStyle w:val=\"Emph\"/></w:rPr><w:t>body</w:t></w:r><w:r><w:tab/><w:t>x</w:t><w:br/>"
            "<w:t>y</w:t></w:r><w:r><w:rPr><w:vanish/></w:rPr><w:t>hidden</w:t></w:r></w:p>"
            "<w:del><w:r><w:delText>deleted</w:delText></w:r></w:del>"
            "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
    const auto doc = DocxReader::Read(docx(
            {{QStringLiteral("word/document.xml"), documentXml(body)}, {QStringLiteral("word/styles.xml"), styles}}));
    // Hidden and deleted runs are dropped, the tab stays a tab, w:br becomes U+2028 inside its
    // paragraph, and the table cell's paragraph is read as a paragraph of its own.
    ASSERT_EQ(Paragraphs(*doc),
              (QStringList{QStringLiteral("Title light"), QStringLiteral("body\tx\u2028y"), QStringLiteral("cell")}));
    const QTextCharFormat title = FormatOf(*doc, QStringLiteral("Title"));
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    // Heading1's sz of 32 half-points is 16 points, and it overrides the 22 of the defaults.
    EXPECT_EQ(title.fontPointSize(), 16);
    EXPECT_EQ(title.foreground().color(), QColor(0x1F, 0x38, 0x64));
    // The font comes from the document defaults, below both Heading1 and Normal.
    EXPECT_EQ(title.fontFamilies().toStringList().value(0), QStringLiteral("Liberation Sans"));
    // w:b with val 0 on the run overrides the bold that the paragraph style gives.
    EXPECT_NE(FormatOf(*doc, QStringLiteral("light")).fontWeight(), QFont::Bold);
    EXPECT_EQ(BlockOf(*doc, QStringLiteral("Title")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    // Normal's 120 twips after a paragraph, reached through Heading1's basedOn, come out as a
    // bottom margin of 8.
    EXPECT_EQ(BlockOf(*doc, QStringLiteral("Title")).blockFormat().bottomMargin(), 8);
    const QTextCharFormat body1 = FormatOf(*doc, QStringLiteral("body"));
    EXPECT_TRUE(body1.fontItalic());
    // Emph adds only italics, so the size falls back to the default 22 half-points, which is 11
    // points.
    EXPECT_EQ(body1.fontPointSize(), 11);
}

// Properties written alike read alike, but only under the same namespace declarations;
// text that would break a paragraph or stand for a picture stays text of its run.
TEST(DocxReader, ReadsPropertiesWrittenAlikeAndKeepsRunTextInItsParagraph)
{
    // Each paragraph is centred with sz 40, so a reader that honours both gives 20 points and
    // centred alignment.
    const auto paragraph = [](const QByteArray &Start, const QByteArray &Text) {
        return Start + "<w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:sz w:val=\"40\"/></w:rPr><w:t>" + Text +
               "</w:t></w:r></w:p>";
    };
    // The middle paragraph binds w to another namespace, so its w:jc and w:sz belong to that
    // namespace and not to WordprocessingML. The last run holds a carriage-return reference, raw
    // special characters and a newline, and the expected texts show that they stay in one
    // paragraph.
    const QByteArray body = paragraph("<w:p>", "big") + paragraph("<w:p xmlns:w=\"urn:other\">", "other") +
                            paragraph("<w:p>", "again") +
                            "<w:p><w:r><w:t>a&#13;b\xE2\x80\xA9"
                            "c\xEF\xBF\xBC"
                            "d\ne</w:t></w:r></w:p>";
    const auto doc = DocxReader::Read(docx({{QStringLiteral("word/document.xml"), documentXml(body)}}));
    // In the expected last text each break is U+2028, a line break within the paragraph, and the
    // character that could stand for a picture becomes U+FFFD.
    ASSERT_EQ(Paragraphs(*doc), (QStringList{QStringLiteral("big"), QStringLiteral("other"), QStringLiteral("again"),
                                             QStringLiteral("a\u2028b\u2028c\uFFFDd\u2028e")}));
    for (const char *text : {"big", "again"}) {
        EXPECT_EQ(FormatOf(*doc, QLatin1String(text)).fontPointSize(), 20) << text;
        EXPECT_EQ(BlockOf(*doc, QLatin1String(text)).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                  Qt::AlignHCenter)
                << text;
    }
    // There the w: attributes are another namespace's: the defaults stand.
    EXPECT_EQ(FormatOf(*doc, QStringLiteral("other")).fontPointSize(), 12);
    EXPECT_EQ(BlockOf(*doc, QStringLiteral("other")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
}

TEST(DocxReader, ReadsNumberingLinksAndPictures)
{
    // A 6 x 3 PNG encoded into png; the buffer is closed when the block ends, before png is used.
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        Picture(6, 3).save(&b, "PNG");
    }
    // num 9 points to abstract numbering 3: upper Roman, starting at 5.
    const QByteArray numbering =
            QByteArray("<w:numbering ") + Ns +
            "><w:abstractNum w:abstractNumId=\"3\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"5\"/><w:numFmt "
            "w:val=\"upperRoman\"/>"
            "</w:lvl></w:abstractNum><w:num w:numId=\"9\"><w:abstractNumId w:val=\"3\"/></w:num></w:numbering>";
    // Two list items. Then one paragraph with a link by relationship, a link by anchor, a field
    // link between begin, separate and end markers, and plain text. Then a paragraph with three
    // drawings: one embedded with an extent, one linked to an outside file, and the embedded one
    // again with the same relationship.
    const QByteArray body =
            "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId "
            "w:val=\"9\"/></w:numPr></w:pPr><w:r><w:t>one</w:t></w:r></w:p>"
            "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId "
            "w:val=\"9\"/></w:numPr></w:pPr><w:r><w:t>two</w:t></w:r></w:p>"
            "<w:p><w:hyperlink r:id=\"rLink\"><w:r><w:t>web</w:t></w:r></w:hyperlink><w:hyperlink "
            "w:anchor=\"top\"><w:r>"
            "<w:t>up</w:t></w:r></w:hyperlink><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> "
            "HYPERLINK "
            "\"mailto:a@b.example\" </w:instrText></w:r><w:r><w:fldChar "
            "w:fldCharType=\"separate\"/></w:r><w:r><w:t>mail</w:t>"
            "</w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:t>plain</w:t></w:r></w:p>"
            "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"190500\" cy=\"95250\"/><a:graphic><a:graphicData><a:blip "
            "r:embed=\"rPic\"/></a:graphicData></a:graphic></wp:inline></w:drawing></w:r><w:r><w:drawing><wp:inline>"
            "<a:blip "
            "r:embed=\"rFar\"/></wp:inline></w:drawing></w:r><w:r><w:t>pic</w:t></w:r><w:r><w:drawing><wp:inline>"
            "<wp:extent cx=\"190500\" cy=\"95250\"/><a:blip r:embed=\"rPic\"/></wp:inline></w:drawing></w:r></w:p>";
    // rLink is an external target, rPic names the PNG inside the archive, and rFar names a file
    // outside it with TargetMode External.
    const QByteArray relations = rels(
            "<Relationship Id=\"rLink\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "hyperlink\" Target=\"https://example.org/\" TargetMode=\"External\"/>"
            "<Relationship Id=\"rPic\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
            "Target=\"media/a.png\"/>"
            "<Relationship Id=\"rFar\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
            "Target=\"file:///etc/passwd\" TargetMode=\"External\"/>");
    const auto doc = DocxReader::Read(docx({{QStringLiteral("word/document.xml"), documentXml(body)},
                                            {QStringLiteral("word/numbering.xml"), numbering},
                                            {QStringLiteral("word/_rels/document.xml.rels"), relations},
                                            {QStringLiteral("word/media/a.png"), png}}));
    const QTextList *list = BlockOf(*doc, QStringLiteral("two")).textList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListUpperRoman);
    // The start value is kept in a custom list property of RichTextProperty.
    EXPECT_EQ(list->format().intProperty(RichTextProperty::ListStartFrom), 5);
    EXPECT_EQ(FormatOf(*doc, QStringLiteral("web")).anchorHref(), QStringLiteral("https://example.org/"));
    // An anchor link becomes a fragment reference by gaining a leading #.
    EXPECT_EQ(FormatOf(*doc, QStringLiteral("up")).anchorHref(), QStringLiteral("#top"));
    // A field's link comes from its HYPERLINK instruction, and only the text between the separate
    // and end markers is kept.
    EXPECT_EQ(FormatOf(*doc, QStringLiteral("mail")).anchorHref(), QStringLiteral("mailto:a@b.example"));
    EXPECT_FALSE(FormatOf(*doc, QStringLiteral("plain")).isAnchor());
    EXPECT_FALSE(BlockOf(*doc, QStringLiteral("web")).text().contains(QLatin1String("HYPERLINK")));

    // Only the image fragments of the picture paragraph are counted; the linked drawing adds none.
    int pictures = 0;
    for (auto it = BlockOf(*doc, QStringLiteral("pic")).begin(); !it.atEnd(); ++it) {
        if (!it.fragment().charFormat().isImageFormat()) continue;
        ++pictures;
        const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
        // The extent of 190500 by 95250 EMU, at 9525 EMU per pixel, gives 20 by 10. The image
        // resource still keeps its own 6 by 3.
        EXPECT_EQ(f.width(), 20);
        EXPECT_EQ(f.height(), 10);
        EXPECT_EQ(doc->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>().size(), QSize(6, 3));
    }
    EXPECT_EQ(pictures, 2); // the linked one is not fetched
    EXPECT_EQ(doc->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture:1"))), QVariant()); // read once
}

TEST(DocxReader, RefusesHostileArchives)
{
    // A zip bomb: a small archive whose document inflates past the limit.
    QByteArray huge = documentXml("<w:p><w:r><w:t>");
    // 130 MiB of one repeated byte deflates to under a megabyte, as checked below, yet inflates
    // far past what the reader accepts.
    huge += QByteArray(130 * 1024 * 1024, 'a');
    huge += "</w:t></w:r></w:p>";
    const QByteArray bomb = docx({{QStringLiteral("word/document.xml"), huge}});
    // Freed at once, so the large buffer does not stay alive through the rest of the test.
    huge.clear();
    EXPECT_LT(bomb.size(), 1024 * 1024);
    EXPECT_THROW(DocxReader::Read(bomb), ERichTextFormatError);

    QList<QPair<QString, QByteArray>> many{{QStringLiteral("word/document.xml"), documentXml("")}};
    // 10001 empty entries plus the document part, 10002 entries in all.
    for (int i = 0; i < 10001; ++i) many.append({QStringLiteral("f%1").arg(i), QByteArray()});
    EXPECT_THROW(DocxReader::Read(docx(many)), ERichTextFormatError);

    // Entities are never declared, so never expanded.
    const QByteArray entities = "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY a \"aaaaaaaaaa\">"
                                "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><w:document " +
                                QByteArray(Ns) + "><w:body><w:p><w:r><w:t>&b;</w:t></w:r></w:p></w:body></w:document>";
    EXPECT_THROW(DocxReader::Read(docx({{QStringLiteral("word/document.xml"), entities}})), ERichTextFormatError);

    // The data starts like a zip local header but is no archive.
    EXPECT_THROW(DocxReader::Read("PK\x03\x04 not really"), ERichTextFormatError);
    // A well-formed archive with no word/document.xml in it.
    EXPECT_THROW(DocxReader::Read(docx({{QStringLiteral("other.xml"), "<a/>"}})), ERichTextFormatError);
    // A document part that is not well-formed XML.
    EXPECT_THROW(DocxReader::Read(docx({{QStringLiteral("word/document.xml"), "<w:document><unclosed>"}})),
                 ERichTextFormatError);
}

} // namespace
