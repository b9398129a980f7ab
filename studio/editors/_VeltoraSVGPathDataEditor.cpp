/*
 * Shows SVG path data in the text editor's memo beside a live preview that repaints on every edit,
 * and makes the property inspector open this dialog for path-data values. TVLPathPreview owns an
 * engine path shape and repaints when its data, its wrap mode or either brush changes.
 * TfrmVLSVGPathEditor builds the base form without its translations and moves the editing area
 * into a splitter next to the preview. Only then does it load the translations and apply the
 * stored wrap mode, brushes and sizes. Closing writes the window and preview sizes back to the SVG
 * editor settings, and ShowSVGEditor copies the text out only on OK.
 */
#include "editors/_VeltoraSVGPathDataEditor.h"

#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioText.h"
#include "app/_VeltoraSettings.h"
#include "controls/Brush.h"
#include "controls/PathData.h"
#include "controls/Shapes.h"
#include "editors/_VeltoraBrushEditor.h"
#include "inspector/InspectorValues.h"
#include "qvLngLnk.h"
#include "rtl/TypInfo.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>

// ---- the preview --------------------------------------------------------------------------

TVLPathPreview::TVLPathPreview(QWidget *parent) : QWidget(parent), FPath(new TPath())
{
    setMinimumSize(40, 40);
    // Brush changes made through Fill() or Stroke(), including the Assign from the settings,
    // repaint the preview without the caller asking for it.
    connect(FPath->Fill(), &TBrush::Changed, this, [this] { update(); });
    connect(FPath->Stroke(), &TBrush::Changed, this, [this] { update(); });
}

// The path is created with no parent object, so the widget deletes it itself.
TVLPathPreview::~TVLPathPreview() { delete FPath; }

TPathData *TVLPathPreview::Data() const { return FPath->Data(); }

TBrush *TVLPathPreview::Fill() const { return FPath->Fill(); }

TStrokeBrush *TVLPathPreview::Stroke() const { return FPath->Stroke(); }

TPathWrapMode TVLPathPreview::WrapMode() const { return FPath->WrapMode(); }

void TVLPathPreview::SetWrapMode(TPathWrapMode Mode)
{
    FPath->SetWrapMode(Mode);
    update();
}

void TVLPathPreview::SetPathString(const QString &Text)
{
    // Text that does not parse shows the part read before the fault.
    FPath->Data()->SetData(Text);
    update();
}

void TVLPathPreview::paintEvent(QPaintEvent *)
{
    // The bounds follow the widget on every paint, so dragging the splitter re-fits the path under
    // the current wrap mode with no other bookkeeping.
    FPath->SetBounds(0, 0, float(width()), float(height()));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    FPath->Paint(p);
}

// ---- the editor ------------------------------------------------------------------------------

TfrmVLSVGPathEditor::TfrmVLSVGPathEditor(QWidget *parent) : TfrmVLTextEditor(parent, TDerivedForm{})
{
    // The TDerivedForm base constructor builds the form but loads no translations; this
    // constructor loads them at its end, once its own controls exist, so their texts are
    // translated too.
    setWindowTitle(QStringLiteral("Edit the SVG Path data"));
    resize(968, height());
    // The alignment and word-wrap tools have no meaning for path data; SetupStandAlone, the only
    // code that shows the panel, is not run for this form.
    PanelTextSettings->hide();
    SplitterPreview = NewNamed<QSplitter>(LayoutClient, "SplitterPreview", Qt::Horizontal);
    // The layout hands back the editor's item; it is ours to delete.
    delete LayoutClient->layout()->replaceWidget(LayoutMainTextEditor, SplitterPreview);
    // The editing area becomes the splitter's left pane; the preview group is added as the right
    // pane further down.
    SplitterPreview->addWidget(LayoutMainTextEditor);
    gbSVGPreview = NewNamed<QGroupBox>(SplitterPreview, "gbSVGPreview", QStringLiteral("Preview:"));
    gbSVGPreview->setMinimumWidth(120);
    PathSVG = NewNamed<TVLPathPreview>(gbSVGPreview, "PathSVG");
    auto *labelMode = NewNamed<QLabel>(gbSVGPreview, "LabelWrapMode", QStringLiteral("Mode:"));
    comboWrapMode = NewNamed<QComboBox>(gbSVGPreview, "comboWrapMode");
    comboWrapMode->addItems(
            {QStringLiteral("Original"), QStringLiteral("Fit"), QStringLiteral("Stretch"), QStringLiteral("Tile")});
    // Index 2 is "Stretch", the choice shown until applySVGSettings reads the stored mode.
    comboWrapMode->setCurrentIndex(2);
    btnPreviewFill = NewNamed<QPushButton>(gbSVGPreview, "btnPreviewFill", QStringLiteral("Fill"));
    btnPreviewStroke = NewNamed<QPushButton>(gbSVGPreview, "btnPreviewStroke", QStringLiteral("Stroke"));
    btnPreviewFill->setToolTip(QStringLiteral("Change Fill settings for the SVG preview"));
    btnPreviewStroke->setToolTip(QStringLiteral("Change Stroke settings for the SVG preview"));
    // Without autoDefault, Enter pressed in the dialog never clicks these buttons.
    for (QPushButton *b : {btnPreviewFill, btnPreviewStroke}) b->setAutoDefault(false);
    VBox(gbSVGPreview,
         {HBox(nullptr, {btnPreviewFill, btnPreviewStroke}, 0, 4), PathSVG,
          HBox(nullptr, {labelMode, comboWrapMode}, 0, 4)},
         6, 4);
    connect(btnPreviewFill, &QPushButton::clicked, this, [this] { EditPreviewBrush(false); });
    connect(btnPreviewStroke, &QPushButton::clicked, this, [this] { EditPreviewBrush(true); });
    SplitterPreview->addWidget(gbSVGPreview);
    // The stretch factors give any extra width to the editor alone; the starting split leaves 200
    // pixels to the preview, e.g. 768 and 200 when the form is 968 wide.
    SplitterPreview->setStretchFactor(0, 1);
    SplitterPreview->setStretchFactor(1, 0);
    SplitterPreview->setSizes({width() - 200, 200});
    // Neither pane can be dragged down to zero width.
    SplitterPreview->setChildrenCollapsible(false);
    connect(comboWrapMode, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int Index) {
        // A negative index comes from an emptied combo and is ignored; the item order is taken as
        // the TPathWrapMode order.
        if (Index < 0) return;
        PathSVG->SetWrapMode(TPathWrapMode(Index));
        StudioAppSettings()->SVGEditorSettings()->SetSVGWrapMode(Index);
    });
    LoadDialogTranslations(true);
    applySVGSettings();
}

void TfrmVLSVGPathEditor::applySVGSettings()
{
    const TSVGEditorSettings *s = StudioAppSettings()->SVGEditorSettings();
    // A stored mode outside the four items is clamped, e.g. 7 becomes 3 ("Tile") and -2 becomes 0;
    // when the index changes, the combo's handler also stores the clamped value back.
    const int mode = qBound(0, s->SVGWrapMode(), comboWrapMode->count() - 1);
    comboWrapMode->setCurrentIndex(mode);
    PathSVG->SetWrapMode(TPathWrapMode(mode));
    PathSVG->Fill()->Assign(s->SVGFill());
    PathSVG->Stroke()->Assign(s->SVGStroke());
    if (s->PreviewWidth() > 0) {
        // The stored preview width comes out of the current total, e.g. panes of 700 and 240 with
        // 250 stored become 690 and 250; qMax keeps the editor pane at zero or more when the
        // stored width exceeds the total.
        const int total = SplitterPreview->sizes().value(0) + SplitterPreview->sizes().value(1);
        SplitterPreview->setSizes({qMax(0, total - s->PreviewWidth()), s->PreviewWidth()});
    }
    // A stored size of zero or less keeps the current width or height.
    resize(s->FormWidth() > 0 ? s->FormWidth() : width(), s->FormHeight() > 0 ? s->FormHeight() : height());
}

bool TfrmVLSVGPathEditor::EditPreviewBrush(bool Stroke)
{
    // The stroke is a TStrokeBrush; the cast gives both branches the common type TBrush*.
    TBrush *brush = Stroke ? static_cast<TBrush *>(PathSVG->Stroke()) : PathSVG->Fill();
    const QString caption = Stroke ? StudioText(Lang, QStringLiteral("IDS_1"),
                                                QStringLiteral("Change Stroke settings for the SVG preview"))
                                   : StudioText(Lang, QStringLiteral("IDS_0"),
                                                QStringLiteral("Change Fill settings for the SVG preview"));
    const bool accepted =
            ShowBrushDialog(brush, {TBrushKind::None, TBrushKind::Solid, TBrushKind::Gradient, TBrushKind::Bitmap},
                            caption, false, this);
    // The preview's brush goes into the settings also after Cancel; it is unchanged then.
    TSVGEditorSettings *s = StudioAppSettings()->SVGEditorSettings();
    if (Stroke)
        s->SVGStroke()->Assign(PathSVG->Stroke());
    else
        s->SVGFill()->Assign(PathSVG->Fill());
    // Repaints even when the dialog emitted no Changed signal for the brush.
    PathSVG->update();
    return accepted;
}

void TfrmVLSVGPathEditor::SetPathData(const QString &Caption, const QString &PathData)
{
    // The installed font families fill the font list here, never in the form's stored texts.
    CodeEditorSettingsToUI();
    // The caller's caption replaces the fixed title set in the constructor.
    setWindowTitle(Caption);
    // Filling fires textChanged, so memoChanged parses the text into the preview before the dialog
    // shows.
    MemoProjectSource->setPlainText(PathData);
    // The fill itself does not count as an edit.
    CodeEditorChanged = false;
}

QString TfrmVLSVGPathEditor::text(const char *Key, const char *English) const
{
    const QLatin1String key(Key);
    // E.g. the base editor's "not found" message asks for IDS_0 and is given IDS_2, so IDS_0 and
    // IDS_1 stay free for the brush captions.
    const QString own = key == QLatin1String("IDS_0")   ? QStringLiteral("IDS_2")
                        : key == QLatin1String("IDS_1") ? QStringLiteral("IDS_3")
                                                        : QString(key);
    return StudioText(Lang, own, QString::fromUtf8(English));
}

void TfrmVLSVGPathEditor::memoChanged()
{
    // Neither marks the project changed nor counts lines: only the preview follows.
    PathSVG->SetPathString(MemoProjectSource->toPlainText());
}

void TfrmVLSVGPathEditor::done(int Result)
{
    // Sizes are read before the base class closes the window; the base done saves geometry only
    // for the stand-alone dialog, which this form never is.
    TSVGEditorSettings *s = StudioAppSettings()->SVGEditorSettings();
    s->SetFormWidth(width());
    s->SetFormHeight(height());
    // The preview group's width is what applySVGSettings later restores as the right pane's width.
    s->SetPreviewWidth(gbSVGPreview->width());
    TfrmVLTextEditor::done(Result);
}

bool ShowSVGEditor(const QString &Caption, QString &PathData, QWidget *Parent)
{
    TfrmVLSVGPathEditor form(Parent);
    form.SetPathData(Caption, PathData);
    if (ExecuteStudioDialog(&form) != TfrmVLDialogTemplate::mrOK) return false;
    // Only an OK reaches here; after Cancel the caller's PathData is untouched.
    PathData = form.Text();
    return true;
}

void RegisterSVGEditorForInspector()
{
    RegisterPropertyDialog(PropertyDialogKeys::PathData, [](TPropertyDialogRequest &Request) {
        // Owner values that are not TPathData, including null, end here with no dialog shown.
        auto *data = qobject_cast<TPathData *>(GetObjectProp(Request.Owner, Request.Prop));
        if (!data) return false;
        QString text = data->Data();
        // The dialog's parent is the top-level window of the requesting widget, not the widget
        // itself.
        if (!ShowSVGEditor(Request.Caption, text, Request.Parent ? Request.Parent->window() : nullptr)) return false;
        // The path object is changed only after OK.
        data->SetData(text);
        return true;
    });
}
