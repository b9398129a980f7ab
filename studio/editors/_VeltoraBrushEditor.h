#pragma once
// The "Brush Designer": edits a fill or stroke brush of the control model (none, a
// solid colour, a linear or radial gradient with any number of points, or a bitmap,
// and for strokes cap, dash, join and thickness), previewed by the painting code of
// the tooltip windows.

#include "app/_VeltoraDialogTemplate.h"
#include "controls/Brush.h"
#include "rtl/Types.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TColorEditPanel;
class TRectangle;

using TBrushKinds = TSet<TBrushKind>;

// The dial angle (degrees, 0 <= a < 360, counter-clockwise from "left to right") of a
// linear gradient running from Start to Stop in the filled shape's unit square (y
// downwards). A gradient without length has the angle 0.
double GradientAngleFromPoints(const QPointF &Start, const QPointF &Stop);
// The start and stop positions of the dial angle Degrees: through the centre, long
// enough to reach the corners at 45 degrees steps (0 runs left to right, 90 bottom to
// top, 45 from the bottom-left to the top-right corner).
void GradientPointsFromAngle(double Degrees, QPointF &Start, QPointF &Stop);

// Fill and Stroke (either may be null) drawn by the control model on a rectangle of
// Size, over a light checker board that shows translucency.
QImage RenderBrushSample(const TBrush *Fill, const TStrokeBrush *Stroke, const QSize &Size);

// A widget that shows RenderBrushSample of the brushes it is given.
class TBrushSample final : public QWidget
{
public:
    explicit TBrushSample(QWidget *parent = nullptr);
    ~TBrushSample() override;
    // The brushes are copied; Radius rounds the corners.
    void SetBrushes(const TBrush *Fill, const TStrokeBrush *Stroke, float Radius = 0);
    // Space between the widget's frame and the shape (a stroke sample needs room).
    int Inset = 1;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    std::unique_ptr<TRectangle> FShape;
};

// A dial for an angle in degrees, counter-clockwise with 0 pointing right, in steps of
// Step degrees; ValueChanged tells of every change, by the user or by SetValue.
class TAngleDial final : public QWidget
{
    Q_OBJECT
public:
    explicit TAngleDial(QWidget *parent = nullptr);
    int Value() const { return FValue; }
    void SetValue(int Degrees);
    int Step = 5;
    QSize sizeHint() const override { return {64, 64}; }

Q_SIGNALS:
    void ValueChanged(int Degrees);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void pick(const QPointF &Pos);
    int FValue = 0;
};

// The strip of gradient point markers under the sample: one square per point, at its
// offset; a click selects, a double click edits, inner points can be dragged.
class TGradientPointsStrip final : public QWidget
{
    Q_OBJECT
public:
    explicit TGradientPointsStrip(QWidget *parent = nullptr);
    void SetGradient(TGradient *Gradient);
    int Selected() const { return FSelected; }
    void SetSelected(int Index);
    // The marker's rectangle of point Index.
    QRectF MarkerRect(int Index) const;
    QSize sizeHint() const override { return {200, 18}; }

Q_SIGNALS:
    void SelectedChanged(int Index);
    void EditRequested(int Index);
    void OffsetDragged(int Index);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void leaveEvent(QEvent *Event) override;

private:
    int markerAt(const QPointF &Pos) const;
    qreal trackWidth() const;
    QPointer<TGradient> FGradient;
    int FSelected = -1, FHover = -1, FDragging = -1;
    qreal FGradientStartDragX = -1;
};

class TBrushDesigner final : public TfrmVLDialogTemplate
{
    Q_OBJECT
    Q_PROPERTY(TAlphaColor SelectedColor READ SelectedColor WRITE SetSelectedColor)
public:
    explicit TBrushDesigner(QWidget *parent = nullptr);

    // The brush the controls edit (not owned); null edits nothing.
    void SetCurrentBrush(TBrush *Brush);
    TBrush *CurrentBrush() const { return FCurrentBrush; }
    // Shows only the pages of these kinds.
    void ShowKinds(TBrushKinds Kinds);
    void FillControls(TBrush *Brush);
    void GradientToControls();
    TAlphaColor SelectedColor() const { return FSelectedColor; }
    void SetSelectedColor(TAlphaColor Color);
    int GradientSelectedPoint() const { return FGradientSelectedPoint; }
    void SetGradientSelectedPoint(int Index);
    // The gradient page's commands.
    void AddGradientPoint();
    void DeleteGradientPoint();
    void EditGradientPoint();
    bool CanDeleteGradientPoint() const;

    QTabWidget *BrushTabControl;
    QWidget *tabNone, *tabSolid, *tabGradient, *tabBitmap;
    TColorEditPanel *ColorEditPanel;
    QToolButton *btnAddGradientPoint, *btnEditGradientPoint, *btnDeleteGradientPoint;
    QRadioButton *SwitchLinear, *SwitchRadial;
    TAngleDial *ArcDialAngle;
    QLabel *LabelArcDialValue;
    TBrushSample *RectangleSample;
    TGradientPointsStrip *LayoutPoints;
    TBrushSample *bitmapImage;
    QPushButton *btnSelectBitmap;
    QComboBox *tileModeList;
    QWidget *LayoutLineSettings;
    QComboBox *comboCapSettings, *comboDashSettings, *comboJoinSettings;
    QDoubleSpinBox *editThicknessSettings;
    TBrushSample *StrokeSample;

private:
    void BrushTabControlChange();
    void gradAngleChange();
    void SwitchRadialSwitch();
    void UpdateArcLabel();
    void UpdateGradientPreviewSample();
    void UpdateBitmapPreview();
    void SelectBitmap();
    void comboCapSettingsChange();
    void updatePointActions();
    TStrokeBrush *strokeBrush() const;
    TBrush *FCurrentBrush = nullptr;
    bool FEditorIsFilling = false;
    bool FDoUpdateGradient = false;
    int FGradientSelectedPoint = -1;
    TAlphaColor FSelectedColor = 0xFF808080u;
};

// Edits a copy of a brush; OK copies it back.
class TBrushDialog : public QObject
{
    Q_OBJECT
public:
    explicit TBrushDialog(QObject *Owner = nullptr);
    // A copy of Brush (a stroke brush when Brush is one) becomes the working copy.
    void SetBrush(const TBrush *Brush);
    TBrush *WorkingBrush() const { return FBrush.get(); }
    // Shows the designer modally; true on OK.
    bool Execute(QWidget *Parent = nullptr);

    TBrushKinds FShowStyles{TBrushKind::None, TBrushKind::Solid, TBrushKind::Gradient, TBrushKind::Bitmap,
                            TBrushKind::Resource};
    bool FShowBrushList = true;
    bool FShowMakeResource = false;
    // The window caption; with FTitleKey, the designer's keyed text of that name with
    // "%s" replaced by FTitle.
    QString FTitle;
    QString FTitleKey;

private:
    std::unique_ptr<TBrush> FBrush;
};

// Edits Brush in the designer with the pages of Kinds; on OK Brush takes the edited
// copy and the answer is true; Cancel leaves Brush as it was. Form (or the active
// window) is brought to the front afterwards.
bool ShowBrushDialog(TBrush *Brush, TBrushKinds Kinds, const QString &Caption, bool ShowBrushList,
                     QWidget *Form = nullptr);
