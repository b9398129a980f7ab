// A paste from a clipboard that offers nothing (no program has copied yet, or the one
// that copied has quit) into every text box of every studio form: Qt's own paste would
// end the program there, the studio's text boxes do nothing.
#include "app/StudioFormRegistry.h"
#include "app/StudioTextEdit.h"
#include "document/StudioDocument.h"
#include "project/_VeltoraRegistration.h"
#include "shell/_VeltoraStudioMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

QString textOf(QWidget *Edit)
{
    if (auto *p = qobject_cast<QPlainTextEdit *>(Edit)) return p->toPlainText();
    return qobject_cast<QTextEdit *>(Edit)->toHtml();
}

QMenu *contextMenuOf(QWidget *Edit)
{
    if (auto *p = qobject_cast<QPlainTextEdit *>(Edit)) return p->createStandardContextMenu();
    return qobject_cast<QTextEdit *>(Edit)->createStandardContextMenu();
}

// Every way a user pastes into Edit: Ctrl+V, Shift+Insert and the context menu's
// Paste, each with the clipboard holding Data; the text stays as it was.
void pasteEveryWay(QWidget *Edit, const std::function<QMimeData *()> &Data)
{
    SCOPED_TRACE(Edit->objectName().toStdString());
    const QString before = textOf(Edit);
    Edit->setFocus();
    QGuiApplication::clipboard()->setMimeData(Data());
    QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
    QGuiApplication::clipboard()->setMimeData(Data());
    QTest::keyClick(Edit, Qt::Key_Insert, Qt::ShiftModifier);
    QGuiApplication::clipboard()->setMimeData(Data());
    std::unique_ptr<QMenu> menu(contextMenuOf(Edit));
    int pasteActions = 0;
    for (QAction *a : menu->actions())
        if (a->objectName() == QLatin1String("edit-paste")) {
            ++pasteActions;
            EXPECT_FALSE(a->isEnabled()) << "Paste offered with nothing to paste";
            a->setEnabled(true); // a menu opened before the clipboard emptied
            a->trigger();
        }
    // Read-only boxes offer no Paste at all.
    const bool readOnly = qobject_cast<QPlainTextEdit *>(Edit) ? qobject_cast<QPlainTextEdit *>(Edit)->isReadOnly()
                                                               : qobject_cast<QTextEdit *>(Edit)->isReadOnly();
    EXPECT_EQ(pasteActions, readOnly ? 0 : 1);
    EXPECT_EQ(textOf(Edit), before);
}

QList<QWidget *> textEditsOf(QWidget *Form)
{
    QList<QWidget *> edits;
    for (QWidget *w : Form->findChildren<QWidget *>())
        if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w)) edits << w;
    return edits;
}

QMimeData *emptyData() { return new QMimeData; }
QMimeData *pictureOnly()
{
    auto *d = new QMimeData;
    d->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
    return d;
}

} // namespace

TEST(EmptyClipboardPaste, EveryTextBoxOfEveryFormIgnoresIt)
{
    RegisterVeltoraEngineClasses();
    int seen = 0;
    for (const TStudioFormEntry &e : StudioFormEntries()) {
        SCOPED_TRACE(e.ClassName.toStdString());
        TqvCustomLang *lang = nullptr;
        std::unique_ptr<QWidget> form = e.Create(lang);
        form->show();
        for (QWidget *edit : textEditsOf(form.get())) {
            // A text box that takes Qt's paste unguarded would end this test right here.
            EXPECT_TRUE(qobject_cast<TStudioPlainTextEdit *>(edit) || qobject_cast<TStudioTextEdit *>(edit))
                    << edit->objectName().toStdString() << " is a plain " << edit->metaObject()->className();
            pasteEveryWay(edit, emptyData);
            pasteEveryWay(edit, pictureOnly);
            ++seen;
        }
    }
    EXPECT_GE(seen, 8); // the code editor, rich-text editor, previews, speech and template texts
}

TEST(EmptyClipboardPaste, TheCodePageKeepsTheProjectUnchanged)
{
    RegisterVeltoraEngineClasses();
    TfrmVeltoraStudioMain window;
    window.FormCreate();
    window.show();
    window.SwitchToTab(TfrmVeltoraStudioMain::Page::Code, true);
    QPlainTextEdit *memo = window.MemoProjectSource;
    ASSERT_TRUE(memo);
    pasteEveryWay(memo, emptyData);
    EXPECT_FALSE(window.document()->isChanged());
    // Text on the clipboard still pastes.
    auto *text = new QMimeData;
    text->setText(QStringLiteral("<!-- pasted -->"));
    QGuiApplication::clipboard()->setMimeData(text);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(memo->toPlainText().contains(QLatin1String("<!-- pasted -->")));
}
