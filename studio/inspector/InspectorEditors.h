#pragma once
// The in-place editors of the property inspector, one per editor kind. Each keeps
// the object and property it edits; it writes through its context, which stores the
// value, shows it in the row and reports the change.

#include "inspector/InspectorValues.h"

#include <QValidator>
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

struct TInspectorEditorContext
{
    QObject *Owner = nullptr;
    TPropInfo Prop;
    QString RowText;   // the row's display name (captions of dialogs)
    QString ValueText; // what the row shows
    // Writes typed text; false when it is refused (the stored value stays).
    std::function<bool(const QString &Text)> Write;
    // A dialog wrote the object itself: refresh the row and report the change.
    std::function<void()> Written;
    // The caption of the text dialogs, with "%s" for the property name.
    QString TextDialogCaption = QStringLiteral("Edit value for \"%s\"");
    // The caption of the path-data dialog, with "%s" for the row's display name.
    QString PathDataDialogCaption = QStringLiteral("Edit %s SVG data");
    // The label of the buttons that open a picture or path dialog.
    QString ModifyText = QStringLiteral("Modify...");
    int RowHeight = 21;
};

// Accepts exactly the texts the engine's converters take for the property (see
// InspectorStoredText), and beginnings of them while typing; refuses the rest.
class TInspectorValidator : public QValidator
{
    Q_OBJECT
public:
    TInspectorValidator(const TPropInfo &Prop, QObject *Parent);
    State validate(QString &Input, int &Pos) const override;
    // An integer past the property's range becomes its limit.
    void fixup(QString &Input) const override;

private:
    TPropInfo FProp;
};

// A single-line edit for numbers, characters and strings, with an edit button for
// the text kinds that opens the text (or, for names ending in "RTF", the rich-text)
// dialog. Enter returns the focus to the tree; Control+Enter runs the button.
class TIntBuiltInEditor : public QWidget
{
    Q_OBJECT
public:
    TIntBuiltInEditor(const TInspectorEditorContext &Context, QWidget *Parent);
    QLineEdit *Edit;
    QToolButton *EditBtn;
    bool ShowEditBtn() const { return FShowEditBtn; }
    void EditBtnClick();

Q_SIGNALS:
    void ReturnToTree();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void IntEditorChangeTracking(const QString &Text);
    // Shows the stored value again (after text that was never written).
    void showStored();
    TInspectorEditorContext FContext;
    bool FShowEditBtn = false;
    // An encoded rich text: the field shows its plain start, read only, and only the
    // rich-text editor changes it.
    bool FRichText = false;
};

// The editor for a row, or null for a read-only row.
QWidget *CreateInspectorEditor(TInspectorEditorKind Kind, const TInspectorEditorContext &Context, QWidget *Parent);
// "0.##" in the user's locale (the opacity label).
QString OpacityLabelText(double Value);
