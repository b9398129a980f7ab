// Window list, target windows, platform helpers and capture over fake services.
#include "FakePlatform.h"

#include "common/qvPlatformExtensions.h"
#include "common/xscreenshot.h"
#include "rtl/Classes.h"
#include "rtl/Graphics.h"
#include "rtl/SysUtils.h"
#include "tooltips/_VeltoraTargetWinHelper.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>

using TargetWindows = FakePlatform;
using WindowList = FakePlatform;
using PlatformHelpers = FakePlatform;
using Capture = FakePlatform;

// ---- the window list: physical pixels become logical once ----------------------

TEST_F(WindowList, DividesByEachScreensPixelRatioKeepingItsCorner)
{
    // The primary screen is 960x540 logical at ratio 2.0, so it covers 1920x1080 physical pixels.
    // That makes the second screen's logical corner at x 1920 also its physical corner.
    Screens->List = {TScreenInfo{QRect(0, 0, 960, 540), 2.0, true}, TScreenInfo{QRect(1920, 0, 800, 600), 1.5, false}};
    // Window bounds are given in physical pixels. Each is expected to be divided by the ratio of
    // the screen it lies on.
    Display->Entries = {Win(1, "A", "a", QRect(200, 100, 400, 300)),
                        Win(2, "B", "b", QRect(1920 + 300, 150, 600, 300))};
    const QList<TWindowListEntry> list = PlatformServices::WindowList().Windows();
    ASSERT_EQ(list.size(), 2);
    // The first window lies on the primary screen at ratio 2: 200/2=100, 100/2=50, 400/2=200,
    // 300/2=150.
    EXPECT_EQ(list[0].Bounds, QRectF(100, 50, 200, 150));
    // The second window keeps the screen corner 1920. Only its offset and size scale by 1.5:
    // 300/1.5=200, 150/1.5=100, 600/1.5=400, 300/1.5=200.
    EXPECT_EQ(list[1].Bounds, QRectF(1920 + 200, 100, 400, 200));
}

// WindowAt is expected to walk the list front to back and skip overlay-layer windows. It treats
// each rectangle as containing its left and top edges but not its right and bottom ones.
TEST_F(WindowList, WindowAtPointIsTheFrontMostNormalWindowWithHalfOpenEdges)
{
    Display->Entries = {Win(9, "Menu", "", QRect(0, 0, 500, 500), TWindowLayer::Overlay),
                        Win(1, "Front", "", QRect(100, 100, 100, 100)), Win(2, "Back", "", QRect(0, 0, 400, 400))};
    const TWindowList list = PlatformServices::WindowList();
    // (150,150) lies inside Front, which covers x and y from 100 up to but not including 200, so
    // Front wins over Back behind it.
    EXPECT_EQ(list.WindowAt(QPointF(150, 150)), 1u);
    EXPECT_EQ(list.WindowAt(QPointF(200, 150)), 2u); // the right edge is outside
    // The top-left corner is inside, so (100,100) still belongs to Front.
    EXPECT_EQ(list.WindowAt(QPointF(100, 100)), 1u);
    EXPECT_EQ(list.WindowAt(QPointF(450, 450)), 0u); // only the overlay is there
}

// The expected logical value is the floor of physical/ratio. At ratio 1.5: 301→200.67→200,
// 200→133.33→133, 302→201.33→201, 202→134.67→134.
TEST_F(WindowList, APhysicalPixelIsTheLogicalPointThatHoldsItOnBothAxes)
{
    const QList<TScreenInfo> scaled = {TScreenInfo{QRect(0, 0, 1280, 720), 1.5, true},
                                       TScreenInfo{QRect(1920, 0, 1000, 800), 1.25, false}};
    const QList<TScreenInfo> tenth = {TScreenInfo{QRect(0, 0, 1000, 1000), 1.1, true}};
    const struct
    {
        // The table rows hold a reference, so both screen lists must outlive the table; they are
        // declared above it.
        const QList<TScreenInfo> &Screens;
        QPoint Physical, Logical;
    } table[] = {
            {scaled, {301, 201}, {200, 134}},
            {scaled, {300, 200}, {200, 133}},
            {scaled, {302, 202}, {201, 134}},
            {scaled, {0, 0}, {0, 0}},
            {scaled, {1919, 1079}, {1279, 719}},
            // Right of the primary screen: its corner stays, the rest scales by 1.25.
            {scaled, {1920 + 5, 4}, {1920 + 4, 3}},
            // A pixel on a logical edge stays there despite the ratio's rounding.
            {tenth, {11, 22}, {10, 20}},
            {tenth, {10, 21}, {9, 19}},
    };
    // The streamed coordinates name the failing row, since every row runs through the same
    // assertion.
    for (const auto &row : table)
        EXPECT_EQ(PhysicalPointToLogical(row.Physical, row.Screens), row.Logical)
                << row.Physical.x() << "," << row.Physical.y();
    // With no screens known, the point is expected back unchanged, as if the ratio were 1.
    EXPECT_EQ(PhysicalPointToLogical(QPoint(7, 9), {}), QPoint(7, 9));
}

// PointerPixelAt takes the logical position Qt reported with an event. It returns the pointer's
// physical pixel only when that pixel's logical point agrees with the event position up to Qt's
// rounding.
TEST_F(WindowList, ThePointerPixelIsTakenOnlyWhereQtReportedTheEvent)
{
    Screens->List = {TScreenInfo{QRect(0, 0, 1280, 720), 1.5, true}};
    EXPECT_EQ(PlatformServices::PointerPixelAt(QPointF(201, 134)), std::nullopt); // no pointer known
    // At ratio 1.5 the pixel (301,201) maps to the logical point (200,134), per the table in the
    // test above.
    Display->Pointer = QPoint(301, 201);
    // Qt rounds 200.67 up to 201: the pixel is still the pressed one.
    EXPECT_EQ(PlatformServices::PointerPixelAt(QPointF(201, 134)), QPoint(301, 201));
    // The unrounded logical point itself is accepted too.
    EXPECT_EQ(PlatformServices::PointerPixelAt(QPointF(200, 134)), QPoint(301, 201));
    // The pointer has moved on since the event.
    EXPECT_EQ(PlatformServices::PointerPixelAt(QPointF(240, 134)), std::nullopt);
}

// ---- target windows -----------------------------------------------------------------

TEST(TargetWindowEntries, IsEntryEqual)
{
    // The third argument chooses containment over whole equality, and comparison is case-sensitive
    // both ways.
    EXPECT_TRUE(IsEntryEqual("Report", "Report", false));
    EXPECT_FALSE(IsEntryEqual("report", "Report", true));
    EXPECT_TRUE(IsEntryEqual("Report 2024 - Final", "Report", true));
    EXPECT_FALSE(IsEntryEqual("Report 2024 - Final", "Report", false));
    // An empty entry never matches by containment, though two empty strings match when compared
    // whole.
    EXPECT_FALSE(IsEntryEqual("Report", "", true));
    EXPECT_TRUE(IsEntryEqual("", "", false));
}

// IntFindWindow takes owner, title, then flags for owner-contained and title-contained. It returns
// the number of the first normal-layer window that matches, or 0 for none.
TEST_F(TargetWindows, FindsByOwnerAndTitleWholeOrContained)
{
    // Window 5 shares the owner but sits on the overlay layer, so no search below may return it.
    Display->Entries = {Win(5, "Editor", "", QRect(0, 0, 10, 10), TWindowLayer::Overlay),
                        Win(1, "Editor", "Notes", QRect(0, 0, 10, 10)),
                        Win(2, "Editor", "Report 2024 - Final", QRect(0, 0, 10, 10)),
                        Win(3, "Viewer", "Report", QRect(0, 0, 10, 10))};
    using T = TVeltoraIntroTargetWindowInfo;
    EXPECT_EQ(T::IntFindWindow("Editor", "Report 2024 - Final", false, false), 2u);
    // An empty title does not filter, so the first normal Editor window in list order is returned:
    // 1, not the overlay 5.
    EXPECT_EQ(T::IntFindWindow("Editor", "", false, false), 1u); // front-most of the program
    EXPECT_EQ(T::IntFindWindow("Editor", "Report", false, false), 0u);
    EXPECT_EQ(T::IntFindWindow("Editor", "Report", false, true), 2u);
    // An empty owner does not filter either. Only Viewer's window has exactly the title Report.
    EXPECT_EQ(T::IntFindWindow("", "Report", false, false), 3u);
    EXPECT_EQ(T::IntFindWindow("Edit", "", true, false), 1u);
    EXPECT_EQ(T::IntFindWindow("editor", "Notes", false, false), 0u);
    // Empty names with their contains flag set match nothing, by the same rule as
    // IsEntryEqual("Report", "", true).
    EXPECT_EQ(T::IntFindWindow("", "", true, true), 0u);

    T info;
    info.SetTopWindowClassName("Editor");
    info.SetTopWindowTitle("Report 2024 - Final");
    // FindOurWindow checks only the names its attribute set lists. Here the set makes the title
    // count, which selects window 2.
    EXPECT_EQ(info.FindOurWindow("Editor", "Report 2024 - Final", info.FindWindowAttributes()), 2u);
    // With only the owner checked, the title is ignored, and the front-most Editor window 1 wins.
    EXPECT_EQ(info.FindOurWindow("Editor", "Report 2024 - Final", {TFindWindowAttribute::fwaClassName}), 1u);
    // With nothing to check, no window is searched for at all.
    EXPECT_EQ(info.FindOurWindow("Editor", "Report 2024 - Final", {}), 0u);
}

TEST_F(TargetWindows, SearchWithNothingToMatchUsesTheRecordedRectangle)
{
    // An untitled window is in front; a recording without a title must not pick it.
    Display->Entries = {Win(1, "Untitled", "", QRect(500, 500, 100, 100))};
    // GetDisplayPoint is the found window's top-left plus the recorded click offset. Without a
    // found window, it uses the recorded rectangle's top-left: 10+5, 20+6.
    TVeltoraIntroTargetWindowInfo info;
    info.OriginalWindowRect()->SetRect(QRectF(10, 20, 300, 200));
    info.SetWindowClickX(5);
    info.SetWindowClickY(6);
    info.SetTopWindowClassName("Untitled");
    info.SetFindWindowAttributes({TFindWindowAttribute::fwaTitle}); // title only, and it is empty
    EXPECT_EQ(info.GetDisplayPoint(), QPoint(15, 26));
    info.SetFindWindowAttributes({});
    EXPECT_EQ(info.GetDisplayPoint(), QPoint(15, 26));
    info.SetFindWindowAttributes({TFindWindowAttribute::fwaClassName});
    // Checking the owner alone finds window 1, so the point is 500+5, 500+6.
    EXPECT_EQ(info.GetDisplayPoint(), QPoint(505, 506));
}

// The offset flags measure the click from the recorded rectangle's right and bottom edges instead
// of its top-left. They then apply that distance to the current window.
TEST_F(TargetWindows, OffsetsKeepTheDistanceToTheRightAndBottomEdges)
{
    Display->Entries = {Win(7, "App", "Main", QRect(50, 40, 1000, 700))};
    TVeltoraIntroTargetWindowInfo info;
    info.SetTopWindowClassName("App");
    info.SetTopWindowTitle("Main");
    info.OriginalWindowRect()->SetRect(QRectF(0, 0, 800, 600));
    info.SetWindowClickX(700);
    info.SetWindowClickY(550);
    // The offsets are from the top-left: 50+700, 40+550.
    EXPECT_EQ(info.GetDisplayPoint(), QPoint(750, 590));
    info.SetOffsetFromRight(true);
    info.SetOffsetFromBottom(true);
    // In the 800x600 recording the click was 800-700=100 from the right and 600-550=50 from the
    // bottom. Those distances are kept in the 1000x700 window.
    EXPECT_EQ(info.GetDisplayPoint(), QPoint(50 + 1000 - 100, 40 + 700 - 50));
    info.SetPointToWindowCenter(true);
    // The centre setting overrides both offset flags: 50+1000/2=550, 40+700/2=390.
    EXPECT_EQ(info.GetDisplayPoint(), QPoint(550, 390));
    EXPECT_EQ(info.GetOurWindowRect(), QRect(50, 40, 1000, 700));
}

// The window list already converts to logical units. The recorded click offsets are added
// unscaled, so nothing is divided twice.
TEST_F(TargetWindows, ScaleTwoHalvesTheWindowListOnceBeforeOffsets)
{
    Screens->List = {TScreenInfo{QRect(0, 0, 960, 540), 2.0, true}};
    Display->Entries = {Win(7, "App", "Main", QRect(200, 100, 1000, 600))}; // physical
    TVeltoraIntroTargetWindowInfo info;
    info.SetTopWindowClassName("App");
    info.SetTopWindowTitle("Main");
    info.OriginalWindowRect()->SetRect(QRectF(0, 0, 400, 300));
    info.SetWindowClickX(30);
    info.SetWindowClickY(20);
    // 200/2=100, 100/2=50, 1000/2=500, 600/2=300.
    EXPECT_EQ(info.GetOurWindowRect(), QRect(100, 50, 500, 300));
    // The click offsets (30,20) are added as recorded to the logical corner (100,50).
    EXPECT_EQ(info.GetDisplayPoint(), QPoint(130, 70));
    EXPECT_FLOAT_EQ(TVeltoraIntroTargetWindowInfo::GetCurrentScale(), 2.0f);
}

// When the found window's bounds cannot be read, the recorded rectangle stands in for both the
// window rectangle and the base of the display point.
TEST_F(TargetWindows, UnreadableBoundsFallBackToTheRecordedRectangle)
{
    Display->Entries = {Win(7, "App", "Main", QRect(500, 500, 100, 100))};
    Display->UnreadableBounds = {7};
    TVeltoraIntroTargetWindowInfo info;
    info.SetTopWindowClassName("App");
    info.OriginalWindowRect()->SetRect(QRectF(QPointF(10.5, 20.5), QPointF(110.5, 220.4)));
    info.SetWindowClickX(1);
    info.SetWindowClickY(2);
    // The recorded rectangle is 100 wide and 199.9 high, so its height comes out as 200.
    EXPECT_EQ(info.GetOurWindowRect(), QRect(10, 20, 100, 200)); // halves round to even
    EXPECT_EQ(info.GetDisplayPoint(), QPoint(11, 22));
    QRect untouched(1, 2, 3, 4);
    // GetWindowRect reports failure through its result and leaves the out parameter as it was.
    EXPECT_FALSE(TVeltoraIntroTargetWindowInfo::GetWindowRect(7, untouched));
    EXPECT_EQ(untouched, QRect(1, 2, 3, 4));
}

// The constructor taking a point records the front-most normal window under it. It stores that
// window's names, executable, logical rectangle, click offset within it and the screen ratio.
TEST_F(TargetWindows, CreateAtPointRecordsTheWindowInLogicalUnits)
{
    Screens->List = {TScreenInfo{QRect(0, 0, 960, 540), 2.0, true}};
    Display->Entries = {Win(3, "Overlay", "", QRect(0, 0, 1920, 1080), TWindowLayer::Overlay),
                        Win(4, "Sheet", "Budget", QRect(200, 100, 800, 600), TWindowLayer::Normal, 4242)};
    Display->Executables = {{4242, "/usr/bin/sheet"}};
    // The point (150,90) is logical. Sheet's physical rectangle halves to (100,50,400,300), which
    // holds it, while the overlay above is passed over.
    const TVeltoraIntroTargetWindowInfo info(150, 90);
    EXPECT_EQ(info.TopWindowClassName(), "Sheet");
    EXPECT_EQ(info.TopWindowTitle(), "Budget");
    EXPECT_EQ(info.ExeFileName(), "/usr/bin/sheet");
    EXPECT_EQ(info.OriginalWindowRect()->Rect(), QRectF(100, 50, 400, 300));
    // The click offset is the point minus the logical corner: 150-100=50, 90-50=40.
    EXPECT_EQ(info.WindowClickX(), 50);
    EXPECT_EQ(info.WindowClickY(), 40);
    EXPECT_FLOAT_EQ(info.OriginalScreenScale(), 2.0f);
    EXPECT_EQ(info.FindWindowAttributes(),
              TFindWindowAttributes({TFindWindowAttribute::fwaClassName, TFindWindowAttribute::fwaTitle}));
    // Played back where it was recorded, the point is the clicked one.
    EXPECT_EQ(info.GetDisplayPoint(), QPoint(150, 90));

    // Sheet covers logical x 100..500 and y 50..350, so (700,500) misses it. Only the skipped
    // overlay is there.
    const TVeltoraIntroTargetWindowInfo nothing(700, 500); // no normal window there
    EXPECT_TRUE(nothing.TopWindowClassName().isEmpty());
    EXPECT_EQ(nothing.OriginalWindowRect()->Rect(), QRectF());
    // With no window recorded, playback falls back to the point itself.
    EXPECT_EQ(nothing.GetDisplayPoint(), QPoint(700, 500));
}

// ---- platform helpers ------------------------------------------------------------------

TEST(PlatformVersion, VersionTexts)
{
    // Each row gives the application version, the text AppVersionStr should make of it and the
    // build field expected from AppVersionFields.
    struct Case
    {
        const char *version, *text;
        int build;
    };
    // Missing fields are padded with zero up to three. A fourth field is shown only when non-zero,
    // and fields past the fourth are dropped.
    const Case cases[] = {{"2.1.5", "2.1.5", 0},
                          {"2.1.5.7", "2.1.5.7", 7},
                          {"2.1.5.0", "2.1.5", 0},
                          {"3", "3.0.0", 0},
                          {"4.2.1.9.8", "4.2.1.9", 9}};
    for (const Case &c : cases) {
        QCoreApplication::setApplicationVersion(c.version);
        EXPECT_EQ(TPlatformExtensions::AppVersionStr(), c.text) << c.version;
        int major, minor, release, build;
        TPlatformExtensions::AppVersionFields(major, minor, release, build);
        EXPECT_EQ(build, c.build) << c.version;
    }
    // An empty field or a non-number anywhere makes the conversion throw instead of yielding a
    // partial version.
    for (const char *bad : {"2..1", "2.x", "2.1."}) {
        QCoreApplication::setApplicationVersion(bad);
        EXPECT_THROW(TPlatformExtensions::AppVersionStr(), EConvertError) << bad;
    }
    // With the application version cleared, the text is expected to equal the compile-time build
    // version.
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(TPlatformExtensions::AppVersionText(), QString::fromLatin1(VELTORA_BUILD_VERSION));
    EXPECT_FALSE(TPlatformExtensions::AppVersionCopyright().isEmpty());
}

TEST(PlatformProgram, ExecutableCreationDateAndResourcesFolder)
{
    EXPECT_EQ(TPlatformExtensions::ApplicationExe(), QCoreApplication::applicationFilePath());
    EXPECT_GT(double(TPlatformExtensions::AppCreationDate()), 40000.0); // after 2009
    // Without the variable, the resources folder is ../share/veltora next to the executable's
    // directory, cleaned and ending in a slash.
    qunsetenv("VELTORA_RESOURCES_DIR");
    EXPECT_EQ(TPlatformExtensions::GetAppResourcesFolder(),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/veltora") + "/");
    // The variable overrides the default, and a trailing slash is appended to it.
    qputenv("VELTORA_RESOURCES_DIR", "/opt/veltora-data");
    EXPECT_EQ(TPlatformExtensions::GetAppResourcesFolder(), "/opt/veltora-data/");
    // The variable is unset again so later tests in the process see the default.
    qunsetenv("VELTORA_RESOURCES_DIR");
}

// Scale and PPI follow the primary screen only; the second screen's 1.0 is ignored. PPI is 96
// times the scale: 96*1.5=144, 96*1.25=120.
TEST_F(PlatformHelpers, ScaleAndPPI)
{
    Screens->List = {TScreenInfo{QRect(0, 0, 1280, 720), 1.5, true}, TScreenInfo{QRect(1280, 0, 800, 600), 1.0, false}};
    EXPECT_FLOAT_EQ(TPlatformExtensions::GetCurrentScreenScale(), 1.5f);
    EXPECT_EQ(TPlatformExtensions::GetCurrentPPI(), 144);
    Screens->List = {TScreenInfo{QRect(0, 0, 1280, 720), 1.25, true}};
    EXPECT_EQ(TPlatformExtensions::GetCurrentPPI(), 120);
    // With no screens, the scale falls back to 1.0 and the PPI to 96.
    Screens->List.clear();
    EXPECT_FLOAT_EQ(TPlatformExtensions::GetCurrentScreenScale(), 1.0f);
    EXPECT_EQ(TPlatformExtensions::GetCurrentPPI(), 96);
}

// The first call fills a cache that later calls return, so a font added afterwards does not
// appear.
TEST_F(PlatformHelpers, FontFamiliesAreReadOnceAndCached)
{
    Appearance->Fonts = {"DejaVu Sans", "Liberation Serif"};
    TStringList first, second;
    first.Add("stale");
    TPlatformExtensions::GetSystemFonts(&first);
    Appearance->Fonts << "Installed Later";
    TPlatformExtensions::GetSystemFonts(&second);
    // `second` started empty and `first` started with "stale". Their equality shows the call
    // replaces the list's contents rather than appending.
    EXPECT_EQ(second.Lines(), first.Lines());
    EXPECT_LE(Appearance->FontQueries, 1); // another test may have filled the cache first
}

TEST(PlatformTheme, Mapping)
{
    // Only 1 and 2 map to a theme; 0 and out-of-range values give no answer.
    EXPECT_EQ(ThemeFromColorScheme(0), std::nullopt);
    EXPECT_EQ(ThemeFromColorScheme(1), TSystemTheme::Dark);
    EXPECT_EQ(ThemeFromColorScheme(2), TSystemTheme::Light);
    EXPECT_EQ(ThemeFromColorScheme(7), std::nullopt);
    // The two-colour constructor sets the window-text and window colours. The explicit settings
    // below pin them for the test.
    QPalette dark(Qt::white, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    // Light text on a dark window reads as the dark theme, and the reverse as light.
    EXPECT_EQ(ThemeFromPalette(dark), TSystemTheme::Dark);
    QPalette light;
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    EXPECT_EQ(ThemeFromPalette(light), TSystemTheme::Light);
}

TEST_F(PlatformHelpers, ThemeComesFromTheAppearanceService)
{
    Appearance->ThemeValue = TSystemTheme::Dark;
    // The service's Dark value is expected to surface as the integer 2.
    EXPECT_EQ(TPlatformExtensions::GetSystemTheme(), 2);
    // The real service answers from the palette when no portal answers.
    TQtDesktopAppearance real;
    // On a test display this can only be checked for giving some answer, not a particular one.
    EXPECT_NE(real.Theme(), TSystemTheme::Unknown);
}

// ---- capture ------------------------------------------------------------------------------

TEST_F(Capture, TakesTheDesktopImageWithTheScreensRatio)
{
    // The screen is 20x10 logical at ratio 2, so the fake desktop image is 40x20 physical pixels.
    Screens->List = {TScreenInfo{QRect(0, 0, 20, 10), 2.0, true}};
    Display->Desktop = QImage(40, 20, QImage::Format_RGB32);
    Display->Desktop.fill(QColor(0x12, 0x34, 0x56));
    TBitmap bitmap;
    TakeScreenshot(&bitmap);
    // The bitmap keeps the physical size, its far corner pixel and the screen ratio, rather than
    // being scaled down.
    EXPECT_EQ(bitmap.Width(), 40);
    EXPECT_EQ(bitmap.Image().pixelColor(39, 19), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(bitmap.Image().devicePixelRatio(), 2.0);

    // A null desktop image makes the capture throw. The bitmap passed in keeps its earlier 3x3
    // image.
    Display->Desktop = QImage();
    TBitmap kept;
    kept.SetImage(QImage(3, 3, QImage::Format_ARGB32));
    EXPECT_THROW(TakeScreenshot(&kept), EOSError);
    EXPECT_EQ(kept.Width(), 3);
}

TEST(CaptureEncoding, WritesTheNamedImageType)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // The type is named by "public.png". The output must start with the PNG signature and decode
    // back to the same pixels.
    WriteImageToStream(image, &buffer, "public.png");
    EXPECT_TRUE(buffer.data().startsWith("\x89PNG"));
    QImage back;
    ASSERT_TRUE(back.loadFromData(buffer.data()));
    EXPECT_EQ(back.pixelColor(3, 2), QColor(Qt::red));
    // A type with no writer throws rather than writing nothing.
    EXPECT_THROW(WriteImageToStream(image, &buffer, "public.heic"), EOSError);
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // Writing to a device opened read-only fails, and that failure is thrown.
    EXPECT_THROW(WriteImageToStream(image, &readOnly, "public.png"), EOSError);
}
