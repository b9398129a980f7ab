// Broken and hostile project files: each one is refused with an exception or loads;
// none crashes. The same corpus seeds the loader's fuzz target.
#include "TestSupport.h"
#include "TestToolTip.h"
#include "project/_VeltoraDesignProject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

TEST(BrokenProjects, EveryFileIsRefusedOrLoadsWithoutCrashing)
{
    RegisterTestToolTipKinds();
    const QDir dir(TestSupport::SourceDir() + "/engine/fixtures/broken_projects");
    const QStringList files = dir.entryList({"*.vlproj"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 15);
    // The files that are well-formed enough to load (a float that is not a number reads
    // as 0, a damaged picture loads empty); every other one must be refused.
    const QStringList loads = {"odd_controls.vlproj", "bad_float.vlproj", "bad_bitmap.vlproj", "bad_multires.vlproj"};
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

// A project whose name holds 200,000 nested elements (1.4 MB), and one that is no XML:
// read from a file, the error names the file; read from a text, it says so.
TEST(BrokenProjects, DeepAndMalformedXmlIsRefusedNamingWhereItCameFrom)
{
    RegisterTestToolTipKinds();
    QByteArray deep = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Veltora_Project><Properties><ProjectName>";
    deep += QByteArray("<a>").repeated(200000) + "x" + QByteArray("</a>").repeated(200000);
    deep += "</ProjectName></Properties><Elements/></Veltora_Project>\n";
    const QByteArray malformed = "<?xml version=\"1.0\"?>\n<Veltora_Project>\n<Properties></Elements>";
    struct Case
    {
        QByteArray Xml;
        QString Says;
    } cases[] = {
            {deep, "cannot be read: its elements nest deeper than 256 levels (line 2, column "},
            {malformed, "is not a valid XML document (line 3, column "},
    };
    const QString dir = TestSupport::NewTempDir();
    for (const Case &c : cases) {
        const QString file = dir + "/hostile.vlproj";
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.Xml);
        out.close();
        TVeltoraDesignProject project;
        project.AddTip(TipClassOf<TTestToolTip>())->SetName("Existing");
        try {
            project.LoadFromXMLFile(file, false, false);
            ADD_FAILURE() << "loaded " << c.Says.toStdString();
        } catch (const EVeltoraXMLDocError &e) {
            EXPECT_TRUE(e.Message().startsWith("The file \"" + file + "\" " + c.Says)) << e.Message().toStdString();
        }
        try {
            project.LoadFromXML(QString::fromUtf8(c.Xml), false, false);
            ADD_FAILURE() << "loaded " << c.Says.toStdString();
        } catch (const EVeltoraXMLDocError &e) {
            EXPECT_TRUE(e.Message().startsWith("The project text " + c.Says)) << e.Message().toStdString();
        }
        // Refused before anything of the project changed.
        ASSERT_EQ(project.GetTipsCount(), 1);
        EXPECT_EQ(project.GetTips(0)->objectName(), "Existing");
    }
}
