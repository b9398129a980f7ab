#pragma once
// The plain-text and code editor. Embedded, its editing area is docked into the main
// window's code page and shows the project as XML; stand-alone, ShowTextEditorDialog
// edits one text (optionally with its text settings) in a modal dialog. The nine
// search operations are the interface the find dialog and the toolbar search work
// through; the rich-text editor implements them too.

#include "app/StudioTextEdit.h"
#include "app/_VeltoraDialogTemplate.h"
#include "app/_VeltoraSettings.h"

#include <QPlainTextEdit>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QSpinBox;
class QTextDocument;
class QToolButton;
class TTextSettings;

// The operations through which search and replace reach an editor.
class IVLTextSearchEditor
{
public:
    virtual ~IVLTextSearchEditor() = default;
    virtual void CodeEditorSettingsToUI() = 0;
    virtual void UIToCodeEditorSettings() = 0;
    virtual bool DoFindInCode(const QString &SearchText, const QString &ReplaceText, bool Replace, bool ReplaceAll) = 0;
    virtual int GetSelectionStart() = 0;
    virtual void SetSelectionStart(int Value) = 0;
    virtual void SetSelectionLength(int Value) = 0;
    virtual int GetSelectionLength() = 0;
    virtual void SourceReplace(int Start, int Length, const QString &Text) = 0;
    virtual int SourceLength() = 0;
};

// A plain-text memo with a painted line-number margin on its left.
class TVLCodeMemo final : public TStudioPlainTextEdit
{
    Q_OBJECT
public:
    explicit TVLCodeMemo(QWidget *parent = nullptr);
    void SetLineNumbersVisible(bool Visible);
    bool LineNumbersVisible() const { return FLineNumbersVisible; }
    // "8" x (digits of the line count + 2) + the margin's padding; 0 when hidden. Lines
    // (when not negative) stands for the line count.
    int LineNumbersWidth(int Lines = -1) const;
    // Resizes and repaints the margin for the current line count, or for Lines.
    void UpdateLineNumbers(int Lines = -1);
    QWidget *LineNumbers() const { return FLineNumbers; }
    static constexpr int LineNumbersPadding = 4;

protected:
    void resizeEvent(QResizeEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    friend class TLineNumberMargin;
    void paintLineNumbers(QPaintEvent *Event);
    QWidget *FLineNumbers;
    bool FLineNumbersVisible = true;
};

class TfrmVLTextEditor : public TfrmVLDialogTemplate, public IVLTextSearchEditor
{
    Q_OBJECT
public:
    explicit TfrmVLTextEditor(QWidget *parent = nullptr);
    ~TfrmVLTextEditor() override;
    // Stand-alone, remembers where the editor was while it is still on the screen.
    void done(int Result) override;

    // ---- the nine search operations -------------------------------------------------
    void CodeEditorSettingsToUI() override;
    void UIToCodeEditorSettings() override;
    bool DoFindInCode(const QString &SearchText, const QString &ReplaceText, bool Replace, bool ReplaceAll) override;
    int GetSelectionStart() override;
    void SetSelectionStart(int Value) override;
    void SetSelectionLength(int Value) override;
    int GetSelectionLength() override;
    void SourceReplace(int Start, int Length, const QString &Text) override;
    int SourceLength() override;

    // Length characters of the text from Start as the search reads them (line breaks as "\n").
    QString SourceText(int Start, int Length) const;

    void UpdateLineNumbers();
    bool IsOurMemoFocused() const;
    // This editor's search as the find dialog calls it (safe once the editor is gone).
    TFindInCodeFunction SearchFunction();
    // Docked into the main window (embedded role): Host receives the editing area.
    void DockInto(QWidget *Host);
    // The editor docked into the main window, which the find dialog returns to when a
    // stand-alone editor closes.
    static TfrmVLTextEditor *DockedEditor();

    // Set up for the stand-alone role: the text, and the text settings when given.
    void SetupStandAlone(const QString &Caption, const QString &Text, const TTextSettings *TextSettings);
    QString Text() const;
    TTextSettings *ControlTextSettings() const { return FControlTextSettings; }
    bool StandAlone() const { return FStandAlone; }

    // Embedded role: the main window shows its code page and tells whether it is visible.
    std::function<void()> OnShowCodePage;
    std::function<bool()> IsCodePageVisible;
    // Embedded role: the first edit after the flag was cleared.
    std::function<void()> OnFirstEdit;

    bool CodeEditorChanged = false;
    bool BlockCodeEditorSettingUISynch = false;

    QWidget *LayoutMainTextEditor;
    TVLCodeMemo *MemoProjectSource;
    QComboBox *ComboBoxEditorFontName;
    QSpinBox *SpinBoxFontSize;
    // Colour buttons (TColorButton) that open the colour popup.
    QToolButton *ColorButtonEditorText, *ColorButtonEditorBG, *btFindDropdown;
    QCheckBox *ckbShowNumbers;
    QWidget *LayoutShowNumbers, *LayoutFindCode, *LayoutTools;
    QGroupBox *PanelTextSettings;
    QAction *ActionClipboardCutText, *ActionClipboardCopyText, *ActionClipboardPasteText, *ActionSelectAll,
            *ActionCodeEditorFind, *ActionCodeEditorFindNext, *ActionCodeEditorReplace, *ActionAlignLeft,
            *ActionAlignCenter, *ActionAlignRight, *ActionAlignTop, *ActionAlignMiddle, *ActionAlignBottom,
            *ActionWordWrap;

    // The find dialog's entry for this editor; the find or replace action.
    void FindOrReplace(bool ReplaceMode);
    void FindNext();

protected:
    struct TDerivedForm
    {};
    // For derived forms, whose own constructor loads the translation data.
    TfrmVLTextEditor(QWidget *parent, TDerivedForm);
    // An action of the editing area (Hint "Short|Long" or ""; Shortcut "" for none).
    QAction *NewEditorAction(const char *Name, const char *Caption, const char *Hint, const char *Shortcut,
                             bool Checkable = false);
    void showEvent(QShowEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    // The memo's change handler; derived editors replace it.
    virtual void memoChanged();

    // Replaces Length characters at each of Positions (which do not overlap) by Text, as
    // one undo step.
    static void ReplaceInDocument(QTextDocument *Document, QList<int> Positions, int Length, const QString &Text);
    // Asks IDS_1 when the find options prompt on replace; true to replace.
    bool confirmReplace(const QString &SearchText);
    // A keyed text of this form; a derived form whose own data reuses a key for
    // something else maps the key to where it keeps this editor's text.
    virtual QString text(const char *Key, const char *English) const;

    QString FLastSearchText, FLastReplaceText;
    bool FLastTimeUsedReplace = false;

private:
    void build();
    void updateActions();
    void applyColors();
    void setColorButton(QToolButton *Button, TAlphaColor Color);
    TAlphaColor colorOf(QToolButton *Button) const;
    void chooseColor(QToolButton *Button);

    TTextSettings *FControlTextSettings = nullptr;
    bool FStandAlone = false;
    bool FDocked = false;
    std::shared_ptr<int> FSearchToken;
};

// A tool button for Action with its own (translated) text, following the action's
// enabled and checked states and showing its hint.
QToolButton *NewActionButton(QWidget *Parent, const char *Name, QAction *Action);

// Edits Text in a modal dialog (with TextSettings when given); true on OK.
bool ShowTextEditorDialog(const QString &Caption, QString &Text, TTextSettings *TextSettings);
// Makes the dialog the editor of the inspector's text rows and of the designer's text button.
void RegisterTextEditorForInspector();
