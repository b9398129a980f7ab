#pragma once
// The studio window offscreen, with message boxes and file choosers answered.

#include "app/StudioDialogs.h"
#include "app/_VeltoraMessageDlg.h"
#include "project/_VeltoraRegistration.h"
#include "shell/_VeltoraStudioMain.h"

#include <QAction>
#include <QLabel>
#include <memory>

// Answers every message box with Answer and records its texts.
struct MessageAnswers
{
    explicit MessageAnswers(int Answer)
    {
        FPrevious = SetStudioDialogRunner([this, Answer](QDialog *d) {
            if (auto *box = qobject_cast<TFormOurMessageDlg *>(d)) Texts.append(box->LabelMessageText->text());
            return Answer;
        });
    }
    ~MessageAnswers() { SetStudioDialogRunner(FPrevious); }
    QStringList Texts;

private:
    TStudioDialogRunner FPrevious;
};

// Answers every file chooser with File and records the requests.
struct FileAnswer
{
    explicit FileAnswer(QString File)
    {
        FPrevious = SetFileDialogRunner([this, File](const TFileDialogRequest &r) {
            Requests.append(r);
            return File;
        });
    }
    ~FileAnswer() { SetFileDialogRunner(FPrevious); }
    QList<TFileDialogRequest> Requests;

private:
    TFileDialogRunner FPrevious;
};

inline std::unique_ptr<TfrmVeltoraStudioMain> NewStudioWindow()
{
    RegisterVeltoraEngineClasses();
    auto w = std::make_unique<TfrmVeltoraStudioMain>();
    w->FormCreate();
    w->SwitchToTab(TfrmVeltoraStudioMain::Page::Design, true);
    return w;
}

inline void Trigger(TfrmVeltoraStudioMain &W, TfrmVeltoraStudioMain::Command Action) { W.action(Action)->trigger(); }
