/*
 * Implements the shared steps that the rich-text tooltip templates call. It builds one style table
 * for the views, puts the two views inside the header and description labels, and gives each view
 * its styles and link handler. It fills views on demand from stored text or from placeholders. A
 * window's constructor runs AddRichTextViews and then BindRichTextView on each view. At show time
 * ShowRichTextViews makes the views clickable and empties those whose tooltip property is blank,
 * and clicked links go to OpenRichTextLink.
 */
#include "tooltips/RichTextToolTip.h"

#include "common/_VeltoraCommonUtils.h"
#include "platform/PlatformServices.h"
#include "rtl/LogCategories.h"
#include "rtl/TypInfo.h"

#include <QUrl>
#include <QtDebug>

namespace {
// Every style uses Arial 10; a false Bold leaves the format's default weight untouched. Link adds
// an underline and marks the run as an anchor.
QTextCharFormat textStyle(const QColor &Color, bool Bold, bool Italic, bool Link)
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(10);
    if (Bold) f.setFontWeight(QFont::Bold);
    f.setFontItalic(Italic);
    f.setForeground(Color);
    if (Link) {
        f.setFontUnderline(true);
        f.setAnchor(true);
    }
    return f;
}
} // namespace

TRichTextStyles RichTextToolTipStyles()
{
    TRichTextStyles s;
    // The position in this list is the style index: the placeholders pass 1 for Heading and 0 for
    // Normal text, so inserting an entry before Heading changes which style they get.
    s.TextStyles = {
            {QStringLiteral("Normal text"), textStyle(Qt::black, false, false, false)},
            {QStringLiteral("Heading"), textStyle(Qt::blue, true, false, false)},
            {QStringLiteral("Subheading"), textStyle(QColor(0, 0, 128), true, false, false)},
            {QStringLiteral("Keywords"), textStyle(QColor(128, 0, 0), false, true, false)},
            {QStringLiteral("Jump 1"), textStyle(QColor(0, 128, 0), false, false, true)},
            {QStringLiteral("Jump 2"), textStyle(QColor(0, 128, 0), false, false, true)},
    };
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // Paragraph style 0 is a default block format and 1 is Centered, which both placeholders pass
    // as their paragraph style.
    s.ParaStyles = {{QString(), QTextBlockFormat()}, {QStringLiteral("Centered"), centred}};
    return s;
}

void AddRichTextViews(TformChatBalloonToolTip *Form)
{
    // Each view is created without a parent, then attached to the label and aligned to fill it;
    // the label's own text is cleared so it does not show under the view.
    const auto add = [](TText *Label, const char *Name) {
        Label->SetText(QString());
        auto *view = new TRichTextView(nullptr);
        view->SetParentObject(Label);
        view->SetName(QString::fromLatin1(Name));
        view->SetAlign(TAlignLayout::Client);
        view->SetHitTest(false); // the designer edits the label; playback makes links clickable
    };
    add(Form->labelHeader, "RTFDisplayHeader");
    add(Form->labelDescription, "RTFDisplayDescription");
}

void BindRichTextView(TRichTextView *View, TRichTextJumpEvent OnJump)
{
    // Replaces the whole style table, including any styles read from a form text.
    View->Styles() = RichTextToolTipStyles();
    View->OnJump = std::move(OnJump);
}

void ShowRichTextViews(TBaseToolTipObject *Owner, TRichTextView *Header, TRichTextView *Description)
{
    // Nothing changes in the designer; a null owner is also skipped.
    if (!Owner || Owner->InDesigner) return;
    for (const auto &[view, property] :
         {std::pair{Header, QStringLiteral("HeaderRTF")}, std::pair{Description, QStringLiteral("DescriptionRTF")}}) {
        view->SetHitTest(true);
        // The property is looked up by name through runtime type info; when the owner does not
        // publish it, prop is empty and the view keeps what it has.
        const std::optional<TPropInfo> prop = GetPropInfo(Owner, property, tkStrings());
        if (prop && GetStrProp(Owner, *prop).isEmpty()) {
            // Clear then Format empties the view, dropping the placeholder queued by
            // ShowRichTextPlaceholders.
            view->Clear();
            view->Format();
        }
    }
}

bool OpenRichTextLink(const QString &Target)
{
    // Links come from files: only web and mail addresses go to the desktop, never a
    // local file, a program or a scheme another program registered.
    const QUrl url(Target.trimmed(), QUrl::StrictMode);
    // The scheme is compared lowercased, so an upper-case HTTP address is accepted, while an http
    // address without a host is refused.
    const QString scheme = url.scheme().toLower();
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
    const bool mail = scheme == QLatin1String("mailto") && !url.path().isEmpty();
    // StrictMode parsing makes a malformed target invalid here, so it is refused instead of being
    // repaired.
    if (!url.isValid() || !(web || mail)) {
        qCWarning(lcTooltips).noquote() << "Link not opened: only http, https and mailto addresses are opened:"
                                        << Target;
        return false;
    }
    return PlatformServices::Opener().OpenUrl(url);
}

// Both fill their view when it is first needed: loading a project of many tooltips
// builds none of their rich texts.
void LoadRichTextInto(TRichTextView *View, const QString &Text)
{
    // Text is captured by value because the fill runs later, when the caller's string may no
    // longer exist.
    View->FillWhenNeeded([Text](TRichTextView *view) {
        try {
            SetEncodedRVFText(view, Text);
        } catch (const Exception &e) {
            qCWarning(lcTooltips).noquote() << "Rich text of" << view->Name() << "not shown:" << e.Message();
        }
    });
}

void ShowRichTextPlaceholders(TRichTextView *Header, TRichTextView *Description)
{
    // Returns a fill function bound to its text and text style index; both placeholders use
    // paragraph style 1.
    const auto placeholder = [](const QString &Text, int TextStyle) {
        return [Text, TextStyle](TRichTextView *view) {
            view->Clear();
            view->AddParagraph(Text, TextStyle, 1);
            view->Format();
        };
    };
    Header->FillWhenNeeded(placeholder(QStringLiteral("HEADER"), 1));
    Description->FillWhenNeeded(placeholder(QStringLiteral("RTF description here."), 0));
}

void ExcludeRichTextControlsFromSaving(TBaseToolTipObject *Tip)
{
    // The views are left out of saving by component name, so their content is stored only through
    // the HeaderRTF and DescriptionRTF properties.
    for (const char *name :
         {"RTFDisplayDescriptionStyle", "RTFDisplayDescription", "RTFDisplayHeaderStyle", "RTFDisplayHeader"})
        Tip->NoSaveControls()->Add(QString::fromLatin1(name));
    // Entries take the form "<control>.<property>", which is the form CopyObjectProperties
    // matches.
    for (const char *name : {"labelDescription.TextSettings", "labelDescription.AutoSize", "labelHeader.TextSettings",
                             "labelHeader.AutoSize"})
        Tip->NoSaveControlProperties()->Add(QString::fromLatin1(name));
}
