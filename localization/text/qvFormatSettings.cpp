/*
 * Builds the format settings from a Qt locale and exposes them as fifteen numbered text entries (0
 * to 14), so they can be read and overwritten one by one as translated strings. FromLocale fills
 * every field. Entry and SetEntry map each index to the same field. qvFormatSettings holds the
 * single instance the process shares, built from the system locale on its first call.
 */
#include "text/qvFormatSettings.h"

#include "rtl/Classes.h"

namespace {
// The first character of a format that is no letter: the separator it uses.
QChar separatorOf(const QString &format, QChar fallback)
{
    // Spaces and quotes are skipped so that spaced or quoted parts are not taken as the separator:
    // "dd.MM.yyyy" gives '.', while "d MMM yyyy" has none and the fallback comes back.
    for (QChar c : format)
        if (!c.isLetter() && c != ' ' && c != '\'') return c;
    return fallback;
}
} // namespace

TqvFormatSettings TqvFormatSettings::FromLocale(const QLocale &Locale)
{
    TqvFormatSettings s;
    s.CurrencyString = Locale.currencySymbol();
    // A locale's separator is a string that may be empty or longer than one character; only its
    // first character is kept, and an empty one falls back to ',' here and '.' for the decimal
    // point.
    s.ThousandSeparator = Locale.groupSeparator().isEmpty() ? QChar(',') : Locale.groupSeparator().at(0);
    s.DecimalSeparator = Locale.decimalPoint().isEmpty() ? QChar('.') : Locale.decimalPoint().at(0);
    s.ShortDateFormat = Locale.dateFormat(QLocale::ShortFormat);
    s.LongDateFormat = Locale.dateFormat(QLocale::LongFormat);
    s.DateSeparator = separatorOf(s.ShortDateFormat, '/');
    s.ShortTimeFormat = Locale.timeFormat(QLocale::ShortFormat);
    s.LongTimeFormat = Locale.timeFormat(QLocale::LongFormat);
    s.TimeSeparator = separatorOf(s.ShortTimeFormat, ':');
    s.TimeAMString = Locale.amText();
    s.TimePMString = Locale.pmText();
    for (int m = 1; m <= 12; ++m) {
        s.ShortMonthNames << Locale.monthName(m, QLocale::ShortFormat);
        s.LongMonthNames << Locale.monthName(m, QLocale::LongFormat);
    }
    for (int i = 0; i < 7; ++i) {
        const int day = i == 0 ? 7 : i; // Qt counts Monday as 1, the lists start on Sunday
        s.ShortDayNames << Locale.dayName(day, QLocale::ShortFormat);
        s.LongDayNames << Locale.dayName(day, QLocale::LongFormat);
    }
    return s;
}

QString TqvFormatSettings::Entry(int Index) const
{
    switch (Index) {
    case 0: return CurrencyString;
    case 1: return QString(ThousandSeparator);
    case 2: return QString(DecimalSeparator);
    case 3: return QString(DateSeparator);
    case 4: return ShortDateFormat;
    case 5: return LongDateFormat;
    case 6: return QString(TimeSeparator);
    case 7: return TimeAMString;
    case 8: return TimePMString;
    case 9: return ShortTimeFormat;
    case 10: return LongTimeFormat;
    case 11: return ShortMonthNames.join(',');
    case 12: return LongMonthNames.join(',');
    case 13: return ShortDayNames.join(',');
    case 14: return LongDayNames.join(',');
    default: return QString();
    }
}

void TqvFormatSettings::SetEntry(int Index, const QString &Text)
{
    // The separator cases read the first character, so an empty text must not reach them;
    // returning keeps every entry as it was.
    if (Text.isEmpty()) return;
    auto setNames = [&Text](QStringList &names) {
        TStringList items;
        items.SetCommaText(Text);
        // The name lists never change length, so a later Entry still joins twelve month names or
        // seven day names.
        for (int i = 0; i < qMin(items.Count(), int(names.size())); ++i) names[i] = items.Strings(i);
    };
    switch (Index) {
    case 0: CurrencyString = Text; break;
    case 1: ThousandSeparator = Text.at(0); break;
    case 2: DecimalSeparator = Text.at(0); break;
    case 3: DateSeparator = Text.at(0); break;
    case 4: ShortDateFormat = Text; break;
    case 5: LongDateFormat = Text; break;
    case 6: TimeSeparator = Text.at(0); break;
    case 7: TimeAMString = Text; break;
    case 8: TimePMString = Text; break;
    case 9: ShortTimeFormat = Text; break;
    case 10: LongTimeFormat = Text; break;
    case 11: setNames(ShortMonthNames); break;
    case 12: setNames(LongMonthNames); break;
    case 13: setNames(ShortDayNames); break;
    case 14: setNames(LongDayNames); break;
    default: break;
    }
}

TqvFormatSettings &qvFormatSettings()
{
    // A function-local static is constructed once, on the first call, even when calls race;
    // afterwards every caller reads and edits that same object.
    static TqvFormatSettings settings = TqvFormatSettings::FromLocale(QLocale::system());
    return settings;
}
