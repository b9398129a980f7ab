// Every save dialog of the studio as users reach it: the real (Qt) file dialog runs
// modally under openbox, a script on a timer types a name and chooses a file type in
// it, and the file the command writes is looked at. Choosing "All Files (*.*)" made Qt
// give the name the extension "*", and "Proj.*" was written. Save As also shows the
// studio's language: Qt's own texts in it stayed English, and so did its title.
#include "../list_and_play/StudioTestSupport.h"
#include "OpenboxSession.h"
#include "ServiceTestSupport.h"
#include "TestSupport.h"
#include "TwoTooltipScenario.h"

#include "app/QtTranslation.h"
#include "qvVerbalixDispatcher.h"
#include "richtext/_VeltoraRTFEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

using Veltora::Studio::Command;

namespace {
const auto *const g_openbox = ::testing::AddGlobalTestEnvironment(new OpenboxSession);

// What the user does in the file dialog, in turn: "=Name" types a name over the one in
// the name field, "Enter" presses Enter, anything else picks the file type it begins;
// then Enter.
struct InDialog
{
    QStringList Steps;
    QString NameShownBeforeSaving;
};

// Plays InDialog in the first file dialog that comes up, then Then() in the window
// that is left (an editor to close); returns whether the dialog was seen.
class FileDialogUser
{
public:
    FileDialogUser(
            InDialog User, std::function<bool()> Then = [] { return true; })
        : FUser(std::move(User)), FThen(std::move(Then))
    {
        FClock.start();
        QObject::connect(&FTimer, &QTimer::timeout, [this] { step(); });
        FTimer.start(50);
    }
    bool Seen = false;
    QString NameShown;

private:
    void step()
    {
        if (FClock.elapsed() > 30000) {
            ADD_FAILURE() << "the script did not end in time";
            FTimer.stop();
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible()) d->reject();
            return;
        }
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (Seen) {
            if (!dialog && FThen()) FTimer.stop();
            return;
        }
        if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed() || !dialog->isActiveWindow())
            return;
        Seen = true;
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        if (!name || !types) {
            ADD_FAILURE() << "not the file dialog this test knows";
            dialog->reject();
            return;
        }
        for (const QString &step : std::as_const(FUser.Steps)) {
            if (step == QLatin1String("Enter")) {
                // Refused: the dialog is still there.
                name->setFocus();
                QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
                EXPECT_TRUE(dialog->isVisible()) << name->text().toStdString();
                continue;
            }
            if (step.startsWith(QLatin1Char('='))) {
                name->setFocus();
                name->selectAll();
                QTest::keyClicks(name, step.mid(1));
                continue;
            }
            // A type picked by typing its beginning in the focused list of types (a new
            // search once the last one has timed out).
            types->setFocus();
            QTest::qWait(QApplication::keyboardInputInterval() + 100);
            QTest::keyClicks(types, step);
            EXPECT_TRUE(types->currentText().startsWith(step)) << types->currentText().toStdString();
        }
        NameShown = name->text();
        name->setFocus();
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    }

    InDialog FUser;
    std::function<bool()> FThen;
    QTimer FTimer;
    QElapsedTimer FClock;
};

// What the first file dialog that comes up shows (with the type it gives File and the
// folders beside it), then cancelled.
struct FileDialogLook
{
    QString Title, Cancel;
    QStringList Types;
    QString TypeOfFile, TypeOfFolder;
};
class FileDialogLooker
{
public:
    explicit FileDialogLooker(const QString &File)
    {
        FClock.start();
        QObject::connect(&FTimer, &QTimer::timeout, [this, File] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            // The file's type comes once the dialog has listed its folder.
            auto *files = dialog->findChild<QFileSystemModel *>();
            Seen.TypeOfFile = files ? files->index(File, 2).data().toString() : QString();
            Seen.TypeOfFolder = files ? files->index(File + ".d", 2).data().toString() : QString();
            if ((Seen.TypeOfFile.isEmpty() || Seen.TypeOfFolder.isEmpty()) && FClock.elapsed() < 5000) return;
            FTimer.stop();
            Seen.Title = dialog->windowTitle();
            if (auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox")))
                if (QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel)) Seen.Cancel = cancel->text();
            Seen.Types = dialog->nameFilters();
            dialog->reject();
        });
        FTimer.start(50);
    }
    FileDialogLook Seen;

private:
    QTimer FTimer;
    QElapsedTimer FClock;
};

// Qt's translation files the process has in use (mapped), by name.
QStringList qtTranslationsInUse()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("(no /proc/self/maps)")};
    QStringList files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString name = QFileInfo(QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1))).fileName();
        if (name.startsWith(QLatin1String("qtbase_")) && name.endsWith(QLatin1String(".qm")) && !files.contains(name))
            files << name;
    }
    return files;
}

// The names in Folder, none of which may hold a pattern.
QStringList namesIn(const QString &Folder) { return QDir(Folder).entryList(QDir::Files, QDir::Name); }

class SaveDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X display";
        dir = TestSupport::NewTempDir();
    }
    QString dir;
};
} // namespace

TEST_F(SaveDialogs, AllFilesChosenKeepsTheExtensionOfEveryKindOfFile)
{
    const QString allFiles = QStringLiteral("All Files");
    // Save As: the proposed "Proj.vlproj" stays so under "All Files"; a name typed with
    // a pattern for its extension, or with none, gets ".vlproj".
    const struct
    {
        const char *Case;
        InDialog User;
        QString Written;
    } saveAs[] = {
            {"the proposed name", {{allFiles}, "Proj.vlproj"}, "Proj.vlproj"},
            {"a pattern typed", {{allFiles, "=Typed.*"}, "Typed.*"}, "Typed.vlproj"},
            {"no extension typed", {{allFiles, "=Plain"}, "Plain"}, "Plain.vlproj"},
            {"a pattern in the name, then a name", {{"=Pro*j", "Enter", "=Proj2"}, "Proj2"}, "Proj2.vlproj"},
    };
    for (const auto &c : saveAs) {
        SCOPED_TRACE(c.Case);
        const QString folder = TestSupport::NewTempDir();
        auto w = NewStudioWindow();
        w->show();
        ASSERT_TRUE(TestSupport::MakeTwoTooltipScenario(*w->CurrentProject));
        w->SetCurrentProjectName(folder + "/Proj.vlproj");
        FileDialogUser user(c.User);
        Trigger(*w, Command::FileSaveAs);
        ASSERT_TRUE(user.Seen);
        EXPECT_EQ(user.NameShown, c.User.NameShownBeforeSaving);
        // The save itself comes a moment after the dialog.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(folder + "/" + c.Written); }, 5000));
        EXPECT_EQ(namesIn(folder), QStringList{c.Written});
        EXPECT_EQ(w->windowTitle(), "Veltora Studio - [" + QFileInfo(c.Written).completeBaseName() + "]");
    }

    // Publish proposes "Tour.vlplay"; under "All Files" it stays so.
    {
        SCOPED_TRACE("publish");
        // A reply of the playable file's form, written as it comes.
        const QByteArray Playable = "UExBWQ==::SVY=::4";
        FakeHttpServer service(ServiceTest::HttpReply(200, Playable));
        qputenv("VELTORA_SERVICE_URL", service.Url().toUtf8());
        auto w = NewStudioWindow();
        w->show();
        ASSERT_TRUE(TestSupport::MakeTwoTooltipScenario(*w->CurrentProject));
        w->SynchProjectList();
        w->SaveProject(dir + "/Tour.vlproj", false);
        FileDialogUser user({{allFiles}, "Tour.vlplay"});
        Trigger(*w, Command::Publish);
        ASSERT_TRUE(user.Seen);
        EXPECT_EQ(user.NameShown, "Tour.vlplay");
        EXPECT_EQ(namesIn(dir), (QStringList{"Tour.vlplay", "Tour.vlproj"}));
        QFile played(dir + "/Tour.vlplay");
        ASSERT_TRUE(played.open(QIODevice::ReadOnly));
        EXPECT_EQ(played.readAll(), Playable);
        qputenv("VELTORA_SERVICE_URL", "http://127.0.0.1:9/");
    }

    // The rich-text editor's Save...: the format the name's extension or the last file
    // type chosen names, also after "All Files".
    const struct
    {
        const char *Case;
        InDialog User;
        QString Written;
        QByteArray Starts;
    } richText[] = {
            {"RTF typed, then All Files", {{"=Notes.rtf", allFiles}, "Notes.rtf"}, "Notes.rtf", "{\\rtf1"},
            {"Word chosen, then All Files", {{"=Report", "Microsoft Word", allFiles}, "Report"}, "Report.docx", "PK"},
            {"HTML chosen", {{"=Page.rtf", "HTML"}, "Page.htm"}, "Page.htm", "<"},
    };
    for (const auto &c : richText) {
        SCOPED_TRACE(c.Case);
        const QString folder = TestSupport::NewTempDir();
        // The dialog opens where the last one was left: the name is typed with its folder.
        InDialog user = c.User;
        user.Steps.first().insert(1, folder + QLatin1Char('/'));
        FileDialogUser dialogUser(user, [] {
            // Back in the editor: it is closed without keeping the text.
            auto *editor = qobject_cast<TfrmVLRTFEditor *>(QApplication::activeModalWidget());
            if (editor) editor->done(7);
            return editor != nullptr;
        });
        // The editor comes up, and its Save... runs once it is on screen.
        QTimer::singleShot(0, [] {
            QTest::qWaitFor([] { return qobject_cast<TfrmVLRTFEditor *>(QApplication::activeModalWidget()); });
            auto *editor = qobject_cast<TfrmVLRTFEditor *>(QApplication::activeModalWidget());
            ASSERT_TRUE(editor);
            editor->rve->insertPlainText(QStringLiteral("Some text"));
            QMetaObject::invokeMethod(editor->acRTFEditorSaveToFile, &QAction::trigger, Qt::QueuedConnection);
        });
        QString text;
        ShowRTFEditor(text);
        ASSERT_TRUE(dialogUser.Seen);
        EXPECT_EQ(QFileInfo(dialogUser.NameShown).fileName(), user.NameShownBeforeSaving);
        EXPECT_EQ(namesIn(folder), QStringList{c.Written});
        QFile written(folder + "/" + c.Written);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.read(16).startsWith(c.Starts));
    }
}

TEST_F(SaveDialogs, SaveAsSpeaksTheStudiosLanguage)
{
    // Qt's texts in the dialog come from Qt's translation of the language, dropped for
    // English; the title and the file types are the studio's own, and so is the type the
    // list gives a project file, and a folder (Qt's Russian lacks that word).
    const struct
    {
        int Language;
        QStringList QtTranslation;
        FileDialogLook Expected;
    } languages[] = {
            {3,
             {"qtbase_ru.qm"},
             {"Выберите имя файла...",
              "Отмена",
              {"Файлы проектов Veltora Studio (*.vlproj)", "Все файлы (*.*)"},
              "Файлы проектов Veltora Studio",
              "Папка"}},
            {2,
             {"qtbase_de.qm"},
             {"Dateinamen wählen...",
              "Abbrechen",
              {"Veltora-Studio-Projektdateien (*.vlproj)", "Alle Dateien (*.*)"},
              "Veltora-Studio-Projektdateien",
              "Ordner"}},
            {1,
             {},
             {"Select file name...",
              "Cancel",
              {"Veltora Studio Project Files (*.vlproj)", "All Files (*.*)"},
              "Veltora Studio Project Files",
              "Folder"}},
    };
    auto w = NewStudioWindow();
    w->show();
    w->SaveProject(dir + "/Proj.vlproj", false); // Save As then opens in its folder
    ASSERT_TRUE(QDir().mkpath(dir + "/Proj.vlproj.d"));
    for (const auto &l : languages) {
        SCOPED_TRACE(l.Expected.Title.toStdString());
        w->VerbalixDispatcher1->SetActiveLanguage(l.Language);
        EXPECT_EQ(qtTranslationsInUse(), l.QtTranslation);
        FileDialogLooker looker(dir + "/Proj.vlproj");
        Trigger(*w, Command::FileSaveAs);
        EXPECT_EQ(looker.Seen.Title, l.Expected.Title);
        EXPECT_EQ(looker.Seen.Cancel, l.Expected.Cancel);
        EXPECT_EQ(looker.Seen.Types, l.Expected.Types);
        EXPECT_EQ(looker.Seen.TypeOfFile, l.Expected.TypeOfFile);
        EXPECT_EQ(looker.Seen.TypeOfFolder, l.Expected.TypeOfFolder);
    }
}

TEST(QtTranslation, ALanguageIsFoundByItsEnglishOrItsOwnName)
{
    // A translation file may name its languages in themselves.
    const struct
    {
        const char *Name;
        QStringList InUse;
    } names[] = {
            {"Spanish", {"qtbase_es.qm"}},
            {"русский", {"qtbase_ru.qm"}},
            {" Deutsch ", {"qtbase_de.qm"}},
            {"Klingonisch", {}},
            {"English", {}},
    };
    for (const auto &n : names) {
        UseQtTranslation(QString::fromUtf8(n.Name));
        EXPECT_EQ(qtTranslationsInUse(), n.InUse) << n.Name;
    }
}
