#pragma once
// Enumerations of the scenario engine. Their member names are what files store.

#include "rtl/Types.h"
#include <QObject>

namespace Veltora {
Q_NAMESPACE

// The side of the tooltip window that carries the pointer, then the end of that side.
enum class TTipPointerPosition
{
    None,
    Top,
    Left,
    Right,
    Bottom,
    TopLeft,
    TopRight,
    LeftTop,
    LeftBottom,
    RightTop,
    RightBottom,
    BottomLeft,
    BottomRight
};
Q_ENUM_NS(TTipPointerPosition)

// Whether the pointer coordinates are screen coordinates or taken from a target window.
enum class TTipPositionAnchor
{
    PointOnScreen,
    PointOfWindow
};
Q_ENUM_NS(TTipPositionAnchor)

// How one display of a tooltip ended; ClickedCancel ends a playback.
enum class TTipClosedReason
{
    None,
    ClickedNext,
    ClickedCancel,
    TimerExpired
};
Q_ENUM_NS(TTipClosedReason)

enum class TUsedAudioType
{
    UseNothing,
    UseAudioFile,
    UseTextToSpeech
};
Q_ENUM_NS(TUsedAudioType)

enum class TTipAnimation
{
    None,
    FadeIn,
    GrowFromTipPoint
};
Q_ENUM_NS(TTipAnimation)

enum class TLogTiming
{
    None,
    UseTimeOnly,
    UseDateAndTime
};
Q_ENUM_NS(TLogTiming)

enum class TFindWindowAttribute
{
    fwaClassName,
    fwaTitle
};
Q_ENUM_NS(TFindWindowAttribute)

} // namespace Veltora

using TTipPointerPosition = Veltora::TTipPointerPosition;
using TTipPointerPositions = TSet<TTipPointerPosition>;
using TTipPositionAnchor = Veltora::TTipPositionAnchor;
using TTipClosedReason = Veltora::TTipClosedReason;
using TUsedAudioType = Veltora::TUsedAudioType;
using TTipAnimation = Veltora::TTipAnimation;
using TLogTiming = Veltora::TLogTiming;
using TFindWindowAttribute = Veltora::TFindWindowAttribute;
using TFindWindowAttributes = TSet<TFindWindowAttribute>;
