// Copies of the named tooltips of every shipped project: duplicated, pasted, added from
// a template and merged in, each keeps everything but its component name, which no
// other tooltip of the project has; the project saves and loads back with the copies.
#include "StudioTestSupport.h"
#include "TestSupport.h"

#include "app/_VeltoraTemplates.h"
#include "dialogs/_VeltoraTemplateProperties.h"
#include "frames/_VeltoraFrameTemplateItem.h"
#include "pages/templates/TemplatesPage.h"
#include "project/_VeltoraDesignProject.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using Veltora::Studio::Command;

namespace {
// The shipped examples and intro tours.
QStringList shippedProjects()
{
    const QString resources = TestSupport::SourceDir() + "/../resources";
    QStringList files;
    for (const QString &folder : {resources + "/Examples", resources})
        for (const QString &name : QDir(folder).entryList({"*.vlproj"}, QDir::Files, QDir::Name))
            files << folder + "/" + name;
    return files;
}

// The tooltip as a project file holds it, without its component name.
QString tipXml(TBaseToolTipObject *Tip)
{
    TVeltoraDesignProject holder;
    holder.AddExistingTip(Tip, false);
    QString xml = holder.SaveToXML("x");
    holder.ClearTips();
    static const QRegularExpression name(R"((<IntroElement Type="[^"]*") Name="[^"]*")");
    return xml.mid(xml.indexOf("<Elements")).replace(name, "\\1");
}

// The tooltip as tipXml shows it once the designer has laid out its window.
QString shownXml(TfrmVeltoraStudioMain &W, TBaseToolTipObject *Tip)
{
    W.SetSelectedElement(Tip);
    return tipXml(Tip);
}

// Every component name of the project's and the deleted tooltips, once each.
void expectUniqueNames(TfrmVeltoraStudioMain &W)
{
    QSet<QString> seen;
    int named = 0;
    for (TVeltoraDesignProject *p : {W.CurrentProject, W.DeletedTipsProject})
        for (int i = 0; i < p->GetTipsCount(); ++i) {
            const QString name = p->GetTips(i)->Name();
            EXPECT_FALSE(name.isEmpty()) << i; // named as the files name them
            seen.insert(name.toLower());
            ++named;
        }
    EXPECT_EQ(seen.size(), named);
}

void selectFirst(TfrmVeltoraStudioMain &W) { W.SelectProjectListItem(0); }
} // namespace

TEST(TooltipCopies, TheFirstTooltipOfEveryShippedProjectCopiesPastesAddsFromATemplateAndMerges)
{
    const QStringList files = shippedProjects();
    ASSERT_GE(files.size(), 16);
    auto w = NewStudioWindow();
    // Template properties take the name the case gives; message boxes (errors) are recorded.
    QString templateName;
    QStringList messages;
    const TStudioDialogRunner previous = SetStudioDialogRunner([&](QDialog *d) {
        if (auto *box = qobject_cast<TFormOurMessageDlg *>(d)) {
            messages << box->LabelMessageText->text();
            return int(mrYes);
        }
        if (auto *t = qobject_cast<TfrmVL_TemplateProperties *>(d)) t->edTemplateName->setText(templateName);
        return int(mrOk);
    });
    const QString saved = TestSupport::NewTempDir() + "/copies.vlproj";

    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        w->LoadProject(file);
        const int n = w->CurrentProject->GetTipsCount();
        ASSERT_GT(n, 0);
        TBaseToolTipObject *first = w->CurrentProject->GetTips(0);
        const QString firstName = first->Name();
        ASSERT_FALSE(firstName.isEmpty());
        const QString tipName = first->TooltipName();
        const QString original = shownXml(*w, first);
        templateName = QFileInfo(file).completeBaseName();

        const auto useTemplate = [&] {
            w->SwitchToTab(TfrmVeltoraStudioMain::Page::Templates, true);
            for (TFrameTemplateItem *tile : w->templatesPage()->tiles())
                if (tile->Template()->TemplateName() == templateName)
                    tile->findChild<QToolButton *>("SpeedButtonSelect")->click();
        };
        struct Step
        {
            const char *Name;
            std::function<void()> Run;
            int Added;
            QString TooltipName;
        } steps[] = {
                {"duplicate",
                 [&] {
                     selectFirst(*w);
                     Trigger(*w, Command::DuplicateTip);
                 },
                 1, tipName + "-Copy"},
                {"copy and paste",
                 [&] {
                     selectFirst(*w);
                     Trigger(*w, Command::SelectedCopy);
                     Trigger(*w, Command::Paste);
                 },
                 1, tipName},
                {"add to templates, then add from it twice",
                 [&] {
                     selectFirst(*w);
                     Trigger(*w, Command::AddToTemplates);
                     useTemplate();
                     useTemplate();
                 },
                 2, tipName},
                {"merge the file into itself",
                 [&] {
                     FileAnswer merged(file);
                     Trigger(*w, Command::MergeScript);
                 },
                 n, QString()},
        };
        for (const Step &s : steps) {
            SCOPED_TRACE(s.Name);
            w->SwitchToTab(TfrmVeltoraStudioMain::Page::Design, true);
            w->SetProjectChanged(false);
            const int before = w->CurrentProject->GetTipsCount();
            s.Run();
            EXPECT_EQ(messages, QStringList());
            messages.clear();
            ASSERT_EQ(w->CurrentProject->GetTipsCount(), before + s.Added);
            EXPECT_TRUE(w->ProjectChanged());
            EXPECT_TRUE(w->windowTitle().endsWith("*]")) << w->windowTitle().toStdString();
            if (s.TooltipName.isNull()) continue;
            // Equal to the original in all but the name the step gives it.
            for (int i = before; i < before + s.Added; ++i) {
                TBaseToolTipObject *copy = w->CurrentProject->GetTips(i);
                EXPECT_EQ(copy->TooltipName(), s.TooltipName);
                copy->SetTooltipName(tipName);
                EXPECT_EQ(shownXml(*w, copy), original);
                copy->SetTooltipName(s.TooltipName);
            }
        }
        // The merged first is read anew: only its dimmed background's identifier, made
        // when it is created, differs.
        static const QRegularExpression madeID("<TooltipID>\\d+</TooltipID>");
        EXPECT_EQ(shownXml(*w, w->CurrentProject->GetTips(4 + n)).replace(madeID, "<TooltipID/>"),
                  QString(original).replace(madeID, "<TooltipID/>"));
        expectUniqueNames(*w);

        // The original deleted, the file merged again, its first deleted too (its name
        // is the deleted original's), merged once more, and both undeleted (the original's
        // name is taken again): each move between the two projects keeps the names apart.
        const int before = w->CurrentProject->GetTipsCount();
        const auto deleteRow = [&](int Row) {
            w->SelectProjectListItem(Row);
            Trigger(*w, Command::SelectedDelete);
        };
        const auto merge = [&] {
            FileAnswer merged(file);
            Trigger(*w, Command::MergeScript);
        };
        deleteRow(0);
        merge();
        EXPECT_EQ(w->CurrentProject->GetTips(before - 1)->Name(), firstName);
        deleteRow(before - 1);
        merge();
        for (int i = 0; i < 2; ++i) Trigger(*w, Command::UndeleteLastTip);
        messages.removeAll("Delete the selected tooltip from the project?");
        EXPECT_EQ(messages, QStringList());
        messages.clear();
        EXPECT_EQ(w->CurrentProject->GetTipsCount(), before + 2 * n);
        EXPECT_EQ(w->DeletedTipsProject->GetTipsCount(), 0);
        expectUniqueNames(*w);

        // Saved and opened again: the same tooltips with the same names.
        const auto shownTips = [&] {
            QStringList tips;
            for (int i = 0; i < w->CurrentProject->GetTipsCount(); ++i)
                tips << w->CurrentProject->GetTips(i)->Name() + shownXml(*w, w->CurrentProject->GetTips(i));
            return tips;
        };
        const QStringList inStudio = shownTips();
        w->SaveProject(saved, false);
        EXPECT_FALSE(w->ProjectChanged());
        w->LoadProject(saved);
        EXPECT_EQ(shownTips(), inStudio);
    }
    SetStudioDialogRunner(previous);
}
