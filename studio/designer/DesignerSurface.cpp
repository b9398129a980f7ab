/*
 * Paints a hosted tooltip form over a checkered background, offset by Inset on every side, and
 * keeps a TSelection frame on one of its controls. HostForm connects to each top control's Changed
 * signal and to the form's Resized signal, so repaints and frame resyncs follow the model. A left
 * press either starts a frame drag, on a grip or on the framed control itself, or remembers the
 * pickable control under it. Release emits ControlClicked only when that same control is still
 * under the pointer. While dragging, frame moves go to OnTrack, and FTracking stops controlChanged
 * from putting the frame back on the control meanwhile.
 */
#include "designer/DesignerSurface.h"

#include "app/GlyphsLayerManager.h"
#include "app/StudioIcons.h"
#include "common/_VeltoraUtils.h"
#include "controls/FormWindow.h"
#include "controls/Selection.h"
#include "designer/DesignerCatalog.h"
#include "rtl/TypInfo.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <cmath>

using H = TSelection::TGrabHandle;

// The selection is owned here and deleted in the destructor. It starts hidden and repaints the
// surface whenever it changes.
TDesignerSurface::TDesignerSurface(QWidget *Parent) : QWidget(Parent), FSelection(new TSelection)
{
    setObjectName(QStringLiteral("panelDesignerParentForForms"));
    setMouseTracking(true);
    FSelection->SetName(QStringLiteral("selectionActiveControl"));
    FSelection->SetVisible(false);
    FSelection->SetGripSize(4);
    FSelection->SetMinSize(4);
    connect(FSelection, &TControl::Changed, this, qOverload<>(&QWidget::update));
}

TDesignerSurface::~TDesignerSurface()
{
    for (const auto &c : std::as_const(FConnections)) disconnect(c);
    delete FSelection;
}

void TDesignerSurface::connectControls()
{
    // Old connections are cut first, so hosting a form again does not connect its controls twice.
    // Only the top controls are connected.
    for (const auto &c : std::as_const(FConnections)) disconnect(c);
    FConnections.clear();
    if (!FForm) return;
    // Every change below a top control reaches it: repaint and keep the frame on it.
    for (TControl *c : FForm->Controls())
        FConnections << connect(c, &TControl::Changed, this, &TDesignerSurface::controlChanged);
    // A resize re-hosts the same form, which resizes the surface and reconnects but keeps the
    // frame, since the form has not changed.
    FConnections << connect(FForm, &TCommonCustomForm::Resized, this, [this] { HostForm(FForm); });
}

void TDesignerSurface::controlChanged()
{
    // During a drag the frame stays where the mouse put it. Otherwise the handler's write to the
    // control would snap it back part-way through the move.
    if (!FTracking && FFramed && FSelection->Visible()) SyncFrameToControl();
    update();
}

void TDesignerSurface::HostForm(TForm *Form)
{
    // A different form drops the frame and the pencil button; the same form keeps them.
    if (Form != FForm) SetSelectionToActiveControl(nullptr);
    FForm = Form;
    connectControls();
    // Example: a client size of 300×200 gives a surface of 316×216.
    if (FForm) setFixedSize(SizeFor(QSize(FForm->ClientWidth(), FForm->ClientHeight())));
    update();
}

void TDesignerSurface::SetPickableControls(const QList<TControl *> &Controls)
{
    FPickable.clear();
    for (TControl *c : Controls) FPickable << c;
}

QPointF TDesignerSurface::frameOrigin() const
{
    const TControl *parent = FFramed ? FFramed->ParentControl() : nullptr;
    // A control with no parent control has its frame origin at the window origin (0, 0).
    return parent ? parent->LocalToAbsolute(QPointF()) : QPointF();
}

QPoint TDesignerSurface::FormToSurface(const QPointF &P) const { return (P + QPointF(Inset, Inset)).toPoint(); }

QPointF TDesignerSurface::toFrame(const QPointF &SurfacePoint) const
{
    // Example: with Inset 8, the parent origin at (20, 30) and the selection at (5, 5), the
    // surface point (40, 50) lies at (7, 7) in the frame.
    return SurfacePoint - QPointF(Inset, Inset) - frameOrigin() - FSelection->Position()->Point();
}

QRectF TDesignerSurface::FrameRect() const { return FSelection->BoundsRect(); }

void TDesignerSurface::SyncFrameToControl()
{
    if (!FFramed) return;
    FSelection->SetBoundsRect(FFramed->BoundsRect());
    placeEditButton();
}

void TDesignerSurface::SetSelectionToActiveControl(TControl *Control)
{
    // Deleting the button clears the QPointer, so every call builds a fresh button for the new
    // control.
    delete FEditBtn.data();
    FFramed = nullptr;
    FSelection->SetVisible(false);
    update();
    if (!Control) return;
    FFramed = Control;
    SyncFrameToControl();

    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("FOnControlTextEditBtn"));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    auto *glyph = new TqvMultiLayerGlyph(button);
    glyph->setObjectName(QStringLiteral("FOnControlTextEditBtnGlyph"));
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    glyph->SetImageIndex(int(TStudioIcon::Pencil)); // the flat glyph layer's pencil
    glyph->SetPathData(InplaceEditPencilPath());
    if (FGlyphs) glyph->SetLayerManager(FGlyphs);
    FEditBtn = button;
    // At most 32 units square, from the frame's height (units the platform scales).
    const int side = qMin(int(std::trunc(FSelection->Height())), 32);
    button->setFixedSize(side, side);
    glyph->setGeometry(4, 4, qMax(0, side - 8), qMax(0, side - 10));
    button->setVisible(IsPublishedProp(Control, QStringLiteral("Text")));
    // A QPointer is captured, so a click after the control is gone emits nothing.
    QPointer<TControl> framed = Control;
    connect(button, &QToolButton::clicked, this, [this, framed] {
        if (framed) Q_EMIT EditTextClicked(framed);
    });
    placeEditButton();
    FSelection->SetVisible(true);
    update();
}

void TDesignerSurface::placeEditButton()
{
    if (!FEditBtn || !FFramed) return;
    // Anchored to the control's top right corner.
    const QPointF topRight = FFramed->LocalToAbsolute(QPointF(FFramed->Width() - FEditBtn->width(), 0));
    FEditBtn->move(FormToSurface(topRight));
}

void TDesignerSurface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The designer's background (rectangleDesignerBG): a light check shows transparency.
    const QColor a = palette().color(QPalette::Base), b = palette().color(QPalette::AlternateBase);
    for (int y = 0; y < height(); y += 8)
        for (int x = 0; x < width(); x += 8) p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? b : a);
    if (!FForm) return;
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(Inset, Inset);
    // A transparent form shows the check through it. Otherwise its fill covers the client area
    // before the background and controls are painted.
    if (!FForm->Transparency())
        p.fillRect(QRectF(0, 0, FForm->ClientWidth(), FForm->ClientHeight()),
                   FForm->Fill()->ToQBrush(QRectF(0, 0, FForm->ClientWidth(), FForm->ClientHeight())));
    FForm->PaintBackground(p);
    for (TControl *c : FForm->Controls()) c->PaintTo(p, 1.0);
    if (FFramed && FSelection->Visible()) {
        // The frame is painted in its parent's coordinates, the same ones toFrame maps the mouse
        // into.
        p.translate(frameOrigin());
        FSelection->PaintTo(p, 1.0);
    }
}

TControl *TDesignerSurface::pickAt(const QPointF &FormPoint) const
{
    if (!FForm) return nullptr;
    // The search starts from the deepest control under the point and walks up through its parents.
    // The first pickable one wins, and null means none.
    for (TControl *c = FForm->ObjectAtPoint(FormPoint); c; c = c->ParentControl())
        for (const auto &p : FPickable)
            if (p == c) return c;
    return nullptr;
}

void TDesignerSurface::mousePressEvent(QMouseEvent *Event)
{
    const QPointF pos = Event->position();
    const QPointF formPoint = pos - QPointF(Inset, Inset);
    // Every press clears the remembered control, so a press with another button leaves nothing for
    // the release to click.
    FPressed = nullptr;
    if (Event->button() != Qt::LeftButton) return;
    if (FFramed && FSelection->Visible()) {
        const QPointF local = toFrame(pos);
        // A grip sizes; a press on the framed control itself moves it.
        if (FSelection->HandleAt(local) != H::None || pickAt(formPoint) == FFramed) {
            FFrameDrag = true;
            FSelection->MouseDown(Event->button(), Event->modifiers(), local);
            FPressed = FFramed;
            return;
        }
    }
    FPressed = pickAt(formPoint);
}

void TDesignerSurface::mouseMoveEvent(QMouseEvent *Event)
{
    const QPointF local = toFrame(Event->position());
    if (FFrameDrag) {
        const QRectF before = FSelection->BoundsRect();
        FTracking = true;
        // The selection's own OnTrack is cleared. The surface's handler is called only when the
        // bounds actually changed during this move.
        FSelection->OnTrack = nullptr;
        FSelection->MouseMove(Event->modifiers(), local);
        if (FSelection->BoundsRect() != before && OnTrack) OnTrack(FSelection);
        FTracking = false;
        placeEditButton();
        update();
        return;
    }
    if (!FFramed || !FSelection->Visible()) {
        unsetCursor();
        return;
    }
    // Outside a drag the selection still gets the move for its hover state, and the cursor then
    // follows the grip under the pointer.
    FSelection->MouseMove(Event->modifiers(), local);
    switch (FSelection->HandleAt(local)) {
    case H::LeftTop:
    case H::RightBottom: setCursor(Qt::SizeFDiagCursor); break;
    case H::RightTop:
    case H::LeftBottom: setCursor(Qt::SizeBDiagCursor); break;
    case H::Left:
    case H::Right: setCursor(Qt::SizeHorCursor); break;
    case H::Top:
    case H::Bottom: setCursor(Qt::SizeVerCursor); break;
    case H::None: unsetCursor(); break;
    }
}

void TDesignerSurface::mouseReleaseEvent(QMouseEvent *Event)
{
    if (FFrameDrag) {
        FFrameDrag = false;
        FSelection->MouseUp(Event->button(), Event->modifiers(), toFrame(Event->position()));
        // After the drag the frame returns to the control's bounds, as the handler left them.
        SyncFrameToControl();
        return;
    }
    // Copied and cleared first, so no press carries over to a later release. A release over a
    // control other than the pressed one emits nothing.
    const QPointer<TControl> pressed = FPressed;
    FPressed = nullptr;
    if (Event->button() != Qt::LeftButton || !pressed) return;
    if (pickAt(Event->position() - QPointF(Inset, Inset)) == pressed) Q_EMIT ControlClicked(pressed);
}

void TDesignerSurface::leaveEvent(QEvent *)
{
    // During a drag the selection keeps its state when the pointer leaves.
    if (!FFrameDrag) FSelection->DoMouseLeave();
}
