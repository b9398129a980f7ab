/*
 * Rich-text editing form built on the studio's text editor form. It hides the inherited memo and
 * settings panel, takes over the inherited font, clipboard and find controls, and adds a
 * TRichTextEdit with character, paragraph, insert and document tool groups and a context menu.
 * Action handlers run through guarded and change the document through ApplyTextCommand,
 * PerformRTFParaStyleAction and the RichTextEditing helpers. Caret, selection and content signals
 * feed TextStyleToUI, ParaStyleToUI and ListStateToUI; these set FIgnoreChanges while they write
 * the controls, so the controls' change signals do not apply the values back. ShowRTFEditor loads
 * the stored encoded text, runs the form and returns the re-encoded text, and is registered as the
 * inspector's rich-text property dialog.
 */
#include "richtext/_VeltoraRTFEditor.h"

#include "app/FileFilters.h"
#include "app/FlowLayout.h"
#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioSpinBox.h"
#include "app/StudioText.h"
#include "app/WriteRefusal.h"
#include "app/_VeltoraFindDialog.h"
#include "app/_VeltoraMessageDlg.h"
#include "common/_VeltoraCommonUtils.h"
#include "common/qvPlatformExtensions.h"
#include "editors/ColorSelection.h"
#include "editors/TextSearch.h"
#include "inspector/InspectorValues.h"
#include "qvLngLnk.h"
#include "richtext/RichTextDocument.h"
#include "richtext/_VeltoraEditListStyle.h"
#include "richtext/_VeltoraEditParaStyle.h"
#include "richtext/_VeltoraInsertURL.h"
#include "richtext/formats/RichTextFileFormat.h"
#include "rtl/FileWrite.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

// Warnings for paste data and stored text that cannot be read, and for exceptions caught by
// guarded.
Q_LOGGING_CATEGORY(lcRTFEditor, "veltora.studio.richtext")

using namespace RichTextEditing;

// ---- the editing area ------------------------------------------------------------------------

TRichTextEdit::TRichTextEdit(QWidget *parent) : TRichTextArea(parent)
{
    // The edit's parent owns the TRichTextDocument, and the RichTextEditing read and write helpers
    // work on it.
    setDocument(new TRichTextDocument(this));
    document()->setDocumentMargin(5);
    setAcceptRichText(true);
    SetDefaultTextStyle();
}

void TRichTextEdit::SetDefaultTextStyle()
{
    // What is typed into a new or emptied text has this style, and is stored with it.
    document()->setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    QTextCharFormat normal;
    normal.setFontFamilies({QStringLiteral("Arial")});
    normal.setFontPointSize(12);
    setCurrentCharFormat(normal);
}

// Accepts the editor's own stream format, images, plain text and RTF under either MIME name. HTML
// counts only while FDropping is set, so a clipboard offering HTML alone is not pasted, while the
// same data dropped on the editor is.
bool TRichTextEdit::canInsertFromMimeData(const QMimeData *Source) const
{
    if (!Source) return false;
    return Source->hasFormat(QLatin1String(RichTextStreamMimeType)) || Source->hasImage() || Source->hasText() ||
           Source->hasFormat(QStringLiteral("text/rtf")) || Source->hasFormat(QStringLiteral("application/rtf")) ||
           (FDropping && Source->hasHtml());
}

// Reads the data into a separate document with ReadRichTextMimeData, passing FDropping, then
// copies it into this document block by block inside one edit block, so a single undo removes the
// whole paste. Text fragments keep their char format; image fragments are reinserted through
// InsertPicture. A read error is logged and nothing is pasted; a null document also pastes
// nothing.
void TRichTextEdit::insertFromMimeData(const QMimeData *Source)
{
    if (!Source || Source->formats().isEmpty()) return;
    try {
        std::unique_ptr<TRichTextDocument> doc = ReadRichTextMimeData(Source, FDropping);
        if (!doc) return;
        QTextCursor c = textCursor();
        // Pictures come along under names this document does not use yet.
        c.beginEditBlock();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            // The first source block merges into the caret's paragraph; each later block opens a
            // new one with its own block and char format. Pasting "a", a paragraph break and "b"
            // puts "a" at the caret, then starts a new paragraph holding "b".
            if (b != doc->begin()) c.insertBlock(b.blockFormat(), b.charFormat());
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const QTextCharFormat format = f.charFormat();
                if (format.isImageFormat()) {
                    const QImage image =
                            doc->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                                    .value<QImage>();
                    // An image fragment can be several characters long when neighbouring pictures
                    // share one format; each character is one picture and is inserted on its own.
                    for (int i = 0; i < f.length(); ++i) {
                        const int at = c.position();
                        // A picture that InsertPicture refuses is skipped, and c stays where it
                        // was.
                        if (!InsertPicture(c, image, 0)) continue;
                        // Keep the size the source gave the picture.
                        QTextCursor picture(document());
                        picture.setPosition(at);
                        picture.setPosition(at + 1, QTextCursor::KeepAnchor);
                        QTextImageFormat placed = picture.charFormat().toImageFormat();
                        const QTextImageFormat source = format.toImageFormat();
                        // Only a size the source set (above 0) is copied; otherwise the size
                        // InsertPicture chose stays.
                        if (source.width() > 0) placed.setWidth(source.width());
                        if (source.height() > 0) placed.setHeight(source.height());
                        picture.setCharFormat(placed);
                        // Moves c past the picture, so the next fragment follows it.
                        c.setPosition(at + 1);
                    }
                } else {
                    c.insertText(f.text(), format);
                }
            }
        }
        c.endEditBlock();
        setTextCursor(c);
    } catch (const std::exception &e) {
        qCWarning(lcRTFEditor) << "pasted data cannot be read:" << e.what();
    }
}

// Copies the selection into a fresh TRichTextDocument and then writes that document as MIME data.
// The copy keeps the image names of the selected pictures but not their images, so every image
// format found in it gets its resource from this document under the same name. The returned
// QMimeData goes to the caller.
QMimeData *TRichTextEdit::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    TRichTextDocument selected;
    QTextCursor(&selected).insertFragment(textCursor().selection());
    // The fragment names pictures; their images come from this document.
    for (const QTextFormat &f : selected.allFormats())
        if (f.isImageFormat()) {
            const QUrl name(f.toImageFormat().name());
            selected.addResource(QTextDocument::ImageResource, name,
                                 document()->resource(QTextDocument::ImageResource, name));
        }
    WriteRichTextMimeData(&selected, data);
    return data;
}

void TRichTextEdit::dropEvent(QDropEvent *Event)
{
    // The flag lasts only for the base drop handling, which asks canInsertFromMimeData and calls
    // insertFromMimeData. The scope guard clears it even when that handling throws.
    FDropping = true;
    const auto done = qScopeGuard([this] { FDropping = false; });
    TRichTextArea::dropEvent(Event);
}

// ---- the form ------------------------------------------------------------------------------------

namespace {
TColorButton *newColorButton(QWidget *Parent, const char *Name)
{
    // A colour button whose click opens the colour popup.
    auto *b = NewNamed<TColorButton>(Parent, Name);
    QObject::connect(b, &QToolButton::clicked, b, [b] { DisplayColorButtonColorPopup(b, true); });
    return b;
}

// The inherited plain colour button replaced by a colour button of the same name.
TColorButton *replaceColorButton(QToolButton *&Old)
{
    // Swaps an inherited plain button for a TColorButton in place. The new button keeps the old
    // object name and tool tip and takes the old one's slot in the parent's layout; the item
    // replaceWidget returns is deleted. Through the reference the caller's pointer then holds the
    // new button, which is why ColorButtonEditorText and ColorButtonEditorBG are later cast to
    // TColorButton. With no layout on the parent, the new button is only a child of it.
    QWidget *parent = Old->parentWidget();
    TColorButton *b = newColorButton(parent, "");
    b->setObjectName(Old->objectName());
    b->setToolTip(Old->toolTip());
    if (parent->layout()) delete parent->layout()->replaceWidget(Old, b);
    delete Old;
    Old = b;
    return b;
}

QTextCharFormat::VerticalAlignment scriptOf(const QTextCharFormat &F) { return F.verticalAlignment(); }

} // namespace

TfrmVLRTFEditor::TfrmVLRTFEditor(QWidget *parent) : TfrmVLTextEditor(parent, TDerivedForm{})
{
    build();
    LoadDialogTranslations(false);
}

QString TfrmVLRTFEditor::text(const char *Key, const char *English) const
{
    return StudioText(Lang, QLatin1String(Key), QLatin1String(English));
}

// One entry for each format, in the order the file dialog lists them, joined by '|'; "All Files"
// comes last.
QString TfrmVLRTFEditor::FileFilter() const
{
    const auto entry = [this](const char *Key, const char *English, const QStringList &Patterns) {
        return FileFilterEntry(text(Key, English), Patterns);
    };
    return QStringList{entry("IDS_RtfFiles", "Rich Text Format Files", {QStringLiteral("*.rtf")}),
                       entry("IDS_DocxFiles", "Microsoft Word Files", {QStringLiteral("*.docx")}),
                       entry("IDS_RvfFiles", "RichView Format Files", {QStringLiteral("*.rvf")}),
                       entry("IDS_HtmlFiles", "HTML Files", {QStringLiteral("*.htm"), QStringLiteral("*.html")}),
                       entry("IDS_TextFiles", "Text Files", {QStringLiteral("*.txt")}),
                       entry("IDS_AllFiles", "All Files", {QStringLiteral("*.*")})}
            .join(QLatin1Char('|'));
}

// Builds in this order: inherited handlers cut, colour buttons replaced, actions created, tool
// groups, context menu, new handlers, then one sync of the controls with the caret. The cut must
// come before the new connections, because it removes every connection from those senders to this
// form.
void TfrmVLRTFEditor::build()
{
    setWindowTitle(QStringLiteral("Rich Text Editor"));
    SetHelpPage(TVL_HelpPageID::RichTextEditor);
    MemoProjectSource->hide();
    PanelTextSettings->hide();
    LayoutShowNumbers->hide();
    // The inherited controls act on the rich text here, not on the memo.
    for (QObject *o : {static_cast<QObject *>(ComboBoxEditorFontName), static_cast<QObject *>(SpinBoxFontSize),
                       static_cast<QObject *>(ActionClipboardCutText), static_cast<QObject *>(ActionClipboardCopyText),
                       static_cast<QObject *>(ActionClipboardPasteText), static_cast<QObject *>(ActionSelectAll),
                       static_cast<QObject *>(ActionCodeEditorFind), static_cast<QObject *>(ActionCodeEditorReplace),
                       static_cast<QObject *>(QApplication::clipboard())})
        disconnect(o, nullptr, this, nullptr);
    // From here ColorButtonEditorText and ColorButtonEditorBG point to TColorButtons.
    auto *textColor = replaceColorButton(ColorButtonEditorText);
    textColor->setToolTip(QStringLiteral("Font color|Change the color of the selected text"));
    auto *bgColor = replaceColorButton(ColorButtonEditorBG);
    // A typed font name is never added to the list; applyFontName applies only a name that is
    // already listed.
    ComboBoxEditorFontName->setEditable(true);
    ComboBoxEditorFontName->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxEditorFontName->setToolTip(QStringLiteral("Font Name|Change the font name"));
    SpinBoxFontSize->setToolTip(QStringLiteral("Font Size|Change the font size"));

    // Parented to the editor area here; it is placed in that area's layout after the tool row.
    rve = NewNamed<TRichTextEdit>(LayoutMainTextEditor, "rve");
    acUndo = NewEditorAction("acUndo", "Undo", "Undo|Undo the last change in the editor.", "Ctrl+Z");
    acRedo = NewEditorAction("acRedo", "Redo", "Redo|Redo the last canceled changes.", "Ctrl+Y");
    acRTFEditorLoadFile = NewEditorAction("acRTFEditorLoadFile", "Load...",
                                          "Load from file|Load content of the editor from the file on disk", "");
    acRTFEditorSaveToFile = NewEditorAction("acRTFEditorSaveToFile", "Save...",
                                            "Save to file|Save the content of editor to the file on disk", "");
    // The trailing true marks actions whose checked state is later set from the caret
    // (TextStyleToUI, ParaStyleToUI, ListStateToUI, refreshActions).
    acFormatBold = NewEditorAction("acFormatBold", "B", "Bold|Change formatting to a heavier font", "Ctrl+B", true);
    acFormatItalic =
            NewEditorAction("acFormatItalic", "I", "Italic|Change formatting to an italic font", "Ctrl+I", true);
    acFormatUnderline =
            NewEditorAction("acFormatUnderline", "U", "Underline|Draw a line below the text", "Ctrl+U", true);
    acFormatStrikeOut = NewEditorAction("acFormatStrikeOut", "S", "Strikeout|Draw a line through the text", "", true);
    acFormatSubScript = NewEditorAction("acFormatSubScript", "x\u2090",
                                        "Subscript|Draw the text smaller and lower than regular text", "", true);
    acFormatSupScript = NewEditorAction("acFormatSupScript", "x\u1d43",
                                        "Superscript|Draw the text smaller and higher than regular text", "", true);
    acTextAlignLeft = NewEditorAction("acTextAlignLeft", "Left", "Left|Align text on left side", "", true);
    acTextAlignCenter = NewEditorAction("acTextAlignCenter", "Center", "Center|Align text on center", "", true);
    acTextAlignRight = NewEditorAction("acTextAlignRight", "Right", "Right|Align text on right side", "", true);
    acTextAlignWidth = NewEditorAction(
            "acTextAlignWidth", "Justify",
            "Justify|Align text to both left and right margin, adding extra space between words as necessary", "",
            true);
    acIndentIncrease = NewEditorAction("acIndentIncrease", "Increase",
                                       "Increase indent|Increase the indent level of the paragraph", "");
    acIndentDecrease = NewEditorAction("acIndentDecrease", "Decrease",
                                       "Decrease indent|Decrease the indent level of the paragraph", "");
    acEditParaStyle = NewEditorAction("acEditParaStyle", "Customize...",
                                      "Edit paragraph style|Show the Paragraph Style dialog", "");
    acRTFListNone = NewEditorAction("acRTFListNone", "None", "", "", true);
    acRTFListBullets = NewEditorAction("acRTFListBullets", "Bullets", "", "", true);
    acRTFListNumbers = NewEditorAction("acRTFListNumbers", "Numbers", "", "", true);
    acRTFListSmallLetters = NewEditorAction("acRTFListSmallLetters", "Small Alpha", "", "", true);
    acRTFListCapsLetters = NewEditorAction("acRTFListCapsLetters", "Upper Alpha", "", "", true);
    acRTFListSmallRoman = NewEditorAction("acRTFListSmallRoman", "Small Roman", "", "", true);
    acRTFListCapsRoman = NewEditorAction("acRTFListCapsRoman", "Upper Roman", "", "", true);
    acRTFListQuckAction = NewEditorAction("acRTFListQuckAction", "List",
                                          "Start a list|Click the arrow to choose different list styles", "", true);
    acRTFListEditStyle = NewEditorAction("acRTFListEditStyle", "Customize...", "", "");
    acInsertURL = NewEditorAction("acInsertURL", "URL",
                                  "Insert or Edit URL|Insert or edit the URL for the selected object", "");
    acInsertImage = NewEditorAction("acInsertImage", "Image", "Insert Image|Insert an image from the file on disk", "");
    acImageVAlign = NewEditorAction("acImageVAlign", "Vertical Align",
                                    "Vertical align|Change vertical alignment for the selected image", "");
    // The order of these rows is the picture alignment value. SetSelectedPictureVAlign gets an
    // action's index, and refreshActions checks the action whose index equals the picture's
    // PictureVAlign property, so reordering them changes what is stored.
    const char *const valign[][2] = {{"acImageVAlignBaseline", "Baseline"},
                                     {"acImageVAlignMiddle", "Middle"},
                                     {"acImageVAlignAbsTop", "Absolute Top"},
                                     {"acImageVAlignAbsBottom", "Absolute Bottom"},
                                     {"acImageVAlignAbsMiddle", "Absolute Middle"},
                                     {"acImageVAlignLeft", "Left"},
                                     {"acImageVAlignRight", "Right"}};
    for (const auto &v : valign) VAlignActions.append(NewEditorAction(v[0], v[1], "", "", true));

    // ---- toolbars -------------------------------------------------------------------------------
    auto *row = LayoutRTFTools = NewNamed<QWidget>(LayoutMainTextEditor, "LayoutRTFTools");
    auto *groupChar = NewNamed<QGroupBox>(row, "GroupCharacter", QStringLiteral("Character"));
    ColorButtonTextBG = newColorButton(groupChar, "ColorButtonTextBG");
    ColorButtonTextBG->setToolTip(
            QStringLiteral("Text highlight color|Make text look like as it was marked with a highlighter pen."));
    sbVShiftPopup = NewNamed<QToolButton>(groupChar, "sbVShiftPopup");
    sbVShiftPopup->setText(QStringLiteral("\u2195"));
    sbVShiftPopup->setToolTip(QStringLiteral("Vertical shift|Change the vertical shift for the selected object"));
    // The vertical-shift popup is a menu holding a label and a spin box through a QWidgetAction.
    // InstantPopup opens it on any click of the button. The spin's -100..100 is the percentage
    // given to setBaselineOffset.
    PopupVShift = NewNamed<QMenu>(sbVShiftPopup, "PopupVShift");
    auto *vshiftHost = NewNamed<QWidget>(PopupVShift, "LayoutVShift");
    auto *vshiftLabel = NewNamed<QLabel>(vshiftHost, "LabelVShift", QStringLiteral("Vertical shift, %:"));
    SpinVShift = NewNamed<TStudioSpinBox>(vshiftHost, "SpinVShift");
    SpinVShift->setRange(-100, 100);
    HBox(vshiftHost, {vshiftLabel, SpinVShift}, 6, 4);
    auto *vshiftAction = new QWidgetAction(PopupVShift);
    vshiftAction->setDefaultWidget(vshiftHost);
    PopupVShift->addAction(vshiftAction);
    sbVShiftPopup->setMenu(PopupVShift);
    sbVShiftPopup->setPopupMode(QToolButton::InstantPopup);
    HBox(groupChar,
         {NewActionButton(groupChar, "sbBold", acFormatBold), NewActionButton(groupChar, "sbItalic", acFormatItalic),
          NewActionButton(groupChar, "sbUnderline", acFormatUnderline),
          NewActionButton(groupChar, "sbStrikeOut", acFormatStrikeOut),
          NewActionButton(groupChar, "sbSubScript", acFormatSubScript),
          NewActionButton(groupChar, "sbSupScript", acFormatSupScript), sbVShiftPopup, ColorButtonTextBG},
         6, 2);

    auto *groupPara = NewNamed<QGroupBox>(row, "GroupParagraph", QStringLiteral("Paragraph"));
    ColorButtonParaColor = newColorButton(groupPara, "ColorButtonParaColor");
    ColorButtonParaColor->setToolTip(
            QStringLiteral("Paragraph background color|Change the background color of the current paragraph."));
    HBox(groupPara,
         {NewActionButton(groupPara, "sbAlignLeft", acTextAlignLeft),
          NewActionButton(groupPara, "sbAlignCenter", acTextAlignCenter),
          NewActionButton(groupPara, "sbAlignRight", acTextAlignRight),
          NewActionButton(groupPara, "sbAlignJustify", acTextAlignWidth),
          NewActionButton(groupPara, "sbIndentInc", acIndentIncrease),
          NewActionButton(groupPara, "sbIndentDec", acIndentDecrease), ColorButtonParaColor,
          NewActionButton(groupPara, "sbEditParaStyle", acEditParaStyle)},
         6, 2);

    auto *groupInsert = NewNamed<QGroupBox>(row, "GroupInsert", QStringLiteral("Insert"));
    sbListStyleQuick = NewActionButton(groupInsert, "sbListStyleQuick", acRTFListQuckAction);
    sbListStyleDropDown = NewNamed<QToolButton>(groupInsert, "sbListStyleDropDown");
    sbListStyleDropDown->setArrowType(Qt::DownArrow);
    sbListStyleDropDown->setToolTip(QStringLiteral("Change list style|Change the list style for the current text"));
    PopupListStyle = NewNamed<QMenu>(sbListStyleDropDown, "PopupListStyle", QStringLiteral("List Style:"));
    PopupListStyle->addActions({acRTFListNone, acRTFListBullets, acRTFListNumbers, acRTFListSmallLetters,
                                acRTFListCapsLetters, acRTFListSmallRoman, acRTFListCapsRoman});
    PopupListStyle->addSeparator();
    PopupListStyle->addAction(acRTFListEditStyle);
    sbListStyleDropDown->setMenu(PopupListStyle);
    sbListStyleDropDown->setPopupMode(QToolButton::InstantPopup);
    sbImageVAlign = NewActionButton(groupInsert, "sbImageVAlign", acImageVAlign);
    PopupImageVAlign = NewNamed<QMenu>(sbImageVAlign, "PopupImageVAlign", QStringLiteral("Vertical alignment:"));
    PopupImageVAlign->addActions(VAlignActions);
    HBox(groupInsert,
         {sbListStyleQuick, sbListStyleDropDown, NewActionButton(groupInsert, "sbInsertURL", acInsertURL),
          NewActionButton(groupInsert, "sbInsertImage", acInsertImage), sbImageVAlign},
         6, 2);

    auto *groupFile = NewNamed<QGroupBox>(row, "GroupDocument", QStringLiteral("Document"));
    HBox(groupFile,
         {NewActionButton(groupFile, "sbUndo", acUndo), NewActionButton(groupFile, "sbRedo", acRedo),
          NewActionButton(groupFile, "sbLoadFile", acRTFEditorLoadFile),
          NewActionButton(groupFile, "sbSaveFile", acRTFEditorSaveToFile)},
         6, 2);
    // The groups wrap onto more lines in a narrow window, as the inherited ones do, so
    // that every button keeps its text whole and the form fits a small screen.
    auto *groups = new TFlowLayout(row, 6, 4);
    for (QWidget *g : {static_cast<QWidget *>(groupChar), static_cast<QWidget *>(groupPara),
                       static_cast<QWidget *>(groupInsert), static_cast<QWidget *>(groupFile)})
        groups->addWidget(g);
    // A fixed size policy makes each button keep its size hint, so the flow layout wraps whole
    // groups instead of squeezing buttons.
    for (QToolButton *b : row->findChildren<QToolButton *>()) b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The editor area's layout is taken to be a box layout. The tool row goes in at index 1 and
    // the editor at index 2 with stretch 1, so the editor gets the spare height.
    auto *main = qobject_cast<QBoxLayout *>(LayoutMainTextEditor->layout());
    main->insertWidget(1, row);
    main->insertWidget(2, rve, 1);

    // ---- context menu -------------------------------------------------------------------------------
    pmRTFEditor = NewNamed<QMenu>(rve, "pmRTFEditor");
    pmRTFEditor->addActions({acUndo, acRedo});
    pmRTFEditor->addSeparator();
    pmRTFEditor->addActions(
            {ActionClipboardCutText, ActionClipboardCopyText, ActionClipboardPasteText, ActionSelectAll});
    pmRTFEditor->addSeparator();
    QMenu *para = NewNamed<QMenu>(pmRTFEditor, "miParagraph", QStringLiteral("Paragraph"));
    QMenu *align = NewNamed<QMenu>(para, "miParagraphAlign", QStringLiteral("Align"));
    align->addActions({acTextAlignLeft, acTextAlignCenter, acTextAlignRight, acTextAlignWidth});
    QMenu *indent = NewNamed<QMenu>(para, "miParagraphIndent", QStringLiteral("Indent"));
    indent->addActions({acIndentIncrease, acIndentDecrease});
    para->addMenu(align);
    para->addMenu(indent);
    para->addSeparator();
    para->addAction(acEditParaStyle);
    pmRTFEditor->addMenu(para);
    pmRTFEditor->addSeparator();
    QMenu *list = NewNamed<QMenu>(pmRTFEditor, "miList", QStringLiteral("List"));
    list->addAction(acRTFListNone);
    list->addSeparator();
    list->addActions({acRTFListBullets, acRTFListNumbers, acRTFListSmallLetters, acRTFListCapsLetters,
                      acRTFListSmallRoman, acRTFListCapsRoman});
    list->addSeparator();
    list->addAction(acRTFListEditStyle);
    pmRTFEditor->addMenu(list);
    pmRTFEditor->addSeparator();
    QMenu *valignMenu = NewNamed<QMenu>(pmRTFEditor, "miVerticalAlign", QStringLiteral("Vertical Align"));
    valignMenu->addActions(VAlignActions);
    pmRTFEditor->addMenu(valignMenu);
    // A custom menu replaces QTextEdit's own. The request's point is in viewport coordinates, so
    // it is mapped through the viewport.
    rve->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rve, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &P) { pmRTFEditor->popup(rve->viewport()->mapToGlobal(P)); });

    // ---- handlers --------------------------------------------------------------------------------------
    const auto on = [this](QAction *A, std::function<void()> F) {
        connect(A, &QAction::triggered, this, [this, F = std::move(F)] { guarded(F); });
    };
    on(acUndo, [this] { rve->undo(); });
    on(acRedo, [this] { rve->redo(); });
    on(acRTFEditorLoadFile, [this] { LoadFromFile(); });
    on(acRTFEditorSaveToFile, [this] { SaveToFile(); });
    on(ActionClipboardCutText, [this] { rve->cut(); });
    on(ActionClipboardCopyText, [this] { rve->copy(); });
    on(ActionClipboardPasteText, [this] { rve->paste(); });
    on(ActionSelectAll, [this] { rve->selectAll(); });
    // Puts this form's SearchFunction into the find settings before the shared dialog opens; the
    // selected text becomes its search text.
    on(ActionCodeEditorFind, [this] {
        StudioAppSettings()->FindInCodeSettings()->FindInCodeFunction = SearchFunction();
        DisplayFindInCodeDialog(rve->textCursor().selectedText(), false);
    });
    on(ActionCodeEditorReplace, [this] {
        StudioAppSettings()->FindInCodeSettings()->FindInCodeFunction = SearchFunction();
        DisplayFindInCodeDialog(rve->textCursor().selectedText(), true);
    });
    // A checkable action has already flipped its own check when triggered fires. The first
    // TextStyleToUI restores the caret's state, ApplyTextCommand applies the opposite, and the
    // second shows the result. With the caret in bold text, a click unchecks Bold, TextStyleToUI
    // checks it again, TEXT_BOLD sets Normal, and Bold ends unchecked.
    const auto toggle = [this, on](QAction *A, TEditCommand C) {
        on(A, [this, C] {
            // The new state is the opposite of the caret's, for the whole selection.
            TextStyleToUI();
            ApplyTextCommand(C);
            TextStyleToUI();
        });
    };
    toggle(acFormatBold, TEditCommand::TEXT_BOLD);
    toggle(acFormatItalic, TEditCommand::TEXT_ITALIC);
    toggle(acFormatUnderline, TEditCommand::TEXT_UNDERLINE);
    toggle(acFormatStrikeOut, TEditCommand::TEXT_STRIKEOUT);
    // Checked means the caret is already in subscript, so the click goes back to normal script;
    // otherwise it sets subscript. Subscript and superscript share one vertical alignment, so
    // setting one ends the other.
    on(acFormatSubScript, [this] {
        TextStyleToUI();
        ApplyTextCommand(acFormatSubScript->isChecked() ? TEditCommand::TEXT_NORMALSCRIPT
                                                        : TEditCommand::TEXT_SUBSCRIPT);
        TextStyleToUI();
    });
    on(acFormatSupScript, [this] {
        TextStyleToUI();
        ApplyTextCommand(acFormatSupScript->isChecked() ? TEditCommand::TEXT_NORMALSCRIPT
                                                        : TEditCommand::TEXT_SUPERSCRIPT);
        TextStyleToUI();
    });
    // A font is applied when chosen from the list and when typing ends; applyFontName ignores
    // names that are not listed.
    connect(ComboBoxEditorFontName, &QComboBox::textActivated, this, [this] { applyFontName(); });
    connect(ComboBoxEditorFontName->lineEdit(), &QLineEdit::editingFinished, this, [this] { applyFontName(); });
    // The combo's line edit is filtered as well, because it receives the key presses while a name
    // is typed.
    for (QWidget *field :
         {static_cast<QWidget *>(SpinBoxFontSize), static_cast<QWidget *>(SpinVShift),
          static_cast<QWidget *>(ComboBoxEditorFontName), static_cast<QWidget *>(ComboBoxEditorFontName->lineEdit())})
        field->installEventFilter(this);
    // A size of 0 or less is never applied, and values written by TextStyleToUI are skipped
    // through FIgnoreChanges.
    connect(SpinBoxFontSize, &QSpinBox::valueChanged, this, [this](int Size) {
        if (!FIgnoreChanges && Size > 0) guarded([this] { ApplyTextCommand(TEditCommand::TEXT_APPLYFONTSIZE); });
    });
    connect(textColor, &TColorButton::ColorChanged, this, [this] {
        if (!FIgnoreChanges) guarded([this] { ApplyTextCommand(TEditCommand::TEXT_COLOR); });
    });
    connect(ColorButtonTextBG, &TColorButton::ColorChanged, this, [this] {
        if (!FIgnoreChanges) guarded([this] { ApplyTextCommand(TEditCommand::TEXT_BACKCOLOR); });
    });
    connect(SpinVShift, &QSpinBox::valueChanged, this, [this] {
        if (!FIgnoreChanges) guarded([this] { ApplyTextCommand(TEditCommand::TEXT_VSHIFT); });
    });
    // The editor background is a setting, not a text format: it is stored, then read back, and
    // CodeEditorSettingsToUI recolours the page.
    connect(bgColor, &TColorButton::ColorChanged, this, [this] {
        UIToCodeEditorSettings();
        CodeEditorSettingsToUI();
    });
    // The checks are set first because PerformRTFParaStyleAction reads the alignment from them
    // through GetAlignmentFromUI.
    const auto alignment = [this, on](QAction *A, Qt::Alignment Value) {
        on(A, [this, Value] {
            SetAlignmentToUI(Value);
            PerformRTFParaStyleAction(TEditCommand::PARA_ALIGNMENT);
        });
    };
    alignment(acTextAlignLeft, Qt::AlignLeft);
    alignment(acTextAlignCenter, Qt::AlignHCenter);
    alignment(acTextAlignRight, Qt::AlignRight);
    alignment(acTextAlignWidth, Qt::AlignJustify);
    on(acIndentIncrease, [this] { ChangeIndent(true); });
    on(acIndentDecrease, [this] { ChangeIndent(false); });
    connect(ColorButtonParaColor, &TColorButton::ColorChanged, this, [this] {
        if (!FIgnoreChanges) guarded([this] { PerformRTFParaStyleAction(TEditCommand::PARA_COLOR); });
    });
    on(acEditParaStyle, [this] { EditParaStyle(); });
    // Relies on the list commands running contiguously from PARA_LIST_NONE to PARA_LIST_CAPSROMAN;
    // listAction maps each one to its action.
    for (int k = int(TEditCommand::PARA_LIST_NONE); k <= int(TEditCommand::PARA_LIST_CAPSROMAN); ++k)
        on(listAction(TEditCommand(k)), [this, k] { ChooseListKind(TEditCommand(k)); });
    on(acRTFListQuckAction, [this] { ListQuickAction(); });
    on(acRTFListEditStyle, [this] { EditListStyle(); });
    // Refreshes the checks just before the list popup shows, so they match the caret's paragraph.
    connect(PopupListStyle, &QMenu::aboutToShow, this, [this] { ListStateToUI(); });
    on(acInsertURL, [this] { InsertURL(); });
    // setAutoTransform turns the image as its orientation metadata says. An unreadable file gets
    // an error naming it in place of "%s"; a readable image goes to InsertGraphic, which limits it
    // to the line width.
    on(acInsertImage, [this] {
        TFileDialogRequest r;
        r.Parent = this;
        r.Title = text("IDS_SelectFileName", "Select file name...");
        r.Filter = FileFilterEntry(text("IDS_Pictures", "Pictures"), ImageFilePatterns()) + QLatin1Char('|') +
                   FileFilterEntry(text("IDS_AllFiles", "All Files"), {QStringLiteral("*.*")});
        r.DefaultSuffix = QStringLiteral("bmp");
        const QString file = RunFileDialog(r);
        if (file.isEmpty()) return;
        QImageReader reader(file);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull())
            OurMessageDialog(
                    StudioText(Lang, QStringLiteral("IDS_6"), QStringLiteral("The picture \"%s\" cannot be read."))
                            .replace(QStringLiteral("%s"), file),
                    TMsgDlgType::mtError, TMsgDlgButtons{TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
        else
            InsertGraphic(image);
    });
    on(acImageVAlign, [this] {
        // ListStateToUI ends in refreshActions, which checks the alignment action of the selected
        // picture before the menu opens below the button.
        ListStateToUI();
        PopupImageVAlign->popup(sbImageVAlign->mapToGlobal(QPoint(0, sbImageVAlign->height())));
    });
    // Each action passes its index in VAlignActions as the alignment value.
    for (int i = 0; i < VAlignActions.size(); ++i) on(VAlignActions.at(i), [this, i] { SetSelectedPictureVAlign(i); });

    connect(rve, &QTextEdit::currentCharFormatChanged, this, [this] { TextStyleToUI(); });
    // Text typed right behind a link is no part of it.
    const auto leaveLink = [this] {
        if (CaretAtLinkEnd(rve->textCursor())) rve->setCurrentCharFormat(WithoutLink(rve->currentCharFormat()));
    };
    // Both selection changes and caret moves can leave the caret at a link's end, so both drop the
    // link from the typing format.
    connect(rve, &QTextEdit::selectionChanged, this, leaveLink);
    connect(rve, &QTextEdit::cursorPositionChanged, this, [this, leaveLink] {
        leaveLink();
        ParaStyleToUI();
        ListStateToUI();
    });
    connect(rve, &QTextEdit::selectionChanged, this, [this] { refreshActions(); });
    // Changes made while FIgnoreChanges is set, such as loading the stored text, do not mark the
    // editor as changed.
    connect(rve, &QTextEdit::textChanged, this, [this] {
        if (!FIgnoreChanges) CodeEditorChanged = true;
        refreshActions();
    });
    // Every edit, undo and redo may change what the caret stands in without moving it.
    connect(rve->document(), &QTextDocument::contentsChanged, this, [this] {
        // Refreshing the tools now would replace the value being typed with the caret's.
        if (toolBarField(focusWidget())) return; // the user is typing a value there
        TextStyleToUI();
        ParaStyleToUI();
        ListStateToUI();
    });
    connect(rve->document(), &QTextDocument::undoAvailable, this, [this] { refreshActions(); });
    connect(rve->document(), &QTextDocument::redoAvailable, this, [this] { refreshActions(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { refreshActions(); });
    // Cancel discards without asking, like Escape; the inherited Cancel handling is removed first
    // so it does not also run.
    buttonCancel->disconnect(this);
    connect(buttonCancel, &QPushButton::clicked, this, [this] { done(mrDiscard); });

    // Brings every tool into step with the caret of the new, empty document.
    TextStyleToUI();
    ParaStyleToUI();
    ListStateToUI();
    refreshActions();
}

bool TfrmVLRTFEditor::eventFilter(QObject *Watched, QEvent *Event)
{
    // Enter in a tool-bar field applies that field and goes back to the text; it does
    // not answer the dialog.
    if (Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        auto *field = qobject_cast<QWidget *>(Watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && toolBarField(field)) {
            if (field == SpinBoxFontSize) {
                // interpretText commits the typed text, so value() holds it before the command
                // reads it.
                SpinBoxFontSize->interpretText();
                guarded([this] { ApplyTextCommand(TEditCommand::TEXT_APPLYFONTSIZE); });
            } else if (field == SpinVShift) {
                SpinVShift->interpretText();
                guarded([this] { ApplyTextCommand(TEditCommand::TEXT_VSHIFT); });
                // The shift spin lives in a popup menu, which is closed once its value is applied.
                PopupVShift->close();
            } else {
                applyFontName();
            }
            rve->setFocus();
            // Consuming Enter keeps it from reaching the dialog's default button.
            return true;
        }
    }
    return TfrmVLTextEditor::eventFilter(Watched, Event);
}

// Applies the combo's font only outside a refresh and only when its text matches a listed name
// exactly, so half-typed text such as "Ari" is ignored, and so is any name not in the list.
void TfrmVLRTFEditor::applyFontName()
{
    if (FIgnoreChanges) return;
    if (ComboBoxEditorFontName->findText(ComboBoxEditorFontName->currentText(), Qt::MatchExactly) < 0) return;
    guarded([this] { ApplyTextCommand(TEditCommand::TEXT_APPLYFONTNAME); });
    rve->setFocus();
}

// True for the size spin, the font combo, the shift spin, or any widget inside them, such as their
// line edits; false for null.
bool TfrmVLRTFEditor::toolBarField(const QWidget *W) const
{
    for (const QWidget *field :
         {static_cast<const QWidget *>(SpinBoxFontSize), static_cast<const QWidget *>(ComboBoxEditorFontName),
          static_cast<const QWidget *>(SpinVShift)})
        if (W && (W == field || field->isAncestorOf(W))) return true;
    return false;
}

bool TfrmVLRTFEditor::confirmReplaceHidingFind(const QString &SearchText)
{
    // Without the prompt option no question is asked and every match is replaced.
    if (!StudioAppSettings()->FindInCodeSettings()->FindInCodeOptions().Contains(TFindInCodeOption::PropmptOnReplace))
        return true;
    // The find dialog steps aside while the question is asked. It runs modally, so it
    // is hidden as a window only: hiding the dialog would end its run.
    QPointer<TfrmVeltoraFindDialog> find = FindInCodeDialog(false);
    // The QPointer turns null if the find dialog is destroyed while the question is open, so it is
    // not shown again then. The scope guard shows it again even when confirmReplace throws.
    const bool hide = find && find->isVisible();
    if (hide) find->QWidget::setVisible(false);
    const auto showAgain = qScopeGuard([&] {
        if (hide && find) find->QWidget::setVisible(true);
    });
    return confirmReplace(SearchText);
}

// Only std::exception is caught; anything else leaves the handler.
void TfrmVLRTFEditor::guarded(const std::function<void()> &Command)
{
    try {
        Command();
    } catch (const std::exception &e) {
        qCWarning(lcRTFEditor) << e.what();
        OurErrorDlgNoAsk(QString::fromUtf8(e.what()));
    }
}

QAction *TfrmVLRTFEditor::listAction(TEditCommand Kind) const
{
    switch (Kind) {
    case TEditCommand::PARA_LIST_BULLETS: return acRTFListBullets;
    case TEditCommand::PARA_LIST_NUMBERS: return acRTFListNumbers;
    case TEditCommand::PARA_LIST_SMALLLETTERS: return acRTFListSmallLetters;
    case TEditCommand::PARA_LIST_CAPSLETTERS: return acRTFListCapsLetters;
    case TEditCommand::PARA_LIST_SMALLROMAN: return acRTFListSmallRoman;
    case TEditCommand::PARA_LIST_CAPSROMAN: return acRTFListCapsRoman;
    default: return acRTFListNone;
    }
}

// Sets the enabled state of the clipboard, undo, Find Next, picture and indent actions from the
// caret, the clipboard and the last search. Outside a list the indent buttons follow the
// paragraph's left margin: at 0 Decrease is off, at MaxIndent or above Increase is off. Inside a
// list ListIndentCanChange decides. Edit List Style reads acRTFListNone, so it is right only after
// ListStateToUI has set that check.
void TfrmVLRTFEditor::refreshActions()
{
    const QTextCursor c = rve->textCursor();
    ActionClipboardCutText->setEnabled(c.hasSelection());
    ActionClipboardCopyText->setEnabled(c.hasSelection());
    ActionClipboardPasteText->setEnabled(rve->canPaste());
    ActionCodeEditorFindNext->setEnabled(!FLastSearchText.isEmpty());
    acUndo->setEnabled(rve->document()->isUndoAvailable());
    acRedo->setEnabled(rve->document()->isRedoAvailable());
    const QTextImageFormat picture = SelectedPicture(c);
    acImageVAlign->setEnabled(picture.isValid());
    if (picture.isValid()) {
        // Checks the action whose index equals the picture's stored alignment; a value outside the
        // table checks none.
        const int v = picture.intProperty(RichTextProperty::PictureVAlign);
        for (int i = 0; i < VAlignActions.size(); ++i) VAlignActions.at(i)->setChecked(i == v);
    }
    if (QTextList *list = CurrentList(c)) {
        acIndentIncrease->setEnabled(ListIndentCanChange(list, true));
        acIndentDecrease->setEnabled(ListIndentCanChange(list, false));
    } else {
        const double left = c.blockFormat().leftMargin();
        acIndentIncrease->setEnabled(left < MaxIndent);
        acIndentDecrease->setEnabled(left > 0);
    }
    acRTFListEditStyle->setEnabled(!acRTFListNone->isChecked());
}

// A missing brush reads as colour 0, whose alpha byte is 0. Passed back through a colour button it
// clears the background, because ApplyTextCommand and PerformRTFParaStyleAction treat alpha 0 as
// no brush.
TAlphaColor TfrmVLRTFEditor::colorOf(const QBrush &Brush) const
{
    return Brush.style() == Qt::NoBrush ? TAlphaColor(0) : TAlphaColor(Brush.color().rgba());
}

// ---- the nine operations ------------------------------------------------------------------------------

void TfrmVLRTFEditor::CodeEditorSettingsToUI()
{
    FIgnoreChanges = true;
    const auto unblock = qScopeGuard([this] { FIgnoreChanges = false; });
    // The system font list is filled once, the first time the combo is empty.
    if (ComboBoxEditorFontName->count() == 0) {
        TStringList fonts;
        TPlatformExtensions::GetSystemFonts(&fonts);
        ComboBoxEditorFontName->addItems(fonts.Lines());
    }
    const TAlphaColor bg = StudioAppSettings()->CodeEditorSettings()->BackgroundColor();
    static_cast<TColorButton *>(ColorButtonEditorBG)->SetColor(bg);
    // A zero background gives SetPageColors an invalid QColor.
    rve->SetPageColors(bg.Value ? ToQColor(bg) : QColor());
    TextStyleToUI();
}

void TfrmVLRTFEditor::UIToCodeEditorSettings()
{
    StudioAppSettings()->CodeEditorSettings()->SetBackgroundColor(
            static_cast<TColorButton *>(ColorButtonEditorBG)->Color());
}

int TfrmVLRTFEditor::GetSelectionStart() { return rve->textCursor().selectionStart(); }

int TfrmVLRTFEditor::GetSelectionLength()
{
    const QTextCursor c = rve->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TfrmVLRTFEditor::SetSelectionStart(int Value)
{
    QTextCursor c = rve->textCursor();
    // Clamped to the document; setting the position also drops any selection.
    c.setPosition(qBound(0, Value, SourceLength()));
    rve->setTextCursor(c);
}

void TfrmVLRTFEditor::SetSelectionLength(int Value)
{
    QTextCursor c = rve->textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    // The selection starts where the old one did and is cut off at the document's end; a negative
    // length gives an empty selection. Start 5 and length 10 in a 12-character text select
    // positions 5 to 12.
    c.setPosition(qBound(start, start + Value, SourceLength()), QTextCursor::KeepAnchor);
    rve->setTextCursor(c);
    rve->ensureCursorVisible();
}

void TfrmVLRTFEditor::SourceReplace(int Start, int Length, const QString &Text)
{
    QTextCursor c = rve->textCursor();
    c.setPosition(qBound(0, Start, SourceLength()));
    // Both ends are clamped separately, so a range running past the end is cut off there.
    c.setPosition(qBound(0, Start + Length, SourceLength()), QTextCursor::KeepAnchor);
    c.insertText(Text);
}

// characterCount also counts the final paragraph separator, so this is the last caret position:
// "ab" has a characterCount of 3 and a length of 2.
int TfrmVLRTFEditor::SourceLength() { return rve->document()->characterCount() - 1; }

bool TfrmVLRTFEditor::DoFindInCode(const QString &SearchText, const QString &ReplaceText, bool Replace, bool ReplaceAll)
{
    // The last texts are kept even for an empty search; refreshActions then sets Find Next from
    // them.
    FLastSearchText = SearchText;
    FLastTimeUsedReplace = Replace;
    if (Replace) FLastReplaceText = ReplaceText;
    refreshActions();
    if (SearchText.isEmpty()) return false;
    const TFindInCodeOptions options = StudioAppSettings()->FindInCodeSettings()->FindInCodeOptions();
    const int length = int(SearchText.size());

    if (Replace && ReplaceAll) {
        // One pass over the scope; only occurrences of the text before the pass count.
        // Positions in the plain text are the document's positions.
        const QString source = rve->document()->toPlainText();
        bool found = false;
        const bool prompt = options.Contains(TFindInCodeOption::PropmptOnReplace);
        // The callback runs once for each match. found is set even when the user declines, so a
        // search whose matches were all declined still reports true.
        const QList<int> hits = ReplaceAllPositions(source, {GetSelectionStart(), GetSelectionLength()}, SearchText,
                                                    options, [&](int Pos) {
                                                        found = true;
                                                        if (!prompt) return true;
                                                        SetSelectionStart(Pos);
                                                        SetSelectionLength(length);
                                                        return confirmReplaceHidingFind(SearchText);
                                                    });
        if (hits.isEmpty()) return found;
        // The caret position is worked out from the hits before ReplaceInDocument shifts the text.
        const int caret = CaretAfterReplaceAll(hits, length, int(ReplaceText.size()));
        ReplaceInDocument(rve->document(), hits, length, ReplaceText);
        SetSelectionStart(caret);
        rve->ensureCursorVisible();
        return true;
    }

    // Find and Replace search the document in place, reading only as far as the next match.
    const TTextReader read = [this](int Pos, int Length) { return PlainTextPiece(rve->document(), Pos, Length); };
    const int p =
            SearchTextInCode(read, SourceLength(), {GetSelectionStart(), GetSelectionLength()}, SearchText, options);
    if (p < 0) return false;
    SetSelectionStart(p);
    SetSelectionLength(length);
    if (Replace) {
        // A declined replacement still counts as found; the match stays selected.
        if (!confirmReplaceHidingFind(SearchText)) return true;
        QTextCursor c = rve->textCursor();
        c.insertText(ReplaceText);
        // Upwards the caret stays before the replacement, so the next search goes on from there.
        if (options.Contains(TFindInCodeOption::Backward)) c.setPosition(p);
        // Searching downwards, insertText has left the caret after the replacement.
        rve->setTextCursor(c);
    }
    return true;
}

// ---- text in and out --------------------------------------------------------------------------------------

bool TfrmVLRTFEditor::LoadEncodedText(const QString &Text)
{
    // FIgnoreChanges keeps the load from marking the editor changed or applying tool values.
    FIgnoreChanges = true;
    const auto unblock = qScopeGuard([this] { FIgnoreChanges = false; });
    bool readable = true;
    try {
        SetEncodedRVFText(rve->document(), Text);
    } catch (const std::exception &e) {
        readable = false;
        qCWarning(lcRTFEditor) << "stored rich text cannot be read:" << e.what();
        // Unreadable text leaves an empty editor; the form still resets and syncs its tools before
        // the warning.
        rve->clear();
    }
    // The caret at the start, showing the first character's style.
    rve->setTextCursor(QTextCursor(rve->document()));
    // An emptied document gets Arial 12 as its typing style again.
    if (rve->document()->isEmpty()) rve->SetDefaultTextStyle();
    // The load is not undoable, and Modified() afterwards reports only the user's edits.
    rve->document()->clearUndoRedoStacks();
    rve->document()->setModified(false);
    CodeEditorChanged = false;
    TextStyleToUI();
    ParaStyleToUI();
    ListStateToUI();
    if (!readable)
        OurMessageDialog(StudioText(Lang, QStringLiteral("IDS_3"),
                                    QStringLiteral("The stored rich text cannot be read. It is kept as it is unless "
                                                   "you write a new text and close the editor with OK.")),
                         TMsgDlgType::mtWarning, TMsgDlgButtons{TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
    // False tells ShowRTFEditor not to replace the stored text unless the user writes a new one.
    return readable;
}

QString TfrmVLRTFEditor::EncodedText() const { return GetEncodedRVFControlText(rve->document()); }

bool TfrmVLRTFEditor::Modified() const { return rve->document()->isModified(); }

void TfrmVLRTFEditor::LoadFromFile()
{
    TFileDialogRequest r;
    r.Parent = this;
    r.Title = text("IDS_SelectFileName", "Select file name...");
    r.Filter = FileFilter();
    r.DefaultSuffix = QStringLiteral("rtf");
    const QString file = RunFileDialog(r);
    if (file.isEmpty()) return;
    try {
        // Only a file read whole replaces the document, as one step that undo takes back.
        // The caret goes to the start before anything is laid out: the first screen is
        // laid out and shown first, the rest while the editor waits.
        const TLayoutAnew layout(rve->document());
        LoadRichTextFileAsEdit(file, rve->document());
        rve->setTextCursor(QTextCursor(rve->document()));
    } catch (const std::exception &e) {
        OurMessageDialog(StudioText(Lang, QStringLiteral("IDS_4"), QStringLiteral("The file \"%s\" cannot be loaded."))
                                         .replace(QStringLiteral("%s"), file) +
                                 QLatin1Char('\n') + QString::fromUtf8(e.what()),
                         TMsgDlgType::mtError, TMsgDlgButtons{TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
        return;
    }
    rve->ensureCursorVisible(); // lays out only the paragraphs up to the caret
    // A loaded file counts as a change, so closing asks first, and ShowRTFEditor accepts it even
    // when the stored text was unreadable.
    rve->document()->setModified(true);
    TextStyleToUI();
    ParaStyleToUI();
    ListStateToUI();
}

void TfrmVLRTFEditor::SaveToFile()
{
    TFileDialogRequest r;
    r.Kind = TFileDialogRequest::Save;
    r.Parent = this;
    r.Title = text("IDS_SelectFileName", "Select file name...");
    r.Filter = FileFilter();
    r.DefaultSuffix = QStringLiteral("rtf");
    const QString file = RunFileDialog(r);
    if (file.isEmpty()) return;
    // Messages name the file in place of "%s", with the reason on a second line.
    const auto report = [this, &file](const QString &Why) {
        OurMessageDialog(text("IDS_5", "The file \"%s\" cannot be saved.").replace(QStringLiteral("%s"), file) +
                                 QLatin1Char('\n') + Why,
                         TMsgDlgType::mtError, TMsgDlgButtons{TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
    };
    try {
        // Atomic: a failed write leaves the file as it was.
        SaveRichTextFile(rve->document(), file);
    } catch (const EFileWriteError &e) {
        // The reason in the studio's language; the writer's English words go to the log.
        qCWarning(lcRTFEditor).noquote() << e.Message();
        report(WriteRefusalText(Lang, file, e.Reason()));
    } catch (const std::exception &e) {
        report(QString::fromUtf8(e.what()));
    }
}

// ---- character and paragraph commands ------------------------------------------------------------------

void TfrmVLRTFEditor::ApplyTextCommand(TEditCommand Command)
{
    // The format carries only the one property the command sets; mergeCurrentCharFormat applies it
    // to the selection, or to the typing format when nothing is selected, and keeps every other
    // property. An unknown command returns without merging.
    QTextCharFormat m;
    switch (Command) {
    // Checked means the caret's text is bold, so the command sets normal weight; unchecked sets
    // bold.
    case TEditCommand::TEXT_BOLD: m.setFontWeight(acFormatBold->isChecked() ? QFont::Normal : QFont::Bold); break;
    case TEditCommand::TEXT_ITALIC: m.setFontItalic(!acFormatItalic->isChecked()); break;
    case TEditCommand::TEXT_UNDERLINE: m.setFontUnderline(!acFormatUnderline->isChecked()); break;
    case TEditCommand::TEXT_STRIKEOUT: m.setFontStrikeOut(!acFormatStrikeOut->isChecked()); break;
    case TEditCommand::TEXT_APPLYFONTNAME: m.setFontFamilies({ComboBoxEditorFontName->currentText()}); break;
    case TEditCommand::TEXT_APPLYFONTSIZE: m.setFontPointSize(SpinBoxFontSize->value()); break;
    case TEditCommand::TEXT_COLOR:
        m.setForeground(ToQColor(static_cast<TColorButton *>(ColorButtonEditorText)->Color()));
        break;
    case TEditCommand::TEXT_BACKCOLOR: {
        const TAlphaColor c = ColorButtonTextBG->Color();
        // An alpha byte of 0 clears the highlight; any other alpha, even half-transparent, paints
        // it.
        m.setBackground((c.Value >> 24) ? QBrush(ToQColor(c)) : QBrush(Qt::NoBrush));
        break;
    }
    case TEditCommand::TEXT_SUBSCRIPT: m.setVerticalAlignment(QTextCharFormat::AlignSubScript); break;
    case TEditCommand::TEXT_SUPERSCRIPT: m.setVerticalAlignment(QTextCharFormat::AlignSuperScript); break;
    case TEditCommand::TEXT_NORMALSCRIPT: m.setVerticalAlignment(QTextCharFormat::AlignNormal); break;
    // The spin's value is the percentage of the font height the text moves up or down.
    case TEditCommand::TEXT_VSHIFT: m.setBaselineOffset(SpinVShift->value()); break;
    default: return;
    }
    rve->mergeCurrentCharFormat(m);
}

void TfrmVLRTFEditor::PerformRTFParaStyleAction(TEditCommand Command)
{
    // The alignment and colour are read once, before any paragraph changes, so every paragraph
    // gets the same values.
    const Qt::Alignment align = GetAlignmentFromUI();
    const TAlphaColor color = ColorButtonParaColor->Color();
    ChangeParagraphs(rve->textCursor(), [&](QTextBlockFormat &F) {
        switch (Command) {
        case TEditCommand::PARA_ALIGNMENT: F.setAlignment(align); break;
        // Each paragraph steps from its own left margin, truncated to int, so paragraphs with
        // different indents stay apart.
        case TEditCommand::PARA_INDENTINC: F.setLeftMargin(SteppedIndent(int(F.leftMargin()), true)); break;
        case TEditCommand::PARA_INDENTDEC: F.setLeftMargin(SteppedIndent(int(F.leftMargin()), false)); break;
        case TEditCommand::PARA_COLOR:
            if (color.Value >> 24)
                F.setBackground(ToQColor(color));
            else
                F.clearBackground();
            break;
        default: break;
        }
    });
    ParaStyleToUI();
    refreshActions();
}

void TfrmVLRTFEditor::SetAlignmentToUI(Qt::Alignment Alignment)
{
    // Only the horizontal bits count: AlignRight|AlignVCenter checks Right. Leading and Trailing
    // show as Left and Right, and no horizontal bit shows as Left.
    const Qt::Alignment h = Alignment & Qt::AlignHorizontal_Mask;
    acTextAlignLeft->setChecked(h == Qt::AlignLeft || h == Qt::AlignLeading || h == 0);
    acTextAlignCenter->setChecked(h == Qt::AlignHCenter);
    acTextAlignRight->setChecked(h == Qt::AlignRight || h == Qt::AlignTrailing);
    acTextAlignWidth->setChecked(h == Qt::AlignJustify);
}

Qt::Alignment TfrmVLRTFEditor::GetAlignmentFromUI() const
{
    // If more than one check is set, Right wins over Center, then Justify; none checked gives
    // Left.
    if (acTextAlignRight->isChecked()) return Qt::AlignRight;
    if (acTextAlignCenter->isChecked()) return Qt::AlignHCenter;
    if (acTextAlignWidth->isChecked()) return Qt::AlignJustify;
    return Qt::AlignLeft;
}

void TfrmVLRTFEditor::ChangeIndent(bool Increase)
{
    // Inside a list the list's indent changes; elsewhere each paragraph's left margin steps.
    if (QTextList *list = CurrentList(rve->textCursor()))
        ChangeListIndent(list, Increase);
    else
        PerformRTFParaStyleAction(Increase ? TEditCommand::PARA_INDENTINC : TEditCommand::PARA_INDENTDEC);
    refreshActions();
}

void TfrmVLRTFEditor::EditParaStyle()
{
    // The scope guard raises this form again after the dialog, also when it is cancelled.
    const auto front = qScopeGuard([this] {
        raise();
        activateWindow();
    });
    // The dialog starts from the caret's paragraph; written collects the properties it set or
    // cleared.
    QTextBlockFormat style = rve->textCursor().blockFormat();
    QList<int> written;
    if (!EditRTFParaStyle(style, this, &written)) return;
    // What the user set goes to every selected paragraph, also a value the caret's
    // paragraph had already; the rest of each paragraph's style stays.
    ChangeParagraphs(rve->textCursor(), [&](QTextBlockFormat &F) {
        // Each written property is copied, or cleared when the dialog removed it. Changing only
        // the alignment moves every selected paragraph's alignment and leaves each one's own
        // indents.
        for (int p : written)
            if (style.hasProperty(p))
                F.setProperty(p, style.property(p));
            else
                F.clearProperty(p);
    });
    rve->setFocus();
    ParaStyleToUI();
    ListStateToUI();
}

// ---- keeping the controls in step with the caret ----------------------------------------------------------

void TfrmVLRTFEditor::TextStyleToUI()
{
    FIgnoreChanges = true;
    const auto unblock = qScopeGuard([this] { FIgnoreChanges = false; });
    // Fills the font, size, style checks, shift and colour controls from the caret's character
    // format.
    QTextCharFormat f = rve->currentCharFormat();
    // The caret of a selection made right to left stands before its first character:
    // the tools show that character's style, not the one of the text before the
    // selection (a selection made the other way shows its last character's).
    if (const QTextCursor c = rve->textCursor(); c.hasSelection() && c.position() < c.anchor()) {
        QTextCursor first(c);
        // charFormat gives the format of the character before the cursor, so one step past the
        // caret reads the first selected character.
        first.setPosition(c.position() + 1);
        f = first.charFormat();
    }
    // Uses the first explicit family, else the family the resolved font has; a family not in the
    // list is shown as edit text.
    const QString family = f.fontFamilies().toStringList().value(0, f.font().family());
    const int index = ComboBoxEditorFontName->findText(family, Qt::MatchExactly);
    if (index >= 0)
        ComboBoxEditorFontName->setCurrentIndex(index);
    else
        ComboBoxEditorFontName->setEditText(family);
    // Uses the explicit point size, else the resolved font's. The spin gets the rounded value
    // (10.5 shows as 11), and a size of 0 or less leaves it unchanged.
    const double size = f.fontPointSize() > 0 ? f.fontPointSize() : f.font().pointSizeF();
    if (size > 0) SpinBoxFontSize->setValue(qRound(size));
    // Any weight from DemiBold (600) up shows as bold.
    acFormatBold->setChecked(f.fontWeight() >= QFont::DemiBold);
    acFormatItalic->setChecked(f.fontItalic());
    acFormatUnderline->setChecked(f.fontUnderline());
    acFormatStrikeOut->setChecked(f.fontStrikeOut());
    acFormatSubScript->setChecked(scriptOf(f) == QTextCharFormat::AlignSubScript);
    acFormatSupScript->setChecked(scriptOf(f) == QTextCharFormat::AlignSuperScript);
    SpinVShift->setValue(qRound(f.baselineOffset()));
    const QColor text =
            f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : rve->palette().color(QPalette::Text);
    static_cast<TColorButton *>(ColorButtonEditorText)->SetColor(text.rgba());
    ColorButtonTextBG->SetColor(colorOf(f.background()));
}

void TfrmVLRTFEditor::ParaStyleToUI()
{
    FIgnoreChanges = true;
    const auto unblock = qScopeGuard([this] { FIgnoreChanges = false; });
    const QTextBlockFormat f = rve->textCursor().blockFormat();
    // The indent buttons are set by refreshActions, from the same paragraph.
    SetAlignmentToUI(f.alignment());
    ColorButtonParaColor->SetColor(colorOf(f.background()));
    refreshActions();
}

void TfrmVLRTFEditor::ListStateToUI()
{
    // The caret's list kind is kept in FCurrentListInEditor, which the other list handlers compare
    // against.
    FCurrentListInEditor = ListKindOf(CurrentList(rve->textCursor()), FCurrentListInEditor);
    for (int k = int(TEditCommand::PARA_LIST_NONE); k <= int(TEditCommand::PARA_LIST_CAPSROMAN); ++k)
        listAction(TEditCommand(k))->setChecked(TEditCommand(k) == FCurrentListInEditor);
    // The quick button shows checked whenever the caret is in any list.
    acRTFListQuckAction->setChecked(FCurrentListInEditor != TEditCommand::PARA_LIST_NONE);
    refreshActions();
}

// ---- lists ---------------------------------------------------------------------------------------------------

void TfrmVLRTFEditor::ChooseListKind(TEditCommand Kind)
{
    // Refreshes first, so the comparison uses the caret's list and not a stale kind.
    ListStateToUI();
    // Choosing the kind already in force changes nothing; it does not toggle the list off.
    if (Kind == FCurrentListInEditor) {
        ListStateToUI();
        return;
    }
    // The last real kind is kept for the quick button.
    if (Kind != TEditCommand::PARA_LIST_NONE) LastUsedListCommand = Kind;
    // The tool bar's current font name and size go to ApplyListKind together with the kind.
    ApplyListKind(rve->textCursor(), Kind, ComboBoxEditorFontName->currentText(), SpinBoxFontSize->value());
    rve->setFocus();
    ListStateToUI();
    PopupListStyle->close();
}

void TfrmVLRTFEditor::ListQuickAction()
{
    ListStateToUI();
    // The quick button toggles: outside a list it applies the last kind used (bullets after each
    // show), inside one it removes the list.
    if (FCurrentListInEditor == TEditCommand::PARA_LIST_NONE)
        ChooseListKind(LastUsedListCommand);
    else
        ChooseListKind(TEditCommand::PARA_LIST_NONE);
}

void TfrmVLRTFEditor::EditListStyle()
{
    // The popup is closed before the modal dialog opens.
    PopupListStyle->close();
    const auto front = qScopeGuard([this] {
        raise();
        activateWindow();
    });
    QTextList *list = CurrentList(rve->textCursor());
    // With no list at the caret nothing opens, though the front guard still raises the form.
    if (!list) return;
    TListLevel level = ListLevelOf(list->format());
    if (!EditRTFListStyle(level, this)) return;
    ChangeListLevel(list, level);
    rve->setFocus();
    ListStateToUI();
}

// ---- links and pictures -----------------------------------------------------------------------------------------

void TfrmVLRTFEditor::InsertURL()
{
    // The cursor ExpandToLink returns becomes the editor's selection, and its link target starts
    // the dialog.
    const QTextCursor c = ExpandToLink(rve->textCursor());
    rve->setTextCursor(c);
    QString url = LinkTarget(c);
    if (!EnterURL(url, this)) return;
    // A selection gets the entered target. Without one, a non-empty target inserts link text at
    // the caret, and an empty target does nothing.
    if (c.hasSelection()) {
        SetLinkTarget(c, url);
    } else if (!url.isEmpty()) {
        // The text typed after the link is no part of it.
        const QTextCharFormat typing = rve->currentCharFormat();
        InsertLinkText(rve->textCursor(), url);
        rve->setCurrentCharFormat(typing);
    }
    rve->setFocus();
    TextStyleToUI();
}

int TfrmVLRTFEditor::EditorLineWidth() const
{
    // The viewport width less the document margin on both sides, never below 0: 600 pixels with a
    // margin of 5 gives 590.
    return qMax(0, int(rve->viewport()->width() - 2 * rve->document()->documentMargin()));
}

bool TfrmVLRTFEditor::InsertGraphic(const QImage &Image)
{
    return InsertPicture(rve->textCursor(), Image, EditorLineWidth());
}

void TfrmVLRTFEditor::SetSelectedPictureVAlign(int VAlign)
{
    // VAlign is an index into the VAlignActions table.
    SetPictureVAlign(rve->textCursor(), VAlign);
    PopupImageVAlign->close();
    refreshActions();
}

// ---- showing and closing -----------------------------------------------------------------------------------------

void TfrmVLRTFEditor::showEvent(QShowEvent *Event)
{
    TfrmVLTextEditor::showEvent(Event);
    // Again once the show's own settings (language, placement) are done.
    QTimer::singleShot(0, this, [this] {
        TextStyleToUI();
        ParaStyleToUI();
    });
    TextStyleToUI();
    ParaStyleToUI();
    rve->setFocus();
    // Clearing the undo stack keeps undo from taking back the loaded text.
    rve->document()->clearUndoRedoStacks();
    // The quick list button starts with bullets each time the form is shown.
    LastUsedListCommand = TEditCommand::PARA_LIST_BULLETS;
    ListStateToUI();
}

void TfrmVLRTFEditor::keyPressEvent(QKeyEvent *Event)
{
    // Escape discards like Cancel; the close box asks first (reject).
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        done(mrDiscard);
        return;
    }
    TfrmVLTextEditor::keyPressEvent(Event);
}

void TfrmVLRTFEditor::reject()
{
    // Asks only when the document is modified; any answer but Yes keeps the editor open.
    if (Modified() &&
        OurMessageDialog(
                StudioText(Lang, QStringLiteral("IDS_2"),
                           QStringLiteral("Are you sure want to close the editor without saving your changes?")),
                TMsgDlgType::mtWarning, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo) != mrYes)
        return;
    done(mrCancel);
}

bool ShowRTFEditor(QString &Text, QWidget *Parent)
{
    TfrmVLRTFEditor form(Parent);
    // Set up as a stand-alone window before the stored text is loaded into it.
    form.SetupStandAlone(form.windowTitle(), QString(), nullptr);
    const bool readable = form.LoadEncodedText(Text);
    if (ExecuteStudioDialog(&form) != TfrmVLDialogTemplate::mrOK) return false;
    // A stored text that could not be read is replaced only by an edited one.
    if (!readable && !form.Modified()) return false;
    Text = form.EncodedText();
    return true;
}

namespace {
// The inspector's rich-text rows edit their value (Base64 rich text) here.
const bool registeredWithInspector = [] {
    // Runs once when the program's statics are set up. The editor opens over the window of the
    // requesting widget, and R.Text changes only when the editor closes with OK and gives text.
    RegisterPropertyDialog(PropertyDialogKeys::RichText, [](TPropertyDialogRequest &R) {
        QString text = R.Text;
        if (!ShowRTFEditor(text, R.Parent ? R.Parent->window() : nullptr)) return false;
        R.Text = text;
        return true;
    });
    return true;
}();
} // namespace
