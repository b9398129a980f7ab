/*
 * Gives the speech balloon formatted text: TRichTextToolTipWindow wraps TformSpeechBalloonToolTip,
 * and TRichTextToolTip joins TVeltoraToolTipCustomSpeechBalloon to it, so the cloud outlines and
 * button placement stay the same. HeaderRTF and DescriptionRTF are published in place of Header
 * and Description.
 */
#pragma once
// The rich-text speech balloon: the thought cloud with formatted header and description.

#include "tooltips/RichTextToolTip.h"
#include "tooltips/_IntroPlayerToolTipSpeechBalloon.h"

class TformSpeechBalloonToolTipRTF : public TRichTextToolTipWindow<TformSpeechBalloonToolTip>
{
    Q_OBJECT
public:
    explicit TformSpeechBalloonToolTipRTF(TComponent *AOwner = nullptr,
                                          TTooltipWindowContent Content = TTooltipWindowContent::Designed)
        : TRichTextToolTipWindow(AOwner, Content)
    {}
};

class TVeltoraToolTipSpeechBalloonRTF
    : public TRichTextToolTip<TVeltoraToolTipCustomSpeechBalloon, TformSpeechBalloonToolTipRTF>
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
    explicit TVeltoraToolTipSpeechBalloonRTF(TComponent *AOwner = nullptr) : TRichTextToolTip(AOwner) {}
    // Static values that hide the speech balloon's 2 and "Speech Balloon" rather than override
    // them.
    static int GetActualImageIndex() { return 8; }
    static QString RegisteredTooltipClassName() { return QStringLiteral("RTF Speech Balloon"); }
};
