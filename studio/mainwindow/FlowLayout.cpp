/*
 * Lays out items in rows from left to right and starts a new row where the next item's size hint
 * would pass the right edge. place computes the positions for setGeometry, which applies them, and
 * for heightForWidth, which only measures, so the height asked for always matches the rows placed.
 * Hidden widgets take no space. The layout owns its items and deletes them when it is destroyed.
 */
#include "mainwindow/FlowLayout.h"

#include <QWidget>

TFlowLayout::TFlowLayout(QWidget *Parent, int Spacing) : QLayout(Parent), FSpacing(Spacing)
{
    // The margins equal the spacing, so the gap at the edges matches the gap between items.
    setContentsMargins(FSpacing, FSpacing, FSpacing, FSpacing);
}

TFlowLayout::~TFlowLayout()
{
    while (QLayoutItem *item = takeAt(0)) delete item;
}

QLayoutItem *TFlowLayout::takeAt(int Index)
{
    return Index >= 0 && Index < FItems.size() ? FItems.takeAt(Index) : nullptr;
}

QSize TFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : FItems) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect &Rect)
{
    QLayout::setGeometry(Rect);
    place(Rect, true);
}

int TFlowLayout::place(const QRect &Rect, bool Apply) const
{
    const QRect area = Rect.marginsRemoved(contentsMargins());
    int x = area.x(), y = area.y(), rowHeight = 0;
    for (QLayoutItem *item : FItems) {
        if (item->widget() && item->widget()->isHidden()) continue;
        const QSize size = item->sizeHint();
        // A row breaks only when it already holds an item, so an item wider than the area goes
        // alone at a row's start and overflows rather than leaving an empty row.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + FSpacing;
            rowHeight = 0;
        }
        if (Apply) item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + FSpacing;
        rowHeight = qMax(rowHeight, size.height());
    }
    // The height from Rect's top through the last row, plus the bottom margin; e.g. margins and
    // spacing 8 with two rows of 34: 8 + 34 + 8 + 34 + 8 = 92.
    return y + rowHeight - Rect.y() + contentsMargins().bottom();
}
