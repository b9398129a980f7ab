/*
 * Provides a plain-text memo with a line-number margin inside a dialog that has font, colour,
 * clipboard, search and text-alignment tools. The same form serves as a stand-alone text dialog
 * (SetupStandAlone, ShowTextEditorDialog), as an editing area docked into a host page (DockInto),
 * or as the base of derived forms, which build it through the TDerivedForm constructor.
 * CodeEditorSettingsToUI loads the tools from the text settings or the code editor settings, and
 * UIToCodeEditorSettings writes them back; the BlockCodeEditorSettingUISynch flag stops the tool
 * handlers from writing back while tools are being loaded. Searches run through a function from
 * SearchFunction that is installed in the find settings for the find dialog to call, ending in
 * DoFindInCode.
 */
#include "editors/_VeltoraTextEditor.h"

#include "app/ActionHints.h"
#include "app/FlowLayout.h"
#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioSpinBox.h"
#include "app/StudioText.h"
#include "app/WindowPlacement.h"
#include "app/_VeltoraFindDialog.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraSettings.h"
#include "common/qvPlatformExtensions.h"
#include "controls/Brush.h"
#include "controls/TextSettings.h"
#include "editors/ColorSelection.h"
#include "editors/TextSearch.h"
#include "inspector/InspectorValues.h"
#include "qvLngLnk.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QToolButton>

#include <algorithm>
#include <functional>

// ---- the memo and its line-number margin ------------------------------------------------

class TLineNumberMargin final : public QWidget
{
public:
    // The margin is a child of the memo, laid over the left viewport margin the memo reserves for
    // it.
    explicit TLineNumberMargin(TVLCodeMemo *Memo) : QWidget(Memo), FMemo(Memo) {}

protected:
    // Painting is handed to the memo, which knows the block geometry and the scroll offset.
    void paintEvent(QPaintEvent *Event) override { FMemo->paintLineNumbers(Event); }

private:
    TVLCodeMemo *FMemo;
};

TVLCodeMemo::TVLCodeMemo(QWidget *parent) : TStudioPlainTextEdit(parent)
{
    FLineNumbers = new TLineNumberMargin(this);
    FLineNumbers->setObjectName(QStringLiteral("MemoLineNumbers"));
    // A change in the block count can add a digit, e.g. going from 99 to 100 lines widens the
    // margin.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateLineNumbers(); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &Rect, int Dy) {
        // A scroll moves the margin by the same number of pixels; any other update repaints only
        // the margin rows beside the updated rectangle.
        if (Dy)
            FLineNumbers->scroll(0, Dy);
        else
            FLineNumbers->update(0, Rect.y(), FLineNumbers->width(), Rect.height());
    });
    // Gives the margin its width before any text arrives.
    UpdateLineNumbers();
}

int TVLCodeMemo::LineNumbersWidth(int Lines) const
{
    if (!FLineNumbersVisible) return 0;
    // A negative Lines takes the memo's own block count; qMax makes an empty memo count as one
    // digit.
    const int digits = int(QString::number(qMax(1, Lines < 0 ? blockCount() : Lines)).size());
    // Two spare digit widths plus padding on both sides, e.g. 150 lines with an 8-pixel '8' gives
    // 8 * 5 = 40 pixels plus twice the padding.
    return fontMetrics().horizontalAdvance(QLatin1Char('8')) * (digits + 2) + 2 * LineNumbersPadding;
}

void TVLCodeMemo::SetLineNumbersVisible(bool Visible)
{
    FLineNumbersVisible = Visible;
    // A hidden margin also gets width 0 from LineNumbersWidth, so the viewport margin collapses.
    FLineNumbers->setVisible(Visible);
    UpdateLineNumbers();
}

void TVLCodeMemo::UpdateLineNumbers(int Lines)
{
    const int w = LineNumbersWidth(Lines);
    // The viewport margin sets the space; the margin widget is then placed into exactly that
    // space.
    setViewportMargins(w, 0, 0, 0);
    const QRect r = contentsRect();
    FLineNumbers->setGeometry(r.left(), r.top(), w, r.height());
    FLineNumbers->update();
}

void TVLCodeMemo::resizeEvent(QResizeEvent *Event)
{
    QPlainTextEdit::resizeEvent(Event);
    // The margin keeps its width (set for the line count, or ahead of a fill) and takes
    // the new height. Resizes of the text area come here too: giving the margin its
    // width again from here would undo a width set ahead of a fill.
    const QRect r = contentsRect();
    FLineNumbers->setGeometry(r.left(), r.top(), viewportMargins().left(), r.height());
}

void TVLCodeMemo::changeEvent(QEvent *Event)
{
    QPlainTextEdit::changeEvent(Event);
    // The margin's width follows the font.
    if (Event->type() == QEvent::FontChange) UpdateLineNumbers();
}

void TVLCodeMemo::paintLineNumbers(QPaintEvent *Event)
{
    // Only the rows that overlap the event rectangle are drawn.
    QPainter p(FLineNumbers);
    const QPalette pal = palette();
    p.fillRect(Event->rect(), pal.color(QPalette::Window));
    p.setPen(pal.color(QPalette::PlaceholderText));
    p.setFont(font());
    QTextBlock block = firstVisibleBlock();
    // Block geometry is in document coordinates; adding contentOffset gives viewport pixels, which
    // line up with the margin.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int w = FLineNumbers->width() - LineNumbersPadding;
    // The walk stops at the first block below the painted area.
    while (block.isValid() && top <= Event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        // Blocks that end above the painted area are skipped; a wrapped block is numbered once, on
        // its first line.
        if (block.isVisible() && top + height >= Event->rect().top())
            p.drawText(0, top, w, fontMetrics().height(), Qt::AlignRight, QString::number(block.blockNumber() + 1));
        block = block.next();
        top += height;
    }
}

// ---- the editor form --------------------------------------------------------------------

namespace {
QPointer<TfrmVLTextEditor> &dockedEditor()
{
    // QPointer turns null when the docked editor is destroyed, so readers never get a dangling
    // pointer.
    static QPointer<TfrmVLTextEditor> e;
    return e;
}

} // namespace

QToolButton *NewActionButton(QWidget *Parent, const char *Name, QAction *Action)
{
    // Not the action's own button: its texts are translated as the button's.
    auto *b = NewNamed<QToolButton>(Parent, Name);
    // The button copies the action's text and checkability once; later enabled and checked changes
    // follow through the changed signal.
    b->setText(Action->text());
    b->setCheckable(Action->isCheckable());
    // Clicking the button triggers the action, which toggles a checkable action and runs its
    // handlers.
    QObject::connect(b, &QToolButton::clicked, Action, &QAction::trigger);
    QObject::connect(Action, &QAction::changed, b, [b, Action] {
        b->setEnabled(Action->isEnabled());
        b->setChecked(Action->isChecked());
    });
    ShowActionHint(b, Action);
    return b;
}

TfrmVLTextEditor::TfrmVLTextEditor(QWidget *parent) : TfrmVLTextEditor(parent, TDerivedForm{})
{
    // Only the stand-alone form loads its translations here; derived forms load them after adding
    // their own controls.
    LoadDialogTranslations(true);
}

TfrmVLTextEditor::TfrmVLTextEditor(QWidget *parent, TDerivedForm) : TfrmVLDialogTemplate(parent) { build(); }

TfrmVLTextEditor::~TfrmVLTextEditor()
{
    // The find dialog goes back to the docked editor when it searched this one.
    TFindInCodeSettings *find = StudioAppSettings()->FindInCodeSettings();
    // More than one owner of the token means a function made by SearchFunction is still held, such
    // as the one installed for the find dialog.
    if (FSearchToken && FSearchToken.use_count() > 1) {
        FSearchToken.reset();
        TfrmVLTextEditor *docked = DockedEditor();
        // With no other docked editor, the find settings get an empty function instead.
        find->FindInCodeFunction = docked && docked != this ? docked->SearchFunction() : TFindInCodeFunction();
    }
}

QString TfrmVLTextEditor::text(const char *Key, const char *English) const
{
    // Keys are read as Latin-1; the English text is the fallback when no translation exists.
    return StudioText(Lang, QLatin1String(Key), QString::fromUtf8(English));
}

void TfrmVLTextEditor::build()
{
    // The default size, which the stand-alone dialog later replaces with its stored placement when
    // one exists.
    resize(984, 508);
    // Never so small that its tools, wrapped onto more lines, leave no room for the text
    // or the buttons.
    Veltora::Studio::KeepLeastSizeOnScreen(this, QSize(500, 200), Veltora::Studio::LeastSizeFrom::DesignAndLayout);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    LayoutMainTextEditor = NewNamed<QWidget>(LayoutClient, "LayoutMainTextEditor");
    LayoutTools = NewNamed<QWidget>(LayoutMainTextEditor, "LayoutTools");

    // Each action is added to the editing area, where its shortcut works (see NewEditorAction).
    ActionClipboardCutText = NewEditorAction("ActionClipboardCutText", "Cut", "", "");
    ActionClipboardCopyText = NewEditorAction("ActionClipboardCopyText", "Copy", "", "");
    ActionClipboardPasteText = NewEditorAction("ActionClipboardPasteText", "Paste", "", "");
    ActionSelectAll = NewEditorAction("ActionSelectAll", "Select All", "", "");
    // The memo answers the clipboard keys itself.
    ActionCodeEditorFind = NewEditorAction("ActionCodeEditorFind", "Find", "", "Ctrl+F");
    ActionCodeEditorFindNext = NewEditorAction("ActionCodeEditorFindNext", "Next", "", "F3");
    ActionCodeEditorReplace = NewEditorAction("ActionCodeEditorReplace", "Replace", "", "Ctrl+H");
    ActionAlignLeft = NewEditorAction("ActionAlignLeft", "Left", "", "");
    ActionAlignCenter = NewEditorAction("ActionAlignCenter", "Center", "", "");
    ActionAlignRight = NewEditorAction("ActionAlignRight", "Right", "", "");
    ActionAlignTop = NewEditorAction("ActionAlignTop", "Top", "", "");
    ActionAlignMiddle = NewEditorAction("ActionAlignMiddle", "Middle", "", "");
    ActionAlignBottom = NewEditorAction("ActionAlignBottom", "Bottom", "", "");
    ActionWordWrap = NewEditorAction("ActionWordWrap", "Word Wrap", "", "");
    // These actions show checked states that updateActions takes from the text settings.
    for (QAction *a : {ActionAlignLeft, ActionAlignCenter, ActionAlignRight, ActionAlignTop, ActionAlignMiddle,
                       ActionAlignBottom, ActionWordWrap})
        a->setCheckable(true);

    auto *groupFont = NewNamed<QGroupBox>(LayoutTools, "GroupFont", QStringLiteral("Font"));
    ComboBoxEditorFontName = NewNamed<QComboBox>(groupFont, "ComboBoxEditorFontName");
    ComboBoxEditorFontName->setMinimumWidth(150);
    SpinBoxFontSize = NewNamed<TStudioSpinBox>(groupFont, "SpinBoxFontSize");
    // Sizes are limited to 6..72 points; 12 stands until settings are loaded.
    SpinBoxFontSize->setRange(6, 72);
    SpinBoxFontSize->setValue(12);
    ColorButtonEditorText = NewNamed<TColorButton>(groupFont, "ColorButtonEditorText");
    ColorButtonEditorText->setToolTip(QStringLiteral("Text color|Change the color of the editor's text"));
    HBox(groupFont, {ComboBoxEditorFontName, SpinBoxFontSize, ColorButtonEditorText}, 6, 4);

    auto *groupClipboard = NewNamed<QGroupBox>(LayoutTools, "GroupClipboard", QStringLiteral("Clipboard"));
    HBox(groupClipboard,
         {NewActionButton(groupClipboard, "btClipboardCut", ActionClipboardCutText),
          NewActionButton(groupClipboard, "btClipboardCopy", ActionClipboardCopyText),
          NewActionButton(groupClipboard, "btClipboardPaste", ActionClipboardPasteText),
          NewActionButton(groupClipboard, "btSelectAll", ActionSelectAll)},
         6, 2);

    auto *groupEditor = NewNamed<QGroupBox>(LayoutTools, "GroupEditor", QStringLiteral("Editor"));
    auto *labelBG = NewNamed<QLabel>(groupEditor, "LabelEditorBG", QStringLiteral("Background:"));
    ColorButtonEditorBG = NewNamed<TColorButton>(groupEditor, "ColorButtonEditorBG");
    ColorButtonEditorBG->setToolTip(QStringLiteral("Background color|Change the background color of the editor"));
    // The check box sits in its own widget so that the stand-alone dialog can hide it.
    LayoutShowNumbers = NewNamed<QWidget>(groupEditor, "LayoutShowNumbers");
    ckbShowNumbers = NewNamed<QCheckBox>(LayoutShowNumbers, "ckbShowNumbers", QStringLiteral("Line numbers"));
    ckbShowNumbers->setChecked(true);
    HBox(LayoutShowNumbers, {ckbShowNumbers}, 0);
    HBox(groupEditor, {labelBG, ColorButtonEditorBG, LayoutShowNumbers}, 6, 4);

    auto *groupSearch = NewNamed<QGroupBox>(LayoutTools, "GroupSearch", QStringLiteral("Search"));
    LayoutFindCode = NewNamed<QWidget>(groupSearch, "LayoutFindCode");
    // The drop-down button offers Find, Find Next and Replace as an instant menu beside their
    // buttons.
    btFindDropdown = NewNamed<QToolButton>(LayoutFindCode, "btFindDropdown");
    auto *popup = NewNamed<QMenu>(btFindDropdown, "PopupFind");
    popup->addActions({ActionCodeEditorFind, ActionCodeEditorFindNext, ActionCodeEditorReplace});
    btFindDropdown->setMenu(popup);
    btFindDropdown->setPopupMode(QToolButton::InstantPopup);
    btFindDropdown->setArrowType(Qt::DownArrow);
    btFindDropdown->setToolTip(QStringLiteral("Search|Find, find the next match or replace"));
    HBox(LayoutFindCode, {btFindDropdown}, 0);
    HBox(groupSearch,
         {NewActionButton(groupSearch, "btCodeFind", ActionCodeEditorFind),
          NewActionButton(groupSearch, "btCodeFindNext", ActionCodeEditorFindNext),
          NewActionButton(groupSearch, "btCodeReplace", ActionCodeEditorReplace), LayoutFindCode},
         6, 2);

    // The panel shows only when SetupStandAlone is given text settings to edit.
    PanelTextSettings = NewNamed<QGroupBox>(LayoutTools, "PanelTextSettings", QStringLiteral("Text Settings"));
    auto *labelAlign = NewNamed<QLabel>(PanelTextSettings, "LabelAlign", QStringLiteral("Align:"));
    auto *labelVertical = NewNamed<QLabel>(PanelTextSettings, "LabelVertical", QStringLiteral("Vertical:"));
    HBox(PanelTextSettings,
         {labelAlign, NewActionButton(PanelTextSettings, "btAlignLeft", ActionAlignLeft),
          NewActionButton(PanelTextSettings, "btAlignCenter", ActionAlignCenter),
          NewActionButton(PanelTextSettings, "btAlignRight", ActionAlignRight), labelVertical,
          NewActionButton(PanelTextSettings, "btAlignTop", ActionAlignTop),
          NewActionButton(PanelTextSettings, "btAlignMiddle", ActionAlignMiddle),
          NewActionButton(PanelTextSettings, "btAlignBottom", ActionAlignBottom),
          NewActionButton(PanelTextSettings, "btWordWrap", ActionWordWrap)},
         6, 2);
    PanelTextSettings->hide();

    // The groups wrap onto a second line in a narrow window rather than being squeezed.
    auto *tools = new TFlowLayout(LayoutTools, 6, 4);
    for (QWidget *g : {static_cast<QWidget *>(groupFont), static_cast<QWidget *>(groupClipboard),
                       static_cast<QWidget *>(groupEditor), static_cast<QWidget *>(groupSearch),
                       static_cast<QWidget *>(PanelTextSettings)})
        tools->addWidget(g);

    // Without wrapping, long lines scroll sideways and line numbers match the text's lines.
    MemoProjectSource = NewNamed<TVLCodeMemo>(LayoutMainTextEditor, "MemoProjectSource");
    MemoProjectSource->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("monospace"));
    // The style hint lets font matching pick a fixed-pitch face when no family named "monospace"
    // is installed.
    mono.setStyleHint(QFont::Monospace);
    MemoProjectSource->setFont(mono);
    VBox(LayoutMainTextEditor, {LayoutTools, MemoProjectSource}, 0, 4);
    VBox(LayoutClient, {LayoutMainTextEditor}, 0);

    // ---- handlers ----------------------------------------------------------------------
    connect(MemoProjectSource, &QPlainTextEdit::textChanged, this, [this] { memoChanged(); });
    // Selecting text enables or disables Cut and Copy.
    connect(MemoProjectSource, &QPlainTextEdit::selectionChanged, this, [this] { updateActions(); });
    // A clipboard change enables or disables Paste.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateActions(); });
    connect(ComboBoxEditorFontName, &QComboBox::currentTextChanged, this, [this](const QString &Family) {
        // Changes made while settings load are ignored, and so is the empty text a cleared combo
        // reports.
        if (BlockCodeEditorSettingUISynch || Family.isEmpty()) return;
        QFont f = MemoProjectSource->font();
        f.setFamily(Family);
        MemoProjectSource->setFont(f);
        UIToCodeEditorSettings();
    });
    // Font size edits go to the memo and then to the settings.
    connect(SpinBoxFontSize, &QSpinBox::valueChanged, this, [this](int Size) {
        if (BlockCodeEditorSettingUISynch) return;
        QFont f = MemoProjectSource->font();
        f.setPointSize(Size);
        MemoProjectSource->setFont(f);
        UIToCodeEditorSettings();
    });
    // The colour popup writes each change to its button at once.
    for (QToolButton *button : {ColorButtonEditorText, ColorButtonEditorBG}) {
        auto *b = static_cast<TColorButton *>(button);
        connect(b, &QToolButton::clicked, this, [this, b] { chooseColor(b); });
        connect(b, &TColorButton::ColorChanged, this, [this] {
            if (!BlockCodeEditorSettingUISynch) UIToCodeEditorSettings();
        });
    }
    connect(ckbShowNumbers, &QCheckBox::toggled, this, [this](bool On) {
        if (BlockCodeEditorSettingUISynch) return;
        // The stand-alone dialog never shows line numbers, whatever the box says.
        MemoProjectSource->SetLineNumbersVisible(On && !FStandAlone);
        UIToCodeEditorSettings();
    });
    const auto clipboardAction = [this](QAction *A, void (QPlainTextEdit::*Slot)()) {
        connect(A, &QAction::triggered, this, [this, Slot] {
            // The memo's slot runs only when IsOurMemoFocused says the memo is the target;
            // otherwise the action does nothing.
            if (IsOurMemoFocused()) (MemoProjectSource->*Slot)();
        });
    };
    clipboardAction(ActionClipboardCutText, &QPlainTextEdit::cut);
    clipboardAction(ActionClipboardCopyText, &QPlainTextEdit::copy);
    clipboardAction(ActionClipboardPasteText, &QPlainTextEdit::paste);
    clipboardAction(ActionSelectAll, &QPlainTextEdit::selectAll);
    connect(ActionCodeEditorFind, &QAction::triggered, this, [this] { FindOrReplace(false); });
    connect(ActionCodeEditorReplace, &QAction::triggered, this, [this] { FindOrReplace(true); });
    connect(ActionCodeEditorFindNext, &QAction::triggered, this, [this] { FindNext(); });
    // Horizontal alignment goes to the text settings and to the memo's default text option, so the
    // memo shows it.
    const auto horz = [this](QAction *A, TTextAlign Align, Qt::Alignment Memo) {
        connect(A, &QAction::triggered, this, [this, Align, Memo] {
            // Without text settings there is nothing to align, and the action does nothing.
            if (!FControlTextSettings) return;
            FControlTextSettings->SetHorzAlign(Align);
            QTextOption o = MemoProjectSource->document()->defaultTextOption();
            o.setAlignment(Memo);
            MemoProjectSource->document()->setDefaultTextOption(o);
            updateActions();
        });
    };
    horz(ActionAlignLeft, TTextAlign::Leading, Qt::AlignLeft);
    horz(ActionAlignCenter, TTextAlign::Center, Qt::AlignHCenter);
    horz(ActionAlignRight, TTextAlign::Trailing, Qt::AlignRight);
    const auto vert = [this](QAction *A, TTextAlign Align) {
        // Vertical alignment changes only the text settings; the memo shows no vertical alignment.
        connect(A, &QAction::triggered, this, [this, Align] {
            if (!FControlTextSettings) return;
            FControlTextSettings->SetVertAlign(Align);
            updateActions();
        });
    };
    vert(ActionAlignTop, TTextAlign::Leading);
    vert(ActionAlignMiddle, TTextAlign::Center);
    vert(ActionAlignBottom, TTextAlign::Trailing);
    connect(ActionWordWrap, &QAction::triggered, this, [this] {
        if (!FControlTextSettings) return;
        // Word wrap toggles in the settings, and the memo's wrap mode follows the new value.
        FControlTextSettings->SetWordWrap(!FControlTextSettings->WordWrap());
        MemoProjectSource->setLineWrapMode(FControlTextSettings->WordWrap() ? QPlainTextEdit::WidgetWidth
                                                                            : QPlainTextEdit::NoWrap);
        updateActions();
    });
    // The text colour starts as the memo palette's text colour.
    setColorButton(ColorButtonEditorText, MemoProjectSource->palette().color(QPalette::Text).rgba());
    // A background of 0 means the application's base colour, as applyColors reads it.
    setColorButton(ColorButtonEditorBG, 0);
    updateActions();
}

TfrmVLTextEditor *TfrmVLTextEditor::DockedEditor() { return dockedEditor(); }

QAction *TfrmVLTextEditor::NewEditorAction(const char *Name, const char *Caption, const char *Hint,
                                           const char *Shortcut, bool Checkable)
{
    // Shortcuts work while the focus is anywhere in the editing area, docked or not.
    QAction *a = NewNamed<QAction>(LayoutMainTextEditor, Name, QString::fromUtf8(Caption));
    // Empty hint or shortcut strings leave the action without one.
    if (*Hint) a->setToolTip(QString::fromUtf8(Hint));
    if (*Shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(Shortcut)));
    // With WidgetWithChildrenShortcut, e.g. Ctrl+F works while the focus is in the memo or any
    // tool inside the editing area, and not elsewhere in a host window.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    a->setCheckable(Checkable);
    LayoutMainTextEditor->addAction(a);
    return a;
}

void TfrmVLTextEditor::DockInto(QWidget *Host)
{
    FDocked = true;
    // This form becomes the one DockedEditor returns, which destructors of other editors hand the
    // find dialog back to.
    dockedEditor() = this;
    // The whole form moves into the page, not just its editing area: its translation
    // finds its controls among its own children, so the page follows the language.
    // Without its buttons and margins it shows the editing area alone.
    LayoutButtons->hide();
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(0);
    setParent(Host); // a child widget from now on, no longer a window
    if (Host->layout())
        Host->layout()->addWidget(this);
    else
        VBox(Host, {this}, 0);
    // Shows the form as part of the host page.
    show();
}

void TfrmVLTextEditor::keyPressEvent(QKeyEvent *Event)
{
    // Docked, Escape and Enter are the page's keys, not a dialog's answers (and F1 is
    // the main window's): the keys go on to the window.
    if (FDocked) return QWidget::keyPressEvent(Event);
    TfrmVLDialogTemplate::keyPressEvent(Event);
}

TFindInCodeFunction TfrmVLTextEditor::SearchFunction()
{
    // The token is made once per editor, and every function from here holds a copy, which raises
    // its use count.
    if (!FSearchToken) FSearchToken = std::make_shared<int>(0);
    QPointer<TfrmVLTextEditor> self(this);
    return [self, token = FSearchToken](const QString &S, const QString &R, bool Replace, bool All) {
        // Searching after the editor is gone returns false instead of touching a deleted form.
        return self ? self->DoFindInCode(S, R, Replace, All) : false;
    };
}

void TfrmVLTextEditor::SetupStandAlone(const QString &Caption, const QString &Text, const TTextSettings *TextSettings)
{
    setObjectName(QString());
    setWindowTitle(Caption);
    CodeEditorChanged = true;
    {
        // With the signals blocked, filling runs no memoChanged, so the line numbers are updated
        // explicitly further down.
        const QSignalBlocker filling(MemoProjectSource);
        // Positions are those of the text with LF line ends.
        MemoProjectSource->setPlainText(QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    PanelTextSettings->hide();
    FStandAlone = true;
    if (TextSettings) {
        // The editor works on its own copy of the settings, owned by the form;
        // ShowTextEditorDialog copies it back only on OK.
        FControlTextSettings = new TTextSettings(this);
        FControlTextSettings->Assign(TextSettings);
        PanelTextSettings->show();
    }
    CodeEditorSettingsToUI();
    // The dialog opens unchanged, whatever the setup steps set.
    CodeEditorChanged = false;
    UpdateLineNumbers();
    updateActions();
}

QString TfrmVLTextEditor::Text() const { return MemoProjectSource->toPlainText(); }

void TfrmVLTextEditor::showEvent(QShowEvent *Event)
{
    // Docked, the page shows and hides it: no dialog placement, and the selection stays.
    if (FDocked) return QWidget::showEvent(Event);
    // Only the stand-alone dialog hides the line-number box and restores its stored placement.
    if (FStandAlone) {
        LayoutShowNumbers->hide();
        MemoProjectSource->SetLineNumbersVisible(false);
        const TTextEditorSettings *s = StudioAppSettings()->TextEditorSettings();
        // All four stored values being zero, as before any save, passes zeros to PlaceAt.
        if (s->FormLeft() + s->FormTop() + s->FormWidth() + s->FormHeight() != 0)
            PlaceAt(s->FormLeft(), s->FormTop(), s->FormWidth(), s->FormHeight());
        else
            PlaceAt(0, 0, 0, 0);
    }
    TfrmVLDialogTemplate::showEvent(Event);
    // Everything is selected and focused, so typing replaces the whole text.
    MemoProjectSource->selectAll();
    MemoProjectSource->setFocus();
}

void TfrmVLTextEditor::done(int Result)
{
    // The frame's position and the client size, as showing the editor takes them; read
    // before the window leaves the screen, when the window manager still frames it.
    if (FStandAlone && isVisible()) {
        const QRect bounds = Veltora::Studio::NormalFrameBounds(this);
        TTextEditorSettings *s = StudioAppSettings()->TextEditorSettings();
        s->SetFormLeft(bounds.left());
        s->SetFormTop(bounds.top());
        s->SetFormWidth(bounds.width());
        s->SetFormHeight(bounds.height());
    }
    TfrmVLDialogTemplate::done(Result);
}

void TfrmVLTextEditor::memoChanged()
{
    UpdateLineNumbers();
    // OnFirstEdit runs once per change from unchanged to changed, and only when docked.
    if (FDocked && !CodeEditorChanged && OnFirstEdit) OnFirstEdit();
    CodeEditorChanged = true;
}

void TfrmVLTextEditor::UpdateLineNumbers() { MemoProjectSource->UpdateLineNumbers(); }

bool TfrmVLTextEditor::IsOurMemoFocused() const
{
    // Docked, the memo counts as the target while its page is visible, asked of IsCodePageVisible
    // when set and of the memo otherwise; as a dialog, only when it has the focus.
    if (FDocked) return IsCodePageVisible ? IsCodePageVisible() : MemoProjectSource->isVisible();
    return focusWidget() == MemoProjectSource;
}

void TfrmVLTextEditor::updateActions()
{
    // page is false only when docked and the page callback says the page is hidden.
    const bool page = !FDocked || !IsCodePageVisible || IsCodePageVisible();
    const bool selected = MemoProjectSource->textCursor().hasSelection();
    ActionClipboardCutText->setEnabled(selected && page);
    ActionClipboardCopyText->setEnabled(selected && page);
    // Paste needs clipboard text; Cut and Copy need a selection.
    ActionClipboardPasteText->setEnabled(page && !QApplication::clipboard()->text().isEmpty());
    // Find Next needs an earlier search text.
    ActionCodeEditorFindNext->setEnabled(!FLastSearchText.isEmpty());
    const bool settings = FControlTextSettings != nullptr;
    for (QAction *a : {ActionAlignLeft, ActionAlignCenter, ActionAlignRight, ActionAlignTop, ActionAlignMiddle,
                       ActionAlignBottom, ActionWordWrap})
        a->setEnabled(settings);
    // Without text settings, the alignment actions stay disabled and their checked states are left
    // alone.
    if (!settings) return;
    ActionAlignLeft->setChecked(FControlTextSettings->HorzAlign() == TTextAlign::Leading);
    ActionAlignCenter->setChecked(FControlTextSettings->HorzAlign() == TTextAlign::Center);
    ActionAlignRight->setChecked(FControlTextSettings->HorzAlign() == TTextAlign::Trailing);
    ActionAlignTop->setChecked(FControlTextSettings->VertAlign() == TTextAlign::Leading);
    ActionAlignMiddle->setChecked(FControlTextSettings->VertAlign() == TTextAlign::Center);
    ActionAlignBottom->setChecked(FControlTextSettings->VertAlign() == TTextAlign::Trailing);
    ActionWordWrap->setChecked(FControlTextSettings->WordWrap());
}

// ---- settings and controls -----------------------------------------------------------------

void TfrmVLTextEditor::setColorButton(QToolButton *Button, TAlphaColor Color)
{
    if (auto *b = qobject_cast<TColorButton *>(Button)) {
        // Blocking signals keeps the loaded colour from being written back to the settings through
        // ColorChanged.
        const QSignalBlocker block(b);
        b->SetColor(Color);
    }
}

TAlphaColor TfrmVLTextEditor::colorOf(QToolButton *Button) const
{
    const auto *b = qobject_cast<const TColorButton *>(Button);
    // Any other button reads as colour 0.
    return b ? b->Color() : TAlphaColor(0);
}

void TfrmVLTextEditor::chooseColor(QToolButton *Button)
{
    // No popup while settings are being loaded.
    if (BlockCodeEditorSettingUISynch) return;
    DisplayColorButtonColorPopup(Button, true);
}

void TfrmVLTextEditor::applyColors()
{
    QPalette pal = MemoProjectSource->palette();
    const TAlphaColor bg = StudioAppSettings()->CodeEditorSettings()->BackgroundColor();
    // A background of 0 takes the application palette's base colour; any other value is used as
    // stored.
    pal.setColor(QPalette::Base, bg.Value ? ToQColor(bg) : QApplication::palette().color(QPalette::Base));
    pal.setColor(QPalette::Text, ToQColor(colorOf(ColorButtonEditorText)));
    MemoProjectSource->setPalette(pal);
    // Under the studio's style sheet the viewport does not inherit the memo's palette.
    MemoProjectSource->viewport()->setPalette(pal);
    MemoProjectSource->viewport()->update();
}

void TfrmVLTextEditor::CodeEditorSettingsToUI()
{
    BlockCodeEditorSettingUISynch = true;
    // The guard clears the flag on every way out of this method.
    const auto unblock = qScopeGuard([this] { BlockCodeEditorSettingUISynch = false; });
    const TCodeEditorSettings *s = StudioAppSettings()->CodeEditorSettings();
    // The font list is filled once, on first use.
    if (ComboBoxEditorFontName->count() == 0) {
        // Filled on first use: the installed families are no text of the form.
        TStringList fonts;
        TPlatformExtensions::GetSystemFonts(&fonts);
        ComboBoxEditorFontName->addItems(fonts.Lines());
    }
    QFont f = MemoProjectSource->font();
    // With text settings, the font, colour, alignment and wrap come from them; otherwise from the
    // code editor settings.
    if (FControlTextSettings) {
        f.setFamily(FControlTextSettings->Font()->Family());
        SpinBoxFontSize->setValue(int(FControlTextSettings->Font()->Size()));
        // The size passes through the spin box, so it is clamped to 6..72, e.g. a size of 100
        // becomes 72.
        f.setPointSize(SpinBoxFontSize->value());
        setColorButton(ColorButtonEditorText, FControlTextSettings->FontColor());
        QTextOption o = MemoProjectSource->document()->defaultTextOption();
        const TTextAlign h = FControlTextSettings->HorzAlign();
        o.setAlignment(h == TTextAlign::Center     ? Qt::AlignHCenter
                       : h == TTextAlign::Trailing ? Qt::AlignRight
                                                   : Qt::AlignLeft);
        MemoProjectSource->document()->setDefaultTextOption(o);
        MemoProjectSource->setLineWrapMode(FControlTextSettings->WordWrap() ? QPlainTextEdit::WidgetWidth
                                                                            : QPlainTextEdit::NoWrap);
    } else {
        if (!s->FontName().isEmpty()) f.setFamily(s->FontName());
        // Stored sizes of 5 or less keep the memo's current size.
        if (s->FontSize() > 5) f.setPointSize(s->FontSize());
        // A font with no point size (pixel-sized) gives -1, and the box shows 12 instead.
        SpinBoxFontSize->setValue(f.pointSize() > 0 ? f.pointSize() : 12);
        setColorButton(ColorButtonEditorText,
                       s->TextColor().Value ? s->TextColor()
                                            : TAlphaColor(MemoProjectSource->palette().color(QPalette::Text).rgba()));
        ckbShowNumbers->setChecked(s->DisplayLineNumbers());
        // As the box says, in every role but the stand-alone text dialog, which has none.
        MemoProjectSource->SetLineNumbersVisible(!FStandAlone && s->DisplayLineNumbers());
    }
    MemoProjectSource->setFont(f);
    // A generic family ("monospace") shows the installed family it resolves to; the memo keeps
    // the family it was given.
    int shown = ComboBoxEditorFontName->findText(f.family());
    if (shown < 0) shown = ComboBoxEditorFontName->findText(QFontInfo(f).family());
    // If neither family is in the list, -1 clears the selection; the combo handler ignores the
    // empty text it then reports.
    ComboBoxEditorFontName->setCurrentIndex(shown);
    // The background is always the code editor settings' colour, with or without text settings.
    setColorButton(ColorButtonEditorBG, s->BackgroundColor());
    applyColors();
    updateActions();
}

void TfrmVLTextEditor::UIToCodeEditorSettings()
{
    TCodeEditorSettings *s = StudioAppSettings()->CodeEditorSettings();
    const QFont f = MemoProjectSource->font();
    // With text settings, font and text colour go to those settings; line numbers and the global
    // font are left alone.
    if (FControlTextSettings) {
        FControlTextSettings->Font()->SetFamily(f.family());
        FControlTextSettings->Font()->SetSize(float(SpinBoxFontSize->value()));
        FControlTextSettings->SetFontColor(colorOf(ColorButtonEditorText));
    } else {
        s->SetFontName(f.family());
        s->SetFontSize(SpinBoxFontSize->value());
        s->SetTextColor(colorOf(ColorButtonEditorText));
        s->SetDisplayLineNumbers(ckbShowNumbers->isChecked());
    }
    // The background is stored globally in both cases.
    s->SetBackgroundColor(colorOf(ColorButtonEditorBG));
    applyColors();
    UpdateLineNumbers();
}

// ---- the nine operations ------------------------------------------------------------------

int TfrmVLTextEditor::GetSelectionStart() { return MemoProjectSource->textCursor().selectionStart(); }

int TfrmVLTextEditor::GetSelectionLength()
{
    const QTextCursor c = MemoProjectSource->textCursor();
    // Always zero or more, whichever way the selection was made.
    return c.selectionEnd() - c.selectionStart();
}

void TfrmVLTextEditor::SetSelectionStart(int Value)
{
    QTextCursor c = MemoProjectSource->textCursor();
    // Clamped into 0..SourceLength, e.g. 50 in a 20-character text gives 20; any selection
    // collapses.
    c.setPosition(qBound(0, Value, SourceLength()));
    MemoProjectSource->setTextCursor(c);
}

void TfrmVLTextEditor::SetSelectionLength(int Value)
{
    QTextCursor c = MemoProjectSource->textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    // The end is clamped between the start and the text's end, e.g. start 8, Value 5 in a
    // 10-character text selects 8..10; a negative Value leaves an empty selection.
    c.setPosition(qBound(start, start + Value, SourceLength()), QTextCursor::KeepAnchor);
    MemoProjectSource->setTextCursor(c);
    // Scrolls so the selection's end can be seen.
    MemoProjectSource->ensureCursorVisible();
}

void TfrmVLTextEditor::SourceReplace(int Start, int Length, const QString &Text)
{
    QTextCursor c = MemoProjectSource->textCursor();
    // Both ends are clamped into the text; the memo's own cursor is not moved, so callers set the
    // selection afterwards.
    c.setPosition(qBound(0, Start, SourceLength()));
    c.setPosition(qBound(0, Start + Length, SourceLength()), QTextCursor::KeepAnchor);
    c.insertText(Text);
}

// The document counts one more character than the plain text, its final paragraph separator.
int TfrmVLTextEditor::SourceLength() { return MemoProjectSource->document()->characterCount() - 1; }

bool TfrmVLTextEditor::confirmReplace(const QString &SearchText)
{
    // With the option off, every replacement is accepted without asking.
    if (!StudioAppSettings()->FindInCodeSettings()->FindInCodeOptions().Contains(TFindInCodeOption::PropmptOnReplace))
        return true;
    // No and Cancel both count as declined.
    return OurMessageDialog(
                   text("IDS_1", "Replace this occurrence of \"%s\"?").replace(QStringLiteral("%s"), SearchText),
                   TMsgDlgType::mtConfirmation,
                   TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel},
                   TMsgDlgBtn::mbYes) == mrYes;
}

QString TfrmVLTextEditor::SourceText(int Start, int Length) const
{
    QTextCursor c(MemoProjectSource->document());
    const int length = MemoProjectSource->document()->characterCount() - 1;
    c.setPosition(qBound(0, Start, length));
    c.setPosition(qBound(0, Start + Length, length), QTextCursor::KeepAnchor);
    QString text = c.selectedText();
    // As the whole text reads (toPlainText): line and paragraph breaks as "\n".
    for (QChar &ch : text) {
        switch (ch.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xfdd0: // the beginning and end of a frame
        case 0xfdd1: ch = QLatin1Char('\n'); break;
        // A no-break space reads as an ordinary space.
        case QChar::Nbsp: ch = QLatin1Char(' '); break;
        default: break;
        }
    }
    return text;
}

bool TfrmVLTextEditor::DoFindInCode(const QString &SearchText, const QString &ReplaceText, bool Replace,
                                    bool ReplaceAll)
{
    // The search, mode and replacement are kept for Find Next, even when the search text is empty.
    FLastSearchText = SearchText;
    FLastTimeUsedReplace = Replace;
    if (Replace) FLastReplaceText = ReplaceText;
    updateActions();
    if (SearchText.isEmpty()) return false;
    const TFindInCodeOptions options = StudioAppSettings()->FindInCodeSettings()->FindInCodeOptions();
    const bool caseSensitive = options.Contains(TFindInCodeOption::CaseSensitive);

    // Replace All finds every position on one copy of the text, then edits the document.
    if (Replace && ReplaceAll) {
        // The pass reads the text once; the document is edited once, as one undo step.
        const QString source = MemoProjectSource->toPlainText();
        bool found = false;
        TReplaceConfirm confirm;
        if (options.Contains(TFindInCodeOption::PropmptOnReplace))
            confirm = [&](int Pos) {
                found = true;
                SetSelectionStart(Pos);
                SetSelectionLength(int(SearchText.size()));
                return confirmReplace(SearchText);
            };
        QList<int> hits =
                ReplaceAllPositions(source, {GetSelectionStart(), GetSelectionLength()}, SearchText, options, confirm);
        if (hits.isEmpty()) return found;
        // The caret is worked out from the positions before they are replaced.
        const int caret = CaretAfterReplaceAll(hits, int(SearchText.size()), int(ReplaceText.size()));
        ReplaceInDocument(MemoProjectSource->document(), hits, int(SearchText.size()), ReplaceText);
        SetSelectionStart(caret);
        MemoProjectSource->ensureCursorVisible();
        return true;
    }

    // Find and Replace search the document in place, reading only as far as the next match.
    const TTextReader read = [this](int Pos, int Length) { return SourceText(Pos, Length); };
    bool replacedSelection = false;
    const int selLength = GetSelectionLength();
    // A selection that already is the search text, compared with the case option, is replaced
    // first; the search then continues from just after the replacement.
    if (Replace && selLength == SearchText.size() &&
        SameSearchText(SourceText(GetSelectionStart(), selLength), SearchText, caseSensitive)) {
        // A declined replacement found its occurrence: it is not "not found".
        if (!confirmReplace(SearchText)) return true;
        const int start = GetSelectionStart();
        SourceReplace(start, selLength, ReplaceText);
        SetSelectionStart(start + int(ReplaceText.size()));
        replacedSelection = true;
    }
    const int p =
            SearchTextInCode(read, SourceLength(), {GetSelectionStart(), GetSelectionLength()}, SearchText, options);
    // With no further match, the result says whether the selection was replaced.
    if (p < 0) return replacedSelection;
    SetSelectionStart(p);
    SetSelectionLength(int(SearchText.size()));
    // One call replaces at most one occurrence: after replacing the selection, the next match is
    // only selected, for the next Replace to take.
    if (Replace && !replacedSelection && confirmReplace(SearchText)) {
        SourceReplace(p, int(SearchText.size()), ReplaceText);
        // The selection collapses after the new text, e.g. replacing "a" by "bb" at position 4
        // leaves the caret at 6.
        SetSelectionStart(p + int(ReplaceText.size()));
    }
    return true;
}

void TfrmVLTextEditor::ReplaceInDocument(QTextDocument *Document, QList<int> Positions, int Length, const QString &Text)
{
    // From the end, so that the positions still ahead stay where they were; one edit block
    // is one undo step and one change of the document for its views.
    std::sort(Positions.begin(), Positions.end(), std::greater<int>());
    QTextCursor c(Document);
    c.beginEditBlock();
    for (int p : std::as_const(Positions)) {
        c.setPosition(p);
        c.setPosition(p + Length, QTextCursor::KeepAnchor);
        c.insertText(Text);
    }
    c.endEditBlock();
}

// ---- find actions ------------------------------------------------------------------------------

void TfrmVLTextEditor::FindOrReplace(bool ReplaceMode)
{
    // Docked, the code page is brought forward first.
    if (FDocked && OnShowCodePage) OnShowCodePage();
    // The find dialog now searches this editor.
    StudioAppSettings()->FindInCodeSettings()->FindInCodeFunction = SearchFunction();
    // The dialog starts with the selected text.
    DisplayFindInCodeDialog(MemoProjectSource->textCursor().selectedText(), ReplaceMode);
}

void TfrmVLTextEditor::FindNext()
{
    // Nothing has been searched yet, so there is nothing to repeat.
    if (FLastSearchText.isEmpty()) return;
    if (FDocked && OnShowCodePage) OnShowCodePage();
    TFindInCodeSettings *s = StudioAppSettings()->FindInCodeSettings();
    TFindInCodeOptions options = s->FindInCodeOptions();
    // Selected-text-only is cleared in the stored options, so this and later searches cover the
    // whole text.
    options.Exclude(TFindInCodeOption::SelectedTextOnly);
    s->SetFindInCodeOptions(options);
    // Repeats the last search, as a replace if the last one was.
    if (!DoFindInCode(FLastSearchText, FLastTimeUsedReplace ? FLastReplaceText : QString(), FLastTimeUsedReplace,
                      false))
        OurMessageDialog(
                text("IDS_0", "The search text \"%s\" not found!").replace(QStringLiteral("%s"), FLastSearchText),
                TMsgDlgType::mtInformation, TMsgDlgButtons{TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
}

bool ShowTextEditorDialog(const QString &Caption, QString &Text, TTextSettings *TextSettings)
{
    TfrmVLTextEditor form;
    form.SetupStandAlone(Caption, Text, TextSettings);
    if (ExecuteStudioDialog(&form) != TfrmVLDialogTemplate::mrOK) return false;
    Text = form.Text();
    // Text settings are copied back only on OK; a null TextSettings leaves the alignment panel
    // hidden.
    if (TextSettings) TextSettings->Assign(form.ControlTextSettings());
    return true;
}

void RegisterTextEditorForInspector()
{
    RegisterPropertyDialog(PropertyDialogKeys::Text, [](TPropertyDialogRequest &Request) {
        // Settings that are not TTextSettings, or none, open the plain text dialog without the
        // alignment panel.
        return ShowTextEditorDialog(Request.Caption, Request.Text, qobject_cast<TTextSettings *>(Request.TextSettings));
    });
}
