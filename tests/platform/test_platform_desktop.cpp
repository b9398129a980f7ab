// Opening files and pages, help and web pages, the desktop's open-file and
// terminate requests, the single-instance socket and the desktop entry files.
#include "FakePlatform.h"

#include "TestSupport.h"
#include "WaitFor.h"
#include "common/_VeltoraUtils.h"
#include "common/_VeltoraWebRequests.h"
#include "common/qvPlatformExtensions.h"
#include "platform/SingleInstanceForwarder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using Opening = FakePlatform;
using HelpAndWebPages = FakePlatform;

namespace {
// Makes a working folder current for one scope.
class CurrentDir
{
public:
    // Saves the current folder, switches to the given one, and switches back in the destructor.
    explicit CurrentDir(const QString &path) : FOld(QDir::currentPath()) { QDir::setCurrent(path); }
    ~CurrentDir() { QDir::setCurrent(FOld); }

private:
    QString FOld;
};

QString writeScript(const QString &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n" + body);
    f.close();
    // Only the owner may read, write and run the script.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A file name full of shell quotes, command separators and substitutions. If it were ever run
// through a shell, a file named x would appear in the current folder.
const QString kHostile = QStringLiteral("a\"; touch x; \"$(touch x)`touch x`.html");
} // namespace

// ---- opening ---------------------------------------------------------------------------

TEST_F(Opening, NamesReachTheOpenerAsOneArgumentAndRunNothing)
{
    const QString dir = TestSupport::NewTempDir();
    // Relative names resolve against the temporary folder, which is also where a stray x would
    // appear.
    CurrentDir cwd(dir);
    TPlatformExtensions::ShellOpen(kHostile);
    TPlatformExtensions::OpenFolder(dir + "/$(touch x)");
    ASSERT_EQ(Opener->OpenedUrls.size(), 2);
    // The relative name reaches the opener as a local file under the current folder, with every
    // character kept.
    EXPECT_EQ(Opener->OpenedUrls[0].toLocalFile(), dir + "/" + kHostile);
    EXPECT_EQ(Opener->OpenedUrls[1].toLocalFile(), dir + "/$(touch x)");
    // No substitution ran.
    EXPECT_FALSE(QFile::exists(dir + "/x"));

    // Web addresses pass as they are; any other scheme is a local name.
    TPlatformExtensions::ShellOpen("https://example.org/a?b=c");
    TPlatformExtensions::ShellOpen("javascript:alert(1)");
    EXPECT_EQ(Opener->OpenedUrls[2], QUrl("https://example.org/a?b=c"));
    // The javascript: text is taken as a relative local name, not as a scheme.
    EXPECT_EQ(Opener->OpenedUrls[3].toLocalFile(), dir + "/javascript:alert(1)");

    // Arguments for a program are split, never expanded.
    const QString program = writeScript(dir, "tool", "");
    TPlatformExtensions::ShellOpen(program, "--open \"two words\" $(touch x) ';'");
    ASSERT_EQ(Opener->StartedPrograms.size(), 1);
    // Spaces split the arguments and double quotes group two words and are removed. Single quotes
    // stay as written, and $(touch x) becomes two plain arguments.
    EXPECT_EQ(Opener->StartedPrograms[0].second, QStringList({"--open", "two words", "$(touch", "x)", "';'"}));
}

// ---- help and web pages ------------------------------------------------------------------

TEST_F(HelpAndWebPages, HelpPagesOpenFromTheResourcesFolder)
{
    const QString resources = TestSupport::NewTempDir();
    // The resources folder comes from this variable, and each folder name returned ends with a
    // slash.
    qputenv("VELTORA_RESOURCES_DIR", resources.toUtf8());
    EXPECT_EQ(GetExamplesFolder(), resources + "/Examples/");
    EXPECT_EQ(GetHelpBaseFolder(), resources + "/Help/");
    OpenHelpIndexPage();
    OpenHelpByHelpPageID(TVL_HelpPageID::EditDimmedBG);
    OpenPropertiesManual(); // missing: nothing opens
    ASSERT_EQ(Opener->OpenedUrls.size(), 2);
    // Each help page opens as a local file URL under the Help folder.
    EXPECT_EQ(Opener->OpenedUrls[0], QUrl::fromLocalFile(resources + "/Help/Index_page.html"));
    EXPECT_EQ(Opener->OpenedUrls[1], QUrl::fromLocalFile(resources + "/Help/EditDimmedBG_Page.html"));
    // Once the manual exists, the same call opens it.
    QDir().mkpath(resources + "/Help");
    QFile(resources + "/Help/PropertiesTablePDF.pdf").open(QIODevice::WriteOnly);
    OpenPropertiesManual();
    ASSERT_EQ(Opener->OpenedUrls.size(), 3);
    EXPECT_EQ(Opener->OpenedUrls[2], QUrl::fromLocalFile(resources + "/Help/PropertiesTablePDF.pdf"));
    // Unset so that later tests see no resources folder.
    qunsetenv("VELTORA_RESOURCES_DIR");
}

TEST_F(HelpAndWebPages, WebPagesOpenUnderTheConfiguredBaseAddress)
{
    // With neither the variable nor a setting, the built-in default base address is used.
    qunsetenv("VELTORA_WEB_BASE");
    SetConfiguredWebSettings({});
    EXPECT_EQ(GetWebPagesBaseAddress(), QString::fromLatin1(DefaultWebBaseAddress));

    // The configured base has no trailing slash, yet the opened page still gets one before its
    // name.
    SetConfiguredWebSettings({"https://tours.example.net/help", {}, 0});
    OpenSupportPage();
    // The variable takes precedence over the setting for both the forum and the download pages.
    // The download page is an anchor on the base page.
    qputenv("VELTORA_WEB_BASE", "http://localhost:8080/veltora/");
    OpenForumPage();
    OpenDownloadPage();
    qputenv("VELTORA_WEB_BASE", "javascript:alert(1)"); // not a web address: the setting stands
    OpenSupportPage();
    // A base address with the file scheme is not used, and the default base applies instead.
    SetConfiguredWebSettings({"file:///etc/", {}, 0});
    OpenSupportPage();
    qunsetenv("VELTORA_WEB_BASE");
    // Reset so that later tests start from the default.
    SetConfiguredWebSettings({});

    const QStringList expected = {"https://tours.example.net/help/support", "http://localhost:8080/veltora/forum",
                                  "http://localhost:8080/veltora/#download", "https://tours.example.net/help/support",
                                  QString::fromLatin1(DefaultWebBaseAddress) + "support"};
    QStringList opened;
    for (const QUrl &u : Opener->OpenedUrls) opened << u.toString();
    EXPECT_EQ(opened, expected);
}

// ---- the desktop's requests ------------------------------------------------------------------

namespace {
// A main form that counts close requests and refuses them while Refuse is set.
class MainForm : public QWidget
{
public:
    int Closed = 0;
    bool Refuse = false;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        ++Closed;
        e->setAccepted(!Refuse);
    }
};
} // namespace

TEST(DesktopRequests, OpenFileGoesToTheInstalledHandlerAndTerminateClosesTheMainForm)
{
    EXPECT_FALSE(HandleDesktopOpenFile("/tmp/before.vlproj")); // no handler yet

    MainForm form;
    QStringList opened;
    // The handler collects the opened files, and the form is the one a terminate request closes.
    InstallApplicationDelegate2([&](const QString &f) { opened << f; }, &form);
    EXPECT_TRUE(HandleDesktopOpenFile("/tmp/tour.vlproj"));
    EXPECT_EQ(opened, QStringList{"/tmp/tour.vlproj"});

    form.show();
    // SIGTERM is raised only after the event loop is running.
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(3); }); // safety net
    // Exit code 0 means the accepted close ended the loop; a 3 from the safety net would mean it
    // did not.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(form.Closed, 1);
    EXPECT_FALSE(form.isVisible());

    // A form that stays open (its user kept unsaved work) keeps the program running.
    form.Refuse = true;
    form.show();
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    QTimer::singleShot(1000, [] { QCoreApplication::exit(3); });
    // The refused close leaves the loop running until the safety net ends it with 3.
    EXPECT_EQ(QApplication::exec(), 3);
    EXPECT_EQ(form.Closed, 2);
    EXPECT_TRUE(form.isVisible());
}

// ---- one running copy --------------------------------------------------------------------------

TEST(SingleInstance, ALaterCopyHandsItsFilesToTheRunningOne)
{
    // The process ID keeps the name apart from other test runs going on at the same time.
    const QString name = QStringLiteral("VeltoraTest-%1").arg(::getpid());
    const QString dir = TestSupport::NewTempDir();
    CurrentDir cwd(dir);
    QStringList received;
    {
        TSingleInstanceForwarder running(name);
        QObject::connect(&running, &TSingleInstanceForwarder::FileReceived, [&](const QString &f) { received << f; });
        ASSERT_TRUE(running.Listen());
        TSingleInstanceForwarder second(name);
        // While the first instance listens, a second listener under the same name is refused.
        EXPECT_FALSE(second.Listen()); // one is running

        // -1 marks a send that has not finished yet.
        std::atomic<int> forwarded{-1};
        // The copy sends from another thread, because the running instance only receives while
        // this thread processes events in waitFor.
        std::thread later([&] {
            TSingleInstanceForwarder copy(name);
            // The second name keeps a space and a line break.
            forwarded = copy.ForwardToRunning({"tours/a.vlproj", "/abs/b c\n.vlproj"}) ? 1 : 0;
        });
        EXPECT_TRUE(waitFor([&] { return forwarded != -1 && received.size() == 2; }));
        later.join();
        EXPECT_EQ(forwarded, 1);
        // The relative name arrives as an absolute path under the current folder. The absolute
        // name arrives unchanged, line break included.
        EXPECT_EQ(received, QStringList({dir + "/tours/a.vlproj", "/abs/b c\n.vlproj"}));

        // A sender that does not speak the protocol is dropped unanswered.
        std::atomic<int> answered{-1};
        // A plain socket sends text that does not follow the forwarding protocol.
        std::thread stranger([&] {
            QLocalSocket s;
            s.connectToServer(running.SocketPath());
            s.waitForConnected(2000);
            s.write("GET / HTTP/1.0\r\n\r\n");
            s.waitForBytesWritten(2000);
            s.waitForReadyRead(3000);
            // The number of bytes that came back after waiting for an answer.
            answered = int(s.bytesAvailable());
        });
        EXPECT_TRUE(waitFor([&] { return answered != -1; }));
        stranger.join();
        EXPECT_EQ(answered, 0);
        // Nothing from the stranger was reported as a file.
        EXPECT_EQ(received.size(), 2);
    }

    // Nobody is running now: forwarding fails, and a dead socket left by a crashed
    // copy is replaced.
    TSingleInstanceForwarder alone(name);
    // No instance listens under the name, so forwarding fails.
    EXPECT_FALSE(alone.ForwardToRunning({"x.vlproj"}, 500));
    // A socket bound to the forwarder's path and then closed without listening leaves the same
    // kind of file a crashed instance would.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The address starts zeroed, so the copied path stays terminated.
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(alone.SocketPath());
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    // Listening still succeeds despite the leftover socket file.
    EXPECT_TRUE(alone.Listen());
}

// ---- desktop entries ---------------------------------------------------------------------------

TEST(DesktopEntries, EachProgramOpensItsOwnFileType)
{
    // The desktop files are found under the source tree that the environment variable names.
    const QString desktop = qEnvironmentVariable("VELTORA_SOURCE_DIR") + "/platform/desktop/";
    // The player is handed its file by the switch, so any file the desktop opens with it plays.
    struct Case
    {
        const char *program, *entry, *mime, *extension;
    };
    const Case cases[] = {{"VeltoraStudio", "veltora-studio", "application/x-veltora-project", "*.vlproj"},
                          {"VeltoraPlayer -play", "veltora-player", "application/x-veltora-playable", "*.vlplay"}};
    for (const Case &c : cases) {
        QFile entry(desktop + c.entry + ".desktop");
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << c.entry;
        const QStringList lines = QString::fromUtf8(entry.readAll()).split('\n');
        // The Exec line passes a single file to the program through the %f field.
        EXPECT_TRUE(lines.contains(QStringLiteral("Exec=%1 %f").arg(c.program))) << c.entry;
        EXPECT_TRUE(lines.contains(QStringLiteral("MimeType=%1;").arg(c.mime))) << c.entry;

        QFile xml(desktop + c.entry + ".xml");
        ASSERT_TRUE(xml.open(QIODevice::ReadOnly)) << c.entry;
        QDomDocument doc;
        // The XML is parsed with namespace processing on.
        ASSERT_TRUE(doc.setContent(&xml, true)) << c.entry;
        // The first mime-type element must name the program's type and its glob pattern.
        const QDomElement type = doc.documentElement().firstChildElement("mime-type");
        EXPECT_EQ(type.attribute("type"), c.mime);
        EXPECT_EQ(type.firstChildElement("glob").attribute("pattern"), c.extension);
    }
}
