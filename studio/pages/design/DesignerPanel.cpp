// The design page's centre and right side: the designer surface with the selected
// tooltip's window, the selection frame and its summary labels, the control combo
// and the property inspector.
#include "pages/design/DesignerPanel.h"

#include "app/StudioShell.h"
#include "document/StudioDocument.h"

#include "app/ElidedLabel.h"
#include "app/FlowLayout.h"
#include "app/FormBuilding.h"
#include "app/StudioSpinBox.h"
#include "app/StudioText.h"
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
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QWidgetAction>

using Veltora::Studio::DesignerPanel;
using Veltora::Studio::StudioDocument;

// The designer is built first because buildInspector gives the options popup's title the bold font
// of m_labelSelectedElement, which only buildDesigner creates.
DesignerPanel::DesignerPanel(StudioShell &Shell, QWidget *Page) : QObject(Page), m_shell(Shell)
{
    buildDesigner(Page);
    buildInspector(Page);
}

void DesignerPanel::buildDesigner(QWidget *Page)
{
    auto *designer = m_designer = NewNamed<QFrame>(Page, "LayoutDesigner");
    designer->setFrameShape(QFrame::StyledPanel);
    // Shown while no tooltip is hosted; resetSelectedInfo shows it again, and updateInfoOfSelected
    // hides it once the tooltip's container is a TForm the surface can host.
    auto *hint = m_hint = NewNamed<QLabel>(designer, "LabelDesignerEmpty",
                                           QStringLiteral("Select a tooltip in the list to design it here."));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    // Each label of the summary keeps to one line: a text wider than the designer ends in
    // "…" and shows whole as the label's hint.
    m_labelSelectedElement = NewNamed<TElidedLabel>(designer, "labelSelectedElement");
    m_labelSelectedElement->SetHintWhenShortened(true);
    QFont bold = m_labelSelectedElement->font();
    bold.setBold(true);
    m_labelSelectedElement->setFont(bold);
    // Each caption over its value; the pairs wrap to another line when the designer is
    // too narrow for all of them in the language shown.
    auto *infoBox = NewNamed<QWidget>(designer, "LayoutSelectedInfo");
    auto *info = new TFlowLayout(infoBox, 16, 4);
    info->setContentsMargins(0, 0, 0, 0);
    // Each row gives the caption's object name, its English caption, the value label's object name
    // and the member that receives the new label, so the loop below builds all five caption and
    // value pairs the same way.
    const struct
    {
        const char *Caption, *CaptionText, *Name;
        TElidedLabel **Label;
    } rows[] = {{"LabelCaptionAutoClose", "Countdown:", "LabelAutoCloseSecs", &m_labelAutoCloseSecs},
                {"LabelCaptionTipXY", "Pointer:", "LabelTipXY", &m_labelTipXY},
                {"LabelCaptionTipAudio", "Audio:", "LabelTipAudio", &m_labelTipAudio},
                {"LabelCaptionTipAnimation", "Animation:", "LabelTipAnimation", &m_labelTipAnimation},
                {"LabelCaptionTipDimming", "Dimming:", "LabelTipDimming", &m_labelTipDimming}};
    for (const auto &r : rows) {
        auto *pair = new QWidget(infoBox);
        auto *caption = NewNamed<QLabel>(pair, r.Caption, QString::fromUtf8(r.CaptionText));
        caption->setEnabled(false);
        *r.Label = NewNamed<TElidedLabel>(pair, r.Name);
        (*r.Label)->SetHintWhenShortened(true);
        (*r.Label)->SetFullText(QStringLiteral(" "));
        VBox(pair, {caption, *r.Label}, 0, 2);
        info->addWidget(pair);
    }

    // Created without a parent; setWidget below hands it to the scroll area, which owns it from
    // then on. It stays hidden until updateInfoOfSelected hosts a form.
    m_surface = new TDesignerSurface;
    m_surface->SetGlyphLayerManager(m_shell.glyphsLayerManager());
    m_surface->hide();
    m_scroll = NewNamed<QScrollArea>(designer, "LayoutDesignerScroll");
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Centring keeps a tooltip window smaller than the viewport in the middle of the designer; a
    // larger one scrolls.
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(m_surface);
    m_scroll->hide();

    // Disabled until updateInfoOfSelected has set each radio's enabled state and check for the
    // selected tooltip; select disables it again at each new selection.
    m_panelTipPointerPosition = NewNamed<QWidget>(designer, "PanelTipPointerPosition");
    auto *grid = new QGridLayout(m_panelTipPointerPosition);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    // Tags 1..12 are Top ... BottomRight, placed around a box as they point.
    const struct
    {
        int Row, Column;
    } places[] = {{0, 2}, {2, 0}, {2, 4}, {4, 2}, {0, 1}, {0, 3}, {1, 0}, {3, 0}, {1, 4}, {3, 4}, {4, 1}, {4, 3}};
    // Each radio is named "RadioButton" plus its tag and keeps the tag as the "Tag" property,
    // which updateInfoOfSelected reads back; places[tag - 1] puts it in a 5 by 5 grid, e.g. tag 1
    // at row 0, column 2 and tag 2 at row 2, column 0.
    for (int tag = 1; tag <= 12; ++tag) {
        auto *radio = NewNamed<QRadioButton>(m_panelTipPointerPosition,
                                             QStringLiteral("RadioButton%1").arg(tag).toLatin1().constData());
        radio->setProperty("Tag", tag);
        grid->addWidget(radio, places[tag - 1].Row, places[tag - 1].Column, Qt::AlignCenter);
        connect(radio, &QRadioButton::clicked, this, [this, tag] {
            TBaseToolTipObject *tip = m_tip;
            // A click on the position the tooltip already has, or with no tooltip shown, changes
            // nothing and leaves the document's changed mark alone.
            if (!tip || int(tip->DesignTimePointerPosition()) == tag) return;
            // The change runs through the shell's command runner, then marks the document changed.
            m_shell.runCommand([&] { tip->SetDesignTimePointerPosition(TTipPointerPosition(tag)); });
            setChanged();
        });
        m_pointerRadios << radio;
    }
    m_panelTipPointerPosition->setEnabled(false);

    // The surface calls this when the selection frame is tracked, so the frame's place and size
    // are written into the inspector.
    m_surface->OnTrack = [this](TSelection *) { selectionActiveControlTrack(); };
    connect(m_surface, &TDesignerSurface::ControlClicked, this, &DesignerPanel::designerControlClick);
    connect(m_surface, &TDesignerSurface::EditTextClicked, this, &DesignerPanel::onControlTextEditBtnClick);
    // The preview pointer's buttons beside the summary, so that the tooltip's window
    // keeps the height of the page below them; narrow margins, as a small window lacks
    // both width and height.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(m_labelSelectedElement);
    texts->addWidget(infoBox);
    texts->addStretch(1);
    auto *summary = new QHBoxLayout;
    summary->setSpacing(8);
    summary->addLayout(texts, 1);
    summary->addWidget(m_panelTipPointerPosition, 0, Qt::AlignTop);
    // The hint and the scroll area share the room under the summary with equal stretch; only one
    // of them is visible at a time, so the visible one takes the remaining height.
    QBoxLayout *page = VBox(designer, {summary, hint, m_scroll}, -1, 6);
    page->setContentsMargins(4, 6, 4, 6);
    page->setStretchFactor(hint, 1);
    page->setStretchFactor(m_scroll, 1);
}

// Adds to the surface's size for the window the designer layout's side margins (4 and 4, set in
// buildDesigner) and the frame on both sides, so with SizeFor giving 400 and a frame width of 1
// the result is 400 + 8 + 2 = 410. It reads the layout built in buildDesigner.
int DesignerPanel::designerWidthFor(int WindowWidth) const
{
    const QMargins m = m_designer->layout()->contentsMargins();
    return TDesignerSurface::SizeFor(QSize(WindowWidth, 0)).width() + m.left() + m.right() +
           2 * m_designer->frameWidth();
}

// Besides the inspector's captions, the summary is rewritten in the new language: from the
// selected tooltip when there is one, otherwise as the empty summary.
void DesignerPanel::updateTexts()
{
    m_tvOI->setHeaderLabels({text("IDS_13", "Property"), text("IDS_14", "Value")});
    m_tvOI->UnspecifiedCategoryText = text("IDS_15", "(Unspecified)");
    m_tvOI->TextDialogCaption = text("IDS_61", "Edit value for \"%s\"");
    m_tvOI->PathDataDialogCaption = text("IDS_18", "Edit %s SVG data");
    m_tvOI->ModifyText = text("IDS_39", "Modify...");
    if (m_tip)
        updateInfoOfSelected();
    else
        resetSelectedInfo();
}

void DesignerPanel::buildInspector(QWidget *Page)
{
    m_panelProperties = NewNamed<QWidget>(Page, "panelProperties");
    m_labelHeaderProperties =
            NewNamed<QLabel>(m_panelProperties, "LabelHeaderProperties", QStringLiteral("Properties"));
    m_comboSelectedControl = NewNamed<QComboBox>(m_panelProperties, "comboSelectedControl");
    // As wide as the panel; a narrow panel shortens the shown item rather than widening.
    m_comboSelectedControl->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Twelve characters are the least the combo keeps room for, however narrow the panel becomes.
    m_comboSelectedControl->setMinimumContentsLength(12);
    m_tvOI = new TPropertyInspector(m_panelProperties);
    VBox(m_panelProperties, {m_labelHeaderProperties, m_comboSelectedControl, m_tvOI}, 6, 4);
    // While m_filling is set (during select and resetSelectedInfo) clearing and filling the combo
    // must not rebuild the inspector.
    connect(m_comboSelectedControl, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!m_filling) comboSelectedControlChange();
    });
    // Any edit in the inspector marks the document changed and redraws the summary and the hosted
    // window with the new value.
    connect(m_tvOI, &TPropertyInspector::PropertyChanged, this, [this](const QString &) {
        setChanged();
        updateInfoOfSelected();
    });

    // The inspector's options (PopupOI), opened by the right mouse button.
    m_popupOI = NewNamed<QMenu>(m_panelProperties, "PopupOI");
    auto *options = NewNamed<QWidget>(m_popupOI, "LayoutPopupOI");
    auto *title = NewNamed<QLabel>(options, "LabelPopupOI", QStringLiteral("Properties Inspector:"));
    title->setFont(m_labelSelectedElement->font());
    auto *rowHeight = NewNamed<QLabel>(options, "LabelOIRowHeight", QStringLiteral("Row Height:"));
    m_spinOIRowHeight = NewNamed<TStudioSpinBox>(options, "spinOIRowHeight");
    m_spinOIRowHeight->setRange(16, 48);
    m_spinOIRowHeight->setValue(19);
    m_checkOICategorized = NewNamed<QCheckBox>(options, "checkOICategorized", QStringLiteral("Categorize"));
    VBox(options, {title, HBox(nullptr, {rowHeight, m_spinOIRowHeight}), m_checkOICategorized}, 8, 6);
    auto *holder = new QWidgetAction(m_popupOI);
    holder->setDefaultWidget(options);
    m_popupOI->addAction(holder);
    // Before the popup opens, its controls take the stored settings, or the inspector's own values
    // without settings; the blockers keep this from writing back into the settings or rebuilding
    // the grid.
    connect(m_tvOI, &TPropertyInspector::OptionsRequested, this, [this](const QPoint &At) {
        {
            const QSignalBlocker b1(m_spinOIRowHeight), b2(m_checkOICategorized);
            m_spinOIRowHeight->setValue(m_shell.appSettings() ? m_shell.appSettings()->PropertyInspectorRowHeight()
                                                              : m_tvOI->RowHeight());
            m_checkOICategorized->setChecked(m_shell.appSettings()
                                                     ? m_shell.appSettings()->PropertyInspectorCategorized()
                                                     : m_tvOI->Categorized());
        }
        m_popupOI->popup(At);
    });
    // The row height applies at once, while the popup stays open, and is stored when settings
    // exist.
    connect(m_spinOIRowHeight, &QSpinBox::valueChanged, this, [this](int Height) {
        m_tvOI->SetRowHeight(Height);
        if (m_shell.appSettings()) m_shell.appSettings()->SetPropertyInspectorRowHeight(Height);
    });
    // The grid is rebuilt because categorizing changes its rows; comboSelectedControlChange keeps
    // the current row where it still exists.
    connect(m_checkOICategorized, &QCheckBox::toggled, this, [this](bool On) {
        m_popupOI->close();
        if (m_shell.appSettings()) m_shell.appSettings()->SetPropertyInspectorCategorized(On);
        m_tvOI->SetCategorized(On);
        comboSelectedControlChange();
    });
}

void DesignerPanel::start()
{
    // A selection the document takes from elsewhere (a replaced project clears it)
    // is shown here too.
    connect(m_shell.document(), &StudioDocument::selectionChanged, this, [this](TBaseToolTipObject *Tip) {
        // select sets m_tip before it sets the document's selection, so the announcement that
        // select itself causes arrives with Tip == m_tip and is ignored here.
        if (Tip != m_tip) select(Tip);
    });
}

void DesignerPanel::setChanged() const { m_shell.document()->setChanged(true); }
QString DesignerPanel::text(const char *Key, const char *English) const { return m_shell.text(Key, English); }

void DesignerPanel::applyInspectorSettings()
{
    // Without application settings the inspector keeps its current row height and categorizing.
    if (!m_shell.appSettings()) return;
    m_tvOI->SetRowHeight(m_shell.appSettings()->PropertyInspectorRowHeight());
    m_tvOI->SetCategorized(m_shell.appSettings()->PropertyInspectorCategorized());
}

// ---- selection ----------------------------------------------------------------------

void DesignerPanel::select(TBaseToolTipObject *Tip)
{
    StudioDocument *document = m_shell.document();
    // Returns only when the document and the designer already agree on Tip; if either differs, the
    // selection is redone.
    if (Tip == document->selection() && Tip == m_tip) return;
    // resetSelectedInfo clears the old tooltip's InDesigner and the combo and sets m_tip to null,
    // which is why m_tip is assigned only after it.
    if (document->selection() || m_tip) resetSelectedInfo();
    // Taken before the document announces it, so that following the announcement
    // finds it done.
    m_tip = Tip;
    document->setSelection(Tip);
    m_panelTipPointerPosition->setEnabled(false);
    // A null Tip leaves the page in its reset state, with the hint shown and the pointer panel
    // disabled.
    if (!Tip) return;
    Tip->InDesigner = true;
    m_tvOI->SetSelectedTooltip(Tip);
    applyInspectorSettings();
    // Combo item i + 1 stands for m_comboControls[i]; item 0 is the tooltip itself.
    const QList<TDesignerControlItem> items = DesignerControlItems(Tip);
    QList<TControl *> pickable;
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        QComboBox *combo = m_comboSelectedControl;
        combo->clear();
        m_comboControls.clear();
        const QString kind = GlobalRegisteredIntroClasses().NameByClass(Tip->metaObject());
        combo->addItem(QStringLiteral("Tool-Tip (%1)").arg(kind));
        for (const TDesignerControlItem &item : items) {
            combo->addItem(item.Text);
            m_comboControls << item.Control;
            pickable << item.Control;
        }
        // Index -1 while filling makes the setCurrentIndex(0) below a real change, so
        // currentIndexChanged fires outside m_filling and builds the inspector for the tooltip;
        // left at 0 by addItem, the later call would emit nothing.
        combo->setCurrentIndex(-1);
    }
    m_surface->SetPickableControls(pickable);
    m_comboSelectedControl->setCurrentIndex(0);
    // Fills the summary and hosts the tooltip's window in the surface.
    updateInfoOfSelected();
}

void DesignerPanel::resetSelectedInfo()
{
    // The frame is taken off before the form it sits on leaves the surface.
    m_surface->SetSelectionToActiveControl(nullptr);
    m_labelSelectedElement->SetFullText(FormatText(text("IDS_40", "Selected: %s"), {text("IDS_56", "(none)")}));
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        m_comboSelectedControl->clear();
        m_comboControls.clear();
    }
    m_tvOI->ClearOITree();
    m_tvOI->SetSelectedTooltip(nullptr);
    if (m_tip) m_tip->InDesigner = false;
    m_surface->HostForm(nullptr);
    m_surface->SetPickableControls({});
    // The dimming label is left out here and gets "(n/a)" below, as updateInfoOfSelected also
    // starts it.
    for (TElidedLabel *l : {m_labelAutoCloseSecs, m_labelTipXY, m_labelTipAudio, m_labelTipAnimation})
        l->SetFullText(QStringLiteral(" "));
    m_scroll->hide();
    m_hint->show();
    m_labelTipDimming->SetFullText(text("IDS_46", "(n/a)"));
    // Cleared last, so that the InDesigner reset above still reaches the old tooltip.
    m_tip = nullptr;
}

QString DesignerPanel::dimmedWindowDescription(TDimWindowType WindowType) const
{
    switch (WindowType) {
    case TDimWindowType::dwtNone: return text("IDS_31", "None");
    case TDimWindowType::dwtRectangle: return text("IDS_33", "Rectangle");
    case TDimWindowType::dwtEllipse: return text("IDS_34", "Ellipse");
    case TDimWindowType::dwtRoundedRectangle: return text("IDS_35", "Rounded Rectangle");
    case TDimWindowType::dwtOctagon: return text("IDS_36", "Octagon");
    case TDimWindowType::dwtCustom: return text("IDS_37", "Custom");
    }
    // Reached only by a value outside the listed cases, giving an empty description.
    return QString();
}

void DesignerPanel::updateInfoOfSelected()
{
    TBaseToolTipObject *tip = m_tip;
    if (!tip) return;
    // Emitted first, so that listeners (the list's row) show the tooltip's current name.
    Q_EMIT infoUpdated(tip);
    m_labelSelectedElement->SetFullText(
            FormatText(text("IDS_42", "Selected: %s (ID: %s)"), {tip->TooltipName(), tip->TooltipID()}));
    m_labelAutoCloseSecs->SetFullText(FormatText(text("IDS_27", "%d sec(s)"), {QString::number(tip->AutoCloseSecs())}));
    const TVeltoraIntroTargetWindowInfo *target = tip->TargetWindowInfo();
    // A tooltip anchored to a window shows the target window's centre or its click point; any
    // other anchor shows the screen centre or the pointer's screen coordinates.
    if (tip->PositionAnchor() == TTipPositionAnchor::PointOfWindow) {
        m_labelTipXY->SetFullText(
                target->CenterOnWindow() || target->PointToWindowCenter()
                        ? text("IDS_23", "Window Center")
                        : FormatText(text("IDS_24", "Window (%d, %d)"), {QString::number(target->WindowClickX()),
                                                                         QString::number(target->WindowClickY())}));
    } else {
        m_labelTipXY->SetFullText(
                tip->ScreenCenter() || tip->PointToScreenCenter()
                        ? text("IDS_25", "Screen Center")
                        : FormatText(text("IDS_26", "Screen (%d, %d)"),
                                     {QString::number(tip->TipPointerLeft()), QString::number(tip->TipPointerTop())}));
    }
    const QString none = text("IDS_56", "(none)");
    const TToolTipAudio *audio = tip->AudioContent();
    // An audio file or text to speech without content shows "(none)", as no audio does.
    switch (audio->UsedAudioType()) {
    case TUsedAudioType::UseNothing: m_labelTipAudio->SetFullText(none); break;
    case TUsedAudioType::UseAudioFile:
        m_labelTipAudio->SetFullText(audio->HasContent() ? audio->FileName() : none);
        break;
    case TUsedAudioType::UseTextToSpeech:
        m_labelTipAudio->SetFullText(audio->HasContent() ? text("IDS_47", "TEXT") : none);
        break;
    }
    switch (tip->Animation()->AnimationType()) {
    case TTipAnimation::None: m_labelTipAnimation->SetFullText(none); break;
    case TTipAnimation::FadeIn: m_labelTipAnimation->SetFullText(text("IDS_50", "Fade In")); break;
    case TTipAnimation::GrowFromTipPoint: m_labelTipAnimation->SetFullText(text("IDS_51", "Grow")); break;
    }
    // The window laid out as a display lays it out at the preview pointer position, so
    // that what was changed (the countdown's seconds on the Next button, a button's
    // text, a font) shows here as it will on screen.
    if (tip->DesignTimePointerPosition() != TTipPointerPosition::None)
        tip->CalculatedTipPointerPosition = tip->DesignTimePointerPosition();
    // Runs every time, with the calculated position taken from the preview position only when one
    // is set.
    tip->AdjustControlsByPointerPosition();
    // The surface, scroll area and hint change only when the container is a TForm; otherwise they
    // stay as they were.
    if (auto *form = qobject_cast<TForm *>(tip->ContainerForm())) {
        m_surface->HostForm(form);
        m_surface->show();
        m_scroll->show();
        m_hint->hide();
    }
    m_labelTipDimming->SetFullText(text("IDS_46", "(n/a)"));
    // Only a tooltip with a class property "DimmedBG" holding a TDimmedDesktopBackground shows ON
    // or OFF and the dimmed window's shape; any other keeps "(n/a)".
    if (const auto p = GetPropInfo(tip, QStringLiteral("DimmedBG"), {TTypeKind::tkClass}))
        if (auto *dim = qobject_cast<TDimmedDesktopBackground *>(GetObjectProp(tip, *p)))
            m_labelTipDimming->SetFullText(
                    QStringLiteral("%1, %2").arg(dim->Active() ? text("IDS_38", "ON") : text("IDS_41", "OFF"),
                                                 dimmedWindowDescription(dim->WindowType())));
    const int pointer = int(tip->DesignTimePointerPosition());
    // Each radio is enabled only for positions the tooltip supports; the blocker keeps toggled
    // quiet while the check follows the tooltip, and the click handler listens to clicked, which
    // setChecked does not emit.
    for (QRadioButton *r : std::as_const(m_pointerRadios)) {
        const int tag = r->property("Tag").toInt();
        r->setEnabled(tip->SupportedTipPointerPositions.Contains(TTipPointerPosition(tag)));
        const QSignalBlocker blocker(r);
        r->setChecked(tag == pointer);
    }
    m_panelTipPointerPosition->setEnabled(true);
}

QObject *DesignerPanel::editingControlForOI() const
{
    const int index = m_comboSelectedControl->currentIndex();
    if (index < 0) return nullptr;
    // Index 0 is the tooltip; index n is m_comboControls[n - 1], and an index past the list or a
    // control deleted since the fill gives null.
    if (index == 0) return m_tip.data();
    return m_comboControls.value(index - 1).data();
}

void DesignerPanel::comboSelectedControlChange()
{
    const int index = m_comboSelectedControl->currentIndex();
    if (index < 0 || !m_tip) return;
    // The current row's path and the scroll position are kept, so that after the rebuild the same
    // property is selected again when the new grid has it, e.g. the Position.X row of the previous
    // control.
    const QString path = TPropertyInspector::RowPath(m_tvOI->currentItem());
    const int scroll = m_tvOI->verticalScrollBar()->value();
    if (index == 0) {
        // The tooltip itself carries no selection frame.
        setSelectionToActiveControl(nullptr);
        m_tvOI->BuildPropertiesGrid(m_tip);
    } else {
        TControl *control = m_comboControls.value(index - 1);
        m_tvOI->BuildPropertiesGrid(control);
        setSelectionToActiveControl(control);
    }
    if (!path.isEmpty())
        if (QTreeWidgetItem *row = m_tvOI->GetOITreeItemByPropPath(path, true)) {
            m_tvOI->setCurrentItem(row);
            m_tvOI->verticalScrollBar()->setValue(scroll);
        }
}

void DesignerPanel::setSelectionToActiveControl(TControl *Control)
{
    TBaseToolTipObject *tip = m_tip;
    // Only a tooltip with a "ShadowEnabled" property that is non-zero gets the shadow switched off
    // and on.
    const auto shadow = tip ? GetPropInfo(tip, QStringLiteral("ShadowEnabled")) : std::nullopt;
    const bool shadowOn = shadow && GetOrdProp(tip, *shadow) != 0;
    // The frame is always removed first, so that a null Control leaves none.
    m_surface->SetSelectionToActiveControl(nullptr);
    if (shadowOn) {
        // Redrawn so that it follows the control's new place.
        SetOrdProp(tip, *shadow, 0);
        SetOrdProp(tip, *shadow, 1);
    }
    if (Control) m_surface->SetSelectionToActiveControl(Control);
}

void DesignerPanel::designerControlClick(TControl *Sender)
{
    setSelectionToActiveControl(nullptr);
    // A control not offered in the combo only loses the frame; otherwise the combo moves to it,
    // e.g. m_comboControls[2] to item 3.
    const qsizetype at = m_comboControls.indexOf(Sender);
    if (at < 0) return;
    // When the combo already shows that control, setCurrentIndex would emit nothing, so the
    // inspector is rebuilt directly to put the frame back on it.
    if (m_comboSelectedControl->currentIndex() == at + 1)
        comboSelectedControlChange();
    else
        m_comboSelectedControl->setCurrentIndex(int(at) + 1);
}

void DesignerPanel::setControlledObjProperty(const QString &Path, double Value)
{
    // Only properties the inspector lists follow the frame.
    QTreeWidgetItem *row = m_tvOI->GetOITreeItemByPropPath(Path);
    // The row found must carry exactly Path.
    if (!row || TPropertyInspector::RowPath(row) != Path) return;
    // The document is marked changed only when the inspector accepted the value.
    if (m_tvOI->SetPropertyByPath(Path, FloatToStrG(Value, 7))) setChanged();
}

void DesignerPanel::selectionActiveControlTrack()
{
    TDesignerSurface *surface = m_surface;
    TControl *control = surface->FramedControl();
    TSelection *frame = surface->Selection();
    // With no framed control nothing is written.
    if (!control) return;
    const QString name = control->Name();
    const QRectF r = frame->BoundsRect();
    // Each value goes from the frame into the inspector first; the frame then takes what the
    // control actually holds, so a value the control adjusts does not leave the frame out of step.
    setControlledObjProperty(name + QStringLiteral(".Position.X"), r.x());
    frame->Position()->SetX(control->Position()->X());
    setControlledObjProperty(name + QStringLiteral(".Position.Y"), r.y());
    frame->Position()->SetY(control->Position()->Y());
    setControlledObjProperty(name + QStringLiteral(".Width"), r.width());
    frame->SetWidth(control->Width());
    setControlledObjProperty(name + QStringLiteral(".Height"), r.height());
    frame->SetHeight(control->Height());
}

void DesignerPanel::onControlTextEditBtnClick(TControl *Control)
{
    TBaseToolTipObject *tip = m_tip;
    const auto textProp = Control ? GetPropInfo(Control, QStringLiteral("Text"), tkStrings()) : std::nullopt;
    // Needs a shown tooltip and a control with a string "Text" property.
    if (!tip || !textProp) return;
    // The tooltip decides whether the control's text is rich, which picks the rich text dialog
    // over the plain one.
    const bool rich = tip->UsedTextFormat(Control);
    const TPropertyDialog dialog =
            FindPropertyDialog(rich ? PropertyDialogKeys::RichText : PropertyDialogKeys::Text, QStringLiteral("Text"));
    if (!dialog) return; // the text editors plug in here
    TPropertyDialogRequest request;
    request.Parent = m_designer->window();
    request.Owner = Control;
    request.Prop = *textProp;
    request.Caption = FormatText(text("IDS_61", "Edit value for \"%s\""), {Control->Name() + QStringLiteral(".Text")});
    // The dialog starts from the text as the tooltip reports it for the control, not from the raw
    // property.
    request.Text = tip->GetVisualControlText(Control);
    // The control's text settings go along only when it has a "TextSettings" property.
    if (const auto settings = GetPropInfo(Control, QStringLiteral("TextSettings")))
        request.TextSettings = GetObjectProp(Control, *settings);
    // A dialog that returns false leaves the text, the summary and the changed mark as they were.
    if (!dialog(request)) return;
    // The new text is set through the tooltip inside the command runner; the summary and the grid
    // are then redrawn to show it and the document is marked changed.
    m_shell.runCommand([&] { tip->SetVisualControlText(Control, request.Text); });
    updateInfoOfSelected();
    comboSelectedControlChange();
    setChanged();
}
