// VeltoraPlayer: plays one playable file and quits.
#include "PlayerCommandLine.h"
#include "PlayerKey.h"
#include "_VeltoraPlayerMain.h"
#include "common/qvPlatformExtensions.h"
#include "project/_VeltoraRegistration.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

int main(int argc, char **argv)
{
    // Our own arguments are read before Qt takes its options out of them.
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);

    QApplication app(argc, argv);
    // The running executable's folder: argv[0] names the current folder when the
    // program was found through PATH.
    const TPlayerCommandLine commandLine = ParsePlayerCommandLine(
            args, QCoreApplication::applicationDirPath(), [](const QString &f) { return QFileInfo(f).isFile(); });
    QApplication::setApplicationName(QStringLiteral("VeltoraPlayer"));
    // Tooltip windows come and go; the program ends when the playback says so.
    QApplication::setQuitOnLastWindowClosed(false);
    RegisterVeltoraEngineClasses();

    TfrmVeltoraPlayer form(commandLine, QByteArray(kVeltoraPlayerKey));
    QTimer::singleShot(0, &form, &TfrmVeltoraPlayer::FormCreate);
    return app.exec();
}
