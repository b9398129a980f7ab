/*
 * Refuses every resource lookup, so only pictures added with addResource ever appear.
 */
#include "richtext/RichTextDocument.h"

#include <QVariant>

TRichTextDocument::TRichTextDocument(QObject *Parent) : QTextDocument(Parent) {}

QVariant TRichTextDocument::loadResource(int, const QUrl &) { return QVariant(); }
