#pragma once
// Logging categories by area, so warnings can be told apart and switched off one area
// at a time (QT_LOGGING_RULES="veltora.tooltips.warning=false").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcControls)     // "veltora.controls": tooltip windows and their controls
Q_DECLARE_LOGGING_CATEGORY(lcTooltips)     // "veltora.tooltips": tooltip kinds, rich texts, the dimmed desktop
Q_DECLARE_LOGGING_CATEGORY(lcProject)      // "veltora.project": project files and the playback log
Q_DECLARE_LOGGING_CATEGORY(lcPlayback)     // "veltora.playback": the playback loop
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)     // "veltora.platform": the desktop platform layer
Q_DECLARE_LOGGING_CATEGORY(lcSpeech)       // "veltora.speech": the speech engine
Q_DECLARE_LOGGING_CATEGORY(lcLocalization) // "veltora.localization": the translation engine
