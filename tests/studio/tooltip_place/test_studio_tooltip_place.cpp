// The pointer position editor and the dimmed background editor, offscreen: the
// dialogs are answered by runners, the desktop pick by a click runner over a fake
// window list.
#include "../list_and_play/StudioTestSupport.h"
#include "PlatformFakes.h"
#include "TestSupport.h"
#include "TestToolTip.h"
#include "app/StudioDialogs.h"
#include "app/StudioHostWindow.h"
#include "app/_VeltoraClickEditor.h"
#include "app/_VeltoraSettings.h"
#include "editors/_VeltoraColorEditor.h"
#include "editors/_VeltoraDimmedBGSettings.h"
#include "editors/_VeltoraEditPointerPos.h"
#include "inspector/InspectorValues.h"
#include "pages/design/DesignPage.h"
#include "pages/design/TooltipList.h"
#include "platform/PlatformServices.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "tooltips/_VeltoraDimmedDesktop.h"
#include "tooltips/_VeltoraTargetWinHelper.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using Veltora::Studio::Command;

namespace {
using Editor = TfrmVeltoraEditPointerPos;
using Dimmed = TformVeltoraDimmedBGSettings;

// Answers each studio dialog in turn with the next function (the last one repeats).
struct DialogAnswers
{
    // Each run of a studio dialog calls the next answer. The index qMin(Calls, size) - 1 makes,
    // with two answers, call 1 use the first, call 2 the second, and call 3 and later repeat the
    // second.
    explicit DialogAnswers(QList<std::function<int(QDialog *)>> Answers) : FAnswers(std::move(Answers))
    {
        FPrevious = SetStudioDialogRunner([this](QDialog *d) {
            ++Calls;
            return FAnswers.at(qMin(Calls, FAnswers.size()) - 1)(d);
        });
    }
    // Restores the runner that was installed before, so instances created in nested scopes unwind
    // in reverse order.
    ~DialogAnswers() { SetStudioDialogRunner(FPrevious); }
    qsizetype Calls = 0;

private:
    QList<std::function<int(QDialog *)>> FAnswers;
    TStudioDialogRunner FPrevious;
};

// The desktop pick answered with a fixed point.
struct ClickAnswer
{
    explicit ClickAnswer(std::optional<QPointF> At)
    {
        // Records every start point the pick receives. With no point the pick reports a cancel and
        // leaves Point as it was. Otherwise it overwrites Point and reports success. The lambda
        // captures this, so the runner must not outlive the object; the destructor makes sure of
        // that.
        FPrevious = SetScreenClickRunner([this, At](const QRectF &, QPointF &Point) {
            Starts << Point;
            if (!At) return false;
            Point = *At;
            return true;
        });
    }
    ~ClickAnswer() { SetScreenClickRunner(FPrevious); }
    QList<QPointF> Starts;

private:
    TScreenClickRunner FPrevious;
};

// One window of another program on a fake display.
struct FakeDesktop
{
    FakeDesktop()
    {
        // One normal-layer window with id 7 at 100,100, sized 400 by 300, on an 800 by 600 white
        // desktop image. Points picked over it are converted by subtracting the window's 100,100
        // origin.
        auto server = std::make_unique<TFakeDisplayServer>();
        server->Entries = {{7, QStringLiteral("Calc"), QStringLiteral("Budget 2024"), TWindowLayer::Normal,
                            QRect(100, 100, 400, 300), 0}};
        server->Desktop = QImage(800, 600, QImage::Format_ARGB32);
        server->Desktop.fill(Qt::white);
        // A raw pointer kept for tests; ownership passes to PlatformServices. It is valid only
        // while this fake is installed.
        Server = server.get();
        FPrevious = PlatformServices::SetDisplayServer(std::move(server));
    }
    // Putting the previous server back returns the fake, which is dropped here, so Server must not
    // be used afterwards.
    ~FakeDesktop() { PlatformServices::SetDisplayServer(std::move(FPrevious)); }
    TFakeDisplayServer *Server;

private:
    std::unique_ptr<IDisplayServer> FPrevious;
};

template <class Form>
Form *as(QDialog *d)
{
    // On a dialog of another type this records a non-fatal failure and returns null.
    auto *f = qobject_cast<Form *>(d);
    EXPECT_NE(f, nullptr);
    return f;
}

// A corner button shows the chosen corner only through its icon; an unmarked button has a null
// icon.
bool markerShown(QToolButton *b) { return !b->icon().isNull(); }
} // namespace

class PointerEditor : public ::testing::Test
{
protected:
    void SetUp() override { RegisterVeltoraEngineClasses(); }
    TTestToolTip tip;
};

TEST_F(PointerEditor, CornerButtonsFollowTheRelativeFlagsBothWays)
{
    // The screen flags and the window offset flags are set alike, so both corner groups must show
    // the same corner. Right maps to a right corner and Bottom to a bottom corner.
    const struct
    {
        bool Right, Bottom;
        Editor::TCorner Corner;
    } cases[] = {{false, false, Editor::TopLeft},
                 {true, false, Editor::TopRight},
                 {false, true, Editor::BottomLeft},
                 {true, true, Editor::BottomRight}};
    for (const auto &c : cases) {
        tip.SetUseLeftRelativeToWidth(c.Right);
        tip.SetUseTopRelativeToHeight(c.Bottom);
        tip.TargetWindowInfo()->SetOffsetFromRight(c.Right);
        tip.TargetWindowInfo()->SetOffsetFromBottom(c.Bottom);
        DialogAnswers answers({[&](QDialog *d) {
            Editor *f = as<Editor>(d);
            for (auto *group : {&f->ScreenCorners, &f->WindowCorners})
                for (int i = 0; i < 4; ++i) {
                    // The TCorner value doubles as the index into both four-button arrays.
                    EXPECT_EQ((*group)[size_t(i)]->isChecked(), i == c.Corner) << "corner " << i;
                    EXPECT_EQ(markerShown((*group)[size_t(i)]), i == c.Corner) << "marker " << i;
                }
            // Top-left on both pages, then OK.
            QTest::mouseClick(f->ScreenCorners[Editor::TopLeft], Qt::LeftButton);
            QTest::mouseClick(f->WindowCorners[Editor::TopLeft], Qt::LeftButton);
            EXPECT_TRUE(markerShown(f->ScreenCorners[Editor::TopLeft]));
            EXPECT_FALSE(markerShown(f->ScreenCorners[Editor::BottomRight]));
            // Choosing top-left on both pages and pressing OK must clear all four flags, whichever
            // corner the round started from.
            return int(Editor::mrOK);
        }});
        ASSERT_TRUE(ShowTipPointerEditor(&tip));
        EXPECT_FALSE(tip.UseLeftRelativeToWidth());
        EXPECT_FALSE(tip.UseTopRelativeToHeight());
        EXPECT_FALSE(tip.TargetWindowInfo()->OffsetFromRight());
        EXPECT_FALSE(tip.TargetWindowInfo()->OffsetFromBottom());
    }
}

TEST_F(PointerEditor, IgnoreAndContainsChoicesWriteTheWindowSearch)
{
    // A class name without the include flag must show as "Matches"; the title with the include
    // flag set must show as "Contains".
    tip.TargetWindowInfo()->SetTopWindowClassName(QStringLiteral("Calc"));
    tip.TargetWindowInfo()->SetTopWindowTitle(QStringLiteral("Budget"));
    tip.TargetWindowInfo()->SetTopWindowTitleInclude(true);
    DialogAnswers answers({[](QDialog *d) {
        Editor *f = as<Editor>(d);
        EXPECT_TRUE(f->ClassName.Matches->isChecked());
        EXPECT_TRUE(f->Title.Contains->isChecked());
        EXPECT_FALSE(f->Title.Ignore->isChecked());
        // Ignore disables the title's box and both of its choices, while the class name row stays
        // editable.
        f->Title.Ignore->click();
        for (QWidget *w : std::initializer_list<QWidget *>{f->Title.Box, f->Title.Matches, f->Title.Contains})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(f->ClassName.Box->isEnabled());
        f->ClassName.Contains->click();
        f->ClassName.Box->setText(QStringLiteral("Calculator"));
        return int(Editor::mrOK);
    }});
    ASSERT_TRUE(ShowTipPointerEditor(&tip));
    const TVeltoraIntroTargetWindowInfo *t = tip.TargetWindowInfo();
    // Ignore only removes the title from the search attributes. The title's include flag stays
    // set, as checked two lines below.
    EXPECT_FALSE(t->FindWindowAttributes().Contains(TFindWindowAttribute::fwaTitle));
    EXPECT_TRUE(t->FindWindowAttributes().Contains(TFindWindowAttribute::fwaClassName));
    EXPECT_TRUE(t->TopWindowClassInclude());
    EXPECT_TRUE(t->TopWindowTitleInclude());
    EXPECT_EQ(t->TopWindowClassName(), QStringLiteral("Calculator"));
}

TEST_F(PointerEditor, CoordinateBoxesTakeNumbersOnlyAndMarkValuesOutsideTheRange)
{
    tip.SetTipPointerLeft(120);
    tip.SetTipPointerTop(-300); // a screen above the primary one
    DialogAnswers answers({[](QDialog *d) {
        Editor *f = as<Editor>(d);
        QLineEdit *x = f->ScreenX.Edit;
        EXPECT_EQ(f->ScreenY.Edit->text(), QStringLiteral("-300"));
        // The bar's range must reach -300, or the negative value from a screen above the primary
        // one could not be shown.
        EXPECT_LE(f->ScreenY.Bar->minimum(), -300);
        EXPECT_FALSE(Editor::HasErrorMark(f->ScreenY.Edit));
        x->selectAll();
        QTest::keyClicks(x, QStringLiteral("ab"));
        EXPECT_EQ(x->text(), QStringLiteral("120")); // letters never enter
        x->clear();
        EXPECT_EQ(x->text(), QStringLiteral("120")); // an empty box shows the bar's value again
        x->setText(QStringLiteral("250"));
        EXPECT_EQ(f->ScreenX.Bar->value(), 250);
        f->ScreenX.Bar->setValue(300);
        EXPECT_EQ(x->text(), QStringLiteral("300"));
        // One below the bar's minimum, cut to the box's maxLength so the box accepts the text.
        // Out-of-range text sets both the error mark and the "error" property.
        x->setText(QString::number(f->ScreenX.Bar->minimum() - 1).left(x->maxLength()));
        EXPECT_TRUE(Editor::HasErrorMark(x));
        EXPECT_TRUE(x->property("error").toBool());
        x->setText(QStringLiteral("300"));
        EXPECT_FALSE(Editor::HasErrorMark(x));
        // Pointing to the centre leaves no place for coordinates.
        f->ckbPointCenterScreen->click();
        EXPECT_FALSE(f->layoutScreenXY->isEnabled());
        f->ckbPointCenterScreen->click();
        EXPECT_TRUE(f->layoutScreenXY->isEnabled());
        return int(Editor::mrOK);
    }});
    ASSERT_TRUE(ShowTipPointerEditor(&tip));
    // The last box value, 300, is written back on OK; the Y value comes back unchanged as -300.
    EXPECT_EQ(tip.TipPointerLeft(), 300);
    EXPECT_EQ(tip.TipPointerTop(), -300);
}

TEST_F(PointerEditor, SpecifyRecordsTheWindowAndCancelStillLeavesTheTooltip)
{
    FakeDesktop desktop;
    // A window anchor makes the editor open on the window page, which is tab index 1.
    tip.SetPositionAnchor(TTipPositionAnchor::PointOfWindow);
    tip.TargetWindowInfo()->SetTopWindowClassName(QStringLiteral("Old"));
    // Cancel runs first, so the OK round still starts from the class name "Old". Each round
    // installs its own click and dialog answers.
    for (const int finalAnswer : {int(Editor::mrCancel), int(Editor::mrOK)}) {
        ClickAnswer click(QPointF(150.7, 160.2));
        DialogAnswers answers({[](QDialog *d) {
                                   Editor *f = as<Editor>(d);
                                   EXPECT_EQ(f->tabsPointerType->currentIndex(), 1);
                                   // Specify makes the dialog return 0 while hidden. The editor
                                   // then runs the desktop pick and shows the dialog again, which
                                   // is the second answer.
                                   f->btSpecifyWindow->click();
                                   EXPECT_TRUE(f->SpecifyRequested());
                                   return 0; // the dialog was hidden
                               },
                               [finalAnswer](QDialog *d) {
                                   // Back with the picked window's names and point.
                                   Editor *f = as<Editor>(d);
                                   EXPECT_EQ(f->ClassName.Box->text(), QStringLiteral("Calc"));
                                   EXPECT_EQ(f->Title.Box->text(), QStringLiteral("Budget 2024"));
                                   // The picked point is window-relative and truncated: 150.7 -
                                   // 100 = 50.7 gives 50, and 160.2 - 100 = 60.2 gives 60.
                                   EXPECT_EQ(f->WindowX.Edit->text(), QStringLiteral("50"));
                                   EXPECT_EQ(f->WindowY.Edit->text(), QStringLiteral("60"));
                                   return finalAnswer;
                               }});
        EXPECT_EQ(ShowTipPointerEditor(&tip), finalAnswer == Editor::mrOK);
        // Two dialog runs and exactly one pick per round.
        EXPECT_EQ(answers.Calls, 2);
        ASSERT_EQ(click.Starts.size(), 1);
        // On Cancel the picked window and point stay in the dialog. Nothing reaches the tip, so
        // the class name and the click X keep their earlier values.
        if (finalAnswer == Editor::mrCancel) {
            EXPECT_EQ(tip.TargetWindowInfo()->TopWindowClassName(), QStringLiteral("Old"));
            EXPECT_EQ(tip.TargetWindowInfo()->WindowClickX(), 0);
        } else {
            EXPECT_EQ(tip.TargetWindowInfo()->TopWindowClassName(), QStringLiteral("Calc"));
            EXPECT_EQ(tip.TargetWindowInfo()->TopWindowTitle(), QStringLiteral("Budget 2024"));
            EXPECT_EQ(tip.TargetWindowInfo()->WindowClickX(), 50);
            EXPECT_EQ(tip.TargetWindowInfo()->WindowClickY(), 60);
        }
    }
}

TEST_F(PointerEditor, SpecifyOnTheScreenPageTakesThePointAndStartsFromTheBars)
{
    tip.SetTipPointerLeft(40);
    tip.SetTipPointerTop(30);
    // The values are truncated, not rounded: 300.9 must give 300, not 301.
    ClickAnswer click(QPointF(300.9, 200.4));
    DialogAnswers answers({[](QDialog *d) {
                               as<Editor>(d)->btSpecifyScreen->click();
                               return 0;
                           },
                           [](QDialog *) { return int(Editor::mrOK); }});
    ASSERT_TRUE(ShowTipPointerEditor(&tip));
    ASSERT_EQ(click.Starts.size(), 1);
    // The screen pick starts from the values in the screen bars, which come from the tip's pointer
    // position 40,30.
    EXPECT_EQ(click.Starts.first(), QPointF(40, 30));
    EXPECT_EQ(tip.TipPointerLeft(), 300);
    EXPECT_EQ(tip.TipPointerTop(), 200);
}

// ---- the dimmed background editor ----------------------------------------------------------

class DimmedEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterVeltoraEngineClasses();
        // The fixture's own settings object serves as the editor's defaults. The fixture owns it,
        // so it lives for the whole test.
        StudioAppSettings()->SetDimmedEditorSettings(&defaults);
        bg = std::make_unique<TDimmedDesktopBackground>();
        bg->SetActive(true);
        bg->SetWindowType(TDimWindowType::dwtRectangle);
        bg->SetOpacity(0.4f);
    }
    FakeDesktop desktop;
    TDimmedEditorSettings defaults;
    std::unique_ptr<TDimmedDesktopBackground> bg;
};

TEST_F(DimmedEditor, CancelLeavesTheOriginalAndOkWritesTheCopy)
{
    // The same background is used both times, so the OK round starts from the rectangle and 0.4
    // that the cancelled round left in place.
    for (const int answer : {int(Dimmed::mrCancel), int(Dimmed::mrOK)}) {
        DialogAnswers answers({[answer](QDialog *d) {
            Dimmed *f = as<Dimmed>(d);
            // The editor works on a live copy marked as being in the designer and does not run
            // modally. The original changes only through OK.
            EXPECT_TRUE(f->DimmedWindow->InDesigner);
            EXPECT_FALSE(f->isModal());
            f->cbWindowShape->setCurrentIndex(int(TDimWindowType::dwtEllipse));
            // The opacity spin box counts in percent: 25 becomes 0.25 on the copy and "25%" on the
            // label.
            f->sbOpacity->setValue(25);
            // The live copy shows every change at once.
            EXPECT_EQ(f->DimmedWindow->WindowType(), TDimWindowType::dwtEllipse);
            EXPECT_FLOAT_EQ(f->DimmedWindow->Opacity(), 0.25f);
            EXPECT_EQ(f->lbOpacityValue->text(), QStringLiteral("25%"));
            return int(answer);
        }});
        const bool ok = answer == Dimmed::mrOK;
        EXPECT_EQ(EditDimmedBackground(bg.get()), ok);
        EXPECT_EQ(bg->WindowType(), ok ? TDimWindowType::dwtEllipse : TDimWindowType::dwtRectangle);
        EXPECT_FLOAT_EQ(bg->Opacity(), ok ? 0.25f : 0.4f);
    }
}

TEST_F(DimmedEditor, ShapePagesFollowTheListAndPairsMoveTogether)
{
    DialogAnswers answers({[](QDialog *d) {
        Dimmed *f = as<Dimmed>(d);
        const Dimmed::TShapePage pages[] = {Dimmed::PageEmpty,   Dimmed::PageEmpty,
                                            Dimmed::PageEmpty,   Dimmed::PageRoundedRectangle,
                                            Dimmed::PageOctagon, Dimmed::PageCustom};
        for (int i = 0; i < 6; ++i) {
            f->cbWindowShape->setCurrentIndex(i);
            EXPECT_EQ(f->tcShapeParams->currentIndex(), pages[i]) << "shape " << i;
            EXPECT_EQ(int(f->DimmedWindow->WindowType()), i);
        }
        f->cbWindowShape->setCurrentIndex(int(TDimWindowType::dwtRoundedRectangle));
        // Each slider and number box pair mirrors the other in both directions. Here the slider
        // drives the box, and the next pair is driven from the box to the slider.
        f->sbXRadius->setValue(250);
        EXPECT_DOUBLE_EQ(f->nbXRadius->value(), 250);
        EXPECT_FLOAT_EQ(f->DimmedWindow->RoundedRectangleSettings()->XRadius(), 250);
        f->nbYDivider->setValue(7);
        EXPECT_EQ(f->sbYDivider->value(), 7);
        EXPECT_FLOAT_EQ(f->DimmedWindow->OctagonSettings()->YDivider(), 7);
        f->edCustomPath->setText(QStringLiteral("M0,0 L10,0 L5,8 Z"));
        EXPECT_EQ(f->DimmedWindow->CustomShapeWindowData(), QStringLiteral("M0,0 L10,0 L5,8 Z"));
        return int(Dimmed::mrOK);
    }});
    // On OK, settings of shapes that are not selected are written too: the octagon divider and the
    // custom path survive a final rounded rectangle.
    ASSERT_TRUE(EditDimmedBackground(bg.get()));
    EXPECT_EQ(bg->WindowType(), TDimWindowType::dwtRoundedRectangle);
    EXPECT_EQ(bg->CustomShapeWindowData(), QStringLiteral("M0,0 L10,0 L5,8 Z"));
    EXPECT_FLOAT_EQ(bg->RoundedRectangleSettings()->XRadius(), 250);
    EXPECT_FLOAT_EQ(bg->OctagonSettings()->YDivider(), 7);
}

TEST_F(DimmedEditor, BottomRightSetsTheFlagsOfTheChosenAnchor)
{
    for (const bool window : {false, true}) {
        // A fresh background each round, so the list starts from the default anchor and index 2.
        bg = std::make_unique<TDimmedDesktopBackground>();
        bg->SetActive(true);
        DialogAnswers answers({[window](QDialog *d) {
            Dimmed *f = as<Dimmed>(d);
            EXPECT_EQ(f->cbWindowRelativeTo->currentIndex(), 2); // Top - Left
            // Specify is enabled only for the window anchor, as is the title row.
            EXPECT_FALSE(f->btSpecify->isEnabled());
            (window ? f->rbWindow : f->rbScreen)->click();
            EXPECT_EQ(f->btSpecify->isEnabled(), window);
            EXPECT_EQ(f->Title.Box->isEnabled(), window);
            f->cbWindowRelativeTo->setCurrentIndex(5); // Bottom - Right
            return int(Dimmed::mrOK);
        }});
        ASSERT_TRUE(EditDimmedBackground(bg.get()));
        // Bottom-right sets only the pair of the chosen anchor. It sets the screen flags for the
        // screen anchor and the window offset flags for the window anchor; the other pair stays
        // false.
        EXPECT_EQ(bg->PositionAnchor(), window ? TTipPositionAnchor::PointOfWindow : TTipPositionAnchor::PointOnScreen);
        EXPECT_EQ(bg->UseLeftRelativeToWidth(), !window);
        EXPECT_EQ(bg->UseTopRelativeToHeight(), !window);
        EXPECT_EQ(bg->TargetWindowInfo()->OffsetFromRight(), window);
        EXPECT_EQ(bg->TargetWindowInfo()->OffsetFromBottom(), window);
        // And back: the list shows what the object holds.
        DialogAnswers again({[](QDialog *d) {
            EXPECT_EQ(as<Dimmed>(d)->cbWindowRelativeTo->currentIndex(), 5);
            return int(Dimmed::mrCancel);
        }});
        EditDimmedBackground(bg.get());
    }
    // Three more mappings from flag triples to list indices that the dialog round trip does not
    // reach.
    EXPECT_EQ(Dimmed::RelativeIndexOf(true, true, true), 0);
    EXPECT_EQ(Dimmed::RelativeIndexOf(false, true, false), 3);
    EXPECT_EQ(Dimmed::RelativeIndexOf(false, false, true), 4);
}

TEST_F(DimmedEditor, SpecifyTakesTheWindowUnderTheClick)
{
    // On this editor, Specify picks while the dialog stays open, so one dialog run is enough. The
    // point 130,140 in the window at 100,100 gives 30,40.
    bg->SetPositionAnchor(TTipPositionAnchor::PointOfWindow);
    ClickAnswer click(QPointF(130, 140));
    DialogAnswers answers({[](QDialog *d) {
        Dimmed *f = as<Dimmed>(d);
        f->btSpecify->click();
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->ClassName.Box->text(), QStringLiteral("Calc"));
        EXPECT_EQ(f->Title.Box->text(), QStringLiteral("Budget 2024"));
        return int(Dimmed::mrOK);
    }});
    ASSERT_TRUE(EditDimmedBackground(bg.get()));
    EXPECT_EQ(bg->TargetWindowInfo()->TopWindowClassName(), QStringLiteral("Calc"));
    EXPECT_EQ(bg->TargetWindowInfo()->WindowClickX(), 30);
    EXPECT_EQ(bg->TargetWindowInfo()->WindowClickY(), 40);
}

TEST_F(DimmedEditor, MainWindowComesBackAndRequestsWaitOnEveryPath)
{
    QWidget main;
    main.show();
    QList<bool> disables;
    SetStudioMainWindow(&main, [&](bool Disable) {
        disables << Disable;
        main.setEnabled(!Disable);
    });
    // The guard unregisters the main window even when an assertion leaves the test early.
    const auto unregister = qScopeGuard([] { SetStudioMainWindow(nullptr, {}); });
    QStringList ran;
    // The three ways out of the dialog are OK, Cancel, and an exception thrown from inside the
    // dialog run.
    const auto paths = {std::function<int(Dimmed *)>([](Dimmed *) { return int(Dimmed::mrOK); }),
                        std::function<int(Dimmed *)>([](Dimmed *) { return int(Dimmed::mrCancel); }),
                        std::function<int(Dimmed *)>([](Dimmed *) -> int { throw Exception(QStringLiteral("x")); })};
    for (const auto &path : paths) {
        disables.clear();
        DialogAnswers answers({[&](QDialog *d) {
            Dimmed *f = as<Dimmed>(d);
            EXPECT_FALSE(main.isEnabled());
            // The switch hides the main window at once and stores the choice in the studio
            // settings.
            f->swHideMainWindow->click();
            EXPECT_FALSE(main.isVisible());
            EXPECT_TRUE(StudioAppSettings()->DimmedEditorSettings()->HideMainWindow());
            // While the edit session is active, Defer accepts the request and queues it rather
            // than running it.
            EXPECT_TRUE(TStudioEditSession::Defer(&main, [&] { ran << QStringLiteral("open"); }));
            return path(f);
        }});
        try {
            EditDimmedBackground(bg.get());
        } catch (const Exception &) {}
        // Every path gives exactly one disable followed by one enable, shows the main window again
        // and ends the session. The deferred request runs only after the event loop turns.
        EXPECT_EQ(disables, (QList<bool>{true, false}));
        EXPECT_TRUE(main.isEnabled());
        EXPECT_TRUE(main.isVisible());
        EXPECT_FALSE(TStudioEditSession::Active());
        EXPECT_TRUE(ran.isEmpty()); // from the event loop, after the editor returned
        QTest::qWait(1);
        QCoreApplication::processEvents();
        EXPECT_EQ(ran, QStringList{QStringLiteral("open")});
        ran.clear();
        // The switch is reset so the next path starts with the main window shown.
        StudioAppSettings()->DimmedEditorSettings()->SetHideMainWindow(false);
    }
    // With no session active, Defer refuses the request.
    EXPECT_FALSE(TStudioEditSession::Defer(&main, [] {}));
}

TEST_F(DimmedEditor, TheOriginalFreedMeanwhileIsNotWritten)
{
    // The editor was given the pointer before this runs. Freeing the original inside the dialog
    // turns the dialog's result into Cancel.
    DialogAnswers answers({[this](QDialog *d) {
        bg.reset(); // e.g. the project replaced from outside
        EXPECT_EQ(as<Dimmed>(d)->result(), Dimmed::mrCancel);
        return int(Dimmed::mrOK);
    }});
    // Although the runner answers OK, the editor reports false and writes nothing to the freed
    // object.
    EXPECT_FALSE(EditDimmedBackground(bg.get()));
}

TEST_F(DimmedEditor, StoredPlacementIsKeptOnScreenAndZeroKeepsTheDesignSize)
{
    TDimmedEditorSettings *s = StudioAppSettings()->DimmedEditorSettings();
    // A stored position far beyond every screen, and zero sizes.
    s->SetEditorFormLeft(50000);
    s->SetEditorFormTop(40000);
    s->SetEditorFormWidth(0);
    s->SetEditorFormHeight(0);
    s->SetEditorFormSplitterLeft(5); // not above the splitter's minimum: ignored
    DialogAnswers answers({[](QDialog *d) {
        Dimmed *f = as<Dimmed>(d);
        // A zero width and height keep the form's design size of 500 by 651.
        EXPECT_EQ(f->width(), 500);
        EXPECT_EQ(f->height(), 651);
        const QRect frame = f->frameGeometry();
        bool onScreen = false;
        // The frame has to intersect at least one available screen rectangle, which shows the
        // stored position was pulled back.
        for (const QRect &screen : AvailableScreenRects()) onScreen |= screen.intersects(frame);
        EXPECT_TRUE(onScreen) << frame.x() << "," << frame.y();
        EXPECT_GT(f->pnProperties->width(), 5);
        return int(Dimmed::mrCancel);
    }});
    EditDimmedBackground(bg.get());
    // Remembered on closing.
    EXPECT_EQ(s->EditorFormWidth(), 500);
    EXPECT_LT(s->EditorFormLeft(), 50000);
}

TEST_F(DimmedEditor, StrokeAndFillUseTheBrushDialogOrElseAColour)
{
    // Without a brush dialog: a solid brush of the colour chosen.
    const auto noBrushDialog = RegisterPropertyDialog(PropertyDialogKeys::Brush, {});
    // The first answer runs the editor. The second answers the colour dialog that btFill opens,
    // because no brush dialog is registered.
    DialogAnswers answers({[](QDialog *d) {
                               Dimmed *f = as<Dimmed>(d);
                               const QIcon before = f->btFill->icon();
                               f->btFill->click();
                               EXPECT_EQ(f->DimmedWindow->WindowFill()->Color(), TAlphaColor(0xFF336699u));
                               // The fill button's icon is redrawn for the new colour, so its
                               // cache key changes.
                               EXPECT_NE(f->btFill->icon().cacheKey(), before.cacheKey());
                               return int(Dimmed::mrOK);
                           },
                           [](QDialog *d) {
                               as<TfrmSelectColor>(d)->SetSelectedColor(0xFF336699u);
                               return int(TfrmSelectColor::mrOK);
                           }});
    ASSERT_TRUE(EditDimmedBackground(bg.get()));
    EXPECT_EQ(bg->WindowFill()->Kind(), TBrushKind::Solid);
    EXPECT_EQ(bg->WindowFill()->Color(), TAlphaColor(0xFF336699u));

    // A registered brush dialog gets the copy's stroke, by name, with the stroke caption.
    QString caption;
    // The handler colours the brush it reaches through the owner and the property. It reports
    // success only for WindowStroke, so a request for the fill would not be written.
    RegisterPropertyDialog(PropertyDialogKeys::Brush, [&caption](TPropertyDialogRequest &R) {
        caption = R.Caption;
        static_cast<TBrush *>(GetObjectProp(R.Owner, R.Prop))->SetColor(0xFFFF0000u);
        return R.Prop.Name == QLatin1String("WindowStroke");
    });
    DialogAnswers stroke({[](QDialog *d) {
        as<Dimmed>(d)->btStroke->click();
        return int(Dimmed::mrOK);
    }});
    ASSERT_TRUE(EditDimmedBackground(bg.get()));
    EXPECT_EQ(caption, QStringLiteral("Stroke settings"));
    EXPECT_EQ(bg->WindowStroke()->Color(), TAlphaColor(0xFFFF0000u));
    RegisterPropertyDialog(PropertyDialogKeys::Brush, noBrushDialog);
}

// ---- the click picker's coordinates ---------------------------------------------------------

TEST(ClickPickerCoordinates, ThePressedPointGetsTheDesktopsOriginAdded)
{
    // With a fake display server installed, the pick uses the fake window list rather than the
    // real one.
    FakeDesktop desktop;
    // A desktop whose left screen lies left of the primary one.
    const QRectF bounds(-1000, -200, 1800, 800);
    QTimer poll;
    poll.setInterval(20);
    // The poll stops at the first visible picker, so the click is sent only once.
    QObject::connect(&poll, &QTimer::timeout, [&poll, bounds] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *picker = qobject_cast<TfrmClickCoordinates *>(w); picker && picker->isVisible()) {
                poll.stop();
                EXPECT_EQ(picker->geometry(), bounds.toRect());
                // The ring sits on the start point, in the window's coordinates.
                const QPointF centre = QRectF(picker->Circle1->geometry()).center();
                // The start point is shown in window coordinates: 100 - (-1000) = 1100 and 100 -
                // (-200) = 300.
                EXPECT_NEAR(centre.x(), 1100, 1.0);
                EXPECT_NEAR(centre.y(), 300, 1.0);
                QTest::mouseClick(picker->panelFullScreen, Qt::LeftButton, {}, QPoint(250, 120));
            }
    });
    poll.start();
    QPointF point(100, 100);
    ASSERT_TRUE(ShowScreenClickEditor(bounds, point));
    // The click is converted back by adding the origin: 250 + (-1000) = -750 and 120 + (-200) =
    // -80.
    EXPECT_EQ(point, QPointF(-750, -80));
}

TEST(ClickPickerCoordinates, TheMainWindowLeavesFullScreenOrHidesAndComesBackEitherWay)
{
    QWidget main;
    // No disable callback is given; this test only checks visibility and full-screen state.
    SetStudioMainWindow(&main, {});
    const auto unregister = qScopeGuard([] {
        SetStudioMainWindow(nullptr, {});
        StudioAppSettings()->SetMinimizeOnClickEditor(false);
    });
    // All four combinations of minimizing and of picking or cancelling.
    for (const bool minimize : {false, true})
        for (const bool picked : {false, true}) {
            StudioAppSettings()->SetMinimizeOnClickEditor(minimize);
            main.showFullScreen();
            bool wasFullScreen = true, wasVisible = false;
            // Records the main window's state while the pick runs. Returning picked decides
            // whether the point 5,6 is taken.
            const auto previous = SetScreenClickRunner([&](const QRectF &, QPointF &Point) {
                wasFullScreen = main.isFullScreen();
                wasVisible = main.isVisible();
                Point = QPointF(5, 6);
                return picked;
            });
            QPointF point(1, 2);
            EXPECT_EQ(GetScreenOrWindowClick(TTipPositionAnchor::PointOnScreen, point, nullptr), picked);
            SetScreenClickRunner(previous);
            // While the pick runs, the main window is never full screen. It is hidden only when
            // minimizing is set.
            EXPECT_FALSE(wasFullScreen);
            EXPECT_EQ(wasVisible, !minimize);
            EXPECT_TRUE(main.isVisible());
            EXPECT_TRUE(main.isFullScreen());
            // A cancelled pick leaves the caller's point as it was.
            EXPECT_EQ(point, picked ? QPointF(5, 6) : QPointF(1, 2));
        }
}

// ---- the main window's commands ------------------------------------------------------------

TEST(PlacementCommands, EditorsMarkTheProjectAndRequestsWaitForTheDimmedEditor)
{
    FakeDesktop desktop;
    auto w = NewStudioWindow();
    const QString intro = TestSupport::SourceDir() + "/../resources/TypeOfTooltipsIntro_MAC.vlproj";
    // Adds one tip, so the project holds a single tip until the deferred open replaces it.
    w->designPage()->tooltipList()->addNewTipClassToProject(
            GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("Chat Balloon")));
    w->SetProjectChanged(false);
    TBaseToolTipObject *tip = w->SelectedElement();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(w->action(Command::DisplayXYPopup)->isEnabled());
    ASSERT_TRUE(w->action(Command::EditDimming)->isEnabled());

    {
        // Cancel changes nothing; meanwhile an open request and closing the window wait.
        bool closed = true;
        // While the dimmed editor runs, the main window is disabled. The open request and the
        // close are deferred: close reports false and the tip count stays at 1.
        DialogAnswers answers({[&](QDialog *) {
            EXPECT_FALSE(w->isEnabled());
            w->ShellOpenFile(intro);
            closed = w->close();
            EXPECT_EQ(w->CurrentProject->GetTipsCount(), 1);
            return int(Dimmed::mrCancel);
        }});
        Trigger(*w, Command::EditDimming);
        EXPECT_FALSE(closed);
        EXPECT_TRUE(w->isEnabled());
        EXPECT_FALSE(w->ProjectChanged());
    }
    {
        DialogAnswers answers({[](QDialog *d) {
            // Pointing to the screen centre is a change, so OK marks the project as changed.
            as<Editor>(d)->ckbPointCenterScreen->click();
            return int(Editor::mrOK);
        }});
        Trigger(*w, Command::DisplayXYPopup);
        EXPECT_TRUE(tip->PointToScreenCenter());
        EXPECT_TRUE(w->ProjectChanged());
    }
    // The deferred requests run once the loop turns: the project opens (after the
    // question about the changed one), then the window closes.
    MessageAnswers noSave(mrNo);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->CurrentProject->GetTipsCount(), 1);
    QTest::qWait(1);
    QCoreApplication::processEvents();
    // The deferred open loads the four-tip project, and after it the deferred close hides the
    // window.
    EXPECT_EQ(w->CurrentProject->GetTipsCount(), 4);
    EXPECT_FALSE(w->isVisible());
}
