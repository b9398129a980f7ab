#pragma once
// The property inspector (tvOI): a tree of the published properties of one object,
// read and written through the engine's reflection layer. Rows carry their property
// path ("labelHeader.TextSettings.Font.Family"); the selected row gets an in-place
// editor chosen by the property's kind. Object rows list the object's own
// properties below them.

#include <QPointer>
#include <QTreeWidget>

class TBaseToolTipObject;
struct TPropInfo;

class TPropertyInspector : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TPropertyInspector(QWidget *Parent = nullptr);

    // The tooltip being designed: its skip list of control properties applies, and
    // rows are built only while one is selected.
    void SetSelectedTooltip(TBaseToolTipObject *Tip) { FTooltip = Tip; }
    TBaseToolTipObject *SelectedTooltip() const { return FTooltip; }
    // Rows sorted by name under category rows, or all at the top level.
    bool Categorized() const { return FCategorized; }
    void SetCategorized(bool On) { FCategorized = On; }
    int RowHeight() const { return FRowHeight; }
    void SetRowHeight(int Height);
    // The name column's width the user chose by dragging its edge (0: none): every list
    // of rows keeps the column at least that wide (wider where a name needs it).
    void SetChosenNameWidth(int Width);
    // The texts the inspector shows of its own ("(Unspecified)", the text dialog's caption).
    QString UnspecifiedCategoryText = QStringLiteral("(Unspecified)");
    QString TextDialogCaption = QStringLiteral("Edit value for \"%s\"");
    QString PathDataDialogCaption = QStringLiteral("Edit %s SVG data");
    QString ModifyText = QStringLiteral("Modify...");

    // Clears the tree, then lists Object's rows (when a tooltip is selected).
    void BuildPropertiesGrid(QObject *Object);
    void ClearOITree();
    QObject *InspectedObject() const { return FObject; }
    // Rows added for Object under Parent (the tree or the category rows when null).
    int AddInstanceToGrid(QObject *Object, const QString &Prefix, QTreeWidgetItem *Parent);

    // The row whose path equals Path (depth first); with AfterFirstDot both are
    // compared from after their first ".". Creates nothing.
    QTreeWidgetItem *GetOITreeItemByPropPath(const QString &Path, bool AfterFirstDot = false) const;
    QTreeWidgetItem *GetCategoryTreeItemByPropName(const QString &Name);
    static QString RowPath(const QTreeWidgetItem *Row);
    static QString RowValue(const QTreeWidgetItem *Row);
    void SetTreeItemValueStr(QTreeWidgetItem *Row, const QString &Text);
    // The in-place editor for a row, or null (read-only row, path that names nothing).
    QWidget *GetEditorControlByPropertyPath(const QString &Path, const QString &ValueText, QTreeWidgetItem *Row);
    QWidget *InPlaceEditor() const { return FEditor; }
    QTreeWidgetItem *LastSelectedItem() const { return FLastSelectedOIItem; }
    // Writes Text into the property of Path (relative to the inspected object) and shows
    // the stored value in its row; false when the path or the text is refused.
    bool SetPropertyByPath(const QString &Path, const QString &Text);

Q_SIGNALS:
    // A property was written; the project is changed and the design view follows.
    void PropertyChanged(const QString &Path);
    // The right mouse button asks for the inspector's options.
    void OptionsRequested(const QPoint &GlobalPos);
    // The user dragged the name column's edge to Width.
    void NameWidthChosen(int Width);

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;

private:
    void tvOIChange(QTreeWidgetItem *Current);
    void freeEditor();
    void fitNameColumn();
    void resizeNameColumn(int Width);
    QTreeWidgetItem *newRow(QTreeWidgetItem *Parent, const QString &Name);
    bool written(QTreeWidgetItem *Row, const QString &Path);
    QPointer<TBaseToolTipObject> FTooltip;
    QPointer<QObject> FObject;
    QPointer<QWidget> FEditor;
    QTreeWidgetItem *FLastSelectedOIItem = nullptr;
    QList<QTreeWidgetItem *> *FPendingTop = nullptr; // while rows are built detached
    bool FCategorized = true;
    int FRowHeight = 21;
    int FChosenNameWidth = 0;
    bool FSizingNames = false; // while the inspector sizes the name column itself
};
