#pragma once
// The designer surface (panelDesignerParentForForms): shows a tooltip window's own
// controls, painted by the control model itself, and lets the user pick one by
// clicking and move or size the picked control with a selection frame drawn above
// the controls. The window and its controls stay where they are: the surface only
// paints them and reads their geometry; clicks never reach the tooltip's handlers.

#include "controls/FormWindow.h"

#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>

class TControl;
class TForm;
class TSelection;
class TqvGlyphsLayerManager;

class TDesignerSurface : public QWidget
{
    Q_OBJECT
public:
    explicit TDesignerSurface(QWidget *Parent = nullptr);
    ~TDesignerSurface() override;

    // Shows Form's controls (null: nothing); the surface takes the window's size.
    void HostForm(TForm *Form);
    // The surface's size for a window's client size: the window with room for the grips.
    static QSize SizeFor(const QSize &Window) { return Window + QSize(2 * Inset, 2 * Inset); }
    TForm *HostedForm() const { return FForm; }
    // The controls a click may pick; a click on another control picks the nearest
    // pickable control above it.
    void SetPickableControls(const QList<TControl *> &Controls);
    // The glyph layers of the pencil button.
    void SetGlyphLayerManager(TqvGlyphsLayerManager *Manager) { FGlyphs = Manager; }

    // Frames Control (null removes the frame and the pencil button).
    void SetSelectionToActiveControl(TControl *Control);
    TControl *FramedControl() const { return FFramed; }
    TSelection *Selection() const { return FSelection; }
    // The frame's rectangle in the framed control's parent's coordinates.
    QRectF FrameRect() const;
    // Puts the frame on the control's bounds again.
    void SyncFrameToControl();
    // The pencil button on a framed control that publishes Text (null without a frame).
    QToolButton *EditButton() const { return FEditBtn; }
    // Where a point of the hosted window lies on the surface.
    QPoint FormToSurface(const QPointF &P) const;

    // The frame was moved or sized by the mouse: its rectangle is the new one. The
    // handler writes the control and may set the frame back.
    std::function<void(TSelection *Frame)> OnTrack;

Q_SIGNALS:
    // A click on the hosted window picked Control (a pickable one).
    void ControlClicked(TControl *Control);
    void EditTextClicked(TControl *Control);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void leaveEvent(QEvent *Event) override;

private:
    // The framed control's parent's origin in window coordinates.
    QPointF frameOrigin() const;
    QPointF toFrame(const QPointF &SurfacePoint) const;
    TControl *pickAt(const QPointF &FormPoint) const;
    void placeEditButton();
    void connectControls();
    void controlChanged();

    QPointer<TForm> FForm;
    QList<QPointer<TControl>> FPickable;
    QPointer<TControl> FFramed;
    TSelection *FSelection;
    QPointer<QToolButton> FEditBtn;
    TqvGlyphsLayerManager *FGlyphs = nullptr;
    QList<QMetaObject::Connection> FConnections;
    bool FFrameDrag = false;
    bool FTracking = false;
    QPointer<TControl> FPressed;
    // Room around the window so that the frame's grips show at its edges.
    static constexpr int Inset = 8;
};
