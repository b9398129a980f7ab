#pragma once
// The "Edit Paragraph Style" dialog of the rich-text editor: indents, spacing,
// alignment, background colour and tab positions of one paragraph format, shown live
// on a sample paragraph. Only the values the user changed are written back, so a
// value the dialog cannot show (a wider indent, an alignment it lacks) stays.

#include "app/_VeltoraDialogTemplate.h"

#include <QList>
#include <QSet>
#include <QTextBlockFormat>

class QLabel;
class QLineEdit;
class QSpinBox;
class QTextEdit;
class QToolButton;
class TColorButton;

class TfrmVeltoraEditParaStyle final : public TfrmVLDialogTemplate
{
    Q_OBJECT
public:
    explicit TfrmVeltoraEditParaStyle(QWidget *parent = nullptr);

    void ParaInfoToUI(const QTextBlockFormat &ParaInfo);
    // Writes the values the user changed into ParaInfo; Written, when given, receives
    // the properties written (set or cleared), also those set to the value they had.
    void UIToParaInfo(QTextBlockFormat &ParaInfo, QList<int> *Written = nullptr) const;
    Qt::Alignment ButtonsToAlignment() const;
    void PressButtonInGroup(QToolButton *Button);
    void UpdatePreview();

    QSpinBox *spinLeftIndent, *spinFirstIndent, *SpinRightIndent, *spinLineSpacing, *spinSpaceBefore, *spinSpaceAfter;
    QToolButton *sbAlignLeft, *sbAlignCenter, *sbAlignRight, *sbAlignJustify;
    TColorButton *ColorButtonParagraph;
    QLineEdit *edTabs;
    QTextEdit *rvPreview;

private:
    // A control the user changed.
    void touched(QWidget *Control);
    QSet<QWidget *> FChanged;
    QTextBlockFormat FOriginal;
    bool BlockPreview = false;
};

// Shows the dialog for ParaInfo; on OK writes the changed values into it (and their
// properties into Written) and answers true.
bool EditRTFParaStyle(QTextBlockFormat &ParaInfo, QWidget *Parent = nullptr, QList<int> *Written = nullptr);
