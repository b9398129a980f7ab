#pragma once
// What the tests of the desktop pickers on the real display share.
#include "TestSupport.h"
#include "app/_VeltoraClickEditor.h"

#include <QApplication>
#include <QWindow>

// The click picker while it is on the screen, else null.
inline TfrmClickCoordinates *ShownClickPicker()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<TfrmClickCoordinates *>(w);
            p && p->isVisible() && p->windowHandle() && p->windowHandle()->isExposed())
            return p;
    return nullptr;
}

using TestSupport::RunXdotool;
