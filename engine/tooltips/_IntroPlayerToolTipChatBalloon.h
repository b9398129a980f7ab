#pragma once
// The window-based tooltip that every tooltip kind derives from, its window, and the
// chat balloon kind. The tooltip owns one borderless window whose body is a vector
// outline with a tail pointing at the anchor, a header, a description and Next and
// Cancel buttons, and one dimmed desktop background. Showing it places the window,
// dims the desktop, starts the audio or speech, the show animation and the
// countdown, and waits until Next, Cancel, Enter, Escape, closing the window or the
// end of the countdown ends it.

#include "controls/Animation.h"
#include "controls/Effects.h"
#include "controls/FormWindow.h"
#include "controls/Layout.h"
#include "controls/Shapes.h"
#include "controls/Text.h"
#include "controls/Timer.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"
#include "tooltips/_VeltoraDimmedDesktop.h"

#include <QPointer>

class QEventLoop;

namespace VeltoraBalloon {
Q_NAMESPACE
// The outline family of the chat kinds.
enum class TChatToolTipShape
{
    Balloon,
    Rectangle
};
Q_ENUM_NS(TChatToolTipShape)
} // namespace VeltoraBalloon
using TChatToolTipShape = VeltoraBalloon::TChatToolTipShape;

class TVeltoraToolTipCustomBalloon;

// How a tooltip window starts: with the controls of its design, or empty, for a
// reader that fills it from a form text at once.
enum class TTooltipWindowContent
{
    Designed,
    Empty
};

// While one lives, the next window-based tooltip made on this thread gets an empty
// window (see TTooltipWindowContent); the tooltips made after it get designed ones
// again. Its reader must fill the window from a form text before anything else uses
// the tooltip (ReadContainerFormFromString with ReadingNewTooltip set).
class TEmptyTooltipWindowScope
{
public:
    TEmptyTooltipWindowScope();
    ~TEmptyTooltipWindowScope();
    TEmptyTooltipWindowScope(const TEmptyTooltipWindowScope &) = delete;
    TEmptyTooltipWindowScope &operator=(const TEmptyTooltipWindowScope &) = delete;

private:
    bool m_previous;
};

// The chat balloon's window. Files store its controls by name; after its content is
// read from a form text, BindControls finds them again and wires their handlers.
class TformChatBalloonToolTip : public TForm
{
    Q_OBJECT
public:
    explicit TformChatBalloonToolTip(TComponent *AOwner = nullptr,
                                     TTooltipWindowContent Content = TTooltipWindowContent::Designed);

    TTimer *TimerDelay = nullptr;
    TLayout *layoutToolTip = nullptr;
    TPath *pathToolTip = nullptr;
    TShadowEffect *ShadowEffect1 = nullptr;
    TText *labelHeader = nullptr;
    TFloatAnimation *OpacityHeadAnimation = nullptr;
    TText *labelDescription = nullptr;
    TFloatAnimation *OpacityDescAnimation = nullptr;
    TFloatAnimation *OpacityAnimation = nullptr;
    TRectangle *layoutManageTip = nullptr;
    TFloatAnimation *OpacityButtonAnimation = nullptr;
    TRoundRect *RoundButtonNext = nullptr;
    TText *NextButtonText = nullptr;
    TShadowEffect *ShadowEffect5 = nullptr;
    TPath *SVGNext = nullptr;
    TRoundRect *RoundButtonCancel = nullptr;
    TText *CancelButtonText = nullptr;
    TShadowEffect *ShadowEffect4 = nullptr;
    TPath *SVGClose = nullptr;
    TFloatAnimation *HeightAnimation = nullptr;
    TFloatAnimation *LeftAnimation = nullptr;
    TFloatAnimation *TopAnimation = nullptr;
    TFloatAnimation *WidthAnimation = nullptr;

    // The tooltip the window belongs to; empty until the tooltip sets it.
    QPointer<TVeltoraToolTipCustomBalloon> IntroOwner;

    // Looks up every control the window needs by name and class and wires their
    // handlers. EReadError names the first control that is missing or of another class.
    virtual void BindControls();
    // The texts that show the countdown ("Next (2)").
    virtual QList<TText *> NextButtonTexts() const { return {NextButtonText}; }
    // The texts of the Cancel buttons, in the same way.
    virtual QList<TText *> CancelButtonTexts() const { return {CancelButtonText}; }

    // Without a compositor the window is cut to what its controls draw, shadows left out.
    QRegion WindowShape(const QImage &Rendered) const override;

    // ---- handlers
    void buttonNextClick(QObject *Sender);
    void buttonCloseClick(QObject *Sender);
    void FormCloseQuery(QObject *Sender, bool &CanClose);
    void FormKeyDown(QObject *Sender, int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift);
    // The window manager minimised the window: the display goes on, so the window
    // comes back (it stays on top); only the countdown stops, as on any hide.
    void FormSystemHide(QObject *Sender);
    void FormHide(QObject *Sender);
    void TimerDelayTimer(QObject *Sender);
    // Starts the show animation.
    virtual void FormShow(QObject *Sender);
    void OpacityAnimationProcess(QObject *Sender);
    // Shows the texts once the growing body has passed half its final width.
    virtual void WidthAnimationProcess(QObject *Sender);

protected:
    // The window's component Name of class T; EReadError when there is none.
    template <typename T>
    T *findControl(const QString &Name) const
    {
        return qobject_cast<T *>(findControl(Name, T::staticMetaObject));
    }
    TComponent *findControl(const QString &Name, const QMetaObject &Class) const;
    // A new control named Name under Parent.
    template <typename T>
    T *addControl(QObject *Parent, const char *Name)
    {
        auto *c = new T(nullptr);
        c->SetParentObject(Parent);
        c->SetName(QString::fromLatin1(Name));
        return c;
    }
    // An animation of its parent's "Opacity" over 0.2 s.
    TFloatAnimation *addOpacityAnimation(QObject *Parent, const char *Name);
    // A button with its caption text and a shadow that shows while the mouse is over it.
    TRoundRect *addButton(QObject *Parent, const char *Name, TAlignLayout Align, const char *TextName,
                          const char *Caption, const char *ShadowName);
    static void setupAnimation(TFloatAnimation *A, float Duration, float Start, float Stop);
    static void setupAnimation(TFloatAnimation *A, float Duration, float Start, float Stop, bool Loop, bool Reverse);
    // Sets the tooltip's close reason (and so ends its display).
    void closeWith(TTipClosedReason Reason);

    // The texts were revealed during this show's grow animation.
    bool FTextsRevealed = false;
};

// The common window-based tooltip. The published properties are declared by each
// kind (their order differs); the accessors live here.
class TVeltoraToolTipCustomBalloon : public TBaseToolTipObject
{
    Q_OBJECT
public:
    explicit TVeltoraToolTipCustomBalloon(TComponent *AOwner = nullptr);
    ~TVeltoraToolTipCustomBalloon() override;

    // ---- the published values (Header, Description, Height, Width and ShadowEnabled
    // live in the window's controls)
    QString Header() const;
    void SetHeader(const QString &v);
    QString Description() const;
    void SetDescription(const QString &v);
    int Height() const;
    void SetHeight(int v);
    int Width() const;
    void SetWidth(int v);
    // The Next button counts the remaining seconds down.
    bool ShowTimer() const { return FShowTimer; }
    void SetShowTimer(bool v)
    {
        FShowTimer = v;
        RequestLayout();
    }
    // The Next button's text during the countdown; only "%d" (the seconds) and "%%"
    // are substituted, anything else is shown as it stands.
    QString NextOnTimerString() const { return FNextOnTimerString; }
    void SetNextOnTimerString(const QString &v)
    {
        FNextOnTimerString = v;
        RequestLayout();
    }
    bool ShadowEnabled() const;
    void SetShadowEnabled(bool v);
    TChatToolTipShape Shape() const { return FShape; }
    void SetShape(TChatToolTipShape v);
    // Owned; a dimmed background given here is copied into the own one.
    TDimmedDesktopBackground *DimmedBG() const { return FDimmedBG; }
    void SetDimmedBG(TDimmedDesktopBackground *v);

    TformChatBalloonToolTip *TooltipForm() const { return FTooltipForm; }
    // The countdown text for Seconds.
    QString NextOnTimerText(int Seconds) const;
    // Sets ClosedReason and ends the wait of a running display.
    void SetClosedReason(TTipClosedReason Reason);
    // Ends the wait of a running display without setting a reason (it then counts as
    // Cancel): the window went away.
    void EndDisplayWait();
    // While DisplayIntroTip waits.
    bool IsDisplaying() const { return FDisplayLoop != nullptr; }
    // The desktop point a display places the window by: the place pointed at on the
    // screen or in the target window; centred on a target window, the window's
    // top-left corner. TargetRect receives the target window's rectangle then.
    QPoint AnchorPoint(QRect *TargetRect = nullptr);

    // ---- the tooltip operations
    void AdjustControlsByPointerPosition() override;
    QPoint GetRelativePointerPosition(TTipPointerPosition Position) override;
    TTipClosedReason DisplayIntroTip() override;
    TControl *TopLevelContainer() override;
    TCommonCustomForm *ContainerForm() override;
    void HideIntroTip() override;
    // Rebuilds the window's controls from a form text. The text may create only
    // control classes and must hold every control the window needs, with its class;
    // otherwise EReadError, and the window keeps what it had. A blank text changes
    // nothing.
    void ReadContainerFormFromString(const QString &Text) override;
    // The chat kinds answer the Balloon table whatever Shape is.
    TShapesArray GetShapesArray() override;
    QString GetVisualControlText(TControl *Control) override;
    void SetVisualControlText(TControl *Control, const QString &Text) override;

protected:
    // Each kind's constructor passes its window class on, so that the tooltip makes the
    // window of its own kind once instead of one per class on the way down.
    using TFormFactory = TformChatBalloonToolTip *(*)(TComponent *AOwner, TTooltipWindowContent Content);
    template <typename Form>
    static TformChatBalloonToolTip *MakeForm(TComponent *AOwner, TTooltipWindowContent Content)
    {
        return new Form(AOwner, Content);
    }
    TVeltoraToolTipCustomBalloon(TComponent *AOwner, TFormFactory MakeWindow);

    // A new window of the kind's class; each kind with its own window class answers it.
    virtual TformChatBalloonToolTip *CreateTooltipForm(TComponent *AOwner);
    // Frees the current window and takes NewForm (owned by this tooltip) in its place.
    void ReplaceTooltipForm(TformChatBalloonToolTip *NewForm);
    // Disables and enables the outline's shadow so that it follows a new outline.
    void RefreshShadow();
    void SetOutline(const QString &PathText);
    // With the adjust flag: places the texts and buttons for the current outline so
    // that they lie inside it, with room for their texts.
    void LayOutControls();
    // The chat and speech kinds find the room inside their outline; the rectangular
    // kinds keep the margins of their pointer position.
    virtual void PlaceControlsInOutline();
    // The buttons as wide as their texts (the countdown's too) need; the header as
    // high as its text needs at its width.
    void FitButtonsAndHeader();
    // A text, the size or the countdown changed: lays out again when next shown, at
    // once in the designer.
    void RequestLayout();

private:
    bool FShowTimer = false;
    QString FNextOnTimerString;
    TChatToolTipShape FShape = TChatToolTipShape::Balloon;
    TDimmedDesktopBackground *FDimmedBG = nullptr;
    QPointer<TformChatBalloonToolTip> FTooltipForm;
    void layOutIfPending();
    QEventLoop *FDisplayLoop = nullptr;
    bool FLayoutPending = true;
};

class TVeltoraToolTipChatBalloon : public TVeltoraToolTipCustomBalloon
{
    Q_OBJECT
    Q_PROPERTY(QString Header READ Header WRITE SetHeader)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool ShowTimer READ ShowTimer WRITE SetShowTimer)
    Q_PROPERTY(QString NextOnTimerString READ NextOnTimerString WRITE SetNextOnTimerString)
    Q_PROPERTY(bool ShadowEnabled READ ShadowEnabled WRITE SetShadowEnabled)
    Q_PROPERTY(TChatToolTipShape Shape READ Shape WRITE SetShape)
    Q_PROPERTY(TDimmedDesktopBackground *DimmedBG READ DimmedBG WRITE SetDimmedBG)
public:
    explicit TVeltoraToolTipChatBalloon(TComponent *AOwner = nullptr) : TVeltoraToolTipCustomBalloon(AOwner) {}
    static int GetActualImageIndex() { return 1; }
    static QString RegisteredTooltipClassName() { return QStringLiteral("Chat Balloon"); }
};
