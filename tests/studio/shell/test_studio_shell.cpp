// The studio shell offscreen: every registered form, the message box, the settings
// file, the main window's caption, workflow, exports and language switch.
#include "TestSupport.h"

#include "PlatformFakes.h"
#include "app/GlyphsLayerManager.h"
#include "app/StudioDialogs.h"
#include "app/StudioFormRegistry.h"
#include "app/StudioIcons.h"
#include "app/StudioUpdateCheck.h"
#include "app/WriteRefusal.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraSettings.h"
#include "app/_VeltoraTemplates.h"
#include "common/_VeltoraWebRequests.h"
#include "document/StudioDocument.h"
#include "editors/_VeltoraTextEditor.h"
#include "pages/design/DesignPage.h"
#include "pages/design/TooltipList.h"
#include "platform/PlatformServices.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "qvVerbalixDispatcher.h"
#include "richtext/_VeltoraRTFEditor.h"
#include "rtl/DateUtils.h"
#include "shell/_VeltoraStudioMain.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QAbstractButton>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

using Veltora::Studio::Command;

namespace {
// Answers every message box with the button whose result is Answer; records them.
struct MessageAnswers
{
    // Installs a dialog runner that answers message boxes instead of showing them, and keeps the
    // runner it replaces in FPrevious. Each box takes the next value of Answers, in order. Once
    // the list is used up, every further box gets 2, the same result the message box test expects
    // from the close box. Example: MessageAnswers({mrNo}) answers the first box with mrNo and any
    // later one with 2.
    explicit MessageAnswers(QList<int> Answers) : FAnswers(std::move(Answers))
    {
        // SetStudioDialogRunner hands back the runner it replaces, and the destructor puts that
        // one back. So nested MessageAnswers objects undo one another in the reverse of the order
        // they were made.
        FPrevious = SetStudioDialogRunner([this](QDialog *d) {
            auto *box = qobject_cast<TFormOurMessageDlg *>(d);
            // Dialogs other than the studio's message box are neither recorded nor shown: they end
            // at once with 0.
            if (!box) return 0;
            Captions.append(box->windowTitle());
            Texts.append(box->LabelMessageText->text());
            // The caption and text are recorded before the answer is taken, so a box is counted
            // even when the list is empty.
            const int answer = FAnswers.isEmpty() ? 2 : FAnswers.takeFirst();
            return answer;
        });
    }
    // Restores the earlier runner, so boxes after this object's scope are no longer answered from
    // its list.
    ~MessageAnswers() { SetStudioDialogRunner(FPrevious); }
    // One caption and one text per box, in the order shown. Their sizes therefore count the boxes,
    // and the tests check them with ASSERT_EQ before indexing.
    QStringList Captions, Texts;

private:
    QList<int> FAnswers;
    TStudioDialogRunner FPrevious;
};

// Every file dialog asked for while this lives returns File at once, whatever the request says. No
// dialog is shown.
struct FileAnswer
{
    explicit FileAnswer(QString File)
    {
        // The runner captures File by value, so the answer does not depend on the caller's string
        // once the constructor returns.
        FPrevious = SetFileDialogRunner([File](const TFileDialogRequest &) { return File; });
    }
    // Puts back the earlier runner when the scope ends. A Save As triggered inside the scope has
    // already received its answer by then.
    ~FileAnswer() { SetFileDialogRunner(FPrevious); }
    TFileDialogRunner FPrevious;
};

// Writes a project of Tips "Chat Balloon" tips to Path and returns Path. This lets a call nest, as
// in LoadProject(writeProject(...)).
QString writeProject(const QString &Path, int Tips)
{
    // The class lookup by name below only finds classes after registration. Like newMainWindow,
    // this registers again on every call, and the tests rely on repeated calls working.
    RegisterVeltoraEngineClasses();
    TVeltoraDesignProject p;
    // With Tips at 0 the file holds an empty project. The export test loads a one-tip file and
    // counts 1.
    for (int i = 0; i < Tips; ++i) p.AddTip(GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("Chat Balloon")));
    p.SaveToXMLFile(Path);
    return Path;
}

// The platform's opener replaced by a fake while it lives.
struct FakeOpener
{
    // Opener is declared before FPrevious, so the fake exists before SetOpener takes it into the
    // unique_ptr. PlatformServices holds the fake until the destructor puts the previous opener
    // back. Opener only borrows it, for reading OpenedUrls.
    FakeOpener()
        : Opener(new TFakeDesktopOpener),
          FPrevious(PlatformServices::SetOpener(std::unique_ptr<IDesktopOpener>(Opener)))
    {}
    // After this the fake belongs to PlatformServices no longer, and Opener must not be used.
    ~FakeOpener() { PlatformServices::SetOpener(std::move(FPrevious)); }
    // A borrowed pointer for reading what the studio asked to open, such as the help pages in the
    // F1 tests.
    TFakeDesktopOpener *Opener;

private:
    std::unique_ptr<IDesktopOpener> FPrevious;
};

// A version service on loopback: answers every request with Reply, or holds it
// unanswered while Hold is set.
struct VersionService
{
    // Listens on a port the system picks on the loopback interface. It points the studio's service
    // address at that port for as long as it lives.
    explicit VersionService(QByteArray Reply, bool Hold = false) : FReply(std::move(Reply)), FHold(Hold)
    {
        // With no port given the system chooses a free one, and serverPort() below reports it.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // Drains every pending connection. Each one counts as one request, whether or not it
            // is ever answered.
            while (QTcpSocket *s = server.nextPendingConnection()) {
                ++Requests;
                // The socket is the lambda's context, so the connection goes away with the socket
                // and no reply is written to a freed socket.
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // Replies only once the blank line that ends the HTTP headers has arrived.
                    // With FHold set it never replies, which leaves the request open. The
                    // abandonment test relies on that.
                    if (!s->readAll().contains("\r\n\r\n") || FHold) return;
                    // Content-Length and Connection: close tell the client exactly where the reply
                    // ends. An empty Reply still gives a well-formed response with length 0.
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                             QByteArray::number(FReply.size()) + "\r\n\r\n" + FReply);
                    s->disconnectFromHost();
                });
            }
        });
        qputenv("VELTORA_SERVICE_URL", QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()).toUtf8());
    }
    // Returns to the fixture's port 9 address, where the update checks of later tests find nothing
    // listening.
    ~VersionService() { qputenv("VELTORA_SERVICE_URL", "http://127.0.0.1:9/"); }
    QTcpServer server;
    // Counts connections, read by QTRY_COMPARE to know a check is in flight.
    int Requests = 0;

private:
    QByteArray FReply;
    bool FHold;
};

// Writes Content as the whole file, grown to Size (sparse) when Size is not 0.
bool writeWhole(const QString &File, const QByteArray &Content, qint64 Size = 0)
{
    // Truncate makes Content the whole file even when an older, longer file was there. Size then
    // grows the file without writing the extra bytes. Example: "<VeltoraStudioAppSettings>" grown
    // to MaxPublishedXMLFileSize + 1 makes a file one byte over the limit.
    QFile f(File);
    // Short-circuit order: a failed open skips the write, and a short write skips the resize. Any
    // step failing returns false.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Content) == Content.size() &&
           (Size == 0 || f.resize(Size));
}

// Root writes into read-only folders. While this lives, the calling thread gives up the
// privileges that pass over file permissions (they stay permitted and come back at the
// end), so a read-only folder refuses the tests as it refuses a user.
class HeldToFilePermissions
{
public:
    // Lowers only the effective set of the calling thread. Permitted and inheritable stay as they
    // were, so the destructor can raise the effective set again. If capget fails, nothing is
    // changed and FLowered stays false.
    HeldToFilePermissions()
    {
        // With version 3 the kernel fills both data words: word 0 holds capabilities 0 to 31, word
        // 1 holds 32 to 63.
        if (::syscall(SYS_capget, &FHeader, FSaved) != 0) return;
        // A copy, so FSaved keeps the exact sets to restore.
        __user_cap_data_struct lowered[2] = {FSaved[0], FSaved[1]};
        // Both capabilities are below 32, so they sit in word 0. A process that never held them
        // sees no change here.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        // FLowered is set only when capset succeeded, so the destructor restores only what this
        // object changed.
        FLowered = ::syscall(SYS_capset, &FHeader, lowered) == 0;
    }
    ~HeldToFilePermissions()
    {
        // Puts back the saved sets. A test that ends early through ASSERT still gets them back,
        // since the destructor runs on scope exit.
        if (FLowered) ::syscall(SYS_capset, &FHeader, FSaved);
    }
    // A copy would restore the saved sets a second time, possibly after another holder had lowered
    // them again.
    HeldToFilePermissions(const HeldToFilePermissions &) = delete;
    HeldToFilePermissions &operator=(const HeldToFilePermissions &) = delete;

private:
    // Version 3 and pid 0, so capget and capset act on the calling thread.
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FSaved[2]{};
    bool FLowered = false;
};

// Builds the main window the way the studio starts it. FormCreate is where the settings and
// templates files are read: the tests that break those files expect their warnings during this
// call. The window is not shown. Showing it starts the first-show update check.
std::unique_ptr<TfrmVeltoraStudioMain> newMainWindow()
{
    RegisterVeltoraEngineClasses();
    auto w = std::make_unique<TfrmVeltoraStudioMain>();
    w->FormCreate();
    return w;
}
} // namespace

TEST(StudioForms, EveryRegisteredFormBuildsWithNamedUniqueWidgets)
{
    // StudioFormEntries is the registry of forms. Each entry builds its form and sets lang through
    // the reference it is given.
    for (const TStudioFormEntry &e : StudioFormEntries()) {
        SCOPED_TRACE(e.ClassName.toStdString());
        // lang is an out-parameter. Create must fill it, as the ASSERT below requires.
        TqvCustomLang *lang = nullptr;
        std::unique_ptr<QWidget> form = e.Create(lang);
        ASSERT_TRUE(form);
        // The class the entry names must be the class it builds, so a name in the registry cannot
        // point at another form.
        EXPECT_EQ(QString::fromLatin1(form->metaObject()->className()), e.ClassName);
        ASSERT_TRUE(lang);
        QSet<QString> names;
        // findChildren searches the whole tree, so a name used twice at any depth is reported.
        for (QObject *o : form->findChildren<QObject *>()) {
            const QString name = o->objectName();
            // Names starting with qt_ belong to Qt's own child objects and are left out.
            if (!name.isEmpty() && !name.startsWith("qt_")) {
                EXPECT_FALSE(names.contains(name))
                        << "duplicate " << name.toStdString() << " " << o->metaObject()->className();
                names.insert(name);
            }
            QString text;
            if (auto *l = qobject_cast<QLabel *>(o)) text = l->text();
            if (auto *b = qobject_cast<QAbstractButton *>(o)) text = b->text();
            // A label or button that shows text must have a name. Unnamed objects without text are
            // allowed.
            if (!text.isEmpty()) EXPECT_FALSE(name.isEmpty()) << "unnamed widget with text " << text.toStdString();
        }
    }
}

TEST(MessageBox, ButtonOrderDefaultEnterEscapeAndCloseBox)
{
    // Enter and Escape are the results exec() must return for Return and Escape. DefaultText is
    // the label of the default button, or empty when there is none.
    struct Case
    {
        TMsgDlgButtons Buttons;
        TMsgDlgBtn Default;
        QStringList Order;
        QString DefaultText;
        int Enter, Escape;
    } cases[] = {
            {{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel},
             TMsgDlgBtn::mbNo,
             {"Yes", "No", "Cancel"},
             "No",
             7,
             2},
            {{TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbYes, {"OK"}, "", 2, 2},
            {{TMsgDlgBtn::mbClose, TMsgDlgBtn::mbHelp, TMsgDlgBtn::mbYesToAll, TMsgDlgBtn::mbNoToAll, TMsgDlgBtn::mbAll,
              TMsgDlgBtn::mbIgnore, TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbOK},
             TMsgDlgBtn::mbOK,
             {"OK", "Abort", "Retry", "Ignore", "All", "No to All", "Yes to All", "Help", "Close"},
             "OK",
             1,
             2},
    };
    // The second case names mbYes as default while showing only OK, so no button is the default.
    // The third gives the buttons in one order and expects them shown in a fixed one, OK first and
    // Close last.
    for (const Case &c : cases) {
        // -1 stands for closing the box with its close box instead of a key.
        for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape), -1}) {
            TFormOurMessageDlg box;
            box.SetMsgType(TMsgDlgType::mtConfirmation);
            box.SetButtons(c.Buttons);
            box.SetDefaultButton(c.Default);
            QStringList order;
            QString def;
            // Buttons() gives the buttons in the order they are shown, so the list built here is
            // checked for order as well as content.
            for (QPushButton *b : box.Buttons()) {
                order << b->text();
                if (b->isDefault()) def = b->text();
            }
            EXPECT_EQ(order, c.Order);
            EXPECT_EQ(def, c.DefaultText);
            EXPECT_EQ(box.windowTitle(), "Confirmation");
            box.show();
            int result = -99;
            // A zero timer fires only once exec() below has started its loop, so the key reaches a
            // running modal box.
            QTimer::singleShot(0, &box, [&] {
                if (key < 0)
                    box.close();
                else
                    QTest::keyClick(&box, Qt::Key(key));
                // Ends the box if the key left it open, so exec() always returns.
                if (box.isVisible()) box.done(0);
            });
            // result is overwritten by exec(). The -99 only shows up if the box never ran.
            result = box.exec();
            // Example for the first case: Return must give 7 and Escape 2, and the close box gives
            // 2 in every case.
            const int expected = key == Qt::Key_Return ? c.Enter : key == Qt::Key_Escape ? c.Escape : 2;
            // A key the box does not answer leaves it open; the test then closes it,
            // which answers 2 as the close box does.
            EXPECT_EQ(result, expected) << key;
        }
    }
}

TEST(MessageBox, ErrorDialogHasOneDefaultOK)
{
    // OurErrorDlgNoAsk goes through the same runner, so its one box is recorded. Its caption is
    // "Error" and its text is the message unchanged.
    MessageAnswers answers({1});
    OurErrorDlgNoAsk("Broken");
    EXPECT_EQ(answers.Captions, QStringList{"Error"});
    EXPECT_EQ(answers.Texts, QStringList{"Broken"});
}

// A file may list far more than ten entries (written by hand, or by another program):
// they are read whole, a list shows the first ten, and the next addition trims the rest.
TEST(Settings, LongFileListsAreReadWholeAndTrimmedAtTheNextAddition)
{
    // A hand-written settings file with 100000 recent entries. Only p3.vlproj exists on disk.
    const QString dir = TestSupport::NewTempDir();
    const QString file = dir + "/s.config";
    const int entries = 100000;
    {
        // Entries are named o_0, o_1 and so on, each holding the file name dir/p<i>.vlproj. That
        // is the form the settings reader accepts for list items.
        QByteArray xml = "<VeltoraStudioAppSettings><Properties><RecentFiles Type=\"TRecentlyUsedFiles\">";
        for (int i = 0; i < entries; ++i)
            xml += QString("<o_%1><Properties><FileName>%2/p%1.vlproj</FileName></Properties></o_%1>")
                           .arg(i)
                           .arg(dir)
                           .toUtf8();
        xml += "</RecentFiles></Properties></VeltoraStudioAppSettings>";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
    // p3 is the one listed file that exists. Its time stamp is read as not 0 and must be the same
    // after each Add.
    QFile existing(dir + "/p3.vlproj");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    struct Case
    {
        QString Added;
        bool MoveToTop, Returned;
        QStringList First; // the names expected first, then p0, p1 ... up to ten
    } cases[] = {
            {dir + "/new.vlproj", true, true, {dir + "/new.vlproj"}},
            {dir + "/p5.vlproj", false, true, {}},
            {dir + "/p50000.vlproj", true, true, {dir + "/p50000.vlproj"}},
            {dir + "/p50000.vlproj", false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Added.toStdString() + (c.MoveToTop ? " to the top" : " in place"));
        // A fresh settings object per case, each reading the untouched file, so the cases do not
        // build on one another.
        TVeltoraAppSettings s;
        s.ReadFromFile(file);
        TRecentlyUsedFiles *list = s.RecentFiles();
        // Reading keeps every entry. Only ShownCount is limited to ten.
        ASSERT_EQ(list->Count(), entries);
        EXPECT_EQ(list->ShownCount(), 10);
        EXPECT_EQ(list->Items(entries - 1)->FileName(), dir + QString("/p%1.vlproj").arg(entries - 1));
        const TDateTime written = list->Items(3)->FileDateTime();
        EXPECT_NE(written, 0);
        // Add is where the list is trimmed: afterwards it holds exactly the ten names built below.
        TRecentlyUsedFile *added = list->Add(c.Added, c.MoveToTop);
        EXPECT_EQ(added != nullptr, c.Returned);
        if (added) EXPECT_EQ(added->FileName(), c.Added);
        QStringList expected = c.First;
        // Fills up to ten names from p0 on. Example: First = {new} gives new, then p0 to p8.
        for (int i = 0; expected.size() < 10; ++i) expected << dir + QString("/p%1.vlproj").arg(i);
        QStringList names;
        for (int i = 0; i < list->Count(); ++i) names << list->Items(i)->FileName();
        EXPECT_EQ(names, expected);
        // The kept entries keep their time stamps.
        EXPECT_EQ(list->Items(expected.indexOf(dir + "/p3.vlproj"))->FileDateTime(), written);
    }
}

// Sets every kind of property, saves, reads the file back into a second object and compares.
TEST(Settings, EveryPropertyRoundTripsAndFileListsAreLimited)
{
    const QString file = TestSupport::NewTempDir() + "/s.config";
    TVeltoraAppSettings a;
    a.MainWindowBounds()->SetRect(QRectF(10, 20, 600, 500));
    a.SetRunMaximized(true);
    a.SetMainWindowState(TWindowState::wsMaximized);
    // Twelve files, each added to the top, leave the newest first. By the save, only /p/11 down to
    // /p/2 remain.
    for (int i = 0; i < 12; ++i) a.RecentFiles()->Add(QString("/p/%1.vlproj").arg(i), true);
    a.Favorites()->Add("/fav.vlproj", true);
    a.SetLastProject("/p/last.vlproj");
    a.SetPropEditorCol0Width(77);
    a.SetIconsType(2);
    a.IconsFill()->SetColor(0xFF112233u);
    a.IconsStroke()->SetThickness(2.5f);
    a.SetAppThemeIndex(1);
    a.SetAppLanguageIndex(2);
    a.SetTemplatesCategoriesWidth(123.5f);
    a.FindInCodeSettings()->LastSearchTexts()->Add("needle");
    a.FindInCodeSettings()->LastReplaceTexts()->Add("thread");
    a.FindInCodeSettings()->SetFindInCodeOptions({TFindInCodeOption::WholeWord, TFindInCodeOption::Backward});
    a.UpdatesCheckSettings()->SetUpdatesCheckInterval(TUpdatesCheckInterval::EveryWeek);
    a.SVGEditorSettings()->SVGStroke()->SetThickness(3);
    a.DimmedEditorSettings()->SetHideMainWindow(true);
    a.SetColorSelectorLastUsedTab(3);
    a.SaveToFile(file);
    // The limit holds on the list in memory as well as in the file, checked straight after the
    // save.
    EXPECT_EQ(a.RecentFiles()->Count(), 10);
    EXPECT_EQ(a.RecentFiles()->Items(0)->FileName(), "/p/11.vlproj");

    TVeltoraAppSettings b;
    b.ReadFromFile(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw file is read too, so the root element's name is checked apart from the reader.
    const QByteArray xml = f.readAll();
    EXPECT_TRUE(xml.contains("<VeltoraStudioAppSettings>"));
    EXPECT_EQ(b.MainWindowBounds()->Rect(), QRectF(10, 20, 600, 500));
    EXPECT_TRUE(b.RunMaximized());
    EXPECT_EQ(b.MainWindowState(), TWindowState::wsMaximized);
    ASSERT_EQ(b.RecentFiles()->Count(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(b.RecentFiles()->Items(i)->FileName(), a.RecentFiles()->Items(i)->FileName());
    EXPECT_EQ(b.Favorites()->Items(0)->FileName(), "/fav.vlproj");
    EXPECT_EQ(b.LastProject(), "/p/last.vlproj");
    EXPECT_EQ(b.PropEditorCol0Width(), 77);
    EXPECT_EQ(b.IconsType(), 2);
    EXPECT_EQ(quint32(b.IconsFill()->Color()), 0xFF112233u);
    EXPECT_FLOAT_EQ(b.IconsStroke()->Thickness(), 2.5f);
    EXPECT_EQ(b.AppThemeIndex(), 1);
    EXPECT_EQ(b.AppLanguageIndex(), 2);
    EXPECT_FLOAT_EQ(b.TemplatesCategoriesWidth(), 123.5f);
    EXPECT_EQ(b.FindInCodeSettings()->LastSearchTexts()->Text().trimmed(), "needle");
    EXPECT_EQ(b.FindInCodeSettings()->LastReplaceTexts()->Text().trimmed(), "thread");
    EXPECT_TRUE(b.FindInCodeSettings()->FindInCodeOptions() ==
                (TFindInCodeOptions{TFindInCodeOption::WholeWord, TFindInCodeOption::Backward}));
    EXPECT_EQ(b.UpdatesCheckSettings()->UpdatesCheckInterval(), TUpdatesCheckInterval::EveryWeek);
    EXPECT_FLOAT_EQ(b.SVGEditorSettings()->SVGStroke()->Thickness(), 3);
    EXPECT_TRUE(b.DimmedEditorSettings()->HideMainWindow());
    EXPECT_EQ(b.ColorSelectorLastUsedTab(), 3);
    // Never set above: the default 21 must come back from a file that does not contain it.
    EXPECT_EQ(b.PropertyInspectorRowHeight(), 21);
}

class MainWindow : public ::testing::Test
{
protected:
    // The storage folder must exist so that closing a window can write its settings and templates
    // there.
    void SetUp() override
    {
        QDir().mkpath(GetAppStorageFolder());
        // The update check of a first show finds nothing listening.
        qputenv("VELTORA_SERVICE_URL", "http://127.0.0.1:9/");
    }
};

TEST_F(MainWindow, CaptionMinimumSizeAndFilesWrittenOnClose)
{
    // Noname is the caption of a window with no project file. An asterisk marks unsaved changes.
    auto w = newMainWindow();
    EXPECT_EQ(w->windowTitle(), "Veltora Studio - [Noname]");
    // Lower bounds only: the window may require more than 648 x 540.
    EXPECT_GE(w->minimumWidth(), 648);
    EXPECT_GE(w->minimumHeight(), 540);
    w->SetProjectChanged(true);
    EXPECT_EQ(w->windowTitle(), "Veltora Studio - [Noname*]");
    // Cleared before closing, so the close asks nothing and goes straight to writing the two
    // files.
    w->SetProjectChanged(false);
    w->show();
    // close() returns true, so the close was not refused.
    EXPECT_TRUE(w->close());
    QFile settings(GetAppSettingsFileName()), templates(GetTemplatesFileName());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    ASSERT_TRUE(templates.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("<VeltoraStudioAppSettings>"));
    EXPECT_TRUE(templates.readAll().contains("<VeltoraTemplates>"));
}

TEST_F(MainWindow, MalformedSettingsStartWithDefaultsAndAreSetAside)
{
    // Deep nesting would keep the DOM parser busy for minutes, and a huge file would
    // fill memory: both are refused before parsing, as malformed files are.
    const QByteArray deep = QByteArray("<a>").repeated(1000000) + QByteArray("</a>").repeated(1000000);
    // Each case writes one broken file. The next window start must show one warning naming it,
    // rename it to .bad, and run on defaults.
    struct Case
    {
        QString File;
        QByteArray Content;
        qint64 Size; // grown to this size (sparse) when not 0
        QString Says;
    } cases[] = {
            {GetAppSettingsFileName(), "<VeltoraStudioAppSettings><Properties>", 0, "is not a valid XML document"},
            {GetAppSettingsFileName(),
             "<VeltoraStudioAppSettings><Properties><LastProject>" + deep +
                     "</LastProject></Properties></VeltoraStudioAppSettings>",
             0, "cannot be read: its elements nest deeper than 256 levels"},
            {GetAppSettingsFileName(), "<VeltoraStudioAppSettings>", MaxPublishedXMLFileSize + 1,
             "is larger than 128 MB"},
            {GetTemplatesFileName(), "<VeltoraTemplates><Properties>" + deep + "</Properties></VeltoraTemplates>", 0,
             "cannot be read: its elements nest deeper than 256 levels"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Says.toStdString());
        // ASSERT, because the later checks would mean nothing if the broken file were not in
        // place.
        ASSERT_TRUE(writeWhole(c.File, c.Content, c.Size));
        MessageAnswers answers({1});
        auto w = newMainWindow();
        EXPECT_EQ(answers.Captions, QStringList{"Warning"});
        ASSERT_EQ(answers.Texts.size(), 1);
        EXPECT_TRUE(answers.Texts[0].contains("The file \"" + c.File + "\" " + c.Says))
                << answers.Texts[0].toStdString();
        // The broken file is gone from its own name and kept under the .bad name.
        EXPECT_FALSE(QFile::exists(c.File));
        EXPECT_TRUE(QFile::exists(c.File + ".bad"));
        // 21 is the settings' default, so the window runs on defaults after a broken settings
        // file.
        EXPECT_EQ(w->AppSettings->PropertyInspectorRowHeight(), 21);
        // Removing the copy lets the next case's copy take the plain .bad name again. Otherwise it
        // would become .bad.1, as the set-aside test shows.
        QFile::remove(c.File + ".bad");
    }
}

// German is chosen in the settings before the window starts, and the templates file holds no XML.
TEST_F(MainWindow, ADamagedTemplatesFileIsReportedWithTheXmlReadersReasonInTheLanguage)
{
    // The language is known before the templates are read: the reader's reason is Qt's
    // German text.
    {
        // Index 2 is the language whose texts the tests below expect in German.
        TVeltoraAppSettings german;
        german.SetAppLanguageIndex(2);
        german.SaveToFile(GetAppSettingsFileName());
    }
    ASSERT_TRUE(writeWhole(GetTemplatesFileName(), "no templates"));
    // mrOk answers the one warning.
    MessageAnswers answers({mrOk});
    auto w = newMainWindow();
    // The expected reason comes through the same translation lookup, so the check follows whatever
    // Qt's German catalogue holds.
    const QString reason = QCoreApplication::translate("QXmlStream", "Start tag expected.");
    // Without Qt's German catalogue the reason would be English and the check below would prove
    // nothing. This expectation shows that case.
    EXPECT_NE(reason, "Start tag expected.") << "no German translation of Qt's texts in use";
    // The caption is German too, so the whole box follows the chosen language.
    EXPECT_EQ(answers.Captions, QStringList{"Warnung"});
    ASSERT_EQ(answers.Texts.size(), 1);
    EXPECT_TRUE(answers.Texts[0].contains(reason)) << answers.Texts[0].toStdString();
    // Back to English, Qt's texts too, for the tests after this one.
    w->VerbalixDispatcher1->SetActiveLanguage(1);
    // Confirms that switching back also switched Qt's own texts, which later tests see in English.
    EXPECT_EQ(QCoreApplication::translate("QXmlStream", "Start tag expected."), "Start tag expected.");
    // The broken templates file was set aside as .bad, and the German settings must not reach
    // later tests.
    QFile::remove(GetTemplatesFileName() + ".bad");
    QFile::remove(GetAppSettingsFileName());
}

TEST_F(MainWindow, AReadOnlySettingsFolderAtCloseIsReportedInTheLanguage)
{
    // The writer's own message is English ("Cannot create file ... Permission denied");
    // the user reads which files were not saved and why, in German.
    {
        // German settings written before the window starts, so the close messages are German.
        TVeltoraAppSettings german;
        german.SetAppLanguageIndex(2);
        german.SaveToFile(GetAppSettingsFileName());
    }
    auto w = newMainWindow();
    w->show();
    const QString folder = QDir::toNativeSeparators(GetAppStorageFolder());
    // Kept so the folder can be made writable again after the close.
    const QFile::Permissions before = QFile::permissions(folder);
    // Read and enter only: no one may create or replace files in the folder.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                                      QFile::ReadOther | QFile::ExeOther));
    // Created after the window, so only the close's boxes are recorded.
    MessageAnswers answers({mrOk});
    {
        // Without this, a root test process would write through the read-only folder.
        const HeldToFilePermissions asAUser;
        // The window still closes when saving fails. A single box reports both files.
        EXPECT_TRUE(w->close());
    }
    // Restored straight after the close, before any expectation can end the test.
    QFile::setPermissions(folder, before);
    EXPECT_EQ(answers.Captions, QStringList{"Fehler"});
    // The templates line comes before the settings line, and a blank line separates the folder's
    // reason.
    EXPECT_EQ(answers.Texts,
              QStringList{QStringLiteral("Die Vorlagen können nicht in \"%1\" gespeichert werden.\n"
                                         "Die Einstellungen können nicht in \"%2\" gespeichert werden.\n\n"
                                         "Der Ordner \"%3\" ist schreibgeschützt.")
                                  .arg(QDir::toNativeSeparators(GetTemplatesFileName()),
                                       QDir::toNativeSeparators(GetAppSettingsFileName()), folder)});
    // Back to English, Qt's texts too, for the tests after this one.
    w->VerbalixDispatcher1->SetActiveLanguage(1);
    QFile::remove(GetAppSettingsFileName());
}

// WriteRefusalOf tells why writing to a path would fail, going by the file system alone.
TEST(WriteRefusal, TheReasonTheFileSystemShows)
{
    const QString dir = TestSupport::NewTempDir();
    // No write bits at all. On a folder, only the owner keeps enter rights.
    const auto readOnly = [](const QString &Path) {
        return QFile::setPermissions(Path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ReadOther);
    };
    ASSERT_TRUE(QDir().mkpath(dir + "/locked") && QDir().mkpath(dir + "/open/folder"));
    ASSERT_TRUE(writeWhole(dir + "/open/kept", "x") && writeWhole(dir + "/open/free", "x") &&
                writeWhole(dir + "/locked/kept", "x"));
    // dir/locked is made read-only last, after the file inside it, because changing that file's
    // permissions needs no write right on its folder.
    ASSERT_TRUE(readOnly(dir + "/open/kept") && readOnly(dir + "/locked/kept") && readOnly(dir + "/locked"));
    const struct
    {
        const char *File;
        TWriteRefusal Refusal;
    } cases[] = {
            {"/gone/file", TWriteRefusal::FolderMissing},   {"/open/folder", TWriteRefusal::FolderInPlace},
            {"/locked/new", TWriteRefusal::FolderReadOnly}, {"/locked/kept", TWriteRefusal::FolderReadOnly},
            {"/open/kept", TWriteRefusal::FileReadOnly},    {"/open/free", TWriteRefusal::Unknown},
            {"/open/new", TWriteRefusal::Unknown},
    };
    for (const auto &c : cases) EXPECT_EQ(WriteRefusalOf(dir + c.File), c.Refusal) << c.File;
    // For a known refusal the text names the folder.
    EXPECT_EQ(WriteRefusalText(nullptr, dir + "/locked/new"),
              QStringLiteral("The folder \"%1\" is read-only.").arg(dir + "/locked"));
    // For Unknown the text is empty, so a caller adds nothing to its message.
    EXPECT_EQ(WriteRefusalText(nullptr, dir + "/open/new"), QString());
    // The locked folder becomes writable again, so the temporary folder can be removed.
    QFile::setPermissions(dir + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(MainWindow, EveryFileSetAsideIsKeptAndTheWarningNamesItsNewName)
{
    // Three failures in a row for each file: every earlier copy stays byte for byte, and
    // each warning names the copy it made.
    for (const QString &file : {GetTemplatesFileName(), GetAppSettingsFileName()}) {
        SCOPED_TRACE(file.toStdString());
        // Three failures in a row give three distinct names: the first is set aside as .bad, then
        // .bad.1, then .bad.2.
        const QStringList names{file + ".bad", file + ".bad.1", file + ".bad.2"};
        for (int failure = 0; failure < names.size(); ++failure) {
            // Different bytes for each failure, so every copy can be traced to the start that made
            // it.
            const QByteArray broken = "<broken " + QByteArray::number(failure);
            ASSERT_TRUE(writeWhole(file, broken));
            MessageAnswers answers({mrOk});
            auto w = newMainWindow();
            ASSERT_EQ(answers.Texts.size(), 1);
            EXPECT_TRUE(answers.Texts[0].contains("The file was kept as \"" + names[failure] + "\"."))
                    << answers.Texts[0].toStdString();
            // Every copy so far is read back, so a later set-aside never overwrites an earlier
            // copy.
            for (int earlier = 0; earlier <= failure; ++earlier) {
                QFile aside(names[earlier]);
                ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << names[earlier].toStdString();
                EXPECT_EQ(aside.readAll(), "<broken " + QByteArray::number(earlier));
            }
        }
        // Cleared before the next file, so its first copy takes the plain .bad name.
        for (const QString &name : names) QFile::remove(name);
    }
}

TEST_F(MainWindow, AFileOfAnotherKindIsSetAsideWholeAndNotReplacedAtTheQuit)
{
    // Three templates under another root, and settings under another root.
    QByteArray templates;
    {
        // Templates saved by the real manager, so only the root element's name is wrong.
        const QString written = TestSupport::NewTempDir() + "/three.templates";
        TTooltipTemplatesManager three;
        for (const char *name : {"One", "Two", "Three"}) three.Templates()->Add()->SetTemplateName(name);
        three.SaveToXMLFile(written);
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Replaces every occurrence of the root name, the opening and closing tag alike, so the
        // file stays well-formed XML under <Other>.
        templates = f.readAll().replace("VeltoraTemplates", "Other");
    }
    struct Case
    {
        QString File;
        QByteArray Content;
        QString Root;
    } cases[] = {
            {GetTemplatesFileName(), templates, "VeltoraTemplates"},
            {GetAppSettingsFileName(),
             "<?xml version=\"1.0\"?>\n<OtherSettings><Properties><LastProject>/p/x.vlproj</LastProject>"
             "</Properties></OtherSettings>\n",
             "VeltoraStudioAppSettings"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Root.toStdString());
        ASSERT_TRUE(writeWhole(c.File, c.Content));
        // The root's name: the text after the second '<' up to the next '>'. For the settings case
        // the first '<' opens the XML declaration, so this gives "OtherSettings". It relies on the
        // content starting with a declaration.
        const QString found = QString::fromUtf8(c.Content).section('<', 2, 2).section('>', 0, 0);
        {
            MessageAnswers answers({mrOk});
            auto w = newMainWindow();
            EXPECT_EQ(answers.Captions, QStringList{"Warning"});
            ASSERT_EQ(answers.Texts.size(), 1);
            EXPECT_TRUE(answers.Texts[0].contains("The file \"" + c.File + "\" cannot be read: its root element is <" +
                                                  found + ">, not <" + c.Root + ">."))
                    << answers.Texts[0].toStdString();
            // Showing and closing writes the file anew under the right root. The set-aside copy
            // keeps the original bytes.
            w->show();
            EXPECT_TRUE(w->close());
        }
        QFile bad(c.File + ".bad"), written(c.File);
        ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
        EXPECT_EQ(bad.readAll(), c.Content);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The file in its own place now has the expected root again.
        EXPECT_TRUE(written.readAll().contains("<" + c.Root.toUtf8() + ">"));
        QFile::remove(c.File + ".bad");
    }
}

TEST_F(MainWindow, DeepProjectIsReportedByFileAndTheCurrentProjectStays)
{
    // 200000 nested elements inside the project name, past the 256-level limit the message states.
    const QString file = TestSupport::NewTempDir() + "/deep.vlproj";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Veltora_Project><Properties><ProjectName>" +
                QByteArray("<a>").repeated(200000) + QByteArray("</a>").repeated(200000) +
                "</ProjectName></Properties><Elements/></Veltora_Project>\n");
    }
    auto w = newMainWindow();
    // Created after the window, so only the boxes from LoadProject are recorded.
    MessageAnswers answers({1});
    w->LoadProject(file);
    EXPECT_EQ(answers.Captions, QStringList{"Error"});
    ASSERT_EQ(answers.Texts.size(), 1);
    EXPECT_TRUE(answers.Texts[0].contains("The file \"" + file +
                                          "\" cannot be read: its elements nest deeper than 256 levels"))
            << answers.Texts[0].toStdString();
    // The failed load leaves the window on its empty project.
    EXPECT_EQ(w->windowTitle(), "Veltora Studio - [Noname]");
}

TEST_F(MainWindow, SettingsFollowXdgConfigHomeAndEarlierFilesMoveThereOnce)
{
    // Earlier versions: the folder under ~/.config and a separate web-address store.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QString oldFolder = QDir::homePath() + "/.config/Ornavel/VeltoraStudio";
    const QString oldWebStore = QDir::homePath() + "/.config/Ornavel/Veltora.conf";
    const QString xdg = QDir::homePath() + "/xdg-elsewhere";
    const QString newFolder = xdg + "/Ornavel/VeltoraStudio";
    // Both places are cleared first, so files from an earlier run cannot count as moved.
    QDir(oldFolder).removeRecursively();
    QDir(newFolder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(oldFolder));
    const QString oldSettings = QDir(oldFolder).filePath(QFileInfo(GetAppSettingsFileName()).fileName());
    {
        TVeltoraAppSettings old;
        old.RecentFiles()->Add("/p/kept.vlproj", true);
        old.SaveToFile(oldSettings);
        // An empty file that stands for other files in the old folder. It must move along with the
        // settings.
        QFile preview(QDir(oldFolder).filePath("Tip.png"));
        ASSERT_TRUE(preview.open(QIODevice::WriteOnly));
        // QSettings writes its ini file by the end of this block at the latest, when it is
        // destroyed.
        QSettings web(oldWebStore, QSettings::IniFormat);
        web.setValue("Web/BaseAddress", "https://tours.example.net/help");
        web.setValue("Web/TimeoutMs", 7000);
    }
    // Points the settings to a folder other than ~/.config. The move happens at the next window
    // start.
    qputenv("XDG_CONFIG_HOME", xdg.toUtf8());
    qunsetenv("VELTORA_WEB_BASE");
    {
        auto w = newMainWindow();
        // The settings file keeps its file name and lives under XDG_CONFIG_HOME.
        EXPECT_EQ(GetAppSettingsFileName(), QDir(newFolder).filePath(QFileInfo(oldSettings).fileName()));
        EXPECT_TRUE(QFileInfo(GetAppSettingsFileName()).isFile());
        EXPECT_TRUE(QFileInfo(newFolder + "/Tip.png").isFile());
        // The whole old folder is gone once its files have moved.
        EXPECT_FALSE(QFileInfo::exists(oldFolder));
        ASSERT_EQ(w->AppSettings->RecentFiles()->Count(), 1);
        EXPECT_EQ(w->AppSettings->RecentFiles()->Items(0)->FileName(), "/p/kept.vlproj");
        // The web addresses now live in the one settings file, and the requests use them.
        EXPECT_EQ(w->AppSettings->WebSettings()->WebPagesAddress(), "https://tours.example.net/help");
        EXPECT_EQ(w->AppSettings->WebSettings()->TimeoutMs(), 7000);
        // The base address used for requests ends with a slash, though the stored address has
        // none.
        EXPECT_EQ(GetWebPagesBaseAddress(), "https://tours.example.net/help/");
        EXPECT_FALSE(QFileInfo::exists(oldWebStore));
        QFile written(GetAppSettingsFileName());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().contains("https://tours.example.net/help"));
        w->show();
        EXPECT_TRUE(w->close());
    }
    // Once only: a settings file that turns up in the old place later stays there.
    ASSERT_TRUE(QDir().mkpath(oldFolder));
    // A plain settings file in the old place, made after the move.
    TVeltoraAppSettings().SaveToFile(oldSettings);
    {
        auto w = newMainWindow();
        // Not moved a second time: the old file stays, and the list still holds the one moved
        // entry.
        EXPECT_TRUE(QFileInfo(oldSettings).isFile());
        EXPECT_EQ(w->AppSettings->RecentFiles()->Count(), 1);
        EXPECT_EQ(GetWebPagesBaseAddress(), "https://tours.example.net/help/");
    }
    // Restores the environment and clears the web settings, so later tests see neither.
    qputenv("XDG_CONFIG_HOME", savedConfig);
    SetConfiguredWebSettings({});
    QDir(oldFolder).removeRecursively();
    QDir(xdg).removeRecursively();
}

TEST_F(MainWindow, TheTitleTheSaveCommandAndTheProjectFieldFollowTheDocument)
{
    using Veltora::Studio::StudioDocument;
    auto w = newMainWindow();
    // The window and its document share one project. The window's fields are the document's
    // objects.
    StudioDocument *doc = w->document();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(w->CurrentProject, doc->project());
    EXPECT_EQ(w->DeletedTipsProject, doc->deletedTips());

    doc->setChanged(true);
    EXPECT_EQ(w->windowTitle(), "Veltora Studio - [Noname*]");
    EXPECT_TRUE(w->action(Command::FileSave)->isEnabled());
    // Save is enabled only while the document has changes.
    doc->setChanged(false);
    EXPECT_FALSE(w->action(Command::FileSave)->isEnabled());

    QSignalSpy renamed(doc, &StudioDocument::fileNameChanged);
    doc->setFileName("/p/Tour.vlproj");
    // The same name a second time emits nothing, so the spy counts 1.
    doc->setFileName("/p/Tour.vlproj");
    EXPECT_EQ(renamed.count(), 1);
    EXPECT_EQ(w->windowTitle(), "Veltora Studio - [Tour]");
    // The project's file name follows the document's.
    EXPECT_EQ(w->CurrentProject->FileName(), "/p/Tour.vlproj");

    // A new project replaces the open one; the selection does not outlive it.
    TBaseToolTipObject *tip =
            w->CurrentProject->AddTip(GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("Chat Balloon")));
    // The list is brought up to date before the tip is selected.
    w->SynchProjectList();
    w->SetSelectedElement(tip);
    EXPECT_EQ(doc->selection(), tip);
    QSignalSpy replaced(doc, &StudioDocument::projectReplaced), selection(doc, &StudioDocument::selectionChanged);
    const TVeltoraDesignProject *old = w->CurrentProject;
    // NewProject replaces the open project. The replacement signal fires once, and the selection
    // is cleared with one selectionChanged.
    ASSERT_TRUE(w->NewProject());
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_NE(w->CurrentProject, old);
    EXPECT_EQ(w->CurrentProject, doc->project());
    EXPECT_EQ(doc->selection(), nullptr);
    // Exactly one selection signal: from the tip to no selection.
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(w->windowTitle(), "Veltora Studio - [Noname]");
}

TEST_F(MainWindow, UnsavedChangesQuestionAnswers)
{
    // One window answers all three cases, each starting from a changed project.
    auto w = newMainWindow();
    struct Case
    {
        int Answer;
        bool Result;
    } cases[] = {{mrCancel, false}, {mrNo, true}, {mrYes, false}}; // Yes on a never-saved project saves later
    for (const Case &c : cases) {
        // Set again in every round, so each case meets the question whatever the answer before
        // did.
        w->SetProjectChanged(true);
        // Any Save dialog that the Yes answer brings up gets an empty name instead of opening.
        FileAnswer noFile{QString()}; // braces: not a function declaration
        MessageAnswers answers({c.Answer});
        // Cancel refuses the new project. No discards the changes and allows it.
        EXPECT_EQ(w->CanCreateNewProject(), c.Result) << c.Answer;
        EXPECT_EQ(answers.Texts, QStringList{"The current project was changed! Save changes?"});
    }
}

TEST_F(MainWindow, OpenMergeSaveAsAndFailedSave)
{
    const QString dir = TestSupport::NewTempDir();
    auto w = newMainWindow();
    // Two tips from one.vlproj, and then three merged in from three.vlproj: 5 in all.
    w->LoadProject(writeProject(dir + "/one.vlproj", 2));
    EXPECT_EQ(w->windowTitle(), "Veltora Studio - [one]");
    EXPECT_EQ(w->designPage()->tooltipList()->listWidget()->count(), 2);
    w->MergeProjectFile(writeProject(dir + "/three.vlproj", 3));
    EXPECT_EQ(w->CurrentProject->GetTipsCount(), 5);
    // Merging changes the project without renaming it, so the title keeps one and gains the
    // asterisk.
    EXPECT_EQ(w->windowTitle(), "Veltora Studio - [one*]");

    // Save As writes 300 ms after the dialog closes.
    {
        // FileAnswer's scope ends right after the trigger. The dialog has already been answered,
        // and the write follows later.
        FileAnswer target(dir + "/saved.vlproj");
        w->action(Command::FileSaveAs)->trigger();
    }
    // Not yet written straight after the command. QTRY then waits up to 3 s for the delayed write.
    EXPECT_FALSE(QFile::exists(dir + "/saved.vlproj"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir + "/saved.vlproj"), 3000);
    // After Save As the title takes the new file's name.
    EXPECT_EQ(w->windowTitle(), "Veltora Studio - [saved]");

    // A folder in the file's place fails for root too: reported, nothing changes.
    QDir().mkpath(dir + "/blocked.vlproj");
    // Marked changed, so the failed save has something to lose.
    w->SetProjectChanged(true);
    MessageAnswers answers({1});
    // Run through RunCommand, as the studio's commands run, so the failure surfaces as one Error
    // box.
    w->RunCommand([&] { w->SaveProjectEx(dir + "/blocked.vlproj", false); });
    EXPECT_EQ(answers.Captions, QStringList{"Error"});
    // The failed save keeps both the project's name and its unsaved mark.
    EXPECT_EQ(w->CurrentProjectName(), dir + "/saved.vlproj");
    EXPECT_TRUE(w->ProjectChanged());
}

TEST_F(MainWindow, AFileThatCannotBeSavedIsReportedInTheLanguage)
{
    // Saving the project and the rich-text editor's Save into a read-only folder: the
    // file and the reason in German, not the writer's "Cannot create file ...".
    const QString dir = TestSupport::NewTempDir();
    auto w = newMainWindow();
    // The project is first saved to the folder while it can still be written, so the file and its
    // name exist.
    w->SaveProject(dir + "/p.vlproj", false);
    w->VerbalixDispatcher1->SetActiveLanguage(2);
    TfrmVLRTFEditor editor;
    // Owner read and enter only.
    ASSERT_TRUE(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
    const struct
    {
        const char *Name, *File;
        std::function<void()> Save;
    } saves[] = {
            {"project Save", "/p.vlproj",
             [&] {
                 // Save is enabled only for a changed project, so it is marked changed before the
                 // trigger.
                 w->SetProjectChanged(true);
                 w->action(Command::FileSave)->trigger();
             }},
            {"rich text Save", "/doc.rtf", [&] { editor.acRTFEditorSaveToFile->trigger(); }},
    };
    // Each save shows exactly one box, with the file's name and the folder's reason in German.
    for (const auto &s : saves) {
        SCOPED_TRACE(s.Name);
        // The rich-text editor asks for a file name. The project Save uses its own name and does
        // not take this answer.
        FileAnswer target(dir + s.File);
        MessageAnswers answers({mrOk});
        {
            const HeldToFilePermissions asAUser;
            s.Save();
        }
        EXPECT_EQ(answers.Texts, QStringList{QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden.\n"
                                                            "Der Ordner \"%2\" ist schreibgeschützt.")
                                                     .arg(dir + s.File, dir)});
    }
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The failed save left the project changed.
    EXPECT_TRUE(w->ProjectChanged());
    w->VerbalixDispatcher1->SetActiveLanguage(1);
    // The language goes back to English and the changed mark is cleared before the window is
    // destroyed.
    w->SetProjectChanged(false);
}

TEST_F(MainWindow, ExportsByNameCheckTheWindow)
{
    const char *names[] = {"LoadProjectEx",        "SaveProjectEx",          "MergeProjectFileEx",
                           "AddTipToProjectEx",    "DeleteTipFromProjectEx", "SynchProjectListEx",
                           "SetSelectedElementEx", "LoadAppSettingsEx",      "SaveAppSettingsEx"};
    // RTLD_DEFAULT searches the test program and its libraries, so each of the nine names must be
    // found as a function.
    for (const char *n : names) EXPECT_TRUE(dlsym(RTLD_DEFAULT, n)) << n;
    auto w = newMainWindow();
    const QString file = writeProject(TestSupport::NewTempDir() + "/x.vlproj", 1);
    using Load = void (*)(void *, const char *);
    // The export is called with a pointer and a file name in UTF-8.
    auto load = reinterpret_cast<Load>(dlsym(RTLD_DEFAULT, "LoadProjectEx"));
    int stranger = 0;
    // A pointer to something other than the window loads nothing: the open project stays empty.
    load(&stranger, file.toUtf8().constData());
    EXPECT_EQ(w->CurrentProject->GetTipsCount(), 0);
    // With the window's own pointer the one-tip file is loaded.
    load(w.get(), file.toUtf8().constData());
    EXPECT_EQ(w->CurrentProject->GetTipsCount(), 1);
    using Add = int (*)(void *, void *);
    auto add = reinterpret_cast<Add>(dlsym(RTLD_DEFAULT, "AddTipToProjectEx"));
    // A null tip gives -1. Adding the project's own tip returns 1 here.
    EXPECT_EQ(add(w.get(), nullptr), -1);
    EXPECT_EQ(add(w.get(), w->CurrentProject->GetTips(0)), 1);
}

TEST_F(MainWindow, GermanRetranslatesWindowAndMessageBox)
{
    auto w = newMainWindow();
    // Switching the language retranslates actions already built and message boxes made later.
    w->VerbalixDispatcher1->SetActiveLanguage(2);
    EXPECT_EQ(w->action(Command::FileSave)->text(), "Speichern");
    TFormOurMessageDlg box;
    box.SetMsgType(TMsgDlgType::mtConfirmation);
    box.SetButtons({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
    EXPECT_EQ(box.windowTitle(), "Bestätigung");
    ASSERT_EQ(box.Buttons().size(), 2);
    EXPECT_EQ(box.Buttons().at(0)->text(), "Ja");
    EXPECT_EQ(box.Buttons().at(1)->text(), "Nein");
}

TEST_F(MainWindow, NewerVersionQuestionAndFailedLoadsKeepTheOpenProject)
{
    const QString dir = TestSupport::NewTempDir();
    const QString good = writeProject(dir + "/good.vlproj", 2);
    QFile in(writeProject(dir + "/newer.vlproj", 1));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray xml = in.readAll();
    in.close();
    // ASSERT, because without this version string the replacement below would leave the file as it
    // was, and the question would never come.
    ASSERT_TRUE(xml.contains("1.1.0.0"));
    xml.replace("1.1.0.0", "9.0.0.0");
    ASSERT_TRUE(in.open(QIODevice::WriteOnly | QIODevice::Truncate));
    in.write(xml);
    in.close();
    QFile broken(dir + "/broken.vlproj");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Unclosed tags: a load that fails for its own reason.
    broken.write("<VeltoraProject><Properties>");
    broken.close();

    auto w = newMainWindow();
    w->LoadProject(good);
    const QString newerQuestion = "The project file was created in a newer version of the application! Opening this "
                                  "project may result in the loss of important information. Continue?";
    {
        // No: the open project stays as it was.
        MessageAnswers answers({mrNo});
        // No keeps the project that was open: its name and its two tips.
        w->LoadProject(dir + "/newer.vlproj");
        EXPECT_EQ(answers.Texts, QStringList{newerQuestion});
        EXPECT_EQ(w->CurrentProjectName(), good);
        EXPECT_EQ(w->CurrentProject->GetTipsCount(), 2);
    }
    {
        // Another failure shows its own error, without the question.
        MessageAnswers answers({mrOk});
        // The broken file gives an Error box and no version question, and the list still shows two
        // tips.
        w->LoadProject(dir + "/broken.vlproj");
        EXPECT_EQ(answers.Captions, QStringList{"Error"});
        EXPECT_NE(answers.Texts.value(0), newerQuestion);
        EXPECT_EQ(w->CurrentProjectName(), good);
        EXPECT_EQ(w->designPage()->tooltipList()->listWidget()->count(), 2);
    }
    {
        // Yes: loaded again without the version check.
        MessageAnswers answers({mrYes});
        // Yes loads the newer file without asking again, and the freshly loaded project counts as
        // unchanged.
        w->LoadProject(dir + "/newer.vlproj");
        EXPECT_EQ(answers.Texts, QStringList{newerQuestion});
        EXPECT_EQ(w->CurrentProjectName(), dir + "/newer.vlproj");
        EXPECT_EQ(w->CurrentProject->GetTipsCount(), 1);
        EXPECT_FALSE(w->ProjectChanged());
    }
}

TEST_F(MainWindow, FirstArgumentOpensOnlyAProjectFile)
{
    const QString dir = TestSupport::NewTempDir();
    // An upper-case extension is still a project file. tour.xml is not, and the window stays on
    // Noname.
    const QString upper = writeProject(dir + "/TOUR.VLPROJ", 1);
    const QString other = writeProject(dir + "/tour.xml", 1);
    struct Case
    {
        QString File;
        QString Expected;
    } cases[] = {{upper, upper}, {other, TfrmVeltoraStudioMain::NonameProject}};
    for (const Case &c : cases) {
        auto w = newMainWindow();
        // The argument list as a start would pass it: the program's name, then the file.
        w->CommandLine = {"VeltoraStudio", c.File};
        w->show();
        // A second show opens nothing again.
        w->hide();
        // Cleared between the shows, so opening the file asks no question about changes.
        w->SetProjectChanged(false);
        w->show();
        // The file is opened once the window has painted (or after the watch's fallback).
        QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<QObject *>(QStringLiteral("FirstPaintWatch")), 5000);
        QTest::qWait(10);
        EXPECT_EQ(w->CurrentProjectName(), c.Expected) << c.File.toStdString();
        // One tip when the upper-case file was opened, none when the argument was refused.
        EXPECT_EQ(w->CurrentProject->GetTipsCount(), c.Expected == upper ? 1 : 0);
        w->SetProjectChanged(false);
    }
}

TEST_F(MainWindow, DropOpensTheFirstProjectFileAndRefusesOthers)
{
    const QString dir = TestSupport::NewTempDir();
    const QString project = writeProject(dir + "/c.vlproj", 3);
    auto w = newMainWindow();
    // Sends drag-enter and then drop to the window, as a drag from a file manager would. The
    // result is whether the enter was accepted.
    const auto drop = [&](const QList<QUrl> &Urls) {
        QMimeData data;
        data.setUrls(Urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.get(), &enter);
        const bool accepted = enter.isAccepted();
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.get(), &dropped);
        // Lets a deferred opening run before the result is read.
        QCoreApplication::processEvents();
        return accepted;
    };
    // No project file among the URLs: the drag is refused and nothing opens.
    EXPECT_FALSE(drop({QUrl::fromLocalFile(dir + "/a.txt"), QUrl::fromLocalFile(dir + "/b.png")}));
    EXPECT_EQ(w->CurrentProjectName(), TfrmVeltoraStudioMain::NonameProject);
    // The project is the third URL: a mixed drag is accepted for the first project file in it.
    EXPECT_TRUE(drop(
            {QUrl::fromLocalFile(dir + "/a.txt"), QUrl::fromLocalFile(dir + "/b.png"), QUrl::fromLocalFile(project)}));
    // QTRY, since the drop may open the file on a later pass of the event loop.
    QTRY_COMPARE(w->CurrentProjectName(), project);
    EXPECT_EQ(w->designPage()->tooltipList()->listWidget()->count(), 3);
}

TEST_F(MainWindow, EveryCommandHasItsOwnNamedActionAndTheSideBarSwitchesByPage)
{
    auto w = newMainWindow();
    QSet<QString> names;
    // Every command id, from 0 to CommandCount - 1, has an action named by commandObjectName.
    for (int i = 0; i < Veltora::Studio::CommandCount; ++i) {
        const auto id = Command(i);
        QAction *a = w->action(id);
        ASSERT_NE(a, nullptr) << i;
        EXPECT_EQ(a->objectName(), QLatin1String(Veltora::Studio::commandObjectName(id)));
        names.insert(a->objectName());
    }
    // As many distinct names as commands, so no two actions share a name.
    EXPECT_EQ(names.size(), Veltora::Studio::CommandCount);
    // Tool buttons and welcome tiles trigger the action they stand for.
    EXPECT_EQ(w->commandActionOf(w->findChild<QToolButton *>("btFileNew")), w->action(Command::FileNew));
    EXPECT_EQ(w->commandActionOf(w->findChild<QFrame *>("RectangleForum")), w->action(Command::HelpForum));
    // The Home panel switches the page and stands for no command, so it has no action.
    EXPECT_EQ(w->commandActionOf(w->findChild<QFrame *>(QStringLiteral("NavigationHome"))), nullptr);

    using Page = TfrmVeltoraStudioMain::Page;
    const std::pair<QFrame *, Page> sideBar[] = {
            {w->findChild<QFrame *>(QStringLiteral("NavigationDesign")), Page::Design},
            {w->findChild<QFrame *>(QStringLiteral("NavigationSettings")), Page::Settings},
            {w->findChild<QFrame *>(QStringLiteral("NavigationTemplates")), Page::Templates},
            {w->findChild<QFrame *>(QStringLiteral("NavigationHome")), Page::Welcome}};
    // A click on each side-bar panel shows its page and marks that panel active.
    for (const auto &[panel, page] : sideBar) {
        QTest::mouseClick(panel, Qt::LeftButton);
        EXPECT_EQ(w->VisibleTab(), page) << panel->objectName().toStdString();
        EXPECT_TRUE(panel->property("navigationActive").toBool());
    }
}

TEST_F(MainWindow, F1OpensThePageHelpWithoutModifiers)
{
    FakeOpener fake;
    auto w = newMainWindow();
    const char *pages[] = {"Welcome_page.html", "Design_page.html", "Code_page.html", "Settings_page.html",
                           "Templates_page.html"};
    // Tabs 0 to 4 follow the order of the help pages above, from the welcome page to the templates
    // page.
    for (int tab = 0; tab < 5; ++tab) {
        w->SwitchToTab(TfrmVeltoraStudioMain::Page(tab), true);
        // Shift+F1 opens nothing, so after tab i there are exactly i + 1 opened URLs.
        QTest::keyClick(w.get(), Qt::Key_F1, Qt::ShiftModifier);
        QTest::keyClick(w.get(), Qt::Key_F1);
        ASSERT_EQ(fake.Opener->OpenedUrls.size(), tab + 1) << tab;
        EXPECT_TRUE(fake.Opener->OpenedUrls.last().toLocalFile().endsWith(QString("/Help/") + pages[tab]))
                << fake.Opener->OpenedUrls.last().toString().toStdString();
    }
}

TEST_F(MainWindow, MenuTitlesFollowTheLanguage)
{
    auto w = newMainWindow();
    // Index 2 gives the German titles checked here. Index 3 gives the title checked next.
    w->VerbalixDispatcher1->SetActiveLanguage(2);
    QStringList titles;
    // The five top-level menus, in menu bar order.
    for (QMenu *m : {w->miMainFile, w->miMainScenario, w->miMainTooltips, w->miMainCodeEditor, w->miMainHelp})
        titles << m->title();
    EXPECT_EQ(titles, QStringList({"Datei", "Szenario", "Tooltips", "Code-Editor", "Hilfe"}));
    w->VerbalixDispatcher1->SetActiveLanguage(3);
    EXPECT_EQ(w->miMainFile->title(), "Файл");
    w->VerbalixDispatcher1->SetActiveLanguage(1);
    EXPECT_EQ(w->miMainHelp->title(), "Help");
}

TEST_F(MainWindow, TheCodePageFollowsTheLanguage)
{
    // The code page's editing area lives in the main window, apart from its editor form.
    auto w = newMainWindow();
    w->VerbalixDispatcher1->SetActiveLanguage(2);
    // The editor's actions are translated too, though the editing area itself lives in the main
    // window.
    TfrmVLTextEditor *editor = w->FBuiltInTextEditor;
    EXPECT_EQ(editor->ActionCodeEditorFind->text(), "Suchen");
    EXPECT_EQ(editor->ActionWordWrap->text(), "Zeilenumbruch");
    w->VerbalixDispatcher1->SetActiveLanguage(4);
    EXPECT_EQ(editor->ActionCodeEditorReplace->text(), "Reemplazar");
    w->VerbalixDispatcher1->SetActiveLanguage(1);
    EXPECT_EQ(editor->ActionCodeEditorFind->text(), "Find");

    // Keys typed in the page are the page's: Escape leaves it in place, F1 opens its help.
    FakeOpener fake;
    w->SwitchToTab(TfrmVeltoraStudioMain::Page::Code, true);
    w->show();
    // Waits until the window is on screen, so the key clicks reach the memo.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // Escape in the code memo must not leave the page or hide the editor.
    QTest::keyClick(editor->MemoProjectSource, Qt::Key_Escape);
    EXPECT_TRUE(editor->MemoProjectSource->isVisible());
    QTest::keyClick(editor->MemoProjectSource, Qt::Key_F1);
    // F1 in the memo opens one URL: the code page's help.
    ASSERT_EQ(fake.Opener->OpenedUrls.size(), 1);
    EXPECT_TRUE(fake.Opener->OpenedUrls.last().toLocalFile().endsWith("/Help/Code_page.html"));
}

TEST_F(MainWindow, ATerminateRequestKeepsAProjectItsUserKeeps)
{
    // Session end sends SIGTERM: the changed project's question comes first, and Cancel
    // keeps the studio running with the project.
    auto w = newMainWindow();
    w->show();
    w->SetProjectChanged(true);
    // The first box to come up is the changed-project question, and it is answered Cancel.
    MessageAnswers answers({mrCancel});
    // Raised from inside the event loop, so the request is handled while the studio runs.
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    // Return code 7 from exec() shows that the loop was still running 1.5 s after the signal.
    QTimer::singleShot(1500, [] { QCoreApplication::exit(7); }); // still running by then
    EXPECT_EQ(QApplication::exec(), 7);
    EXPECT_EQ(answers.Texts, QStringList{"The current project was changed! Save changes?"});
    // Cancel keeps the window open with its project.
    EXPECT_TRUE(w->isVisible());
}

TEST_F(MainWindow, ATerminateRequestDuringANestedWaitClosesTheStudioAfterIt)
{
    auto w = newMainWindow();
    w->show();
    w->SetProjectChanged(true);
    MessageAnswers answers({mrNo});
    bool waited = false;
    // Runs once the loop has started. The signal arrives 50 ms into a 400 ms nested wait.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(50, [] { ::raise(SIGTERM); });
        Delay(400);
        // Neither ended nor asked while the wait lasted.
        EXPECT_TRUE(answers.Texts.isEmpty());
        // Set after the wait, so the test knows the nested wait ran to its end.
        waited = true;
    });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
    // 0 rather than 7: the studio closed after the nested wait, well before the 5 s fallback exit.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(waited);
    // The question came once, after the wait. The No answer let the window close.
    EXPECT_EQ(answers.Texts.size(), 1);
    EXPECT_FALSE(w->isVisible());
}

TEST(Exports, TheProgramListsTheNineFunctions)
{
    QProcess nm;
    // -D lists the program's dynamic symbols. --defined-only drops those it only uses.
    nm.start("nm", {"-D", "--defined-only", VELTORA_STUDIO_BINARY});
    ASSERT_TRUE(nm.waitForFinished(30000));
    const QString symbols = QString::fromUtf8(nm.readAllStandardOutput());
    for (const char *n :
         {"LoadProjectEx", "SaveProjectEx", "MergeProjectFileEx", "AddTipToProjectEx", "DeleteTipFromProjectEx",
          "SynchProjectListEx", "SetSelectedElementEx", "LoadAppSettingsEx", "SaveAppSettingsEx"})
        EXPECT_TRUE(symbols.contains(QRegularExpression(QString(" T %1\\n").arg(n)))) << n;
}

TEST(UpdateCheck, DueByTheSchedule)
{
    const QDate today(2024, 5, 20);
    struct Case
    {
        bool Auto;
        TUpdatesCheckInterval Interval;
        int DaysAgo; // -1: never checked
        bool Due;
    } cases[] = {
            {false, TUpdatesCheckInterval::EveryStart, 100, false}, {true, TUpdatesCheckInterval::EveryStart, 0, true},
            {true, TUpdatesCheckInterval::EveryDay, 0, false},      {true, TUpdatesCheckInterval::EveryDay, 1, true},
            {true, TUpdatesCheckInterval::EveryWeek, 6, false},     {true, TUpdatesCheckInterval::EveryWeek, 7, true},
            {true, TUpdatesCheckInterval::EveryMonth, 29, false},   {true, TUpdatesCheckInterval::EveryMonth, 30, true},
            {true, TUpdatesCheckInterval::CustomDays, 9, false},    {true, TUpdatesCheckInterval::CustomDays, 10, true},
            {true, TUpdatesCheckInterval::EveryMonth, -1, true},
    };
    for (const Case &c : cases) {
        TUpdatesCheckSettings s;
        s.SetAutoCheckUpdates(c.Auto);
        s.SetUpdatesCheckInterval(c.Interval);
        // Stored as a day count. A case with DaysAgo -1 leaves no date at all.
        if (c.DaysAgo >= 0) s.SetLastAutoUpdateCheckDate(DateToDays(today.addDays(-c.DaysAgo)));
        EXPECT_EQ(NeedToCheckForUpdates(&s, today), c.Due) << int(c.Interval) << " " << c.DaysAgo;
    }
}

TEST_F(MainWindow, UpdateCheckAtFirstShowSetsGlyphHintAndDate)
{
    struct Case
    {
        QByteArray Reply;
        bool Listening;
        const char *Glyph;
        QString Hint;
        bool DateSet;
    } cases[] = {
            {"CurrentVersion=99.0\r\nCurrentVersionDay=2\r\nCurrentVersionMonth=3\r\nCurrentVersionYear=2030\r\n", true,
             "GlyphCheckUpdateNewVersion", "Check for updates (New version is available)", true},
            {"CurrentVersion=0.1\r\n", true, nullptr, "Check for updates", true},
            {"<html>Not here</html>", true, "GlyphCheckUpdateError", "Check for updates (Error)", false},
            {"", false, "GlyphCheckUpdateError", "Check for updates (Error)", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Reply.toStdString());
        // The service exists before the window, so the address is set by the time the first show
        // starts the check.
        std::unique_ptr<VersionService> service;
        if (c.Listening) service = std::make_unique<VersionService>(c.Reply);
        auto w = newMainWindow();
        w->show();
        const auto glyph = [&w](const char *Name) { return w->findChild<TqvMultiLayerGlyph *>(Name); };
        ASSERT_TRUE(glyph("GlyphCheckUpdateProgress"));
        EXPECT_TRUE(glyph("GlyphCheckUpdateProgress")->isVisibleTo(w.get()));
        // The progress glyph shows while the check runs and is hidden within 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(!glyph("GlyphCheckUpdateProgress")->isVisibleTo(w.get()), 10000);
        // Each outcome glyph is visible only when it is the case's glyph. With a null Glyph, both
        // are hidden.
        for (TqvMultiLayerGlyph *g : {glyph("GlyphCheckUpdateError"), glyph("GlyphCheckUpdateNewVersion")})
            EXPECT_EQ(g->isVisibleTo(w.get()), c.Glyph && g->objectName() == c.Glyph) << g->objectName().toStdString();
        EXPECT_EQ(w->findChild<QFrame *>("RectangleUpdates")->toolTip(), c.Hint);
        // The date is stored only when the reply could be read: with a newer or an older version,
        // not with an error.
        EXPECT_EQ(DaysToDate(w->AppSettings->UpdatesCheckSettings()->LastAutoUpdateCheckDate()) == QDate::currentDate(),
                  c.DateSet);
    }
}

TEST(UpdateCheck, AnOutcomeAfterItsWindowIsGoneIsDroppedAndTheRequestAbandoned)
{
    // This service never answers, so the check is still waiting when its owner goes.
    VersionService held("CurrentVersion=99.0\r\n", true);
    int delivered = 0;
    auto context = std::make_unique<QObject>();
    // context owns the check: the outcome is delivered only while it lives.
    StartUpdateCheck(context.get(), [&](const TUpdateCheckOutcome &) { ++delivered; });
    // Waits until the request has reached the service, so the owner is removed while the check is
    // under way.
    QTRY_COMPARE(held.Requests, 1);
    context.reset();
    // The request ends soon after its owner is gone, though the service never answers.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
    QCoreApplication::processEvents();
    QTest::qWait(20);
    // The outcome of a check whose owner is gone is never delivered.
    EXPECT_EQ(delivered, 0);
}

TEST(Glyphs, BrushesAreCopiedLayersFollowTheManagerAndAFreedManagerIsDropped)
{
    TqvImageList images;
    images.Add(QPixmap(8, 8));
    auto manager = std::make_unique<TqvGlyphsLayerManager>();
    manager->GlyphLayerInfos()->AddLayer(TGlyphLayerType::gltGlyph)->SetLayerImages(&images);
    // One image layer and one vector layer, both defined before any icon uses the manager.
    TGlyphLayerInfo *vector = manager->GlyphLayerInfos()->AddLayer(TGlyphLayerType::gltSVGPath);
    {
        // The definition keeps copies: the caller's brushes may go.
        auto fill = std::make_unique<TBrush>();
        fill->SetColor(0xFF102030u);
        vector->SetSVGFill(fill.get());
    }
    // The colour is still there after the brush was destroyed, so the layer holds its own copy.
    EXPECT_EQ(quint32(vector->SVGFill()->Color()), 0xFF102030u);

    QWidget form;
    auto *icon = new TqvMultiLayerGlyph(&form);
    icon->setObjectName("Glyph1");
    icon->SetLayerManager(manager.get());
    // The icon gets one display control per layer the manager defines.
    ASSERT_EQ(icon->LayerCount(), 2);
    // The manager's active layer decides which control is shown: only layer 1's.
    manager->SetActiveLayer(1);
    EXPECT_TRUE(icon->DisplayControl(1)->isVisibleTo(&form));
    EXPECT_FALSE(icon->DisplayControl(0)->isVisibleTo(&form));

    // A third definition gives the icon a third, hidden display control.
    manager->GlyphLayerInfos()->AddLayer(TGlyphLayerType::gltSVGPath);
    // Adding a layer to the manager reaches an icon that already uses it.
    ASSERT_EQ(icon->LayerCount(), 3);
    EXPECT_EQ(icon->DisplayControl(2)->objectName(), "Glyph1_Layer_2_DisplayControl");
    EXPECT_FALSE(icon->DisplayControl(2)->isVisibleTo(&form));
    // Out of range, or not allowed manually: ignored.
    icon->SetCanChangeManually(true);
    // 7 is out of range for three layers, so the active layer stays 1.
    icon->SetActiveLayer(7);
    EXPECT_EQ(icon->ActiveLayer(), 1);

    manager.reset();
    // Freeing the manager clears the icon's pointer, and the icon keeps working without it.
    EXPECT_EQ(icon->LayerManager(), nullptr);
    icon->SetActiveLayer(0); // no manager to reach
    icon->SetName("Glyph2");
    // Renaming the icon renames its display controls after the new name.
    EXPECT_EQ(icon->DisplayControl(0)->objectName(), "Glyph2_Layer_0_DisplayControl");
}

// The simplified icons as drawn: layer 1 fills from the centre outwards, layer 2 (the
// icons' second style) from top to bottom, each row in one colour.
TEST(Glyphs, TheSecondStyleFillsTopToBottomTheFirstFromTheCentre)
{
    TqvImageList images;
    TqvGlyphsLayerManager manager;
    // Defines the studio's own glyph layers, whose layer 1 and layer 2 fills are checked below.
    DefineStudioGlyphLayers(&manager, &images);
    QWidget form;
    auto *icon = new TqvMultiLayerGlyph(&form);
    icon->setObjectName("Square");
    icon->setFixedSize(64, 64);
    // A square path, drawn on a 64 x 64 icon.
    icon->SetPathData(QStringLiteral("M0,0 L32,0 L32,32 L0,32 Z"));
    icon->SetLayerManager(&manager);
    form.resize(64, 64);
    form.show();
    // Switches the manager's layer and grabs the whole form as drawn.
    const auto drawn = [&](int Layer) {
        manager.SetActiveLayer(Layer);
        return form.grab().toImage();
    };
    // The red channel drops as the fill turns blue, so 255 minus red measures the blue.
    const auto blueOf = [](QRgb C) { return 255 - qRed(C); }; // 0 for white, 126 for $81D6FB
    const QImage linear = drawn(2);
    // Layer 2: strong blue near the top, little near the bottom, and more in the upper half than
    // in the lower.
    EXPECT_GT(blueOf(linear.pixel(32, 6)), 100);
    EXPECT_LT(blueOf(linear.pixel(32, 58)), 25);
    EXPECT_GT(blueOf(linear.pixel(32, 20)), blueOf(linear.pixel(32, 44)));
    // Each row has one colour: the left edge and the middle differ by at most 3.
    for (const int y : {10, 32, 54}) EXPECT_NEAR(blueOf(linear.pixel(6, y)), blueOf(linear.pixel(32, y)), 3) << y;
    const QImage radial = drawn(1);
    // Layer 1 is bluest in the centre, and the top and bottom edges match within 6.
    EXPECT_GT(blueOf(radial.pixel(32, 32)), blueOf(radial.pixel(32, 6)) + 40);
    EXPECT_NEAR(blueOf(radial.pixel(32, 6)), blueOf(radial.pixel(32, 58)), 6);
}

TEST_F(MainWindow, CloseWritesTheSettingsEvenWhenTheTemplatesFail)
{
    auto w = newMainWindow();
    // A folder where the templates file goes fails for root too.
    QFile::remove(GetTemplatesFileName());
    ASSERT_TRUE(QDir().mkpath(GetTemplatesFileName()));
    w->show();
    MessageAnswers answers({mrOk});
    // The window still closes. One Error box reports the templates.
    EXPECT_TRUE(w->close());
    EXPECT_EQ(answers.Captions, QStringList{"Error"});
    // The settings are written though the templates failed before them.
    EXPECT_TRUE(QFileInfo(GetAppSettingsFileName()).isFile());
    // The folder is removed so later tests can write the templates file again.
    QDir(GetTemplatesFileName()).removeRecursively();
}
