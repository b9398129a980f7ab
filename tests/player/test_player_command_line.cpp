// Which file the player's command line names.
#include "PlayerCommandLine.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QSet>

TEST(PlayerCommandLine, SwitchFormsAndTheFirstArgumentRule)
{
    const QString app = "/opt/veltora/bin";
    const QSet<QString> existing = {"/tmp/tour.vlplay", "notes.txt", "here.vlplay"};
    const auto exists = [&](const QString &f) { return existing.contains(f); };
    struct Case
    {
        QStringList args;
        QString file;
    };
    const Case cases[] = {
            {{"-play", "tour.vlplay"}, "/opt/veltora/bin/tour.vlplay"},
            {{"-PLAY:/tmp/tour.vlplay"}, "/tmp/tour.vlplay"},
            {{"-Play/tmp/tour.vlplay"}, "/tmp/tour.vlplay"},
            {{"-play", "/tmp/tour.vlplay"}, "/tmp/tour.vlplay"},
            {{"-play", "here.vlplay"}, "here.vlplay"},            // exists as given: unchanged
            {{"-play", "tour.txt"}, "/opt/veltora/bin/tour.txt"}, // the desktop's "-play %f": any extension
            {{"-x", "-play", "a.txt"}, "/opt/veltora/bin/a.txt"}, // the switch takes any extension
            {{"/tmp/tour.vlplay"}, "/tmp/tour.vlplay"},
            {{"tour.VLPLAY"}, "/opt/veltora/bin/tour.VLPLAY"},
            {{"/missing/tour.vlplay"}, "/missing/tour.vlplay"}, // named but missing: the player closes at once
            {{"notes.txt"}, ""},                                // wrong extension: ignored
            {{}, ""},
            {{""}, ""},
    };
    for (const Case &c : cases) {
        const TPlayerCommandLine parsed = ParsePlayerCommandLine(c.args, app, exists);
        EXPECT_EQ(parsed.FileName, c.file) << c.args.join(' ').toStdString();
        EXPECT_TRUE(parsed.Error.isEmpty()) << c.args.join(' ').toStdString();
    }
}

// A switch without a usable value names no file (not the program's folder) and says so,
// so the player ends at once with that message.
TEST(PlayerCommandLine, ASwitchWithoutAValueNamesNoFileAndSaysSo)
{
    const auto exists = [](const QString &) { return true; };
    for (const QStringList &args :
         {QStringList{"-play"}, QStringList{"-play:"}, QStringList{"-PLAY"}, QStringList{"-play", "-other"}}) {
        const TPlayerCommandLine parsed = ParsePlayerCommandLine(args, "/opt/veltora/bin", exists);
        EXPECT_EQ(parsed.FileName, "") << args.join(' ').toStdString();
        EXPECT_EQ(parsed.Error, "No file was named after \"-play\".") << args.join(' ').toStdString();
    }
}
