// Broken and hostile project files: each one is refused with an exception or loads;
// none crashes. The same corpus seeds the loader's fuzz target.
#include "TestSupport.h"
#include "TestToolTip.h"
#include "project/_VeltoraDesignProject.h"

#include <gtest/gtest.h>

#include <QDir>

TEST(BrokenProjects, EveryFileIsRefusedOrLoadsWithoutCrashing)
{
    RegisterTestToolTipKinds();
    const QDir dir(TestSupport::SourceDir() + "/engine/fixtures/broken_projects");
    const QStringList files = dir.entryList({"*.vlproj"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 15);
    // The files that are well-formed enough to load (a float that is not a number reads
    // as 0, a damaged picture loads empty); every other one must be refused.
    const QStringList loads = {"odd_controls.vlproj", "deep_nesting.vlproj", "bad_float.vlproj", "bad_bitmap.vlproj",
                               "bad_multires.vlproj"};
    for (const QString &name : files) {
        TVeltoraDesignProject project;
        project.AddTip(TipClassOf<TTestToolTip>())->SetName("Existing");
        bool refused = false;
        QString message;
        try {
            project.LoadFromXMLFile(dir.filePath(name), false, false);
        } catch (const Exception &e) {
            refused = true;
            message = e.Message();
        }
        EXPECT_EQ(refused, !loads.contains(name)) << name.toStdString();
        if (refused) {
            EXPECT_FALSE(message.isEmpty()) << name.toStdString();
        }
    }
}
