#include "pages/code/CodePage.h"

#include "app/FormBuilding.h"
#include "editors/_VeltoraTextEditor.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextDocument>

namespace Veltora::Studio {

CodePage::CodePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LayoutCode"));
    m_background = NewNamed<QFrame>(this, "RectangleCodeBG");
    VBox(this, {m_background}, 4);
}

void CodePage::dockEditor(TfrmVLTextEditor *Editor)
{
    m_editor = Editor;
    m_editor->DockInto(m_background);
    m_memo = m_editor->MemoProjectSource;
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        m_edited = true;
        Q_EMIT edited();
    });
}

void CodePage::showText(const QString &Text)
{
    {
        const QSignalBlocker filling(m_memo);
        // Filled through the document: the memo's own fill would then go over the whole
        // text once more to set its character format, which a plain-text page does not use.
        QTextDocument *document = m_memo->document();
        document->setPlainText(Text);
        document->clearUndoRedoStacks();
        document->setModified(false);
        m_memo->moveCursor(QTextCursor::Start);
        m_memo->verticalScrollBar()->setValue(0);
        m_memo->horizontalScrollBar()->setValue(0);
    }
    updateLineNumbers();
    m_edited = false;
}

QString CodePage::text() const { return m_memo->toPlainText(); }

void CodePage::updateLineNumbers()
{
    if (m_editor) m_editor->UpdateLineNumbers();
}

} // namespace Veltora::Studio
