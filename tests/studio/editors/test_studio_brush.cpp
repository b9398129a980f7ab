// The brush designer offscreen: the dial angle both ways, gradient points, the sample
// drawn by the control model, bitmap fills, strokes, and OK or Cancel on a brush.
#include "TestSupport.h"

#include "PlatformFakes.h"
#include "app/StudioDialogs.h"
#include "controls/Shapes.h"
#include "editors/_VeltoraBrushEditor.h"
#include "editors/_VeltoraColorEditor.h"
#include "editors/_VeltoraFrameScreenColorPicker.h"
#include "inspector/InspectorValues.h"
#include "inspector/PropertyInspector.h"
#include "platform/PlatformServices.h"
#include "project/_VeltoraXMLSerialize.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QComboBox>
#include <QDomDocument>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Installs R as the studio's dialog runner for as long as this object lives, and puts the earlier
// runner back when it goes. Tests open it in a brace block so that it answers only the dialogs
// raised inside that block. Each runner gets the dialog, acts on it and returns its result code,
// for example mrOK or mrCancel.
struct Runner
{
    // The value SetStudioDialogRunner returns is kept so that the destructor can hand it back.
    explicit Runner(TStudioDialogRunner R) : Previous(SetStudioDialogRunner(std::move(R))) {}
    ~Runner() { SetStudioDialogRunner(Previous); }
    TStudioDialogRunner Previous;
};

// While this object lives, every file dialog request is answered with File, without showing a
// dialog. The runner it replaced is put back afterwards.
struct FileAnswer
{
    // File is captured by value, so the lambda still holds it after the constructor returns.
    explicit FileAnswer(QString File)
        : Previous(SetFileDialogRunner([File](const TFileDialogRequest &) { return File; }))
    {}
    ~FileAnswer() { SetFileDialogRunner(Previous); }
    TFileDialogRunner Previous;
};

TGradientPoint *point(TBrush &B, int I) { return B.Gradient()->Points()->Points(I); }

// The offsets of B's gradient points in index order. The tests compare the list exactly against
// floats such as {0, 1/3, 1}.
QList<float> offsets(TBrush &B)
{
    QList<float> result;
    for (int i = 0; i < B.Gradient()->Points()->Count(); ++i) result << point(B, i)->Offset();
    return result;
}

// The pixel's grey level, from 0 for black to 255 for white. The sample tests check it against
// bounds such as below 8 and above 247.
int grey(const QImage &Image, int X, int Y) { return qGray(Image.pixel(X, Y)); }

// All four brush kinds. Passing them to ShowBrushDialog keeps the bitmap tab visible, which the OK
// case checks.
const TBrushKinds kAllKinds{TBrushKind::None, TBrushKind::Solid, TBrushKind::Gradient, TBrushKind::Bitmap};
} // namespace

// Each row pairs an angle with start and stop points in the unit square, and the test checks the
// conversion both ways. Y grows downward, so at 90 degrees the start is at the bottom (y 1). At 30
// degrees the ends sit tan(30)/2 = 0.288675 above and below 0.5, giving 0.788675 and 0.211325.
TEST(BrushDesigner, DialAngleAndGradientPositionsBothWays)
{
    const struct
    {
        int Angle;
        QPointF Start, Stop;
    } table[] = {{0, {0, 0.5}, {1, 0.5}},  {30, {0, 0.788675}, {1, 0.211325}}, {45, {0, 1}, {1, 0}},
                 {90, {0.5, 1}, {0.5, 0}}, {180, {1, 0.5}, {0, 0.5}},          {270, {0.5, 0}, {0.5, 1}}};
    for (const auto &row : table) {
        SCOPED_TRACE(row.Angle);
        QPointF start, stop;
        GradientPointsFromAngle(row.Angle, start, stop);
        EXPECT_NEAR(start.x(), row.Start.x(), 1e-4);
        EXPECT_NEAR(start.y(), row.Start.y(), 1e-4);
        EXPECT_NEAR(stop.x(), row.Stop.x(), 1e-4);
        EXPECT_NEAR(stop.y(), row.Stop.y(), 1e-4);
        // The inverse conversion has to give back the row's angle to within a thousandth of a
        // degree.
        EXPECT_NEAR(GradientAngleFromPoints(row.Start, row.Stop), row.Angle, 1e-3);
    }
    // Vertical gradients keep their direction; one without length has no angle.
    EXPECT_NEAR(GradientAngleFromPoints({0, 0}, {0, 1}), 270, 1e-9);
    // Only the direction counts: this line points straight up at x 0.3, away from the centre, and
    // still gives 90.
    EXPECT_NEAR(GradientAngleFromPoints({0.3, 0.9}, {0.3, 0.1}), 90, 1e-9);
    // Start and stop are the same point here, so the length is zero and the angle comes back as 0.
    EXPECT_EQ(GradientAngleFromPoints({0.4, 0.4}, {0.4, 0.4}), 0);
    // From the bottom-right corner to the top-left one points up and left, which is 135 degrees.
    EXPECT_NEAR(GradientAngleFromPoints({1, 1}, {0, 0}), 135, 1e-9);
}

// The start (0.1, 0.5) and stop (0.6, 0) differ by (0.5, -0.5), which is 45 degrees. Opening the
// brush replaces them with the 45-degree points (0, 1) and (1, 0).
TEST(BrushDesigner, OpenedGradientTakesTheCanonicalPositionsOfItsAngle)
{
    TBrush brush(TBrushKind::Gradient, 0xFF808080u);
    brush.Gradient()->StartPosition()->SetPoint({0.1, 0.5});
    brush.Gradient()->StopPosition()->SetPoint({0.6, 0.0}); // about 45 degrees, not through the centre
    TBrushDesigner designer;
    designer.SetCurrentBrush(&brush);
    // A gradient brush opens on the gradient tab.
    EXPECT_EQ(designer.BrushTabControl->currentWidget(), designer.tabGradient);
    EXPECT_EQ(designer.ArcDialAngle->Value(), 45);
    EXPECT_EQ(designer.LabelArcDialValue->text(), QStringLiteral("45\u00B0"));
    EXPECT_NEAR(brush.Gradient()->StartPosition()->X(), 0, 1e-4);
    EXPECT_NEAR(brush.Gradient()->StartPosition()->Y(), 1, 1e-4);

    // Turning the dial moves the positions; radial style disables the dial.
    designer.ArcDialAngle->SetValue(90);
    // At 90 degrees the stop point moves to the top centre, (0.5, 0).
    EXPECT_NEAR(brush.Gradient()->StopPosition()->Y(), 0, 1e-4);
    EXPECT_NEAR(brush.Gradient()->StopPosition()->X(), 0.5, 1e-4);
    // Switching on radial sets the gradient's style, and the dial is disabled because it has no
    // meaning for that style.
    designer.SwitchRadial->setChecked(true);
    EXPECT_EQ(brush.Gradient()->Style(), TGradientStyle::Radial);
    EXPECT_FALSE(designer.ArcDialAngle->isEnabled());
}

// The gradient starts with red and blue at offsets 0 and 1. The test adds points, deletes one and
// drags markers, checking offsets, colours and button states along the way.
TEST(BrushDesigner, AddingDeletingAndDraggingGradientPoints)
{
    TBrush brush(TBrushKind::Gradient, 0xFF808080u);
    brush.Gradient()->SetColors(0xFFFF0000u, 0xFF0000FFu);
    TBrushDesigner designer;
    designer.SetCurrentBrush(&brush);
    designer.resize(460, 470);
    designer.show();

    // Two points: nothing can be deleted.
    designer.SetGradientSelectedPoint(0);
    // A gradient with only two points cannot lose one, but its points can still be edited.
    EXPECT_FALSE(designer.CanDeleteGradientPoint());
    EXPECT_FALSE(designer.btnDeleteGradientPoint->isEnabled());
    EXPECT_TRUE(designer.btnEditGradientPoint->isEnabled());

    designer.btnAddGradientPoint->click();
    ASSERT_EQ(brush.Gradient()->Points()->Count(), 3);
    EXPECT_EQ(offsets(brush), (QList<float>{0.0f, 1.0f / 3, 1.0f}));
    EXPECT_EQ(point(brush, 1)->Color().Value, 0xFF000000u);
    // After an add no point is selected, which shows as -1.
    EXPECT_EQ(designer.GradientSelectedPoint(), -1);
    // Calling AddGradientPoint directly has the same effect as the button: the new point lands at
    // 0.25, before the 1/3 one.
    designer.AddGradientPoint();
    EXPECT_EQ(offsets(brush), (QList<float>{0.0f, 0.25f, 1.0f / 3, 1.0f}));

    // The ends are never deleted; an inner point is.
    designer.SetGradientSelectedPoint(3);
    // Index 3 is the end point of the four, so it cannot be deleted.
    EXPECT_FALSE(designer.btnDeleteGradientPoint->isEnabled());
    designer.SetGradientSelectedPoint(1);
    EXPECT_TRUE(designer.btnDeleteGradientPoint->isEnabled());
    // Deleting point 1, the one at 0.25, brings back the three offsets from before.
    designer.btnDeleteGradientPoint->click();
    EXPECT_EQ(offsets(brush), (QList<float>{0.0f, 1.0f / 3, 1.0f}));

    // Editing a point's colour through the colour dialog keeps it selected.
    {
        // The runner assumes the dialog it gets is the colour dialog, sets green in it and
        // confirms.
        Runner r([](QDialog *d) {
            qobject_cast<TfrmSelectColor *>(d)->SetSelectedColor(0xFF00FF00u);
            return TfrmVLDialogTemplate::mrOK;
        });
        designer.SetGradientSelectedPoint(1);
        // The click happens inside the block so that the runner above answers the colour dialog.
        designer.btnEditGradientPoint->click();
    }
    EXPECT_EQ(point(brush, 1)->Color().Value, 0xFF00FF00u);
    EXPECT_EQ(designer.GradientSelectedPoint(), 1);

    // Dragging: the inner marker follows the mouse, never beyond 1; the ends stay.
    TGradientPointsStrip *strip = designer.LayoutPoints;
    const QPoint inner = strip->MarkerRect(1).center().toPoint();
    // A marker is as wide as the strip is tall, so the track is width minus height long. Moving a
    // third of the track shifts the offset by about 1/3, here from 1/3 to about 2/3.
    const int third = (strip->width() - strip->height()) / 3; // the markers' track is a marker shorter
    QTest::mousePress(strip, Qt::LeftButton, {}, inner);
    QTest::mouseMove(strip, inner + QPoint(third, 0));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, inner + QPoint(third, 0));
    EXPECT_NEAR(point(brush, 1)->Offset(), 2.0 / 3, 0.02);
    const QPoint moved = strip->MarkerRect(1).center().toPoint();
    QTest::mousePress(strip, Qt::LeftButton, {}, moved);
    // Dragging past the track's end clamps the offset at 1 at most.
    QTest::mouseMove(strip, QPoint(strip->width() - 2, moved.y()));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(strip->width() - 2, moved.y()));
    EXPECT_LE(point(brush, 1)->Offset(), 1.0f);
    EXPECT_GT(point(brush, 1)->Offset(), 0.9f);
    // The end marker is grabbed 2 pixels left of its centre. Dragging it half the strip to the
    // left must leave its offset at 1.
    const QPoint end = strip->MarkerRect(2).center().toPoint() - QPoint(2, 0);
    QTest::mousePress(strip, Qt::LeftButton, {}, end);
    QTest::mouseMove(strip, end - QPoint(strip->width() / 2, 0));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, end - QPoint(strip->width() / 2, 0));
    EXPECT_EQ(point(brush, 2)->Offset(), 1.0f);
}

// The sample is 201 pixels wide, so x 100 is exactly the middle and should be about 128 grey. The
// test also checks that grey never falls at 10-pixel steps from left to right.
TEST(BrushDesigner, LinearBlackToWhiteIsDrawnByTheControlModel)
{
    TBrush brush(TBrushKind::Gradient, 0xFF808080u);
    brush.Gradient()->SetColors(TAlphaColors::Black, TAlphaColors::White);
    QPointF start, stop;
    GradientPointsFromAngle(0, start, stop);
    brush.Gradient()->StartPosition()->SetPoint(start);
    brush.Gradient()->StopPosition()->SetPoint(stop);
    // The second argument is the stroke; it is null here, so only the fill is drawn.
    const QImage image = RenderBrushSample(&brush, nullptr, QSize(201, 20));
    EXPECT_LT(grey(image, 0, 10), 8);
    EXPECT_GT(grey(image, 200, 10), 247);
    EXPECT_NEAR(grey(image, 100, 10), 128, 8);
    for (int x = 10; x <= 200; x += 10) EXPECT_GE(grey(image, x, 10), grey(image, x - 10, 10)) << x;
    // A horizontal gradient must not change from the top row to the bottom row.
    EXPECT_EQ(grey(image, 50, 0), grey(image, 50, 19)); // no change across

    // At 90 degrees black is at the bottom.
    GradientPointsFromAngle(90, start, stop);
    // At 90 degrees the start point (0.5, 1) is at the bottom, which puts black at the bottom row.
    brush.Gradient()->StartPosition()->SetPoint(start);
    brush.Gradient()->StopPosition()->SetPoint(stop);
    const QImage vertical = RenderBrushSample(&brush, nullptr, QSize(20, 101));
    EXPECT_LT(grey(vertical, 10, 100), 8);
    EXPECT_GT(grey(vertical, 10, 0), 247);
}

// The 10-by-10 picture is red on its left half and blue on its right half. In a 40-wide sample,
// tiling repeats it every 10 pixels, so x 12 is red again. Stretching makes it 40 wide, so the
// colour changes at x 20.
TEST(BrushDesigner, BitmapFillsWithTheirWrapModes)
{
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 10; ++y)
        for (int x = 5; x < 10; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
    const QString file = TestSupport::NewTempDir() + QStringLiteral("/half.png");
    ASSERT_TRUE(picture.save(file));

    TBrush brush(TBrushKind::Solid, 0xFF808080u);
    TBrushDesigner designer;
    designer.SetCurrentBrush(&brush);
    // Choosing the bitmap tab changes the brush's kind to Bitmap straight away.
    designer.BrushTabControl->setCurrentWidget(designer.tabBitmap);
    EXPECT_EQ(brush.Kind(), TBrushKind::Bitmap);
    {
        FileAnswer answer(file);
        designer.btnSelectBitmap->click();
    }
    // A width of 10 shows that the picture was loaded from the file.
    ASSERT_EQ(brush.Bitmap()->Bitmap()->Width(), 10);

    const QImage tiled = RenderBrushSample(&brush, nullptr, QSize(40, 10));
    EXPECT_EQ(tiled.pixel(2, 5), qRgb(255, 0, 0));
    EXPECT_EQ(tiled.pixel(7, 5), qRgb(0, 0, 255));
    EXPECT_EQ(tiled.pixel(12, 5), qRgb(255, 0, 0));

    // Index 2 of the list is expected to set TileStretch.
    designer.tileModeList->setCurrentIndex(2);
    EXPECT_EQ(brush.Bitmap()->WrapMode(), TWrapMode::TileStretch);
    const QImage stretched = RenderBrushSample(&brush, nullptr, QSize(40, 10));
    EXPECT_EQ(stretched.pixel(15, 5), qRgb(255, 0, 0));
    EXPECT_EQ(stretched.pixel(25, 5), qRgb(0, 0, 255));

    designer.tileModeList->setCurrentIndex(1);
    const QImage once = RenderBrushSample(&brush, nullptr, QSize(40, 10));
    EXPECT_EQ(once.pixel(7, 5), qRgb(0, 0, 255));
    // Index 1 draws the picture only once, so x 12 is not red again.
    EXPECT_NE(once.pixel(12, 5), qRgb(255, 0, 0)); // nothing repeats

    // A file that is no image changes nothing.
    const QString bad = TestSupport::NewTempDir() + QStringLiteral("/bad.png");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an image");
    f.close();
    // Standard error is captured so that the load failure's output stays out of the test log, and
    // the captured text is thrown away.
    testing::internal::CaptureStderr();
    {
        FileAnswer answer(bad);
        // Returns 1 to close the error message that the bad file brings up.
        Runner r([](QDialog *) { return 1; }); // the error message
        designer.btnSelectBitmap->click();
    }
    testing::internal::GetCapturedStderr();
    // The earlier 10-wide picture is still in place after the bad file.
    EXPECT_EQ(brush.Bitmap()->Bitmap()->Width(), 10);
}

// The positions are not at the canonical points for their angle, and opening the designer would
// move them. Comparing afterwards shows that Cancel restores even those.
TEST(BrushDesigner, OkWritesTheBrushAndCancelLeavesItExactlyAsItWas)
{
    TBrush brush(TBrushKind::Gradient, 0xFF123456u);
    brush.Gradient()->SetColors(0xFFFF0000u, 0xFF00FF00u);
    brush.Gradient()->StartPosition()->SetPoint({0.2, 0.3}); // not canonical: opening would change it
    brush.Gradient()->StopPosition()->SetPoint({0.7, 0.9});
    TBrush before;
    before.Assign(&brush);
    // Compares the fields that the cancelled dialog changes: kind, colour, point count, positions
    // and the colour of point 1.
    const auto same = [&] {
        EXPECT_EQ(brush.Kind(), before.Kind());
        EXPECT_EQ(brush.Color().Value, before.Color().Value);
        EXPECT_EQ(brush.Gradient()->Points()->Count(), before.Gradient()->Points()->Count());
        EXPECT_EQ(brush.Gradient()->StartPosition()->Point(), before.Gradient()->StartPosition()->Point());
        EXPECT_EQ(brush.Gradient()->StopPosition()->Point(), before.Gradient()->StopPosition()->Point());
        EXPECT_EQ(point(brush, 1)->Color().Value, point(before, 1)->Color().Value);
    };
    {
        // Adds a point, turns the dial, switches to solid and enters a colour, then cancels.
        Runner r([](QDialog *d) {
            auto *f = qobject_cast<TBrushDesigner *>(d);
            EXPECT_EQ(f->windowTitle(), "Fill of the balloon");
            f->AddGradientPoint();
            f->ArcDialAngle->SetValue(180);
            f->BrushTabControl->setCurrentWidget(f->tabSolid);
            f->ColorEditPanel->editColorValue->setText(QStringLiteral("#FF0000FF"));
            return TfrmVLDialogTemplate::mrCancel;
        });
        // ShowBrushDialog returns false when the dialog is cancelled.
        EXPECT_FALSE(ShowBrushDialog(&brush, kAllKinds, QStringLiteral("Fill of the balloon"), false));
    }
    same();

    {
        Runner r([](QDialog *d) {
            auto *f = qobject_cast<TBrushDesigner *>(d);
            EXPECT_FALSE(f->LayoutLineSettings->isVisibleTo(f));
            EXPECT_TRUE(f->BrushTabControl->isTabVisible(f->BrushTabControl->indexOf(f->tabBitmap)));
            f->BrushTabControl->setCurrentWidget(f->tabSolid);
            // Text that names no colour is ignored; a colour is taken.
            QLineEdit *edit = f->ColorEditPanel->editColorValue;
            edit->clear();
            QTest::keyClicks(edit, QStringLiteral("nonsense"));
            // Text that names no colour leaves the selection at the brush's own colour.
            EXPECT_EQ(f->SelectedColor().Value, 0xFF123456u);
            edit->clear();
            QTest::keyClicks(edit, QStringLiteral("#80FF8000"));
            // The colour is written as AARRGGBB: alpha 0x80, red 0xFF, green 0x80, blue 0x00. That
            // is why the green spin box reads 0x80.
            EXPECT_EQ(f->SelectedColor().Value, 0x80FF8000u);
            EXPECT_EQ(f->ColorEditPanel->SpinBoxGreen->value(), 0x80);
            return TfrmVLDialogTemplate::mrOK;
        });
        EXPECT_TRUE(ShowBrushDialog(&brush, kAllKinds, QStringLiteral("Fill"), false));
    }
    // OK writes the solid kind and the colour chosen on the solid page.
    EXPECT_EQ(brush.Kind(), TBrushKind::Solid);
    EXPECT_EQ(brush.Color().Value, 0x80FF8000u);
}

TEST(BrushDesigner, StrokeSettingsAndTheInspectorsBrushRows)
{
    TRectangle shape(nullptr);
    TStrokeBrush *stroke = shape.Stroke();
    stroke->SetThickness(2);
    // The brush editor registered for the Stroke property, looked up by key. It is tested as a
    // bool to check that it was found, then called with a request.
    const TPropertyDialog dialog = FindPropertyDialog(PropertyDialogKeys::Brush, QStringLiteral("Stroke"));
    ASSERT_TRUE(dialog);
    TPropertyDialogRequest request;
    request.Owner = &shape;
    request.Prop = *GetPropInfo(&shape, QStringLiteral("Stroke"));
    request.Caption = QString(); // a row of the inspector names itself by the property
    {
        Runner r([](QDialog *d) {
            auto *f = qobject_cast<TBrushDesigner *>(d);
            EXPECT_EQ(f->windowTitle(), "Configure settings for Stroke");
            EXPECT_TRUE(f->LayoutLineSettings->isVisibleTo(f));
            EXPECT_EQ(f->editThicknessSettings->value(), 2.0);
            // Indices 1, 3 and 2 are expected to map to Round, DashDot and Bevel.
            f->comboCapSettings->setCurrentIndex(1);
            f->comboDashSettings->setCurrentIndex(3);
            f->comboJoinSettings->setCurrentIndex(2);
            f->editThicknessSettings->setValue(4.5);
            return TfrmVLDialogTemplate::mrOK;
        });
        EXPECT_TRUE(dialog(request));
    }
    EXPECT_EQ(stroke->Cap(), TStrokeCap::Round);
    EXPECT_EQ(stroke->Dash(), TStrokeDash::DashDot);
    EXPECT_EQ(stroke->Join(), TStrokeJoin::Bevel);
    EXPECT_FLOAT_EQ(stroke->Thickness(), 4.5f);

    // The stroke is drawn in the sample: a thick black frame around the rectangle.
    stroke->SetDash(TStrokeDash::Solid);
    // With no fill and a solid thickness-4.5 stroke, the edge pixel at x 1 is dark and the centre
    // stays light.
    const QImage image = RenderBrushSample(nullptr, stroke, QSize(40, 40));
    EXPECT_LT(grey(image, 1, 20), 20);
    EXPECT_GT(grey(image, 20, 20), 200);

    {
        Runner r([](QDialog *d) {
            qobject_cast<TBrushDesigner *>(d)->editThicknessSettings->setValue(9);
            return TfrmVLDialogTemplate::mrCancel;
        });
        // Cancel throws away the thickness of 9 set in the dialog.
        EXPECT_FALSE(dialog(request));
    }
    EXPECT_FLOAT_EQ(stroke->Thickness(), 4.5f);

    // Opened from the inspector the caption names the row; other editors keep their own.
    const struct
    {
        bool InInspector;
        const char *Caption, *Title;
    } captions[] = {{true, "Stroke", "Configure settings for Stroke"}, {false, "Fill settings", "Fill settings"}};
    // In an inspector the caption is a row name and is put into "Configure settings for ...".
    // Anywhere else the caption is used as the title as it stands.
    for (const auto &c : captions) {
        TPropertyInspector inspector;
        QWidget *host = c.InInspector ? static_cast<QWidget *>(&inspector) : nullptr;
        // A button whose parent is the inspector is deleted along with the inspector. One with no
        // parent is deleted by hand below.
        auto *button = new QPushButton(host);
        request.Parent = button;
        request.Caption = QLatin1String(c.Caption);
        QString title;
        Runner r([&title](QDialog *d) {
            title = d->windowTitle();
            return TfrmVLDialogTemplate::mrCancel;
        });
        // The result does not matter here; the runner only records the title.
        dialog(request);
        EXPECT_EQ(title, QLatin1String(c.Title));
        if (!host) delete button;
    }
}

TEST(BrushDesigner, ABitmapBrushKeepsItsPictureInFiles)
{
    // One half-transparent pixel checks that alpha survives the round trip through the file.
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 200, 30, 255));
    picture.setPixel(2, 1, qRgba(250, 0, 0, 128));
    TBrush brush(TBrushKind::Bitmap, 0xFF808080u);
    brush.Bitmap()->Bitmap()->SetImage(picture);
    brush.Bitmap()->SetWrapMode(TWrapMode::TileOriginal);

    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Root"));
    doc.appendChild(root);
    TqvVeltoraXMLSerializer(doc).WriteInstance(&brush, root);
    QDomDocument back;
    // The document is read back from its text, so the picture goes through its written form.
    ASSERT_TRUE(back.setContent(doc.toString(2)));
    TBrush read(TBrushKind::Solid, 0xFF000000u);
    TqvVeltoraXMLSerializer(back).ReadInstance(&read, back.documentElement());
    EXPECT_EQ(read.Kind(), TBrushKind::Bitmap);
    EXPECT_EQ(read.Bitmap()->WrapMode(), TWrapMode::TileOriginal);
    // The read image is converted to ARGB32 before the compare, since its format is not fixed.
    EXPECT_EQ(read.Bitmap()->Bitmap()->Image().convertToFormat(QImage::Format_ARGB32), picture);

    // A brush written before brushes had pictures reads as it was written.
    QDomElement bitmap = back.documentElement()
                                 .firstChildElement(QStringLiteral("Properties"))
                                 .firstChildElement(QStringLiteral("Bitmap"));
    ASSERT_FALSE(bitmap.isNull());
    // Removing the Bitmap element gives a brush of the form written before brushes had pictures.
    bitmap.parentNode().removeChild(bitmap);
    TBrush old(TBrushKind::Solid, 0xFF000000u);
    TqvVeltoraXMLSerializer(back).ReadInstance(&old, back.documentElement());
    EXPECT_EQ(old.Kind(), TBrushKind::Bitmap);
    EXPECT_TRUE(old.Bitmap()->Bitmap()->IsEmpty());
    // An empty picture gives no brush at all rather than a fill.
    EXPECT_EQ(old.ToQBrush(QRectF(0, 0, 10, 10)).style(), Qt::NoBrush);
}

TEST(BrushDesigner, ScreenPickerOnTheSolidPage)
{
    auto fake = std::make_unique<TFakeDisplayServer>();
    TFakeDisplayServer *display = fake.get();
    // The previous display server is kept, and the scope guard sets it back even when an ASSERT
    // leaves the test early.
    auto previous = PlatformServices::SetDisplayServer(std::move(fake));
    const auto restore = qScopeGuard([&] { PlatformServices::SetDisplayServer(std::move(previous)); });

    TBrush brush(TBrushKind::Solid, 0xFF102030u);
    TBrushDesigner designer;
    designer.SetCurrentBrush(&brush);
    TFrameScreenColorPicker *picker = designer.ColorEditPanel->FrameScreenColorPicker1;
    EXPECT_EQ(picker->ColorPropertyOwner, &designer);

    // A desktop that cannot be captured is reported; nothing opens.
    QStringList messages;
    {
        // Collects the texts of every label in the message dialog that reports the failed capture.
        Runner r([&messages](QDialog *d) {
            for (QLabel *l : d->findChildren<QLabel *>()) messages << l->text();
            return TfrmVLDialogTemplate::mrOK;
        });
        // The fake desktop has no image yet, so the click fails and the message is shown.
        EXPECT_FALSE(picker->sbColorPickerClick());
    }
    EXPECT_TRUE(messages.join(QLatin1Char(' ')).contains(QStringLiteral("The screen could not be captured")))
            << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(picker->IsPicking());

    // The frozen image answers the colour under a point; Escape closes and keeps the colour.
    QImage desktop(200, 100, QImage::Format_RGB32);
    desktop.fill(qRgb(0x12, 0xAB, 0x34));
    display->Desktop = desktop;
    QSignalSpy cancelled(picker, &TFrameScreenColorPicker::PickCancelled);
    ASSERT_TRUE(picker->sbColorPickerClick());
    EXPECT_TRUE(picker->IsPicking());
    // A point given in fractions is read at its pixel, and the RGB32 colour comes back fully
    // opaque.
    EXPECT_EQ(picker->GetClickedColor(QPointF(50.5, 20.2)).Value, 0xFF12AB34u);
    // A point outside the 200-by-100 image gives opaque black.
    EXPECT_EQ(picker->GetClickedColor(QPointF(500, 20)).Value, 0xFF000000u); // beyond the image
    // Escape on the click form ends picking and emits PickCancelled once, leaving the brush's
    // colour unchanged.
    QTest::keyClick(picker->ClickForm(), Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_FALSE(picker->IsPicking());
    EXPECT_EQ(brush.Color().Value, 0xFF102030u);
}
