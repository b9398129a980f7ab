#pragma once
// A rich-text area that draws its document as the tooltips do (our list markers in
// place of Qt's); the editor's area and the style dialogs' previews are ones.
//
// Drawing it ourselves leaves out Qt's caret blinking, so the area blinks its caret
// itself: at the platform's cursor flash time, solid again on every key and caret
// move, not at all without focus, repainting nothing but the caret.

#include "app/StudioTextEdit.h"

#include <QBasicTimer>

class TRichTextArea : public TStudioTextEdit
{
    Q_OBJECT
public:
    explicit TRichTextArea(QWidget *parent = nullptr);

    // The page the document is shown on: texts without a colour of their own are
    // black on white, as on a tooltip, in either look of the studio; a valid
    // Background takes the place of the white page.
    void SetPageColors(const QColor &Background = QColor());

    // Whether the caret is drawn now; it blinks while the area has the focus.
    bool CaretShown() const { return m_caretShown; }
    // What is repainted when the caret blinks, in the viewport's coordinates.
    QRect CaretRect() const;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void timerEvent(QTimerEvent *Event) override;

private:
    bool caretWanted() const;
    // The caret shown now, blinking again from now on (when it is wanted at all).
    void restartBlinking();
    void setCaretShown(bool Shown);

    QBasicTimer m_blinkTimer;
    bool m_caretShown = false;
};
