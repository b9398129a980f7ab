/*
 * Lays items out in wrapping lines. arrange places the items and returns the height they take. In
 * the default mode, setGeometry stores that height in FHeight, and minimumSize then reports it, so
 * the parent learns how many lines are needed. With heightForWidth on, the parent gets the height
 * from heightForWidth instead, and sizeHint gives only the minimum size, not the single-line
 * width.
 */
#include "app/FlowLayout.h"

#include <QWidget>

TFlowLayout::TFlowLayout(QWidget *Parent, int HSpacing, int VSpacing)
    : QLayout(Parent), FHSpacing(HSpacing), FVSpacing(VSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items; takeAt returns null once FItems is empty, which ends the loop.
TFlowLayout::~TFlowLayout()
{
    while (QLayoutItem *item = takeAt(0)) delete item;
}

void TFlowLayout::addItem(QLayoutItem *Item) { FItems.append(Item); }

QLayoutItem *TFlowLayout::takeAt(int Index)
{
    return Index >= 0 && Index < FItems.size() ? FItems.takeAt(Index) : nullptr;
}

QSize TFlowLayout::minimumSize() const
{
    // As narrow as the widest item, as high as the lines of the last arrangement.
    QSize size;
    for (const QLayoutItem *item : FItems)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    size += QSize(m.left() + m.right(), m.top() + m.bottom());
    // FHeight is -1 until the first arrangement, so the items' own minimum height is used until
    // then.
    if (FHeight > 0) size.setHeight(FHeight);
    return size;
}

QSize TFlowLayout::sizeHint() const
{
    if (FHeightForWidth) return minimumSize();
    // Everything on one line.
    int width = 0, height = 0, placed = 0;
    for (const QLayoutItem *item : FItems) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        width += hint.width() + (placed++ ? FHSpacing : 0);
        height = qMax(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), qMax(height + m.top() + m.bottom(), FHeight));
}

void TFlowLayout::setGeometry(const QRect &Rect)
{
    QLayout::setGeometry(Rect);
    const int height = arrange(Rect, true);
    // Only in the default mode: in heightForWidth mode the parent already asks for the height, and
    // storing it here would feed it back through minimumSize.
    if (!FHeightForWidth && height != FHeight) {
        // Another number of lines: the parent layout asks for the new minimum height.
        FHeight = height;
        invalidate();
        if (QWidget *w = parentWidget()) w->updateGeometry();
    }
}

int TFlowLayout::arrange(const QRect &Rect, bool Apply) const
{
    const QRect area = Rect.marginsRemoved(contentsMargins());
    int x = area.x(), y = area.y(), lineHeight = 0;
    for (QLayoutItem *item : FItems) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        // A line breaks only after its first item, so an item wider than the area sits alone on
        // its line and is cut to the area width below.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + FVSpacing;
            lineHeight = 0;
        }
        if (Apply) item->setGeometry(QRect(QPoint(x, y), QSize(qMin(hint.width(), area.width()), hint.height())));
        x += hint.width() + FHSpacing;
        lineHeight = qMax(lineHeight, hint.height());
    }
    const QMargins m = contentsMargins();
    return y + lineHeight - Rect.y() + m.bottom();
}
