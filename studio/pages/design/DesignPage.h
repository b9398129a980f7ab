#pragma once
// The design page ("LayoutVisual"): the tool bar of the design commands, the tooltip
// list and library on the left, the designer in the centre, the property inspector on
// the right and the status bar with the long hints. It follows the document: the
// selection, the replaced project, the changed mark and the deleted tooltips.
// Every widget keeps the object name the window's translation data keys on
// ("LayoutVisual", "listProject", "popupAvailableTips", "panelProperties", "PopupOI", ...).

#include "pages/design/DesignPanelSizes.h"

#include <QWidget>

class QLabel;
class QSplitter;
class QStatusBar;
class TBaseToolTipObject;
class TDesignerSurface;
enum class TStudioIcon;

namespace Veltora::Studio {

class BitmapRowEditor;
class DesignerPanel;
class StudioShell;
class TooltipEditCommands;
class TooltipList;
enum class Command : int;

class DesignPage final : public QWidget
{
    Q_OBJECT
public:
    DesignPage(StudioShell &Shell, QWidget *parent);

    // Wires the page's commands and follows the document (called once it exists).
    void start();

    TooltipList *tooltipList() const { return m_list; }
    DesignerPanel *designer() const { return m_designer; }
    BitmapRowEditor *bitmapRows() const { return m_bitmapRows; }
    TDesignerSurface *designerSurface() const;

    // Shows Tip (or nothing) in the designer and makes it the document's selection.
    void selectTip(TBaseToolTipObject *Tip);
    // Enables the list, play and publish commands as the state asks.
    void updateActions();
    // The texts looked up by key, again (after a language switch).
    void updateTexts();
    // The sizes kept in the settings: the list's width, the inspector's height under the
    // list and the inspector's name column. The settings take a size only when the user
    // drags it (a splitter handle, the column's edge), never from a layout the window
    // forced (a page never shown, the least size, a narrow window).
    void applyStoredWidths();
    // The inspector stands under the list (the page is too narrow for it beside the
    // designer).
    bool inspectorUnderList() const;
    // The status bar's text: the long part of the hint under the pointer.
    void showLongHint(const QString &Hint);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QWidget *buildToolBar();
    // The panels' sizes for the page's width as the user's choices and the designer's
    // need share it; the inspector moves beside the designer or under the list.
    void sharePanels();
    void panelDragged(int Handle);
    QWidget *toolButton(QWidget *Parent, Command Id, TStudioIcon Icon);

    StudioShell &m_shell;
    QSplitter *m_panels = nullptr;
    // The list, and the inspector under it in a narrow page.
    QSplitter *m_column = nullptr;
    TDesignPanelChoice m_choice;
    bool m_sharing = false;
    TooltipList *m_list = nullptr;
    DesignerPanel *m_designer = nullptr;
    TooltipEditCommands *m_editCommands = nullptr;
    BitmapRowEditor *m_bitmapRows = nullptr;
    QStatusBar *m_statusVisualPage = nullptr;
    QLabel *m_labelLongHint = nullptr;
};

} // namespace Veltora::Studio
