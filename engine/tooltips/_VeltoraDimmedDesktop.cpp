/*
 * Darkens the whole desktop except one hole (a rectangle, ellipse, rounded rectangle, octagon or
 * custom path) by showing a borderless layer window over every screen. TDimmedDesktopBackground
 * owns the layer and its settings. Its setters call UpdateMainBG for colour and opacity,
 * UpdateWindow for the hole's fill and stroke, and Update to rebuild the hole path and the layer's
 * dim path. The layer's selection control holds the hole's position and size in layer coordinates.
 * In the editor the user drags that control, and selectionWindowTrack writes the result back.
 * DisplayIntroTip sizes the layer, takes a desktop image for a shaped window, runs FullUpdate,
 * places the hole and only then shows the layer.
 */
#include "tooltips/_VeltoraDimmedDesktop.h"

#include "common/_VeltoraUtils.h"
#include "common/xscreenshot.h"
#include "controls/PathData.h"
#include "rtl/Graphics.h"
#include "rtl/LogCategories.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPathStroker>
#include <QScreen>
#include <QTransform>
#include <QWidget>
#include <QtDebug>
#include <cmath>

namespace {
// Substitutes each "%.3f" of Pattern by the next value, written with "." and three
// decimals whatever the locale.
QString pathText(const char *Pattern, std::initializer_list<double> Values)
{
    const QString pattern = QString::fromLatin1(Pattern);
    const QString slot = QStringLiteral("%.3f");
    QString out;
    auto value = Values.begin();
    for (qsizetype i = 0; i < pattern.size();) {
        // A "%.3f" met after the last value is copied as text, and values left over are dropped;
        // for example pathText("M%.3f,%.3f", {1, 2.5}) gives "M", PathNumberText(1), "," and
        // PathNumberText(2.5).
        if (pattern.mid(i, slot.size()) == slot && value != Values.end()) {
            out += PathNumberText(*value++);
            i += slot.size();
        } else {
            out += pattern.at(i++);
        }
    }
    return out;
}
} // namespace

// ---- settings ---------------------------------------------------------------------------

void TDimRoundedRectangleSettings::Assign(const TPersistent *Source)
{
    // Copies the four fields only from another rounded-rectangle settings object; any other source
    // goes to TPersistent::Assign.
    if (auto *s = qobject_cast<const TDimRoundedRectangleSettings *>(Source)) {
        FXOffset = s->FXOffset;
        FYOffset = s->FYOffset;
        FXRadius = s->FXRadius;
        FYRadius = s->FYRadius;
        return;
    }
    TPersistent::Assign(Source);
}

bool TDimRoundedRectangleSettings::Equals(const TDimRoundedRectangleSettings &o) const
{
    // Exact float comparison; SetRoundedRectangleSettings uses it to skip Update when nothing
    // changed.
    return FXOffset == o.FXOffset && FYOffset == o.FYOffset && FXRadius == o.FXRadius && FYRadius == o.FYRadius;
}

void TDimOctagonSettings::Assign(const TPersistent *Source)
{
    // Only an octagon settings source is copied here; any other goes to the base.
    if (auto *s = qobject_cast<const TDimOctagonSettings *>(Source)) {
        FXDivider = s->FXDivider;
        FYDivider = s->FYDivider;
        return;
    }
    TPersistent::Assign(Source);
}

// ---- the layer window ----------------------------------------------------------------------

void TDimSelection::DrawHandle(QPainter &Canvas, const QRectF &R, TGrabHandle, bool Hot)
{
    QColor fill = Hot ? QColor::fromRgba(0xFF00FF7Fu) : QColor(Qt::white);
    // A disabled selection is drawn grey whether hot or not; UpdateSelection disables it when the
    // hole follows the target window's full rectangle.
    if (!Enabled()) fill = QColor::fromRgba(0xFF808080u);
    Canvas.setRenderHint(QPainter::Antialiasing);
    Canvas.setPen(QPen(ToQColor(Color()), 1));
    Canvas.setBrush(fill);
    // Inset by half a pixel so the one-pixel pen stays inside R.
    Canvas.drawEllipse(R.adjusted(0.5, 0.5, -0.5, -0.5));
}

// Builds the layer's controls in code: the client-aligned dim path, the selection with its outline
// path as a child, and the dashed original-window frame with its caption. Each control is made
// without an owner and hung into the tree by place.
TformVeltoraDimmedBG::TformVeltoraDimmedBG(TComponent *AOwner) : TForm(AOwner)
{
    SetBorderStyle(TFmxFormBorderStyle::None);
    SetTransparency(true);
    SetClientWidth(640);
    SetClientHeight(480);

    auto place = [this](TControl *c, QObject *parent, const char *name) {
        c->SetParentObject(parent);
        c->SetName(QString::fromLatin1(name));
    };
    pathMainBG = new TPath(nullptr);
    place(pathMainBG, this, "pathMainBG");
    pathMainBG->SetAlign(TAlignLayout::Client);
    // The outline is built in the layer's own coordinates.
    pathMainBG->SetWrapMode(TPathWrapMode::Original);
    pathMainBG->Fill()->SetColor(TAlphaColors::Black);
    pathMainBG->Stroke()->SetKind(TBrushKind::None);
    pathMainBG->SetOpacity(0.4f);
    pathMainBG->SetHitTest(false);
    pathMainBG->OnMouseDown = [this](QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X,
                                     float Y) { FormMouseDown(Sender, Button, Shift, X, Y); };

    selectionWindow = new TDimSelection(nullptr);
    place(selectionWindow, this, "selectionWindow");
    selectionWindow->SetGripSize(8);
    selectionWindow->SetProportional(false);
    selectionWindow->SetShowHandles(true);
    selectionWindow->OnTrack = [this](QObject *Sender) { selectionWindowTrack(Sender); };

    pathWindowStroke = new TPath(nullptr);
    place(pathWindowStroke, selectionWindow, "pathWindowStroke");
    pathWindowStroke->SetAlign(TAlignLayout::Client);
    // Fit stretches the outline path onto the selection control, so the outline follows the
    // selection's size.
    pathWindowStroke->SetWrapMode(TPathWrapMode::Fit);
    pathWindowStroke->Fill()->SetColor(0x05C3B6B6u);
    pathWindowStroke->SetHitTest(false);

    rectOriginalWindow = new TRectangle(nullptr);
    place(rectOriginalWindow, this, "rectOriginalWindow");
    rectOriginalWindow->Fill()->SetKind(TBrushKind::None);
    rectOriginalWindow->Stroke()->SetColor(0xFFFFE4C4u); // bisque
    rectOriginalWindow->Stroke()->SetThickness(5);
    rectOriginalWindow->Stroke()->SetDash(TStrokeDash::Dash);
    rectOriginalWindow->SetHitTest(false);

    Rectangle1 = new TRectangle(nullptr);
    place(Rectangle1, rectOriginalWindow, "Rectangle1");
    Rectangle1->SetAlign(TAlignLayout::Top);
    Rectangle1->Fill()->SetColor(TAlphaColors::White);
    Rectangle1->Stroke()->SetKind(TBrushKind::None);
    Rectangle1->SetOpacity(0.6f);
    Rectangle1->SetHeight(30);
    Rectangle1->Margins()->SetRect(QRectF(QPointF(6, 6), QPointF(6, 6)));
    Rectangle1->SetHitTest(false);

    Label1 = new TText(nullptr);
    place(Label1, Rectangle1, "Label1");
    Label1->SetAlign(TAlignLayout::Client);
    Label1->TextSettings()->Font()->SetSize(16);
    Label1->SetText(QStringLiteral("Anchor window rectangle"));
    Label1->SetHitTest(false);

    OnActivate = [this](QObject *Sender) { FormActivate(Sender); };
    OnMouseDown = [this](QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y) {
        FormMouseDown(Sender, Button, Shift, X, Y);
    };
    OnResize = [this](QObject *Sender) { FormResize(Sender); };
}

void TformVeltoraDimmedBG::PaintBackground(QPainter &Canvas)
{
    // A translucent window lets the desktop show through. A shaped one paints the image taken in
    // DisplayIntroTip, and paints nothing when that image is null.
    if (IsTranslucent() || DesktopImage.isNull()) return;
    Canvas.drawImage(QRectF(0, 0, ClientWidth(), ClientHeight()), DesktopImage);
}

QRegion TformVeltoraDimmedBG::WindowShape(const QImage &Rendered) const
{
    // The dimmed area is translucent: its alpha says nothing about the shape. The
    // window is everything but the hole, in the image's pixels.
    const qreal ratio = Rendered.devicePixelRatio();
    const QTransform toPixels = QTransform::fromScale(ratio, ratio);
    // Starts from the whole image and subtracts the hole mapped from logical to device pixels;
    // with ratio 2, a hole at (10,10) sized 100x50 removes (20,20) sized 200x100.
    QRegion shape(Rendered.rect());
    for (const QPolygonF &polygon : toPixels.map(HolePath).toFillPolygons())
        shape -= QRegion(polygon.toPolygon(), Qt::OddEvenFill);
    // The hole's outline stays visible.
    if (pathWindowStroke->Visible() && !HolePath.isEmpty()) {
        QPainterPathStroker stroker;
        // The stroke is centred on the hole's edge, so a width of twice the thickness (at least 2)
        // adds back a band as wide as the thickness on each side.
        stroker.setWidth(2.0 * qMax<qreal>(1, pathWindowStroke->Stroke()->Thickness()));
        for (const QPolygonF &polygon : toPixels.map(stroker.createStroke(HolePath)).toFillPolygons())
            shape += QRegion(polygon.toPolygon(), Qt::WindingFill);
    }
    return shape;
}

void TformVeltoraDimmedBG::FormActivate(QObject *)
{
    // Activating the layer hands activation back to the main window.
    if (FOwnerBG) FOwnerBG->ActivateMainWindow();
}

void TformVeltoraDimmedBG::FormMouseDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, float, float)
{
    if (FOwnerBG) FOwnerBG->ActivateMainWindow();
}

void TformVeltoraDimmedBG::FormResize(QObject *)
{
    // The full-size part of the dim path depends on the client size, so a resize rebuilds both
    // paths.
    if (FOwnerBG) FOwnerBG->Update();
}

void TformVeltoraDimmedBG::selectionWindowTrack(QObject *)
{
    if (!FOwnerBG) return;
    TDimmedDesktopBackground *bg = FOwnerBG;
    // Positions and size are written back only while editing and when the hole does not take the
    // target window's full rectangle; otherwise the hole is only rebuilt.
    if (bg->InDesigner && !bg->FullWindowSize()) {
        const QPointF at = selectionWindow->Position()->Point();
        if (bg->PositionAnchor() == TTipPositionAnchor::PointOfWindow) {
            // Stored relative to the original window frame and truncated toward zero; a selection
            // at x 250.7 with the frame at x 100 stores 150.
            bg->TargetWindowInfo()->SetWindowClickX(int(std::trunc(at.x() - rectOriginalWindow->Position()->X())));
            bg->TargetWindowInfo()->SetWindowClickY(int(std::trunc(at.y() - rectOriginalWindow->Position()->Y())));
        } else {
            // Without a window anchor the pointer is kept in desktop coordinates, so the layer's
            // offset is added back.
            const QPointF desktop = bg->LayerToDesktop(at);
            bg->SetTipPointerLeft(int(std::trunc(desktop.x())));
            bg->SetTipPointerTop(int(std::trunc(desktop.y())));
        }
        // Stored as they are, without the setters' updates.
        bg->FWindowWidth = selectionWindow->Width();
        bg->FWindowHeight = selectionWindow->Height();
    }
    // Rebuilds the hole from the selection's new bounds.
    bg->Update();
}

// ---- the dimmed background ------------------------------------------------------------------

TDimmedDesktopBackground::TDimmedDesktopBackground(TComponent *AOwner)
    : TBaseToolTipObject(AOwner), FWindowFill(new TBrush(TBrushKind::Solid, 0x05C3B6B6u, this)),
      FWindowStroke(new TStrokeBrush(TBrushKind::Solid, TAlphaColors::Black, this)),
      FRoundedRectangleSettings(new TDimRoundedRectangleSettings(this)), FOctagonSettings(new TDimOctagonSettings(this))
{
    SetTipPointerLeft(100);
    SetTipPointerTop(100);
    InDesigner = false;
    // The object owns the layer and registers itself so that the layer's handlers can call back.
    FLayer = new TformVeltoraDimmedBG(this);
    FLayer->FOwnerBG = this;
    // The original-window frame stays hidden until UpdateAnchorRect shows it in the editor.
    FLayer->rectOriginalWindow->SetVisible(false);
}

TDimmedDesktopBackground::~TDimmedDesktopBackground()
{
    // The layer's handlers must not reach this object while it goes.
    FLayer->FOwnerBG = nullptr;
}

void TDimmedDesktopBackground::SetBGColor(TAlphaColor v)
{
    // Colour and opacity change only the dim path's look; the hole is not rebuilt.
    if (FBGColor == v) return;
    FBGColor = v;
    UpdateMainBG();
}

void TDimmedDesktopBackground::SetOpacity(float v)
{
    if (FOpacity == v) return;
    FOpacity = v;
    UpdateMainBG();
}

// A brush given here is copied: the object keeps owning its own.
void TDimmedDesktopBackground::SetWindowFill(TBrush *v)
{
    // A null brush, or this object's own brush, is ignored, so Assign never copies a brush onto
    // itself.
    if (!v || v == FWindowFill) return;
    FWindowFill->Assign(v);
    UpdateWindow();
}

void TDimmedDesktopBackground::SetWindowStroke(TStrokeBrush *v)
{
    if (!v || v == FWindowStroke) return;
    FWindowStroke->Assign(v);
    UpdateWindow();
}

void TDimmedDesktopBackground::SetWindowType(TDimWindowType v)
{
    // The window type picks the hole shape, so both paths are rebuilt.
    if (FWindowType == v) return;
    FWindowType = v;
    Update();
}

void TDimmedDesktopBackground::SetRoundedRectangleSettings(TDimRoundedRectangleSettings *v)
{
    // A null source is ignored; an equal one is skipped before copying so that no rebuild happens.
    if (!v || v->Equals(*FRoundedRectangleSettings)) return;
    FRoundedRectangleSettings->Assign(v);
    Update();
}

void TDimmedDesktopBackground::SetOctagonSettings(TDimOctagonSettings *v)
{
    if (!v || v->Equals(*FOctagonSettings)) return;
    FOctagonSettings->Assign(v);
    Update();
}

void TDimmedDesktopBackground::SetCustomShapeWindowData(const QString &v)
{
    if (FCustomShapeWindowData == v) return;
    FCustomShapeWindowData = v;
    Update();
}

void TDimmedDesktopBackground::SetWindowWidth(float v)
{
    // UpdateWindow only restyles the outline; the selection takes the new size in UpdateSelection,
    // run by FullUpdate or UpdateByFullSize.
    if (FWindowWidth == v) return;
    FWindowWidth = v;
    UpdateWindow();
}

void TDimmedDesktopBackground::SetWindowHeight(float v)
{
    if (FWindowHeight == v) return;
    FWindowHeight = v;
    UpdateWindow();
}

void TDimmedDesktopBackground::SetFullWindowSize(bool v)
{
    // Switching full size moves or resizes the selection, and then rebuilds the hole.
    if (FFullWindowSize == v) return;
    FFullWindowSize = v;
    UpdateByFullSize();
}

TControl *TDimmedDesktopBackground::TopLevelContainer() { return FLayer->pathMainBG; }

TCommonCustomForm *TDimmedDesktopBackground::ContainerForm() { return FLayer; }

QPointF TDimmedDesktopBackground::DesktopToLayer(const QPointF &P) const
{
    // Layer coordinates are desktop coordinates minus the layer's top-left; with the layer at
    // (-1920,0), desktop (100,50) becomes (2020,50).
    return P - QPointF(FLayer->Left(), FLayer->Top());
}

QPointF TDimmedDesktopBackground::LayerToDesktop(const QPointF &P) const
{
    return P + QPointF(FLayer->Left(), FLayer->Top());
}

void TDimmedDesktopBackground::ActivateMainWindow()
{
    // MainWindow may be a framework form or a plain widget; when it is null or of another type,
    // nothing is activated.
    if (auto *form = qobject_cast<TForm *>(MainWindow.data())) {
        form->Activate();
    } else if (auto *widget = qobject_cast<QWidget *>(MainWindow.data())) {
        widget->raise();
        widget->activateWindow();
    }
}

// ---- updating ---------------------------------------------------------------------------------

void TDimmedDesktopBackground::Update()
{
    // The hole is parsed once more into a painter path that WindowShape uses. An empty hole leaves
    // the window's shape covering its whole rectangle.
    const QString hole = GetSelectionPath();
    TPathData holeData;
    holeData.SetData(hole);
    FLayer->HolePath = holeData.ToPainterPath();
    // The hole follows the full-size rectangle as a second subpath of the same path data.
    FLayer->pathMainBG->Data()->SetData(GetFullSizePath() + QStringLiteral("\r\n") + hole);
    FLayer->Invalidate();
}

void TDimmedDesktopBackground::UpdateMainBG()
{
    FLayer->pathMainBG->Fill()->SetColor(FBGColor);
    FLayer->pathMainBG->SetOpacity(FOpacity);
}

void TDimmedDesktopBackground::UpdateWindow()
{
    TPath *stroke = FLayer->pathWindowStroke;
    stroke->Fill()->Assign(FWindowFill);
    stroke->Stroke()->Assign(FWindowStroke);
    // With no stroke the outline path is hidden, so WindowShape adds no band and GetSelectionPath
    // stops copying the outline data to it.
    stroke->SetVisible(FWindowStroke->Kind() != TBrushKind::None);
}

void TDimmedDesktopBackground::UpdateSelection()
{
    TSelection *sel = FLayer->selectionWindow;
    // Re-enabled on every call; only the full-window case below disables it again.
    sel->SetEnabled(true);
    const bool window = PositionAnchor() == TTipPositionAnchor::PointOfWindow;
    if (window) {
        sel->Position()->SetPoint(DesktopToLayer(TargetWindowInfo()->GetDisplayPoint()));
        // Logical coordinates, like everything the window list gives.
        if (InDesigner)
            TargetWindowInfo()->OriginalWindowRect()->SetRect(QRectF(TargetWindowInfo()->GetOurWindowRect()));
        if (FFullWindowSize) {
            const QRectF r(TargetWindowInfo()->GetOurWindowRect());
            sel->SetBoundsRect(QRectF(DesktopToLayer(r.topLeft()), r.size()));
            sel->SetEnabled(false);
        }
    } else {
        sel->Position()->SetPoint(DesktopToLayer(QPointF(TipPointerLeft(), TipPointerTop())));
    }
    // The stored width and height apply unless the bounds were just taken from the target window.
    if (!(FFullWindowSize && window)) {
        sel->SetWidth(FWindowWidth);
        sel->SetHeight(FWindowHeight);
    }
}

void TDimmedDesktopBackground::UpdateAnchorRect()
{
    const bool window = PositionAnchor() == TTipPositionAnchor::PointOfWindow;
    if (window) {
        // The frame shows the rectangle recorded by UpdateSelection, shifted into layer
        // coordinates.
        const QRectF r = TargetWindowInfo()->OriginalWindowRect()->Rect();
        FLayer->rectOriginalWindow->SetBoundsRect(QRectF(DesktopToLayer(r.topLeft()), r.size()));
    }
    FLayer->rectOriginalWindow->SetVisible(InDesigner && window);
}

void TDimmedDesktopBackground::UpdateByFullSize()
{
    // The selection must be placed first, because Update reads its bounds.
    UpdateSelection();
    Update();
}

void TDimmedDesktopBackground::FullUpdate()
{
    // The look comes first, then the selection and the frame; the resize handler finally runs
    // Update, which builds both paths from the placed selection.
    UpdateMainBG();
    UpdateWindow();
    UpdateSelection();
    UpdateAnchorRect();
    FLayer->FormResize(FLayer);
}

QString TDimmedDesktopBackground::GetFullSizePath() const
{
    const QString w = IntToStr(FLayer->ClientWidth()), h = IntToStr(FLayer->ClientHeight());
    // %1 is the height and %2 the width; a 1920x1080 client gives "M0,0 l0,1080 l1920,0 l0,-1080
    // l-1920,0 z".
    return QStringLiteral("M0,0 l0,%1 l%2,0 l0,-%1 l-%2,0 z").arg(h, w);
}

QString TDimmedDesktopBackground::GetSelectionPath() const
{
    const TSelection *sel = FLayer->selectionWindow;
    // The selection's bounds in layer coordinates, which every shape below starts from.
    const double X = sel->Position()->X(), Y = sel->Position()->Y(), W = sel->Width(), H = sel->Height();
    QString text;
    switch (FWindowType) {
    case TDimWindowType::dwtNone: return QString();
    case TDimWindowType::dwtRectangle:
        // Relative moves trace the box: down H, right W, up H, left W.
        text = pathText("M%.3f,%.3f l0,%.3f l%.3f,0 l0,-%.3f l-%.3f,0 z", {X, Y, H, W, H, W});
        break;
    case TDimWindowType::dwtEllipse:
        // Two half-arcs with radii W/2 and H/2 start at the left middle; at (10,20) sized 200x100
        // it starts at M10,70, arcs 200 right and arcs 200 back.
        text = pathText("M%.3f,%.3f a%.3f,%.3f 0 0,0 %.3f,0 a%.3f,%.3f 0 0,0 -%.3f,0 z",
                        {X, Y + H / 2, W / 2, H / 2, W, W / 2, H / 2, W});
        break;
    case TDimWindowType::dwtRoundedRectangle: {
        const TDimRoundedRectangleSettings *s = FRoundedRectangleSettings;
        const double ox = s->XOffset(), oy = s->YOffset(), rx = s->XRadius(), ry = s->YRadius();
        // Straight edges are what the offsets leave, never below 1; W 200 with offset 20 gives a
        // top edge from X+20 to X+180, and each corner arc moves by the offsets.
        const double w = qMax(1.0, W - 2 * ox), h = qMax(1.0, H - 2 * oy);
        text = pathText("M%.3f,%.3f h%.3f a%.3f,%.3f 0 0 1 %.3f,%.3f v%.3f a%.3f,%.3f 0 0 1 -%.3f,%.3f h-%.3f "
                        "a%.3f,%.3f 0 0 1 -%.3f, -%.3f v-%.3f a%.3f,%.3f 0 0 1, %.3f,-%.3f z",
                        {X + ox, Y, w, rx, ry, ox, oy, h, rx, ry, ox, oy, w, rx, ry, ox, oy, h, rx, ry, ox, oy});
        break;
    }
    case TDimWindowType::dwtOctagon: {
        // A divider of 0 counts as 1. The traced octagon is 3cx by 3cy, so a divider of 3 makes it
        // exactly W by H before fitting.
        const double xd = FOctagonSettings->XDivider() == 0 ? 1 : FOctagonSettings->XDivider();
        const double yd = FOctagonSettings->YDivider() == 0 ? 1 : FOctagonSettings->YDivider();
        const double cx = W / xd, cy = H / yd;
        text = pathText("M%.3f,%.3f h%.3f l%.3f,%.3f v%.3f l-%.3f,%.3f h-%.3f l-%.3f,-%.3f v-%.3f l%.3f,-%.3f z",
                        {X + cx, Y, cx, cx, cy, cy, cx, cy, cx, cx, cy, cy, cx, cy});
        break;
    }
    // Custom path data is used as given and only fitted to the selection below.
    case TDimWindowType::dwtCustom: text = FCustomShapeWindowData; break;
    }
    // Every outline is fitted to the selection; one without width or height (or
    // that does not parse to anything) makes no hole.
    TPathData data;
    data.SetData(text);
    // A failed fit yields an empty hole, and Update then makes the layer dim everything.
    if (!data.FitToRect(QRectF(X, Y, W, H))) return QString();
    text = data.Data();
    // The outline path gets the data only while it is visible.
    if (FLayer->pathWindowStroke->Visible()) FLayer->pathWindowStroke->Data()->SetData(text);
    return text;
}

// ---- showing -------------------------------------------------------------------------------------

TTipClosedReason TDimmedDesktopBackground::DisplayIntroTip()
{
    // 1. The layer covers every screen.
    const QRect desktop = GetMainDisplayBounds().toAlignedRect();
    FLayer->SetLeft(desktop.left());
    FLayer->SetTop(desktop.top());
    FLayer->SetClientWidth(desktop.width());
    FLayer->SetClientHeight(desktop.height());
    // The window decides between translucent and shaped when it is made; a shaped
    // layer shows an image of the desktop taken before the layer is on screen.
    FLayer->Widget();
    // The previous image is dropped, so a failed screenshot leaves a null image and
    // PaintBackground draws nothing.
    FLayer->DesktopImage = QImage();
    if (!FLayer->IsTranslucent()) {
        try {
            TBitmap shot;
            // Taken before Show, so the layer itself is not in the image.
            TakeScreenshot(&shot);
            FLayer->DesktopImage = shot.Image();
        } catch (const Exception &e) {
            qCWarning(lcTooltips).noquote() << "The desktop image for the dimmed background failed:" << e.Message();
        }
    }

    // 2. Only the editor lets the user handle the hole.
    TSelection *sel = FLayer->selectionWindow;
    sel->SetShowHandles(InDesigner);
    sel->SetHitTest(InDesigner);
    sel->SetHideSelection(!InDesigner);
    FLayer->pathMainBG->SetHitTest(false);
    FLayer->pathWindowStroke->SetHitTest(false);

    // 3.
    FullUpdate();

    // 4. Where the hole goes (desktop coordinates).
    QPointF p;
    // p is the hole's top-left in desktop coordinates; centring a 200x100 hole on a window whose
    // centre is at (500,400) gives p (400,350).
    if (PositionAnchor() == TTipPositionAnchor::PointOfWindow) {
        if (TargetWindowInfo()->CenterOnWindow()) {
            const QRectF r(TargetWindowInfo()->GetOurWindowRect());
            p = r.center() - QPointF(FWindowWidth / 2, FWindowHeight / 2);
        } else {
            p = TargetWindowInfo()->GetDisplayPoint();
        }
    } else if (ScreenCenter()) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        // The primary screen's centre, or the whole desktop's centre when there is no primary
        // screen.
        const QRectF s = screen ? QRectF(screen->geometry()) : QRectF(desktop);
        p = QPointF(s.left() + s.width() / 2 - FWindowWidth / 2, s.top() + s.height() / 2 - FWindowHeight / 2);
    } else {
        p = QPointF(TipPointerLeft(), TipPointerTop());
    }

    // 5. The hole is rebuilt after the move, so the dimmed area follows the frame.
    if (!(FFullWindowSize && PositionAnchor() == TTipPositionAnchor::PointOfWindow)) {
        // Skipped when the hole follows the target window, whose bounds UpdateSelection already
        // set.
        sel->Position()->SetPoint(DesktopToLayer(p));
        Update();
    }

    // 6.
    FLayer->Show();
    // Returns at once; the layer stays on screen until HideIntroTip.
    return TTipClosedReason::None;
}

void TDimmedDesktopBackground::HideIntroTip() { FLayer->Hide(); }

void TDimmedDesktopBackground::Assign(const TPersistent *Source)
{
    // Only an object of exactly this class is copied property by property, and copying onto itself
    // is skipped; a subclass instance or any other source goes to the base class.
    if (Source && Source->metaObject() == metaObject()) {
        if (Source != this) AssignObjectOfSameClass(Source, this);
        return;
    }
    TBaseToolTipObject::Assign(Source);
}
