/*
 * Converts between Qt dates and TDateTime day counts: the whole part is the date and the fraction
 * is the share of a day since local midnight.
 */
#include "rtl/DateUtils.h"

#include <cmath>

static const QDate kDateDelta(1899, 12, 30);

double DateToDays(const QDate &Date) { return double(kDateDelta.daysTo(Date)); }

// floor keeps dates before the epoch right: -0.25 becomes day -1, 1899-12-29, and its fraction
// 0.75 then gives 18:00.
QDate DaysToDate(double Days) { return kDateDelta.addDays(qint64(std::floor(Days))); }

TDateTime DateTimeFromQDateTime(const QDateTime &Value)
{
    const QDateTime local = Value.toLocalTime();
    return TDateTime(DateToDays(local.date()) + local.time().msecsSinceStartOfDay() / 86400000.0);
}

QDateTime DateTimeToQDateTime(TDateTime Value)
{
    const double days = std::floor(Value.Value);
    const qint64 ms = qint64(std::llround((Value.Value - days) * 86400000.0));
    return QDateTime(DaysToDate(days), QTime(0, 0)).addMSecs(ms);
}
