#pragma once
// Where a tooltip points: a point on the screen (optionally measured from a screen
// corner, or the screen's centre), or a point in another program's window found by
// its owner and title (each whole, contained, or ignored), optionally measured from
// a window corner or the window's centre. "Specify" takes the point from a click on
// the live desktop.

#include "app/_VeltoraDialogTemplate.h"
#include "editors/WindowSearchControls.h"

#include <array>

class QCheckBox;
class QLabel;
class QLayout;
class QLineEdit;
class QRadioButton;
class QSlider;
class QTabWidget;
class QToolButton;
class TBaseToolTipObject;
class TVeltoraIntroTargetWindowInfo;

class TfrmVeltoraEditPointerPos final : public TfrmVLDialogTemplate
{
    Q_OBJECT
public:
    // Corner buttons in this order.
    enum TCorner
    {
        TopLeft,
        TopRight,
        BottomLeft,
        BottomRight
    };
    // One coordinate: an edit box paired with a track bar.
    struct TCoordinate
    {
        QLineEdit *Edit = nullptr;
        QSlider *Bar = nullptr;
    };

    explicit TfrmVeltoraEditPointerPos(QWidget *parent = nullptr);

    // The tooltip's values into the controls, and back on OK.
    void Fill(const TBaseToolTipObject *Tip);
    void Apply(TBaseToolTipObject *Tip) const;

    // Presses one corner button of a group (releasing the other three).
    void PressCorner(std::array<QToolButton *, 4> &Group, TCorner Corner);
    static TCorner CornerOf(bool FromRight, bool FromBottom);
    static TCorner PressedCorner(const std::array<QToolButton *, 4> &Group);
    // The box's error mark: its text is no whole number or lies outside its bar's range.
    static bool HasErrorMark(const QLineEdit *Edit);
    // Both track bars of the screen and of the window pair run over this range: the
    // whole virtual desktop, at least 0 .. 9999, and the current value.
    static QPair<int, int> CoordinateRange(bool Horizontal, int Value);

    // "Specify" was pressed: the dialog ends its modal run (it is hidden), the caller
    // lets the user click and shows the dialog again.
    bool SpecifyRequested() const { return FSpecifyRequested; }
    void RunSpecify();

    QTabWidget *tabsPointerType;
    TCoordinate ScreenX, ScreenY, WindowX, WindowY;
    std::array<QToolButton *, 4> ScreenCorners{}, WindowCorners{};
    QCheckBox *ckbCenterOnScreen, *ckbPointCenterScreen, *ckbWindowCenter, *ckbPointWindowCenter;
    QWidget *layoutScreenXY, *layoutWindowXY;
    TWindowNameRow ClassName, Title;
    QPushButton *btSpecifyScreen, *btSpecifyWindow;
    // The working copy of the tooltip's target window, owned by the form.
    TVeltoraIntroTargetWindowInfo *TargetWindowInfo;

private:
    static QLayout *relativeRow(QLabel *Caption, QWidget *Corners);
    QWidget *buildCoordinates(QWidget *Page, const char *Prefix, TCoordinate &X, TCoordinate &Y);
    QWidget *buildCorners(QWidget *Page, const char *Prefix, std::array<QToolButton *, 4> &Group);
    void connectCoordinate(TCoordinate &C, bool WindowX, bool WindowY);
    void setBar(TCoordinate &C, int Value, bool Horizontal);
    void cornersChanged(std::array<QToolButton *, 4> &Group);
    void ignoreChanged();
    void centreChanged();
    void namesFromTarget();
    void requestSpecify();
    bool FFilling = false;
    bool FTyping = false;
    bool FSpecifyRequested = false;
    // Where the dialog was when the pick began (frame position, client size).
    QRect FBoundsBeforeSpecify;
};

// True when confirmed with OK; the tooltip is then changed.
bool ShowTipPointerEditor(TBaseToolTipObject *Tip);
