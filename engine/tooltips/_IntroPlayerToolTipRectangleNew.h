#pragma once
// The rectangular kind: a box with a small triangular tail, a picture in the top-left
// corner and a button bar at the bottom. It can show the box without a tail, and
// points from the middle of a side as well as from the corners.

#include "controls/Image.h"
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"

class TformRectangularToolTip : public TformChatBalloonToolTip
{
    Q_OBJECT
public:
    explicit TformRectangularToolTip(TComponent *AOwner = nullptr,
                                     TTooltipWindowContent Content = TTooltipWindowContent::Designed);

    // Where the picture sits in the window's design; its top margin moves it down from
    // there (the picture is not aligned, so the margin alone would not move it).
    static constexpr float ImageDesignLeft = -6, ImageDesignTop = -11;
    TImage *Image = nullptr;
    TFloatAnimation *OpacityImageAnimation = nullptr;
    TPath *RectangleBottom = nullptr;
    TFloatAnimation *OpacityButtonsRectangleAnimation = nullptr;
    TRoundRect *RRectButtonNext = nullptr;
    TText *TextForNextButton = nullptr;
    TShadowEffect *ShadowEffect2 = nullptr;
    TRoundRect *RRectButtonCancel = nullptr;
    TText *TextForCancelButton = nullptr;
    TShadowEffect *ShadowEffect3 = nullptr;

    void BindControls() override;
    // The bar's Next button and the hidden button row's.
    QList<TText *> NextButtonTexts() const override { return {NextButtonText, TextForNextButton}; }
    QList<TText *> CancelButtonTexts() const override { return {CancelButtonText, TextForCancelButton}; }

    void RRectButtonNextClick(QObject *Sender) { buttonNextClick(Sender); }
    void RRectButtonCancelClick(QObject *Sender) { buttonCloseClick(Sender); }
    void FormShow(QObject *Sender) override;
    void WidthAnimationProcess(QObject *Sender) override;

private:
    // The picture and the bar were revealed during this show's grow animation.
    bool FPictureRevealed = false;
};

class TVeltoraToolTipRectangleCustom : public TVeltoraToolTipCustomBalloon
{
    Q_OBJECT
    Q_PROPERTY(bool NoTipPointer READ NoTipPointer WRITE SetNoTipPointer)
public:
    explicit TVeltoraToolTipRectangleCustom(TComponent *AOwner = nullptr)
        : TVeltoraToolTipRectangleCustom(AOwner, &MakeForm<TformRectangularToolTip>)
    {}
    static int GetActualImageIndex() { return 3; }
    static QString RegisteredTooltipClassName() { return QStringLiteral("Rectangular"); }

    // The box without a tail, whatever the pointer position.
    bool NoTipPointer() const { return FNoTipPointer; }
    virtual void SetNoTipPointer(bool Value);

    void AdjustControlsByPointerPosition() override;
    QPoint GetRelativePointerPosition(TTipPointerPosition Position) override;
    TShapesArray GetShapesArray() override;

protected:
    TVeltoraToolTipRectangleCustom(TComponent *AOwner, TFormFactory MakeWindow);
    TformChatBalloonToolTip *CreateTooltipForm(TComponent *AOwner) override;
    TformRectangularToolTip *RectangularForm() const;
    // The box's margins come from the pointer position.
    void PlaceControlsInOutline() override {}
    // The bar's, header's and description's margins for a tail at Position.
    void SetMarginsForPosition(TTipPointerPosition Position);

private:
    bool FNoTipPointer = false;
};

class TVeltoraToolTipRectangle : public TVeltoraToolTipRectangleCustom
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
    explicit TVeltoraToolTipRectangle(TComponent *AOwner = nullptr) : TVeltoraToolTipRectangleCustom(AOwner) {}
};
