/*
 * Tests the general utility functions: version comparison, DPI rounding, byte-size texts, help
 * page names, temporary and settings file names, Base64 in lines and streams, deferred deletion,
 * property copying and the desktop's bounds. Each test builds its own data and checks results
 * against literal expectations. The only state shared between tests is process-wide: Qt's default
 * locale and the XDG_CONFIG_HOME variable. LocaleScope and the saved environment value put these
 * back, so no test's setting leaks into another.
 */
#include "common/_VeltoraUtils.h"

#include "TestSupport.h"
#include "rtl/Classes.h"
#include "rtl/Types.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTimer>

namespace {
// Sets Qt's default locale for one scope.
class LocaleScope
{
public:
    // FOld is a member, so it is built before this body runs, and a default QLocale copies the
    // current default; the old locale is therefore captured before setDefault replaces it.
    explicit LocaleScope(const char *name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    // Runs even when an EXPECT in the scope fails, so later tests never inherit en_US or de_DE.
    ~LocaleScope() { QLocale::setDefault(FOld); }

private:
    QLocale FOld;
};
} // namespace

// ---- versions and scaling ---------------------------------------------------

TEST(Versions, CompareFieldByField)
{
    struct Case
    {
        const char *a, *b;
        int sign;
    };
    const Case cases[] = {
            {"1.10", "1.9", 1},          {"2", "1.99.99.99", 1}, {"1.2", "1.2.0.0", 0}, {"1.2.3.4", "1.2.3.5", -1},
            {"1.2.3.4.9", "1.2.3.4", 0}, {"", "0.0", 0},         {"0.9", "", 1},
    };
    for (const Case &c : cases) {
        const int r = CompareVersions(c.a, c.b);
        // (r > 0) - (r < 0) maps any result to -1, 0 or 1, because only the sign is promised; the
        // magnitude is checked separately below.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    // 5 - 2 = 3, taken from the second field because the first fields are equal.
    EXPECT_EQ(CompareVersions("1.5", "1.2"), 3); // the difference of the first differing field

    // Starting at -1 shows that FieldsFromVersion writes all four outputs, including the absent
    // release and build, which become 0.
    int major = -1, minor = -1, release = -1, build = -1;
    FieldsFromVersion("3.1", major, minor, release, build);
    EXPECT_EQ(QList<int>({major, minor, release, build}), QList<int>({3, 1, 0, 0}));
    // A non-numeric field throws rather than being read as zero.
    EXPECT_THROW(FieldsFromVersion("1.x.3", major, minor, release, build), EConvertError);
    // An empty field between two dots throws too, from the comparison as well as from the
    // splitter.
    EXPECT_THROW(CompareVersions("1..2", "1"), EConvertError);
}

TEST(Scaling, PPIAdjustRoundsHalvesToEven)
{
    struct Case
    {
        int value, ppi, base, expected;
    };
    // Worked values: 1*144/96 = 1.5 rounds to 2 and 3*144/96 = 4.5 rounds to 4, the even
    // neighbour. -3 gives -4.5, which rounds to -4, and 1*96/192 = 0.5 gives 0. A ppi of 0 gives
    // 0, and a base of 0 returns the value unchanged instead of dividing.
    const Case cases[] = {
            {10, 144, 96, 15}, {1, 144, 96, 2},    {3, 144, 96, 4},     {5, 144, 96, 8}, {-3, 144, 96, -4},
            {-1, 144, 96, -2}, {648, 96, 96, 648}, {1, 96, 192, 0},     {3, 96, 192, 2}, {2, 1, 3, 1},
            {1, 1, 3, 0},      {-2, 1, 3, -1},     {540, 120, 96, 675}, {7, 0, 96, 0},   {7, 96, 0, 7},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PPIAdjust(c.value, c.ppi, c.base), c.expected) << c.value << "*" << c.ppi << "/" << c.base;
}

// ---- sizes in bytes ---------------------------------------------------------

TEST(ByteSizes, DetectFormatAtTheBoundaries)
{
    struct Case
    {
        qint64 size;
        TByteStringFormat format;
    };
    // Every unit starts at a power of 1024: 1023 is still bytes, 1024 is KB, 1024^2 - 1 = 1048575
    // is still KB, 1024^3 is GB and 1024^4 is TB.
    const Case cases[] = {
            {0, TByteStringFormat::bsfBytes},
            {1023, TByteStringFormat::bsfBytes},
            {1024, TByteStringFormat::bsfKB},
            {1048575, TByteStringFormat::bsfKB},
            {1048576, TByteStringFormat::bsfMB},
            {1073741823, TByteStringFormat::bsfMB},
            {1073741824, TByteStringFormat::bsfGB},
            {Q_INT64_C(1099511627775), TByteStringFormat::bsfGB},
            {Q_INT64_C(1099511627776), TByteStringFormat::bsfTB},
    };
    for (const Case &c : cases) EXPECT_EQ(DetectByteStringFormat(c.size), c.format) << c.size;
}

TEST(ByteSizes, TextsUnderEnglishAndGermanLocales)
{
    struct Case
    {
        qint64 size;
        TByteStringFormat format;
        const char *english, *german;
    };
    // Byte counts print as bare integers with no grouping, while unit values keep one decimal.
    // 1048575 is below 1024^2, so it stays in KB and prints as 1023.999 rounded up to "1,024.0
    // KB". A forced format overrides detection: 512 in KB gives 0.5.
    const Case cases[] = {
            {0, TByteStringFormat::bsfAuto, "(0 bytes)", "(0 bytes)"},
            {1023, TByteStringFormat::bsfAuto, "(1023 bytes)", "(1023 bytes)"},
            {1536, TByteStringFormat::bsfAuto, "(1.5 KB)", "(1,5 KB)"},
            {1048575, TByteStringFormat::bsfAuto, "(1,024.0 KB)", "(1.024,0 KB)"},
            {3 * 1048576 / 2, TByteStringFormat::bsfAuto, "(1.5 MB)", "(1,5 MB)"},
            {Q_INT64_C(5) << 30, TByteStringFormat::bsfAuto, "(5.0 GB)", "(5,0 GB)"},
            {Q_INT64_C(1) << 40, TByteStringFormat::bsfAuto, "(1.0 TB)", "(1,0 TB)"},
            {123456, TByteStringFormat::bsfBytes, "(123456 bytes)", "(123456 bytes)"},
            {512, TByteStringFormat::bsfKB, "(0.5 KB)", "(0,5 KB)"},
    };
    {
        // Each LocaleScope sits in its own block, so English is restored to the previous default
        // before German is set.
        LocaleScope english("en_US");
        for (const Case &c : cases) EXPECT_EQ(GetStringOfBytesSize(c.size, c.format), c.english) << c.size;
    }
    {
        LocaleScope german("de_DE");
        for (const Case &c : cases) EXPECT_EQ(GetStringOfBytesSize(c.size, c.format), c.german) << c.size;
    }
}

TEST(ByteSizes, Bitmaps)
{
    // A null bitmap counts as zero bytes instead of failing.
    EXPECT_EQ(BitmapSizeInBytes(nullptr), 0);
    TBitmap bitmap;
    EXPECT_EQ(BitmapSizeInBytes(&bitmap), 0);
    // An empty bitmap gets the word "(Empty)" rather than "(0 bytes)".
    EXPECT_EQ(BitmapSizeAsString(&bitmap), "(Empty)");

    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    bitmap.SetImage(image);
    // The size reported must equal the length of the bitmap's own saved bytes, not its pixel
    // memory.
    const qint64 png = bitmap.SaveToBytes().size();
    ASSERT_GT(png, 0);
    EXPECT_EQ(BitmapSizeInBytes(&bitmap), png);
    // Pins the locale so that the expected "bytes" text does not depend on the machine running the
    // test.
    LocaleScope english("en_US");
    EXPECT_EQ(BitmapSizeAsString(&bitmap), QStringLiteral("(%1 bytes)").arg(png));
}

// The file names do not follow one pattern (Brush_designer_page, EditDimmedBG_Page with a capital
// P), so each is checked as a literal.
TEST(HelpPages, OnePagePerMember)
{
    EXPECT_EQ(HelpPageNames(TVL_HelpPageID::Welcome), "Welcome_page.html");
    EXPECT_EQ(HelpPageNames(TVL_HelpPageID::EditProjectSettings), "EditSettings_page.html");
    EXPECT_EQ(HelpPageNames(TVL_HelpPageID::BrushEditor), "Brush_designer_page.html");
    EXPECT_EQ(HelpPageNames(TVL_HelpPageID::HelpIndex), "Index_page.html");
    EXPECT_EQ(HelpPageNames(TVL_HelpPageID::EditDimmedBG), "EditDimmedBG_Page.html");
    EXPECT_EQ(HelpPageNames(TVL_HelpPageID::RichTextEditor), "RichTextEditor_page.html");
}

// ---- files and folders ------------------------------------------------------

TEST(Files, SafeDeleteFile)
{
    const QString name = TestSupport::NewTempDir() + "/doomed.txt";
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    SafeDeleteFile(name);
    EXPECT_FALSE(QFile::exists(name));
    // Passes only if the second call, on a file that is now absent, neither throws nor crashes.
    SafeDeleteFile(name); // a missing file is no error
}

TEST(Files, TempFileNamesAreFreshAndUnique)
{
    QSet<QString> names;
    // Alternates an extension with and without a leading dot; the set drops repeats, so its size
    // counts the distinct names.
    for (int i = 0; i < 2000; ++i) names.insert(TempFileName(i % 2 ? "wav" : ".mp3"));
    EXPECT_EQ(names.size(), 2000); // many fall within one millisecond

    const QString plain = TempFileName();
    const QFileInfo info(plain);
    // Compared as QDir values, so spelling differences such as a trailing slash do not matter.
    EXPECT_EQ(QDir(info.path()), QDir(QDir::tempPath()));
    EXPECT_TRUE(info.fileName().at(0).isDigit()); // begins with the tick count
    // Only a name is made; no file is created on disk.
    EXPECT_FALSE(info.exists());
    EXPECT_TRUE(TempFileName("wav").endsWith(".wav"));
    EXPECT_TRUE(TempFileName(".wav").endsWith(".wav"));
    // A leading dot is not doubled, and no ".tmp" is put before the requested extension.
    EXPECT_FALSE(TempFileName(".wav").endsWith(".tmp.wav"));
}

TEST(Files, StorageNamesFollowTheConfigFolderAndProgram)
{
    // Saved so the first pass can use the real value and the end of the test can put it back.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    for (const QString &config : {QString::fromUtf8(saved), QDir::homePath() + "/elsewhere/config"}) {
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        // The last path part of each file name is the running program's name, here the test
        // binary's.
        const QString folder = config + "/Ornavel/VeltoraStudio";
        EXPECT_EQ(GetAppStorageFolder(), folder);
        EXPECT_EQ(GetAppStorageBaseFile(), folder + "/test_veltora_utils");
        EXPECT_EQ(GetAppSettingsFileName(), folder + "/test_veltora_utils.config");
        EXPECT_EQ(GetTemplatesFileName(), folder + "/test_veltora_utils.templates");
    }
    qunsetenv("XDG_CONFIG_HOME"); // the desktops' default
    // With the variable unset, the folder falls back to ~/.config.
    EXPECT_EQ(GetAppStorageFolder(), QDir::homePath() + "/.config/Ornavel/VeltoraStudio");
    qputenv("XDG_CONFIG_HOME", saved);
}

// ---- Base64 -----------------------------------------------------------------

TEST(Base64, LinesOf76RoundTrip)
{
    QByteArray data;
    // The 115 varied byte values encode to ceil(115/3)*4 = 156 characters. That gives lines of 76,
    // 76 and 4 characters, and the single trailing byte forces "==" padding.
    for (int i = 0; i < 115; ++i) data += char(i * 37);
    const QStringList lines = EncodeBase64Lines(data);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 76);
    EXPECT_EQ(lines[1].size(), 76);
    // mid(152) skips the two full lines of 76, leaving the final 4 characters.
    EXPECT_EQ(lines[2], QString::fromLatin1(data.toBase64().mid(152)));
    EXPECT_TRUE(lines[2].endsWith("="));
    EXPECT_EQ(DecodeBase64Lines(lines), data);

    // Empty data gives no lines at all, not one empty line.
    EXPECT_TRUE(EncodeBase64Lines({}).isEmpty());
    // An empty list decodes to empty data, not to nullopt.
    EXPECT_EQ(DecodeBase64Lines({}), QByteArray());
    EXPECT_EQ(EncodeBase64Lines("A"), QStringList{"QQ=="});
}

TEST(Base64, StrictDecoding)
{
    // A trailing CR, surrounding spaces and blank lines are ignored, and the lines are joined:
    // QUJD gives ABC, REVG gives DEF and Rw== gives G.
    EXPECT_EQ(DecodeBase64Lines({"QUJD\r", "  REVG ", "", "Rw=="}), QByteArray("ABCDEFG"));
    // Refused inputs: missing padding, data after padding (even in a later line), '=' mid-line, an
    // inner space, a foreign character, the URL-safe alphabet and non-ASCII. Each yields nullopt,
    // never partial data.
    const QStringList bad[] = {
            {"QQ"},           {"QQ="},      {"Q"},
            {"QQ==", "QUJD"}, {"QU=D"},     {"QU JD"},
            {"QUJ*"},         {"QUJD-_=="}, {QString::fromUtf8("QUJ\u00e4")},
    };
    for (const QStringList &lines : bad)
        EXPECT_EQ(DecodeBase64Lines(lines), std::nullopt) << lines.join('|').toStdString();
}

TEST(Base64, Streams)
{
    // A NUL first and 0xFF last check that the end bytes pass through unchanged.
    QByteArray data(200, 'x');
    data[0] = '\0';
    data[199] = char(0xFF);
    QBuffer source, encoded, decoded;
    // The "head" prefix plus seek(4) shows that, without rewinding, encoding starts at the current
    // position.
    source.setData("head" + data);
    source.open(QIODevice::ReadOnly);
    encoded.open(QIODevice::ReadWrite);
    decoded.open(QIODevice::ReadWrite);

    // Without Rewind: from the current position, positions left at the end.
    source.seek(4);
    Stream2Base64Stream(&source, &encoded, false);
    EXPECT_TRUE(source.atEnd());
    const QByteArray text = encoded.data();
    // The stream form is the line form joined by '\n', with no final line break.
    EXPECT_EQ(text, EncodeBase64Lines(data).join('\n').toLatin1());
    EXPECT_FALSE(text.endsWith('\n'));

    // Writing left encoded at its end; without rewinding, decoding would start there and find
    // nothing.
    encoded.seek(0);
    Base64Stream2Stream(&encoded, &decoded, false);
    EXPECT_EQ(decoded.data(), data);

    // With Rewind: the whole source, both devices back at 0 afterwards.
    QBuffer again;
    again.open(QIODevice::ReadWrite);
    // encoded was left at its end by the decode above, yet all the data comes back, so rewinding
    // seeks both devices to 0 before copying as well as after.
    Base64Stream2Stream(&encoded, &again, true);
    EXPECT_EQ(again.data(), data);
    EXPECT_EQ(encoded.pos(), 0);
    EXPECT_EQ(again.pos(), 0);

    QBuffer garbage, sink;
    // The first line is valid Base64 and only the second is bad.
    garbage.setData("QUJD\nnot base64!");
    garbage.open(QIODevice::ReadOnly);
    sink.open(QIODevice::ReadWrite);
    EXPECT_THROW(Base64Stream2Stream(&garbage, &sink, true), EConvertError);
    // The good first line was not written either, so nothing reaches the sink until the whole
    // input has decoded.
    EXPECT_TRUE(sink.data().isEmpty());
}

// ---- objects ----------------------------------------------------------------

TEST(SafelyDelete, ButtonReleasesItselfFromItsClickHandler)
{
    QWidget form;
    auto *button = new QPushButton("Close", &form);
    // The form is shown so that the isVisible check in the handler tests hiding, not an unshown
    // parent.
    form.show();
    // A QPointer turns null when its object is destroyed, so watch can be tested without touching
    // freed memory.
    QPointer<QPushButton> watch(button);
    QStringList order;
    QEventLoop running; // the click arrives from a running event loop, as in the program
    // Ends the outer loop once the button is gone and records when that happened relative to the
    // handler.
    QObject::connect(button, &QObject::destroyed, &running, [&] {
        order << "destroyed";
        running.quit();
    });
    QObject::connect(button, &QPushButton::clicked, button, [&] {
        SafelyDelete(button);
        // Detached and hidden at once, still alive for the rest of the handler,
        // even across a nested event loop.
        EXPECT_EQ(button->parent(), nullptr);
        EXPECT_FALSE(button->isVisible());
        EXPECT_FALSE(form.children().contains(button));
        QEventLoop nested;
        QTimer::singleShot(0, &nested, &QEventLoop::quit);
        nested.exec();
        EXPECT_FALSE(watch.isNull());
        button->setText("still usable");
        order << "handler finished";
    });
    // The click is queued, so clicked fires from inside running.exec(), as a real click would.
    QTimer::singleShot(0, button, [&] { button->click(); });
    // Guard: if the button is never destroyed, the loop still ends after 5 s and the order check
    // fails instead of hanging.
    QTimer::singleShot(5000, &running, &QEventLoop::quit);
    running.exec();
    // The handler finishes before destruction, so the object is freed only after control is back
    // in the event loop.
    EXPECT_EQ(order, QStringList({"handler finished", "destroyed"}));
    EXPECT_TRUE(watch.isNull());
}

TEST(SafelyDelete, ComponentLeavesItsOwnerAtOnce)
{
    TComponent owner;
    auto *old = new TComponent(&owner);
    old->SetName("Tip1");
    QPointer<TComponent> watch(old);
    // The component is taken from its owner at once, which frees its name while the object itself
    // stays alive.
    SafelyDelete(old);
    // A replacement of the same name can be made before the old one is gone.
    auto *replacement = new TComponent(&owner);
    EXPECT_NO_THROW(replacement->SetName("Tip1"));
    EXPECT_EQ(owner.FindComponent("Tip1"), replacement);
    EXPECT_FALSE(watch.isNull());
    // Flushing posted DeferredDelete events frees it, so the deletion travels as a deferred-delete
    // event.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    // A null argument is accepted.
    SafelyDelete(nullptr);
}

// Covers each kind of property: value members (Caption, Opacity, Color), read-only object pointers
// (Picture, Lines) whose contents are assigned into, and Computed, which has no writer and must be
// skipped.
class TSample : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(double Opacity MEMBER FOpacity)
    Q_PROPERTY(TAlphaColor Color MEMBER FColor)
    Q_PROPERTY(TBitmap *Picture READ Picture)
    Q_PROPERTY(TStrings *Lines READ Lines)
    Q_PROPERTY(int Computed READ Computed)
public:
    using TComponent::TComponent;
    TBitmap *Picture() const { return FPicture; }
    TStrings *Lines() const { return FLines; }
    int Computed() const { return 7; }
    QString FCaption;
    double FOpacity = 1;
    TAlphaColor FColor;
    // Parented to the sample, so it is freed with it; the copy must keep this pointer and fill the
    // object it points to.
    TBitmap *FPicture = new TBitmap(this);
    TStrings *FLines = new TStringList(this);
};

// Adds nothing except its own Q_OBJECT, which gives it a meta-object of its own, distinct from
// TSample's.
class TSampleChild : public TSample
{
    Q_OBJECT
public:
    using TSample::TSample;
};

TEST(AssignObjectOfSameClass, CopiesEverythingButTheName)
{
    TComponent owner;
    TSample source(&owner), dest(&owner);
    source.SetName("Source");
    dest.SetName("Dest");
    source.FCaption = "Hello";
    source.FOpacity = 0.25;
    source.FColor = 0x80FF0000u;
    // Tag is set through TComponent, not one of TSample's declared properties, yet it is copied
    // too.
    source.SetTag(5);
    QImage image(2, 3, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    source.FPicture->SetImage(image);
    source.FLines->Add("one");
    TBitmap *const destPicture = dest.Picture();

    // Copying the name too would make two siblings called "Source": an error.
    ASSERT_NO_THROW(AssignObjectOfSameClass(&source, &dest));
    EXPECT_EQ(dest.Name(), "Dest");
    EXPECT_EQ(dest.FCaption, "Hello");
    EXPECT_EQ(dest.FOpacity, 0.25);
    EXPECT_EQ(dest.FColor, TAlphaColor(0x80FF0000u));
    EXPECT_EQ(dest.Tag(), 5);
    EXPECT_EQ(dest.Picture(), destPicture); // assigned into, not replaced
    EXPECT_EQ(dest.Picture()->Image(), source.Picture()->Image());
    EXPECT_EQ(dest.Lines()->Text(), source.Lines()->Text());
}

// Copying between a class and its subclass, in either direction, does nothing and does not throw.
TEST(AssignObjectOfSameClass, OnlyForExactlyTheSameClass)
{
    TSample source;
    TSampleChild derived;
    source.FCaption = "Hello";
    AssignObjectOfSameClass(&source, &derived);
    // derived keeps its default empty caption.
    EXPECT_EQ(derived.FCaption, "");
    AssignObjectOfSameClass(&derived, &source);
    // source keeps "Hello"; derived's empty caption was not copied back.
    EXPECT_EQ(source.FCaption, "Hello");
}

// ---- desktop ----------------------------------------------------------------

TEST(Desktop, MainDisplayBoundsCoverEveryScreen)
{
    const QRectF bounds = GetMainDisplayBounds();
    ASSERT_FALSE(QGuiApplication::screens().isEmpty());
    EXPECT_FALSE(bounds.isEmpty());
    // Every screen, not just the primary one, must lie inside the returned rectangle.
    for (const QScreen *s : QGuiApplication::screens()) EXPECT_TRUE(bounds.contains(QRectF(s->geometry())));
}

#include "test_veltora_utils.moc"
