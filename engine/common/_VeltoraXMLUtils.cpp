/*
 * Converts numbers, Booleans and date-times to and from the fixed texts project files hold, and
 * reads and sets attributes on DOM nodes. For writing, Decode checks a date-time's range and
 * splits it into whole days and milliseconds of the day, and DateText and TimeText format the two
 * parts. For reading, ISODateTime2DateTime splits the text at "T" and adds DateValue's days to
 * TimeValue's fraction of a day. Every malformed date or time raises EConvertError naming the
 * whole input text, which XMLStrToDateTime turns into a false result. The node helpers let a
 * document stand for its document element through ElementOf.
 */
#include "common/_VeltoraXMLUtils.h"

#include "rtl/DateUtils.h"

#include <QDate>
#include <QLocale>
#include <cmath>

namespace {
constexpr qint64 MSecsPerDay = 86400000;
// The class library's range of dates: 0001-01-01 to 9999-12-31.
constexpr double MinDateTime = -693593.0;
constexpr double MaxDateTime = 2958466.0;

// Every date or time error reports the whole text the caller gave, not the part that failed.
[[noreturn]] void InvalidDateTime(const QString &text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

// Splits a value into whole days and milliseconds of the day the way the class
// library does: rounded to the millisecond first, so 23:59:59.9999 carries into the
// next day, and the time of a negative value is its absolute fraction.
struct TDayAndTime
{
    qint64 Days;
    qint64 MSecs;
};

TDayAndTime Decode(TDateTime value)
{
    if (!std::isfinite(value.Value) || value.Value < MinDateTime || value.Value >= MaxDateTime)
        throw EConvertError(QStringLiteral("Invalid date and time value"));
    // Rounded to the millisecond, then split with truncating division: 1.75 gives 151200000 ms,
    // day 1 at 64800000 ms (18:00); -1.25 gives day -1 and, through abs, 21600000 ms (06:00).
    const qint64 total = std::llround(value.Value * MSecsPerDay);
    return {total / MSecsPerDay, std::abs(total % MSecsPerDay)};
}

QString Digits(qint64 value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

QString DateText(qint64 days)
{
    const QDate d = DaysToDate(double(days));
    return Digits(d.year(), 4) + '-' + Digits(d.month(), 2) + '-' + Digits(d.day(), 2);
}

QString TimeText(qint64 msecs)
{
    // msecs stays below 86400000, so the hours never pass 23: 45296789 gives 12:34:56.789.
    return Digits(msecs / 3600000, 2) + ':' + Digits(msecs / 60000 % 60, 2) + ':' + Digits(msecs / 1000 % 60, 2) + '.' +
           Digits(msecs % 1000, 3);
}

// One field of a date or time: the class library's integer text.
int Field(const QString &part, const QString &whole)
{
    // InvalidDateTime never returns, so no path leaves without a value when the text is not an
    // integer.
    if (auto v = TryStrToInt(part)) return *v;
    InvalidDateTime(whole);
}

// ".5" is half a second; digits beyond the millisecond are dropped.
int FractionToMSecs(const QString &fraction, const QString &whole)
{
    if (fraction.isEmpty()) InvalidDateTime(whole);
    for (QChar c : fraction)
        if (c < '0' || c > '9') InvalidDateTime(whole);
    // At most three digits are kept and the rest is padded on the right: "5" gives 500 and "12345"
    // gives 123; an empty fraction or one holding a sign was refused above.
    return fraction.left(3).leftJustified(3, QLatin1Char('0')).toInt();
}

double DateValue(const QString &text, const QString &whole)
{
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 3) InvalidDateTime(whole);
    const int y = Field(parts[0], whole), m = Field(parts[1], whole), d = Field(parts[2], whole);
    // QDate::isValid checks month lengths and leap years, so 2023-02-29 is refused.
    if (y < 1 || y > 9999 || !QDate::isValid(y, m, d)) InvalidDateTime(whole);
    return DateToDays(QDate(y, m, d));
}

// "hh:mm:ss[.fraction]" as a fraction of a day; empty is 0.
double TimeValue(const QString &text, const QString &whole)
{
    if (text.isEmpty()) return 0.0;
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3) InvalidDateTime(whole);
    const int h = Field(parts[0], whole), m = Field(parts[1], whole);
    const qsizetype dot = parts[2].indexOf(QLatin1Char('.'));
    // The seconds are the text before the dot: "06:30:00.5" gives h 6, m 30, s 0 and ms 500, which
    // is 23400500 / 86400000 of a day.
    const int s = Field(dot < 0 ? parts[2] : parts[2].left(dot), whole);
    const int ms = dot < 0 ? 0 : FractionToMSecs(parts[2].mid(dot + 1), whole);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) InvalidDateTime(whole);
    return double(((h * 60 + m) * 60 + s) * 1000 + ms) / MSecsPerDay;
}

// The Boolean parsers' rule: the output changes only on success.
template <typename T, typename Out>
bool TakeValue(const std::optional<T> &value, Out &out)
{
    if (value) out = *value;
    return value.has_value();
}

QDomElement ElementOf(const QDomNode &node)
{
    // A node that is neither a document nor an element gives a null element, which the callers
    // test with isNull.
    return IsDocument(node) ? node.toDocument().documentElement() : node.toElement();
}
} // namespace

// ---- writers ----------------------------------------------------------------

QString XMLRealToStr(double Value, int Precision) { return FloatToStrG(Value, Precision); }

QString XMLIntToStr(int Value) { return IntToStr(Value); }

QString XMLBoolToStr(bool Value, bool UseWords)
{
    if (UseWords) return Value ? QStringLiteral("true") : QStringLiteral("false");
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

QString XMLDateToStr(TDateTime Value) { return DateText(Decode(Value).Days); }

QString XMLTimeToStr(TDateTime Value) { return TimeText(Decode(Value).MSecs); }

QString XMLDateTimeToStr(TDateTime Value)
{
    const TDayAndTime v = Decode(Value);
    const QString time = 'T' + TimeText(v.MSecs);
    // A date part of 0 writes "T" and the time alone, which ISODateTime2DateTime reads back as day
    // 0.
    return v.Days == 0 ? time : DateText(v.Days) + time;
}

QString XMLDateTimeToStrEx(TDateTime Value)
{
    const TDayAndTime v = Decode(Value);
    // Day 0 gives the time alone and a whole number of days gives the date alone, so 1.0 writes
    // only its date.
    if (v.Days == 0) return TimeText(v.MSecs);
    if (v.MSecs == 0) return DateText(v.Days);
    return DateText(v.Days) + 'T' + TimeText(v.MSecs);
}

// ---- parsers ----------------------------------------------------------------

double XMLStrToReal(const QString &Text)
{
    if (auto v = TryStrToFloat(Text)) return *v;
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Text));
}

bool XMLStrToReal(const QString &Text, double &Value) { return TakeValue(TryStrToFloat(Text), Value); }

double XMLStrToRealDef(const QString &Text, double Default) { return TryStrToFloat(Text).value_or(Default); }

int XMLStrToInt(const QString &Text) { return StrToInt(Text); }

bool XMLStrToInt(const QString &Text, qint64 &Value) { return TakeValue(TryStrToInt(Text), Value); }

int XMLStrToIntDef(const QString &Text, int Default) { return TryStrToInt(Text).value_or(Default); }

qint64 XMLStrToInt64(const QString &Text) { return StrToInt64(Text); }

bool XMLStrToInt64(const QString &Text, qint64 &Value) { return TakeValue(TryStrToInt64(Text), Value); }

bool XMLStrToBool(const QString &Text, bool &Value)
{
    // Letter case counts and nothing is trimmed: "True" or " 1" leave Value unchanged and return
    // false.
    if (Text == QLatin1String("1") || Text == QLatin1String("true"))
        Value = true;
    else if (Text == QLatin1String("0") || Text == QLatin1String("false"))
        Value = false;
    else
        return false;
    return true;
}

bool XMLStrToDateTime(const QString &Text, TDateTime &Value)
{
    // Only EConvertError is turned into false; Value is assigned only after the whole text has
    // converted.
    try {
        Value = ISODateTime2DateTime(Text);
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

TDateTime ISODateTime2DateTime(const QString &Text)
{
    QString datePart, timePart;
    const qsizetype t = Text.indexOf(QLatin1Char('T'));
    // Split at the first "T"; without one, a "-" marks a date alone and anything else a time
    // alone, and each part is trimmed.
    if (t >= 0) {
        datePart = Text.left(t).trimmed();
        timePart = Text.mid(t + 1).trimmed();
    } else if (Text.contains(QLatin1Char('-'))) {
        datePart = Text.trimmed();
    } else {
        timePart = Text.trimmed();
    }
    // An empty date part counts as day 0, so "T08:00:00" is a third of a day.
    const double date = datePart.isEmpty() ? 0.0 : DateValue(datePart, Text);
    return date + TimeValue(timePart, Text);
}

TDateTime Str2Time(const QString &Text) { return TimeValue(Text.trimmed(), Text); }

QChar DecimalSeparator()
{
    const QString sep = QLocale().decimalPoint();
    return sep.isEmpty() ? QLatin1Char('.') : sep.at(0);
}

// ---- attribute and node helpers ----------------------------------------------

bool GetNodeAttr(const QDomNode &Node, const QString &Name, QString &Value)
{
    const QDomElement e = ElementOf(Node);
    if (e.isNull() || !e.hasAttribute(Name)) return false;
    Value = e.attribute(Name);
    return true;
}

int GetNodeAttrInt(const QDomNode &Node, const QString &Name, int Default)
{
    QString text;
    return GetNodeAttr(Node, Name, text) ? XMLStrToIntDef(text, Default) : Default;
}

void SetNodeAttr(const QDomNode &Node, const QString &Name, const QString &Value)
{
    QDomElement e = ElementOf(Node);
    // A document without a document element also lands here, since its element is null.
    if (e.isNull()) throw Exception(QStringLiteral("Attribute \"%1\" can only be set on an element").arg(Name));
    e.setAttribute(Name, Value);
}

void SetNodeAttrInt(const QDomNode &Node, const QString &Name, int Value)
{
    SetNodeAttr(Node, Name, XMLIntToStr(Value));
}

bool IsDocument(const QDomNode &Node) { return Node.isDocument(); }

QDomDocument OwnerDocument(const QDomNode &Node) { return IsDocument(Node) ? Node.toDocument() : Node.ownerDocument(); }

QDomElement DocumentElement(const QDomNode &Node) { return OwnerDocument(Node).documentElement(); }
