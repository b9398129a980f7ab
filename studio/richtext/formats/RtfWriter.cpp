#include "richtext/formats/RtfWriter.h"

#include "richtext/RichTextLayout.h"
#include "richtext/formats/RichTextPictures.h"
#include "richtext/formats/RichTextUnits.h"
#include "richtext/formats/RichTextWalk.h"

#include <QColor>
#include <QStringEncoder>
#include <QTextDocument>
#include <QTextList>

using namespace RichTextUnits;

namespace {

// RTF's level number formats.
int NfcOfStyle(QTextListFormat::Style Style)
{
    // Any other style, bullets included, maps to 23, which listTables writes with a bullet level
    // text instead of a number.
    switch (Style) {
    case QTextListFormat::ListDecimal: return 0;
    case QTextListFormat::ListUpperRoman: return 1;
    case QTextListFormat::ListLowerRoman: return 2;
    case QTextListFormat::ListUpperAlpha: return 3;
    case QTextListFormat::ListLowerAlpha: return 4;
    default: return 23;
    }
}

// Write appends font 0 and colour 0 each time it runs, so an instance serves a single Write call;
// RtfWriter::Write builds a fresh one each time.
class Writer
{
public:
    explicit Writer(const QTextDocument *Document) : FDoc(Document) {}

    QByteArray Write()
    {
        // Font 0 is the document's default family, matching the \deff0 in the header.
        FFonts.append(RichTextWalk::FontFamily(FDoc, QTextCharFormat()));
        FColors.append(QColor()); // entry 0: the automatic colour
        FLists = RichTextWalk::Lists(FDoc);

        QByteArray body;
        // The body is built before the header because writing paragraphs is what fills FFonts and
        // FColors.
        for (QTextBlock b = FDoc->begin(); b.isValid(); b = b.next()) paragraph(body, b);

        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < FFonts.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " +
                   text(QString(FFonts.at(i)).remove(QLatin1Char(';'))) + ";}";
        out += "}\n{\\colortbl;";
        // Entry 0 is the empty entry already written by the ";" after \colortbl.
        for (int i = 1; i < FColors.size(); ++i) {
            const QColor &c = FColors.at(i);
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                   QByteArray::number(c.blue()) + ';';
        }
        out += "}\n";
        if (!FLists.isEmpty()) out += listTables();
        out += body;
        out += "}\n";
        return out;
    }

private:
    // Exact string comparison, so families that differ only in case get separate entries.
    int fontIndex(const QString &Family)
    {
        const int i = FFonts.indexOf(Family);
        if (i >= 0) return i;
        FFonts.append(Family);
        return FFonts.size() - 1;
    }
    int colorIndex(const QColor &Color)
    {
        // Matching goes by rgb(), which reports every colour as opaque, so colours that differ
        // only in alpha share the first entry seen.
        const QColor c = Color.toRgb();
        for (int i = 1; i < FColors.size(); ++i)
            if (FColors.at(i).rgb() == c.rgb()) return i;
        FColors.append(c);
        return FColors.size() - 1;
    }

    static QByteArray num(qint64 V) { return QByteArray::number(V); }

    // Text with RTF's escapes: ASCII as it is, the rest of Windows-1252 as \'hh, every
    // other character as \uN with "?" (\'3f) for readers without Unicode.
    QByteArray text(const QString &Text)
    {
        QStringEncoder &windows = FWindows;
        QByteArray out;
        out.reserve(Text.size());
        for (QChar c : Text) {
            const char16_t u = c.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                out += '\\';
                out += char(u);
            } else if (u == '\t') {
                out += "\\tab ";
            } else if (c == QChar::LineSeparator) {
                out += "\\line ";
            } else if (u == 0xA0) {
                out += "\\~";
            } else if (u >= 0x20 && u < 0x80) {
                out += char(u);
            } else if (u >= 0x80) {
                const QByteArray b =
                        windows.isValid() && !c.isSurrogate() ? windows.encode(QStringView(&c, 1)) : QByteArray();
                // A lone byte of at least 0x80 always gives two lowercase hex digits: 'é' (U+00E9)
                // encodes to 0xE9 and is written as \'e9.
                if (b.size() == 1 && b.at(0) != '?' && uchar(b.at(0)) >= 0x80)
                    out += "\\'" + QByteArray::number(uchar(b.at(0)), 16);
                else
                    out += "\\u" + num(qint16(u)) + "\\'3f";
            }
        }
        return out;
    }

    // Writes one \list per entry of FLists, numbered from 1, each with nine levels that share the
    // list's style, and an override table that maps \ls N to \listid N, the number paragraph()
    // writes.
    QByteArray listTables()
    {
        QByteArray out = "{\\*\\listtable";
        for (int i = 0; i < FLists.size(); ++i) {
            const QTextListFormat f = FLists.at(i)->format();
            const int nfc = NfcOfStyle(f.style());
            out += "{\\list\\listtemplateid" + num(i + 1) + "\\listhybrid";
            // RTF's marker alignments: 0 left, 1 centre, 2 right.
            static const int jc[] = {0, 2, 1};
            const QByteArray align = num(jc[RichTextWalk::ListMarkerAlignment(f)]);
            const RichTextWalk::ListIndents indents = RichTextWalk::FirstLevelIndents(f);
            for (int level = 0; level < 9; ++level) {
                out += "{\\listlevel\\levelnfc" + num(nfc) + "\\levelnfcn" + num(nfc) + "\\leveljc" + align +
                       "\\leveljcn" + align + "\\levelfollow0\\levelstartat" + num(RichTextWalk::ListStart(f));
                if (nfc == 23) {
                    // Level text one character long: U+2022 with '?' as the fallback, and no level
                    // numbers.
                    out += "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}";
                } else {
                    // The number between the list's own prefix and suffix.
                    const QString prefix = f.numberPrefix().left(100), suffix = f.numberSuffix().left(100);
                    // With prefix "(" and suffix ")" at level 0 this writes \'03(\'00) and
                    // \levelnumbers\'02, the 1-based position of the number placeholder \'00.
                    out += "{\\leveltext\\'" +
                           QByteArray::number(prefix.size() + 1 + suffix.size(), 16).rightJustified(2, '0') +
                           text(prefix) + "\\'0" + num(level) + text(suffix) + ";}{\\levelnumbers\\'" +
                           QByteArray::number(prefix.size() + 1, 16).rightJustified(2, '0') + ";}";
                }
                // Only level 0 uses the list's own indents; deeper levels get 720 twips per level
                // with a 360 hanging indent, so level 2 writes \li2160.
                if (level == 0 && indents.Known)
                    out += "\\fi" + num(-PixelsToTwips(indents.Hanging)) + "\\li" + num(PixelsToTwips(indents.Left)) +
                           "\\lin" + num(PixelsToTwips(indents.Left)) + '}';
                else
                    out += "\\fi-360\\li" + num(720 * (level + 1)) + "\\lin" + num(720 * (level + 1)) + '}';
            }
            out += "{\\listname ;}\\listid" + num(i + 1) + '}';
        }
        out += "}\n{\\*\\listoverridetable";
        for (int i = 0; i < FLists.size(); ++i)
            out += "{\\listoverride\\listid" + num(i + 1) + "\\listoverridecount0\\ls" + num(i + 1) + '}';
        out += "}\n";
        return out;
    }

    // Always writes \f and \fs, so each run names its font and size outright; the trailing space
    // ends the last control word before the text.
    QByteArray characterProperties(const QTextCharFormat &F)
    {
        // Every run is a group of its own, so it starts from the plain character state;
        // "\\plain" is not written, as some readers (pandoc) let it end paragraph
        // properties too (headings, lists).
        QByteArray out = "\\f" + num(fontIndex(RichTextWalk::FontFamily(FDoc, F)));
        const double points = RichTextWalk::FontPointSize(FDoc, F);
        out += "\\fs" + num(PointsToHalfPoints(points));
        if (F.fontWeight() >= QFont::DemiBold) out += "\\b";
        if (F.fontItalic()) out += "\\i";
        if (F.fontUnderline()) out += "\\ul";
        if (F.fontStrikeOut()) out += "\\strike";
        if (F.verticalAlignment() == QTextCharFormat::AlignSubScript)
            out += "\\sub";
        else if (F.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            out += "\\super";
        if (F.hasProperty(QTextFormat::TextBaselineOffset) && F.baselineOffset() != 0) {
            const qint64 halfPoints = std::llround(F.baselineOffset() / 100.0 * points * 2);
            out += halfPoints > 0 ? "\\up" + num(halfPoints) : "\\dn" + num(-halfPoints);
        }
        if (F.hasProperty(QTextFormat::ForegroundBrush) && F.foreground().style() != Qt::NoBrush)
            out += "\\cf" + num(colorIndex(F.foreground().color()));
        if (F.hasProperty(QTextFormat::BackgroundBrush) && F.background().style() != Qt::NoBrush) {
            // Shading takes any colour, highlighting only a word processor's few.
            const QByteArray index = num(colorIndex(F.background().color()));
            out += "\\chshdng0\\chcbpat" + index + "\\highlight" + index;
        }
        out += ' ';
        return out;
    }

    // Every picture is written as PNG whatever its source; when the image cannot be found it
    // yields nothing and the picture is left out.
    QByteArray picture(const QTextCharFormat &F)
    {
        const QTextImageFormat image = F.toImageFormat();
        const QImage picture = RichTextPictures::Image(FDoc, image.name());
        if (picture.isNull()) return QByteArray();
        // A width or height of 0 or less in the format falls back to the image's own pixel size.
        const double width = image.width() > 0 ? image.width() : picture.width();
        const double height = image.height() > 0 ? image.height() : picture.height();
        QByteArray out = "{\\pict\\pngblip\\picw" + num(picture.width()) + "\\pich" + num(picture.height()) +
                         "\\picwgoal" + num(PixelsToTwips(width)) + "\\pichgoal" + num(PixelsToTwips(height)) + '\n';
        const QByteArray hex = RichTextPictures::Png(picture).toHex();
        // The hex dump is split into lines of 128 characters.
        for (qsizetype i = 0; i < hex.size(); i += 128) out += hex.mid(i, 128) + '\n';
        out += '}';
        return out;
    }

    void paragraph(QByteArray &Out, const QTextBlock &Block)
    {
        const QTextBlockFormat f = Block.blockFormat();
        // Paragraph properties are not kept in groups, so \pard stops the previous paragraph's
        // settings carrying over.
        Out += "\\pard";
        switch (f.alignment() & Qt::AlignHorizontal_Mask) {
        case Qt::AlignRight: Out += "\\qr"; break;
        case Qt::AlignHCenter: Out += "\\qc"; break;
        case Qt::AlignJustify: Out += "\\qj"; break;
        default: Out += "\\ql"; break;
        }
        // Heading levels 1 to 6 become outline levels 0 to 5; other levels write nothing.
        if (f.headingLevel() >= 1 && f.headingLevel() <= 6) Out += "\\outlinelevel" + num(f.headingLevel() - 1);
        const QTextList *list = Block.textList();
        if (list) {
            const int level = RichTextWalk::ListLevel(list->format());
            // A list paragraph takes its indent from the list format, not from the block's margin
            // and text indent, which are then not written; \ls is the list's position in FLists
            // plus one.
            const double indent = list->format().indent() * FDoc->indentWidth();
            Out += "\\fi-360\\li" + num(PixelsToTwips(indent)) + "\\ls" +
                   num(FLists.indexOf(const_cast<QTextList *>(list)) + 1) + "\\ilvl" + num(level);
        } else {
            if (f.leftMargin() != 0) Out += "\\li" + num(PixelsToTwips(f.leftMargin()));
            if (f.textIndent() != 0) Out += "\\fi" + num(PixelsToTwips(f.textIndent()));
        }
        if (f.rightMargin() != 0) Out += "\\ri" + num(PixelsToTwips(f.rightMargin()));
        if (f.topMargin() != 0) Out += "\\sb" + num(PixelsToTwips(f.topMargin()));
        if (f.bottomMargin() != 0) Out += "\\sa" + num(PixelsToTwips(f.bottomMargin()));
        switch (f.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // The percentage becomes twips on a 240 base: 100% gives \sl240\slmult1, 150% gives
            // \sl360\slmult1.
            Out += "\\sl" + num(std::llround(f.lineHeight() * 2.4)) + "\\slmult1";
            break;
        case QTextBlockFormat::MinimumHeight: Out += "\\sl" + num(PixelsToTwips(f.lineHeight())) + "\\slmult0"; break;
        // A negative \sl marks an exact height, unlike MinimumHeight's positive value.
        case QTextBlockFormat::FixedHeight: Out += "\\sl-" + num(PixelsToTwips(f.lineHeight())) + "\\slmult0"; break;
        default: break;
        }
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            Out += "\\cbpat" + num(colorIndex(f.background().color()));
        // Left tabs write only \tx; the other kinds put their type word first.
        for (const QTextOption::Tab &tab : f.tabPositions()) {
            if (tab.type == QTextOption::RightTab)
                Out += "\\tqr";
            else if (tab.type == QTextOption::CenterTab)
                Out += "\\tqc";
            else if (tab.type == QTextOption::DelimiterTab)
                Out += "\\tqdec";
            Out += "\\tx" + num(PixelsToTwips(tab.position));
        }
        Out += ' ';
        if (list) {
            // The marker as it is drawn: the list's own marker text and first number.
            const QString marker = RichTextLayout::ListMarkerOf(Block).Text;
            Out += "{\\listtext" + characterProperties(Block.charFormat()) + text(marker) + "\\tab}";
        }

        // Runs come grouped by link; a group with an empty Href is written as plain runs without a
        // field.
        for (const RichTextWalk::Link &link : RichTextWalk::Links(Block)) {
            if (!link.Href.isEmpty()) {
                // Field arguments escape quotes and backslashes with a backslash.
                QString target = link.Href;
                // Backslashes are doubled before quotes are escaped, so the backslashes added for
                // quotes are not doubled again: a"b becomes a\"b, and text() then escapes each
                // backslash for RTF.
                target.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
                Out += "{\\field{\\*\\fldinst{HYPERLINK \"" + text(target) + "\"}}{\\fldrslt";
            }
            for (const RichTextWalk::Run &run : link.Runs) {
                if (run.Format.isImageFormat())
                    Out += picture(run.Format);
                else
                    Out += '{' + characterProperties(run.Format) + text(run.Text) + '}';
            }
            if (!link.Href.isEmpty()) Out += "}}";
        }
        // The paragraph mark carries the block's character format, so even an empty paragraph
        // keeps its font and size.
        Out += '{' + characterProperties(Block.charFormat()) + "\\par}\n";
    }

    const QTextDocument *FDoc;
    QStringList FFonts;
    QList<QColor> FColors;
    QList<QTextList *> FLists;
    // Stateless, so each single-character encode in text() is independent of the ones before it.
    QStringEncoder FWindows{"windows-1252", QStringConverter::Flag::Stateless};
};
} // namespace

namespace RtfWriter {
QByteArray Write(const QTextDocument *Document) { return Writer(Document).Write(); }
} // namespace RtfWriter
