/*
 * Builds the properties manual from the engine's own property information. addRows walks an
 * object's published properties and follows object-valued ones into their own properties, and
 * ManualRowsFor sorts those rows into the inspector's order. ManualKindsFromRegistry creates two
 * instances of each registered kind that has a tip class, reads rows from both, and marks defaults
 * that differ between them as generated. ManualHtml turns the kinds into one HTML document, and
 * WritePropertiesManual prints it to an A4 landscape PDF through QSaveFile, so an existing file is
 * replaced only when the commit succeeds.
 */
#include "PropertiesManual.h"

#include "common/InspectorCatalog.h"
#include "rtl/TypInfo.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QLoggingCategory>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSet>
#include <QTextDocument>
#include <memory>

Q_LOGGING_CATEGORY(lcManual, "veltora.manual")

namespace {
const QString Unspecified = QStringLiteral("(Unspecified)");
// Deep enough for "TextSettings.Font.Size"; guards against objects that reach back.
constexpr int MaxDepth = 3;

QString defaultText(const QObject *Object, const TPropInfo &P)
{
    // Object-valued and unreadable properties get no default text; object-valued ones get rows for
    // their own properties instead.
    if (P.Kind == TTypeKind::tkClass || !P.Readable()) return QString();
    try {
        return GetPropText(Object, P);
    } catch (const std::exception &e) {
        // A getter that cannot answer before the object is shown: the manual still lists it.
        qCWarning(lcManual) << P.Name << "has no readable default:" << e.what();
        return QString();
    }
}

void addRows(const QObject *Object, const QString &Prefix, const QString &Category, const QString &DisplayPrefix,
             int Depth, QSet<const QObject *> &Seen, QList<TManualRow> &Out)
{
    // Seen stops an object from being listed twice, whether two properties hold it or a child
    // points back; a null object adds no rows.
    if (!Object || Seen.contains(Object)) return;
    Seen.insert(Object);
    for (const TPropInfo &p : GetPropList(Object)) {
        // A property on the global skip list gets no row and is not followed.
        if (GlobalPropertiesToSkip()->IndexOf(p.Name) >= 0) continue;
        TManualRow row;
        row.Path = Prefix.isEmpty() ? p.Name : Prefix + QLatin1Char('.') + p.Name;
        // Nested rows take their top-level property's category; only top-level rows look the
        // category up by name, and an empty result becomes "(Unspecified)".
        row.Category = Category.isEmpty() ? PropertyCategory(p.Name) : Category;
        if (row.Category.isEmpty()) row.Category = Unspecified;
        // DisplayPrefix ends with a dot, so a nested row reads as its parent's display name, a dot
        // and its own display name.
        row.DisplayName = DisplayPrefix + PropertyDisplayName(p.Name);
        // The engine's namespace says nothing to a reader.
        row.Type = QString::fromLatin1(p.TypeName).remove(QStringLiteral("Veltora::"));
        row.Default = defaultText(Object, p);
        Out << row;
        // Depth starts at 1 and MaxDepth is 3, so objects at depths 1 and 2 are followed and rows
        // reach "A.B.C"; an object-valued property at depth 3 is listed but not entered.
        if (p.Kind == TTypeKind::tkClass && Depth < MaxDepth)
            addRows(GetObjectProp(Object, p), row.Path, row.Category, row.DisplayName + QLatin1Char('.'), Depth + 1,
                    Seen, Out);
    }
}
} // namespace

QList<TManualRow> ManualRowsFor(const QObject *Object)
{
    QList<TManualRow> rows;
    QSet<const QObject *> seen;
    addRows(Object, QString(), QString(), QString(), 1, seen, rows);
    // stable_sort keeps the walk order for equal keys. Returning ub puts a first only when b alone
    // is unspecified; otherwise rows sort by category, then case-insensitively by path.
    std::stable_sort(rows.begin(), rows.end(), [](const TManualRow &a, const TManualRow &b) {
        // Unspecified last, as in the inspector.
        const bool ua = a.Category == Unspecified, ub = b.Category == Unspecified;
        if (ua != ub) return ub;
        return a.Category != b.Category ? a.Category < b.Category : a.Path.compare(b.Path, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

QList<TManualKind> ManualKindsFromRegistry()
{
    QList<TManualKind> kinds;
    const TIntroTooltipClassesRepository &registry = GlobalRegisteredIntroClasses();
    for (int i = 0; i < registry.Count(); ++i) {
        const TIntroTooltipClassRepositoryInfo &info = registry.GetClassInfos(i);
        if (!info.TipClass) continue;
        // Two fresh instances with no parent; the unique_ptrs delete them at the end of each
        // iteration.
        const std::unique_ptr<TBaseToolTipObject> tip(info.TipClass.Create(nullptr));
        const std::unique_ptr<TBaseToolTipObject> other(info.TipClass.Create(nullptr));
        QList<TManualRow> rows = ManualRowsFor(tip.get());
        // A value each new tooltip gets afresh (its ID) is no default.
        const QList<TManualRow> otherRows = ManualRowsFor(other.get());
        // Rows are compared by index, so this relies on both instances giving the same rows in the
        // same order. A value that differs, such as each new tooltip's ID, is shown as
        // "(generated)".
        for (int r = 0; r < rows.size() && r < otherRows.size(); ++r)
            if (rows[r].Default != otherRows[r].Default) rows[r].Default = QStringLiteral("(generated)");
        kinds << TManualKind{info.TipClassFriendlyName, info.TipClass.ClassName(), info.TipDescription, rows};
    }
    return kinds;
}

QString ManualHtml(const QList<TManualKind> &Kinds)
{
    // Every field is HTML-escaped, so a name with "<" or "&" prints as text.
    const auto esc = [](const QString &s) { return s.toHtmlEscaped(); };
    QString html = QStringLiteral("<html><head><style>"
                                  "h1 { font-size: 16pt; } h2 { font-size: 13pt; margin-top: 18pt; }"
                                  "th { background: #dde4ee; text-align: left; }"
                                  "td, th { padding: 2px 6px; font-size: 8pt; }"
                                  "</style></head><body>"
                                  "<h1>Veltora: Properties Table</h1>"
                                  "<p>Every published property of every tooltip kind, as the property inspector "
                                  "groups and names it, with its type and the value of a new tooltip.</p>");
    for (const TManualKind &k : Kinds) {
        html += QStringLiteral("<h2>%1</h2><p>%2%3</p>")
                        .arg(esc(k.Name), esc(k.ClassName),
                             k.Description.isEmpty() ? QString() : QStringLiteral(" (") + esc(k.Description) + ')');
        html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" width=\"100%\"><tr><th>Category</th>"
                               "<th>Property</th><th>Display Name</th><th>Type</th><th>Default</th></tr>");
        for (const TManualRow &r : k.Rows)
            html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>")
                            .arg(esc(r.Category), esc(r.Path), esc(r.DisplayName), esc(r.Type), esc(r.Default));
        html += QStringLiteral("</table>");
    }
    return html + QStringLiteral("</body></html>");
}

bool WritePropertiesManual(const QList<TManualKind> &Kinds, const QString &FileName, QString *Error)
{
    // QSaveFile writes to a temporary file and replaces FileName only on commit; when the folder
    // is missing, open fails and Error gets the reason.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (Error) *Error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setTitle(QStringLiteral("Veltora Properties Table"));
        writer.setCreator(QStringLiteral("veltora-properties-manual"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        // At 300 dots per inch on A4 landscape.
        writer.setResolution(300);
        QTextDocument doc;
        // Any letter spacing turns ligatures off, so the PDF's text reads and searches
        // as the property names are spelled ("Specific", not a "fi" glyph).
        QFont font = doc.defaultFont();
        font.setLetterSpacing(QFont::PercentageSpacing, 100.5);
        doc.setDefaultFont(font);
        doc.setHtml(ManualHtml(Kinds));
        doc.print(&writer);
    }
    // A failed commit leaves any earlier file at FileName in place and reports the reason.
    if (!file.commit()) {
        if (Error) *Error = file.errorString();
        return false;
    }
    return true;
}
