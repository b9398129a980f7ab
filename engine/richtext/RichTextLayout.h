#pragma once
// Drawing a rich text the way the editor and the tooltips both show it. Qt's text
// layout knows nothing of what our lists hold beyond their style (the first number,
// the marker as typed, its font, colour, indent and alignment), so list markers are
// drawn here from the list's own format and Qt's markers are left out.

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextListFormat>

class QPainter;
class QTextBlock;
class QTextDocument;

namespace RichTextLayout {

// ---- list markers as text ----------------------------------------------------------------

// A marker format split at its one placeholder ("%0:s", or "%s"): the text before
// and after it. Everything else, "%" and other format specifiers included, is text.
struct TMarkerParts
{
    QString Prefix, Suffix;
    bool HasNumber = false;
};
TMarkerParts SplitMarkerFormat(const QString &Format);
// The marker of item Number under Format: the placeholder replaced by the number.
QString MarkerText(const QString &Format, const QString &Number);
// The number of a list item as a list of Style writes it ("3", "c", "C", "iii",
// "III"); numbers below 1 are written in digits.
QString ListNumberText(QTextListFormat::Style Style, int Number);
// Whether a list of Style counts its items.
bool IsNumberedStyle(QTextListFormat::Style Style);

// The marker of a list paragraph as it is drawn: its text (the list's marker
// format with the item's number, counted from the list's first number), and the
// font it is drawn in (the list's marker font, else the paragraph's first
// character's). An empty text for a paragraph in no list.
struct TListMarker
{
    QString Text;
    QFont Font;
    QColor Color; // invalid: the text colour
};
TListMarker ListMarkerOf(const QTextBlock &Block);

// ---- drawing -----------------------------------------------------------------------------

// Where the marker of Block is drawn, in document coordinates; empty when it has none
// or is not laid out.
QRectF ListMarkerRect(const QTextBlock &Block);
// Draws Document through its layout as Qt does, with our list markers in place of Qt's.
void Draw(QPainter *Painter, const QTextDocument *Document, const QAbstractTextDocumentLayout::PaintContext &Context);
} // namespace RichTextLayout
