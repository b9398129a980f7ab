#pragma once
// The dimmed desktop behind a tooltip: a layer over every screen, darkened except
// for a hole (the "window") of a chosen shape around the place the tooltip points
// at. It uses a tooltip's anchor data (pointer position, anchor kind, target
// window) and is stored like one, but it is no tooltip kind of its own. In the
// dimmed-background editor the hole can be dragged and sized; the drag writes the
// anchor data back.

#include "controls/Brush.h"
#include "controls/FormWindow.h"
#include "controls/Selection.h"
#include "controls/Shapes.h"
#include "controls/Text.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QImage>
#include <QPainterPath>
#include <QPointer>

namespace VeltoraDimmed {
Q_NAMESPACE
// The shape of the hole.
enum class TDimWindowType
{
    dwtNone,
    dwtRectangle,
    dwtEllipse,
    dwtRoundedRectangle,
    dwtOctagon,
    dwtCustom
};
Q_ENUM_NS(TDimWindowType)
} // namespace VeltoraDimmed
using TDimWindowType = VeltoraDimmed::TDimWindowType;

class TDimmedDesktopBackground;

// XOffset, YOffset: the horizontal and vertical extent of each rounded corner;
// XRadius, YRadius: the radii of its arc. Values below 1 are ignored.
class TDimRoundedRectangleSettings : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(float XOffset READ XOffset WRITE SetXOffset)
    Q_PROPERTY(float YOffset READ YOffset WRITE SetYOffset)
    Q_PROPERTY(float XRadius READ XRadius WRITE SetXRadius)
    Q_PROPERTY(float YRadius READ YRadius WRITE SetYRadius)
public:
    explicit TDimRoundedRectangleSettings(QObject *parent = nullptr) : TPersistent(parent) {}
    void Assign(const TPersistent *Source) override;
    bool Equals(const TDimRoundedRectangleSettings &o) const;

    float XOffset() const { return FXOffset; }
    void SetXOffset(float v)
    {
        if (v >= 1) FXOffset = v;
    }
    float YOffset() const { return FYOffset; }
    void SetYOffset(float v)
    {
        if (v >= 1) FYOffset = v;
    }
    float XRadius() const { return FXRadius; }
    void SetXRadius(float v)
    {
        if (v >= 1) FXRadius = v;
    }
    float YRadius() const { return FYRadius; }
    void SetYRadius(float v)
    {
        if (v >= 1) FYRadius = v;
    }

private:
    float FXOffset = 1, FYOffset = 1, FXRadius = 1, FYRadius = 1;
};

// Each corner of the octagon is cut by the hole's width / XDivider and its height
// / YDivider; a divider of 0 counts as 1.
class TDimOctagonSettings : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(float XDivider READ XDivider WRITE SetXDivider)
    Q_PROPERTY(float YDivider READ YDivider WRITE SetYDivider)
public:
    explicit TDimOctagonSettings(QObject *parent = nullptr) : TPersistent(parent) {}
    void Assign(const TPersistent *Source) override;
    bool Equals(const TDimOctagonSettings &o) const { return FXDivider == o.FXDivider && FYDivider == o.FYDivider; }

    float XDivider() const { return FXDivider; }
    void SetXDivider(float v) { FXDivider = v; }
    float YDivider() const { return FYDivider; }
    void SetYDivider(float v) { FYDivider = v; }

private:
    float FXDivider = 3, FYDivider = 3;
};

// The hole's frame in the editor: grab handles drawn as circles.
class TDimSelection : public TSelection
{
    Q_OBJECT
public:
    explicit TDimSelection(TComponent *AOwner = nullptr) : TSelection(AOwner) {}

protected:
    void DrawHandle(QPainter &Canvas, const QRectF &R, TGrabHandle Handle, bool Hot) override;
};

// The layer window. Its coordinates are the desktop's, less the top-left corner of
// the bounding rectangle of all screens.
class TformVeltoraDimmedBG : public TForm
{
    Q_OBJECT
public:
    explicit TformVeltoraDimmedBG(TComponent *AOwner = nullptr);

    TPath *pathMainBG;
    TDimSelection *selectionWindow;
    TPath *pathWindowStroke;
    TRectangle *rectOriginalWindow;
    TRectangle *Rectangle1;
    TText *Label1;
    TDimmedDesktopBackground *FOwnerBG = nullptr;
    // Without a compositor the layer is opaque: it shows this image of the desktop
    // (dimmed by pathMainBG) and leaves the hole out of its shape, so what lies
    // there stays live.
    QImage DesktopImage;
    // The hole, in layer coordinates; empty for none.
    QPainterPath HolePath;

    void PaintBackground(QPainter &Canvas) override;
    QRegion WindowShape(const QImage &Rendered) const override;

    void FormActivate(QObject *Sender);
    void FormMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y);
    void FormResize(QObject *Sender);
    void selectionWindowTrack(QObject *Sender);
};

class TDimmedDesktopBackground : public TBaseToolTipObject
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(TAlphaColor BGColor READ BGColor WRITE SetBGColor)
    Q_PROPERTY(float Opacity READ Opacity WRITE SetOpacity)
    Q_PROPERTY(TBrush *WindowFill READ WindowFill WRITE SetWindowFill)
    Q_PROPERTY(TStrokeBrush *WindowStroke READ WindowStroke WRITE SetWindowStroke)
    Q_PROPERTY(TDimWindowType WindowType READ WindowType WRITE SetWindowType)
    Q_PROPERTY(TDimRoundedRectangleSettings *RoundedRectangleSettings READ RoundedRectangleSettings WRITE
                       SetRoundedRectangleSettings)
    Q_PROPERTY(TDimOctagonSettings *OctagonSettings READ OctagonSettings WRITE SetOctagonSettings)
    Q_PROPERTY(QString CustomShapeWindowData READ CustomShapeWindowData WRITE SetCustomShapeWindowData)
    Q_PROPERTY(float WindowWidth READ WindowWidth WRITE SetWindowWidth)
    Q_PROPERTY(float WindowHeight READ WindowHeight WRITE SetWindowHeight)
    Q_PROPERTY(bool FullWindowSize READ FullWindowSize WRITE SetFullWindowSize)
public:
    explicit TDimmedDesktopBackground(TComponent *AOwner = nullptr);
    // Takes over every published property of another dimmed background (Paste Style
    // copies a tooltip's background so).
    void Assign(const TPersistent *Source) override;
    ~TDimmedDesktopBackground() override;

    static QString RegisteredTooltipClassName() { return QStringLiteral("Dimmed background for tooltip - (NO ICON)"); }

    // The owning tooltip shows the layer when set.
    bool Active() const { return FActive; }
    void SetActive(bool v) { FActive = v; }
    TAlphaColor BGColor() const { return FBGColor; }
    void SetBGColor(TAlphaColor v);
    float Opacity() const { return FOpacity; }
    void SetOpacity(float v);
    // Drawn inside the hole and along its outline.
    TBrush *WindowFill() const { return FWindowFill; }
    void SetWindowFill(TBrush *v);
    TStrokeBrush *WindowStroke() const { return FWindowStroke; }
    void SetWindowStroke(TStrokeBrush *v);
    TDimWindowType WindowType() const { return FWindowType; }
    void SetWindowType(TDimWindowType v);
    TDimRoundedRectangleSettings *RoundedRectangleSettings() const { return FRoundedRectangleSettings; }
    void SetRoundedRectangleSettings(TDimRoundedRectangleSettings *v);
    TDimOctagonSettings *OctagonSettings() const { return FOctagonSettings; }
    void SetOctagonSettings(TDimOctagonSettings *v);
    // SVG path data of a custom hole; fitted to the hole's rectangle.
    QString CustomShapeWindowData() const { return FCustomShapeWindowData; }
    void SetCustomShapeWindowData(const QString &v);
    float WindowWidth() const { return FWindowWidth; }
    void SetWindowWidth(float v);
    float WindowHeight() const { return FWindowHeight; }
    void SetWindowHeight(float v);
    // With a target window: the hole is that whole window.
    bool FullWindowSize() const { return FFullWindowSize; }
    void SetFullWindowSize(bool v);

    // The window kept active while the layer shows (the tooltip's window during
    // playback, the editor in the dimmed-background editor): a TForm or a QWidget.
    QPointer<QObject> MainWindow;
    TformVeltoraDimmedBG *Layer() const { return FLayer; }

    // ---- the tooltip operations
    void AdjustControlsByPointerPosition() override {}
    QPoint GetRelativePointerPosition(TTipPointerPosition) override { return QPoint(0, 0); }
    // Shows the layer around the anchor and returns at once (with None).
    TTipClosedReason DisplayIntroTip() override;
    TControl *TopLevelContainer() override;
    TCommonCustomForm *ContainerForm() override;
    void HideIntroTip() override;
    void ReadContainerFormFromString(const QString &) override {}
    TShapesArray GetShapesArray() override { return {}; }
    QString GetVisualControlText(TControl *) override { return QString(); }
    void SetVisualControlText(TControl *, const QString &) override {}

    // ---- updating the layer
    // Rebuilds the dimmed area from the selection (the layer's resize handler).
    void Update();
    void UpdateMainBG();
    void UpdateWindow();
    void UpdateSelection();
    void UpdateAnchorRect();
    void UpdateByFullSize();
    void FullUpdate();

    // "M0,0 l0,H lW,0 l0,-H l-W,0 z" for the layer's client size.
    QString GetFullSizePath() const;
    // The hole's outline for the selection's rectangle, fitted to it; empty for none
    // (also when a custom outline has no width or height, or does not parse).
    QString GetSelectionPath() const;

    // Desktop coordinates to the layer's and back.
    QPointF DesktopToLayer(const QPointF &P) const;
    QPointF LayerToDesktop(const QPointF &P) const;
    // Makes MainWindow the active window again.
    void ActivateMainWindow();

private:
    friend class TformVeltoraDimmedBG;
    bool FActive = false;
    TAlphaColor FBGColor = TAlphaColors::Black;
    float FOpacity = 0.4f;
    TBrush *FWindowFill;
    TStrokeBrush *FWindowStroke;
    TDimWindowType FWindowType = TDimWindowType::dwtNone;
    TDimRoundedRectangleSettings *FRoundedRectangleSettings;
    TDimOctagonSettings *FOctagonSettings;
    QString FCustomShapeWindowData;
    float FWindowWidth = 100, FWindowHeight = 100;
    bool FFullWindowSize = false;
    TformVeltoraDimmedBG *FLayer;
};
