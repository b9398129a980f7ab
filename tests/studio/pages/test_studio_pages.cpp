// The studio's welcome, settings and templates pages, the template library with its
// preview files, the example projects, and the about and update dialogs.
#include "TestSupport.h"

#include "PlatformFakes.h"
#include "ServiceTestSupport.h"
#include "app/GlyphsLayerManager.h"
#include "app/StudioDialogs.h"
#include "app/StudioUpdateCheck.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraSettings.h"
#include "app/_VeltoraTemplates.h"
#include "common/qvPlatformExtensions.h"
#include "controls/FormWindow.h"
#include "designer/DesignerSurface.h"
#include "dialogs/_VeltoraAbout.h"
#include "dialogs/_VeltoraCheckUpdates.h"
#include "dialogs/_VeltoraTemplateProperties.h"
#include "editors/_VeltoraBrushEditor.h"
#include "editors/_VeltoraColorEditor.h"
#include "frames/_VeltoraFrameFileItem.h"
#include "frames/_VeltoraFrameTemplateItem.h"
#include "frames/_VeltoraFrameTooltipLibraryItem.h"
#include "pages/design/DesignPage.h"
#include "pages/design/TooltipList.h"
#include "pages/templates/TemplatesPage.h"
#include "pages/welcome/WelcomePage.h"
#include "platform/PlatformServices.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "qvVerbalixDispatcher.h"
#include "rtl/DateUtils.h"
#include "shell/_VeltoraStudioMain.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using Veltora::Studio::Command;

namespace {
// Answers every message box with the next of Answers (Cancel when none is left) and
// runs Fill on every other dialog before answering it with OK.
struct DialogAnswers
{
    // Puts a runner in place for every dialog the studio shows while this object lives. The lambda
    // captures this, so the object must outlive each dialog shown in its scope. Nested instances
    // each put back the runner they replaced, so they must end in reverse order, which block scope
    // gives.
    explicit DialogAnswers(QList<int> Answers, std::function<void(QDialog *)> Fill = {})
        : FAnswers(std::move(Answers)), FFill(std::move(Fill))
    {
        // The runner that was in place is kept in FPrevious so the destructor can hand it back.
        // Without that, a later test would still answer through a lambda that points at a
        // destroyed object.
        FPrevious = SetStudioDialogRunner([this](QDialog *d) {
            // Message boxes are told apart from other dialogs by their class. Their text is
            // recorded before they are answered, so a test can check both what was asked and how
            // often.
            if (auto *box = qobject_cast<TFormOurMessageDlg *>(d)) {
                Texts.append(box->LabelMessageText->text());
                // Answers are used up in order. With {mrNo}, the first box gets No and any second
                // box gets Cancel. With {}, every box gets Cancel, so a box that was not expected
                // still closes.
                return FAnswers.isEmpty() ? int(mrCancel) : FAnswers.takeFirst();
            }
            // The class name is recorded as Qt's meta-object reports it, for example
            // "TBrushDesigner" for the brush editor, so a test can check which dialogs appeared.
            Dialogs.append(QString::fromLatin1(d->metaObject()->className()));
            // Fill runs before the answer, so it can type into the dialog's fields; the studio
            // then reads those fields as if the user had pressed OK.
            if (FFill) FFill(d);
            // Every dialog that is not a message box is accepted, whatever is left in Answers.
            return int(mrOk);
        });
    }
    // Puts back the runner that was in place before this object took over.
    ~DialogAnswers() { SetStudioDialogRunner(FPrevious); }
    // Texts holds the message-box texts in the order they were shown; Dialogs holds the class
    // names of all other dialogs, also in order.
    QStringList Texts, Dialogs;

private:
    // Answers still to give, taken from the front.
    QList<int> FAnswers;
    std::function<void(QDialog *)> FFill;
    // The runner replaced by the constructor, handed back on destruction.
    TStudioDialogRunner FPrevious;
};

// Builds a 40 x 30 picture in one colour. The tests read the pixel at (0, 0) of a stored preview
// file to tell which picture ended up in it.
QImage picture(QColor Colour)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Colour);
    return image;
}

// Full path of Name inside the application's storage folder, where preview files are written as
// "<name>_TemplateImage.png".
QString storage(const QString &Name) { return QDir(GetAppStorageFolder()).filePath(Name); }

// Returns the XML text of a project that holds one Chat Balloon tooltip named "From template", to
// serve as a template's data.
QString oneTipProject()
{
    // ClassByName looks in the registry of classes, so the engine classes are registered here
    // before the lookup, whatever the caller did before.
    RegisterVeltoraEngineClasses();
    TVeltoraDesignProject p;
    p.AddTip(GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("Chat Balloon")))
            ->SetTooltipName("From template");
    // The argument follows the "<class>_Template" form, the same form the properties dialog shows
    // in a template's data for a tooltip taken from the designer.
    return p.SaveToXML("Chat Balloon_Template");
}

// The fixture shared by the page tests. Each test starts from an empty storage folder, so
// settings, templates files and preview pictures left by one test never reach the next.
class Pages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterVeltoraEngineClasses();
        // The folder is removed and then made again, so it exists but is empty before any window
        // or library writes to it.
        QDir(GetAppStorageFolder()).removeRecursively();
        QDir().mkpath(GetAppStorageFolder());
        // The update-dialog tests point this variable elsewhere and then set it back to this same
        // value when they end.
        qputenv("VELTORA_SERVICE_URL", "http://127.0.0.1:9/");
    }
    // Makes a studio window and runs its start-up, but does not show it. Tests that depend on
    // on-screen size or visibility call show() themselves.
    std::unique_ptr<TfrmVeltoraStudioMain> newWindow()
    {
        auto w = std::make_unique<TfrmVeltoraStudioMain>();
        w->FormCreate();
        return w;
    }
};

// The widget of the window named Name (the names are those the translation data uses).
template <class T>
T *named(const QWidget &Window, const char *Name)
{
    // findChild searches all descendants, so Name must be unique within the window for the test to
    // get the right widget.
    T *w = Window.findChild<T *>(QLatin1String(Name));
    if (!w) ADD_FAILURE() << "no " << Name;
    return w;
}

// Collects the file frames from the scroll area's content layout, in the order they are shown.
// Other layout items, such as spacers, fail the cast and are skipped.
QList<TFrameFileItem *> frames(QScrollArea *Box)
{
    QList<TFrameFileItem *> list;
    QLayout *l = Box->widget()->layout();
    for (int i = 0; i < l->count(); ++i)
        if (auto *f = qobject_cast<TFrameFileItem *>(l->itemAt(i)->widget())) list.append(f);
    return list;
}

// Bare file names without folders, so expected lists can be written as "p6.vlproj" whatever
// temporary folder holds the files.
QStringList names(const QList<TFrameFileItem *> &Frames)
{
    QStringList n;
    for (const TFrameFileItem *f : Frames) n.append(QFileInfo(f->FileName()).fileName());
    return n;
}
} // namespace

// ---- the template library -----------------------------------------------------------------

TEST_F(Pages, TemplatesAddRenameAndDeleteTheirPreviewFiles)
{
    // The preview file is written when the template is added. Its name comes from the template's
    // name, and its content is the picture passed in.
    TTooltipTemplatesManager m;
    TTooltipTemplateItem *a =
            m.AddTemplateItem(nullptr, "Greeting", "Forms", oneTipProject(), "Says hello", picture(Qt::red));
    EXPECT_EQ(a->TipImage(), storage("Greeting_TemplateImage.png"));
    EXPECT_EQ(QImage(a->TipImage()).pixelColor(0, 0), QColor(Qt::red));

    // A name in use is refused whatever its letter case, and so is a name that would
    // give the same preview file; the library and the files stay as they were.
    EXPECT_THROW(m.AddTemplateItem(nullptr, "GREETING", "", "", "", picture(Qt::blue)), ETemplateError);
    // A slash is accepted in a name but becomes an underscore in the preview file name, as the
    // check on "a_b_TemplateImage.png" below shows. That is why "a_b" then clashes with it.
    m.AddTemplateItem(nullptr, "a/b", "", "", "", picture(Qt::green));
    EXPECT_THROW(m.AddTemplateItem(nullptr, "a_b", "", "", "", picture(Qt::blue)), ETemplateError);
    // A name of blanks only is refused, like an empty one would be.
    EXPECT_THROW(m.AddTemplateItem(nullptr, "   ", "", "", "", picture(Qt::blue)), ETemplateError);
    // Only "Greeting" and "a/b" are in the library; each refused add left neither an item nor a
    // file behind, and the green picture of "a/b" was not overwritten by the blue ones.
    EXPECT_EQ(m.Templates()->Count(), 2);
    EXPECT_EQ(QImage(storage("a_b_TemplateImage.png")).pixelColor(0, 0), QColor(Qt::green));

    // Renaming moves the preview with the name.
    a->SetTemplateName("Welcome");
    EXPECT_EQ(a->TipImage(), storage("Welcome_TemplateImage.png"));
    // The preview file now exists only under the new name, so a rename moves the file rather than
    // copying it.
    EXPECT_TRUE(QFileInfo::exists(a->TipImage()));
    EXPECT_FALSE(QFileInfo::exists(storage("Greeting_TemplateImage.png")));

    // Deleting removes the template and its preview; a second delete changes nothing.
    m.DeleteTemplate(a);
    EXPECT_FALSE(QFileInfo::exists(storage("Welcome_TemplateImage.png")));
    EXPECT_EQ(m.Templates()->Count(), 1);
    // Passing the same item again leaves the count at one; the call only tests that nothing else
    // is removed.
    m.DeleteTemplate(a);
    EXPECT_EQ(m.Templates()->Count(), 1);
}

TEST_F(Pages, TemplateNamesAndStoredPathsNeverReachOutsideTheStorageFolder)
{
    // A folder outside the storage folder, used below for a picture the library must not move or
    // delete.
    const QString outside = TestSupport::NewTempDir();
    TTooltipTemplatesManager m;
    // The names include parent-folder steps, an absolute path, a bare ".." and backslashes. Each
    // is still accepted as a template name, but the preview must land directly in the storage
    // folder.
    for (const QString &name : {QString("../../evil"), QString("/etc/x"), QString(".."), QString("sub\\..\\y")}) {
        SCOPED_TRACE(name.toStdString());
        TTooltipTemplateItem *t = m.AddTemplateItem(nullptr, name, "", "", "", picture(Qt::red));
        // Compares the preview's folder with the storage folder, both as absolute paths, so "../"
        // pieces cannot move the file upward.
        EXPECT_EQ(QFileInfo(t->TipImage()).absolutePath(), QFileInfo(GetAppStorageFolder()).absoluteFilePath());
        EXPECT_TRUE(QFileInfo::exists(t->TipImage()));
    }
    // A templates file may name any picture: renaming and deleting leave it alone.
    const QString foreign = QDir(outside).filePath("keep.png");
    picture(Qt::blue).save(foreign);
    // Templates()->Add() makes an item without AddTemplateItem, so no preview is written. The
    // picture path is then set by hand, as a templates file read from disk could set it.
    TTooltipTemplateItem *t = m.Templates()->Add();
    t->SetTemplateName("Foreign");
    t->SetTipImage(foreign);
    // Renaming an item whose picture lies outside the storage folder must keep its path as it is.
    t->SetTemplateName("Renamed");
    EXPECT_EQ(t->TipImage(), foreign);
    m.DeleteTemplate(t);
    EXPECT_TRUE(QFileInfo::exists(foreign));
}

TEST_F(Pages, TemplatesFileCategoriesAndRoot)
{
    // All template files of this test go into the fresh storage folder, so nothing from an earlier
    // run is read back.
    const QString file = storage("t.templates");
    {
        TTooltipTemplatesManager empty;
        empty.SaveToXMLFile(file);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        // Even an empty library writes the root with a Templates element of type
        // TTooltipTemplateItems.
        EXPECT_TRUE(xml.contains("<Templates Type=\"TTooltipTemplateItems\"")) << xml.toStdString();
        EXPECT_FALSE(xml.contains("<o_0")) << xml.toStdString();
    }
    // Categories holds each template's category in the order the templates are added. Listed holds
    // each category once, in the order it first appears, with a blank one shown as "<No
    // Category>". For example, {"", "Forms", ""} lists "<No Category>", "Forms".
    struct Case
    {
        QStringList Categories;
        QStringList Listed;
    } cases[] = {{{"", "Forms", ""}, {"<No Category>", "Forms"}}, {{"Forms", "", "Forms"}, {"Forms", "<No Category>"}}};
    for (const Case &c : cases) {
        // A new library over an existing file would take in its templates as another studio's.
        QFile::remove(file);
        TTooltipTemplatesManager m;
        // Names are "T0", "T1Forms", "T2" and so on. The index keeps them different even when two
        // categories are the same, so no add is refused.
        for (int i = 0; i < c.Categories.size(); ++i)
            m.AddTemplateItem(nullptr, QString("T%1%2").arg(i).arg(c.Categories[i]), c.Categories[i], "", "",
                              picture(Qt::red));
        TStringList listed;
        m.ListCategories(&listed);
        EXPECT_EQ(listed.Lines(), c.Listed);
        m.SaveToXMLFile(file);
        // A root in lower case is read too.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The root name is put in lower case before the file is read back, and every template must
        // still be read.
        QByteArray xml = f.readAll().replace("VeltoraTemplates", "veltoratemplates");
        f.close();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml);
        f.close();
        TTooltipTemplatesManager read;
        read.LoadFromXMLFile(file);
        // The read library must hold the same number of templates, each similar to the one at the
        // same place in the library that was saved.
        ASSERT_EQ(read.Templates()->Count(), c.Categories.size());
        for (int i = 0; i < c.Categories.size(); ++i)
            EXPECT_TRUE(read.Templates()->Items(i)->IsSimilar(m.Templates()->Items(i)));
    }
}

// Checks which names the properties dialog lets through when it is opened to edit the template
// "Alpha".
TEST_F(Pages, PropertiesDialogRefusesBlankAndUsedNames)
{
    TTooltipTemplatesManager m;
    TTooltipTemplateItem *a = m.AddTemplateItem(nullptr, "Alpha", "", "", "", picture(Qt::red));
    m.AddTemplateItem(nullptr, "Beta", "", "", "", picture(Qt::red));
    TfrmVL_TemplateProperties d;
    // Alpha is the template being edited, so its own name in any letter case, or with trailing
    // blanks, passes. Beta belongs to another template, so any form of it is refused.
    d.SetLibrary(&m, a);
    // Names are compared as the tiles show them, without the blanks at their ends.
    for (const auto &[name, ok] : {std::pair{"   ", false},
                                   {"beta", false},
                                   {"Beta ", false},
                                   {"  beta", false},
                                   {"ALPHA", true},
                                   {"Alpha ", true},
                                   {"Gamma", true}}) {
        d.edTemplateName->setText(QString::fromUtf8(name));
        d.updateOK();
        EXPECT_EQ(d.buttonOK->isEnabled(), ok) << name;
        // The "name in use" label appears only when a name that is not blank is refused. A blank
        // name just disables OK, with no label.
        EXPECT_EQ(d.LabelNameInUse->isVisibleTo(&d), !ok && QString(name).trimmed().size() > 0) << name;
    }
    // The library keeps the same rule as the dialog: "Beta " is trimmed, matches Beta, and is
    // refused.
    EXPECT_THROW(m.AddTemplateItem(nullptr, "Beta ", "", "", "", picture(Qt::red)), ETemplateError);
    EXPECT_EQ(m.Templates()->Count(), 2);
}

// ---- the templates page -------------------------------------------------------------------

TEST_F(Pages, TwoStudiosOnOneHomeEachAddATemplateAndCloseAndBothKeepTheirPictures)
{
    // Two windows share one storage folder and one templates file, as two studios started on one
    // home folder would.
    auto first = newWindow();
    auto second = newWindow();
    const std::pair<TfrmVeltoraStudioMain *, QString> adds[] = {{first.get(), "FromFirst"},
                                                                {second.get(), "FromSecond"}};
    // Each window adds its own tooltip and saves it as a template named after the window, under a
    // name filled in through the properties dialog.
    for (const auto &[w, name] : adds) {
        w->SwitchToTab(TfrmVeltoraStudioMain::Page::Design, true);
        w->designPage()->tooltipList()->addNewTipClassToProject(
                GlobalRegisteredIntroClasses().ClassByName("Chat Balloon"));
        // The init-capture copies the reference out of the structured binding, since a lambda
        // cannot capture a structured binding before C++20. The answers object lives only for this
        // pass of the loop.
        DialogAnswers answers({mrOk}, [&name = name](QDialog *d) {
            qobject_cast<TfrmVL_TemplateProperties *>(d)->edTemplateName->setText(name);
        });
        // The action runs the properties dialog through the runner installed above, so the
        // template is added before trigger() returns.
        w->action(Command::AddToTemplates)->trigger();
        // Clears the changed flag left by adding the tooltip, so closing the window has no unsaved
        // project to ask about.
        w->SetProjectChanged(false);
    }
    first->close();
    second->close();
    TTooltipTemplatesManager saved;
    // Reading the shared file after both windows closed shows whether the second save dropped what
    // the first one had written.
    saved.LoadFromXMLFile(GetTemplatesFileName());
    QStringList names;
    for (int i = 0; i < saved.Templates()->Count(); ++i) {
        const TTooltipTemplateItem *t = saved.Templates()->Items(i);
        names << t->TemplateName();
        // Each saved template must still point to a picture that loads, so no window removed or
        // overwrote the other's preview.
        EXPECT_FALSE(QImage(t->TipImage()).isNull()) << t->TemplateName().toStdString();
    }
    // The test does not fix the order of templates in the file, so the names are sorted before
    // they are compared.
    names.sort();
    EXPECT_EQ(names, (QStringList{"FromFirst", "FromSecond"}));
}

TEST_F(Pages, TemplatesPageAddUseEditDeleteAndClear)
{
    auto w = newWindow();
    // The window is shown so the design page can produce the picture the properties dialog needs.
    w->show();
    w->SwitchToTab(TfrmVeltoraStudioMain::Page::Design, true);
    w->designPage()->tooltipList()->addNewTipClassToProject(
            GlobalRegisteredIntroClasses().ClassByName("Speech Balloon"));
    ASSERT_TRUE(w->SelectedElement());
    // Adds the selected tooltip as a template under Name and Category. The Fill also checks that
    // the dialog opened with the tooltip's class, its project text and a picture. The message-box
    // texts come back so a refusal can be counted.
    const auto addAs = [&](const QString &Name, const QString &Category) {
        DialogAnswers answers({mrOk}, [&](QDialog *d) {
            auto *p = qobject_cast<TfrmVL_TemplateProperties *>(d);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->edTemplateClass->text(), "Speech Balloon");
            EXPECT_TRUE(p->memTemplateData->toPlainText().contains("Speech Balloon_Template"));
            EXPECT_FALSE(p->Picture().isNull());
            p->edTemplateName->setText(Name);
            p->cbTemplateCategory->setCurrentText(Category);
        });
        w->action(Command::AddToTemplates)->trigger();
        // Texts is copied out before the answers object is destroyed at the end of the lambda.
        return answers.Texts;
    };
    addAs("Hello", "Forms");
    addAs("Plain", "");
    // A name in use is refused with a message; nothing is added.
    EXPECT_EQ(addAs("hello", "Other").size(), 1);
    ASSERT_EQ(w->TemplatesManager->Templates()->Count(), 2);
    EXPECT_TRUE(QFileInfo::exists(storage("Hello_TemplateImage.png")));
    // Saved at once: a second library reads both.
    TTooltipTemplatesManager saved;
    saved.LoadFromXMLFile(GetTemplatesFileName());
    EXPECT_EQ(saved.Templates()->Count(), 2);

    QStringList categories;
    auto *categoryList = named<QListWidget>(*w, "ListBoxCategories");
    for (int i = 0; i < categoryList->count(); ++i) categories << categoryList->item(i)->text();
    // "All" comes first, then the categories in the order the library lists them, with the blank
    // category as "<No Category>".
    EXPECT_EQ(categories, (QStringList{"All", "Forms", "<No Category>"}));
    w->SwitchToTab(TfrmVeltoraStudioMain::Page::Templates, true);
    EXPECT_EQ(w->templatesPage()->tiles().size(), 2);
    // "Clear" is offered whenever tiles are shown, for "All" too.
    EXPECT_TRUE(w->action(Command::TemplatesClearCategory)->isEnabled());
    w->templatesPage()->setSelectedCategory("Forms");
    // With "Forms" chosen only the "Hello" tile is left, and Clear stays enabled because a tile is
    // still shown.
    ASSERT_EQ(w->templatesPage()->tiles().size(), 1);
    EXPECT_TRUE(w->action(Command::TemplatesClearCategory)->isEnabled());

    // "Select" adds a tooltip made from the template and shows the design page.
    const int before = w->CurrentProject->GetTipsCount();
    named<QToolButton>(*w->templatesPage()->tiles().first(), "SpeedButtonSelect")->click();
    EXPECT_EQ(w->CurrentProject->GetTipsCount(), before + 1);
    EXPECT_EQ(w->VisibleTab(), TfrmVeltoraStudioMain::Page::Design);
    EXPECT_TRUE(w->ProjectChanged());

    // Editing renames the preview and writes the file.
    w->SwitchToTab(TfrmVeltoraStudioMain::Page::Templates, true);
    {
        // No message box is expected while editing, so Answers is empty; the Fill only renames the
        // template.
        DialogAnswers answers({}, [](QDialog *d) {
            qobject_cast<TfrmVL_TemplateProperties *>(d)->edTemplateName->setText("Hi there");
        });
        // The click opens the properties dialog for the tile's template, the runner answers OK
        // with the new name, and the studio saves.
        named<QToolButton>(*w->templatesPage()->tiles().first(), "SpeedButtonProperties")->click();
    }
    EXPECT_TRUE(QFileInfo::exists(storage("Hi there_TemplateImage.png")));
    EXPECT_FALSE(QFileInfo::exists(storage("Hello_TemplateImage.png")));
    saved.LoadFromXMLFile(GetTemplatesFileName());
    // Reading the file again shows that the rename was written at once.
    EXPECT_EQ(saved.Templates()->Items(0)->TemplateName(), "Hi there");

    // Deleting asks; No keeps it. Yes deletes it, the emptied category goes and
    // "All" is selected; the tile is released once its click is over.
    QPointer<TFrameTemplateItem> tile = w->templatesPage()->tiles().first();
    {
        DialogAnswers no({mrNo});
        // The first click is answered No, which must leave the template and the tile in place.
        named<QToolButton>(*tile, "SpeedButtonDelete")->click();
        EXPECT_EQ(no.Texts, QStringList{"This will delete the selected template! Continue?"});
    }
    EXPECT_EQ(w->TemplatesManager->Templates()->Count(), 2);
    {
        DialogAnswers yes({mrYes});
        named<QToolButton>(*tile, "SpeedButtonDelete")->click();
    }
    // Yes deleted "Hi there", the only template in "Forms". Its preview file went with it, the
    // category list shrank to "All" and "<No Category>", and "All" became current.
    EXPECT_EQ(w->TemplatesManager->Templates()->Count(), 1);
    EXPECT_FALSE(QFileInfo::exists(storage("Hi there_TemplateImage.png")));
    EXPECT_EQ(categoryList->currentRow(), 0);
    EXPECT_EQ(categoryList->count(), 2);
    // The tile is deleted only after its own click handler has returned, so the test polls until
    // the pointer clears.
    QTRY_VERIFY(tile.isNull());

    // Clearing with "All" selected deletes every template.
    ASSERT_EQ(categoryList->currentRow(), 0);
    {
        DialogAnswers yes({mrYes});
        // With "All" current, a single confirmation clears the whole library; the empty state is
        // then read back from the file.
        w->action(Command::TemplatesClearCategory)->trigger();
        EXPECT_EQ(yes.Texts.size(), 1);
    }
    EXPECT_EQ(w->TemplatesManager->Templates()->Count(), 0);
    saved.LoadFromXMLFile(GetTemplatesFileName());
    EXPECT_EQ(saved.Templates()->Count(), 0);
}

TEST_F(Pages, TheTemplatesPageStartsWithTheCategoryAndWidthOfTheSettingsAndKeepsThem)
{
    {
        // The library and the settings are written before the window exists, so the window's start
        // reads them from disk.
        TTooltipTemplatesManager library;
        library.AddTemplateItem(nullptr, "One", "Forms", oneTipProject(), "", picture(Qt::red));
        library.AddTemplateItem(nullptr, "Two", "", oneTipProject(), "", picture(Qt::blue));
        library.SaveToXMLFile(GetTemplatesFileName());
        TVeltoraAppSettings s;
        s.SetLastSelectedTemplatesCategory("Forms");
        // The width is stored as a number of pixels; the settings keep it as a float, as the float
        // comparison below shows.
        s.SetTemplatesCategoriesWidth(260);
        s.SaveToFile(GetAppSettingsFileName());
    }
    auto w = newWindow();
    EXPECT_EQ(w->templatesPage()->selectedCategory(), "Forms");
    // Only "One" is in "Forms", so the page starts with one tile.
    ASSERT_EQ(w->templatesPage()->tiles().size(), 1);
    EXPECT_EQ(w->templatesPage()->tiles().first()->Template()->TemplateName(), "One");
    EXPECT_EQ(named<QWidget>(*w, "PanelTemplatesCategories")->width(), 260);

    // "All" shows both; the choice and the width go back into the settings file.
    w->templatesPage()->setSelectedCategory("");
    EXPECT_EQ(w->templatesPage()->tiles().size(), 2);
    // Forces the settings to be written, so the file can be read back by an independent settings
    // object.
    w->SaveAppSettingsEx();
    TVeltoraAppSettings saved;
    saved.ReadFromFile(GetAppSettingsFileName());
    EXPECT_EQ(saved.LastSelectedTemplatesCategory(), "");
    EXPECT_FLOAT_EQ(saved.TemplatesCategoriesWidth(), 260.f);
}

TEST_F(Pages, ATemplateTileLiftsAndOffersItsButtonsOnlyUnderThePointer)
{
    TTooltipTemplatesManager library;
    TTooltipTemplateItem *item =
            library.AddTemplateItem(nullptr, "One", "", oneTipProject(), "Says hello", picture(Qt::red));
    // CreateTemplateFrame gives a new tile, owned here by the unique_ptr.
    std::unique_ptr<TFrameTemplateItem> tile(CreateTemplateFrame(item));
    tile->show();
    EXPECT_EQ(named<QLabel>(*tile, "LabelTemplateName")->text(), "One");
    EXPECT_EQ(tile->toolTip(), "Says hello");
    auto *buttons = named<QWidget>(*tile, "LayoutButtons");
    auto *background = named<QWidget>(*tile, "RectangleBackground");
    const QPoint resting = background->pos();
    EXPECT_FALSE(buttons->isVisible());
    // sendEvent delivers at once, so the buttons' visibility can be checked on the next line. The
    // background's move is animated and is polled.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), tile->mapToGlobal(QPointF(10, 10)));
    QCoreApplication::sendEvent(tile.get(), &enter);
    EXPECT_TRUE(buttons->isVisible());
    // While the pointer is over the tile, the background rises 2 pixels up and to the left of its
    // resting place.
    QTRY_COMPARE(background->pos(), resting - QPoint(2, 2));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(tile.get(), &leave);
    EXPECT_FALSE(buttons->isVisible());
    // Leaving the tile brings the background back to exactly where it started.
    QTRY_COMPARE(background->pos(), resting);

    // "Select" hands the template to the page; a tile without one asks nothing of it.
    QList<TTooltipTemplateItem *> selected;
    // Records every template the tile hands over through its selectRequested signal.
    QObject::connect(tile.get(), &TFrameTemplateItem::selectRequested,
                     [&selected](TTooltipTemplateItem *Item) { selected.append(Item); });
    named<QToolButton>(*tile, "SpeedButtonSelect")->click();
    // A tile without a template must not emit on a click, so the list ends with the one item from
    // the first click.
    tile->SetTemplate(nullptr);
    named<QToolButton>(*tile, "SpeedButtonSelect")->click();
    EXPECT_EQ(selected, QList<TTooltipTemplateItem *>{item});
}

TEST_F(Pages, ATemplateWithoutATooltipAddsNothing)
{
    auto w = newWindow();
    TTooltipTemplateItem *t = w->TemplatesManager->AddTemplateItem(
            nullptr, "Empty", "", TVeltoraDesignProject().SaveToXML("x"), "", picture(Qt::red));
    // The flag is cleared first so the check below shows that an add which finds nothing also
    // leaves the project unchanged.
    w->SetProjectChanged(false);
    const int before = w->CurrentProject->GetTipsCount();
    w->templatesPage()->addTipFromTemplate(t);
    EXPECT_EQ(w->CurrentProject->GetTipsCount(), before);
    EXPECT_FALSE(w->ProjectChanged());
}

TEST_F(Pages, ADeepTemplateIsReportedByNameAndAddsNothing)
{
    auto w = newWindow();
    // 200,000 nested elements inside the project name. The message checked below says the reader
    // gives up past 256 levels, so the text is refused rather than read.
    const QString deep = "<Veltora_Project><Properties><ProjectName>" + QString("<a>").repeated(200000) +
                         QString("</a>").repeated(200000) + "</ProjectName></Properties></Veltora_Project>";
    TTooltipTemplateItem *t = w->TemplatesManager->AddTemplateItem(nullptr, "Deep", "", deep, "", picture(Qt::red));
    w->SetProjectChanged(false);
    const int before = w->CurrentProject->GetTipsCount();
    DialogAnswers ok({mrOk});
    // Run through RunCommand; the failure reaches the test as one message box, which the runner
    // answers OK.
    w->RunCommand([&] { w->templatesPage()->addTipFromTemplate(t); });
    ASSERT_EQ(ok.Texts.size(), 1);
    // The message names the template ("Deep") and gives the reason reported by the reader.
    EXPECT_TRUE(ok.Texts[0].startsWith("The template \"Deep\" cannot be used. The project text cannot be read: its "
                                       "elements nest deeper than 256 levels"))
            << ok.Texts[0].toStdString();
    EXPECT_EQ(w->CurrentProject->GetTipsCount(), before);
    EXPECT_FALSE(w->ProjectChanged());
}

// ---- the welcome page ---------------------------------------------------------------------

TEST_F(Pages, RecentFilesNewestFirstMissingOnesAskAndFavouritesMoveToTop)
{
    const QString dir = TestSupport::NewTempDir();
    auto w = newWindow();
    Veltora::Studio::WelcomePage *page = w->welcomePage();
    auto *recent = w->findChild<QScrollArea *>("ScrollRecentFiles");
    auto *favorites = w->findChild<QScrollArea *>("VertScrollBoxFavorites");
    QStringList files;
    // Eleven project files, each a valid empty project, are added to the recent list from p0 to
    // p10, so p10 is the newest.
    for (int i = 0; i < 11; ++i) {
        files << QDir(dir).filePath(QString("p%1.vlproj").arg(i));
        QFile f(files.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(TVeltoraDesignProject().SaveToXML("p").toUtf8());
        f.close();
        w->AddFileToRecent(files.last());
    }
    // Folded lists build no frames; unfolding builds the ten shown.
    QTest::qWait(150);
    EXPECT_TRUE(frames(recent).isEmpty());
    w->action(Command::WelcomePageExpandRecentFiles)->trigger();
    // Only ten of the eleven are shown, newest first: p10 down to p1, so p0 is left out.
    ASSERT_EQ(frames(recent).size(), 10);
    EXPECT_EQ(names(frames(recent)).first(), "p10.vlproj");
    EXPECT_EQ(names(frames(recent)).last(), "p1.vlproj");

    // A missing file asks; No keeps it, Yes takes it off the recent list.
    QFile::remove(files[10]);
    {
        DialogAnswers no({mrNo});
        page->openRecentFile(files[10]);
        ASSERT_EQ(no.Texts.size(), 1);
        EXPECT_TRUE(no.Texts[0].contains("p10.vlproj"));
    }
    // Answering No keeps the missing file at the top of the list.
    EXPECT_EQ(w->AppSettings->RecentFiles()->IndexOf(files[10]), 0);
    {
        DialogAnswers yes({mrYes});
        page->openRecentFile(files[10]);
    }
    EXPECT_EQ(w->AppSettings->RecentFiles()->IndexOf(files[10]), -1);
    // Answering Yes took p10 off the list, and nine frames are left.
    EXPECT_EQ(frames(recent).size(), 9);

    // Favourites: the recent entry's button adds; adding again moves to the top.
    frames(recent)[3]->SpeedButtonFrameAction->click();
    frames(recent)[1]->SpeedButtonFrameAction->click();
    frames(recent)[3]->SpeedButtonFrameAction->click();
    // The favourites list is still folded, so it has no frames yet.
    EXPECT_TRUE(frames(favorites).isEmpty());
    // Expanding one list folds the other and is remembered.
    w->action(Command::WelcomePageExpandFavorites)->trigger();
    EXPECT_TRUE(page->isFavoritesExpanded());
    EXPECT_FALSE(page->isRecentFilesExpanded());
    EXPECT_TRUE(w->AppSettings->WelcomePageFavoritesExpanded());
    EXPECT_FALSE(w->AppSettings->WelcomePageRecentExpanded());
    EXPECT_EQ(names(frames(favorites)), (QStringList{"p6.vlproj", "p8.vlproj"}));
    // A missing favourite clicked leaves the favourites on Yes.
    QFile::remove(files[6]);
    {
        DialogAnswers yes({mrYes});
        // The click is handed the path of the removed p6, so the studio finds it missing and
        // offers to take it off the favourites.
        frames(favorites)[0]->OnClick(files[6]);
        ASSERT_EQ(yes.Texts.size(), 1);
        EXPECT_TRUE(yes.Texts[0].contains("favorites"));
    }
    EXPECT_EQ(names(frames(favorites)), QStringList{"p8.vlproj"});
    // A present one opens (after the delay of a deferred load).
    frames(favorites)[0]->OnClick(files[8]);
    // Opening is deferred, so the test polls until the current project is p8.
    QTRY_COMPARE(w->CurrentProjectName(), files[8]);

    // The folded recent list let its frames go when it changed; unfolded, it shows the list as it is.
    QTRY_VERIFY(frames(recent).isEmpty());
    w->action(Command::WelcomePageExpandRecentFiles)->trigger();
    EXPECT_TRUE(page->isRecentFilesExpanded());
    EXPECT_FALSE(page->isFavoritesExpanded());
    ASSERT_EQ(frames(recent).size(), 9);
    // p8 was just opened and is now first among the recent files.
    EXPECT_EQ(names(frames(recent)).first(), "p8.vlproj");
}

// Long lists read at the start: the unfolded list shows its first ten, the folded one none.
TEST_F(Pages, TheStartBuildsFramesForTheUnfoldedListOnly)
{
    {
        TVeltoraAppSettings s;
        TRecentlyUsedFiles::TEntries entries;
        // Thirty recent entries under a folder that need not exist; building frames only needs the
        // paths. The favourites take entries 5 to 29.
        for (int i = 0; i < 30; ++i) entries.append(TRecentlyUsedFile(QString("/p/p%1.vlproj").arg(i)));
        s.RecentFiles()->SetEntries(entries);
        s.Favorites()->SetEntries(entries.mid(5));
        s.SetWelcomePageFavoritesExpanded(true);
        s.SaveToFile(GetAppSettingsFileName());
    }
    auto w = newWindow();
    const QList<TFrameFileItem *> favorites = frames(w->findChild<QScrollArea *>("VertScrollBoxFavorites"));
    // The favourites start unfolded and show their first ten, p5 to p14, out of twenty-five.
    ASSERT_EQ(favorites.size(), 10);
    EXPECT_EQ(names(favorites).first(), "p5.vlproj");
    EXPECT_EQ(names(favorites).last(), "p14.vlproj");
    EXPECT_TRUE(frames(w->findChild<QScrollArea *>("ScrollRecentFiles")).isEmpty());
    // No recent frames were built, yet all thirty entries are still held.
    EXPECT_EQ(w->AppSettings->RecentFiles()->Count(), 30);
}

TEST_F(Pages, EveryExampleLoadsAndTheWelcomePageOpensThem)
{
    const QStringList examples = Veltora::Studio::WelcomePage::exampleProjects();
    // At least eight examples, exactly two for each of the four language suffixes.
    ASSERT_GE(examples.size(), 8);
    for (const QString &lang : {"EN", "DE", "RU", "ES"})
        EXPECT_EQ(examples.filter(QString("_%1.vlproj").arg(lang)).size(), 2) << lang.toStdString();
    for (const QString &file : examples) {
        SCOPED_TRACE(file.toStdString());
        TVeltoraDesignProject p;
        // Each example must load from its file and hold at least three tooltips, each with a name.
        ASSERT_TRUE(p.LoadFromXMLFile(file, false, false));
        EXPECT_GE(p.GetTipsCount(), 3);
        for (int i = 0; i < p.GetTipsCount(); ++i) EXPECT_FALSE(p.GetTips(i)->TooltipName().isEmpty());
    }
    auto w = newWindow();
    const QList<TFrameFileItem *> shown = frames(w->findChild<QScrollArea *>("ScrollExamples"));
    // The welcome page shows one frame per example, in the order exampleProjects returns them.
    ASSERT_EQ(shown.size(), examples.size());
    // Clicking opens the first example through the same deferred load as a recent file, hence the
    // polling below.
    shown.first()->OnClick(shown.first()->FileName());
    QTRY_COMPARE(w->CurrentProjectName(), examples.first());
    EXPECT_GE(w->CurrentProject->GetTipsCount(), 3);
}

TEST_F(Pages, AtTheFirstStartsSizeTheExamplesFillTheWelcomePagesHeightWithoutAPageScrollBar)
{
    auto w = newWindow();
    // Two thirds of a 1920 x 1080 screen, as a first start opens; after the first show,
    // which places the window.
    w->show();
    // The window is shown and given time to be placed before the resize, so the resize is not
    // undone by that first placement.
    QTest::qWait(150);
    w->resize(1280, 720);
    QTest::qWait(150);
    ASSERT_EQ(w->size(), QSize(1280, 720));
    auto *page = named<QScrollArea>(*w, "ScrollBoxWelcome");
    auto *examples = named<QScrollArea>(*w, "ScrollExamples");
    EXPECT_FALSE(page->verticalScrollBar()->isVisible());
    EXPECT_FALSE(page->horizontalScrollBar()->isVisible());
    // Counts whole frames that fit in a list's viewport, with the remainder dropped: a height of
    // 7.5 frames counts as 7.
    const auto rowsShown = [](const QScrollArea *Box) {
        return Box->viewport()->height() / TFrameFileItem::FrameHeight;
    };
    EXPECT_GE(rowsShown(examples), 6);

    // An expanded list of recent files shares the height with the examples.
    for (int i = 0; i < 10; ++i)
        w->AppSettings->RecentFiles()->Add(QStringLiteral("/tmp/recent%1.vlproj").arg(i), true);
    w->welcomePage()->rebuildLists();
    w->action(Command::WelcomePageExpandRecentFiles)->trigger();
    QTest::qWait(150);
    EXPECT_FALSE(page->verticalScrollBar()->isVisible());
    EXPECT_GE(rowsShown(named<QScrollArea>(*w, "ScrollRecentFiles")), 2);
    // With the recent list unfolded, both lists share the page's height, each still showing at
    // least two rows, with no page scroll bar.
    EXPECT_GE(rowsShown(examples), 2);
}

TEST_F(Pages, TheDesignPageFitsTheWindowsMinimumSizeAndTheInspectorKeepsItsNamesWhole)
{
    auto w = newWindow();
    // A tooltip is added and selected first, so the inspector and the designer have content when
    // the window shrinks.
    w->SwitchToTab(TfrmVeltoraStudioMain::Page::Design, true);
    w->designPage()->tooltipList()->addNewTipClassToProject(
            GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("Chat Balloon")));
    ASSERT_TRUE(w->SelectedElement());
    w->show();
    QTest::qWait(150);
    // Shrinks the shown window to its minimum size, then lets the layouts settle before measuring.
    w->resize(w->minimumSize());
    QTest::qWait(150);
    QWidget *page = w->designPage();
    ASSERT_EQ(w->size(), w->minimumSize());
    // Nothing on the page asks for more room than the window leaves it.
    EXPECT_LE(page->minimumSizeHint().width(), page->width());
    EXPECT_LE(page->minimumSizeHint().height(), page->height());
    // The three panels side by side inside the page, none over another.
    QList<QRect> panels;
    // Each panel's rectangle is mapped into page coordinates. It must lie inside the page, be at
    // least its own minimum width, and not overlap any panel already checked.
    for (const char *name : {"LayoutCurrentProject", "LayoutDesigner", "panelProperties"}) {
        QWidget *panel = named<QWidget>(*page, name);
        const QRect r(panel->mapTo(page, QPoint()), panel->size());
        EXPECT_TRUE(page->rect().contains(r)) << name;
        EXPECT_GE(panel->width(), panel->minimumWidth()) << name;
        for (const QRect &other : std::as_const(panels)) EXPECT_FALSE(r.intersects(other)) << name;
        panels << r;
    }
    // The inspector's names keep their width; its values give way.
    auto *tree = named<QTreeWidget>(*page, "tvOI");
    // The longest property caption is measured in the tree's own font; the names column must fit
    // it plus one level of indentation.
    const int longest = tree->fontMetrics().horizontalAdvance(QStringLiteral("Try to Adjust Controls on Shape Change"));
    EXPECT_GE(tree->header()->sectionSize(0), longest + tree->indentation());
}

// ---- the settings page --------------------------------------------------------------------

TEST_F(Pages, FirstStartOnADarkDesktopTakesTheDarkLookAndTheIconBrushes)
{
    // Each pass starts without a settings file, as a first start. A fake desktop reports a theme
    // value of 2 in one pass and 1 in the other; 2 must give theme index 1, and 1 must give index
    // 0.
    for (const int theme : {2, 1}) {
        SCOPED_TRACE(theme);
        QFile::remove(GetAppSettingsFileName());
        auto *appearance = new TFakeDesktopAppearance;
        appearance->ThemeValue = theme;
        // PlatformServices takes ownership of the fake and returns the appearance it replaces,
        // which is put back at the end of the pass.
        auto previous = PlatformServices::SetAppearance(std::unique_ptr<IDesktopAppearance>(appearance));
        auto w = newWindow();
        EXPECT_EQ(w->AppSettings->AppThemeIndex(), theme == 2 ? 1 : 0);
        EXPECT_EQ(named<QComboBox>(*w, "ComboBoxAppSettingsTheme")->currentIndex(), theme == 2 ? 1 : 0);
        EXPECT_EQ(quint32(w->AppSettings->CodeEditorSettings()->TextColor()), theme == 2 ? 0xFFFFFFFFu : 0u);
        // Layer 1 is the vector icon layer. On a first start the icon fill and the stroke
        // thickness are taken from its brushes.
        const TGlyphLayerInfo *vector = w->qvGlyphsLayerManager1->GlyphLayerInfos()->Items(1);
        EXPECT_EQ(w->AppSettings->IconsFill()->Kind(), vector->SVGFill()->Kind());
        EXPECT_EQ(w->AppSettings->IconsStroke()->Thickness(), vector->SVGStroke()->Thickness());
        EXPECT_NEAR(named<QDoubleSpinBox>(*w, "SpinBoxStrokeWidth")->value(), double(vector->SVGStroke()->Thickness()),
                    1e-6);
        PlatformServices::SetAppearance(std::move(previous));
    }
}

TEST_F(Pages, TheSettingsPageShowsTheSettingsReadAndWritesNothingBack)
{
    {
        TVeltoraAppSettings s;
        s.SetReopenLastProject(true);
        s.SetMinimizeOnClickEditor(true);
        s.SetAppThemeIndex(1);
        s.SetIconsType(1);
        // The language is stored as index 2 and shown as combo index 1, one less; the reverse
        // mapping appears in the settings-controls test.
        s.SetAppLanguageIndex(2);
        s.IconsStroke()->SetThickness(1.2f);
        s.UpdatesCheckSettings()->SetAutoCheckUpdates(false);
        s.UpdatesCheckSettings()->SetUpdatesCheckInterval(TUpdatesCheckInterval::CustomDays);
        s.UpdatesCheckSettings()->SetCustomCheckDays(5);
        s.SaveToFile(GetAppSettingsFileName());
    }
    auto w = newWindow();
    EXPECT_TRUE(named<QCheckBox>(*w, "CheckBoxAppSettingsReopenLast")->isChecked());
    EXPECT_TRUE(named<QCheckBox>(*w, "CheckBoxMinimizeOnClickEditor")->isChecked());
    EXPECT_FALSE(named<QCheckBox>(*w, "ckbHideWindowOnPlay")->isChecked());
    EXPECT_FALSE(named<QCheckBox>(*w, "CheckBoxAppSettingMaximized")->isChecked());
    EXPECT_EQ(named<QComboBox>(*w, "ComboBoxAppSettingsTheme")->currentIndex(), 1);
    EXPECT_EQ(named<QComboBox>(*w, "ComboBoxAppSettingsIcons")->currentIndex(), 1);
    EXPECT_EQ(w->qvGlyphsLayerManager1->ActiveLayer(), 1);
    EXPECT_EQ(named<QComboBox>(*w, "ComboBoxAppSettingsLanguage")->currentIndex(), 1);
    EXPECT_EQ(w->VerbalixDispatcher1->ActiveLanguage(), 2);
    EXPECT_NEAR(named<QDoubleSpinBox>(*w, "SpinBoxStrokeWidth")->value(), 1.2, 1e-6);
    EXPECT_FALSE(named<QCheckBox>(*w, "CheckBoxAutoUpdatesCheck")->isChecked());
    // The custom-days interval is entry 4 of the interval combo.
    EXPECT_EQ(named<QComboBox>(*w, "comboUpdatesInterval")->currentIndex(), 4);
    EXPECT_EQ(named<QSpinBox>(*w, "spinUpdatesDays")->value(), 5);
    // Checks are off: neither the interval nor the days are offered.
    EXPECT_FALSE(named<QComboBox>(*w, "comboUpdatesInterval")->isEnabled());
    EXPECT_FALSE(named<QSpinBox>(*w, "spinUpdatesDays")->isEnabled());
    // Showing them changed none of the settings.
    EXPECT_EQ(w->AppSettings->AppThemeIndex(), 1);
    EXPECT_EQ(w->AppSettings->IconsType(), 1);
    EXPECT_EQ(w->AppSettings->AppLanguageIndex(), 2);
    EXPECT_FLOAT_EQ(w->AppSettings->IconsStroke()->Thickness(), 1.2f);
    EXPECT_FALSE(w->AppSettings->UpdatesCheckSettings()->AutoCheckUpdates());
    EXPECT_EQ(w->AppSettings->UpdatesCheckSettings()->UpdatesCheckInterval(), TUpdatesCheckInterval::CustomDays);
    EXPECT_EQ(w->AppSettings->UpdatesCheckSettings()->CustomCheckDays(), 5);
    // Puts the combo back on its first entry, which sets the active language back to 1 so later
    // tests start in English.
    named<QComboBox>(*w, "ComboBoxAppSettingsLanguage")->setCurrentIndex(0);
}

TEST_F(Pages, TheStoredIconStyleIsKeptWhereALayerHoldsIt)
{
    // The third layer (the default brushes) is a style of its own; a number naming no
    // layer starts with the first.
    const std::pair<int, int> cases[] = {{2, 2}, {1, 1}, {7, 0}, {-1, 0}};
    for (const auto &[stored, kept] : cases) {
        {
            TVeltoraAppSettings s;
            s.SetIconsType(stored);
            s.SaveToFile(GetAppSettingsFileName());
        }
        auto w = newWindow();
        EXPECT_EQ(w->AppSettings->IconsType(), kept) << stored;
        EXPECT_EQ(w->qvGlyphsLayerManager1->ActiveLayer(), kept) << stored;
    }
}

TEST_F(Pages, ATranslationFileThatDoesNotReadKeepsTheBuiltInLanguagesAndIsNamed)
{
    // A translation file is made in the storage folder with content that stops short, so it cannot
    // be read.
    const QString broken = storage("broken.qvb");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("QVB\x01 cut short");
    }
    const QStringList builtIn({"English", "German", "Russian", "Spanish"});
    // Named in the settings: the start says which file it was, in the chosen language;
    // the four languages stay.
    {
        TVeltoraAppSettings s;
        s.SetAppLanguageFile(broken);
        s.SetAppLanguageIndex(2);
        s.SaveToFile(GetAppSettingsFileName());
    }
    // Installed before the window is made, so the message shown during start-up is caught; with no
    // answers left, it is answered Cancel.
    DialogAnswers answers({});
    auto w = newWindow();
    auto *language = named<QComboBox>(*w, "ComboBoxAppSettingsLanguage");
    QStringList listed;
    for (int i = 0; i < language->count(); ++i) listed << language->itemText(i);
    EXPECT_EQ(listed, builtIn);
    // The stored language index 2 still applies from the built-in languages, and the combo shows
    // it as index 1.
    EXPECT_EQ(language->currentIndex(), 1);
    EXPECT_EQ(w->VerbalixDispatcher1->ActiveLanguage(), 2);
    ASSERT_EQ(answers.Texts.size(), 1) << answers.Texts.join(" | ").toStdString();
    // The message comes in the stored language, German here, not English, and names the file that
    // failed.
    EXPECT_TRUE(answers.Texts[0].startsWith("Die Übersetzungsdatei \"" + broken + "\" konnte nicht gelesen werden"))
            << answers.Texts[0].toStdString();
    language->setCurrentIndex(0);

    // Chosen with Select...: the same, and English can still be chosen.
    const TFileDialogRunner previous = SetFileDialogRunner([&](const TFileDialogRequest &) { return broken; });
    named<QPushButton>(*w, "BAddLang")->click();
    SetFileDialogRunner(previous);
    listed.clear();
    for (int i = 0; i < language->count(); ++i) listed << language->itemText(i);
    EXPECT_EQ(listed, builtIn);
    ASSERT_EQ(answers.Texts.size(), 2);
    EXPECT_TRUE(answers.Texts[1].contains(broken)) << answers.Texts[1].toStdString();
    // Switching to English before the button still holds: the failed file does not change the
    // active language.
    EXPECT_EQ(w->VerbalixDispatcher1->ActiveLanguage(), 1);
}

TEST_F(Pages, SettingsControlsWriteTheirSettings)
{
    auto w = newWindow();
    // Each control writes its setting as soon as it changes, with no OK or apply step.
    named<QCheckBox>(*w, "CheckBoxAppSettingMaximized")->setChecked(true);
    named<QCheckBox>(*w, "ckbHideWindowOnPlay")->setChecked(true);
    EXPECT_TRUE(w->AppSettings->RunMaximized());
    EXPECT_TRUE(w->AppSettings->MinimizeOnPlayback());

    // Interval and days are offered only as the schedule allows.
    named<QCheckBox>(*w, "CheckBoxAutoUpdatesCheck")->setChecked(false);
    EXPECT_FALSE(named<QComboBox>(*w, "comboUpdatesInterval")->isEnabled());
    named<QCheckBox>(*w, "CheckBoxAutoUpdatesCheck")->setChecked(true);
    // Custom days (entry 4) is chosen with automatic checks on, which enables the days field.
    // Entry 2 disables it again.
    named<QComboBox>(*w, "comboUpdatesInterval")->setCurrentIndex(4);
    EXPECT_TRUE(named<QSpinBox>(*w, "spinUpdatesDays")->isEnabled());
    named<QSpinBox>(*w, "spinUpdatesDays")->setValue(3);
    EXPECT_EQ(w->AppSettings->UpdatesCheckSettings()->UpdatesCheckInterval(), TUpdatesCheckInterval::CustomDays);
    EXPECT_EQ(w->AppSettings->UpdatesCheckSettings()->CustomCheckDays(), 3);
    named<QComboBox>(*w, "comboUpdatesInterval")->setCurrentIndex(2);
    EXPECT_FALSE(named<QSpinBox>(*w, "spinUpdatesDays")->isEnabled());

    // The language combo switches every form and stores the language.
    named<QComboBox>(*w, "ComboBoxAppSettingsLanguage")->setCurrentIndex(1);
    EXPECT_EQ(w->AppSettings->AppLanguageIndex(), 2);
    EXPECT_EQ(w->VerbalixDispatcher1->ActiveLanguage(), 2);
    QTRY_COMPARE(named<QListWidget>(*w, "ListBoxCategories")->item(0)->text(), "Alle");
    named<QComboBox>(*w, "ComboBoxAppSettingsLanguage")->setCurrentIndex(0);

    // The stroke width reaches the vector layers; Reset asks and brings the defaults.
    named<QDoubleSpinBox>(*w, "SpinBoxStrokeWidth")->setValue(1.5);
    EXPECT_FLOAT_EQ(w->AppSettings->IconsStroke()->Thickness(), 1.5f);
    // The new stroke width is also set on layer 1's vector stroke.
    EXPECT_FLOAT_EQ(w->qvGlyphsLayerManager1->GlyphLayerInfos()->Items(1)->SVGStroke()->Thickness(), 1.5f);
    // A fill colour different from the default, so the test can tell whether Reset did anything.
    w->AppSettings->IconsFill()->SetColor(0xFF123456u);
    {
        DialogAnswers no({mrNo});
        w->action(Command::ResetIconBrushes)->trigger();
    }
    // Answering No leaves the colour as it was.
    EXPECT_EQ(quint32(w->AppSettings->IconsFill()->Color()), 0xFF123456u);
    {
        DialogAnswers yes({mrYes});
        w->action(Command::ResetIconBrushes)->trigger();
        EXPECT_EQ(yes.Texts.size(), 1);
    }
    // Answering Yes brings the fill of layer 2, the default brushes, back into the settings.
    EXPECT_EQ(w->AppSettings->IconsFill()->Color(),
              w->qvGlyphsLayerManager1->GlyphLayerInfos()->Items(2)->SVGFill()->Color());

    // Fill... edits the icons' fill in the brush editor; OK reaches the vector layer.
    {
        QString caption;
        // The brush editor is answered OK after its colour field is cleared and a new value is
        // typed key by key, as a user would type it.
        DialogAnswers ok({}, [&caption](QDialog *d) {
            caption = d->windowTitle();
            auto *designer = qobject_cast<TBrushDesigner *>(d);
            ASSERT_NE(designer, nullptr);
            QLineEdit *edit = designer->ColorEditPanel->editColorValue;
            edit->clear();
            QTest::keyClicks(edit, QStringLiteral("#FF405060"));
        });
        w->action(Command::AppSettingsIconsFill)->trigger();
        // Exactly one dialog, the brush editor, ran, and no message box.
        EXPECT_EQ(ok.Dialogs, QStringList{"TBrushDesigner"});
        EXPECT_EQ(caption, "Configure the fill settings for icons");
    }
    EXPECT_EQ(quint32(w->AppSettings->IconsFill()->Color()), 0xFF405060u);
    EXPECT_EQ(quint32(w->qvGlyphsLayerManager1->GlyphLayerInfos()->Items(1)->SVGFill()->Color()), 0xFF405060u);

    // Resetting the translation file speaks only when a file was set.
    {
        // No translation file is set in this test, so the reset shows no message.
        DialogAnswers none({});
        named<QPushButton>(*w, "btResetLanguageFile")->click();
        EXPECT_TRUE(none.Texts.isEmpty());
    }
}

TEST_F(Pages, StoredBoundsAreKeptOnTheScreensPresent)
{
    // One fake screen of 1024 x 768 at scale 1; PlatformServices owns it until the previous
    // metrics are put back.
    auto *metrics = new TFakeScreenMetrics;
    metrics->List = {{QRect(0, 0, 1024, 768), 1.0, true}};
    auto previous = PlatformServices::SetScreenMetrics(std::unique_ptr<IScreenMetrics>(metrics));
    struct Case
    {
        QRect Stored;
        QRect Placed;
    } cases[] = {
            {{100, 50, 800, 600}, {100, 50, 800, 600}},     // on screen: as stored
            {{900, 700, 800, 600}, {224, 168, 800, 600}},   // half off: moved back
            {{5000, 5000, 700, 600}, {324, 168, 700, 600}}, // a screen that is gone
            {{-50, 0, 3000, 2000}, {0, 0, 1024, 768}},      // larger than the screen
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Stored.x());
        {
            TVeltoraAppSettings s;
            // The bounds hold the size in Right and Bottom.
            TBounds *b = s.MainWindowBounds();
            b->SetLeft(c.Stored.x());
            b->SetTop(c.Stored.y());
            // Width and height go into Right and Bottom, since the bounds keep the size there.
            b->SetRight(c.Stored.width());
            b->SetBottom(c.Stored.height());
            s.SaveToFile(GetAppSettingsFileName());
        }
        // The window's start reads the bounds and places itself, so its position and size are
        // checked without showing it.
        auto w = newWindow();
        EXPECT_EQ(QRect(w->pos(), w->size()), c.Placed);
    }
    PlatformServices::SetScreenMetrics(std::move(previous));
}

TEST(UpdateSchedule, DueOnBothSidesOfEveryBoundary)
{
    const QDate today(2025, 3, 1);
    struct Case
    {
        TUpdatesCheckInterval Interval;
        // -1 leaves the last-check date unset.
        int DaysAgo; // -1: never checked
        bool Due;
    } cases[] = {
            {TUpdatesCheckInterval::EveryStart, -1, true}, {TUpdatesCheckInterval::EveryStart, 0, true},
            {TUpdatesCheckInterval::EveryDay, -1, true},   {TUpdatesCheckInterval::EveryDay, 0, false},
            {TUpdatesCheckInterval::EveryDay, 1, true},    {TUpdatesCheckInterval::EveryWeek, -1, true},
            {TUpdatesCheckInterval::EveryWeek, 6, false},  {TUpdatesCheckInterval::EveryWeek, 7, true},
            {TUpdatesCheckInterval::EveryMonth, -1, true}, {TUpdatesCheckInterval::EveryMonth, 29, false},
            {TUpdatesCheckInterval::EveryMonth, 30, true}, {TUpdatesCheckInterval::CustomDays, -1, true},
            {TUpdatesCheckInterval::CustomDays, 2, false}, {TUpdatesCheckInterval::CustomDays, 3, true},
    };
    // Each case runs with automatic checks on and off; off must never be due, whatever the
    // interval.
    for (const bool on : {true, false})
        for (const Case &c : cases) {
            TUpdatesCheckSettings s;
            s.SetAutoCheckUpdates(on);
            s.SetUpdatesCheckInterval(c.Interval);
            s.SetCustomCheckDays(3);
            // The last check is stored as a day number from DateToDays, DaysAgo before the
            // reference day.
            if (c.DaysAgo != -1) s.SetLastAutoUpdateCheckDate(DateToDays(today.addDays(-c.DaysAgo)));
            EXPECT_EQ(NeedToCheckForUpdates(&s, today), on && c.Due) << int(c.Interval) << " " << c.DaysAgo;
        }
}

// ---- about and update dialogs ---------------------------------------------------------------

TEST(AboutBox, VersionFromTheBuild)
{
    TfrmVeltoraAbout about;
    const QString version = TPlatformExtensions::AppVersionStr();
    EXPECT_EQ(about.LabelAppVersion->text(), "Version: " + version);
    // The build's project version must begin with the version the about box shows, so the shown
    // one may be shorter.
    EXPECT_TRUE(QString(VELTORA_PROJECT_VERSION).startsWith(version)) << version.toStdString();
    EXPECT_EQ(about.LabelCopyright->text(), TPlatformExtensions::AppVersionCopyright());
}

TEST(UpdateDialog, AgainstTheVersionService)
{
    // Skipped when no version-service program is given to start.
    if (qEnvironmentVariableIsEmpty("VELTORA_SERVICE_BIN")) GTEST_SKIP() << "no version service program";
    struct Case
    {
        QStringList Args; // empty: nothing listens
        const char *Status;
        const char *Glyph;
        bool Download;
    } cases[] = {
            {{"--current-version", "99.1.2", "--version-date", "2030-04-05"},
             "There is a newer version available!",
             "GlyphNewVersion",
             true},
            {{"--current-version", TPlatformExtensions::AppVersionStr()},
             "You're using the latest version.",
             "GlyphUpToDate",
             false},
            {{}, "Unable to check for updates!", "GlyphError", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Status);
        std::unique_ptr<ServiceProcess> service;
        if (!c.Args.isEmpty()) {
            // Starts the service with the case's arguments. The dialog finds it through the
            // environment variable, which must be set before the dialog is made.
            service = std::make_unique<ServiceProcess>(c.Args);
            ASSERT_FALSE(service->BaseUrl().isEmpty());
            qputenv("VELTORA_SERVICE_URL", service->BaseUrl().toUtf8());
        } else {
            // A port that was just free: nothing answers there.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            const quint16 port = probe.serverPort();
            probe.close();
            qputenv("VELTORA_SERVICE_URL", QString("http://127.0.0.1:%1/").arg(port).toUtf8());
        }
        TfrmVL_CheckUpdates d;
        d.show();
        // The progress glyph shows while the request is out; the test then waits up to 15 seconds
        // for the check to finish.
        EXPECT_TRUE(d.GlyphProgress->isVisibleTo(&d));
        QTRY_VERIFY_WITH_TIMEOUT(!d.Checking(), 15000);
        EXPECT_FALSE(d.GlyphProgress->isVisibleTo(&d));
        EXPECT_EQ(d.LabelChecking->text(), c.Status);
        // Exactly one of the three result glyphs is visible, the one named by the case.
        for (TqvMultiLayerGlyph *g : {d.GlyphError, d.GlyphNewVersion, d.GlyphUpToDate})
            EXPECT_EQ(g->isVisibleTo(&d), g->objectName() == c.Glyph) << g->objectName().toStdString();
        EXPECT_EQ(d.LayoutNewVersion->isVisibleTo(&d), c.Download);
        if (c.Download) {
            EXPECT_EQ(d.LabelWebVersion->text(), "99.1.2");
            // The release date is shown in the local short date format.
            EXPECT_EQ(d.LabelWebDate->text(), QLocale().toString(QDate(2030, 4, 5), QLocale::ShortFormat));
        }
    }
    // Sets the address back to the value SetUp sets, for the tests that follow.
    qputenv("VELTORA_SERVICE_URL", "http://127.0.0.1:9/");
}

TEST(UpdateDialog, AMalformedReplyIsAFailureAndAClosedDialogGetsNothing)
{
    // A local server whose reply is status 200 but carries markup in its version value, which the
    // dialog must treat as a failed check.
    FakeHttpServer malformed(ServiceTest::HttpReply(200, "CurrentVersion=<b>new</b>\r\n"));
    qputenv("VELTORA_SERVICE_URL", malformed.Url().toUtf8());
    {
        TfrmVL_CheckUpdates d;
        d.show();
        QTRY_VERIFY_WITH_TIMEOUT(!d.Checking(), 15000);
        EXPECT_EQ(d.LabelChecking->text(), "Unable to check for updates!");
        EXPECT_TRUE(d.GlyphError->isVisibleTo(&d));
    }
    {
        // Freed while its request is still out: the outcome is dropped.
        auto d = std::make_unique<TfrmVL_CheckUpdates>();
        d->show();
        // The dialog is destroyed while its request is still out. The wait lets the reply come
        // back with no dialog left to receive it. Only finishing the wait is checked.
        d.reset();
        QTest::qWait(300);
    }
    qputenv("VELTORA_SERVICE_URL", "http://127.0.0.1:9/");
}

TEST_F(Pages, TilesMadeDuringALanguageSwitchSpeakTheNewLanguage)
{
    auto w = newWindow();
    w->TemplatesManager->AddTemplateItem(nullptr, "One", "", oneTipProject(), "", picture(Qt::red));
    // The template is added directly to the library, so the categories are refilled by hand before
    // the page is shown.
    w->templatesPage()->fillCategories();
    w->SwitchToTab(TfrmVeltoraStudioMain::Page::Templates, true);
    named<QComboBox>(*w, "ComboBoxAppSettingsLanguage")->setCurrentIndex(1);
    // Combo index 1 switches to German; the list is retranslated after the change, so the test
    // polls for the German blank-category text.
    QTRY_COMPARE(named<QListWidget>(*w, "ListBoxCategories")->item(1)->text(), "<Keine Kategorie>");
    ASSERT_EQ(w->templatesPage()->tiles().size(), 1);
    DialogAnswers no({mrNo});
    named<QToolButton>(*w->templatesPage()->tiles().first(), "SpeedButtonDelete")->click();
    // The tile was made after the switch, and its delete question comes in German. No keeps the
    // template.
    EXPECT_EQ(no.Texts, QStringList{"Die ausgewählte Vorlage wird gelöscht! Fortfahren?"});
    named<QComboBox>(*w, "ComboBoxAppSettingsLanguage")->setCurrentIndex(0);
}

TEST_F(Pages, ReopenDropDownBorrowsTheRecentListAndTheLookRebuildsTheLists)
{
    auto w = newWindow();
    auto *recent = w->findChild<QScrollArea *>("ScrollRecentFiles");
    auto *favorites = w->findChild<QScrollArea *>("VertScrollBoxFavorites");
    auto *reopen = w->findChild<QToolButton *>("btDropDownReopen");
    auto *popup = w->findChild<QFrame *>("popupRecentFiles");
    const QStringList examples = Veltora::Studio::WelcomePage::exampleProjects();
    // One example goes on the recent list and another on the favourites, so each list has exactly
    // one entry.
    w->AddFileToRecent(examples[0]);
    w->welcomePage()->addToFavorites(examples[1]);
    w->show();
    w->SwitchToTab(TfrmVeltoraStudioMain::Page::Design, true);
    ASSERT_TRUE(reopen->isVisible());
    // The folded list's frames are built when the drop-down shows it.
    QTest::qWait(150);
    EXPECT_TRUE(frames(recent).isEmpty());
    // Clicking moves the recent list's scroll area into the drop-down panel and builds its one
    // frame there.
    reopen->click();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(recent->parentWidget(), w->findChild<QFrame *>("PanelRecentFilesPopup"));
    EXPECT_EQ(frames(recent).size(), 1);
    // Hiding the drop-down moves the scroll area back under its header on the welcome page, still
    // folded.
    popup->hide();
    // Back under its header, folded as the group was.
    EXPECT_EQ(recent->parentWidget(), w->findChild<QWidget *>("GridPanelLayoutRecentFiles"));
    EXPECT_FALSE(w->welcomePage()->isRecentFilesExpanded());

    w->action(Command::WelcomePageExpandFavorites)->trigger();

    // The favourite frame's background is grabbed in the first theme, and the frame is watched so
    // its replacement can be seen.
    const QImage light = frames(favorites)[0]->RectangleBackground->grab().toImage();
    QPointer<TFrameFileItem> old = frames(favorites)[0];
    named<QComboBox>(*w, "ComboBoxAppSettingsTheme")->setCurrentIndex(1);
    // Changing the theme rebuilds the lists, and the old frame is deleted later, so the test polls
    // for it.
    QTRY_VERIFY(old.isNull());
    ASSERT_EQ(frames(favorites).size(), 1);
    const QImage dark = frames(favorites)[0]->RectangleBackground->grab().toImage();
    // A pixel near the bottom centre of the new frame must be darker than the same pixel in the
    // first theme.
    EXPECT_LT(qGray(dark.pixel(dark.width() / 2, dark.height() - 8)),
              qGray(light.pixel(light.width() / 2, light.height() - 8)));
    // Back to theme 0 for the tests that follow.
    named<QComboBox>(*w, "ComboBoxAppSettingsTheme")->setCurrentIndex(0);
}

TEST_F(Pages, TheTemplatePictureIsTakenWithoutTheSelectionFrameWhichComesBack)
{
    auto w = newWindow();
    w->show();
    w->SwitchToTab(TfrmVeltoraStudioMain::Page::Design, true);
    w->designPage()->tooltipList()->addNewTipClassToProject(GlobalRegisteredIntroClasses().ClassByName("Rectangular"));
    TDesignerSurface *surface = w->DesignerSurface();
    ASSERT_TRUE(surface && surface->HostedForm());
    TControl *control = surface->HostedForm()->findChild<TControl *>(QStringLiteral("labelHeader"));
    ASSERT_TRUE(control);
    // Grabs the surface with a selection frame and without one, then selects the control again, so
    // the grab the studio takes can be compared with both.
    surface->SetSelectionToActiveControl(control);
    const QImage framed = surface->grab().toImage();
    surface->SetSelectionToActiveControl(nullptr);
    const QImage plain = surface->grab().toImage();
    surface->SetSelectionToActiveControl(control);
    ASSERT_NE(framed, plain);
    // The preview for a template equals the unframed grab. Afterwards the frame is back on the
    // same control.
    EXPECT_EQ(w->tooltipPreviewImage(), plain);
    EXPECT_EQ(surface->FramedControl(), control);
}

TEST_F(Pages, ATemplatesFileThatCannotBeWrittenIsReportedAndThePageStaysRight)
{
    auto w = newWindow();
    w->show();
    w->SwitchToTab(TfrmVeltoraStudioMain::Page::Design, true);
    w->designPage()->tooltipList()->addNewTipClassToProject(GlobalRegisteredIntroClasses().ClassByName("Chat Balloon"));
    // A folder where the file goes fails for root too.
    QFile::remove(GetTemplatesFileName());
    // A folder now sits at the templates file's path, so saving the file cannot succeed.
    ASSERT_TRUE(QDir().mkpath(GetTemplatesFileName()));
    {
        DialogAnswers answers({mrOk}, [](QDialog *d) {
            qobject_cast<TfrmVL_TemplateProperties *>(d)->edTemplateName->setText("Kept");
            qobject_cast<TfrmVL_TemplateProperties *>(d)->cbTemplateCategory->setCurrentText("Forms");
        });
        w->action(Command::AddToTemplates)->trigger();
        ASSERT_EQ(answers.Texts.size(), 1);
        // The message names the file that could not be written.
        EXPECT_TRUE(answers.Texts[0].contains(GetTemplatesFileName())) << answers.Texts[0].toStdString();
    }
    // The template is still added in memory, and the category list shows "All" and "Forms", so the
    // page matches the library even though the save failed.
    EXPECT_EQ(w->TemplatesManager->Templates()->Count(), 1);
    EXPECT_EQ(named<QListWidget>(*w, "ListBoxCategories")->count(), 2);
    // Removes the folder so the file's path is free again.
    QDir(GetTemplatesFileName()).removeRecursively();
}
