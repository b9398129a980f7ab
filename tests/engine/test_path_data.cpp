// SVG path data: the parser against Qt's own SVG renderer for the same data (every
// command, relative and absolute, implicit repeats, exponents, arcs with corrected
// radii), the writer's locale-independent text, faults, and fitting to a rectangle.
#include "controls/PathData.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QPainter>
#include <QSvgRenderer>
#include <clocale>
#include <cstdio>

namespace {

// Side of the square canvas in pixels; renderSvg uses it for width, height and viewBox too, so one
// path unit is one pixel in both images.
constexpr int kSize = 200;

QImage blank()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// Fills the parsed path in black with antialiasing; a parse error is recorded as a non-fatal
// failure naming the text.
QImage renderOurs(const QString &d)
{
    TPathData data;
    data.SetData(d);
    EXPECT_TRUE(data.LastError().isEmpty()) << qPrintable(d) << ": " << qPrintable(data.LastError());
    QPainterPath path = data.ToPainterPath();
    // Even-odd filling matches fill-rule="evenodd" in renderSvg, so the inner squares in the cases
    // are holes in both images whatever direction their subpaths run.
    path.setFillRule(Qt::OddEvenFill);
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, Qt::black);
    return image;
}

// Embeds d unescaped, so the cases hold no quotes, ampersands or angle brackets.
QImage renderSvg(const QString &d)
{
    const QString svg =
            QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                           "viewBox=\"0 0 %1 %1\"><path d=\"%2\" fill=\"black\" fill-rule=\"evenodd\"/></svg>")
                    .arg(kSize)
                    .arg(d);
    QSvgRenderer renderer(svg.toUtf8());
    EXPECT_TRUE(renderer.isValid()) << qPrintable(d);
    QImage image = blank();
    QPainter p(&image);
    renderer.render(&p);
    return image;
}

// Smallest rectangle of pixels darker than gray 128, which leaves out faint antialiased fringes;
// with no such pixel it stays null, which isEmpty reports.
QRect inkBounds(const QImage &image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) r = r.united(QRect(x, y, 1, 1));
    return r;
}

// Counts only strong disagreements: gray 0 against 255 counts, while an edge pixel at 90 against
// 200 differs by 110 and does not.
int differingPixels(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 128) ++n;
    return n;
}

} // namespace

TEST(PathData, DrawsWhatQtSvgDrawsForTheSameData)
{
    // "M10-5.5.5,10" reads as M10,-5.5 and then an implicit line to .5,10, since a sign or a
    // second dot starts a new number. In the scaled-radii case the endpoints are 160 apart, so
    // radius 10 grows by sqrt(80²/10²) = 8 to 80, the same half circle as the case before it.
    const char *cases[] = {
            "M10,10 L190,10 L100,190 Z",                          // absolute lines
            "m10,10 l180,0 l-90,180 z",                           // relative lines
            "M10 10 H190 V190 H10 Z",                             // horizontal and vertical
            "M10 10 h180 v180 h-180 z M50 50 h100 v100 h-100 z",  // a hole, relative
            "M10,10 190,10 100,190z",                             // a move's extra pairs are lines
            "m10,10 180,0 -90,180z",                              // ... relative lines after a relative move
            "M10 10 l 50 0 0 50 -50 0 z",                         // repeated line pairs
            "M10,10L190,10L100,190Z",                             // no blanks at all
            "M10-5.5.5,10 L190,10 100,190Z",                      // signs and dots separate numbers
            "M1e1,1.0e+1 L1.9E2,10 L100,1900e-1 Z",               // exponents
            "M10,190 C10,10 190,10 190,190 Z",                    // cubic
            "M10,100 C10,10 100,10 100,100 S190,190 190,100 Z",   // smooth cubic
            "m10,100 c0,-90 90,-90 90,0 s90,90 90,0 z",           // ... relative
            "M10,190 Q100,-80 190,190 Z",                         // quadratic
            "M10,100 Q55,10 100,100 T190,100 L190,190 L10,190 Z", // smooth quadratic
            "M10,100 q45,-90 90,0 t90,0 v90 h-180 z",             // ... relative
            "M20,100 A80,80 0 0,1 180,100 Z",                     // half circle
            "M20,100 A10,10 0 0,1 180,100 Z",                     // radii too small: scaled up
            "M20,100 a80,50 0 1,0 160,0 z",                       // large arc, relative
            "M40,60 A70,40 30 1,1 160,140 Z",                     // rotated ellipse
            "M100,20 A80,80 0 1 0 100.01,20 Z",                   // nearly a full circle
            "M100,100 m-50,-50 l100,0 l0,100 l-100,0 z M90,90 h20 v20 h-20 z",
    };
    for (const char *d : cases) {
        const QImage ours = renderOurs(d), theirs = renderSvg(d);
        const QRect a = inkBounds(ours), b = inkBounds(theirs);
        // Without ink in Qt's own image the bounds checks below would prove nothing, so this stops
        // the test.
        ASSERT_FALSE(b.isEmpty()) << d;
        EXPECT_LE(std::abs(a.left() - b.left()), 1) << d;
        EXPECT_LE(std::abs(a.top() - b.top()), 1) << d;
        EXPECT_LE(std::abs(a.right() - b.right()), 1) << d;
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), 1) << d;
        EXPECT_LT(differingPixels(ours, theirs), 60) << d; // edge pixels only
    }
}

TEST(PathData, ArcsWithoutRadiusOrLengthAreLinesOrNothing)
{
    TPathData data;
    // The zero x radius turns the first arc into a line to 180,180; the second arc starts and ends
    // there and adds nothing, leaving the move and that line.
    data.SetData("M20,20 A0,50 0 0,1 180,180 A30,30 0 0,1 180,180");
    ASSERT_EQ(data.Count(), 2);
    EXPECT_EQ(data.Points().at(1).Kind, TPathPointKind::LineTo);
    EXPECT_EQ(data.Points().at(1).Point, QPointF(180, 180));
}

TEST(PathData, ArcFlagsMayStandWithoutSeparators)
{
    TPathData packed, spaced;
    // "1090,0" is large-arc flag 1, sweep flag 0 and the point 90,0, because each flag is a single
    // digit.
    packed.SetData("M20,100a80,80 0 1090,0");
    spaced.SetData("M20,100 a80,80 0 1 0 90,0");
    EXPECT_TRUE(packed.LastError().isEmpty());
    EXPECT_EQ(packed.Data(), spaced.Data());
}

TEST(PathData, WritesAbsoluteCommandsWithThreeDecimalsWhateverTheLocale)
{
    TPathData data;
    // The relative line ends at 4.5,2, so the curve's last point 3.25,-0.0001 becomes 7.75,1.9999,
    // written as 2.000.
    data.SetData("m1.5,2 l3,0 c1,1 2,2 3.25,-0.0001 z");
    const QString expected = "M1.500,2.000 L4.500,2.000 C5.500,3.000 6.500,4.000 7.750,2.000 Z";
    EXPECT_EQ(data.Data(), expected);

    // The C library's number output follows LC_NUMERIC; ours must not.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    EXPECT_STREQ(probe, "2,5");
    // EXPECT failures do not return, so the restoring lines at the end always run once the locale
    // was switched.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(data.Data(), expected);
    TPathData reread;
    reread.SetData(expected);
    EXPECT_EQ(reread.Data(), expected);
    // Rounds to zero at three decimals and is written without its minus sign.
    EXPECT_EQ(PathNumberText(-0.0001), "0.000");
    EXPECT_EQ(PathNumberText(1234567.8916), "1234567.892");
    // Numbers of any size are written out in full, never cut off.
    const QString huge = PathNumberText(-1e300);
    // One minus sign, the 301 integer digits of 1e300, and ".000".
    EXPECT_EQ(huge.size(), 1 + 301 + 4);
    EXPECT_TRUE(huge.endsWith(".000"));
    EXPECT_EQ(huge.toDouble(), -1e300);
    TPathData outline;
    outline.SetData("M1e300,0 L0,0");
    EXPECT_EQ(outline.Data(), 'M' + huge.mid(1) + ",0.000 L0.000,0.000");
    QLocale::setDefault(saved);
    std::setlocale(LC_NUMERIC, "C");
}

TEST(PathData, FaultsKeepWhatWasReadAndSayWhere)
{
    struct Case
    {
        const char *Text;
        int Elements; // read before the fault
    };
    // "M10,10 Z 5,5" keeps the move and the close, as no command follows Z for 5,5 to repeat; "1e"
    // has no exponent digits; arc flag 2 is neither 0 nor 1.
    const Case cases[] = {
            {"M10,10 L20", 1},          {"X10,10", 0},
            {"10,10 L20,20", 0},        {"M10,10 Z 5,5", 2},
            {"M10,10 L20,20 L1e,2", 2}, {"M10,10 A5,5 0 2,0 20,20", 1},
    };
    for (const Case &c : cases) {
        TPathData data;
        data.SetData(c.Text);
        EXPECT_FALSE(data.LastError().isEmpty()) << c.Text;
        EXPECT_EQ(data.Count(), c.Elements) << c.Text;
        EXPECT_THROW(TPathData::CheckData(c.Text), EConvertError) << c.Text;
    }
    EXPECT_NO_THROW(TPathData::CheckData("  M 1 2  "));
    EXPECT_NO_THROW(TPathData::CheckData(""));
}

TEST(PathData, FitsItsBoundsToARectangleUnlessItHasNoArea)
{
    TPathData data;
    data.SetData("M10,10 L30,10 L30,50 Z");
    // Bounds 10..30 by 10..50 fitted to 40 by 20: x scales by 2, y by 0.5, and the top left moves
    // to 100,200.
    ASSERT_TRUE(data.FitToRect(QRectF(100, 200, 40, 20)));
    EXPECT_EQ(data.GetBounds(), QRectF(100, 200, 40, 20));
    // An ellipse's bounds are its extent, not its curves' control points.
    data.SetData("M0,50 A50,25 0 0,0 100,50 A50,25 0 0,0 0,50 Z");
    ASSERT_TRUE(data.FitToRect(QRectF(0, 0, 200, 100)));
    const QRectF b = data.GetBounds();
    EXPECT_NEAR(b.top(), 0, 0.01);
    EXPECT_NEAR(b.height(), 100, 0.01);

    // Each has zero width or height, so there is no scale to apply; FitToRect reports false and
    // leaves the text as it was.
    for (const char *flat : {"M0,0 L100,0", "M5,0 L5,100", "", "M3,3"}) {
        data.SetData(flat);
        const QString before = data.Data();
        EXPECT_FALSE(data.FitToRect(QRectF(0, 0, 10, 10))) << flat;
        EXPECT_EQ(data.Data(), before);
    }
}
