// Values that pass through the studio's dialogs: the inspector's editors open on the
// stored value and write back only what their dialog returns; number boxes take a
// number typed past their range and clamp it; the update dialog shows one status.
#include "ServiceTestSupport.h"
#include "TestSupport.h"

#include "../list_and_play/StudioTestSupport.h"
#include "app/FormBuilding.h"
#include "app/GlyphsLayerManager.h"
#include "app/StudioDialogs.h"
#include "app/StudioFormRegistry.h"
#include "app/StudioSpinBox.h"
#include "app/_VeltoraDialogTemplate.h"
#include "app/_VeltoraSettings.h"
#include "controls/Brush.h"
#include "dialogs/_VeltoraCheckUpdates.h"
#include "editors/_VeltoraAnimationSettings.h"
#include "editors/_VeltoraBrushEditor.h"
#include "editors/_VeltoraColorEditor.h"
#include "editors/_VeltoraDimmedBGSettings.h"
#include "editors/_VeltoraSVGPathDataEditor.h"
#include "editors/_VeltoraSetPropertyEditor.h"
#include "inspector/InspectorEditors.h"
#include "inspector/PropertyInspector.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "richtext/_VeltoraEditListStyle.h"
#include "richtext/_VeltoraEditParaStyle.h"
#include "richtext/_VeltoraRTFEditor.h"
#include "rtl/Types.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"
#include "tooltips/_VeltoraDimmedDesktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Installs a dialog runner for one scope.
struct Runner
{
    // SetStudioDialogRunner returns the runner it replaces, kept in FPrevious; while this object
    // lives, the dialogs the studio runs are handed to R, and the int R returns is taken as the
    // dialog's result.
    explicit Runner(TStudioDialogRunner R) : FPrevious(SetStudioDialogRunner(std::move(R))) {}
    // Putting back the previous runner, not a null one, lets Runners nest and be undone in reverse
    // order.
    ~Runner() { SetStudioDialogRunner(FPrevious); }
    TStudioDialogRunner FPrevious;
};

// One chat balloon of a project, listed in an inspector of its own.
struct InspectedTip
{
    // The engine classes must be registered before ClassByName can find "Chat Balloon". The set
    // and SVG editor registrations give the inspector's rows the dialog-opening editors the tests
    // click.
    InspectedTip()
    {
        RegisterVeltoraEngineClasses();
        RegisterSetEditorForInspector();
        RegisterSVGEditorForInspector();
        Tip = Project.AddTip(GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("Chat Balloon")));
        Inspector.SetSelectedTooltip(Tip);
        Inspector.resize(300, 600);
    }
    // Lists Object and opens the in-place editor of Path's row.
    QPushButton *button(QObject *Object, const QString &Path)
    {
        // Rows are rebuilt for Object, so the path lookup must come after it. When no row has that
        // path, nullptr is returned, and each test stops on it with ASSERT_TRUE.
        Inspector.BuildPropertiesGrid(Object);
        QTreeWidgetItem *row = Inspector.GetOITreeItemByPropPath(Path, true);
        if (!row) return nullptr;
        Inspector.setCurrentItem(row);
        // Selecting the row makes the inspector create that row's in-place editor; qobject_cast
        // gives nullptr if the editor is not a push button.
        return qobject_cast<QPushButton *>(Inspector.InPlaceEditor());
    }
    QString rowValue(const QString &Path) const
    {
        // This is the text the inspector shows for the row, so a test can see what a dialog wrote
        // back.
        return TPropertyInspector::RowValue(Inspector.GetOITreeItemByPropPath(Path, true));
    }
    TVeltoraDesignProject Project;
    TBaseToolTipObject *Tip = nullptr;
    TPropertyInspector Inspector;
};

// These are the members the editor has ticked at the moment the runner reads them, which is before
// any answer changes them.
QStringList ticked(const TfrmVLSetPropertyEditor *Editor) { return Editor->CheckedMembers(); }
} // namespace

TEST(InspectorDialogs, SetEditorOpensOnTheStoredSetAndTheProjectKeepsIt)
{
    InspectedTip t;
    QPushButton *button = t.button(t.Tip, QStringLiteral("x.AllowedPointerPositions"));
    ASSERT_TRUE(button);
    QList<QStringList> shown;
    QStringList captions, headers;
    // answer and result are captured by reference, so each click below runs with whatever they
    // hold at that moment.
    std::function<void(TfrmVLSetPropertyEditor *)> answer;
    int result = TfrmVLDialogTemplate::mrOK;
    Runner runner([&](QDialog *d) {
        auto *editor = qobject_cast<TfrmVLSetPropertyEditor *>(d);
        // Any dialog other than the set editor is cancelled.
        if (!editor) return int(TfrmVLDialogTemplate::mrCancel);
        // The ticks are taken before answer runs, so shown records what each opening started from.
        shown << ticked(editor);
        captions << editor->windowTitle();
        headers << editor->LabelHeader->text();
        if (answer) answer(editor);
        return result;
    });
    // press(Name) builds an answer that clicks the editor's child button with that object name.
    const auto press = [](const char *Name) {
        return [Name](TfrmVLSetPropertyEditor *E) { E->findChild<QPushButton *>(QLatin1String(Name))->click(); };
    };

    // None, OK; opened again it shows the empty set, and OK keeps it empty.
    answer = press("ButtonCheckNone");
    // On the first opening the stored set is shown, "None" clears it, and OK writes the empty set.
    button->click();
    answer = nullptr;
    // With no answer the second opening only shows the stored set, and OK writes it back
    // unchanged.
    button->click();
    ASSERT_EQ(shown.size(), 2);
    // The first opening shows all four positions ticked; the second shows none, which proves the
    // empty set was stored.
    EXPECT_EQ(shown[0], QStringList({"TopLeft", "TopRight", "BottomLeft", "BottomRight"}));
    EXPECT_EQ(shown[1], QStringList());
    EXPECT_EQ(t.rowValue(QStringLiteral("x.AllowedPointerPositions")), QString());
    // An empty set is shown on the row's button as three spaces.
    EXPECT_EQ(button->text(), QStringLiteral("   "));
    // Cancel after "All" changes nothing.
    answer = press("ButtonCheckAll");
    // With mrCancel returned, the ticks "All" made are dropped and the row stays empty.
    result = TfrmVLDialogTemplate::mrCancel;
    button->click();
    EXPECT_EQ(t.rowValue(QStringLiteral("x.AllowedPointerPositions")), QString());

    // The caption and header name the row as the inspector shows it.
    EXPECT_EQ(captions[0], "Edit the Allowed Pointer Positions property value");
    // The header names the row in the same spaced form as the caption.
    EXPECT_EQ(headers[0], "Allowed Pointer Positions value:");

    const QString file = TestSupport::NewTempDir() + "/set.vlproj";
    t.Project.SaveToXMLFile(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(f.readAll());
    // The saved project holds the empty set as "[]"; on failure the whole XML is printed.
    EXPECT_TRUE(xml.contains("<AllowedPointerPositions>[]</AllowedPointerPositions>")) << xml.toStdString();
}

TEST(InspectorDialogs, PathAndColourDialogsOpenOnTheStoredValue)
{
    InspectedTip t;
    QStringList captions, texts;
    QList<quint32> colours;
    Runner runner([&](QDialog *d) {
        // The SVG editor's caption and source text are recorded, then the text is replaced by a
        // path built from the count so far: the first opening writes "M0 0L1 10Z".
        if (auto *svg = qobject_cast<TfrmVLSVGPathEditor *>(d)) {
            captions << svg->windowTitle();
            texts << svg->MemoProjectSource->toPlainText();
            svg->MemoProjectSource->setPlainText(QStringLiteral("M0 0L%1 10Z").arg(texts.size()));
            return int(TfrmVLDialogTemplate::mrOK);
        }
        // The colour dialog's opening colour is recorded, then 0xFF000000 plus the count is
        // chosen: 0xFF000001 on the first opening, 0xFF000002 on the second.
        if (auto *colour = qobject_cast<TfrmSelectColor *>(d)) {
            colours << colour->SelectedColor().Value;
            colour->SetSelectedColor(0xFF000000u + quint32(colours.size()));
            return int(TfrmVLDialogTemplate::mrOK);
        }
        return int(TfrmVLDialogTemplate::mrCancel);
    });

    QPushButton *path = t.button(t.Tip->GetControlByName(QStringLiteral("SVGNext")), QStringLiteral("x.Data"));
    ASSERT_TRUE(path);
    path->click();
    path->click();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(captions[0], "Edit SVG Path SVG data");
    // The second opening shows the path written by the first, re-emitted with three decimals and a
    // space before each command: "M0 0L1 10Z" becomes "M0.000,0.000 L1.000,10.000 Z".
    EXPECT_EQ(texts[1], "M0.000,0.000 L1.000,10.000 Z");
    // The row shows "(SVG Data)", not the path itself.
    EXPECT_EQ(t.rowValue(QStringLiteral("x.Data")), "(SVG Data)");

    QPushButton *colour = t.button(t.Tip->GetControlByName(QStringLiteral("labelHeader")),
                                   QStringLiteral("x.TextSettings.FontColor"));
    ASSERT_TRUE(colour);
    colour->click();
    colour->click();
    ASSERT_EQ(colours.size(), 2);
    // The second opening starts from the colour the first wrote, and the row then holds the second
    // one, shown as a decimal number.
    EXPECT_EQ(colours[1], 0xFF000001u);
    EXPECT_EQ(t.rowValue(QStringLiteral("x.TextSettings.FontColor")), QString::number(0xFF000002u));
}

TEST(InspectorDialogs, AnIntegerTypedPastItsRangeIsWrittenAsTheLimit)
{
    InspectedTip t;
    t.Inspector.BuildPropertiesGrid(t.Tip);
    // The selected integer row gets a TIntBuiltInEditor as its in-place editor.
    t.Inspector.setCurrentItem(t.Inspector.GetOITreeItemByPropPath(QStringLiteral("x.AutoCloseSecs"), true));
    auto *editor = qobject_cast<TIntBuiltInEditor *>(t.Inspector.InPlaceEditor());
    ASSERT_TRUE(editor);
    // Selecting all first makes the typed digits replace the shown value instead of joining it.
    editor->Edit->selectAll();
    // 99999999999 is past the 32-bit int maximum of 2147483647. After Return, both the edit and
    // the stored row hold that maximum.
    QTest::keyClicks(editor->Edit, QStringLiteral("99999999999"));
    QTest::keyClick(editor->Edit, Qt::Key_Return);
    EXPECT_EQ(editor->Edit->text(), "2147483647");
    EXPECT_EQ(t.rowValue(QStringLiteral("x.AutoCloseSecs")), "2147483647");
}

TEST(InspectorDialogs, TheDimmedBackgroundsPathEditorIsItsChild)
{
    TDimmedDesktopBackground dimmed;
    dimmed.SetActive(true);
    TformVeltoraDimmedBGSettings form(nullptr);
    form.DimmedWindow = &dimmed;
    // FillFromObject reads from DimmedWindow, so DimmedWindow must be set first.
    form.FillFromObject();
    QWidget *parent = nullptr;
    // The runner records the SVG editor's parent and cancels it, so nothing is written.
    Runner runner([&](QDialog *d) {
        if (qobject_cast<TfrmVLSVGPathEditor *>(d)) parent = d->parentWidget();
        return int(TfrmVLDialogTemplate::mrCancel);
    });
    form.btEditPath->click();
    EXPECT_EQ(parent, &form);
}

TEST(SVGEditor, FillAndStrokeButtonsKeepThePreviewBrushesInTheSettings)
{
    TfrmVLSVGPathEditor form;
    // These are the studio-wide settings, so the stroke colour is read before any dialog, to show
    // that the cancelled stroke dialog leaves it alone.
    TSVGEditorSettings *settings = StudioAppSettings()->SVGEditorSettings();
    const TAlphaColor strokeBefore = settings->SVGStroke()->Color();
    QStringList captions;
    // Both designers get solid 0xFF123456. Only the first, the fill, returns OK, because captions
    // holds one entry at that moment.
    Runner runner([&](QDialog *d) {
        auto *designer = qobject_cast<TBrushDesigner *>(d);
        if (!designer) return int(TfrmVLDialogTemplate::mrCancel);
        captions << designer->windowTitle();
        designer->BrushTabControl->setCurrentWidget(designer->tabSolid);
        designer->SetSelectedColor(0xFF123456u);
        // The fill is confirmed, the stroke cancelled.
        return captions.size() == 1 ? int(TfrmVLDialogTemplate::mrOK) : int(TfrmVLDialogTemplate::mrCancel);
    });
    // The order matters: fill first, then stroke, which matches the runner's count.
    form.btnPreviewFill->click();
    form.btnPreviewStroke->click();
    EXPECT_EQ(captions,
              QStringList({"Change Fill settings for the SVG preview", "Change Stroke settings for the SVG preview"}));
    // The confirmed fill reaches both the stored settings and the preview path; the stroke keeps
    // its old colour in both.
    EXPECT_EQ(settings->SVGFill()->Kind(), TBrushKind::Solid);
    EXPECT_EQ(settings->SVGFill()->Color().Value, 0xFF123456u);
    EXPECT_EQ(form.PathSVG->Fill()->Color().Value, 0xFF123456u);
    EXPECT_EQ(settings->SVGStroke()->Color().Value, strokeBefore.Value);
    EXPECT_EQ(form.PathSVG->Stroke()->Color().Value, strokeBefore.Value);
}

TEST(NumberBoxes, ANumberTypedPastTheRangeIsClampedOnEnterOrWhenTheBoxIsLeft)
{
    TfrmVLTextEditor text;
    TfrmVeltoraAnimationSettings animation;
    TformVeltoraDimmedBGSettings dimmed(nullptr);
    QWidget form;
    // whole runs 1..72 and fraction 0..10 with one decimal. other is a plain button that can take
    // the focus away.
    auto *whole = new TStudioSpinBox(&form);
    whole->setRange(1, 72);
    auto *fraction = new TStudioDoubleSpinBox(&form);
    fraction->setRange(0, 10);
    fraction->setDecimals(1);
    auto *other = new QPushButton(&form);
    HBox(&form, {whole, fraction, other});
    form.show();
    form.activateWindow();
    // The focus moves below only work in an active window, so the test waits until the form is
    // one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // value reads either kind of box as a double, so a single table can hold both.
    const auto value = [](QAbstractSpinBox *Box) {
        if (auto *d = qobject_cast<QDoubleSpinBox *>(Box)) return d->value();
        return double(static_cast<QSpinBox *>(Box)->value());
    };
    // Worked cases: "90" in a 1..72 box gives 72; "0" gives the minimum 1; "12.5" left by focus
    // gives 10; "30" stays 30; in "9x" the letter is refused as it is typed, leaving 9.
    const struct
    {
        QAbstractSpinBox *Box;
        const char *Typed;
        bool Enter; // else the box loses the focus
        double Value;
    } cases[] = {
            {text.SpinBoxFontSize, "90", true, 72},
            {animation.SpinBoxAnimationDuration, "12", true, 10},
            {dimmed.nbXDivider, "30", true, 25},
            {whole, "250", false, 72},
            {whole, "0", true, 1},
            {whole, "30", false, 30},
            {fraction, "12.5", false, 10},
            {fraction, "7.5", true, 7.5},
            {whole, "9x", true, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed);
        // A box left by focus must hold the focus first, so that focusing other takes it away and
        // makes the box commit.
        if (!c.Enter) c.Box->setFocus();
        // The inner line edit's text is selected so the typed characters replace the current
        // value.
        c.Box->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(c.Box, QLatin1String(c.Typed));
        if (c.Enter)
            QTest::keyClick(c.Box, Qt::Key_Return);
        else
            other->setFocus();
        EXPECT_DOUBLE_EQ(value(c.Box), c.Value);
    }
}

TEST(NumberBoxes, TheRichTextDialogsAndThePagesClampTooOnEnter)
{
    TfrmVLRTFEditor rtf;
    TfrmVeltoraEditParaStyle paragraph;
    TfrmVeltoraEditListStyle list;
    auto w = NewStudioWindow();
    // The days are offered with automatic checks on a custom interval.
    w->findChild<QCheckBox *>(QStringLiteral("CheckBoxAutoUpdatesCheck"))->setChecked(true);
    w->findChild<QComboBox *>(QStringLiteral("comboUpdatesInterval"))->setCurrentIndex(4);
    // EXPECT rather than ASSERT reports a missing box by name; the loop then skips it at the
    // continue below.
    const auto box = [](QObject *Form, const char *Name) {
        auto *b = Form->findChild<QAbstractSpinBox *>(QLatin1String(Name));
        EXPECT_TRUE(b) << Name;
        return b;
    };
    const auto value = [](QAbstractSpinBox *Box) {
        if (auto *d = qobject_cast<QDoubleSpinBox *>(Box)) return d->value();
        return double(static_cast<QSpinBox *>(Box)->value());
    };
    const struct
    {
        QObject *Form;
        const char *Name, *Typed;
        double Value;
    } cases[] = {
            {&rtf, "SpinBoxFontSize", "90", 72},
            {&rtf, "SpinVShift", "150", 100},
            {&rtf, "SpinVShift", "-150", -100},
            {&paragraph, "spinLeftIndent", "250", 200},
            {&paragraph, "spinFirstIndent", "-250", -200},
            {&paragraph, "spinLineSpacing", "20", 50},
            {&paragraph, "spinSpaceAfter", "120", 120},
            {&list, "spinFontSize", "250", 200},
            {&list, "spinMarkerIndent", "300", 200},
            {w.get(), "spinOIRowHeight", "60", 48},
            {w.get(), "SpinBoxStrokeWidth", "5", 2},
            {w.get(), "spinUpdatesDays", "45", 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " " + c.Typed);
        QAbstractSpinBox *b = box(c.Form, c.Name);
        if (!b) continue;
        // From a value inside the range, so that a box left unchanged is told from the limit.
        if (auto *whole = qobject_cast<QSpinBox *>(b))
            whole->setValue((whole->minimum() + whole->maximum()) / 2);
        else if (auto *fraction = qobject_cast<QDoubleSpinBox *>(b))
            fraction->setValue((fraction->minimum() + fraction->maximum()) / 2);
        b->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(b, QLatin1String(c.Typed));
        // Only Return commits here; the focus never moves.
        QTest::keyClick(b, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(value(b), c.Value);
    }
}

TEST(NumberBoxes, ADecimalTypedIntoAWholeNumberBoxKeepsItsWholePart)
{
    TfrmVLRTFEditor rtf;
    TfrmVeltoraEditListStyle list;
    QSpinBox *shift = rtf.findChild<QSpinBox *>(QStringLiteral("SpinVShift"));       // -100 .. 100
    QSpinBox *indent = list.findChild<QSpinBox *>(QStringLiteral("spinLeftIndent")); // 0 .. 200
    ASSERT_TRUE(shift && indent);
    // Typed as the user types them, then Enter; "." and "," are decimal marks in either
    // locale, and a letter is refused as it is typed.
    const struct
    {
        QSpinBox *Box;
        const char *Typed;
        // The expected value is the whole part of the typed number, then clamped. "1e3" loses the
        // refused "e" and gives 13, "1,000" reads the comma as a decimal mark and gives 1, "3.4.5"
        // gives 3, and "-5.9" in the 0..200 box gives 0.
        int Value;
    } table[] = {
            {shift, "30.7", 30},   {shift, "30,7", 30},     {shift, "-5.9", -5}, {shift, "-0.9", 0},
            {shift, ".5", 0},      {shift, "7.", 7},        {shift, "1e3", 13},  {shift, "1,000", 1},
            {shift, "250.5", 100}, {shift, "-250,5", -100}, {shift, "12", 12},   {indent, "-5.9", 0},
            {indent, "30,7", 30},  {indent, "3.4.5", 3},
    };
    // Each row runs under the C locale, whose decimal mark is a point, and under German, whose
    // mark is a comma.
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)})
        for (const auto &row : table) {
            SCOPED_TRACE(locale.name().toStdString() + " " + row.Box->objectName().toStdString() + " " + row.Typed);
            row.Box->setLocale(locale);
            // The start value is 100 for the 0..200 box and 50 otherwise. Both are inside the
            // range, and neither is an expected result, so a box left unchanged fails.
            row.Box->setValue(row.Box->minimum() == 0 ? 100 : 50);
            row.Box->findChild<QLineEdit *>()->selectAll();
            QTest::keyClicks(row.Box, QLatin1String(row.Typed));
            QTest::keyClick(row.Box, Qt::Key_Return);
            EXPECT_EQ(row.Box->value(), row.Value);
        }

    // Every whole-number box of the studio reads them so (the days with a custom interval,
    // where they are offered).
    auto main = NewStudioWindow();
    main->findChild<QCheckBox *>(QStringLiteral("CheckBoxAutoUpdatesCheck"))->setChecked(true);
    main->findChild<QComboBox *>(QStringLiteral("comboUpdatesInterval"))->setCurrentIndex(4);
    std::vector<std::unique_ptr<QWidget>> forms;
    // Every registered form is created through its entry with a null language; forms keeps them
    // alive until the test ends.
    for (const TStudioFormEntry &e : StudioFormEntries()) {
        // The main window is the started one above (built as the designer builds it, it
        // has no settings to write to).
        if (e.ClassName == QLatin1String(TfrmVeltoraStudioMain::staticMetaObject.className())) continue;
        TqvCustomLang *lang = nullptr;
        forms.push_back(e.Create(lang));
    }
    int boxes = 0;
    // The immediately called lambda lists the started main window first, then each created form.
    for (QWidget *form : [&] {
             QList<QWidget *> all{main.get()};
             for (const auto &f : forms) all.append(f.get());
             return all;
         }())
        for (QSpinBox *box : form->findChildren<QSpinBox *>()) {
            SCOPED_TRACE(std::string(form->metaObject()->className()) + " " + box->objectName().toStdString());
            // Each QSpinBox found in any form must be a TStudioSpinBox.
            EXPECT_TRUE(qobject_cast<TStudioSpinBox *>(box)) << "a plain QSpinBox";
            // Disabled boxes are enabled so that they take the typed keys too.
            box->setEnabled(true);
            for (const char *typed : {"30.7", "30,7"}) {
                box->findChild<QLineEdit *>()->selectAll();
                QTest::keyClicks(box, QLatin1String(typed));
                QTest::keyClick(box, Qt::Key_Return);
                // The expected value is 30 bounded by the box's range; a 1..12 box, for example,
                // expects 12.
                EXPECT_EQ(box->value(), qBound(box->minimum(), 30, box->maximum())) << typed;
            }
            ++boxes;
        }
    // The loop must have reached more than 20 boxes, so an empty form list cannot pass unnoticed.
    EXPECT_GT(boxes, 20);
}

TEST(NumberBoxes, ADecimalBoxReadsPointAndCommaAlikeInAnyLocale)
{
    TfrmVeltoraAnimationSettings animation;
    TBrushDesigner brush;
    QDoubleSpinBox *duration = animation.SpinBoxAnimationDuration;                                // 0 .. 10, 1 decimal
    auto *thickness = brush.findChild<QDoubleSpinBox *>(QStringLiteral("editThicknessSettings")); // 0 .. 100
    ASSERT_TRUE(thickness);
    // Typed as the user types them, then Enter: neither mark is ever a group separator
    // (Qt's own box makes "2.5" 25 on a German desktop and "2,5" 25 on an English one).
    const struct
    {
        QDoubleSpinBox *Box;
        const char *Typed;
        // Worked cases in the one-decimal 0..10 box: "2.55" gives 2.5, "1.2.3" gives 1.2, "12.5"
        // gives 10, and "-1,5" gives 0. In the thickness box "1.000" gives 1.0 under both locales.
        double Value;
    } table[] = {
            {duration, "2.5", 2.5},    {duration, "2,5", 2.5},    {duration, ".5", 0.5},    {duration, "3.", 3.0},
            {duration, "2.55", 2.5},   {duration, "12.5", 10},    {duration, "1.2.3", 1.2}, {duration, "-1,5", 0},
            {thickness, "12,5", 12.5}, {thickness, "1.000", 1.0}, {thickness, "7", 7},
    };
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)})
        for (const auto &row : table) {
            SCOPED_TRACE(locale.name().toStdString() + " " + row.Box->objectName().toStdString() + " " + row.Typed);
            row.Box->setLocale(locale);
            // The start value 5 is in both ranges and equals no expected value, so a box left
            // unchanged fails.
            row.Box->setValue(5);
            row.Box->findChild<QLineEdit *>()->selectAll();
            QTest::keyClicks(row.Box, QLatin1String(row.Typed));
            QTest::keyClick(row.Box, Qt::Key_Return);
            EXPECT_DOUBLE_EQ(row.Box->value(), row.Value);
        }
}

TEST(UpdateDialog, AReplyWithoutACalendarDateShowsOneStatus)
{
    // The fake server answers 200 with key=value lines whose day and month fields together name no
    // calendar day.
    FakeHttpServer server(ServiceTest::HttpReply(200, "CurrentVersion=99.2.1\r\nCurrentVersionDay=31\r\n"
                                                      "CurrentVersionMonth=2\r\nCurrentVersionYear=2026\r\n"));
    // The dialog's update check goes to the fake server through VELTORA_SERVICE_URL.
    qputenv("VELTORA_SERVICE_URL", server.Url().toUtf8());
    TfrmVL_CheckUpdates d;
    d.show();
    // The test waits up to 15 seconds for the check to end.
    QTRY_VERIFY_WITH_TIMEOUT(!d.Checking(), 15000);
    // Exactly one status is shown: the error text and glyph, with no up-to-date glyph, no
    // new-version layout and an empty web version.
    EXPECT_EQ(d.LabelChecking->text(), "Unable to check for updates!");
    EXPECT_TRUE(d.GlyphError->isVisibleTo(&d));
    EXPECT_FALSE(d.GlyphUpToDate->isVisibleTo(&d));
    EXPECT_FALSE(d.LayoutNewVersion->isVisibleTo(&d));
    EXPECT_EQ(d.LabelWebVersion->text(), QString());
    // The service address goes back to the one the other tests set, where the check finds nothing.
    qputenv("VELTORA_SERVICE_URL", "http://127.0.0.1:9/");
}
