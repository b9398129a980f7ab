#pragma once
// TDateTime counts days since 1899-12-30 with the time of day as the fraction.

#include "rtl/Types.h"

#include <QDateTime>

// The calendar date's day number (no time part).
double DateToDays(const QDate &Date);
QDate DaysToDate(double Days);
// Local date and time <-> TDateTime, to the millisecond.
TDateTime DateTimeFromQDateTime(const QDateTime &Value);
QDateTime DateTimeToQDateTime(TDateTime Value);
