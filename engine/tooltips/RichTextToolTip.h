#pragma once
// What the four rich-text tooltip kinds add to their plain twins, the same for
// each: a read-only rich-text view inside the header and inside the description
// control of the window, the texts kept as Base64 rich-text streams ("HeaderRTF",
// "DescriptionRTF"), placeholders until texts are assigned, and links that open
// when clicked during playback. Each kind's unit puts these templates on its plain
// twin's window and tooltip classes.

#include "controls/RichTextView.h"
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"

// ---- shared steps ------------------------------------------------------------------

// The views' text styles ("Normal text", "Heading", "Subheading", "Keywords",
// "Jump 1", "Jump 2": Arial 10) and paragraph styles (default, "Centered").
TRichTextStyles RichTextToolTipStyles();
// Adds the two views, named RTFDisplayHeader and RTFDisplayDescription, to the
// window's header and description controls and empties those controls' texts.
void AddRichTextViews(TformChatBalloonToolTip *Form);
// Gives a view of a window (new or read from a form text) its styles and link handler.
void BindRichTextView(TRichTextView *View, TRichTextJumpEvent OnJump);
// The show step outside the designer: links become clickable, and a view whose
// text property on the tooltip is empty shows nothing instead of its placeholder.
void ShowRichTextViews(TBaseToolTipObject *Owner, TRichTextView *Header, TRichTextView *Description);
// Opens a clicked link's target with the desktop when it is an http, https or
// mailto address; anything else is refused. True when it was handed on.
bool OpenRichTextLink(const QString &Target);
// Loads a stored text into View; a text that is not Base64 or not a rich-text
// stream leaves the view empty and is reported as a warning, not raised: the text
// comes from a file, and the property keeps it as it is.
void LoadRichTextInto(TRichTextView *View, const QString &Text);
// "HEADER" (Heading, Centered) and "RTF description here." (Normal text, Centered).
void ShowRichTextPlaceholders(TRichTextView *Header, TRichTextView *Description);
// The window components and control properties a rich-text kind never saves.
void ExcludeRichTextControlsFromSaving(TBaseToolTipObject *Tip);

// ---- the window ----------------------------------------------------------------------

template <typename BaseWindow>
class TRichTextToolTipWindow : public BaseWindow
{
public:
    explicit TRichTextToolTipWindow(TComponent *AOwner, TTooltipWindowContent Content) : BaseWindow(AOwner, Content)
    {
        if (Content == TTooltipWindowContent::Empty) return;
        AddRichTextViews(this);
        TRichTextToolTipWindow::BindControls();
    }

    TRichTextView *RTFDisplayHeader = nullptr;
    TRichTextView *RTFDisplayDescription = nullptr;

    void BindControls() override
    {
        BaseWindow::BindControls();
        RTFDisplayHeader = this->template findControl<TRichTextView>(QStringLiteral("RTFDisplayHeader"));
        RTFDisplayDescription = this->template findControl<TRichTextView>(QStringLiteral("RTFDisplayDescription"));
        const TRichTextJumpEvent jump = [this](QObject *Sender, const QString &Target) {
            RTFDisplayDescriptionJump(Sender, Target);
        };
        BindRichTextView(RTFDisplayHeader, jump);
        BindRichTextView(RTFDisplayDescription, jump);
    }

    void FormShow(QObject *Sender) override
    {
        BaseWindow::FormShow(Sender);
        ShowRichTextViews(this->IntroOwner, RTFDisplayHeader, RTFDisplayDescription);
    }

    // A link in either view was clicked.
    void RTFDisplayDescriptionJump(QObject *, const QString &Target) { OpenRichTextLink(Target); }
};

// ---- the tooltip ---------------------------------------------------------------------

template <typename BaseKind, typename Window>
class TRichTextToolTip : public BaseKind
{
public:
    explicit TRichTextToolTip(TComponent *AOwner) : BaseKind(AOwner, &BaseKind::template MakeForm<Window>)
    {
        ExcludeRichTextControlsFromSaving(this);
        // An empty window (a reader's) shows them once it has been read.
        if (header()) ShowRichTextPlaceholders(header(), description());
    }

    // The texts as Base64 rich-text streams; setting one loads it into its view.
    QString HeaderRTF() const { return FHeaderRTF; }
    void SetHeaderRTF(const QString &v)
    {
        setText(FHeaderRTF, v, header());
        this->RequestLayout();
    }
    QString DescriptionRTF() const { return FDescriptionRTF; }
    void SetDescriptionRTF(const QString &v) { setText(FDescriptionRTF, v, description()); }

    // The tooltip's window: made by the constructor, never later.
    Window *GetOurFormAsNeeded() const { return RichTextForm(); }

    // The header and description controls hold rich text.
    bool UsedTextFormat(TControl *Control) override
    {
        const TformChatBalloonToolTip *f = this->TooltipForm();
        return BaseKind::UsedTextFormat(Control) ||
               (f && Control && (Control == f->labelHeader || Control == f->labelDescription));
    }
    QString GetVisualControlText(TControl *Control) override
    {
        const TformChatBalloonToolTip *f = this->TooltipForm();
        if (!f) return QString();
        if (Control && Control == f->labelDescription) return FDescriptionRTF;
        if (Control && Control == f->labelHeader) return FHeaderRTF;
        return BaseKind::GetVisualControlText(Control);
    }
    void SetVisualControlText(TControl *Control, const QString &Text) override
    {
        const TformChatBalloonToolTip *f = this->TooltipForm();
        if (!f) return;
        if (Control && Control == f->labelDescription)
            SetDescriptionRTF(Text);
        else if (Control && Control == f->labelHeader)
            SetHeaderRTF(Text);
        else
            BaseKind::SetVisualControlText(Control, Text);
    }
    // A rebuilt window shows the tooltip's texts again (its views are new).
    void ReadContainerFormFromString(const QString &Text) override
    {
        BaseKind::ReadContainerFormFromString(Text);
        if (QStringView(Text).trimmed().isEmpty()) return;
        ShowRichTextPlaceholders(header(), description());
        if (!FHeaderRTF.isEmpty()) LoadRichTextInto(header(), FHeaderRTF);
        if (!FDescriptionRTF.isEmpty()) LoadRichTextInto(description(), FDescriptionRTF);
    }

protected:
    TformChatBalloonToolTip *CreateTooltipForm(TComponent *AOwner) override { return new Window(AOwner); }
    Window *RichTextForm() const { return qobject_cast<Window *>(this->TooltipForm()); }

private:
    TRichTextView *header() const { return RichTextForm() ? RichTextForm()->RTFDisplayHeader : nullptr; }
    TRichTextView *description() const { return RichTextForm() ? RichTextForm()->RTFDisplayDescription : nullptr; }
    // The same text again (as every file read sets it) is not loaded again.
    static void setText(QString &Stored, const QString &Text, TRichTextView *View)
    {
        if (Text == Stored) return;
        Stored = Text;
        if (View) LoadRichTextInto(View, Text);
    }
    QString FHeaderRTF, FDescriptionRTF;
};
