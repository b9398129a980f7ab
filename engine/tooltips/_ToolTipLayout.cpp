#include "tooltips/_ToolTipLayout.h"

#include "controls/RichTextView.h"
#include "controls/Text.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <vector>

namespace VeltoraToolTipLayout {

namespace {
// Room left on each side of a button's text.
constexpr qreal ButtonTextGap = 4;
// The most cells a side of the grid the inside of an outline is searched on.
constexpr qreal MaxGridCells = 1024;

TRichTextView *richTextIn(const TText *Label)
{
    for (TControl *c : Label->Controls())
        if (auto *view = qobject_cast<TRichTextView *>(c); view && view->Visible()) return view;
    return nullptr;
}

QRectF searchLargestRectInside(const QPainterPath &Outline, const QRectF &Bounds, qreal Inset)
{
    // A window of any size (its size comes from a file) is searched on a grid of at
    // most MaxGridCells cells a side, each cell units wide.
    const qreal cell = qMax<qreal>(1, qMax(Bounds.width(), Bounds.height()) / MaxGridCells);
    const int w = int(std::floor(Bounds.width() / cell)), h = int(std::floor(Bounds.height() / cell));
    if (w <= 0 || h <= 0 || Outline.isEmpty()) return QRectF();

    // The inside as a mask: a cell counts when its centre lies inside the outline and
    // at least Inset (and half a cell) away from its edge.
    QImage mask(w, h, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.scale(1 / cell, 1 / cell);
        p.translate(-Bounds.topLeft());
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(Outline);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 2 * Inset + cell, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(Outline);
    }

    // The largest rectangle of set cells: row by row, the heights of the columns of
    // set cells ending in that row, and the largest rectangle under that histogram.
    std::vector<int> heights(size_t(w) + 1, 0), stack;
    stack.reserve(size_t(w) + 1);
    long bestArea = 0;
    QRect best;
    for (int y = 0; y < h; ++y) {
        const uchar *row = mask.constScanLine(y);
        for (int x = 0; x < w; ++x) heights[size_t(x)] = row[x] > 127 ? heights[size_t(x)] + 1 : 0;
        stack.clear();
        for (int x = 0; x <= w; ++x) {
            const int hx = heights[size_t(x)]; // heights[w] stays 0 and empties the stack
            while (!stack.empty() && heights[size_t(stack.back())] >= hx) {
                const int top = heights[size_t(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const long area = long(top) * (x - left);
                if (area > bestArea) {
                    bestArea = area;
                    best = QRect(left, y - top + 1, x - left, top);
                }
            }
            stack.push_back(x);
        }
    }
    if (bestArea == 0) return QRectF();
    return QRectF(best.x() * cell, best.y() * cell, best.width() * cell, best.height() * cell)
            .translated(Bounds.topLeft());
}

bool sameElements(const QPainterPath &A, const QPainterPath &B)
{
    if (A.elementCount() != B.elementCount() || A.fillRule() != B.fillRule()) return false;
    for (int i = 0; i < A.elementCount(); ++i) {
        const QPainterPath::Element a = A.elementAt(i), b = B.elementAt(i);
        if (a.type != b.type || a.x != b.x || a.y != b.y) return false;
    }
    return true;
}

// The searches made last: most tooltips of a project share their outline and size,
// and saving a project lays out every tooltip not shown since it was read.
struct TInsideSearch
{
    QPainterPath Outline;
    QRectF Bounds;
    qreal Inset;
    QRectF Found;
};
constexpr int KeptSearches = 16;
} // namespace

QRectF LargestRectInside(const QPainterPath &Outline, const QRectF &Bounds, qreal Inset)
{
    thread_local std::vector<TInsideSearch> kept;
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->Bounds == Bounds && it->Inset == Inset && sameElements(it->Outline, Outline)) {
            std::rotate(kept.begin(), it, it + 1);
            return kept.front().Found;
        }
    const QRectF found = searchLargestRectInside(Outline, Bounds, Inset);
    if (kept.size() == KeptSearches) kept.pop_back();
    kept.insert(kept.begin(), TInsideSearch{Outline, Bounds, Inset, found});
    return found;
}

QSizeF TextExtent(const TText *Label, const QString &Text, qreal Width)
{
    const TTextSettings *settings = Label->TextSettings();
    const QFontMetricsF fm(settings->Font()->ToQFont());
    if (Text.isEmpty()) return QSizeF(0, fm.height());
    const bool wrap = settings->WordWrap();
    const int flags = settings->TextFlags() & ~(Qt::AlignVCenter | Qt::AlignBottom);
    const QRectF need = fm.boundingRect(QRectF(0, 0, wrap ? qMax<qreal>(Width, 1) : 1e6, 1e6), flags, Text);
    return QSizeF(need.width(), qMax(need.height(), fm.height()));
}

qreal ContentHeight(const TText *Label)
{
    if (TRichTextView *view = richTextIn(Label)) {
        QTextDocument *doc = view->Document();
        doc->setTextWidth(view->Width());
        return doc->documentLayout()->documentSize().height() + view->Margins()->Top() + view->Margins()->Bottom();
    }
    return TextExtent(Label, Label->Text(), Label->Width()).height();
}

qreal ButtonWidthFor(const TControl *Button, const TText *Label, const QStringList &Texts, qreal MinWidth)
{
    qreal widest = 0;
    for (const QString &t : Texts) widest = qMax(widest, TextExtent(Label, t, 1e6).width());
    // What the button's padding, its icon and the text's margins take now stays theirs.
    const qreal others = Button->Width() - Label->Width();
    return qMax(MinWidth, std::ceil(others + widest + 2 * ButtonTextGap));
}

} // namespace VeltoraToolTipLayout
