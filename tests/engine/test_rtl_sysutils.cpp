/*
 * Tests the text and number helpers and the bounded device reader. These are case-insensitive
 * comparison that folds only ASCII letters, general float formatting, integer parsing with hex
 * prefixes and range checks, the small format substitution, and ReadAtMost on random-access and
 * sequential devices with its progress callback. Most tests run a table of cases and tag each
 * failure with its input, so one bad case does not hide the others. The locale test changes the
 * process-wide C locale and puts the saved one back at its end.
 */
#include "rtl/FileRead.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QProcess>
#include <QTemporaryFile>

#include <clocale>

TEST(SysUtils, CompareTextFoldsOnlyAsciiLetters)
{
    EXPECT_EQ(CompareText("caption", "Caption"), 0);
    EXPECT_LT(CompareText("Abc", "abd"), 0);
    EXPECT_GT(CompareText("b", "A"), 0);
    // "_" sorts after the upper-case letters once a-z fold to A-Z.
    EXPECT_LT(CompareText("Z", "_"), 0);
    // ä and Ä stay different, so no folding is applied outside ASCII.
    EXPECT_NE(CompareText(QString::fromUtf8("ä"), QString::fromUtf8("Ä")), 0);
    // The same rule against a Latin-1 name.
    EXPECT_TRUE(SameTextLatin1(u"topLEFT", QLatin1String("TopLeft")));
    EXPECT_FALSE(SameTextLatin1(u"TopLef", QLatin1String("TopLeft")));
    // Two UTF-16 characters against a one-character Latin-1 name must not match.
    EXPECT_FALSE(SameTextLatin1(QString::fromUtf8("Ã¤"), QLatin1String("Ä")));
}

TEST(SysUtils, GeneralFloatFormat)
{
    struct Case
    {
        double v;
        int prec;
        const char *text;
    };
    // Precision 15 means 15 significant digits. 123456789012345 has 15 and prints whole, while
    // 1234567890123456 has 16 and rounds to 1.23456789012346E15. Exponent form starts at 1E-6, yet
    // 0.00005 and 0.00001 stay fixed, and exponents carry no plus sign or leading zeros.
    // double(0.3f) shows the float's widening error at 15 digits.
    const Case cases[] = {
            {2.5, 15, "2.5"},
            {double(0.3f), 15, "0.300000011920929"},
            {1.0, 15, "1"},
            {-12.75, 15, "-12.75"},
            {0.00005, 15, "0.00005"},
            {0.000001, 15, "1E-6"},
            {-0.0000025, 15, "-2.5E-6"},
            {0.00001, 15, "0.00001"},
            {1.5e20, 15, "1.5E20"},
            {123456789012345.0, 15, "123456789012345"},
            {1234567890123456.0, 15, "1.23456789012346E15"},
            {0.1, 15, "0.1"},
            {100, 15, "100"},
            {0, 15, "0"},
    };
    for (const Case &c : cases) EXPECT_EQ(FloatToStrG(c.v, c.prec), QString(c.text)) << c.text;
}

TEST(SysUtils, NumberTextsIgnoreTheLocale)
{
    // A nullptr argument only queries the locale. The result is copied into a std::string because
    // the next setlocale call may overwrite the returned buffer.
    const char *old = setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    // de_DE uses a comma as its decimal separator, so this locale shows whether the helpers keep
    // '.' regardless.
    if (!setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    EXPECT_EQ(FloatToStrG(2.5), "2.5");
    EXPECT_EQ(TryStrToFloat("2.5").value_or(0), 2.5);
    EXPECT_FALSE(TryStrToFloat("2,5"));
    setlocale(LC_ALL, saved.c_str());
}

TEST(SysUtils, IntegerTexts)
{
    struct Case
    {
        const char *text;
        std::optional<int> value;
    };
    // "$", "0x" and "x" all mean hex. "$FFFFFFFF" is taken as a 32-bit pattern and gives -1, while
    // "$100000000" needs 33 bits and fails. Decimal 2147483648 is one past int's maximum. Leading
    // spaces are allowed but a trailing one is not.
    const Case cases[] = {
            {"10", 10},
            {"  -7", -7},
            {"+3", 3},
            {"$0000000A", 10},
            {"$FFFFFFFF", -1},
            {"0x1f", 31},
            {"x10", 16},
            {"-$A", -10},
            {"$100000000", std::nullopt},
            {"2147483647", 2147483647},
            {"2147483648", std::nullopt},
            {"-2147483648", -2147483647 - 1},
            {"", std::nullopt},
            {"12a", std::nullopt},
            {"1 ", std::nullopt},
            {"$", std::nullopt},
            {"1.5", std::nullopt},
    };
    for (const Case &c : cases) EXPECT_EQ(TryStrToInt(c.text), c.value) << c.text;
    EXPECT_EQ(TryStrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    // The same 8 hex digits fit in 64 bits, so here they stay positive; only all 16 digits set
    // wrap to -1.
    EXPECT_EQ(TryStrToInt64("$FFFFFFFF"), 4294967295LL);
    EXPECT_EQ(IntToHex(quint32(-1), 8), "FFFFFFFF");
    EXPECT_EQ(IntToHex(10, 8), "0000000A");
    EXPECT_THROW(StrToInt("abc"), EConvertError);
}

TEST(SysUtils, FormatTextSubstitutesOnlyOurForms)
{
    EXPECT_EQ(FormatText("Next (%d)", {"3"}), "Next (3)");
    EXPECT_EQ(FormatText("%s%s", {"a: ", "b"}), "a: b");
    // Only %d and %s take arguments: %% becomes a single %, and %x and %n stay as written.
    EXPECT_EQ(FormatText("100%% %x %n", {"1"}), "100% %x %n");
    // A form with no argument left is replaced by nothing.
    EXPECT_EQ(FormatText("%s %s", {"one"}), "one ");
}

TEST(FileRead, ReadAtMostTakesMemoryAsTheDataNeedsAndStopsOneBeyondTheLimit)
{
    // The limit is 64 MiB, far above every input, so the capacity check below shows that memory
    // follows the data rather than the limit.
    constexpr qint64 limit = 64 * 1024 * 1024;
    const QByteArray small(1000, 'x');
    QByteArray large(300 * 1024, '\0');
    for (int i = 0; i < large.size(); ++i) large[i] = char(i * 7);
    struct Case
    {
        QByteArray Data;
        qint64 Limit, Skip, Expected;
    } cases[] = {
            {small, limit, 0, 1000},    {small, limit, 10, 990}, {large, limit, 0, large.size()},
            {large, 200000, 0, 200001}, {large, 0, 0, 1},        {QByteArray(), limit, 0, 0},
    };
    for (const Case &c : cases) {
        for (bool sequential : {false, true}) {
            SCOPED_TRACE(std::to_string(c.Data.size()) + " bytes, limit " + std::to_string(c.Limit) +
                         (sequential ? ", sequential" : ""));
            QByteArray data = c.Data;
            QBuffer buffer(&data);
            // A pipe has no size to go by: the data as a program's output.
            QTemporaryFile file;
            QProcess pipe;
            QIODevice *device = &buffer;
            if (sequential) {
                ASSERT_TRUE(file.open());
                file.write(c.Data);
                file.flush();
                // cat turns the temporary file into process output, which is sequential. Waiting
                // for it to finish lets all its output arrive before ReadAtMost runs.
                pipe.start("cat", {file.fileName()}, QIODevice::ReadOnly);
                ASSERT_TRUE(pipe.waitForFinished(10000));
                device = &pipe;
            } else {
                ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
            }
            ASSERT_EQ(device->isSequential(), sequential);
            if (c.Skip) ASSERT_EQ(device->read(c.Skip).size(), c.Skip);
            std::vector<qint64> told;
            const QByteArray read = ReadAtMost(*device, c.Limit, [&](qint64 Done) { told.push_back(Done); });
            EXPECT_EQ(read, c.Data.mid(c.Skip, c.Expected));
            // The end of a read is told, and nothing when there was nothing to read.
            EXPECT_EQ(told, read.isEmpty() ? std::vector<qint64>() : std::vector<qint64>{read.size()});
            // Nothing near the limit is held for a small input.
            EXPECT_LT(read.capacity(), 2 * c.Data.size() + 128 * 1024);
        }
    }
}

TEST(FileRead, ReadAtMostTellsALongReadAboutEveryMegabyte)
{
    // 2.5 MiB, so the callback is told at 1 MiB, at 2 MiB, and once more at the end, 2621440.
    QByteArray data(5 * 1024 * 1024 / 2, 'x');
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    std::vector<qint64> told;
    EXPECT_EQ(ReadAtMost(buffer, data.size(), [&](qint64 Done) { told.push_back(Done); }).size(), data.size());
    EXPECT_EQ(told, (std::vector<qint64>{1024 * 1024, 2 * 1024 * 1024, data.size()}));
}
