// The main window's code page: the docked code editor, its menu and its search.
#include "shell/MainWindowPrivate.h"

#include "app/_VeltoraSettings.h"
#include "editors/_VeltoraTextEditor.h"
#include "pages/code/CodePage.h"
#include "qvLngLnk.h"

#include <QAction>
#include <QFrame>
#include <QMenu>

void TfrmVeltoraStudioMain::Private::EmbeddTheCodeEditor()
{
    // The editor form lives as long as the window; its editing area moves into the page.
    q.FBuiltInTextEditor = new TfrmVLTextEditor(&q);
    q.FBuiltInTextEditor->setObjectName(QString());
    m_codePage->dockEditor(q.FBuiltInTextEditor);
    q.MemoProjectSource = m_codePage->memo();
    q.FBuiltInTextEditor->OnShowCodePage = [this] {
        if (q.VisibleTab() != Page::Code) q.SwitchToTab(Page::Code, true);
    };
    q.FBuiltInTextEditor->IsCodePageVisible = [this] { return q.VisibleTab() == Page::Code && q.isActiveWindow(); };
    // Typing marks the project changed; filling the page does not.
    connect(m_codePage, &Veltora::Studio::CodePage::edited, &q, [this] {
        if (!q.ProjectChanged()) q.SetProjectChanged(true);
    });
    // The "Code Editor" menu carries the editor's own actions.
    q.miMainCodeEditor->addActions({q.FBuiltInTextEditor->ActionClipboardCutText,
                                    q.FBuiltInTextEditor->ActionClipboardCopyText,
                                    q.FBuiltInTextEditor->ActionClipboardPasteText});
    q.miMainCodeEditor->addSeparator();
    q.miMainCodeEditor->addActions({q.FBuiltInTextEditor->ActionCodeEditorFind,
                                    q.FBuiltInTextEditor->ActionCodeEditorReplace,
                                    q.FBuiltInTextEditor->ActionCodeEditorFindNext});
    q.AppSettings->FindInCodeSettings()->FindInCodeFunction = q.FBuiltInTextEditor->SearchFunction();
    q.FBuiltInTextEditor->CodeEditorSettingsToUI();
}
