#pragma once
// The studio's colour choosing: a colour plane (hue across, saturation down, a value
// bar at the side), a colour button, and the drop-down popup every colour button
// opens (palette, plane, RGB boxes, hex text, opacity and custom colours).

#include "rtl/Types.h"

#include <QFrame>
#include <QList>
#include <QToolButton>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QDropEvent;
class QTabWidget;
class TVerbalixLinked;

// "#RRGGBB" upper case; with AllowAlpha and a translucent colour "#RRGGBBAA".
QString AlphaColorToHex(TAlphaColor Color, bool AllowAlpha);
// Reads what AlphaColorToHex writes: an optional "#", then pairs of hex digits for
// red, green, blue (0 when missing or unreadable) and alpha (255 when missing or
// unreadable).
TAlphaColor HexToAlphaColor(const QString &Text);
// The opacity row's text for an alpha of 0..255: "50%" for 128.
QString AlphaPercentText(int Alpha);

class TColorPlane : public QWidget
{
    Q_OBJECT
public:
    explicit TColorPlane(QWidget *parent = nullptr);
    // The colour shown; its alpha is kept but not shown.
    TAlphaColor Color() const;
    void SetColor(TAlphaColor Color);
    QSize sizeHint() const override { return {200, 150}; }

Q_SIGNALS:
    // Only for changes made by the user.
    void Changed();

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;

private:
    static constexpr int BarWidth = 14;
    static constexpr int BarGap = 4;
    QRect planeRect() const;
    QRect barRect() const;
    void pick(const QPoint &Pos, bool OnBar);
    double FHue = 0, FSat = 0, FVal = 1;
    int FAlpha = 255;
    bool FDraggingBar = false;
};

// The picker's cross-hair image.
QIcon ColorPickerIcon(int Size);

// A button that shows a colour; its tooltip is its hint, not the colour. SetColor
// announces a change through ColorChanged; ChooseColor, the user's choice, announces
// it also when the colour stays the same (a selection of several colours takes it whole).
class TColorButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TColorButton(QWidget *parent = nullptr);
    TAlphaColor Color() const { return FColor; }
    void SetColor(TAlphaColor Color);
    void ChooseColor(TAlphaColor Color);

Q_SIGNALS:
    void ColorChanged(TAlphaColor Color);

private:
    void updateSwatch();
    TAlphaColor FColor = TAlphaColors::Black;
};

class TPaletteGrid;

using TColorChangeRef = std::function<void(TAlphaColor)>;
class TFMXColorSelection;
using TPopupCloseupProcedure = std::function<void(TFMXColorSelection *)>;

class TFMXColorSelection final : public QFrame
{
    Q_OBJECT
public:
    static constexpr int PaletteColumns = 12;
    static constexpr int PaletteRows = 10;

    explicit TFMXColorSelection(QWidget *Owner);

    void ColorDropdown(QWidget *Control, TAlphaColor Color, bool AllowAlpha, TColorChangeRef OnColorChange,
                       const QString &Title = QString());
    void SetSelectedColor(TAlphaColor Color);
    // Marks the palette cell of Color (alpha ignored), or none.
    void SetSelectedGridColor(TAlphaColor Color);
    void UpdateSelectedColor(QObject *Sender = nullptr);
    TAlphaColor SelectedColor() const;
    // OK, and Enter in the hex text: the colour shown is chosen, and the popup closes.
    void ConfirmColor();

    // Custom colours: each is kept once; when full, the last one makes room.
    void AddCustomColor(TAlphaColor Color, int Index);
    void DeleteCustomColor(int Index);
    TAlphaColor GetCustomColor(int Index) const;
    static constexpr int MaxCustomColors() { return 15; }
    QList<TAlphaColor> GetCustomColors() const { return FCustomColors; }
    void SetCustomColors(const QList<TAlphaColor> &Colors);
    static QList<TAlphaColor> GetPaletteColors();
    // The palette's selected cell as (column, row); (-1, -1) when none.
    QPoint SelectedPaletteCell() const;
    void SelectPaletteCell(int Column, int Row);
    QString AlphaColorToHex(TAlphaColor Color) const;

    void SetCloseupProcedure(TPopupCloseupProcedure Proc) { FCloseupProcedure = std::move(Proc); }
    // The buttons of the custom colours (property "CustomIndex" holds the position).
    QList<QToolButton *> CustomColorButtons() const;
    // Moves the custom colour at From to the position To (both clamped).
    void MoveCustomColor(int From, int To);

    TVerbalixLinked *Lang;

    QWidget *rectColorPopupHeader;
    QLabel *lbColorPopupHeader;
    QTabWidget *tcColorSelection;
    TPaletteGrid *gridPaletteColors;
    TColorPlane *ColorPanel;
    QToolButton *btnDragColorPicker;
    QSpinBox *edColorGridR, *edColorGridG, *edColorGridB;
    QLineEdit *edColorGridHex;
    QWidget *LayoutAlpha;
    QSlider *tbColorGridAlpha;
    QLineEdit *edColorGridAlpha;
    QFrame *rectSelectedColor;
    QWidget *gridCustomColors;
    QToolButton *btnCustomColorAdd;
    QToolButton *btnColorOK;
    QLabel *lbAlpha;

Q_SIGNALS:
    void CustomColorsChanged();

protected:
    void closeEvent(QCloseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void colorGridRGBChange();
    void setRGBBoxes(TAlphaColor Color);
    void seenWhenClear();
    void hexChanged();
    // Tells FOnColorChange of a colour unless it was the last one told.
    void deliver(TAlphaColor Color);
    void rebuildCustomButtons();
    void pickFromForm(const QPoint &GlobalPos);
    bool customColorEvent(QToolButton *Button, QEvent *Event);
    bool ownCustomColorDrag(const QDropEvent *Event) const;
    std::function<void()> FAfterDrag;
    QPoint FCustomPressPos{-1, -1};
    bool FUpdatingControls = false;
    bool FClosed = false;
    // A hex text typed and not yet told to FOnColorChange: it is told when the popup
    // closes, unless Escape closes it.
    bool FTypedHexPending = false;
    TColorChangeRef FOnColorChange;
    std::optional<TAlphaColor> FDelivered;
    QWidget *FLastActiveForm = nullptr;
    QList<TAlphaColor> FCustomColors;
    TPopupCloseupProcedure FCloseupProcedure;
    QGridLayout *FCustomLayout;
};

// Opens the colour popup of a TColorButton with its colour; every choice is written
// back to the button at once (ChooseColor), a typed hex text when the popup closes
// (but by Escape) and the colour shown when the user confirms. False (and nothing
// opens) for anything else.
bool ColorButtonDropdown(QObject *Sender, bool AllowAlpha);
// A new popup for the colour button Sender, on the page last used; it is deleted
// when it closes. Returns it (null for no sender or not a colour button).
TFMXColorSelection *DisplayColorButtonColorPopup(QObject *Sender, bool AllowAlpha);
// The popup page last used, kept in the studio's settings.
int ColorSelectorLastUsedTab();
void CloseupColorPopup(TFMXColorSelection *ColorSelection);
