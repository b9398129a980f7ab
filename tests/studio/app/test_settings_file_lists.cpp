// The recent and favourite file lists of the settings file: taken out of the text as it
// is read, they come out as the XML parser would read them, whatever the text holds
// around them; a list read so acts as the same list made entry by entry; names of any
// kind survive a save; damaged files read as the parser alone reads them.
#include "TestSupport.h"

#include "app/SettingsFileLists.h"
#include "app/_VeltoraSettings.h"
#include "common/_VeltoraXMLTree.h"
#include "project/_VeltoraDesignProject.h"

#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>

using Veltora::Studio::takeFileLists;
using Veltora::Studio::TFileListsText;

namespace {
// Writes settings files by hand or through TVeltoraAppSettings and checks that the recent and
// favourite lists read back as the XML tree parser and readFileList read them. takeFileLists is
// the quick way: takenOutOfText reports whether it could take both lists out of the text, each
// case states whether it should, and cases it declines must still read correctly. Further tests
// compare a list read so with one built by SetEntries, save and reload names of every kind, damage
// a file at random against the parser alone, and check that long lists are read again from the
// file as it was read, and merged with another studio's save.
QStringList namesOf(const TRecentlyUsedFiles *List)
{
    QStringList names;
    for (int i = 0; i < List->Count(); ++i) names << List->Items(i)->FileName();
    return names;
}

// ASSERT_TRUE returns from this helper only, so a failed open also fails the calling test.
void writeFile(const QString &FileName, const QByteArray &Bytes)
{
    QFile f(FileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

// Declaration is replaceable, so a case can declare another encoding.
QByteArray settingsText(const QByteArray &Properties, const QByteArray &Declaration = "<?xml version=\"1.0\"?>\n")
{
    return Declaration + "<VeltoraStudioAppSettings>\n  <Properties>\n" + Properties +
           "  </Properties>\n</VeltoraStudioAppSettings>\n";
}

QByteArray list(const QByteArray &Name, const QList<QByteArray> &Texts)
{
    // Entries go in elements o_0, o_1 and so on; texts are inserted raw, so callers pass them
    // escaped, e.g. "&amp;", and an empty text becomes "<FileName/>".
    QByteArray out = "    <" + Name + " Type=\"TRecentlyUsedFiles\">\n";
    for (int i = 0; i < Texts.size(); ++i) {
        const QByteArray n = QByteArray::number(i);
        out += "      <o_" + n + ">\n        <Properties>\n          " +
               (Texts[i].isEmpty() ? QByteArray("<FileName/>") : "<FileName>" + Texts[i] + "</FileName>") +
               "\n        </Properties>\n      </o_" + n + ">\n";
    }
    return out + "    </" + Name + ">\n";
}

// Whether the lists of the file were taken out of its text as it was read.
bool takenOutOfText(const QString &FileName)
{
    QFile f(FileName);
    TFileListsText text;
    // False when the file cannot be opened or takeFileLists declines the text; reading then falls
    // to the parser.
    return f.open(QIODevice::ReadOnly) && takeFileLists(f, MaxPublishedXMLFileSize, {"RecentFiles", "Favorites"}, text);
}
} // namespace

TEST(SettingsFileLists, ListsReadAsTheParserReadsThemWhateverTheTextHolds)
{
    const QByteArray real = list("RecentFiles", {"/real.vlproj"});
    // A list with no Type attribute, placed where it must not be taken as the list.
    const QByteArray fake = "<RecentFiles><o_0><Properties><FileName>/fake</FileName></Properties></o_0></RecentFiles>";
    struct Case
    {
        const char *What;
        QByteArray Text;
        QStringList Recent, Favorites;
        // Spaces-only names, references, CDATA, items out of order, CR LF and another encoding are
        // declined; the names must match either way.
        bool Taken; // the quick way
    } cases[] = {
            {"as the studio writes it",
             settingsText(list("Favorites", {"/f&amp;g.vlproj"}) + "    <LastProject>/x.vlproj</LastProject>\n" +
                          list("RecentFiles",
                               {"/a &amp; b/&lt;c&gt; &quot;d&apos;.vlproj", "/\xC3\xBC/\xE6\x97\xA5.vlproj", ""})),
             {"/a & b/<c> \"d'.vlproj", "/\xC3\xBC/\xE6\x97\xA5.vlproj", ""},
             {"/f&g.vlproj"},
             true},
            {"without white space, after a byte-order mark",
             "\xEF\xBB\xBF<VeltoraStudioAppSettings><Properties><RecentFiles><o_0><Properties><FileName>/x</FileName>"
             "</Properties></o_0><o_1><Properties><FileName></FileName></Properties></o_1></RecentFiles></Properties>"
             "</VeltoraStudioAppSettings>",
             {"/x", ""},
             {},
             true},
            {"a list in a comment, a CDATA section and an attribute before the real one",
             settingsText("    <!-- " + fake + " -->\n    <A><![CDATA[" + fake + "]]></A>\n    <B C=\"a > b\"/>\n" +
                          real),
             {"/real.vlproj"},
             {},
             true},
            {"a list deeper down and a second list are not the list",
             settingsText("    <Other>" + fake + "</Other>\n" + real + list("RecentFiles", {"/second"})),
             {"/real.vlproj"},
             {},
             true},
            {"an empty list element", settingsText("    <RecentFiles Type=\"TRecentlyUsedFiles\"/>\n"), {}, {}, true},
            {"a list in the second Properties element only",
             "<VeltoraStudioAppSettings><Properties/><Properties>" + real + "</Properties></VeltoraStudioAppSettings>",
             {},
             {},
             true},
            {"raw \">\" and brackets in long names",
             settingsText(list("RecentFiles", {"/a>b/c]]d>/0123456789abcdef]]", "/\tx\ny"})),
             {"/a>b/c]]d>/0123456789abcdef]]", "/\tx\ny"},
             {},
             true},
            {"a name of spaces only, which the parser drops",
             settingsText(list("RecentFiles", {"            "})),
             {""},
             {},
             false},
            {"a character reference", settingsText(list("RecentFiles", {"/a&#47;b"})), {"/a/b"}, {}, false},
            {"a character reference beyond the first ten names",
             settingsText(
                     list("RecentFiles", {"/0", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/a&#47;b"})),
             {"/0", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/a/b"},
             {},
             false},
            {"a CDATA section", settingsText(list("RecentFiles", {"<![CDATA[/c<d]]>"})), {"/c<d"}, {}, false},
            {"items out of order",
             settingsText("    <RecentFiles><o_1><Properties><FileName>/one</FileName></Properties></o_1>"
                          "<o_0><Properties><FileName>/zero</FileName></Properties></o_0></RecentFiles>\n"),
             {"/zero", "/one"},
             {},
             false},
            {"CR LF line ends", settingsText(real).replace("\n", "\r\n"), {"/real.vlproj"}, {}, false},
            {"another encoding",
             settingsText(list("RecentFiles", {"/\xE9.vlproj"}), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"),
             {"/\xC3\xA9.vlproj"},
             {},
             false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh directory per case, so no case reads another's file.
        const QString file = TestSupport::NewTempDir() + "/s.config";
        writeFile(file, c.Text);
        EXPECT_EQ(takenOutOfText(file), c.Taken);
        TVeltoraAppSettings settings;
        settings.ReadFromFile(file);
        EXPECT_EQ(namesOf(settings.RecentFiles()), c.Recent);
        EXPECT_EQ(namesOf(settings.Favorites()), c.Favorites);
    }
}

// The lists are taken out before the rest is parsed: an error after them still names
// the line and column of the whole file.
TEST(SettingsFileLists, AnErrorAfterTheListsNamesItsPlaceInTheWholeFile)
{
    const QString file = TestSupport::NewTempDir() + "/s.config";
    // "<Broken attr>" has an attribute without a value, a parse error after the lists.
    const QByteArray text = settingsText(list("RecentFiles", {"/a", "/b", "/c"}) + "    <Broken attr>\n");
    writeFile(file, text);
    QString expected, message;
    try {
        ParseXMLDocument(text, QStringLiteral("The file \"%1\"").arg(file));
    } catch (const EVeltoraXMLDocError &E) {
        expected = E.Message();
    }
    TVeltoraAppSettings settings;
    try {
        settings.ReadFromFile(file);
    } catch (const EVeltoraXMLDocError &E) {
        message = E.Message();
    }
    // Shows the direct parse did throw, so equal empty messages cannot pass.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(message, expected);
}

TEST(SettingsFileLists, AListReadFromTheFileActsAsTheSameListMadeEntryByEntry)
{
    const QString file = TestSupport::NewTempDir() + "/s.config";
    TRecentlyUsedFiles::TEntries entries;
    for (int i = 0; i < 30; ++i) entries.append(TRecentlyUsedFile(QString("/p/%1.vlproj").arg(i)));
    {
        TVeltoraAppSettings settings;
        settings.RecentFiles()->SetEntries(entries);
        settings.SaveToFile(file);
    }
    // The quick way must have taken this file, or the test would compare two lists made the same
    // way.
    ASSERT_TRUE(takenOutOfText(file));
    struct Case
    {
        const char *What;
        std::function<QString(TRecentlyUsedFiles &)> Change; // what it answers
    } cases[] = {
            {"add a new name", [](TRecentlyUsedFiles &l) { return l.Add("/new", true)->FileName(); }},
            {"add a new name in place", [](TRecentlyUsedFiles &l) { return l.Add("/new", false)->FileName(); }},
            {"add a shown name", [](TRecentlyUsedFiles &l) { return l.Add("/p/3.vlproj", true)->FileName(); }},
            {"add a shown name in place",
             [](TRecentlyUsedFiles &l) { return l.Add("/p/3.vlproj", false)->FileName(); }},
            {"add an old name", [](TRecentlyUsedFiles &l) { return l.Add("/p/20.vlproj", true)->FileName(); }},
            {"add an old name in place",
             [](TRecentlyUsedFiles &l) { return QString::number(l.Add("/p/20.vlproj", false) == nullptr); }},
            {"delete", [](TRecentlyUsedFiles &l) { return l.Delete(5), QString(); }},
            {"look up", [](TRecentlyUsedFiles &l) { return QString::number(l.IndexOf("/p/25.vlproj")); }},
            {"look up a missing name", [](TRecentlyUsedFiles &l) { return QString::number(l.IndexOf("/p/99")); }},
            {"find", [](TRecentlyUsedFiles &l) { return l.Find("/p/29.vlproj")->FileName(); }},
            {"clear", [](TRecentlyUsedFiles &l) { return l.Clear(), QString(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        // Read afresh per case, so one case's change does not carry into the next.
        TVeltoraAppSettings read;
        read.ReadFromFile(file);
        TRecentlyUsedFiles made;
        made.SetEntries(entries);
        const TRecentlyUsedFiles &shown = *read.RecentFiles();
        // Reads item 1 through a const reference before any change.
        EXPECT_EQ(shown.Items(1)->FileName(), "/p/1.vlproj");
        // Both lists get the same call and must answer the same; the two calls act on separate
        // lists, so their order does not matter.
        EXPECT_EQ(c.Change(*read.RecentFiles()), c.Change(made));
        EXPECT_EQ(namesOf(read.RecentFiles()), namesOf(&made));
    }
}

TEST(SettingsFileLists, NamesOfEveryKindSurviveASave)
{
    const QStringList names{"/plain.vlproj",
                            "/a & <b> \"c\" 'd' ]]> e.vlproj",
                            QString::fromUtf8("/\xC3\xBC/\xE6\x97\xA5\xF0\x9F\x98\x80.vlproj"),
                            "",
                            " ",
                            "/tab\there\nand there",
                            QString("/control") + QChar(1),
                            "/cr\r\n"};
    // Each name alone, so that the names the quick way takes are checked on their own.
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString file = TestSupport::NewTempDir() + "/s.config";
        {
            TVeltoraAppSettings settings;
            // "/next" follows the name, so a name that breaks or swallows the entry after it shows
            // up.
            settings.RecentFiles()->SetEntries({TRecentlyUsedFile(name), TRecentlyUsedFile("/next")});
            settings.Favorites()->SetEntries({TRecentlyUsedFile(name)});
            settings.SaveToFile(file);
        }
        TVeltoraAppSettings settings;
        settings.ReadFromFile(file);
        EXPECT_EQ(namesOf(settings.RecentFiles()), (QStringList{name, "/next"}));
        EXPECT_EQ(namesOf(settings.Favorites()), QStringList{name});
    }
}

// Damaged copies of one file, each read the quick way and by the parser alone: the same
// lists or the same error.
TEST(SettingsFileLists, DamagedFilesReadAsTheParserAloneReadsThem)
{
    // Decoys precede the lists: a comment holding "<note>", an attribute holding ">" and CDATA
    // holding "<RecentFiles>".
    const QByteArray base = settingsText("    <!-- a <note> -->\n    <A B=\"x > y\"><![CDATA[<RecentFiles>]]></A>\n" +
                                         list("Favorites", {"/f&amp;g", "", "/h"}) +
                                         list("RecentFiles", {"/a &lt;b&gt;", "/\xC3\xBC", "/c]]d"}));
    // XML-significant characters and letters of the list markup; the size minus one below leaves
    // out the terminating NUL.
    const char replacements[] = "<>&\"'/ \n\t]!?-xo_0=";
    const QString file = TestSupport::NewTempDir() + "/s.config";
    // The reference reading: root name compared case-insensitively, first Properties child, first
    // child for each list; the file name goes into error messages so they compare equal with
    // ReadFromFile's.
    const auto byParser = [&](const QByteArray &Text) {
        QStringList out;
        try {
            const TVeltoraXMLTree tree = ParseXMLDocument(Text, QStringLiteral("The file \"%1\"").arg(file));
            const int root = tree.DocumentElement();
            if (tree.TagName(root).compare(TVeltoraAppSettings::RootElement, Qt::CaseInsensitive) != 0)
                return QStringList{"another root"};
            const int properties = tree.FirstChildElement(root, QStringLiteral("Properties"));
            for (const QString name : {"RecentFiles", "Favorites"}) {
                const int e = tree.FirstChildElement(properties, name);
                out << name;
                if (e == TVeltoraXMLTree::NoNode) continue;
                for (const TRecentlyUsedFile &f : Veltora::Studio::readFileList(tree, e, {})) out << f.FileName();
            }
        } catch (const Exception &E) {
            return QStringList{E.Message()};
        }
        return out;
    };
    const auto quickly = [&](const QByteArray &Text) {
        writeFile(file, Text);
        TVeltoraAppSettings settings;
        QStringList out;
        try {
            settings.ReadFromFile(file);
            out << "RecentFiles" << namesOf(settings.RecentFiles()) << "Favorites" << namesOf(settings.Favorites());
        } catch (const Exception &E) {
            // A file of another kind is refused, whatever its lists hold.
            if (E.Message().contains("cannot be read: its root element is <")) return QStringList{"another root"};
            return QStringList{E.Message()};
        }
        return out;
    };
    quint32 seed = 12345;
    // A fixed seed makes the 500 damaged texts the same on every run; the low 8 bits are dropped
    // from each value.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    for (int n = 0; n < 500; ++n) {
        QByteArray text = base;
        // One to three bytes are overwritten in each copy.
        for (int k = 0, count = 1 + int(next() % 3); k < count; ++k)
            text[int(next() % quint32(text.size()))] = replacements[next() % (sizeof replacements - 1)];
        SCOPED_TRACE(text.toStdString());
        // ASSERT stops at the first mismatch, and the trace shows the damaged text.
        ASSERT_EQ(quickly(text), byParser(text));
    }
}

// A long list keeps only its first names when read; the others are read again from the
// file when asked for: from the file as it was read, also once another studio has
// replaced it; should the file have been changed in place, the list keeps its first ten.
TEST(SettingsFileLists, ALongListIsReadAgainFromTheFileAsItWasRead)
{
    const QString dir = TestSupport::NewTempDir(), file = dir + "/s.config";
    QStringList old, other;
    // 1050 names each holding "&", so each is escaped when written.
    for (int i = 0; i < 1050; ++i) old << QString("/p/%1 &.vlproj").arg(i);
    for (int i = 0; i < 40; ++i) other << QString("/q/%1.vlproj").arg(i);
    // A new file in place of the old one, as a studio saves.
    const auto save = [&](const QString &To, const QStringList &Names) {
        TRecentlyUsedFiles::TEntries entries;
        for (const QString &n : Names) entries.append(TRecentlyUsedFile(n));
        TVeltoraAppSettings settings;
        settings.RecentFiles()->SetEntries(entries);
        settings.Favorites()->SetEntries(entries.mid(0, 12));
        QFile::remove(dir + "/new.config");
        settings.SaveToFile(dir + "/new.config");
        ASSERT_EQ(std::rename(QFile::encodeName(dir + "/new.config"), QFile::encodeName(To)), 0);
    };
    save(file, old);
    ASSERT_TRUE(takenOutOfText(file));
    struct Case
    {
        const char *What;
        std::function<void()> Change; // done to the file after it was read
        // 1049 when the whole list is read again; -1 when only the first ten names are kept.
        int Last;                     // where the last old name is found
        QStringList Recent, Favorites;
    } cases[] = {
            {"unchanged", [] {}, 1049, old, old.mid(0, 12)},
            {"replaced by another studio", [&] { save(file, other); }, 1049, old, old.mid(0, 12)},
            {"changed in place",
             [&] {
                 QFile f(file);
                 ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                 // Writes a comment into the middle of the file it was read from.
                 f.seek(f.size() / 2);
                 f.write("<!-- -->");
             },
             -1, old.mid(0, 10), old.mid(0, 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        // Saved afresh before each case, undoing the previous case's change.
        save(file, old);
        TVeltoraAppSettings settings;
        settings.ReadFromFile(file);
        // Done after reading but before the list is asked for names past those kept.
        c.Change();
        EXPECT_EQ(settings.RecentFiles()->IndexOf(old.last()), c.Last);
        // Favorites hold only the first 12 names, so the last old name is never among them.
        EXPECT_EQ(settings.Favorites()->IndexOf(old.last()), -1);
        EXPECT_EQ(namesOf(settings.RecentFiles()), c.Recent);
        EXPECT_EQ(namesOf(settings.Favorites()), c.Favorites);
    }
}

// Two studios on one file with long lists: the second to save takes in what the first
// removed, its own list read again from the file as it read it.
TEST(SettingsFileLists, LongListsMergeWithAnotherStudiosChanges)
{
    const QString file = TestSupport::NewTempDir() + "/s.config";
    TRecentlyUsedFiles::TEntries entries;
    for (int i = 0; i < 30; ++i) entries.append(TRecentlyUsedFile(QString("/p/%1.vlproj").arg(i)));
    {
        TVeltoraAppSettings first;
        first.Favorites()->SetEntries(entries);
        first.SaveToFile(file);
    }
    TVeltoraAppSettings a, b;
    a.ReadFromFile(file);
    b.ReadFromFile(file);
    // a removes /p/15 and saves first; b, read before that save, saves after it and must take in
    // the removal.
    a.Favorites()->Delete(a.Favorites()->IndexOf("/p/15.vlproj"));
    a.SaveToFile(file);
    b.SaveToFile(file);
    // Index 15 holds "/p/15.vlproj", so the expected list is the other 29 names.
    entries.removeAt(15);
    QStringList expected;
    for (const TRecentlyUsedFile &e : entries) expected << e.FileName();
    TVeltoraAppSettings onDisk;
    onDisk.ReadFromFile(file);
    EXPECT_EQ(namesOf(b.Favorites()), expected);
    EXPECT_EQ(namesOf(onDisk.Favorites()), expected);
}
