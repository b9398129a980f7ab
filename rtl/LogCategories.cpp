/*
 * Defines the categories the header declares, each under the name that logging rules match.
 */
#include "rtl/LogCategories.h"

Q_LOGGING_CATEGORY(lcControls, "veltora.controls")
Q_LOGGING_CATEGORY(lcTooltips, "veltora.tooltips")
Q_LOGGING_CATEGORY(lcProject, "veltora.project")
Q_LOGGING_CATEGORY(lcPlayback, "veltora.playback")
Q_LOGGING_CATEGORY(lcPlatform, "veltora.platform")
Q_LOGGING_CATEGORY(lcSpeech, "veltora.speech")
Q_LOGGING_CATEGORY(lcLocalization, "veltora.localization")
