#pragma once
// The whitelist of control-model classes that files and component streams may
// create by name. A name outside it is refused; nothing else is ever instantiated
// from a name read from outside.

#include "controls/Control.h"

#include <QStringList>

// An object of the named class (exact class name, compared without regard to case)
// owned by AOwner. EClassNotFound ("Class %s not found") for any other name.
TFmxObject *CreateControlByClassName(const QString &ClassName, TComponent *AOwner);
bool IsControlClassName(const QString &ClassName);
QStringList ControlClassNames();
// Adds every class of the list to the component stream's whitelist.
void RegisterControlClasses();
