#pragma once
// The dimmed background editor: a copy of a tooltip's dimmed desktop background is
// shown live on the real desktop while this window (kept above it, not modal) edits
// the copy; OK writes the copy back, anything else leaves the original untouched.

#include "app/_VeltoraDialogTemplate.h"
#include "editors/WindowSearchControls.h"

#include <QPointer>

class QAbstractSlider;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QToolButton;
class TColorButton;
class TDimmedDesktopBackground;

class TformVeltoraDimmedBGSettings final : public TfrmVLDialogTemplate
{
    Q_OBJECT
public:
    // Pages of the shape parameters.
    enum TShapePage
    {
        PageEmpty,
        PageRoundedRectangle,
        PageOctagon,
        PageCustom
    };

    explicit TformVeltoraDimmedBGSettings(QWidget *parent = nullptr);

    // The live copy being edited.
    QPointer<TDimmedDesktopBackground> DimmedWindow;
    // Set while the controls are filled from the copy: the change handlers keep off it.
    bool BlockUpdatingObject = false;

    // Fills every control from the copy.
    void FillFromObject();
    // The stored size, position and splitter of the editor, kept on the screens.
    void ApplyStoredPlacement();
    // "Relative to:" list indexes and the anchor flags (list 0..5, 1 is a separator).
    static int RelativeIndexOf(bool Centred, bool FromRight, bool FromBottom);
    void RelativeToObject(int Index);
    // The "Specify" action: the window and the point in it from a click on the desktop.
    void SpecifyWindow();
    void SetHideMainWindow(bool Hide);
    // Remembers the size, position and splitter (on every way the editor closes).
    void StorePlacement() const;

    QCheckBox *ckbDimmingActive;
    QSplitter *splitter;
    QWidget *pnProperties, *pnValues;
    TColorButton *btBGColor;
    QScrollBar *sbOpacity;
    QLabel *lbOpacityValue;
    QComboBox *cbWindowShape;
    QStackedWidget *tcShapeParams;
    QDoubleSpinBox *nbXOffset, *nbYOffset, *nbXRadius, *nbYRadius;
    QScrollBar *sbXOffset, *sbYOffset, *sbXRadius, *sbYRadius;
    QSpinBox *nbXDivider, *nbYDivider;
    QScrollBar *sbXDivider, *sbYDivider;
    QLineEdit *edCustomPath;
    QToolButton *btPastePath, *btEditPath;
    QToolButton *btStroke, *btFill;
    QRadioButton *rbScreen, *rbWindow;
    QComboBox *cbWindowRelativeTo;
    QLabel *lbClassName, *lbTitle, *lbFullSize, *lbHideMainWindow;
    TWindowNameRow ClassName, Title;
    QPushButton *btSpecify;
    QCheckBox *swFullSize, *swHideMainWindow;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QLabel *addRow(const char *LabelName, const char *Text, QWidget *Value, int Height);
    template <class Box>
    void pair(Box *Number, QScrollBar *Bar);
    void shapeValuesChanged();
    void anchorChanged();
    void ignoreChanged();
    void editBrush(bool Stroke);
    void updateSamples();
    void updateAnchorLabel();
};

// True when closed with OK; DimmedBG then holds the edited values. While it runs the
// main window's commands are disabled, and requests to open a file or to quit wait.
bool EditDimmedBackground(TDimmedDesktopBackground *DimmedBG);
