// The player format: the project as a component text with its tooltips in
// "ZOurTipsCount" and "ZZOurDFMData". Round trips for every registered kind and for
// awkward texts, layouts the writer never makes, corrupt texts, and the corpus of
// texts that once troubled the reader.
#include "ScriptedToolTip.h"
#include "TestSupport.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "rtl/ComponentStream.h"
#include "tooltips/_IntroPlayerToolTipRTFChatBalloon.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace {
// The line the tooltip blocks use around each window text; block() puts one after the tooltip's
// object text and one after the window text, each ending in CRLF.
const QString Separator = QStringLiteral("~!@#$%^&\r\n");

// SetUp registers the engine's classes and the scripted test kind before every test, so the reader
// can find each kind by its registered name.
struct PlayerFormatTest : ::testing::Test
{
    void SetUp() override
    {
        RegisterVeltoraEngineClasses();
        RegisterScriptedToolTipKind();
    }

    // Writes the project into an in-memory buffer and decodes the bytes as UTF-8, so tests can
    // search and edit the player text as a string.
    static QString write(TVeltoraDesignProject &project)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        project.WriteToPlayerFormatStream(&buffer);
        return QString::fromUtf8(buffer.data());
    }
    // Encodes the text back to UTF-8 and reads it through a read-only buffer; any exception from
    // the reader reaches the calling test.
    static void read(TVeltoraDesignProject &project, const QString &text)
    {
        QByteArray bytes = text.toUtf8();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        project.ReadFromPlayerFormatStream(&buffer);
    }
    // Registered name of each tooltip's class, in project order, for comparing kinds after a round
    // trip.
    static QStringList kinds(const TVeltoraDesignProject &project)
    {
        QStringList names;
        for (int i = 0; i < project.GetTipsCount(); ++i)
            names << GlobalRegisteredIntroClasses().NameByClass(project.GetTips(i)->metaObject());
        return names;
    }
    // A project text holding only the two tooltip properties.
    static QString projectText(qint64 count, const QString &data)
    {
        // Builds the binary component stream by hand (signature, prefix, class name, empty object
        // name, the two properties, then the ends of the property and child lists) and converts it
        // to text, so a test can give any count and any data, including ones the writer never
        // produces.
        TWriter w;
        w.WriteSignature();
        w.WritePrefix(0, 0);
        w.WriteStr("TVeltoraDesignProject");
        w.WriteStr("");
        w.WriteStr("ZOurTipsCount");
        w.WriteInteger(count);
        w.WriteStr("ZZOurDFMData");
        w.WriteString(data);
        w.WriteListEnd();
        w.WriteListEnd();
        return ObjectBinaryToText(w.Data());
    }
    // One tooltip block as the writer makes it, by hand.
    static QString block(const QString &kind, const QString &id,
                         const QString &form = "object TCommonCustomForm\r\nend\r\n")
    {
        // Lines end in CRLF; with the default empty TCommonCustomForm a block holds eight lines:
        // class line, object, TooltipID, end, separator, two window lines, separator.
        return "TooltipClassName=" + kind + "\r\nobject " + id + ": TScriptedToolTip\r\n  TooltipID = '" + id +
               "'\r\nend\r\n" + Separator + form + Separator;
    }
    static QStringList ids(const TVeltoraDesignProject &project)
    {
        QStringList list;
        for (int i = 0; i < project.GetTipsCount(); ++i) list << project.GetTips(i)->TooltipID();
        return list;
    }
    // "" for equal texts, else their first differing line, readable in a failure.
    static std::string firstDifference(const QString &a, const QString &b)
    {
        const QStringList x = a.split('\n'), y = b.split('\n');
        for (qsizetype i = 0; i < qMax(x.size(), y.size()); ++i)
            if (x.value(i) != y.value(i))
                return QStringLiteral("line %1:\n  %2\n  %3").arg(i + 1).arg(x.value(i), y.value(i)).toStdString();
        return {};
    }
    // True only for printable ASCII 32..126 and LF; CR, tab, DEL and anything beyond ASCII make it
    // false.
    static bool pureAscii(const QString &text)
    {
        for (QChar c : text)
            if (c.unicode() > 126 || (c.unicode() < 32 && c != '\n')) return false;
        return true;
    }
};
} // namespace

TEST_F(PlayerFormatTest, EmptyProjectWritesNoTooltips)
{
    TVeltoraDesignProject project;
    const QString text = write(project);
    // An empty project still writes both tooltip properties: a count of 0 and an empty data
    // string.
    EXPECT_TRUE(text.contains("\n  ZOurTipsCount = 0\n  ZZOurDFMData = ''\n"));
    TVeltoraDesignProject back;
    read(back, text);
    EXPECT_EQ(back.GetTipsCount(), 0);
}

// Every registered kind, with texts in its window controls, reads back to a project
// that writes the same text again.
TEST_F(PlayerFormatTest, EveryRegisteredKindRoundTripsToTheSameText)
{
    TVeltoraDesignProject project;
    project.SetProjectName("Tour");
    project.SetScaleTootipSizes(true);
    project.SetOriginalScale(1.5f);
    project.LogSettings()->SetFileName("play.log");
    QStringList registered;
    for (int i = 0; i < GlobalRegisteredIntroClasses().Count(); ++i) {
        const TIntroTooltipClassRepositoryInfo &info = GlobalRegisteredIntroClasses().GetClassInfos(i);
        // Kinds marked NoIcon are left out, and registered keeps the friendly names in the order
        // the tips are added, which is the order kinds(back) must return.
        if (info.NoIcon) continue;
        registered << info.TipClassFriendlyName;
        TBaseToolTipObject *tip = project.AddTip(info.TipClass);
        tip->SetName(QStringLiteral("Tip%1").arg(i));
        tip->SetTipPointerLeft(100 + i);
        tip->SetUseTopRelativeToHeight(true);
        tip->SetTooltipName(info.TipClassFriendlyName + " 'tip'");
        TStringList controls;
        tip->GetControlsList(&controls);
        for (int c = 0; c < controls.Count(); ++c)
            tip->SetVisualControlText(qobject_cast<TControl *>(controls.Objects(c)), "Text of " + controls[c]);
    }
    // At least three kinds keep the round trip from covering a single block only.
    ASSERT_GE(registered.size(), 3);
    const QString text = write(project);

    TVeltoraDesignProject back;
    read(back, text);
    EXPECT_EQ(kinds(back), registered);
    EXPECT_EQ(back.ProjectName(), "Tour");
    EXPECT_EQ(back.OriginalScale(), 1.5f);
    // Writing the read project again must give the same text; on failure firstDifference shows the
    // first line that differs.
    EXPECT_EQ(firstDifference(write(back), text), "");
}

TEST_F(PlayerFormatTest, AwkwardTextsRoundTripAndTheTextStaysPlainAscii)
{
    // Quotes, accented, CJK and astral characters, each kind of line break, strings that look like
    // a marker, the separator, a class line or a whole block, a line over 700 characters, empty
    // and blank texts, and control characters with U+FFFF.
    const QString texts[] = {
            "It's ''quoted''",
            QString::fromUtf8("Grüße – 日本語 😀"),
            "one\r\ntwo\nthree\rfour",
            "-!- and !!",
            "~!@#$%^&",
            "TooltipClassName=Scripted Kind",
            "\r\n~!@#$%^&\r\nTooltipClassName=Test Kind\r\nobject X: TControl\r\nend\r\n",
            QString(700, 'x') + "\n" + QString(65, 'y'),
            "",
            "   ",
            QString("\t\x01\x7f") + QChar(0xFFFF),
    };
    for (const QString &t : texts) {
        SCOPED_TRACE(t.left(40).toStdString());
        TVeltoraDesignProject project;
        project.SetProjectName(t);
        // Each text goes into the project name, a scripted tip's name, description and notes, and
        // the name of a second tip of another kind.
        auto *tip = static_cast<TScriptedToolTip *>(project.AddTip(TipClassOf<TScriptedToolTip>()));
        tip->SetTooltipName(t);
        tip->LabelDescription->SetText(t);
        tip->Notes()->Add(t);
        project.AddTip(TipClassOf<TTestToolTip>())->SetTooltipName(t);
        const QString text = write(project);
        // The whole text, separators included, must be printable ASCII with no "!" anywhere, so
        // every "!" has to be written in some other form.
        EXPECT_TRUE(pureAscii(text));
        EXPECT_FALSE(text.contains("!")) << "a \"-!-\" marker could end the text";

        TVeltoraDesignProject back;
        read(back, text);
        // Asserted because the casts below take tip 0 as the scripted one.
        ASSERT_EQ(kinds(back), QStringList({"Scripted Kind", "Test Kind"}));
        auto *backTip = static_cast<TScriptedToolTip *>(back.GetTips(0));
        EXPECT_EQ(back.ProjectName(), t);
        EXPECT_EQ(backTip->TooltipName(), t);
        EXPECT_EQ(backTip->LabelDescription->Text(), t);
        EXPECT_EQ(backTip->Notes()->Lines(), tip->Notes()->Lines());
        EXPECT_EQ(back.GetTips(1)->TooltipName(), t);
    }
}

// The tooltip data is one string; a scenario whose data passes the 64 MiB allowed to
// one string of other people's streams still writes (the reader allows as much as the
// whole text).
TEST_F(PlayerFormatTest, TooltipDataBeyond64MiBWrites)
{
    TVeltoraDesignProject project;
    QString description;
    // Each line is 60 letters plus LF, 61 characters; 125000 lines give 7,625,000 characters per
    // description, and nine tips give 68,625,000, beyond 64 MiB = 67,108,864.
    for (int line = 0; line < 125000; ++line) description += QString(60, QLatin1Char('a' + line % 26)) + '\n';
    for (int i = 0; i < 9; ++i) {
        auto *tip = static_cast<TScriptedToolTip *>(project.AddTip(TipClassOf<TScriptedToolTip>()));
        tip->SetTooltipName(QStringLiteral("tip %1").arg(i));
        tip->LabelDescription->SetText(description);
    }
    const QString text = write(project);
    EXPECT_GT(text.size(), 64LL * 1024 * 1024);
    // The last tip's name is present, so the text was written to its end.
    EXPECT_TRUE(text.contains("tip 8"));
}

// Layouts the writer never makes: other line breaks, everything on one line, long
// strings in one piece, "$" hexadecimal, exponents and float suffixes, and tooltip
// blocks whose lines end in LF or CR.
TEST_F(PlayerFormatTest, ReaderAcceptsOtherLayouts)
{
    TVeltoraDesignProject project;
    auto *tip = static_cast<TScriptedToolTip *>(project.AddTip(TipClassOf<TScriptedToolTip>()));
    // A 300-character name with CRLF and "!" makes the writer's text carry joined string pieces
    // and character codes such as #13#10, which the layouts below rewrite.
    tip->SetTooltipName(QString(300, 'n') + "\r\n!");
    const QString text = write(project);
    // Besides the writer's own layout, which the reader takes from the text directly:
    // other line ends and spacing, other character codes, the data named twice.
    for (const QString &layout :
         {QString(text).replace("\n", "\r\n"), QString(text).replace("\n", "\r"), QString(text).replace("\n", " "),
          QString(text).replace("#13#10", "#$D#10"), QString(text).replace("#13#10 +\n", "#13#10+\n"),
          QString(text).replace("  ZOurTipsCount", "  ZZOurDFMData = ''\n  ZOurTipsCount")}) {
        // Layouts in turn: CRLF, CR or a blank for every line break; #$D, the hexadecimal code, in
        // place of #13; "+" joined to the string before it; and an empty data property ahead of
        // the count, with the written data still following.
        TVeltoraDesignProject back;
        read(back, layout);
        EXPECT_EQ(write(back), text);
    }

    // Traced values: "$2" is a count of 2 and "$10" is 16; "2.56e3" is 2560, "1440.0s" carries a
    // float suffix, "2.5E-1" is 0.25; several properties share a line, block lines end in LF or
    // CR, the separator after A's window writes "!" as #33, and block B's object stands on one
    // line without a TooltipID.
    const QString handMade =
            "object TVeltoraDesignProject\r\n"
            "  ProjectName = '" +
            QString(400, 'p') +
            "'  Version = '1.1'\r\n"
            "  OriginalScreenSize.Right = 2.56e3 OriginalScreenSize.Bottom = 1440.0s\n"
            "  OriginalScale = 2.5E-1\r"
            "  ZOurTipsCount = $2\n"
            "  ZZOurDFMData = 'TooltipClassName=Scripted Kind'#10'object A: TScriptedToolTip'#13"
            "'  TipPointerLeft = $10 TipPointerTop = -7 TooltipID = ''A'''#10'end'#13'~!@#$%^&'#10"
            "'object TCommonCustomForm ClientWidth = 123 end'#13#10'~'#33'@#$%^&'#13#10 +\n"
            "    'TooltipClassName=Scripted Kind'#13#10'object B: TScriptedToolTip end'#13#10'~!@#$%^&'#13#10 +\n"
            "    'object TCommonCustomForm end'#13#10'~!@#$%^&'\n"
            "end";
    TVeltoraDesignProject back;
    read(back, handMade);
    EXPECT_EQ(back.ProjectName(), QString(400, 'p'));
    EXPECT_EQ(back.OriginalScreenSize()->Right(), 2560.0f);
    EXPECT_EQ(back.OriginalScreenSize()->Bottom(), 1440.0f);
    EXPECT_EQ(back.OriginalScale(), 0.25f);
    ASSERT_EQ(back.GetTipsCount(), 2);
    auto *a = static_cast<TScriptedToolTip *>(back.GetTips(0));
    EXPECT_EQ(a->TooltipID(), "A");
    EXPECT_EQ(a->TipPointerLeft(), 16);
    EXPECT_EQ(a->TipPointerTop(), -7);
    EXPECT_EQ(a->Form->ClientWidth(), 123);
    // B sets no TooltipID, so it is identified by its object name.
    EXPECT_EQ(back.GetTips(1)->Name(), "B");
}

TEST_F(PlayerFormatTest, TooltipCountAndBlocks)
{
    const QString unknown = block("Unknown Kind", "U");
    struct Case
    {
        const char *what;
        qint64 count;
        QString data;
        QStringList ids;
    };
    // The count caps how many blocks are read, and fewer blocks simply end reading; a negative
    // count reads none; an unknown kind or an empty class name between good blocks costs only its
    // own block, while an empty class line ahead of A leaves no tooltip; the lower-case class line
    // starts nothing, so C is never read.
    const Case cases[] = {
            {"fewer blocks than the count", 3, block("Scripted Kind", "A"), {"A"}},
            {"more blocks than the count", 1, block("Scripted Kind", "A") + block("Scripted Kind", "B"), {"A"}},
            {"an unknown kind is skipped",
             3,
             block("Scripted Kind", "A") + unknown + block("Scripted Kind", "B"),
             {"A", "B"}},
            {"a negative count", -1, block("Scripted Kind", "A"), {}},
            {"a huge count and a dangling class line",
             std::numeric_limits<qint64>::max(),
             block("Scripted Kind", "A") + "TooltipClassName=Scripted Kind",
             {"A"}},
            {"an empty class name skips only its block",
             3,
             block("Scripted Kind", "A") + block("", "U") + block("Scripted Kind", "B"),
             {"A", "B"}},
            {"a huge count and an empty class name",
             std::numeric_limits<qint64>::max(),
             "TooltipClassName=\r\n" + block("Scripted Kind", "A"),
             {}},
            {"no data", 5, "", {}},
            {"lines before the first block",
             2,
             "noise\r\n" + block("Scripted Kind", "A") + block("Scripted Kind", "B"),
             {"A", "B"}},
            {"lines between blocks; a class line in lower case starts no block",
             3,
             block("Scripted Kind", "A") + "noise\r" + block("Scripted Kind", "B") +
                     "tooltipclassname=Scripted Kind\n" +
                     block("Scripted Kind", "C").mid(QStringLiteral("TooltipClassName=Scripted Kind\r\n").size()),
             {"A", "B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TVeltoraDesignProject project;
        QElapsedTimer clock;
        clock.start();
        read(project, projectText(c.count, c.data));
        EXPECT_EQ(ids(project), c.ids);
        // Five seconds bounds the cases whose count is the qint64 maximum: reading has to end when
        // the data does.
        EXPECT_LT(clock.elapsed(), 5000) << "the count must not drive the loop on its own";
    }
}

TEST_F(PlayerFormatTest, BlocksAreReadAsTheyStandInTheList)
{
    TVeltoraDesignProject project;
    TStringList lines;
    // One noise line plus two eight-line blocks makes 17 lines.
    lines.SetText("noise\r\n" + block("Scripted Kind", "A") + block("Unknown Kind", "U"));
    TBaseToolTipObject *tip = nullptr;
    // With DeleteLines false, the first block after the noise is read and the list is left
    // untouched.
    project.ReadTipFromDFMList(&lines, tip, false);
    ASSERT_NE(tip, nullptr);
    // The returned tip belongs to the caller; owned frees this one and again frees the next.
    std::unique_ptr<TBaseToolTipObject> owned(tip);
    EXPECT_EQ(tip->TooltipID(), "A");
    EXPECT_EQ(lines.Count(), 17) << "without DeleteLines the list stays as it was";

    project.ReadTipFromDFMList(&lines, tip, true);
    std::unique_ptr<TBaseToolTipObject> again(tip);
    EXPECT_EQ(tip->TooltipID(), "A");
    EXPECT_EQ(lines[0], "TooltipClassName=Unknown Kind") << "the first block and the noise before it are consumed";
    // Only the unknown kind's block remains; it yields no tip and is still removed, leaving the
    // list empty.
    project.ReadTipFromDFMList(&lines, tip, true);
    EXPECT_EQ(tip, nullptr);
    EXPECT_EQ(lines.Count(), 0);
}

// A kind no registry knows, as the reading program would lack it.
class TUnregisteredToolTip : public TScriptedToolTip
{
    Q_OBJECT
public:
    using TScriptedToolTip::TScriptedToolTip;
    // This name goes into the class line when written; no registry lists it, so reading skips just
    // this block.
    static QString RegisteredTooltipClassName() { return QStringLiteral("Unregistered Kind"); }
};

TEST_F(PlayerFormatTest, AKindThisProgramLacksIsWrittenByItsNameAndSkippedAlone)
{
    TVeltoraDesignProject source;
    source.AddTip(TipClassOf<TScriptedToolTip>())->SetTooltipID("A");
    source.AddTip(TipClassOf<TUnregisteredToolTip>())->SetTooltipID("U");
    source.AddTip(TipClassOf<TScriptedToolTip>())->SetTooltipID("B");
    const QString text = write(source);
    EXPECT_TRUE(text.contains("TooltipClassName=Unregistered Kind")) << text.left(400).toStdString();
    TVeltoraDesignProject back;
    read(back, text);
    EXPECT_EQ(ids(back), QStringList({"A", "B"}));
}

TEST_F(PlayerFormatTest, NewerVersionFailsAfterTheWholeProjectIsRead)
{
    TVeltoraDesignProject source;
    source.AddTip(TipClassOf<TScriptedToolTip>());
    QString text = write(source);
    // Raising the written version to 1.2 makes reading throw the version error, yet only after the
    // tooltip is read, as the count of 1 shows.
    text.replace("Version = '1.1.0.0'", "Version = '1.2'");
    TVeltoraDesignProject project;
    EXPECT_THROW(read(project, text), EVeltoraProjectVersionError);
    EXPECT_EQ(project.GetTipsCount(), 1);
}

TEST_F(PlayerFormatTest, CorruptTextsFailWithAMessage)
{
    // badTip gives a number property a string value, badForm names an unknown control class,
    // unterminatedForm lacks its end, and the last case holds two tooltips both named A.
    const QString badTip = block("Scripted Kind", "A").replace("TooltipID = 'A'", "TipPointerLeft = 'x'");
    const QString badForm =
            block("Scripted Kind", "A", "object TCommonCustomForm\r\n  object X: TNoSuchControl\r\n  end\r\nend\r\n");
    const QString unterminatedForm = block("Scripted Kind", "A", "object TCommonCustomForm\r\n");
    const QString texts[] = {
            "",
            "object",
            "some words",
            "object P: TVeltoraDesignProject\n  ProjectName = 'open\nend\n",
            "object P: TVeltoraDesignProject\n  NoSuchProperty = 1\nend\n",
            "object P: TVeltoraDesignProject\n  PlayOnTop = 12\nend\n",
            "object P: TVeltoraDesignProject\n  ZOurTipsCount = 1\n  ZZOurDFMData = 12\nend\n",
            "object P: TVeltoraDesignProject\n  PlayOnTop = True\n",
            "object P: TVeltoraDesignProject\n  object T: TScriptedToolTip\n  end\nend\n",
            projectText(1, badTip),
            projectText(1, badForm),
            projectText(1, unterminatedForm),
            projectText(2, block("Scripted Kind", "A") + block("Scripted Kind", "A")),
    };
    // Baseline of live scripted tooltips, taken before the loop so that earlier tests do not
    // matter.
    const int alive = TScriptedToolTip::Instances();
    for (const QString &t : texts) {
        SCOPED_TRACE(t.left(200).toStdString());
        auto project = std::make_unique<TVeltoraDesignProject>();
        try {
            read(*project, t);
            ADD_FAILURE() << "read without an error";
        } catch (const Exception &e) {
            EXPECT_FALSE(e.Message().isEmpty());
        }
        // The project is destroyed before counting, so tooltips it owns are gone and any extra one
        // was left by a failed block.
        project.reset();
        EXPECT_EQ(TScriptedToolTip::Instances(), alive) << "a tooltip whose block failed is freed";
    }
}

// A new tooltip's window is made from its block's window text alone; a block whose
// window text is blank keeps the window of the kind's design.
TEST_F(PlayerFormatTest, TooltipWindowsComeFromTheTextOrTheDesign)
{
    TVeltoraDesignProject source;
    auto *written =
            static_cast<TVeltoraToolTipRTFChatBalloon *>(source.AddTip(TipClassOf<TVeltoraToolTipRTFChatBalloon>()));
    // A changed button text shows whether the read window came from the text rather than from the
    // design.
    written->TooltipForm()->NextButtonText->SetText("Onward");
    const QString text = write(source);
    TVeltoraDesignProject fromText;
    read(fromText, text);
    ASSERT_EQ(fromText.GetTipsCount(), 1);
    auto *back = static_cast<TVeltoraToolTipRTFChatBalloon *>(fromText.GetTips(0));
    ASSERT_NE(back->GetOurFormAsNeeded()->RTFDisplayHeader, nullptr);
    EXPECT_EQ(back->TooltipForm()->NextButtonText->Text(), "Onward");
    // Equal component counts show the design's controls were not made in addition to those read
    // from the text.
    EXPECT_EQ(back->TooltipForm()->Components().size(), written->TooltipForm()->Components().size());

    // The window text between the separators is two blanks and CRLF, so the design's window stays,
    // with its default "Next".
    const QString blankWindow = "TooltipClassName=Chat Balloon\r\nobject T: TVeltoraToolTipChatBalloon\r\n"
                                "  Header = 'Mine'\r\nend\r\n" +
                                Separator + "  \r\n" + Separator;
    TVeltoraDesignProject designed;
    read(designed, projectText(1, blankWindow));
    ASSERT_EQ(designed.GetTipsCount(), 1);
    auto *tip = static_cast<TVeltoraToolTipChatBalloon *>(designed.GetTips(0));
    EXPECT_EQ(tip->Header(), "Mine");
    EXPECT_EQ(tip->TooltipForm()->NextButtonText->Text(), "Next");

    // A window text without the window's controls fails, and the tooltip is dropped.
    TVeltoraDesignProject broken;
    // A bare TForm in place of the blank window text lacks the balloon's controls.
    EXPECT_THROW(read(broken,
                      projectText(1, QString(blankWindow)
                                             .replace(Separator + "  \r\n", Separator + "object F: TForm\r\nend\r\n"))),
                 EReadError);
    EXPECT_EQ(broken.GetTipsCount(), 0);

    // Only the next tooltip made starts with an empty window.
    std::unique_ptr<TVeltoraToolTipChatBalloon> first, second;
    {
        // While the scope lives, only the first tooltip made gets an empty window; the second is
        // built with its design's controls.
        TEmptyTooltipWindowScope scope;
        first = std::make_unique<TVeltoraToolTipChatBalloon>();
        second = std::make_unique<TVeltoraToolTipChatBalloon>();
    }
    EXPECT_TRUE(first->TooltipForm()->Components().isEmpty());
    EXPECT_NE(second->TooltipForm()->NextButtonText, nullptr);
}

TEST_F(PlayerFormatTest, FilesAreWrittenWholeAndReadBack)
{
    const QString dir = TestSupport::NewTempDir();
    const QString name = QDir(dir).filePath("tour.txt");
    TVeltoraDesignProject project;
    project.AddTip(TipClassOf<TScriptedToolTip>())->SetTooltipID("A");
    project.WriteToPlayerFormatFile(name);
    TVeltoraDesignProject back;
    back.ReadFromPlayerFormatFile(name);
    EXPECT_EQ(ids(back), QStringList({"A"}));

    // A missing file and a folder that does not exist both raise EFileError.
    EXPECT_THROW(back.ReadFromPlayerFormatFile(QDir(dir).filePath("missing.txt")), EFileError);
    EXPECT_THROW(project.WriteToPlayerFormatFile(QDir(dir).filePath("no/such/folder/tour.txt")), EFileError);
}

// A device gets the text after what it holds already; an empty buffer, as publishing
// gives, holds the text alone and takes further writes after it.
TEST_F(PlayerFormatTest, TheTextFollowsWhatTheDeviceHolds)
{
    TVeltoraDesignProject project;
    project.AddTip(TipClassOf<TScriptedToolTip>())->SetTooltipID("A");
    const QByteArray text = write(project).toUtf8();
    QByteArray bytes;
    QBuffer empty(&bytes);
    empty.open(QIODevice::WriteOnly);
    project.WriteToPlayerFormatStream(&empty);
    // The write leaves the buffer positioned after the text, so "after" follows it and a second
    // write follows "after".
    empty.write("after");
    EXPECT_EQ(bytes, text + "after");
    project.WriteToPlayerFormatStream(&empty);
    EXPECT_EQ(bytes, text + "after" + text);

    QByteArray held("before");
    QBuffer appended(&held);
    // Append mode keeps "before" and puts the text after it.
    appended.open(QIODevice::Append);
    project.WriteToPlayerFormatStream(&appended);
    EXPECT_EQ(held, "before" + text);
}

// Each text of the corpus reads or fails with an exception; none may crash.
TEST_F(PlayerFormatTest, RegressionCorpusReadsOrFailsCleanly)
{
    const QDir corpus(TestSupport::SourceDir() + "/engine/fixtures/player_format");
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TVeltoraDesignProject project;
        try {
            // Only the engine's Exception type is caught; any other exception fails the test, and
            // a crash stops the run.
            project.ReadFromPlayerFormatStream(&file);
        } catch (const Exception &) {}
    }
}

#include "test_player_format.moc"
