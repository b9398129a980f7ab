/*
 * Draws a QTextEdit's document itself through RichTextLayout::Draw and blinks the caret with its
 * own QBasicTimer, because that drawing leaves out the base class's blinking. restartBlinking is
 * the hub. The constructor connects caret moves and flash-time changes to it, and the focus and
 * key handlers call it after the base handler, so the caret turns solid and the timer starts over.
 * Each timer tick flips m_caretShown and repaints only CaretRect. paintEvent asks the layout for a
 * caret only while m_caretShown and caretWanted both hold.
 */
#include "richtext/RichTextArea.h"

#include "richtext/RichTextLayout.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>

TRichTextArea::TRichTextArea(QWidget *parent) : TStudioTextEdit(parent)
{
    connect(this, &QTextEdit::cursorPositionChanged, this, &TRichTextArea::restartBlinking);
    connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this, &TRichTextArea::restartBlinking);
    // With no colour given, the page is white.
    SetPageColors();
}

void TRichTextArea::SetPageColors(const QColor &Background)
{
    QPalette page = palette();
    // All three groups are set, so an unfocused or disabled area keeps black text on the same
    // page.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        page.setColor(group, QPalette::Base, Background.isValid() ? Background : QColor(Qt::white));
        page.setColor(group, QPalette::Text, Qt::black);
    }
    setPalette(page);
    // Under the studio's style sheet the viewport does not inherit the area's palette.
    viewport()->setPalette(page);
}

bool TRichTextArea::caretWanted() const
{
    // A read-only area still wants a caret when keyboard selection is enabled, since the caret
    // then shows where keyboard selection moves.
    return hasFocus() && (!isReadOnly() || (textInteractionFlags() & Qt::TextSelectableByKeyboard));
}

QRect TRichTextArea::CaretRect() const
{
    // A pixel to each side for what antialiasing and italics add to the caret's line.
    return cursorRect().adjusted(-1, 0, 1, 0);
}

void TRichTextArea::setCaretShown(bool Shown)
{
    // Skipping unchanged states avoids a needless repaint. The rectangle is taken from the caret's
    // current position at the time of the change.
    if (m_caretShown == Shown) return;
    m_caretShown = Shown;
    viewport()->update(CaretRect());
}

void TRichTextArea::restartBlinking()
{
    // Stopping first makes every restart begin with a full visible phase.
    m_blinkTimer.stop();
    if (!caretWanted()) {
        setCaretShown(false);
        return;
    }
    setCaretShown(true);
    // A flash time of 0 (or less) asks for a caret that does not blink.
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    // Each tick is half a flash period: a flash time of 1000 ms gives 500 ms shown and 500 ms
    // hidden. A flash time of 1 halves to 0, so the timer stays off.
    if (flashTime >= 2) m_blinkTimer.start(flashTime / 2, this);
}

void TRichTextArea::timerEvent(QTimerEvent *Event)
{
    // Timers other than the blink timer belong to the base class.
    if (Event->timerId() != m_blinkTimer.timerId()) {
        QTextEdit::timerEvent(Event);
        return;
    }
    // If the caret stopped being wanted since the timer started, restartBlinking hides it and
    // stops the timer.
    if (caretWanted())
        setCaretShown(!m_caretShown);
    else
        restartBlinking();
}

void TRichTextArea::focusInEvent(QFocusEvent *Event)
{
    QTextEdit::focusInEvent(Event);
    restartBlinking();
}

void TRichTextArea::focusOutEvent(QFocusEvent *Event)
{
    QTextEdit::focusOutEvent(Event);
    restartBlinking(); // without the focus: hidden, no blinking
}

void TRichTextArea::keyPressEvent(QKeyEvent *Event)
{
    // The key is handled first, so the caret has already moved when it turns solid again. Keys
    // that do not move it also make it solid.
    QTextEdit::keyPressEvent(Event);
    restartBlinking();
}

void TRichTextArea::paintEvent(QPaintEvent *Event)
{
    // What QTextEdit paints, through the shared layout drawing: the document scrolled
    // into view, the selections and the caret (while it is shown).
    QPainter painter(viewport());
    // The painter works in document coordinates. For example, when scrolled down 100 px, an update
    // of viewport rows 0..50 becomes a clip of document rows 100..150.
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-offset);
    const QRectF clip = QRectF(Event->rect()).translated(offset);
    painter.setClipRect(clip, Qt::IntersectClip);

    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette = palette();
    const QTextCursor cursor = textCursor();
    // Leaving cursorPosition at the context's default of -1 draws no caret, which is how the
    // hidden blink phase is painted.
    if (m_caretShown && caretWanted()) context.cursorPosition = cursor.position();
    // Extra selections are added first and the cursor's own selection last.
    for (const QTextEdit::ExtraSelection &extra : extraSelections()) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = extra.cursor;
        selection.format = extra.format;
        context.selections.append(selection);
    }
    if (cursor.hasSelection()) {
        // Without focus, the selection takes the palette's inactive highlight colours.
        const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = cursor;
        selection.format.setBackground(palette().brush(group, QPalette::Highlight));
        selection.format.setForeground(palette().brush(group, QPalette::HighlightedText));
        context.selections.append(selection);
    }
    RichTextLayout::Draw(&painter, document(), context);
}
