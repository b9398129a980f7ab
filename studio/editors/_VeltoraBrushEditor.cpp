/*
 * A brush designer dialog and the widgets it uses. It edits a brush, or a stroke brush, as none,
 * solid, gradient or bitmap, and a stroke brush's cap, dash, join and thickness. TBrushSample
 * paints a rectangle over a checkerboard, TAngleDial picks a linear gradient's angle, and
 * TGradientPointsStrip shows one marker per gradient point and lets the inner ones be dragged.
 * TBrushDesigner writes every control change straight into FCurrentBrush; FEditorIsFilling and
 * FDoUpdateGradient stop those writes while controls are being loaded from the brush. TBrushDialog
 * runs the designer on its own working brush, and its callers copy that brush back only when
 * Execute returns true.
 */
#include "editors/_VeltoraBrushEditor.h"

#include "app/FileFilters.h"
#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioSpinBox.h"
#include "app/StudioText.h"
#include "app/_VeltoraMessageDlg.h"
#include "controls/Shapes.h"
#include "editors/_VeltoraColorEditor.h"
#include "editors/_VeltoraFrameScreenColorPicker.h"
#include "inspector/InspectorValues.h"
#include "inspector/PropertyInspector.h"
#include "qvLngLnk.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QtMath>

#include <cmath>

// Category for the warning logged when a chosen bitmap file cannot be read.
Q_LOGGING_CATEGORY(lcBrushEditor, "veltora.studio.brush")

namespace {
// ARGB outline colour of every gradient point marker.
constexpr quint32 kMarkerOutline = 0xFF483D8Bu;

// Fills R with white, then every other 6x6 cell with light grey, so transparent parts of a brush
// show against it. With R at (0,0), the cell at x=6, y=0 gives (1+0)%2=1 and turns grey, while the
// cell at x=6, y=6 gives 2%2=0 and stays white.
void paintChecker(QPainter &P, const QRect &R)
{
    P.fillRect(R, QColor(0xFF, 0xFF, 0xFF));
    for (int y = R.top(); y < R.bottom(); y += 6)
        for (int x = R.left(); x < R.right(); x += 6)
            if (((x - R.left()) / 6 + (y - R.top()) / 6) % 2) P.fillRect(x, y, 6, 6, QColor(0xE4, 0xE4, 0xE4));
}

// A null Fill or Stroke sets that part's kind to None, so that part of the shape is not drawn at
// all.
void prepareShape(TRectangle &Shape, const TBrush *Fill, const TStrokeBrush *Stroke)
{
    if (Fill)
        Shape.Fill()->Assign(Fill);
    else
        Shape.Fill()->SetKind(TBrushKind::None);
    if (Stroke)
        Shape.Stroke()->Assign(Stroke);
    else
        Shape.Stroke()->SetKind(TBrushKind::None);
}
} // namespace

// ---- angle and points -----------------------------------------------------------------

double GradientAngleFromPoints(const QPointF &Start, const QPointF &Stop)
{
    // The two points are in the 0..1 square of a gradient's start and stop positions.
    const double dx = Stop.x() - Start.x(), dy = Stop.y() - Start.y();
    // Coincident points give no direction, so the angle falls back to 0.
    if (qFuzzyIsNull(dx) && qFuzzyIsNull(dy)) return 0;
    // The unit square's y runs downwards, the dial's angle upwards.
    double degrees = qRadiansToDegrees(std::atan2(-dy, dx));
    // atan2 returns -180..180; negatives are moved up. For example -90 becomes 270, the direction
    // pointing straight down the square.
    if (degrees < 0) degrees += 360;
    // A tiny negative angle can round up to exactly 360 after the addition; it is mapped to 0, so
    // the result always stays within 0 up to, but not including, 360.
    return degrees >= 360 ? 0 : degrees;
}

// The inverse of GradientAngleFromPoints. Both points lie symmetric about the centre (0.5, 0.5),
// and y is flipped so that 90 degrees points up the square.
void GradientPointsFromAngle(double Degrees, QPointF &Start, QPointF &Stop)
{
    // Near 90 or 270 degrees the float cosine comes out tiny rather than zero. reach() then gets a
    // huge 1/v, which lies outside 1..1.42 and falls back to 1.
    const float theta = float(Degrees * M_PI / 180.0);
    const double c = std::cos(theta), s = std::sin(theta);
    // Stretched up to the corners: 1/|cos| for angles within 45 degrees of an axis.
    const auto reach = [](double v) {
        // An exact zero would divide by zero, so it reaches just half the side.
        if (v == 0) return 1.0;
        const double k = std::abs(1 / v);
        // 1.42 is just above the square root of 2, the largest stretch that is ever needed, which
        // is the one at 45 degrees.
        return k >= 1 && k <= 1.42 ? k : 1.0;
    };
    // At 0 degrees: c=1, s=0, h=0.5, giving Start (0,0.5) and Stop (1,0.5). At 45 degrees:
    // c=s≈0.707, reach≈1.414, h≈0.707, giving Start≈(0,1) and Stop≈(1,0), from corner to corner.
    const double h = 0.5 * qMax(reach(c), reach(s));
    Start = QPointF(0.5 - c * h, 0.5 + s * h);
    Stop = QPointF(0.5 + c * h, 0.5 - s * h);
}

// ---- sample -----------------------------------------------------------------------------

QImage RenderBrushSample(const TBrush *Fill, const TStrokeBrush *Stroke, const QSize &Size)
{
    // paintChecker covers the whole image before the shape is drawn, so no uninitialised pixels
    // are left showing.
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    paintChecker(p, image.rect());
    // A parentless rectangle that lives only for this call and is used just to paint the brushes.
    TRectangle shape(nullptr);
    shape.SetBounds(0, 0, float(Size.width()), float(Size.height()));
    prepareShape(shape, Fill, Stroke);
    shape.PaintTo(p);
    return image;
}

// The sample owns its rectangle and starts with no fill and no stroke, so it shows only the
// checkerboard until SetBrushes is called.
TBrushSample::TBrushSample(QWidget *parent) : QWidget(parent), FShape(std::make_unique<TRectangle>(nullptr))
{
    setMinimumSize(40, 30);
    prepareShape(*FShape, nullptr, nullptr);
}

TBrushSample::~TBrushSample() = default;

// Copies the brushes into the owned rectangle, so later changes to Fill or Stroke show only after
// another call. Radius rounds both corner radii.
void TBrushSample::SetBrushes(const TBrush *Fill, const TStrokeBrush *Stroke, float Radius)
{
    prepareShape(*FShape, Fill, Stroke);
    FShape->SetXRadius(Radius);
    FShape->SetYRadius(Radius);
    update();
}

// The shape's bounds are set on every paint, so the sample follows resizes. The checkerboard stays
// inside the 1-pixel grey frame, and the shape sits Inset pixels in from each edge.
void TBrushSample::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintChecker(p, rect().adjusted(1, 1, -1, -1));
    const QRect r = rect().adjusted(Inset, Inset, -Inset, -Inset);
    FShape->SetBounds(float(r.left()), float(r.top()), float(r.width()), float(r.height()));
    FShape->PaintTo(p);
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- dial -------------------------------------------------------------------------------

TAngleDial::TAngleDial(QWidget *parent) : QWidget(parent)
{
    // Strong focus lets the arrow keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(48, 48);
    setCursor(Qt::PointingHandCursor);
}

void TAngleDial::SetValue(int Degrees)
{
    // Wraps any integer into 0..359; for example -10 gives ((-10)+360)%360 = 350, and 725 gives 5.
    Degrees = ((Degrees % 360) + 360) % 360;
    // No signal is sent for an unchanged value, so code that sets the dial from its own handler
    // does not loop.
    if (Degrees == FValue) return;
    FValue = Degrees;
    update();
    Q_EMIT ValueChanged(FValue);
}

void TAngleDial::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The circle is the largest one that fits, less a 4-pixel margin, and it is centred in the
    // widget.
    const qreal side = qMin(width(), height()) - 4;
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    p.setPen(QPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Mid), 1.5));
    p.setBrush(palette().color(QPalette::Base));
    p.drawEllipse(circle);
    const double a = qDegreesToRadians(double(FValue));
    const QPointF c = circle.center();
    // The tip sits at 80% of the radius. Screen y runs downwards, so the sine is subtracted: 0
    // degrees points right and 90 degrees points up.
    const QPointF tip(c.x() + std::cos(a) * side / 2 * 0.8, c.y() - std::sin(a) * side / 2 * 0.8);
    p.setPen(QPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Highlight), 2.5,
                  Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, tip);
    p.setBrush(p.pen().color());
    p.drawEllipse(tip, 3, 3);
    // A dotted frame marks keyboard focus.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// Turns a mouse position into an angle around the widget's centre, snapped to the nearest multiple
// of Step.
void TAngleDial::pick(const QPointF &Pos)
{
    const QPointF d = Pos - QPointF(width() / 2.0, height() / 2.0);
    // A click on the exact centre has no direction and is ignored.
    if (qFuzzyIsNull(d.x()) && qFuzzyIsNull(d.y())) return;
    double degrees = qRadiansToDegrees(std::atan2(-d.y(), d.x()));
    if (degrees < 0) degrees += 360;
    // A Step of zero or less is treated as 1, so the division below can never be by zero.
    const int step = qMax(1, Step);
    // With step 5, 47 degrees gives lround(9.4)=9, so 45. 358 degrees gives lround(71.6)=72, so
    // 360, which SetValue wraps to 0.
    SetValue(int(std::lround(degrees / step)) * step);
}

void TAngleDial::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton) pick(Event->position());
}

void TAngleDial::mouseMoveEvent(QMouseEvent *Event)
{
    if (Event->buttons() & Qt::LeftButton) pick(Event->position());
}

void TAngleDial::keyPressEvent(QKeyEvent *Event)
{
    switch (Event->key()) {
    case Qt::Key_Up:
    // Up and Right increase the angle and Down and Left decrease it; SetValue wraps past 0 and
    // 360.
    case Qt::Key_Right: SetValue(FValue + Step); break;
    case Qt::Key_Down:
    case Qt::Key_Left: SetValue(FValue - Step); break;
    // Other keys, such as Tab, go to the base class so that focus moves as usual.
    default: QWidget::keyPressEvent(Event);
    }
}

// ---- gradient points strip --------------------------------------------------------------

TGradientPointsStrip::TGradientPointsStrip(QWidget *parent) : QWidget(parent)
{
    // The height is also each marker's side, since markers are squares as tall as the strip.
    setFixedHeight(18);
    // Tracking delivers moves without a pressed button, which the hover shadow needs.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

// Selection, hover and drag are indices into the old gradient's points, so all of them are reset.
// No SelectedChanged is emitted here.
void TGradientPointsStrip::SetGradient(TGradient *Gradient)
{
    // Drops this strip's connection to the previous gradient so that its changes no longer repaint
    // the strip.
    if (FGradient) disconnect(FGradient, nullptr, this, nullptr);
    FGradient = Gradient;
    if (FGradient) connect(FGradient, &TGradient::Changed, this, qOverload<>(&QWidget::update));
    FSelected = FHover = FDragging = -1;
    FGradientStartDragX = -1;
    update();
}

void TGradientPointsStrip::SetSelected(int Index)
{
    if (Index == FSelected) return;
    FSelected = Index;
    update();
    Q_EMIT SelectedChanged(Index);
}

QRectF TGradientPointsStrip::MarkerRect(int Index) const
{
    // Returns an empty rectangle, which contains no position, for a missing gradient or an index
    // out of range.
    if (!FGradient || Index < 0 || Index >= FGradient->Points()->Count()) return {};
    const qreal side = height();
    // This reduces to Offset * trackWidth. For example, with a width of 218 and a height of 18,
    // the track is 200, so offset 0.5 gives a left edge of 100 and a marker centred at 109.
    const qreal left = side / 2 + FGradient->Points()->Points(Index)->Offset() * trackWidth() - side / 2;
    return QRectF(left, 0, side, side);
}

qreal TGradientPointsStrip::trackWidth() const
{
    // Offsets 0 and 1 sit half a marker inside the ends, under the sample's edges.
    return qMax(1, width() - height());
}

// Returns the index of the marker under Pos, or -1.
int TGradientPointsStrip::markerAt(const QPointF &Pos) const
{
    if (!FGradient) return -1;
    // The front-most marker: the last one drawn.
    for (int i = FGradient->Points()->Count() - 1; i >= 0; --i)
        if (MarkerRect(i).contains(Pos)) return i;
    return -1;
}

// Markers are painted in index order, so later points cover earlier ones where they overlap.
void TGradientPointsStrip::paintEvent(QPaintEvent *)
{
    if (!FGradient) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < FGradient->Points()->Count(); ++i) {
        // Shrunk more on the right and bottom, which leaves room for the hover shadow drawn 2
        // pixels down and to the right.
        const QRectF r = MarkerRect(i).adjusted(1, 1, -3, -3);
        if (i == FHover) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 70));
            p.drawRoundedRect(r.translated(2, 2), 3, 3);
        }
        // The selected marker has a dotted outline; all other markers have a solid one.
        p.setPen(QPen(ToQColor(kMarkerOutline), 1.5, i == FSelected ? Qt::DotLine : Qt::SolidLine));
        p.setBrush(ToQColor(FGradient->Points()->Points(i)->Color()));
        p.drawRoundedRect(r, 3, 3);
    }
}

// Only a left press on a marker does anything.
void TGradientPointsStrip::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton || !FGradient) return;
    const int i = markerAt(Event->position());
    if (i < 0) return;
    // The end points can be selected too, so their colour can still be edited.
    SetSelected(i);
    // The two ends stay where they are.
    if (i == 0 || i == FGradient->Points()->Count() - 1) return;
    FDragging = i;
    // Keeps the distance from the marker's left edge to the cursor, so the marker does not jump to
    // the cursor when the drag starts.
    FGradientStartDragX = Event->position().x() - MarkerRect(i).left();
    setCursor(Qt::SizeHorCursor);
}

void TGradientPointsStrip::mouseMoveEvent(QMouseEvent *Event)
{
    if (!FGradient) return;
    // With no drag, or a drag index that no longer exists, a move only updates the hover marker.
    if (FDragging < 0 || FDragging >= FGradient->Points()->Count()) {
        const int hover = markerAt(Event->position());
        if (hover != FHover) {
            FHover = hover;
            update();
        }
        return;
    }
    // The left edge the dragged marker would have.
    const qreal left = Event->position().x() - FGradientStartDragX;
    // A marker never leaves the strip; the offset is kept within 0..1.
    if (left <= -height() / 2.0 || left >= width() - height() / 2.0) return;
    // For example, with a track of 200, a left edge of 150 gives offset 0.75. The clamp covers the
    // half-marker areas at each end.
    const qreal offset = qBound(0.0, left / trackWidth(), 1.0);
    FGradient->Points()->Points(FDragging)->SetOffset(float(offset));
    // Sent on every accepted move. The points are not reordered here, so an inner point can be
    // dragged past another one.
    Q_EMIT OffsetDragged(FDragging);
}

// Any button release ends the drag and restores the normal cursor.
void TGradientPointsStrip::mouseReleaseEvent(QMouseEvent *)
{
    FDragging = -1;
    FGradientStartDragX = -1;
    setCursor(Qt::PointingHandCursor);
}

// The designer answers this signal by selecting the marker and opening its colour dialog.
void TGradientPointsStrip::mouseDoubleClickEvent(QMouseEvent *Event)
{
    const int i = markerAt(Event->position());
    if (i >= 0) Q_EMIT EditRequested(i);
}

// Clears the hover shadow once the mouse leaves the strip.
void TGradientPointsStrip::leaveEvent(QEvent *)
{
    if (FHover < 0) return;
    FHover = -1;
    update();
}

// ---- the designer -------------------------------------------------------------------------

TBrushDesigner::TBrushDesigner(QWidget *parent) : TfrmVLDialogTemplate(parent)
{
    setWindowTitle(QStringLiteral("Brush Designer"));
    SetHelpPage(TVL_HelpPageID::BrushEditor);
    // The tab order None, Solid, Gradient, Bitmap is the order of pages that ShowKinds hides and
    // FillControls selects.
    BrushTabControl = NewNamed<QTabWidget>(LayoutClient, "BrushTabControl");
    tabNone = NewNamed<QWidget>(BrushTabControl, "tabNone");
    tabSolid = NewNamed<QWidget>(BrushTabControl, "tabSolid");
    tabGradient = NewNamed<QWidget>(BrushTabControl, "tabGradient");
    tabBitmap = NewNamed<QWidget>(BrushTabControl, "tabBitmap");
    BrushTabControl->addTab(tabNone, QStringLiteral("None"));
    BrushTabControl->addTab(tabSolid, QStringLiteral("Solid"));
    BrushTabControl->addTab(tabGradient, QStringLiteral("Gradient"));
    BrushTabControl->addTab(tabBitmap, QStringLiteral("Bitmap"));

    // None
    auto *labelNone = NewNamed<QLabel>(tabNone, "LabelNone", QStringLiteral("Nothing is drawn."));
    labelNone->setAlignment(Qt::AlignCenter);
    VBox(tabNone, {labelNone});

    // Solid
    ColorEditPanel = new TColorEditPanel(tabSolid);
    // The colour panel's screen picker is pointed at this dialog's SelectedColor property by name.
    ColorEditPanel->FrameScreenColorPicker1->ColorPropertyOwner = this;
    ColorEditPanel->FrameScreenColorPicker1->ColorPropertyName = QStringLiteral("SelectedColor");
    VBox(tabSolid, {ColorEditPanel});
    // Colour edits pass through SetSelectedColor, which writes them into the current brush.
    connect(ColorEditPanel, &TColorEditPanel::ColorEdited, this, &TBrushDesigner::SetSelectedColor);

    // Gradient
    auto *labelPoints = NewNamed<QLabel>(tabGradient, "LabelGradientPoints", QStringLiteral("Gradient points:"));
    // Builds a text-only tool button on the gradient page.
    const auto tool = [this](const char *Name, const char *Caption, const char *Hint) {
        auto *b = NewNamed<QToolButton>(tabGradient, Name);
        b->setText(QLatin1String(Caption));
        b->setToolTip(QLatin1String(Hint));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    btnAddGradientPoint = tool("btnAddGradientPoint", "Add", "Add new gradient point");
    btnEditGradientPoint = tool("btnEditGradientPoint", "Edit", "Change the color for the selected gradient point");
    btnDeleteGradientPoint = tool("btnDeleteGradientPoint", "Delete", "Delete the selected gradient point");
    auto *labelType = NewNamed<QLabel>(tabGradient, "LabelGradientType", QStringLiteral("Gradient type:"));
    SwitchLinear = NewNamed<QRadioButton>(tabGradient, "SwitchLinear", QStringLiteral("Linear"));
    SwitchRadial = NewNamed<QRadioButton>(tabGradient, "SwitchRadial", QStringLiteral("Radial"));
    // Linear is the default until GradientToControls loads a gradient's style.
    SwitchLinear->setChecked(true);
    auto *labelAngle = NewNamed<QLabel>(tabGradient, "LabelAngle", QStringLiteral("Angle:"));
    ArcDialAngle = NewNamed<TAngleDial>(tabGradient, "ArcDialAngle");
    ArcDialAngle->setFixedSize(64, 64);
    LabelArcDialValue = NewNamed<QLabel>(tabGradient, "LabelArcDialValue");
    LabelArcDialValue->setMinimumWidth(40);
    auto *labelSample = NewNamed<QLabel>(tabGradient, "LabelSample", QStringLiteral("Sample:"));
    RectangleSample = NewNamed<TBrushSample>(tabGradient, "RectangleSample");
    RectangleSample->setMinimumHeight(80);
    LayoutPoints = NewNamed<TGradientPointsStrip>(tabGradient, "LayoutPoints");
    auto *grid = new QGridLayout;
    grid->addWidget(labelPoints, 0, 0);
    grid->addLayout(HBox(nullptr, {btnAddGradientPoint, btnEditGradientPoint, btnDeleteGradientPoint, nullptr}, 0), 0,
                    1);
    grid->addWidget(labelType, 1, 0);
    grid->addLayout(HBox(nullptr, {SwitchLinear, SwitchRadial, nullptr}, 0), 1, 1);
    grid->addWidget(labelAngle, 2, 0, Qt::AlignTop);
    grid->addLayout(HBox(nullptr, {ArcDialAngle, LabelArcDialValue, nullptr}, 0), 2, 1);
    grid->addWidget(labelSample, 3, 0, Qt::AlignTop);
    // The sample spans the markers' track: from the centre of the first to the last.
    auto *sampleRow = HBox(nullptr, {RectangleSample}, 0);
    sampleRow->setContentsMargins(LayoutPoints->height() / 2, 0, LayoutPoints->height() / 2, 0);
    auto *sampleBox = VBox(nullptr, {sampleRow, LayoutPoints}, 0, 2);
    grid->addLayout(sampleBox, 3, 1);
    grid->setColumnStretch(1, 1);
    auto *gradientBox = VBox(tabGradient, {});
    gradientBox->addLayout(grid);
    gradientBox->addStretch(1);
    connect(btnAddGradientPoint, &QToolButton::clicked, this, &TBrushDesigner::AddGradientPoint);
    connect(btnEditGradientPoint, &QToolButton::clicked, this, &TBrushDesigner::EditGradientPoint);
    connect(btnDeleteGradientPoint, &QToolButton::clicked, this, &TBrushDesigner::DeleteGradientPoint);
    connect(ArcDialAngle, &TAngleDial::ValueChanged, this, &TBrushDesigner::gradAngleChange);
    connect(SwitchRadial, &QRadioButton::toggled, this, &TBrushDesigner::SwitchRadialSwitch);
    connect(LayoutPoints, &TGradientPointsStrip::SelectedChanged, this, &TBrushDesigner::SetGradientSelectedPoint);
    // A double-click selects the marker first, because EditGradientPoint acts on the selected
    // point.
    connect(LayoutPoints, &TGradientPointsStrip::EditRequested, this, [this](int Index) {
        SetGradientSelectedPoint(Index);
        EditGradientPoint();
    });

    // Bitmap
    bitmapImage = NewNamed<TBrushSample>(tabBitmap, "bitmapImage");
    bitmapImage->setMinimumSize(200, 140);
    btnSelectBitmap = NewNamed<QPushButton>(tabBitmap, "btnSelectBitmap", QStringLiteral("Select..."));
    auto *labelTile = NewNamed<QLabel>(tabBitmap, "LabelTileMode", QStringLiteral("Tile Mode:"));
    tileModeList = NewNamed<QComboBox>(tabBitmap, "tileModeList");
    tileModeList->addItems({QStringLiteral("Tile"), QStringLiteral("Original"), QStringLiteral("Stretch")});
    VBox(tabBitmap, {bitmapImage, HBox(nullptr, {btnSelectBitmap, nullptr, labelTile, tileModeList}, 0)});
    connect(btnSelectBitmap, &QPushButton::clicked, this, &TBrushDesigner::SelectBitmap);
    // The item index is cast straight to TWrapMode, so the items must stay in the same order as
    // that enum's values.
    connect(tileModeList, &QComboBox::currentIndexChanged, this, [this](int Index) {
        // Ignored while controls are being filled or before a brush is set. Index -1 means that no
        // item is current.
        if (FEditorIsFilling || !FCurrentBrush || Index < 0) return;
        FCurrentBrush->Bitmap()->SetWrapMode(TWrapMode(Index));
        UpdateBitmapPreview();
    });

    // Stroke settings
    LayoutLineSettings = NewNamed<QWidget>(LayoutClient, "LayoutLineSettings");
    auto *labelStroke = NewNamed<QLabel>(LayoutLineSettings, "LabelStrokeSettings", QStringLiteral("Stroke settings:"));
    QFont bold = labelStroke->font();
    bold.setBold(true);
    labelStroke->setFont(bold);
    // Every stroke combo, like the thickness box, calls comboCapSettingsChange, which writes all
    // four stroke settings at once.
    const auto combo = [this](const char *Name, const QStringList &Items) {
        auto *c = NewNamed<QComboBox>(LayoutLineSettings, Name);
        c->addItems(Items);
        connect(c, &QComboBox::currentIndexChanged, this, &TBrushDesigner::comboCapSettingsChange);
        return c;
    };
    // Each combo's index is cast to its stroke enum, so every list follows that enum's order.
    comboCapSettings = combo("comboCapSettings", {QStringLiteral("Flat"), QStringLiteral("Round")});
    comboDashSettings =
            combo("comboDashSettings", {QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
                                        QStringLiteral("DashDot"), QStringLiteral("DashDotDot")});
    comboJoinSettings =
            combo("comboJoinSettings", {QStringLiteral("Miter"), QStringLiteral("Round"), QStringLiteral("Bevel")});
    editThicknessSettings = NewNamed<TStudioDoubleSpinBox>(LayoutLineSettings, "editThicknessSettings");
    // Thickness is edited from 0 to 100 in steps of 0.1.
    editThicknessSettings->setRange(0, 100);
    editThicknessSettings->setSingleStep(0.1);
    editThicknessSettings->setDecimals(1);
    connect(editThicknessSettings, &QDoubleSpinBox::valueChanged, this, &TBrushDesigner::comboCapSettingsChange);
    StrokeSample = NewNamed<TBrushSample>(LayoutLineSettings, "StrokeSample");
    StrokeSample->setFixedSize(90, 60);
    // A wide inset keeps a thick stroke inside the small sample.
    StrokeSample->Inset = 10;
    auto *strokeGrid = new QGridLayout;
    const std::pair<const char *, const char *> captions[] = {
            {"LabelCap", "Cap:"}, {"LabelDash", "Dash:"}, {"LabelJoin", "Join:"}, {"LabelThickness", "Thickness:"}};
    QWidget *editors[] = {comboCapSettings, comboDashSettings, comboJoinSettings, editThicknessSettings};
    // Lays out a 2x2 grid of label and editor pairs. Row is i/2 and column is (i%2)*2; for example
    // i=3 gives row 1, with the label in column 2 and the editor in column 3.
    for (int i = 0; i < 4; ++i) {
        strokeGrid->addWidget(
                NewNamed<QLabel>(LayoutLineSettings, captions[i].first, QLatin1String(captions[i].second)), i / 2,
                (i % 2) * 2);
        strokeGrid->addWidget(editors[i], i / 2, (i % 2) * 2 + 1);
    }
    auto *strokeBox = VBox(LayoutLineSettings, {labelStroke}, 0);
    strokeBox->addLayout(HBox(nullptr, {StrokeSample}, 0));
    // Item 1 of strokeBox is the row holding StrokeSample (item 0 is the bold label), so the grid
    // goes to the right of the sample and takes the spare width.
    static_cast<QBoxLayout *>(strokeBox->itemAt(1)->layout())->addLayout(strokeGrid, 1);
    // Shown only once SetCurrentBrush gets a stroke brush.
    LayoutLineSettings->hide();

    VBox(LayoutClient, {BrushTabControl, LayoutLineSettings}, 0);
    // Changing the tab changes the brush's kind at once (see BrushTabControlChange).
    connect(BrushTabControl, &QTabWidget::currentChanged, this, &TBrushDesigner::BrushTabControlChange);
    resize(460, 470);
    // No brush and no selected point yet, so Edit and Delete start disabled.
    updatePointActions();
    LoadDialogTranslations(false);
}

// Null unless the current brush is a stroke brush. Every stroke control tests this first.
TStrokeBrush *TBrushDesigner::strokeBrush() const { return qobject_cast<TStrokeBrush *>(FCurrentBrush); }

// Hides the pages of kinds not in Kinds. It hides only pages; it does not change the brush.
void TBrushDesigner::ShowKinds(TBrushKinds Kinds)
{
    const std::pair<QWidget *, TBrushKind> pages[] = {{tabNone, TBrushKind::None},
                                                      {tabSolid, TBrushKind::Solid},
                                                      {tabGradient, TBrushKind::Gradient},
                                                      {tabBitmap, TBrushKind::Bitmap}};
    for (const auto &[page, kind] : pages)
        BrushTabControl->setTabVisible(BrushTabControl->indexOf(page), Kinds.Contains(kind));
}

// A null Brush is ignored and keeps the previous brush.
void TBrushDesigner::SetCurrentBrush(TBrush *Brush)
{
    if (!Brush) return;
    // Drops every connection from the previous brush to this dialog, including the stroke-sample
    // lambda below.
    if (FCurrentBrush) disconnect(FCurrentBrush, nullptr, this, nullptr);
    FCurrentBrush = Brush;
    LayoutLineSettings->setVisible(strokeBrush() != nullptr);
    // Any change to a stroke brush redraws the stroke sample. For other brushes the lambda does
    // nothing.
    connect(FCurrentBrush, &TBrush::Changed, this, [this] {
        if (TStrokeBrush *stroke = strokeBrush()) StrokeSample->SetBrushes(nullptr, stroke, 6);
    });
    FillControls(Brush);
}

// Loads the controls from Brush. Selecting the tab fires BrushTabControlChange, and the combos
// fire their handlers, but each of them returns while FEditorIsFilling is set.
void TBrushDesigner::FillControls(TBrush *Brush)
{
    if (FEditorIsFilling || !Brush) return;
    FEditorIsFilling = true;
    // Clears the guard on every way out of this method.
    const auto done = qScopeGuard([this] { FEditorIsFilling = false; });
    switch (Brush->Kind()) {
    case TBrushKind::None: BrushTabControl->setCurrentWidget(tabNone); break;
    case TBrushKind::Solid:
        // SetSelectedColor also writes the same colour back into the brush, leaving it unchanged.
        SetSelectedColor(Brush->Color());
        BrushTabControl->setCurrentWidget(tabSolid);
        break;
    case TBrushKind::Gradient:
        GradientToControls();
        BrushTabControl->setCurrentWidget(tabGradient);
        break;
    case TBrushKind::Bitmap:
        tileModeList->setCurrentIndex(int(Brush->Bitmap()->WrapMode()));
        UpdateBitmapPreview();
        BrushTabControl->setCurrentWidget(tabBitmap);
        break;
    default: break;
    }
    // The solid page starts from the brush's colour whatever its kind.
    if (Brush->Kind() != TBrushKind::Solid) ColorEditPanel->SetColor(Brush->Color());
    if (TStrokeBrush *stroke = strokeBrush()) {
        comboCapSettings->setCurrentIndex(int(stroke->Cap()));
        // A dash value past the listed styles is shown as the last item, DashDotDot.
        comboDashSettings->setCurrentIndex(qMin(int(stroke->Dash()), comboDashSettings->count() - 1));
        comboJoinSettings->setCurrentIndex(int(stroke->Join()));
        editThicknessSettings->setValue(stroke->Thickness());
        StrokeSample->SetBrushes(nullptr, stroke, 6);
    }
}

// Switching tabs changes the brush's kind at once. The solid and gradient pages also reload their
// controls, and the bitmap page refreshes its preview.
void TBrushDesigner::BrushTabControlChange()
{
    if (!FCurrentBrush || FEditorIsFilling) return;
    QWidget *page = BrushTabControl->currentWidget();
    if (page == tabNone)
        FCurrentBrush->SetKind(TBrushKind::None);
    else if (page == tabSolid) {
        FCurrentBrush->SetKind(TBrushKind::Solid);
        SetSelectedColor(FCurrentBrush->Color());
    } else if (page == tabGradient) {
        FCurrentBrush->SetKind(TBrushKind::Gradient);
        GradientToControls();
    } else if (page == tabBitmap) {
        FCurrentBrush->SetKind(TBrushKind::Bitmap);
        UpdateBitmapPreview();
    }
}

// Used by both the colour panel and FillControls; it also sets the brush's colour whatever the
// brush's kind.
void TBrushDesigner::SetSelectedColor(TAlphaColor Color)
{
    FSelectedColor = Color;
    if (FCurrentBrush) FCurrentBrush->SetColor(Color);
    ColorEditPanel->SetColor(Color);
}

// ---- gradient page ----

void TBrushDesigner::GradientToControls()
{
    if (!FCurrentBrush) return;
    // Off while loading, so the dial change made below does not write into the gradient before the
    // whole gradient is shown.
    FDoUpdateGradient = false;
    TGradient *g = FCurrentBrush->Gradient();
    {
        const QSignalBlocker blockStrip(LayoutPoints);
        LayoutPoints->SetGradient(g);
    }
    // Matches the strip, which SetGradient has just left with no selection.
    FGradientSelectedPoint = -1;
    {
        const QSignalBlocker blockRadial(SwitchRadial), blockLinear(SwitchLinear);
        SwitchRadial->setChecked(g->Style() == TGradientStyle::Radial);
        SwitchLinear->setChecked(g->Style() != TGradientStyle::Radial);
    }
    // For example, start (0,0) and stop (1,1) give atan2(-1,1) = -45, so 315. gradAngleChange then
    // rebuilds the points as (0,0) and (1,1).
    ArcDialAngle->SetValue(
            int(std::lround(GradientAngleFromPoints(g->StartPosition()->Point(), g->StopPosition()->Point()))));
    // The angle means nothing for a radial gradient, so the dial is disabled for one.
    ArcDialAngle->setEnabled(g->Style() == TGradientStyle::Linear);
    UpdateArcLabel();
    FDoUpdateGradient = true;
    // An opened gradient takes the canonical positions of its angle.
    gradAngleChange();
    updatePointActions();
}

void TBrushDesigner::UpdateArcLabel()
{
    LabelArcDialValue->setText(QStringLiteral("%1\u00B0").arg(ArcDialAngle->Value()));
}

// Only the angle is stored: both gradient positions are rebuilt from it on each change.
void TBrushDesigner::gradAngleChange()
{
    if (!FDoUpdateGradient || !FCurrentBrush) return;
    UpdateArcLabel();
    QPointF start, stop;
    GradientPointsFromAngle(ArcDialAngle->Value(), start, stop);
    TGradient *g = FCurrentBrush->Gradient();
    g->StartPosition()->SetPoint(start);
    g->StopPosition()->SetPoint(stop);
    UpdateGradientPreviewSample();
}

// Connected only to SwitchRadial's toggled signal; since the two radio buttons are exclusive,
// checking either one toggles it.
void TBrushDesigner::SwitchRadialSwitch()
{
    if (!FDoUpdateGradient || !FCurrentBrush) return;
    const bool radial = SwitchRadial->isChecked();
    FCurrentBrush->Gradient()->SetStyle(radial ? TGradientStyle::Radial : TGradientStyle::Linear);
    ArcDialAngle->setEnabled(!radial);
    UpdateGradientPreviewSample();
}

// Draws a copy of the brush's gradient in a temporary gradient brush, so the sample shows the
// gradient whatever the sample rectangle's defaults are.
void TBrushDesigner::UpdateGradientPreviewSample()
{
    if (!FCurrentBrush) return;
    TBrush sample(TBrushKind::Gradient, FCurrentBrush->Color());
    sample.SetGradient(FCurrentBrush->Gradient());
    RectangleSample->SetBrushes(&sample, nullptr);
}

// The strip's SetSelected emits SelectedChanged, which calls this method again; the equality check
// ends that round trip.
void TBrushDesigner::SetGradientSelectedPoint(int Index)
{
    if (Index == FGradientSelectedPoint) return;
    FGradientSelectedPoint = Index;
    LayoutPoints->SetSelected(Index);
    updatePointActions();
}

// Only inner points can be deleted, and at least two points must remain. With 3 points, only index
// 1 can be deleted; indices 0 and 2 cannot.
bool TBrushDesigner::CanDeleteGradientPoint() const
{
    if (!FCurrentBrush) return false;
    const int count = FCurrentBrush->Gradient()->Points()->Count();
    return count > 2 && FGradientSelectedPoint > 0 && FGradientSelectedPoint < count - 1;
}

void TBrushDesigner::updatePointActions()
{
    btnEditGradientPoint->setEnabled(FCurrentBrush && FGradientSelectedPoint >= 0);
    btnDeleteGradientPoint->setEnabled(CanDeleteGradientPoint());
}

// The new point is black, with offset 1/(count+1): 1/3 with two points, and 0.2 with four.
void TBrushDesigner::AddGradientPoint()
{
    if (!FCurrentBrush) return;
    SetGradientSelectedPoint(-1);
    TGradientPoints *points = FCurrentBrush->Gradient()->Points();
    const float offset = 1.0f / float(points->Count() + 1);
    // Kept in offset order, so that the new point is an inner one that can be moved
    // and deleted.
    int at = points->Count();
    // Finds the first point after the start whose offset is larger. With offsets 0, 0.5 and 1, the
    // new offset 0.25 is inserted at index 1.
    for (int i = 1; i < points->Count(); ++i)
        if (points->Points(i)->Offset() > offset) {
            at = i;
            break;
        }
    // Insert returns a generic collection item, which is cast to the gradient point type.
    auto *point = static_cast<TGradientPoint *>(points->Insert(at));
    point->SetColor(TAlphaColors::Black);
    point->SetOffset(offset);
    // Reloading the gradient leaves no point selected.
    GradientToControls();
}

void TBrushDesigner::DeleteGradientPoint()
{
    if (!CanDeleteGradientPoint()) return;
    FCurrentBrush->Gradient()->Points()->Delete(FGradientSelectedPoint);
    GradientToControls();
}

void TBrushDesigner::EditGradientPoint()
{
    if (!FCurrentBrush || FGradientSelectedPoint < 0 ||
        FGradientSelectedPoint >= FCurrentBrush->Gradient()->Points()->Count())
        return;
    // Kept aside, because GradientToControls resets the selection to -1 before it is restored
    // below.
    const int index = FGradientSelectedPoint;
    TAlphaColor color = FCurrentBrush->Gradient()->Points()->Points(index)->Color();
    // Cancelling the colour dialog leaves the point as it was.
    if (!SelectColorDialog(color, this)) return;
    FCurrentBrush->Gradient()->Points()->Points(index)->SetColor(color);
    GradientToControls();
    SetGradientSelectedPoint(index);
}

// ---- bitmap page ----

void TBrushDesigner::UpdateBitmapPreview()
{
    if (!FCurrentBrush) return;
    TBrush sample(TBrushKind::Bitmap, FCurrentBrush->Color());
    sample.SetBitmap(FCurrentBrush->Bitmap());
    bitmapImage->SetBrushes(&sample, nullptr, 6);
}

void TBrushDesigner::SelectBitmap()
{
    if (!FCurrentBrush) return;
    TFileDialogRequest request;
    request.Parent = this;
    // StudioText returns the text for the key in the dialog's language, or the given English text.
    request.Title = StudioText(Lang, QStringLiteral("IDS_1"), QStringLiteral("Select an image file..."));
    request.Filter =
            FileFilterEntry(StudioText(Lang, QStringLiteral("IDS_2"), QStringLiteral("Images")), ImageFilePatterns());
    const QString file = RunFileDialog(request);
    // An empty name means that the file dialog was cancelled.
    if (file.isEmpty()) return;
    QImageReader reader(file);
    // Applies the orientation stored in the image's metadata, so photos appear upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // On failure the error is logged, the file name replaces %s in the message shown, and the
    // brush keeps its old bitmap.
    if (image.isNull()) {
        qCWarning(lcBrushEditor, "Image %s not read: %s", qUtf8Printable(file), qUtf8Printable(reader.errorString()));
        OurErrorDlgNoAsk(StudioText(Lang, QStringLiteral("IDS_3"), QStringLiteral("The image could not be read: %s"))
                                 .replace(QStringLiteral("%s"), file));
        return;
    }
    FCurrentBrush->Bitmap()->Bitmap()->SetImage(image);
    UpdateBitmapPreview();
}

// ---- stroke ----

void TBrushDesigner::comboCapSettingsChange()
{
    TStrokeBrush *stroke = strokeBrush();
    if (FEditorIsFilling || !stroke) return;
    // currentIndex is -1 for an empty combo, so it is raised to the first enum value.
    stroke->SetCap(TStrokeCap(qMax(0, comboCapSettings->currentIndex())));
    stroke->SetDash(TStrokeDash(qMax(0, comboDashSettings->currentIndex())));
    stroke->SetJoin(TStrokeJoin(qMax(0, comboJoinSettings->currentIndex())));
    stroke->SetThickness(float(editThicknessSettings->value()));
    StrokeSample->SetBrushes(nullptr, stroke, 6);
}

// ---- the dialog ---------------------------------------------------------------------------

TBrushDialog::TBrushDialog(QObject *Owner)
    : QObject(Owner), FBrush(std::make_unique<TBrush>(TBrushKind::Solid, 0xFF808080u))
{}

// A null Brush leaves the working brush unchanged.
void TBrushDialog::SetBrush(const TBrush *Brush)
{
    if (!Brush) return;
    // When the classes differ, the working brush is recreated with Brush's class (stroke or
    // plain), so Assign also copies the stroke settings and the designer shows the stroke panel.
    if (Brush->metaObject() != FBrush->metaObject()) {
        if (qobject_cast<const TStrokeBrush *>(Brush))
            FBrush = std::make_unique<TStrokeBrush>(TBrushKind::Solid, 0xFF808080u);
        else
            FBrush = std::make_unique<TBrush>(TBrushKind::Solid, 0xFF808080u);
    }
    FBrush->Assign(Brush);
}

// The designer is built for each call and edits FBrush directly; FBrush's changes stay even after
// Cancel.
bool TBrushDialog::Execute(QWidget *Parent)
{
    TBrushDesigner designer(Parent);
    designer.ShowKinds(FShowStyles);
    designer.SetCurrentBrush(FBrush.get());
    QString title = FTitle;
    // With a key, the caption becomes the translated "Configure settings for %s", with FTitle in
    // place of %s.
    if (!FTitleKey.isEmpty())
        title = StudioText(designer.Lang, FTitleKey, QStringLiteral("Configure settings for %s"))
                        .replace(QStringLiteral("%s"), FTitle);
    if (!title.isEmpty()) designer.setWindowTitle(title);
    // The design width (wider only where a language needs it) and the height of what the
    // chosen kinds show, so the stroke settings take room only when shown.
    designer.resize(qMax(designer.width(), designer.minimumSizeHint().width()), designer.sizeHint().height());
    designer.PlaceAt(0, 0, 0, 0);
    // True only when the designer closes with OK.
    return ExecuteStudioDialog(&designer) == TfrmVLDialogTemplate::mrOK;
}

// Returns false for a null Brush. Otherwise the dialog edits a copy, and Brush receives the result
// only on OK.
bool ShowBrushDialog(TBrush *Brush, TBrushKinds Kinds, const QString &Caption, bool ShowBrushList, QWidget *Form)
{
    if (!Brush) return false;
    bool accepted = false;
    {
        TBrushDialog dialog;
        dialog.SetBrush(Brush);
        dialog.FShowStyles = Kinds;
        dialog.FShowBrushList = ShowBrushList;
        dialog.FTitle = Caption;
        if (dialog.Execute(Form)) {
            Brush->Assign(dialog.WorkingBrush());
            accepted = true;
        }
    }
    // Afterwards Form's window, or else the active window, is raised and activated again.
    QWidget *front = Form ? Form->window() : QApplication::activeWindow();
    if (front) {
        front->raise();
        front->activateWindow();
    }
    return accepted;
}

namespace {
// The inspector's brush rows (fills and strokes) open the designer on the brush itself.
const bool registeredWithInspector = [] {
    RegisterPropertyDialog(PropertyDialogKeys::Brush, [](TPropertyDialogRequest &R) {
        // Returns false when the property does not hold a brush.
        auto *brush = qobject_cast<TBrush *>(GetObjectProp(R.Owner, R.Prop));
        if (!brush) return false;
        TBrushDialog dialog;
        dialog.SetBrush(brush);
        // The inspector offers all four kinds, without a brush list.
        dialog.FShowStyles = {TBrushKind::None, TBrushKind::Solid, TBrushKind::Gradient, TBrushKind::Bitmap};
        dialog.FShowBrushList = false;
        // The inspector names its row ("Configure settings for Fill"); other editors
        // that open brushes through this entry bring their own caption.
        bool fromInspector = false;
        // Walks up from R.Parent to see whether the request came from a property inspector.
        for (QObject *o = R.Parent; o && !fromInspector; o = o->parent())
            fromInspector = qobject_cast<TPropertyInspector *>(o) != nullptr;
        // The title is the request's caption, or, without one, the property's name.
        dialog.FTitle = R.Caption.isEmpty() ? R.Prop.Name : R.Caption;
        // Inspector rows, and requests without a caption, get the "Configure settings for" wording
        // around the title.
        if (fromInspector || R.Caption.isEmpty()) dialog.FTitleKey = QStringLiteral("IDS_0");
        QWidget *form = R.Parent ? R.Parent->window() : nullptr;
        const bool accepted = dialog.Execute(form);
        // The inspected brush changes only on OK.
        if (accepted) brush->Assign(dialog.WorkingBrush());
        // Afterwards the requesting window is brought back to the front.
        if (form) {
            form->raise();
            form->activateWindow();
        }
        return accepted;
    });
    return true;
}();
} // namespace
