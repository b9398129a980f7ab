#pragma once
// The automatic update check: when one is due, and the version request with its
// comparison, run as a task on the default thread pool.

#include <QDate>
#include <QString>

#include <functional>

class QObject;
class TUpdatesCheckSettings;

// Whether an automatic check is due on Today under Settings' schedule (whole days
// between the last check's date and Today).
bool NeedToCheckForUpdates(const TUpdatesCheckSettings *Settings, const QDate &Today);

struct TUpdateCheckOutcome
{
    // The service answered with a version text and a calendar date.
    bool Obtained = false;
    // That version is newer than ours.
    bool NewerVersion = false;
    QString NewestVersion;
    // Its release date (invalid when the reply gives none).
    QDate NewestDate;
    // Why nothing was obtained.
    QString Error;
};

// The check itself: the version request and the comparison with OwnVersion. Blocks.
TUpdateCheckOutcome CheckForAvailableVersion(const QString &OwnVersion);

// Runs the check on the default pool and hands the outcome to Done on Context's
// thread, with Context as the receiver: once Context is gone the outcome is dropped
// and the request still running is abandoned.
void StartUpdateCheck(QObject *Context, std::function<void(const TUpdateCheckOutcome &)> Done);
