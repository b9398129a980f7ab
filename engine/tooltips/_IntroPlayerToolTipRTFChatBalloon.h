/*
 * Pairs the chat balloon with the rich-text templates. The window class hands its owner and
 * content mode to TRichTextToolTipWindow over the chat balloon window. The tooltip class builds on
 * TVeltoraToolTipCustomBalloon and takes that window class as its second template argument.
 */
#pragma once
// The rich-text chat balloon: the chat balloon with formatted header and description.

#include "tooltips/RichTextToolTip.h"
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"

class TformRTFChatBalloonToolTip : public TRichTextToolTipWindow<TformChatBalloonToolTip>
{
    Q_OBJECT
public:
    // Content is handed on unchanged, so the Designed or Empty choice reaches the template's
    // constructor.
    explicit TformRTFChatBalloonToolTip(TComponent *AOwner = nullptr,
                                        TTooltipWindowContent Content = TTooltipWindowContent::Designed)
        : TRichTextToolTipWindow(AOwner, Content)
    {}
};

// Publishes HeaderRTF and DescriptionRTF where the plain chat balloon publishes Header and
// Description; the other seven properties match it in type and order.
class TVeltoraToolTipRTFChatBalloon : public TRichTextToolTip<TVeltoraToolTipCustomBalloon, TformRTFChatBalloonToolTip>
{
    Q_OBJECT
    Q_PROPERTY(QString HeaderRTF READ HeaderRTF WRITE SetHeaderRTF)
    Q_PROPERTY(QString DescriptionRTF READ DescriptionRTF WRITE SetDescriptionRTF)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool ShowTimer READ ShowTimer WRITE SetShowTimer)
    Q_PROPERTY(QString NextOnTimerString READ NextOnTimerString WRITE SetNextOnTimerString)
    Q_PROPERTY(bool ShadowEnabled READ ShadowEnabled WRITE SetShadowEnabled)
    Q_PROPERTY(TChatToolTipShape Shape READ Shape WRITE SetShape)
    Q_PROPERTY(TDimmedDesktopBackground *DimmedBG READ DimmedBG WRITE SetDimmedBG)
public:
    explicit TVeltoraToolTipRTFChatBalloon(TComponent *AOwner = nullptr) : TRichTextToolTip(AOwner) {}
    static int GetActualImageIndex() { return 6; }
    static QString RegisteredTooltipClassName() { return QStringLiteral("RTF Chat Balloon"); }
};
