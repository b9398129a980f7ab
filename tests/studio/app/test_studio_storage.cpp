// The studio's own files in the user's folders: the settings and templates files and
// the templates' pictures are written whole or not at all, name the system's reason
// when they cannot be, never write through a planted link, and two studios sharing
// them keep each other's templates.
#include "TestSupport.h"

#include "app/_VeltoraSettings.h"
#include "app/_VeltoraTemplates.h"
#include "common/_VeltoraUtils.h"
#include "project/_VeltoraDesignProject.h"
#include "rtl/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>

namespace {
QByteArray readAll(const QString &FileName)
{
    QFile f(FileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage picture(QRgb Colour)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Colour);
    return image;
}

QStringList templateNames(const TTooltipTemplatesManager &Manager)
{
    QStringList names;
    for (int i = 0; i < Manager.Templates()->Count(); ++i) names << Manager.Templates()->Items(i)->TemplateName();
    names.sort();
    return names;
}
} // namespace

// Each writer of a file the user keeps, given a first content and a longer second one.
TEST(StudioStorage, AWriteCutShortKeepsThePreviousFileAndSaysWhy)
{
    struct Writer
    {
        const char *What;
        std::function<void(const QString &, bool Longer)> Write;
    };
    const Writer writers[] = {
            {"settings",
             [](const QString &File, bool Longer) {
                 TVeltoraAppSettings settings;
                 if (Longer)
                     for (int i = 0; i < 50; ++i)
                         settings.RecentFiles()->Add(QStringLiteral("/tmp/tour%1.vlproj").arg(i), true);
                 settings.SaveToFile(File);
             }},
            {"templates",
             [](const QString &File, bool Longer) {
                 TTooltipTemplatesManager manager;
                 manager.LoadFromXMLFile(File);
                 if (Longer) {
                     TTooltipTemplateItem *item = manager.Templates()->Add();
                     item->SetTemplateName(QStringLiteral("Long"));
                     item->SetDescription(QString(4000, QLatin1Char('d')));
                 }
                 manager.SaveToXMLFile(File);
             }},
            {"project",
             [](const QString &File, bool Longer) {
                 TVeltoraDesignProject project;
                 project.LogSettings()->SetFileName(Longer ? QString(4000, QLatin1Char('p')) : QStringLiteral("short"));
                 project.SaveToXMLFile(File);
             }},
            {"any file",
             [](const QString &File, bool Longer) { WriteFileAtomically(File, QByteArray(Longer ? 9000 : 10, 'x')); }},
    };
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.What);
        const QString dir = TestSupport::NewTempDir();
        const QString file = dir + "/kept.xml";
        w.Write(file, false);
        const QByteArray before = readAll(file);
        ASSERT_FALSE(before.isEmpty());
        QString message;
        // As on a full disk: the size limit stops the write half-way.
        TestSupport::WithFileSizeLimit(before.size() + 16, [&] {
            try {
                w.Write(file, true);
            } catch (const EFileError &E) {
                message = E.Message();
            }
        });
        EXPECT_EQ(readAll(file), before);
        EXPECT_TRUE(message.contains(file)) << message.toStdString();
        EXPECT_TRUE(message.contains("File too large")) << message.toStdString();
        EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"kept.xml"}); // no temporary file left
    }
}

TEST(StudioStorage, ATemplatePictureReplacesAPlantedLinkAndLeavesItsTargetAlone)
{
    QDir().mkpath(GetAppStorageFolder());
    const QString victim = TestSupport::NewTempDir() + "/victim.txt";
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    TTooltipTemplateItem probe;
    probe.SetTemplateName(QStringLiteral("Linked"));
    QFile::remove(probe.ImageFileName());
    ASSERT_TRUE(QFile::link(victim, probe.ImageFileName()));

    TTooltipTemplatesManager manager;
    manager.AddTemplateItem(nullptr, QStringLiteral("Linked"), QString(), QString(), QString(), picture(qRgb(1, 2, 3)));
    EXPECT_EQ(readAll(victim), "precious");
    const QFileInfo written(probe.ImageFileName());
    EXPECT_FALSE(written.isSymLink());
    EXPECT_EQ(QImage(written.filePath()).pixel(0, 0), qRgb(1, 2, 3));
    QFile::remove(probe.ImageFileName());
}

TEST(StudioStorage, TwoStudiosOnOneFileKeepEachOthersTemplates)
{
    const QString file = TestSupport::NewTempDir() + "/shared.templates";
    {
        TTooltipTemplatesManager first;
        first.AddTemplateItem(nullptr, QStringLiteral("Old"), QString(), QString(), QString(), picture(qRgb(0, 0, 0)));
        first.SaveToXMLFile(file);
    }
    TTooltipTemplatesManager a, b;
    a.LoadFromXMLFile(file);
    b.LoadFromXMLFile(file);
    a.AddTemplateItem(nullptr, QStringLiteral("FromA"), QString(), QString(), QString(), picture(qRgb(10, 0, 0)));
    EXPECT_FALSE(a.SaveToXMLFile(file));
    b.AddTemplateItem(nullptr, QStringLiteral("FromB"), QString(), QString(), QString(), picture(qRgb(0, 10, 0)));
    EXPECT_TRUE(b.SaveToXMLFile(file)); // took in FromA
    EXPECT_EQ(templateNames(b), (QStringList{"FromA", "FromB", "Old"}));

    // A deletes one; B, writing next, drops it too instead of bringing it back.
    for (int i = 0; i < a.Templates()->Count(); ++i)
        if (a.Templates()->Items(i)->TemplateName() == "Old") a.DeleteTemplate(a.Templates()->Items(i));
    a.SaveToXMLFile(file);
    b.SaveToXMLFile(file);

    TTooltipTemplatesManager onDisk;
    onDisk.LoadFromXMLFile(file);
    EXPECT_EQ(templateNames(onDisk), (QStringList{"FromA", "FromB"}));
    for (int i = 0; i < onDisk.Templates()->Count(); ++i)
        EXPECT_TRUE(QFileInfo::exists(onDisk.Templates()->Items(i)->TipImage()))
                << onDisk.Templates()->Items(i)->TemplateName().toStdString();
}

TEST(StudioStorage, TwoStudiosOnOneSettingsFileKeepEachOthersRecentAndFavouriteFiles)
{
    const QString file = TestSupport::NewTempDir() + "/shared.settings";
    const auto names = [](const TRecentlyUsedFiles *List) {
        QStringList out;
        for (int i = 0; i < List->Count(); ++i) out << List->Items(i)->FileName();
        return out;
    };
    {
        TVeltoraAppSettings first;
        first.RecentFiles()->Add("/p/old.vlproj", true);
        first.Favorites()->Add("/p/fav.vlproj", true);
        first.SaveToFile(file);
    }
    TVeltoraAppSettings a, b;
    a.ReadFromFile(file);
    b.ReadFromFile(file);
    a.RecentFiles()->Add("/p/a.vlproj", true);
    a.Favorites()->Add("/p/a.vlproj", true);
    a.SaveToFile(file);
    b.RecentFiles()->Add("/p/b.vlproj", true);
    b.SaveToFile(file);
    EXPECT_EQ(names(b.RecentFiles()), (QStringList{"/p/a.vlproj", "/p/b.vlproj", "/p/old.vlproj"}));
    EXPECT_EQ(names(b.Favorites()), (QStringList{"/p/a.vlproj", "/p/fav.vlproj"}));

    // A removes a favourite; B, writing next, does not bring it back.
    a.Favorites()->Delete(a.Favorites()->IndexOf("/p/fav.vlproj"));
    a.SaveToFile(file);
    b.SaveToFile(file);
    TVeltoraAppSettings onDisk;
    onDisk.ReadFromFile(file);
    EXPECT_EQ(names(onDisk.Favorites()), QStringList{"/p/a.vlproj"});
    EXPECT_EQ(names(onDisk.RecentFiles()), (QStringList{"/p/a.vlproj", "/p/b.vlproj", "/p/old.vlproj"}));
}
