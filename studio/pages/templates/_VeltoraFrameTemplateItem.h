#pragma once
// One template on the templates page: its name across the top, its preview picture
// below, on a rounded background that lifts under the pointer, where a row of three
// buttons (add to the project, properties, delete) appears.

#include <QFrame>
#include <QPointer>
#include <functional>

class QGraphicsDropShadowEffect;
class QLabel;
class QToolButton;
class QVariantAnimation;
class TLibraryItemBackground;
class TTooltipTemplateItem;
class TVerbalixLinked;

class TFrameTemplateItem final : public QFrame
{
    Q_OBJECT
public:
    static constexpr int FrameWidth = 328, FrameHeight = 184, PictureHeight = 132;

    explicit TFrameTemplateItem(QWidget *Parent = nullptr);
    // Takes the background bitmap of the studio's theme (dark or light).
    void Adapt2AppSettings();
    // Attaches Item and shows it: picture, name, hint.
    void SetTemplate(TTooltipTemplateItem *Item);
    TTooltipTemplateItem *Template() const { return FItem; }
    void Template2UI();
    bool Hovered() const { return FHovered; }
    // The delete button's question; true on Yes.
    bool ConfirmDelete();

    // The buttons' work, done by the main window.
    std::function<void(TTooltipTemplateItem *)> OnSelect;
    std::function<void(TFrameTemplateItem *, TTooltipTemplateItem *)> OnProperties;
    std::function<void(TFrameTemplateItem *)> OnDelete;

    TLibraryItemBackground *RectangleBackground;
    QLabel *LabelTemplateName, *ImageTemplate;
    QWidget *LayoutButtons;
    QToolButton *SpeedButtonSelect, *SpeedButtonProperties, *SpeedButtonDelete;
    QLabel *ImageDarkBG, *ImageLightBG;
    QGraphicsDropShadowEffect *ShadowEffect;
    QVariantAnimation *FloatAnimationX, *FloatAnimationY;
    TVerbalixLinked *Lang;

protected:
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;

private:
    void hover(bool Inside);
    void updateActions();
    TTooltipTemplateItem *FItem = nullptr;
    bool FHovered = false;
};

// A new tile showing Item, without a component name (many coexist).
TFrameTemplateItem *CreateTemplateFrame(TTooltipTemplateItem *Item);
