#pragma once
// The outlines of the window-based tooltip kinds: per kind one table of SVG path
// texts indexed by the pointer position, empty for the positions the kind cannot
// draw. An outline is stretched to its control, so only its shape matters; the tail
// ends at the corner (or side middle) of the outline's bounds that the pointer
// position names.

#include "tooltips/_IntroPlayerBaseToolTip.h"

// Chat balloon: an elliptic bubble with a curved tail at one of the four corners.
const TShapesArray &SVGPathsOnTipPositionChatBalloon();
// Chat balloon with the shape Rectangle: a small rounded box with a wedge-shaped tail.
const TShapesArray &SVGPathsOnTipPositionChatRectangle();
// Speech balloon: a thought cloud with two puffs trailing to the pointer corner.
const TShapesArray &SVGPathsOnTipPositionSpeechBalloon();
// Rectangular: a box with a tail in the middle of a side or a wedge at a corner.
const TShapesArray &SVGPathsOnTipPositionRectangle();
// Rounded rectangular: all twelve positions, with the four side-end tails.
const TShapesArray &SVGPathsOnTipPositionRoundedRectangle();
// The boxes without a tail.
const QString &SVGPathRectangleNoTip();
const QString &SVGPathRoundedRectangleNoTip();

// Text mirrored about the vertical line x = AxisX and/or the horizontal line
// y = AxisY, written back as absolute path data.
QString MirroredPathText(const QString &Text, bool Horizontally, qreal AxisX, bool Vertically, qreal AxisY);
