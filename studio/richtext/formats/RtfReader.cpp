/*
 * Parses RTF bytes into a TRichTextDocument in one forward pass. Reader keeps a stack of State,
 * one per open brace, holding the destination, character format, code page and paragraph
 * properties; '{' pushes a copy of the top and '}' pops it. Plain bytes gather in FBytes and are
 * decoded in the current code page only when text is flushed. Flushing happens before group
 * changes and before words that change destination or format, so each run keeps the format it was
 * read under. Font, colour and list tables fill Reader's fields that later words and endParagraph
 * look up. Finished paragraphs go to TRichTextBuilder and pictures to TRichTextPictureSink.
 */
#include "richtext/formats/RtfReader.h"

#include "richtext/formats/HyperlinkField.h"
#include "richtext/formats/RichTextBuilder.h"
#include "richtext/formats/RichTextPictures.h"
#include "richtext/formats/RichTextUnits.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMap>
#include <QStringDecoder>
#include <QTextOption>
#include <map>
#include <memory>

using namespace RichTextUnits;

namespace {

// A group keeps its parent's destination until a destination word in it changes it, and the change
// ends when the group closes.
enum class Dest
{
    Text, // the document's text (also a field's result)
    Skip, // a destination whose content is not shown
    FontTable,
    ColorTable,
    ListTable,
    ListOverrideTable,
    LegacyList, // \pn: the older way of numbering a paragraph
    Picture,
    FieldInstruction,
};

// Numbers for the control words Words() knows. Several spellings may share one number, and WNone
// stands for any word not in the table, which handleWord then ignores.
enum Word : int
{
    WNone,
    // destinations
    WFontTbl,
    WColorTbl,
    WListTable,
    WListOverrideTable,
    WPict,
    WField,
    WFldInst,
    WFldRslt,
    WListText,
    WPnText,
    WPn,
    WShpPict,
    WShpRslt,
    WSkipDest,
    // document
    WAnsiCpg,
    WMac,
    WPc,
    WPca,
    WDeff,
    WUc,
    WU,
    // tables
    WF,
    WFCharset,
    WRed,
    WGreen,
    WBlue,
    WList,
    WListLevel,
    WLevelNfc,
    WLevelStartAt,
    WListId,
    WListOverride,
    WLs,
    // characters
    WPlain,
    WB,
    WI,
    WUl,
    WUlNone,
    WStrike,
    WStrikeD,
    WSub,
    WSuper,
    WNoSuperSub,
    WUp,
    WDn,
    WFs,
    WCf,
    WHighlight,
    WChCbPat,
    WCb,
    WV,
    // paragraphs
    WPard,
    WQl,
    WQr,
    WQc,
    WQj,
    WLi,
    WRi,
    WFi,
    WOutlineLevel,
    WSb,
    WSa,
    WSl,
    WSlMult,
    WTx,
    WTqr,
    WTqc,
    WTqDec,
    WIlvl,
    WCbPat,
    // legacy lists
    WPnLvlBlt,
    WPnLvlBody,
    WPnLvl,
    WPnDec,
    WPnUcLtr,
    WPnLcLtr,
    WPnUcRm,
    WPnLcRm,
    WPnStart,
    // special characters
    WPar,
    WSect,
    WPage,
    WRow,
    WLine,
    WTab,
    WCell,
    WEmDash,
    WEnDash,
    WBullet,
    WLQuote,
    WRQuote,
    WLdblQuote,
    WRdblQuote,
    WEmSpace,
    WEnSpace,
    // pictures
    WPngBlip,
    WJpegBlip,
    WOtherBlip,
    WPicWGoal,
    WPicHGoal,
    WPicScaleX,
    WPicScaleY,
    WBin,
};

// The table is built once, on the first call, by the static's initialiser and then only read.
// Aliases map to one number; for example, every underline variant becomes a plain underline.
const QHash<QByteArray, int> &Words()
{
    static const QHash<QByteArray, int> words = [] {
        QHash<QByteArray, int> w;
        const struct
        {
            const char *Name;
            int Value;
        } table[] = {
                {"fonttbl", WFontTbl},
                {"colortbl", WColorTbl},
                {"listtable", WListTable},
                {"listoverridetable", WListOverrideTable},
                {"pict", WPict},
                {"field", WField},
                {"fldinst", WFldInst},
                {"fldrslt", WFldRslt},
                {"listtext", WListText},
                {"pntext", WPnText},
                {"pn", WPn},
                {"shppict", WShpPict},
                {"shprslt", WShpRslt},
                {"stylesheet", WSkipDest},
                {"info", WSkipDest},
                {"header", WSkipDest},
                {"headerl", WSkipDest},
                {"headerr", WSkipDest},
                {"headerf", WSkipDest},
                {"footer", WSkipDest},
                {"footerl", WSkipDest},
                {"footerr", WSkipDest},
                {"footerf", WSkipDest},
                {"footnote", WSkipDest},
                {"annotation", WSkipDest},
                {"nonshppict", WSkipDest},
                {"xe", WSkipDest},
                {"tc", WSkipDest},
                {"txe", WSkipDest},
                {"rxe", WSkipDest},
                {"do", WSkipDest},
                {"leveltext", WSkipDest},
                {"levelnumbers", WSkipDest},
                {"listname", WSkipDest},
                {"pntxta", WSkipDest},
                {"pntxtb", WSkipDest},
                {"objdata", WSkipDest},
                {"objclass", WSkipDest},
                {"shpinst", WSkipDest},
                {"ftnsep", WSkipDest},
                {"ftnsepc", WSkipDest},
                {"aftnsep", WSkipDest},
                {"aftnsepc", WSkipDest},
                {"revtbl", WSkipDest},
                {"ansicpg", WAnsiCpg},
                {"mac", WMac},
                {"pc", WPc},
                {"pca", WPca},
                {"deff", WDeff},
                {"uc", WUc},
                {"u", WU},
                {"f", WF},
                {"fcharset", WFCharset},
                {"red", WRed},
                {"green", WGreen},
                {"blue", WBlue},
                {"list", WList},
                {"listlevel", WListLevel},
                {"levelnfc", WLevelNfc},
                {"levelnfcn", WLevelNfc},
                {"levelstartat", WLevelStartAt},
                {"listid", WListId},
                {"listoverride", WListOverride},
                {"ls", WLs},
                {"plain", WPlain},
                {"b", WB},
                {"i", WI},
                {"ul", WUl},
                {"uld", WUl},
                {"uldb", WUl},
                {"uldash", WUl},
                {"uldashd", WUl},
                {"uldashdd", WUl},
                {"ulth", WUl},
                {"ulw", WUl},
                {"ulwave", WUl},
                {"ululdbwave", WUl},
                {"ulhwave", WUl},
                {"ulnone", WUlNone},
                {"strike", WStrike},
                {"striked", WStrikeD},
                {"sub", WSub},
                {"super", WSuper},
                {"nosupersub", WNoSuperSub},
                {"up", WUp},
                {"dn", WDn},
                {"fs", WFs},
                {"cf", WCf},
                {"highlight", WHighlight},
                {"chcbpat", WChCbPat},
                {"cb", WCb},
                {"v", WV},
                {"pard", WPard},
                {"ql", WQl},
                {"qr", WQr},
                {"qc", WQc},
                {"qj", WQj},
                {"qd", WQj},
                {"li", WLi},
                {"lin", WLi},
                {"ri", WRi},
                {"rin", WRi},
                {"fi", WFi},
                {"outlinelevel", WOutlineLevel},
                {"sb", WSb},
                {"sa", WSa},
                {"sl", WSl},
                {"slmult", WSlMult},
                {"tx", WTx},
                {"tb", WTx},
                {"tqr", WTqr},
                {"tqc", WTqc},
                {"tqdec", WTqDec},
                {"ilvl", WIlvl},
                {"cbpat", WCbPat},
                {"pnlvlblt", WPnLvlBlt},
                {"pnlvlbody", WPnLvlBody},
                {"pnlvl", WPnLvl},
                {"pndec", WPnDec},
                {"pnucltr", WPnUcLtr},
                {"pnlcltr", WPnLcLtr},
                {"pnucrm", WPnUcRm},
                {"pnlcrm", WPnLcRm},
                {"pnstart", WPnStart},
                {"par", WPar},
                {"sect", WSect},
                {"page", WPage},
                {"row", WRow},
                {"nestrow", WRow},
                {"line", WLine},
                {"tab", WTab},
                {"cell", WCell},
                {"nestcell", WCell},
                {"emdash", WEmDash},
                {"endash", WEnDash},
                {"bullet", WBullet},
                {"lquote", WLQuote},
                {"rquote", WRQuote},
                {"ldblquote", WLdblQuote},
                {"rdblquote", WRdblQuote},
                {"emspace", WEmSpace},
                {"enspace", WEnSpace},
                {"qmspace", WEnSpace},
                {"pngblip", WPngBlip},
                {"jpegblip", WJpegBlip},
                {"wmetafile", WOtherBlip},
                {"emfblip", WOtherBlip},
                {"macpict", WOtherBlip},
                {"dibitmap", WOtherBlip},
                {"wbitmap", WOtherBlip},
                {"pmmetafile", WOtherBlip},
                {"picwgoal", WPicWGoal},
                {"pichgoal", WPicHGoal},
                {"picscalex", WPicScaleX},
                {"picscaley", WPicScaleY},
                {"bin", WBin},
        };
        for (const auto &entry : table) w.insert(QByteArray(entry.Name), entry.Value);
        return w;
    }();
    return words;
}

// The list of a paragraph, as read: an override number (\ls) or the older \pn kind.
struct ParagraphState
{
    QTextBlockFormat Format;
    QList<QTextOption::Tab> Tabs;
    // The tab kind set by \tqr, \tqc or \tqdec, which applies to the next \tx only.
    QTextOption::TabType NextTabType = QTextOption::LeftTab;
    // The \sl value in twips: positive means at least, negative means exactly, and with
    // LineMultiple it is read as a multiple where 240 gives 100 percent.
    qint64 LineSpacing = 0;
    bool LineMultiple = false;
    // The \ls number; 0 means the paragraph is in no such list.
    int ListOverride = 0;
    int Level = 0;
    int LegacyStyle = 0; // a QTextListFormat::Style, 0 for none
    int LegacyLevel = 0;
    int LegacyStart = 1;
};

// One per open group. Because '{' copies the top, a group starts with its parent's settings and
// loses its own changes on '}', except for the paragraph properties that endGroup carries out.
struct State
{
    Dest Destination = Dest::Text;
    QTextCharFormat Format;
    qint64 FontSize = 24; // half-points
    qint64 Up = 0;        // half-points raised (negative: lowered)
    bool Hidden = false;
    QString Href;
    // The code page that FBytes are decoded in. It is set from \ansicpg and \mac, \pc or \pca, and
    // from the charset of the font chosen by \f.
    int CodePage = 1252;
    int Uc = 1;
    ParagraphState Paragraph;
};

// One level read from \listtable: its \levelnfc and its \levelstartat.
struct ListLevel
{
    int Nfc = 0;
    int Start = 1;
};

// Numbers 0 to 4 map to numbered styles, and any other value gives a disc bullet.
QTextListFormat::Style StyleOfNfc(int Nfc)
{
    switch (Nfc) {
    case 0: return QTextListFormat::ListDecimal;
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    default: return QTextListFormat::ListDisc;
    }
}

// A charset the switch does not know falls back to Default, which callers pass as the document's
// ANSI code page.
int CodePageOfCharset(int Charset, int Default)
{
    switch (Charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return Default;
    }
}

// Every code page not named in the switch becomes "windows-N"; for example, 1251 gives
// "windows-1251".
QByteArray EncodingNameOfCodePage(int CodePage)
{
    switch (CodePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "EUC-KR";
    case 950: return "Big5";
    case 10000: return "macintosh";
    case 65001: return "UTF-8";
    default: return "windows-" + QByteArray::number(CodePage);
    }
}

// Each Reader reads one file: Read is meant to be called once, and it moves the document out.
class Reader
{
public:
    // FDocument is declared before FBuilder and FPictures, so it is built first and the pointer
    // they receive is already valid. FData is held by reference, so Data must outlive the Reader.
    explicit Reader(const QByteArray &Data)
        : FData(Data), FDocument(std::make_unique<TRichTextDocument>()), FBuilder(FDocument.get()),
          FPictures(FDocument.get())
    {}

    // The stack starts with one base state, and the file's own outer group is pushed above it.
    // When that group closes and the stack is back to one, reading stops and later bytes are
    // ignored.
    std::unique_ptr<TRichTextDocument> Read()
    {
        // Turning undo off keeps the building of the document from being recorded as undo steps.
        FDocument->setUndoRedoEnabled(false);
        FStates.append(State());
        // A 12-point default matches the 24 half-points given to the base state just below.
        FDocument->setDefaultFont(QFont(FDocument->defaultFont().family(), 12));
        setFontSize(state(), 24);
        const char *p = FData.constData();
        const char *end = p + FData.size();
        while (p < end) {
            const char c = *p++;
            if (c == '{') {
                // Text read so far is flushed before the push so that it keeps the outer group's
                // format.
                flushText();
                // The limits are checked before the push, so the stack never grows past
                // MaxNestingDepth, and FGroups counts every group the file opens.
                if (FStates.size() >= RichTextFormatLimits::MaxNestingDepth)
                    throw ERichTextFormatError(QStringLiteral("The RTF document nests its groups too deeply."));
                if (++FGroups > RichTextFormatLimits::MaxGroups)
                    throw ERichTextFormatError(QStringLiteral("The RTF document has too many groups."));
                FStates.append(FStates.last());
                FSkip = 0;
            } else if (c == '}') {
                flushText();
                FSkip = 0;
                // A '}' with no group open is taken as the end of the input.
                if (FStates.size() <= 1) break;
                endGroup();
                if (FStates.size() == 1) break; // the document's group has ended
            } else if (c == '\\') {
                p = controlWord(p, end);
            } else if (c == '\r' || c == '\n') {
                continue;
            } else if (state().Destination == Dest::Picture) {
                // Inside a picture every byte that is not a brace or backslash is hex data.
                pictureByte(c);
            } else if (FSkip > 0) {
                --FSkip;
            } else if (c == '\t') {
                appendText(QString(QLatin1Char('\t')));
            } else {
                // Bytes wait undecoded until a flush, so a multi-byte character of the code page
                // stays whole.
                FBytes.append(c);
            }
        }
        // Any open group left at this point means the file ended early; only the base state
        // remains after a complete file.
        flushText();
        // A file cut short (or damaged) leaves groups open: what it holds cannot be told.
        if (FStates.size() > 1)
            throw ERichTextFormatError(
                    QStringLiteral("The RTF document ends inside a group: the file is damaged or incomplete."));
        // Ends a last paragraph that has no \par, and makes an input without paragraphs yield one
        // empty paragraph.
        if (FBuilder.HasContent() || FParagraphs == 0) endParagraph();
        return std::move(FDocument);
    }

private:
    State &state() { return FStates.last(); }

    // ---- tokens --------------------------------------------------------------------

    const char *controlWord(const char *p, const char *end)
    {
        // p points just past the backslash, and the return value is where the main loop goes on. A
        // backslash at the very end of the input reads nothing.
        if (p >= end) return p;
        const char c = *p;
        if (!isAsciiLetter(c)) {
            ++p;
            if (c == '\'') { // a byte in the code page
                // A \' with fewer than two bytes left ends the input. An invalid hex pair is
                // consumed and adds nothing.
                if (end - p < 2) return end;
                const int hi = hexValue(p[0]), lo = hexValue(p[1]);
                p += 2;
                if (hi < 0 || lo < 0) return p;
                if (FSkip > 0)
                    --FSkip;
                else if (state().Destination == Dest::Picture)
                    return p;
                else
                    FBytes.append(char(hi * 16 + lo));
                return p;
            }
            // Every other control symbol also counts as one fallback character while skipping.
            if (FSkip > 0) {
                --FSkip;
                return p;
            }
            switch (c) {
            // \* only marks the next control word, and controlWord reads and clears the mark
            // there.
            case '*': FIgnorable = true; break;
            case '~': appendText(QString(QChar(0xA0))); break;
            case '_': appendText(QString(QChar(0x2011))); break;
            case '-': break; // an optional hyphen
            case '\\':
            case '{':
            case '}': FBytes.append(c); break;
            case '\r':
            // A backslash before a raw line break ends the paragraph as \par does.
            case '\n': handleWord(WPar, false, 0); break;
            case '\t': appendText(QString(QLatin1Char('\t'))); break;
            default: break;
            }
            return p;
        }
        // A word name is at most 32 ASCII letters long. A '-' counts as a sign only when a digit
        // follows it.
        const char *nameStart = p;
        while (p < end && isAsciiLetter(*p) && p - nameStart < 32) ++p;
        const QByteArray name = QByteArray::fromRawData(nameStart, p - nameStart);
        bool hasParam = false;
        bool negative = false;
        qint64 param = 0;
        if (p < end && *p == '-' && p + 1 < end && isDigit(p[1])) {
            negative = true;
            ++p;
        }
        int digits = 0;
        while (p < end && isDigit(*p)) {
            // Only the first ten digits count and the rest are consumed, so the value stays far
            // inside qint64. For example, "\fs28 " gives name fs with parameter 28, and the single
            // space after it is the delimiter.
            if (digits++ < 10) param = param * 10 + (*p - '0');
            hasParam = true;
            ++p;
        }
        if (negative) param = -param;
        if (p < end && *p == ' ') ++p;

        // Any word not in the table gives WNone.
        const int word = Words().value(name, WNone);
        const bool ignorable = FIgnorable;
        FIgnorable = false;
        // \bin is handled before skipping and before the \* check, so its raw bytes are always
        // stepped over and never read as RTF.
        if (word == WBin) return binary(p, end, hasParam ? param : 0);
        if (FSkip > 0 && word != WU) {
            --FSkip;
            return p;
        }
        // \* before a word that isDestinationWord does not list sends the rest of the group to
        // Skip. Listed destinations such as \*\fldinst are read as usual.
        if (ignorable && !isDestinationWord(word)) {
            flushText();
            state().Destination = Dest::Skip;
            return p;
        }
        handleWord(word, hasParam, param);
        return p;
    }

    static bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // The destinations that are read even after \*. WSkipDest is not among them, but it leads to
    // Skip in either case.
    static bool isDestinationWord(int Word)
    {
        switch (Word) {
        case WFontTbl:
        case WColorTbl:
        case WListTable:
        case WListOverrideTable:
        case WPict:
        case WField:
        case WFldInst:
        case WFldRslt:
        case WListText:
        case WPnText:
        case WPn:
        case WShpPict:
        case WShpRslt: return true;
        default: return false;
        }
    }

    // \binN: N raw bytes, picture data or skipped.
    const char *binary(const char *p, const char *end, qint64 Count)
    {
        // The count is bounded to the bytes that remain; for example, \bin500 with 200 bytes left
        // moves to the end. Picture data takes the block whole, or marks the picture too large.
        const qint64 n = Clamp(0, Count, end - p);
        if (state().Destination == Dest::Picture) {
            if (FPicture.Data.size() + n <= RichTextFormatLimits::MaxPictureBytes)
                FPicture.Data.append(p, qsizetype(n));
            else
                FPicture.TooLarge = true;
        }
        return p + n;
    }

    void pictureByte(char c)
    {
        // Characters that are not hex digits, such as spaces, are ignored. Two digits make one
        // byte, the first giving the high half; for example, '8' then '9' gives 0x89.
        const int v = hexValue(c);
        if (v < 0) return;
        if (FPicture.HalfByte < 0) {
            FPicture.HalfByte = v;
            return;
        }
        // Once MaxPictureBytes is reached, later bytes only mark the picture too large, and
        // endPicture then drops it.
        if (FPicture.Data.size() < RichTextFormatLimits::MaxPictureBytes)
            FPicture.Data.append(char(FPicture.HalfByte * 16 + v));
        else
            FPicture.TooLarge = true;
        FPicture.HalfByte = -1;
    }

    // ---- text ----------------------------------------------------------------------

    QStringDecoder &decoder(int CodePage)
    {
        // Decoders are made once per code page and kept. A code page whose encoding Qt does not
        // know decodes as Latin-1.
        auto it = FDecoders.find(CodePage);
        if (it == FDecoders.end()) {
            QStringDecoder d(EncodingNameOfCodePage(CodePage).constData());
            if (!d.isValid()) d = QStringDecoder(QStringDecoder::Latin1);
            it = FDecoders.emplace(CodePage, std::move(d)).first;
        }
        return it->second;
    }

    void decodeBytes()
    {
        // resetState after each batch drops any unfinished multi-byte sequence, so each batch
        // decodes on its own.
        if (FBytes.isEmpty()) return;
        QStringDecoder &d = decoder(state().CodePage);
        FText += d.decode(FBytes);
        d.resetState();
        FBytes.clear();
    }

    void appendText(const QString &Text)
    {
        // Pending bytes are decoded first so that they stay ahead of Text in reading order.
        decodeBytes();
        FText += Text;
    }

    // Hands the text read so far to the destination it belongs to.
    void flushText()
    {
        // The text goes to the destination of the innermost group; for Skip, ListTable and other
        // destinations it is dropped. Hidden text (\v) is dropped even in the document's text.
        decodeBytes();
        if (FText.isEmpty()) return;
        State &s = state();
        switch (s.Destination) {
        case Dest::Text:
            if (!s.Hidden) FBuilder.AddText(FText, runFormat());
            break;
        case Dest::FontTable:
            // Characters up to ';' form one font name, and the first name read for a number is
            // kept. For example, "{\f1\fswiss Arial;}" gives FFonts[1] = "Arial". Names are cut at
            // 256 characters and the table at 65536 fonts.
            for (QChar c : qAsConst(FText)) {
                if (c == QLatin1Char(';')) {
                    if (FFontNumber >= 0 && !FFonts.contains(FFontNumber) && FFonts.size() < 65536)
                        FFonts.insert(FFontNumber, FFontName.trimmed());
                    FFontName.clear();
                } else if (FFontName.size() < 256) {
                    FFontName += c;
                }
            }
            break;
        case Dest::ColorTable:
            // Each ';' ends one entry. An entry with no \red, \green or \blue becomes an invalid
            // QColor, which \cf and the background words treat as no colour. So
            // "{\colortbl;\red255\green0\blue0;}" gives index 0 none and index 1 red.
            for (QChar c : qAsConst(FText)) {
                if (c != QLatin1Char(';')) continue;
                if (FColors.size() < 65536) FColors.append(FColorSet ? QColor(FRed, FGreen, FBlue) : QColor());
                FRed = FGreen = FBlue = 0;
                FColorSet = false;
            }
            break;
        case Dest::FieldInstruction:
            // Appending stops once the instruction reaches 4096 characters.
            if (FFieldInstruction.size() < 4096) FFieldInstruction += FText;
            break;
        default: break;
        }
        FText.clear();
    }

    // Inside a field result with a hyperlink target, each run gets an anchor to that target.
    QTextCharFormat runFormat()
    {
        const State &s = state();
        if (s.Href.isEmpty()) return s.Format;
        QTextCharFormat f = s.Format;
        f.setAnchor(true);
        f.setAnchorHref(s.Href);
        return f;
    }

    // ---- groups --------------------------------------------------------------------

    void endGroup()
    {
        // The closed group's state is popped first, so state() is now the enclosing group. This
        // cannot empty the stack because Read stops before popping the base state.
        const State closed = FStates.takeLast();
        const Dest outer = state().Destination;
        // The picture's state is pushed back for a moment so that endPicture's runFormat uses the
        // picture group's format. A picture is finished only when its outermost picture group
        // closes.
        if (closed.Destination == Dest::Picture && outer != Dest::Picture) {
            FStates.append(closed); // the picture takes the closing group's format
            endPicture();
            FStates.removeLast();
        }
        // Leaving the font table resets FFontNumber, so a \fcharset outside the table records
        // nothing.
        if (closed.Destination == Dest::FontTable && outer != Dest::FontTable) FFontNumber = -1;
        // Paragraph properties set inside a group of text hold for the paragraph.
        if (closed.Destination == Dest::Text && outer == Dest::Text) state().Paragraph = closed.Paragraph;
        // Only the legacy-list fields of a \pn group are copied out; the rest of its paragraph
        // state is dropped with the group.
        if (closed.Destination == Dest::LegacyList && outer == Dest::Text) {
            ParagraphState &p = state().Paragraph;
            p.LegacyStyle = closed.Paragraph.LegacyStyle;
            p.LegacyLevel = closed.Paragraph.LegacyLevel;
            p.LegacyStart = closed.Paragraph.LegacyStart;
        }
    }

    void endPicture()
    {
        // FPicture is reset so that the next \pict starts empty.
        Picture picture = std::move(FPicture);
        FPicture = Picture();
        // Only pictures marked \pngblip or \jpegblip (Kind 1) are read; a picture with no such
        // word, or one of another kind, is dropped.
        if (picture.Kind != 1 || picture.TooLarge || picture.Data.isEmpty()) return;
        QSize size;
        const QString name = FPictures.Add(picture.Data, &size);
        if (name.isEmpty()) return;
        // File sizes in twips take precedence over the decoded size, and percent scales apply on
        // top. For example, \picwgoal1440 gives 96 pixels, and \picscalex50 then gives 48. Both
        // sides are capped at MaxPixels.
        double width = picture.WidthGoal > 0 ? TwipsToPixels(picture.WidthGoal) : size.width();
        double height = picture.HeightGoal > 0 ? TwipsToPixels(picture.HeightGoal) : size.height();
        width *= qBound(1, picture.ScaleX, 1000) / 100.0;
        height *= qBound(1, picture.ScaleY, 1000) / 100.0;
        FBuilder.AddPicture(name, qMin(width, MaxPixels), qMin(height, MaxPixels), runFormat());
    }

    void endParagraph()
    {
        State &s = state();
        ParagraphState &p = s.Paragraph;
        QTextBlockFormat format = p.Format;
        if (!p.Tabs.isEmpty()) format.setTabPositions(p.Tabs);
        // With \slmult the value is read as a percentage: \sl360 gives 150 percent. Without it,
        // \sl300 gives a minimum of 20 pixels and \sl-300 a fixed 20 pixels.
        if (p.LineSpacing != 0) {
            if (p.LineMultiple)
                format.setLineHeight(qBound(10.0, p.LineSpacing / 2.4, 1000.0), QTextBlockFormat::ProportionalHeight);
            else if (p.LineSpacing > 0)
                format.setLineHeight(TwipsToPixels(p.LineSpacing), QTextBlockFormat::MinimumHeight);
            else
                format.setLineHeight(TwipsToPixels(-p.LineSpacing), QTextBlockFormat::FixedHeight);
        }
        QString key;
        QTextListFormat list;
        // \ls goes through FOverrides to a \listid and then to that list's levels. An unknown
        // override or level gives a default ListLevel, which is decimal starting at 1. The key,
        // for example "ls3:0", gathers paragraphs with the same override and level into one list.
        if (p.ListOverride > 0) {
            const int level = qBound(0, p.Level, 8);
            const ListLevel l = FLists.value(FOverrides.value(p.ListOverride, -1)).value(level);
            key = QStringLiteral("ls%1:%2").arg(p.ListOverride).arg(level);
            list.setStyle(StyleOfNfc(l.Nfc));
            list.setIndent(level + 1);
            if (l.Start != 1) list.setProperty(RichTextProperty::ListStartFrom, l.Start);
        } else if (p.LegacyStyle != 0) {
            // Runs of consecutive \pn paragraphs share one counter value, and any other paragraph
            // in between starts a new list. So pn, pn, plain, pn gives lists 1, 1, none, 2.
            if (!FLastWasLegacy) ++FLegacyLists;
            key = QStringLiteral("pn%1:%2:%3").arg(FLegacyLists).arg(p.LegacyStyle).arg(p.LegacyLevel);
            list.setStyle(QTextListFormat::Style(p.LegacyStyle));
            list.setIndent(qBound(1, p.LegacyLevel, 9));
            if (p.LegacyStart != 1) list.setProperty(RichTextProperty::ListStartFrom, p.LegacyStart);
        }
        FLastWasLegacy = p.ListOverride <= 0 && p.LegacyStyle != 0;
        if (!key.isEmpty()) {
            // The list's indent stands for the paragraph's own.
            format.clearProperty(QTextFormat::BlockLeftMargin);
            format.clearProperty(QTextFormat::TextIndent);
        }
        // The paragraph is handed to the builder with its block format, the group's character
        // format, the list key (empty for no list) and the list format.
        FBuilder.EndParagraph(format, s.Format, key, list);
        ++FParagraphs;
    }

    // ---- control words -------------------------------------------------------------

    QColor color(qint64 Index) const { return Index >= 0 && Index < FColors.size() ? FColors.at(Index) : QColor(); }

    void setFontSize(State &S, qint64 HalfPoints)
    {
        // The size is clamped to 2..2000 half-points. The raise is then recomputed because it is
        // stored as a percentage of the font size.
        S.FontSize = Clamp(2, HalfPoints, qint64(MaxFontPoints * 2));
        S.Format.setFontPointSize(HalfPointsToPoints(S.FontSize));
        setRaise(S, S.Up);
    }

    static void setRaise(State &S, qint64 HalfPoints)
    {
        S.Up = HalfPoints;
        if (HalfPoints == 0)
            S.Format.clearProperty(QTextFormat::TextBaselineOffset);
        else
            S.Format.setBaselineOffset(qBound(-100.0, 100.0 * double(HalfPoints) / double(S.FontSize), 100.0));
    }

    void setFont(State &S, qint64 Number)
    {
        // The family changes only for a font in the table with a non-empty name. The code page
        // follows the font's \fcharset when it has one (204 gives 1251), and the ANSI code page
        // otherwise.
        const auto it = FFonts.constFind(int(Number));
        if (it != FFonts.constEnd() && !it->isEmpty()) S.Format.setFontFamilies(QStringList{*it});
        S.CodePage = FCharsets.contains(int(Number)) ? CodePageOfCharset(FCharsets.value(int(Number)), FAnsiCodePage)
                                                     : FAnsiCodePage;
    }

    void resetCharacter(State &S)
    {
        // \plain goes back to 12 points, no raise, no hidden text and the \deff font.
        S.Format = QTextCharFormat();
        S.Up = 0;
        S.Hidden = false;
        setFontSize(S, 24);
        if (FDefaultFont >= 0)
            setFont(S, FDefaultFont);
        else
            S.CodePage = FAnsiCodePage;
    }

    void handleWord(int Word, bool HasParam, qint64 Param)
    {
        // A flag word without a parameter, or with a nonzero one, turns its property on: \b gives
        // bold and \b0 gives normal.
        const bool on = !HasParam || Param != 0;
        State &s = state();
        // A skipped group ignores every word, including destination words, so a nested group
        // inherits Skip.
        if (s.Destination == Dest::Skip) return;
        // Inside a picture only picture words count, so character and paragraph words there change
        // nothing.
        if (s.Destination == Dest::Picture) {
            switch (Word) {
            case WPngBlip:
            case WJpegBlip: FPicture.Kind = 1; break;
            case WOtherBlip: FPicture.Kind = 2; break;
            case WPicWGoal: FPicture.WidthGoal = Param; break;
            case WPicHGoal: FPicture.HeightGoal = Param; break;
            case WPicScaleX: FPicture.ScaleX = int(Clamp(1, Param, 1000)); break;
            case WPicScaleY: FPicture.ScaleY = int(Clamp(1, Param, 1000)); break;
            default: break;
            }
            return;
        }
        // Destinations.
        switch (Word) {
        case WFontTbl:
            flushText();
            s.Destination = Dest::FontTable;
            return;
        case WColorTbl:
            flushText();
            s.Destination = Dest::ColorTable;
            return;
        case WListTable:
            flushText();
            s.Destination = Dest::ListTable;
            return;
        case WListOverrideTable:
            flushText();
            s.Destination = Dest::ListOverrideTable;
            return;
        case WSkipDest:
        case WListText:
        case WPnText:
            flushText();
            s.Destination = Dest::Skip;
            return;
        case WPict:
            flushText();
            // A picture outside the document's text, for example in a table, is skipped.
            if (s.Destination != Dest::Text) {
                s.Destination = Dest::Skip;
                return;
            }
            s.Destination = Dest::Picture;
            FPicture = Picture();
            return;
        case WFldInst:
            flushText();
            s.Destination = Dest::FieldInstruction;
            FFieldInstruction.clear();
            return;
        case WFldRslt:
            flushText();
            // The field result takes its link target from the instruction read just before it, so
            // a field whose \fldinst comes later gets no link.
            if (s.Destination == Dest::Text) s.Href = HyperlinkFieldTarget(FFieldInstruction);
            return;
        case WPn:
            flushText();
            // \pn starts as decimal, level 1, from 1, and the words inside its group then change
            // these values.
            if (s.Destination == Dest::Text) {
                s.Destination = Dest::LegacyList;
                s.Paragraph.LegacyStyle = QTextListFormat::ListDecimal;
                s.Paragraph.LegacyLevel = 1;
                s.Paragraph.LegacyStart = 1;
            } else {
                s.Destination = Dest::Skip;
            }
            return;
        // These groups only wrap content, so they keep the current destination and their content
        // is read as usual.
        case WField:
        case WShpPict:
        case WShpRslt: return;
        default: break;
        }
        switch (s.Destination) {
        case Dest::FontTable:
            // \f starts a new font entry. Text is flushed first so that the previous name is
            // finished under the previous number.
            if (Word == WF) {
                flushText();
                FFontNumber = int(Param);
                FFontName.clear();
            } else if (Word == WFCharset && FFontNumber >= 0 && FCharsets.size() < 65536) {
                FCharsets.insert(FFontNumber, int(Param));
            }
            return;
        case Dest::ColorTable:
            // The flush is needed before a component is set: a ';' still pending ends the previous
            // entry before the new value arrives.
            flushText();
            if (Word == WRed)
                FRed = int(Clamp(0, Param, 255));
            else if (Word == WGreen)
                FGreen = int(Clamp(0, Param, 255));
            else if (Word == WBlue)
                FBlue = int(Clamp(0, Param, 255));
            else
                return;
            FColorSet = true;
            return;
        case Dest::ListTable: listTableWord(Word, Param); return;
        case Dest::ListOverrideTable:
            // \listoverride starts an entry, and \listid names the list. \ls maps the override
            // number to the id last read, so \listid must come before \ls.
            if (Word == WListOverride)
                FOverrideListId = -1;
            else if (Word == WListId)
                FOverrideListId = int(Param);
            else if (Word == WLs && FOverrides.size() < 65536)
                FOverrides.insert(int(Param), FOverrideListId);
            return;
        case Dest::LegacyList: legacyListWord(Word, Param); return;
        case Dest::FieldInstruction:
            if (Word == WU && HasParam) unicodeChar(Param);
            return;
        default: break;
        }

        // Only the document's text reaches this point, after all other destinations have returned.
        flushText();
        ParagraphState &p = s.Paragraph;
        switch (Word) {
        // document
        case WAnsiCpg:
            // Values outside 1..99999 keep the current ANSI code page.
            if (Param > 0 && Param < 100000) FAnsiCodePage = int(Param);
            s.CodePage = FAnsiCodePage;
            break;
        case WMac: FAnsiCodePage = s.CodePage = 10000; break;
        case WPc: FAnsiCodePage = s.CodePage = 437; break;
        case WPca: FAnsiCodePage = s.CodePage = 850; break;
        case WDeff: FDefaultFont = int(Param); break;
        case WUc: s.Uc = int(Clamp(0, Param, 10)); break;
        case WU:
            if (HasParam) unicodeChar(Param);
            break;
        // characters
        case WPlain: resetCharacter(s); break;
        case WF: setFont(s, Param); break;
        case WB: s.Format.setFontWeight(on ? QFont::Bold : QFont::Normal); break;
        case WI: s.Format.setFontItalic(on); break;
        case WUl: s.Format.setFontUnderline(on); break;
        case WUlNone: s.Format.setFontUnderline(false); break;
        case WStrike:
        case WStrikeD: s.Format.setFontStrikeOut(on); break;
        case WSub:
            s.Format.setVerticalAlignment(on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
            break;
        case WSuper:
            s.Format.setVerticalAlignment(on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
            break;
        case WNoSuperSub: s.Format.setVerticalAlignment(QTextCharFormat::AlignNormal); break;
        case WUp: setRaise(s, HasParam ? Param : 6); break;
        case WDn: setRaise(s, -(HasParam ? Param : 6)); break;
        case WFs: setFontSize(s, HasParam ? Param : 24); break;
        case WCf:
            // \cf0 usually names the empty first colour-table entry, which clears the colour so
            // the default applies.
            if (color(Param).isValid())
                s.Format.setForeground(color(Param));
            else
                s.Format.clearForeground();
            break;
        case WHighlight:
        case WChCbPat:
        case WCb:
            if (color(Param).isValid())
                s.Format.setBackground(color(Param));
            else
                s.Format.clearBackground();
            break;
        case WV: s.Hidden = on; break;
        // paragraphs
        case WPard: p = ParagraphState(); break;
        case WQl: p.Format.setAlignment(Qt::AlignLeft); break;
        case WQr: p.Format.setAlignment(Qt::AlignRight); break;
        case WQc: p.Format.setAlignment(Qt::AlignHCenter); break;
        case WQj: p.Format.setAlignment(Qt::AlignJustify); break;
        case WLi: p.Format.setLeftMargin(TwipsToPixels(Param)); break;
        case WRi: p.Format.setRightMargin(TwipsToPixels(Param)); break;
        case WFi: p.Format.setTextIndent(TwipsToPixels(Param)); break;
        case WOutlineLevel: // levels 0 to 5 are the headings 1 to 6; 9 is body text
            if (Param >= 0 && Param <= 5)
                p.Format.setHeadingLevel(int(Param) + 1);
            else
                p.Format.clearProperty(QTextFormat::HeadingLevel);
            break;
        case WSb: p.Format.setTopMargin(TwipsToPixels(Param)); break;
        case WSa: p.Format.setBottomMargin(TwipsToPixels(Param)); break;
        // The value is clamped so that the later division and the twips-to-pixels conversion stay
        // in range.
        case WSl: p.LineSpacing = Clamp(-1000000, Param, 1000000); break;
        case WSlMult: p.LineMultiple = on; break;
        case WTqr: p.NextTabType = QTextOption::RightTab; break;
        case WTqc: p.NextTabType = QTextOption::CenterTab; break;
        case WTqDec: p.NextTabType = QTextOption::DelimiterTab; break;
        case WTx:
            // At most 64 tabs are kept, but the kind always resets to left after each \tx.
            if (p.Tabs.size() < 64) {
                QTextOption::Tab tab(TwipsToPixels(Param), p.NextTabType,
                                     p.NextTabType == QTextOption::DelimiterTab ? QLatin1Char('.') : QChar());
                p.Tabs.append(tab);
            }
            p.NextTabType = QTextOption::LeftTab;
            break;
        case WLs: p.ListOverride = int(Param); break;
        case WIlvl: p.Level = int(Clamp(0, Param, 8)); break;
        case WCbPat:
            if (color(Param).isValid())
                p.Format.setBackground(color(Param));
            else
                p.Format.clearBackground();
            break;
        // special characters
        case WPar:
        case WSect:
        case WPage:
        // A section, page or table-row end also ends the paragraph.
        case WRow: endParagraph(); break;
        case WLine: appendText(QString(QChar::LineSeparator)); break;
        case WTab:
        case WCell: appendText(QString(QLatin1Char('\t'))); break;
        case WEmDash: appendText(QString(QChar(0x2014))); break;
        case WEnDash: appendText(QString(QChar(0x2013))); break;
        case WBullet: appendText(QString(QChar(0x2022))); break;
        case WLQuote: appendText(QString(QChar(0x2018))); break;
        case WRQuote: appendText(QString(QChar(0x2019))); break;
        case WLdblQuote: appendText(QString(QChar(0x201C))); break;
        case WRdblQuote: appendText(QString(QChar(0x201D))); break;
        case WEmSpace: appendText(QString(QChar(0x2003))); break;
        case WEnSpace: appendText(QString(QChar(0x2002))); break;
        default: break;
        }
    }

    void unicodeChar(qint64 Param)
    {
        const int v = int(Param < 0 ? Param + 65536 : Param);
        appendText(QString(QChar(char16_t(v >= 0 && v <= 0xFFFF ? v : 0xFFFD))));
        FSkip = state().Uc;
    }

    void listTableWord(int Word, qint64 Param)
    {
        switch (Word) {
        // \list starts a list and each \listlevel adds a level, up to 9. \levelnfc and
        // \levelstartat set the last level.
        case WList: FCurrentList.clear(); break;
        case WListLevel:
            if (FCurrentList.size() < 9) FCurrentList.append(ListLevel());
            break;
        case WLevelNfc:
            if (!FCurrentList.isEmpty()) FCurrentList.last().Nfc = int(Param);
            break;
        case WLevelStartAt:
            if (!FCurrentList.isEmpty()) FCurrentList.last().Start = int(Clamp(0, Param, 100000));
            break;
        case WListId:
            // The levels are stored as they stand when \listid is read, so levels that come after
            // it in the same \list are not kept.
            if (FLists.size() < 65536) FLists.insert(int(Param), FCurrentList);
            break;
        default: break;
        }
    }

    void legacyListWord(int Word, qint64 Param)
    {
        ParagraphState &p = state().Paragraph;
        switch (Word) {
        // \pnlvlblt makes a disc bullet at level 1, and \pnlvlN sets a level from 1 to 9.
        case WPnLvlBlt:
            p.LegacyStyle = QTextListFormat::ListDisc;
            p.LegacyLevel = 1;
            break;
        case WPnLvlBody: p.LegacyLevel = 1; break;
        case WPnLvl: p.LegacyLevel = int(Clamp(1, Param, 9)); break;
        case WPnDec: p.LegacyStyle = QTextListFormat::ListDecimal; break;
        case WPnUcLtr: p.LegacyStyle = QTextListFormat::ListUpperAlpha; break;
        case WPnLcLtr: p.LegacyStyle = QTextListFormat::ListLowerAlpha; break;
        case WPnUcRm: p.LegacyStyle = QTextListFormat::ListUpperRoman; break;
        case WPnLcRm: p.LegacyStyle = QTextListFormat::ListLowerRoman; break;
        case WPnStart: p.LegacyStart = int(Clamp(0, Param, 100000)); break;
        default: break;
        }
    }

    struct Picture
    {
        int Kind = 0; // 1 PNG or JPEG, 2 a kind not read
        QByteArray Data;
        // A pending high hex digit, or -1 when none is waiting.
        int HalfByte = -1;
        bool TooLarge = false;
        qint64 WidthGoal = 0, HeightGoal = 0;
        int ScaleX = 100, ScaleY = 100;
    };

    const QByteArray &FData;
    std::unique_ptr<TRichTextDocument> FDocument;
    TRichTextBuilder FBuilder;
    TRichTextPictureSink FPictures;
    QList<State> FStates;
    qint64 FGroups = 0;
    qint64 FParagraphs = 0;
    int FSkip = 0;
    bool FIgnorable = false;
    // Code-page bytes not yet decoded; they always belong to the current state's code page.
    QByteArray FBytes;
    // Decoded text waiting for flushText.
    QString FText;
    int FAnsiCodePage = 1252;
    int FDefaultFont = -1;
    std::map<int, QStringDecoder> FDecoders;
    QHash<int, QString> FFonts;
    QHash<int, int> FCharsets;
    // The number of the font entry being read, or -1 outside one.
    int FFontNumber = -1;
    QString FFontName;
    QList<QColor> FColors;
    int FRed = 0, FGreen = 0, FBlue = 0;
    // Whether the current colour entry has had any component set.
    bool FColorSet = false;
    // Maps a \listid to its levels; FOverrides maps an \ls number to a \listid.
    QHash<int, QList<ListLevel>> FLists;
    QList<ListLevel> FCurrentList;
    QHash<int, int> FOverrides;
    int FOverrideListId = -1;
    // The counter behind "pn" keys; it grows by one each time a legacy list starts.
    int FLegacyLists = 0;
    bool FLastWasLegacy = false;
    QString FFieldInstruction;
    Picture FPicture;
};

} // namespace

namespace RtfReader {

// A UTF-8 byte order mark and leading whitespace are allowed before "{\rtf".
bool IsRtf(const QByteArray &Data)
{
    qsizetype i = 0;
    if (Data.startsWith("\xEF\xBB\xBF")) i = 3;
    while (i < Data.size() && (Data.at(i) == ' ' || Data.at(i) == '\r' || Data.at(i) == '\n' || Data.at(i) == '\t'))
        ++i;
    return Data.mid(i, 5) == "{\\rtf";
}

std::unique_ptr<TRichTextDocument> Read(const QByteArray &Data)
{
    // The size is checked before the header or anything else is parsed, so an oversized input is
    // refused straight away.
    if (Data.size() > RichTextFormatLimits::MaxFileSize)
        throw ERichTextFormatError(QStringLiteral("The RTF document is larger than %1 MB.")
                                           .arg(RichTextFormatLimits::MaxFileSize / (1024 * 1024)));
    if (!IsRtf(Data)) throw ERichTextFormatError(QStringLiteral("The file is no RTF document."));
    return Reader(Data).Read();
}
} // namespace RtfReader
