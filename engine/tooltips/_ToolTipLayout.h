#pragma once
// Fitting a tooltip window's texts and buttons into its outline: the largest
// rectangle inside an outline, the room a text needs in its control, and the width a
// button needs for the texts it shows.

#include <QPainterPath>
#include <QRectF>
#include <QStringList>

class TControl;
class TText;

namespace VeltoraToolTipLayout {

// The largest axis-parallel rectangle inside Outline's filled area that keeps at least
// Inset away from its edge, searched in Bounds on a one-unit grid; empty when none.
QRectF LargestRectInside(const QPainterPath &Outline, const QRectF &Bounds, qreal Inset);

// The size Text needs in Label's font, wrapped at Width when Label wraps its text.
QSizeF TextExtent(const TText *Label, const QString &Text, qreal Width);

// The height Label's content needs at its current width: its own text, or the rich
// text of a view that fills it.
qreal ContentHeight(const TText *Label);

// The width Button needs (never less than MinWidth) so that Label, a text inside it
// that takes what the button's other parts leave, shows the widest of Texts whole.
qreal ButtonWidthFor(const TControl *Button, const TText *Label, const QStringList &Texts, qreal MinWidth);

} // namespace VeltoraToolTipLayout
