/*
 * Reads a QTextDocument the way both writers need it, and falls back so that a writer always gets
 * a concrete value. A run's font falls back to the document's default font, and list properties
 * fall back to defaults or are bounded to fixed ranges. Lists gives each list once in document
 * order, and Links splits a paragraph into runs grouped by consecutive link target. The functions
 * keep no state and may be called in any order.
 */
#include "richtext/formats/RichTextWalk.h"

#include "richtext/RichTextDocument.h"

#include <QTextDocument>
#include <QTextList>

namespace RichTextWalk {

// fontFamilies() returns a QVariant holding a list of names. An empty list, or an empty first
// name, counts as no family of the run's own.
QString FontFamily(const QTextDocument *Document, const QTextCharFormat &Format)
{
    const QStringList families = Format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty()) return families.first();
    return Document->defaultFont().family();
}

// A default font sized in pixels reports a pointSizeF() of -1, so the last fallback of 12 points
// applies then.
double FontPointSize(const QTextDocument *Document, const QTextCharFormat &Format)
{
    if (Format.hasProperty(QTextFormat::FontPointSize) && Format.fontPointSize() > 0) return Format.fontPointSize();
    const QFont font = Document->defaultFont();
    return font.pointSizeF() > 0 ? font.pointSizeF() : 12;
}

// Blocks are visited in order, and each list is kept at its first paragraph. contains() is a
// linear search, so the cost grows with the number of paragraphs times the number of lists.
QList<QTextList *> Lists(const QTextDocument *Document)
{
    QList<QTextList *> lists;
    for (QTextBlock b = Document->begin(); b.isValid(); b = b.next())
        if (QTextList *list = b.textList(); list && !lists.contains(list)) lists.append(list);
    return lists;
}

// Without the property the list counts from 1. A stored 0 stays 0.
int ListStart(const QTextListFormat &Format)
{
    return Format.hasProperty(RichTextProperty::ListStartFrom) ? Format.intProperty(RichTextProperty::ListStartFrom)
                                                               : 1;
}

// An absent property reads as 0, which is left. Other values are clamped, so 5 becomes 2 and -1
// becomes 0.
int ListMarkerAlignment(const QTextListFormat &Format)
{
    return qBound(0, Format.intProperty(RichTextProperty::ListMarkerAlignment), 2);
}

// Both values are clamped so that Hanging is never negative. Left 40 with marker 15 gives hanging
// 25, while marker 50 is cut to 40 and gives hanging 0.
ListIndents FirstLevelIndents(const QTextListFormat &Format)
{
    if (!Format.hasProperty(RichTextProperty::ListLeftIndent)) return {};
    const int left = qBound(0, Format.intProperty(RichTextProperty::ListLeftIndent), 10000);
    const int marker = qBound(0, Format.intProperty(RichTextProperty::ListMarkerIndent), left);
    return {true, left, left - marker};
}

// QTextListFormat indents start at 1, so indent 1 maps to level 0. Indent 0 also gives 0, and any
// indent past 9 gives 8.
int ListLevel(const QTextListFormat &Format) { return qBound(0, Format.indent() - 1, 8); }

// Only consecutive runs with equal Href share a group. Hrefs A, A, none, A therefore give three
// groups.
QList<Link> Links(const QTextBlock &Block)
{
    QList<Link> links;
    const auto add = [&](Run R) {
        if (links.isEmpty() || links.last().Href != R.Href) links.append({R.Href, {}});
        links.last().Runs.append(std::move(R));
    };
    for (auto it = Block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        // Invalid or empty fragments add no run.
        if (!f.isValid() || f.length() == 0) continue;
        const QTextCharFormat format = f.charFormat();
        const QString href = format.isAnchor() ? format.anchorHref() : QString();
        // The image check comes before text because a picture fragment's text is its replacement
        // characters.
        if (format.isImageFormat()) {
            // One run per picture: a fragment may hold several alike.
            for (int i = 0; i < f.length(); ++i) add({QString(QChar::ObjectReplacementCharacter), format, href});
        } else {
            add({f.text(), format, href});
        }
    }
    return links;
}
} // namespace RichTextWalk
