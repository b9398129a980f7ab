/*
 * Gives the rectangular kind formatted text: TRichTextToolTipWindow wraps TformRectangularToolTip,
 * and TRichTextToolTip joins TVeltoraToolTipRectangleCustom to that window. Tail shapes, margins
 * and pointer positions stay the rectangular kind's. The tooltip publishes HeaderRTF and
 * DescriptionRTF where the plain kind publishes Header and Description.
 */
#pragma once
// The rich-text rectangular kind: the rectangular box with formatted header and description.

#include "tooltips/RichTextToolTip.h"
#include "tooltips/_IntroPlayerToolTipRectangleNew.h"

class TformRectangularRTFToolTip : public TRichTextToolTipWindow<TformRectangularToolTip>
{
    Q_OBJECT
public:
    explicit TformRectangularRTFToolTip(TComponent *AOwner = nullptr,
                                        TTooltipWindowContent Content = TTooltipWindowContent::Designed)
        : TRichTextToolTipWindow(AOwner, Content)
    {}
};

class TVeltoraToolTipRTFRectangle : public TRichTextToolTip<TVeltoraToolTipRectangleCustom, TformRectangularRTFToolTip>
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
    explicit TVeltoraToolTipRTFRectangle(TComponent *AOwner = nullptr) : TRichTextToolTip(AOwner) {}
    // These static values hide the rectangular kind's 3 and "Rectangular", because static members
    // are looked up by class and are not overridden.
    static int GetActualImageIndex() { return 7; }
    static QString RegisteredTooltipClassName() { return QStringLiteral("RTF Rectangular"); }
};
