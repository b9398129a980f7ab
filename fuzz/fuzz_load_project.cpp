// Feeds arbitrary bytes to the project loader: every input must load or be refused
// with an exception, never crash.
#include "TestToolTip.h"
#include "project/_VeltoraDesignProject.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    RegisterTestToolTipKinds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TVeltoraDesignProject project;
    try {
        project.LoadFromXML(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)), false, false);
    } catch (const Exception &) {}
    return 0;
}
