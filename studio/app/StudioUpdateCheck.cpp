/*
 * Decides when an automatic update check is due and runs it off the GUI thread.
 * NeedToCheckForUpdates reads the schedule from the settings. StartUpdateCheck runs
 * CheckForAvailableVersion on the pool through a future watcher owned by the caller's context. It
 * shares an abort flag with the web request, so a destroyed context ends the request early.
 * Exceptions from the request become the outcome's Error instead of leaving the task.
 */
#include "app/StudioUpdateCheck.h"

#include "app/_VeltoraSettings.h"
#include "common/_VeltoraWebRequests.h"
#include "common/qvPlatformExtensions.h"
#include "rtl/DateUtils.h"

#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>

Q_LOGGING_CATEGORY(lcStudioUpdates, "veltora.studio.updates")

bool NeedToCheckForUpdates(const TUpdatesCheckSettings *Settings, const QDate &Today)
{
    if (!Settings || !Settings->AutoCheckUpdates()) return false;
    const QDate last = DaysToDate(Settings->LastAutoUpdateCheckDate());
    // With no valid last-check date the gap is the largest qint64, so every interval counts as
    // due.
    const qint64 days = last.isValid() ? last.daysTo(Today) : std::numeric_limits<qint64>::max();
    switch (Settings->UpdatesCheckInterval()) {
    case TUpdatesCheckInterval::EveryStart: return true;
    // EveryDay compares dates instead of the gap, so a last check dated after Today also makes one
    // due.
    case TUpdatesCheckInterval::EveryDay: return last != Today;
    case TUpdatesCheckInterval::EveryWeek: return days >= 7;
    case TUpdatesCheckInterval::EveryMonth: return days >= 30;
    case TUpdatesCheckInterval::CustomDays: return days >= Settings->CustomCheckDays();
    }
    return false;
}

TUpdateCheckOutcome CheckForAvailableVersion(const QString &OwnVersion)
{
    TUpdateCheckOutcome outcome;
    try {
        const QString info = GetVersionDetailsFromWeb();
        outcome.NewestVersion = GetVersionStrFromWebInfo(info);
        outcome.Obtained = !outcome.NewestVersion.isEmpty();
        outcome.NewestDate = GetVersionDateFromWebInfo(info);
        outcome.NewerVersion = WebInfoHasNewerVersion(info, OwnVersion);
        // Obtained rests only on a non-empty version text; NewerVersion is still set from the
        // reply when it is false.
        if (!outcome.Obtained) {
            outcome.Error = QStringLiteral("The version service's reply names no version.");
        } else if (!outcome.NewestDate.isValid()) {
            // A release on no calendar day (31 February) is a malformed reply: no
            // information, rather than a version that is shown but never offered.
            outcome = TUpdateCheckOutcome();
            outcome.Error = QStringLiteral("The version service's reply names no valid release date.");
        }
    } catch (const Exception &e) {
        outcome.Error = e.Message();
    } catch (const std::exception &e) {
        outcome.Error = QString::fromLocal8Bit(e.what());
    }
    return outcome;
}

void StartUpdateCheck(QObject *Context, std::function<void(const TUpdateCheckOutcome &)> Done)
{
    // Set when Context goes: the task's request ends early, and nothing is delivered
    // because the watcher goes with Context.
    auto abandoned = std::make_shared<std::atomic_bool>(false);
    // The flag is held by a shared pointer, so it outlives Context and stays valid for the pool
    // task.
    QObject::connect(Context, &QObject::destroyed, [abandoned] { abandoned->store(true); });
    const QString own = TPlatformExtensions::AppVersionStr();
    auto *watcher = new QFutureWatcher<TUpdateCheckOutcome>(Context);
    // With Context as receiver, the handler runs on Context's thread and is disconnected when
    // Context goes.
    QObject::connect(watcher, &QFutureWatcherBase::finished, Context, [watcher, Done = std::move(Done)] {
        const TUpdateCheckOutcome outcome = watcher->result();
        // deleteLater keeps the watcher alive until this handler has returned.
        watcher->deleteLater();
        if (!outcome.Obtained) qCInfo(lcStudioUpdates).noquote() << "Update check:" << outcome.Error;
        Done(outcome);
    });
    watcher->setFuture(QtConcurrent::run([abandoned, own] {
        // The request code sees the flag only while this check runs; it is set back to null before
        // the task returns.
        WatchWebRequestAbortFlag(abandoned.get());
        const TUpdateCheckOutcome outcome = CheckForAvailableVersion(own);
        WatchWebRequestAbortFlag(nullptr);
        return outcome;
    }));
}
