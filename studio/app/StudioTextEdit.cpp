/*
 * Both text boxes run the same check, HasPastableText, at two points: when Qt asks whether data
 * can be inserted, and again just before the data goes to the base class. Unsuitable or empty data
 * is refused at the first point and ignored at the second.
 */
#include "app/StudioTextEdit.h"

#include <QMimeData>

namespace StudioTextEdits {

bool HasPastableText(const QMimeData *Source, bool RichText)
{
    // Null data, or data offering no formats at all, is refused before any format is read.
    if (!Source || Source->formats().isEmpty()) return false;
    if (Source->hasText()) return true;
    return RichText && (Source->hasHtml() || Source->hasFormat(QStringLiteral("application/vnd.qt.richtext.fragment")));
}

TStudioPlainTextEdit::TStudioPlainTextEdit(QWidget *Parent) : QPlainTextEdit(Parent) {}

bool TStudioPlainTextEdit::canInsertFromMimeData(const QMimeData *Source) const
{
    return HasPastableText(Source, false);
}

void TStudioPlainTextEdit::insertFromMimeData(const QMimeData *Source)
{
    if (HasPastableText(Source, false)) QPlainTextEdit::insertFromMimeData(Source);
}

TStudioTextEdit::TStudioTextEdit(QWidget *Parent) : QTextEdit(Parent) {}

bool TStudioTextEdit::canInsertFromMimeData(const QMimeData *Source) const
{
    return HasPastableText(Source, acceptRichText());
}

void TStudioTextEdit::insertFromMimeData(const QMimeData *Source)
{
    // acceptRichText is read at each call, so switching it later changes which formats the box
    // takes.
    if (HasPastableText(Source, acceptRichText())) QTextEdit::insertFromMimeData(Source);
}

} // namespace StudioTextEdits
