#pragma once
// The templates page: the categories of the template library on the left ("All"
// first), the tiles of the selected category on the right. It adds the selected
// tooltip as a template, adds a tooltip made from a template to the project, edits
// and deletes templates and clears a category; the templates file is written after
// every change of the library.

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QListWidget;
class QToolButton;
class TFrameTemplateItem;
class TTooltipTemplateItem;

namespace Veltora::Studio {

class StudioShell;

class TemplatesPage final : public QWidget
{
    Q_OBJECT
public:
    // Named "LayoutTemplates"; wires the commands that add to and clear the library.
    explicit TemplatesPage(StudioShell &Shell, QWidget *parent = nullptr);

    // Lists the library's categories anew, keeping the selected one when it is still there.
    void fillCategories();
    // The selected category's name; empty for "All".
    QString selectedCategory() const;
    // Selects Category ("All" when it is empty or not listed) and shows its tiles.
    void setSelectedCategory(const QString &Category);
    // The tiles the page shows, in order.
    QList<TFrameTemplateItem *> tiles() const;
    // The tiles take the background of the studio's theme.
    void applyTheme();
    // The width of the category list, as the settings give it.
    void setCategoriesWidth(int Width);

    // Adds a tooltip made from Item to the project; nothing when its data holds none.
    void addTipFromTemplate(TTooltipTemplateItem *Item);

private:
    void build();
    void connectCommands();
    void showCategoryTiles();
    void clearTiles();
    void releaseTile(TFrameTemplateItem *Tile);
    void addSelectedToTemplates();
    void editTemplate(TFrameTemplateItem *Tile, TTooltipTemplateItem *Item);
    void deleteTemplateByFrame(TFrameTemplateItem *Tile, bool RefreshWhenEmpty);
    void clearSelectedCategory();
    void updateActions();
    void saveLibrary();

    StudioShell &m_shell;
    QWidget *m_categoriesPanel = nullptr, *m_tileArea = nullptr;
    QListWidget *m_categories = nullptr;
    QToolButton *m_clearCategory = nullptr;
    QLabel *m_emptyHint = nullptr;
    bool m_fillingCategories = false;
};

} // namespace Veltora::Studio
