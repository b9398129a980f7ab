/*
 * Renders a rich-text document as wrapped plain text and writes it, encoded with a byte-order
 * mark, to a stream or file. RichTextToPlainText builds the text one paragraph at a time with
 * wrap(). SaveEncodedTextToStream encodes that text, and SaveEncodedTextToFile runs it through a
 * QSaveFile.
 */
#include "richtext/formats/RTFToTextFileFunc.h"

#include "richtext/formats/RichTextFormatError.h"
#include "richtext/formats/RichTextUnits.h"
#include "rtl/FileWrite.h"
#include "rtl/SysUtils.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace {
// Appends Line broken at spaces into lines of at most Width characters.
void wrap(QString &Out, const QString &Line, int Width)
{
    QString rest = Line;
    while (rest.size() > Width) {
        // The search runs backward from index Width, so a space exactly at Width still gives a
        // full line. Width 5 on "abc defgh" cuts at index 3, giving "abc" and then "defgh".
        qsizetype cut = rest.lastIndexOf(QLatin1Char(' '), Width);
        // A result of -1 (no space) or 0 (space at the very start) would make no progress, so the
        // line is cut hard at Width instead.
        if (cut <= 0) cut = Width; // a word longer than a line is cut
        Out += rest.left(cut) + QLatin1Char('\n');
        rest = rest.mid(cut);
        if (rest.startsWith(QLatin1Char(' '))) rest.remove(0, 1);
    }
    Out += rest + QLatin1Char('\n');
}
} // namespace

QString RichTextToPlainText(const QTextDocument *Document, int LineWidth)
{
    QString out;
    for (QTextBlock b = Document->begin(); b.isValid(); b = b.next()) {
        QString text = b.text();
        // U+FFFC marks pictures, which have no text form.
        text.remove(QChar::ObjectReplacementCharacter);
        if (const QTextList *list = b.textList()) {
            // A numbered list uses Qt's own item text, such as "3."; other lists use a bullet.
            // Each list level past the first indents by two spaces.
            const QString marker =
                    RichTextUnits::IsNumbered(list->format().style()) ? list->itemText(b) : QString(QChar(0x2022));
            text = QString(2 * (list->format().indent() - 1), QLatin1Char(' ')) + marker + QLatin1Char(' ') + text;
        }
        // Each line break inside the paragraph starts a line that is wrapped on its own. Clamping
        // the width to at least 1 keeps wrap() advancing.
        for (const QString &line : text.split(QChar::LineSeparator)) wrap(out, line, qMax(1, LineWidth));
    }
    return out;
}

bool SaveEncodedTextToStream(const QTextDocument *Document, const QString &Path, QIODevice *Stream,
                             QStringConverter::Encoding Encoding)
{
    Q_UNUSED(Path) // pictures, which alone could need it, are not written as text
    QStringEncoder encoder(Encoding, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = encoder.encode(RichTextToPlainText(Document, 80));
    // Success means the stream took every encoded byte.
    return Stream->write(bytes) == bytes.size();
}

bool SaveEncodedTextToFile(const QTextDocument *Document, const QString &FileName, QStringConverter::Encoding Encoding)
{
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw ERichTextFormatError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
    // cancelWriting makes QSaveFile discard what it wrote, so the existing file stays as it was.
    if (!SaveEncodedTextToStream(Document, QFileInfo(FileName).absolutePath(), &file, Encoding)) {
        file.cancelWriting();
        return false;
    }
    QString reason;
    if (!CommitSaveFile(file, &reason))
        throw ERichTextFormatError(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, reason));
    return true;
}
