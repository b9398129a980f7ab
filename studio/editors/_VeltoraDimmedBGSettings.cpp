/*
 * Edits a dimmed desktop background through a copy. EditDimmedBackground copies the object, shows
 * this form modelessly with the copy's intro tip on screen, and on OK assigns the copy back if the
 * original still exists. Controls write into the copy as they change, through a live wrapper that
 * does nothing while BlockUpdatingObject is set (as it is during FillFromObject) or without
 * DimmedWindow. Labels and values sit in the two panes of a splitter, kept level by addRow's fixed
 * heights. The shape parameters are pairs of number and scroll bar that pair mirrors and
 * shapeValuesChanged writes together, and the form's placement and the hide-main-window choice are
 * kept in the application settings.
 */
#include "editors/_VeltoraDimmedBGSettings.h"

#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioHostWindow.h"
#include "app/StudioSpinBox.h"
#include "app/StudioText.h"
#include "app/WindowPlacement.h"
#include "app/_VeltoraClickEditor.h"
#include "app/_VeltoraSettings.h"
#include "common/_VeltoraUtils.h"
#include "editors/ColorSelection.h"
#include "editors/_VeltoraColorEditor.h"
#include "editors/_VeltoraSVGPathDataEditor.h"
#include "inspector/InspectorValues.h"
#include "qvLngLnk.h"
#include "tooltips/_VeltoraDimmedDesktop.h"
#include "tooltips/_VeltoraTargetWinHelper.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>

#include <cmath>

namespace {
// Fixed height of a row in both panes, so each label stays level with its value; taller rows use
// multiples of it.
constexpr int RowHeight = 28;

QScrollBar *newBar(QWidget *Parent, const char *Name, int Minimum, int Maximum)
{
    auto *bar = NewNamed<QScrollBar>(Parent, Name, Qt::Horizontal);
    bar->setRange(Minimum, Maximum);
    return bar;
}

// A sample of a brush: a line for the stroke, a rectangle for the fill.
QIcon brushSample(const TBrush *Brush, bool Line)
{
    QPixmap pixmap(48, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const bool none = Brush->Kind() == TBrushKind::None;
    const QColor colour = none ? QColor(Qt::transparent) : ToQColor(Brush->Color());
    if (Line) {
        p.setPen(QPen(colour, 3));
        p.drawLine(QPointF(2, 8), QPointF(46, 8));
    } else {
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        p.setBrush(colour);
        // The half-pixel offset keeps the one-pixel outline sharp; 45x13 stays inside the 48x16
        // pixmap.
        p.drawRect(QRectF(1.5, 1.5, 45, 13));
    }
    return QIcon(pixmap);
}
} // namespace

TformVeltoraDimmedBGSettings::TformVeltoraDimmedBGSettings(QWidget *parent) : TfrmVLDialogTemplate(parent)
{
    setWindowTitle(QStringLiteral("Dimmed background settings"));
    // Closing it never ends the program, also while the main window is hidden.
    setAttribute(Qt::WA_QuitOnClose, false);
    SetHelpPage(TVL_HelpPageID::EditDimmedBG);
    ckbDimmingActive =
            NewNamed<QCheckBox>(LayoutClient, "ckbDimmingActive", QStringLiteral("Enable dimmed background"));
    // The left pane holds the labels and the right one the values; stretch factor 1 gives the
    // right pane any extra width.
    splitter = NewNamed<QSplitter>(LayoutClient, "splitter", Qt::Horizontal);
    pnProperties = NewNamed<QWidget>(splitter, "pnProperties");
    pnValues = NewNamed<QWidget>(splitter, "pnValues");
    // These calls give both panes the box layouts that addRow reaches through layout(); the
    // returned pointers are not needed.
    auto *labels = VBox(pnProperties, {}, 0, 4);
    auto *values = VBox(pnValues, {}, 0, 4);
    splitter->addWidget(pnProperties);
    splitter->addWidget(pnValues);
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(1, 1);
    Q_UNUSED(labels);
    Q_UNUSED(values);

    btBGColor = NewNamed<TColorButton>(pnValues, "btBGColor");
    btBGColor->setToolTip(QStringLiteral("Dimming color|Change the color that dims the desktop"));
    addRow("lbBGColor", "Color:", btBGColor, RowHeight);
    auto *opacity = NewNamed<QWidget>(pnValues, "layoutOpacity");
    // Opacity in percent, 0 to 100, starting at 100.
    sbOpacity = newBar(opacity, "sbOpacity", 0, 100);
    sbOpacity->setValue(100);
    lbOpacityValue = NewNamed<QLabel>(opacity, "lbOpacityValue");
    lbOpacityValue->setMinimumWidth(44);
    HBox(opacity, {sbOpacity, lbOpacityValue}, 0);
    addRow("lbOpacity", "Opacity:", opacity, RowHeight);
    // The item indices are the TDimWindowType values, as the cast at shape changes shows.
    cbWindowShape = NewNamed<QComboBox>(pnValues, "cbWindowShape");
    cbWindowShape->addItems({QStringLiteral("None"), QStringLiteral("Rectangle"), QStringLiteral("Ellipse"),
                             QStringLiteral("Rounded Rectangle"), QStringLiteral("Octagon"), QStringLiteral("Custom")});
    addRow("lbWindowShape", "Shape:", cbWindowShape, RowHeight);

    // One page per parameter set, with its own labels.
    tcShapeParams = NewNamed<QStackedWidget>(pnValues, "tcShapeParams");
    // Pages are added in the order empty, rounded rectangle, octagon, custom; the TShapePage
    // values chosen on a shape change index this stack.
    tcShapeParams->addWidget(NewNamed<QWidget>(tcShapeParams, "tabEmpty"));
    auto *rounded = NewNamed<QWidget>(tcShapeParams, "tabRoundedRectangle");
    auto *roundedRows = VBox(rounded, {}, 0, 2);
    // Each entry gives the names and text of one row and the member fields that receive its number
    // box and scroll bar.
    const struct
    {
        const char *Label, *Text, *Number, *Bar;
        QDoubleSpinBox **Box;
        QScrollBar **Scroll;
    } roundedPairs[] = {{"lbXOffset", "Offset X:", "nbXOffset", "sbXOffset", &nbXOffset, &sbXOffset},
                        {"lbYOffset", "Offset Y:", "nbYOffset", "sbYOffset", &nbYOffset, &sbYOffset},
                        {"lbXRadius", "Radius X:", "nbXRadius", "sbXRadius", &nbXRadius, &sbXRadius},
                        {"lbYRadius", "Radius Y:", "nbYRadius", "sbYRadius", &nbYRadius, &sbYRadius}};
    // Each row: a label, a number box with two decimals and a scroll bar, both ranging 1 to 5000,
    // tied together by pair.
    for (const auto &r : roundedPairs) {
        auto *label = NewNamed<QLabel>(rounded, r.Label, QString::fromUtf8(r.Text));
        label->setMinimumWidth(64);
        *r.Box = NewNamed<TStudioDoubleSpinBox>(rounded, r.Number);
        (*r.Box)->setRange(1, 5000);
        (*r.Box)->setDecimals(2);
        *r.Scroll = newBar(rounded, r.Bar, 1, 5000);
        roundedRows->addLayout(HBox(nullptr, {label, *r.Box, *r.Scroll}, 0));
        pair(*r.Box, *r.Scroll);
    }
    tcShapeParams->addWidget(rounded);
    auto *octagon = NewNamed<QWidget>(tcShapeParams, "tabOctagon");
    auto *octagonRows = VBox(octagon, {}, 0, 2);
    const struct
    {
        const char *Label, *Text, *Number, *Bar;
        QSpinBox **Box;
        QScrollBar **Scroll;
    } octagonPairs[] = {{"lbXDivider", "X Divider:", "nbXDivider", "sbXDivider", &nbXDivider, &sbXDivider},
                        {"lbYDivider", "Y Divider:", "nbYDivider", "sbYDivider", &nbYDivider, &sbYDivider}};
    // Octagon dividers are whole numbers from 1 to 25.
    for (const auto &r : octagonPairs) {
        auto *label = NewNamed<QLabel>(octagon, r.Label, QString::fromUtf8(r.Text));
        label->setMinimumWidth(64);
        *r.Box = NewNamed<TStudioSpinBox>(octagon, r.Number);
        (*r.Box)->setRange(1, 25);
        *r.Scroll = newBar(octagon, r.Bar, 1, 25);
        octagonRows->addLayout(HBox(nullptr, {label, *r.Box, *r.Scroll}, 0));
        pair(*r.Box, *r.Scroll);
    }
    octagonRows->addStretch(1);
    tcShapeParams->addWidget(octagon);
    auto *custom = NewNamed<QWidget>(tcShapeParams, "tabCustom");
    auto *lbCustomPath = NewNamed<QLabel>(custom, "lbCustomPath", QStringLiteral("SVG Path Data:"));
    edCustomPath = NewNamed<QLineEdit>(custom, "edCustomPath");
    btPastePath = NewNamed<QToolButton>(custom, "btPastePath");
    btPastePath->setText(QStringLiteral("Paste"));
    btEditPath = NewNamed<QToolButton>(custom, "btEditPath");
    btEditPath->setText(QStringLiteral("..."));
    VBox(custom, {lbCustomPath, HBox(nullptr, {edCustomPath, btPastePath, btEditPath}, 0), nullptr}, 0, 2);
    tcShapeParams->addWidget(custom);
    // The parameter pages need four rows' height plus the spacing between them.
    addRow("lbShapeParams", "", tcShapeParams, 4 * RowHeight + 6);

    btStroke = NewNamed<QToolButton>(pnValues, "btStroke");
    btFill = NewNamed<QToolButton>(pnValues, "btFill");
    // The icon size matches the 48x16 pixmaps brushSample draws.
    for (QToolButton *b : {btStroke, btFill}) b->setIconSize(QSize(48, 16));
    btStroke->setToolTip(QStringLiteral("Stroke|Edit the outline of the dimmed area"));
    btFill->setToolTip(QStringLiteral("Fill|Edit how the dimmed area is filled"));
    addRow("lbStroke", "Stroke:", btStroke, RowHeight);
    addRow("lbFill", "Fill:", btFill, RowHeight);

    auto *anchor = NewNamed<QWidget>(pnValues, "layoutAnchor");
    rbScreen = NewNamed<QRadioButton>(anchor, "rbScreen", QStringLiteral("Screen"));
    rbWindow = NewNamed<QRadioButton>(anchor, "rbWindow", QStringLiteral("Window"));
    HBox(anchor, {rbScreen, rbWindow, nullptr}, 0);
    addRow("lbAnchor", "Highlight Area on:", anchor, RowHeight);
    cbWindowRelativeTo = NewNamed<QComboBox>(pnValues, "cbWindowRelativeTo");
    // Index 0 is the centre and 2 to 5 the corners, the indices RelativeIndexOf returns.
    cbWindowRelativeTo->addItems({QStringLiteral("Place to Center"), QStringLiteral("-"), QStringLiteral("Top - Left"),
                                  QStringLiteral("Top - Right"), QStringLiteral("Bottom - Left"),
                                  QStringLiteral("Bottom - Right")});
    // Index 1 only separates; it is never chosen.
    if (auto *model = qobject_cast<QStandardItemModel *>(cbWindowRelativeTo->model()))
        model->item(1)->setEnabled(false);
    addRow("lbRelativeTo", "Relative to:", cbWindowRelativeTo, RowHeight);

    // Builds "layoutClass" or "layoutTitle" holding the name box with its ignore box and, below
    // them, the choice row.
    const auto nameRow = [this](const char *Prefix, TWindowNameRow &Row) {
        auto *row = NewNamed<QWidget>(pnValues, QByteArray(QByteArray("layout") + Prefix).constData());
        Row = NewWindowNameRow(row, Prefix);
        VBox(row, {HBox(nullptr, {Row.Box, Row.Ignore}, 0), Row.Choice}, 0, 2);
        return row;
    };
    // The labels are kept so anchorChanged can enable them with the window-only controls.
    lbClassName = addRow("lbClassName", "Window Class \\ Owner:", nameRow("Class", ClassName), 2 * RowHeight + 2);
    lbTitle = addRow("lbTitle", "Window Title:", nameRow("Title", Title), 2 * RowHeight + 2);
    btSpecify = NewNamed<QPushButton>(pnValues, "btSpecify", QStringLiteral("Specify"));
    btSpecify->setAutoDefault(false);
    addRow("lbSpecify", "", btSpecify, RowHeight);
    swFullSize = NewNamed<QCheckBox>(pnValues, "swFullSize");
    lbFullSize = addRow("lbFullSize", "Full Size:", swFullSize, RowHeight);
    // Stretches after the last rows in both panes keep the rows at the top.
    static_cast<QBoxLayout *>(pnProperties->layout())->addStretch(1);
    static_cast<QBoxLayout *>(pnValues->layout())->addStretch(1);

    swHideMainWindow = NewNamed<QCheckBox>(LayoutClient, "swHideMainWindow");
    lbHideMainWindow = NewNamed<QLabel>(LayoutClient, "lbHideMainWindow", QStringLiteral("Hide the main window"));
    lbHideMainWindow->setCursor(Qt::PointingHandCursor);
    // The event filter lets a click on the label toggle the check box.
    lbHideMainWindow->installEventFilter(this);
    VBox(LayoutClient, {ckbDimmingActive, splitter, HBox(nullptr, {swHideMainWindow, lbHideMainWindow, nullptr}, 0)}, 0,
         8);

    // The design size is the smallest.
    resize(500, 651);
    Veltora::Studio::KeepLeastSizeOnScreen(this, QSize(500, 651));

    // ---- live changes, all on the copy
    const auto live = [this](auto Change) {
        // The returned lambda forwards the signal's arguments to Change only while no fill is
        // running and a copy is attached.
        return [this, Change](auto &&...A) {
            if (!BlockUpdatingObject && DimmedWindow) Change(A...);
        };
    };
    // Not wrapped in live, so the panes follow the check box during FillFromObject too.
    connect(ckbDimmingActive, &QCheckBox::toggled, this, [this](bool On) {
        pnProperties->setEnabled(On);
        pnValues->setEnabled(On);
    });
    connect(ckbDimmingActive, &QCheckBox::toggled, this, live([this](bool On) { DimmedWindow->SetActive(On); }));
    connect(btBGColor, &QToolButton::clicked, this, [this] { DisplayColorButtonColorPopup(btBGColor, true); });
    connect(btBGColor, &TColorButton::ColorChanged, this, live([this](TAlphaColor C) { DimmedWindow->SetBGColor(C); }));
    connect(sbOpacity, &QScrollBar::valueChanged, this,
            [this](int V) { lbOpacityValue->setText(QStringLiteral("%1%").arg(V)); });
    connect(sbOpacity, &QScrollBar::valueChanged, this, live([this](int V) { DimmedWindow->SetOpacity(V / 100.0f); }));
    // None, Rectangle and Ellipse have no parameters and show the empty page; an index out of
    // range does the same.
    connect(cbWindowShape, &QComboBox::currentIndexChanged, this, [this](int Index) {
        static const TShapePage pages[] = {PageEmpty,   PageEmpty, PageEmpty, PageRoundedRectangle,
                                           PageOctagon, PageCustom};
        tcShapeParams->setCurrentIndex(Index >= 0 && Index < 6 ? pages[Index] : PageEmpty);
    });
    connect(cbWindowShape, &QComboBox::currentIndexChanged, this,
            live([this](int Index) { DimmedWindow->SetWindowType(TDimWindowType(qBound(0, Index, 5))); }));
    connect(btStroke, &QToolButton::clicked, this, [this] { editBrush(true); });
    connect(btFill, &QToolButton::clicked, this, [this] { editBrush(false); });
    connect(edCustomPath, &QLineEdit::textChanged, this,
            live([this](const QString &Text) { DimmedWindow->SetCustomShapeWindowData(Text); }));
    connect(btEditPath, &QToolButton::clicked, this, [this] {
        QString text = edCustomPath->text();
        if (ShowSVGEditor(StudioText(Lang, QStringLiteral("IDS_0"), QStringLiteral("Edit SVG data")), text, this))
            edCustomPath->setText(text);
        // The form is brought back to the front after the SVG editor, whether or not it was
        // accepted.
        raise();
        activateWindow();
    });
    connect(btPastePath, &QToolButton::clicked, this, [this] {
        // Empty clipboard text never replaces the path.
        if (QClipboard *c = QGuiApplication::clipboard(); c && !c->text().isEmpty()) edCustomPath->setText(c->text());
    });
    // The Paste button is enabled only while the clipboard holds text, now and after each
    // clipboard change.
    if (QClipboard *c = QGuiApplication::clipboard()) {
        const auto pasteState = [this, c] { btPastePath->setEnabled(!c->text().isEmpty()); };
        connect(c, &QClipboard::dataChanged, this, pasteState);
        pasteState();
    }
    // Checking either radio button toggles rbWindow, so each anchor switch runs anchorChanged
    // once.
    connect(rbWindow, &QRadioButton::toggled, this, [this] { anchorChanged(); });
    for (QCheckBox *c : {ClassName.Ignore, Title.Ignore})
        connect(c, &QCheckBox::toggled, this, [this] { ignoreChanged(); });
    connect(ClassName.Box, &QLineEdit::textChanged, this,
            live([this](const QString &T) { DimmedWindow->TargetWindowInfo()->SetTopWindowClassName(T); }));
    connect(Title.Box, &QLineEdit::textChanged, this,
            live([this](const QString &T) { DimmedWindow->TargetWindowInfo()->SetTopWindowTitle(T); }));
    connect(ClassName.Contains, &QRadioButton::toggled, this,
            live([this](bool On) { DimmedWindow->TargetWindowInfo()->SetTopWindowClassInclude(On); }));
    connect(Title.Contains, &QRadioButton::toggled, this,
            live([this](bool On) { DimmedWindow->TargetWindowInfo()->SetTopWindowTitleInclude(On); }));
    connect(swFullSize, &QCheckBox::toggled, this, live([this](bool On) { DimmedWindow->SetFullWindowSize(On); }));
    // RelativeToObject dereferences DimmedWindow; live runs it only when the copy is set.
    connect(cbWindowRelativeTo, &QComboBox::currentIndexChanged, this, live([this](int I) { RelativeToObject(I); }));
    connect(btSpecify, &QPushButton::clicked, this, [this] { SpecifyWindow(); });
    connect(swHideMainWindow, &QCheckBox::toggled, this, [this](bool On) { SetHideMainWindow(On); });
    // Sets the window-only controls' enabled state before any object is filled in.
    anchorChanged();

    LoadDialogTranslations(false);
    // After a language change the anchor label on the copy's layer takes the new text.
    Lang->OnChangeLanguage = [this](QObject *) { updateAnchorLabel(); };
}

// The label and the value get the same fixed height and are added to the two panes in the same
// order, which keeps them level; the label is returned for later enabling.
QLabel *TformVeltoraDimmedBGSettings::addRow(const char *LabelName, const char *Text, QWidget *Value, int Height)
{
    auto *label = NewNamed<QLabel>(pnProperties, LabelName, QString::fromUtf8(Text));
    label->setFixedHeight(Height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(0, 5, 0, 0);
    Value->setFixedHeight(Height);
    static_cast<QBoxLayout *>(pnProperties->layout())->addWidget(label);
    static_cast<QBoxLayout *>(pnValues->layout())->addWidget(Value);
    return label;
}

// Used for both QSpinBox and QDoubleSpinBox rows.
template <class Box>
void TformVeltoraDimmedBGSettings::pair(Box *Number, QScrollBar *Bar)
{
    // Each side moves the other without hearing it back, then the copy follows.
    connect(Number, &Box::valueChanged, this, [this, Bar](auto Value) {
        {
            const QSignalBlocker quiet(Bar);
            // A double is rounded for the bar: 12.6 puts the bar at 13 while the box keeps 12.6.
            Bar->setValue(int(std::lround(Value)));
        }
        shapeValuesChanged();
    });
    connect(Bar, &QScrollBar::valueChanged, this, [this, Number](int Value) {
        {
            const QSignalBlocker quiet(Number);
            Number->setValue(Value);
        }
        shapeValuesChanged();
    });
}

// Rebuilds both the rounded-rectangle and the octagon settings from all the boxes, whichever one
// changed, then redraws the copy.
void TformVeltoraDimmedBGSettings::shapeValuesChanged()
{
    if (BlockUpdatingObject || !DimmedWindow) return;
    TDimRoundedRectangleSettings rounded;
    rounded.SetXOffset(float(nbXOffset->value()));
    rounded.SetYOffset(float(nbYOffset->value()));
    rounded.SetXRadius(float(nbXRadius->value()));
    rounded.SetYRadius(float(nbYRadius->value()));
    TDimOctagonSettings octagon;
    octagon.SetXDivider(float(nbXDivider->value()));
    octagon.SetYDivider(float(nbYDivider->value()));
    DimmedWindow->SetRoundedRectangleSettings(&rounded);
    DimmedWindow->SetOctagonSettings(&octagon);
    DimmedWindow->Update();
}

// ---- filling ------------------------------------------------------------------------------

int TformVeltoraDimmedBGSettings::RelativeIndexOf(bool Centred, bool FromRight, bool FromBottom)
{
    // Index 1 is the separator and is never returned; right and bottom give 5, neither gives 2.
    if (Centred) return 0;
    return FromRight ? (FromBottom ? 5 : 3) : (FromBottom ? 4 : 2);
}

// The inverse of RelativeIndexOf, written to the target window's info or to the screen settings by
// the anchor; index 1 would act like 2 (neither right nor bottom).
void TformVeltoraDimmedBGSettings::RelativeToObject(int Index)
{
    TDimmedDesktopBackground *bg = DimmedWindow;
    const bool right = Index == 3 || Index == 5, bottom = Index == 4 || Index == 5;
    if (rbWindow->isChecked()) {
        bg->TargetWindowInfo()->SetCenterOnWindow(Index == 0);
        bg->TargetWindowInfo()->SetOffsetFromRight(right);
        bg->TargetWindowInfo()->SetOffsetFromBottom(bottom);
    } else {
        bg->SetScreenCenter(Index == 0);
        bg->SetUseLeftRelativeToWidth(right);
        bg->SetUseTopRelativeToHeight(bottom);
    }
}

void TformVeltoraDimmedBGSettings::FillFromObject()
{
    TDimmedDesktopBackground *bg = DimmedWindow;
    if (!bg) return;
    // The rollback restores the previous value on return, so the writes below raise signals that
    // do not reach the copy.
    const QScopedValueRollback blocked(BlockUpdatingObject, true);
    const TVeltoraIntroTargetWindowInfo *target = bg->TargetWindowInfo();
    ckbDimmingActive->setChecked(bg->Active());
    // Set here because setChecked raises toggled only when the state changes.
    pnProperties->setEnabled(bg->Active());
    pnValues->setEnabled(bg->Active());
    btBGColor->SetColor(bg->BGColor());
    // Opacity is stored from 0 to 1 and shown in percent: 0.456 becomes 46.
    sbOpacity->setValue(int(std::lround(bg->Opacity() * 100)));
    // Written here too, since valueChanged does not fire when the value is already the current
    // one.
    lbOpacityValue->setText(QStringLiteral("%1%").arg(sbOpacity->value()));
    edCustomPath->setText(bg->CustomShapeWindowData());
    // Dividers are rounded into the whole-number boxes.
    nbXDivider->setValue(int(std::lround(bg->OctagonSettings()->XDivider())));
    nbYDivider->setValue(int(std::lround(bg->OctagonSettings()->YDivider())));
    nbXOffset->setValue(bg->RoundedRectangleSettings()->XOffset());
    nbYOffset->setValue(bg->RoundedRectangleSettings()->YOffset());
    nbXRadius->setValue(bg->RoundedRectangleSettings()->XRadius());
    nbYRadius->setValue(bg->RoundedRectangleSettings()->YRadius());
    // Also switches the parameter page, through the handler that is not wrapped in live.
    cbWindowShape->setCurrentIndex(int(bg->WindowType()));
    updateSamples();
    const bool window = bg->PositionAnchor() == TTipPositionAnchor::PointOfWindow;
    (window ? rbWindow : rbScreen)->setChecked(true);
    FillWindowNameRows(ClassName, Title, target);
    swFullSize->setChecked(bg->FullWindowSize());
    // The relative index is read from whichever side the anchor chose.
    cbWindowRelativeTo->setCurrentIndex(
            window ? RelativeIndexOf(target->CenterOnWindow(), target->OffsetFromRight(), target->OffsetFromBottom())
                   : RelativeIndexOf(bg->ScreenCenter(), bg->UseLeftRelativeToWidth(), bg->UseTopRelativeToHeight()));
    // Run again because the radio buttons may not have toggled; under the block it only enables
    // controls and applies the ignore boxes.
    anchorChanged();
    updateAnchorLabel();
}

void TformVeltoraDimmedBGSettings::ApplyStoredPlacement()
{
    const TDimmedEditorSettings *s = StudioAppSettings()->DimmedEditorSettings();
    // Stored values of zero or below count as unset: width 0 and height 700 keep the current width
    // and give a height of 700.
    const int width = s->EditorFormWidth() > 0 ? s->EditorFormWidth() : 0;
    const int height = s->EditorFormHeight() > 0 ? s->EditorFormHeight() : 0;
    if (width > 0 || height > 0) resize(width > 0 ? width : this->width(), height > 0 ? height : this->height());
    // Kept on the screens whatever was stored (a screen may be gone since).
    PlaceAt(s->EditorFormLeft() > 0 ? s->EditorFormLeft() : 0, s->EditorFormTop() > 0 ? s->EditorFormTop() : 0, 0, 0);
    // The splitter is restored only when the stored left width exceeds the handle and the label
    // pane's minimum; before layout the splitter's width is 0 and the stored form width stands in.
    if (s->EditorFormSplitterLeft() > splitter->handleWidth() + pnProperties->minimumWidth()) {
        const int total = splitter->width() > 0 ? splitter->width() : width;
        splitter->setSizes({s->EditorFormSplitterLeft(), qMax(1, total - s->EditorFormSplitterLeft())});
    }
    // Blocked so that SetHideMainWindow does not run here; EditDimmedBackground applies the choice
    // after this call.
    const QSignalBlocker quiet(swHideMainWindow);
    swHideMainWindow->setChecked(s->HideMainWindow());
}

void TformVeltoraDimmedBGSettings::StorePlacement() const
{
    TDimmedEditorSettings *s = StudioAppSettings()->DimmedEditorSettings();
    s->SetEditorFormWidth(width());
    s->SetEditorFormHeight(height());
    // The position comes from the frame, the size from the client area, and the splitter position
    // is the label pane's width.
    s->SetEditorFormLeft(frameGeometry().left());
    s->SetEditorFormTop(frameGeometry().top());
    s->SetEditorFormSplitterLeft(pnProperties->width());
}

void TformVeltoraDimmedBGSettings::updateSamples()
{
    if (!DimmedWindow) return;
    btStroke->setIcon(brushSample(DimmedWindow->WindowStroke(), true));
    btFill->setIcon(brushSample(DimmedWindow->WindowFill(), false));
}

void TformVeltoraDimmedBGSettings::updateAnchorLabel()
{
    if (DimmedWindow)
        DimmedWindow->Layer()->Label1->SetText(
                StudioText(Lang, QStringLiteral("IDS_3"), QStringLiteral("Anchor window rectangle")));
}

// ---- anchor, names, brushes ----------------------------------------------------------------

void TformVeltoraDimmedBGSettings::anchorChanged()
{
    const bool window = rbWindow->isChecked();
    for (QWidget *w :
         std::initializer_list<QWidget *>{lbClassName, lbTitle, ClassName.Ignore, Title.Ignore, ClassName.Choice,
                                          Title.Choice, btSpecify, lbFullSize, swFullSize})
        w->setEnabled(window);
    ignoreChanged();
    if (BlockUpdatingObject || !DimmedWindow) return;
    DimmedWindow->SetPositionAnchor(window ? TTipPositionAnchor::PointOfWindow : TTipPositionAnchor::PointOnScreen);
    if (swFullSize->isChecked()) DimmedWindow->UpdateByFullSize();
}

void TformVeltoraDimmedBGSettings::ignoreChanged()
{
    const TFindWindowAttributes attributes = ApplyIgnoreBoxes(ClassName, Title);
    if (BlockUpdatingObject || !DimmedWindow) return;
    DimmedWindow->TargetWindowInfo()->SetFindWindowAttributes(attributes);
}

void TformVeltoraDimmedBGSettings::editBrush(bool Stroke)
{
    if (!DimmedWindow) return;
    // The brush dialog is modal: this window leaves the top meanwhile.
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    show();
    const auto back = qScopeGuard([this] {
        if (DimmedWindow) DimmedWindow->ActivateMainWindow();
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        show();
        raise();
        activateWindow();
    });
    // The stroke is taken as a plain TBrush for the colour fallback below.
    TBrush *brush = Stroke ? static_cast<TBrush *>(DimmedWindow->WindowStroke()) : DimmedWindow->WindowFill();
    const QString name = Stroke ? QStringLiteral("WindowStroke") : QStringLiteral("WindowFill");
    bool accepted = false;
    // A registered brush dialog for this property name gets the copy and the copy's property
    // information.
    if (const TPropertyDialog dialog = FindPropertyDialog(PropertyDialogKeys::Brush, name)) {
        TPropertyDialogRequest request;
        request.Parent = this;
        request.Owner = DimmedWindow;
        request.Prop = *GetPropInfo(DimmedWindow, name);
        request.Caption = StudioText(Lang, Stroke ? QStringLiteral("IDS_2") : QStringLiteral("IDS_1"),
                                     Stroke ? QStringLiteral("Stroke settings") : QStringLiteral("Fill settings"));
        accepted = dialog(request);
    } else {
        // Without the brush dialog: a solid brush of a chosen colour.
        TAlphaColor colour = brush->Color();
        accepted = SelectColorDialog(colour, this);
        if (accepted) {
            brush->SetKind(TBrushKind::Solid);
            brush->SetColor(colour);
        }
    }
    // DimmedWindow is checked again, since it may be cleared while the dialog runs.
    if (!accepted || !DimmedWindow) return;
    DimmedWindow->UpdateWindow();
    DimmedWindow->Update();
    updateSamples();
}

void TformVeltoraDimmedBGSettings::SpecifyWindow()
{
    QPointer<TDimmedDesktopBackground> bg = DimmedWindow;
    // Choosing a target window makes sense only with the window anchor.
    if (!bg || !rbWindow->isChecked()) return;
    bg->HideIntroTip();
    hide();
    // The guard shows the main window (unless it is to stay hidden), this form and the intro tip
    // again however the click ends.
    const auto back = qScopeGuard([this, bg] {
        if (QWidget *main = StudioMainWindow(); main && !swHideMainWindow->isChecked()) main->show();
        show();
        if (bg) bg->DisplayIntroTip();
        raise();
        activateWindow();
    });
    // The click fills a copy of the target info, which is assigned only if the click succeeds.
    TVeltoraIntroTargetWindowInfo picked;
    picked.Assign(bg->TargetWindowInfo());
    QPointF point;
    if (!GetScreenOrWindowClick(TTipPositionAnchor::PointOfWindow, point, &picked) || !bg) return;
    bg->TargetWindowInfo()->Assign(&picked);
    {
        // Blocked because the names were already assigned; the live handlers would only write them
        // again.
        const QScopedValueRollback blocked(BlockUpdatingObject, true);
        ClassName.Box->setText(picked.TopWindowClassName());
        Title.Box->setText(picked.TopWindowTitle());
    }
    bg->UpdateSelection();
    bg->UpdateAnchorRect();
    if (swFullSize->isChecked()) bg->UpdateByFullSize();
}

void TformVeltoraDimmedBGSettings::SetHideMainWindow(bool Hide)
{
    // The choice is stored even when there is no main window to hide.
    StudioAppSettings()->DimmedEditorSettings()->SetHideMainWindow(Hide);
    QWidget *main = StudioMainWindow();
    if (!main) return;
    main->setVisible(!Hide);
    // When the main window reappears, this form is raised above it again.
    if (!Hide) {
        raise();
        activateWindow();
    }
}

bool TformVeltoraDimmedBGSettings::eventFilter(QObject *Watched, QEvent *Event)
{
    // A release over the label toggles the check box and is consumed.
    if (Watched == lbHideMainWindow && Event->type() == QEvent::MouseButtonRelease) {
        swHideMainWindow->toggle();
        return true;
    }
    return TfrmVLDialogTemplate::eventFilter(Watched, Event);
}

// ---- the entry point -------------------------------------------------------------------------

bool EditDimmedBackground(TDimmedDesktopBackground *DimmedBG)
{
    if (!DimmedBG) return false;
    // The original may go while the editor's loop runs (the project replaced from
    // outside): then nothing is written back.
    QPointer<TDimmedDesktopBackground> original(DimmedBG);
    // Disables the main window's commands, defers open and quit requests, and enables
    // and shows the window again on every way out.
    const TStudioEditSession session;
    auto copy = std::make_unique<TDimmedDesktopBackground>();
    AssignObjectOfSameClass(DimmedBG, copy.get());
    // No parent, so the form is a top-level window of its own.
    TformVeltoraDimmedBGSettings form(nullptr);
    form.DimmedWindow = copy.get();
    copy->InDesigner = true;
    // Declared after the copy and the form, so it runs before either is destroyed, on every way
    // out.
    const auto cleanup = qScopeGuard([&] {
        copy->MainWindow = nullptr;
        copy->HideIntroTip();
        if (original) original->InDesigner = false;
    });
    // If the original is destroyed during the loop, the form ends as Cancel; the connection ends
    // with the form.
    QObject::connect(DimmedBG, &QObject::destroyed, &form, [&form] { form.done(TfrmVLDialogTemplate::mrCancel); });
    copy->DisplayIntroTip();
    // Set before the form is first shown, which needs no extra show().
    form.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    copy->MainWindow = &form;
    // Filled first, then placed; the stored hide choice is applied last, because
    // ApplyStoredPlacement set the check box with its signal blocked.
    form.FillFromObject();
    form.ApplyStoredPlacement();
    if (form.swHideMainWindow->isChecked()) form.SetHideMainWindow(true);
    const int result = RunModelessStudioDialog(&form);
    // The placement is stored whether or not the form ended with OK.
    form.StorePlacement();
    if (result != TfrmVLDialogTemplate::mrOK || !original) return false;
    AssignObjectOfSameClass(copy.get(), original.data());
    return true;
}
