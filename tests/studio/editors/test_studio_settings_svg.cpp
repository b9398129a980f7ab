// The project settings dialog and the SVG path editor, offscreen.
#include "TestSupport.h"

#include "PlatformFakes.h"
#include "app/StudioDialogs.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraSettings.h"
#include "controls/Brush.h"
#include "dialogs/_VeltoraProjectSettings.h"
#include "editors/_VeltoraSVGPathDataEditor.h"
#include "inspector/InspectorValues.h"
#include "platform/PlatformServices.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "rtl/Geometry.h"
#include "shell/_VeltoraStudioMain.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"
#include <QAction>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

using Veltora::Studio::Command;

namespace {
// A desktop of one 1920 x 1080 screen at scale 1.25 for as long as it lives.
struct KnownScreen
{
    // The constructor swaps in fake screen metrics with one primary screen. SetScreenMetrics hands
    // back the metrics it replaced, and they are kept in FPrevious so the destructor can put them
    // back. The preset list and the "(current)" scale mark depend on these fake metrics.
    KnownScreen()
    {
        auto fake = std::make_unique<TFakeScreenMetrics>();
        fake->List = {TScreenInfo{QRect(0, 0, 1920, 1080), 1.25, true}};
        FPrevious = PlatformServices::SetScreenMetrics(std::move(fake));
    }
    // Each test makes a local KnownScreen, so the real metrics come back when that scope ends,
    // even when an ASSERT returns early.
    ~KnownScreen() { PlatformServices::SetScreenMetrics(std::move(FPrevious)); }
    std::unique_ptr<IScreenMetrics> FPrevious;
};

// Installs a function that runs in place of each modal studio dialog. The function gets the
// dialog, already filled in, and the int it returns is the result the tests rely on (mrOK,
// mrCancel or mrYes).
struct DialogAnswer
{
    explicit DialogAnswer(std::function<int(QDialog *)> Answer)
    {
        FPrevious = SetStudioDialogRunner(std::move(Answer));
    }
    // Restores the previous runner so an answer does not leak into later tests. A DialogAnswer
    // made inside a loop or a lambda is gone before the next one is installed.
    ~DialogAnswer() { SetStudioDialogRunner(FPrevious); }
    TStudioDialogRunner FPrevious;
};

// Returns the text of every entry in list order; an empty box gives an empty list.
QStringList items(const QComboBox *Box)
{
    QStringList result;
    for (int i = 0; i < Box->count(); ++i) result.append(Box->itemText(i));
    return result;
}
} // namespace

TEST(ProjectSettings, PresetsScreensAndTheCurrentScale)
{
    KnownScreen screen;
    TfrmVeltoraProjectSettings form;
    const QStringList presets = items(form.ComboBoxScreenPreset);
    // The 22 entries are "Current resolution" at index 0, fixed sizes from index 1 (640 x 360) to
    // index 20 (3840 x 2160), and one entry for the single fake screen at index 21.
    ASSERT_EQ(presets.size(), 22);
    EXPECT_EQ(presets.first(), "Current resolution");
    EXPECT_EQ(presets[9], "1366 x 768");
    EXPECT_EQ(presets[20], "3840 x 2160");
    EXPECT_EQ(presets[21], "Screen 1: 1920 x 1080");
    // No preset is chosen when the form opens.
    EXPECT_EQ(form.ComboBoxScreenPreset->currentIndex(), -1);
    // The fake screen's scale of 1.25 appears as "125 (current)".
    EXPECT_EQ(items(form.cbFontsScale), QStringList({"100", "125 (current)", "150", "175", "200", "225"}));

    const struct
    {
        int Item, X, Y;
    } choices[] = {{9, 1366, 768}, {0, 1920, 1080}, {1, 640, 360}, {21, 1920, 1080}};
    // X is set to 5 before each choice, so a match proves that the choice wrote the box. Item 0
    // and item 21 both give the fake screen's 1920 x 1080.
    for (const auto &c : choices) {
        form.NumberBoxScreenX->setValue(5);
        form.ComboBoxScreenPreset->setCurrentIndex(c.Item);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
        // form's handler.
        Q_EMIT form.ComboBoxScreenPreset->activated(c.Item);
        EXPECT_EQ(form.NumberBoxScreenX->value(), c.X) << c.Item;
        EXPECT_EQ(form.NumberBoxScreenY->value(), c.Y) << c.Item;
    }

    // Choosing the marked scale and closing the list leaves only the digits.
    form.cbFontsScale->setCurrentIndex(1);
    // The handler drops the " (current)" mark, and GetCustomScale reads "125" as 125 / 100 = 1.25.
    Q_EMIT form.cbFontsScale->activated(1);
    EXPECT_EQ(form.cbFontsScale->currentText(), "125");
    EXPECT_FLOAT_EQ(form.GetCustomScale(), 1.25f);
}

TEST(ProjectSettings, ThePresetBoxShowsTheItemOfTheSizeInTheBoxes)
{
    KnownScreen screen;
    const struct
    {
        int X, Y;
        const char *Shown;
    } cases[] = {{1366, 768, "1366 x 768"}, {1920, 1080, "1920 x 1080"}, {3840, 2160, "3840 x 2160"}, {1000, 700, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Shown);
        TVeltoraDesignProject project;
        project.OriginalScreenSize()->SetRect(QRectF(0, 0, c.X, c.Y));
        // The answer runs with the form already filled from this case's project.
        DialogAnswer answer([&](QDialog *d) {
            auto *form = qobject_cast<TfrmVeltoraProjectSettings *>(d);
            QComboBox *preset = form->ComboBoxScreenPreset;
            EXPECT_EQ(preset->currentText(), c.Shown);
            // A size typed in the boxes shows its item, or none.
            form->NumberBoxScreenX->setValue(c.X + 1);
            EXPECT_EQ(preset->currentIndex(), -1);
            form->NumberBoxScreenX->setValue(c.X);
            EXPECT_EQ(preset->currentText(), c.Shown);
            // "Current resolution" stays chosen although a listed size is the same.
            preset->setCurrentIndex(0);
            Q_EMIT preset->activated(0);
            EXPECT_EQ(preset->currentText(), "Current resolution");
            form->NumberBoxScreenY->setValue(768);
            EXPECT_EQ(preset->currentText(), "");
            return TfrmVLDialogTemplate::mrOK;
        });
        EXPECT_TRUE(ConfigureProjectOptions(&project));
        // Every case ends with the same 1920 x 768, because of the steps inside the answer.
        EXPECT_EQ(project.OriginalScreenSize()->Rect(), QRectF(0, 0, 1920, 768));
    }
}

TEST(ProjectSettings, ScaleIsRoundedAndNeverStoredAsZero)
{
    KnownScreen screen;
    TVeltoraDesignProject project;
    // The scale is shown as a whole number, so 1.15 appears as "115".
    project.SetOriginalScale(1.15f);
    project.OriginalScreenSize()->SetRect(QRectF(0, 0, 1280, 720));
    // With appending on, the rewrite box starts unchecked and the logging layout starts disabled.
    project.LogSettings()->SetAppendToLog(true);

    // Both empty text and non-numeric text must block OK and read as a scale of 0.
    for (const QString &typed : {QString(), QStringLiteral("abc")}) {
        // The lambda ends the DialogAnswer before the next pass or the later answer installs its
        // own.
        const bool ok = [&] {
            DialogAnswer answer([&](QDialog *d) {
                auto *form = qobject_cast<TfrmVeltoraProjectSettings *>(d);
                EXPECT_EQ(form->cbFontsScale->currentText(), "115");
                EXPECT_FALSE(form->CheckBoxRewriteLogFile->isChecked());
                EXPECT_FALSE(form->LayoutLogging->isEnabled());
                form->cbFontsScale->setEditText(typed);
                // The answer still returns mrOK. ConfigureProjectOptions reports true, yet the
                // stored scale stays 1.15, so a scale of 0 is never written.
                EXPECT_FALSE(form->buttonOK->isEnabled()) << typed.toStdString();
                EXPECT_FLOAT_EQ(form->GetCustomScale(), 0.0f);
                return TfrmVLDialogTemplate::mrOK;
            });
            return ConfigureProjectOptions(&project);
        }();
        EXPECT_TRUE(ok);
        EXPECT_FLOAT_EQ(project.OriginalScale(), 1.15f) << typed.toStdString();
    }

    // "150" is stored as 1.5. X = 1600 keeps Y = 720. Checking rewrite turns appending off, and
    // timing item 2 becomes UseDateAndTime.
    DialogAnswer answer([](QDialog *d) {
        auto *form = qobject_cast<TfrmVeltoraProjectSettings *>(d);
        form->cbFontsScale->setEditText(QStringLiteral("150"));
        form->NumberBoxScreenX->setValue(1600);
        form->CheckBoxRewriteLogFile->setChecked(true);
        form->ComboBoxLogTiming->setCurrentIndex(2);
        return TfrmVLDialogTemplate::mrOK;
    });
    EXPECT_TRUE(ConfigureProjectOptions(&project));
    EXPECT_FLOAT_EQ(project.OriginalScale(), 1.5f);
    EXPECT_EQ(project.OriginalScreenSize()->Width(), 1600);
    EXPECT_EQ(project.OriginalScreenSize()->Height(), 720);
    EXPECT_FALSE(project.LogSettings()->AppendToLog());
    EXPECT_EQ(project.LogSettings()->LogTiming(), TLogTiming::UseDateAndTime);
}

TEST(ProjectSettings, VersionWarningOnlyForANewerWellFormedVersion)
{
    KnownScreen screen;
    const struct
    {
        const char *Version;
        bool Warn;
    } cases[] = {{"999.0.0.0", true}, {"0.1", false}, {"1.x.beta", false}, {"", false}};
    for (const auto &c : cases) {
        TVeltoraDesignProject project;
        project.SetVersion(QString::fromLatin1(c.Version));
        TfrmVeltoraProjectSettings form;
        ASSERT_NO_THROW(form.ProjectToUI(&project)) << c.Version;
        EXPECT_EQ(!form.SpeedButtonVersionWarn->isHidden(), c.Warn) << c.Version;
        // The label shows the version text exactly as the project holds it.
        EXPECT_EQ(form.LabelProjectVersion->text(), QStringLiteral("Project Version: ") + project.Version());
    }
}

TEST(SVGEditor, ShowsLineNumbersAsTheBoxSaysFromTheStartAndOneClickSwitchesThem)
{
    for (const bool numbers : {true, false}) {
        SCOPED_TRACE(numbers);
        // The setting is global, so both values are tried, and each pass sets it before opening
        // the editor.
        StudioAppSettings()->CodeEditorSettings()->SetDisplayLineNumbers(numbers);
        QString data = QStringLiteral("M0,0 L10,0\nL10,10 Z");
        DialogAnswer answer([&](QDialog *d) {
            auto *form = qobject_cast<TfrmVLSVGPathEditor *>(d);
            // Showing the form and processing events lays it out, so that isVisible and the
            // geometries below mean something.
            form->show();
            QCoreApplication::processEvents();
            TVLCodeMemo *memo = form->MemoProjectSource;
            // The numbers count as shown only when the gutter is visible, has width, and the text
            // viewport starts at or right of it.
            const auto shown = [memo] {
                return memo->LineNumbers()->isVisible() && memo->LineNumbers()->width() > 0 &&
                       memo->viewport()->geometry().left() >= memo->LineNumbers()->geometry().right();
            };
            EXPECT_EQ(form->ckbShowNumbers->isChecked(), numbers);
            EXPECT_EQ(shown(), numbers);
            // One click both switches the gutter and writes the stored setting.
            form->ckbShowNumbers->click();
            EXPECT_EQ(shown(), !numbers);
            EXPECT_EQ(StudioAppSettings()->CodeEditorSettings()->DisplayLineNumbers(), !numbers);
            return TfrmVLDialogTemplate::mrCancel;
        });
        ShowSVGEditor(QStringLiteral("Path"), data);
    }
}

TEST(SVGEditor, KeepsItsWrapModeAndCancelKeepsTheText)
{
    // The stored wrap mode decides the combo's starting index.
    StudioAppSettings()->SVGEditorSettings()->SetSVGWrapMode(2);
    QString data = QStringLiteral("M0,0 L10,0 L10,10 Z");
    {
        DialogAnswer answer([](QDialog *d) {
            auto *form = qobject_cast<TfrmVLSVGPathEditor *>(d);
            EXPECT_EQ(form->comboWrapMode->currentIndex(), 2);
            form->comboWrapMode->setCurrentIndex(3);
            form->MemoProjectSource->setPlainText(QStringLiteral("M1,1 L5,5"));
            return TfrmVLDialogTemplate::mrCancel;
        });
        // Cancel returns false and leaves data untouched. The wrap mode chosen in the dialog is
        // still stored, as the next check shows.
        EXPECT_FALSE(ShowSVGEditor(QStringLiteral("Path"), data));
    }
    EXPECT_EQ(data, "M0,0 L10,0 L10,10 Z");
    EXPECT_EQ(StudioAppSettings()->SVGEditorSettings()->SVGWrapMode(), 3);
    DialogAnswer answer([](QDialog *d) {
        auto *form = qobject_cast<TfrmVLSVGPathEditor *>(d);
        EXPECT_EQ(form->comboWrapMode->currentIndex(), 3);
        // Index 3 of the combo gives the Tile mode, and the title is the name passed to
        // ShowSVGEditor.
        EXPECT_EQ(form->PathSVG->WrapMode(), TPathWrapMode::Tile);
        EXPECT_EQ(form->windowTitle(), "Path");
        form->MemoProjectSource->setPlainText(QStringLiteral("M2,2 L4,4"));
        return TfrmVLDialogTemplate::mrOK;
    });
    // OK writes the memo's text back into data.
    EXPECT_TRUE(ShowSVGEditor(QStringLiteral("Path"), data));
    EXPECT_EQ(data, "M2,2 L4,4");
}

TEST(SVGEditor, PreviewPaintsThePathInEachWrapMode)
{
    TfrmVLSVGPathEditor form;
    form.PathSVG->Fill()->SetKind(TBrushKind::Solid);
    form.PathSVG->Fill()->SetColor(TAlphaColor(0xFFFF0000));
    form.PathSVG->Stroke()->SetKind(TBrushKind::None);
    // A 50 x 25 bar in a 100 x 100 box, sampled above, right of and below where it starts.
    form.SetPathData(QStringLiteral("Path"), QStringLiteral("M0,0 L50,0 L50,25 L0,25 Z"));
    form.PathSVG->setFixedSize(100, 100);
    // Each call renders the whole preview onto white, so it reflects the current mode and text.
    const auto red = [&](int X, int Y) {
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        form.PathSVG->render(&image);
        return image.pixel(X, Y) == qRgb(255, 0, 0);
    };
    const struct
    {
        TPathWrapMode Mode;
        bool TopLeft, Middle, Bottom;
    } cases[] = {{TPathWrapMode::Original, true, false, false},
                 {TPathWrapMode::Fit, false, true, false}, // 100 x 50, centred vertically
                 {TPathWrapMode::Stretch, true, true, true},
                 {TPathWrapMode::Tile, true, true, true}};
    for (const auto &c : cases) {
        // The combo index is the mode's enum value, so the combo order must match the enum order.
        form.comboWrapMode->setCurrentIndex(int(c.Mode));
        EXPECT_EQ(form.PathSVG->WrapMode(), c.Mode);
        EXPECT_EQ(red(25, 10), c.TopLeft) << int(c.Mode);
        EXPECT_EQ(red(90, 50), c.Middle) << int(c.Mode);
        EXPECT_EQ(red(25, 90), c.Bottom) << int(c.Mode);
    }
    // Text that does not parse as a path leaves nothing red, even at a point that was red in every
    // mode.
    form.MemoProjectSource->setPlainText(QStringLiteral("not a path"));
    EXPECT_FALSE(red(25, 10));
}

TEST(ProjectSettings, MainWindowCommandMovesTipsOnAChangedScreenSize)
{
    KnownScreen screen;
    RegisterVeltoraEngineClasses();
    TfrmVeltoraStudioMain w;
    w.FormCreate();
    // The tip's pointer sits at 900 on a 1000-wide screen, measured relative to the width.
    w.CurrentProject->OriginalScreenSize()->SetRect(QRectF(0, 0, 1000, 800));
    TBaseToolTipObject *tip = w.CurrentProject->AddTip(GlobalRegisteredIntroClasses().ClassByName("Chat Balloon"));
    tip->SetTipPointerLeft(900);
    tip->SetUseLeftRelativeToWidth(true);
    // Clearing the flag first proves that the command set it again.
    w.SetProjectChanged(false);
    QStringList messages;
    // One answer serves both the settings dialog and the message box that follows it. The box is
    // answered Yes, and its text is recorded.
    DialogAnswer answer([&](QDialog *d) {
        if (auto *box = qobject_cast<TFormOurMessageDlg *>(d)) {
            messages.append(box->LabelMessageText->text());
            return int(mrYes);
        }
        auto *form = qobject_cast<TfrmVeltoraProjectSettings *>(d);
        EXPECT_TRUE(form);
        if (form) form->NumberBoxScreenX->setValue(1200);
        return TfrmVLDialogTemplate::mrOK;
    });
    w.action(Command::ProjectSettings)->trigger();
    EXPECT_EQ(w.CurrentProject->OriginalScreenSize()->Width(), 1200);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("The screen resolution settings"));
    // The 200-pixel widening, from 1000 to 1200, moves the pointer from 900 to 1100.
    EXPECT_EQ(tip->TipPointerLeft(), 1100);
    EXPECT_TRUE(w.ProjectChanged());
}

TEST(SVGEditor, InspectorOpensItForPathData)
{
    RegisterVeltoraEngineClasses();
    TfrmVeltoraStudioMain w;
    w.FormCreate();
    // FormCreate leaves a dialog registered under the PathData key.
    EXPECT_TRUE(FindPropertyDialog(PropertyDialogKeys::PathData));
}
