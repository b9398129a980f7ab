#pragma once
// What the rich-text editor's tests share: dialogs answered by a test, and an editor
// holding a few paragraphs.

#include "app/StudioDialogs.h"
#include "app/_VeltoraMessageDlg.h"
#include "richtext/_VeltoraRTFEditor.h"

#include <QLabel>
#include <QStringList>
#include <QTextCursor>
#include <functional>
#include <memory>

namespace RichTextEditorTests {
// Runs every dialog with Answer; records the texts of message boxes.
struct Dialogs
{
    explicit Dialogs(std::function<int(QDialog *)> Answer)
    {
        FPrevious = SetStudioDialogRunner([this, Answer = std::move(Answer)](QDialog *d) {
            if (auto *box = qobject_cast<TFormOurMessageDlg *>(d)) Messages.append(box->LabelMessageText->text());
            return Answer(d);
        });
    }
    ~Dialogs() { SetStudioDialogRunner(FPrevious); }
    QStringList Messages;
    TStudioDialogRunner FPrevious;
};

// An editor holding Lines as paragraphs in Arial 12, the caret at the start, with
// nothing to undo.
inline std::unique_ptr<TfrmVLRTFEditor> editorWith(const QStringList &Lines)
{
    auto e = std::make_unique<TfrmVLRTFEditor>();
    QTextCursor c(e->rve->document());
    for (int i = 0; i < Lines.size(); ++i) {
        if (i) c.insertBlock();
        c.insertText(Lines.at(i), e->rve->currentCharFormat());
    }
    e->rve->document()->setModified(false);
    e->rve->document()->clearUndoRedoStacks();
    e->SetSelectionStart(0);
    return e;
}
} // namespace RichTextEditorTests
