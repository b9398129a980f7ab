// Documents written by other programs load with their text, emphasis, lists and
// links (RTF and DOCX made here by pandoc and python-docx, and fixtures in the form
// word processors save); what we write is read back by pandoc with the same text and
// emphasis.
#include "FormatsTestSupport.h"
#include "TestSupport.h"
#include "richtext/formats/RichTextFileFormat.h"
#include "richtext/formats/RichTextUnits.h"

#include <gtest/gtest.h>

#include "richtext/formats/RichTextPictures.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextList>

using namespace FormatsTest;

namespace {

// Pandoc reads this source: bold, italic, a link, a bullet list, a numbered list, and a closing
// paragraph that must not join the list.
const QByteArray Markdown = "Plain **bold** and *italic* with [a link](https://example.com/page).\n\n"
                            "- first point\n- second point\n\n"
                            "1. step one\n2. step two\n\nThe end.\n";

// Pandoc writes RTF lists as paragraphs that begin with their marker and a tab, as
// a word processor then shows them; its DOCX lists are numbering definitions.
void expectMarkdownContent(const QTextDocument &Doc, bool RealLists)
{
    const QStringList paragraphs = Paragraphs(Doc);
    // Only the link text counts as paragraph text, not its URL. On failure the paragraphs are
    // printed joined by '|'.
    EXPECT_TRUE(paragraphs.contains(QStringLiteral("Plain bold and italic with a link.")))
            << paragraphs.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(FormatOf(Doc, QStringLiteral("bold")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatOf(Doc, QStringLiteral("italic")).fontItalic());
    EXPECT_FALSE(FormatOf(Doc, QStringLiteral("Plain")).fontItalic());
    EXPECT_EQ(FormatOf(Doc, QStringLiteral("a link")).anchorHref(), QStringLiteral("https://example.com/page"));
    // Pandoc's RTF gives no real lists, so the checks end after the marker text.
    if (!RealLists) {
        EXPECT_EQ(BlockOf(Doc, QStringLiteral("second point")).text(), QStringLiteral("\u2022\tsecond point"));
        EXPECT_EQ(BlockOf(Doc, QStringLiteral("step two")).text(), QStringLiteral("2.\tstep two"));
        return;
    }
    const QTextList *bullets = BlockOf(Doc, QStringLiteral("second point")).textList();
    ASSERT_TRUE(bullets);
    EXPECT_EQ(bullets->count(), 2);
    // Any bullet style is accepted, but the numbers must be decimal. itemText "2." for the second
    // item shows that counting starts at 1.
    EXPECT_FALSE(RichTextUnits::IsNumbered(bullets->format().style()));
    const QTextList *numbers = BlockOf(Doc, QStringLiteral("step two")).textList();
    ASSERT_TRUE(numbers);
    EXPECT_EQ(numbers->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(numbers->itemText(BlockOf(Doc, QStringLiteral("step two"))), QStringLiteral("2."));
    // The closing paragraph must not be pulled into the numbered list.
    EXPECT_FALSE(BlockOf(Doc, QStringLiteral("The end.")).textList());
}

TEST(OtherPrograms, PandocRtfAndDocxLoad)
{
    // "-s" makes pandoc write a standalone RTF document with its header rather than a fragment.
    const QByteArray rtf = RunProgram(QStringLiteral("pandoc"),
                                      {QStringLiteral("-f"), QStringLiteral("markdown"), QStringLiteral("-t"),
                                       QStringLiteral("rtf"), QStringLiteral("-s")},
                                      Markdown);
    ASSERT_FALSE(rtf.isEmpty());
    ASSERT_EQ(DetectRichFileFormat(rtf), rffRTF);
    expectMarkdownContent(*ReadRichText(rtf, rffRTF), false);

    const QString path = TestSupport::NewTempDir() + QStringLiteral("/pandoc.docx");
    // DOCX is binary, so pandoc writes it to a file with "-o", and the test loads it from there.
    RunProgram(QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("markdown"), QStringLiteral("-o"), path},
               Markdown);
    const auto docx = ReadRichTextFile(path);
    expectMarkdownContent(*docx, true);
}

TEST(OtherPrograms, PythonDocxLoads)
{
    const QString path = TestSupport::NewTempDir() + QStringLiteral("/python.docx");
    const QByteArray script = "import sys, docx\n"
                              "d = docx.Document()\n"
                              "d.add_heading('Report', level=1)\n"
                              "p = d.add_paragraph('Normal ')\n"
                              "p.add_run('strong').bold = True\n"
                              "p.add_run(' and ')\n"
                              "p.add_run('slanted').italic = True\n"
                              "d.add_paragraph('apples', style='List Bullet')\n"
                              "d.add_paragraph('pears', style='List Bullet')\n"
                              "d.add_paragraph('first', style='List Number')\n"
                              "d.add_paragraph('second', style='List Number')\n"
                              "d.add_paragraph('Gr\\u00fc\\u00dfe')\n"
                              "d.save(sys.argv[1])\n";
    RunProgram(Python(), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    const auto doc = ReadRichTextFile(path);
    EXPECT_EQ(Paragraphs(*doc), (QStringList{QStringLiteral("Report"), QStringLiteral("Normal strong and slanted"),
                                             QStringLiteral("apples"), QStringLiteral("pears"), QStringLiteral("first"),
                                             QStringLiteral("second"), QStringLiteral("Gr\u00fc\u00dfe")}));
    EXPECT_EQ(FormatOf(*doc, QStringLiteral("strong")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatOf(*doc, QStringLiteral("slanted")).fontItalic());
    EXPECT_NE(FormatOf(*doc, QStringLiteral("Normal")).fontWeight(), QFont::Bold);
    // No run sets a size, so the heading's larger point size comes from the heading style
    // definitions.
    EXPECT_GT(FormatOf(*doc, QStringLiteral("Report")).fontPointSize(),
              FormatOf(*doc, QStringLiteral("Normal")).fontPointSize());
    const QTextList *bullets = BlockOf(*doc, QStringLiteral("pears")).textList();
    ASSERT_TRUE(bullets);
    EXPECT_EQ(bullets->count(), 2);
    // The "List Bullet" style must map to a disc list.
    EXPECT_EQ(bullets->format().style(), QTextListFormat::ListDisc);
    const QTextList *numbers = BlockOf(*doc, QStringLiteral("second")).textList();
    ASSERT_TRUE(numbers);
    EXPECT_EQ(numbers->format().style(), QTextListFormat::ListDecimal);
}

// Fixtures in the shape word processors save them: style sheets, revision tables,
// list tables, fields with switches, a Word-made DOCX with its theme and settings.
TEST(OtherPrograms, WordProcessorFixturesLoad)
{
    // Each fixture's format is found from its content alone. The link is checked on every fixture
    // except the WordPad one.
    for (const char *name : {"rtf/word-processor.rtf", "rtf/wordpad.rtf", "docx/word-processor.docx"}) {
        SCOPED_TRACE(name);
        const QByteArray data = Fixture(QString::fromLatin1(name));
        const auto doc = ReadRichText(data, DetectRichFileFormat(data));
        EXPECT_TRUE(Paragraphs(*doc).contains(QStringLiteral("Hello bold and italic world.")))
                << Paragraphs(*doc).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(FormatOf(*doc, QStringLiteral("bold")).fontWeight(), QFont::Bold);
        EXPECT_TRUE(FormatOf(*doc, QStringLiteral("italic")).fontItalic());
        EXPECT_FALSE(FormatOf(*doc, QStringLiteral("Hello")).fontItalic());
        const QTextList *list = BlockOf(*doc, QStringLiteral("Second item")).textList();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->count(), 2);
        if (QByteArray(name) != "rtf/wordpad.rtf") {
            EXPECT_EQ(FormatOf(*doc, QStringLiteral("the site")).anchorHref(), QStringLiteral("https://example.com/"));
        }
    }
}

TEST(OtherPrograms, PandocReadsOurRtfAndDocx)
{
    TRichTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Start "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("heavy"), bold);
    // Passing an empty format keeps the blanks around "heavy" outside the bold run, which the
    // exact "**heavy** middle" below requires.
    c.insertText(QStringLiteral(" middle "), QTextCharFormat());
    QTextCharFormat italic;
    italic.setFontItalic(true);
    c.insertText(QStringLiteral("leaning"), italic);
    c.insertText(QStringLiteral(" \u00e9nd."), QTextCharFormat());
    c.insertBlock();
    c.insertText(QStringLiteral("Second paragraph."));

    for (TRichFileFormat format : {rffRTF, rffDOCX}) {
        SCOPED_TRACE(format);
        const QString path = TestSupport::NewTempDir() +
                             (format == rffRTF ? QStringLiteral("/ours.rtf") : QStringLiteral("/ours.docx"));
        SaveRichTextFile(&doc, path);
        const QString markdown = QString::fromUtf8(
                RunProgram(QStringLiteral("pandoc"), {path, QStringLiteral("-t"), QStringLiteral("markdown")}));
        // The exact string shows that run boundaries and é survive the export and pandoc's
        // reading.
        EXPECT_TRUE(markdown.contains(QStringLiteral("Start **heavy** middle *leaning* \u00e9nd.")))
                << markdown.toStdString();
        EXPECT_TRUE(markdown.contains(QStringLiteral("Second paragraph."))) << markdown.toStdString();
    }
}
// Every element of a pandoc JSON document, depth first.
void walk(const QJsonValue &V, const std::function<void(const QJsonObject &)> &Visit)
{
    // Arrays and objects are searched recursively. Any object with a "t" key is a pandoc element
    // and is visited before its children, so elements nested in "c" are visited too.
    if (V.isArray()) {
        for (const QJsonValue &item : V.toArray()) walk(item, Visit);
    } else if (V.isObject()) {
        const QJsonObject o = V.toObject();
        if (o.contains(QLatin1String("t"))) Visit(o);
        for (const QJsonValue &child : o) walk(child, Visit);
    }
}

// The words of some pandoc inlines, joined by single blanks.
QString words(const QJsonValue &Inlines)
{
    QStringList out;
    walk(Inlines, [&](const QJsonObject &O) {
        // Only Str elements count, and Space elements are skipped, so joining with single blanks
        // rebuilds the text: Str "our", Space, Str "site" gives "our site".
        if (O.value(QLatin1String("t")) == QLatin1String("Str")) out.append(O.value(QLatin1String("c")).toString());
    });
    return out.join(QLatin1Char(' '));
}

// A document as a user types it in the editor: a heading, underlined words, a numbered
// list that starts at 5, a link and a picture. Every export is read back by pandoc with
// that text and structure.
TEST(OtherPrograms, PandocReadsEveryExportWithItsStructure)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty()) GTEST_SKIP() << "no pandoc";
    TRichTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat heading;
    heading.setHeadingLevel(1);
    QTextCharFormat big;
    big.setFontWeight(QFont::Bold);
    big.setFontPointSize(20);
    c.setBlockFormat(heading);
    c.insertText(QStringLiteral("Guided Tours"), big);
    // Empty formats keep the body paragraph from taking the heading level and the bold 20-point
    // format.
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.insertText(QStringLiteral("Some "), QTextCharFormat());
    QTextCharFormat under;
    under.setFontUnderline(true);
    c.insertText(QStringLiteral("underlined words"), under);
    c.insertText(QStringLiteral(" and H2O in one line that is long enough to be wrapped by a writer that wraps at "
                                "eighty columns, which this one must not."),
                 QTextCharFormat());
    c.insertBlock();
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    numbers.setProperty(RichTextProperty::ListStartFrom, 5);
    c.createList(numbers);
    c.insertText(QStringLiteral("fifth step"), QTextCharFormat());
    c.insertBlock();
    c.insertText(QStringLiteral("sixth step"), QTextCharFormat());
    // The empty block format ends the list, so "Visit" is an ordinary paragraph.
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    c.insertText(QStringLiteral("Visit "), QTextCharFormat());
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.com/tours"));
    c.insertText(QStringLiteral("our site"), link);
    c.insertText(QStringLiteral(" now "), QTextCharFormat());
    TRichTextPictureSink pictures(&doc);
    QTextImageFormat picture;
    picture.setName(pictures.Add(RichTextPictures::Png(Picture(16, 12))));
    c.insertImage(picture);

    for (const char *name : {"tour.docx", "tour.rtf", "tour.html", "tour.md"}) {
        SCOPED_TRACE(name);
        const QString path = TestSupport::NewTempDir() + QLatin1Char('/') + QString::fromLatin1(name);
        SaveRichTextFile(&doc, path);
        QStringList args{path, QStringLiteral("-t"), QStringLiteral("json")};
        if (QString::fromLatin1(name).endsWith(QLatin1String(".md")))
            args = QStringList{QStringLiteral("-f"), QStringLiteral("markdown")} + args;
        const QByteArray json = RunProgram(QStringLiteral("pandoc"), args);
        const QJsonObject root = QJsonDocument::fromJson(json).object();
        ASSERT_TRUE(root.contains(QLatin1String("blocks"))) << json.toStdString();
        QStringList headings, underlined, links, paragraphs;
        QList<int> starts, itemCounts;
        int images = 0;
        // This follows pandoc's element layouts. Header c is [level, attributes, inlines]; Link c
        // is [attributes, inlines, [url, title]]; OrderedList c is [[start, style, delimiter],
        // items].
        walk(root.value(QLatin1String("blocks")), [&](const QJsonObject &O) {
            const QString t = O.value(QLatin1String("t")).toString();
            const QJsonArray c = O.value(QLatin1String("c")).toArray();
            if (t == QLatin1String("Header"))
                headings.append(QString::number(c.at(0).toInt()) + QLatin1Char(' ') + words(c.at(2)));
            else if (t == QLatin1String("Underline"))
                underlined.append(words(c));
            else if (t == QLatin1String("Link"))
                links.append(words(c.at(1)) + QLatin1String(" -> ") + c.at(2).toArray().at(0).toString());
            else if (t == QLatin1String("OrderedList")) {
                starts.append(c.at(0).toArray().at(0).toInt());
                itemCounts.append(int(c.at(1).toArray().size()));
            } else if (t == QLatin1String("Image"))
                ++images;
            else if (t == QLatin1String("Para") || t == QLatin1String("Plain"))
                paragraphs.append(words(c));
        });
        const std::string all = json.toStdString();
        EXPECT_EQ(headings, QStringList{QStringLiteral("1 Guided Tours")}) << all;
        // Markdown has no underline, so our "<u>" reaches pandoc as raw HTML and shows as the
        // string "<u>" in the JSON.
        if (QString::fromLatin1(name).endsWith(QLatin1String(".md")))
            EXPECT_TRUE(json.contains("\"<u>\"")) << "underline stays underline, not emphasis: " << all;
        else
            EXPECT_EQ(underlined, QStringList{QStringLiteral("underlined words")}) << all;
        // The whole sentence, with the underlined words, must come out as one paragraph in every
        // format.
        EXPECT_TRUE(paragraphs.contains(QStringLiteral("Some underlined words and H2O in one line that is long enough "
                                                       "to be wrapped by a writer that wraps at eighty columns, which "
                                                       "this one must not.")))
                << all;
        // Exactly one ordered list, starting at 5 with two items, is expected from every export.
        EXPECT_EQ(starts, QList<int>{5}) << all;
        EXPECT_EQ(itemCounts, QList<int>{2}) << all;
        EXPECT_EQ(links, QStringList{QStringLiteral("our site -> https://example.com/tours")}) << all;
        EXPECT_EQ(images, 1) << all;
    }
}
} // namespace
