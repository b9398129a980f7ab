#pragma once
// The document behind rich texts: a QTextDocument that shows only the pictures it
// holds. A plain QTextDocument resolves an unknown picture name by reading the file
// of that name; rich texts come from project and playable files, so a name read
// from one must never reach the file system.

#include <QTextDocument>
#include <QTextFormat>

// Format properties of our own that Qt's formats do not have. The editor sets them,
// the rich-text stream keeps them like every other property.
namespace RichTextProperty {
enum : int
{
    // QTextListFormat: the number of the list's first item (1 when absent).
    ListStartFrom = QTextFormat::UserProperty + 1,
    // QTextListFormat: the marker's indent from the left edge, in pixels.
    ListMarkerIndent = QTextFormat::UserProperty + 2,
    // QTextListFormat: 0 left, 1 right, 2 centre of the marker in its space.
    ListMarkerAlignment = QTextFormat::UserProperty + 3,
    // QTextListFormat: the marker's font (QFont::toString) and colour (QColor).
    ListMarkerFont = QTextFormat::UserProperty + 4,
    ListMarkerColor = QTextFormat::UserProperty + 5,
    // QTextListFormat: the marker as typed, "%0:s" standing for the number ("\u2022"
    // for bullets); its prefix and suffix are what Qt draws.
    ListMarkerFormat = QTextFormat::UserProperty + 6,
    // QTextListFormat: the text's indent and the first line's, in pixels.
    ListLeftIndent = QTextFormat::UserProperty + 7,
    ListFirstIndent = QTextFormat::UserProperty + 8,
    // QTextImageFormat: the picture's vertical alignment as the editor offers it
    // (0 baseline, 1 middle, 2 top, 3 bottom, 4 absolute middle, 5 left, 6 right).
    PictureVAlign = QTextFormat::UserProperty + 9,
    // QTextCharFormat of a link: the text colour before it became a link (an
    // invalid colour for none), so that removing the link gives it back.
    LinkPreviousColor = QTextFormat::UserProperty + 10,
};
}

class TRichTextDocument : public QTextDocument
{
    Q_OBJECT
public:
    explicit TRichTextDocument(QObject *Parent = nullptr);

protected:
    // Pictures added with addResource are found before this is asked; anything
    // else is not there.
    QVariant loadResource(int Type, const QUrl &Name) override;
};
