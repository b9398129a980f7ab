// The main window's code page: the docked code editor, its menu and its search.
#include "shell/_VeltoraStudioMain.h"

#include "app/_VeltoraSettings.h"
#include "editors/_VeltoraTextEditor.h"
#include "pages/code/CodePage.h"
#include "qvLngLnk.h"

#include <QAction>
#include <QFrame>
#include <QMenu>

void TfrmVeltoraStudioMain::EmbeddTheCodeEditor()
{
    // The editor form lives as long as the window; its editing area moves into the page.
    FBuiltInTextEditor = new TfrmVLTextEditor(this);
    FBuiltInTextEditor->setObjectName(QString());
    m_codePage->dockEditor(FBuiltInTextEditor);
    MemoProjectSource = m_codePage->memo();
    FBuiltInTextEditor->OnShowCodePage = [this] {
        if (VisibleTab() != Page::Code) SwitchToTab(Page::Code, true);
    };
    FBuiltInTextEditor->IsCodePageVisible = [this] { return VisibleTab() == Page::Code && isActiveWindow(); };
    // Typing marks the project changed; filling the page does not.
    connect(m_codePage, &Veltora::Studio::CodePage::edited, this, [this] {
        if (!ProjectChanged()) SetProjectChanged(true);
    });
    // The "Code Editor" menu carries the editor's own actions.
    miMainCodeEditor->addActions({FBuiltInTextEditor->ActionClipboardCutText,
                                  FBuiltInTextEditor->ActionClipboardCopyText,
                                  FBuiltInTextEditor->ActionClipboardPasteText});
    miMainCodeEditor->addSeparator();
    miMainCodeEditor->addActions({FBuiltInTextEditor->ActionCodeEditorFind, FBuiltInTextEditor->ActionCodeEditorReplace,
                                  FBuiltInTextEditor->ActionCodeEditorFindNext});
    AppSettings->FindInCodeSettings()->FindInCodeFunction = FBuiltInTextEditor->SearchFunction();
    FBuiltInTextEditor->CodeEditorSettingsToUI();
}
