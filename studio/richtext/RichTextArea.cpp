#include "richtext/RichTextArea.h"

#include "richtext/RichTextLayout.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

TRichTextArea::TRichTextArea(QWidget *parent) : QTextEdit(parent) {}

void TRichTextArea::paintEvent(QPaintEvent *Event)
{
    // What QTextEdit paints, through the shared layout drawing: the document scrolled
    // into view, the selections and the caret.
    QPainter painter(viewport());
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-offset);
    const QRectF clip = QRectF(Event->rect()).translated(offset);
    painter.setClipRect(clip, Qt::IntersectClip);

    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette = palette();
    const QTextCursor cursor = textCursor();
    if (hasFocus() && (!isReadOnly() || (textInteractionFlags() & Qt::TextSelectableByKeyboard)))
        context.cursorPosition = cursor.position();
    for (const QTextEdit::ExtraSelection &extra : extraSelections()) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = extra.cursor;
        selection.format = extra.format;
        context.selections.append(selection);
    }
    if (cursor.hasSelection()) {
        const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = cursor;
        selection.format.setBackground(palette().brush(group, QPalette::Highlight));
        selection.format.setForeground(palette().brush(group, QPalette::HighlightedText));
        context.selections.append(selection);
    }
    RichTextLayout::Draw(&painter, document(), context);
}
