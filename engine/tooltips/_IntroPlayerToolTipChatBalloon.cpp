/*
 * Builds a chat-balloon tooltip and shows it as a wait-until-closed display. The window's controls
 * (outline path, header, description, Next and Cancel buttons, animations) are created in code,
 * and the tooltip component that owns the window lays them out for the chosen pointer position.
 * The component reaches those controls only through the pointers BindControls fills, so
 * BindControls must run again after any rebuild of the window's children. A display runs a local
 * event loop. The window's click, key, timer and close handlers report a closed reason to the
 * owner through SetClosedReason, which quits that loop, and DisplayEnd undoes the display's side
 * effects however the loop ends. Layout is deferred: setters mark it pending, and layOutIfPending
 * applies it when the window is taken, or at once in the designer.
 */
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"

#include "common/_VeltoraUtils.h"
#include "controls/ControlClasses.h"
#include "rtl/ComponentStream.h"
#include "rtl/LogCategories.h"
#include "rtl/TypInfo.h"
#include "tooltips/_ToolTipLayout.h"
#include "tooltips/_ToolTipOutlines.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QtDebug>
#include <cmath>
#include <memory>
#include <utility>

namespace {
using P = TTipPointerPosition;

// Truncates toward zero, so -3.7 gives -3 where floor would give -4; window coordinates here can
// be negative.
int truncInt(double v) { return int(std::trunc(v)); }

// Handlers run from timers and animations, outside the window's guarded events:
// nothing may cross the event loop.
template <typename F>
void guarded(const char *What, F &&f)
{
    // Only exceptions derived from std::exception are caught. They are logged under the tooltips
    // category, prefixed with What, and the handler's remaining work is skipped.
    try {
        f();
    } catch (const std::exception &e) {
        qCWarning(lcTooltips).noquote() << What << "failed:" << e.what();
    }
}

// Draws the controls as they are, leaving out their effects (the shadows).
void paintWithoutEffects(TControl *C, QPainter &Canvas, qreal ParentOpacity)
{
    // A hidden control is skipped together with its whole subtree.
    if (!C->Visible()) return;
    // Opacity multiplies down the tree: a control at 0.5 inside a parent at 0.5 paints at 0.25.
    const qreal opacity = ParentOpacity * C->Opacity();
    Canvas.save();
    Canvas.translate(C->Position()->Point());
    Canvas.setOpacity(opacity);
    // The inner save and restore keep any painter state that Paint leaves behind from reaching the
    // clip and the children.
    Canvas.save();
    C->Paint(Canvas);
    Canvas.restore();
    // The clip is set after the control has painted itself, so it limits only the children,
    // intersected with any clip from ancestors.
    if (C->ClipChildren()) Canvas.setClipRect(C->LocalRect(), Qt::IntersectClip);
    // Children paint relative to this control because of the translate above; the outer restore
    // then undoes translate, opacity and clip together.
    for (TControl *child : C->Controls()) paintWithoutEffects(child, Canvas, opacity);
    Canvas.restore();
}

// The button icons: a ring of outer radius 10 and inner radius 8 around (12, 12),
// with an arrow to the right, or with a diagonal cross.
const char *const NextIconPath =
        "M12,2 A10,10 0 1,0 12,22 A10,10 0 1,0 12,2 Z M12,4 A8,8 0 1,1 12,20 A8,8 0 1,1 12,4 Z "
        "M6.5,11 L13,11 L13,8 L17.5,12 L13,16 L13,13 L6.5,13 Z";
const char *const CloseIconPath =
        "M12,2 A10,10 0 1,0 12,22 A10,10 0 1,0 12,2 Z M12,4 A8,8 0 1,1 12,20 A8,8 0 1,1 12,4 Z "
        "M8,9 L9,8 L12,11 L15,8 L16,9 L13,12 L16,15 L15,16 L12,13 L9,16 L8,15 L11,12 Z";
} // namespace

// ---- the window ------------------------------------------------------------------------------

TformChatBalloonToolTip::TformChatBalloonToolTip(TComponent *AOwner, TTooltipWindowContent Content) : TForm(AOwner)
{
    // The form is borderless and transparent, keeps a designed position, and starts with a 368×208
    // client area.
    SetBorderStyle(TFmxFormBorderStyle::None);
    SetTransparency(true);
    SetPosition(TFormPosition::Designed);
    SetClientWidth(368);
    SetClientHeight(208);
    // Bounds are given as a rectangle whose first corner carries left and top and whose second
    // carries right and bottom: 6 on every side here.
    Padding()->SetRect(QRectF(QPointF(6, 6), QPointF(6, 6)));
    // The form's handlers are wired before the early return, so they are set for both kinds of
    // content.
    OnCloseQuery = [this](QObject *Sender, bool &CanClose) { FormCloseQuery(Sender, CanClose); };
    OnKeyDown = [this](QObject *Sender, int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift) {
        FormKeyDown(Sender, Key, KeyChar, Shift);
    };
    OnHide = [this](QObject *Sender) { FormHide(Sender); };
    OnSystemHide = [this](QObject *Sender) { FormSystemHide(Sender); };
    OnShow = [this](QObject *Sender) { FormShow(Sender); };
    // An Empty window gets no children and BindControls is not called. Its control pointers stay
    // unset until a read text supplies the controls and BindControls runs.
    if (Content == TTooltipWindowContent::Empty) return;

    auto *timer = addControl<TTimer>(this, "TimerDelay");
    timer->SetEnabled(false);
    // Each tick is one second of the countdown that TimerDelayTimer keeps in the timer's Tag.
    timer->SetInterval(1000);

    auto *layout = addControl<TLayout>(this, "layoutToolTip");
    // This is the top-level container. In grow mode FormShow switches it from Client to None, so
    // its position and size can be animated.
    layout->SetAlign(TAlignLayout::Client);

    auto *path = addControl<TPath>(layout, "pathToolTip");
    path->SetAlign(TAlignLayout::Client);
    path->Fill()->SetKind(TBrushKind::Gradient);
    path->Fill()->Gradient()->SetColors(0xFFA3EAFFu, TAlphaColors::White);
    // A vertical gradient, starting at the bottom centre and ending at the top centre.
    path->Fill()->Gradient()->StartPosition()->SetPoint(QPointF(0.5, 1.0));
    path->Fill()->Gradient()->StopPosition()->SetPoint(QPointF(0.5, 0));
    path->Stroke()->SetColor(0x39000000u);
    // The initial outline is the BottomLeft balloon, matching the design-time pointer position the
    // tooltip constructor sets.
    path->Data()->SetData(SVGPathsOnTipPositionChatBalloon()[int(P::BottomLeft)]);

    // ShadowEffect1 is the shadow that the tooltip's ShadowEnabled reads and writes and that
    // RefreshShadow and OpacityAnimationProcess toggle.
    auto *shadow = addControl<TShadowEffect>(path, "ShadowEffect1");
    shadow->SetDistance(2);
    shadow->SetDirection(45);
    shadow->SetSoftness(0.3f);
    shadow->SetOpacity(0.6f);
    shadow->SetShadowColor(TAlphaColors::Black);

    // The texts are children of the outline path, so they move, clip and fade with it. The height
    // of 25 is only the design value; FitButtonsAndHeader may raise it.
    auto *header = addControl<TText>(path, "labelHeader");
    header->SetAlign(TAlignLayout::Top);
    header->Margins()->SetTop(8);
    header->SetHeight(25);
    header->SetText(QStringLiteral("HEADER"));
    header->TextSettings()->Font()->SetFamily(QStringLiteral("Verdana"));
    header->TextSettings()->Font()->SetSize(24);
    // Each text has its own fade, which WidthAnimationProcess starts once the growing body is wide
    // enough.
    addOpacityAnimation(header, "OpacityHeadAnimation");

    auto *description = addControl<TText>(path, "labelDescription");
    description->SetAlign(TAlignLayout::Client);
    description->Margins()->SetLeft(32);
    description->Margins()->SetRight(32);
    // These margins are design values only; PlaceControlsInOutline replaces them to keep the text
    // inside the outline.
    description->Margins()->SetBottom(32);
    description->SetText(QStringLiteral("DESCRIPTION"));
    description->TextSettings()->Font()->SetFamily(QStringLiteral("Verdana"));
    description->TextSettings()->SetHorzAlign(TTextAlign::Leading);
    description->TextSettings()->SetVertAlign(TTextAlign::Leading);
    addOpacityAnimation(description, "OpacityDescAnimation");

    // This fades the whole outline, texts included, when the animation type is FadeIn.
    addOpacityAnimation(path, "OpacityAnimation");

    auto *buttons = addControl<TRectangle>(layout, "layoutManageTip");
    // MostTop places the row before the outline in the layout's alignment.
    // AdjustControlsByPointerPosition may later move it to Top or Bottom.
    buttons->SetAlign(TAlignLayout::MostTop);
    buttons->SetHeight(25);
    buttons->Fill()->SetKind(TBrushKind::None);
    buttons->Stroke()->SetKind(TBrushKind::None);
    addOpacityAnimation(buttons, "OpacityButtonAnimation");

    // Both buttons are built the same way, differing only in their names, caption, side and icon.
    struct ButtonNames
    {
        const char *Button, *Text, *Shadow, *Icon, *Caption, *IconPath;
        TAlignLayout Align;
    };
    for (const ButtonNames &b : {ButtonNames{"RoundButtonNext", "NextButtonText", "ShadowEffect5", "SVGNext", "Next",
                                             NextIconPath, TAlignLayout::Right},
                                 ButtonNames{"RoundButtonCancel", "CancelButtonText", "ShadowEffect4", "SVGClose",
                                             "Cancel", CloseIconPath, TAlignLayout::Left}}) {
        // The side mirrors the spacing: the 2 of padding and the wider icon margin of 4 go on the
        // button's outer side.
        const bool right = b.Align == TAlignLayout::Right;
        auto *button = addButton(buttons, b.Button, b.Align, b.Text, b.Caption, b.Shadow);
        // The width of 81 equals ButtonDesignWidth, which FitButtonsAndHeader passes to
        // ButtonWidthFor.
        button->SetWidth(81);
        button->SetHeight(25);
        if (right)
            button->Padding()->SetRight(2);
        else
            button->Padding()->SetLeft(2);
        // The buttons take the outline's gradient fill as it is set above.
        button->Fill()->Assign(path->Fill());
        button->Stroke()->SetColor(0xFF708090u); // slate grey
        // The icon sits inside the button on the same side. BindControls gives it the button's
        // click handler, so clicking the icon counts the same as clicking the button.
        auto *icon = addControl<TPath>(button, b.Icon);
        icon->SetAlign(b.Align);
        icon->SetWidth(21);
        icon->SetHeight(21);
        icon->Margins()->SetRect(QRectF(QPointF(right ? 2 : 4, 2), QPointF(right ? 4 : 2, 2)));
        icon->Fill()->SetColor(0xFF404040u);
        icon->Stroke()->SetKind(TBrushKind::None);
        icon->Data()->SetData(QString::fromLatin1(b.IconPath));
    }

    // The four layout animations drive the grow mode. Their durations and values are set in
    // FormShow for each display.
    auto *height = addControl<TFloatAnimation>(layout, "HeightAnimation");
    height->SetPropertyName(QStringLiteral("Height"));
    auto *left = addControl<TFloatAnimation>(layout, "LeftAnimation");
    left->SetPropertyName(QStringLiteral("Position.X"));
    auto *top = addControl<TFloatAnimation>(layout, "TopAnimation");
    top->SetPropertyName(QStringLiteral("Position.Y"));
    auto *width = addControl<TFloatAnimation>(layout, "WidthAnimation");
    width->SetPropertyName(QStringLiteral("Width"));
    // The lookups in BindControls throw EReadError for a missing or wrongly typed name, so every
    // name created here must match the one looked up there.
    BindControls();
}

TFloatAnimation *TformChatBalloonToolTip::addOpacityAnimation(QObject *Parent, const char *Name)
{
    auto *a = addControl<TFloatAnimation>(Parent, Name);
    a->SetPropertyName(QStringLiteral("Opacity"));
    // The 0.2 s is only a default. FormShow overwrites the duration of each opacity animation it
    // uses.
    a->SetDuration(0.2f);
    return a;
}

// The caption passes clicks through (HitTest false) to the button, whose OnClick BindControls
// sets. The button's shadow shows only while the mouse is over it.
TRoundRect *TformChatBalloonToolTip::addButton(QObject *Parent, const char *Name, TAlignLayout Align,
                                               const char *TextName, const char *Caption, const char *ShadowName)
{
    auto *button = addControl<TRoundRect>(Parent, Name);
    button->SetAlign(Align);
    button->SetCursor(TCursors::crHandPoint);
    auto *text = addControl<TText>(button, TextName);
    text->SetAlign(TAlignLayout::Client);
    text->SetHitTest(false);
    text->SetText(QString::fromLatin1(Caption));
    text->TextSettings()->Font()->SetFamily(QStringLiteral("Verdana"));
    addControl<TShadowEffect>(button, ShadowName)->SetTrigger(QStringLiteral("IsMouseOver=true"));
    return button;
}

// The short overload leaves Loop and AutoReverse as they were. FormShow uses it for the text
// fades, then copies those two flags from the width animation.
void TformChatBalloonToolTip::setupAnimation(TFloatAnimation *A, float Duration, float Start, float Stop)
{
    A->SetDuration(Duration);
    A->SetStartValue(Start);
    A->SetStopValue(Stop);
}

void TformChatBalloonToolTip::setupAnimation(TFloatAnimation *A, float Duration, float Start, float Stop, bool Loop,
                                             bool Reverse)
{
    setupAnimation(A, Duration, Start, Stop);
    A->SetLoop(Loop);
    A->SetAutoReverse(Reverse);
}

// The result is never null. It throws when the name is not found, or when QMetaObject::cast
// rejects the component's class, naming both the actual and the wanted class.
TComponent *TformChatBalloonToolTip::findControl(const QString &Name, const QMetaObject &Class) const
{
    TComponent *c = FindComponent(Name);
    if (!c) throw EReadError(QStringLiteral("The tooltip window has no control \"%1\".").arg(Name));
    if (!Class.cast(c))
        throw EReadError(QStringLiteral("The tooltip window's control \"%1\" is a %2, not a %3.")
                                 .arg(Name, c->ClassName(), QString::fromLatin1(Class.className())));
    return c;
}

// Fields are assigned one at a time, so a throw partway leaves the earlier fields pointing at the
// new controls and the later ones unchanged.
void TformChatBalloonToolTip::BindControls()
{
    TimerDelay = findControl<TTimer>(QStringLiteral("TimerDelay"));
    layoutToolTip = findControl<TLayout>(QStringLiteral("layoutToolTip"));
    pathToolTip = findControl<TPath>(QStringLiteral("pathToolTip"));
    ShadowEffect1 = findControl<TShadowEffect>(QStringLiteral("ShadowEffect1"));
    labelHeader = findControl<TText>(QStringLiteral("labelHeader"));
    OpacityHeadAnimation = findControl<TFloatAnimation>(QStringLiteral("OpacityHeadAnimation"));
    labelDescription = findControl<TText>(QStringLiteral("labelDescription"));
    OpacityDescAnimation = findControl<TFloatAnimation>(QStringLiteral("OpacityDescAnimation"));
    OpacityAnimation = findControl<TFloatAnimation>(QStringLiteral("OpacityAnimation"));
    layoutManageTip = findControl<TRectangle>(QStringLiteral("layoutManageTip"));
    OpacityButtonAnimation = findControl<TFloatAnimation>(QStringLiteral("OpacityButtonAnimation"));
    RoundButtonNext = findControl<TRoundRect>(QStringLiteral("RoundButtonNext"));
    NextButtonText = findControl<TText>(QStringLiteral("NextButtonText"));
    ShadowEffect5 = findControl<TShadowEffect>(QStringLiteral("ShadowEffect5"));
    SVGNext = findControl<TPath>(QStringLiteral("SVGNext"));
    RoundButtonCancel = findControl<TRoundRect>(QStringLiteral("RoundButtonCancel"));
    CancelButtonText = findControl<TText>(QStringLiteral("CancelButtonText"));
    ShadowEffect4 = findControl<TShadowEffect>(QStringLiteral("ShadowEffect4"));
    SVGClose = findControl<TPath>(QStringLiteral("SVGClose"));
    HeightAnimation = findControl<TFloatAnimation>(QStringLiteral("HeightAnimation"));
    LeftAnimation = findControl<TFloatAnimation>(QStringLiteral("LeftAnimation"));
    TopAnimation = findControl<TFloatAnimation>(QStringLiteral("TopAnimation"));
    WidthAnimation = findControl<TFloatAnimation>(QStringLiteral("WidthAnimation"));

    // A button and its icon share one handler, so either click sets the same reason.
    const TNotifyEvent next = [this](QObject *Sender) { buttonNextClick(Sender); };
    const TNotifyEvent cancel = [this](QObject *Sender) { buttonCloseClick(Sender); };
    RoundButtonNext->OnClick = next;
    SVGNext->OnClick = next;
    RoundButtonCancel->OnClick = cancel;
    SVGClose->OnClick = cancel;
    // Only the timer and animation handlers are wrapped in guarded; the clicks arrive through the
    // window's own events.
    TimerDelay->OnTimer = [this](QObject *Sender) { guarded("The countdown", [&] { TimerDelayTimer(Sender); }); };
    OpacityAnimation->OnProcess = [this](QObject *Sender) {
        guarded("The fade-in", [&] { OpacityAnimationProcess(Sender); });
    };
    WidthAnimation->OnProcess = [this](QObject *Sender) {
        guarded("The grow animation", [&] { WidthAnimationProcess(Sender); });
    };
}

// The shape is taken from a second rendering without effects, so the drop shadow does not widen
// the window's region. Rendered supplies only the size and pixel ratio.
QRegion TformChatBalloonToolTip::WindowShape(const QImage &Rendered) const
{
    QImage plain(Rendered.size(), QImage::Format_ARGB32_Premultiplied);
    plain.setDevicePixelRatio(Rendered.devicePixelRatio());
    plain.fill(Qt::transparent);
    {
        QPainter p(&plain);
        p.setRenderHint(QPainter::Antialiasing);
        // Each top-level control is painted recursively, starting from full opacity.
        for (TControl *c : Controls()) paintWithoutEffects(c, p, 1.0);
    }
    return TForm::WindowShape(plain);
}

void TformChatBalloonToolTip::closeWith(TTipClosedReason Reason)
{
    // Without an owner nothing is recorded. With one, SetClosedReason also ends a running display
    // loop.
    if (IntroOwner) IntroOwner->SetClosedReason(Reason);
}

void TformChatBalloonToolTip::buttonNextClick(QObject *) { closeWith(TTipClosedReason::ClickedNext); }

void TformChatBalloonToolTip::buttonCloseClick(QObject *) { closeWith(TTipClosedReason::ClickedCancel); }

void TformChatBalloonToolTip::FormCloseQuery(QObject *, bool &CanClose)
{
    // A reason already set (Next, then the window closed) stays.
    if (IntroOwner && IntroOwner->ClosedReason == TTipClosedReason::None) closeWith(TTipClosedReason::ClickedCancel);
    // The close is never refused; the handler only records a reason.
    CanClose = true;
}

void TformChatBalloonToolTip::FormKeyDown(QObject *Sender, int &Key, QChar &, Qt::KeyboardModifiers Shift)
{
    // The keypad flag only tells where Enter was pressed; any held modifier key
    // makes Enter and Escape mean something else.
    if (Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return;
    // Escape maps to Cancel and Return to Next. Key is left unchanged, so other handlers still see
    // the key.
    if (Key == TVirtualKeys::vkEscape)
        buttonCloseClick(Sender);
    else if (Key == TVirtualKeys::vkReturn)
        buttonNextClick(Sender);
}

void TformChatBalloonToolTip::FormHide(QObject *)
{
    // Hiding stops the countdown, so a hidden window cannot expire on its own.
    TimerDelay->SetEnabled(false);
    // A display cannot go on without its window.
    if (IntroOwner) IntroOwner->EndDisplayWait();
}

void TformChatBalloonToolTip::FormSystemHide(QObject *)
{
    TimerDelay->SetEnabled(false);
    // With no owner, or a reason already set, the display is over or ending, and the window is
    // left minimised.
    if (!IntroOwner || IntroOwner->ClosedReason != TTipClosedReason::None) return;
    // After the window manager has finished its own handling of the minimise.
    QTimer::singleShot(100, this, [this] {
        // Checked again because the reason can be set, or the widget go, during the 100 ms. Using
        // this as the context object drops the call if the form is destroyed first.
        if (!IntroOwner || IntroOwner->ClosedReason != TTipClosedReason::None || !HasWidget()) return;
        QWidget *w = Widget();
        w->showNormal();
        w->raise();
        w->activateWindow();
    });
}

// Tag holds the seconds left, set from AutoCloseSecs when the display starts. Starting from 3, the
// ticks leave 2, 1 and then 0; at 0 the timer stops and the reason becomes TimerExpired.
void TformChatBalloonToolTip::TimerDelayTimer(QObject *)
{
    TimerDelay->SetTag(TimerDelay->Tag() - 1);
    // A Tag already below 1 is clamped to 0, so the number shown never goes negative.
    if (TimerDelay->Tag() < 1) {
        TimerDelay->SetTag(0);
        TimerDelay->SetEnabled(false);
        closeWith(TTipClosedReason::TimerExpired);
    }
    // The text is updated even on the expiring tick, so 0 can show briefly. DisplayEnd restores
    // the original captions.
    TVeltoraToolTipCustomBalloon *tip = IntroOwner;
    if (tip && tip->ShowTimer() && !tip->NextOnTimerString().isEmpty()) {
        const QString text = tip->NextOnTimerText(int(TimerDelay->Tag()));
        for (TText *t : NextButtonTexts()) t->SetText(text);
    }
}

void TformChatBalloonToolTip::FormShow(QObject *)
{
    TVeltoraToolTipCustomBalloon *tip = IntroOwner;
    if (!tip) return;
    const TToolTipAnimation *anim = tip->Animation();
    // All durations and values come from the owner's Animation settings.
    const float D = anim->Duration(), a = anim->StartValue(), b = anim->StopValue();
    const bool loop = anim->Loop(), reverse = anim->AutoReverse();

    // The button row always fades, even when the animation type is None.
    setupAnimation(OpacityButtonAnimation, D, a, b, loop, reverse);
    OpacityButtonAnimation->Start();
    // Started by the width step, once the growing body is wide enough.
    setupAnimation(OpacityDescAnimation, D / 2, a, b);
    setupAnimation(OpacityHeadAnimation, D / 2, a, b);

    // None shows the body at once. FadeIn fades the whole outline with the configured loop and
    // reverse. Only GrowFromTipPoint continues below.
    switch (anim->AnimationType()) {
    case TTipAnimation::None: return;
    case TTipAnimation::FadeIn:
        setupAnimation(OpacityAnimation, D, a, b, loop, reverse);
        OpacityAnimation->Start();
        return;
    case TTipAnimation::GrowFromTipPoint: break;
    }

    // The body grows out of the tail's corner.
    const float W = Width(), H = Height();
    const TBounds *pad = Padding();
    layoutToolTip->SetAlign(TAlignLayout::None);
    FTextsRevealed = false;
    // The values are worked for the 368×208 design size with padding 6, a=0 and b=1. Top runs
    // 202→6 and Left 362→6, while Width runs 0→356 and Height 0→196, so the layout starts as a
    // point at the bottom-right padded corner and ends filling the padded area.
    setupAnimation(TopAnimation, D, (H - pad->Bottom()) - H * a, (H + pad->Top()) - H * b, loop, reverse);
    setupAnimation(LeftAnimation, D, (W - pad->Right()) - W * a, (W + pad->Left()) - W * b, loop, reverse);
    const float innerW = W - pad->Left() - pad->Right(), innerH = H - pad->Top() - pad->Bottom();
    setupAnimation(WidthAnimation, D, innerW * a, innerW * b, loop, reverse);
    setupAnimation(HeightAnimation, D, innerH * a, innerH * b, loop, reverse);
    // Position is animated only when the tail's corner is on the right or the bottom, so the body
    // grows away from that corner. A top-left tail needs only the size animations.
    bool top = false, left = false, height = true;
    switch (tip->CalculatedTipPointerPosition) {
    case P::TopLeft:
    case P::LeftTop: break;
    case P::TopRight:
    case P::RightTop: left = true; break;
    case P::LeftBottom:
    case P::BottomLeft: top = true; break;
    case P::RightBottom:
    case P::BottomRight: top = left = true; break;
    default: // None and the side middles: the width only
        height = false;
        break;
    }
    if (top) TopAnimation->Start();
    if (left) LeftAnimation->Start();
    if (height) HeightAnimation->Start();
    WidthAnimation->Start();
    // The text fades copy the width's reverse and loop, so they follow the body as it shrinks and
    // grows again.
    if (WidthAnimation->AutoReverse()) {
        OpacityHeadAnimation->SetAutoReverse(true);
        OpacityDescAnimation->SetAutoReverse(true);
    }
    if (WidthAnimation->Loop()) {
        OpacityHeadAnimation->SetLoop(true);
        OpacityDescAnimation->SetLoop(true);
    }
}

void TformChatBalloonToolTip::OpacityAnimationProcess(QObject *)
{
    // While the owner has the shadow enabled, it is switched off and on again every frame, as
    // RefreshShadow does, so it is redone for the frame's opacity.
    if (IntroOwner && IntroOwner->ShadowEnabled()) {
        ShadowEffect1->SetEnabled(false);
        ShadowEffect1->SetEnabled(true);
    }
}

void TformChatBalloonToolTip::WidthAnimationProcess(QObject *)
{
    // Half is the midpoint of the width animation: from 0 to 356 it is 178. The texts stay hidden
    // while the outline is narrower than that.
    const float half = WidthAnimation->StartValue() + (WidthAnimation->StopValue() - WidthAnimation->StartValue()) / 2;
    if (half > pathToolTip->Width()) {
        labelHeader->SetVisible(false);
        labelDescription->SetVisible(false);
        // Stopping a fade while the texts are hidden makes the next reveal start it from the
        // beginning.
        OpacityHeadAnimation->Stop();
        OpacityDescAnimation->Stop();
        FTextsRevealed = false;
    } else if (!FTextsRevealed && !OpacityHeadAnimation->Running() && !OpacityDescAnimation->Running()) {
        // Once per pass over half width: the last frame must not start the fade again.
        FTextsRevealed = true;
        labelHeader->SetVisible(true);
        labelDescription->SetVisible(true);
        OpacityHeadAnimation->Start();
        OpacityDescAnimation->Start();
    }
}

// ---- the tooltip ------------------------------------------------------------------------------

TVeltoraToolTipCustomBalloon::TVeltoraToolTipCustomBalloon(TComponent *AOwner)
    : TVeltoraToolTipCustomBalloon(AOwner, &MakeForm<TformChatBalloonToolTip>)
{}

namespace {
// The flag belongs to one thread. A scope sets it, and the next tooltip constructor on that thread
// consumes it, so only the first tooltip created inside a scope gets an Empty window.
thread_local bool emptyWindowAsked = false;
} // namespace

// The previous value is kept and restored on destruction, so scopes can nest.
TEmptyTooltipWindowScope::TEmptyTooltipWindowScope() : m_previous(std::exchange(emptyWindowAsked, true)) {}

TEmptyTooltipWindowScope::~TEmptyTooltipWindowScope() { emptyWindowAsked = m_previous; }

TVeltoraToolTipCustomBalloon::TVeltoraToolTipCustomBalloon(TComponent *AOwner, TFormFactory MakeWindow)
    : TBaseToolTipObject(AOwner)
{
    // std::exchange reads the flag and clears it in one step.
    ReplaceTooltipForm(MakeWindow(this, std::exchange(emptyWindowAsked, false) ? TTooltipWindowContent::Empty
                                                                               : TTooltipWindowContent::Designed));
    // This is the default countdown caption, which NextOnTimerText fills with the seconds.
    FNextOnTimerString = QStringLiteral("Next (%d)");
    FShowTimer = false;
    FShape = TChatToolTipShape::Balloon;
    // Each entry is a control name and a property name left out of NoSaveControlProperties. The
    // outline data, the outline and layout geometry listed here are rewritten by SetOutline,
    // PlaceControlsInOutline and FormShow.
    for (const char *entry :
         {"labelHeader.Text", "labelDescription.Text", "labelHeader.Padding", "labelDescription.Padding",
          "pathToolTip.Align", "pathToolTip.WrapMode", "pathToolTip.Width", "pathToolTip.Height",
          "pathToolTip.Position", "pathToolTip.Visible", "layoutToolTip.Width", "layoutToolTip.Height",
          "layoutToolTip.Position", "layoutToolTip.Visible", "pathToolTip.HitTest", "pathToolTip.Data"})
        NoSaveControlProperties()->Add(QString::fromLatin1(entry));
    // Only the four corners are supported. AdjustControlsByPointerPosition leaves the outline
    // unchanged for any other position.
    SupportedTipPointerPositions = TTipPointerPositions{P::TopLeft, P::TopRight, P::BottomLeft, P::BottomRight};
    SetAllowedPointerPositions(SupportedTipPointerPositions);
    SetDesignTimePointerPosition(P::BottomLeft);
    // The dimmed background is owned here and deleted in the destructor.
    FDimmedBG = new TDimmedDesktopBackground(this);
    FDimmedBG->SetSubComponent(true);
}

TVeltoraToolTipCustomBalloon::~TVeltoraToolTipCustomBalloon()
{
    delete FDimmedBG;
    // FTooltipForm is a guarded pointer. If the window is already gone, data() yields null and the
    // delete does nothing.
    delete FTooltipForm.data();
}

TformChatBalloonToolTip *TVeltoraToolTipCustomBalloon::CreateTooltipForm(TComponent *AOwner)
{
    // This makes a window with the default content. ReadContainerFormFromString uses it as a
    // scratch window without an owner.
    return new TformChatBalloonToolTip(AOwner);
}

void TVeltoraToolTipCustomBalloon::ReplaceTooltipForm(TformChatBalloonToolTip *NewForm)
{
    // The old window is deleted before the new one is stored. A null argument leaves no window,
    // which the null checks in layout and showing allow for.
    delete FTooltipForm.data();
    FTooltipForm = NewForm;
    // IntroOwner is the back-link through which the window's handlers report the closed reason.
    if (NewForm) NewForm->IntroOwner = this;
}

// ---- published values -----------------------------------------------------------------------

// Header, Description, Height, Width and ShadowEnabled have no storage of their own:
// the kind's window always exists while the tooltip does.
QString TVeltoraToolTipCustomBalloon::Header() const { return FTooltipForm->labelHeader->Text(); }
void TVeltoraToolTipCustomBalloon::SetHeader(const QString &v)
{
    FTooltipForm->labelHeader->SetText(v);
    // The header's text decides its fitted height, so a new text needs layout. The description has
    // no fitted size, so its setter requests none.
    RequestLayout();
}
QString TVeltoraToolTipCustomBalloon::Description() const { return FTooltipForm->labelDescription->Text(); }
void TVeltoraToolTipCustomBalloon::SetDescription(const QString &v) { FTooltipForm->labelDescription->SetText(v); }
// Height and Width are the window's client size, not its outer frame.
int TVeltoraToolTipCustomBalloon::Height() const { return FTooltipForm->ClientHeight(); }
void TVeltoraToolTipCustomBalloon::SetHeight(int v)
{
    FTooltipForm->SetClientHeight(v);
    RequestLayout();
}
int TVeltoraToolTipCustomBalloon::Width() const { return FTooltipForm->ClientWidth(); }
void TVeltoraToolTipCustomBalloon::SetWidth(int v)
{
    FTooltipForm->SetClientWidth(v);
    RequestLayout();
}
bool TVeltoraToolTipCustomBalloon::ShadowEnabled() const { return FTooltipForm->ShadowEffect1->Enabled(); }
void TVeltoraToolTipCustomBalloon::SetShadowEnabled(bool v) { FTooltipForm->ShadowEffect1->SetEnabled(v); }

void TVeltoraToolTipCustomBalloon::SetShape(TChatToolTipShape v)
{
    // The same shape again (as every file read sets it) keeps the window's layout.
    if (v == FShape) return;
    // A new shape selects the other outline table, so the outline and controls are laid out again
    // and the shadow redone.
    FShape = v;
    AdjustControlsByPointerPosition();
    RefreshShadow();
}

void TVeltoraToolTipCustomBalloon::SetDimmedBG(TDimmedDesktopBackground *v)
{
    // The own object stays (files and the designer hold it); a given one is copied in.
    AssignObjectOfSameClass(v, FDimmedBG);
}

QString TVeltoraToolTipCustomBalloon::NextOnTimerText(int Seconds) const
{
    // The format comes from files: only "%d" takes the number.
    return FormatText(FNextOnTimerString, {IntToStr(Seconds)}, u"d");
}

void TVeltoraToolTipCustomBalloon::SetClosedReason(TTipClosedReason Reason)
{
    // The reason is recorded even outside a display. The loop is quit only while a display waits
    // on it.
    ClosedReason = Reason;
    if (FDisplayLoop) FDisplayLoop->quit();
}

void TVeltoraToolTipCustomBalloon::EndDisplayWait()
{
    // Quitting without a reason makes DisplayIntroTip report ClickedCancel.
    if (FDisplayLoop) FDisplayLoop->quit();
}

void TVeltoraToolTipCustomBalloon::RefreshShadow()
{
    TShadowEffect *shadow = FTooltipForm ? FTooltipForm->ShadowEffect1 : nullptr;
    // A disabled shadow stays off; an enabled one is switched off and on so it is recomputed for
    // the new outline.
    if (!shadow || !shadow->Enabled()) return;
    shadow->SetEnabled(false);
    shadow->SetEnabled(true);
}

void TVeltoraToolTipCustomBalloon::SetOutline(const QString &PathText)
{
    TPathData *data = FTooltipForm->pathToolTip->Data();
    // The old path data is cleared before the new text is set.
    data->Clear();
    data->SetData(PathText);
}

// ---- layout and placement ---------------------------------------------------------------------

void TVeltoraToolTipCustomBalloon::AdjustControlsByPointerPosition()
{
    TformChatBalloonToolTip *f = FTooltipForm;
    if (!f) return;
    const bool balloon = FShape == TChatToolTipShape::Balloon;
    // Whether the button row may move is decided once here. LayOutControls checks the same
    // condition again.
    const bool adjust = TryToAdjustControlsOnShapeChange();
    if (adjust) f->layoutManageTip->SetAlign(TAlignLayout::Top); // the buttons above the text
    const P pos = CalculatedTipPointerPosition;
    const TShapesArray &table = balloon ? SVGPathsOnTipPositionChatBalloon() : SVGPathsOnTipPositionChatRectangle();
    // A position the outline cannot draw leaves the outline as it is.
    if (SupportedTipPointerPositions.Contains(pos) && !table[int(pos)].isEmpty()) {
        SetOutline(table[int(pos)]);
        // The tail at the top: the buttons go below the text.
        if (adjust && (pos == P::TopLeft || pos == P::TopRight)) f->layoutManageTip->SetAlign(TAlignLayout::Bottom);
        // The path that matches a drawable outline also redoes the shadow. An unsupported position
        // or an empty table entry is only laid out again.
        LayOutControls();
        RefreshShadow();
        return;
    }
    LayOutControls();
}

namespace {
// Room kept between the outline's edge and what lies inside it, and between the
// button row and the texts.
constexpr qreal OutlineInset = 5;
constexpr float RowGap = 4;
// The design widths of the buttons and the height of the header.
constexpr float ButtonDesignWidth = 81;
constexpr float HeaderDesignHeight = 25;
} // namespace

// In the designer the layout runs at once. Otherwise it waits until ContainerForm or a display
// takes the window.
void TVeltoraToolTipCustomBalloon::RequestLayout()
{
    FLayoutPending = true;
    if (InDesigner) layOutIfPending();
}

void TVeltoraToolTipCustomBalloon::layOutIfPending()
{
    // No layout runs during a display. The flag stays set, so the layout runs after the display
    // ends.
    if (!FLayoutPending || !FTooltipForm || IsDisplaying()) return;
    FLayoutPending = false;
    // The window as a display at the current pointer position shows it.
    AdjustControlsByPointerPosition();
}

void TVeltoraToolTipCustomBalloon::FitButtonsAndHeader()
{
    using namespace VeltoraToolTipLayout;
    TformChatBalloonToolTip *f = FTooltipForm;
    if (!f) return;
    // Realigning first makes the button sizes reflect the current outline and margins before they
    // are measured.
    f->Realign();
    // Every text the Next button shows: its own and each step of the countdown.
    const auto nextTexts = [this](const QString &Own) {
        QStringList texts{Own};
        const int secs = AutoCloseSecs();
        if (FShowTimer && !FNextOnTimerString.isEmpty() && secs > 0)
            for (int s = secs - 1; s >= 0 && s >= secs - 100; --s) texts << NextOnTimerText(s);
        return texts;
    };
    const auto fit = [](TText *Label, const QStringList &Texts) {
        // A caption without a parent control is skipped.
        if (auto *button = Label ? Label->ParentControl() : nullptr)
            button->SetWidth(float(ButtonWidthFor(button, Label, Texts, ButtonDesignWidth)));
    };
    for (TText *t : f->NextButtonTexts()) fit(t, nextTexts(t->Text()));
    for (TText *t : f->CancelButtonTexts()) fit(t, {t->Text()});
    // A second realign applies the new button widths before the header's height is measured.
    f->Realign();
    TText *header = f->labelHeader;
    // The header is never lower than its design height of 25; a content height of 31.2 gives 32.
    header->SetHeight(float(qMax<qreal>(HeaderDesignHeight, std::ceil(ContentHeight(header)))));
}

void TVeltoraToolTipCustomBalloon::LayOutControls()
{
    // The flag is cleared even when the checks below return early, so a refused layout is not
    // retried on its own.
    FLayoutPending = false;
    if (!FTooltipForm || !TryToAdjustControlsOnShapeChange()) return;
    PlaceControlsInOutline();
    FitButtonsAndHeader();
}

void TVeltoraToolTipCustomBalloon::PlaceControlsInOutline()
{
    TformChatBalloonToolTip *f = FTooltipForm;
    // The outline takes the whole tooltip; the button row lies on it.
    TPath *path = f->pathToolTip;
    // Contents makes the outline take the whole layout, ignoring the button row's place in the
    // alignment.
    path->SetAlign(TAlignLayout::Contents);
    f->Realign();
    // The usable area is the largest rectangle inside the outline's shape, kept 5 plus the stroke
    // thickness away from its edge.
    const QRectF inside = VeltoraToolTipLayout::LargestRectInside(path->ShapePath(), path->LocalRect(),
                                                                  OutlineInset + path->Stroke()->Thickness());
    // If nothing fits inside, the margins are left as they were.
    if (inside.isEmpty()) return;

    // The room inside the outline, from the top: buttons (tail below), header,
    // description, buttons (tail above).
    TRectangle *row = f->layoutManageTip;
    const bool rowBelow = row->Align() == TAlignLayout::Bottom;
    // The room taken by the row counts only while it is visible: 25 + 4 = 29.
    const float rowRoom = row->Visible() ? row->Height() + RowGap : 0;
    const float W = path->Width(), H = path->Height();
    const float left = float(inside.left()), right = W - float(inside.right());
    const float top = float(inside.top()), bottom = H - float(inside.bottom());
    const TBounds *pad = path->Padding();
    // The row is a child of the layout, not of the outline, so its margins come straight from the
    // inside rectangle. Only the side facing the outline's edge gets a top or bottom margin.
    row->Margins()->SetRect(QRectF(QPointF(left, rowBelow ? 0 : top), QPointF(right, rowBelow ? bottom : 0)));
    // The texts are children of the outline, so its padding is subtracted. With an inside top of
    // 20, a padding top of 0 and the row above, the header's top margin is 49.
    f->labelHeader->Margins()->SetRect(QRectF(QPointF(left - pad->Left(), top - pad->Top() + (rowBelow ? 0 : rowRoom)),
                                              QPointF(right - pad->Right(), 0)));
    const float descriptionBottom = bottom - pad->Bottom() + (rowBelow ? rowRoom : 0);
    f->labelDescription->Margins()->SetRect(
            QRectF(QPointF(left - pad->Left(), 0), QPointF(right - pad->Right(), descriptionBottom)));
}

QPoint TVeltoraToolTipCustomBalloon::GetRelativePointerPosition(TTipPointerPosition Position)
{
    const TformChatBalloonToolTip *f = FTooltipForm;
    // The result is the offset from the tail's point to the window's top-left. With W=368 and
    // padding 6, TopRight gives (-362, 0); TopLeft and any other position give (0, 0).
    const double W = f->Width(), H = f->Height();
    const TBounds *pad = f->Padding();
    switch (Position) {
    case P::TopRight: return QPoint(-truncInt(W - pad->Right()), 0);
    case P::BottomLeft: return QPoint(0, -truncInt(H - pad->Bottom()));
    case P::BottomRight: return QPoint(-truncInt(W - pad->Right()), -truncInt(H - pad->Bottom()));
    default: return QPoint(0, 0);
    }
}

// The balloon table is returned whatever the current shape.
TShapesArray TVeltoraToolTipCustomBalloon::GetShapesArray() { return SVGPathsOnTipPositionChatBalloon(); }

// ---- the window ---------------------------------------------------------------------------------

TControl *TVeltoraToolTipCustomBalloon::TopLevelContainer()
{
    // The layout is the container; without a window the result is null.
    return FTooltipForm ? FTooltipForm->layoutToolTip : nullptr;
}

TCommonCustomForm *TVeltoraToolTipCustomBalloon::ContainerForm()
{
    // Whoever takes the window (the designer, a display) finds it laid out for what
    // changed since.
    layOutIfPending();
    return FTooltipForm;
}

void TVeltoraToolTipCustomBalloon::HideIntroTip()
{
    if (FTooltipForm) FTooltipForm->Hide();
}

QString TVeltoraToolTipCustomBalloon::GetVisualControlText(TControl *Control)
{
    // The published Text string property is read through RTTI. A null control or one without a
    // Text property gives an empty string.
    if (!Control) return QString();
    const std::optional<TPropInfo> text = GetPropInfo(Control, QStringLiteral("Text"), tkStrings());
    return text ? GetStrProp(Control, *text) : QString();
}

void TVeltoraToolTipCustomBalloon::SetVisualControlText(TControl *Control, const QString &Text)
{
    TformChatBalloonToolTip *f = FTooltipForm;
    if (!f || !Control) return;
    // The header and description are set directly, and only the header requests layout. Other
    // controls go through RTTI, and one without a Text property is left unchanged.
    if (Control == f->labelHeader) {
        f->labelHeader->SetText(Text);
        RequestLayout();
    } else if (Control == f->labelDescription) {
        f->labelDescription->SetText(Text);
    } else if (const std::optional<TPropInfo> prop = GetPropInfo(Control, QStringLiteral("Text"), tkStrings())) {
        SetStrProp(Control, *prop, Text);
    }
}

void TVeltoraToolTipCustomBalloon::ReadContainerFormFromString(const QString &Text)
{
    // Blank text is ignored, and rebuilding is refused while the window is shown.
    if (QStringView(Text).trimmed().isEmpty()) return;
    TformChatBalloonToolTip *form = FTooltipForm;
    if (!form) return;
    if (IsDisplaying())
        throw ETipConfigurationError(QStringLiteral("The tooltip window cannot be rebuilt while it is shown."));

    // Any component whose class is not a control class makes the read fail.
    auto checkClasses = [](const TformChatBalloonToolTip *Read) {
        for (TComponent *c : Read->Components())
            if (!IsControlClassName(c->ClassName()))
                throw EReadError(QStringLiteral("Class %1 is not allowed in a tooltip window.").arg(c->ClassName()));
    };
    if (ReadingNewTooltip) {
        // A new tooltip whose reader drops it on failure: its own window takes the text,
        // as a window of its class would, with the name it has.
        const QString name = form->Name();
        // The old children go before the read, so the text becomes the window's whole content. The
        // name is put back afterwards.
        for (TComponent *c : form->GetChildren()) delete c;
        TextToComponent(Text, form);
        checkClasses(form);
        form->SetName(name);
        form->BindControls();
        return;
    }

    // The text is read into a window of the same class first: only when it holds
    // nothing but control classes and every control the window needs does it replace
    // the window's content.
    std::unique_ptr<TformChatBalloonToolTip> read(CreateTooltipForm(nullptr));
    // The scratch window's default children are removed, so only what the text defines remains.
    for (TComponent *c : read->GetChildren()) delete c;
    TextToComponent(Text, read.get());
    checkClasses(read.get());
    // BindControls throws here if a needed control is missing, before the live window has been
    // touched.
    read->BindControls();

    for (TComponent *c : form->GetChildren()) delete c;
    // The read controls move by reparenting.
    for (TComponent *c : read->GetChildren()) c->setParent(form);
    // Every published property except Name is copied, so the live window keeps its own name.
    CopyPublishedProperties(read.get(), form,
                            [](const QString &Name) { return SameText(Name, QStringLiteral("Name")); });
    form->BindControls();
    // The read controls carry their stored margins, so a layout is due before the next use.
    FLayoutPending = true;
}

// ---- showing ---------------------------------------------------------------------------------------

namespace {
// The end of a display, whichever way it ends: audio stopped, its temporary file
// removed, the dimmed layer hidden, the countdown stopped and the Next texts back.
class DisplayEnd
{
public:
    DisplayEnd(TVeltoraToolTipCustomBalloon *Tip, TformChatBalloonToolTip *Form) : FTip(Tip), FForm(Form)
    {
        // The Next captions are saved at the start, so the countdown texts can be put back at the
        // end.
        for (TText *t : Form->NextButtonTexts()) FTexts.append({t, t->Text()});
    }
    DisplayEnd(const DisplayEnd &) = delete;
    DisplayEnd &operator=(const DisplayEnd &) = delete;
    ~DisplayEnd()
    {
        // Each step is guarded on its own, so one failure does not skip the rest. The guarded
        // pointers skip any object already gone.
        guarded("Stopping the tooltip's audio", [this] {
            if (FTip) FTip->AudioContent()->StopPlayingAudio();
        });
        if (!AudioFile.isEmpty()) guarded("Removing the tooltip's audio file", [this] { SafeDeleteFile(AudioFile); });
        guarded("Hiding the dimmed background", [this] {
            if (!FTip) return;
            FTip->DimmedBG()->MainWindow = nullptr;
            FTip->DimmedBG()->HideIntroTip();
        });
        if (FForm) FForm->TimerDelay->SetEnabled(false);
        for (const auto &[text, original] : FTexts)
            if (text) text->SetText(original);
    }
    // DisplayIntroTip sets this from the audio setup; an empty name means there is no file to
    // remove.
    QString AudioFile;

private:
    QPointer<TVeltoraToolTipCustomBalloon> FTip;
    QPointer<TformChatBalloonToolTip> FForm;
    QList<QPair<QPointer<TText>, QString>> FTexts;
};

// Integer halving: a rectangle at x 0 with width 5 has its centre at x 2.
QPoint centreOf(const QRect &R) { return QPoint(R.x() + R.width() / 2, R.y() + R.height() / 2); }
} // namespace

QPoint TVeltoraToolTipCustomBalloon::AnchorPoint(QRect *TargetRect)
{
    TVeltoraIntroTargetWindowInfo *target = TargetWindowInfo();
    if (PositionAnchor() == TTipPositionAnchor::PointOfWindow) {
        // TargetRect is written only when centring on the target window.
        if (!target->CenterOnWindow()) return target->GetDisplayPoint();
        const QRect r = target->GetOurWindowRect();
        if (TargetRect) *TargetRect = r;
        const TformChatBalloonToolTip *form = FTooltipForm;
        // The result is the top-left that centres the window. A target (100,100) sized 400×300 has
        // its centre at (300,250); minus half of 368×208 that gives (116,146).
        return centreOf(r) - (form ? QPoint(form->Width() / 2, form->Height() / 2) : QPoint());
    }
    if (ScreenCenter() || PointToScreenCenter()) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QSize size = screen ? screen->geometry().size() : QSize();
        // With no primary screen the size is empty and the point is (0, 0).
        return QPoint(truncInt(size.width() / 2.0), truncInt(size.height() / 2.0));
    }
    return QPoint(TipPointerLeft(), TipPointerTop());
}

TTipClosedReason TVeltoraToolTipCustomBalloon::DisplayIntroTip()
{
    TformChatBalloonToolTip *form = FTooltipForm;
    if (!form) throw ETipConfigurationError(QStringLiteral("The tooltip has no window."));
    // Displays do not nest: a second call during one throws.
    if (IsDisplaying()) throw ETipConfigurationError(QStringLiteral("The tooltip is already shown."));
    const int W = form->Width(), H = form->Height();
    const QRectF area = OurScreenWorkArea;
    TVeltoraIntroTargetWindowInfo *target = TargetWindowInfo();
    const bool ofWindow = PositionAnchor() == TTipPositionAnchor::PointOfWindow;
    const bool centerOnWindow = ofWindow && target->CenterOnWindow();

    // 1. The anchor point.
    QRect targetRect;
    const QPoint anchor = AnchorPoint(&targetRect);

    // 2. The pointer position that fits, and the outline for it.
    CalculatedTipPointerPosition = GetPossiblePointerPosition(anchor);
    AdjustControlsByPointerPosition();
    form->pathToolTip->Repaint();

    // 3. The window's place.
    const QPointF topLeft = GetFormTopLeftByPointerPosition(QPointF(anchor), CalculatedTipPointerPosition);
    form->SetPosition(TFormPosition::Designed);
    // Only the left coordinate is offset by the work area's left edge.
    form->SetLeft(truncInt(topLeft.x() + area.left()));
    form->SetTop(truncInt(topLeft.y()));

    // 4. Centred placements. The target window's rectangle is in the same logical
    // units as the window's size: nothing is divided by the screen scale here.
    if (centerOnWindow) {
        const QRectF r(targetRect);
        form->SetLeft(truncInt(area.left() + r.center().x() - W / 2.0));
        form->SetTop(truncInt(r.center().y() - H / 2.0));
    } else if (!ofWindow && ScreenCenter()) {
        QPointF at;
        // A work area of zero width falls back to the main display's bounds. In a 1920×1040 area,
        // a 368×208 window gets (776, 416).
        if (area.width() == 0) {
            const QRectF desktop = GetMainDisplayBounds();
            at = desktop.center() - QPointF(W / 2.0, H / 2.0);
        } else {
            at = QPointF(area.width() / 2 - W / 2.0, area.height() / 2 - H / 2.0);
        }
        form->SetLeft(truncInt(area.left() + at.x()));
        form->SetTop(truncInt(at.y()));
        // The computed place is set first, then the ScreenCenter position.
        form->SetPosition(TFormPosition::ScreenCenter);
    }

    // 5.-11. From here on the end steps run however the display ends.
    QPointer<TVeltoraToolTipCustomBalloon> self(this);
    QPointer<TformChatBalloonToolTip> window(form);
    // DisplayEnd is constructed after placement, so its destructor runs on every return from here,
    // including a throw from the later steps.
    DisplayEnd end(this, form);
    ClosedReason = TTipClosedReason::None;
    // The countdown's seconds go into the timer's Tag for TimerDelayTimer.
    form->TimerDelay->SetTag(AutoCloseSecs());
    end.AudioFile = AudioContent()->SetupAudioContentForPlaying();
    // Only a countdown of the tooltip's own runs, whatever a window text said.
    form->TimerDelay->SetEnabled(AutoCloseSecs() > 0);
    if (PlayOnTop) form->SetFormStyle(TFormStyle::StayOnTop);
    // The dimmed layer is shown before the window and given the window as its MainWindow;
    // DisplayEnd clears both.
    if (FDimmedBG->Active()) {
        FDimmedBG->DisplayIntroTip();
        FDimmedBG->MainWindow = form;
    }
    form->Show();
    form->BringWindowToFront();
    if (PlayOnTop) form->Activate();
    AudioContent()->PlayAudioContent();
    form->Activate();
    form->BringWindowToFront();

    // Wait until a handler sets the reason. The loop also ends when the window is
    // hidden or goes, or this tooltip goes; without a reason that counts as Cancel.
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    // FDisplayLoop points at this stack object, so SetClosedReason and EndDisplayWait can quit it.
    // It is cleared after exec when the tooltip still exists.
    FDisplayLoop = &loop;
    // The first events are handled inside the loop too: a quit asked for before exec()
    // would be lost, and an object freed with deleteLater() from an event handled
    // outside the loop would stay until the display ends.
    QTimer::singleShot(0, &loop, [&] {
        // This first event catches a reason set, or the window hidden or gone, before exec
        // started.
        if (!self || !window || ClosedReason != TTipClosedReason::None || !window->Visible()) loop.quit();
    });
    loop.exec();
    // If the tooltip was destroyed during the loop, no member is touched.
    if (!self) return TTipClosedReason::ClickedCancel;
    FDisplayLoop = nullptr;
    if (ClosedReason == TTipClosedReason::None) ClosedReason = TTipClosedReason::ClickedCancel;
    return ClosedReason;
}
