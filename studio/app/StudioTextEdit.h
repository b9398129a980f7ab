#pragma once
// The studio's multi-line text boxes. Every QPlainTextEdit and QTextEdit of the studio is
// one of these (or derives from one), because Qt 6.4's own paste looks at the first
// format the clipboard offers without checking that there is one: Ctrl+V, Shift+Insert,
// a middle click or a drop with an empty clipboard (nothing copied yet in this session,
// or the program that copied has quit) would end the studio. These boxes take pasted
// data only when it holds something they can insert, and otherwise do nothing.

#include <QPlainTextEdit>
#include <QTextEdit>

class QMimeData;

namespace StudioTextEdits {

// Whether Source offers text a text box can insert: plain text, or HTML or Qt's
// rich-text fragment when the box takes rich text.
bool HasPastableText(const QMimeData *Source, bool RichText);

class TStudioPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TStudioPlainTextEdit(QWidget *Parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData *Source) const override;
    void insertFromMimeData(const QMimeData *Source) override;
};

class TStudioTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit TStudioTextEdit(QWidget *Parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData *Source) const override;
    void insertFromMimeData(const QMimeData *Source) override;
};

} // namespace StudioTextEdits

using StudioTextEdits::HasPastableText;
using StudioTextEdits::TStudioPlainTextEdit;
using StudioTextEdits::TStudioTextEdit;
