#pragma once
// What the rich-text editor's style dialogs share: a spin box with its range and the
// read-only preview of a sample text in the editor's background colour.

#include <QTextCharFormat>

class QSpinBox;
class QTextEdit;
class QWidget;

QSpinBox *NewRangeSpin(QWidget *Parent, const char *Name, int Min, int Max);
// A read-only preview (no drops) with the code editor's background colour.
QTextEdit *NewRichTextPreview(QWidget *Parent, const char *Name);
// The sample text's format: Arial 10.
QTextCharFormat PreviewTextFormat();
