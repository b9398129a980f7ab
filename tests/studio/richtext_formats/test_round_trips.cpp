// Every format the editor sets survives stream -> RTF -> stream and stream -> DOCX ->
// stream: one case per format, each checked through both file formats.
#include "FormatsTestSupport.h"
#include "TestSupport.h"
#include "richtext/formats/RichTextFileFormat.h"

#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextList>
#include <QUrl>
#include <cmath>
#include <functional>

using namespace FormatsTest;

namespace {

// One round-trip check. The test compares what Probe returns on the editor's document with what it
// returns after writing and reading back. Probe must therefore give equal strings for equal
// formats and different strings when the format is lost.
struct Case
{
    // Shown in the failure trace and turned into the test's name, with spaces and hyphens made
    // underscores. Names must stay unique after that replacement.
    const char *Name;
    // Formats the text "X" (and its paragraph) in a document that also holds plain text.
    std::function<void(QTextDocument &, QTextCursor &)> Build;
    // What must survive, read from a document.
    std::function<QString(const QTextDocument &)> Probe;
};

// Follows the formatted "X" with a run in the default format, so the format has to be ended in the
// file as well as begun.
void charCase(QTextCursor &C, const QTextCharFormat &F)
{
    C.insertText(QStringLiteral("X"), F);
    C.insertText(QStringLiteral(" after"), QTextCharFormat());
}

// Rounds to one decimal so that unit conversions in the files that lose a fraction still compare
// equal. For example, 17.4999 gives 174.999, which rounds to 175 and comes back as 17.5.
QString num(double V) { return QString::number(std::round(V * 10) / 10); }

// What gets the character format that FormatOf finds for "X" and turns the part under test into a
// string.
QString charProbe(const QTextDocument &D, const std::function<QString(const QTextCharFormat &)> &What)
{
    return What(FormatOf(D, QStringLiteral("X")));
}

// What sees the format of the paragraph holding "X", so paragraph cases probe the block and not
// the characters.
QString blockProbe(const QTextDocument &D, const std::function<QString(const QTextBlockFormat &)> &What)
{
    return What(BlockOf(D, QStringLiteral("X")).blockFormat());
}

// Set and What are captured by value, so the Case stays usable in the static list after this call
// returns.
Case charFormat(const char *Name, std::function<void(QTextCharFormat &)> Set,
                std::function<QString(const QTextCharFormat &)> What)
{
    return {Name,
            [Set](QTextDocument &, QTextCursor &C) {
                // Starts from an empty format, so only what Set changes is written and compared.
                QTextCharFormat f;
                Set(f);
                charCase(C, f);
            },
            [What](const QTextDocument &D) { return charProbe(D, What); }};
}

// Builds three paragraphs: "before ", "X is here" with the format under test, and "after" in the
// default format.
Case blockFormat(const char *Name, std::function<void(QTextBlockFormat &)> Set,
                 std::function<QString(const QTextBlockFormat &)> What)
{
    return {Name,
            [Set](QTextDocument &, QTextCursor &C) {
                // Starts a new paragraph first so that the format does not land on the "before "
                // paragraph.
                C.insertBlock();
                QTextBlockFormat f;
                Set(f);
                C.setBlockFormat(f);
                C.insertText(QStringLiteral("X is here"));
                // An explicit default format is passed because insertBlock() without one copies
                // the current paragraph's format into the next.
                C.insertBlock(QTextBlockFormat());
                C.insertText(QStringLiteral("after"));
            },
            [What](const QTextDocument &D) { return blockProbe(D, What); }};
}

// Builds a two-item list, "first" and "X second", followed by the plain paragraph "after". Start
// and Indent pick the list's numbering start and its level.
Case listCase(const char *Name, QTextListFormat::Style Style, int Start, int Indent)
{
    return {Name,
            [=](QTextDocument &, QTextCursor &C) {
                C.insertBlock();
                QTextListFormat f;
                f.setStyle(Style);
                f.setIndent(Indent);
                // The start is stored only when it differs from 1, so the default cases carry no
                // such property.
                if (Start != 1) f.setProperty(RichTextProperty::ListStartFrom, Start);
                C.createList(f);
                C.insertText(QStringLiteral("first"));
                C.insertBlock();
                C.insertText(QStringLiteral("X second"));
                C.insertBlock(QTextBlockFormat());
                // Clearing the format and taking the block out of any list leaves "after" outside
                // the list. The probe reports that, so a file that carries the list on into the
                // next paragraph gives a different string.
                C.setBlockFormat(QTextBlockFormat());
                if (C.currentList()) C.currentList()->remove(C.block());
                C.insertText(QStringLiteral("after"));
            },
            [](const QTextDocument &D) {
                // Gives "no list" when X's paragraph lost its list. Otherwise it gives one line
                // with the style, the indent, the item count, X's marker text and whether "after"
                // is in a list.
                const QTextBlock b = BlockOf(D, QStringLiteral("X"));
                const QTextList *list = b.textList();
                if (!list) return QStringLiteral("no list");
                const QTextListFormat f = list->format();
                return QStringLiteral("style %1 indent %2 items %3 marker %4 after-in-list %5")
                        .arg(f.style())
                        .arg(f.indent())
                        .arg(list->count())
                        .arg(list->itemText(b))
                        .arg(BlockOf(D, QStringLiteral("after")).textList() != nullptr);
            }};
}

const QList<Case> &Cases()
{
    // Built once. A case's position in this list is the test parameter, both here and in the test
    // names.
    static const QList<Case> cases{
            charFormat(
                    "bold", [](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); },
                    [](const QTextCharFormat &f) { return QString::number(f.fontWeight() >= QFont::DemiBold); }),
            charFormat(
                    "italic", [](QTextCharFormat &f) { f.setFontItalic(true); },
                    [](const QTextCharFormat &f) { return QString::number(f.fontItalic()); }),
            charFormat(
                    "underline", [](QTextCharFormat &f) { f.setFontUnderline(true); },
                    [](const QTextCharFormat &f) { return QString::number(f.fontUnderline()); }),
            charFormat(
                    "strike-out", [](QTextCharFormat &f) { f.setFontStrikeOut(true); },
                    [](const QTextCharFormat &f) { return QString::number(f.fontStrikeOut()); }),
            charFormat(
                    "subscript", [](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); },
                    [](const QTextCharFormat &f) { return QString::number(f.verticalAlignment()); }),
            charFormat(
                    "superscript",
                    [](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); },
                    [](const QTextCharFormat &f) { return QString::number(f.verticalAlignment()); }),
            charFormat(
                    "vertical shift",
                    [](QTextCharFormat &f) {
                        // A fixed point size gives the percentage offset an absolute height: 25 %
                        // of 12 pt is 3 pt.
                        f.setFontPointSize(12);
                        f.setBaselineOffset(25);
                    },
                    [](const QTextCharFormat &f) { return num(f.baselineOffset()); }),
            charFormat(
                    "font family",
                    [](QTextCharFormat &f) { f.setFontFamilies(QStringList{QStringLiteral("DejaVu Serif")}); },
                    [](const QTextCharFormat &f) { return f.fontFamilies().toStringList().value(0); }),
            charFormat(
                    "font size", [](QTextCharFormat &f) { f.setFontPointSize(17.5); },
                    [](const QTextCharFormat &f) { return num(f.fontPointSize()); }),
            charFormat(
                    "text colour", [](QTextCharFormat &f) { f.setForeground(QColor(10, 120, 230)); },
                    [](const QTextCharFormat &f) { return f.foreground().color().name(); }),
            charFormat(
                    "highlight", [](QTextCharFormat &f) { f.setBackground(QColor(250, 240, 10)); },
                    [](const QTextCharFormat &f) { return f.background().color().name(); }),
            charFormat(
                    "link",
                    [](QTextCharFormat &f) {
                        f.setAnchor(true);
                        // The target holds a query, '&' and double quotes, which both file formats
                        // must escape and read back.
                        f.setAnchorHref(QStringLiteral("https://example.com/a?b=1&c=\"2\""));
                    },
                    [](const QTextCharFormat &f) { return QString::number(f.isAnchor()) + f.anchorHref(); }),
            {"picture",
             [](QTextDocument &D, QTextCursor &C) {
                 // The picture is registered as a resource and shown at 40 x 24, which differs
                 // from its 10 x 6 pixels. The probe can thus tell display size from image size.
                 D.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture:0")), Picture(10, 6));
                 C.insertText(QStringLiteral("X"));
                 QTextImageFormat image;
                 image.setName(QStringLiteral("picture:0"));
                 image.setWidth(40);
                 image.setHeight(24);
                 C.insertImage(image);
             },
             [](const QTextDocument &D) {
                 // The first image fragment in X's paragraph is checked by its display size, its
                 // pixel size and the colour of its top-left pixel, so its content must survive
                 // too.
                 for (auto it = BlockOf(D, QStringLiteral("X")).begin(); !it.atEnd(); ++it) {
                     const QTextCharFormat f = it.fragment().charFormat();
                     if (!f.isImageFormat()) continue;
                     const QTextImageFormat image = f.toImageFormat();
                     const QImage picture =
                             D.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
                     return QStringLiteral("%1x%2 of %3x%4 pixel %5")
                             .arg(image.width())
                             .arg(image.height())
                             .arg(picture.width())
                             .arg(picture.height())
                             .arg(QColor(picture.pixel(0, 0)).name());
                 }
                 // A lost picture gives this string, which never equals the expected line.
                 return QStringLiteral("no picture");
             }},
            blockFormat(
                    "centred", [](QTextBlockFormat &f) { f.setAlignment(Qt::AlignHCenter); },
                    [](const QTextBlockFormat &f) {
                        // The mask drops vertical flags so only the horizontal alignment is
                        // compared; Qt::AlignHCenter gives "4".
                        return QString::number(f.alignment() & Qt::AlignHorizontal_Mask);
                    }),
            blockFormat(
                    "right", [](QTextBlockFormat &f) { f.setAlignment(Qt::AlignRight); },
                    [](const QTextBlockFormat &f) {
                        return QString::number(f.alignment() & Qt::AlignHorizontal_Mask);
                    }),
            blockFormat(
                    "justified", [](QTextBlockFormat &f) { f.setAlignment(Qt::AlignJustify); },
                    [](const QTextBlockFormat &f) {
                        return QString::number(f.alignment() & Qt::AlignHorizontal_Mask);
                    }),
            blockFormat(
                    "indents",
                    [](QTextBlockFormat &f) {
                        f.setLeftMargin(30);
                        f.setRightMargin(20);
                        // A negative first-line indent gives a hanging first line, which the files
                        // must keep along with its sign.
                        f.setTextIndent(-10);
                    },
                    [](const QTextBlockFormat &f) {
                        return num(f.leftMargin()) + ' ' + num(f.rightMargin()) + ' ' + num(f.textIndent());
                    }),
            blockFormat(
                    "spacing",
                    [](QTextBlockFormat &f) {
                        f.setTopMargin(12);
                        f.setBottomMargin(8);
                    },
                    [](const QTextBlockFormat &f) { return num(f.topMargin()) + ' ' + num(f.bottomMargin()); }),
            blockFormat(
                    "line spacing",
                    [](QTextBlockFormat &f) { f.setLineHeight(150, QTextBlockFormat::ProportionalHeight); },
                    [](const QTextBlockFormat &f) {
                        // Gives the height and the type's number, here "150 1" for
                        // ProportionalHeight.
                        return num(f.lineHeight()) + ' ' + QString::number(f.lineHeightType());
                    }),
            blockFormat(
                    "exact line height",
                    [](QTextBlockFormat &f) { f.setLineHeight(22, QTextBlockFormat::FixedHeight); },
                    [](const QTextBlockFormat &f) {
                        return num(f.lineHeight()) + ' ' + QString::number(f.lineHeightType());
                    }),
            blockFormat(
                    "paragraph colour", [](QTextBlockFormat &f) { f.setBackground(QColor(200, 220, 240)); },
                    [](const QTextBlockFormat &f) { return f.background().color().name(); }),
            blockFormat(
                    "tabs",
                    [](QTextBlockFormat &f) {
                        // One tab of each of three kinds. The probe gives "100:1 200:2 260:0 ",
                        // with a trailing space, so order, position and kind all count.
                        f.setTabPositions({QTextOption::Tab(100, QTextOption::RightTab),
                                           QTextOption::Tab(200, QTextOption::CenterTab),
                                           QTextOption::Tab(260, QTextOption::LeftTab)});
                    },
                    [](const QTextBlockFormat &f) {
                        QString s;
                        for (const QTextOption::Tab &t : f.tabPositions())
                            s += num(t.position) + ':' + QString::number(t.type) + ' ';
                        return s;
                    }),
            listCase("bullets", QTextListFormat::ListDisc, 1, 1),
            listCase("numbers", QTextListFormat::ListDecimal, 1, 1),
            listCase("small letters", QTextListFormat::ListLowerAlpha, 1, 1),
            listCase("capital letters", QTextListFormat::ListUpperAlpha, 1, 1),
            listCase("small roman", QTextListFormat::ListLowerRoman, 1, 1),
            listCase("capital roman", QTextListFormat::ListUpperRoman, 1, 1),
            listCase("numbers from 4", QTextListFormat::ListDecimal, 4, 1),
            listCase("second level", QTextListFormat::ListDecimal, 1, 2),
    };
    // The same static list is read by the instantiation and by every test.
    return cases;
}

// The parameter is an index into Cases() and the file format to go through.
class RoundTrip : public ::testing::TestWithParam<std::tuple<int, TRichFileFormat>>
{};

TEST_P(RoundTrip, KeepsTheFormat)
{
    // Structured binding splits the tuple of case index and file format.
    const auto [index, format] = GetParam();
    const Case &c = Cases().at(index);
    SCOPED_TRACE(c.Name);

    TRichTextDocument built;
    QTextCursor cursor(&built);
    // Text before the case, so its format must start in mid-paragraph.
    cursor.insertText(QStringLiteral("before "));
    c.Build(built, cursor);
    // What the editor keeps: the stream's document.
    TRichTextDocument original;
    AssignRichText(&built, &original);
    // The expected string is taken after the stream assignment. Whatever the stream itself drops
    // is then absent on both sides and does not fail here.
    const QString expected = c.Probe(original);

    const QByteArray file = WriteRichText(&original, format);
    // The read document goes through the same assignment as the original, so both sides are
    // compared in the same form.
    const std::unique_ptr<TRichTextDocument> read = ReadRichText(file, format);
    TRichTextDocument again;
    AssignRichText(read.get(), &again);
    // On failure the first 4000 bytes of the written file are printed.
    EXPECT_EQ(c.Probe(again), expected) << file.left(4000).toStdString();
    // The paragraph texts must match as well, so a format that survives while text is lost or
    // split still fails.
    EXPECT_EQ(Paragraphs(again), Paragraphs(original));
}

// Every case is paired with both formats. The name function makes names such as "Rtf_strike_out"
// or "Docx_numbers_from_4".
INSTANTIATE_TEST_SUITE_P(
        Formats, RoundTrip,
        ::testing::Combine(::testing::Range(0, int(Cases().size())), ::testing::Values(rffRTF, rffDOCX)),
        [](const auto &Info) {
            QString name = QString::fromLatin1(Cases().at(std::get<0>(Info.param)).Name);
            name.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('-'), QLatin1Char('_'));
            // The format's prefix keeps the names of the RTF and DOCX runs of one case apart.
            return ((std::get<1>(Info.param) == rffRTF ? QStringLiteral("Rtf_") : QStringLiteral("Docx_")) + name)
                    .toStdString();
        });

// Text in every script, tabs and line breaks come back unchanged.
TEST(RoundTrip, KeepsEveryCharacter)
{
    // Covers accented Latin, Cyrillic and CJK letters and a character outside the Basic
    // Multilingual Plane. It also holds braces and a backslash, a tab, a line separator and a
    // no-break space.
    const QString text = QStringLiteral("Gr\u00fc\u00dfe \u041f\u0440\u0438\u0432\u0435\u0442 \u4f60\u597d "
                                        "\U0001F600 {braces} back\\slash\ttab\u2028second line \u00a0nbsp");
    for (TRichFileFormat format : {rffRTF, rffDOCX}) {
        TRichTextDocument doc;
        QTextCursor(&doc).insertText(text);
        // Compared without the stream assignment. The line separator keeps the text in one
        // paragraph, so a single entry is expected.
        const auto read = ReadRichText(WriteRichText(&doc, format), format);
        EXPECT_EQ(Paragraphs(*read), QStringList{text}) << format;
    }
}
} // namespace
