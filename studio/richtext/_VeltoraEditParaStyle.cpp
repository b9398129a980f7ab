/*
 * Builds the paragraph-style dialog and moves a QTextBlockFormat between its controls.
 * ParaInfoToUI fills the controls and keeps the format in FOriginal, while BlockPreview hides the
 * change signals this causes. Each later user edit goes through touched into FChanged and redraws
 * the preview. UIToParaInfo writes only the properties whose control is in FChanged, and can
 * report their QTextFormat property ids through Written. EditRTFParaStyle loads the format, draws
 * the first preview, runs the dialog modally and writes back only on OK.
 */
#include "richtext/_VeltoraEditParaStyle.h"

#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/_VeltoraSettings.h"
#include "editors/ColorSelection.h"
#include "richtext/RichTextDocument.h"
#include "richtext/RichTextEditing.h"
#include "richtext/RichTextPreview.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>

namespace {
// Line spacing as a percentage. A proportional height of 150 gives 150; single, fixed and other
// height types all show as 100.
int lineSpacingOf(const QTextBlockFormat &F)
{
    return F.lineHeightType() == QTextBlockFormat::ProportionalHeight ? qRound(F.lineHeight()) : 100;
}
} // namespace

TfrmVeltoraEditParaStyle::TfrmVeltoraEditParaStyle(QWidget *parent) : TfrmVLDialogTemplate(parent)
{
    setWindowTitle(QStringLiteral("Edit Paragraph Style"));
    resize(581, 321);
    auto *groupIndent = NewNamed<QGroupBox>(LayoutClient, "GroupIndentation", QStringLiteral("Indentation:"));
    // A first line may also hang out to the left of the paragraph.
    spinLeftIndent = NewRangeSpin(groupIndent, "spinLeftIndent", 0, 200);
    spinFirstIndent = NewRangeSpin(groupIndent, "spinFirstIndent", -200, 200);
    SpinRightIndent = NewRangeSpin(groupIndent, "SpinRightIndent", 0, 200);
    auto *gi = new QGridLayout(groupIndent);
    gi->addWidget(NewNamed<QLabel>(groupIndent, "LabelLeftIndent", QStringLiteral("Left:")), 0, 0);
    gi->addWidget(spinLeftIndent, 0, 1);
    gi->addWidget(NewNamed<QLabel>(groupIndent, "LabelFirstIndent", QStringLiteral("First Line:")), 1, 0);
    gi->addWidget(spinFirstIndent, 1, 1);
    gi->addWidget(NewNamed<QLabel>(groupIndent, "LabelRightIndent", QStringLiteral("Right:")), 2, 0);
    gi->addWidget(SpinRightIndent, 2, 1);

    auto *groupSpacing = NewNamed<QGroupBox>(LayoutClient, "GroupSpacing", QStringLiteral("Spacing:"));
    // A percentage from 50 to 1000. A loaded proportional height outside this range, such as 30,
    // is clamped by the spin box to 50.
    spinLineSpacing = NewRangeSpin(groupSpacing, "spinLineSpacing", 50, 1000);
    spinSpaceBefore = NewRangeSpin(groupSpacing, "spinSpaceBefore", 0, 200);
    spinSpaceAfter = NewRangeSpin(groupSpacing, "spinSpaceAfter", 0, 200);
    auto *gs = new QGridLayout(groupSpacing);
    gs->addWidget(NewNamed<QLabel>(groupSpacing, "LabelLineSpacing", QStringLiteral("Line spacing, %:")), 0, 0);
    gs->addWidget(spinLineSpacing, 0, 1);
    gs->addWidget(NewNamed<QLabel>(groupSpacing, "LabelSpaceBefore", QStringLiteral("Space before, px:")), 1, 0);
    gs->addWidget(spinSpaceBefore, 1, 1);
    gs->addWidget(NewNamed<QLabel>(groupSpacing, "LabelSpaceAfter", QStringLiteral("Space after, px:")), 2, 0);
    gs->addWidget(spinSpaceAfter, 2, 1);

    auto *groupOther = NewNamed<QGroupBox>(LayoutClient, "GroupOther", QStringLiteral("Other:"));
    // Each alignment button is checkable and tagged with GroupName "Align". PressButtonInGroup
    // uses that tag to find the other buttons to uncheck.
    const auto alignButton = [groupOther](const char *Name, const char *Text, const char *Hint) {
        auto *b = NewNamed<QToolButton>(groupOther, Name);
        b->setText(QString::fromUtf8(Text));
        b->setToolTip(QString::fromUtf8(Hint));
        b->setCheckable(true);
        b->setProperty("GroupName", QStringLiteral("Align"));
        return b;
    };
    // The hints of the rich-text editor's alignment commands.
    sbAlignLeft = alignButton("sbAlignLeft", "Left", "Left|Align text on left side");
    sbAlignCenter = alignButton("sbAlignCenter", "Center", "Center|Align text on center");
    sbAlignRight = alignButton("sbAlignRight", "Right", "Right|Align text on right side");
    sbAlignJustify = alignButton(
            "sbAlignJustify", "Justify",
            "Justify|Align text to both left and right margin, adding extra space between words as necessary");
    ColorButtonParagraph = NewNamed<TColorButton>(groupOther, "ColorButtonParagraph");
    ColorButtonParagraph->setToolTip(
            QStringLiteral("Paragraph background color|Change the background color of the selected paragraphs"));
    edTabs = NewNamed<QLineEdit>(groupOther, "edTabs");
    auto *go = new QGridLayout(groupOther);
    go->addWidget(NewNamed<QLabel>(groupOther, "LabelAlign", QStringLiteral("Align:")), 0, 0);
    // Two by two, so that the three groups stand side by side in the dialog's width.
    auto *buttons = new QGridLayout;
    buttons->setSpacing(2);
    buttons->addWidget(sbAlignLeft, 0, 0);
    buttons->addWidget(sbAlignCenter, 0, 1);
    buttons->addWidget(sbAlignRight, 1, 0);
    buttons->addWidget(sbAlignJustify, 1, 1);
    for (QToolButton *b : {sbAlignLeft, sbAlignCenter, sbAlignRight, sbAlignJustify})
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    go->addLayout(buttons, 0, 1);
    go->addWidget(NewNamed<QLabel>(groupOther, "LabelColor", QStringLiteral("Color:")), 1, 0);
    go->addWidget(ColorButtonParagraph, 1, 1, Qt::AlignLeft);
    go->addWidget(NewNamed<QLabel>(groupOther, "LabelTabs", QStringLiteral("Tabs:")), 2, 0);
    go->addWidget(edTabs, 2, 1);

    auto *labelPreview = NewNamed<QLabel>(LayoutClient, "LabelPreview", QStringLiteral("Preview:"));
    rvPreview = NewRichTextPreview(LayoutClient, "rvPreview");

    auto *top = new QHBoxLayout;
    FillBox(top, {groupIndent, groupSpacing, groupOther}, 0, 8);
    VBox(LayoutClient, {top, labelPreview, rvPreview}, 0, 6);

    for (QSpinBox *s :
         {spinLeftIndent, spinFirstIndent, SpinRightIndent, spinLineSpacing, spinSpaceBefore, spinSpaceAfter})
        connect(s, &QSpinBox::valueChanged, this, [this, s] { touched(s); });
    // A click presses the button exclusively, then records sbAlignLeft, the single key that
    // UIToParaInfo checks for all four alignment buttons.
    for (QToolButton *b : {sbAlignLeft, sbAlignCenter, sbAlignRight, sbAlignJustify})
        connect(b, &QToolButton::clicked, this, [this, b] {
            PressButtonInGroup(b);
            touched(sbAlignLeft);
        });
    connect(ColorButtonParagraph, &QToolButton::clicked, this,
            [this] { DisplayColorButtonColorPopup(ColorButtonParagraph, true); });
    connect(ColorButtonParagraph, &TColorButton::ColorChanged, this, [this] { touched(ColorButtonParagraph); });
    connect(edTabs, &QLineEdit::textEdited, this, [this] { touched(edTabs); });
    LoadDialogTranslations(false);
}

void TfrmVeltoraEditParaStyle::touched(QWidget *Control)
{
    // Ignored while BlockPreview is set, so values filled in by code are not recorded as user
    // changes.
    if (BlockPreview) return;
    FChanged.insert(Control);
    UpdatePreview();
}

void TfrmVeltoraEditParaStyle::ParaInfoToUI(const QTextBlockFormat &ParaInfo)
{
    // Setting the spin boxes below fires valueChanged. The scope guard clears BlockPreview on
    // every way out, so later user edits count again.
    BlockPreview = true;
    const auto unblock = qScopeGuard([this] { BlockPreview = false; });
    FOriginal = ParaInfo;
    FChanged.clear();
    // Sample text is added only while the preview is empty, so loading again keeps a single copy.
    if (rvPreview->document()->isEmpty())
        QTextCursor(rvPreview->document())
                .insertText(QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit. "),
                            PreviewTextFormat());
    // Margins and indents are real numbers in the format and are rounded to the spin boxes'
    // integers. Values beyond a spin box's range are clamped.
    spinLeftIndent->setValue(qRound(ParaInfo.leftMargin()));
    spinFirstIndent->setValue(qRound(ParaInfo.textIndent()));
    SpinRightIndent->setValue(qRound(ParaInfo.rightMargin()));
    spinLineSpacing->setValue(lineSpacingOf(ParaInfo));
    spinSpaceBefore->setValue(qRound(ParaInfo.topMargin()));
    spinSpaceAfter->setValue(qRound(ParaInfo.bottomMargin()));
    // Only the horizontal bits decide which button is pressed, and no horizontal flag counts as
    // left. Any other combination, such as one including AlignAbsolute, presses none and leaves
    // the buttons as they were.
    const Qt::Alignment h = ParaInfo.alignment() & Qt::AlignHorizontal_Mask;
    QToolButton *pressed = h == Qt::AlignHCenter                                   ? sbAlignCenter
                           : h == Qt::AlignRight || h == Qt::AlignTrailing         ? sbAlignRight
                           : h == Qt::AlignJustify                                 ? sbAlignJustify
                           : h == Qt::AlignLeft || h == Qt::AlignLeading || h == 0 ? sbAlignLeft
                                                                                   : nullptr;
    if (pressed) PressButtonInGroup(pressed);
    // No background brush loads as colour value 0. Its zero alpha byte is read back by
    // UIToParaInfo as no background.
    ColorButtonParagraph->SetColor(ParaInfo.background().style() == Qt::NoBrush
                                           ? TAlphaColor(0)
                                           : TAlphaColor(ParaInfo.background().color().rgba()));
    edTabs->setText(RichTextEditing::TabsToString(ParaInfo.tabPositions()));
}

void TfrmVeltoraEditParaStyle::UIToParaInfo(QTextBlockFormat &ParaInfo, QList<int> *Written) const
{
    // Each control the user changed, with the properties it writes.
    const auto changed = [this, Written](QWidget *W, std::initializer_list<int> Properties) {
        if (!FChanged.contains(W)) return false;
        if (Written) Written->append(Properties);
        return true;
    };
    if (changed(spinLeftIndent, {QTextFormat::BlockLeftMargin})) ParaInfo.setLeftMargin(spinLeftIndent->value());
    if (changed(spinFirstIndent, {QTextFormat::TextIndent})) ParaInfo.setTextIndent(spinFirstIndent->value());
    if (changed(SpinRightIndent, {QTextFormat::BlockRightMargin})) ParaInfo.setRightMargin(SpinRightIndent->value());
    // A single-height format becomes proportional so that the percentage applies; any other height
    // type keeps its type and takes the spin value under it. For example, single height with 150
    // set becomes ProportionalHeight 150.
    if (changed(spinLineSpacing, {QTextFormat::LineHeight, QTextFormat::LineHeightType})) {
        const int type = ParaInfo.lineHeightType() == QTextBlockFormat::SingleHeight
                                 ? QTextBlockFormat::ProportionalHeight
                                 : ParaInfo.lineHeightType();
        ParaInfo.setLineHeight(spinLineSpacing->value(), type);
    }
    if (changed(spinSpaceBefore, {QTextFormat::BlockTopMargin})) ParaInfo.setTopMargin(spinSpaceBefore->value());
    if (changed(spinSpaceAfter, {QTextFormat::BlockBottomMargin})) ParaInfo.setBottomMargin(spinSpaceAfter->value());
    // sbAlignLeft is the key for all four alignment buttons.
    if (changed(sbAlignLeft, {QTextFormat::BlockAlignment})) ParaInfo.setAlignment(ButtonsToAlignment());
    if (changed(ColorButtonParagraph, {QTextFormat::BackgroundBrush})) {
        const TAlphaColor c = ColorButtonParagraph->Color();
        // Only the alpha byte decides. A colour whose top byte is 0 clears the background, and any
        // other alpha sets it.
        if (c.Value >> 24)
            ParaInfo.setBackground(ToQColor(c));
        else
            ParaInfo.clearBackground();
    }
    if (changed(edTabs, {QTextFormat::TabPositions})) {
        // The format's current tab list is passed to StringToTabs along with the edited text, and
        // the resulting list replaces the format's tabs.
        QList<QTextOption::Tab> tabs = ParaInfo.tabPositions();
        RichTextEditing::StringToTabs(edTabs->text(), tabs);
        ParaInfo.setTabPositions(tabs);
    }
}

// Checked buttons are tested in the order left, right, center. With none checked, the result is
// justify.
Qt::Alignment TfrmVeltoraEditParaStyle::ButtonsToAlignment() const
{
    if (sbAlignLeft->isChecked()) return Qt::AlignLeft;
    if (sbAlignRight->isChecked()) return Qt::AlignRight;
    if (sbAlignCenter->isChecked()) return Qt::AlignHCenter;
    return Qt::AlignJustify;
}

// Other buttons are matched by GroupName ignoring case, and buttons with another group or none are
// left alone. setChecked fires no clicked signal, so this does not re-enter the click handler.
void TfrmVeltoraEditParaStyle::PressButtonInGroup(QToolButton *Button)
{
    Button->setChecked(true);
    const QString group = Button->property("GroupName").toString();
    for (QToolButton *b : findChildren<QToolButton *>())
        if (b != Button && b->property("GroupName").toString().compare(group, Qt::CaseInsensitive) == 0)
            b->setChecked(false);
}

// Rebuilds the format from FOriginal plus the changed controls and applies it to every block of
// the preview.
void TfrmVeltoraEditParaStyle::UpdatePreview()
{
    if (BlockPreview) return;
    QTextBlockFormat f = FOriginal;
    UIToParaInfo(f);
    QTextCursor c(rvPreview->document());
    c.select(QTextCursor::Document);
    c.setBlockFormat(f);
}

// The first preview is drawn explicitly because ParaInfoToUI blocks it. ParaInfo and Written
// change only on OK.
bool EditRTFParaStyle(QTextBlockFormat &ParaInfo, QWidget *Parent, QList<int> *Written)
{
    TfrmVeltoraEditParaStyle form(Parent);
    form.ParaInfoToUI(ParaInfo);
    form.UpdatePreview();
    if (ExecuteStudioDialog(&form) != TfrmVLDialogTemplate::mrOK) return false;
    form.UIToParaInfo(ParaInfo, Written);
    return true;
}
