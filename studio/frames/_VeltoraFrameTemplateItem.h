#pragma once
// One template on the templates page: its name across the top, its preview picture
// below, on a rounded background that lifts under the pointer, where a row of three
// buttons (add to the project, properties, delete) appears.

#include <QFrame>

class QGraphicsDropShadowEffect;
class QLabel;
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
    TTooltipTemplateItem *Template() const { return m_item; }
    void Template2UI();
    // The tile's translation component (the form list reaches every form's by this name).
    TVerbalixLinked *Lang;

Q_SIGNALS:
    // The buttons' work, done by the page: "Select" adds a tooltip made from the
    // template to the project, "Properties" edits it, "Delete" (once confirmed) deletes it.
    void selectRequested(TTooltipTemplateItem *Item);
    void propertiesRequested(TFrameTemplateItem *Tile, TTooltipTemplateItem *Item);
    void deleteRequested(TFrameTemplateItem *Tile);

protected:
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;

private:
    // The delete button's question; true on Yes.
    bool confirmDelete();
    void hover(bool Inside);
    void updateActions();

    TLibraryItemBackground *m_background;
    QLabel *m_name, *m_picture;
    QWidget *m_buttons;
    QLabel *m_darkBackground, *m_lightBackground;
    QGraphicsDropShadowEffect *m_shadow;
    QVariantAnimation *m_liftX, *m_liftY;
    TTooltipTemplateItem *m_item = nullptr;
    bool m_hovered = false;
};

// A new tile showing Item, without a component name (many coexist).
TFrameTemplateItem *CreateTemplateFrame(TTooltipTemplateItem *Item);
