// The scenario document: the ".vlproj" layout, loading rules, the version check,
// the tooltip list's ownership, atomic saves and the playback log.
#include "TestSupport.h"
#include "TestToolTip.h"
#include "project/_VeltoraDesignProject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {
// Fixture shared by every test: SetUp registers the test tooltip kinds, and the static helpers
// build, parse, read and write project XML.
struct ProjectTest : ::testing::Test
{
    // Registration runs before each test so the "Test Kind" and "Other Test Kind" Type attributes
    // resolve on load; an unresolved kind is skipped, as the mixed case below shows.
    void SetUp() override { RegisterTestToolTipKinds(); }
    // EXPECT rather than ASSERT because gtest's ASSERT cannot return a value; on bad XML the
    // returned document is empty and later element lookups yield null elements.
    static QDomDocument parse(const QString &xml)
    {
        QDomDocument doc;
        EXPECT_TRUE(doc.setContent(xml));
        return doc;
    }
    // A file that cannot be opened reads as an empty string, so comparing against "" cannot tell a
    // missing file from an empty one.
    static QString readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // ASSERT_TRUE in a void helper only returns from the helper, so a failed open ends the
    // writing, not the test.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Minimal project holding one "Test Kind" element named A; the root tag is a parameter so
    // root-name matching can be tested.
    static QString projectWithVersion(const QString &version, const QString &root = "Veltora_Project")
    {
        return QString("<?xml version=\"1.0\"?><%1><Properties><Version>%2</Version></Properties>"
                       "<Elements><IntroElement Type=\"Test Kind\" Name=\"A\"/></Elements></%1>")
                .arg(root, version);
    }
};
} // namespace

TEST_F(ProjectTest, FileLayoutElementByElement)
{
    TVeltoraDesignProject project;
    project.SetProjectName("Edited");
    auto *tip = static_cast<TTestToolTip *>(project.AddTip(TipClassOf<TTestToolTip>()));
    tip->SetName("TestTip1");
    project.AddTip(TipClassOf<TOtherTestToolTip>())->SetName("TestTip2");
    // The argument is the name written into the file's ProjectName property, not the object's own
    // name.
    const QString xml = project.SaveToXML("Saved As");
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    const QDomDocument doc = parse(xml);
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), "Veltora_Project");

    QStringList props;
    const QDomElement properties = root.firstChildElement("Properties");
    // Tags are collected in document order, so the comparison also checks order; the expected list
    // is alphabetical, spelling of ScaleTootipSizes included.
    for (QDomElement e = properties.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) props << e.tagName();
    EXPECT_EQ(props, QStringList({"LogSettings", "OriginalScale", "OriginalScreenSize", "PlayOnTop", "ProjectAudio",
                                  "ProjectName", "ScaleTootipSizes", "Version"}));
    EXPECT_EQ(properties.firstChildElement("LogSettings").attribute("Type"), "TLoggingSettings");
    EXPECT_EQ(properties.firstChildElement("OriginalScreenSize").attribute("Type"), "TBounds");
    EXPECT_EQ(properties.firstChildElement("ProjectAudio").attribute("Type"), "TToolTipAudio");
    EXPECT_EQ(properties.firstChildElement("ProjectName").text(), "Saved As");
    EXPECT_EQ(properties.firstChildElement("Version").text(), "1.1.0.0");
    EXPECT_EQ(project.ProjectName(), "Edited"); // saving never renames the object

    QStringList kinds;
    const QDomElement elements = root.firstChildElement("Elements");
    EXPECT_EQ(elements.previousSiblingElement().tagName(), "Properties");
    // Each entry is tag:Type:Name; the Type is the registered kind name, not the C++ class name.
    for (QDomElement e = elements.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        kinds << e.tagName() + ":" + e.attribute("Type") + ":" + e.attribute("Name");
    EXPECT_EQ(kinds, QStringList({"IntroElement:Test Kind:TestTip1", "IntroElement:Other Test Kind:TestTip2"}));
}

TEST_F(ProjectTest, EmptyProjectRoundTripsThroughAFile)
{
    // The leading "?" and the ".vlproj" suffix are stripped to give ProjectName, while the inner
    // dot stays: "?My.Tour.vlproj" becomes "My.Tour".
    const QString path = TestSupport::NewTempDir() + "/?My.Tour.vlproj";
    TVeltoraDesignProject project;
    project.SetPlayOnTop(true);
    project.LogSettings()->SetLogTiming(TLogTiming::UseDateAndTime);
    project.SaveToXMLFile(path);
    const QDomElement root = parse(readFile(path)).documentElement();
    // An empty project still writes an Elements element, just with no children.
    EXPECT_FALSE(root.firstChildElement("Elements").isNull());
    EXPECT_FALSE(root.firstChildElement("Elements").hasChildNodes());
    EXPECT_EQ(root.firstChildElement("Properties").firstChildElement("ProjectName").text(), "My.Tour");

    TVeltoraDesignProject back;
    // The second argument turns the load splash on and the third accepts newer versions, as the
    // splash and version tests below show; both are off here.
    EXPECT_TRUE(back.LoadFromXMLFile(path, false, false));
    EXPECT_EQ(back.GetTipsCount(), 0);
    EXPECT_TRUE(back.PlayOnTop());
    EXPECT_EQ(back.LogSettings()->LogTiming(), TLogTiming::UseDateAndTime);
    EXPECT_EQ(back.ProjectName(), "My.Tour");
}

TEST_F(ProjectTest, TooltipsRoundTripInOrderWithTheirProperties)
{
    TVeltoraDesignProject project;
    auto *a = static_cast<TTestToolTip *>(project.AddTip(TipClassOf<TTestToolTip>()));
    a->SetName("First");
    a->SetAutoCloseSecs(3);
    a->SetTipPointerLeft(-40);
    a->SetAllowedPointerPositions({TTipPointerPosition::Top, TTipPointerPosition::BottomRight});
    // The CRLF splits the text, so it comes back as two Lines rather than one string.
    a->AudioContent()->TextToSpeechContent()->SetText("Hello\r\nthere");
    a->TargetWindowInfo()->SetTopWindowTitle("Editor");
    a->TargetWindowInfo()->OriginalWindowRect()->SetRect(QRectF(QPointF(10, 20), QPointF(300, 400)));
    a->Animation()->SetAnimationType(TTipAnimation::GrowFromTipPoint);
    a->LabelDescription->SetText("Click here");
    auto *b = project.AddTip(TipClassOf<TOtherTestToolTip>());
    b->SetName("Second");
    b->SetTooltipName("two");

    TVeltoraDesignProject back;
    ASSERT_TRUE(back.LoadFromXML(project.SaveToXML("P"), false, false));
    ASSERT_EQ(back.GetTipsCount(), 2);
    auto *ra = qobject_cast<TTestToolTip *>(back.GetTips(0));
    ASSERT_TRUE(ra);
    EXPECT_STREQ(back.GetTips(1)->metaObject()->className(), "TOtherTestToolTip");
    EXPECT_EQ(ra->Name(), "First");
    // The ID is read from the file, not regenerated on load.
    EXPECT_EQ(ra->TooltipID(), a->TooltipID());
    EXPECT_EQ(ra->AutoCloseSecs(), 3);
    EXPECT_EQ(ra->TipPointerLeft(), -40);
    EXPECT_EQ(ra->AllowedPointerPositions(), a->AllowedPointerPositions());
    EXPECT_EQ(ra->AudioContent()->TextToSpeechContent()->Lines(), QStringList({"Hello", "there"}));
    EXPECT_EQ(ra->TargetWindowInfo()->TopWindowTitle(), "Editor");
    // Exact float comparison holds because 400 is representable exactly.
    EXPECT_EQ(ra->TargetWindowInfo()->OriginalWindowRect()->Bottom(), 400.0f);
    EXPECT_EQ(ra->Animation()->AnimationType(), TTipAnimation::GrowFromTipPoint);
    EXPECT_EQ(ra->LabelDescription->Text(), "Click here");
    EXPECT_EQ(back.GetTips(1)->TooltipName(), "two");
    // Loaded tooltips are parented to the project object that loaded them.
    EXPECT_EQ(back.GetTips(0)->parent(), &back);
}

TEST_F(ProjectTest, RootNameAndUnknownKindsAndVersions)
{
    TVeltoraDesignProject project;
    project.AddTip(TipClassOf<TTestToolTip>());
    // The root tag matches case-insensitively, and the load replaces the existing tooltip rather
    // than appending: one before, one in the file, one after.
    EXPECT_TRUE(project.LoadFromXML(projectWithVersion("1.1", "VELTORA_project"), false, false));
    EXPECT_EQ(project.GetTipsCount(), 1);

    TVeltoraDesignProject other;
    other.AddTip(TipClassOf<TTestToolTip>());
    // A foreign root makes the load return false before the existing list is touched.
    EXPECT_FALSE(other.LoadFromXML(projectWithVersion("1.1", "Some_Project"), false, false));
    EXPECT_EQ(other.GetTipsCount(), 1); // left alone

    // Of four candidates only A and D load: B has an unknown kind, Other is not an IntroElement, C
    // has no Type, and D's kind matches despite its case; no Properties element is needed.
    const QString mixed = "<Veltora_Project><Elements><IntroElement Type=\"Test Kind\" Name=\"A\"/>"
                          "<IntroElement Type=\"Unknown Kind\" Name=\"B\"/><Other/><IntroElement Name=\"C\"/>"
                          "<IntroElement Type=\"other test kind\" Name=\"D\"/></Elements></Veltora_Project>";
    TVeltoraDesignProject p;
    ASSERT_TRUE(p.LoadFromXML(mixed, false, false));
    ASSERT_EQ(p.GetTipsCount(), 2);
    EXPECT_EQ(p.GetTips(0)->Name(), "A");
    EXPECT_EQ(p.GetTips(1)->Name(), "D");

    for (const char *ok : {"1.0.9.9", "1.1", "1.1.0.0"}) {
        TVeltoraDesignProject v;
        EXPECT_TRUE(v.LoadFromXML(projectWithVersion(ok), false, false)) << ok;
        EXPECT_EQ(v.Version(), ok);
    }
    // A newer version throws before any element is added; passing true as the third argument loads
    // the same text.
    for (const char *newer : {"1.1.0.1", "1.2"}) {
        TVeltoraDesignProject v;
        try {
            v.LoadFromXML(projectWithVersion(newer), false, false);
            ADD_FAILURE() << newer;
        } catch (const EVeltoraProjectVersionError &e) {
            EXPECT_EQ(e.Message(), "The version of the project is newer than the supported version! Please update "
                                   "your software to a newer version to use this project.");
        }
        EXPECT_EQ(v.GetTipsCount(), 0);
        EXPECT_TRUE(v.LoadFromXML(projectWithVersion(newer), false, true));
        EXPECT_EQ(v.GetTipsCount(), 1);
    }
    TVeltoraDesignProject bad;
    // A non-numeric version part throws a conversion error, not a version error.
    EXPECT_THROW(bad.LoadFromXML(projectWithVersion("1.x"), false, false), EConvertError);
}

TEST_F(ProjectTest, UnparsableTextChangesNothingAndSplashIsHidden)
{
    QStringList calls;
    // Splash callbacks in order: show with text, position and maximum, step with position, and
    // hide.
    SetProjectLoadSplash({[&](const QString &, int pos, int max) { calls << QString("show %1/%2").arg(pos).arg(max); },
                          [&](int pos) { calls << QString("step %1").arg(pos); }, [&] { calls << "hide"; }});
    TVeltoraDesignProject p;
    p.AddTip(TipClassOf<TTestToolTip>());
    // Parse failure throws, keeps the existing tooltip, and still hides the splash shown at 0 of
    // 1.
    EXPECT_THROW(p.LoadFromXML("<Veltora_Project><Elements>", true, false), EVeltoraXMLDocError);
    EXPECT_EQ(p.GetTipsCount(), 1);
    EXPECT_EQ(calls, QStringList({"show 0/1", "hide"}));

    calls.clear();
    ASSERT_TRUE(p.LoadFromXML(projectWithVersion("1.1"), true, false));
    // After parsing at 0/1, the splash is shown again with maximum elements plus one, here 1+1=2,
    // then stepped to 2 before hiding.
    EXPECT_EQ(calls, QStringList({"show 0/1", "show 0/2", "step 1", "step 2", "hide"}));
    // Clearing the callbacks stops later loads from calling lambdas that capture this test's dead
    // locals.
    SetProjectLoadSplash({});
}

// A 3 MB project file read under the splash: between the first show and the one that
// counts the tooltips, the splash is told how far reading and then parsing have come,
// growing to the end. The file cut short stops the telling short of the end; the splash
// is hidden and the project unchanged. A project text counts its bytes once, parsed.
TEST_F(ProjectTest, ReadingTellsTheSplashHowFarItHasCome)
{
    // Bytes are built directly so the file can be written whole and then cut.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Veltora_Project><Elements>\n";
    // Kinds this program lacks are passed over: the file is big, its load quick.
    int elements = 1;
    // Stops once the text reaches 3 MiB; elements ends one past the last unknown number, which
    // equals the total element count once the known element is added.
    for (; xml.size() < 3 * 1024 * 1024; ++elements)
        xml += "<IntroElement Type=\"Unknown Kind\" Name=\"U" + QByteArray::number(elements) +
               "\"><Properties><Header>Step</Header></Properties></IntroElement>\n";
    xml += "<IntroElement Type=\"Test Kind\" Name=\"Known\"/></Elements></Veltora_Project>\n";
    const QString dir = TestSupport::NewTempDir();
    const QString whole = dir + "/whole.vlproj", cut = dir + "/cut.vlproj";
    writeFile(whole, xml);
    // Cutting at two thirds leaves open tags, so this copy cannot be parsed.
    writeFile(cut, xml.left(xml.size() * 2 / 3));

    QStringList calls;
    QList<qint64> done;
    qint64 total = -1;
    // The fourth callback reports bytes done and total; a total of -1 means nothing has been
    // reported yet.
    SetProjectLoadSplash({[&](const QString &, int pos, int max) { calls << QString("show %1/%2").arg(pos).arg(max); },
                          [&](int) {
                              // Consecutive step calls collapse into one entry, keeping the
                              // expected call list short however many elements there are.
                              if (calls.last() != "step") calls << "step";
                          },
                          [&] { calls << "hide"; },
                          [&](qint64 Done, qint64 Total) {
                              if (calls.last() != "reading") calls << "reading";
                              // Every report in one load must carry the same total.
                              EXPECT_TRUE(total < 0 || total == Total);
                              total = Total;
                              done << Done;
                          }});
    const auto grows = [&] {
        // Done must rise strictly from each report to the next.
        for (qsizetype i = 1; i < done.size(); ++i) EXPECT_GT(done[i], done[i - 1]) << i;
    };

    TVeltoraDesignProject p;
    ASSERT_TRUE(p.LoadFromXMLFile(whole, true, true));
    EXPECT_EQ(p.GetTipsCount(), 1);
    // The second show's maximum follows the same rule as before: total elements plus one.
    EXPECT_EQ(calls, QStringList({"show 0/1", "reading", QString("show 0/%1").arg(elements + 1), "step", "hide"}));
    grows();
    // Total is twice the file size because reading and parsing each count the file's bytes once.
    EXPECT_EQ(total, 2 * xml.size());
    EXPECT_EQ(done.last(), total);
    // Told all along both halves, not only at their ends.
    const auto told = [&](qint64 From, qint64 To) {
        return std::count_if(done.begin(), done.end(), [&](qint64 d) { return d > From && d < To; });
    };
    // At least 2 reports fall strictly inside the reading half and at least 8 inside the parsing
    // half, so progress comes during each half, not only at its end.
    EXPECT_GE(told(0, xml.size()), 2);
    EXPECT_GE(told(xml.size(), total), 8);

    calls.clear();
    done.clear();
    total = -1;
    // The cut file fails while parsing: no second show, progress stops short of the total, and the
    // tooltip from the whole file remains.
    EXPECT_THROW(p.LoadFromXMLFile(cut, true, true), EVeltoraXMLDocError);
    EXPECT_EQ(calls, QStringList({"show 0/1", "reading", "hide"}));
    grows();
    EXPECT_LT(done.last(), total);
    EXPECT_EQ(p.GetTipsCount(), 1);

    calls.clear();
    done.clear();
    total = -1;
    // Text passed directly is not read, so only parsing counts; this text is ASCII, so its size
    // equals the byte count.
    ASSERT_TRUE(p.LoadFromXML(QString::fromUtf8(xml), true, true));
    grows();
    EXPECT_EQ(total, xml.size());
    EXPECT_EQ(done.last(), total);
    SetProjectLoadSplash({});
}

TEST_F(ProjectTest, ListOwnershipDecidesWhatIsFreed)
{
    auto borrowed = std::make_unique<TTestToolTip>();
    // QPointer turns null when the object it tracks is deleted, which is how freeing is observed.
    QPointer<TBaseToolTipObject> owned;
    {
        TVeltoraDesignProject p;
        // A null tooltip is refused with -1; otherwise the return is the new list index.
        EXPECT_EQ(p.AddExistingTip(nullptr, true), -1);
        EXPECT_EQ(p.AddExistingTip(borrowed.get(), false), 0);
        owned = new TTestToolTip();
        EXPECT_EQ(p.AddExistingTip(owned, true), 1);
        // Deleting the borrowed entry removes it without freeing it, since it is used again below.
        p.Delete(0);
        EXPECT_EQ(p.GetTipsCount(), 1);
        p.AddExistingTip(borrowed.get(), false);
        // ClearTips frees the owned tooltip but only forgets the borrowed one.
        p.ClearTips();
        EXPECT_TRUE(owned.isNull());
        p.AddExistingTip(borrowed.get(), false);
    }
    EXPECT_EQ(borrowed->TooltipName(), ""); // still alive after the project is gone

    TVeltoraDesignProject p;
    auto *gone = new TTestToolTip();
    p.AddExistingTip(gone, false);
    // Deleting a borrowed tooltip elsewhere removes it from the list, leaving the count at zero.
    delete gone; // freed by its real owner: the list forgets it
    EXPECT_EQ(p.GetTipsCount(), 0);
}

TEST_F(ProjectTest, AnAdoptedTooltipNamedLikeAnotherTakesTheLowestFreeNumberOfItsStem)
{
    TVeltoraDesignProject p;
    for (const char *name : {"IntroTip1", "IntroTip2", "Welcome", "Step7"})
        p.AddTip(TipClassOf<TTestToolTip>())->SetName(QString::fromLatin1(name));
    struct Case
    {
        // Owned is the name after AdoptTip, and Listed the name after a borrowed AddExistingTip,
        // which never renames.
        const char *Name, *Owned, *Listed; // Listed: the name after a borrowed listing
    } cases[] = {
            {"", "", ""},
            {"Other", "Other", "Other"},
            {"introtip1", "introtip3", "introtip1"},
            {"IntroTip2", "IntroTip4", "IntroTip2"}, // IntroTip3 was taken just before
            {"Welcome", "Welcome1", "Welcome"},
            {"Step7", "Step1", "Step7"},
    };
    // Adopted tooltips stay in the project, so each case sees the names earlier cases took.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        auto listed = std::make_unique<TTestToolTip>();
        listed->SetName(QString::fromLatin1(c.Name));
        p.AddExistingTip(listed.get(), false);
        // A clash is checked case-insensitively against every listed name; an empty name never
        // counts as a clash.
        EXPECT_EQ(listed->Name(), c.Listed);
        // The borrowed entry is removed before its unique_ptr frees it at the end of the
        // iteration.
        p.DeleteTip(listed.get());
        auto *owned = new TTestToolTip();
        owned->SetName(QString::fromLatin1(c.Name));
        p.AdoptTip(owned);
        // Worked cases: "introtip1" clashes, numbers 1 and 2 are taken, so it becomes introtip3;
        // "Step7" keeps the stem Step and takes 1, the lowest free; "Welcome" has no number and
        // becomes Welcome1.
        EXPECT_EQ(owned->Name(), c.Owned);
        EXPECT_EQ(owned->Owner(), &p);
    }
    // The file readers' way in refuses a taken name.
    auto taken = std::make_unique<TTestToolTip>();
    taken->SetName(QStringLiteral("Welcome"));
    // With ownership requested, a taken name throws instead of renaming, and the tooltip is not
    // adopted, so its unique_ptr still frees it.
    EXPECT_THROW(p.AddExistingTip(taken.get(), true), EComponentError);
    EXPECT_EQ(taken->Owner(), nullptr);
}

TEST_F(ProjectTest, ListOperations)
{
    TVeltoraDesignProject p;
    auto *a = p.AddTip(TipClassOf<TTestToolTip>());
    auto *b = p.AddTip(TipClassOf<TTestToolTip>());
    // Inserting at 0 gives c, a, b; moving 0 to 2 then gives a, b, c.
    auto *c = p.InsertTip(0, TipClassOf<TTestToolTip>());
    EXPECT_EQ(p.IndexOfTip(c), 0);
    p.MoveTip(0, 2);
    EXPECT_EQ(p.GetTips(2), c);
    p.DeleteTip(a);
    EXPECT_EQ(p.IndexOfTip(a), -1);
    // Deleting a tooltip that is not listed leaves b and c in place.
    p.DeleteTip(a); // not listed: nothing
    EXPECT_EQ(p.GetTipsCount(), 2);
    EXPECT_EQ(p.GetTips(0), b);
    // With adjustment on, the value shifts by the width difference: 1800 + (2560 − 1920) = 2440,
    // keeping its 120 from the right edge; with it off, 1800 comes back unchanged.
    EXPECT_EQ(TVeltoraDesignProject::GetUpdatedPositionValue(1800, 1920, 2560, true), 2440);
    EXPECT_EQ(TVeltoraDesignProject::GetUpdatedPositionValue(1800, 1920, 2560, false), 1800);
}

TEST_F(ProjectTest, FailedSaveKeepsThePreviousFile)
{
    const QString dir = TestSupport::NewTempDir();
    const QString path = dir + "/tour.vlproj";
    TVeltoraDesignProject p;
    p.SetProjectName("first");
    p.SaveToXMLFile(path);
    const QString before = readFile(path);
    p.SetProjectName("second");
    // A write that stops half-way (a full disk): the file size limit cuts the new file short.
    TestSupport::WithFileSizeLimit(64, [&] { EXPECT_THROW(p.SaveToXMLFile(path), EFileError); });
    // The earlier content survives, and no temporary file remains beside it.
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"tour.vlproj"}); // no leftover temporary file
}

TEST_F(ProjectTest, FileHelpers)
{
    // The directory, a leading "?" and a ".vlproj" suffix are removed; the suffix match is
    // case-sensitive, while IsOurFile matches the extension case-insensitively.
    EXPECT_EQ(GetFriendlyProjectNameByFileName("/some/dir/?My.Tour.vlproj"), "My.Tour");
    EXPECT_EQ(GetFriendlyProjectNameByFileName("?Noname.vlproj"), "Noname");
    EXPECT_EQ(GetFriendlyProjectNameByFileName("x.VLPROJ"), "x.VLPROJ"); // removal is case-sensitive
    EXPECT_TRUE(IsOurFile("/a/b.VLPROJ"));
    EXPECT_FALSE(IsOurFile("/a/b.vlplay"));
    const QString dir = TestSupport::NewTempDir();
    // Empty data creates no file at all.
    CreatePlayFile(QByteArray(), dir + "/none.vlplay");
    EXPECT_FALSE(QFile::exists(dir + "/none.vlplay"));
    CreatePlayFile("data", dir + "/x.vlplay");
    EXPECT_EQ(readFile(dir + "/x.vlplay"), "data");
    // A missing file gives a zero date value.
    EXPECT_EQ(GetModificationDateFromFile(dir + "/missing").Value, 0.0);
    EXPECT_GT(GetModificationDateFromFile(dir + "/x.vlplay").Value, 40000.0);
}

TEST_F(ProjectTest, PlaybackLogPrefixesAppendAndRewrite)
{
    const QString dir = TestSupport::NewTempDir();
    const QString log = dir + "/play.log";
    writeFile(log, "old line\n");
    // Each project is destroyed at the end of its block, so the next block's project opens the log
    // anew.
    auto makeProject = [&](TLogTiming timing, bool append) {
        auto p = std::make_unique<TVeltoraDesignProject>();
        p->LogSettings()->SetEnableLogging(true);
        p->LogSettings()->SetFileName(log);
        p->LogSettings()->SetLogTiming(timing);
        p->LogSettings()->SetAppendToLog(append);
        return p;
    };
    {
        auto p = makeProject(TLogTiming::None, false);
        p->AddLogEntry("first");
        // CR, LF and the BEL control character are removed rather than replaced, giving
        // "secondwith break".
        p->AddLogEntry(QString("second\r\nwith") + QChar(7) + " break");
    }
    // With append off, the first entry of a new project truncates the old line.
    EXPECT_EQ(readFile(log), "first\nsecondwith break\n"); // a new project starts the log anew
    {
        auto p = makeProject(TLogTiming::UseTimeOnly, true);
        p->AddLogEntry("timed");
    }
    {
        auto p = makeProject(TLogTiming::UseDateAndTime, true);
        p->AddLogEntry("dated");
    }
    const QStringList lines = readFile(log).split('\n', Qt::SkipEmptyParts);
    // Lines are first, secondwith break, timed and dated: the two appending projects kept what
    // came before.
    ASSERT_EQ(lines.size(), 4);
    // Time-only entries start with a clock time before ": "; date-and-time entries have more text,
    // then a space, before the time.
    EXPECT_TRUE(QRegularExpression("^\\d{1,2}.\\d\\d.\\d\\d.*: timed$").match(lines[2]).hasMatch())
            << lines[2].toStdString();
    EXPECT_TRUE(QRegularExpression("^.+ \\d{1,2}.\\d\\d.\\d\\d.*: dated$").match(lines[3]).hasMatch())
            << lines[3].toStdString();

    auto disabled = makeProject(TLogTiming::None, true);
    disabled->LogSettings()->SetEnableLogging(false);
    disabled->AddLogEntry("never");
    // With logging disabled nothing is written, even with append on.
    EXPECT_FALSE(readFile(log).contains("never"));
}

TEST_F(ProjectTest, PlayedFileLogsOnlyToRegularLogFilesInsideItsFolder)
{
    const QString base = TestSupport::NewTempDir();
    const QString played = base + "/played";
    QDir().mkpath(played + "/logs");
    QDir().mkpath(played + "/dir.log");
    writeFile(played + "/precious.txt", "precious");
    writeFile(played + "/tour.vlplay", "playable");
    writeFile(played + "/old.log", "old\n");
    writeFile(base + "/outside.log", "outside");
    // Links, a folder named like a log, and a FIFO are the non-regular targets the restriction
    // must refuse.
    ASSERT_TRUE(QFile::link(base + "/outside.log", played + "/link.log"));
    ASSERT_TRUE(QFile::link(base, played + "/up"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(played + "/pipe.log").constData(), 0600), 0);
    struct Case
    {
        QString name;
        bool append;
        QString written;
    };
    const Case cases[] = {
            {"tour.log", false, played + "/tour.log"},
            {"logs/run.log", false, played + "/logs/run.log"},
            {"old.log", true, played + "/old.log"},
            {"precious.txt", false, ""},   // not a log: an existing file would be truncated
            {"tour.vlplay", true, ""},     // the played file itself
            {"link.log", false, ""},       // a symlink to a file outside
            {"up/outside.log", false, ""}, // a symlinked folder on the way
            {"dir.log", false, ""},        // a folder
            {"pipe.log", false, ""},       // no regular file: refused at once, no reader awaited
            {base + "/outside.log", false, ""},
            {"../escape.log", false, ""},
            {"logs/../../escape2.log", false, ""},
    };
    for (const Case &c : cases) {
        TVeltoraDesignProject p;
        p.PlayingFileLocation = played;
        p.RestrictLogToPlayingFolder = true;
        p.LogSettings()->SetEnableLogging(true);
        p.LogSettings()->SetAppendToLog(c.append);
        p.LogSettings()->SetFileName(c.name);
        // Under RestrictLogToPlayingFolder a refused target is skipped without throwing.
        EXPECT_NO_THROW(p.AddLogEntry("entry")) << c.name.toStdString();
        p.AddLogEntry("second");
        if (!c.written.isEmpty()) EXPECT_TRUE(readFile(c.written).endsWith("entry\nsecond\n")) << c.name.toStdString();
    }
    EXPECT_EQ(readFile(played + "/tour.log"), "entry\nsecond\n");
    // Append kept old.log's earlier line before the new entries.
    EXPECT_EQ(readFile(played + "/old.log"), "old\nentry\nsecond\n");
    EXPECT_EQ(readFile(played + "/precious.txt"), "precious");
    EXPECT_EQ(readFile(played + "/tour.vlplay"), "playable");
    EXPECT_EQ(readFile(base + "/outside.log"), "outside");
    EXPECT_TRUE(QFileInfo(played + "/link.log").isSymLink());
    EXPECT_TRUE(QFileInfo(played + "/dir.log").isDir());
    EXPECT_FALSE(QFile::exists(base + "/escape.log"));
    EXPECT_FALSE(QFile::exists(base + "/escape2.log"));

    // The author's own project writes where its author chose, also outside and as any name.
    TVeltoraDesignProject own;
    own.LogSettings()->SetEnableLogging(true);
    own.LogSettings()->SetFileName(base + "/own.txt");
    own.AddLogEntry("mine");
    EXPECT_EQ(readFile(base + "/own.txt"), "mine\n");

    // The studio playing its own project: anywhere, but only a regular ".log" file reached
    // without a link; a relative name belongs to the project's folder.
    struct StudioCase
    {
        QString name;
        bool refused;
    };
    // Under RestrictLogToLogFiles absolute paths anywhere are allowed, but non-.log names, links,
    // folders and FIFOs are refused.
    const StudioCase studioCases[] = {
            {base + "/studio.log", false}, {"relative.log", false},     {base + "/own.txt", true},
            {played + "/link.log", true},  {played + "/dir.log", true}, {played + "/pipe.log", true},
    };
    for (const StudioCase &c : studioCases) {
        TVeltoraDesignProject p;
        p.PlayingFileLocation = played;
        p.RestrictLogToLogFiles = true;
        p.LogSettings()->SetEnableLogging(true);
        // Relative to the project, a relative name resolves against PlayingFileLocation, so
        // relative.log lands in played.
        p.LogSettings()->SetRelativeToProject(true);
        p.LogSettings()->SetFileName(c.name);
        if (c.refused) {
            EXPECT_THROW(p.AddLogEntry("studio"), EFileError) << c.name.toStdString();
            // The refusal throws only on the first entry; later entries are dropped quietly.
            EXPECT_NO_THROW(p.AddLogEntry("again")) << c.name.toStdString(); // said once
        } else {
            EXPECT_NO_THROW(p.AddLogEntry("studio")) << c.name.toStdString();
        }
    }
    EXPECT_EQ(readFile(base + "/studio.log"), "studio\n");
    EXPECT_EQ(readFile(played + "/relative.log"), "studio\n");
    EXPECT_EQ(readFile(base + "/own.txt"), "mine\n");
    EXPECT_EQ(readFile(base + "/outside.log"), "outside");

    TVeltoraDesignProject unwritable;
    unwritable.LogSettings()->SetEnableLogging(true);
    unwritable.LogSettings()->SetFileName(base + "/no/such/dir/x.log");
    // An unrestricted project whose log cannot be created throws EFileError.
    EXPECT_THROW(unwritable.AddLogEntry("x"), EFileError);
}
