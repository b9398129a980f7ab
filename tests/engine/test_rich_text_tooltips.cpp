// The four rich-text tooltip kinds on a real X server: registration and published
// texts, placeholders in the designer and empty texts in playback, texts loaded
// once, payloads that cannot be shown kept as they are, project file and player
// format, and links that open only for web and mail addresses.
#include "PlatformFakes.h"
#include "TestSupport.h"
#include "ToolTipDisplay.h"
#include "common/_VeltoraCommonUtils.h"
#include "controls/FormWidget.h"
#include "platform/PlatformServices.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "richtext/RichTextDocument.h"
#include "rtl/ComponentStream.h"
#include "rtl/TypInfo.h"
#include "tooltips/_IntroPlayerToolTipRTFChatBalloon.h"
#include "tooltips/_IntroPlayerToolTipRectangleRTF.h"
#include "tooltips/_IntroPlayerToolTipRoundedRectangleRTF.h"
#include "tooltips/_IntroPlayerToolTipSpeechBalloonRTF.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <memory>

namespace {
// The friendly names, in the order the registry is checked from index 5.
const char *const KindNames[] = {"RTF Chat Balloon", "RTF Speech Balloon", "RTF Rectangular",
                                 "RTF Rounded Rectangular"};

// Creates a tooltip by friendly name, with no owner but the returned pointer. It is given a fixed
// 1920x1080 work area instead of the real screen's.
std::unique_ptr<TVeltoraToolTipCustomBalloon> newTip(const char *Name)
{
    RegisterVeltoraEngineClasses();
    std::unique_ptr<TVeltoraToolTipCustomBalloon> tip(static_cast<TVeltoraToolTipCustomBalloon *>(
            GlobalRegisteredIntroClasses().ClassByName(QLatin1String(Name)).Create(nullptr)));
    tip->OurScreenWorkArea = QRectF(0, 0, 1920, 1080);
    return tip;
}

// The Base64 rich text of an HTML fragment.
QString richText(const QString &Html)
{
    TRichTextDocument doc;
    doc.setHtml(Html);
    return GetEncodedRVFControlText(&doc);
}

QString stringProperty(QObject *Obj, const char *Name)
{
    // The property info is dereferenced unchecked, so the name must be a published property.
    return GetStrProp(Obj, *GetPropInfo(Obj, QLatin1String(Name)));
}
void setStringProperty(QObject *Obj, const char *Name, const QString &Value)
{
    SetStrProp(Obj, *GetPropInfo(Obj, QLatin1String(Name)), Value);
}

TRichTextView *view(TVeltoraToolTipCustomBalloon *Tip, const char *Name)
{
    // Null when the form has no child of that name, or when the child is not a TRichTextView.
    return qobject_cast<TRichTextView *>(Tip->TooltipForm()->FindComponent(QLatin1String(Name)));
}
QString shownText(TVeltoraToolTipCustomBalloon *Tip, const char *Name)
{
    return view(Tip, Name)->Document()->toPlainText();
}

// A point inside paragraph Block of View, in window coordinates.
QPoint pointInParagraph(TRichTextView *View, int Block)
{
    View->LinkAt(QPointF()); // lays the document out at the view's width
    // The point is 8 pixels in from the block's left edge, at its vertical centre, mapped from the
    // view to window coordinates.
    const QTextBlock block = View->Document()->findBlockByNumber(Block);
    const QRectF r = View->Document()->documentLayout()->blockBoundingRect(block);
    return View->LocalToAbsolute(QPointF(r.left() + 8, r.center().y())).toPoint();
}

class RichTextTooltips : public CompositedToolTipTest
{};
} // namespace

TEST_F(RichTextTooltips, TheFourKindsAreRegisteredAfterThePlainOnesWithTheirWindows)
{
    RegisterVeltoraEngineClasses();
    const TIntroTooltipClassesRepository &registry = GlobalRegisteredIntroClasses();
    const struct
    {
        const char *ClassName, *Window;
        int Image;
    } rows[] = {{"TVeltoraToolTipRTFChatBalloon", "TformRTFChatBalloonToolTip", 6},
                {"TVeltoraToolTipSpeechBalloonRTF", "TformSpeechBalloonToolTipRTF", 8},
                {"TVeltoraToolTipRTFRectangle", "TformRectangularRTFToolTip", 7},
                {"TVeltoraToolTipRoundedRectangleRTF", "TformRoundedRectangularToolTipRTF", 9}};
    // Plain kinds fill indexes 0 to 4, so the four rich kinds must sit at 5 to 8.
    ASSERT_GE(registry.Count(), 9);
    for (int i = 0; i < 4; ++i) {
        const TIntroTooltipClassRepositoryInfo &info = registry.GetClassInfos(i + 5);
        EXPECT_EQ(info.TipClassFriendlyName, KindNames[i]);
        EXPECT_EQ(info.TipClassName, rows[i].ClassName);
        EXPECT_EQ(info.TipDescription, "RTF in header and description");
        EXPECT_EQ(info.TipImageIndex, rows[i].Image);
        EXPECT_TRUE(bool(FindComponentClass(rows[i].Window))) << rows[i].Window;

        auto tip = newTip(KindNames[i]);
        QStringList names;
        for (const TPropInfo &p : GetPropListDeclared(tip.get())) names << p.Name;
        // Only published properties declared after TargetWindowInfo are compared. The chat balloon
        // adds Shape, and the two rectangular kinds (i >= 2) start with NoTipPointer.
        names = names.mid(names.indexOf("TargetWindowInfo") + 1);
        QStringList expected = {"HeaderRTF", "DescriptionRTF",    "Height",       "Width",
                                "ShowTimer", "NextOnTimerString", "ShadowEnabled"};
        if (i == 0) expected << "Shape";
        expected << "DimmedBG";
        if (i >= 2) expected.prepend("NoTipPointer");
        EXPECT_EQ(names, expected) << KindNames[i];
        EXPECT_EQ(tip->TooltipForm()->metaObject()->className(), QByteArray(rows[i].Window));
        // The rich-text views and the header label's text settings are listed as not saved.
        for (const char *skipped : {"RTFDisplayHeader", "RTFDisplayDescription"})
            EXPECT_GE(tip->NoSaveControls()->IndexOf(skipped), 0);
        EXPECT_GE(tip->NoSaveControlProperties()->IndexOf("labelHeader.TextSettings"), 0);
    }
}

TEST_F(RichTextTooltips, TheTextControlsHoldRichTextAndShowPlaceholdersUntilTextsAreSet)
{
    for (const char *name : KindNames) {
        auto tip = newTip(name);
        TformChatBalloonToolTip *f = tip->TooltipForm();
        // The plain label stays empty, while the rich views show placeholder texts until a text is
        // set.
        EXPECT_EQ(f->labelHeader->Text(), "") << name;
        EXPECT_EQ(shownText(tip.get(), "RTFDisplayHeader"), "HEADER") << name;
        EXPECT_EQ(shownText(tip.get(), "RTFDisplayDescription"), "RTF description here.") << name;
        EXPECT_FALSE(view(tip.get(), "RTFDisplayHeader")->HitTest());
        // Header and description labels report that they use the rich text format; the next-button
        // text does not.
        EXPECT_TRUE(tip->UsedTextFormat(f->labelHeader));
        EXPECT_TRUE(tip->UsedTextFormat(f->labelDescription));
        EXPECT_FALSE(tip->UsedTextFormat(f->NextButtonText));

        const QString text = richText("<b>Welcome</b>");
        // Text set through the description label lands in DescriptionRTF, and the view shows its
        // plain text.
        tip->SetVisualControlText(f->labelDescription, text);
        EXPECT_EQ(stringProperty(tip.get(), "DescriptionRTF"), text);
        EXPECT_EQ(shownText(tip.get(), "RTFDisplayDescription"), "Welcome");
        EXPECT_EQ(tip->GetVisualControlText(f->labelDescription), text);
        EXPECT_EQ(tip->GetVisualControlText(f->labelHeader), "");
        tip->SetVisualControlText(f->NextButtonText, "Go on");
        EXPECT_EQ(tip->GetVisualControlText(f->NextButtonText), "Go on");
    }
}

TEST_F(RichTextTooltips, SettingTheSameTextAgainDoesNotLoadItAgain)
{
    auto tip = newTip("RTF Chat Balloon");
    // contentsChange fires whenever the header document's content is loaded, so its count shows
    // whether a text was loaded again.
    QSignalSpy loads(view(tip.get(), "RTFDisplayHeader")->Document(), &QTextDocument::contentsChange);
    const QString text = richText("<h2>Title</h2>");
    setStringProperty(tip.get(), "HeaderRTF", text);
    const int once = loads.count();
    EXPECT_GT(once, 0);
    // A separate copy with equal contents must not trigger another load.
    setStringProperty(tip.get(), "HeaderRTF", QString(text));
    EXPECT_EQ(loads.count(), once);
    EXPECT_EQ(shownText(tip.get(), "RTFDisplayHeader"), "Title");
}

TEST_F(RichTextTooltips, EmptyTextsShowNothingInPlaybackButThePlaceholderInTheDesigner)
{
    for (bool designer : {true, false}) {
        auto tip = newTip("RTF Rectangular");
        setStringProperty(tip.get(), "HeaderRTF", richText("Shown"));
        tip->InDesigner = designer;
        // FormShow decides between placeholder and empty text. In the designer the empty
        // description shows the placeholder; in playback it shows nothing and takes mouse hits.
        tip->TooltipForm()->FormShow(nullptr);
        EXPECT_EQ(shownText(tip.get(), "RTFDisplayHeader"), "Shown");
        EXPECT_EQ(shownText(tip.get(), "RTFDisplayDescription"), designer ? "RTF description here." : "");
        EXPECT_EQ(view(tip.get(), "RTFDisplayDescription")->HitTest(), !designer);
    }
}

TEST_F(RichTextTooltips, APayloadThatCannotBeShownLeavesTheViewEmptyAndIsSavedUnchanged)
{
    RegisterVeltoraEngineClasses();
    const QString notBase64 = "this is not Base64 %%%";
    // Valid Base64 of bytes that are not this program's stream, as opposed to text that is not
    // Base64 at all.
    const QString notOurs = SafeEncodeRVF("{\\rtf1\\ansi hello}");
    TVeltoraDesignProject project;
    auto *tip = static_cast<TVeltoraToolTipCustomBalloon *>(
            project.AddTip(GlobalRegisteredIntroClasses().ClassByName("RTF Speech Balloon")));
    setStringProperty(tip, "HeaderRTF", notBase64);
    setStringProperty(tip, "DescriptionRTF", notOurs);
    EXPECT_EQ(shownText(tip, "RTFDisplayHeader"), "");
    EXPECT_EQ(shownText(tip, "RTFDisplayDescription"), "");

    TVeltoraDesignProject fromXml;
    // Neither payload can be shown, but both must come back from the XML file as the same strings.
    ASSERT_TRUE(fromXml.LoadFromXML(project.SaveToXML("kept"), false, false));
    ASSERT_EQ(fromXml.GetTipsCount(), 1);
    EXPECT_EQ(stringProperty(fromXml.GetTips(0), "HeaderRTF"), notBase64);
    EXPECT_EQ(stringProperty(fromXml.GetTips(0), "DescriptionRTF"), notOurs);
}

TEST_F(RichTextTooltips, EveryKindKeepsItsTextsInTheProjectFileAndThePlayerFormat)
{
    RegisterVeltoraEngineClasses();
    TVeltoraDesignProject project;
    for (const char *name : KindNames) {
        TBaseToolTipObject *tip = project.AddTip(GlobalRegisteredIntroClasses().ClassByName(name));
        setStringProperty(tip, "HeaderRTF", richText(QString("<h3>%1</h3>").arg(name)));
        setStringProperty(tip, "DescriptionRTF",
                          richText("<ol><li>one</li><li>two</li></ol><p><a href='https://example.org'>more</a></p>"));
    }
    // The lambda compares class, description string and shown texts with the written project. An
    // ASSERT inside it returns only from the lambda.
    const auto check = [&](const TVeltoraDesignProject &Read) {
        ASSERT_EQ(Read.GetTipsCount(), 4);
        for (int i = 0; i < 4; ++i) {
            auto *tip = qobject_cast<TVeltoraToolTipCustomBalloon *>(Read.GetTips(i));
            ASSERT_NE(tip, nullptr);
            EXPECT_EQ(tip->metaObject(), project.GetTips(i)->metaObject());
            EXPECT_EQ(stringProperty(tip, "DescriptionRTF"), stringProperty(project.GetTips(i), "DescriptionRTF"));
            EXPECT_EQ(shownText(tip, "RTFDisplayHeader"), KindNames[i]);
            EXPECT_EQ(shownText(tip, "RTFDisplayDescription"), "one\ntwo\nmore");
        }
    };
    TVeltoraDesignProject fromXml;
    ASSERT_TRUE(fromXml.LoadFromXML(project.SaveToXML("roundtrip"), false, false));
    check(fromXml);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    project.WriteToPlayerFormatStream(&buffer);
    // Writing leaves the buffer at its end; reading must start from the beginning.
    buffer.seek(0);
    TVeltoraDesignProject fromPlayerFormat;
    fromPlayerFormat.ReadFromPlayerFormatStream(&buffer);
    check(fromPlayerFormat);
}

// A project of many tooltips is read without laying out any of their rich texts: a
// view makes its document when it is first needed, with the text read.
TEST_F(RichTextTooltips, AReadTooltipBuildsItsRichTextOnlyWhenItIsNeeded)
{
    RegisterVeltoraEngineClasses();
    TVeltoraDesignProject project;
    for (const char *name : KindNames) {
        TBaseToolTipObject *tip = project.AddTip(GlobalRegisteredIntroClasses().ClassByName(name));
        setStringProperty(tip, "HeaderRTF", richText(QString("<h3>%1</h3>").arg(name)));
    }
    TVeltoraDesignProject read;
    ASSERT_TRUE(read.LoadFromXML(project.SaveToXML("lazy"), false, false));
    ASSERT_EQ(read.GetTipsCount(), 4);
    for (int i = 0; i < 4; ++i) {
        auto *tip = qobject_cast<TVeltoraToolTipCustomBalloon *>(read.GetTips(i));
        for (const char *name : {"RTFDisplayHeader", "RTFDisplayDescription"})
            EXPECT_EQ(view(tip, name)->findChild<QTextDocument *>(), nullptr) << KindNames[i] << name;
        // Asking for the document makes it, filled with the text read for the header and the
        // placeholder for the empty description.
        EXPECT_EQ(shownText(tip, "RTFDisplayHeader"), KindNames[i]);
        EXPECT_EQ(shownText(tip, "RTFDisplayDescription"), "RTF description here.");
        // Made now, the document follows a new text at once.
        setStringProperty(tip, "HeaderRTF", richText("Changed"));
        EXPECT_NE(view(tip, "RTFDisplayHeader")->findChild<QTextDocument *>(), nullptr);
        EXPECT_EQ(view(tip, "RTFDisplayHeader")->Document()->toPlainText(), "Changed");
    }
}

TEST_F(RichTextTooltips, AClickedLinkOpensOnlyForWebAndMailAddresses)
{
    // The raw pointer stays for reading OpenedUrls after ownership passes to PlatformServices. The
    // previous opener is put back at the end.
    auto *opener = new TFakeDesktopOpener;
    std::unique_ptr<IDesktopOpener> previous = PlatformServices::SetOpener(std::unique_ptr<IDesktopOpener>(opener));
    auto tip = newTip("RTF Rounded Rectangular");
    tip->SetWidth(420);
    tip->SetHeight(360);
    tip->SetTipPointerLeft(800);
    tip->SetTipPointerTop(300);
    setStringProperty(tip.get(), "DescriptionRTF",
                      richText("<p><a href='https://example.org/help'>Web help</a></p>"
                               "<p><a href='file:///etc/passwd'>A local file</a></p>"
                               "<p><a href='mailto:help@example.org'>Write to us</a></p>"
                               "<p><a href='x-custom:run'>A custom scheme</a></p>"));
    const TTipClosedReason reason = DisplayToolTip(tip.get(), [&](TformChatBalloonToolTip *f) {
        TRichTextView *description = view(tip.get(), "RTFDisplayDescription");
        for (int block = 0; block < 4; ++block)
            QTest::mouseClick(f->Widget(), Qt::LeftButton, Qt::NoModifier, pointInParagraph(description, block));
        // Return closes the tooltip as ClickedNext.
        QTest::keyClick(f->Widget(), Qt::Key_Return);
    });
    EXPECT_EQ(reason, TTipClosedReason::ClickedNext);
    EXPECT_EQ(opener->OpenedUrls, (QList<QUrl>{QUrl("https://example.org/help"), QUrl("mailto:help@example.org")}));

    // In the designer the views ignore the mouse.
    opener->OpenedUrls.clear();
    tip->InDesigner = true;
    TRichTextView *description = view(tip.get(), "RTFDisplayDescription");
    // Designer mode with hit testing off: a click on the web link must open nothing.
    description->SetHitTest(false);
    tip->TooltipForm()->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tip->TooltipForm()->Widget()));
    QTest::mouseClick(tip->TooltipForm()->Widget(), Qt::LeftButton, Qt::NoModifier, pointInParagraph(description, 0));
    tip->HideIntroTip();
    EXPECT_TRUE(opener->OpenedUrls.isEmpty());
    PlatformServices::SetOpener(std::move(previous));
}

// Writes docs/tours.md's picture of a rich-text balloon when VELTORA_SCREENSHOTS_DIR
// names a folder (run under Xvfb with a compositor, e.g. "xcompmgr -n").
TEST(RichTextTooltipPictures, ABalloonWithAHeadingAListAndALink)
{
    const QString dir = qEnvironmentVariable("VELTORA_SCREENSHOTS_DIR");
    // Skipped unless a folder is named, so normal runs write no file.
    if (dir.isEmpty()) GTEST_SKIP() << "VELTORA_SCREENSHOTS_DIR is not set";
    const QPoint mark(640, 560);
    // A full-screen gradient backdrop with a round red marker at the spot the pointer is aimed at.
    QWidget desktop(nullptr, Qt::FramelessWindowHint);
    desktop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    desktop.setStyleSheet("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #3b4c6b, stop:1 #7a8fa8);");
    QWidget marker(&desktop);
    marker.setGeometry(QRect(mark - QPoint(7, 7), QSize(14, 14)));
    marker.setStyleSheet("background: #e04040; border: 2px solid white; border-radius: 7px;");
    desktop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop));

    auto tip = newTip("RTF Chat Balloon");
    tip->SetWidth(420);
    tip->SetHeight(260);
    tip->SetTipPointerLeft(mark.x());
    tip->SetTipPointerTop(mark.y());
    // Only the bottom-left pointer position is allowed, so the balloon's placement relative to the
    // marker is fixed.
    tip->SetAllowedPointerPositions(TTipPointerPositions{TTipPointerPosition::BottomLeft});
    setStringProperty(tip.get(), "HeaderRTF",
                      richText("<p align='center' style='font-family:Arial; font-size:15pt; font-weight:bold; "
                               "color:#1a4f9c'>Rich-text tooltips</p>"));
    setStringProperty(tip.get(), "DescriptionRTF",
                      richText("<p style='font-family:Arial; font-size:10pt'>Texts can have <b>fonts</b>, "
                               "<i>styles</i> and <span style='color:#b03030'>colours</span>:</p>"
                               "<ul style='font-family:Arial; font-size:10pt'><li>lists and indents</li>"
                               "<li>pictures and paragraph styles</li></ul>"
                               "<p style='font-family:Arial; font-size:10pt'><a href='https://example.org/tours'>"
                               "Links open in the browser</a></p>"));
    DisplayToolTip(tip.get(), [&](TformChatBalloonToolTip *f) {
        // Waits half a second before grabbing the screen.
        QTest::qWait(500);
        // The tooltip's geometry grown by 30 pixels on each side, joined with a 41-pixel square
        // around the marker, so the picture holds both.
        const QRect area = f->Widget()
                                   ->geometry()
                                   .adjusted(-30, -30, 30, 30)
                                   .united(QRect(mark, QSize(1, 1)).adjusted(-20, -20, 20, 20));
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).copy(area).save(dir + "/tooltip-rich-text.png"));
        QTest::keyClick(f->Widget(), Qt::Key_Return);
    });
}
