// The design page under a window manager (openbox) at the sizes a laptop gives it: the
// designer shows a new chat balloon whole from the first-start size on a 1366 x 768
// screen up, in every language, with the summary's labels whole or shortened with their
// text as a hint; the list and the inspector give way first, and the sizes the user
// dragged are kept.
#include "OpenboxSession.h"
#include "TestSupport.h"

#include "app/ElidedLabel.h"
#include "app/_VeltoraSettings.h"
#include "common/_VeltoraUtils.h"
#include "designer/DesignerSurface.h"
#include "inspector/PropertyInspector.h"
#include "pages/design/DesignPage.h"
#include "pages/design/DesignPanelSizes.h"
#include "pages/design/TooltipList.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "qvVerbalixDispatcher.h"
#include "shell/_VeltoraStudioMain.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {
const auto *const g_openbox = ::testing::AddGlobalTestEnvironment(new OpenboxSession);
using Page = TfrmVeltoraStudioMain::Page;
using Veltora::Studio::TDesignPanelLimits;

const char *const Languages[] = {"English", "German", "Russian", "Spanish"};

template <class T>
T *named(const QWidget *Window, const char *Name)
{
    T *w = Window->findChild<T *>(QLatin1String(Name));
    if (!w) ADD_FAILURE() << "no " << Name;
    return w;
}

class DesignPageRoom : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!OpenboxSession::Active()) GTEST_SKIP() << "no window manager on the display";
        RegisterVeltoraEngineClasses();
        QDir().mkpath(GetAppStorageFolder());
        QFile::remove(GetAppSettingsFileName());
        qputenv("VELTORA_SERVICE_URL", "http://127.0.0.1:9/");
    }
    void TearDown() override { QFile::remove(GetAppSettingsFileName()); }

    // The studio on the screen, framed, on the design page, at a client size of Size.
    std::unique_ptr<TfrmVeltoraStudioMain> studioAt(const QSize &Size)
    {
        auto w = std::make_unique<TfrmVeltoraStudioMain>();
        w->FormCreate();
        w->show();
        // Framed, and placed as a first start places it, before the user resizes it.
        EXPECT_TRUE(QTest::qWaitFor(
                [&] { return w->windowHandle()->isExposed() && !w->windowHandle()->frameMargins().isNull(); }, 10000));
        QTest::qWait(300);
        w->SwitchToTab(Page::Design, true);
        resize(w.get(), Size);
        return w;
    }
    static void resize(TfrmVeltoraStudioMain *W, const QSize &Size)
    {
        W->resize(Size);
        EXPECT_TRUE(QTest::qWaitFor([&] { return W->size() == Size; }, 5000)) << W->width() << "x" << W->height();
        QTest::qWait(150);
    }
    static TBaseToolTipObject *addChatBalloon(TfrmVeltoraStudioMain *W)
    {
        W->designPage()->tooltipList()->addNewTipClassToProject(
                GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("Chat Balloon")));
        QTest::qWait(100);
        return W->SelectedElement();
    }
};

// The selected tooltip's window lies whole in the designer's view, and nothing scrolls.
void expectWindowWhole(TfrmVeltoraStudioMain *W, const char *When)
{
    auto *scroll = named<QScrollArea>(W, "LayoutDesignerScroll");
    auto *surface = qobject_cast<TDesignerSurface *>(scroll->widget());
    ASSERT_TRUE(surface && surface->HostedForm());
    const QRect shown(surface->mapTo(scroll->viewport(), QPoint()), surface->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
            << When << ": the window " << surface->width() << "x" << surface->height() << " in a view of "
            << scroll->viewport()->width() << "x" << scroll->viewport()->height();
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << When;
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << When;
}

// Every label of the summary above the designer on one line, whole (Whole) or else ending
// in "…" with its whole text as its hint; the captions whole; no two pairs over each other.
void expectSummaryReadable(TfrmVeltoraStudioMain *W, const char *When, bool Whole)
{
    for (const char *name : {"labelSelectedElement", "LabelAutoCloseSecs", "LabelTipXY", "LabelTipAudio",
                             "LabelTipAnimation", "LabelTipDimming"}) {
        auto *label = named<TElidedLabel>(W, name);
        if (!label) continue;
        EXPECT_LE(label->height(), label->fontMetrics().lineSpacing() * 3 / 2) << When << ": " << name;
        if (label->text() == label->FullText()) continue;
        EXPECT_FALSE(Whole) << When << ": " << name << " shows " << label->text().toStdString();
        EXPECT_TRUE(label->text().endsWith(QChar(0x2026)))
                << When << ": " << name << " shows " << label->text().toStdString();
        EXPECT_EQ(label->toolTip(), label->FullText()) << When << ": " << name;
    }
    auto *info = named<QWidget>(W, "LayoutSelectedInfo");
    QList<QRect> pairs;
    for (QWidget *pair : info->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        for (QLabel *caption : pair->findChildren<QLabel *>())
            if (caption->objectName().startsWith(QLatin1String("LabelCaption")))
                EXPECT_GE(caption->width(), caption->sizeHint().width())
                        << When << ": " << caption->objectName().toStdString() << " is cut";
        for (const QRect &other : std::as_const(pairs))
            EXPECT_FALSE(pair->geometry().intersects(other)) << When << ": two pairs over each other";
        pairs << pair->geometry();
        EXPECT_TRUE(info->rect().contains(pair->geometry())) << When << ": a pair beyond the designer";
    }
}

// The inspector's names whole from its left edge, and its values in sight beside them.
void expectInspectorValuesInSight(TfrmVeltoraStudioMain *W, const char *When)
{
    auto *tree = named<TPropertyInspector>(W, "tvOI");
    EXPECT_EQ(tree->header()->sectionViewportPosition(0), 0) << When;
    EXPECT_GE(tree->viewport()->width() - tree->header()->sectionViewportPosition(1), 60)
            << When << ": names " << tree->header()->sectionSize(0) << " of " << tree->viewport()->width();
}
} // namespace

TEST_F(DesignPageRoom, ANewChatBalloonShowsWholeFromTheFirstStartSizeOnALaptopUpInEveryLanguage)
{
    // The first-start sizes on 1366 x 768 and 1920 x 1080, and one between them.
    const QSize sizes[] = {{911, 540}, {1040, 600}, {1280, 720}};
    auto w = studioAt(sizes[0]);
    ASSERT_TRUE(addChatBalloon(w.get()));
    ASSERT_EQ(w->designPage()->designerSurface()->HostedForm()->ClientWidth(), Veltora::Studio::NewTooltipWidth)
            << "a new chat balloon has another width: the designer keeps room for the old one";
    for (int language = 1; language <= 4; ++language) {
        w->VerbalixDispatcher1->SetActiveLanguage(language);
        for (const QSize &size : sizes) {
            resize(w.get(), size);
            const std::string when = std::string(Languages[language - 1]) + " at " + std::to_string(size.width()) +
                                     "x" + std::to_string(size.height());
            expectWindowWhole(w.get(), when.c_str());
            expectSummaryReadable(w.get(), when.c_str(), true);
            expectInspectorValuesInSight(w.get(), when.c_str());
        }
    }
    w->VerbalixDispatcher1->SetActiveLanguage(1);
    w->SetProjectChanged(false);
    EXPECT_TRUE(w->close());
}

TEST_F(DesignPageRoom, AtTheLeastSizeTheListAndTheInspectorGiveWayToTheDesigner)
{
    auto w = studioAt(QSize(648, 540));
    ASSERT_TRUE(addChatBalloon(w.get()));
    resize(w.get(), w->minimumSize());
    ASSERT_EQ(w->size(), QSize(648, 540));
    EXPECT_TRUE(w->designPage()->inspectorUnderList());
    // The list over the inspector at their least width; the designer has the rest.
    EXPECT_EQ(w->designPage()->tooltipList()->width(), TDesignPanelLimits::InspectorLeast);
    auto *designer = named<QWidget>(w.get(), "LayoutDesigner");
    auto *panels = named<QSplitter>(w.get(), "SplitterDesignPanels");
    EXPECT_EQ(designer->width(), panels->width() - panels->handleWidth() - TDesignPanelLimits::InspectorLeast);
    expectSummaryReadable(w.get(), "at the least size", false);
    w->SetProjectChanged(false);
    EXPECT_TRUE(w->close());
}

TEST_F(DesignPageRoom, StoredSizesApplyAsFarAsTheDesignerKeepsItsRoomAndADraggedHeightIsStored)
{
    {
        // A list dragged wide in a large window, an inspector height chosen under the list.
        TVeltoraAppSettings s;
        s.SetProjectListWidth(500);
        s.SetPropertiesPanelHeight(300);
        s.SaveToFile(GetAppSettingsFileName());
    }
    auto w = studioAt(QSize(911, 540));
    ASSERT_TRUE(addChatBalloon(w.get()));
    auto *inspector = named<QWidget>(w.get(), "panelProperties");
    EXPECT_TRUE(w->designPage()->inspectorUnderList());
    expectWindowWhole(w.get(), "a stored list width of 500 at 911 x 540");
    EXPECT_EQ(inspector->height(), 300);

    // A large window gives the list its width again, beside the designer and the inspector.
    resize(w.get(), QSize(1600, 900));
    EXPECT_FALSE(w->designPage()->inspectorUnderList());
    EXPECT_EQ(w->designPage()->tooltipList()->width(), 500);
    expectWindowWhole(w.get(), "at 1600 x 900");

    // Back in the narrow window the user drags the inspector's top edge 20 pixels down.
    resize(w.get(), QSize(911, 540));
    ASSERT_TRUE(w->designPage()->inspectorUnderList());
    auto *column = named<QSplitter>(w.get(), "SplitterListAndProperties");
    QSplitterHandle *handle = column->handle(1);
    QWindow *window = w->windowHandle();
    const QPoint grip = handle->mapTo(w.get(), handle->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, grip);
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(window, grip + QPoint(0, 5 * step), 10);
    QTest::mouseRelease(window, Qt::LeftButton, {}, grip + QPoint(0, 20));
    QTest::qWait(100);
    EXPECT_EQ(inspector->height(), 280);
    EXPECT_EQ(w->AppSettings->PropertiesPanelHeight(), 280);
    // Neither a narrow window nor the drag changed the list's stored width.
    EXPECT_EQ(w->AppSettings->ProjectListWidth(), 500);
    w->SetProjectChanged(false);
    EXPECT_TRUE(w->close());
}
