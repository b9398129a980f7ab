/*
 * Paints a rich text through Qt's layout but draws the list markers itself, from the custom
 * properties of each list's format. SplitMarkerFormat, MarkerText and ListNumberText turn a format
 * and an item number into marker text. ListMarkerOf adds the font and colour. placeMarker
 * positions the marker beside the paragraph's first line and records the strip where Qt would
 * paint its own. Draw collects the placed markers for the list paragraphs near the clip, clips
 * Qt's strips away while the layout paints, and then paints its own markers on top. Both
 * ListMarkerRect and Draw need a laid-out document.
 */
#include "richtext/RichTextLayout.h"

#include "richtext/RichTextDocument.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegion>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>

#include <cmath>

namespace RichTextLayout {

// ---- list markers as text ----------------------------------------------------------------

TMarkerParts SplitMarkerFormat(const QString &Format)
{
    // "%0:s" is looked for first, then "%s", and only the first occurrence of the placeholder
    // found splits the text: "%s-%0:s" splits at "%0:s", and "(%0:s)" gives prefix "(" and suffix
    // ")".
    for (const QLatin1String placeholder : {QLatin1String("%0:s"), QLatin1String("%s")}) {
        const qsizetype at = Format.indexOf(placeholder);
        if (at >= 0) return {Format.left(at), Format.mid(at + placeholder.size()), true};
    }
    // With no placeholder the whole format is the prefix, as for a bullet.
    return {Format, QString(), false};
}

QString MarkerText(const QString &Format, const QString &Number)
{
    const TMarkerParts parts = SplitMarkerFormat(Format);
    // A format without a placeholder drops the number, so a bullet format gives only its own text.
    return parts.HasNumber ? parts.Prefix + Number + parts.Suffix : parts.Prefix;
}

QString ListNumberText(QTextListFormat::Style Style, int Number)
{
    // Zero and negative numbers, which a start-from property of 0 or less can produce, stay in
    // digits because letters and Roman numerals have no form for them.
    if (Number < 1) return QString::number(Number);
    switch (Style) {
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha: {
        QString s;
        // Counts letters with no zero digit: 26 gives "z", 27 gives "aa", and 28 gives "ab" (28
        // yields 'b' and n becomes 1, which yields 'a').
        for (int n = Number; n > 0; n = (n - 1) / 26) s.prepend(QChar(u'a' + (n - 1) % 26));
        return Style == QTextListFormat::ListUpperAlpha ? s.toUpper() : s;
    }
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman: {
        // These digits write at most 3999, so larger numbers fall back to digits.
        if (Number >= 4000) return QString::number(Number);
        static const std::pair<int, const char *> digits[] = {
                {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
        QString s;
        int n = Number;
        // Greedy from the largest value: 1994 takes m, cm, xc and iv, giving "mcmxciv".
        for (const auto &[value, text] : digits)
            while (n >= value) {
                s += QLatin1String(text);
                n -= value;
            }
        return Style == QTextListFormat::ListUpperRoman ? s.toUpper() : s;
    }
    default: return QString::number(Number);
    }
}

bool IsNumberedStyle(QTextListFormat::Style Style)
{
    // An undefined style counts as a bullet, so a list with no style gets an empty number where
    // its placeholder stands.
    return Style != QTextListFormat::ListDisc && Style != QTextListFormat::ListCircle &&
           Style != QTextListFormat::ListSquare && Style != QTextListFormat::ListStyleUndefined;
}

namespace {
// The format a paragraph's first character shows (the paragraph's own for an empty one).
QTextCharFormat firstCharFormat(const QTextBlock &Block)
{
    const QTextBlock::iterator it = Block.begin();
    // An empty paragraph has no fragment, so the paragraph's own character format stands in.
    return it.atEnd() ? Block.charFormat() : it.fragment().charFormat();
}

QString markerFormatOf(const QTextListFormat &F)
{
    // The marker as typed in the editor wins over the style. Otherwise each bullet style gets its
    // own fixed character, and any other style gets Qt's prefix and suffix around the placeholder.
    if (F.hasProperty(RichTextProperty::ListMarkerFormat)) return F.stringProperty(RichTextProperty::ListMarkerFormat);
    switch (F.style()) {
    case QTextListFormat::ListCircle: return QString(QChar(0x25E6));
    case QTextListFormat::ListSquare: return QString(QChar(0x25AA));
    case QTextListFormat::ListDisc: return QString(QChar(0x2022));
    default: return F.numberPrefix() + QStringLiteral("%0:s") + F.numberSuffix();
    }
}

// Marker widths are measured on the device the layout measures text on, so that they agree with
// the text positions.
const QPaintDevice *deviceOf(const QTextDocument *Document) { return Document->documentLayout()->paintDevice(); }

// One marker together with where it goes, filled in by placeMarker and read by Draw. Rect and
// Baseline are in document coordinates.
struct TPlacedMarker
{
    QTextBlock Block;
    TListMarker Marker;
    QRectF Rect;   // where ours is drawn
    QRectF QtArea; // where Qt would draw its own: left of the first line's text
    qreal Baseline = 0;
};

bool placeMarker(const QTextBlock &Block, TPlacedMarker &Out)
{
    const QTextList *list = Block.textList();
    const QTextLayout *layout = Block.layout();
    // A paragraph in no list, or one not yet laid out (no layout or no lines), has nothing to
    // place, and callers skip it.
    if (!list || !layout || layout->lineCount() == 0) return false;
    const QTextDocument *doc = Block.document();
    Out.Block = Block;
    Out.Marker = ListMarkerOf(Block);
    const QTextLine line = layout->lineAt(0);
    // The layout's position with the offsets of the frames around it.
    const QPointF origin = doc->documentLayout()->blockBoundingRect(Block).topLeft();
    // naturalTextRect is relative to the layout; moving it by origin gives document coordinates.
    const QRectF text = line.naturalTextRect().translated(origin);
    const qreal top = origin.y() + line.y();
    Out.Baseline = top + line.ascent();
    // QFontMetricsF takes a non-const device, hence the const_cast.
    const QFontMetricsF metrics(Out.Marker.Font, const_cast<QPaintDevice *>(deviceOf(doc)));
    const qreal width = metrics.horizontalAdvance(Out.Marker.Text);
    const qreal space = metrics.horizontalAdvance(QLatin1Char(' '));
    const bool rtl = Block.textDirection() == Qt::RightToLeft;
    // far gives QtArea an extent beyond any drawn edge on the marker's side.
    constexpr qreal far = 1e6;
    // Right to left: the marker stands one blank right of the text. The list's indents and
    // alignment are not applied in this case.
    if (rtl) {
        Out.Rect = QRectF(text.right() + space, top, width, line.height());
        // Rounding outward and stepping one pixel away keeps the strip clipped in Draw from
        // touching the text's own pixels.
        Out.QtArea = QRectF(QPointF(std::ceil(text.right()) + 1, top), QPointF(far, top + line.height()));
        return true;
    }
    Out.QtArea = QRectF(QPointF(-far, top), QPointF(std::floor(text.left()) - 1, top + line.height()));
    // Text and marker stand as the list's indents say: the marker hangs from the
    // text by the difference of the two and takes its alignment in that space.
    const QTextListFormat f = list->format();
    const qreal latest = text.left() - space - width; // the marker ends a blank before the text
    // Without a left indent, and for right alignment (1), the marker ends a blank before the text.
    qreal x = latest;
    if (f.hasProperty(RichTextProperty::ListLeftIndent)) {
        // The left indent is clamped to 0..10000 and the marker indent to 0..left, so hanging lies
        // in 0..left. For example, left 40 and marker indent 10 give hanging 30 and start at
        // text.left() - 30.
        const int left = qBound(0, f.intProperty(RichTextProperty::ListLeftIndent), 10000);
        const int hanging = left - qBound(0, f.intProperty(RichTextProperty::ListMarkerIndent), left);
        const qreal start = text.left() - hanging;
        switch (qBound(0, f.intProperty(RichTextProperty::ListMarkerAlignment), 2)) {
        // qMin keeps a marker wider than its space from running into the text: it moves left to
        // latest instead.
        case 0: x = qMin(start, latest); break;
        // Centres the marker between start and a blank before the text. With start 0, text.left()
        // 30, space 4 and width 10, x is (26 - 10) / 2 = 8.
        case 2: x = qMin(start + (text.left() - space - start - width) / 2, latest); break;
        default: break;
        }
    }
    Out.Rect = QRectF(x, top, width, line.height());
    return true;
}

// A selection colours the marker only when it begins before the paragraph's first position and
// ends after it. A selection that starts exactly at the paragraph does not count. The first
// matching selection's format is used.
bool blockSelected(const QTextBlock &Block, const QAbstractTextDocumentLayout::PaintContext &Context,
                   QTextCharFormat &Format)
{
    for (const QAbstractTextDocumentLayout::Selection &s : Context.selections)
        if (s.cursor.selectionStart() < Block.position() && s.cursor.selectionEnd() > Block.position()) {
            Format = s.format;
            return true;
        }
    return false;
}
} // namespace

TListMarker ListMarkerOf(const QTextBlock &Block)
{
    const QTextList *list = Block.textList();
    // A paragraph in no list gets an empty marker.
    if (!list) return {};
    const QTextListFormat f = list->format();
    const int start =
            f.hasProperty(RichTextProperty::ListStartFrom) ? f.intProperty(RichTextProperty::ListStartFrom) : 1;
    // itemNumber counts from 0, so with a start of 5 the third item is 5 + 2 = 7.
    const int number = start + list->itemNumber(Block);
    TListMarker m;
    m.Text = MarkerText(markerFormatOf(f), IsNumberedStyle(f.style()) ? ListNumberText(f.style(), number) : QString());
    const QTextCharFormat first = firstCharFormat(Block);
    // resolve fills the attributes the character format leaves unset from the document's default
    // font.
    m.Font = first.font().resolve(Block.document()->defaultFont());
    if (f.hasProperty(RichTextProperty::ListMarkerFont)) {
        QFont marker;
        // A marker font string that fails to parse leaves the paragraph's font in place.
        if (marker.fromString(f.stringProperty(RichTextProperty::ListMarkerFont))) m.Font = marker;
    }
    // The colour comes from the list's marker colour, else from the first character's set brush
    // unless that brush is NoBrush. Otherwise it stays invalid, and Draw falls back to the
    // palette's text colour.
    if (f.hasProperty(RichTextProperty::ListMarkerColor))
        m.Color = f.colorProperty(RichTextProperty::ListMarkerColor);
    else if (first.hasProperty(QTextFormat::ForegroundBrush) && first.foreground().style() != Qt::NoBrush)
        m.Color = first.foreground().color();
    return m;
}

QRectF ListMarkerRect(const QTextBlock &Block)
{
    TPlacedMarker placed;
    // An empty rect stands for a paragraph in no list or one not laid out.
    return placeMarker(Block, placed) ? placed.Rect : QRectF();
}

void Draw(QPainter *Painter, const QTextDocument *Document, const QAbstractTextDocumentLayout::PaintContext &Context)
{
    QAbstractTextDocumentLayout *layout = Document->documentLayout();
    QList<TPlacedMarker> markers;
    // Without tables and frames paragraphs stand one below the other: only those from
    // the clip's top edge down to its bottom are looked at (a caret's blink repaints
    // a few pixels of a long text).
    const bool stacked = Context.clip.isValid() && Document->rootFrame()->childFrames().isEmpty();
    QTextBlock first = Document->begin();
    if (stacked) {
        // FuzzyHit gives the nearest position even where the clip's corner falls on no text. A
        // negative result leaves the walk starting at the first paragraph.
        const int at = layout->hitTest(Context.clip.topLeft(), Qt::FuzzyHit);
        const QTextBlock hit = at < 0 ? QTextBlock() : Document->findBlock(at);
        // The walk starts one paragraph before the one hit, so the paragraph just above the clip's
        // top edge is also looked at.
        if (hit.isValid()) first = hit.previous().isValid() ? hit.previous() : hit;
    }
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        // Hidden paragraphs get no marker.
        if (!b.isVisible()) continue;
        // In a flat run, a paragraph starting below the clip means every later one does too, so
        // the walk ends.
        if (stacked && layout->blockBoundingRect(b).top() > Context.clip.bottom()) break;
        if (!b.textList()) continue;
        if (Context.clip.isValid()) {
            // Only paragraphs beside the area drawn: a marker stands beside its first line.
            const QRectF r = layout->blockBoundingRect(b);
            if (r.bottom() < Context.clip.top() || r.top() > Context.clip.bottom()) continue;
        }
        TPlacedMarker placed;
        if (!placeMarker(b, placed)) continue;
        // A marker is kept when the clip touches either area: Qt's strip must be clipped away when
        // repainted, and our marker must be redrawn.
        if (Context.clip.isValid() && !Context.clip.intersects(placed.QtArea) && !Context.clip.intersects(placed.Rect))
            continue;
        markers.append(placed);
    }
    Painter->save();
    if (!markers.isEmpty()) {
        // Qt draws its own marker left of the first line's text; that space is ours.
        QRegion keep(Context.clip.isValid() ? Context.clip.toAlignedRect()
                                            : QRect(-1000000, -1000000, 2000000, 2000000));
        // Each strip spans the first line's height from the text out to far. Everything the layout
        // would paint there is left out, not only Qt's marker.
        for (const TPlacedMarker &m : std::as_const(markers)) keep -= m.QtArea.toAlignedRect();
        // IntersectClip keeps whatever clip the caller already set on the painter.
        Painter->setClipRegion(keep, Qt::IntersectClip);
    }
    layout->draw(Painter, Context);
    // Restoring before the markers are drawn lets them paint into the strips just clipped away.
    Painter->restore();

    for (const TPlacedMarker &m : std::as_const(markers)) {
        // A marker with empty text still had Qt's strip removed above, so such a paragraph shows
        // no marker at all.
        if (m.Marker.Text.isEmpty()) continue;
        Painter->save();
        // Re-creating the font for the painter's device keeps its size right on devices of other
        // resolutions.
        Painter->setFont(QFont(m.Marker.Font, Painter->device()));
        QTextCharFormat selection;
        // A selected marker gets the selection's background and text colour, like the selected
        // text beside it.
        if (blockSelected(m.Block, Context, selection)) {
            Painter->fillRect(m.Rect, selection.background());
            Painter->setPen(selection.foreground().color());
        } else {
            Painter->setPen(m.Marker.Color.isValid() ? m.Marker.Color : Context.palette.color(QPalette::Text));
        }
        // Drawing at the first line's baseline lines the marker up with that line's text, whatever
        // the two fonts' heights.
        Painter->drawText(QPointF(m.Rect.left(), m.Baseline), m.Marker.Text);
        Painter->restore();
    }
}
} // namespace RichTextLayout
