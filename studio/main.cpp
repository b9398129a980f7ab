// VeltoraStudio: the authoring program's entry. A second start hands its file to the
// running copy and ends.
#include "project/_VeltoraRegistration.h"
#include "shell/_VeltoraStudioMain.h"

#include "app/_VeltoraMessageDlg.h"
#include "platform/SingleInstanceForwarder.h"

#include <QApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStudio, "veltora.studio")

namespace {
// The last net: an exception that reaches the event loop is shown and logged.
class TStudioApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *Receiver, QEvent *Event) override
    {
        try {
            return QApplication::notify(Receiver, Event);
        } catch (const Exception &e) {
            report(e.Message());
        } catch (const std::exception &e) {
            report(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            report(QStringLiteral("Unknown error"));
        }
        return false;
    }

private:
    static void report(const QString &Message)
    {
        qCCritical(lcStudio).noquote() << Message;
        if (frmVeltoraStudioMain) frmVeltoraStudioMain->MACOSException(Message);
    }
};
// One running copy per user and display: a start on another display (a second
// session, a test server) opens its own window instead of handing its file away.
QString SingleInstanceKey()
{
    QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
    for (QChar &c : display)
        if (!c.isLetterOrNumber()) c = QLatin1Char('_');
    return display.isEmpty() ? QStringLiteral("VeltoraStudio") : QStringLiteral("VeltoraStudio-") + display;
}
} // namespace

int main(int argc, char **argv)
{
    TStudioApplication app(argc, argv);
    // The application's title, as the web requests' user agent names it. Not the display
    // name: the window manager would repeat that after every caption.
    QApplication::setApplicationName(TfrmVeltoraStudioMain::AppTitle);
    const QStringList files = app.arguments().mid(1);

    TSingleInstanceForwarder forwarder(SingleInstanceKey());
    if (!files.isEmpty() && forwarder.ForwardToRunning(files.mid(0, 1), 1000)) return 0;
    forwarder.Listen();

    // The tooltip kinds and control classes, before any project is read.
    RegisterVeltoraEngineClasses();
    TfrmVeltoraStudioMain window;
    window.FormCreate();
    QObject::connect(&forwarder, &TSingleInstanceForwarder::FileReceived, &window,
                     [&window](const QString &File) { window.ShellOpenFile(File); });
    window.show();
    const int code = app.exec();
    // Calls still queued for the main thread run before the program ends.
    QCoreApplication::sendPostedEvents();
    return code;
}
