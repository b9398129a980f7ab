#pragma once
// The translation engine's log: what it skips or cannot apply without stopping the
// user (a value a property does not take, a translation file a form cannot use).

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLocalization)
