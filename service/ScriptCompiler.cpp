/*
 * Compiles a zlib-compressed script into a playable file's content. CompileScript inflates it a
 * megabyte at a time and refuses any piece holding the marker. It passes each piece to a
 * TScriptChecker and recompresses it between two markers before EncString encrypts the result. The
 * checker decodes UTF-8 across piece boundaries, splits lines, keeps the project's outer
 * properties in m_outer and parses the quoted ZZOurDFMData value as it arrives, cutting its
 * decoded text into class, tooltip and form blocks that are each converted and then dropped. Feed
 * must get every piece in order, and Finish must come once after the last.
 */
#include "ScriptCompiler.h"

#include "_VeltoraPlayableFile.h"
#include "common/_VeltoraUtils.h"
#include "common/a_b.h"
#include "project/_VeltoraDesignProject.h"
#include "rtl/ComponentStream.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QRegularExpression>
#include <zlib.h>

namespace VeltoraService {

namespace {
// The class the first object line must name, compared without regard to case.
const QLatin1String kRootClass("TVeltoraDesignProject");
// A data line containing this starts a block; the class name is taken only when the line begins
// with it.
const QLatin1String kClassLineMarker("TooltipClassName=");
// A data line equal to this once trimmed ends a block's tooltip text, and a second one ends its
// form text.
const QLatin1String kBlockSeparator("~!@#$%^&");
// Written before and after the inflated script in the compressed output, so the inflated text
// itself may not contain it.
const QByteArray kMarker("-!-");
// No writer of the player format makes lines anywhere near this long; a line that is
// would only be held in memory.
constexpr qsizetype kMaxLineLength = 16 * 1024 * 1024;
// Size of each inflate output buffer; a compile's memory stays near this plus the text the checker
// holds.
constexpr qsizetype kPiece = 1024 * 1024;

// Only space and tab count as indentation or as separators between value pieces; other whitespace
// is not skipped by these checks.
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Splits Text into lines ended by CR LF, LF or CR, calling OnLine for each complete
// one; Pending holds the unfinished line across calls, EndedByCR a CR whose LF may
// come with the next text. With DropIndent, blanks at the start of a line are left out
// (the component text reader skips them), so a flood of blanks is never held.
template <typename OnLine>
void splitLines(const QString &Text, QString &Pending, bool &EndedByCR, bool DropIndent, OnLine onLine)
{
    const QChar *p = Text.constData();
    const QChar *const end = p + Text.size();
    // A CR that ended the previous text was already treated as a line end, so an LF that opens
    // this text is skipped; a CR LF split over two calls then gives one line, not an extra empty
    // one.
    if (EndedByCR && p < end && *p == QLatin1Char('\n')) ++p;
    EndedByCR = false;
    while (p < end) {
        // Blanks are dropped only at the start of a line, so blanks after text already in Pending
        // are kept.
        if (DropIndent && Pending.isEmpty())
            while (p < end && isBlank(*p)) ++p;
        const QChar *q = p;
        while (q < end && *q != QLatin1Char('\n') && *q != QLatin1Char('\r')) ++q;
        // Example: text "ab\r" then "\ncd": the first call appends "ab", finds the CR at the very
        // end, sets EndedByCR and emits "ab"; the second call skips the LF and leaves "cd"
        // pending.
        Pending.append(p, q - p);
        // No line end in the rest of the text: the partial line waits in Pending for the next
        // call.
        if (q == end) break;
        if (*q == QLatin1Char('\r')) {
            if (q + 1 == end)
                EndedByCR = true;
            else if (q[1] == QLatin1Char('\n'))
                ++q;
        }
        p = q + 1;
        // Pending is cleared after the move so the next line starts empty, whatever state the move
        // left it in.
        const QString line = std::move(Pending);
        Pending.clear();
        onLine(line);
    }
}
} // namespace

// Every rejection of the text goes through here with the same leading sentence; callers rely on it
// never returning.
void TScriptChecker::reject(const QString &Reason) const
{
    throw EScriptRejected(QStringLiteral("The script is not a scenario project. %1").arg(Reason));
}

void TScriptChecker::Feed(const char *Data, qsizetype Size)
{
    // Only whole characters are decoded: a piece may end inside one.
    QByteArray bytes = m_utf8Carry;
    bytes.append(Data, Size);
    qsizetype cut = bytes.size();
    // Looks back at most three bytes for the lead byte of the last character. Example: bytes
    // ending E2 82: back 1 sees a continuation byte and goes on, back 2 sees E2, which needs 3
    // bytes but has 2, so those two bytes go to m_utf8Carry. A complete last character leaves cut
    // at the end.
    for (qsizetype back = 1; back <= qMin<qsizetype>(3, bytes.size()); ++back) {
        const uchar b = uchar(bytes.at(bytes.size() - back));
        if ((b & 0xC0) == 0x80) continue;
        const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (length > back) cut = bytes.size() - back;
        break;
    }
    m_utf8Carry = bytes.mid(cut);
    decodePiece(bytes.constData(), cut);
}

void TScriptChecker::decodePiece(const char *Data, qsizetype Size)
{
    // A stateless decoder works here because Feed passes only whole characters; any invalid
    // sequence then shows up as an error.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(QByteArrayView(Data, Size));
    if (utf8.hasError()) throw EScriptRejected(QStringLiteral("The script is not UTF-8 text."));
    // The mark is removed only from the first non-empty text, so a U+FEFF at the start of a later
    // piece stays in the text.
    if (!m_started && !text.isEmpty()) {
        m_started = true;
        if (text.at(0) == QChar(0xFEFF)) text.remove(0, 1);
    }
    takeText(text);
}

void TScriptChecker::takeText(const QString &Text)
{
    // Lines go to valueLine while the data string is open or may still be continued with "+"; all
    // other lines go to outerLine.
    splitLines(Text, m_line, m_lineEndedByCR, true, [this](const QString &line) {
        ++m_lineNumber;
        if (m_dataState == DataState::Value || m_dataState == DataState::MaybeEnded)
            valueLine(line, 0);
        else
            outerLine(line);
    });
    // The unfinished line is bounded as well, so text without line ends cannot grow m_line without
    // limit; the number reported is that of the line being read.
    if (m_line.size() > kMaxLineLength) reject(QStringLiteral("Line %1 is too long.").arg(m_lineNumber + 1));
}

void TScriptChecker::outerLine(const QString &Line)
{
    static const QRegularExpression root(
            QStringLiteral("^\\s*(?:object|inherited|inline)\\s+(?:[A-Za-z_]\\w*\\s*:\\s*)?([A-Za-z_]\\w*)"),
            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression data(QStringLiteral("^\\s*ZZOurDFMData\\s*="),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression count(QStringLiteral("^\\s*ZOurTipsCount\\s*=\\s*(\\d{1,9})\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The first non-blank line must be an object, inherited or inline line whose class, after an
    // optional name and colon, is the root class.
    if (!m_sawRoot && !Line.trimmed().isEmpty()) {
        const QRegularExpressionMatch m = root.match(Line);
        if (!m.hasMatch()) reject(QStringLiteral("It does not begin with an \"object\" line."));
        if (m.captured(1).compare(kRootClass, Qt::CaseInsensitive) != 0)
            reject(QStringLiteral("Its root object is a \"%1\", not a \"%2\".").arg(m.captured(1), kRootClass));
        m_sawRoot = true;
    }
    // The data property and the tips count are looked for only before the data; a count that comes
    // after it is not seen, so m_tipsCount stays -1 and every block is read.
    if (m_dataState == DataState::Before) {
        const QRegularExpressionMatch m = data.match(Line);
        if (m.hasMatch()) {
            // The data is checked block by block as it arrives; the project's own
            // properties are checked at the end with an empty string in its place.
            m_outer += QStringLiteral("  ZZOurDFMData = ''\n");
            m_dataState = DataState::Value;
            // The rest of the line after "=" is parsed as the value's first pieces; the data line
            // itself is not added to m_outer.
            valueLine(Line, m.capturedEnd());
            return;
        }
        const QRegularExpressionMatch c = count.match(Line);
        // At most nine digits, so the conversion always succeeds and fits.
        if (c.hasMatch()) m_tipsCount = c.captured(1).toLongLong();
    }
    m_outer += Line;
    m_outer += QLatin1Char('\n');
}

// One line of the tooltip data's value: quoted pieces and #codes, joined by "+".
void TScriptChecker::valueLine(const QString &Line, qsizetype From)
{
    qsizetype i = From;
    bool expectPiece = m_dataState == DataState::Value;
    if (m_dataState == DataState::MaybeEnded) {
        // The string may still go on with a "+" at the start of this line.
        const QString trimmed = Line.trimmed();
        if (trimmed.isEmpty()) return;
        if (!trimmed.startsWith(QLatin1Char('+'))) {
            // Any other non-blank line ends the value: the data is finished and the line is
            // handled as an outer property line.
            endData();
            outerLine(Line);
            return;
        }
        // Parsing resumes after the "+", which the check above found to be the first non-blank
        // character.
        i = Line.indexOf(QLatin1Char('+')) + 1;
        m_dataState = DataState::Value;
        expectPiece = true;
    }
    const auto malformed = [this] {
        reject(QStringLiteral("The tooltip data is malformed in line %1.").arg(m_lineNumber));
    };
    QString decoded;
    bool adjacent = false; // the last piece ended right here, with no blank between
    while (i < Line.size()) {
        const QChar c = Line.at(i);
        if (isBlank(c)) {
            adjacent = false;
            ++i;
            continue;
        }
        if (c == QLatin1Char('+')) {
            // A "+" where a piece is expected, such as two "+" in a row or one at the start of the
            // value, is malformed.
            if (expectPiece) malformed();
            expectPiece = true;
            adjacent = false;
            ++i;
            continue;
        }
        if (c != QLatin1Char('\'') && c != QLatin1Char('#')) malformed();
        // A piece must follow a "+" or touch the previous piece directly, as in 'a'#13'b'; two
        // pieces with only blanks between them are malformed.
        if (!expectPiece && !adjacent) malformed();
        if (c == QLatin1Char('\'')) {
            ++i;
            for (;;) {
                // Doubled quotes give one quote, and a string must close on its own line. Example:
                // 'it''s' decodes to it's.
                const qsizetype quote = Line.indexOf(QLatin1Char('\''), i);
                if (quote < 0) reject(QStringLiteral("A string is not closed in line %1.").arg(m_lineNumber));
                decoded += QStringView(Line).mid(i, quote - i);
                i = quote + 1;
                if (i < Line.size() && Line.at(i) == QLatin1Char('\'')) {
                    decoded += QLatin1Char('\'');
                    ++i;
                    continue;
                }
                break;
            }
        } else {
            ++i;
            const qsizetype start = i;
            // After "#" comes a decimal code, or "$" and hex digits; at most twelve ASCII letters
            // or digits are taken, the "$" included, and a letter that is not a digit of the base
            // makes the conversion fail. Example: #$41 reads "41" in base 16, giving 0x41.
            const bool hex = i < Line.size() && Line.at(i) == QLatin1Char('$');
            if (hex) ++i;
            while (i < Line.size() && i - start < 12 && Line.at(i).isLetterOrNumber() && Line.at(i).unicode() < 128)
                ++i;
            bool ok = false;
            const qint64 code = QStringView(Line)
                                        .mid(hex ? start + 1 : start, i - start - (hex ? 1 : 0))
                                        .toLongLong(&ok, hex ? 16 : 10);
            if (!ok || code < 0 || code > 0x10FFFF)
                reject(QStringLiteral("An invalid character code in line %1.").arg(m_lineNumber));
            // Codes above U+FFFF become a surrogate pair; lower codes, surrogates included, become
            // one UTF-16 unit.
            if (code > 0xFFFF) {
                const char32_t ucs4 = char32_t(code);
                decoded += QString::fromUcs4(&ucs4, 1);
            } else {
                decoded += QChar(char16_t(code));
            }
        }
        expectPiece = false;
        adjacent = true;
    }
    // A line that ends right after "+" keeps the value open; one that ends after a piece may still
    // be continued by a "+" on the next line.
    m_dataState = expectPiece ? DataState::Value : DataState::MaybeEnded;
    // Each line's decoded text is passed on at once, so the data is never held whole.
    dataText(decoded);
}

// The string has ended: its last line and a block it leaves open are read as the
// player reads them.
void TScriptChecker::endData()
{
    // The state is set first so that later lines go to outerLine.
    m_dataState = DataState::After;
    // The final data line has no line end; handing it over before finishBlock lets it still
    // complete or extend the open block.
    if (!m_dataLine.isEmpty()) dataLine(m_dataLine);
    m_dataLine.clear();
    if (m_blockState != BlockState::SeekClass) finishBlock();
}

void TScriptChecker::dataText(const QString &Text)
{
    // Indentation inside the data is kept; the length limit applies to the data line still being
    // assembled.
    splitLines(Text, m_dataLine, m_dataEndedByCR, false, [this](const QString &line) { dataLine(line); });
    if (m_dataLine.size() > kMaxLineLength) reject(QStringLiteral("A line of the tooltip data is too long."));
}

// One line of the tooltip data: the blocks of class line, tooltip text and window text
// the player reads, each block checked and dropped once it is complete.
void TScriptChecker::dataLine(const QString &Line)
{
    // The player reads only as many blocks as the project counts.
    if (m_tipsCount >= 0 && m_blocks >= m_tipsCount) return;
    switch (m_blockState) {
    case BlockState::SeekClass:
        if (!Line.contains(kClassLineMarker)) return;
        // A marker in the middle of a line still starts a block, but with an empty class, which
        // finishBlock then skips.
        m_blockClass = Line.startsWith(kClassLineMarker) ? Line.mid(kClassLineMarker.size()) : QString();
        m_blockState = BlockState::Tooltip;
        return;
    case BlockState::Tooltip:
        // Lines are joined again with CR LF for the component text reader.
        if (Line.trimmed() == kBlockSeparator)
            m_blockState = BlockState::Form;
        else
            m_tooltipText += Line + QLatin1String("\r\n");
        return;
    case BlockState::Form:
        if (Line.trimmed() == kBlockSeparator)
            finishBlock();
        else
            m_formText += Line + QLatin1String("\r\n");
        return;
    }
}

void TScriptChecker::finishBlock()
{
    // The block counts toward ZOurTipsCount whether or not its class is known.
    ++m_blocks;
    m_blockState = BlockState::SeekClass;
    // The texts are moved out and the members cleared before any conversion, so they are empty for
    // the next block even when a conversion throws.
    const QString tooltipText = std::move(m_tooltipText), formText = std::move(m_formText);
    m_tooltipText.clear();
    m_formText.clear();
    // The player skips a block of a kind it does not know.
    if (m_blockClass.isEmpty() || !GlobalRegisteredIntroClasses().ClassByName(m_blockClass)) return;
    TStreamLimits limits;
    // The string size limit is raised to the whole input limit, so a long string in a tooltip is
    // not refused on its own.
    limits.MaxStringSize = limits.MaxInputSize;
    try {
        // Blank form text is skipped; the tooltip text is converted even when it is empty.
        if (!formText.trimmed().isEmpty()) ObjectTextToBinary(formText, limits);
        ObjectTextToBinary(tooltipText, limits);
    } catch (const EReadError &e) {
        // Read errors carry the block's number, counted from one because m_blocks was already
        // raised.
        reject(QStringLiteral("Tooltip %1: %2").arg(m_blocks).arg(e.Message()));
    }
    // Only blocks whose texts converted are counted for PlayableTooltips.
    ++m_playable;
}

void TScriptChecker::Finish()
{
    // Bytes left in the carry are a character cut off at the end of the text.
    if (!m_utf8Carry.isEmpty()) throw EScriptRejected(QStringLiteral("The script is not UTF-8 text."));
    // The last line has no line end of its own; it is read here just like the lines before it.
    if (!m_line.isEmpty() || m_lineEndedByCR) {
        const QString last = std::move(m_line);
        m_line.clear();
        ++m_lineNumber;
        if (m_dataState == DataState::Value || m_dataState == DataState::MaybeEnded)
            valueLine(last, 0);
        else
            outerLine(last);
    }
    // A string still open, or a line ending in "+", means the value never closed.
    if (m_dataState == DataState::Value) reject(QStringLiteral("The tooltip data ends inside a string."));
    if (m_dataState == DataState::MaybeEnded) endData();
    // m_sawRoot is set by the first non-blank outer line, so a text of blanks alone is refused
    // here.
    if (!m_sawRoot) reject(QStringLiteral("It holds no text."));

    // The outer text, with the data replaced by an empty string, is converted and its top-level
    // properties read: signature, prefix, class and name, then name and value pairs until the end
    // of the list.
    QByteArray binary;
    TStreamLimits limits;
    limits.MaxStringSize = limits.MaxInputSize;
    // Without a Version property the current version is assumed, so the version check passes.
    QString version = QString::fromLatin1(TVeltoraDesignProject::CurrentVersion);
    try {
        binary = ObjectTextToBinary(m_outer, limits);
        TReader reader(binary);
        reader.ReadSignature();
        quint8 flags = 0;
        int childPosition = -1;
        reader.ReadPrefix(flags, childPosition);
        reader.ReadStr(); // the class, checked with the first line
        reader.ReadStr(); // the project's name
        while (!reader.EndOfList()) {
            if (SameText(reader.ReadStr(), QStringLiteral("Version")))
                version = reader.ReadString();
            else
                reader.SkipValue();
        }
    } catch (const EReadError &e) {
        reject(e.Message());
    }
    // A positive comparison means the project is newer than the player; equal or older versions
    // are accepted.
    int newer = 0;
    try {
        newer = CompareVersions(version, QString::fromLatin1(TVeltoraDesignProject::CurrentVersion));
    } catch (const EConvertError &) {
        reject(QStringLiteral("The project's version \"%1\" is not a valid version number.").arg(version));
    }
    if (newer > 0)
        reject(QStringLiteral("The version of the project (%1) is newer than the player supports (%2).")
                       .arg(version, QLatin1String(TVeltoraDesignProject::CurrentVersion)));
}

namespace {
// zlib streams with their end guaranteed.
struct TInflate
{
    z_stream z{};
    TInflate()
    {
        // Fifteen window bits with inflateInit2 take zlib-wrapped data only, not raw deflate or
        // gzip.
        if (inflateInit2(&z, 15) != Z_OK)
            throw EScriptRejected(QStringLiteral("The decompressor could not be initialized."));
    }
    // inflateEnd runs on every way out of CompileScript, thrown rejections included.
    ~TInflate() { inflateEnd(&z); }
};

struct TDeflate
{
    z_stream z{};
    QByteArray out;
    TDeflate()
    {
        // Deflate method, 15 window bits for a zlib wrapper and memory level 8.
        if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw EScriptRejected(QStringLiteral("The compressor could not be initialized."));
    }
    ~TDeflate() { deflateEnd(&z); }
    // Compresses Data and appends all output to out; the loop goes on while zlib fills the whole
    // buffer or input remains, so with Z_FINISH it runs until the stream's end is written.
    void feed(const char *Data, qsizetype Size, int Flush)
    {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data));
        // Callers pass at most one piece or the marker, so the size fits zlib's uInt.
        z.avail_in = uInt(Size);
        char buffer[64 * 1024];
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            const int rc = deflate(&z, Flush);
            if (rc == Z_STREAM_ERROR) throw EScriptRejected(QStringLiteral("The compressor failed."));
            out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0 || z.avail_in > 0);
    }
};

void notInflating(const QString &Reason)
{
    throw EScriptRejected(QStringLiteral("The script does not inflate. %1").arg(Reason));
}
} // namespace

// Order matters: Finish runs only after all input has inflated, and the closing marker is written
// with Z_FINISH only once the check has passed.
QByteArray CompileScript(const QByteArray &Packed, const QByteArray &Base64Key, qint64 MaxScriptSize)
{
    TInflate in;
    TDeflate out;
    TScriptChecker checker;
    // The opening marker goes into the compressed stream before any script text.
    out.feed(kMarker.constData(), kMarker.size(), Z_NO_FLUSH);

    in.z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Packed.constData()));
    in.z.avail_in = uInt(Packed.size());
    QByteArray piece(kPiece, Qt::Uninitialized);
    QByteArray tail; // the last two bytes so far: a marker may span two pieces
    qint64 total = 0;
    for (;;) {
        in.z.next_out = reinterpret_cast<Bytef *>(piece.data());
        in.z.avail_out = uInt(piece.size());
        const int rc = inflate(&in.z, Z_NO_FLUSH);
        // Z_BUF_ERROR means no progress was possible; the truncation check below deals with it.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            notInflating(QStringLiteral("The data is not a valid compressed stream."));
        const qsizetype produced = piece.size() - qsizetype(in.z.avail_out);
        total += produced;
        // The size is checked after each piece, so at most one piece beyond MaxScriptSize is
        // inflated.
        if (total > MaxScriptSize)
            notInflating(QStringLiteral("The compressed data inflates beyond the allowed size."));
        if (produced > 0) {
            // The player cuts the scenario at the first two markers: a marker inside the
            // text would hand it a truncated project.
            const QByteArray view = QByteArray::fromRawData(piece.constData(), produced);
            // The tail check finds a marker split across pieces. Example: a piece ending in "-!"
            // and the next starting with "-" give "-!-" in tail plus the new piece's first two
            // bytes.
            if (view.contains(kMarker) || (tail + view.left(2)).contains(kMarker))
                throw EScriptRejected(
                        QStringLiteral("The scenario holds the text \"-!-\", which playable files cannot carry."));
            // tail keeps the last two bytes of all text so far, even after a piece shorter than
            // two bytes.
            tail = (tail + view.right(2)).right(2);
            // Each piece is checked before it is compressed; a rejection stops both.
            checker.Feed(piece.constData(), produced);
            out.feed(piece.constData(), produced, Z_NO_FLUSH);
        }
        if (rc == Z_STREAM_END) break;
        // Input used up while the output buffer still had room means the stream ended without its
        // end.
        if (in.z.avail_in == 0 && in.z.avail_out > 0) notInflating(QStringLiteral("The compressed data is truncated."));
    }
    if (total == 0) throw EScriptRejected(QStringLiteral("The script is empty."));
    checker.Finish();
    // The inflate buffer is released before the final compression and encryption.
    piece = QByteArray();
    out.feed(kMarker.constData(), kMarker.size(), Z_FINISH);
    // The compressed stream is encrypted with the key, and the result must fit the player's size
    // limit.
    QByteArray file = EncString(out.out, Base64Key, "::");
    if (file.size() > kMaxPlayableFileSize)
        throw EScriptRejected(QStringLiteral("The compiled file would be larger than the player accepts."));
    return file;
}

} // namespace VeltoraService
