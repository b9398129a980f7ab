/*
 * Holds the inspector's fixed tables as static string lists built on first use, and looks names up
 * in them. The category and display-name tables are "Name=Value" lines that NameValueLookup scans
 * in order, so the first line for a name wins. PropertyCategory returns an empty string for
 * unlisted names, while PropertyDisplayName falls back to the name itself.
 */
#include "common/InspectorCatalog.h"

const QStringList &PropertiesToSkipInGrid()
{
    // Built once on the first call and returned by reference, so every caller shares the same
    // list.
    static const QStringList names{QStringLiteral("Animation"),           QStringLiteral("AudioContent"),
                                   QStringLiteral("TipPointerLeft"),      QStringLiteral("TipPointerTop"),
                                   QStringLiteral("PositionAnchor"),      QStringLiteral("TargetWindowInfo"),
                                   QStringLiteral("PointToScreenCenter"), QStringLiteral("DimmedBG")};
    return names;
}

bool IsPropertySkippedInGrid(const QString &Name)
{
    // The match ignores case, so "animation" is skipped just as "Animation" is.
    return PropertiesToSkipInGrid().contains(Name, Qt::CaseInsensitive);
}

namespace {
QStringList lines(const char *Category, std::initializer_list<const char *> Names)
{
    QStringList out;
    // Example: lines("Design", {"Width"}) gives the single line "Width=Design".
    for (const char *n : Names) out << QLatin1String(n) + QLatin1Char('=') + QLatin1String(Category);
    return out;
}
} // namespace

const QStringList &PropertyCategoryLines()
{
    // The lambda runs once, at the first call, and its result is kept for the rest of the process.
    // C++ static initialization makes this happen only once, even with concurrent callers.
    static const QStringList all = [] {
        QStringList l;
        l << lines("Orientation", {"ScreenCenter", "Align", "Position", "Scale", "RotationCenter", "RotationAngle"});
        l << lines("Design", {"AutoSize", "Height", "Width", "Margins", "Padding", "Stretch", "FillColor",
                              "StrokeColor", "ShadowEnabled", "Fill", "Stroke", "Opacity", "CornerStyle",
                              "BitmapMargins", "MarginWrapMode", "WrapMode", "MultiResBitmap"});
        l << lines("Contents",
                   {"TooltipName", "Header", "Description", "ToolTipID", "Data", "HeaderRTF", "DescriptionRTF"});
        l << lines("Specific", {"AllowedPointerPositions", "NoTipPointer", "DesignTimePointerPosition",
                                "PrefferNonCornerTip", "TrytoAdjustControlsonShapeChange", "TextSettings", "Text",
                                "Corners", "XRadius", "YRadius", "Sides", "HitTest", "DisableInterpolation",
                                "UseTopRelativeToHeight", "UseLeftRelativeToWidth", "CornerType", "Shape"});
        l << lines("Optional", {"AutoCloseSecs", "ShowTimer", "NextOnTimerString", "ShowHint", "Hint", "Visible"});
        return l;
    }();
    return all;
}

const QStringList &PropertyDisplayNameLines()
{
    static const QStringList all{
            QStringLiteral("ScreenCenter=Screen Centered"),
            QStringLiteral("ShadowEnabled=Shadow Enabled"),
            QStringLiteral("TooltipName=Tooltip Name"),
            QStringLiteral("Header=Header Text"),
            QStringLiteral("Description=Description Text"),
            QStringLiteral("ToolTipID=ToolTip ID"),
            QStringLiteral("Data=SVG Path"),
            QStringLiteral("AllowedPointerPositions=Allowed Pointer Positions"),
            QStringLiteral("NoTipPointer=No Tip Pointer"),
            QStringLiteral("DesignTimePointerPosition=Preview Pointer Position"),
            QStringLiteral("PrefferNonCornerTip=Preffer Non Corner Tip"),
            QStringLiteral("TrytoAdjustControlsonShapeChange=Try to Adjust Controls on Shape Change"),
            QStringLiteral("AutoCloseSecs=Auto Close, (secs)"),
            QStringLiteral("ShowTimer=Show Timer"),
            QStringLiteral("NextOnTimerString=Next OnTimer String"),
            QStringLiteral("UseTopRelativeToHeight=Use Top as Offset from Screen Height"),
            QStringLiteral("UseLeftRelativeToWidth=Use Left as Offset from Screen Width"),
            QStringLiteral("HeaderRTF=RTF Header Text"),
            QStringLiteral("DescriptionRTF=RTF Description Text"),
    };
    return all;
}

QString NameValueLookup(const QStringList &Lines, const QString &Name)
{
    for (const QString &line : Lines) {
        // A comment line never matches, even one shaped like "Name=Value" after its semicolon.
        if (line.startsWith(QLatin1Char(';'))) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The test eq > 0 skips lines with no "=" and lines with an empty name. The value is
        // everything after the first "=". For example, "AutoCloseSecs=Auto Close, (secs)" yields
        // "Auto Close, (secs)", and the name "header" finds "Header Text".
        if (eq > 0 && QStringView(line).left(eq).compare(Name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return QString();
}

QString PropertyCategory(const QString &Name) { return NameValueLookup(PropertyCategoryLines(), Name); }

QString PropertyDisplayName(const QString &Name)
{
    const QString mapped = NameValueLookup(PropertyDisplayNameLines(), Name);
    // An empty mapped value shows the property's own name, whether it comes from no line at all or
    // from a line like "Foo=".
    return mapped.isEmpty() ? Name : mapped;
}
