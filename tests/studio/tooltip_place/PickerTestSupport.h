#pragma once
// What the tests of the desktop pickers on the real display share.
#include "app/_VeltoraClickEditor.h"

#include <QApplication>
#include <QProcess>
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

// Runs xdotool with Args to its end; true when it succeeded.
inline bool RunXdotool(const QStringList &Args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), Args);
    return p.waitForFinished(5000) && p.exitCode() == 0;
}
