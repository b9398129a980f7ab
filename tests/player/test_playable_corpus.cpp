// Replays the playable-file corpus (which also seeds the fuzz target): each file is
// read or refused with an exception, as listed; none crashes or inflates unbounded.
#include "TestSupport.h"
#include "_VeltoraPlayableFile.h"
#include "project/_VeltoraDesignProject.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>

TEST(PlayableCorpus, EachFileIsReadOrRefused)
{
    const QByteArray key = QByteArray(32, '\x3C').toBase64(); // the corpus's test key
    const QDir dir(TestSupport::SourceDir() + "/player/fixtures/playable_files");
    const QStringList files = dir.entryList({"*.vlplay"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 10);
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The bomb inflates to some 300 MB, below the real cap: a smaller one shows that
        // inflating stops there.
        const bool bomb = name == "zlib_bomb.vlplay";
        bool refused = false;
        std::optional<QByteArray> text;
        try {
            text = ExtractPlayerFormatText(DecodePlayableData(f.readAll(), key, bomb ? 16 << 20 : kMaxInflatedSize));
        } catch (const Exception &e) {
            refused = true;
            if (bomb) EXPECT_TRUE(e.Message().contains("beyond the allowed size")) << e.Message().toStdString();
        }
        if (name == "valid.vlplay") {
            ASSERT_FALSE(refused);
            ASSERT_TRUE(text);
            QBuffer b;
            b.setData(*text);
            b.open(QIODevice::ReadOnly);
            TVeltoraDesignProject project;
            project.ReadFromPlayerFormatStream(&b);
            EXPECT_EQ(project.GetTipsCount(), 0);
        } else if (name == "no_markers.vlplay") {
            EXPECT_FALSE(refused);
            EXPECT_FALSE(text);
        } else {
            EXPECT_TRUE(refused) << name.toStdString();
        }
    }
}
