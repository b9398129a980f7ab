#pragma once
// Texts of numbers, Booleans and dates as project files store them, and small
// attribute helpers for XML elements. A file written on one machine must read back
// on any other: the decimal separator is always ".", dates are ISO 8601, and no
// text here goes through the user's locale.

#include "rtl/SysUtils.h"
#include "rtl/Types.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QString>

// ---- writers ----------------------------------------------------------------

// The general floating-point format with `Precision` significant digits, "." as
// decimal separator ("2.5", "1.5E20", "5E-6").
QString XMLRealToStr(double Value, int Precision);
QString XMLIntToStr(int Value);
// "true"/"false" with UseWords, else "1"/"0".
QString XMLBoolToStr(bool Value, bool UseWords);
// "yyyy-mm-dd".
QString XMLDateToStr(TDateTime Value);
// "hh:mm:ss.zzz".
QString XMLTimeToStr(TDateTime Value);
// "yyyy-mm-ddThh:mm:ss.zzz"; only the part from "T" on when the date part is 0.
QString XMLDateTimeToStr(TDateTime Value);
// What files store: the time alone when the date part is 0, the date alone when
// the time part is 0, else both.
QString XMLDateTimeToStrEx(TDateTime Value);

// ---- parsers ----------------------------------------------------------------
// The Boolean forms return false and leave the output unchanged when the text
// does not convert; the others raise EConvertError.

// C-locale float text ("2.5" reads as 2.5 whatever the user's locale).
double XMLStrToReal(const QString &Text);
bool XMLStrToReal(const QString &Text, double &Value);
double XMLStrToRealDef(const QString &Text, double Default);

// 32-bit integer texts: blanks, sign, decimal digits or hexadecimal after "$", "x", "0x".
int XMLStrToInt(const QString &Text);
bool XMLStrToInt(const QString &Text, qint64 &Value);
int XMLStrToIntDef(const QString &Text, int Default);
// The same rules for 64-bit integers.
qint64 XMLStrToInt64(const QString &Text);
bool XMLStrToInt64(const QString &Text, qint64 &Value);

// Exactly "1"/"true" or "0"/"false" (letter case counts).
bool XMLStrToBool(const QString &Text, bool &Value);

bool XMLStrToDateTime(const QString &Text, TDateTime &Value);
// "yyyy-mm-dd", "hh:mm:ss[.fraction]" or both joined by "T"; the fraction is a
// fraction of a second (".5" is 500 ms), kept to the millisecond.
TDateTime ISODateTime2DateTime(const QString &Text);
// The time-of-day part alone: "hh:mm:ss[.fraction]"; an empty text is 0.
TDateTime Str2Time(const QString &Text);

// The decimal separator of the current locale (for display only; files never use it).
QChar DecimalSeparator();

// ---- attribute and node helpers ----------------------------------------------

// A whole document stands for its document element.
bool GetNodeAttr(const QDomNode &Node, const QString &Name, QString &Value);
// Default when the attribute is missing or not an integer.
int GetNodeAttrInt(const QDomNode &Node, const QString &Name, int Default);
void SetNodeAttr(const QDomNode &Node, const QString &Name, const QString &Value);
void SetNodeAttrInt(const QDomNode &Node, const QString &Name, int Value);

bool IsDocument(const QDomNode &Node);
// The node itself when it is a document, else the document that owns it.
QDomDocument OwnerDocument(const QDomNode &Node);
QDomElement DocumentElement(const QDomNode &Node);
