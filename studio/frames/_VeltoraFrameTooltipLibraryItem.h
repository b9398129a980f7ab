#pragma once
// One tooltip kind in the library popup: its icon, registered name and description
// on a background that lifts and casts a shadow under the pointer; a click adds a
// tooltip of the kind to the project.

#include "app/ListFrameBackground.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QFrame>
#include <functional>

class QGraphicsDropShadowEffect;
class QLabel;
class QVariantAnimation;
class TqvMultiLayerGlyph;

class TFrameTooltipLibraryItem final : public QFrame
{
    Q_OBJECT
public:
    static constexpr int FrameWidth = 368, FrameHeight = 64;

    explicit TFrameTooltipLibraryItem(QWidget *Parent = nullptr);
    ~TFrameTooltipLibraryItem() override;

    // Takes the background bitmap of the studio's theme (dark or light).
    void Adapt2AppSettings();
    void ThemeChanged();
    // Shows GlyphAdd exactly while the shadow is on.
    void ActionForGlyphUpdate();
    // Adds a tooltip of the frame's kind (through OnAddTip).
    void RectangleBackgroundClick();

    // The registry index of the kind, and its registered name.
    int Tag = -1;
    QString TagString;
    // Called with the kind when the frame is clicked.
    std::function<void(const TBaseToolTipObjectClass &)> OnAddTip;
    std::function<void()> FOnThemeChanged;

    TLibraryItemBackground *RectangleBackground;
    QLabel *GlyphTooltipImage;
    QLabel *LabelTooltipName, *LabelTooltipDescription;
    TqvMultiLayerGlyph *GlyphAdd;
    QGraphicsDropShadowEffect *ShadowEffect3;
    QVariantAnimation *FloatAnimationX, *FloatAnimationY;
    QLabel *ImageDarkBG, *ImageLightBG;

protected:
    void hideEvent(QHideEvent *Event) override;

private:
    void hover(bool Inside);
};
