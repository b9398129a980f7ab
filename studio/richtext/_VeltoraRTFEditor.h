#pragma once
// The modal rich-text editor: the plain-text editor's form with a rich-text editing
// area in place of its memo, character, paragraph and insert toolbars, lists, links,
// pictures, find and replace, undo, the clipboard and files. The text travels in and
// out as the Base64 rich-text stream the rich-text tooltips keep.

#include "editors/_VeltoraTextEditor.h"
#include "richtext/RichTextArea.h"
#include "richtext/RichTextEditing.h"

class QMenu;
class QSpinBox;
class TColorButton;

// The editing area: our document (which reads no picture from disk), clipboard and
// drag and drop in our stream, RTF and text (HTML too when dropped), and pictures.
class TRichTextEdit final : public TRichTextArea
{
    Q_OBJECT
public:
    explicit TRichTextEdit(QWidget *parent = nullptr);
    // The style a new or emptied text starts in: Arial 12.
    void SetDefaultTextStyle();

protected:
    bool canInsertFromMimeData(const QMimeData *Source) const override;
    void insertFromMimeData(const QMimeData *Source) override;
    QMimeData *createMimeDataFromSelection() const override;
    void dropEvent(QDropEvent *Event) override;

private:
    bool FDropping = false;
};

class TfrmVLRTFEditor final : public TfrmVLTextEditor
{
    Q_OBJECT
public:
    // Cancel and Escape close with this result, without asking.
    static constexpr int mrDiscard = 7;

    explicit TfrmVLRTFEditor(QWidget *parent = nullptr);

    // ---- the nine search operations, on the rich text -------------------------------------
    void CodeEditorSettingsToUI() override;
    void UIToCodeEditorSettings() override;
    bool DoFindInCode(const QString &SearchText, const QString &ReplaceText, bool Replace, bool ReplaceAll) override;
    int GetSelectionStart() override;
    void SetSelectionStart(int Value) override;
    void SetSelectionLength(int Value) override;
    int GetSelectionLength() override;
    void SourceReplace(int Start, int Length, const QString &Text) override;
    int SourceLength() override;

    // Loads a stored text; false (the document left empty) when it cannot be read,
    // after telling the user that the stored text is kept unless replaced.
    bool LoadEncodedText(const QString &Text);
    QString EncodedText() const;
    bool Modified() const;

    // ---- commands ----------------------------------------------------------------------------
    void ApplyTextCommand(TEditCommand Command);
    // One undo step for each.
    void PerformRTFParaStyleAction(TEditCommand Command);
    void SetAlignmentToUI(Qt::Alignment Alignment);
    Qt::Alignment GetAlignmentFromUI() const;
    void EditParaStyle();
    void ChooseListKind(TEditCommand Kind);
    void ListQuickAction();
    void EditListStyle();
    void ChangeIndent(bool Increase);
    void InsertURL();
    bool InsertGraphic(const QImage &Image);
    void SetSelectedPictureVAlign(int VAlign);
    void LoadFromFile();
    void SaveToFile();
    // The width a line has in the editor; pictures are scaled down to it.
    int EditorLineWidth() const;

    // Copy the caret's text, paragraph and list styles into the controls.
    void TextStyleToUI();
    void ParaStyleToUI();
    void ListStateToUI();
    TEditCommand CurrentListInEditor() const { return FCurrentListInEditor; }

    TEditCommand LastUsedListCommand = TEditCommand::PARA_LIST_BULLETS;

    TRichTextEdit *rve;
    QWidget *LayoutRTFTools;
    TColorButton *ColorButtonTextBG, *ColorButtonParaColor;
    QToolButton *sbVShiftPopup, *sbListStyleQuick, *sbListStyleDropDown, *sbImageVAlign;
    QSpinBox *SpinVShift;
    QMenu *pmRTFEditor, *PopupListStyle, *PopupImageVAlign, *PopupVShift;
    QAction *acUndo, *acRedo, *acRTFEditorLoadFile, *acRTFEditorSaveToFile, *acFormatBold, *acFormatItalic,
            *acFormatUnderline, *acFormatStrikeOut, *acFormatSubScript, *acFormatSupScript, *acTextAlignLeft,
            *acTextAlignCenter, *acTextAlignRight, *acTextAlignWidth, *acIndentIncrease, *acIndentDecrease,
            *acEditParaStyle, *acRTFListNone, *acRTFListBullets, *acRTFListNumbers, *acRTFListSmallLetters,
            *acRTFListCapsLetters, *acRTFListSmallRoman, *acRTFListCapsRoman, *acRTFListQuckAction, *acRTFListEditStyle,
            *acInsertURL, *acInsertImage, *acImageVAlign;
    QList<QAction *> VAlignActions;

protected:
    void showEvent(QShowEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

public:
    // The close box: asks before discarding changes.
    void reject() override;

private:
    void build();
    // The translated text of Key (English when missing).
    QString text(const char *Key, const char *English) const;
    // The load and save dialogs' file types.
    QString FileFilter() const;
    void refreshActions();
    QAction *listAction(TEditCommand Kind) const;
    void guarded(const std::function<void()> &Command);
    bool toolBarField(const QWidget *W) const;
    void applyFontName();
    // Asks before a replacement (when the options say so) with the find dialog hidden.
    bool confirmReplaceHidingFind(const QString &SearchText);
    TAlphaColor colorOf(const QBrush &Brush) const;

    bool FIgnoreChanges = false;
    TEditCommand FCurrentListInEditor = TEditCommand::PARA_LIST_NONE;
};

// Edits the Base64 rich text Text; true, with Text replaced, when closed with OK.
// A stored text that cannot be read stays as it is unless the user edits it.
bool ShowRTFEditor(QString &Text, QWidget *Parent = nullptr);
