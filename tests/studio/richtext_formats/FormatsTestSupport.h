#pragma once
// Helpers of the rich-text format tests.

#include "richtext/RichTextDocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>

namespace FormatsTest {
// The character format of the first piece of text that holds Text.
QTextCharFormat FormatOf(const QTextDocument &Document, const QString &Text);
// The first paragraph that holds Text.
QTextBlock BlockOf(const QTextDocument &Document, const QString &Text);
// The paragraphs' texts, pictures left out.
QStringList Paragraphs(const QTextDocument &Document);
// A small picture of W x H pixels.
QImage Picture(int W, int H);
// Runs a program; its standard output, or a test failure and nothing.
QByteArray RunProgram(const QString &Program, const QStringList &Arguments, const QByteArray &Input = QByteArray());
// The Python that has python-docx (Debian's, not one a version manager put first).
QString Python();
// A file of the fixtures folder.
QByteArray Fixture(const QString &Name);
} // namespace FormatsTest
