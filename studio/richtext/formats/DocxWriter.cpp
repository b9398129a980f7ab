/*
 * Turns a QTextDocument into the bytes of a DOCX archive. Write first collects the document's
 * lists, then renders the document part block by block. While it does, paragraph, pictureRun and
 * headingLevel gather the picture bytes, the image and hyperlink relationships and the heading
 * levels in use. The styles part, the document relationships and the media entries are built from
 * those afterwards, so the document part is built before every other part even though it is added
 * to the zip third. A list's 1-based position in that first list walk is its numbering id, shared
 * by numPr in paragraphs and by the num elements of the numbering part.
 */
#include "richtext/formats/DocxWriter.h"

#include "richtext/formats/DocxNames.h"
#include "richtext/formats/RichTextPictures.h"
#include "richtext/formats/RichTextUnits.h"
#include "richtext/formats/RichTextWalk.h"
#include "richtext/formats/ZipArchive.h"

#include <QColor>
#include <QSet>
#include <QTextDocument>
#include <QTextList>
#include <QXmlStreamWriter>

using namespace RichTextUnits;
using namespace DocxNames;

namespace {

// Gives six uppercase hex digits, RRGGBB, dropping the leading '#' that QColor::name writes; these
// are the values written into the color and fill attributes below.
QString hex(const QColor &Color) { return Color.toRgb().name(QColor::HexRgb).mid(1).toUpper(); }

QString number(qint64 V) { return QString::number(V); }

// Holds what one document's writing gathers; the fields at the end are filled while the document
// part is produced and read by the parts written after it.
class Writer
{
public:
    explicit Writer(const QTextDocument *Document) : FDoc(Document) {}

    QByteArray Write()
    {
        // Order matters here: FLists must be known before documentXml writes numPr ids and before
        // contentTypes and numberingXml run. documentXml must run before stylesXml and the
        // relationship part, since it fills FHeadingLevels, FRelationships and FMedia.
        FLists = RichTextWalk::Lists(FDoc);
        const QByteArray document = documentXml();
        TZipWriter zip;
        zip.Add(QStringLiteral("[Content_Types].xml"), contentTypes());
        zip.Add(QStringLiteral("_rels/.rels"),
                relationships({{QStringLiteral("rId1"), QLatin1String(OfficeDocumentType),
                                QStringLiteral("word/document.xml"), false}}));
        zip.Add(QStringLiteral("word/document.xml"), document);
        zip.Add(QStringLiteral("word/styles.xml"), stylesXml());
        if (!FLists.isEmpty()) zip.Add(QStringLiteral("word/numbering.xml"), numberingXml());
        // Styles and numbering take the fixed ids rId1 and rId2; ids made while writing the
        // document start with rIdImage or rIdLink, so they cannot clash with these.
        QList<Relationship> rels{
                {QStringLiteral("rId1"), QLatin1String(StylesType), QStringLiteral("styles.xml"), false}};
        if (!FLists.isEmpty())
            rels.append({QStringLiteral("rId2"), QLatin1String(NumberingType), QStringLiteral("numbering.xml"), false});
        rels += FRelationships;
        zip.Add(QStringLiteral("word/_rels/document.xml.rels"), relationships(rels));
        // Media entry i is named image(i+1).png, the same number pictureRun put into its
        // relationship target when it appended entry i.
        for (int i = 0; i < FMedia.size(); ++i)
            zip.Add(QStringLiteral("word/media/image%1.png").arg(i + 1), FMedia.at(i));
        return zip.Finish();
    }

private:
    // One entry of a relationships part; External adds TargetMode=External, which the hyperlink
    // relationships use for targets outside the package.
    struct Relationship
    {
        QString Id, Type, Target;
        bool External;
    };

    // Default entries map file extensions to content types; Override entries name single parts.
    // numbering.xml is listed only when Write also adds that part, both depending on FLists being
    // non-empty.
    QByteArray contentTypes() const
    {
        QByteArray out;
        QXmlStreamWriter w(&out);
        w.writeStartDocument();
        w.writeStartElement(QStringLiteral("Types"));
        w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
        const auto def = [&](const char *Ext, const char *Type) {
            w.writeEmptyElement(QStringLiteral("Default"));
            w.writeAttribute(QStringLiteral("Extension"), QLatin1String(Ext));
            w.writeAttribute(QStringLiteral("ContentType"), QLatin1String(Type));
        };
        const auto part = [&](const char *Name, const char *Type) {
            w.writeEmptyElement(QStringLiteral("Override"));
            w.writeAttribute(QStringLiteral("PartName"), QLatin1String(Name));
            w.writeAttribute(QStringLiteral("ContentType"), QLatin1String(Type));
        };
        def("rels", "application/vnd.openxmlformats-package.relationships+xml");
        def("xml", "application/xml");
        def("png", "image/png");
        part("/word/document.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
        part("/word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
        if (!FLists.isEmpty())
            part("/word/numbering.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml");
        w.writeEndDocument();
        return out;
    }

    static QByteArray relationships(const QList<Relationship> &Rels)
    {
        QByteArray out;
        QXmlStreamWriter w(&out);
        w.writeStartDocument();
        w.writeStartElement(QStringLiteral("Relationships"));
        w.writeDefaultNamespace(QLatin1String(RelationshipsNs));
        for (const Relationship &r : Rels) {
            w.writeEmptyElement(QStringLiteral("Relationship"));
            w.writeAttribute(QStringLiteral("Id"), r.Id);
            w.writeAttribute(QStringLiteral("Type"), r.Type);
            w.writeAttribute(QStringLiteral("Target"), r.Target);
            if (r.External) w.writeAttribute(QStringLiteral("TargetMode"), QStringLiteral("External"));
        }
        w.writeEndDocument();
        return out;
    }

    // A w: element with w: attributes.
    static void element(QXmlStreamWriter &W, const char *Name,
                        std::initializer_list<std::pair<const char *, QString>> Attributes = {})
    {
        W.writeEmptyElement(QLatin1String(WordNs), QLatin1String(Name));
        for (const auto &[name, value] : Attributes)
            W.writeAttribute(QLatin1String(WordNs), QLatin1String(name), value);
    }

    // A run's properties; font and size only where they differ from the document's
    // defaults (Defaults: writing the defaults themselves).
    void runProperties(QXmlStreamWriter &W, const QTextCharFormat &F, bool Defaults = false) const
    {
        W.writeStartElement(QLatin1String(WordNs), QStringLiteral("rPr"));
        const QString family = RichTextWalk::FontFamily(FDoc, F);
        const double points = RichTextWalk::FontPointSize(FDoc, F);
        // Comparing with an empty QTextCharFormat's family means a run in the default font writes
        // no rFonts and takes docDefaults, which stylesXml writes with Defaults set.
        if (Defaults || family != RichTextWalk::FontFamily(FDoc, QTextCharFormat()))
            element(W, "rFonts", {{"ascii", family}, {"hAnsi", family}, {"cs", family}});
        // Weights from DemiBold up count as bold; lighter weights write nothing.
        if (F.fontWeight() >= QFont::DemiBold) element(W, "b");
        if (F.fontItalic()) element(W, "i");
        if (F.fontStrikeOut()) element(W, "strike");
        if (F.hasProperty(QTextFormat::ForegroundBrush) && F.foreground().style() != Qt::NoBrush)
            element(W, "color", {{"val", hex(F.foreground().color())}});
        // baselineOffset is a percentage of the font size and w:position counts half-points: an
        // offset of 33 at 12 pt gives 33/100*12*2 = 7.92, rounded to 8.
        if (F.hasProperty(QTextFormat::TextBaselineOffset) && F.baselineOffset() != 0)
            element(W, "position", {{"val", number(std::llround(F.baselineOffset() / 100.0 * points * 2))}});
        // Sizes are compared after conversion to half-points, so a size that lands on the same sz
        // value as the default writes nothing.
        if (Defaults ||
            PointsToHalfPoints(points) != PointsToHalfPoints(RichTextWalk::FontPointSize(FDoc, QTextCharFormat())))
            element(W, "sz", {{"val", number(PointsToHalfPoints(points))}});
        if (F.fontUnderline()) element(W, "u", {{"val", QStringLiteral("single")}});
        // A character background becomes clear shading with the colour as its fill.
        if (F.hasProperty(QTextFormat::BackgroundBrush) && F.background().style() != Qt::NoBrush)
            element(W, "shd",
                    {{"val", QStringLiteral("clear")},
                     {"color", QStringLiteral("auto")},
                     {"fill", hex(F.background().color())}});
        if (F.verticalAlignment() == QTextCharFormat::AlignSubScript)
            element(W, "vertAlign", {{"val", QStringLiteral("subscript")}});
        else if (F.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            element(W, "vertAlign", {{"val", QStringLiteral("superscript")}});
        W.writeEndElement();
    }

    // Writes one w:r whose text is cut at tabs and line separators, which become w:tab and w:br
    // between w:t pieces: "a\tb" gives t(a), tab, t(b).
    void textRun(QXmlStreamWriter &W, const QString &Text, const QTextCharFormat &F) const
    {
        W.writeStartElement(QLatin1String(WordNs), QStringLiteral("r"));
        runProperties(W, F);
        QString piece;
        const auto flush = [&] {
            if (piece.isEmpty()) return;
            W.writeStartElement(QLatin1String(WordNs), QStringLiteral("t"));
            // xml:space=preserve keeps each piece's leading and trailing spaces.
            W.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            W.writeCharacters(piece);
            W.writeEndElement();
            piece.clear();
        };
        for (QChar c : Text) {
            if (c == QLatin1Char('\t')) {
                flush();
                element(W, "tab");
            } else if (c == QChar::LineSeparator) {
                flush();
                element(W, "br");
            } else if (c.unicode() >= 0x20 || c == QLatin1Char('\n')) {
                piece += c; // XML takes no other control characters
            }
        }
        flush();
        W.writeEndElement();
    }

    void pictureRun(QXmlStreamWriter &W, const QTextCharFormat &F)
    {
        const QTextImageFormat image = F.toImageFormat();
        const QImage picture = RichTextPictures::Image(FDoc, image.name());
        // A picture that cannot be loaded writes no run at all, and adds no media or relationship.
        if (picture.isNull()) return;
        FMedia.append(RichTextPictures::Png(picture));
        // n is the picture's 1-based number; it names the media file, the rIdImage relationship
        // and both drawing ids, so each picture in one Write gets its own.
        const int n = int(FMedia.size());
        const QString rel = QStringLiteral("rIdImage%1").arg(n);
        FRelationships.append({rel, QLatin1String(ImageType), QStringLiteral("media/image%1.png").arg(n), false});
        // The format's width and height win when positive, else the picture's own pixel size is
        // used; each is clamped to between 1 and MaxPixels before scaling by EmuPerPixel, so no
        // extent is zero.
        const double width = image.width() > 0 ? image.width() : picture.width();
        const double height = image.height() > 0 ? image.height() : picture.height();
        const QString cx = number(std::llround(qBound(1.0, width, MaxPixels) * EmuPerPixel));
        const QString cy = number(std::llround(qBound(1.0, height, MaxPixels) * EmuPerPixel));

        W.writeStartElement(QLatin1String(WordNs), QStringLiteral("r"));
        runProperties(W, F);
        W.writeStartElement(QLatin1String(WordNs), QStringLiteral("drawing"));
        W.writeStartElement(QLatin1String(DrawingNs), QStringLiteral("inline"));
        W.writeEmptyElement(QLatin1String(DrawingNs), QStringLiteral("extent"));
        W.writeAttribute(QStringLiteral("cx"), cx);
        W.writeAttribute(QStringLiteral("cy"), cy);
        W.writeEmptyElement(QLatin1String(DrawingNs), QStringLiteral("docPr"));
        W.writeAttribute(QStringLiteral("id"), number(n));
        W.writeAttribute(QStringLiteral("name"), QStringLiteral("Picture %1").arg(n));
        W.writeStartElement(QLatin1String(MainDrawingNs), QStringLiteral("graphic"));
        W.writeStartElement(QLatin1String(MainDrawingNs), QStringLiteral("graphicData"));
        W.writeAttribute(QStringLiteral("uri"), QLatin1String(PictureNs));
        W.writeStartElement(QLatin1String(PictureNs), QStringLiteral("pic"));
        W.writeStartElement(QLatin1String(PictureNs), QStringLiteral("nvPicPr"));
        W.writeEmptyElement(QLatin1String(PictureNs), QStringLiteral("cNvPr"));
        W.writeAttribute(QStringLiteral("id"), number(n));
        W.writeAttribute(QStringLiteral("name"), QStringLiteral("image%1.png").arg(n));
        W.writeEmptyElement(QLatin1String(PictureNs), QStringLiteral("cNvPicPr"));
        W.writeEndElement(); // nvPicPr
        W.writeStartElement(QLatin1String(PictureNs), QStringLiteral("blipFill"));
        W.writeEmptyElement(QLatin1String(MainDrawingNs), QStringLiteral("blip"));
        // The blip refers to the picture through the relationship id, not through the file name.
        W.writeAttribute(QLatin1String(RelationshipNs), QStringLiteral("embed"), rel);
        W.writeStartElement(QLatin1String(MainDrawingNs), QStringLiteral("stretch"));
        W.writeEmptyElement(QLatin1String(MainDrawingNs), QStringLiteral("fillRect"));
        W.writeEndElement(); // stretch
        W.writeEndElement(); // blipFill
        W.writeStartElement(QLatin1String(PictureNs), QStringLiteral("spPr"));
        W.writeStartElement(QLatin1String(MainDrawingNs), QStringLiteral("xfrm"));
        W.writeEmptyElement(QLatin1String(MainDrawingNs), QStringLiteral("off"));
        W.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
        W.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
        W.writeEmptyElement(QLatin1String(MainDrawingNs), QStringLiteral("ext"));
        W.writeAttribute(QStringLiteral("cx"), cx);
        W.writeAttribute(QStringLiteral("cy"), cy);
        W.writeEndElement(); // xfrm
        W.writeStartElement(QLatin1String(MainDrawingNs), QStringLiteral("prstGeom"));
        W.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
        W.writeEmptyElement(QLatin1String(MainDrawingNs), QStringLiteral("avLst"));
        W.writeEndElement(); // prstGeom
        W.writeEndElement(); // spPr
        W.writeEndElement(); // pic
        W.writeEndElement(); // graphicData
        W.writeEndElement(); // graphic
        W.writeEndElement(); // inline
        W.writeEndElement(); // drawing
        W.writeEndElement(); // r
    }

    // A paragraph's heading level, 1 to 6; 0 for none.
    int headingLevel(const QTextBlockFormat &F)
    {
        const int level = F.headingLevel();
        if (level < 1 || level > 6) return 0;
        // Recorded so that stylesXml writes a Heading style only for the levels the document uses;
        // this side effect is why the method is not const.
        FHeadingLevels.insert(level);
        return level;
    }

    // Writes one w:p: the paragraph properties first, then the block's runs grouped by link.
    void paragraph(QXmlStreamWriter &W, const QTextBlock &Block)
    {
        const QTextBlockFormat f = Block.blockFormat();
        const QTextList *list = Block.textList();
        W.writeStartElement(QLatin1String(WordNs), QStringLiteral("p"));
        W.writeStartElement(QLatin1String(WordNs), QStringLiteral("pPr"));
        if (const int level = headingLevel(f)) element(W, "pStyle", {{"val", QStringLiteral("Heading%1").arg(level)}});
        if (list) {
            W.writeStartElement(QLatin1String(WordNs), QStringLiteral("numPr"));
            element(W, "ilvl", {{"val", number(RichTextWalk::ListLevel(list->format()))}});
            // numId is the list's 1-based position in FLists, matching the num elements that
            // numberingXml writes.
            element(W, "numId", {{"val", number(FLists.indexOf(const_cast<QTextList *>(list)) + 1)}});
            W.writeEndElement();
        }
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            element(W, "shd",
                    {{"val", QStringLiteral("clear")},
                     {"color", QStringLiteral("auto")},
                     {"fill", hex(f.background().color())}});
        if (!f.tabPositions().isEmpty()) {
            W.writeStartElement(QLatin1String(WordNs), QStringLiteral("tabs"));
            for (const QTextOption::Tab &tab : f.tabPositions()) {
                // Delimiter tabs are written as decimal tabs; any other type falls back to left.
                const char *kind = tab.type == QTextOption::RightTab       ? "right"
                                   : tab.type == QTextOption::CenterTab    ? "center"
                                   : tab.type == QTextOption::DelimiterTab ? "decimal"
                                                                           : "left";
                element(W, "tab", {{"val", QLatin1String(kind)}, {"pos", number(PixelsToTwips(tab.position))}});
            }
            W.writeEndElement();
        }
        QString line, rule;
        switch (f.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // Proportional height is a percentage; with the auto rule w:line counts 240ths of a
            // line, so 150% gives 150 * 2.4 = 360.
            line = number(std::llround(f.lineHeight() * 2.4));
            rule = QStringLiteral("auto");
            break;
        case QTextBlockFormat::MinimumHeight:
            line = number(PixelsToTwips(f.lineHeight()));
            rule = QStringLiteral("atLeast");
            break;
        case QTextBlockFormat::FixedHeight:
            line = number(PixelsToTwips(f.lineHeight()));
            rule = QStringLiteral("exact");
            break;
        // Single height and other types write no line or lineRule, only before and after.
        default: break;
        }
        W.writeEmptyElement(QLatin1String(WordNs), QStringLiteral("spacing"));
        W.writeAttribute(QLatin1String(WordNs), QStringLiteral("before"), number(PixelsToTwips(f.topMargin())));
        W.writeAttribute(QLatin1String(WordNs), QStringLiteral("after"), number(PixelsToTwips(f.bottomMargin())));
        if (!line.isEmpty()) {
            W.writeAttribute(QLatin1String(WordNs), QStringLiteral("line"), line);
            W.writeAttribute(QLatin1String(WordNs), QStringLiteral("lineRule"), rule);
        }
        // Listed paragraphs take their left and hanging indents from their numbering level, so for
        // them only a right indent is written, and only when it is non-zero.
        if (!list) {
            W.writeEmptyElement(QLatin1String(WordNs), QStringLiteral("ind"));
            W.writeAttribute(QLatin1String(WordNs), QStringLiteral("left"), number(PixelsToTwips(f.leftMargin())));
            W.writeAttribute(QLatin1String(WordNs), QStringLiteral("right"), number(PixelsToTwips(f.rightMargin())));
            // A negative text indent is a hanging indent: -20 px is written as hanging with the
            // twips of 20 px.
            if (f.textIndent() >= 0)
                W.writeAttribute(QLatin1String(WordNs), QStringLiteral("firstLine"),
                                 number(PixelsToTwips(f.textIndent())));
            else
                W.writeAttribute(QLatin1String(WordNs), QStringLiteral("hanging"),
                                 number(PixelsToTwips(-f.textIndent())));
        } else if (f.rightMargin() != 0) {
            element(W, "ind", {{"right", number(PixelsToTwips(f.rightMargin()))}});
        }
        const char *jc = nullptr;
        switch (f.alignment() & Qt::AlignHorizontal_Mask) {
        case Qt::AlignRight: jc = "right"; break;
        case Qt::AlignHCenter: jc = "center"; break;
        case Qt::AlignJustify: jc = "both"; break;
        // Left and every other horizontal alignment write left.
        default: jc = "left"; break;
        }
        element(W, "jc", {{"val", QLatin1String(jc)}});
        // The block's char format goes inside pPr, as the run properties of the paragraph mark.
        runProperties(W, Block.charFormat());
        W.writeEndElement(); // pPr

        // Runs come grouped by link; a group with an empty Href is written as bare runs with no
        // hyperlink around them.
        for (const RichTextWalk::Link &link : RichTextWalk::Links(Block)) {
            const QString &href = link.Href;
            if (!href.isEmpty()) {
                W.writeStartElement(QLatin1String(WordNs), QStringLiteral("hyperlink"));
                // A '#' link points inside the document and becomes an anchor without its '#'. Any
                // other target gets an external relationship named from the current relationship
                // count, so each one is distinct.
                if (href.startsWith(QLatin1Char('#'))) {
                    W.writeAttribute(QLatin1String(WordNs), QStringLiteral("anchor"), href.mid(1));
                } else {
                    const QString rel = QStringLiteral("rIdLink%1").arg(FRelationships.size() + 1);
                    FRelationships.append({rel, QLatin1String(HyperlinkType), href, true});
                    W.writeAttribute(QLatin1String(RelationshipNs), QStringLiteral("id"), rel);
                }
            }
            for (const RichTextWalk::Run &run : link.Runs) {
                if (run.Format.isImageFormat())
                    pictureRun(W, run.Format);
                else
                    textRun(W, run.Text, run.Format);
            }
            if (!href.isEmpty()) W.writeEndElement();
        }
        W.writeEndElement(); // p
    }

    QByteArray documentXml()
    {
        QByteArray out;
        QXmlStreamWriter w(&out);
        w.writeStartDocument(QStringLiteral("1.0"), true);
        // Namespaces are written before the root element, so all five prefixes are declared on
        // w:document and can be used anywhere below it.
        w.writeNamespace(QLatin1String(WordNs), QStringLiteral("w"));
        w.writeNamespace(QLatin1String(RelationshipNs), QStringLiteral("r"));
        w.writeNamespace(QLatin1String(DrawingNs), QStringLiteral("wp"));
        w.writeNamespace(QLatin1String(MainDrawingNs), QStringLiteral("a"));
        w.writeNamespace(QLatin1String(PictureNs), QStringLiteral("pic"));
        w.writeStartElement(QLatin1String(WordNs), QStringLiteral("document"));
        w.writeStartElement(QLatin1String(WordNs), QStringLiteral("body"));
        // Every block of the document, in order, becomes one paragraph.
        for (QTextBlock b = FDoc->begin(); b.isValid(); b = b.next()) paragraph(w, b);
        w.writeEndElement();
        w.writeEndDocument();
        return out;
    }

    // Starts a part whose root is the w: element Root.
    static void startPart(QXmlStreamWriter &W, const char *Root)
    {
        W.writeStartDocument(QStringLiteral("1.0"), true);
        W.writeNamespace(QLatin1String(WordNs), QStringLiteral("w"));
        W.writeStartElement(QLatin1String(WordNs), QLatin1String(Root));
    }

    QByteArray stylesXml() const
    {
        QByteArray out;
        QXmlStreamWriter w(&out);
        startPart(w, "styles");
        // docDefaults carries the default font and size, written with Defaults set so that both
        // appear; runProperties compares every run against these same defaults.
        w.writeStartElement(QLatin1String(WordNs), QStringLiteral("docDefaults"));
        w.writeStartElement(QLatin1String(WordNs), QStringLiteral("rPrDefault"));
        runProperties(w, QTextCharFormat(), true);
        w.writeEndElement();
        w.writeEndElement();
        w.writeStartElement(QLatin1String(WordNs), QStringLiteral("style"));
        w.writeAttribute(QLatin1String(WordNs), QStringLiteral("type"), QStringLiteral("paragraph"));
        w.writeAttribute(QLatin1String(WordNs), QStringLiteral("default"), QStringLiteral("1"));
        w.writeAttribute(QLatin1String(WordNs), QStringLiteral("styleId"), QStringLiteral("Normal"));
        element(w, "name", {{"val", QStringLiteral("Normal")}});
        w.writeEndElement();
        // The heading styles the document uses: named as word processors name them, so
        // that they read these paragraphs as headings. Their look is the runs' own.
        for (int level = 1; level <= 6; ++level) {
            if (!FHeadingLevels.contains(level)) continue;
            w.writeStartElement(QLatin1String(WordNs), QStringLiteral("style"));
            w.writeAttribute(QLatin1String(WordNs), QStringLiteral("type"), QStringLiteral("paragraph"));
            w.writeAttribute(QLatin1String(WordNs), QStringLiteral("styleId"), QStringLiteral("Heading%1").arg(level));
            element(w, "name", {{"val", QStringLiteral("heading %1").arg(level)}});
            element(w, "basedOn", {{"val", QStringLiteral("Normal")}});
            element(w, "next", {{"val", QStringLiteral("Normal")}});
            w.writeEmptyElement(QLatin1String(WordNs), QStringLiteral("qFormat"));
            w.writeStartElement(QLatin1String(WordNs), QStringLiteral("pPr"));
            // outlineLvl is 0-based, so Heading1 gets 0 and Heading6 gets 5.
            element(w, "outlineLvl", {{"val", number(level - 1)}});
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndDocument();
        return out;
    }

    QByteArray numberingXml() const
    {
        QByteArray out;
        QXmlStreamWriter w(&out);
        startPart(w, "numbering");
        // One abstractNum per list with id i, then one num per list with id i+1 pointing back to
        // it; every abstractNum defines all nine levels from that list's single format.
        for (int i = 0; i < FLists.size(); ++i) {
            const QTextListFormat f = FLists.at(i)->format();
            w.writeStartElement(QLatin1String(WordNs), QStringLiteral("abstractNum"));
            w.writeAttribute(QLatin1String(WordNs), QStringLiteral("abstractNumId"), number(i));
            for (int level = 0; level < 9; ++level) {
                w.writeStartElement(QLatin1String(WordNs), QStringLiteral("lvl"));
                w.writeAttribute(QLatin1String(WordNs), QStringLiteral("ilvl"), number(level));
                element(w, "start", {{"val", number(RichTextWalk::ListStart(f))}});
                element(w, "numFmt", {{"val", QLatin1String(NumberFormatName(f.style()))}});
                // "%%1".arg(level + 1) gives %1 for level 0 and %3 for level 2: the placeholder
                // for that level's number, placed between the list's prefix and suffix.
                element(w, "lvlText",
                        {{"val", IsNumbered(f.style())
                                         ? f.numberPrefix() + QStringLiteral("%%1").arg(level + 1) + f.numberSuffix()
                                         : QString(QChar(0x2022))}});
                static const char *const jc[] = {"left", "right", "center"};
                element(w, "lvlJc", {{"val", QLatin1String(jc[RichTextWalk::ListMarkerAlignment(f)])}});
                w.writeStartElement(QLatin1String(WordNs), QStringLiteral("pPr"));
                const RichTextWalk::ListIndents indents = RichTextWalk::FirstLevelIndents(f);
                // Only the first level uses the list's own indents, and only when they are known.
                // Other levels, and level 0 without them, step 720 twips per level with a 360
                // hanging, so level 2 gets left 2160.
                if (level == 0 && indents.Known)
                    element(w, "ind",
                            {{"left", number(PixelsToTwips(indents.Left))},
                             {"hanging", number(PixelsToTwips(indents.Hanging))}});
                else
                    element(w, "ind", {{"left", number(720 * (level + 1))}, {"hanging", QStringLiteral("360")}});
                w.writeEndElement();
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        for (int i = 0; i < FLists.size(); ++i) {
            w.writeStartElement(QLatin1String(WordNs), QStringLiteral("num"));
            w.writeAttribute(QLatin1String(WordNs), QStringLiteral("numId"), number(i + 1));
            element(w, "abstractNumId", {{"val", number(i)}});
            w.writeEndElement();
        }
        w.writeEndDocument();
        return out;
    }

    // Not owned and only read.
    const QTextDocument *FDoc;
    QSet<int> FHeadingLevels; // filled while the document part is written
    // Lists in the order RichTextWalk::Lists gives them; index + 1 is each list's numId.
    QList<QTextList *> FLists;
    // Image and hyperlink relationships made while the document part is written, appended after
    // rId1 and rId2.
    QList<Relationship> FRelationships;
    // PNG bytes of each written picture, in order of appearance.
    QList<QByteArray> FMedia;
};
} // namespace

namespace DocxWriter {
// A fresh Writer per call, so state gathered for one document never carries into the next.
QByteArray Write(const QTextDocument *Document) { return Writer(Document).Write(); }
} // namespace DocxWriter
