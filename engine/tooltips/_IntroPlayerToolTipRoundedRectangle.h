/*
 * Declares the rounded window, which only restyles the rectangular window, and its tooltip
 * classes. TVeltoraToolTipRoundedRectangleCustom replaces the outline table, the untailed outline
 * and the corner pointer offsets. TVeltoraToolTipRoundedRectangle only publishes the editable
 * properties.
 */
#pragma once
// The rounded rectangular kind: the rectangular kind with rounded corners, which can
// also point from the ends of its left and right sides.

#include "tooltips/_IntroPlayerToolTipRectangleNew.h"

class TformRoundedRectangularToolTip : public TformRectangularToolTip
{
    Q_OBJECT
public:
    explicit TformRoundedRectangularToolTip(TComponent *AOwner = nullptr,
                                            TTooltipWindowContent Content = TTooltipWindowContent::Designed);
};

class TVeltoraToolTipRoundedRectangleCustom : public TVeltoraToolTipRectangleCustom
{
    Q_OBJECT
public:
    // The public constructor passes a factory for the rounded window to the protected one, which
    // subclasses can call with another factory.
    explicit TVeltoraToolTipRoundedRectangleCustom(TComponent *AOwner = nullptr)
        : TVeltoraToolTipRoundedRectangleCustom(AOwner, &MakeForm<TformRoundedRectangularToolTip>)
    {}
    // Hides the rectangular kind's 3 and "Rectangular" with this kind's own static values.
    static int GetActualImageIndex() { return 4; }
    static QString RegisteredTooltipClassName() { return QStringLiteral("Rounded Rectangular"); }

    void SetNoTipPointer(bool Value) override;
    void AdjustControlsByPointerPosition() override;
    QPoint GetRelativePointerPosition(TTipPointerPosition Position) override;
    TShapesArray GetShapesArray() override;

protected:
    TVeltoraToolTipRoundedRectangleCustom(TComponent *AOwner, TFormFactory MakeWindow);
    // Returns a rounded window, whichever factory the constructor was given.
    TformChatBalloonToolTip *CreateTooltipForm(TComponent *AOwner) override;
};

class TVeltoraToolTipRoundedRectangle : public TVeltoraToolTipRoundedRectangleCustom
{
    Q_OBJECT
    Q_PROPERTY(QString Header READ Header WRITE SetHeader)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool ShowTimer READ ShowTimer WRITE SetShowTimer)
    Q_PROPERTY(QString NextOnTimerString READ NextOnTimerString WRITE SetNextOnTimerString)
    Q_PROPERTY(bool ShadowEnabled READ ShadowEnabled WRITE SetShadowEnabled)
    Q_PROPERTY(TDimmedDesktopBackground *DimmedBG READ DimmedBG WRITE SetDimmedBG)
public:
    explicit TVeltoraToolTipRoundedRectangle(TComponent *AOwner = nullptr)
        : TVeltoraToolTipRoundedRectangleCustom(AOwner)
    {}
};
