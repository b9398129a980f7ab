/*
 * Shared helpers for the rich-text format tests: lookups that walk a QTextDocument block by block
 * to find a piece of text, its paragraph or every paragraph's text, a small two-coloured picture,
 * a runner for external programs fed on standard input, and a reader of fixture files under the
 * source tree. Lookups, the runner and the fixture reader report trouble through gtest's
 * ADD_FAILURE and hand back an empty value. The calling test therefore goes on and fails at its
 * own checks rather than stopping at once.
 */
#include "FormatsTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTextDocument>

namespace FormatsTest {

QTextCharFormat FormatOf(const QTextDocument &Document, const QString &Text)
{
    // Fragments are scanned in document order, so the first fragment that contains Text wins; text
    // that spans two fragments of different formats is never matched.
    for (QTextBlock b = Document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(Text)) return it.fragment().charFormat();
    ADD_FAILURE() << "no text " << Text.toStdString();
    return QTextCharFormat();
}

QTextBlock BlockOf(const QTextDocument &Document, const QString &Text)
{
    for (QTextBlock b = Document.begin(); b.isValid(); b = b.next())
        if (b.text().contains(Text)) return b;
    ADD_FAILURE() << "no paragraph with " << Text.toStdString();
    return QTextBlock();
}

QStringList Paragraphs(const QTextDocument &Document)
{
    QStringList out;
    for (QTextBlock b = Document.begin(); b.isValid(); b = b.next())
        out.append(b.text().remove(QChar::ObjectReplacementCharacter));
    return out;
}

QImage Picture(int W, int H)
{
    QImage image(W, H, QImage::Format_ARGB32);
    image.fill(QColor(20, 160, 40));
    QPainter p(&image);
    // Integer halves mark the top-left quarter red: a 6 x 3 picture gets a 3 x 1 red block on
    // green.
    p.fillRect(0, 0, W / 2, H / 2, QColor(200, 30, 30));
    return image;
}

QByteArray RunProgram(const QString &Program, const QStringList &Arguments, const QByteArray &Input)
{
    QProcess process;
    process.start(Program, Arguments);
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << Program.toStdString() << " does not start (./setup.sh installs it)";
        return QByteArray();
    }
    // Input is written only after the start is confirmed, and closing the write channel lets a
    // program that reads to the end of its input finish.
    process.write(Input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // A crash or a non-zero exit code counts as failure, and the program's standard error goes
    // into the message.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << Program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

QString Python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

QByteArray Fixture(const QString &Name)
{
    QFile file(TestSupport::SourceDir() + QStringLiteral("/studio/richtext_formats/fixtures/") + Name);
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "no fixture " << Name.toStdString();
    return file.readAll();
}
} // namespace FormatsTest
