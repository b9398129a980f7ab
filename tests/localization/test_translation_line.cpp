// The shared text core: translation lines, line-break escapes, merging, the text
// decoder, escapes and the test-mode transforms.
#include "rtl/Classes.h"
#include "text/qvTextCodec.h"
#include "text/qvTextSearch.h"
#include "text/qvTextTransforms.h"
#include "text/qvTranslationLine.h"

#include <gtest/gtest.h>

namespace {
// The field delimiter of every translation line in these tests: the character with code 1.
const QChar D(1);
// Joins the fields with the delimiter and adds one more after the last, because a field only
// counts when a delimiter closes it.
QString line(const QStringList &fields) { return fields.join(D) + D; }
} // namespace

TEST(TranslationLine, FieldsCountEmptyOnesAndNeedAClosingDelimiter)
{
    // Holds key, One, an empty field and Tres, each followed by the delimiter.
    const QString l = line({"key", "One", "", "Tres"});
    struct Case
    {
        int n;
        const char *expected;
    } cases[] = {{0, "key"}, {1, "One"}, {2, ""}, {3, "Tres"}, {4, ""}, {-1, ""}};
    for (const auto &c : cases) EXPECT_EQ(ExtractTranslation(l, D, c.n), QString::fromUtf8(c.expected)) << c.n;
    // Text after the last delimiter is no field.
    EXPECT_EQ(ExtractTranslation(l + "tail", D, 4), QString());
    // A line with no delimiter has no key at all.
    EXPECT_EQ(LineKey("no delimiter", D), QString());
    // The empty field keeps its place, and the closing delimiter adds no field.
    EXPECT_EQ(LineFields(l, D), (QStringList{"key", "One", "", "Tres"}));
}

TEST(TranslationLine, LineBreaksAreEscapedAndComeBack)
{
    const QString text = "two\r\nwords\nand\rmore";
    // Each CR becomes the code 0x19 and each LF becomes 0x1A, so a CRLF pair takes both codes in
    // that order.
    const QString stored = qvSafeEncodeNewLines(text);
    EXPECT_EQ(stored,
              QString("two") + QChar(0x19) + QChar(0x1A) + "words" + QChar(0x1A) + "and" + QChar(0x19) + "more");
    // Decoding brings back CRLF, a lone LF and a lone CR as three different breaks.
    EXPECT_EQ(qvSafeDecodeNewLines(stored), text);
}

TEST(TranslationLine, ExplodeAndImplode)
{
    // An empty piece between two separators stays, but the piece after the trailing separator is
    // dropped.
    EXPECT_EQ(Explode("a~b~~c~", "~"), (QStringList{"a", "b", "", "c"}));
    // An empty text gives no pieces, not one empty piece.
    EXPECT_TRUE(Explode("", "~").isEmpty());
    EXPECT_EQ(Implode({"a", "", "b"}, "-"), "a--b");
    // With the third argument set, empty items are skipped, so no double separator appears.
    EXPECT_EQ(Implode({"a", "", "b"}, "-", true), "a-b");
}

TEST(TranslationLine, MergeKeepsTheOldKeyAndFillsFromTheNewLine)
{
    // Old K, a, b merged with new k, "", c, d: key K, then a, c, d.
    EXPECT_EQ(MergeTranslation(line({"K", "a", "b"}), line({"k", "", "c", "d"}), QString(D)),
              line({"K", "a", "c", "d"}));
    // The component's delimiter joins the result, whatever it is.
    EXPECT_EQ(MergeTranslation("K\ta\t", "K\tb\tc\t", "\t"), "K\tb\tc\t");

    // Keys are compared without regard to letter case and the texts are ignored. So label1.text
    // finds the second line at index 1, and a key that is not in the list gives -1.
    TStringList list;
    list.Add(line({"Button1.Text", "OK"}));
    list.Add(line({"Label1.Text", "x"}));
    EXPECT_EQ(IndexOfExistingTranslation(&list, line({"label1.text", "y"}), QString(D)), 1);
    EXPECT_EQ(IndexOfExistingTranslation(&list, line({"Label2.Text", "y"}), QString(D)), -1);
}

// A byte order mark decides first, for UTF-8 or UTF-16 LE. Without one, bytes that are valid UTF-8
// decode as UTF-8 and any other bytes decode as 8-bit characters.
TEST(TextCodec, ByteOrderMarkThenUtf8ThenEightBit)
{
    struct Case
    {
        QByteArray bytes;
        QString expected;
    } cases[] = {
            {"\xEF\xBB\xBFK\xC3\xA4se", QStringLiteral("Käse")},
            {QByteArray("\xFF\xFEO\x00K\x00", 6), QStringLiteral("OK")},
            {"K\xC3\xA4se", QStringLiteral("Käse")},     // valid UTF-8
            {"K\xE4se", QString::fromLatin1("K\xE4se")}, // not UTF-8: 8-bit
            {"", QString()},
    };
    // A failing case prints its bytes in hex.
    for (const auto &c : cases) EXPECT_EQ(qvDecodeText(c.bytes), c.expected) << c.bytes.toHex().constData();
    EXPECT_EQ(qvDecodeUTF16LE(QByteArray("A\x00"
                                         "B",
                                         3)),
              "A"); // an odd last byte is ignored
    // Encoding to UTF-16 LE and decoding again gives back text that lies outside Latin-1.
    EXPECT_EQ(qvDecodeUTF16LE(qvEncodeUTF16LE(QStringLiteral("Отмена"))), QStringLiteral("Отмена"));
}

TEST(TextSearch, SearchBMAndCompareArrs)
{
    // Positions count from 1: the first "ab" starts at the third character. 0 means not found, and
    // an empty pattern also gives 0.
    EXPECT_EQ(SearchBM("ab", "xxabyab"), 3);
    EXPECT_EQ(SearchBM("", "abc"), 0);
    EXPECT_EQ(SearchBM("zz", "abc"), 0);
    // Only the first n characters are compared. An n of 0 always matches, and an n beyond the
    // shorter array fails.
    EXPECT_TRUE(CompareArrs("abcd", "abXY", 2));
    EXPECT_FALSE(CompareArrs("abcd", "abXY", 3));
    EXPECT_TRUE(CompareArrs("a", "b", 0));
    EXPECT_FALSE(CompareArrs("ab", "abc", 3)); // beyond the shorter array
}

TEST(TextTransforms, EscapeTable)
{
    struct Case
    {
        const char *in;
        QString out;
    } cases[] = {
            {"a\\nb", "a\nb"},
            {"\\a\\b\\f\\r\\t\\v", QString(QChar(7)) + QChar(8) + QChar(12) + QChar(13) + QChar(9) + QChar(11)},
            {"\\\\ \\\" \\' \\?", "\\ \" ' ?"},
            {"\\x41\\x4a!", "AJ!"},
            {"\\x414", "A4"}, // at most two hex digits
            {"\\xg", "\\xg"}, // no hex digit: stays
            {"end\\x", "end\\x"},
            {"\\101\\0", QString("A") + QChar(0)},
            {"\\q", "\\q"}, // unknown escape stays
            {"trailing\\", "trailing\\"},
    };
    // Inputs are read as Latin-1, so each byte becomes one character.
    for (const auto &c : cases) EXPECT_EQ(StrEscapedToString(QString::fromLatin1(c.in)), c.out) << c.in;
}

TEST(TextTransforms, TestModeTransforms)
{
    // Every letter changes case, including the letter of the %d format field.
    EXPECT_EQ(qvFlipCase("Tooltips: %d"), "tOOLTIPS: %D");
    // At 100 percent, one filler follows each character.
    EXPECT_EQ(qvExpandStringByChars("abc", 100, '*'), "a*b*c*");
    // At 50 percent, four characters get two fillers, placed after the last two characters.
    EXPECT_EQ(qvExpandStringByChars("abcd", 50, '*'), "abc*d*"); // the remainder towards the end
    // This text stays as it is even at 100 percent.
    EXPECT_EQ(qvExpandStringByChars("Next (%d)", 100, '*'), "Next (%d)");
    EXPECT_EQ(qvExpandStringByChars("abc", 0, '*'), "abc");
}

TEST(TextTransforms, Words)
{
    // Positions count from 1. With dots as delimiters the second word, cd, starts at 7; there is
    // no third word, so the result is 0.
    EXPECT_EQ(WordPosition(2, "..ab..cd.", "."), 7);
    EXPECT_EQ(WordPosition(3, "..ab..cd.", "."), 0);
    // Every character of the set is a delimiter, so the words are Comp, Items, 2 and Text, and a
    // fifth word is empty.
    EXPECT_EQ(ExtractWord(2, "Comp.Items[2].Text", ".[]"), "Items");
    EXPECT_EQ(ExtractWord(4, "Comp.Items[2].Text", ".[]"), "Text");
    EXPECT_EQ(ExtractWord(5, "Comp.Items[2].Text", ".[]"), QString());
}
