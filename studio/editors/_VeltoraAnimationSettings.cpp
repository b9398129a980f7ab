/*
 * Edits a tooltip's entrance animation on a working copy and shows it running on a sample shape.
 * AnimationToUI copies the animation into FTipAnimation and into the controls. Control signals
 * write edits back through valuesChanged and animationChanged, and both end in UpdatePreview.
 * UpdatePreview resets the shape to its rest frame, asks AnimationPreviewSteps which values to
 * animate, and drives one QVariantAnimation per target, whose value changes write into the shape's
 * Frame. BlockUpdate is shared by the handlers and holds them off while the dialog fills its own
 * controls. ConfigureAnimationSettings runs the dialog and copies the working copy back on OK.
 */
#include "editors/_VeltoraAnimationSettings.h"

#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioSpinBox.h"
#include "app/_VeltoraSettings.h"
#include "controls/PathData.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"
#include "tooltips/_ToolTipAnimation.h"
#include "tooltips/_ToolTipOutlines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QSpinBox>
#include <QVariantAnimation>

// The sample shape of the preview: an outline stretched to its rectangle, filled with a
// gradient, with a drop shadow that can be switched off.
class TAnimationPreviewShape final : public QWidget
{
public:
    // Clicks and hovers pass through to the preview background beneath the shape.
    explicit TAnimationPreviewShape(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Text that parses to an empty path is ignored, so the outline shown before stays in place.
    void SetPathText(const QString &Text)
    {
        TPathData data;
        data.SetData(Text);
        if (data.IsEmpty()) return;
        FPath = data.ToPainterPath();
        update();
    }
    QPainterPath Path() const { return FPath; }
    void SetOpacity(double Value)
    {
        // Out-of-range values are clamped: 1.3 becomes 1 and -0.2 becomes 0.
        FOpacity = qBound(0.0, Value, 1.0);
        update();
    }
    double Opacity() const { return FOpacity; }
    void SetShadow(bool On)
    {
        FShadow = On;
        update();
    }
    bool Shadow() const { return FShadow; }
    // Float geometry inside the preview area; width and height never below 0.
    QRectF Frame;
    // Negative sizes become zero. toAlignedRect widens the float rectangle to whole pixels, and
    // the result grows by ShadowOffset at the right and bottom so the offset shadow fits inside
    // the widget. Frame itself is not changed.
    void ApplyFrame()
    {
        const QRectF f(Frame.x(), Frame.y(), qMax(0.0, Frame.width()), qMax(0.0, Frame.height()));
        setGeometry(f.toAlignedRect().adjusted(0, 0, ShadowOffset, ShadowOffset));
        update();
    }
    // These are extra pixels to the right of and below the shape; paintEvent subtracts them again
    // to get the area the outline fills.
    static constexpr int ShadowOffset = 4;

protected:
    // Stretches the path's bounding box onto the widget minus the shadow margin, scaling x and y
    // separately, so the outline fills the frame whatever its aspect ratio.
    void paintEvent(QPaintEvent *) override
    {
        const QRectF target(0, 0, width() - ShadowOffset, height() - ShadowOffset);
        const QRectF bounds = FPath.boundingRect();
        // Below one pixel there is nothing to draw, and an empty bounding box would make the scale
        // below divide by zero.
        if (target.width() < 1 || target.height() < 1 || bounds.isEmpty()) return;
        // Points are mapped by the last call first: the box's corner is moved to the origin, the
        // result is scaled, then it is placed at the target's corner. For example, bounds of
        // 100x50 drawn onto a 200x100 target scale by 2 in both directions.
        QTransform t;
        t.translate(target.left(), target.top());
        t.scale(target.width() / bounds.width(), target.height() / bounds.height());
        t.translate(-bounds.left(), -bounds.top());
        const QPainterPath shape = t.map(FPath);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(FOpacity);
        // The shadow is filled first so the shape covers it. Its offset of 2.4 by 3.2 pixels stays
        // within the ShadowOffset margin, and it takes the shape's opacity.
        if (FShadow) p.fillPath(shape.translated(ShadowOffset * 0.6, ShadowOffset * 0.8), QColor(0, 0, 0, 70));
        // The gradient runs from the frame's top to its bottom, so it stretches with the animated
        // height.
        QLinearGradient fill(target.topLeft(), target.bottomLeft());
        fill.setColorAt(0, QColor(0xFF, 0xF8, 0xD6));
        fill.setColorAt(1, QColor(0xF2, 0xC9, 0x4C));
        p.fillPath(shape, fill);
        p.setPen(QPen(QColor(0x8A, 0x6A, 0x10), 1));
        p.drawPath(shape);
    }

private:
    QPainterPath FPath;
    double FOpacity = 1;
    bool FShadow = true;
};

// FadeIn gives one opacity step from StartValue to StopValue. Any kind other than GrowFromTipPoint
// gives no step and leaves the shape at rest. For growing, width and height are the inner size
// times each fraction. For example, a 300x160 area with padding 24 has an inner size of 252x112,
// so fractions 0 and 1 give width 0 to 252 and height 0 to 112.
QList<TPreviewAnimationStep> AnimationPreviewSteps(TTipAnimation Type, int GrowFrom, const QSizeF &Area,
                                                   const QMarginsF &Padding, double s0, double s1)
{
    using S = TPreviewAnimationStep;
    if (Type == TTipAnimation::FadeIn) return {{S::Opacity, s0, s1}};
    if (Type != TTipAnimation::GrowFromTipPoint) return {};
    const double W = Area.width(), H = Area.height();
    const double Pl = Padding.left(), Pt = Padding.top(), Pr = Padding.right(), Pb = Padding.bottom();
    const S width{S::Width, (W - Pl - Pr) * s0, (W - Pl - Pr) * s1};
    const S height{S::Height, (H - Pt - Pb) * s0, (H - Pt - Pb) * s1};
    // For Left and Right, the vertical start is measured from the middle of the area; for Top and
    // Bottom, the horizontal start is. Other sides start from the far edge. In the example above,
    // top runs from 56 to 24 for Left and from 136 to 24 otherwise, both ending at the padding
    // when the stop fraction is 1.
    const bool sideMiddleV = GrowFrom == 0 || GrowFrom == 4; // Left, Right
    const bool sideMiddleH = GrowFrom == 2 || GrowFrom == 6; // Top, Bottom
    const S top = sideMiddleV ? S{S::Top, (H / 2 - Pb) - H * s0, Pt + (1 - s1) * H}
                              : S{S::Top, (H - Pb) - H * s0, (H + Pt) - H * s1};
    const S left = sideMiddleH ? S{S::Left, (W / 2 - Pr) - W * s0, Pl + (1 - s1) * W}
                               : S{S::Left, (W - Pr) - W * s0, (W + Pl) - W * s1};
    // Only the listed steps are animated; any target left out keeps the rest frame's value, so
    // TopLeft grows with its top-left corner fixed at the padding. Right, BottomRight and Bottom
    // share one list. Any other index, including -1 when no side is selected, animates the width
    // only.
    switch (GrowFrom) {
    case 0: return {top, height, width};       // Left
    case 1: return {height, width};            // TopLeft
    case 2: return {left, height, width};      // Top
    case 3: return {height, left, width};      // TopRight
    case 4:                                    // Right
    case 5:                                    // BottomRight
    case 6: return {top, left, height, width}; // Bottom
    case 7: return {top, height, width};       // BottomLeft
    default: return {width};
    }
}

namespace {
// Margin on every side between the preview area's edge and the shape at rest.
constexpr double PreviewPadding = 24;

// The animation is a child of Owner, so it is deleted with it, and it is named so it can be found
// by object name.
QVariantAnimation *newAnimation(QObject *Owner, const char *Name)
{
    auto *a = new QVariantAnimation(Owner);
    a->setObjectName(QLatin1String(Name));
    return a;
}
} // namespace

TfrmVeltoraAnimationSettings::TfrmVeltoraAnimationSettings(QWidget *parent)
    : TfrmVLDialogTemplate(parent), FTipAnimation(new TToolTipAnimation(this))
{
    // Builds the three groups and the five preview animations, and connects every control to a
    // handler that updates the working copy and restarts the preview.
    setWindowTitle(QStringLiteral("Configure tooltip animation"));
    SetHelpPage(TVL_HelpPageID::EditAnimationSettings);
    auto *labelAnimation = NewNamed<QLabel>(LayoutClient, "LabelAnimation", QStringLiteral("Animation:"));
    ComboBoxAnimation = NewNamed<QComboBox>(LayoutClient, "ComboBoxAnimation");
    ComboBoxAnimation->addItems(
            {QStringLiteral("None"), QStringLiteral("Fade In"), QStringLiteral("Grow from tip point")});

    GroupBoxAnimationSettings =
            NewNamed<QGroupBox>(LayoutClient, "GroupBoxAnimationSettings", QStringLiteral("Animation Settings:"));
    SpinBoxAnimationDuration = NewNamed<TStudioDoubleSpinBox>(GroupBoxAnimationSettings, "SpinBoxAnimationDuration");
    // Duration is edited in seconds, from 0 to 10 in tenths.
    SpinBoxAnimationDuration->setRange(0, 10);
    SpinBoxAnimationDuration->setSingleStep(0.1);
    SpinBoxAnimationDuration->setDecimals(1);
    SpinBoxAnimationStartValue = NewNamed<TStudioSpinBox>(GroupBoxAnimationSettings, "SpinBoxAnimationStartValue");
    SpinBoxAnimationStopValue = NewNamed<TStudioSpinBox>(GroupBoxAnimationSettings, "SpinBoxAnimationStopValue");
    // Start and stop are shown as whole percents while the working copy holds fractions:
    // AnimationToUI multiplies by 100 and valuesChanged divides back.
    for (QSpinBox *b : {SpinBoxAnimationStartValue, SpinBoxAnimationStopValue}) b->setRange(0, 100);
    CheckBoxAnimationLoop =
            NewNamed<QCheckBox>(GroupBoxAnimationSettings, "CheckBoxAnimationLoop", QStringLiteral("Loop"));
    CheckBoxAnimationAutoReverse = NewNamed<QCheckBox>(GroupBoxAnimationSettings, "CheckBoxAnimationAutoReverse",
                                                       QStringLiteral("Auto-Reverse"));
    auto *form = new QFormLayout(GroupBoxAnimationSettings);
    form->addRow(NewNamed<QLabel>(GroupBoxAnimationSettings, "LabelDuration", QStringLiteral("Duration, sec:")),
                 SpinBoxAnimationDuration);
    form->addRow(NewNamed<QLabel>(GroupBoxAnimationSettings, "LabelStartValue", QStringLiteral("Start value, %:")),
                 SpinBoxAnimationStartValue);
    form->addRow(NewNamed<QLabel>(GroupBoxAnimationSettings, "LabelStopValue", QStringLiteral("Stop value, %:")),
                 SpinBoxAnimationStopValue);
    form->addRow(HBox(nullptr, {CheckBoxAnimationLoop, CheckBoxAnimationAutoReverse, nullptr}, 0));

    GroupBoxPreview = NewNamed<QGroupBox>(LayoutClient, "GroupBoxPreview", QStringLiteral("Sample Preview:"));
    LabelGrowFrom = NewNamed<QLabel>(GroupBoxPreview, "LabelGrowFrom", QStringLiteral("Preview Grow From:"));
    ComboBoxGrowFrom = NewNamed<QComboBox>(GroupBoxPreview, "ComboBoxGrowFrom");
    // The item order gives the side indices that AnimationPreviewSteps switches on.
    ComboBoxGrowFrom->addItems({QStringLiteral("Left"), QStringLiteral("TopLeft"), QStringLiteral("Top"),
                                QStringLiteral("TopRight"), QStringLiteral("Right"), QStringLiteral("BottomRight"),
                                QStringLiteral("Bottom"), QStringLiteral("BottomLeft")});
    LayoutPreviewBG = NewNamed<QWidget>(GroupBoxPreview, "LayoutPreviewBG");
    LayoutPreviewBG->setMinimumHeight(160);
    LayoutPreviewBG->setAutoFillBackground(true);
    // Lets eventFilter restart the preview when the area changes size.
    LayoutPreviewBG->installEventFilter(this);
    PathTooltipPreview = NewNamed<TAnimationPreviewShape>(LayoutPreviewBG, "PathTooltipPreview");
    // The design outline, kept when no tooltip gives its own.
    PathTooltipPreview->SetPathText(SVGPathsOnTipPositionChatBalloon()[int(TTipPointerPosition::BottomLeft)]);
    VBox(GroupBoxPreview, {HBox(nullptr, {LabelGrowFrom, ComboBoxGrowFrom, nullptr}, 0), LayoutPreviewBG});
    VBox(LayoutClient,
         {HBox(nullptr, {labelAnimation, ComboBoxAnimation}, 0), GroupBoxAnimationSettings, GroupBoxPreview}, 0);

    FloatAnimationOpacity = newAnimation(this, "FloatAnimationOpacity");
    FloatAnimationHeight = newAnimation(this, "FloatAnimationHeight");
    FloatAnimationWidth = newAnimation(this, "FloatAnimationWidth");
    FloatAnimationTop = newAnimation(this, "FloatAnimationTop");
    FloatAnimationLeft = newAnimation(this, "FloatAnimationLeft");
    // Every value change writes one coordinate of the shape's Frame and re-applies its geometry.
    // setHeight and setWidth keep the top-left corner, while moveTop and moveLeft keep the size,
    // so animations on different targets combine on the same Frame.
    const auto apply = [this](QVariantAnimation *A, auto Set) {
        connect(A, &QVariantAnimation::valueChanged, this, [this, Set](const QVariant &V) {
            Set(V.toDouble());
            PathTooltipPreview->ApplyFrame();
        });
    };
    auto *shape = PathTooltipPreview;
    apply(FloatAnimationHeight, [shape](double v) { shape->Frame.setHeight(v); });
    apply(FloatAnimationWidth, [shape](double v) { shape->Frame.setWidth(v); });
    apply(FloatAnimationTop, [shape](double v) { shape->Frame.moveTop(v); });
    apply(FloatAnimationLeft, [shape](double v) { shape->Frame.moveLeft(v); });
    // Opacity only repaints; the geometry stays as it is.
    connect(FloatAnimationOpacity, &QVariantAnimation::valueChanged, this,
            [shape](const QVariant &V) { shape->SetOpacity(V.toDouble()); });

    // The combo's item order must match TTipAnimation's values, because the index is cast to the
    // type here and set from it in AnimationToUI.
    connect(ComboBoxAnimation, &QComboBox::currentIndexChanged, this, [this](int i) { animationChanged(i); });
    // The side only affects the preview and is not stored in the animation;
    // ConfigureAnimationSettings keeps it in the application settings instead.
    connect(ComboBoxGrowFrom, &QComboBox::currentIndexChanged, this, [this] {
        if (!BlockUpdate) UpdatePreview();
    });
    connect(SpinBoxAnimationDuration, &QDoubleSpinBox::valueChanged, this, [this] { valuesChanged(); });
    for (QSpinBox *b : {SpinBoxAnimationStartValue, SpinBoxAnimationStopValue})
        connect(b, &QSpinBox::valueChanged, this, [this] { valuesChanged(); });
    for (QCheckBox *b : {CheckBoxAnimationLoop, CheckBoxAnimationAutoReverse})
        connect(b, &QCheckBox::toggled, this, [this] { valuesChanged(); });
    resize(392, 468);
    SpinBoxAnimationDuration->setFocus();
    LoadDialogTranslations(false);
}

// BlockUpdate stays set while the controls are filled, so their change signals do not reach
// valuesChanged. That handler would otherwise copy half-filled controls and rounded percents back
// into the copy. For example, a start value of 0.333 shows as 33 but stays 0.333 until the user
// edits it.
void TfrmVeltoraAnimationSettings::AnimationToUI(const TToolTipAnimation *Animation, TBaseToolTipObject *Tip,
                                                 int GrowFrom)
{
    FTipAnimation->Assign(Animation);
    BlockUpdate = true;
    if (Tip) {
        // The tip's outline for its design-time pointer position replaces the preview outline only
        // when that index exists and holds text; otherwise the current outline stays.
        const TShapesArray shapes = Tip->GetShapesArray();
        const int position = int(Tip->DesignTimePointerPosition());
        if (position >= 0 && position < int(shapes.size()) && !shapes[size_t(position)].isEmpty())
            PathTooltipPreview->SetPathText(shapes[size_t(position)]);
    }
    ComboBoxAnimation->setCurrentIndex(int(FTipAnimation->AnimationType()));
    SpinBoxAnimationDuration->setValue(FTipAnimation->Duration());
    SpinBoxAnimationStartValue->setValue(qRound(FTipAnimation->StartValue() * 100.0));
    SpinBoxAnimationStopValue->setValue(qRound(FTipAnimation->StopValue() * 100.0));
    CheckBoxAnimationLoop->setChecked(FTipAnimation->Loop());
    CheckBoxAnimationAutoReverse->setChecked(FTipAnimation->AutoReverse());
    // A remembered side outside the list clears the selection to -1, which makes the preview
    // animate width only.
    ComboBoxGrowFrom->setCurrentIndex(GrowFrom >= 0 && GrowFrom < ComboBoxGrowFrom->count() ? GrowFrom : -1);
    // Done here as well because animationChanged is held off by BlockUpdate.
    const bool grow = FTipAnimation->AnimationType() == TTipAnimation::GrowFromTipPoint;
    LabelGrowFrom->setEnabled(grow);
    ComboBoxGrowFrom->setEnabled(grow);
    // This is the single preview restart for the whole fill, run while BlockUpdate is still set.
    UpdatePreview();
    BlockUpdate = false;
}

void TfrmVeltoraAnimationSettings::valuesChanged()
{
    // All controls are read together, with percents turned into fractions: 25 becomes 0.25.
    if (BlockUpdate) return;
    FTipAnimation->SetDuration(float(SpinBoxAnimationDuration->value()));
    FTipAnimation->SetStartValue(float(SpinBoxAnimationStartValue->value()) / 100.0f);
    FTipAnimation->SetStopValue(float(SpinBoxAnimationStopValue->value()) / 100.0f);
    FTipAnimation->SetLoop(CheckBoxAnimationLoop->isChecked());
    FTipAnimation->SetAutoReverse(CheckBoxAnimationAutoReverse->isChecked());
    UpdatePreview();
}

void TfrmVeltoraAnimationSettings::animationChanged(int Index)
{
    // -1 arrives when the combo has no selection, and it changes nothing.
    if (BlockUpdate || Index < 0) return;
    FTipAnimation->SetAnimationType(TTipAnimation(Index));
    const bool grow = FTipAnimation->AnimationType() == TTipAnimation::GrowFromTipPoint;
    LabelGrowFrom->setEnabled(grow);
    ComboBoxGrowFrom->setEnabled(grow);
    UpdatePreview();
}

// nullptr is reached only for a value outside the five targets.
QVariantAnimation *TfrmVeltoraAnimationSettings::animationFor(TPreviewAnimationStep::TTarget Target) const
{
    switch (Target) {
    case TPreviewAnimationStep::Opacity: return FloatAnimationOpacity;
    case TPreviewAnimationStep::Width: return FloatAnimationWidth;
    case TPreviewAnimationStep::Height: return FloatAnimationHeight;
    case TPreviewAnimationStep::Top: return FloatAnimationTop;
    case TPreviewAnimationStep::Left: return FloatAnimationLeft;
    }
    return nullptr;
}

void TfrmVeltoraAnimationSettings::UpdatePreview()
{
    // All five animations stop first, so targets the new kind does not use stop moving from an
    // earlier run.
    for (QVariantAnimation *a :
         {FloatAnimationOpacity, FloatAnimationHeight, FloatAnimationWidth, FloatAnimationTop, FloatAnimationLeft})
        a->stop();
    PathTooltipPreview->SetShadow(false);
    // Steps are worked out from the area's current size; eventFilter starts the preview again when
    // that size changes.
    const QSizeF area = LayoutPreviewBG->size();
    const QMarginsF pad(PreviewPadding, PreviewPadding, PreviewPadding, PreviewPadding);
    // The shape at rest fills the area inside the margins; animations start from there.
    PathTooltipPreview->Frame = QRectF(QPointF(0, 0), area).marginsRemoved(pad);
    PathTooltipPreview->SetOpacity(1);
    PathTooltipPreview->ApplyFrame();

    // Seconds become milliseconds, with a minimum of 1: 1.5 gives 1500 and 0 gives 1.
    const int durationMs = qMax(1, qRound(FTipAnimation->Duration() * 1000.0));
    const QList<TPreviewAnimationStep> steps =
            AnimationPreviewSteps(FTipAnimation->AnimationType(), ComboBoxGrowFrom->currentIndex(), area, pad,
                                  FTipAnimation->StartValue(), FTipAnimation->StopValue());
    for (const TPreviewAnimationStep &s : steps) {
        QVariantAnimation *a = animationFor(s.Target);
        // Key values stay on an animation between runs, so they are cleared first; otherwise the
        // middle key of an auto-reverse run would survive into a plain run.
        a->setKeyValues({});
        if (FTipAnimation->AutoReverse()) {
            // Auto-reverse goes forward and back within twice the duration and reaches Stop at the
            // midpoint; for example, 3000 ms in total with Stop at 1500 ms.
            a->setDuration(durationMs * 2);
            a->setKeyValueAt(0, s.Start);
            a->setKeyValueAt(0.5, s.Stop);
            a->setKeyValueAt(1, s.Start);
        } else {
            a->setDuration(durationMs);
            a->setStartValue(s.Start);
            a->setEndValue(s.Stop);
        }
        // A loop count of -1 repeats until the animation is stopped.
        a->setLoopCount(FTipAnimation->Loop() ? -1 : 1);
        // Records the target so RunningPreview can report it.
        a->setProperty("Step", QVariant::fromValue(int(s.Target)));
        a->start();
    }
    // The fade draws its shadow at every step with the shape's opacity.
    PathTooltipPreview->SetShadow(true);
}

// Rebuilds steps from the running animations. Start is the first key value, and Stop is the key at
// 0.5 with auto-reverse or at 1 without. The list follows the fixed order opacity, height, width,
// top, left, not the order in which the steps were started.
QList<TPreviewAnimationStep> TfrmVeltoraAnimationSettings::RunningPreview() const
{
    QList<TPreviewAnimationStep> running;
    for (QVariantAnimation *a :
         {FloatAnimationOpacity, FloatAnimationHeight, FloatAnimationWidth, FloatAnimationTop, FloatAnimationLeft})
        if (a->state() == QAbstractAnimation::Running)
            running.append({TPreviewAnimationStep::TTarget(a->property("Step").toInt()), a->keyValueAt(0).toDouble(),
                            a->keyValueAt(FTipAnimation->AutoReverse() ? 0.5 : 1).toDouble()});
    return running;
}

bool TfrmVeltoraAnimationSettings::eventFilter(QObject *Watched, QEvent *Event)
{
    // The preview's values depend on the area's size: start again when it changes.
    if (Watched == LayoutPreviewBG && Event->type() == QEvent::Resize && !BlockUpdate) UpdatePreview();
    // The event is always passed on to the base class.
    return TfrmVLDialogTemplate::eventFilter(Watched, Event);
}

bool ConfigureAnimationSettings(TToolTipAnimation *Animation, TBaseToolTipObject *Tip, QWidget *Form)
{
    bool accepted = false;
    {
        // The dialog lives in its own block, so it is destroyed before Form is brought to the
        // front.
        TfrmVeltoraAnimationSettings dialog(Form);
        TVeltoraAppSettings *settings = StudioAppSettings();
        // Without application settings, the preview starts from side 0, Left.
        dialog.AnimationToUI(Animation, Tip, settings ? settings->LastAnimationPreviewDirection() : 0);
        if (ExecuteStudioDialog(&dialog) == TfrmVLDialogTemplate::mrOK) {
            // Only on OK are the working copy written into Animation and the preview side
            // remembered; the side may be -1 when none was selected.
            Animation->Assign(dialog.TipAnimation());
            if (settings) settings->SetLastAnimationPreviewDirection(dialog.ComboBoxGrowFrom->currentIndex());
            accepted = true;
        }
    }
    BringFormToFront(Form);
    return accepted;
}
