#pragma once
// One tooltip kind in the library popup: its icon, registered name and description
// on a background that lifts and casts a shadow under the pointer; a click adds a
// tooltip of the kind to the project.

#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QFrame>
#include <functional>

class QGraphicsDropShadowEffect;
class QLabel;
class QVariantAnimation;
class TqvMultiLayerGlyph;

// The frame's clickable background: a rounded outline filled with a bitmap.
class TLibraryItemBackground final : public QWidget
{
    Q_OBJECT
public:
    explicit TLibraryItemBackground(QWidget *Parent = nullptr);
    void SetFillBitmap(const QPixmap &Bitmap);
    QPixmap FillBitmap() const { return FFill; }

Q_SIGNALS:
    void Clicked();
    void Hovered(bool Inside);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;

private:
    QPixmap FFill;
};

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

// The studio's theme index the library frames follow (0 light, 1 dark).
void SetLibraryThemeSource(std::function<int()> Source);
int LibraryThemeIndex();
// The list frames' background textures: a soft vertical gradient with a faint diagonal grain.
QPixmap FrameBackgroundTexture(bool Dark, const QSize &Size);

class QGraphicsDropShadowEffect;
// The list frames' common parts on Frame: the hidden dark and light textures of the
// background's size, and the background at 4, 4 with a shadow that is off.
TLibraryItemBackground *NewFrameBackground(QFrame *Frame, QLabel *&ImageDarkBG, QLabel *&ImageLightBG,
                                           QGraphicsDropShadowEffect *&Shadow);
