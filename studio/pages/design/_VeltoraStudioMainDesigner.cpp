// The design page's centre and right side: the designer surface with the selected
// tooltip's window, the selection frame and its summary labels, the control combo
// and the property inspector.
#include "shell/_VeltoraStudioMain.h"

#include "document/StudioDocument.h"

#include "app/FormBuilding.h"
#include "app/_VeltoraSettings.h"
#include "controls/FormWindow.h"
#include "controls/Selection.h"
#include "designer/DesignerCatalog.h"
#include "designer/DesignerSurface.h"
#include "inspector/InspectorValues.h"
#include "inspector/PropertyInspector.h"
#include "project/_VeltoraDesignProject.h"
#include "rtl/SysUtils.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"
#include "tooltips/_VeltoraDimmedDesktop.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QWidgetAction>

// The design page's widgets and state, owned by the window.
class TDesignerPage : public QObject
{
public:
    using QObject::QObject;
    // Holds the selected tooltip's form. It is created hidden in buildDesignerPanel, so
    // DesignerSurface() returns null until that has run.
    TDesignerSurface *Surface = nullptr;
    QScrollArea *Scroll = nullptr;
    QLabel *Hint = nullptr;
    QComboBox *comboSelectedControl = nullptr;
    TPropertyInspector *tvOI = nullptr;
    QLabel *labelSelectedElement = nullptr, *LabelAutoCloseSecs = nullptr, *LabelTipXY = nullptr,
           *LabelTipAudio = nullptr, *LabelTipAnimation = nullptr, *LabelTipDimming = nullptr;
    QWidget *PanelTipPointerPosition = nullptr;
    QList<QRadioButton *> PointerRadios;
    QMenu *PopupOI = nullptr;
    QSpinBox *spinOIRowHeight = nullptr;
    QCheckBox *checkOICategorized = nullptr;
    // Combo item 0 is the tooltip itself, and item i + 1 maps to entry i here. The QPointer turns
    // null if its control is destroyed, so lookups can yield null.
    QList<QPointer<TControl>> ComboControls; // item i + 1 of the combo
    // Turns null by itself if the tooltip object is destroyed. SetSelectedElement and
    // ResetDesignerSelectedInfo set it, and most handlers read it at call time.
    QPointer<TBaseToolTipObject> Tip;
};

namespace {
// Each argument in turn replaces the first remaining %s or %d. Spare arguments are dropped, and
// unfilled placeholders stay as they are. Example: "Window (%d, %d)" with {"10", "20"} gives
// "Window (10, %d)" and then "Window (10, 20)".
QString fmt(QString Pattern, const QStringList &Args)
{
    for (const QString &a : Args) {
        // The search starts from the beginning of Pattern on every pass, not after the previous
        // replacement.
        const qsizetype at = Pattern.indexOf(QRegularExpression(QStringLiteral("%[sd]")));
        if (at < 0) break;
        // Length 2 removes both the percent sign and its letter.
        Pattern.replace(at, 2, a);
    }
    return Pattern;
}
} // namespace

TDesignerSurface *TfrmVeltoraStudioMain::DesignerSurface() const { return FDesigner ? FDesigner->Surface : nullptr; }

void TfrmVeltoraStudioMain::buildDesignerPanel(QFrame *Designer, QLabel *Hint)
{
    // Parented to the window, so the page object is owned and deleted with it.
    auto *d = FDesigner = new TDesignerPage(this);
    d->Hint = Hint;
    d->labelSelectedElement = NewNamed<QLabel>(Designer, "labelSelectedElement");
    QFont bold = d->labelSelectedElement->font();
    bold.setBold(true);
    d->labelSelectedElement->setFont(bold);
    auto *info = new QGridLayout;
    info->setHorizontalSpacing(8);
    // Each entry lays out a greyed caption above a value label, one grid column per entry, and
    // stores the new value label into the matching page field.
    const struct
    {
        const char *Caption, *CaptionText, *Name;
        QLabel **Label;
    } rows[] = {{"LabelCaptionAutoClose", "Countdown:", "LabelAutoCloseSecs", &d->LabelAutoCloseSecs},
                {"LabelCaptionTipXY", "Pointer:", "LabelTipXY", &d->LabelTipXY},
                {"LabelCaptionTipAudio", "Audio:", "LabelTipAudio", &d->LabelTipAudio},
                {"LabelCaptionTipAnimation", "Animation:", "LabelTipAnimation", &d->LabelTipAnimation},
                {"LabelCaptionTipDimming", "Dimming:", "LabelTipDimming", &d->LabelTipDimming}};
    int column = 0;
    for (const auto &r : rows) {
        auto *caption = NewNamed<QLabel>(Designer, r.Caption, QString::fromUtf8(r.CaptionText));
        // Disabled so the captions appear greyed next to the live values.
        caption->setEnabled(false);
        *r.Label = NewNamed<QLabel>(Designer, r.Name, QStringLiteral(" "));
        info->addWidget(caption, 0, column);
        info->addWidget(*r.Label, 1, column++);
    }
    // The loop leaves column at 5, so the empty sixth column takes all spare width and the five
    // columns pack to the left.
    info->setColumnStretch(column, 1);

    // Kept hidden together with the scroll area until UpdateInfoOfSelected finds a form to host.
    // Until then the Hint shows in its place.
    d->Surface = new TDesignerSurface;
    d->Surface->SetGlyphLayerManager(qvGlyphsLayerManager1);
    d->Surface->hide();
    d->Scroll = NewNamed<QScrollArea>(Designer, "LayoutDesignerScroll");
    d->Scroll->setFrameShape(QFrame::NoFrame);
    d->Scroll->setAlignment(Qt::AlignCenter);
    d->Scroll->setWidget(d->Surface);
    d->Scroll->hide();

    d->PanelTipPointerPosition = NewNamed<QWidget>(Designer, "PanelTipPointerPosition");
    auto *grid = new QGridLayout(d->PanelTipPointerPosition);
    grid->setContentsMargins(0, 0, 0, 0);
    // Tags 1..12 are Top ... BottomRight, placed around a box as they point.
    const struct
    {
        int Row, Column;
    } places[] = {{0, 2}, {2, 0}, {2, 4}, {4, 2}, {0, 1}, {0, 3}, {1, 0}, {3, 0}, {1, 4}, {3, 4}, {4, 1}, {4, 3}};
    for (int tag = 1; tag <= 12; ++tag) {
        auto *radio = NewNamed<QRadioButton>(d->PanelTipPointerPosition,
                                             QStringLiteral("RadioButton%1").arg(tag).toLatin1().constData());
        // UpdateInfoOfSelected reads this property back to enable and check each radio.
        radio->setProperty("Tag", tag);
        grid->addWidget(radio, places[tag - 1].Row, places[tag - 1].Column, Qt::AlignCenter);
        // The tooltip is read at click time, so the lambda never holds a stale pointer. Clicking
        // the already set position does nothing and leaves the project unchanged.
        connect(radio, &QRadioButton::clicked, this, [this, tag] {
            TBaseToolTipObject *tip = FDesigner->Tip;
            if (!tip || int(tip->DesignTimePointerPosition()) == tag) return;
            RunCommand([&] { tip->SetDesignTimePointerPosition(TTipPointerPosition(tag)); });
            SetProjectChanged(true);
        });
        // The list ends up in tag order, 1 to 12.
        d->PointerRadios << radio;
    }
    // The panel stays disabled until UpdateInfoOfSelected has shown a tooltip.
    d->PanelTipPointerPosition->setEnabled(false);

    // Moving or resizing the selection frame on the surface calls this, which pushes the new
    // bounds into the inspector.
    d->Surface->OnTrack = [this](TSelection *) { selectionActiveControlTrack(); };
    connect(d->Surface, &TDesignerSurface::ControlClicked, this, &TfrmVeltoraStudioMain::DesignerControlClick);
    connect(d->Surface, &TDesignerSurface::EditTextClicked, this, &TfrmVeltoraStudioMain::OnControlTextEditBtnClick);
    // Hint and Scroll share the stretch, and only one of them is visible at a time. The pointer
    // panel sits centred between two spacers.
    QBoxLayout *page = VBox(Designer,
                            {d->labelSelectedElement, info, Hint, d->Scroll,
                             HBox(nullptr, {nullptr, d->PanelTipPointerPosition, nullptr})},
                            8, 6);
    page->setStretchFactor(Hint, 1);
    page->setStretchFactor(d->Scroll, 1);
}

// Needs buildInspectorPanel to have created tvOI. It redraws the selection texts in the current
// language, through UpdateInfoOfSelected when a tooltip is shown and ResetDesignerSelectedInfo
// otherwise.
void TfrmVeltoraStudioMain::UpdateDesignerTexts()
{
    if (!FDesigner) return;
    FDesigner->tvOI->setHeaderLabels({Text("IDS_13", "Property"), Text("IDS_14", "Value")});
    FDesigner->tvOI->UnspecifiedCategoryText = Text("IDS_15", "(Unspecified)");
    FDesigner->tvOI->TextDialogCaption = Text("IDS_61", "Edit value for \"%s\"");
    FDesigner->tvOI->ModifyText = Text("IDS_39", "Modify...");
    if (FDesigner->Tip)
        UpdateInfoOfSelected();
    else
        ResetDesignerSelectedInfo();
}

// Must run after buildDesignerPanel: it dereferences FDesigner and borrows labelSelectedElement's
// bold font.
void TfrmVeltoraStudioMain::buildInspectorPanel()
{
    TDesignerPage *d = FDesigner;
    d->comboSelectedControl = NewNamed<QComboBox>(panelProperties, "comboSelectedControl");
    d->tvOI = new TPropertyInspector(panelProperties);
    VBox(panelProperties, {LabelHeaderProperties, d->comboSelectedControl, d->tvOI}, 6, 4);
    // FFilling suppresses rebuilds while SetSelectedElement or ResetDesignerSelectedInfo refill
    // the combo. Only user or later programmatic changes rebuild the grid.
    connect(d->comboSelectedControl, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!FFilling) comboSelectedControlChange();
    });
    // Any property edit marks the project changed and refreshes the summary labels and the list
    // row's name.
    connect(d->tvOI, &TPropertyInspector::PropertyChanged, this, [this](const QString &) {
        SetProjectChanged(true);
        UpdateInfoOfSelected();
    });

    // The inspector's options (PopupOI), opened by the right mouse button.
    d->PopupOI = NewNamed<QMenu>(this, "PopupOI");
    auto *options = NewNamed<QWidget>(d->PopupOI, "LayoutPopupOI");
    auto *title = NewNamed<QLabel>(options, "LabelPopupOI", QStringLiteral("Properties Inspector:"));
    title->setFont(d->labelSelectedElement->font());
    auto *rowHeight = NewNamed<QLabel>(options, "LabelOIRowHeight", QStringLiteral("Row Height:"));
    d->spinOIRowHeight = NewNamed<QSpinBox>(options, "spinOIRowHeight");
    // Row heights are limited to 16 to 48. The 19 is replaced by the stored or current value each
    // time the popup opens.
    d->spinOIRowHeight->setRange(16, 48);
    d->spinOIRowHeight->setValue(19);
    d->checkOICategorized = NewNamed<QCheckBox>(options, "checkOICategorized", QStringLiteral("Categorize"));
    VBox(options, {title, HBox(nullptr, {rowHeight, d->spinOIRowHeight}), d->checkOICategorized}, 8, 6);
    // Embeds the whole options widget as a single menu entry.
    auto *holder = new QWidgetAction(d->PopupOI);
    holder->setDefaultWidget(options);
    d->PopupOI->addAction(holder);
    connect(d->tvOI, &TPropertyInspector::OptionsRequested, this, [this](const QPoint &At) {
        TDesignerPage *p = FDesigner;
        {
            // Blocked so that loading the current values neither writes them back to the settings
            // nor closes the popup and rebuilds the grid.
            const QSignalBlocker b1(p->spinOIRowHeight), b2(p->checkOICategorized);
            // Without AppSettings the popup shows the inspector's live values instead.
            p->spinOIRowHeight->setValue(AppSettings ? AppSettings->PropertyInspectorRowHeight()
                                                     : p->tvOI->RowHeight());
            p->checkOICategorized->setChecked(AppSettings ? AppSettings->PropertyInspectorCategorized()
                                                          : p->tvOI->Categorized());
        }
        p->PopupOI->popup(At);
    });
    connect(d->spinOIRowHeight, &QSpinBox::valueChanged, this, [this](int Height) {
        FDesigner->tvOI->SetRowHeight(Height);
        if (AppSettings) AppSettings->SetPropertyInspectorRowHeight(Height);
    });
    // Closes the popup, stores the choice and switches mode. It then rebuilds the grid through
    // comboSelectedControlChange, which restores the current row when it still exists.
    connect(d->checkOICategorized, &QCheckBox::toggled, this, [this](bool On) {
        FDesigner->PopupOI->close();
        if (AppSettings) AppSettings->SetPropertyInspectorCategorized(On);
        FDesigner->tvOI->SetCategorized(On);
        comboSelectedControlChange();
    });
    buildBitmapEditorPopup();
}

// Does nothing until both the page and the settings exist.
void TfrmVeltoraStudioMain::applyInspectorSettings()
{
    if (!FDesigner || !AppSettings) return;
    FDesigner->tvOI->SetRowHeight(AppSettings->PropertyInspectorRowHeight());
    FDesigner->tvOI->SetCategorized(AppSettings->PropertyInspectorCategorized());
}

// ---- selection ----------------------------------------------------------------------

void TfrmVeltoraStudioMain::SetSelectedElement(TBaseToolTipObject *Tip)
{
    // The list's commands follow the selection on every path.
    const auto updateActions = qScopeGuard([this] { UpdateListActions(); });
    // Returns early only when both the document and the page already hold Tip. The scope guard
    // still refreshes the list actions.
    if (Tip == SelectedElement() && Tip == FDesigner->Tip) return;
    // Clears the old summary, inspector and surface only when something was shown.
    if (SelectedElement() || FDesigner->Tip) ResetDesignerSelectedInfo();
    m_document->setSelection(Tip);
    FDesigner->Tip = Tip;
    FDesigner->PanelTipPointerPosition->setEnabled(false);
    // A null Tip leaves the page in the reset state with the pointer panel disabled.
    if (!Tip) return;
    // The flag is cleared again in ResetDesignerSelectedInfo.
    Tip->InDesigner = true;
    FDesigner->tvOI->SetSelectedTooltip(Tip);
    applyInspectorSettings();
    const QList<TDesignerControlItem> items = DesignerControlItems(Tip);
    QList<TControl *> pickable;
    {
        // FFilling is true only inside this block and is restored on leaving it.
        const QScopedValueRollback<bool> filling(FFilling, true);
        QComboBox *combo = FDesigner->comboSelectedControl;
        combo->clear();
        FDesigner->ComboControls.clear();
        const QString kind = GlobalRegisteredIntroClasses().NameByClass(Tip->metaObject());
        // The first entry names the tooltip by its registered class name, e.g. "Tool-Tip
        // (Balloon)".
        combo->addItem(QStringLiteral("Tool-Tip (%1)").arg(kind));
        for (const TDesignerControlItem &item : items) {
            combo->addItem(item.Text);
            FDesigner->ComboControls << item.Control;
            pickable << item.Control;
        }
        // Adding the first item makes it current, so the index is forced to -1 here. The
        // setCurrentIndex(0) below is then a real change; with FFilling already restored it runs
        // comboSelectedControlChange and builds the tooltip's grid.
        combo->setCurrentIndex(-1);
    }
    // Only controls listed in the combo can be clicked on the surface.
    FDesigner->Surface->SetPickableControls(pickable);
    FDesigner->comboSelectedControl->setCurrentIndex(0);
    UpdateInfoOfSelected();
}

void TfrmVeltoraStudioMain::ResetDesignerSelectedInfo()
{
    TDesignerPage *d = FDesigner;
    d->Surface->SetSelectionToActiveControl(nullptr);
    // Shows e.g. "Selected: (none)".
    d->labelSelectedElement->setText(fmt(Text("IDS_40", "Selected: %s"), {Text("IDS_56", "(none)")}));
    {
        const QScopedValueRollback<bool> filling(FFilling, true);
        d->comboSelectedControl->clear();
        d->ComboControls.clear();
    }
    d->tvOI->ClearOITree();
    d->tvOI->SetSelectedTooltip(nullptr);
    // Clears the flag while the pointer is still held, since Tip is nulled at the end.
    if (d->Tip) d->Tip->InDesigner = false;
    d->Surface->HostForm(nullptr);
    d->Surface->SetPickableControls({});
    // Four value labels go back to the blank placeholder, and dimming shows "(n/a)" instead.
    for (QLabel *l : {d->LabelAutoCloseSecs, d->LabelTipXY, d->LabelTipAudio, d->LabelTipAnimation})
        l->setText(QStringLiteral(" "));
    d->Scroll->hide();
    d->Hint->show();
    d->LabelTipDimming->setText(Text("IDS_46", "(n/a)"));
    d->Tip = nullptr;
}

// Gives an empty string for any value outside the listed cases.
QString TfrmVeltoraStudioMain::DimmedWindowDescription(TDimWindowType WindowType) const
{
    switch (WindowType) {
    case TDimWindowType::dwtNone: return Text("IDS_31", "None");
    case TDimWindowType::dwtRectangle: return Text("IDS_33", "Rectangle");
    case TDimWindowType::dwtEllipse: return Text("IDS_34", "Ellipse");
    case TDimWindowType::dwtRoundedRectangle: return Text("IDS_35", "Rounded Rectangle");
    case TDimWindowType::dwtOctagon: return Text("IDS_36", "Octagon");
    case TDimWindowType::dwtCustom: return Text("IDS_37", "Custom");
    }
    return QString();
}

void TfrmVeltoraStudioMain::UpdateInfoOfSelected()
{
    TBaseToolTipObject *tip = FDesigner->Tip;
    if (!tip) return;
    TDesignerPage *d = FDesigner;
    // Takes the list's current row to be the selected tooltip's row. An empty name shows as "<>"
    // there.
    if (QListWidgetItem *item = listProject->currentItem()) {
        const QString name = tip->TooltipName().isEmpty() ? QStringLiteral("<>") : tip->TooltipName();
        item->setText(name);
        item->setToolTip(name);
    }
    d->labelSelectedElement->setText(
            fmt(Text("IDS_42", "Selected: %s (ID: %s)"), {tip->TooltipName(), tip->TooltipID()}));
    d->LabelAutoCloseSecs->setText(fmt(Text("IDS_27", "%d sec(s)"), {QString::number(tip->AutoCloseSecs())}));
    const TVeltoraIntroTargetWindowInfo *target = tip->TargetWindowInfo();
    // A window anchor reads the target window's info, a screen anchor the tooltip's own values.
    // Either centre flag gives a Center text; otherwise the coordinates are shown, e.g. "Window
    // (120, 40)".
    if (tip->PositionAnchor() == TTipPositionAnchor::PointOfWindow) {
        d->LabelTipXY->setText(
                target->CenterOnWindow() || target->PointToWindowCenter()
                        ? Text("IDS_23", "Window Center")
                        : fmt(Text("IDS_24", "Window (%d, %d)"),
                              {QString::number(target->WindowClickX()), QString::number(target->WindowClickY())}));
    } else {
        d->LabelTipXY->setText(
                tip->ScreenCenter() || tip->PointToScreenCenter()
                        ? Text("IDS_25", "Screen Center")
                        : fmt(Text("IDS_26", "Screen (%d, %d)"),
                              {QString::number(tip->TipPointerLeft()), QString::number(tip->TipPointerTop())}));
    }
    const QString none = Text("IDS_56", "(none)");
    const TToolTipAudio *audio = tip->AudioContent();
    // A file shows its file name and text to speech shows "TEXT". Either without content, or no
    // audio at all, shows "(none)".
    switch (audio->UsedAudioType()) {
    case TUsedAudioType::UseNothing: d->LabelTipAudio->setText(none); break;
    case TUsedAudioType::UseAudioFile: d->LabelTipAudio->setText(audio->HasContent() ? audio->FileName() : none); break;
    case TUsedAudioType::UseTextToSpeech:
        d->LabelTipAudio->setText(audio->HasContent() ? Text("IDS_47", "TEXT") : none);
        break;
    }
    switch (tip->Animation()->AnimationType()) {
    case TTipAnimation::None: d->LabelTipAnimation->setText(none); break;
    case TTipAnimation::FadeIn: d->LabelTipAnimation->setText(Text("IDS_50", "Fade In")); break;
    case TTipAnimation::GrowFromTipPoint: d->LabelTipAnimation->setText(Text("IDS_51", "Grow")); break;
    }
    // The surface replaces the hint only when the container form is a TForm. Otherwise the hint
    // stays visible.
    if (auto *form = qobject_cast<TForm *>(tip->ContainerForm())) {
        d->Surface->HostForm(form);
        d->Surface->show();
        d->Scroll->show();
        d->Hint->hide();
    }
    // Reset first, then overwritten only when the tooltip has a class property DimmedBG holding a
    // dimmed background, e.g. "ON, Ellipse".
    d->LabelTipDimming->setText(Text("IDS_46", "(n/a)"));
    if (const auto p = GetPropInfo(tip, QStringLiteral("DimmedBG"), {TTypeKind::tkClass}))
        if (auto *dim = qobject_cast<TDimmedDesktopBackground *>(GetObjectProp(tip, *p)))
            d->LabelTipDimming->setText(
                    QStringLiteral("%1, %2").arg(dim->Active() ? Text("IDS_38", "ON") : Text("IDS_41", "OFF"),
                                                 DimmedWindowDescription(dim->WindowType())));
    const int pointer = int(tip->DesignTimePointerPosition());
    // Each radio is enabled by the tooltip's supported positions. The signal blocker keeps the
    // check change from emitting while the radio matching the design-time position is checked.
    for (QRadioButton *r : std::as_const(d->PointerRadios)) {
        const int tag = r->property("Tag").toInt();
        r->setEnabled(tip->SupportedTipPointerPositions.Contains(TTipPointerPosition(tag)));
        const QSignalBlocker blocker(r);
        r->setChecked(tag == pointer);
    }
    d->PanelTipPointerPosition->setEnabled(true);
}

// Index -1 gives null and 0 gives the tooltip; any other index maps to ComboControls[index - 1].
// value() gives null past the end.
QObject *TfrmVeltoraStudioMain::GetEditingControlForOI() const
{
    const int index = FDesigner->comboSelectedControl->currentIndex();
    if (index < 0) return nullptr;
    if (index == 0) return FDesigner->Tip.data();
    return FDesigner->ComboControls.value(index - 1).data();
}

void TfrmVeltoraStudioMain::comboSelectedControlChange()
{
    TDesignerPage *d = FDesigner;
    const int index = d->comboSelectedControl->currentIndex();
    if (index < 0 || !d->Tip) return;
    // The current row path and the scroll offset are saved before the rebuild. They are restored
    // only if the same path exists in the new grid.
    const QString path = TPropertyInspector::RowPath(d->tvOI->currentItem());
    const int scroll = d->tvOI->verticalScrollBar()->value();
    // For the tooltip itself the frame is cleared before building. For a control the grid is built
    // first and the frame placed after.
    if (index == 0) {
        SetSelectionToActiveControl(nullptr);
        d->tvOI->BuildPropertiesGrid(d->Tip);
    } else {
        TControl *control = d->ComboControls.value(index - 1);
        d->tvOI->BuildPropertiesGrid(control);
        SetSelectionToActiveControl(control);
    }
    if (!path.isEmpty())
        if (QTreeWidgetItem *row = d->tvOI->GetOITreeItemByPropPath(path, true)) {
            d->tvOI->setCurrentItem(row);
            d->tvOI->verticalScrollBar()->setValue(scroll);
        }
}

// Always clears the frame first, then places it on Control when one is given.
void TfrmVeltoraStudioMain::SetSelectionToActiveControl(TControl *Control)
{
    TBaseToolTipObject *tip = FDesigner->Tip;
    // Tooltips without a ShadowEnabled property skip the shadow refresh.
    const auto shadow = tip ? GetPropInfo(tip, QStringLiteral("ShadowEnabled")) : std::nullopt;
    const bool shadowOn = shadow && GetOrdProp(tip, *shadow) != 0;
    FDesigner->Surface->SetSelectionToActiveControl(nullptr);
    if (shadowOn) {
        // Redrawn so that it follows the control's new place.
        SetOrdProp(tip, *shadow, 0);
        SetOrdProp(tip, *shadow, 1);
    }
    if (Control) FDesigner->Surface->SetSelectionToActiveControl(Control);
}

void TfrmVeltoraStudioMain::DesignerControlClick(TControl *Sender)
{
    // Clicks on controls outside the combo only clear the frame. If the control is already
    // current, setCurrentIndex would not signal, so the grid is rebuilt directly.
    SetSelectionToActiveControl(nullptr);
    const qsizetype at = FDesigner->ComboControls.indexOf(Sender);
    if (at < 0) return;
    if (FDesigner->comboSelectedControl->currentIndex() == at + 1)
        comboSelectedControlChange();
    else
        FDesigner->comboSelectedControl->setCurrentIndex(int(at) + 1);
}

void TfrmVeltoraStudioMain::SetControlledObjProperty(const QString &Path, double Value)
{
    // Only properties the inspector lists follow the frame.
    QTreeWidgetItem *row = FDesigner->tvOI->GetOITreeItemByPropPath(Path);
    // The lookup's row is accepted only when its own path equals Path exactly.
    if (!row || TPropertyInspector::RowPath(row) != Path) return;
    // Written with up to 7 significant digits. The project is marked changed only when the
    // inspector accepts the value.
    if (FDesigner->tvOI->SetPropertyByPath(Path, FloatToStrG(Value, 7))) SetProjectChanged(true);
}

// Each bound is written to the inspector from the frame, and the frame is then set back from the
// control. The frame thus snaps to what the control accepted, e.g. a frame at x 10.4 on a control
// that stores 10 returns to 10.
void TfrmVeltoraStudioMain::selectionActiveControlTrack()
{
    TDesignerSurface *surface = FDesigner->Surface;
    TControl *control = surface->FramedControl();
    TSelection *frame = surface->Selection();
    if (!control) return;
    const QString name = control->Name();
    const QRectF r = frame->BoundsRect();
    SetControlledObjProperty(name + QStringLiteral(".Position.X"), r.x());
    frame->Position()->SetX(control->Position()->X());
    SetControlledObjProperty(name + QStringLiteral(".Position.Y"), r.y());
    frame->Position()->SetY(control->Position()->Y());
    SetControlledObjProperty(name + QStringLiteral(".Width"), r.width());
    frame->SetWidth(control->Width());
    SetControlledObjProperty(name + QStringLiteral(".Height"), r.height());
    frame->SetHeight(control->Height());
}

// Needs a selected tooltip and a Control with a string Text property. The rich or plain editor is
// chosen by the tooltip's text format, and nothing happens when no dialog is registered or it is
// cancelled.
void TfrmVeltoraStudioMain::OnControlTextEditBtnClick(TControl *Control)
{
    TBaseToolTipObject *tip = FDesigner->Tip;
    const auto textProp = Control ? GetPropInfo(Control, QStringLiteral("Text"), tkStrings()) : std::nullopt;
    if (!tip || !textProp) return;
    const bool rich = tip->UsedTextFormat(Control);
    const TPropertyDialog dialog =
            FindPropertyDialog(rich ? PropertyDialogKeys::RichText : PropertyDialogKeys::Text, QStringLiteral("Text"));
    if (!dialog) return; // the text editors plug in here
    TPropertyDialogRequest request;
    request.Parent = this;
    request.Owner = Control;
    request.Prop = *textProp;
    // e.g. Edit value for "Label1.Text".
    request.Caption = fmt(Text("IDS_61", "Edit value for \"%s\""), {Control->Name() + QStringLiteral(".Text")});
    request.Text = tip->GetVisualControlText(Control);
    // TextSettings is passed only when the control has such a property.
    if (const auto settings = GetPropInfo(Control, QStringLiteral("TextSettings")))
        request.TextSettings = GetObjectProp(Control, *settings);
    if (!dialog(request)) return;
    // The new text is applied through RunCommand, then the grid is rebuilt so the inspector shows
    // it.
    RunCommand([&] { tip->SetVisualControlText(Control, request.Text); });
    comboSelectedControlChange();
    SetProjectChanged(true);
}
