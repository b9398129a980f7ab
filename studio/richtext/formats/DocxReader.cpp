/*
 * Turns a DOCX archive into a rich-text document, either a new one or in place of an existing
 * document's text. Reader first loads the relationships, styles and numbering parts into lookup
 * tables, then walks word/document.xml token by token. Each w:p becomes one builder paragraph
 * whose look comes from the document defaults, its style's basedOn chain and its own pPr. Each w:r
 * adds text with a format built from the paragraph style, the character style, its own rPr and any
 * enclosing hyperlink or field. Paragraph looks, run properties and run formats are cached by the
 * exact bytes they were written with, so repeated markup is parsed and merged once; each cache is
 * emptied whole at 4096 entries.
 */
#include "richtext/formats/DocxReader.h"

#include "richtext/formats/DocxNames.h"
#include "richtext/formats/DocxXml.h"
#include "richtext/formats/HyperlinkField.h"
#include "richtext/formats/RichTextBuilder.h"
#include "richtext/formats/RichTextPictures.h"
#include "richtext/formats/RichTextUnits.h"
#include "richtext/formats/ZipArchive.h"

#include <QColor>
#include <QDir>
#include <QHash>
#include <QTextOption>

using namespace RichTextUnits;
using namespace DocxNames;

namespace {

// A raise in half-points, kept until the run's size is known.
constexpr int RaiseProperty = QTextFormat::UserProperty + 100;

// Every unreadable-document failure leaves through here as ERichTextFormatError. [[noreturn]] lets
// callers use it where a value would otherwise have to be returned.
[[noreturn]] void damaged(const QString &What)
{
    throw ERichTextFormatError(QStringLiteral("The DOCX document cannot be read: %1.").arg(What));
}

// One layer of paragraph properties. Layers are stacked with Merge: defaults first, then the style
// chain, then the paragraph's own pPr.
struct ParagraphProps
{
    QTextBlockFormat Format;
    QTextCharFormat Mark; // the run properties the paragraph gives its runs
    int NumId = -1;       // -1 unset, 0 no list
    int Level = -1;
    QString Style;

    // Other's set values win. NumId and Level count as set only when not -1, so a paragraph's
    // numId of 0 still cancels a list its style gives. Style is never merged; look takes it from
    // the paragraph's own properties alone.
    void Merge(const ParagraphProps &Other)
    {
        Format.merge(Other.Format);
        if (Other.Format.hasProperty(QTextFormat::TabPositions)) Format.setTabPositions(Other.Format.tabPositions());
        Mark.merge(Other.Mark);
        if (Other.NumId >= 0) NumId = Other.NumId;
        if (Other.Level >= 0) Level = Other.Level;
    }
};

// A w:style of type paragraph or character. BasedOn names the style whose properties styleProps
// lays under this one's.
struct Style
{
    bool Paragraph = true;
    QString BasedOn;
    ParagraphProps Props; // a character style uses only Props.Mark
};

struct Level
{
    QTextListFormat::Style Kind = QTextListFormat::ListDisc;
    int Start = 1;
};

struct Relationship
{
    QString Target;
    bool External = false;
};

// A name not in the table, such as none, gives an invalid QColor, which runProperties treats as
// clearing the background.
const QHash<QString, QColor> &HighlightColors()
{
    static const QHash<QString, QColor> colors{
            {QStringLiteral("yellow"), QColor(255, 255, 0)},     {QStringLiteral("green"), QColor(0, 255, 0)},
            {QStringLiteral("cyan"), QColor(0, 255, 255)},       {QStringLiteral("magenta"), QColor(255, 0, 255)},
            {QStringLiteral("blue"), QColor(0, 0, 255)},         {QStringLiteral("red"), QColor(255, 0, 0)},
            {QStringLiteral("darkBlue"), QColor(0, 0, 128)},     {QStringLiteral("darkCyan"), QColor(0, 128, 128)},
            {QStringLiteral("darkGreen"), QColor(0, 128, 0)},    {QStringLiteral("darkMagenta"), QColor(128, 0, 128)},
            {QStringLiteral("darkRed"), QColor(128, 0, 0)},      {QStringLiteral("darkYellow"), QColor(128, 128, 0)},
            {QStringLiteral("darkGray"), QColor(128, 128, 128)}, {QStringLiteral("lightGray"), QColor(192, 192, 192)},
            {QStringLiteral("black"), QColor(0, 0, 0)},          {QStringLiteral("white"), QColor(255, 255, 255)},
    };
    return colors;
}

// One XML part (its limits and checks are the pull reader's), with the reading of
// WordprocessingML's own attribute values.
class Xml : public DocxXml::TPullReader
{
public:
    using TPullReader::TPullReader;

    // The w: attribute Name (or the unqualified one).
    QString Attr(const char *Name) const { return WordAttr(Name); }
    QString Attr(const char *Ns, const char *Name) const { return TPullReader::Attr(Ns, Name); }
    // Values are clamped to ±100,000,000 so the later int casts stay in range. Default is returned
    // when WordInteger reports no value.
    qint64 Number(const char *Name, qint64 Default = 0) const
    {
        qint64 v = 0;
        return WordInteger(Name, &v) ? Clamp(-100000000, v, 100000000) : Default;
    }
    // An on/off property: present and not switched off.
    bool On() const
    {
        const QString v = Attr("val");
        // A bare element such as <w:b/> has no val and is on. Only 0, false and off switch it off,
        // so any other value, 1 and on included, counts as on.
        return v.isEmpty() || !(v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("off"));
    }
};

class Reader
{
public:
    // Into a new document, or (Into given) in place of Into's text as one edit.
    explicit Reader(const QByteArray &Data, QTextDocument *Into = nullptr)
        : FZip(Data), FDocument(Into ? nullptr : std::make_unique<TRichTextDocument>()),
          FTarget(Into ? Into : FDocument.get()), FBuilder(FTarget, Into != nullptr), FPictures(FTarget)
    {}

    std::unique_ptr<TRichTextDocument> Read()
    {
        // Undo is switched off only for a document this reader created. A target passed in keeps
        // its own setting.
        if (FDocument) FDocument->setUndoRedoEnabled(false);
        // Only word/document.xml is required. The other parts are read first because hyperlinks
        // and pictures resolve through relationships, paragraphs through styles and lists through
        // numbering. Each of those readers returns at once on empty data, leaving its tables
        // empty.
        if (!FZip.Contains(QStringLiteral("word/document.xml")))
            damaged(QStringLiteral("it holds no word/document.xml"));
        readRelationships(FZip.Read(QStringLiteral("word/_rels/document.xml.rels"), true));
        readStyles(FZip.Read(QStringLiteral("word/styles.xml"), true));
        readNumbering(FZip.Read(QStringLiteral("word/numbering.xml"), true));
        readDocument(FZip.Read(QStringLiteral("word/document.xml")));
        if (FParagraphs == 0) FBuilder.EndParagraph(QTextBlockFormat(), QTextCharFormat());
        // This is null when reading into a target, since FDocument is never created then.
        return std::move(FDocument);
    }

private:
    // ---- parts ---------------------------------------------------------------------

    void readRelationships(const QByteArray &Data)
    {
        if (Data.isEmpty()) return;
        Xml x(Data);
        while (x.Next()) {
            // A later Relationship with the same Id replaces the earlier one. Past 100000 entries,
            // further ones are ignored, but the rest of the part is still read.
            if (!x.Start() || !x.Is("Relationship") || FRelationships.size() >= 100000) continue;
            FRelationships.insert(x.PlainAttr("Id"),
                                  {x.PlainAttr("Target"), x.PlainAttr("TargetMode") == QLatin1String("External")});
        }
    }

    void readStyles(const QByteArray &Data)
    {
        if (Data.isEmpty()) return;
        Xml x(Data);
        while (x.Next()) {
            if (!x.Start()) continue;
            if (x.Is("docDefaults")) {
                const int depth = x.Depth();
                // The pPr and rPr under docDefaults build FDefaults, the bottom layer under every
                // paragraph's style.
                while (x.Next() && x.Depth() >= depth)
                    if (x.Start() && x.Is("pPr"))
                        FDefaults.Merge(paragraphProperties(x));
                    else if (x.Start() && x.Is("rPr"))
                        FDefaults.Mark.merge(runProperties(x));
            } else if (x.Is("style") && FStyles.size() < 10000) {
                const QString type = x.Attr("type");
                // Only paragraph and character styles are kept. Other types, such as table or
                // numbering styles, are skipped with their whole element.
                if (type != QLatin1String("paragraph") && type != QLatin1String("character")) {
                    x.Skip();
                    continue;
                }
                Style s;
                s.Paragraph = type == QLatin1String("paragraph");
                const QString id = x.Attr("styleId");
                // When several styles of one type are marked default, the last one read wins.
                if (x.Attr("default") == QLatin1String("1") || x.Attr("default") == QLatin1String("true")) {
                    if (s.Paragraph)
                        FDefaultParagraphStyle = id;
                    else
                        FDefaultCharacterStyle = id;
                }
                const int depth = x.Depth();
                while (x.Next() && x.Depth() >= depth) {
                    if (!x.Start()) continue;
                    // The name only sets a heading level. A later pPr with outlineLvl overrides
                    // it, because Merge lets later set values win.
                    if (x.Is("basedOn"))
                        s.BasedOn = x.Attr("val");
                    else if (x.Is("name"))
                        setHeadingLevelOfName(s.Props.Format, x.Attr("val"));
                    else if (x.Is("pPr"))
                        s.Props.Merge(paragraphProperties(x));
                    else if (x.Is("rPr"))
                        s.Props.Mark.merge(runProperties(x));
                }
                // A repeated styleId replaces the earlier style.
                FStyles.insert(id, s);
            }
        }
    }

    void readNumbering(const QByteArray &Data)
    {
        if (Data.isEmpty()) return;
        Xml x(Data);
        while (x.Next()) {
            if (!x.Start()) continue;
            if (x.Is("abstractNum") && FAbstract.size() < 10000) {
                // operator[] creates the entry even for an abstractNum with no levels. A repeated
                // abstractNumId adds to the same level table instead of replacing it.
                QHash<int, Level> &levels = FAbstract[int(x.Number("abstractNumId"))];
                const int depth = x.Depth();
                int current = -1;
                while (x.Next() && x.Depth() >= depth) {
                    if (!x.Start()) continue;
                    if (x.Is("lvl"))
                        current = int(Clamp(0, x.Number("ilvl"), 8));
                    else if (x.Is("numFmt") && current >= 0)
                        levels[current].Kind = StyleOfNumberFormat(x.Attr("val"));
                    else if (x.Is("start") && current >= 0)
                        levels[current].Start = int(Clamp(0, x.Number("val", 1), 100000));
                }
            } else if (x.Is("num") && FNums.size() < 10000) {
                // A num names its abstractNum through a child element's val. Its startOverride
                // values per level are preferred by finishLook over the abstract level's start.
                Num &num = FNums[int(x.Number("numId"))];
                const int depth = x.Depth();
                int current = -1;
                while (x.Next() && x.Depth() >= depth) {
                    if (!x.Start()) continue;
                    if (x.Is("abstractNumId"))
                        num.Abstract = int(x.Number("val", -1));
                    else if (x.Is("lvlOverride"))
                        current = int(Clamp(0, x.Number("ilvl"), 8));
                    else if (x.Is("startOverride") && current >= 0)
                        num.Starts.insert(current, int(Clamp(0, x.Number("val", 1), 100000)));
                }
            }
        }
    }

    // ---- properties ----------------------------------------------------------------

    // Reads a w:rPr element to its end.
    QTextCharFormat runProperties(Xml &X)
    {
        // Only the properties present are set, so the result can be merged over inherited formats.
        // Explicit off values, such as b with val 0, are set too, so they override a style's bold
        // or italic.
        QTextCharFormat f;
        const int depth = X.Depth();
        while (X.Next() && X.Depth() >= depth) {
            if (!X.Start()) continue;
            if (X.Is("rFonts")) {
                QString family = X.Attr("ascii");
                if (family.isEmpty()) family = X.Attr("hAnsi");
                if (!family.isEmpty()) f.setFontFamilies(QStringList{family.left(256)});
            } else if (X.Is("b")) {
                f.setFontWeight(X.On() ? QFont::Bold : QFont::Normal);
            } else if (X.Is("i")) {
                f.setFontItalic(X.On());
            } else if (X.Is("strike") || X.Is("dstrike")) {
                f.setFontStrikeOut(X.On());
            } else if (X.Is("u")) {
                f.setFontUnderline(X.Attr("val") != QLatin1String("none"));
            } else if (X.Is("sz")) {
                // Sizes are in half-points. A sz without val gives 24, that is 12 points.
                f.setFontPointSize(HalfPointsToPoints(X.Number("val", 24)));
            } else if (X.Is("color")) {
                // color() rejects auto and anything that is not six hex digits, so such a color
                // leaves the inherited foreground.
                const QColor c = color(X.Attr("val"));
                if (c.isValid()) f.setForeground(c);
            } else if (X.Is("highlight")) {
                // An unknown name clears only a background set earlier in this same rPr, for
                // example by shd. merge copies only properties that are set, so it cannot remove a
                // background a style gives.
                const QColor c = HighlightColors().value(X.Attr("val"));
                if (c.isValid())
                    f.setBackground(c);
                else
                    f.clearBackground();
            } else if (X.Is("shd")) {
                const QColor c = color(X.Attr("fill"));
                if (c.isValid()) f.setBackground(c);
            } else if (X.Is("vertAlign")) {
                const QString v = X.Attr("val");
                f.setVerticalAlignment(v == QLatin1String("superscript") ? QTextCharFormat::AlignSuperScript
                                       : v == QLatin1String("subscript") ? QTextCharFormat::AlignSubScript
                                                                         : QTextCharFormat::AlignNormal);
            } else if (X.Is("position")) {
                // The font size this raise is measured against may come from a style merged later,
                // so finalFormat converts it only at the end.
                f.setProperty(RaiseProperty, int(X.Number("val")));
            } else if (X.Is("vanish")) {
                // UserProperty + 101 carries vanish and UserProperty + 102 the character style id
                // through merging. finalFormat strips both.
                f.setProperty(QTextFormat::UserProperty + 101, X.On());
            } else if (X.Is("rStyle")) {
                f.setProperty(QTextFormat::UserProperty + 102, X.Attr("val"));
            }
        }
        return f;
    }

    // A style named as word processors name their headings ("heading 1" to "heading 6")
    // makes its paragraphs headings.
    static void setHeadingLevelOfName(QTextBlockFormat &Format, const QString &Name)
    {
        // Heading 3 trims and lowers to heading 3, and mid(8) gives 3. Heading 7, or a bare
        // heading, sets nothing.
        const QString name = Name.trimmed().toLower();
        if (!name.startsWith(QLatin1String("heading "))) return;
        bool ok = false;
        const int level = name.mid(8).toInt(&ok);
        if (ok && level >= 1 && level <= 6) Format.setHeadingLevel(level);
    }

    // Reads a w:pPr element to its end.
    ParagraphProps paragraphProperties(Xml &X)
    {
        ParagraphProps p;
        QTextBlockFormat &f = p.Format;
        const int depth = X.Depth();
        QList<QTextOption::Tab> tabs;
        // A w:tabs holding only clear entries still sets an empty list, which replaces the
        // inherited stops.
        bool hasTabs = false;
        while (X.Next() && X.Depth() >= depth) {
            if (!X.Start()) continue;
            if (X.Is("pStyle")) {
                p.Style = X.Attr("val");
            } else if (X.Is("outlineLvl")) {
                // Levels 0 to 5 are the headings 1 to 6; 9 is body text.
                const qint64 level = X.Number("val");
                // Any other level, 9 included, sets heading level 0 explicitly, so a paragraph can
                // undo a heading its style gives.
                if (level >= 0 && level <= 5)
                    f.setHeadingLevel(int(level) + 1);
                else
                    f.setHeadingLevel(0);
            } else if (X.Is("jc")) {
                // Every value not listed, left and start among them, aligns left.
                const QString v = X.Attr("val");
                if (v == QLatin1String("right") || v == QLatin1String("end"))
                    f.setAlignment(Qt::AlignRight);
                else if (v == QLatin1String("center"))
                    f.setAlignment(Qt::AlignHCenter);
                else if (v == QLatin1String("both") || v == QLatin1String("distribute"))
                    f.setAlignment(Qt::AlignJustify);
                else
                    f.setAlignment(Qt::AlignLeft);
            } else if (X.Is("ind")) {
                // Each side is set only when its attribute is present. start is read after left,
                // so when both are written start wins.
                for (const char *left : {"left", "start"})
                    if (!X.Attr(left).isEmpty()) f.setLeftMargin(TwipsToPixels(X.Number(left)));
                for (const char *right : {"right", "end"})
                    if (!X.Attr(right).isEmpty()) f.setRightMargin(TwipsToPixels(X.Number(right)));
                if (!X.Attr("firstLine").isEmpty()) f.setTextIndent(TwipsToPixels(X.Number("firstLine")));
                // hanging is applied after firstLine, so when both are present the indent is
                // negative. A hanging value of 360 twips gives minus the pixel width of 360 twips.
                if (!X.Attr("hanging").isEmpty()) f.setTextIndent(-TwipsToPixels(X.Number("hanging")));
            } else if (X.Is("spacing")) {
                if (!X.Attr("before").isEmpty()) f.setTopMargin(TwipsToPixels(X.Number("before")));
                if (!X.Attr("after").isEmpty()) f.setBottomMargin(TwipsToPixels(X.Number("after")));
                if (!X.Attr("line").isEmpty()) {
                    const QString rule = X.Attr("lineRule");
                    const qint64 line = X.Number("line");
                    if (rule == QLatin1String("exact"))
                        f.setLineHeight(TwipsToPixels(qAbs(line)), QTextBlockFormat::FixedHeight);
                    else if (rule == QLatin1String("atLeast"))
                        f.setLineHeight(TwipsToPixels(qAbs(line)), QTextBlockFormat::MinimumHeight);
                    else if (line != 240)
                        f.setLineHeight(qBound(10.0, line / 2.4, 1000.0), QTextBlockFormat::ProportionalHeight);
                }
            } else if (X.Is("shd")) {
                const QColor c = color(X.Attr("fill"));
                if (c.isValid()) f.setBackground(c);
            } else if (X.Is("tabs")) {
                hasTabs = true;
            } else if (X.Is("tab") && tabs.size() < 64) {
                const QString v = X.Attr("val");
                // clear entries add no stop. At most 64 stops are kept, and a decimal tab aligns
                // on a period.
                if (v == QLatin1String("clear")) continue;
                const QTextOption::TabType type = v == QLatin1String("right")     ? QTextOption::RightTab
                                                  : v == QLatin1String("center")  ? QTextOption::CenterTab
                                                  : v == QLatin1String("decimal") ? QTextOption::DelimiterTab
                                                                                  : QTextOption::LeftTab;
                tabs.append(QTextOption::Tab(TwipsToPixels(X.Number("pos")), type,
                                             type == QTextOption::DelimiterTab ? QLatin1Char('.') : QChar()));
            } else if (X.Is("ilvl")) {
                // ilvl is clamped to 0..8 and numId to at least 0. This keeps -1 free to mean
                // unset, so Merge can tell a written 0 (no list) from no value.
                p.Level = int(Clamp(0, X.Number("val"), 8));
            } else if (X.Is("numId")) {
                p.NumId = int(qMax<qint64>(0, X.Number("val")));
            } else if (X.Is("rPr")) {
                p.Mark = runProperties(X); // in a style: its runs' look; in a paragraph: its mark's
            } else if (X.Is("sectPr") || X.Is("pPrChange")) {
                X.Skip();
            }
        }
        if (hasTabs) f.setTabPositions(tabs);
        return p;
    }

    // Accepts exactly six hex digits, so FF8000 gives an opaque RGB(255, 128, 0). auto, other
    // lengths and non-hex text give an invalid QColor.
    static QColor color(const QString &Hex)
    {
        if (Hex.size() != 6) return QColor();
        bool ok = false;
        const uint v = Hex.toUInt(&ok, 16);
        return ok ? QColor::fromRgb(QRgb(v)) : QColor();
    }

    // A style's properties with those it is based on under them.
    ParagraphProps styleProps(const QString &Id, int Depth = 0)
    {
        // Depth ends basedOn chains after 32 steps, so a cycle such as A based on B based on A
        // terminates. Unknown ids are cached as empty props.
        if (Id.isEmpty() || Depth > 32) return ParagraphProps();
        const auto cached = FResolved.constFind(Id);
        if (cached != FResolved.constEnd()) return *cached;
        const auto it = FStyles.constFind(Id);
        ParagraphProps p;
        if (it != FStyles.constEnd()) {
            // The base is resolved first and this style merged over it. For Heading1 based on
            // Normal, Normal's values hold wherever Heading1 sets nothing.
            p = styleProps(it->BasedOn, Depth + 1);
            p.Merge(it->Props);
        }
        FResolved.insert(Id, p);
        return p;
    }

    // ---- the document --------------------------------------------------------------

    void readDocument(const QByteArray &Data)
    {
        Xml x(Data);
        while (x.Next()) {
            if (!x.Start()) continue;
            // w:p is matched at any depth, so paragraphs in table cells come out as ordinary
            // paragraphs. paragraph consumes its whole element, so nothing inside it is visited
            // twice.
            if (x.Is("p"))
                paragraph(x);
            else if (x.Is("del") || x.Is("sectPr") || x.Is("Fallback") || x.Is("moveFrom"))
                x.Skip();
        }
    }

    // What a paragraph's own properties make of it: the properties its runs build on (with
    // its style), its format and mark's format as shown, and its list.
    struct ParagraphLook
    {
        ParagraphProps Props;
        QString Style;
        QTextBlockFormat Format;
        QTextCharFormat Mark;
        QString ListKey;
        QTextListFormat List;
        qint64 StyleId = 0; // the number its style is known by while run formats are made
    };

    // A link target and the number it is known by while run formats are made (0: none).
    struct Link
    {
        QString Target;
        qint64 Id = 0;
    };

    // The number Name is known by in Numbers, given when it first comes.
    qint64 number(QHash<QString, qint64> &Numbers, const QString &Name)
    {
        // Numbers come from the single FNextId counter. When a table reaches 4096 names it is
        // emptied, so names seen again get fresh numbers, and cache keys built on old numbers
        // never match.
        auto known = Numbers.constFind(Name);
        if (known == Numbers.constEnd()) {
            if (Numbers.size() >= 4096) Numbers.clear();
            known = Numbers.insert(Name, ++FNextId);
        }
        return *known;
    }

    // An empty target gives Id 0, the same number runs outside any link use.
    Link link(const QString &Target) { return Target.isEmpty() ? Link() : Link{Target, number(FLinkIds, Target)}; }

    // Bytes of the part as they were written under the namespace declarations that
    // Declarations numbers, as a key (in a buffer kept for the next key).
    const QByteArray &writtenKey(QByteArrayView Bytes, int Declarations)
    {
        // The result refers to FKey and is overwritten by the next call. Declarations is appended
        // so the same markup under different namespace bindings gets a different key.
        FKey.resize(0);
        FKey.append(Bytes.data(), Bytes.size());
        FKey.append(reinterpret_cast<const char *>(&Declarations), sizeof Declarations);
        return FKey;
    }

    ParagraphLook look(const ParagraphProps &Direct)
    {
        ParagraphLook l;
        // A paragraph without pStyle takes the default paragraph style. Its name, even when empty,
        // gets a number for the run format keys.
        l.Style = Direct.Style.isEmpty() ? FDefaultParagraphStyle : Direct.Style;
        l.StyleId = number(FStyleIds, l.Style);
        l.Props = FDefaults;
        l.Props.Merge(styleProps(l.Style));
        ParagraphProps own = Direct;
        own.Mark = QTextCharFormat(); // the mark's own look is not its runs'
        l.Props.Merge(own);
        // Direct.Mark reaches only the mark's format, never Props. Props.Mark therefore depends on
        // defaults and style alone, which is why run formats can be keyed by StyleId.
        finishLook(l, Direct.Mark);
        return l;
    }

    void finishLook(ParagraphLook &Look, const QTextCharFormat &DirectMark)
    {
        const ParagraphProps &props = Look.Props;
        // Everything is rebuilt from Props, so a second call replaces the earlier list and mark.
        Look.Format = props.Format;
        Look.ListKey.clear();
        Look.List = QTextListFormat();
        // A numId of 0, an unknown one or none leaves the paragraph outside any list. A level
        // missing from numbering.xml gives a default Level: a disc starting at 1.
        if (props.NumId > 0 && FNums.contains(props.NumId)) {
            const int level = qMax(0, props.Level);
            const Num &num = FNums[props.NumId];
            const Level l = FAbstract.value(num.Abstract).value(level);
            Look.ListKey = QStringLiteral("num%1:%2").arg(props.NumId).arg(level);
            Look.List.setStyle(l.Kind);
            Look.List.setIndent(level + 1);
            // A level's startOverride beats the abstract start. The start is stored only when it
            // is not 1, so start 5 sets ListStartFrom to 5.
            const int startAt = num.Starts.value(level, l.Start);
            if (startAt != 1) Look.List.setProperty(RichTextProperty::ListStartFrom, startAt);
            // The written left margin and first-line indent are dropped, so the list's own indent
            // of level + 1 places the paragraph.
            Look.Format.clearProperty(QTextFormat::BlockLeftMargin);
            Look.Format.clearProperty(QTextFormat::TextIndent);
        }
        QTextCharFormat mark = props.Mark;
        mark.merge(DirectMark);
        Look.Mark = finalFormat(mark);
    }

    void paragraph(Xml &X)
    {
        ParagraphProps direct;
        QByteArray written;      // the paragraph's own properties as they are written
        bool looksKnown = false; // looks is the look of the properties written, made before
        // Comparing this count with ownPropertiesAtStart tells whether a pPr came after the first
        // run.
        int ownProperties = 0;
        const int depth = X.Depth();
        QList<Link> links;
        QList<int> linkDepths;
        bool started = false;
        ParagraphLook looks; // as the paragraph's own properties were when its first run came
        int ownPropertiesAtStart = 0;
        // Paragraphs written alike look alike: made once.
        const auto start = [&] {
            // Runs once, at the first run or at the paragraph's end. A look a pPr already took
            // from the cache is kept; otherwise the look is looked up by the written key, or made
            // and cached.
            if (started) return;
            started = true;
            ownPropertiesAtStart = ownProperties;
            if (looksKnown) return;
            // Paragraphs without pPr key on empty bytes under the current declarations, so they
            // all share one look.
            if (ownProperties == 0) written = writtenKey(QByteArrayView(), X.Declarations());
            if (const auto known = FParagraphLooks.constFind(written); known != FParagraphLooks.constEnd()) {
                looks = *known;
                return;
            }
            looks = look(direct);
            if (FParagraphLooks.size() >= 4096) FParagraphLooks.clear();
            FParagraphLooks.insert(written, looks);
        };
        while (X.Next() && X.Depth() >= depth) {
            if (X.End()) {
                // An end token below the depth where the innermost hyperlink or fldSimple started
                // closes that link.
                if (!linkDepths.isEmpty() && X.Depth() < linkDepths.last()) {
                    links.removeLast();
                    linkDepths.removeLast();
                }
                continue;
            }
            if (!X.Start()) continue;
            if (X.Is("pPr")) {
                // Properties written as before are not read again before the first run.
                const Xml::TMark mark = X.Mark();
                const qsizetype from = X.TagStart();
                // Skip passes the whole pPr so its exact bytes, from TagStart to Offset, become
                // the key. The same bytes under the same declarations always parse to the same
                // properties.
                X.Skip();
                written = writtenKey(X.Bytes(from, X.Offset()), mark.Declarations);
                ++ownProperties;
                // Once runs have started, the look is fixed, so the cache is bypassed and the pPr
                // is parsed only for its mark.
                const auto known = started ? FParagraphLooks.constEnd() : FParagraphLooks.constFind(written);
                looksKnown = known != FParagraphLooks.constEnd();
                if (looksKnown) {
                    looks = *known;
                } else {
                    // These bytes are new, so the reader rewinds to the pPr and parses it.
                    X.Rewind(mark);
                    X.Next();
                    direct = paragraphProperties(X);
                }
            } else if (X.Is("r")) {
                start();
                // A run takes the innermost hyperlink or fldSimple link. Otherwise it takes the
                // complex field's link, which has Id 0 outside a field result.
                run(X, looks, links.isEmpty() ? FFieldLink : links.last());
            } else if (X.Is("hyperlink")) {
                QString target;
                const QString anchor = X.Attr("anchor");
                const QString id = X.Attr(RelationshipNs, "id");
                // A relationship target T with anchor A gives T#A, and an anchor alone gives #A.
                // The result is cut to 2048 characters.
                if (!id.isEmpty()) target = FRelationships.value(id).Target;
                if (!anchor.isEmpty()) target += QLatin1Char('#') + anchor;
                links.append(link(target.left(2048)));
                linkDepths.append(X.Depth());
            } else if (X.Is("fldSimple")) {
                // When HyperlinkFieldTarget finds no target, an Id-0 link is still pushed, so the
                // pop at the element's end stays balanced.
                links.append(link(HyperlinkFieldTarget(X.Attr("instr"))));
                linkDepths.append(X.Depth());
            } else if (X.Is("del") || X.Is("moveFrom") || X.Is("Fallback") || X.Is("txbxContent") || X.Is("p")) {
                X.Skip();
            }
        }
        start();
        // Own properties written after the first run change only the mark's format.
        if (ownProperties != ownPropertiesAtStart) finishLook(looks, direct.Mark);
        // looks is a local copy, so a late finishLook leaves the cached look unchanged. Every w:p,
        // even an empty one, ends in one builder paragraph.
        FBuilder.EndParagraph(looks.Format, looks.Mark, looks.ListKey, looks.List);
        ++FParagraphs;
    }

    // The format a run shows: the paragraph's run properties, its character style, its own.
    QTextCharFormat runFormat(const ParagraphProps &Paragraph, const QTextCharFormat &Direct)
    {
        // Later merges win: first the style's run properties, then the character style named by
        // rStyle (or the default one), then the run's own rPr.
        QTextCharFormat f = Paragraph.Mark;
        const QString style = Direct.stringProperty(QTextFormat::UserProperty + 102);
        f.merge(styleProps(style.isEmpty() ? FDefaultCharacterStyle : style).Mark);
        f.merge(Direct);
        return f;
    }

    static QTextCharFormat finalFormat(QTextCharFormat F)
    {
        if (F.hasProperty(RaiseProperty)) {
            const int halfPoints = F.intProperty(RaiseProperty);
            const double points = F.fontPointSize() > 0 ? F.fontPointSize() : 12;
            // The raise becomes a baseline offset in percent of the font size, with 12 points
            // assumed when no size is set. Position 6 (3 points) at 12 points gives 25; the result
            // is bounded to ±100.
            if (halfPoints != 0) F.setBaselineOffset(qBound(-100.0, 100.0 * halfPoints / 2.0 / points, 100.0));
            F.clearProperty(RaiseProperty);
        }
        // The vanish and character-style carriers are removed so they never reach the document.
        F.clearProperty(QTextFormat::UserProperty + 101);
        F.clearProperty(QTextFormat::UserProperty + 102);
        return F;
    }

    // A run's format as it is shown, with whether it is hidden.
    struct RunFormat
    {
        QTextCharFormat Format;
        bool Vanished = false;
    };

    // A run's own properties as written, read once: its number and format.
    struct DirectFormat
    {
        qint64 Id = 0; // 0: none written
        QTextCharFormat Format;
    };

    // Reads a run's w:rPr element to its end; properties written as before are not read again.
    DirectFormat runOwnProperties(Xml &X)
    {
        // As with pPr, the rPr is skipped first so its exact bytes can be keyed. A cache hit
        // returns the stored number and format without parsing.
        const Xml::TMark mark = X.Mark();
        const qsizetype from = X.TagStart();
        X.Skip();
        const QByteArray &key = writtenKey(X.Bytes(from, X.Offset()), mark.Declarations);
        if (const auto known = FDirectFormats.constFind(key); known != FDirectFormats.constEnd()) return *known;
        X.Rewind(mark);
        X.Next();
        // Each newly parsed rPr gets a fresh number, so two different property sets never share
        // one, even after the cache is emptied.
        const DirectFormat direct{++FNextId, runProperties(X)};
        if (FDirectFormats.size() >= 4096) FDirectFormats.clear();
        // key still refers to FKey here, since runProperties never calls writtenKey.
        FDirectFormats.insert(key, direct);
        return direct;
    }

    // The run properties of the paragraph's style, the run's own properties (as they are
    // written) and its link make the run's format. Runs written alike share one format,
    // made once.
    void run(Xml &X, const ParagraphLook &Look, const Link &RunLink)
    {
        DirectFormat direct;
        QTextCharFormat format;
        bool vanished = false; // hidden text
        bool formatReady = false;
        // The run's format is found or made when its first text comes (and again after
        // its properties or a field's phase change).
        const auto current = [&]() -> const QTextCharFormat & {
            // The paragraph style's number, the link's number and the rPr's number fully determine
            // the format.
            if (formatReady) return format;
            formatReady = true;
            // Inside a field result, the field's link wins over an enclosing hyperlink.
            const Link &link = FFieldPhase == 2 ? FFieldLink : RunLink;
            const RunKey key{Look.StyleId, link.Id, direct.Id};
            if (const auto known = FRunFormats.constFind(key); known != FRunFormats.constEnd()) {
                format = known->Format;
                vanished = known->Vanished;
                return format;
            }
            const QTextCharFormat merged = runFormat(Look.Props, direct.Format);
            // vanished is read before finalFormat strips its carrier property.
            vanished = merged.boolProperty(QTextFormat::UserProperty + 101);
            format = finalFormat(merged);
            if (!link.Target.isEmpty()) {
                format.setAnchor(true);
                format.setAnchorHref(link.Target);
            }
            if (FRunFormats.size() >= 4096) FRunFormats.clear();
            FRunFormats.insert(key, {format, vanished});
            return format;
        };
        const auto hidden = [&] {
            // current() must run first because it is what sets vanished. Text is dropped while a
            // field instruction is being read.
            current();
            return vanished || FFieldPhase == 1;
        };
        const int depth = X.Depth();
        while (X.Next() && X.Depth() >= depth) {
            if (!X.Start()) continue;
            if (X.Is("rPr")) {
                direct = runOwnProperties(X);
                // New properties, like a field phase change, force the format to be found again at
                // the next text.
                formatReady = false;
            } else if (X.Is("t")) {
                const QString text = X.Text();
                if (!hidden()) FBuilder.AddText(text, current());
            } else if (X.Is("tab") || X.Is("ptab")) {
                if (!hidden()) FBuilder.AddText(QStringLiteral("\t"), current());
            } else if (X.Is("br") || X.Is("cr")) {
                // Every break, whatever its type, becomes a line separator inside the paragraph.
                if (!hidden()) FBuilder.AddText(QString(QChar::LineSeparator), current());
            } else if (X.Is("noBreakHyphen")) {
                if (!hidden()) FBuilder.AddText(QString(QChar(0x2011)), current());
            } else if (X.Is("sym")) {
                bool ok = false;
                const uint code = X.Attr("char").toUInt(&ok, 16);
                // The hex value is inserted as a single UTF-16 code unit, and the symbol's font is
                // not read. Values below 0x20, and 0xFFFE and above, are dropped.
                if (ok && code > 0x1F && code < 0xFFFE && !hidden())
                    FBuilder.AddText(QString(QChar(char16_t(code))), current());
            } else if (X.Is("fldChar")) {
                // Field state belongs to the Reader, so a field can span runs and paragraphs.
                // begin hides the instruction; separate turns the collected instruction into the
                // result's link; end clears both.
                const QString type = X.Attr("fldCharType");
                if (type == QLatin1String("begin")) {
                    FFieldPhase = 1;
                    FFieldInstruction.clear();
                } else if (type == QLatin1String("separate")) {
                    FFieldPhase = 2;
                    FFieldLink = link(HyperlinkFieldTarget(FFieldInstruction));
                } else if (type == QLatin1String("end")) {
                    FFieldPhase = 0;
                    FFieldLink = Link();
                }
                formatReady = false;
            } else if (X.Is("instrText")) {
                const QString text = X.Text();
                // Appending stops once the instruction has reached 4096 characters.
                if (FFieldInstruction.size() < 4096) FFieldInstruction += text;
            } else if (X.Is("drawing") || X.Is("pict") || X.Is("object")) {
                // A hidden picture is still read to its end, so its children are not taken for the
                // run's, but nothing is added.
                picture(X, hidden() ? QTextCharFormat() : current(), hidden());
            } else if (X.Is("delText") || X.Is("Fallback") || X.Is("txbxContent")) {
                X.Skip();
            }
        }
    }

    // A drawing or older picture: the first embedded picture it names, at its extent.
    void picture(Xml &X, const QTextCharFormat &Format, bool Hidden)
    {
        const int depth = X.Depth();
        QString embed;
        double width = 0, height = 0;
        while (X.Next() && X.Depth() >= depth) {
            if (!X.Start()) continue;
            // Only the first extent with a nonzero width counts. EMU are converted to pixels by
            // EmuPerPixel.
            if (X.Is("extent") && width == 0) {
                width = X.PlainAttr("cx").toDouble() / EmuPerPixel;
                height = X.PlainAttr("cy").toDouble() / EmuPerPixel;
            } else if ((X.Is("blip") || X.Is("imagedata")) && embed.isEmpty()) {
                embed = X.Attr(RelationshipNs, "embed");
                if (embed.isEmpty()) embed = X.Attr(RelationshipNs, "id");
            } else if (X.Is("txbxContent") || X.Is("Fallback")) {
                X.Skip();
            }
        }
        if (embed.isEmpty() || Hidden) return;
        const Relationship rel = FRelationships.value(embed);
        if (rel.External || rel.Target.isEmpty()) return; // nothing is fetched
        // Absolute targets are rooted at the archive and relative ones at word/, so
        // /word/media/a.png and media/a.png both become word/media/a.png. A target climbing above
        // the root, such as ../../a.png, cleans to ../a.png and is refused.
        const QString path = rel.Target.startsWith(QLatin1Char('/'))
                                     ? QDir::cleanPath(rel.Target.mid(1))
                                     : QDir::cleanPath(QStringLiteral("word/") + rel.Target);
        if (path.startsWith(QLatin1String("..")) || !FZip.Contains(path)) return;
        // A picture shown many times is read and kept once.
        auto known = FMedia.constFind(path);
        // The outcome is cached per path even when Add gives an empty name, so a failed picture is
        // not read again.
        if (known == FMedia.constEnd()) {
            QSize size;
            const QString name = FPictures.Add(FZip.Read(path), &size);
            known = FMedia.insert(path, {name, size});
        }
        const QString name = known->first;
        const QSize size = known->second;
        if (name.isEmpty()) return;
        // A missing, zero, negative, NaN or oversized extent falls back to the picture's own size.
        // The negated test is what catches NaN.
        if (!(width > 0 && width <= MaxPixels)) width = size.width();
        if (!(height > 0 && height <= MaxPixels)) height = size.height();
        FBuilder.AddPicture(name, width, height, Format);
    }

    // The numbering instance a numId names: its abstract definition and its start overrides per
    // level.
    struct Num
    {
        int Abstract = -1;
        QHash<int, int> Starts;
    };

    TZipReader FZip;
    std::unique_ptr<TRichTextDocument> FDocument;
    // Must stay declared after FDocument and before FBuilder and FPictures. Members are
    // initialized in declaration order, and those two are built from it.
    QTextDocument *FTarget;
    TRichTextBuilder FBuilder;
    TRichTextPictureSink FPictures;
    QHash<QString, Relationship> FRelationships;
    QHash<QString, QPair<QString, QSize>> FMedia; // picture name and size by archive path
    QHash<QString, Style> FStyles;
    QHash<QString, ParagraphProps> FResolved;
    // Run formats by the numbers of the paragraph's style, the link and the run's own
    // properties as written.
    struct RunKey
    {
        qint64 Style, Link, Direct;
        bool operator==(const RunKey &Other) const
        {
            return Style == Other.Style && Link == Other.Link && Direct == Other.Direct;
        }
        friend size_t qHash(const RunKey &Key, size_t Seed = 0)
        {
            return qHashMulti(Seed, Key.Style, Key.Link, Key.Direct);
        }
    };
    QHash<RunKey, RunFormat> FRunFormats;
    QHash<QByteArray, ParagraphLook> FParagraphLooks; // by the paragraph's own properties as written
    QHash<QByteArray, DirectFormat> FDirectFormats;   // by the run's own properties as written
    // Give link targets and paragraph style names their numbers for RunKey.
    QHash<QString, qint64> FLinkIds, FStyleIds;
    qint64 FNextId = 0; // numbers are never given twice, so a key of forgotten ones matches nothing
    QByteArray FKey;
    QString FDefaultParagraphStyle, FDefaultCharacterStyle;
    ParagraphProps FDefaults;
    QHash<int, QHash<int, Level>> FAbstract;
    QHash<int, Num> FNums;
    qint64 FParagraphs = 0;
    int FFieldPhase = 0; // 1 in a field's instruction, 2 in its result
    QString FFieldInstruction;
    Link FFieldLink;
};

} // namespace

namespace DocxReader {

bool IsDocx(const QByteArray &Data)
{
    // Only data starting with the ZIP local-header signature is opened. A zip that fails to parse
    // reports not DOCX instead of throwing.
    if (!Data.startsWith("PK\x03\x04")) return false;
    try {
        return TZipReader(Data).Contains(QStringLiteral("word/document.xml"));
    } catch (const ERichTextFormatError &) {
        return false;
    }
}

std::unique_ptr<TRichTextDocument> Read(const QByteArray &Data)
{
    // The limit is checked before the archive is opened. The message gives it in whole megabytes,
    // rounded down.
    if (Data.size() > RichTextFormatLimits::MaxFileSize)
        throw ERichTextFormatError(QStringLiteral("The DOCX document is larger than %1 MB.")
                                           .arg(RichTextFormatLimits::MaxFileSize / (1024 * 1024)));
    return Reader(Data).Read();
}

void ReadInto(const QByteArray &Data, QTextDocument *Target)
{
    if (Data.size() > RichTextFormatLimits::MaxFileSize)
        throw ERichTextFormatError(QStringLiteral("The DOCX document is larger than %1 MB.")
                                           .arg(RichTextFormatLimits::MaxFileSize / (1024 * 1024)));
    // The text goes into Target, and the null document Read returns is dropped.
    Reader(Data, Target).Read();
}
} // namespace DocxReader
