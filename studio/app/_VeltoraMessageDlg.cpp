/*
 * Builds the studio's message box: an icon chosen by the message type, a word-wrapped selectable
 * text, an optional input row and a strip of buttons created from a set of button flags. Each
 * button ends the box with the result mapped to its ordinal. DisplayOurMessageDlg sets the text,
 * type, buttons and default in that order. The buttons take the translated captions loaded in the
 * constructor, and the default is looked up among the buttons already created. fitToMessage sizes
 * the box again each time it goes from hidden to shown. OurMessageDialog wraps a show and then
 * raises the window that was active before.
 */
#include "app/_VeltoraMessageDlg.h"

#include "app/FormBuilding.h"
#include "app/GlyphsLayerManager.h"
#include "app/StudioDialogs.h"
#include "app/StudioIcons.h"
#include "app/StudioLook.h"
#include "app/StudioText.h"
#include "qvLngLnk.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

// Indexed by button ordinal: the result a button of that kind passes to done(). The index matches
// CaptionKeys, CaptionTexts and the bit tested in SetButtons.
const int ButtonModalResults[12] = {6, 7, 1, 2, 3, 4, 5, 12, 13, 14, 9, 8};

namespace {
// Translation keys, with the English texts below as fallbacks, both in ordinal order.
const char *const CaptionKeys[12] = {"strsYes",    "strsNo",  "strsOK",      "strsCancel",   "strsAbort", "strsRetry",
                                     "strsIgnore", "strsAll", "strsNoToAll", "strsYesToAll", "strsHelp",  "strsClose"};
const char *const CaptionTexts[12] = {"Yes",    "No",  "OK",        "Cancel",     "Abort", "Retry",
                                      "Ignore", "All", "No to All", "Yes to All", "Help",  "Close"};
// Every button at least this size; the row of them is centred in a strip as high as
// ButtonStrip at the bottom of a box of at least ClientSize.
constexpr int ButtonWidth = 93, ButtonHeight = 25, ButtonStrip = 34;
constexpr QSize ClientSize(488, 136);
// Around the text: the margin, and the icon with the gap beside it.
constexpr int Margin = 16, IconSize = 48, IconGap = 16;
// Room kept free around the box on its screen, for the frame and the desktop's edges.
constexpr int ScreenRoom = 64;
} // namespace

TFormOurMessageDlg::TFormOurMessageDlg(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    qvGlyphsLayerManager1 = NewNamed<TqvGlyphsLayerManager>(this, "qvGlyphsLayerManager1");
    ImageListMsgIcons = NewNamed<TqvImageList>(this, "ImageListMsgIcons");
    // The glyph images of the four types, by the type's ordinal.
    for (TStudioIcon icon :
         {TStudioIcon::Warning, TStudioIcon::Error, TStudioIcon::Information, TStudioIcon::Confirmation})
        ImageListMsgIcons->Add(StudioIconPixmap(icon, 64, ActiveStudioLook() == 1));
    DefineStudioGlyphLayers(qvGlyphsLayerManager1, ImageListMsgIcons);
    // Layer 0 until FollowMainGlyphs copies the main window's active layer.
    qvGlyphsLayerManager1->SetActiveLayer(0);

    GlyphMsgType = NewNamed<TqvMultiLayerGlyph>(this, "GlyphMsgType");
    GlyphMsgType->setFixedSize(IconSize, IconSize);
    GlyphMsgType->SetLayerManager(qvGlyphsLayerManager1);
    PathWarning = NewNamed<TqvPathDisplay>(this, "PathWarning");
    PathError = NewNamed<TqvPathDisplay>(this, "PathError");
    PathInfo = NewNamed<TqvPathDisplay>(this, "PathInfo");
    PathConfirm = NewNamed<TqvPathDisplay>(this, "PathConfirm");
    const std::pair<TqvPathDisplay *, TStudioIcon> outlines[] = {{PathWarning, TStudioIcon::Warning},
                                                                 {PathError, TStudioIcon::Error},
                                                                 {PathInfo, TStudioIcon::Information},
                                                                 {PathConfirm, TStudioIcon::Confirmation}};
    // The outlines stay hidden; they only supply path data to SetMsgType.
    for (const auto &[path, icon] : outlines) {
        path->SetData(StudioIconPath(icon));
        path->hide();
    }

    LabelMessageText = NewNamed<QLabel>(this, "LabelMessageText");
    LabelMessageText->setWordWrap(true);
    // Selectable so the user can copy the text, such as a file path.
    LabelMessageText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelMessageText->setMinimumWidth(260);
    edInputValue = NewNamed<QLineEdit>(this, "edInputValue");
    LayoutInput = NewNamed<QWidget>(this, "LayoutInput");
    HBox(LayoutInput, {edInputValue}, 0);
    LayoutButtons = NewNamed<QWidget>(this, "LayoutButtons");
    HBox(LayoutButtons, {}, 0, 6);
    auto *strip = new QWidget(this);
    strip->setFixedHeight(ButtonStrip);
    // Splits the strip's spare height around the buttons: (34 - 25) / 2 = 4 above and 5 below.
    const int above = (ButtonStrip - ButtonHeight) / 2;
    HBox(strip, {nullptr, LayoutButtons, nullptr}, 0)
            ->setContentsMargins(0, above, 0, ButtonStrip - ButtonHeight - above);
    QBoxLayout *page = VBox(
            this,
            {HBox(nullptr, {VBox(nullptr, {GlyphMsgType, nullptr}), LabelMessageText}, 0, IconGap), LayoutInput, strip},
            Margin, 8);
    // No bottom margin, since the fixed-height strip supplies the room below the buttons.
    page->setContentsMargins(Margin, Margin, Margin, 0);
    // A first size, before there is a text; setVisible fits the box again.
    fitToMessage();
    connect(edInputValue, &QLineEdit::textChanged, this, &TFormOurMessageDlg::inputChanged);

    Lang = new TVerbalixLinked(this);
    Lang->SetName(QStringLiteral("Verbalix_FormOurMessageDlg"));
    // A language change rebuilds only the caption list; existing buttons keep their captions.
    Lang->OnChangeLanguage = [this](QObject *) { UpdateStrings(); };
    LoadStudioFormTranslations(this, Lang);
    UpdateStrings();
}

QString TFormOurMessageDlg::ButtonCaption(TMsgDlgBtn Button) const
{
    const int i = int(Button);
    // An ordinal outside the loaded captions gives an empty string.
    return i >= 0 && i < FCaptions.size() ? FCaptions.at(i) : QString();
}

void TFormOurMessageDlg::UpdateStrings()
{
    FCaptions.clear();
    for (int i = 0; i < 12; ++i)
        FCaptions.append(StudioText(Lang, QLatin1String(CaptionKeys[i]), QLatin1String(CaptionTexts[i])));
}

void TFormOurMessageDlg::SetTextMessage(const QString &Text)
{
    // Kept for fitToMessage, which measures its words.
    FMessage = Text;
    LabelMessageText->setText(Text);
}

void TFormOurMessageDlg::fitToMessage()
{
    // The fonts of the look, as the box will be shown.
    ensurePolished();
    LabelMessageText->ensurePolished();
    // Every layout of the box again: a nested one keeps what it learnt of the label
    // before it had a text to wrap.
    layout()->invalidate();
    layout()->activate();
    // Without a screen the box has no upper limit, only the minimum client size.
    const QRect available = screen() ? screen()->availableGeometry() : QRect();
    // For example, an available area of 1920 x 1040 leaves 1792 x 912 for the box.
    const QSize most = available.isValid() ? available.size().shrunkBy({ScreenRoom, ScreenRoom, ScreenRoom, ScreenRoom})
                                           : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Margins on both sides plus the icon and its gap: 2 * 16 + 48 + 16 = 96 pixels beside the
    // text.
    const int beside = 2 * Margin + IconSize + IconGap;
    // Wide enough for the buttons and for the widest word (a file path), never wider
    // than the screen; then wider while the wrapped text is taller than the screen.
    int widest = 0;
    for (const QString &word : FMessage.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = qMax(widest, LabelMessageText->fontMetrics().horizontalAdvance(word));
    // The limit never falls below the minimum client width, even on a small screen.
    const int maxWidth = qMax(ClientSize.width(), most.width());
    // One pixel beyond the widest word keeps it on one line; a 600-pixel path gives 96 + 600 + 1 =
    // 697.
    int width = qMin(maxWidth, std::max({ClientSize.width(), minimumSizeHint().width(), beside + widest + 1}));
    while (heightForWidth(width) > most.height() && width < maxWidth) width = qMin(maxWidth, width + width / 8);
    // The height is the wrapped text's need, held between the minimum client height and the
    // screen's room.
    const int height = qBound(ClientSize.height(), heightForWidth(width), qMax(ClientSize.height(), most.height()));
    // A fixed size, so the user cannot resize the box.
    setFixedSize(width, height);
}

void TFormOurMessageDlg::SetMsgType(TMsgDlgType Type)
{
    FMsgType = Type;
    const int t = int(Type);
    // An out-of-range type is still stored but leaves the icon and title unchanged.
    if (t < 0 || t > 3) return;
    static const char *const keys[] = {"IDS_0", "IDS_1", "IDS_2", "IDS_3"};
    static const char *const english[] = {"Warning", "Error", "Information", "Confirmation"};
    const TqvPathDisplay *paths[] = {PathWarning, PathError, PathInfo, PathConfirm};
    GlyphMsgType->SetImageIndex(t);
    GlyphMsgType->SetPathData(paths[t]->Data());
    setWindowTitle(StudioText(Lang, QLatin1String(keys[t]), QLatin1String(english[t])));
}

void TFormOurMessageDlg::SetButtons(TMsgDlgButtons Buttons)
{
    FButtons = Buttons;
    FOKBtn = FCancelBtn = nullptr;
    // The buttons appear in ordinal order, not in any order the caller had in mind; bits 12 and up
    // have no button and are skipped.
    for (int bit = 0; bit < 16; ++bit) {
        if (!(Buttons.Bits() & (quint64(1) << bit)) || bit >= 12) continue;
        const int result = ButtonModalResults[bit];
        // A missing caption gives an empty text.
        auto *button = new QPushButton(FCaptions.value(bit), LayoutButtons);
        // The spaces are removed from the English text, so "No to All" gives "ButtonNotoAll".
        button->setObjectName(
                QStringLiteral("Button%1").arg(QString::fromLatin1(CaptionTexts[bit]).remove(QLatin1Char(' '))));
        // SetDefaultButton finds the default by this property.
        button->setProperty("ModalResult", result);
        // Not auto-default, so only the button SetDefaultButton picks answers Enter.
        button->setAutoDefault(false);
        // Wider only where a translated caption needs it.
        button->setMinimumWidth(ButtonWidth);
        button->setFixedHeight(ButtonHeight);
        LayoutButtons->layout()->addWidget(button);
        // Escape, and the input check through OK, depend on these two pointers.
        if (result == mrCancel) FCancelBtn = button;
        if (result == mrOk) FOKBtn = button;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    }
}

QList<QPushButton *> TFormOurMessageDlg::Buttons() const
{
    // Only the strip's own buttons, and only those SetButtons created.
    return LayoutButtons->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
}

void TFormOurMessageDlg::SetDefaultButton(TMsgDlgBtn DefaultButton)
{
    // When DefaultButton is not in the set, no button becomes default and focus stays where it
    // was.
    const int wanted = ButtonModalResults[int(DefaultButton)];
    for (QPushButton *b : Buttons()) {
        const bool isDefault = b->property("ModalResult").toInt() == wanted;
        b->setDefault(isDefault);
        if (isDefault) b->setFocus();
    }
}

void TFormOurMessageDlg::FollowMainGlyphs()
{
    const TqvGlyphsLayerManager *main = MainGlyphsLayerManager();
    // Without a main manager, the icon keeps its own layer and colours.
    if (!main) return;
    qvGlyphsLayerManager1->SetActiveLayer(main->ActiveLayer());
    // The first vector layer's colours, so the icon looks like every other icon.
    const TGlyphsLayerInfos *from = main->GlyphLayerInfos();
    TGlyphsLayerInfos *to = qvGlyphsLayerManager1->GlyphLayerInfos();
    // Copies the colours of the first SVG-path layer only; the loop stops there.
    for (int i = 0; i < from->Count() && i < to->Count(); ++i) {
        if (from->Items(i)->LayerType() != TGlyphLayerType::gltSVGPath) continue;
        to->Items(i)->SetSVGFill(from->Items(i)->SVGFill());
        to->Items(i)->SetSVGStroke(from->Items(i)->SVGStroke());
        break;
    }
}

void TFormOurMessageDlg::inputChanged()
{
    if (!FOKBtn) return;
    const QString text = edInputValue->text();
    bool ok = true;
    // An empty text fails both checks and disables OK. The float check follows the current
    // locale's decimal separator; with neither flag set, OK stays enabled.
    if (FOnlyInteger)
        text.toLongLong(&ok);
    else if (FOnlyFloat)
        QLocale().toDouble(text, &ok);
    FOKBtn->setEnabled(ok);
}

void TFormOurMessageDlg::setVisible(bool Visible)
{
    // Sized before it is placed, with the text, buttons and rows it shows.
    if (Visible && !isVisible()) fitToMessage();
    QDialog::setVisible(Visible);
}

void TFormOurMessageDlg::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        // Escape answers only through a Cancel button.
        if (FCancelBtn) done(mrCancel);
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TFormOurMessageDlg::closeEvent(QCloseEvent *Event)
{
    // Closing the window counts as Cancel.
    FModalResult = mrCancel;
    QDialog::closeEvent(Event);
}

void TFormOurMessageDlg::done(int Result)
{
    // The close box arrives here as a rejection: it answers Cancel's result.
    FModalResult = Result == QDialog::Rejected ? mrCancel : Result;
    QDialog::done(FModalResult);
}

int DisplayOurMessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton)
{
    // The active window is the parent, so the box opens over it.
    TFormOurMessageDlg form(QApplication::activeWindow());
    form.SetTextMessage(Msg);
    form.SetMsgType(DlgType);
    form.SetButtons(Buttons);
    // Plain messages have no input row.
    form.LayoutInput->hide();
    form.SetDefaultButton(DefaultButton);
    form.FollowMainGlyphs();
    return ExecuteStudioDialog(&form);
}

int OurMessageDialog(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton)
{
    // A QPointer, so the window is left alone if it was deleted while the box was open.
    const QPointer<QWidget> active = QApplication::activeWindow();
    const int result = DisplayOurMessageDlg(Msg, DlgType, Buttons, DefaultButton);
    if (active) {
        active->raise();
        active->activateWindow();
    }
    return result;
}

void OurErrorDlgNoAsk(const QString &Msg)
{
    OurMessageDialog(Msg, TMsgDlgType::mtError, TMsgDlgButtons{TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
}
