// The RTF reader on what other programs write: code pages, \u with \uc, skipped
// destinations, older and newer lists, fields and pictures; and on hostile input:
// deep nesting, damaged files and the fuzz target's corpus.
#include "FormatsTestSupport.h"
#include "TestSupport.h"
#include "richtext/formats/RtfReader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTextList>
#include <QUrl>

using namespace FormatsTest;

namespace {

// Wraps the C string in a QByteArray and returns the document the reader owns no longer.
std::unique_ptr<TRichTextDocument> read(const char *Rtf) { return RtfReader::Read(QByteArray(Rtf)); }

TEST(RtfReader, DecodesCodePagesAndUnicode)
{
    struct Row
    {
        const char *Rtf;
        QString Text;
    } rows[] = {
            {"{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80}", QStringLiteral("caf\u00e9 \u20ac")},
            {"{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}", QStringLiteral("\u041f\u0440\u0438")},
            // A font's character set wins over the document's code page.
            {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f1\\fcharset204 Arial;}}\\f1 \\'e0}", QStringLiteral("\u0430")},
            {"{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}", QStringLiteral("\u3042")},
            {"{\\rtf1\\uc1 A\\u8364?B}", QStringLiteral("A\u20acB")},
            {"{\\rtf1\\uc2 A\\u8364\\'80\\'80B}", QStringLiteral("A\u20acB")},
            {"{\\rtf1\\uc0 A\\u-3913 B}", QStringLiteral("A\uf0b7B")},
            {"{\\rtf1 a\\tab b\\line c\\~d\\emdash\\{\\}\\\\}", QStringLiteral("a\tb\u2028c\u00a0d\u2014{}\\")},
            // Destinations not shown: unknown ones marked \*, and known ones.
            {"{\\rtf1{\\*\\unknown secret{nested}}{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}shown}",
             QStringLiteral("shown")},
            {"{\\rtf1 a{\\v hidden}b}", QStringLiteral("ab")},
    };
    // Every row must yield exactly one paragraph with the expected text.
    for (const Row &row : rows) EXPECT_EQ(Paragraphs(*read(row.Rtf)), QStringList{row.Text}) << row.Rtf;
}

TEST(RtfReader, ReadsParagraphsAndCharacterProperties)
{
    // The colour table's first entry is empty, so \cf1 names red. \fs36 is in half points and
    // gives 18 pt. \li720 and \sb240 are in twips: 36 pt and 12 pt, which are 48 and 16 pixels at
    // 96 per inch.
    const auto doc = read("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}"
                          "\\pard\\qc\\li720\\sb240 {\\f1\\fs36\\b\\cf1 big} \\i it\\i0  {\\ul u}\\par "
                          "\\pard second\\par}");
    ASSERT_EQ(Paragraphs(*doc), (QStringList{QStringLiteral("big it u"), QStringLiteral("second")}));
    const QTextCharFormat big = FormatOf(*doc, QStringLiteral("big"));
    EXPECT_EQ(big.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
    EXPECT_EQ(big.fontPointSize(), 18);
    EXPECT_EQ(big.fontWeight(), QFont::Bold);
    EXPECT_EQ(big.foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(FormatOf(*doc, QStringLiteral("it")).fontItalic());
    // \b was set inside the group around "big", so it ends with that group and "it" is not bold.
    EXPECT_FALSE(FormatOf(*doc, QStringLiteral("it")).fontWeight() == QFont::Bold);
    EXPECT_TRUE(FormatOf(*doc, QStringLiteral("u")).fontUnderline());
    const QTextBlockFormat first = BlockOf(*doc, QStringLiteral("big")).blockFormat();
    EXPECT_EQ(first.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(first.leftMargin(), 48);
    EXPECT_EQ(first.topMargin(), 16);
    EXPECT_EQ(BlockOf(*doc, QStringLiteral("second")).blockFormat().leftMargin(), 0); // \pard resets
}

TEST(RtfReader, ReadsListsOldAndNew)
{
    // Word 97 and later: list tables, \ls and \ilvl, with the markers' text in \listtext.
    const auto modern = read(
            "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat3{\\leveltext\\'02\\'"
            "00.;}"
            "{\\levelnumbers\\'01;}}{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}}\\listid7}}"
            "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
            "\\pard\\ls1\\ilvl0 {\\listtext 3.\\tab}one\\par {\\listtext 4.\\tab}two\\par"
            "\\pard\\ls1\\ilvl1 {\\listtext a.\\tab}nested\\par\\pard plain\\par}");
    // The \listtext markers are not text, so only the four paragraph texts remain.
    ASSERT_EQ(Paragraphs(*modern), (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("nested"),
                                                QStringLiteral("plain")}));
    const QTextList *list = BlockOf(*modern, QStringLiteral("two")).textList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListDecimal);
    // "one" and "two" form one list. "nested" is at level 1 and lies in a separate list with
    // indent 2.
    EXPECT_EQ(list->count(), 2);
    // \levelstartat3 of level 0 becomes the start property.
    EXPECT_EQ(list->format().intProperty(RichTextProperty::ListStartFrom), 3);
    const QTextList *nested = BlockOf(*modern, QStringLiteral("nested")).textList();
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->format().style(), QTextListFormat::ListLowerAlpha);
    EXPECT_EQ(nested->format().indent(), 2);
    EXPECT_FALSE(BlockOf(*modern, QStringLiteral("plain")).textList());

    // Word 6 and WordPad: \pn paragraphs with the marker in \pntext.
    const auto older = read("{\\rtf1{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}a\\par"
                            "{\\pntext\\f1\\'b7\\tab}b\\par\\pard c\\par}");
    // The \pntext bullet is dropped from the text, and \pard ends the list before "c".
    ASSERT_EQ(Paragraphs(*older), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    const QTextList *bullets = BlockOf(*older, QStringLiteral("a")).textList();
    ASSERT_TRUE(bullets);
    EXPECT_EQ(bullets->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(bullets->count(), 2);
}

TEST(RtfReader, LinksKeepOnlyTheirTarget)
{
    // Three fields: a web link with a \o tip switch, a \l link to a place inside the document, and
    // a PAGE field whose result text stays as plain text.
    const auto doc =
            read("{\\rtf1 see {\\field{\\*\\fldinst{HYPERLINK \"https://example.com/x\" \\\\o \"tip\"}}"
                 "{\\fldrslt{\\ul here}}} and {\\field{\\*\\fldinst HYPERLINK \\\\l \"part\"}{\\fldrslt there}}"
                 " {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}}");
    EXPECT_EQ(Paragraphs(*doc), QStringList{QStringLiteral("see here and there 3")});
    EXPECT_EQ(FormatOf(*doc, QStringLiteral("here")).anchorHref(), QStringLiteral("https://example.com/x"));
    // A \l target is read as "#" plus the name.
    EXPECT_EQ(FormatOf(*doc, QStringLiteral("there")).anchorHref(), QStringLiteral("#part"));
    EXPECT_FALSE(FormatOf(*doc, QStringLiteral("3")).isAnchor());
    EXPECT_FALSE(FormatOf(*doc, QStringLiteral("see")).isAnchor());
}

TEST(RtfReader, ReadsPngAndJpegPicturesAndSkipsOthers)
{
    // The PNG is encoded in memory and written as hex into \pict.
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        Picture(8, 4).save(&b, "PNG");
    }
    // \picwgoal240 and \pichgoal120 are twips, 12 pt by 6 pt, so the picture is shown at 16 by 8
    // pixels while its image stays 8 by 4.
    const QByteArray rtf = "{\\rtf1 a{\\pict\\pngblip\\picw8\\pich4\\picwgoal240\\pichgoal120 " + png.toHex() +
                           "}b{\\pict\\wmetafile8 0102}c{\\*\\shppict{\\pict\\jpegblip ffd8ff}}d}";
    const auto doc = RtfReader::Read(rtf);
    EXPECT_EQ(Paragraphs(*doc), QStringList{QStringLiteral("abcd")});
    int pictures = 0;
    // All four letters are in one paragraph, so walking the first block sees every fragment.
    for (auto it = doc->begin().begin(); !it.atEnd(); ++it) {
        if (!it.fragment().charFormat().isImageFormat()) continue;
        ++pictures;
        const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
        EXPECT_EQ(f.width(), 16);
        EXPECT_EQ(f.height(), 8);
        EXPECT_EQ(doc->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>().size(), QSize(8, 4));
    }
    EXPECT_EQ(pictures, 1); // the metafile and the broken JPEG are left out
}

TEST(RtfReader, RefusesWhatIsNoRtfOrTooDeep)
{
    EXPECT_THROW(RtfReader::Read("just text"), ERichTextFormatError);
    EXPECT_THROW(RtfReader::Read(QByteArray()), ERichTextFormatError);
    // Nesting far past any depth the reader takes must end in the error and not in a crash.
    EXPECT_THROW(RtfReader::Read("{\\rtf1 " + QByteArray(100000, '{')), ERichTextFormatError);
    // A file cut short (its groups left open) is damaged: it is refused, not half read.
    for (const char *cut :
         {"{\\rtf1 open {\\b group", "{\\rtf1 \\u", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\pict\\pngblip 89504e47"})
        EXPECT_THROW(RtfReader::Read(QByteArray(cut)), ERichTextFormatError) << cut;
    // The same group, closed, reads normally; group formatting adds no text of its own.
    EXPECT_EQ(Paragraphs(*read("{\\rtf1 closed {\\b group}}")), QStringList{QStringLiteral("closed group")});
}

} // namespace
