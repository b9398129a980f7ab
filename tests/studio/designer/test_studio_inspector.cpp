// The design page offscreen: the inspector's rows, categories, names and editors,
// values typed into it, paths, and the designer's control combo and edit button.
#include "../list_and_play/StudioTestSupport.h"
#include "DesignerFixture.h"
#include "TestSupport.h"
#include "pages/design/BitmapRowEditor.h"
#include "pages/design/DesignPage.h"
#include "pages/design/DesignerPanel.h"

#include "app/_VeltoraClickEditor.h"
#include "common/InspectorCatalog.h"
#include "controls/FormWidget.h"
#include "designer/DesignerCatalog.h"
#include "editors/_VeltoraSVGPathDataEditor.h"
#include "editors/_VeltoraSetPropertyEditor.h"
#include "editors/_VeltoraTextEditor.h"
#include "inspector/InspectorEditors.h"
#include "inspector/InspectorValues.h"
#include "qvVerbalixDispatcher.h"

#include "app/_VeltoraSettings.h"
#include "common/_VeltoraUtils.h"
#include "rtl/Graphics.h"
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using Veltora::Studio::Command;

namespace {
// A property kind no tooltip publishes.
class TCharHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QChar Separator READ Separator WRITE SetSeparator)
public:
    QChar Separator() const { return FSeparator; }
    void SetSeparator(QChar v) { FSeparator = v; }
    QChar FSeparator = QLatin1Char(';');
};

QString editorKind(QWidget *Editor)
{
    if (!Editor) return QStringLiteral("none");
    if (auto *e = qobject_cast<TIntBuiltInEditor *>(Editor))
        return e->ShowEditBtn() ? QStringLiteral("edit+button") : QStringLiteral("edit");
    return Editor->objectName();
}
} // namespace

TEST(Inspector, CategorizedRowsDisplayNamesAndSkips)
{
    DesignerFixture f;
    TPropertyInspector *tv = f.Inspector;
    ASSERT_GT(tv->topLevelItemCount(), 0);
    QStringList categories;
    for (int i = 0; i < tv->topLevelItemCount(); ++i) {
        QTreeWidgetItem *category = tv->topLevelItem(i);
        categories << category->text(0);
        EXPECT_TRUE(TPropertyInspector::RowPath(category).isEmpty());
        for (int j = 0; j < category->childCount(); ++j) {
            const QString path = TPropertyInspector::RowPath(category->child(j));
            const QString name = path.section(QLatin1Char('.'), -1);
            const QString expected = PropertyCategory(name).isEmpty() ? QStringLiteral("(Unspecified)")
                                                                      : "(" + PropertyCategory(name) + ")";
            EXPECT_EQ(category->text(0), expected) << path.toStdString();
        }
    }
    EXPECT_TRUE(categories.contains("(Contents)"));
    QTreeWidgetItem *name = f.row(".TooltipName");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(0), "Tooltip Name");
    EXPECT_EQ(name->parent()->text(0), "(Contents)");
    EXPECT_EQ(f.row(".AutoCloseSecs")->text(0), "Auto Close, (secs)");
    for (const char *hidden : {".TipPointerLeft", ".DimmedBG", ".AudioContent", ".Tag", ".Name"})
        EXPECT_FALSE(f.row(QLatin1String(hidden))) << hidden;

    // Without categories every row is at the top, sorted by property name.
    f.Inspector->SetCategorized(false);
    f.Main->designPage()->designer()->comboSelectedControlChange();
    QStringList names;
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        names << TPropertyInspector::RowPath(tv->topLevelItem(i)).section(QLatin1Char('.'), -1);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return CompareText(a, b) < 0; });
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(names.contains("TooltipName"));
}

TEST(Inspector, EachKindGetsItsEditor)
{
    DesignerFixture f;
    struct Case
    {
        const char *Control, *Path, *Editor;
    };
    const Case cases[] = {
            {nullptr, ".AutoCloseSecs", "edit"},
            {nullptr, ".TooltipName", "edit+button"},
            {nullptr, ".ShowTimer", "InspectorCheckBox"},
            {nullptr, ".Shape", "InspectorEnumCombo"},
            {nullptr, ".AllowedPointerPositions", "InspectorSetButton"},
            {"Header Label", "labelHeader.Width", "edit"},
            {"Header Label", "labelHeader.Opacity", "InspectorOpacity"},
            {"Text for Button \"Next\"", "NextButtonText.Text", "edit+button"},
            {"Header Label", "labelHeader.TextSettings.Font.Family", "InspectorFontFamilyCombo"},
            {"Header Label", "labelHeader.TextSettings.FontColor", "InspectorColorButton"},
            {"Header Label", "labelHeader.TextSettings.Font.Style", "InspectorSetButton"},
            {"Tool-Tip Body", "pathToolTip.Fill", "InspectorBrushButton"},
            {"SVG Image for \"Next\" button", "SVGNext.Data", "InspectorPathDataButton"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Path);
        f.pick(c.Control ? QString::fromUtf8(c.Control) : f.Combo->itemText(0));
        QTreeWidgetItem *row = f.row(QLatin1String(c.Path));
        ASSERT_TRUE(row);
        f.Inspector->setCurrentItem(row);
        EXPECT_EQ(editorKind(f.Inspector->InPlaceEditor()), QLatin1String(c.Editor));
        EXPECT_EQ(f.Inspector->itemWidget(row, 1), f.Inspector->InPlaceEditor());
    }
    // The set button shows its members after three blanks; path data shows its marker.
    f.pick(f.Combo->itemText(0));
    f.Inspector->setCurrentItem(f.row(".AllowedPointerPositions"));
    EXPECT_EQ(qobject_cast<QPushButton *>(f.Inspector->InPlaceEditor())->text(),
              "   TopLeft,TopRight,BottomLeft,BottomRight");
    f.pick("SVG Image for \"Next\" button");
    EXPECT_EQ(f.row("SVGNext.Data")->text(1), "(SVG Data)");

    // A character property: one character, written as exactly that.
    TCharHolder holder;
    const auto p = GetPropInfo(&holder, "Separator");
    ASSERT_TRUE(p);
    EXPECT_EQ(InspectorEditorKindFor(&holder, *p), TInspectorEditorKind::Char);
    EXPECT_FALSE(InspectorStoredText(*p, "ab"));
    EXPECT_FALSE(InspectorStoredText(*p, ""));
    EXPECT_TRUE(WriteInspectedProperty({&holder, *p}, "|"));
    EXPECT_EQ(holder.Separator(), QLatin1Char('|'));
}

TEST(Inspector, TypingAutoCloseSecsUpdatesLabelRowAndChangedMark)
{
    DesignerFixture f;
    f.Main->SetProjectChanged(false);
    QTreeWidgetItem *row = f.row(".AutoCloseSecs");
    f.Inspector->setCurrentItem(row);
    auto *editor = qobject_cast<TIntBuiltInEditor *>(f.Inspector->InPlaceEditor());
    ASSERT_TRUE(editor);
    editor->Edit->selectAll();
    QTest::keyClicks(editor->Edit, "15");
    EXPECT_EQ(f.Tip->AutoCloseSecs(), 15);
    EXPECT_EQ(row->text(1), "15");
    EXPECT_EQ(f.summary("LabelAutoCloseSecs"), "15 sec(s)");
    EXPECT_TRUE(f.Main->ProjectChanged());
    EXPECT_TRUE(f.Main->windowTitle().contains('*'));

    // A thousands separator is refused by the editor; the stored value stays shown.
    QTest::keyClicks(editor->Edit, ",000");
    EXPECT_EQ(editor->Edit->text(), "15000");
    EXPECT_EQ(f.Tip->AutoCloseSecs(), 15000);
    editor->Edit->setText("");
    QTest::keyClick(editor->Edit, Qt::Key_Return);
    EXPECT_EQ(editor->Edit->text(), "15000");
}

TEST(Inspector, ValuesReadTheSameUnderAnyLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    DesignerFixture f;
    f.pick("Header Label");
    TControl *header = f.Tip->TooltipForm()->labelHeader;
    struct Case
    {
        const char *Text;
        bool Accepted;
        float Stored;
    };
    for (const Case &c : {Case{"1,5", true, 1.5f}, Case{"2.25", true, 2.25f}, Case{"1,000.5", false, 2.25f},
                          Case{"abc", false, 2.25f}, Case{"-0,5", true, -0.5f}}) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(f.Inspector->SetPropertyByPath("labelHeader.Margins.Left", QLatin1String(c.Text)), c.Accepted);
        EXPECT_FLOAT_EQ(header->Margins()->Left(), c.Stored);
    }
    EXPECT_EQ(f.row("labelHeader.Margins.Left")->text(1), "-0.5");
    const auto width = GetPropInfo(header, "Width");
    TInspectorValidator v(*width, nullptr);
    int pos = 0;
    QString typed = "-";
    EXPECT_EQ(v.validate(typed, pos), QValidator::Intermediate);
    typed = "1,5";
    EXPECT_EQ(v.validate(typed, pos), QValidator::Acceptable);
    typed = "1,5,";
    EXPECT_EQ(v.validate(typed, pos), QValidator::Invalid);
    const auto secs = GetPropInfo(f.Tip, "AutoCloseSecs");
    TInspectorValidator iv(*secs, nullptr);
    typed = "1,000";
    EXPECT_EQ(iv.validate(typed, pos), QValidator::Invalid);
    // Past the range: kept while typing, the limit once the editor is left.
    typed = "99999999999";
    EXPECT_EQ(iv.validate(typed, pos), QValidator::Intermediate);
    iv.fixup(typed);
    EXPECT_EQ(typed, "2147483647");
    QLocale::setDefault(previous);
    EXPECT_EQ(OpacityLabelText(0.5), QLocale().toString(0.5));
}

TEST(Inspector, ColourRowShowsUnsignedDecimal)
{
    DesignerFixture f;
    f.pick("Header Label");
    f.Tip->TooltipForm()->labelHeader->TextSettings()->SetFontColor(0xFF102030u);
    f.Main->designPage()->designer()->comboSelectedControlChange();
    EXPECT_EQ(f.row("labelHeader.TextSettings.FontColor")->text(1), QString::number(0xFF102030u));
    EXPECT_TRUE(f.Inspector->SetPropertyByPath("labelHeader.TextSettings.FontColor", "4278190335"));
    EXPECT_EQ(f.Tip->TooltipForm()->labelHeader->TextSettings()->FontColor().Value, 4278190335u);
    EXPECT_EQ(f.row("labelHeader.TextSettings.FontColor")->text(1), "4278190335");
}

TEST(Inspector, PathsResolveIndexesAndRefuseBadOnes)
{
    DesignerFixture f;
    TControl *path = f.Tip->TooltipForm()->pathToolTip;
    const auto good = GetControlPropertyObjectByPath(path, "pathToolTip.Fill.Gradient.Points[1].Color");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->Prop.Name, "Color");
    for (const char *bad : {"pathToolTip.Fill.Gradient.Points[2].Color", "pathToolTip.Fill.Gradient.Points[-1].Color",
                            "pathToolTip.Fill.Gradient.Points[x].Color", "pathToolTip.Fill.Gradient.Points[1]x.Color",
                            "pathToolTip.Fill.Nothing.Color", "pathToolTip"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(GetControlPropertyObjectByPath(path, QLatin1String(bad)));
        EXPECT_FALSE(SetPropertyOfControl(path, QLatin1String(bad), "0"));
    }
    EXPECT_TRUE(IsPropertyPathClassOf(path, "pathToolTip.Fill", TBrush::staticMetaObject));
    EXPECT_FALSE(IsPropertyPathClassOf(path, "pathToolTip.Fill.Gradient.Points[9]", TCollection::staticMetaObject));
}

TEST(Designer, ReselectingKeepsTheInspectorAndComboOffersDisplayNames)
{
    DesignerFixture f;
    QTreeWidgetItem *first = f.Inspector->topLevelItem(0);
    f.Inspector->setCurrentItem(f.row(".ShowTimer"));
    QWidget *editor = f.Inspector->InPlaceEditor();
    f.Main->SetSelectedElement(f.Tip);
    EXPECT_EQ(f.Inspector->topLevelItem(0), first);
    EXPECT_EQ(f.Inspector->InPlaceEditor(), editor);

    EXPECT_EQ(f.Combo->itemText(0), "Tool-Tip (Chat Balloon)");
    QStringList rest;
    for (int i = 1; i < f.Combo->count(); ++i) rest << f.Combo->itemText(i);
    EXPECT_TRUE(rest.contains("Header Label"));
    EXPECT_FALSE(rest.contains("layoutTooltip", Qt::CaseInsensitive));
    EXPECT_FALSE(rest.contains("labelHeader"));
    QStringList sorted = rest;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(rest, sorted);
    EXPECT_EQ(f.summary("labelSelectedElement"), "Selected: First (ID: " + f.Tip->TooltipID() + ")");
    EXPECT_EQ(f.summary("LabelTipDimming"), "OFF, None");

    // The row of the same property is selected again on another control.
    f.pick("Header Label");
    f.Inspector->setCurrentItem(f.row("labelHeader.Opacity"));
    f.pick("Description Label");
    EXPECT_EQ(TPropertyInspector::RowPath(f.Inspector->currentItem()), "labelDescription.Opacity");

    f.Main->SetSelectedElement(nullptr);
    EXPECT_EQ(f.Inspector->topLevelItemCount(), 0);
    EXPECT_EQ(f.Combo->count(), 0);
    EXPECT_EQ(f.summary("labelSelectedElement"), "Selected: (none)");
    EXPECT_EQ(f.summary("LabelTipDimming"), "(n/a)");
}

TEST(Designer, EditButtonOnlyOnTextControlsAndAtMost32Square)
{
    DesignerFixture f;
    f.pick("Description Label");
    QToolButton *button = f.Surface->EditButton();
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isHidden());
    EXPECT_LE(button->width(), 32);
    EXPECT_EQ(button->width(), button->height());
    // The pencil is drawn in the active glyph layer.
    QWidget *pencil = button->findChild<QWidget *>("FOnControlTextEditBtnGlyph");
    ASSERT_TRUE(pencil);
    const QImage drawn = pencil->grab().toImage();
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            inked += qAlpha(drawn.pixel(x, y)) > 128 && qGray(drawn.pixel(x, y)) < 160;
    EXPECT_GT(inked, 10);
    f.pick("Header Label");
    EXPECT_EQ(f.Surface->EditButton()->width(), qMin(32, int(f.Tip->TooltipForm()->labelHeader->Height())));
    f.pick("Tool-Tip Body");
    ASSERT_TRUE(f.Surface->EditButton());
    EXPECT_TRUE(f.Surface->EditButton()->isHidden());
    f.pick(f.Combo->itemText(0));
    EXPECT_FALSE(f.Surface->EditButton());

    // The text dialog plugs in through the registry.
    QString seen;
    const TPropertyDialog previous = RegisterPropertyDialog(PropertyDialogKeys::Text, [&](TPropertyDialogRequest &r) {
        seen = r.Caption;
        r.Text = "Edited";
        return true;
    });
    f.pick("Description Label");
    f.Surface->EditButton()->click();
    RegisterPropertyDialog(PropertyDialogKeys::Text, previous);
    EXPECT_EQ(seen, "Edit value for \"labelDescription.Text\"");
    EXPECT_EQ(f.Tip->Description(), "Edited");
    EXPECT_TRUE(f.Main->ProjectChanged());
}

namespace {
using P = TTipPointerPosition;

// The tooltip's window as a display of it lays it out at the designer's pointer
// position: a copy read back from its text, as Preview plays it.
QImage displayedPicture(TBaseToolTipObject *Tip)
{
    TVeltoraDesignProject source;
    source.AddExistingTip(Tip, false);
    const QString xml = source.SaveToXML(QStringLiteral("tmp"));
    source.ClearTips();
    TVeltoraDesignProject copy;
    EXPECT_TRUE(copy.LoadFromXML(xml, false, false));
    TBaseToolTipObject *shown = copy.GetTips(0);
    shown->CalculatedTipPointerPosition = Tip->DesignTimePointerPosition();
    shown->AdjustControlsByPointerPosition();
    auto *form = qobject_cast<TForm *>(shown->ContainerForm());
    return qobject_cast<TFormWidget *>(form->Widget())->Render();
}

// The pixels where the displayed window is opaque that the designer draws otherwise.
int differingPixels(TDesignerSurface *Surface, TBaseToolTipObject *Tip)
{
    const QImage shown = displayedPicture(Tip);
    const QImage drawn = Surface->grab()
                                 .toImage()
                                 .copy(QRect(Surface->FormToSurface(QPointF()), shown.size()))
                                 .convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = drawn.pixel(x, y);
            if (qAlpha(a) < 255) continue;
            differing +=
                    qAbs(qRed(a) - qRed(b)) > 8 || qAbs(qGreen(a) - qGreen(b)) > 8 || qAbs(qBlue(a) - qBlue(b)) > 8;
        }
    return differing;
}

// Types Text into the in-place editor of the row of Path.
void typeIntoRow(DesignerFixture &F, const QString &Path, const QString &Text)
{
    QTreeWidgetItem *row = F.row(Path);
    ASSERT_TRUE(row) << Path.toStdString();
    F.Inspector->setCurrentItem(row);
    auto *editor = qobject_cast<TIntBuiltInEditor *>(F.Inspector->InPlaceEditor());
    ASSERT_TRUE(editor) << Path.toStdString();
    editor->Edit->selectAll();
    QTest::keyClicks(editor->Edit, Text);
}
} // namespace

TEST(Designer, DrawsTheTooltipAsItsDisplayLaysItOut)
{
    DesignerFixture f;
    f.Tip->SetShowTimer(true);
    // Each edit changes what a display lays out: the countdown widens the Next button,
    // a longer text widens it too, a larger header font heightens the header.
    const struct
    {
        const char *Control, *Path, *Text;
    } edits[] = {{nullptr, ".AutoCloseSecs", "100"},
                 {"Text for Button \"Cancel\"", "CancelButtonText.Text", "Cancel the tour"},
                 {"Header Label", "labelHeader.TextSettings.Font.Size", "40"}};
    for (const auto &e : edits) {
        SCOPED_TRACE(e.Path);
        f.pick(e.Control ? QString::fromUtf8(e.Control) : f.Combo->itemText(0));
        typeIntoRow(f, QString::fromLatin1(e.Path), QString::fromUtf8(e.Text));
        f.pick(f.Combo->itemText(0)); // no selection frame over the window
        EXPECT_EQ(differingPixels(f.Surface, f.Tip), 0);
    }
    // Every preview pointer position.
    for (const P position : {P::TopLeft, P::TopRight, P::BottomRight, P::BottomLeft}) {
        f.Main->findChild<QRadioButton *>(QStringLiteral("RadioButton%1").arg(int(position)))->click();
        ASSERT_EQ(f.Tip->DesignTimePointerPosition(), position);
        EXPECT_EQ(differingPixels(f.Surface, f.Tip), 0) << int(position);
    }

    // Every tooltip of the projects shipped with the program.
    const QStringList files = TestSupport::ShippedProjects();
    ASSERT_GE(files.size(), 16);
    for (const QString &file : files) {
        f.Main->SetProjectChanged(false);
        f.Main->LoadProject(file);
        for (int i = 0; i < f.Main->CurrentProject->GetTipsCount(); ++i) {
            TBaseToolTipObject *tip = f.Main->CurrentProject->GetTips(i);
            f.Main->SetSelectedElement(tip);
            EXPECT_EQ(differingPixels(f.Surface, tip), 0) << file.toStdString() << " " << i;
        }
    }
}

namespace {
// A bitmap property; no tooltip control publishes one at the top of its rows.
class TBitmapHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TBitmap *Picture READ Picture WRITE SetPicture)
public:
    TBitmap *Picture() const { return FPicture; }
    void SetPicture(TBitmap *v) { FPicture->Assign(v); }
    TBitmap *FPicture = new TBitmap(this);
};

// Opens the bitmap row's popup and, once it shows, triggers Action in it.
void chooseInBitmapPopup(TfrmVeltoraStudioMain &Main, QWidget *Panel, TfrmVeltoraStudioMain::Command Action)
{
    QTimer::singleShot(0, &Main, [&Main, Action] {
        EXPECT_TRUE(Main.designPage()->bitmapRows()->menu()->isVisible());
        Main.action(Action)->trigger();
    });
    Panel->findChild<QToolButton *>(QStringLiteral("InspectorBitmapButton"))->click();
}
} // namespace

TEST(Inspector, BitmapRowClearsAndLoadsOnlyRegularPictureFiles)
{
    DesignerFixture f;
    MessageAnswers answers(1);
    QTemporaryDir tmp;
    const struct
    {
        QString Path;
    } dir{tmp.path()};
    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.Path + "/red.png"));
    QFile text(dir.Path + "/notes.png");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly) && text.write("not a picture") > 0);
    text.close();
    // A header that claims a picture far larger than any tooltip needs.
    const QByteArray huge =
            QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000100000001000008060000006c8430e3"
                                "0000000c49444154789c6360a00c000000400001b7347cef0000000049454e44ae426082");
    QFile hugeFile(dir.Path + "/huge.png");
    ASSERT_TRUE(hugeFile.open(QIODevice::WriteOnly) && hugeFile.write(huge) > 0);
    hugeFile.close();

    TBitmapHolder holder;
    const auto prop = GetPropInfo(&holder, "Picture");
    ASSERT_TRUE(prop);
    ASSERT_EQ(InspectorEditorKindFor(&holder, *prop), TInspectorEditorKind::Bitmap);
    int written = 0;
    TInspectorEditorContext c;
    c.Owner = &holder;
    c.Prop = *prop;
    c.ValueText = InspectorValueText(&holder, *prop);
    c.Written = [&written] { ++written; };
    std::unique_ptr<QWidget> panel(CreateInspectorEditor(TInspectorEditorKind::Bitmap, c, nullptr));
    ASSERT_TRUE(panel);
    auto *size = panel->findChild<QLabel *>(QStringLiteral("InspectorBitmapSize"));
    ASSERT_TRUE(size);
    EXPECT_EQ(f.Main->action(Command::BitmapEditorClear)->text(), "Clear");
    EXPECT_EQ(f.Main->action(Command::BitmapEditorLoadFile)->text(), "Load...");

    struct Case
    {
        const char *File;
        QSize Size;
        bool Written, Reported;
    };
    for (const Case &k : {Case{"red.png", QSize(30, 20), true, false}, Case{"notes.png", QSize(30, 20), false, true},
                          Case{"huge.png", QSize(30, 20), false, true}, Case{"", QSize(30, 20), false, false},
                          Case{".", QSize(30, 20), false, true}}) {
        SCOPED_TRACE(k.File);
        FileAnswer file(*k.File ? dir.Path + "/" + k.File : QString());
        const int before = written;
        const qsizetype reports = answers.Texts.size();
        f.Main->SetProjectChanged(false);
        chooseInBitmapPopup(*f.Main, panel.get(), Command::BitmapEditorLoadFile);
        ASSERT_EQ(file.Requests.size(), 1);
        EXPECT_TRUE(file.Requests[0].Filter.contains("*.png"));
        EXPECT_EQ(QSize(holder.Picture()->Width(), holder.Picture()->Height()), k.Size);
        EXPECT_EQ(written - before, k.Written ? 1 : 0);
        EXPECT_EQ(f.Main->ProjectChanged(), k.Written);
        EXPECT_EQ(answers.Texts.size() - reports, k.Reported ? 1 : 0);
        if (QLatin1String(k.File) == QLatin1String("huge.png") && answers.Texts.size() > reports)
            EXPECT_TRUE(answers.Texts.last().contains("too large")) << answers.Texts.last().toStdString();
        EXPECT_FALSE(f.Main->designPage()->bitmapRows()->menu()->isVisible());
    }
    EXPECT_EQ(size->text(), BitmapSizeAsString(holder.Picture()));
    EXPECT_NE(size->text(), c.ValueText);

    chooseInBitmapPopup(*f.Main, panel.get(), Command::BitmapEditorClear);
    EXPECT_TRUE(holder.Picture()->IsEmpty());
    EXPECT_EQ(size->text(), c.ValueText);
    EXPECT_TRUE(f.Main->ProjectChanged());
}

TEST(Designer, AFailedScreenPickShowsTheWindowAgainAndRestoresFullScreen)
{
    DesignerFixture f;
    f.Main->AppSettings->SetMinimizeOnClickEditor(true);
    f.Main->show();
    f.Main->setWindowState(Qt::WindowFullScreen);
    MessageAnswers answers(1);
    bool hiddenMeanwhile = false, notFullMeanwhile = false;
    const TScreenClickRunner previous = SetScreenClickRunner([&](const QRectF &, QPointF &) -> bool {
        hiddenMeanwhile = !f.Main->isVisible();
        notFullMeanwhile = !f.Main->isFullScreen();
        throw Exception("the screen could not be grabbed");
    });
    f.Main->action(Command::ClickEditor)->trigger();
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(notFullMeanwhile);
    EXPECT_TRUE(f.Main->isVisible());
    EXPECT_TRUE(f.Main->isFullScreen());
    ASSERT_EQ(answers.Texts.size(), 1);
    EXPECT_TRUE(answers.Texts[0].contains("could not be grabbed"));

    // A picked point becomes the pointer position.
    SetScreenClickRunner([](const QRectF &, QPointF &P) {
        P = QPointF(120.7, 45.2);
        return true;
    });
    f.Main->SetProjectChanged(false);
    f.Main->action(Command::ClickEditor)->trigger();
    EXPECT_EQ(f.Tip->TipPointerLeft(), 120);
    EXPECT_EQ(f.Tip->TipPointerTop(), 45);
    EXPECT_TRUE(f.Main->ProjectChanged());
    EXPECT_EQ(f.summary("LabelTipXY"), "Screen (120, 45)");
    EXPECT_TRUE(f.Main->isVisible());
    SetScreenClickRunner(previous);
}

TEST(Designer, SideBarMarksTheShownPage)
{
    DesignerFixture f;
    EXPECT_TRUE(f.Main->findChild<QFrame *>(QStringLiteral("NavigationDesign"))->property("navigationActive").toBool());
    EXPECT_FALSE(f.Main->findChild<QFrame *>(QStringLiteral("NavigationHome"))->property("navigationActive").toBool());
    f.Main->SwitchToTab(TfrmVeltoraStudioMain::Page::Settings, false);
    EXPECT_TRUE(
            f.Main->findChild<QFrame *>(QStringLiteral("NavigationSettings"))->property("navigationActive").toBool());
    EXPECT_FALSE(
            f.Main->findChild<QFrame *>(QStringLiteral("NavigationDesign"))->property("navigationActive").toBool());
}

TEST(Designer, TextRowsAndTheTextButtonOpenTheTextEditor)
{
    DesignerFixture f;
    QStringList captions;
    const TStudioDialogRunner previous = SetStudioDialogRunner([&captions](QDialog *d) {
        auto *editor = qobject_cast<TfrmVLTextEditor *>(d);
        if (!editor) return 2;
        captions << editor->windowTitle();
        editor->MemoProjectSource->setPlainText(editor->ControlTextSettings() ? "Hello\nthere" : "Renamed");
        return 1;
    });
    // The inspector's edit button of a text row: the text alone.
    f.Inspector->setCurrentItem(f.row(".TooltipName"));
    auto *editor = qobject_cast<TIntBuiltInEditor *>(f.Inspector->InPlaceEditor());
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->EditBtn->isEnabled());
    editor->EditBtn->click();
    EXPECT_EQ(f.Tip->TooltipName(), "Renamed");
    // The designer's text button: the control's text with its text settings.
    TControl *header = f.Tip->TooltipForm()->labelHeader;
    f.Main->designPage()->designer()->onControlTextEditBtnClick(header);
    EXPECT_EQ(f.Tip->GetVisualControlText(header), "Hello\nthere");
    ASSERT_EQ(captions.size(), 2);
    EXPECT_EQ(captions[1], "Edit value for \"labelHeader.Text\"");
    SetStudioDialogRunner(previous);
}

TEST(Inspector, SetButtonEditsTheMembersInTheSetEditor)
{
    DesignerFixture f;
    const TStudioDialogRunner previous = SetStudioDialogRunner([](QDialog *d) {
        auto *editor = qobject_cast<TfrmVLSetPropertyEditor *>(d);
        if (!editor) return 2;
        for (int i = 0; i < editor->ListBoxSetValues->count(); ++i) {
            QListWidgetItem *item = editor->ListBoxSetValues->item(i);
            item->setCheckState(item->text() == "TopLeft" || item->text() == "BottomRight" ? Qt::Checked
                                                                                           : Qt::Unchecked);
        }
        return 1;
    });
    f.Main->SetProjectChanged(false);
    f.Inspector->setCurrentItem(f.row(".AllowedPointerPositions"));
    auto *button = qobject_cast<QPushButton *>(f.Inspector->InPlaceEditor());
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(f.row(".AllowedPointerPositions")->text(1), "TopLeft,BottomRight");
    EXPECT_EQ(button->text(), "   TopLeft,BottomRight");
    EXPECT_TRUE(f.Main->ProjectChanged());
    SetStudioDialogRunner(previous);
}

TEST(Inspector, PathRowsOpenTheSvgEditorCaptionedWithTheRowInTheChosenLanguage)
{
    DesignerFixture f;
    QStringList captions;
    const TStudioDialogRunner previous = SetStudioDialogRunner([&captions](QDialog *d) {
        if (auto *svg = qobject_cast<TfrmVLSVGPathEditor *>(d)) captions << svg->windowTitle();
        return 2;
    });
    f.pick(QStringLiteral("SVG Image for \"Next\" button"));
    for (const int language : {1, 2}) {
        f.Main->VerbalixDispatcher1->SetActiveLanguage(language);
        f.Inspector->setCurrentItem(f.row(QStringLiteral("SVGNext.Data")));
        auto *button = qobject_cast<QPushButton *>(f.Inspector->InPlaceEditor());
        ASSERT_TRUE(button) << language;
        button->click();
        f.Inspector->setCurrentItem(nullptr);
    }
    const QString germanRow = f.row(QStringLiteral("SVGNext.Data"))->text(0);
    f.Main->VerbalixDispatcher1->SetActiveLanguage(1);
    EXPECT_EQ(captions, QStringList({"Edit SVG Path SVG data", "SVG-Daten von " + germanRow + " bearbeiten"}));
    SetStudioDialogRunner(previous);
}

#include "test_studio_inspector.moc"
