/*
 * Declares the speech balloon window, which only restyles the chat balloon window, and its tooltip
 * classes. TVeltoraToolTipCustomSpeechBalloon swaps in the cloud outline table and its own control
 * placement. TVeltoraToolTipSpeechBalloon publishes the editable properties.
 */
#pragma once
// The speech balloon kind: the chat balloon's behaviour in a thought cloud whose
// puffs trail towards the pointer corner.

#include "tooltips/_IntroPlayerToolTipChatBalloon.h"

class TformSpeechBalloonToolTip : public TformChatBalloonToolTip
{
    Q_OBJECT
public:
    explicit TformSpeechBalloonToolTip(TComponent *AOwner = nullptr,
                                       TTooltipWindowContent Content = TTooltipWindowContent::Designed);
};

class TVeltoraToolTipCustomSpeechBalloon : public TVeltoraToolTipCustomBalloon
{
    Q_OBJECT
public:
    // The public constructor hands the protected one a factory for the cloud window; subclasses
    // can pass another factory.
    explicit TVeltoraToolTipCustomSpeechBalloon(TComponent *AOwner = nullptr)
        : TVeltoraToolTipCustomSpeechBalloon(AOwner, &MakeForm<TformSpeechBalloonToolTip>)
    {}
    // These are static values, looked up by class and not through virtual calls.
    static int GetActualImageIndex() { return 2; }
    static QString RegisteredTooltipClassName() { return QStringLiteral("Speech Balloon"); }

    void AdjustControlsByPointerPosition() override;
    // The cloud outlines, indexed by pointer position.
    TShapesArray GetShapesArray() override;

protected:
    TVeltoraToolTipCustomSpeechBalloon(TComponent *AOwner, TFormFactory MakeWindow)
        : TVeltoraToolTipCustomBalloon(AOwner, MakeWindow)
    {}
    // Returns a cloud window, whichever factory the constructor was given.
    TformChatBalloonToolTip *CreateTooltipForm(TComponent *AOwner) override;
};

class TVeltoraToolTipSpeechBalloon : public TVeltoraToolTipCustomSpeechBalloon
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
    explicit TVeltoraToolTipSpeechBalloon(TComponent *AOwner = nullptr) : TVeltoraToolTipCustomSpeechBalloon(AOwner) {}
};
