#pragma once
// Plays a scenario: the project's tooltips one after another over the live desktop,
// with the project's background audio, each adapted to the current desktop first,
// and the playback log written through the project. Playback is synchronous: every
// tooltip's display waits (pumping events) until it is closed.

#include "project/_VeltoraDesignProject.h"

#include <QPointer>
#include <QRectF>
#include <functional>

class QWidget;

// The tooltip on screen during playback; empty outside a display. The play dialog's
// Cancel button closes it.
extern QPointer<TBaseToolTipObject> CurrentPlayingTip;

// Called before each tooltip with its 1-based number and the number of tooltips;
// setting Cancel ends the playback.
using TPlayProgressEvent = std::function<void(int Index, int Count, bool &Cancel)>;

class TIntroPlayer
{
public:
    TIntroPlayer() = delete;

    // Loads the project file (no splash, version check on) into a project of its own,
    // plays it and frees it. A load failure propagates after the project is freed.
    // Form is the window playback starts from (the desktop rectangle spans all screens
    // whatever it is).
    static void PlayFileProj(const QString &FileName, QWidget *Form = nullptr);
    static void PlayFileProj(const QString &FileName, const TPlayProgressEvent &OnProgress, QWidget *Form = nullptr);
    // Plays a loaded project. Its tooltips are adapted in place, so callers play a copy.
    // The end steps (background audio stopped, CurrentPlayingTip cleared, temporary
    // audio file deleted) run however the playback ends, also on an exception.
    static void PlayProjectProj(TVeltoraDesignProject *Project, const TPlayProgressEvent &OnProgress,
                                QWidget *Form = nullptr);

    // ---- the adaptation of one tooltip to the current desktop

    // When the desktop rectangle differs from the project's authoring one, moves the
    // pointer coordinates flagged to keep their distance to the right or bottom edge,
    // for the tooltip and for its dimmed background (its published "DimmedBG"), each
    // with its own flags.
    static void UpdateTipPositions(const TVeltoraDesignProject *Project, TBaseToolTipObject *Tip, const QRectF &Area);
    // When the project asks for it and the authoring scale differs from Scale, sizes the
    // tooltip's window by Scale / OriginalScale. Nothing happens unless both scales
    // are finite and above 0; a scaled side is at least 1.
    static void ScaleTipWindow(const TVeltoraDesignProject *Project, TBaseToolTipObject *Tip, float Scale);
    // The tooltip's dimmed background, when its kind publishes one.
    static TBaseToolTipObject *DimmedBackgroundOf(TBaseToolTipObject *Tip);
};
