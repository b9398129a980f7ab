/*
 * Turns file types into dialog filter entries, and lists wildcard patterns for every image format
 * Qt can read.
 */
#include "app/FileFilters.h"

#include <QImageReader>

QString FileFilterEntry(const QString &Description, const QStringList &Patterns)
{
    // For "Images" with {"*.png", "*.bmp"} this gives "Images (*.png; *.bmp)|*.png;*.bmp".
    return QStringLiteral("%1 (%2)|%3")
            .arg(Description, Patterns.join(QStringLiteral("; ")), Patterns.join(QLatin1Char(';')));
}

QStringList ImageFilePatterns()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return patterns;
}
