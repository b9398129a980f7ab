#pragma once
// File types of the studio's file dialogs, as "Description (*.a; *.b)|*.a;*.b" entries:
// the description is the form's translated text, the patterns are never translated.

#include <QString>
#include <QStringList>

// One entry: Description followed by its patterns in parentheses, then the patterns.
QString FileFilterEntry(const QString &Description, const QStringList &Patterns);

// "*.bmp", "*.png", ...: every image format Qt reads.
QStringList ImageFilePatterns();
