// A project opened and saved again without a change writes what it read, whether or
// not its tooltips were shown on the design page in that session: the sizes the layout
// gives the window's controls included.
#include "StudioTestSupport.h"
#include "TestSupport.h"

#include "app/FilePaths.h"
#include "controls/Text.h"
#include "pages/design/DesignPage.h"
#include "pages/design/TooltipList.h"
#include "project/_VeltoraDesignProject.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QDomDocument>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

using Veltora::Studio::Command;

namespace {
QString readText(const QString &File)
{
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Open and Save As as the user runs them, the file chooser answering File.
void openFile(TfrmVeltoraStudioMain &W, const QString &File)
{
    FileAnswer chosen(File);
    Trigger(W, Command::FileOpen);
    ASSERT_EQ(W.CurrentProjectName(), FileInResolvedFolder(File));
}

void saveAs(TfrmVeltoraStudioMain &W, const QString &File)
{
    {
        FileAnswer chosen(File);
        Trigger(W, Command::FileSaveAs);
    }
    // The file is written a moment after the chooser closes.
    ASSERT_TRUE(QTest::qWaitFor(
            [&] { return W.CurrentProjectName() == FileInResolvedFolder(File) && !W.ProjectChanged(); }, 5000));
}

// The stored Height of the description label of the file's tooltip at Index.
QString storedDescriptionHeight(const QString &File, int Index)
{
    QDomDocument doc;
    if (!doc.setContent(readText(File))) return QStringLiteral("(no XML)");
    const QDomNodeList tips = doc.elementsByTagName(QStringLiteral("IntroElement"));
    const QDomNodeList labels = tips.at(Index).toElement().elementsByTagName(QStringLiteral("labelDescription"));
    return labels.isEmpty() ? QStringLiteral("(none)")
                            : labels.at(0)
                                      .firstChildElement(QStringLiteral("Properties"))
                                      .firstChildElement(QStringLiteral("Height"))
                                      .text();
}

// The first line in which file Saved differs from file Read, apart from the project
// name each file takes from its own; empty when none does.
std::string firstDifference(const QString &Saved, const QString &Read)
{
    const auto lines = [](const QString &File) {
        QStringList text = readText(File).split(QLatin1Char('\n'));
        for (QString &line : text)
            if (line.trimmed().startsWith(QLatin1String("<ProjectName>"))) line = QStringLiteral("(name)");
        return text;
    };
    const QStringList saved = lines(Saved), read = lines(Read);
    for (int i = 0; i < qMax(saved.size(), read.size()); ++i)
        if (saved.value(i) != read.value(i))
            return QStringLiteral("line %1: \"%2\" for \"%3\"")
                    .arg(i + 1)
                    .arg(saved.value(i).trimmed(), read.value(i).trimmed())
                    .toStdString();
    return std::string();
}
} // namespace

TEST(Resave, AProjectOpenedAndSavedAgainKeepsTheSizesOfItsControls)
{
    const QString dir = TestSupport::NewTempDir();
    auto w = NewStudioWindow();
    w->show();
    openFile(*w, TestSupport::SourceDir() + QStringLiteral("/../resources/Examples/TooltipKinds_EN.vlproj"));
    const int kept = w->CurrentProject->GetTipsCount();
    ASSERT_GE(kept, 2);

    // Session one: the second tooltip and a chat balloon added from the library are shown.
    w->SelectProjectListItem(1);
    w->designPage()->tooltipList()->addNewTipClassToProject(
            GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("Chat Balloon")));
    TBaseToolTipObject *added = w->SelectedElement();
    ASSERT_TRUE(added && w->CurrentProject->IndexOfTip(added) == kept);
    auto *description = qobject_cast<TText *>(added->GetControlByName(QStringLiteral("labelDescription")));
    ASSERT_TRUE(description);
    const double shown = description->Height();
    ASSERT_GT(shown, 20);
    saveAs(*w, dir + "/A.vlproj");
    EXPECT_DOUBLE_EQ(storedDescriptionHeight(dir + "/A.vlproj", kept).toDouble(), shown);

    // Sessions two and three: opened and saved again, nothing shown.
    openFile(*w, dir + "/A.vlproj");
    ASSERT_EQ(w->SelectedElement(), nullptr);
    saveAs(*w, dir + "/B.vlproj");
    openFile(*w, dir + "/B.vlproj");
    ASSERT_EQ(w->SelectedElement(), nullptr);
    saveAs(*w, dir + "/C.vlproj");

    for (const int tip : {1, kept}) {
        SCOPED_TRACE(tip);
        EXPECT_EQ(storedDescriptionHeight(dir + "/B.vlproj", tip), storedDescriptionHeight(dir + "/A.vlproj", tip));
    }
    EXPECT_EQ(firstDifference(dir + "/B.vlproj", dir + "/A.vlproj"), "");
    EXPECT_EQ(firstDifference(dir + "/C.vlproj", dir + "/B.vlproj"), "");
}
