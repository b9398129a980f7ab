#pragma once
// The modal "Select color" dialog: a colour plane, named colours, the colour as text
// ("#AARRGGBB" or a colour name) and red, green, blue and alpha boxes.

#include "dialogs/_VeltoraDialogTemplate.h"
#include "rtl/Types.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QSpinBox;
class TColorPlane;

class TfrmSelectColor final : public TfrmVLDialogTemplate
{
    Q_OBJECT
    Q_PROPERTY(TAlphaColor SelectedColor READ SelectedColor WRITE SetSelectedColor)
public:
    explicit TfrmSelectColor(QWidget *parent = nullptr);
    TAlphaColor SelectedColor() const { return FSelectedColor; }
    void SetSelectedColor(TAlphaColor Color);

    QFrame *ColorBox1;
    TColorPlane *ColorPanel1;
    QComboBox *ColorComboBox1;
    QLineEdit *editColorValue;
    QSpinBox *SpinBoxRed, *SpinBoxGreen, *SpinBoxBlue, *SpinBoxAlpha;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void SpinBoxRedChange();
    void editColorValueChange();
    TAlphaColor FSelectedColor = TAlphaColors::Black;
    bool BlockColorEvents = false;
};

// "#AARRGGBB" for a colour.
QString AlphaColorToString(TAlphaColor Color);
// "#AARRGGBB", "#RRGGBB" (opaque) or a colour name; false for anything else.
bool StringToAlphaColor(const QString &Text, TAlphaColor &Color);
// Shows the dialog with Color; on OK stores the chosen colour there and answers true.
// Form, when given, is brought to the front afterwards.
bool SelectColorDialog(TAlphaColor &Color, QWidget *Form = nullptr);
