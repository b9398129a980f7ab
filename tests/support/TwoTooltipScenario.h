#pragma once
// The scenario the end-to-end tests play: a chat balloon and a rectangular tooltip,
// each closing itself after one second, with the playback log "play.log" beside the
// played file.

#include "project/_VeltoraDesignProject.h"

namespace TestSupport {
// Fills Project (registered engine kinds needed); false when a kind is missing.
bool MakeTwoTooltipScenario(TVeltoraDesignProject &Project);
// Checks the log of one playback of that scenario: the start line, then each
// tooltip's display and TimerExpired result.
void ExpectTwoTooltipLog(const TVeltoraDesignProject &Project, const QString &LogFile);
} // namespace TestSupport
