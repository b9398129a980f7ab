// veltora-properties-manual <output.pdf>: writes the properties manual of the
// tooltip kinds this engine registers. Runs without a display (offscreen).
#include "PropertiesManual.h"
#include "project/_VeltoraRegistration.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: veltora-properties-manual <output.pdf>\n");
        return 2;
    }
    RegisterVeltoraEngineClasses();
    QString error;
    if (!WritePropertiesManual(ManualKindsFromRegistry(), args.at(1), &error)) {
        std::fprintf(stderr, "veltora-properties-manual: cannot write %s: %s\n", qPrintable(args.at(1)),
                     qPrintable(error));
        return 1;
    }
    return 0;
}
