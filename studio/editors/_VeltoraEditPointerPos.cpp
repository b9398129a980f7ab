/*
 * Edits where a tooltip's pointer points: a "Screen" tab with a screen point, and a "Window" tab
 * with a point inside a target window found by class name and title. Each tab pairs X and Y edits
 * with sliders, has a group of four corner buttons the offset is measured from, and has centre
 * options. Window settings go straight into a dialog-owned TVeltoraIntroTargetWindowInfo working
 * copy, while screen settings are read from the controls only in Apply. ShowTipPointerEditor calls
 * Fill, runs the dialog, and repeats RunSpecify and a fresh run for each "Specify" click. Only an
 * OK ending calls Apply on the tip.
 */
#include "editors/_VeltoraEditPointerPos.h"

#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioHostWindow.h"
#include "app/WindowPlacement.h"
#include "app/_VeltoraClickEditor.h"
#include "common/_VeltoraUtils.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"
#include "tooltips/_VeltoraTargetWinHelper.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

namespace {
// The result requestSpecify ends the modal run with; ShowTipPointerEditor tells this ending apart
// by SpecifyRequested(), not by this value.
constexpr int mrSpecify = 100;

// The marker a pressed corner button shows.
QIcon markerIcon()
{
    // A 12 by 12 transparent pixmap holding a filled 10 by 10 circle, inset one pixel on each
    // side.
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x03, 0x87, 0xFC));
    p.drawEllipse(QRectF(1, 1, 10, 10));
    return QIcon(pixmap);
}

// Signals are blocked so the textChanged handler from connectCoordinate does not run and push the
// text back into the slider.
void setTextQuietly(QLineEdit *Edit, const QString &Text)
{
    const QSignalBlocker quiet(Edit);
    Edit->setText(Text);
}
} // namespace

// The working copy is parented to the dialog, so it goes away with the form and never aliases the
// tip's own target-window object.
TfrmVeltoraEditPointerPos::TfrmVeltoraEditPointerPos(QWidget *parent)
    : TfrmVLDialogTemplate(parent), TargetWindowInfo(new TVeltoraIntroTargetWindowInfo(this))
{
    setWindowTitle(QStringLiteral("Location"));
    resize(272, 440);
    SetHelpPage(TVL_HelpPageID::EditLocationSettings);
    // The tab order must match TTipPositionAnchor: Fill and Apply convert the current index to and
    // from that enum directly, and RunSpecify compares it with PointOfWindow.
    tabsPointerType = NewNamed<QTabWidget>(LayoutClient, "tabsPointerType");
    auto *tabScreen = NewNamed<QWidget>(tabsPointerType, "tabScreen");
    auto *tabWindow = NewNamed<QWidget>(tabsPointerType, "tabWindow");
    tabsPointerType->addTab(tabScreen, QStringLiteral("Screen"));
    tabsPointerType->addTab(tabWindow, QStringLiteral("Window"));
    VBox(LayoutClient, {tabsPointerType}, 0);

    // The screen page.
    layoutScreenXY = buildCoordinates(tabScreen, "Screen", ScreenX, ScreenY);
    auto *labelScreenRelative = NewNamed<QLabel>(tabScreen, "labelScreenRelative", QStringLiteral("Relative to:"));
    QWidget *screenCorners = buildCorners(tabScreen, "Screen", ScreenCorners);
    ckbCenterOnScreen = NewNamed<QCheckBox>(tabScreen, "ckbCenterOnScreen", QStringLiteral("Center"));
    ckbPointCenterScreen =
            NewNamed<QCheckBox>(tabScreen, "ckbPointCenterScreen", QStringLiteral("Point to the Center"));
    btSpecifyScreen = NewNamed<QPushButton>(tabScreen, "btSpecifyScreen", QStringLiteral("Specify"));
    VBox(tabScreen,
         {layoutScreenXY, relativeRow(labelScreenRelative, screenCorners), ckbCenterOnScreen, ckbPointCenterScreen,
          nullptr, btSpecifyScreen},
         8, 6);

    // The window page.
    layoutWindowXY = buildCoordinates(tabWindow, "Window", WindowX, WindowY);
    auto *labelWindowRelative = NewNamed<QLabel>(tabWindow, "labelWindowRelative", QStringLiteral("Relative to:"));
    QWidget *windowCorners = buildCorners(tabWindow, "Window", WindowCorners);
    auto *labelWindowClass = NewNamed<QLabel>(tabWindow, "labelWindowClass", QStringLiteral("Window:"));
    ClassName = NewWindowNameRow(tabWindow, "ClassName");
    auto *labelWindowTitle = NewNamed<QLabel>(tabWindow, "labelWindowTitle", QStringLiteral("Title:"));
    Title = NewWindowNameRow(tabWindow, "Title");
    ckbWindowCenter = NewNamed<QCheckBox>(tabWindow, "ckbWindowCenter", QStringLiteral("Center"));
    ckbPointWindowCenter =
            NewNamed<QCheckBox>(tabWindow, "ckbPointWindowCenter", QStringLiteral("Point to the Center"));
    btSpecifyWindow = NewNamed<QPushButton>(tabWindow, "btSpecifyWindow", QStringLiteral("Specify"));
    VBox(tabWindow,
         {layoutWindowXY, relativeRow(labelWindowRelative, windowCorners),
          HBox(nullptr, {labelWindowClass, nullptr, ClassName.Ignore}, 0), ClassName.Box, ClassName.Choice,
          HBox(nullptr, {labelWindowTitle, nullptr, Title.Ignore}, 0), Title.Box, Title.Choice, ckbWindowCenter,
          ckbPointWindowCenter, nullptr, btSpecifyWindow},
         8, 2);

    // Only the window X and Y sliders write to the working copy as they move; the screen sliders
    // are read only in Apply.
    connectCoordinate(ScreenX, false, false);
    connectCoordinate(ScreenY, false, false);
    connectCoordinate(WindowX, true, false);
    connectCoordinate(WindowY, false, true);
    for (QCheckBox *c : {ckbCenterOnScreen, ckbPointCenterScreen, ckbWindowCenter, ckbPointWindowCenter})
        connect(c, &QCheckBox::toggled, this, [this] { centreChanged(); });
    for (QCheckBox *c : {ClassName.Ignore, Title.Ignore})
        connect(c, &QCheckBox::toggled, this, [this] { ignoreChanged(); });
    // Each name handler skips the write while FFilling is set, because during Fill the working
    // copy is the source of these values.
    connect(ClassName.Box, &QLineEdit::textChanged, this, [this](const QString &Text) {
        if (!FFilling) TargetWindowInfo->SetTopWindowClassName(Text);
    });
    connect(Title.Box, &QLineEdit::textChanged, this, [this](const QString &Text) {
        if (!FFilling) TargetWindowInfo->SetTopWindowTitle(Text);
    });
    connect(ClassName.Contains, &QRadioButton::toggled, this, [this](bool On) {
        if (!FFilling) TargetWindowInfo->SetTopWindowClassInclude(On);
    });
    connect(Title.Contains, &QRadioButton::toggled, this, [this](bool On) {
        if (!FFilling) TargetWindowInfo->SetTopWindowTitleInclude(On);
    });
    // With autoDefault off, pressing Enter in an edit does not start a pick.
    for (QPushButton *b : {btSpecifyScreen, btSpecifyWindow}) {
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this] { requestSpecify(); });
    }
    LoadDialogTranslations(false);
}

QLayout *TfrmVeltoraEditPointerPos::relativeRow(QLabel *Caption, QWidget *Corners)
{
    // The caption beside the corners, at their top, so the window page fits the dialog's
    // design height.
    Caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return HBox(nullptr, {Caption, Corners, nullptr}, 0, 8);
}

// The edit names follow the pattern "ed"+Prefix+axis and the slider names "tb"+Prefix+axis, for
// example "edScreenX" and "tbScreenX". HasErrorMark finds the slider through this pair, so both
// names must change together.
QWidget *TfrmVeltoraEditPointerPos::buildCoordinates(QWidget *Page, const char *Prefix, TCoordinate &X, TCoordinate &Y)
{
    const QByteArray p(Prefix);
    auto *area = NewNamed<QWidget>(Page, QByteArray("layout" + p + "XY").constData());
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // Row 0 holds X and row 1 holds Y, each as label, edit, slider.
    for (auto [c, axis] : {std::pair<TCoordinate *, const char *>{&X, "X"}, {&Y, "Y"}}) {
        auto *label = NewNamed<QLabel>(area, QByteArray("label" + p + axis).constData(),
                                       QLatin1String(axis) + QLatin1Char(':'));
        c->Edit = NewNamed<QLineEdit>(area, QByteArray("ed" + p + axis).constData(), QStringLiteral("0"));
        c->Edit->setFixedWidth(64);
        // Digits, and a minus sign for screens left of or above the primary one.
        c->Edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), c->Edit));
        c->Bar = NewNamed<QSlider>(area, QByteArray("tb" + p + axis).constData(), Qt::Horizontal);
        grid->addWidget(label, row, 0);
        grid->addWidget(c->Edit, row, 1);
        grid->addWidget(c->Bar, row, 2);
        ++row;
    }
    // Sets the first ranges and the edit lengths before any value is known.
    setBar(X, 0, true);
    setBar(Y, 0, false);
    return area;
}

// Button i stands for TCorner(i). The names array must stay in TCorner order, because PressCorner
// and PressedCorner compare the array index with the enum. Row is i/2 and column is i%2, so i = 3
// sits bottom right with right and bottom alignment.
QWidget *TfrmVeltoraEditPointerPos::buildCorners(QWidget *Page, const char *Prefix, std::array<QToolButton *, 4> &Group)
{
    const QByteArray p(Prefix);
    auto *frame = NewNamed<QWidget>(Page, QByteArray("layout" + p + "Corners").constData());
    frame->setFixedSize(120, 80);
    frame->setStyleSheet(QStringLiteral("QWidget#%1 { border: 1px solid palette(mid); }").arg(frame->objectName()));
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(2, 2, 2, 2);
    const char *names[] = {"TopLeft", "TopRight", "BottomLeft", "BottomRight"};
    const char *hints[] = {"Top left|Measure the position from the top left corner",
                           "Top right|Measure the position from the top right corner",
                           "Bottom left|Measure the position from the bottom left corner",
                           "Bottom right|Measure the position from the bottom right corner"};
    for (int i = 0; i < 4; ++i) {
        QToolButton *b = NewNamed<QToolButton>(frame, QByteArray("bt" + p + names[i]).constData());
        b->setToolTip(QString::fromUtf8(hints[i]));
        b->setCheckable(true);
        b->setFixedSize(22, 22);
        grid->addWidget(b, i / 2, i % 2,
                        Qt::Alignment(i % 2 ? Qt::AlignRight : Qt::AlignLeft) |
                                (i / 2 ? Qt::AlignBottom : Qt::AlignTop));
        Group[size_t(i)] = b;
        // Group is one of the member arrays, so the captured reference stays valid as long as the
        // dialog lives.
        connect(b, &QToolButton::clicked, this, [this, &Group, i] {
            // A click on a checkable button toggles it, so clicking the pressed button would clear
            // it; PressCorner checks it again, which keeps exactly one button pressed.
            PressCorner(Group, TCorner(i));
            cornersChanged(Group);
        });
    }
    PressCorner(Group, TopLeft);
    return frame;
}

// The range covers at least 0..9999 and is widened to the main display and to Value. Example:
// display left -1920 and Value 50 give low -1920; Value 12000 raises high to 12000.
QPair<int, int> TfrmVeltoraEditPointerPos::CoordinateRange(bool Horizontal, int Value)
{
    const QRectF desktop = GetMainDisplayBounds();
    const int low = int(std::floor(Horizontal ? desktop.left() : desktop.top()));
    const int high = int(std::ceil(Horizontal ? desktop.right() : desktop.bottom()));
    return {qMin(qMin(0, low), Value), qMax(qMax(9999, high), Value)};
}

// The range is set before the value so the slider does not clamp it. The edit length fits the
// longer of the two bounds, so -1920..9999 allows 5 characters.
void TfrmVeltoraEditPointerPos::setBar(TCoordinate &C, int Value, bool Horizontal)
{
    const auto [low, high] = CoordinateRange(Horizontal, Value);
    C.Bar->setRange(low, high);
    C.Edit->setMaxLength(qMax(QString::number(low).size(), QString::number(high).size()));
    C.Bar->setValue(Value);
    setTextQuietly(C.Edit, QString::number(Value));
    C.Edit->setProperty("error", HasErrorMark(C.Edit));
}

// Empty or non-numeric text counts as an error, as do a missing paired slider and a value outside
// the slider's range.
bool TfrmVeltoraEditPointerPos::HasErrorMark(const QLineEdit *Edit)
{
    const auto *bar = Edit->parentWidget()->findChild<QSlider *>(QLatin1String("tb") + Edit->objectName().mid(2));
    bool number = false;
    const int value = Edit->text().toInt(&number);
    return !number || !bar || value < bar->minimum() || value > bar->maximum();
}

// Keeps an edit and its slider in step both ways. FTyping stops the slider's echo from overwriting
// text being typed.
void TfrmVeltoraEditPointerPos::connectCoordinate(TCoordinate &C, bool IsWindowX, bool IsWindowY)
{
    QLineEdit *edit = C.Edit;
    QSlider *bar = C.Bar;
    const auto showMark = [edit] {
        const bool error = HasErrorMark(edit);
        edit->setProperty("error", error);
        edit->setStyleSheet(error ? QStringLiteral("QLineEdit { border: 1px solid #E81123; }") : QString());
    };
    // A typed 20000 with a maximum of 9999 moves the slider to 9999 but leaves "20000" in the edit
    // with the red mark. Apply uses the slider's 9999.
    connect(bar, &QSlider::valueChanged, this, [this, edit, IsWindowX, IsWindowY, showMark](int Value) {
        // A typed number stays as typed, so a value the bar cannot take shows its mark.
        if (!FTyping) setTextQuietly(edit, QString::number(Value));
        showMark();
        if (FFilling) return;
        if (IsWindowX) TargetWindowInfo->SetWindowClickX(Value);
        if (IsWindowY) TargetWindowInfo->SetWindowClickY(Value);
    });
    // Text that is not a number falls back to the slider's value, so the field cannot stay empty.
    // A lone "-" is kept only when the range reaches below zero.
    connect(edit, &QLineEdit::textChanged, this, [this, edit, bar, showMark](const QString &Text) {
        bool number = false;
        const int value = Text.toInt(&number);
        if (number) {
            const QScopedValueRollback typing(FTyping, true);
            bar->setValue(value);
        } else if (Text != QLatin1String("-") || bar->minimum() >= 0) {
            // Not a number (a lone minus sign is one being typed): the bar's value again.
            setTextQuietly(edit, QString::number(bar->value()));
        }
        showMark();
    });
}

// ---- corners, centre and names --------------------------------------------------------

TfrmVeltoraEditPointerPos::TCorner TfrmVeltoraEditPointerPos::CornerOf(bool FromRight, bool FromBottom)
{
    // FromRight picks a right-hand corner and FromBottom a bottom one; both false give TopLeft.
    return FromRight ? (FromBottom ? BottomRight : TopRight) : (FromBottom ? BottomLeft : TopLeft);
}

// Returns the first checked button; TopLeft when none is checked.
TfrmVeltoraEditPointerPos::TCorner TfrmVeltoraEditPointerPos::PressedCorner(const std::array<QToolButton *, 4> &Group)
{
    for (int i = 0; i < 4; ++i)
        if (Group[size_t(i)]->isChecked()) return TCorner(i);
    return TopLeft;
}

void TfrmVeltoraEditPointerPos::PressCorner(std::array<QToolButton *, 4> &Group, TCorner Corner)
{
    // The icon is built once, on the first call.
    static const QIcon marker = markerIcon();
    for (int i = 0; i < 4; ++i) {
        const bool pressed = i == int(Corner);
        Group[size_t(i)]->setChecked(pressed);
        Group[size_t(i)]->setIcon(pressed ? marker : QIcon());
    }
}

void TfrmVeltoraEditPointerPos::cornersChanged(std::array<QToolButton *, 4> &Group)
{
    // The window group writes the working object at once; the screen group on OK.
    if (FFilling || &Group != &WindowCorners) return;
    // Example: BottomLeft sets offset-from-right false and offset-from-bottom true.
    const TCorner c = PressedCorner(Group);
    TargetWindowInfo->SetOffsetFromRight(c == TopRight || c == BottomRight);
    TargetWindowInfo->SetOffsetFromBottom(c == BottomLeft || c == BottomRight);
}

void TfrmVeltoraEditPointerPos::ignoreChanged()
{
    // The attributes are computed even during filling, but they reach the working copy only
    // outside it.
    const TFindWindowAttributes attributes = ApplyIgnoreBoxes(ClassName, Title);
    if (!FFilling) TargetWindowInfo->SetFindWindowAttributes(attributes);
}

void TfrmVeltoraEditPointerPos::centreChanged()
{
    // A page's coordinates are disabled when either of its centre options is checked. The screen
    // options are not stored here; Apply reads them.
    layoutScreenXY->setEnabled(!ckbCenterOnScreen->isChecked() && !ckbPointCenterScreen->isChecked());
    layoutWindowXY->setEnabled(!ckbWindowCenter->isChecked() && !ckbPointWindowCenter->isChecked());
    if (FFilling) return;
    TargetWindowInfo->SetCenterOnWindow(ckbWindowCenter->isChecked());
    TargetWindowInfo->SetPointToWindowCenter(ckbPointWindowCenter->isChecked());
}

// Shows the working copy's names and window corner. Both callers set FFilling first, so the
// handlers this triggers do not write back.
void TfrmVeltoraEditPointerPos::namesFromTarget()
{
    const TVeltoraIntroTargetWindowInfo *t = TargetWindowInfo;
    FillWindowNameRows(ClassName, Title, t);
    ignoreChanged();
    PressCorner(WindowCorners, CornerOf(t->OffsetFromRight(), t->OffsetFromBottom()));
}

// ---- filling and applying -------------------------------------------------------------

void TfrmVeltoraEditPointerPos::Fill(const TBaseToolTipObject *Tip)
{
    // While this flag is set, the window sliders set before Assign do not write into the working
    // copy, which Assign then replaces with the tip's target.
    const QScopedValueRollback filling(FFilling, true);
    const TVeltoraIntroTargetWindowInfo *target = Tip->TargetWindowInfo();
    tabsPointerType->setCurrentIndex(int(Tip->PositionAnchor()));
    setBar(ScreenX, Tip->TipPointerLeft(), true);
    setBar(ScreenY, Tip->TipPointerTop(), false);
    // For the screen, the tip's "relative to width" flag means a right-hand corner, and "relative
    // to height" means a bottom one.
    PressCorner(ScreenCorners, CornerOf(Tip->UseLeftRelativeToWidth(), Tip->UseTopRelativeToHeight()));
    setBar(WindowX, target->WindowClickX(), true);
    setBar(WindowY, target->WindowClickY(), false);
    TargetWindowInfo->Assign(target);
    namesFromTarget();
    ckbCenterOnScreen->setChecked(Tip->ScreenCenter());
    ckbPointCenterScreen->setChecked(Tip->PointToScreenCenter());
    ckbWindowCenter->setChecked(target->CenterOnWindow());
    ckbPointWindowCenter->setChecked(target->PointToWindowCenter());
    // Called outright because setChecked emits toggled only when the state changes, so an
    // unchanged box would leave the enabled states unset.
    centreChanged();
}

// Screen values come from the sliders, so an out-of-range typed number is stored clamped. Window
// values are already in the working copy.
void TfrmVeltoraEditPointerPos::Apply(TBaseToolTipObject *Tip) const
{
    Tip->SetPositionAnchor(TTipPositionAnchor(tabsPointerType->currentIndex()));
    Tip->SetTipPointerLeft(ScreenX.Bar->value());
    Tip->SetTipPointerTop(ScreenY.Bar->value());
    Tip->SetScreenCenter(ckbCenterOnScreen->isChecked());
    Tip->SetPointToScreenCenter(ckbPointCenterScreen->isChecked());
    const TCorner c = PressedCorner(ScreenCorners);
    Tip->SetUseLeftRelativeToWidth(c == TopRight || c == BottomRight);
    Tip->SetUseTopRelativeToHeight(c == BottomLeft || c == BottomRight);
    Tip->SetTargetWindowInfo(TargetWindowInfo);
}

// ---- "Specify" ------------------------------------------------------------------------

void TfrmVeltoraEditPointerPos::requestSpecify()
{
    // Hiding a dialog ends its modal run: the pick runs outside it, and the dialog
    // runs again afterwards with everything it holds.
    FSpecifyRequested = true;
    // The flag makes ShowTipPointerEditor run the pick and then show the dialog again. The bounds
    // are kept only while the dialog is on screen.
    if (isVisible()) FBoundsBeforeSpecify = Veltora::Studio::NormalFrameBounds(this);
    done(mrSpecify);
}

void TfrmVeltoraEditPointerPos::RunSpecify()
{
    // Cleared first so the loop in ShowTipPointerEditor stops unless the next run asks for another
    // pick.
    FSpecifyRequested = false;
    hide();
    // Shown again where it was, whatever the pick did meanwhile.
    const auto replace = qScopeGuard([this] {
        if (FBoundsBeforeSpecify.isValid())
            Veltora::Studio::PlaceWindowFrame(this, FBoundsBeforeSpecify.topLeft(), FBoundsBeforeSpecify.size());
    });
    const bool window = tabsPointerType->currentIndex() == int(TTipPositionAnchor::PointOfWindow);
    // The point starts at the current screen values. A window pick fills TargetWindowInfo, a
    // screen pick fills the point.
    QPointF point(ScreenX.Bar->value(), ScreenY.Bar->value());
    if (!GetScreenOrWindowClick(TTipPositionAnchor(tabsPointerType->currentIndex()), point, TargetWindowInfo)) return;
    if (window) {
        // Filling is set because the values come from the working copy itself, so writing them
        // back would be redundant.
        const QScopedValueRollback filling(FFilling, true);
        setBar(WindowX, TargetWindowInfo->WindowClickX(), true);
        setBar(WindowY, TargetWindowInfo->WindowClickY(), false);
        namesFromTarget();
    } else {
        // Truncation goes toward zero: 12.9 gives 12 and -3.7 gives -3.
        setBar(ScreenX, int(std::trunc(point.x())), true);
        setBar(ScreenY, int(std::trunc(point.y())), false);
    }
}

bool ShowTipPointerEditor(TBaseToolTipObject *Tip)
{
    // A null tip is refused before any dialog is created.
    if (!Tip) return false;
    // Not written when it went while the dialog ran.
    const QPointer<TBaseToolTipObject> tip(Tip);
    auto *form = new TfrmVeltoraEditPointerPos(StudioMainWindow());
    // On every return, the guard deletes the form and brings the main window back to the front.
    const auto release = qScopeGuard([form] {
        SafelyDelete(form);
        if (QWidget *main = StudioMainWindow()) {
            main->raise();
            main->activateWindow();
        }
    });
    form->Fill(Tip);
    int result = ExecuteStudioDialog(form);
    // Each run ended by "Specify" runs the pick and then the same form again, so every control
    // keeps its state.
    while (form->SpecifyRequested()) {
        form->RunSpecify();
        result = ExecuteStudioDialog(form);
    }
    // Only an OK ending with the tip still alive writes anything. A cancel leaves the tip
    // untouched, because all edits went to the dialog's own copy.
    if (result != TfrmVLDialogTemplate::mrOK || !tip) return false;
    form->Apply(tip);
    return true;
}
