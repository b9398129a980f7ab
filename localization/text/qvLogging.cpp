/*
 * Defines the category the header declares, under one category name.
 */
#include "text/qvLogging.h"

Q_LOGGING_CATEGORY(lcLocalization, "veltora.localization")
