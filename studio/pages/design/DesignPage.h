#pragma once
// The design page ("LayoutVisual"): the tool bar of the design commands, the tooltip
// list and library on the left, the designer in the centre, the property inspector on
// the right and the status bar with the long hints. It follows the document: the
// selection, the replaced project, the changed mark and the deleted tooltips.
// Every widget keeps the object name the window's translation data keys on
// ("LayoutVisual", "listProject", "popupAvailableTips", "panelProperties", "PopupOI", ...).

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
    // The widths kept in the settings: the list's and the inspector's name column. The
    // settings take a width only when the user drags it (a splitter handle, the column's
    // edge), never from a layout the window forced (a page never shown, the least size).
    void applyStoredWidths();
    // The status bar's text: the long part of the hint under the pointer.
    void showLongHint(const QString &Hint);

private:
    QWidget *buildToolBar();
    QWidget *toolButton(QWidget *Parent, Command Id, TStudioIcon Icon);

    StudioShell &m_shell;
    // The panels' widths: what they open with and the least a small window leaves them.
    static constexpr int ListDefaultWidth = 240, DesignerDefaultWidth = 440, InspectorDefaultWidth = 440;
    static constexpr int ListLeastWidth = 150, DesignerLeastWidth = 120, InspectorLeastWidth = 200;
    QSplitter *m_panels = nullptr;
    TooltipList *m_list = nullptr;
    DesignerPanel *m_designer = nullptr;
    TooltipEditCommands *m_editCommands = nullptr;
    BitmapRowEditor *m_bitmapRows = nullptr;
    QStatusBar *m_statusVisualPage = nullptr;
    QLabel *m_labelLongHint = nullptr;
};

} // namespace Veltora::Studio
