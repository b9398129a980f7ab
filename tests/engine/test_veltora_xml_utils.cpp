/*
 * Checks the text conversions used for XML values and a few DOM helpers. Reals, date-times,
 * booleans and integers are written and read in a fixed, point-based form that does not follow the
 * process locale. The GermanLocale fixture switches both the C library and Qt's default locale to
 * a decimal-comma locale before each of its tests and restores both afterwards, so those tests
 * show that the conversions ignore locale separators. Date-time values are day counts from
 * 1899-12-30 with the time of day as the fraction. The node helpers read and set attributes on an
 * element, or on a document that stands for its root element.
 */
#include "common/_VeltoraXMLUtils.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <string>

namespace {
constexpr double March1st2024 = 45352; // 2024-03-01 as days since 1899-12-30
// One millisecond as a fraction of a day, 1/(24*60*60*1000), so 0.5 is noon and 250 * OneMs adds
// 250 ms.
constexpr double OneMs = 1.0 / 86400000;

// Switches the C library and Qt to German (decimal comma) for one test.
class GermanLocale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name is copied into a std::string before the next setlocale call, because the C
        // library may overwrite the returned string on later calls; a null result falls back to
        // "C".
        const char *old = setlocale(LC_ALL, nullptr);
        FOldC = old ? old : "C";
        FOldQt = QLocale();
        if (!setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    }
    void TearDown() override
    {
        setlocale(LC_ALL, FOldC.c_str());
        QLocale::setDefault(FOldQt);
    }
    std::string FOldC;
    QLocale FOldQt;
};
} // namespace

TEST_F(GermanLocale, FloatTextsStayPointBased)
{
    // Without this guard, a locale switch that silently failed would let the point-based
    // expectations pass without proving anything.
    ASSERT_EQ(DecimalSeparator(), QLatin1Char(',')); // the locale really is in force
    EXPECT_EQ(XMLRealToStr(2.5, 15), "2.5");
    EXPECT_EQ(XMLRealToStr(-0.00005, 15), "-0.00005");
    EXPECT_EQ(XMLRealToStr(1.5e20, 15), "1.5E20");
    EXPECT_EQ(XMLStrToReal("2.5"), 2.5);
    EXPECT_EQ(XMLStrToReal("1.5E20"), 1.5e20);
    // The throwing reader rejects a decimal comma even under German; the Def variant returns the
    // default instead, and the bool-returning overload leaves its output untouched on empty text
    // while accepting surrounding spaces.
    EXPECT_THROW(XMLStrToReal("2,5"), EConvertError);
    EXPECT_EQ(XMLStrToRealDef("2,5", 7), 7);
    double v = 3;
    EXPECT_FALSE(XMLStrToReal("", v));
    EXPECT_EQ(v, 3);
    EXPECT_TRUE(XMLStrToReal(" 0.125 ", v));
    EXPECT_EQ(v, 0.125);
}

TEST_F(GermanLocale, DateTextsIgnoreLocaleSeparators)
{
    // Half a day plus 250 ms prints as 12:00:00.250, and 43200000 ms is those same 12 hours, so
    // parsing gives the value back.
    EXPECT_EQ(XMLDateTimeToStrEx(March1st2024 + 0.5 + 250 * OneMs), "2024-03-01T12:00:00.250");
    EXPECT_EQ(ISODateTime2DateTime("2024-03-01T12:00:00.250").Value, March1st2024 + (43200000 + 250) * OneMs);
}

TEST(XMLDateTexts, Writers)
{
    struct Case
    {
        double value;
        const char *ex, *date, *time, *dateTime;
    };
    // The Ex writer drops the time when it is midnight and drops the date when the day count is
    // zero; the date writer prints 1899-12-30 for day zero, and the plain date-time writer then
    // keeps only "T" and the time. In the rounding case, 1 day minus 0.4 ms rounds up to the next
    // midnight; 3723000 ms is 1 h 2 min 3 s.
    const Case cases[] = {
            {March1st2024 + 0.5, "2024-03-01T12:00:00.000", "2024-03-01", "12:00:00.000", "2024-03-01T12:00:00.000"},
            {March1st2024, "2024-03-01", "2024-03-01", "00:00:00.000", "2024-03-01T00:00:00.000"},
            {0.75, "18:00:00.000", "1899-12-30", "18:00:00.000", "T18:00:00.000"},
            {0, "00:00:00.000", "1899-12-30", "00:00:00.000", "T00:00:00.000"},
            // Rounded to the millisecond before it is split: this carries into the next day.
            {March1st2024 + 1 - 0.4 * OneMs, "2024-03-02", "2024-03-02", "00:00:00.000", "2024-03-02T00:00:00.000"},
            {March1st2024 + (3723000 + 45) * OneMs, "2024-03-01T01:02:03.045", "2024-03-01", "01:02:03.045",
             "2024-03-01T01:02:03.045"},
            {-693593, "0001-01-01", "0001-01-01", "00:00:00.000", "0001-01-01T00:00:00.000"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(XMLDateTimeToStrEx(c.value), c.ex) << c.ex;
        EXPECT_EQ(XMLDateToStr(c.value), c.date) << c.ex;
        EXPECT_EQ(XMLTimeToStr(c.value), c.time) << c.ex;
        EXPECT_EQ(XMLDateTimeToStr(c.value), c.dateTime) << c.ex;
    }
    // NaN, and a day count far past 9999-12-31 (2958465 in the parser test), cannot be written as
    // a date and throw.
    EXPECT_THROW(XMLDateToStr(qQNaN()), EConvertError);
    EXPECT_THROW(XMLDateToStr(1e12), EConvertError);
}

TEST(XMLDateTexts, Parser)
{
    struct Case
    {
        const char *text;
        double value;
    };
    // Date alone, time alone, time after a bare "T", both parts with spaces around them, and empty
    // text (read as 0) are all accepted. A fourth fraction digit is cut off, not rounded: .1239
    // gives 123 ms.
    const Case cases[] = {
            {"2024-03-01", March1st2024},
            {"18:00:00.000", 0.75},
            {"T18:00:00.000", 0.75},
            {"2024-03-01T12:00:00.000", March1st2024 + 0.5},
            {" 2024-03-01 T 06:00:00 ", March1st2024 + 0.25},
            {"", 0},
            // The fraction is a fraction of a second, kept to the millisecond.
            {"00:00:00.5", 500 * OneMs},
            {"00:00:00.05", 50 * OneMs},
            {"00:00:00.123", 123 * OneMs},
            {"00:00:00.1239", 123 * OneMs},
            {"23:59:59.999", 1 - OneMs},
            {"9999-12-31", 2958465},
    };
    for (const Case &c : cases) {
        // DOUBLE_EQ is used because millisecond fractions of a day are not exact binary values;
        // the bool-returning reader must accept every text the throwing parser accepts.
        EXPECT_DOUBLE_EQ(ISODateTime2DateTime(c.text).Value, c.value) << c.text;
        TDateTime v;
        EXPECT_TRUE(XMLStrToDateTime(c.text, v)) << c.text;
    }
    // Str2Time reads a time alone: 6 hours is a quarter day.
    EXPECT_DOUBLE_EQ(Str2Time("06:00:00").Value, 0.25);
}

TEST(XMLDateTexts, BadTextsFailAndLeaveTheValue)
{
    // Each text breaks one rule: month 13, 30 February in leap year 2024, year 0, a missing or
    // extra date field, trailing junk, hour 24, minute or second 60, a negative hour, missing or
    // extra time fields, an empty, signed or junk-ended fraction, and a time without minutes after
    // "T".
    const char *bad[] = {
            "2024-13-01", "2024-02-30",  "0000-01-01",  "2024-03",  "2024-03-01-02", "24-03-01x",
            "24:00:00",   "12:60:00",    "12:00:60",    "-1:00:00", "12:00",         "12:00:00:00",
            "12:00:00.",  "12:00:00.5x", "12:00:00.-5", "noon",     "2024-03-01T12", "2024-03-01Tx",
    };
    for (const char *text : bad) {
        EXPECT_THROW(ISODateTime2DateTime(text), EConvertError) << text;
        // The preset 42 shows that a failed read leaves the output unchanged.
        TDateTime v = 42;
        EXPECT_FALSE(XMLStrToDateTime(text, v)) << text;
        EXPECT_EQ(v.Value, 42) << text;
    }
}

TEST(XMLDateTexts, WrittenTextsReadBack)
{
    // 45000.123456 is not a whole millisecond, so the text read back may differ by up to half a
    // millisecond; the extra 1e-9 absorbs floating-point error. The last value is the final
    // millisecond of 9999-12-31.
    const double values[] = {March1st2024 + 0.5, March1st2024, 0.75, 123 * OneMs, 45000.123456, 2958465 + 1 - OneMs};
    for (double v : values) {
        const QString text = XMLDateTimeToStrEx(v);
        EXPECT_NEAR(ISODateTime2DateTime(text).Value, v, OneMs / 2 + 1e-9) << text.toStdString();
        EXPECT_NEAR(ISODateTime2DateTime(XMLDateTimeToStr(v)).Value, v, OneMs / 2 + 1e-9) << text.toStdString();
    }
}

TEST(XMLValueTexts, BooleansAndIntegers)
{
    // The second argument picks words over digits.
    EXPECT_EQ(XMLBoolToStr(true, true), "true");
    EXPECT_EQ(XMLBoolToStr(false, true), "false");
    EXPECT_EQ(XMLBoolToStr(true, false), "1");
    EXPECT_EQ(XMLBoolToStr(false, false), "0");

    struct BoolCase
    {
        const char *text;
        std::optional<bool> value;
    };
    // Only the exact lowercase words or a bare digit are accepted; any other letter case, a
    // leading space or empty text fails, and v keeps its preset true.
    const BoolCase bools[] = {{"1", true},          {"true", true},         {"0", false},
                              {"false", false},     {"True", std::nullopt}, {"FALSE", std::nullopt},
                              {" 1", std::nullopt}, {"", std::nullopt}};
    for (const BoolCase &c : bools) {
        bool v = true;
        const bool ok = XMLStrToBool(c.text, v);
        EXPECT_EQ(ok, c.value.has_value()) << c.text;
        EXPECT_EQ(v, c.value.value_or(true)) << c.text;
    }

    // The 32-bit reader takes a "$" or "0x" hex prefix and wraps $FFFFFFFF to -1; the 64-bit
    // reader wraps sixteen F digits to -1 and throws when a seventeenth digit overflows.
    EXPECT_EQ(XMLIntToStr(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(XMLStrToInt("$FFFFFFFF"), -1);
    EXPECT_THROW(XMLStrToInt("1.0"), EConvertError);
    EXPECT_EQ(XMLStrToIntDef("x", 5), 5);
    EXPECT_EQ(XMLStrToIntDef(" -12", 5), -12);
    qint64 v = 9;
    EXPECT_FALSE(XMLStrToInt("4294967296", v)); // 32-bit rules even with a 64-bit output
    EXPECT_EQ(v, 9);
    EXPECT_TRUE(XMLStrToInt("0x10", v));
    EXPECT_EQ(v, 16);
    EXPECT_EQ(XMLStrToInt64("4294967296"), Q_INT64_C(4294967296));
    EXPECT_EQ(XMLStrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_THROW(XMLStrToInt64("$10000000000000000"), EConvertError);
    EXPECT_FALSE(XMLStrToInt64("", v));
    EXPECT_EQ(v, 16);
}

TEST(XMLNodeHelpers, Attributes)
{
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(
            QStringLiteral(R"(<Root Version="7"><Item Count="12"/><Other A="1" Count="$1F" B="x"/><Empty/></Root>)")));
    const QDomElement item = doc.documentElement().firstChildElement("Item");
    const QDomElement other = doc.documentElement().firstChildElement("Other");

    EXPECT_EQ(GetNodeAttrInt(item, "Count", -1), 12); // the first and only attribute
    // "$1F" is read as hex, 31.
    EXPECT_EQ(GetNodeAttrInt(other, "Count", -1), 31);
    EXPECT_EQ(GetNodeAttrInt(other, "B", -1), -1); // not a number
    EXPECT_EQ(GetNodeAttrInt(other, "Missing", -1), -1);
    EXPECT_EQ(GetNodeAttrInt(doc, "Version", -1), 7); // a document stands for its element

    QString text = "unchanged";
    EXPECT_FALSE(GetNodeAttr(item, "count", text)); // names are case-sensitive
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(GetNodeAttr(other, "B", text));
    EXPECT_EQ(text, "x");
    // A null node has no attributes, so the read fails.
    EXPECT_FALSE(GetNodeAttr(QDomNode(), "B", text));

    const QDomElement empty = doc.documentElement().firstChildElement("Empty");
    SetNodeAttrInt(empty, "N", -5);
    // The value is stored as given; "<" is escaped only when the document is serialized, so
    // attribute() returns it unchanged.
    SetNodeAttr(empty, "S", "a<b");
    EXPECT_EQ(empty.attribute("N"), "-5");
    EXPECT_EQ(empty.attribute("S"), "a<b");
    SetNodeAttr(doc, "Version", "8");
    EXPECT_EQ(doc.documentElement().attribute("Version"), "8");
    // A text node is neither an element nor a document, so it cannot take an attribute and the
    // call throws.
    EXPECT_THROW(SetNodeAttr(doc.createTextNode("t"), "A", "1"), Exception);
}

TEST(XMLNodeHelpers, Documents)
{
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QStringLiteral("<Root><A><B/></A></Root>")));
    const QDomElement b = doc.documentElement().firstChildElement("A").firstChildElement("B");
    EXPECT_TRUE(IsDocument(doc));
    EXPECT_FALSE(IsDocument(b));
    // A document is its own owner, and DocumentElement reaches the root from any node.
    EXPECT_TRUE(OwnerDocument(b) == doc);
    EXPECT_TRUE(OwnerDocument(doc) == doc);
    EXPECT_EQ(DocumentElement(b).tagName(), "Root");
    EXPECT_EQ(DocumentElement(doc).tagName(), "Root");
}
