#pragma once
// Run-time helpers every subsystem shares: the exception base, the one
// case-insensitive comparator, and number texts that never follow the user's locale.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

// Base of every failure the system raises; carries an English message.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);
    const QString &Message() const { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

#define VELTORA_DECLARE_EXCEPTION(Name, Base)                                                                          \
    class Name : public Base                                                                                           \
    {                                                                                                                  \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
    };

VELTORA_DECLARE_EXCEPTION(EConvertError, Exception)
VELTORA_DECLARE_EXCEPTION(EComponentError, Exception)
VELTORA_DECLARE_EXCEPTION(EPropertyError, Exception)
VELTORA_DECLARE_EXCEPTION(EListError, Exception)
VELTORA_DECLARE_EXCEPTION(EReadError, Exception)
VELTORA_DECLARE_EXCEPTION(EWriteError, Exception)
VELTORA_DECLARE_EXCEPTION(EAbstractError, Exception)
VELTORA_DECLARE_EXCEPTION(EFileError, Exception)
VELTORA_DECLARE_EXCEPTION(EOSError, Exception) // the operating system or display server failed

// Compares with a-z folded to A-Z and every other code unit as it is. This is the
// one comparator used for every sort and search by name in the system.
int CompareText(const QString &a, const QString &b);
inline bool SameText(const QString &a, const QString &b) { return CompareText(a, b) == 0; }
// The same against a Latin-1 name (a meta-object's member names), without making a string of it.
bool SameTextLatin1(QStringView a, QLatin1String b);

struct TextLess
{
    bool operator()(const QString &a, const QString &b) const { return CompareText(a, b) < 0; }
};

// Identifier rule of component names: a letter or "_", then letters, digits or "_".
bool IsValidIdent(const QString &text);

// The general floating-point format: the shortest fixed text with at most `precision`
// significant digits, scientific ("1.5E20", "5E-5") when the integer part would need
// more digits or the magnitude is below 0.00001. Always "." as decimal separator.
QString FloatToStrG(double value, int precision = 15);
// Parses a float in the C locale; blanks around it are allowed, nothing else.
std::optional<double> TryStrToFloat(const QString &text);

// Integer texts: optional blanks and sign, then decimal digits, or hexadecimal digits
// after "$", "x" or "0x". At most 8 (16) hex digits; all 8 (16) may set the sign bit.
std::optional<int> TryStrToInt(const QString &text);
std::optional<qint64> TryStrToInt64(const QString &text);
int StrToInt(const QString &text);      // EConvertError "'%s' is not a valid integer value"
qint64 StrToInt64(const QString &text); // EConvertError "'%s' is not a valid integer value"

// Upper-case hexadecimal, two's complement, at least `digits` digits.
QString IntToHex(quint64 value, int digits);

// Decimal text of an integer (never locale-dependent).
inline QString IntToStr(qint64 value) { return QString::number(value); }

// The class library's Format for the few forms the system uses on its own texts:
// %s, %d, %%. Arguments are substituted by our code, never by printf.
QString FormatText(const QString &format, const QStringList &args);
// The same, taking arguments only for the specifier letters listed in `specifiers`
// ("d" for a format that comes from a file and gets one number): any other "%"
// sequence stays as it is, so "Go %s %n %d" with {"2"} gives "Go %s %n 2".
QString FormatText(const QString &format, const QStringList &args, QStringView specifiers);
