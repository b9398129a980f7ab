// qvlang-tool: builds and checks the translation lists of the studio's forms.
#include "qvDesignFormRegistry.h"
#include "qvLangTool.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    // The forms are built, never shown: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#ifdef VELTORA_HAVE_STUDIO_FORMS
    RegisterStudioDesignForms(TqvDesignFormRegistry::Instance());
#endif
    QTextStream out(stdout), err(stderr);
    return qvLangToolRun(app.arguments().mid(1), out, err);
}
