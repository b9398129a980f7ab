/*
 * MakeDocx seeds one TGenerator, whose Make first renders the photographs, then appends sections
 * to one body buffer and zips the whole package, repeating with a larger estimated section count
 * until the archive reaches the requested size. Each section helper writes XML straight into that
 * buffer and adds to m_stats, drawing every choice from m_random, so text and structure follow the
 * seed. The count of sections written, m_sections, is state shared by section() and numbering():
 * numbering() declares one numbering per even section from it, so the package is zipped only after
 * the body it describes is complete. The relationship ids used in runs and pictures (rIdL, rIdP)
 * are the ones zip() declares.
 */
#pragma once
// A DOCX file as a word processor writes a long real document: headings, body
// paragraphs of mixed runs (fonts, sizes, colours, character styles, links), bulleted
// lists that all share one numbering (as Word gives every bulleted list of a document
// the same one), numbered lists of their own with start numbers, tables and pictures
// (distinct photographs, some shown more than once). The XML is written by hand, as
// Word writes it, so that the reader sees what it sees in real files.

#include "richtext/formats/ZipArchive.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QRandomGenerator>
#include <QString>

namespace BenchDocx {

// Tallies of what Make wrote; Paragraphs counts every w:p, including table cells, list items and
// picture paragraphs, while ListItems counts bulleted and numbered items together.
struct TDocxStats
{
    int Paragraphs = 0, ListItems = 0, Tables = 0, Pictures = 0;
};

namespace detail {
// Namespace declarations put on the root element of the document, styles and numbering parts
// alike.
constexpr const char *WordNsDecl =
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";
// Hyperlink relationships rIdL0 to rIdL199, which zip declares and runs pick from at random.
constexpr int LinkTargets = 200;
// Upper bound on the photographs embedded; Make lowers it for small files.
constexpr int DistinctPictures = 60;

// Its section count and statistics are never reset, so a second Make on the same instance would
// continue the first document.
class TGenerator
{
public:
    // The seed fixes every word, run format, list length and layout choice; photo pixels come from
    // the global generator instead.
    explicit TGenerator(quint32 Seed) : m_random(Seed) {}

    // Grows the document by sections until the zipped file has at least Bytes.
    QByteArray Make(qsizetype Bytes, TDocxStats *Stats)
    {
        // Photographs take about a sixth of a long document's file; a short one has fewer.
        m_distinctPictures = int(qBound<qsizetype>(1, Bytes / (170 * 1024), qsizetype(DistinctPictures)));
        // Worked: Bytes of 5 MiB gives 5242880 / 174080 = 30 pictures; 20 MiB would give 120,
        // capped at 60; under 170 KiB gives 1. The photographs are made once, before the loop, so
        // every zip attempt embeds the same bytes.
        QList<QByteArray> media;
        for (int i = 0; i < m_distinctPictures; ++i) media.append(photo());
        // The body only grows across attempts: sections already written stay, and each round
        // appends more.
        QByteArray body;
        // First guess of the section count; later guesses scale from measured sizes.
        int sections = 400;
        for (;;) {
            while (m_sections < sections) section(body);
            // Each attempt rebuilds the whole package, including numbering for the sections
            // written so far, and compresses it afresh.
            const QByteArray file = zip(body, media);
            // Stats are copied only on success, as totals for the body actually returned.
            if (file.size() >= Bytes) {
                if (Stats) *Stats = m_stats;
                return file;
            }
            // Scales the written count by the missing ratio: 400 sections zipping to 2,000,000
            // bytes for a 5,000,000 target gives 400 * 5000000 / 2000000 + 10 = 1010. As
            // file.size() is below Bytes here, the estimate is at least m_sections + 10, so each
            // round adds sections; qMax guards a zero size.
            sections = int(qint64(m_sections) * Bytes / qMax<qsizetype>(file.size(), 1)) + 10;
        }
    }

private:
    // Returns one 200 by 150 PNG of random pixels drawn from the process-wide generator, so the
    // image bytes differ between runs even with the same seed.
    static QByteArray photo()
    {
        // Noise compresses as badly as a photograph does.
        QImage image(200, 150, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) line[x] = QRandomGenerator::global()->generate();
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }

    // Count words from the fixed list, chosen by the seeded generator and joined by single spaces;
    // a Count of zero gives an empty array.
    QByteArray words(int Count)
    {
        static const char *const list[] = {"tour",     "window",   "guide",   "button",  "click",   "next",
                                           "rich",     "text",     "format",  "picture", "speech",  "balloon",
                                           "target",   "scenario", "the",     "of",      "a",       "and",
                                           "settings", "project",  "publish", "player",  "tooltip", "screen"};
        QByteArray s;
        for (int w = 0; w < Count; ++w) {
            if (w) s += ' ';
            s += list[m_random.bounded(int(std::size(list)))];
        }
        return s;
    }

    // Runs of one to six words, each with the properties Word gives edited text.
    void runs(QByteArray &Out, int Words)
    {
        // Each pass consumes one to six words until Words is spent; a Words of zero or less writes
        // nothing.
        while (Words > 0) {
            const int n = qMin(Words, 1 + int(m_random.bounded(6)));
            Words -= n;
            // Every run but the last ends in a space, so neighbouring runs read as separate words;
            // xml:space preserve keeps that space.
            const QByteArray text = words(n) + (Words > 0 ? " " : "");
            // Ten equal cases: one in ten is a hyperlink, five carry formatting, and four (6 to 9)
            // are plain runs with only revision ids.
            switch (m_random.bounded(10)) {
            case 0:
                // The link id, rIdL0 to rIdL199, always names a relationship that zip declares.
                Out += "<w:hyperlink r:id=\"rIdL" + QByteArray::number(m_random.bounded(LinkTargets)) +
                       "\" w:history=\"1\"><w:r><w:rPr><w:rStyle w:val=\"Hyperlink\"/></w:rPr><w:t "
                       "xml:space=\"preserve\">" +
                       text + "</w:t></w:r></w:hyperlink>";
                // The hyperlink already holds its complete run, so the shared text and closing
                // below are skipped.
                continue;
            case 1: Out += "<w:r w:rsidR=\"00A1B2C3\"><w:rPr><w:b/><w:bCs/></w:rPr>"; break;
            case 2: Out += "<w:r w:rsidR=\"00A1B2C3\"><w:rPr><w:i/><w:iCs/></w:rPr>"; break;
            case 3:
                // Colour as six upper-case hex digits: bounded gives 0 to 0xFFFFFE, and e.g. 0xa3f
                // becomes 000A3F after padding and upper-casing.
                Out += "<w:r><w:rPr><w:color w:val=\"" +
                       QByteArray::number(m_random.bounded(0xFFFFFF), 16).rightJustified(6, '0').toUpper() +
                       "\"/></w:rPr>";
                break;
            case 4:
                // Even sizes from 18 to 32 in w:sz's half-points.
                Out += "<w:r><w:rPr><w:rFonts w:ascii=\"Cambria\" w:hAnsi=\"Cambria\"/><w:sz w:val=\"" +
                       QByteArray::number(18 + 2 * m_random.bounded(8)) + "\"/></w:rPr>";
                break;
            case 5: Out += "<w:r><w:rPr><w:rStyle w:val=\"Strong\"/></w:rPr>"; break;
            default: Out += "<w:r w:rsidR=\"00A1B2C3\" w:rsidRPr=\"00D4E5F6\">"; break;
            }
            // Closes whichever run the switch opened.
            Out += "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
        }
    }

    // Writes one w:p; an empty Properties leaves out the w:pPr element entirely. Counts towards
    // Paragraphs wherever it is called from, table cells included.
    void paragraph(QByteArray &Out, const QByteArray &Properties, int Words)
    {
        Out += "<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\">";
        if (!Properties.isEmpty()) Out += "<w:pPr>" + Properties + "</w:pPr>";
        runs(Out, Words);
        Out += "</w:p>";
        ++m_stats.Paragraphs;
    }

    // Paragraph properties for a list item: the ListParagraph style and a numbering reference;
    // Level is 0 or 1, the two levels numbering() defines.
    static QByteArray listItem(int NumId, int Level)
    {
        return "<w:pStyle w:val=\"ListParagraph\"/><w:numPr><w:ilvl w:val=\"" + QByteArray::number(Level) +
               "\"/><w:numId w:val=\"" + QByteArray::number(NumId) + "\"/></w:numPr>";
    }

    // A table of 3 to 6 rows by 4 fixed-width columns; each cell holds one paragraph of 2 to 8
    // words, centred in the header row.
    void table(QByteArray &Out)
    {
        const int rows = 3 + int(m_random.bounded(4)), columns = 4;
        Out += "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"0\" w:type=\"auto\"/>"
               "<w:tblLook w:val=\"04A0\"/></w:tblPr><w:tblGrid>";
        for (int c = 0; c < columns; ++c) Out += "<w:gridCol w:w=\"2254\"/>";
        Out += "</w:tblGrid>";
        for (int r = 0; r < rows; ++r) {
            Out += "<w:tr>";
            for (int c = 0; c < columns; ++c) {
                Out += "<w:tc><w:tcPr><w:tcW w:w=\"2254\" w:type=\"dxa\"/></w:tcPr>";
                paragraph(Out, r == 0 ? "<w:jc w:val=\"center\"/>" : QByteArray(), 2 + int(m_random.bounded(7)));
                Out += "</w:tc>";
            }
            Out += "</w:tr>";
        }
        Out += "</w:tbl>";
        ++m_stats.Tables;
    }

    void picture(QByteArray &Out)
    {
        // docPr ids run 1, 2, 3 with the picture count, so each drawing's id differs, while the
        // image is picked at random from the distinct photographs, so one photo can appear several
        // times.
        const int id = ++m_stats.Pictures;
        // rIdP ids 0 to m_distinctPictures - 1 match the image relationships zip writes from the
        // media list.
        const QByteArray rel = "rIdP" + QByteArray::number(m_random.bounded(m_distinctPictures));
        Out += "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" "
               "distL=\"0\" distR=\"0\"><wp:extent cx=\"1905000\" cy=\"1428750\"/><wp:docPr id=\"" +
               QByteArray::number(id) + "\" name=\"Picture " + QByteArray::number(id) +
               "\"/><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
               "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"photo.png\"/><pic:cNvPicPr/></pic:nvPicPr>"
               "<pic:blipFill><a:blip r:embed=\"" +
               rel +
               "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
               "<a:ext cx=\"1905000\" cy=\"1428750\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
               "</pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
        // A picture sits in its own paragraph, so it counts there too.
        ++m_stats.Paragraphs;
    }

    // One heading, body text and a bulleted list, then by section index a numbered list (even), a
    // table (multiple of 3) and a picture (odd); e.g. section 6 gets all but the picture, section
    // 3 a table and a picture.
    void section(QByteArray &Out)
    {
        const int s = m_sections++;
        // Every tenth section, starting at 0, opens with Heading1; the rest with Heading2.
        paragraph(Out, s % 10 == 0 ? "<w:pStyle w:val=\"Heading1\"/>" : "<w:pStyle w:val=\"Heading2\"/>",
                  3 + int(m_random.bounded(5)));
        // Two to five body paragraphs of 30 to 89 words; the third, when present, is justified.
        for (int p = 0, n = 2 + int(m_random.bounded(4)); p < n; ++p)
            paragraph(Out, p % 3 == 2 ? "<w:jc w:val=\"both\"/>" : QByteArray(), 30 + int(m_random.bounded(60)));
        // Every bulleted list of the document shares numbering 1.
        for (int i = 0, n = 3 + int(m_random.bounded(10)); i < n; ++i) {
            // The first item is always level 0; later ones drop to level 1 one time in four.
            paragraph(Out, listItem(1, i > 0 && m_random.bounded(4) == 0 ? 1 : 0), 5 + int(m_random.bounded(20)));
            ++m_stats.ListItems;
        }
        if (s % 2 == 0) {
            // A numbered list of its own (Word restarts one with a new numbering).
            const int numId = 2 + s / 2;
            for (int i = 0, n = 3 + int(m_random.bounded(6)); i < n; ++i) {
                paragraph(Out, listItem(numId, 0), 5 + int(m_random.bounded(20)));
                ++m_stats.ListItems;
            }
        }
        if (s % 3 == 0) table(Out);
        if (s % 2 == 1) picture(Out);
    }

    // Built from m_sections at zip time, so it declares exactly the numbering ids the written even
    // sections used.
    QByteArray numbering() const
    {
        QByteArray x = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:numbering ") +
                       WordNsDecl + ">";
        // One list level starting at 1, indented 720 per level depth with a 360 hanging indent;
        // e.g. level 1 gets a left indent of 1440.
        const auto level = [](int Level, const char *Format, const char *Text) {
            return "<w:lvl w:ilvl=\"" + QByteArray::number(Level) + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" +
                   Format + "\"/><w:lvlText w:val=\"" + Text + "\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"" +
                   QByteArray::number(720 * (Level + 1)) + "\" w:hanging=\"360\"/></w:pPr></w:lvl>";
        };
        // Abstract list 0 holds the bullet levels, behind numbering 1.
        x += "<w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType w:val=\"hybridMultilevel\"/>" +
             level(0, "bullet", "\xEF\x82\xB7") + level(1, "bullet", "o") + "</w:abstractNum>";
        // Abstract list 1 is decimal at level 0 and lower-case letters at level 1, behind every
        // numbered list.
        x += "<w:abstractNum w:abstractNumId=\"1\"><w:multiLevelType w:val=\"hybridMultilevel\"/>" +
             level(0, "decimal", "%1.") + level(1, "lowerLetter", "%2.") + "</w:abstractNum>";
        x += "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>";
        // Ids 2 to 1 + (m_sections + 1) / 2: for 5 sections, even sections 0, 2 and 4 need ids 2
        // to 4, and (5 + 1) / 2 = 3 ids are written. Each restarts at 1, except ids divisible by
        // 5, which start at 5.
        for (int n = 2; n < 2 + (m_sections + 1) / 2; ++n)
            x += "<w:num w:numId=\"" + QByteArray::number(n) +
                 "\"><w:abstractNumId w:val=\"1\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"" +
                 QByteArray::number(n % 5 == 0 ? 5 : 1) + "\"/></w:lvlOverride></w:num>";
        return x + "</w:numbering>";
    }

    // Defines every style id the body refers to: Heading1, Heading2, ListParagraph, Hyperlink,
    // Strong and TableGrid, over a Normal default.
    static QByteArray styles()
    {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:styles ") + WordNsDecl +
               "><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\"/>"
               "<w:sz w:val=\"22\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"160\" "
               "w:line=\"259\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
               "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
               "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
               "<w:basedOn w:val=\"Normal\"/><w:pPr><w:spacing w:before=\"240\"/><w:outlineLvl w:val=\"0\"/></w:pPr>"
               "<w:rPr><w:b/><w:color w:val=\"2F5496\"/><w:sz w:val=\"32\"/></w:rPr></w:style>"
               "<w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:name w:val=\"heading 2\"/>"
               "<w:basedOn w:val=\"Normal\"/><w:pPr><w:spacing w:before=\"40\"/><w:outlineLvl w:val=\"1\"/></w:pPr>"
               "<w:rPr><w:color w:val=\"2F5496\"/><w:sz w:val=\"26\"/></w:rPr></w:style>"
               "<w:style w:type=\"paragraph\" w:styleId=\"ListParagraph\"><w:name w:val=\"List Paragraph\"/>"
               "<w:basedOn w:val=\"Normal\"/><w:pPr><w:ind w:left=\"720\"/><w:contextualSpacing/></w:pPr></w:style>"
               "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
               "<w:name w:val=\"Default Paragraph Font\"/></w:style>"
               "<w:style w:type=\"character\" w:styleId=\"Hyperlink\"><w:name w:val=\"Hyperlink\"/>"
               "<w:rPr><w:color w:val=\"0563C1\"/><w:u w:val=\"single\"/></w:rPr></w:style>"
               "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:name w:val=\"Strong\"/>"
               "<w:rPr><w:b/><w:bCs/></w:rPr></w:style>"
               "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/></w:style>"
               "</w:styles>";
    }

    // Writes the package parts: content types, package rels, body, styles, numbering, document
    // rels, media. Ids in rels are the ones the body uses: rId1 styles, rId2 numbering, rIdL for
    // links, rIdP for images.
    QByteArray zip(const QByteArray &Body, const QList<QByteArray> &Media) const
    {
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
        QByteArray rels = head + "<Relationships "
                                 "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                 "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                 "2006/relationships/styles\" Target=\"styles.xml\"/>"
                                 "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                 "2006/relationships/numbering\" Target=\"numbering.xml\"/>";
        // All link targets are declared whether or not a run uses them.
        for (int i = 0; i < LinkTargets; ++i)
            rels += "<Relationship Id=\"rIdL" + QByteArray::number(i) +
                    "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
                    "Target=\"https://example.com/guide/" +
                    QByteArray::number(i) + "\" TargetMode=\"External\"/>";
        // rIdP i targets image i + 1, the same numbering the media files below get.
        for (int i = 0; i < Media.size(); ++i)
            rels += "<Relationship Id=\"rIdP" + QByteArray::number(i) +
                    "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                    "Target=\"media/image" +
                    QByteArray::number(i + 1) + ".png\"/>";
        rels += "</Relationships>";
        TZipWriter z;
        // png needs its own Default content type for the media parts.
        z.Add(QStringLiteral("[Content_Types].xml"),
              head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                     "<Default Extension=\"rels\" ContentType=\"application/"
                     "vnd.openxmlformats-package.relationships+xml\"/>"
                     "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                     "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                     "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                     "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");
        z.Add(QStringLiteral("_rels/.rels"),
              head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                     "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
        // The body is closed with a fixed page-size section.
        z.Add(QStringLiteral("word/document.xml"), head + "<w:document " + WordNsDecl + "><w:body>" + Body +
                                                           "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                                                           "</w:sectPr></w:body></w:document>");
        z.Add(QStringLiteral("word/styles.xml"), styles());
        z.Add(QStringLiteral("word/numbering.xml"), numbering());
        z.Add(QStringLiteral("word/_rels/document.xml.rels"), rels);
        for (int i = 0; i < Media.size(); ++i) z.Add(QStringLiteral("word/media/image%1.png").arg(i + 1), Media.at(i));
        // Returns the archive bytes whose size Make compares with its target.
        return z.Finish();
    }

    // Drives all content choices; photo does not use it.
    QRandomGenerator m_random;
    // Sections written so far; numbering() and the resize estimate in Make read it.
    int m_sections = 0;
    // Overwritten at the start of Make; also bounds the picture relationships picture() picks.
    int m_distinctPictures = DistinctPictures;
    TDocxStats m_stats;
};
} // namespace detail

// A DOCX file of at least Bytes, the same for the same Seed but for its pictures' pixels.
inline QByteArray MakeDocx(qsizetype Bytes, TDocxStats *Stats = nullptr, quint32 Seed = 7)
{
    // A temporary generator, so every call starts from zero sections and empty stats.
    return detail::TGenerator(Seed).Make(Bytes, Stats);
}
} // namespace BenchDocx
