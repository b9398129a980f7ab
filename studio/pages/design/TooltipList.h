#pragma once
// The design page's tooltip list ("LayoutCurrentProject"): the project's tooltips in
// play order, the library of tooltip kinds, the deleted tooltips, the list's commands
// (add, reorder, delete, undelete, clear, duplicate, the tooltip clipboard and paste
// style) and the drop-downs beside the list.

#include <QWidget>

class QLabel;
class QListWidget;
class QMenu;
class QScrollArea;
class QToolButton;
class TBaseToolTipObject;
struct TBaseToolTipObjectClass;
class TFrameTooltipLibraryItem;
class TVeltoraDesignProject;

namespace Veltora::Studio {

class StudioDocument;
class StudioShell;

class TooltipList final : public QWidget
{
    Q_OBJECT
public:
    TooltipList(StudioShell &Shell, QWidget *parent);

    // Wires the list's commands and follows the document (once it exists).
    void start();

    QListWidget *listWidget() const { return m_listProject; }
    QListWidget *undeleteList() const { return m_listBoxUndelete; }
    QToolButton *undeleteButton() const { return m_buttonUndelete; }
    QToolButton *pasteButton() const { return m_sbPasteDropDown; }
    // The library popup and its scroll box of kinds; the list's context menu.
    QWidget *libraryPopup() const { return m_popupAvailableTips; }
    QScrollArea *library() const { return m_scrollBoxLibrary; }
    QMenu *listMenu() const { return m_popupProjectList; }

    // Builds the library anew from the registry.
    void initAvailableToolTips();
    // Appends a row for Tip (already in the project); its index, -1 for no tooltip.
    int addTipToList(TBaseToolTipObject *Tip);
    // Moves Tip from the project to the deleted tooltips, with its row.
    void deleteTip(TBaseToolTipObject *Tip);
    // Sets every row again from the project, in its order.
    void synchList();
    void addNewTipClassToProject(const TBaseToolTipObjectClass &TipClass);
    void selectProjectListItem(int Index);
    void deleteSelectedElement();
    void undeleteTip(int Index);
    void duplicateSelectedTip();
    void placeSelectedToClipboard();
    // The current row shows Tip's name again.
    void refreshCurrentRow(TBaseToolTipObject *Tip);
    void updateCountLabel();

    // The tooltip of a list item (null when it is gone).
    static TBaseToolTipObject *listItemTip(const QListWidget *ListBox, int Row);
    // What Paste Style never copies onto the selected tooltip.
    static const QStringList &pasteStyleKeptProperties();

Q_SIGNALS:
    // The list asks for Tip to be the selected tooltip (null: none).
    void selectRequested(TBaseToolTipObject *Tip);
    // Something the list's commands' enabled state depends on changed.
    void stateChanged();

private:
    void buildListAndLibrary();
    TFrameTooltipLibraryItem *createNewLibraryItem(const TBaseToolTipObjectClass &TipClass);
    int addTip(TBaseToolTipObject *Tip);
    int addTipToListBox(TBaseToolTipObject *Tip, QListWidget *ListBox);
    void clipboardCommand(const char *Command);
    void pasteStyle(bool Controls);
    void moveSelected(int Delta);
    void projectRowsMoved();
    TVeltoraDesignProject *project() const;
    TVeltoraDesignProject *deletedTips() const;
    TBaseToolTipObject *selectedTip() const;
    // The list shows Tip (null: none) as its selected row, whatever row was current.
    void showSelection(TBaseToolTipObject *Tip);
    void setChanged() const;
    QString text(const char *Key, const char *English) const;

    StudioShell &m_shell;
    QListWidget *m_listProject = nullptr;
    QLabel *m_labelTooltipsCount = nullptr;
    QWidget *m_popupAvailableTips = nullptr;
    QScrollArea *m_scrollBoxLibrary = nullptr;
    QMenu *m_popupProjectList = nullptr, *m_popupPasteDropDown = nullptr, *m_popupUndelete = nullptr;
    QListWidget *m_listBoxUndelete = nullptr;
    QToolButton *m_buttonUndelete = nullptr, *m_sbPasteDropDown = nullptr;
};

} // namespace Veltora::Studio
