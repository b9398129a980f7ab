// The in-memory INI store behind QVL files.
#include "TestSupport.h"
#include "text/MemIni.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

namespace {
// Fills a fresh list through ReadSection and returns its lines, so a test can compare a section's
// key names, in the order the store yields them, with one QStringList.
QStringList keysOf(const TqvMemIniFile &ini, const QString &section)
{
    TStringList keys;
    ini.ReadSection(section, &keys);
    return keys.Lines();
}
} // namespace

TEST(MemIni, ParsesSectionsKeysAndComments)
{
    TqvMemIniFile ini;
    // The lines cover a key before any header, a comment, a blank line, a value that holds '=', a
    // key without '=', an unclosed header and padded text; the checks below pin how each one is
    // parsed.
    ini.SetStrings({"lost=before any header", "[OPTIONS]", "Delimiter=~!@#", "; comment", "", "a=b=c", "bare",
                    "[broken", " spaced = value "});
    // Section and key lookups ignore case, so 'options' and 'DELIMITER' find the 'OPTIONS' section
    // and its 'Delimiter' key.
    EXPECT_EQ(ini.ReadString("options", "DELIMITER", "?"), "~!@#");
    // Only the first '=' splits a line: 'a=b=c' gives key 'a' with value 'b=c'.
    EXPECT_EQ(ini.ReadString("OPTIONS", "a", "?"), "b=c");
    // A line without '=' is still a key, with an empty value rather than a missing one.
    EXPECT_TRUE(ini.ValueExists("OPTIONS", "bare"));
    EXPECT_EQ(ini.ReadString("OPTIONS", "bare", "?"), "");
    EXPECT_TRUE(ini.ValueExists("OPTIONS", "[broken"));               // no closing bracket: a key
    EXPECT_EQ(ini.ReadString("OPTIONS", " spaced ", "?"), " value "); // nothing is trimmed
    // A key above the first header belongs to no section, so reading it returns the default.
    EXPECT_EQ(ini.ReadString("OPTIONS", "lost", "?"), "?");
    EXPECT_EQ(ini.ReadString("missing", "a", "default"), "default");
}

TEST(MemIni, RepeatedSectionHeaderKeepsBothSetsOfKeys)
{
    TqvMemIniFile ini;
    // '[strings]' reopens the earlier 'Strings' section despite its case, so both blocks' keys end
    // up in one section, x before y.
    ini.SetStrings({"[Strings]", "x=1", "[Other]", "o=2", "[strings]", "y=3"});
    EXPECT_EQ(keysOf(ini, "Strings"), (QStringList{"x", "y"}));
    EXPECT_EQ(ini.ReadString("Strings", "y", ""), "3");
}

TEST(MemIni, LinesComeOutSortedWithoutRegardToCase)
{
    TqvMemIniFile ini;
    ini.WriteString("b", "z", "1");
    ini.WriteString("A", "y", "2");
    ini.WriteString("A", "X", "3");
    ini.WriteString("A", "y", "4"); // replaces
    // Output sorts sections and keys without regard to case ('A' before 'b', 'X' before 'y') and
    // closes each section with a blank line; writing 'y' again replaced its value instead of
    // adding a line.
    EXPECT_EQ(ini.GetStrings(), (QStringList{"[A]", "X=3", "y=4", "", "[b]", "z=1", ""}));
    TStringList values;
    // ReadSectionValues yields only the values, in the sorted key order: X=3 then y=4 give 3, 4.
    ini.ReadSectionValues("A", &values);
    EXPECT_EQ(values.Lines(), (QStringList{"3", "4"}));
    TStringList sections;
    ini.ReadSections(&sections);
    EXPECT_EQ(sections.Lines(), (QStringList{"A", "b"}));
}

TEST(MemIni, WritingAKeyThatHoldsEqualsIsRefused)
{
    TqvMemIniFile ini;
    // Reading splits at the first '=', so key 'a=b' would come back as 'a'; WriteString throws
    // instead, and the section is not created.
    EXPECT_THROW(ini.WriteString("S", "a=b", "v"), EIniFileError);
    EXPECT_FALSE(ini.SectionExists("S"));
}

TEST(MemIni, TypedReads)
{
    TqvMemIniFile ini;
    // ReadInteger reads '0x1F' as 31 and '$10' as 16, and accepts a signed decimal; '0x' alone,
    // 'abc' and a missing key all give the default 7.
    ini.SetStrings({"[T]", "hex=0x1F", "bare=0x", "text=abc", "two=2", "zero=0", "dec=-12", "big=$10"});
    struct Case
    {
        const char *key;
        int expected;
    } ints[] = {{"hex", 31}, {"bare", 7}, {"text", 7}, {"dec", -12}, {"big", 16}, {"missing", 7}};
    for (const auto &c : ints) EXPECT_EQ(ini.ReadInteger("T", c.key, 7), c.expected) << c.key;
    // '2' reads as true and '0' as false; a missing key returns the default given.
    EXPECT_TRUE(ini.ReadBool("T", "two", false));
    EXPECT_FALSE(ini.ReadBool("T", "zero", true));
    EXPECT_TRUE(ini.ReadBool("T", "missing", true));
    // WriteBool stores true as the text '1'.
    ini.WriteBool("T", "flag", true);
    EXPECT_EQ(ini.ReadString("T", "flag", ""), "1");
    ini.WriteFloat("T", "f", 2.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "f", 0), 2.5);
    // Text that does not parse as a number makes ReadFloat, and ReadDate below, return the
    // default.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "text", -1), -1);
    ini.WriteDate("T", "d", TDateTime(45000));
    EXPECT_DOUBLE_EQ(ini.ReadDate("T", "d", 0), 45000);
    EXPECT_DOUBLE_EQ(ini.ReadDate("T", "text", 1), 1);
}

TEST(MemIni, SectionsWithoutKeysDoNotExist)
{
    TqvMemIniFile ini;
    // AddSection alone gives a section that SectionExists does not report; a key with an empty
    // value makes it exist, and deleting that last key, named here in another case, removes it
    // again.
    ini.AddSection("Empty");
    EXPECT_FALSE(ini.SectionExists("Empty"));
    ini.WriteString("Full", "k", "");
    EXPECT_TRUE(ini.SectionExists("full"));
    ini.DeleteKey("Full", "K");
    EXPECT_FALSE(ini.SectionExists("Full"));
}

TEST(MemIni, DeleteValueInDelimitedSection)
{
    TqvMemIniFile ini;
    ini.WriteString("Strings", "F.IDS_0", "a~!@#b~!@#c~!@#");
    // Index 1 is the second item of the '~!@#'-delimited value: 'a', 'b', 'c' becomes 'a', 'c',
    // keeping the trailing delimiter.
    ini.DeleteValueInDelimitedSection("Strings", "~!@#", 1);
    EXPECT_EQ(ini.ReadString("Strings", "F.IDS_0", ""), "a~!@#c~!@#");
}

TEST(MemIni, FileRoundTripWithByteOrderMark)
{
    const QString path = TestSupport::NewTempDir() + "/t.qvl";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes start with a UTF-8 byte order mark followed by an empty line and use CRLF line
        // ends; neither may hide the first header or spoil the non-ASCII value.
        f.write("\xEF\xBB\xBF\r\n[Language names - for internal use only!]\r\nLanguage_1=English\r\n"
                "Language_2=Deutsch\r\n\r\n[Strings]\r\nTForm.IDS_0=\xC3\x84nderung~!@#\r\n");
    }
    // The constructor with a path loads that file at once.
    TqvMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Language names - for internal use only!", "Language_2", ""), "Deutsch");
    EXPECT_EQ(ini.ReadString("Strings", "TForm.IDS_0", ""), QStringLiteral("Änderung~!@#"));

    ini.WriteString("Strings", "TForm.IDS_1", QStringLiteral("Отмена"));
    // UpdateFile writes the store back to its file; loading it into a second store must give the
    // same lines, including the Cyrillic value.
    ini.UpdateFile();
    TqvMemIniFile again(path);
    EXPECT_EQ(again.GetStrings(), ini.GetStrings());

    // An empty file leaves the store as it was; a missing one empties it.
    const QString empty = TestSupport::NewTempDir() + "/empty.qvl";
    // The temporary QFile creates a zero-byte file and closes it when destroyed at the end of the
    // statement.
    QFile(empty).open(QIODevice::WriteOnly);
    // Rename with true points the store at the other file and reloads from it.
    again.Rename(empty, true);
    EXPECT_EQ(again.ReadString("Strings", "TForm.IDS_1", ""), QStringLiteral("Отмена"));
    again.Rename(empty + ".missing", true);
    EXPECT_TRUE(again.GetStrings().isEmpty());
}

TEST(MemIni, StreamsReadFromTheCurrentPosition)
{
    QByteArray data = "skip[S]\nk=v\n";
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Seeking past 'skip' leaves the buffer at '[S]'; the load must start there, or 'skip[S]'
    // would not read as a header.
    buffer.seek(4);
    TqvMemIniFile ini;
    ini.LoadFromStream(&buffer);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
}
