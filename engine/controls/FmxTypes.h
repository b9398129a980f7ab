#pragma once
// Enumerations of the control model; member names are what files store.

#include "rtl/Types.h"

#include <QObject>

namespace Fmx {
Q_NAMESPACE

enum class TAlignLayout
{
    None,
    Top,
    Left,
    Right,
    Bottom,
    MostTop,
    MostBottom,
    MostLeft,
    MostRight,
    Client,
    Contents,
    Center,
    VertCenter,
    HorzCenter,
    Horizontal,
    Vertical,
    Scale,
    Fit,
    FitLeft,
    FitRight
};
Q_ENUM_NS(TAlignLayout)

// How a shape is filled or stroked.
enum class TBrushKind
{
    None,
    Solid,
    Gradient,
    Bitmap,
    Resource
};
Q_ENUM_NS(TBrushKind)
enum class TGradientStyle
{
    Linear,
    Radial
};
Q_ENUM_NS(TGradientStyle)
enum class TStrokeCap
{
    Flat,
    Round
};
Q_ENUM_NS(TStrokeCap)
enum class TStrokeJoin
{
    Miter,
    Round,
    Bevel
};
Q_ENUM_NS(TStrokeJoin)
enum class TStrokeDash
{
    Solid,
    Dash,
    Dot,
    DashDot,
    DashDotDot,
    Custom
};
Q_ENUM_NS(TStrokeDash)
// How a bitmap brush covers its shape: repeated, once at its own size, or stretched.
enum class TWrapMode
{
    Tile,
    TileOriginal,
    TileStretch
};
Q_ENUM_NS(TWrapMode)

// How a path's own coordinates map onto its control.
enum class TPathWrapMode
{
    Original,
    Fit,
    Stretch,
    Tile
};
Q_ENUM_NS(TPathWrapMode)
enum class TImageWrapMode
{
    Original,
    Fit,
    Stretch,
    Tile,
    Center,
    Place
};
Q_ENUM_NS(TImageWrapMode)

enum class TTextAlign
{
    Center,
    Leading,
    Trailing
};
Q_ENUM_NS(TTextAlign)
enum class TTextTrimming
{
    None,
    Character,
    Word
};
Q_ENUM_NS(TTextTrimming)
enum class TFontStyle
{
    fsBold,
    fsItalic,
    fsUnderline,
    fsStrikeOut
};
Q_ENUM_NS(TFontStyle)

enum class TCorner
{
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};
Q_ENUM_NS(TCorner)
enum class TCornerType
{
    Round,
    Bevel,
    InnerRound,
    InnerLine
};
Q_ENUM_NS(TCornerType)
enum class TSide
{
    Top,
    Left,
    Bottom,
    Right
};
Q_ENUM_NS(TSide)

// Easing of an animation: the curve, and at which end it applies.
enum class TAnimationType
{
    In,
    Out,
    InOut
};
Q_ENUM_NS(TAnimationType)
enum class TInterpolationType
{
    Linear,
    Quadratic,
    Cubic,
    Quartic,
    Quintic,
    Sinusoidal,
    Exponential,
    Circular,
    Elastic,
    Back,
    Bounce
};
Q_ENUM_NS(TInterpolationType)

enum class TFormStyle
{
    Normal,
    Popup,
    StayOnTop
};
Q_ENUM_NS(TFormStyle)
enum class TFormPosition
{
    Designed,
    Default,
    DefaultPosOnly,
    DefaultSizeOnly,
    ScreenCenter,
    DesktopCenter,
    MainFormCenter,
    OwnerFormCenter
};
Q_ENUM_NS(TFormPosition)
enum class TFmxFormBorderStyle
{
    None,
    Single,
    Sizeable,
    ToolWindow,
    SizeToolWin
};
Q_ENUM_NS(TFmxFormBorderStyle)

} // namespace Fmx

using TAlignLayout = Fmx::TAlignLayout;
using TBrushKind = Fmx::TBrushKind;
using TGradientStyle = Fmx::TGradientStyle;
using TStrokeCap = Fmx::TStrokeCap;
using TStrokeJoin = Fmx::TStrokeJoin;
using TStrokeDash = Fmx::TStrokeDash;
using TWrapMode = Fmx::TWrapMode;
using TPathWrapMode = Fmx::TPathWrapMode;
using TImageWrapMode = Fmx::TImageWrapMode;
using TTextAlign = Fmx::TTextAlign;
using TTextTrimming = Fmx::TTextTrimming;
using TFontStyle = Fmx::TFontStyle;
using TFontStyles = TSet<TFontStyle>;
using TCorner = Fmx::TCorner;
using TCorners = TSet<TCorner>;
using TCornerType = Fmx::TCornerType;
using TSide = Fmx::TSide;
using TSides = TSet<TSide>;
using TAnimationType = Fmx::TAnimationType;
using TInterpolationType = Fmx::TInterpolationType;
using TFormStyle = Fmx::TFormStyle;
using TFormPosition = Fmx::TFormPosition;
using TFmxFormBorderStyle = Fmx::TFmxFormBorderStyle;

// Mouse cursors as the class library numbers them (the Cursor property).
namespace TCursors {
constexpr int crDefault = 0;
constexpr int crHandPoint = -21;
} // namespace TCursors

// Key codes the form handlers compare against.
namespace TVirtualKeys {
constexpr int vkReturn = 13;
constexpr int vkEscape = 27;
} // namespace TVirtualKeys
