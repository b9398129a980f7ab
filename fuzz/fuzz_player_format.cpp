// Feeds arbitrary bytes to the player-format reader: every input must read or be
// refused with an exception, never crash; a project that was read must write again.
#include "TestToolTip.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"

#include <QBuffer>
#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    RegisterVeltoraEngineClasses();
    RegisterTestToolTipKinds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly);
    TVeltoraDesignProject project;
    try {
        project.ReadFromPlayerFormatStream(&input);
    } catch (const Exception &) {
        return 0;
    }
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    project.WriteToPlayerFormatStream(&output);
    return 0;
}
