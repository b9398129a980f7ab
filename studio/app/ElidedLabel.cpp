#include "app/ElidedLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QtMath>

TElidedLabel::TElidedLabel(Qt::TextElideMode Mode, QWidget *Parent) : QLabel(Parent), FMode(Mode)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void TElidedLabel::SetFullText(const QString &Text)
{
    FFullText = Text;
    updateGeometry();
    Elide();
}

QSize TElidedLabel::minimumSizeHint() const
{
    // An ellipsis and a letter or two, whatever the text.
    return {fontMetrics().horizontalAdvance(QStringLiteral("W\u2026")), QLabel::minimumSizeHint().height()};
}

QSize TElidedLabel::sizeHint() const
{
    // Rounded up: the text's advance has fractions, and a width rounded down would
    // shorten the whole text by its last letters.
    return {qCeil(QFontMetricsF(font()).horizontalAdvance(FFullText)), QLabel::sizeHint().height()};
}

void TElidedLabel::resizeEvent(QResizeEvent *Event)
{
    QLabel::resizeEvent(Event);
    Elide();
}

void TElidedLabel::changeEvent(QEvent *Event)
{
    QLabel::changeEvent(Event);
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) Elide();
}

void TElidedLabel::Elide()
{
    const QString shown = fontMetrics().elidedText(FFullText, FMode, contentsRect().width());
    if (shown != text()) QLabel::setText(shown);
    if (FHintWhenShortened) setToolTip(shown == FFullText ? QString() : FFullText);
}
