#pragma once
// The "Edit List Style" dialog of the rich-text editor: list type, marker format,
// start number, marker font, indents and marker alignment of one list level, with a
// live preview. The marker format's one placeholder is replaced by our own code, so
// any text typed there is shown as it is. Only the values the user changed are
// written back: a list type the dialog does not offer stays as it was.

#include "app/_VeltoraDialogTemplate.h"
#include "richtext/RichTextEditing.h"

#include <QSet>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTextEdit;
class TColorButton;

class TfrmVeltoraEditListStyle final : public TfrmVLDialogTemplate
{
    Q_OBJECT
public:
    explicit TfrmVeltoraEditListStyle(QWidget *parent = nullptr);

    void ListLevelToUI(const RichTextEditing::TListLevel &Level);
    // Writes the values the user changed into Level.
    void UIToListLevel(RichTextEditing::TListLevel &Level) const;
    QTextListFormat::Style PopupIndexToListType() const;
    void ListTypeToPopupIndex(QTextListFormat::Style ListType);
    void UpdatePreview();

    QComboBox *popListType, *popFontName;
    QLineEdit *edMarkerFormat;
    QSpinBox *spinStartFrom, *spinFontSize, *spinLeftIndent, *spinFirstIndent, *spinMarkerIndent;
    TColorButton *ColorButtonFontColor;
    QCheckBox *ckbFontBold, *ckbFontItalic, *ckbFontUnderline, *ckbFontStrikeOut;
    QRadioButton *rbMarkerAlignLeft, *rbMarkerAlignRight, *rbMarkerAlignCenter;
    QTextEdit *rvPreview;
    // The first two markers as text, beside the preview that draws them.
    QLabel *lbMarkerSample;

private:
    void touched(QWidget *Control);
    QSet<QWidget *> FChanged;
    RichTextEditing::TListLevel FOriginal;
    bool BlockPreview = false;
};

// Shows the dialog for Level; on OK writes the changed values into it and answers true.
bool EditRTFListStyle(RichTextEditing::TListLevel &Level, QWidget *Parent = nullptr);
