// The properties manual: the PDF the build prints names the properties of every kind,
// with the inspector's categories and display names, and a kind that publishes one
// more property gets one more row in a manual printed again.
#include "PropertiesManual.h"
#include "TestSupport.h"
#include "project/_VeltoraRegistration.h"
#include "tooltips/_IntroPlayerToolTipRectangleNew.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {
// A rectangle with one more published property.
class TProbeRectangle : public TVeltoraToolTipRectangle
{
    Q_OBJECT
    Q_PROPERTY(int ProbeRepeatCount MEMBER FProbeRepeatCount)
public:
    using TVeltoraToolTipRectangle::TVeltoraToolTipRectangle;
    // The name the last test registers the probe kind under; the first test checks that this name
    // is absent from the manual the build printed, since the build never registers this kind.
    static QString RegisteredTooltipClassName() { return QStringLiteral("Probe Rectangle"); }
    // The last test expects this value, read back through the property system, as the row's
    // Default "7".
    int FProbeRepeatCount = 7;
};

// The text of a PDF as pdftotext reads it; empty when it cannot.
QString pdfText(const QString &File)
{
    QProcess p;
    // "-layout" keeps the table's columns on their lines, and "-" sends the text to standard
    // output. A process that does not start, does not finish within 60 seconds or exits non-zero
    // gives an empty string, which the callers assert against.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), File, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The rows but their defaults (a new tooltip's ID differs from the last one's).
QStringList described(const QList<TManualRow> &Rows)
{
    QStringList out;
    // Each row becomes "Path | Category | DisplayName | Type" with Default left out, so rows of
    // two separately created tooltips compare equal even though each gets its own ID.
    for (const TManualRow &r : Rows) out << QStringList{r.Path, r.Category, r.DisplayName, r.Type}.join(" | ");
    return out;
}

// Returns a pointer into Rows, valid only while that list lives unchanged; null when no row has
// exactly this Path.
const TManualRow *rowOf(const QList<TManualRow> &Rows, const QString &Path)
{
    for (const TManualRow &r : Rows)
        if (r.Path == Path) return &r;
    return nullptr;
}
} // namespace

TEST(PropertiesManual, TheBuiltManualNamesPropertiesOfEveryKind)
{
    // The build passes the printed PDF's path in VELTORA_PROPERTIES_MANUAL; an unset variable
    // gives an empty path, and the existence assertion fails on it.
    const QString manual = qEnvironmentVariable("VELTORA_PROPERTIES_MANUAL");
    ASSERT_TRUE(QFileInfo::exists(manual)) << manual.toStdString();
    const QString text = pdfText(manual);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read " << manual.toStdString();

    RegisterVeltoraEngineClasses();
    const QList<TManualKind> kinds = ManualKindsFromRegistry();
    // ManualKindsFromRegistry skips entries without a tip class, so equal counts also show that
    // every registered entry has one.
    ASSERT_EQ(kinds.size(), GlobalRegisteredIntroClasses().Count());
    for (const TManualKind &k : kinds) {
        SCOPED_TRACE(k.Name.toStdString());
        EXPECT_TRUE(text.contains(k.Name));
        EXPECT_TRUE(text.contains(k.ClassName));
        ASSERT_GE(k.Rows.size(), 3);
        // A few short top-level names from the start, middle and end of the table.
        QStringList probes;
        // Only top-level paths (no dot) of at most 14 characters are probed. Taking the first,
        // middle and last spreads the check over the sorted table: with 9 probes that is indices
        // 0, 4 and 8.
        for (const TManualRow &r : k.Rows)
            if (!r.Path.contains('.') && r.Path.size() <= 14) probes << r.Path;
        ASSERT_GE(probes.size(), 3);
        for (const QString &name : {probes.first(), probes.at(probes.size() / 2), probes.last()})
            EXPECT_TRUE(text.contains(name)) << name.toStdString();
    }
    EXPECT_FALSE(text.contains("Probe Rectangle"));
}

TEST(PropertiesManual, RowsCarryTheInspectorsCategoriesNamesTypesAndDefaults)
{
    RegisterVeltoraEngineClasses();
    TVeltoraToolTipRectangle tip;
    // The Default of the AutoCloseSecs row must come from the object's current value, so the case
    // below expects "12".
    tip.SetAutoCloseSecs(12);
    const QList<TManualRow> rows = ManualRowsFor(&tip);
    struct Case
    {
        // A null value skips the Default check for that row.
        const char *path, *category, *display, *type, *value;
    } cases[] = {
            {"AutoCloseSecs", "Optional", "Auto Close, (secs)", "int", "12"},
            {"ScreenCenter", "Orientation", "Screen Centered", "bool", nullptr},
            {"Header", "Contents", "Header Text", "QString", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const TManualRow *r = rowOf(rows, c.path);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Category, c.category);
        EXPECT_EQ(r->DisplayName, c.display);
        EXPECT_EQ(r->Type, c.type);
        if (c.value) {
            EXPECT_EQ(r->Default, c.value);
        }
    }
    // The rows come grouped by category, the unspecified ones last.
    QStringList categories;
    // Runs of equal categories collapse into one entry. removeDuplicates returns how many entries
    // it removed, so 0 means each category forms one block: Contents, Optional, Contents would
    // remove 1.
    for (const TManualRow &r : rows)
        if (categories.isEmpty() || categories.last() != r.Category) categories << r.Category;
    EXPECT_EQ(categories.removeDuplicates(), 0) << categories.join(", ").toStdString();
    // ManualRowsFor's sort puts "(Unspecified)" after every named category.
    EXPECT_EQ(categories.last(), "(Unspecified)");
}

TEST(PropertiesManual, AnAddedPublishedPropertyChangesTheManual)
{
    RegisterVeltoraEngineClasses();
    TVeltoraToolTipRectangle plain;
    TProbeRectangle probe;
    QList<TManualRow> rows = ManualRowsFor(&probe);
    const TManualRow *added = rowOf(rows, "ProbeRepeatCount");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Type, "int");
    EXPECT_EQ(added->Default, "7");
    EXPECT_EQ(added->Category, "(Unspecified)");
    // With its own row removed, the probe must list the same rows, in the same order, as a plain
    // rectangle.
    rows.removeOne(*added);
    EXPECT_EQ(described(rows), described(ManualRowsFor(&plain)));

    // Taken before registering, because the registration changes the global registry for the rest
    // of this test process.
    const QList<TManualKind> before = ManualKindsFromRegistry();
    TBaseToolTipObject::GlobalRegisterClass(TProbeRectangle::RegisteredTooltipClassName(), QString(), QString(),
                                            TipClassOf<TProbeRectangle>(), 3);
    const QList<TManualKind> after = ManualKindsFromRegistry();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_NE(ManualHtml(after), ManualHtml(before));

    // A fresh temporary folder, so the manual the build printed is left untouched.
    const QString file = QDir(TestSupport::NewTempDir()).filePath("manual.pdf");
    QString error;
    ASSERT_TRUE(WritePropertiesManual(after, file, &error)) << error.toStdString();
    const QString text = pdfText(file);
    EXPECT_TRUE(text.contains("Probe Rectangle"));
    EXPECT_TRUE(text.contains("ProbeRepeatCount"));
}

TEST(PropertiesManual, AnUnwritableTargetIsReportedAndLeavesNothing)
{
    const QString dir = TestSupport::NewTempDir();
    QString error;
    // The "missing" folder is never created, so the target cannot be opened; the call must fail
    // with a message and create nothing.
    EXPECT_FALSE(WritePropertiesManual({}, dir + "/missing/manual.pdf", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir + "/missing"));
}

#include "test_properties_manual.moc"
