// The audio and animation commands: the project's background audio and the selected
// tooltip's audio and entrance animation.
#include "editors/_VeltoraAnimationSettings.h"
#include "editors/_VeltoraAudioSettings.h"
#include "project/_VeltoraDesignProject.h"
#include "shell/_VeltoraStudioMain.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QAction>

// Wires three actions so that each runs its editor through RunCommand: the project's background
// audio, and the selected tooltip's audio content and animation. A missing project or selection,
// or an editor that returns false, leaves everything as it was; a true result marks the project
// changed, and the two tooltip commands also refresh the selected tooltip's summary through
// UpdateInfoOfSelected.
void TfrmVeltoraStudioMain::connectTipMediaCommands()
{
    connect(action(Command::ProjectAudioSettings), &QAction::triggered, this, [this] {
        RunCommand([this] {
            if (CurrentProject && ConfigureAudioSettings(CurrentProject->ProjectAudio(), this)) SetProjectChanged(true);
        });
    });
    connect(action(Command::SelectAudioForTip), &QAction::triggered, this, [this] {
        RunCommand([this] {
            TBaseToolTipObject *tip = SelectedElement();
            if (!tip || !ConfigureAudioSettings(tip->AudioContent(), this)) return;
            SetProjectChanged(true);
            UpdateInfoOfSelected();
        });
    });
    connect(action(Command::EditTipAnimation), &QAction::triggered, this, [this] {
        RunCommand([this] {
            TBaseToolTipObject *tip = SelectedElement();
            if (!tip || !ConfigureAnimationSettings(tip->Animation(), tip, this)) return;
            UpdateInfoOfSelected();
            SetProjectChanged(true);
        });
    });
}
