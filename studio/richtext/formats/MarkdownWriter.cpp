/*
 * Turns each paragraph into one Markdown line. The paragraph is split into link stretches by
 * RichTextWalk::Links, and each stretch's runs are merged into marked spans. Text first goes
 * through escaped(), and plain paragraphs also through escapedLineStart(), so nothing written is
 * read back as markup. Write places blank lines between paragraphs and adds the heading and list
 * prefixes.
 */
#include "richtext/formats/MarkdownWriter.h"

#include "richtext/RichTextDocument.h"
#include "richtext/RichTextLayout.h"
#include "richtext/formats/RichTextPictures.h"
#include "richtext/formats/RichTextWalk.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace MarkdownWriter {
namespace {
// Text with the characters Markdown would read as markup escaped.
QString escaped(const QString &Text)
{
    QString out;
    out.reserve(Text.size());
    for (const QChar c : Text) {
        // Each listed character gets a backslash, so "a*b" becomes "a\*b".
        switch (c.unicode()) {
        case '\\':
        case '*':
        case '_':
        case '`':
        case '[':
        case ']':
        case '<':
        case '>':
        case '~':
        case '|':
            out += QLatin1Char('\\');
            out += c;
            break;
        // A backslash at the end of a line is a hard line break in CommonMark, so the break stays
        // inside the paragraph.
        case 0x2028: out += QLatin1String("\\\n"); break; // a line break inside the paragraph
        case '\t': out += QLatin1Char(' '); break;
        default: out += c;
        }
    }
    return out;
}

// What stops a paragraph's line from being read as something else at its start.
QString escapedLineStart(const QString &Line)
{
    // Leading spaces are skipped, so "  # x" is caught as well as "# x".
    qsizetype i = 0;
    while (i < Line.size() && Line.at(i) == QLatin1Char(' ')) ++i;
    if (i >= Line.size()) return Line;
    const QChar c = Line.at(i);
    if (c == QLatin1Char('#') || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('=') ||
        c == QLatin1Char('>'))
        return Line.left(i) + QLatin1Char('\\') + Line.mid(i);
    // A number followed by "." or ")" would start an ordered list, so the backslash goes before
    // the punctuation: "12. x" becomes "12\. x".
    qsizetype d = i;
    while (d < Line.size() && Line.at(d).isDigit()) ++d;
    if (d > i && d < Line.size() && (Line.at(d) == QLatin1Char('.') || Line.at(d) == QLatin1Char(')')))
        return Line.left(d) + QLatin1Char('\\') + Line.mid(d);
    return Line;
}

struct Marks
{
    bool Bold = false, Italic = false, Strike = false, Underline = false;
    bool operator==(const Marks &O) const
    {
        return Bold == O.Bold && Italic == O.Italic && Strike == O.Strike && Underline == O.Underline;
    }
};

Marks marksOf(const QTextCharFormat &F)
{
    // Demi-bold and anything heavier count as bold. An anchor's underline is not counted, because
    // the link syntax already shows it.
    return {F.fontWeight() >= QFont::DemiBold, F.fontItalic(), F.fontStrikeOut(), F.fontUnderline() && !F.isAnchor()};
}

// closing() emits the same marks in reverse order so they nest. Bold plus italic on "x" gives
// "***x***".
QString opening(const Marks &M)
{
    QString s;
    if (M.Underline) s += QLatin1String("<u>");
    if (M.Strike) s += QLatin1String("~~");
    if (M.Bold) s += QLatin1String("**");
    if (M.Italic) s += QLatin1Char('*');
    return s;
}

QString closing(const Marks &M)
{
    QString s;
    if (M.Italic) s += QLatin1Char('*');
    if (M.Bold) s += QLatin1String("**");
    if (M.Strike) s += QLatin1String("~~");
    if (M.Underline) s += QLatin1String("</u>");
    return s;
}

// Runs of one look as one marked span; blanks at a span's ends stay outside its
// marks, where Markdown wants them.
QString spans(const QTextDocument *Document, const QList<RichTextWalk::Run> &Runs)
{
    QString out;
    QList<QPair<Marks, QString>> pieces;
    for (const RichTextWalk::Run &r : Runs) {
        QString text;
        // A picture that cannot be found is dropped. Any other picture is re-encoded as PNG into a
        // data: URL and kept as an unmarked piece of its own.
        if (r.Format.isImageFormat()) {
            const QImage image = RichTextPictures::Image(Document, r.Format.toImageFormat().name());
            if (image.isNull()) continue;
            text = QStringLiteral("![](data:image/png;base64,%1)")
                           .arg(QString::fromLatin1(RichTextPictures::Png(image).toBase64()));
            pieces.append({Marks(), text});
            continue;
        }
        text = escaped(r.Text);
        const Marks m = marksOf(r.Format);
        // Escaping turns "[" into "\[", so only picture pieces start with "![". The check keeps
        // text from being merged into a picture.
        if (!pieces.isEmpty() && pieces.last().first == m && !pieces.last().second.startsWith(QLatin1String("![")))
            pieces.last().second += text;
        else
            pieces.append({m, text});
    }
    for (const auto &[marks, text] : pieces) {
        if (marks == Marks()) {
            out += text;
            continue;
        }
        // Blanks are moved outside the marks: " bold " becomes " **bold** ". A piece that is all
        // blanks is written with no marks at all.
        qsizetype from = 0, to = text.size();
        while (from < to && text.at(from).isSpace()) ++from;
        while (to > from && text.at(to - 1).isSpace()) --to;
        out += text.left(from);
        if (to > from) out += opening(marks) + text.mid(from, to - from) + closing(marks);
        out += text.mid(to);
    }
    return out;
}

QString inlineText(const QTextBlock &Block)
{
    QString out;
    for (const RichTextWalk::Link &link : RichTextWalk::Links(Block)) {
        const QString text = spans(Block.document(), link.Runs);
        if (link.Href.isEmpty()) {
            out += text;
        } else {
            // Spaces and parentheses are percent-encoded so they cannot end the link destination:
            // "a b(1)" becomes "a%20b%281%29".
            QString href = link.Href;
            href.replace(QLatin1Char(' '), QLatin1String("%20"))
                    .replace(QLatin1Char('('), QLatin1String("%28"))
                    .replace(QLatin1Char(')'), QLatin1String("%29"));
            out += QLatin1Char('[') + text + QLatin1String("](") + href + QLatin1Char(')');
        }
    }
    return out;
}
} // namespace

QByteArray Write(const QTextDocument *Document)
{
    QString out;
    const QTextList *previousList = nullptr;
    for (QTextBlock b = Document->begin(); b.isValid(); b = b.next()) {
        const QTextList *list = b.textList();
        // Paragraphs apart by a blank line; the items of one list follow each other.
        if (b != Document->begin() && !(list && list == previousList)) out += QLatin1Char('\n');
        previousList = list;
        const QString text = inlineText(b);
        // Only levels 1 to 6 exist in Markdown. Any other value falls through to list or plain
        // output.
        const int heading = b.blockFormat().headingLevel();
        if (heading >= 1 && heading <= 6) {
            out += QString(heading, QLatin1Char('#')) + QLatin1Char(' ') + text + QLatin1Char('\n');
        } else if (list) {
            const QTextListFormat f = list->format();
            // Four spaces per nesting level, enough for CommonMark to nest the item.
            const QString indent(4 * RichTextWalk::ListLevel(f), QLatin1Char(' '));
            // itemNumber counts from zero, so with a start of 3 the third item is written as 5.
            // qMax keeps the number from going below 0.
            if (RichTextLayout::IsNumberedStyle(f.style()))
                out += indent + QString::number(qMax(0, RichTextWalk::ListStart(f) + list->itemNumber(b))) +
                       QLatin1String(". ");
            else
                out += indent + QLatin1String("- ");
            out += text + QLatin1Char('\n');
        } else if (!text.isEmpty()) {
            out += escapedLineStart(text) + QLatin1Char('\n');
        }
    }
    return out.toUtf8();
}
} // namespace MarkdownWriter
