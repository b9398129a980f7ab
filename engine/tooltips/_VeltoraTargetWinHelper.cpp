/*
 * Records another program's window and finds it again through the platform window list. At
 * authoring time, the X, Y constructor takes a snapshot of the window under a point and stores its
 * owner, title, executable, rounded rectangle and the click offset. At playback, GetDisplayPoint
 * asks GetOurWindowRect for the window's current rectangle. That rectangle comes from
 * FindOurWindow and IntFindWindow matching owner and title, with the recorded rectangle as
 * fallback. The static helpers each take their own snapshot of the list.
 */
#include "tooltips/_VeltoraTargetWinHelper.h"

#include "common/qvPlatformExtensions.h"
#include "platform/PlatformServices.h"
#include "rtl/TypInfo.h"

#include <cmath>

namespace {
int roundEven(double v) { return int(std::nearbyint(v)); } // halves to the even neighbour

// Rounds each edge, as the rectangle's four coordinates.
QRect roundedRect(const QRectF &r)
{
    // Each edge is rounded rather than the size, so both edges land on their nearest pixel. For
    // example, left 10.5 and right 110.6 give 10 and 111, a width of 101, where rounding the width
    // 100.1 would give 100.
    const int left = roundEven(r.left()), top = roundEven(r.top());
    return QRect(left, top, roundEven(r.right()) - left, roundEven(r.bottom()) - top);
}
} // namespace

bool IsEntryEqual(const QString &Value, const QString &Wanted, bool Include)
{
    return Value == Wanted || (Include && !Wanted.isEmpty() && Value.contains(Wanted, Qt::CaseSensitive));
}

TVeltoraIntroTargetWindowInfo::TVeltoraIntroTargetWindowInfo(QObject *parent)
    : TPersistent(parent), FOriginalWindowRect(new TBounds(this))
{}

TVeltoraIntroTargetWindowInfo::TVeltoraIntroTargetWindowInfo(int X, int Y, QObject *parent)
    : TVeltoraIntroTargetWindowInfo(parent)
{
    // The window list is already logical: its rectangle is stored as it comes.
    const TWindowList windows = PlatformServices::WindowList();
    // WindowAt gives a window number and Window looks it up, so entry is empty when no window lies
    // under the point.
    const std::optional<TWindowListEntry> entry = windows.Window(windows.WindowAt(QPointF(X, Y)));
    const float scale = GetCurrentScale();
    if (entry) {
        FOriginalWindowRect->SetRect(QRectF(roundedRect(entry->Bounds)));
        FExeFileName = windows.Executable(entry->Number);
        FTopWindowClassName = entry->OwnerName;
        FTopWindowTitle = entry->Title;
    }
    // The offset is truncated toward zero. For example, X 500 with a recorded left of 120 gives
    // 380.
    FWindowClickX = int(std::trunc(X - FOriginalWindowRect->Left()));
    FWindowClickY = int(std::trunc(Y - FOriginalWindowRect->Top()));
    // Playback matches both owner name and title by default, whatever was set before.
    FFindWindowAttributes = {TFindWindowAttribute::fwaClassName, TFindWindowAttribute::fwaTitle};
    FOriginalScreenScale = scale;
}

void TVeltoraIntroTargetWindowInfo::AssignTo(TPersistent *Dest) const
{
    // Only another target-window info copies the published properties; any other destination is
    // left to the base class.
    if (qobject_cast<TVeltoraIntroTargetWindowInfo *>(Dest)) {
        CopyPublishedProperties(this, Dest);
        return;
    }
    TPersistent::AssignTo(Dest);
}

// ---- playback -------------------------------------------------------------------

QRect TVeltoraIntroTargetWindowInfo::GetOurWindowRect() const
{
    QRect r;
    const TWindowNumber w = FindOurWindow(FTopWindowClassName, FTopWindowTitle, FFindWindowAttributes);
    // A window number of 0 means FindOurWindow matched nothing.
    if (w != 0 && GetWindowRect(w, r)) return r;
    return roundedRect(FOriginalWindowRect->Rect()); // no window, or its bounds cannot be read
}

QPoint TVeltoraIntroTargetWindowInfo::GetDisplayPoint() const
{
    const QRect r = GetOurWindowRect();
    const int right = r.x() + r.width(), bottom = r.y() + r.height();
    // Integer halving rounds down. For example, a rectangle at x 0 with width 101 gives a centre x
    // of 50.
    if (FPointToWindowCenter) return QPoint(r.x() + r.width() / 2, r.y() + r.height() / 2);
    // Offsets from the right or bottom edge keep the recorded distance to that edge.
    const int x = FOffsetFromRight ? right - int(std::trunc(FOriginalWindowRect->Width() - FWindowClickX))
                                   : r.x() + FWindowClickX;
    const int y = FOffsetFromBottom ? bottom - int(std::trunc(FOriginalWindowRect->Height() - FWindowClickY))
                                    : r.y() + FWindowClickY;
    return QPoint(x, y);
}

TWindowNumber TVeltoraIntroTargetWindowInfo::FindOurWindow(const QString &Name, const QString &Title,
                                                           TFindWindowAttributes Attributes) const
{
    // With no attributes nothing is searched, and the result is 0.
    if (Attributes.IsEmpty()) return 0;
    return IntFindWindow(Attributes.Contains(TFindWindowAttribute::fwaClassName) ? Name : QString(),
                         Attributes.Contains(TFindWindowAttribute::fwaTitle) ? Title : QString(),
                         FTopWindowClassInclude, FTopWindowTitleInclude);
}

// ---- the window list ------------------------------------------------------------------

float TVeltoraIntroTargetWindowInfo::GetCurrentScale() { return TPlatformExtensions::GetCurrentScreenScale(); }

TWindowNumber TVeltoraIntroTargetWindowInfo::IntFindWindow(const QString &Name, const QString &Title, bool NameInclude,
                                                           bool TitleInclude)
{
    // Nothing to look for matches no window rather than the first untitled one.
    if (Name.isEmpty() && Title.isEmpty()) return 0;
    // The first matching entry in the snapshot's order is returned.
    for (const TWindowListEntry &w : PlatformServices::WindowList().Windows()) {
        // Windows on any layer other than Normal never match.
        if (w.Layer != TWindowLayer::Normal) continue;
        // Without a name only the title is compared. With a name the owner must match, and the
        // title too unless it is empty.
        const bool match = Name.isEmpty() ? IsEntryEqual(w.Title, Title, TitleInclude)
                                          : IsEntryEqual(w.OwnerName, Name, NameInclude) &&
                                                    (Title.isEmpty() || IsEntryEqual(w.Title, Title, TitleInclude));
        if (match) return w.Number;
    }
    return 0;
}

TWindowNumber TVeltoraIntroTargetWindowInfo::WindowFromPoint(const QPoint &P)
{
    return PlatformServices::WindowList().WindowAt(QPointF(P));
}

bool TVeltoraIntroTargetWindowInfo::GetWindowRect(TWindowNumber W, QRect &R)
{
    const std::optional<TWindowListEntry> entry = PlatformServices::WindowList().Window(W);
    if (!entry) return false;
    R = roundedRect(entry->Bounds);
    return true;
}

QString TVeltoraIntroTargetWindowInfo::GetWindowClassName(TWindowNumber W)
{
    const std::optional<TWindowListEntry> entry = PlatformServices::WindowList().Window(W);
    return entry ? entry->OwnerName : QString();
}

QString TVeltoraIntroTargetWindowInfo::GetWindowTitle(TWindowNumber W)
{
    const std::optional<TWindowListEntry> entry = PlatformServices::WindowList().Window(W);
    return entry ? entry->Title : QString();
}

QString TVeltoraIntroTargetWindowInfo::GetWindowExeName(TWindowNumber W)
{
    return PlatformServices::WindowList().Executable(W);
}
