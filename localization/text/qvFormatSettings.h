#pragma once
// The process-wide format settings a Locales list translates: currency, separators,
// date and time formats, month and day names. They start from the system locale.

#include <QLocale>
#include <QStringList>

struct TqvFormatSettings
{
    QString CurrencyString;
    QChar ThousandSeparator, DecimalSeparator, DateSeparator;
    QString ShortDateFormat, LongDateFormat;
    QChar TimeSeparator;
    QString TimeAMString, TimePMString, ShortTimeFormat, LongTimeFormat;
    QStringList ShortMonthNames, LongMonthNames; // January first
    QStringList ShortDayNames, LongDayNames;     // Sunday first

    static TqvFormatSettings FromLocale(const QLocale &Locale);
    // Entry Index (0-based, in LocalesNames order) as text; name lists joined with ",".
    QString Entry(int Index) const;
    // Sets entry Index from a translated text: separators take its first character,
    // name lists its comma-text items in order (surplus ignored, missing ones kept).
    // An empty text changes nothing.
    void SetEntry(int Index, const QString &Text);
};

TqvFormatSettings &qvFormatSettings();
