/*
 * Answers the fake display server's window lookups and desktop capture from its public fields, and
 * fails where the test marked it so.
 */
#include "PlatformFakes.h"

#include "rtl/SysUtils.h"

std::optional<TPlatformWindow> TFakeDisplayServer::Window(TWindowNumber Number)
{
    // An unreadable mark wins over a listed entry.
    if (UnreadableBounds.contains(Number)) return std::nullopt;
    for (const TPlatformWindow &w : Entries)
        if (w.Number == Number) return w;
    return std::nullopt;
}

QImage TFakeDisplayServer::CaptureDesktop()
{
    if (Desktop.isNull()) throw EOSError(QStringLiteral("Screen capture failed"));
    return Desktop;
}
