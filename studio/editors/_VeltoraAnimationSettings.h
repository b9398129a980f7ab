#pragma once
// The entrance animation of a tooltip: its kind, duration, start and stop values,
// looping and auto-reverse, with a live preview on the tooltip's own outline. The
// dialog edits a private copy and writes back only on OK.

#include "app/_VeltoraDialogTemplate.h"
#include "common/_VeltoraEnums.h"

#include <QList>
#include <QMarginsF>
#include <QSizeF>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class QVariantAnimation;
class TAnimationPreviewShape;
class TBaseToolTipObject;
class TToolTipAnimation;

// One float animation of the preview: which property, from where to where.
struct TPreviewAnimationStep
{
    enum TTarget
    {
        Opacity,
        Width,
        Height,
        Top,
        Left
    } Target;
    double Start, Stop;
    bool operator==(const TPreviewAnimationStep &O) const
    {
        return Target == O.Target && qFuzzyCompare(1 + Start, 1 + O.Start) && qFuzzyCompare(1 + Stop, 1 + O.Stop);
    }
};

// The preview's animations for an animation kind, a grow-from side (0 Left, 1 TopLeft,
// 2 Top, 3 TopRight, 4 Right, 5 BottomRight, 6 Bottom, 7 BottomLeft), the preview
// area's size and inner margins and the start and stop fractions, in start order.
QList<TPreviewAnimationStep> AnimationPreviewSteps(TTipAnimation Type, int GrowFrom, const QSizeF &Area,
                                                   const QMarginsF &Padding, double StartValue, double StopValue);

class TfrmVeltoraAnimationSettings final : public TfrmVLDialogTemplate
{
    Q_OBJECT
public:
    explicit TfrmVeltoraAnimationSettings(QWidget *parent = nullptr);

    // Fills the working copy and the controls; Tip (may be null) gives the preview
    // its outline; GrowFrom is the remembered preview side.
    void AnimationToUI(const TToolTipAnimation *Animation, TBaseToolTipObject *Tip, int GrowFrom);
    TToolTipAnimation *TipAnimation() const { return FTipAnimation; }
    void UpdatePreview();
    // The animations running in the preview now.
    QList<TPreviewAnimationStep> RunningPreview() const;

    QComboBox *ComboBoxAnimation, *ComboBoxGrowFrom;
    QDoubleSpinBox *SpinBoxAnimationDuration;
    QSpinBox *SpinBoxAnimationStartValue, *SpinBoxAnimationStopValue;
    QCheckBox *CheckBoxAnimationLoop, *CheckBoxAnimationAutoReverse;
    QGroupBox *GroupBoxAnimationSettings, *GroupBoxPreview;
    QLabel *LabelGrowFrom;
    QWidget *LayoutPreviewBG;
    TAnimationPreviewShape *PathTooltipPreview;
    QVariantAnimation *FloatAnimationOpacity, *FloatAnimationHeight, *FloatAnimationWidth, *FloatAnimationTop,
            *FloatAnimationLeft;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void valuesChanged();
    void animationChanged(int Index);
    QVariantAnimation *animationFor(TPreviewAnimationStep::TTarget Target) const;

    TToolTipAnimation *FTipAnimation;
    bool BlockUpdate = false;
};

// Edits Animation (Tip, when given, supplies the preview outline); true on OK. Form,
// when given, is brought to the front afterwards.
bool ConfigureAnimationSettings(TToolTipAnimation *Animation, TBaseToolTipObject *Tip, QWidget *Form = nullptr);
