// One tooltip through the system clipboard, and what the clipboard may hold instead.
#include "TestToolTip.h"
#include "project/_VeltoraClipboard.h"
#include "project/_VeltoraDesignProject.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
// Clearing the clipboard before each test makes HasContent start false, whatever an earlier test
// or program left there.
struct TooltipClipboard : ::testing::Test
{
    void SetUp() override
    {
        RegisterTestToolTipKinds();
        QGuiApplication::clipboard()->clear();
    }

    // Places raw bytes under the program's own MIME type, so tests can feed content that no copy
    // would produce. The clipboard takes ownership of the QMimeData.
    static void putOurType(const QByteArray &bytes)
    {
        auto *data = new QMimeData;
        data->setData(QLatin1String(TStagrioClipboard::MimeType), bytes);
        QGuiApplication::clipboard()->setMimeData(data);
    }

    // The clipboard text of a project holding Tip.
    static QString projectXml(TBaseToolTipObject *Tip)
    {
        // Saving a one-tooltip project gives a text covering its stored properties, so equal texts
        // stand for equal tooltips in these tests.
        TVeltoraDesignProject project;
        project.AddExistingTip(Tip, false);
        return project.SaveToXML(QStringLiteral("Clipboard"));
    }
};
} // namespace

TEST_F(TooltipClipboard, CopyThenPasteGivesAnEqualTooltipAndLeavesTheOriginal)
{
    TVeltoraDesignProject source;
    auto *tip = static_cast<TTestToolTip *>(source.AddTip(TipClassOf<TTestToolTip>()));
    // The header holds markup, an entity and quotes, and the notes a CR LF pair, so the round trip
    // has to keep characters that XML escapes or normalises.
    tip->SetHeader(QStringLiteral("Welcome <b>&amp; \"quotes\"</b>"));
    tip->Notes()->SetText(QStringLiteral("line one\r\nline two"));
    tip->SetTipPointerLeft(321);
    const QString before = projectXml(tip);

    EXPECT_FALSE(TStagrioClipboard::HasContent());
    // Placing a copy leaves the tooltip in its project with the same owner.
    TStagrioClipboard::PlaceTooltip(tip);
    EXPECT_TRUE(TStagrioClipboard::HasContent());
    EXPECT_EQ(source.GetTipsCount(), 1);
    EXPECT_EQ(tip->Owner(), &source);

    // The pasted tooltip is a new object without an owner, of the same class and with the same id,
    // and its saved text matches the original's.
    std::unique_ptr<TBaseToolTipObject> pasted = TStagrioClipboard::GetTooltip();
    ASSERT_TRUE(pasted);
    EXPECT_NE(pasted.get(), tip);
    EXPECT_EQ(pasted->Owner(), nullptr);
    EXPECT_STREQ(pasted->metaObject()->className(), "TTestToolTip");
    EXPECT_EQ(pasted->TooltipID(), tip->TooltipID());
    EXPECT_EQ(projectXml(pasted.get()), before);
    EXPECT_EQ(projectXml(tip), before);

    // The clipboard keeps its content: a second paste gives another copy.
    std::unique_ptr<TBaseToolTipObject> again = TStagrioClipboard::GetTooltip();
    ASSERT_TRUE(again);
    EXPECT_NE(again.get(), pasted.get());
}

TEST_F(TooltipClipboard, OtherContentIsNoTooltip)
{
    // Plain text, even project-shaped XML, is not under the program's MIME type, so HasContent is
    // false and nothing is pasted.
    QGuiApplication::clipboard()->setText(QStringLiteral("<Veltora_Project/>"));
    EXPECT_FALSE(TStagrioClipboard::HasContent());
    EXPECT_EQ(TStagrioClipboard::GetTooltip(), nullptr);

    // Our type, but another root, no tooltip, or only a kind this program lacks.
    for (const char *xml :
         {"<Other_Root><Elements/></Other_Root>", "<Veltora_Project><Properties/><Elements/></Veltora_Project>",
          "<Veltora_Project><Elements><IntroElement Type=\"Unknown Kind\"/></Elements></Veltora_Project>"}) {
        // Anything under the MIME type counts as content. Only reading it shows that it holds no
        // usable tooltip, and GetTooltip then returns null instead of throwing.
        putOurType(xml);
        EXPECT_TRUE(TStagrioClipboard::HasContent());
        EXPECT_EQ(TStagrioClipboard::GetTooltip(), nullptr) << xml;
    }
}

TEST_F(TooltipClipboard, ContentThatDoesNotLoadIsReported)
{
    TVeltoraDesignProject source;
    TBaseToolTipObject *tip = source.AddTip(TipClassOf<TTestToolTip>());
    QString xml = projectXml(tip);
    // The saved project is expected to carry version 1.1.0.0. A newer stored version throws
    // EVeltoraProjectVersionError rather than a clipboard error.
    ASSERT_TRUE(xml.contains(QStringLiteral(">1.1.0.0<")));
    putOurType(xml.replace(QStringLiteral(">1.1.0.0<"), QStringLiteral(">9.0.0.0<")).toUtf8());
    EXPECT_THROW(TStagrioClipboard::GetTooltip(), EVeltoraProjectVersionError);

    // A cut-off document, bytes that are not XML and an empty payload all throw EClipboardError.
    for (const QByteArray &broken :
         {QByteArray("<Veltora_Project><Elements>"), QByteArray("\xff\xfe garbage"), QByteArray()}) {
        putOurType(broken);
        EXPECT_THROW(TStagrioClipboard::GetTooltip(), EClipboardError) << broken.constData();
    }
}
