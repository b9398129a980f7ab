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
        QTextDocument *document = m_memo->document();
        // The text area takes its width for the new text before the text goes in: a
        // later change of that width (the line-number margin growing, the vertical
        // scroll bar coming) would lay out every line of the text once more.
        const int lines = int(QStringView(Text).count(QLatin1Char('\n'))) + 1;
        const Qt::ScrollBarPolicy scrollBar = m_memo->verticalScrollBarPolicy();
        if (lines > m_memo->viewport()->height() / qMax(1, m_memo->fontMetrics().lineSpacing()))
            m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto *memo = qobject_cast<TVLCodeMemo *>(m_memo);
        if (memo && memo->LineNumbersWidth(lines) != memo->LineNumbersWidth()) {
            document->clear();
            memo->UpdateLineNumbers(lines);
        }
        // Filled through the document: the memo's own fill would then go over the whole
        // text once more to set its character format, which a plain-text page does not use.
        document->setPlainText(Text);
        document->clearUndoRedoStacks();
        document->setModified(false);
        m_memo->moveCursor(QTextCursor::Start);
        m_memo->verticalScrollBar()->setValue(0);
        m_memo->horizontalScrollBar()->setValue(0);
        m_memo->setVerticalScrollBarPolicy(scrollBar);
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
