/*
 * Converts between a QTextDocument and HTML bytes. Writing starts from Qt's own HTML and patches
 * it as text: ordered lists get a start attribute, underlined spans get <u> tags, and each picture
 * name in a src becomes a PNG data URL. Reading decodes the bytes, turns base64 data URLs into
 * pictures of the document, lets Qt parse the HTML, then sets list starts from <ol start="N">.
 * Both list passes pair the n-th <ol>/<ul> tag with the n-th list of RichTextWalk::Lists, so they
 * rely on those orders matching.
 */
#include "richtext/formats/HtmlFormat.h"

#include "richtext/formats/RichTextPictures.h"
#include "richtext/formats/RichTextWalk.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextList>

namespace {
// Qt writes a list's tag at its first item, lists in the order their first items
// come, but no first number: each <ol> gets its list's.
QString withListStarts(const QTextDocument *Document, const QString &Html)
{
    const QList<QTextList *> lists = RichTextWalk::Lists(Document);
    static const QRegularExpression tag(QStringLiteral("<(ol|ul)\\b"));
    QString out;
    qsizetype last = 0;
    int index = 0;
    // The index advances for every tag, skipped ones included. Tags beyond the number of lists
    // stop the pass. With lists starting at 1 and 3, only the second <ol> gets start="3".
    for (auto it = tag.globalMatch(Html); it.hasNext(); ++index) {
        const QRegularExpressionMatch m = it.next();
        if (index >= lists.size()) break;
        const int start = RichTextWalk::ListStart(lists.at(index)->format());
        // A <ul>, or a list starting at 1, is left unchanged but still uses up its place in the
        // pairing.
        if (m.captured(1) != QLatin1String("ol") || start == 1) continue;
        out += QStringView(Html).mid(last, m.capturedEnd() - last);
        out += QStringLiteral(" start=\"%1\"").arg(start);
        last = m.capturedEnd();
    }
    // No tag was changed, so the input is returned whole.
    if (last == 0) return Html;
    out += QStringView(Html).mid(last);
    return out;
}

// Qt writes underline as a span's style alone, which other readers (pandoc) do not
// take for underline; the text of such a span is put in <u> as well. Links, which Qt
// underlines the same way, stay as they are.
QString withUnderlineTags(const QString &Html)
{
    // The lazy (.*?) with DotMatchesEverything ends at the first </span>, even across lines.
    static const QRegularExpression span(
            QStringLiteral("(<span style=\"[^\"]*text-decoration:[^\";]*underline[^\"]*\">)(.*?)(</span>)"),
            QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype last = 0;
    for (auto it = span.globalMatch(Html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Finds the nearest tag before the span. When that tag opens an <a>, the span is taken for
        // a link's underline and skipped.
        const qsizetype tagStart = Html.lastIndexOf(QLatin1Char('<'), m.capturedStart() - 1);
        if (tagStart >= 0 && QStringView(Html).mid(tagStart, 3) == QLatin1String("<a ")) continue;
        out += QStringView(Html).mid(last, m.capturedStart() - last);
        out += m.captured(1) + QLatin1String("<u>") + m.captured(2) + QLatin1String("</u>") + m.captured(3);
        last = m.capturedEnd();
    }
    if (last == 0) return Html;
    out += QStringView(Html).mid(last);
    return out;
}

// Qt reads no first number of a list: each list made from an <ol start="N"> gets it
// here, lists taken in the order of their tags as Qt makes them.
void readListStarts(const QString &Html, QTextDocument *Document)
{
    static const QRegularExpression tag(QStringLiteral("<(ol|ul)\\b([^>]*)>"),
                                        QRegularExpression::CaseInsensitiveOption);
    // At most nine digits, optionally negative and quoted, so toInt always fits an int.
    static const QRegularExpression start(QStringLiteral("\\bstart\\s*=\\s*[\"']?(-?\\d{1,9})"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QList<QTextList *> lists = RichTextWalk::Lists(Document);
    int index = 0;
    for (auto it = tag.globalMatch(Html); it.hasNext() && index < lists.size(); ++index) {
        const QRegularExpressionMatch m = it.next();
        // The start attribute is looked for only inside the captured attributes of this tag.
        const QRegularExpressionMatch s = start.match(m.captured(2));
        if (m.captured(1).compare(QLatin1String("ol"), Qt::CaseInsensitive) != 0 || !s.hasMatch()) continue;
        const int first = s.captured(1).toInt();
        if (first == 1) continue;
        QTextListFormat f = lists.at(index)->format();
        f.setProperty(RichTextProperty::ListStartFrom, first);
        lists.at(index)->setFormat(f);
    }
}
} // namespace

namespace HtmlFormat {

QByteArray Write(const QTextDocument *Document)
{
    QString html = withUnderlineTags(withListStarts(Document, Document->toHtml()));
    // Every picture name the document uses, replaced by its data.
    QStringList names;
    // Distinct image names in document order, so each src is replaced once.
    for (QTextBlock b = Document->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (const QTextCharFormat f = it.fragment().charFormat(); f.isImageFormat())
                if (const QString name = f.toImageFormat().name(); !name.isEmpty() && !names.contains(name))
                    names.append(name);
    for (const QString &name : qAsConst(names)) {
        const QImage image = RichTextPictures::Image(Document, name);
        const QString data = image.isNull() ? QString()
                                            : QStringLiteral("data:image/png;base64,") +
                                                      QString::fromLatin1(RichTextPictures::Png(image).toBase64());
        // The name is escaped as Qt writes it into src. A picture whose image is null gets an
        // empty src.
        html.replace(QStringLiteral("src=\"%1\"").arg(name.toHtmlEscaped()), QStringLiteral("src=\"%1\"").arg(data));
    }
    return html.toUtf8();
}

std::unique_ptr<TRichTextDocument> Read(const QByteArray &Data)
{
    auto doc = std::make_unique<TRichTextDocument>();
    doc->setUndoRedoEnabled(false);
    // The encoding comes from the HTML's own marks; when none gives a valid decoder, UTF-8 is
    // used.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(Data);
    if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
    QString html = decoder.decode(Data);

    // The \2 back-reference makes the data end at the same quote that opened it. Whitespace inside
    // the base64 is allowed.
    static const QRegularExpression embedded(
            QStringLiteral("(src\\s*=\\s*)([\"'])data:image/(?:png|jpeg|jpg|gif);base64,([A-Za-z0-9+/=\\s]*)\\2"),
            QRegularExpression::CaseInsensitiveOption);
    TRichTextPictureSink pictures(doc.get());
    QString result;
    qsizetype last = 0;
    for (auto it = embedded.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += QStringView(html).mid(last, m.capturedStart() - last);
        // Each embedded picture is added under a new name, and the src is rewritten in double
        // quotes whatever its quote was.
        const QString name = pictures.Add(QByteArray::fromBase64(m.captured(3).toLatin1()));
        result += m.captured(1) + QLatin1Char('"') + name + QLatin1Char('"');
        last = m.capturedEnd();
    }
    // A rebuilt string exists only when at least one data URL matched.
    if (last > 0) {
        result += QStringView(html).mid(last);
        html = result;
    }
    doc->setHtml(html);
    // This has to follow setHtml, since the lists exist only then. It scans the rewritten HTML
    // that Qt parsed, so the tag order is the order Qt saw.
    readListStarts(html, doc.get());
    return doc;
}

bool IsHtml(const QByteArray &Data)
{
    // Only the first 1024 bytes, lowercased, are searched, so a mark later in the data is not
    // seen.
    const QByteArray head = Data.left(1024).toLower();
    for (const char *mark : {"<!doctype html", "<html", "<head", "<body", "<meta "})
        if (head.contains(mark)) return true;
    return false;
}
} // namespace HtmlFormat
