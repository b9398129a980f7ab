#pragma once
// The modal "Select color" dialog: a colour plane, named colours, the colour as text
// ("#AARRGGBB" or a colour name), red, green, blue and alpha boxes and the screen
// colour picker.

#include "app/_VeltoraDialogTemplate.h"
#include "rtl/Types.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QSpinBox;
class TColorPlane;
class TFrameScreenColorPicker;

// The colour controls the colour dialog and the brush editor's solid page share: a
// swatch, the colour plane, named colours, the colour as text, red, green, blue and
// alpha boxes and the screen colour picker. ColorEdited tells of the user's changes;
// SetColor writes every control without telling.
class TColorEditPanel final : public QWidget
{
    Q_OBJECT
public:
    explicit TColorEditPanel(QWidget *parent = nullptr);
    TAlphaColor Color() const { return FColor; }
    void SetColor(TAlphaColor Color);

    QFrame *ColorBox1;
    TColorPlane *ColorPanel1;
    QComboBox *ColorComboBox1;
    QLineEdit *editColorValue;
    QSpinBox *SpinBoxRed, *SpinBoxGreen, *SpinBoxBlue, *SpinBoxAlpha;
    TFrameScreenColorPicker *FrameScreenColorPicker1;

Q_SIGNALS:
    void ColorEdited(TAlphaColor Color);

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void edited(TAlphaColor Color);
    TAlphaColor FColor = TAlphaColors::Black;
    bool BlockColorEvents = false;
    bool FTyping = false;
};

class TfrmSelectColor final : public TfrmVLDialogTemplate
{
    Q_OBJECT
    Q_PROPERTY(TAlphaColor SelectedColor READ SelectedColor WRITE SetSelectedColor)
public:
    explicit TfrmSelectColor(QWidget *parent = nullptr);
    TAlphaColor SelectedColor() const { return FSelectedColor; }
    void SetSelectedColor(TAlphaColor Color);

    TColorEditPanel *ColorEditPanel;

private:
    TAlphaColor FSelectedColor = TAlphaColors::Black;
};

// "#AARRGGBB" for a colour.
QString AlphaColorToString(TAlphaColor Color);
// "#AARRGGBB", "#RRGGBB" (opaque) or a colour name; false for anything else.
bool StringToAlphaColor(const QString &Text, TAlphaColor &Color);
// Shows the dialog with Color; on OK stores the chosen colour there and answers true.
// Form, when given, is brought to the front afterwards.
bool SelectColorDialog(TAlphaColor &Color, QWidget *Form = nullptr);
