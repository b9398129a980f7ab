/*
 * Gives the rounded kind formatted text: TRichTextToolTipWindow wraps
 * TformRoundedRectangularToolTip, and TRichTextToolTip joins TVeltoraToolTipRoundedRectangleCustom
 * to it, so corner tails, outlines and margins stay the rounded kind's. The tooltip publishes
 * HeaderRTF and DescriptionRTF in place of Header and Description.
 */
#pragma once
// The rich-text rounded rectangular kind: the rounded box with formatted header and description.

#include "tooltips/RichTextToolTip.h"
#include "tooltips/_IntroPlayerToolTipRoundedRectangle.h"

class TformRoundedRectangularToolTipRTF : public TRichTextToolTipWindow<TformRoundedRectangularToolTip>
{
    Q_OBJECT
public:
    explicit TformRoundedRectangularToolTipRTF(TComponent *AOwner = nullptr,
                                               TTooltipWindowContent Content = TTooltipWindowContent::Designed)
        : TRichTextToolTipWindow(AOwner, Content)
    {}
};

class TVeltoraToolTipRoundedRectangleRTF
    : public TRichTextToolTip<TVeltoraToolTipRoundedRectangleCustom, TformRoundedRectangularToolTipRTF>
{
    Q_OBJECT
    Q_PROPERTY(QString HeaderRTF READ HeaderRTF WRITE SetHeaderRTF)
    Q_PROPERTY(QString DescriptionRTF READ DescriptionRTF WRITE SetDescriptionRTF)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool ShowTimer READ ShowTimer WRITE SetShowTimer)
    Q_PROPERTY(QString NextOnTimerString READ NextOnTimerString WRITE SetNextOnTimerString)
    Q_PROPERTY(bool ShadowEnabled READ ShadowEnabled WRITE SetShadowEnabled)
    Q_PROPERTY(TDimmedDesktopBackground *DimmedBG READ DimmedBG WRITE SetDimmedBG)
public:
    explicit TVeltoraToolTipRoundedRectangleRTF(TComponent *AOwner = nullptr) : TRichTextToolTip(AOwner) {}
    // These are static values, so they hide the rounded kind's 4 and "Rounded Rectangular" rather
    // than override them.
    static int GetActualImageIndex() { return 9; }
    static QString RegisteredTooltipClassName() { return QStringLiteral("RTF Rounded Rectangular"); }
};
