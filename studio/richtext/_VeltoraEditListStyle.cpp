/*
 * Builds the list-style dialog and moves one list level between a TListLevel and its controls.
 * ListLevelToUI fills the controls and keeps the level in FOriginal. After that, each user edit
 * passes through touched, which records the control in FChanged and redraws the preview.
 * UpdatePreview and UIToListLevel both start from a level and overwrite only the fields whose
 * control is in FChanged, so untouched fields keep their values. BlockPreview is set while code
 * fills the controls, so their change signals neither count as edits nor redraw. EditRTFListStyle
 * runs the sequence: load, first preview, modal run, and write-back on OK.
 */
#include "richtext/_VeltoraEditListStyle.h"

#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioText.h"
#include "app/_VeltoraSettings.h"
#include "common/qvPlatformExtensions.h"
#include "editors/ColorSelection.h"
#include "qvLngLnk.h"
#include "richtext/RichTextPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTextEdit>
#include <QTextList>

using namespace RichTextEditing;

namespace {
// Combo box index to list style, in the same order as the items added to popListType; both index
// conversions rely on that order.
const QTextListFormat::Style PopupTypes[] = {QTextListFormat::ListDisc,       QTextListFormat::ListDecimal,
                                             QTextListFormat::ListLowerAlpha, QTextListFormat::ListUpperAlpha,
                                             QTextListFormat::ListLowerRoman, QTextListFormat::ListUpperRoman};

// Lays out label/control pairs as the rows of a new grid owned by Host: the label goes in column 0
// and the control in column 1, with rows numbered from 0 in the order given.
QGridLayout *grid(QWidget *Host, std::initializer_list<std::pair<QWidget *, QWidget *>> Rows)
{
    auto *g = new QGridLayout(Host);
    int r = 0;
    for (const auto &[label, control] : Rows) {
        g->addWidget(label, r, 0);
        g->addWidget(control, r++, 1);
    }
    return g;
}
} // namespace

TfrmVeltoraEditListStyle::TfrmVeltoraEditListStyle(QWidget *parent) : TfrmVLDialogTemplate(parent)
{
    setWindowTitle(QStringLiteral("Edit List Style"));
    resize(578, 381);
    auto *groupList = NewNamed<QGroupBox>(LayoutClient, "GroupList", QStringLiteral("List:"));
    popListType = NewNamed<QComboBox>(groupList, "popListType");
    popListType->addItems({QStringLiteral("Bullet"), QStringLiteral("Decimal"), QStringLiteral("Lower Alpha"),
                           QStringLiteral("Upper Alpha"), QStringLiteral("Lower Roman"),
                           QStringLiteral("Upper Roman")});
    edMarkerFormat = NewNamed<QLineEdit>(groupList, "edMarkerFormat");
    spinStartFrom = NewRangeSpin(groupList, "spinStartFrom", 0, 50000000);
    grid(groupList,
         {{NewNamed<QLabel>(groupList, "LabelType", QStringLiteral("Type:")), popListType},
          {NewNamed<QLabel>(groupList, "LabelMarkerFormat", QStringLiteral("Marker Format:")), edMarkerFormat},
          {NewNamed<QLabel>(groupList, "LabelStartFrom", QStringLiteral("Starts from:")), spinStartFrom}});

    auto *groupFont = NewNamed<QGroupBox>(LayoutClient, "GroupFont", QStringLiteral("Font:"));
    popFontName = NewNamed<QComboBox>(groupFont, "popFontName");
    spinFontSize = NewRangeSpin(groupFont, "spinFontSize", 1, 200);
    ColorButtonFontColor = NewNamed<TColorButton>(groupFont, "ColorButtonFontColor");
    ColorButtonFontColor->setToolTip(QStringLiteral("Marker color|Change the color of the list markers"));
    auto *styles = NewNamed<QWidget>(groupFont, "LayoutFontStyle");
    ckbFontBold = NewNamed<QCheckBox>(styles, "ckbFontBold", QStringLiteral("B"));
    ckbFontItalic = NewNamed<QCheckBox>(styles, "ckbFontItalic", QStringLiteral("I"));
    ckbFontUnderline = NewNamed<QCheckBox>(styles, "ckbFontUnderline", QStringLiteral("U"));
    ckbFontStrikeOut = NewNamed<QCheckBox>(styles, "ckbFontStrikeOut", QStringLiteral("S"));
    HBox(styles, {ckbFontBold, ckbFontItalic, ckbFontUnderline, ckbFontStrikeOut, nullptr}, 0, 6);
    grid(groupFont, {{NewNamed<QLabel>(groupFont, "LabelFontName", QStringLiteral("Name:")), popFontName},
                     {NewNamed<QLabel>(groupFont, "LabelFontSize", QStringLiteral("Size:")), spinFontSize},
                     {NewNamed<QLabel>(groupFont, "LabelFontColor", QStringLiteral("Color:")), ColorButtonFontColor},
                     {NewNamed<QLabel>(groupFont, "LabelFontStyle", QStringLiteral("Style:")), styles}});

    auto *groupIndent = NewNamed<QGroupBox>(LayoutClient, "GroupIndentation", QStringLiteral("Indentation:"));
    spinLeftIndent = NewRangeSpin(groupIndent, "spinLeftIndent", 0, 200);
    spinFirstIndent = NewRangeSpin(groupIndent, "spinFirstIndent", 0, 200);
    grid(groupIndent,
         {{NewNamed<QLabel>(groupIndent, "LabelLeftIndent", QStringLiteral("Left:")), spinLeftIndent},
          {NewNamed<QLabel>(groupIndent, "LabelFirstIndent", QStringLiteral("First Line:")), spinFirstIndent}});

    auto *groupMarker = NewNamed<QGroupBox>(LayoutClient, "GroupMarker", QStringLiteral("Marker:"));
    spinMarkerIndent = NewRangeSpin(groupMarker, "spinMarkerIndent", 0, 200);
    auto *aligns = NewNamed<QWidget>(groupMarker, "LayoutMarkerAlign");
    rbMarkerAlignLeft = NewNamed<QRadioButton>(aligns, "rbMarkerAlignLeft", QStringLiteral("Left"));
    rbMarkerAlignRight = NewNamed<QRadioButton>(aligns, "rbMarkerAlignRight", QStringLiteral("Right"));
    rbMarkerAlignCenter = NewNamed<QRadioButton>(aligns, "rbMarkerAlignCenter", QStringLiteral("Center"));
    HBox(aligns, {rbMarkerAlignLeft, rbMarkerAlignRight, rbMarkerAlignCenter, nullptr}, 0, 6);
    grid(groupMarker,
         {{NewNamed<QLabel>(groupMarker, "LabelMarkerIndent", QStringLiteral("Indent:")), spinMarkerIndent},
          {NewNamed<QLabel>(groupMarker, "LabelMarkerAlign", QStringLiteral("Alignment:")), aligns}});

    auto *labelPreview = NewNamed<QLabel>(LayoutClient, "LabelPreview", QStringLiteral("Preview:"));
    lbMarkerSample = NewNamed<QLabel>(LayoutClient, "lbMarkerSample");
    lbMarkerSample->setTextFormat(Qt::PlainText);
    rvPreview = NewRichTextPreview(LayoutClient, "rvPreview");

    auto *left = new QVBoxLayout;
    FillBox(left, {groupList, groupFont}, 0, 6);
    auto *right = new QVBoxLayout;
    FillBox(right, {groupIndent, groupMarker, labelPreview, lbMarkerSample, rvPreview}, 0, 6);
    auto *columns = new QHBoxLayout(LayoutClient);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // The combo boxes and the line edit use signals that fire only on user action. Spin boxes,
    // check boxes and radio buttons also fire when code sets them, and BlockPreview screens those
    // signals out during loading.
    connect(popListType, &QComboBox::activated, this, [this] { touched(popListType); });
    connect(edMarkerFormat, &QLineEdit::textEdited, this, [this] { touched(edMarkerFormat); });
    connect(popFontName, &QComboBox::activated, this, [this] { touched(popFontName); });
    for (QSpinBox *s : {spinStartFrom, spinFontSize, spinLeftIndent, spinFirstIndent, spinMarkerIndent})
        connect(s, &QSpinBox::valueChanged, this, [this, s] { touched(s); });
    for (QCheckBox *b : {ckbFontBold, ckbFontItalic, ckbFontUnderline, ckbFontStrikeOut})
        connect(b, &QCheckBox::toggled, this, [this, b] { touched(b); });
    // All three radio buttons record the same key, rbMarkerAlignLeft, which UIToListLevel reads
    // for the whole alignment group. A switch toggles two buttons, which only inserts the same key
    // twice.
    for (QRadioButton *b : {rbMarkerAlignLeft, rbMarkerAlignRight, rbMarkerAlignCenter})
        connect(b, &QRadioButton::toggled, this, [this] { touched(rbMarkerAlignLeft); });
    // Clicking only opens the colour popup; the colour counts as edited when ColorChanged fires.
    connect(ColorButtonFontColor, &QToolButton::clicked, this,
            [this] { DisplayColorButtonColorPopup(ColorButtonFontColor, true); });
    connect(ColorButtonFontColor, &TColorButton::ColorChanged, this, [this] { touched(ColorButtonFontColor); });
    LoadDialogTranslations(false);
}

// An index outside PopupTypes, such as -1 when nothing is selected, falls back to ListDisc.
QTextListFormat::Style TfrmVeltoraEditListStyle::PopupIndexToListType() const
{
    const int i = popListType->currentIndex();
    return i >= 0 && i < int(std::size(PopupTypes)) ? PopupTypes[i] : QTextListFormat::ListDisc;
}

// A style missing from PopupTypes, such as ListCircle, leaves the current index unchanged.
// Level.Type is then written back only if the user picks a type.
void TfrmVeltoraEditListStyle::ListTypeToPopupIndex(QTextListFormat::Style ListType)
{
    for (int i = 0; i < int(std::size(PopupTypes)); ++i)
        if (PopupTypes[i] == ListType) popListType->setCurrentIndex(i);
}

// Ignored while BlockPreview is set, so values filled in by code are not recorded as user changes.
void TfrmVeltoraEditListStyle::touched(QWidget *Control)
{
    if (BlockPreview) return;
    FChanged.insert(Control);
    UpdatePreview();
}

void TfrmVeltoraEditListStyle::ListLevelToUI(const TListLevel &Level)
{
    // Filling the controls below fires their valueChanged and toggled signals. The scope guard
    // clears BlockPreview on every way out of this method, so later user edits are recorded again.
    BlockPreview = true;
    const auto unblock = qScopeGuard([this] { BlockPreview = false; });
    FOriginal = Level;
    FChanged.clear();
    // The sample items go only into an empty document, so loading a level again keeps a single
    // copy. The two items are made into one bulleted list, which UpdatePreview restyles later.
    if (rvPreview->document()->isEmpty()) {
        // Filled here, not at creation: the sample is a keyed text, not the preview's own.
        const QTextCharFormat sample = PreviewTextFormat();
        QTextCursor c(rvPreview->document());
        c.insertText(StudioText(Lang, QStringLiteral("IDS_0"), QStringLiteral("Sample list item 1")), sample);
        c.insertBlock();
        c.insertText(StudioText(Lang, QStringLiteral("IDS_1"), QStringLiteral("Sample list item 2")), sample);
        c.select(QTextCursor::Document);
        c.createList(NewListFormat(TEditCommand::PARA_LIST_BULLETS, QStringLiteral("Arial"), 12));
    }
    // System fonts are loaded into the combo only on the first call.
    if (popFontName->count() == 0) {
        TStringList fonts;
        TPlatformExtensions::GetSystemFonts(&fonts);
        popFontName->addItems(fonts.Lines());
    }
    ListTypeToPopupIndex(Level.Type);
    spinStartFrom->setValue(Level.StartFrom);
    edMarkerFormat->setText(Level.FormatString);
    // A font name missing from the list leaves the combo's current entry shown. FontName is
    // written back only if the user picks a font, or changes the size while the level has no font
    // name.
    const int font = popFontName->findText(Level.FontName);
    if (font >= 0) popFontName->setCurrentIndex(font);
    spinFontSize->setValue(Level.FontSize);
    // An invalid QColor in the level shows as black in the button.
    ColorButtonFontColor->SetColor(Level.FontColor.isValid() ? TAlphaColor(Level.FontColor.rgba())
                                                             : TAlphaColor(TAlphaColors::Black));
    ckbFontBold->setChecked(Level.Bold);
    ckbFontItalic->setChecked(Level.Italic);
    ckbFontUnderline->setChecked(Level.Underline);
    ckbFontStrikeOut->setChecked(Level.StrikeOut);
    spinLeftIndent->setValue(Level.LeftIndent);
    spinFirstIndent->setValue(Level.FirstIndent);
    spinMarkerIndent->setValue(Level.MarkerIndent);
    rbMarkerAlignLeft->setChecked(Level.MarkerAlignment == 0);
    rbMarkerAlignRight->setChecked(Level.MarkerAlignment == 1);
    rbMarkerAlignCenter->setChecked(Level.MarkerAlignment == 2);
}

void TfrmVeltoraEditListStyle::UIToListLevel(TListLevel &Level) const
{
    const auto changed = [this](QWidget *W) { return FChanged.contains(W); };
    if (changed(popListType)) Level.Type = PopupIndexToListType();
    if (changed(edMarkerFormat)) Level.FormatString = edMarkerFormat->text();
    if (changed(spinStartFrom)) Level.StartFrom = spinStartFrom->value();
    if (changed(popFontName)) Level.FontName = popFontName->currentText();
    // A size without a face name is completed with the combo's current font. For example, a level
    // with an empty FontName whose size the user sets to 14 also gets FontName from popFontName.
    if (changed(spinFontSize)) {
        Level.FontSize = spinFontSize->value();
        if (Level.FontName.isEmpty()) Level.FontName = popFontName->currentText();
    }
    if (changed(ColorButtonFontColor)) Level.FontColor = ToQColor(ColorButtonFontColor->Color());
    if (changed(ckbFontBold)) Level.Bold = ckbFontBold->isChecked();
    if (changed(ckbFontItalic)) Level.Italic = ckbFontItalic->isChecked();
    if (changed(ckbFontUnderline)) Level.Underline = ckbFontUnderline->isChecked();
    if (changed(ckbFontStrikeOut)) Level.StrikeOut = ckbFontStrikeOut->isChecked();
    if (changed(spinLeftIndent)) Level.LeftIndent = spinLeftIndent->value();
    if (changed(spinFirstIndent)) Level.FirstIndent = spinFirstIndent->value();
    if (changed(spinMarkerIndent)) Level.MarkerIndent = spinMarkerIndent->value();
    // rbMarkerAlignLeft stands for the whole alignment group. If no button is checked,
    // MarkerAlignment keeps its value.
    if (changed(rbMarkerAlignLeft)) {
        if (rbMarkerAlignLeft->isChecked())
            Level.MarkerAlignment = 0;
        else if (rbMarkerAlignRight->isChecked())
            Level.MarkerAlignment = 1;
        else if (rbMarkerAlignCenter->isChecked())
            Level.MarkerAlignment = 2;
    }
}

void TfrmVeltoraEditListStyle::UpdatePreview()
{
    if (BlockPreview) return;
    // Starts from FOriginal, not from the controls, so fields the user has not touched keep their
    // loaded values in the preview as well.
    TListLevel l = FOriginal;
    UIToListLevel(l);
    // The list is taken from the preview's first block. If that block belongs to no list, only the
    // marker label is updated.
    QTextList *list = rvPreview->document()->begin().textList();
    if (list) {
        QTextListFormat f = list->format();
        SetListLevel(f, l);
        list->setFormat(f);
    }
    // Disc, circle and square are bullet styles; every other style counts as numbered.
    const bool numbered = l.Type != QTextListFormat::ListDisc && l.Type != QTextListFormat::ListCircle &&
                          l.Type != QTextListFormat::ListSquare;
    // A StartFrom below 2 shows markers from 1. For example, StartFrom 0 gives markers for 1 and
    // 2, and StartFrom 5 gives markers for 5 and 6.
    const int first = l.StartFrom > 1 ? l.StartFrom : 1;
    QStringList markers;
    for (int n : {first, first + 1})
        markers.append(numbered ? MarkerText(l.FormatString, ListNumberText(l.Type, n)) : l.FormatString);
    lbMarkerSample->setText(markers.join(QStringLiteral("   ")));
}

// The first preview is drawn explicitly because ListLevelToUI blocks it. On Cancel, Level is left
// untouched.
bool EditRTFListStyle(TListLevel &Level, QWidget *Parent)
{
    TfrmVeltoraEditListStyle form(Parent);
    form.ListLevelToUI(Level);
    form.UpdatePreview();
    if (ExecuteStudioDialog(&form) != TfrmVLDialogTemplate::mrOK) return false;
    form.UIToListLevel(Level);
    return true;
}
