#pragma once
// The click picker: a window over the whole desktop showing an image of it, a hint
// and a pulsing circle at the current point; the next mouse press takes the point,
// Escape (with any modifier keys) cancels. Points are desktop coordinates.

#include "common/_VeltoraEnums.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>

class QLabel;
class TPickerKeys;
class QVariantAnimation;
class TVerbalixLinked;
class TVeltoraIntroTargetWindowInfo;

class TfrmClickCoordinates final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int mrOK = 1;
    static constexpr int mrCancel = 2;
    static constexpr int CircleSize = 15;
    static constexpr int PulseExtent = 35;

    explicit TfrmClickCoordinates(QWidget *parent = nullptr);

    QWidget *panelFullScreen;
    QLabel *Label1;
    QWidget *Circle1;
    TVerbalixLinked *Lang;

    // The point in the window's coordinates, and whether a press took it.
    bool ClickedOnForm = false;
    double ClickX = 0, ClickY = 0;
    int ModalResult = 0;
    // What the window shows below its hint: the desktop as it was before the window.
    QImage DesktopImage;

    void DisplayClickCircle(double X, double Y);
    void panelFullScreenMouseDown(double X, double Y);
    // The circle's current size: 0 .. PulseExtent while it pulses, else CircleSize.
    int CurrentCircleSize() const;

Q_SIGNALS:
    // The window closed, with a point or without.
    void Finished();

protected:
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void finish(int Result);
    void placeCircle();
    void grabKeyboardWhenMapped(int Attempts);
    QVariantAnimation *FPulse;
    TPickerKeys *FKeys;
    int FPulseValue = 0;
};

// Shows the picker over Bounds (desktop coordinates) with the circle at Point and
// waits; true with Point set to the pressed point (desktop coordinates), false with
// Point unchanged when it was cancelled or closed.
bool ShowScreenClickEditor(const QRectF &Bounds, QPointF &Point);

// Picks a screen point into Point (PointOnScreen), or replaces Info by the record
// of the window under the picked point (PointOfWindow), starting from where Info's
// point is now. Leaves full-screen mode and, when the settings ask, hides the main
// window meanwhile; both come back on every path. True when a point was picked.
bool GetScreenOrWindowClick(TTipPositionAnchor Anchor, QPointF &Point, TVeltoraIntroTargetWindowInfo *Info);

// Tests answer the picker instead of showing it: the runner gets the bounds and the
// start point and answers as ShowScreenClickEditor does. An empty one restores the
// picker; the previous one is returned.
using TScreenClickRunner = std::function<bool(const QRectF &Bounds, QPointF &Point)>;
TScreenClickRunner SetScreenClickRunner(TScreenClickRunner Runner);
