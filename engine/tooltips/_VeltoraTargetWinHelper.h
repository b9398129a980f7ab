#pragma once
// Another program's window that a tooltip points into: which window (owner name and
// title), where in it, and its rectangle and screen scale at authoring time.

#include "common/_VeltoraEnums.h"
#include "platform/DisplayServer.h"
#include "rtl/Classes.h"
#include "rtl/Geometry.h"

#include <QPoint>
#include <QRect>

// Value equals Wanted exactly, or Include is set and Wanted occurs in Value (an
// empty Wanted never does). Letter case counts.
bool IsEntryEqual(const QString &Value, const QString &Wanted, bool Include);

class TVeltoraIntroTargetWindowInfo : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(QString ExeFileName READ ExeFileName WRITE SetExeFileName)
    Q_PROPERTY(QString TopWindowClassName READ TopWindowClassName WRITE SetTopWindowClassName)
    Q_PROPERTY(QString TopWindowTitle READ TopWindowTitle WRITE SetTopWindowTitle)
    Q_PROPERTY(int WindowClickX READ WindowClickX WRITE SetWindowClickX)
    Q_PROPERTY(int WindowClickY READ WindowClickY WRITE SetWindowClickY)
    Q_PROPERTY(bool FullPathForExe READ FullPathForExe WRITE SetFullPathForExe)
    Q_PROPERTY(TFindWindowAttributes FindWindowAttributes READ FindWindowAttributes WRITE SetFindWindowAttributes)
    Q_PROPERTY(bool OffsetFromRight READ OffsetFromRight WRITE SetOffsetFromRight)
    Q_PROPERTY(bool OffsetFromBottom READ OffsetFromBottom WRITE SetOffsetFromBottom)
    Q_PROPERTY(TBounds *OriginalWindowRect READ OriginalWindowRect WRITE SetOriginalWindowRect)
    Q_PROPERTY(bool CenterOnWindow READ CenterOnWindow WRITE SetCenterOnWindow)
    Q_PROPERTY(float OriginalScreenScale READ OriginalScreenScale WRITE SetOriginalScreenScale)
    Q_PROPERTY(bool PointToWindowCenter READ PointToWindowCenter WRITE SetPointToWindowCenter)
    Q_PROPERTY(bool TopWindowClassInclude READ TopWindowClassInclude WRITE SetTopWindowClassInclude)
    Q_PROPERTY(bool TopWindowTitleInclude READ TopWindowTitleInclude WRITE SetTopWindowTitleInclude)
public:
    explicit TVeltoraIntroTargetWindowInfo(QObject *parent = nullptr);
    // Records the window under the point X, Y (logical desktop coordinates): its
    // owner, title, executable and rectangle, the point's offset in it and the
    // screen scale. Without a window there the rectangle stays empty and the
    // offset is the point itself.
    TVeltoraIntroTargetWindowInfo(int X, int Y, QObject *parent = nullptr);

    // The point to show at playback: in the window found again, else in the
    // recorded rectangle.
    QPoint GetDisplayPoint() const;
    // The found window's rectangle, else the recorded one rounded.
    QRect GetOurWindowRect() const;
    // The window matching Name and Title as Attributes select them and the two
    // include flags say; 0 when Attributes is empty or nothing matches.
    TWindowNumber FindOurWindow(const QString &Name, const QString &Title, TFindWindowAttributes Attributes) const;

    // Window-list operations; each takes a fresh snapshot. Coordinates are logical.
    static float GetCurrentScale();
    // The front-most normal window whose owner and title match; 0 when none does,
    // and when Name and Title are both empty.
    static TWindowNumber IntFindWindow(const QString &Name, const QString &Title, bool NameInclude, bool TitleInclude);
    static TWindowNumber WindowFromPoint(const QPoint &P);
    // Each coordinate rounded; false (R untouched) when the window or its bounds
    // cannot be read.
    static bool GetWindowRect(TWindowNumber W, QRect &R);
    static QString GetWindowClassName(TWindowNumber W);
    static QString GetClassName(TWindowNumber W) { return GetWindowClassName(W); }
    static QString GetWindowTitle(TWindowNumber W);
    static QString GetWindowText(TWindowNumber W) { return GetWindowTitle(W); }
    static QString GetWindowExeName(TWindowNumber W);

    QString ExeFileName() const { return FExeFileName; }
    void SetExeFileName(const QString &v) { FExeFileName = v; }
    QString TopWindowClassName() const { return FTopWindowClassName; }
    void SetTopWindowClassName(const QString &v) { FTopWindowClassName = v; }
    QString TopWindowTitle() const { return FTopWindowTitle; }
    void SetTopWindowTitle(const QString &v) { FTopWindowTitle = v; }
    int WindowClickX() const { return FWindowClickX; }
    void SetWindowClickX(int v) { FWindowClickX = v; }
    int WindowClickY() const { return FWindowClickY; }
    void SetWindowClickY(int v) { FWindowClickY = v; }
    bool FullPathForExe() const { return FFullPathForExe; }
    void SetFullPathForExe(bool v) { FFullPathForExe = v; }
    TFindWindowAttributes FindWindowAttributes() const { return FFindWindowAttributes; }
    void SetFindWindowAttributes(TFindWindowAttributes v) { FFindWindowAttributes = v; }
    bool OffsetFromRight() const { return FOffsetFromRight; }
    void SetOffsetFromRight(bool v) { FOffsetFromRight = v; }
    bool OffsetFromBottom() const { return FOffsetFromBottom; }
    void SetOffsetFromBottom(bool v) { FOffsetFromBottom = v; }
    TBounds *OriginalWindowRect() const { return FOriginalWindowRect; }
    void SetOriginalWindowRect(TBounds *v) { FOriginalWindowRect->Assign(v); }
    bool CenterOnWindow() const { return FCenterOnWindow; }
    void SetCenterOnWindow(bool v) { FCenterOnWindow = v; }
    float OriginalScreenScale() const { return FOriginalScreenScale; }
    void SetOriginalScreenScale(float v) { FOriginalScreenScale = v; }
    bool PointToWindowCenter() const { return FPointToWindowCenter; }
    void SetPointToWindowCenter(bool v) { FPointToWindowCenter = v; }
    bool TopWindowClassInclude() const { return FTopWindowClassInclude; }
    void SetTopWindowClassInclude(bool v) { FTopWindowClassInclude = v; }
    bool TopWindowTitleInclude() const { return FTopWindowTitleInclude; }
    void SetTopWindowTitleInclude(bool v) { FTopWindowTitleInclude = v; }

protected:
    void AssignTo(TPersistent *Dest) const override;

private:
    QString FExeFileName, FTopWindowClassName, FTopWindowTitle;
    int FWindowClickX = 0, FWindowClickY = 0;
    bool FFullPathForExe = false;
    TFindWindowAttributes FFindWindowAttributes{TFindWindowAttribute::fwaClassName, TFindWindowAttribute::fwaTitle};
    bool FOffsetFromRight = false, FOffsetFromBottom = false;
    TBounds *FOriginalWindowRect;
    bool FCenterOnWindow = false;
    float FOriginalScreenScale = 1.0f;
    bool FPointToWindowCenter = false, FTopWindowClassInclude = false, FTopWindowTitleInclude = false;
};
