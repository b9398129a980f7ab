// The studio shell offscreen: every registered form, the message box, the settings
// file, the main window's caption, workflow, exports and language switch.
#include "TestSupport.h"

#include "app/StudioDialogs.h"
#include "app/StudioFormRegistry.h"
#include "app/_VeltoraSettings.h"
#include "app/_VeltoraTemplates.h"
#include "dialogs/_VeltoraMessageDlg.h"
#include "mainwindow/_VeltoraStudioMain.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"
#include "qvVerbalixDispatcher.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {
// Answers every message box with the button whose result is Answer; records them.
struct MessageAnswers
{
    explicit MessageAnswers(QList<int> Answers) : FAnswers(std::move(Answers))
    {
        FPrevious = SetStudioDialogRunner([this](QDialog *d) {
            auto *box = qobject_cast<TFormOurMessageDlg *>(d);
            if (!box) return 0;
            Captions.append(box->windowTitle());
            Texts.append(box->LabelMessageText->text());
            const int answer = FAnswers.isEmpty() ? 2 : FAnswers.takeFirst();
            return answer;
        });
    }
    ~MessageAnswers() { SetStudioDialogRunner(FPrevious); }
    QStringList Captions, Texts;

private:
    QList<int> FAnswers;
    TStudioDialogRunner FPrevious;
};

struct FileAnswer
{
    explicit FileAnswer(QString File) { FPrevious = SetFileDialogRunner([File](const TFileDialogRequest &) { return File; }); }
    ~FileAnswer() { SetFileDialogRunner(FPrevious); }
    TFileDialogRunner FPrevious;
};

QString writeProject(const QString &Path, int Tips)
{
    RegisterVeltoraEngineClasses();
    TVeltoraDesignProject p;
    for (int i = 0; i < Tips; ++i) p.AddTip(GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("Chat Balloon")));
    p.SaveToXMLFile(Path);
    return Path;
}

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
    for (const TStudioFormEntry &e : StudioFormEntries()) {
        SCOPED_TRACE(e.ClassName.toStdString());
        TqvCustomLang *lang = nullptr;
        std::unique_ptr<QWidget> form = e.Create(lang);
        ASSERT_TRUE(form);
        EXPECT_EQ(QString::fromLatin1(form->metaObject()->className()), e.ClassName);
        ASSERT_TRUE(lang);
        QSet<QString> names;
        for (QObject *o : form->findChildren<QObject *>()) {
            const QString name = o->objectName();
            if (!name.isEmpty() && !name.startsWith("qt_")) {
                EXPECT_FALSE(names.contains(name)) << "duplicate " << name.toStdString() << " " << o->metaObject()->className();
                names.insert(name);
            }
            QString text;
            if (auto *l = qobject_cast<QLabel *>(o)) text = l->text();
            if (auto *b = qobject_cast<QAbstractButton *>(o)) text = b->text();
            if (!text.isEmpty()) EXPECT_FALSE(name.isEmpty()) << "unnamed widget with text " << text.toStdString();
        }
    }
}

TEST(MessageBox, ButtonOrderDefaultEnterEscapeAndCloseBox)
{
    struct Case
    {
        TMsgDlgButtons Buttons;
        TMsgDlgBtn Default;
        QStringList Order;
        QString DefaultText;
        int Enter, Escape;
    } cases[] = {
        {{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, TMsgDlgBtn::mbNo, {"Yes", "No", "Cancel"}, "No", 7, 2},
        {{TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbYes, {"OK"}, "", 2, 2},
        {{TMsgDlgBtn::mbClose, TMsgDlgBtn::mbHelp, TMsgDlgBtn::mbYesToAll, TMsgDlgBtn::mbNoToAll, TMsgDlgBtn::mbAll,
          TMsgDlgBtn::mbIgnore, TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbOK},
         TMsgDlgBtn::mbOK, {"OK", "Abort", "Retry", "Ignore", "All", "No to All", "Yes to All", "Help", "Close"}, "OK", 1, 2},
    };
    for (const Case &c : cases) {
        for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape), -1}) {
            TFormOurMessageDlg box;
            box.SetMsgType(TMsgDlgType::mtConfirmation);
            box.SetButtons(c.Buttons);
            box.SetDefaultButton(c.Default);
            QStringList order;
            QString def;
            for (QPushButton *b : box.Buttons()) {
                order << b->text();
                if (b->isDefault()) def = b->text();
            }
            EXPECT_EQ(order, c.Order);
            EXPECT_EQ(def, c.DefaultText);
            EXPECT_EQ(box.windowTitle(), "Confirmation");
            box.show();
            int result = -99;
            QTimer::singleShot(0, &box, [&] {
                if (key < 0) box.close();
                else QTest::keyClick(&box, Qt::Key(key));
                if (box.isVisible()) box.done(0);
            });
            result = box.exec();
            const int expected = key == Qt::Key_Return ? c.Enter : key == Qt::Key_Escape ? c.Escape : 2;
            // A key the box does not answer leaves it open; the test then closes it,
            // which answers 2 as the close box does.
            EXPECT_EQ(result, expected) << key;
        }
    }
}

TEST(MessageBox, ErrorDialogHasOneDefaultOK)
{
    MessageAnswers answers({1});
    OurErrorDlgNoAsk("Broken");
    EXPECT_EQ(answers.Captions, QStringList{"Error"});
    EXPECT_EQ(answers.Texts, QStringList{"Broken"});
}

TEST(Settings, EveryPropertyRoundTripsAndFileListsAreLimited)
{
    const QString file = TestSupport::NewTempDir() + "/s.config";
    TVeltoraAppSettings a;
    a.MainWindowBounds()->SetRect(QRectF(10, 20, 600, 500));
    a.SetRunMaximized(true);
    a.SetMainWindowState(TWindowState::wsMaximized);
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
    EXPECT_EQ(a.RecentFiles()->Count(), 10);
    EXPECT_EQ(a.RecentFiles()->Items(0)->FileName(), "/p/11.vlproj");

    TVeltoraAppSettings b;
    b.ReadFromFile(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_TRUE(xml.contains("<VeltoraStudioAppSettings>"));
    EXPECT_EQ(b.MainWindowBounds()->Rect(), QRectF(10, 20, 600, 500));
    EXPECT_TRUE(b.RunMaximized());
    EXPECT_EQ(b.MainWindowState(), TWindowState::wsMaximized);
    ASSERT_EQ(b.RecentFiles()->Count(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(b.RecentFiles()->Items(i)->FileName(), a.RecentFiles()->Items(i)->FileName());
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
    EXPECT_EQ(b.PropertyInspectorRowHeight(), 21);
}

class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override { QDir().mkpath(GetAppStorageFolder()); }
};

TEST_F(MainWindow, CaptionMinimumSizeAndFilesWrittenOnClose)
{
    auto w = newMainWindow();
    EXPECT_EQ(w->windowTitle(), "Veltora Studio - [Noname]");
    EXPECT_GE(w->minimumWidth(), 648);
    EXPECT_GE(w->minimumHeight(), 540);
    w->SetProjectChanged(true);
    EXPECT_EQ(w->windowTitle(), "Veltora Studio - [Noname*]");
    w->SetProjectChanged(false);
    w->show();
    EXPECT_TRUE(w->close());
    QFile settings(GetAppSettingsFileName()), templates(GetTemplatesFileName());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    ASSERT_TRUE(templates.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("<VeltoraStudioAppSettings>"));
    EXPECT_TRUE(templates.readAll().contains("<VeltoraTemplates>"));
}

TEST_F(MainWindow, MalformedSettingsStartWithDefaultsAndAreSetAside)
{
    {
        QFile f(GetAppSettingsFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<VeltoraStudioAppSettings><Properties>");
    }
    MessageAnswers answers({1});
    auto w = newMainWindow();
    EXPECT_EQ(answers.Captions, QStringList{"Warning"});
    EXPECT_TRUE(QFile::exists(GetAppSettingsFileName() + ".bad"));
    EXPECT_EQ(w->AppSettings->PropertyInspectorRowHeight(), 21);
}

TEST_F(MainWindow, DISABLED_UnsavedChangesQuestionAnswers)
{
    auto w = newMainWindow();
    struct Case
    {
        int Answer;
        bool Result;
    } cases[] = {{mrCancel, false}, {mrNo, true}, {mrYes, false}}; // Yes on a never-saved project saves later
    for (const Case &c : cases) {
        w->SetProjectChanged(true);
        FileAnswer noFile(QString());
        MessageAnswers answers({c.Answer});
        EXPECT_EQ(w->CanCreateNewProject(), c.Result) << c.Answer;
        EXPECT_EQ(answers.Texts, QStringList{"The current project was changed! Save changes?"});
    }
}

TEST_F(MainWindow, OpenMergeSaveAsAndFailedSave)
{
    const QString dir = TestSupport::NewTempDir();
    auto w = newMainWindow();
    w->LoadProject(writeProject(dir + "/one.vlproj", 2));
    EXPECT_EQ(w->windowTitle(), "Veltora Studio - [one]");
    EXPECT_EQ(w->listProject->count(), 2);
    w->MergeProjectFile(writeProject(dir + "/three.vlproj", 3));
    EXPECT_EQ(w->CurrentProject->GetTipsCount(), 5);
    EXPECT_EQ(w->windowTitle(), "Veltora Studio - [one*]");

    // Save As writes 300 ms after the dialog closes.
    {
        FileAnswer target(dir + "/saved.vlproj");
        w->action("actionFileSaveAs")->trigger();
    }
    EXPECT_FALSE(QFile::exists(dir + "/saved.vlproj"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir + "/saved.vlproj"), 3000);
    EXPECT_EQ(w->windowTitle(), "Veltora Studio - [saved]");

    // A folder in the file's place fails for root too: reported, nothing changes.
    QDir().mkpath(dir + "/blocked.vlproj");
    w->SetProjectChanged(true);
    MessageAnswers answers({1});
    w->RunCommand([&] { w->SaveProjectEx(dir + "/blocked.vlproj", false); });
    EXPECT_EQ(answers.Captions, QStringList{"Error"});
    EXPECT_EQ(w->CurrentProjectName(), dir + "/saved.vlproj");
    EXPECT_TRUE(w->ProjectChanged());
}

TEST_F(MainWindow, ExportsByNameCheckTheWindow)
{
    const char *names[] = {"LoadProjectEx", "SaveProjectEx", "MergeProjectFileEx", "AddTipToProjectEx",
                           "DeleteTipFromProjectEx", "SynchProjectListEx", "SetSelectedElementEx",
                           "LoadAppSettingsEx", "SaveAppSettingsEx"};
    for (const char *n : names) EXPECT_TRUE(dlsym(RTLD_DEFAULT, n)) << n;
    auto w = newMainWindow();
    const QString file = writeProject(TestSupport::NewTempDir() + "/x.vlproj", 1);
    using Load = void (*)(void *, const char *);
    auto load = reinterpret_cast<Load>(dlsym(RTLD_DEFAULT, "LoadProjectEx"));
    int stranger = 0;
    load(&stranger, file.toUtf8().constData());
    EXPECT_EQ(w->CurrentProject->GetTipsCount(), 0);
    load(w.get(), file.toUtf8().constData());
    EXPECT_EQ(w->CurrentProject->GetTipsCount(), 1);
    using Add = int (*)(void *, void *);
    auto add = reinterpret_cast<Add>(dlsym(RTLD_DEFAULT, "AddTipToProjectEx"));
    EXPECT_EQ(add(w.get(), nullptr), -1);
    EXPECT_EQ(add(w.get(), w->CurrentProject->GetTips(0)), 1);
}

TEST_F(MainWindow, GermanRetranslatesWindowAndMessageBox)
{
    auto w = newMainWindow();
    w->VerbalixDispatcher1->SetActiveLanguage(2);
    EXPECT_EQ(w->action("actionFileSave")->text(), "Speichern");
    TFormOurMessageDlg box;
    box.SetMsgType(TMsgDlgType::mtConfirmation);
    box.SetButtons({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
    EXPECT_EQ(box.windowTitle(), "Bestätigung");
    ASSERT_EQ(box.Buttons().size(), 2);
    EXPECT_EQ(box.Buttons().at(0)->text(), "Ja");
    EXPECT_EQ(box.Buttons().at(1)->text(), "Nein");
}
