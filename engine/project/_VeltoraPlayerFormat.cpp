// The player format of a scenario project: the project written as a component text,
// its tooltips carried in two custom properties. Publishing uploads this text; the
// player reads it back from a playable file.

#include "project/_VeltoraDesignProject.h"

#include "rtl/ComponentStream.h"
#include "rtl/FileWrite.h"
#include "rtl/HugePages.h"
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <array>
#include <memory>
#include <optional>

namespace {
const QString TooltipClassNameKey = QStringLiteral("TooltipClassName");
const QString BlockSeparator = QStringLiteral("~!@#$%^&");

// Appends a component text (lines ended by LF) with every line ended by CR LF, as the
// lines of a string list's text stand.
void appendLines(QString &Out, const QString &Text)
{
    qsizetype start = 0;
    for (qsizetype lf = Text.indexOf(QLatin1Char('\n')); lf >= 0; lf = Text.indexOf(QLatin1Char('\n'), start)) {
        Out.append(QStringView(Text).sliced(start, lf - start));
        Out.append(QLatin1StringView("\r\n"));
        start = lf + 1;
    }
    if (start < Text.size()) {
        Out.append(QStringView(Text).sliced(start));
        Out.append(QLatin1StringView("\r\n"));
    }
}

// The class's own registered name, also for a kind this program does not register:
// a reader that lacks the kind then skips just this block.
QString blockClassName(TBaseToolTipObject *Tip)
{
    QString name = RegisteredTooltipClassNameOf(Tip->metaObject());
    if (name.isEmpty()) name = Tip->ClassName();
    return name;
}

// One tooltip block, its lines ended by CR LF.
void appendTipBlock(QString &Out, TBaseToolTipObject *Tip)
{
    const QString separatorLine = BlockSeparator + QLatin1StringView("\r\n");
    Out += TooltipClassNameKey + QLatin1Char('=') + blockClassName(Tip) + QLatin1StringView("\r\n");
    appendLines(Out, ComponentToText(Tip));
    Out += separatorLine;
    if (TCommonCustomForm *form = Tip->ContainerForm()) appendLines(Out, ComponentToText(form));
    Out += separatorLine;
}

// The value of "ZZOurDFMData" in the component text, made straight from the blocks'
// characters: the quoted pieces a component text gives a long string property (at most
// 64 characters each, a piece also ending after a line feed, each on its own line
// indented by four spaces and joined by " +"), printable ASCII other than "!" between
// quotes and every other character as "#" and its code. The text is ASCII, so it is
// its own UTF-8. Besides, it counts what the string would take in a binary stream.
class TipDataText
{
public:
    explicit TipDataText(QByteArray &Out, qsizetype Limit) : m_out(Out), m_limit(Limit) {}

    // The characters of a component text (ASCII, lines ended by LF), every line feed
    // stored as CR LF and a last line without one given it, as the lines of a string
    // list's text stand.
    void putLines(QByteArrayView Text)
    {
        const auto *chars = reinterpret_cast<const uchar *>(Text.data());
        const qsizetype size = Text.size();
        char *p = room();
        if (!p) {
            const qsizetype breaks = std::count(chars, chars + size, '\n');
            m_chars += size + breaks + (Text.isEmpty() || Text.endsWith('\n') ? 0 : 2);
            return countAscii(chars, size);
        }
        static const uchar lineEnd[] = {'\r', '\n'};
        const uchar *line = chars, *const end = chars + size;
        qsizetype lines = 0;
        for (; line < end; ++lines) {
            if (const uchar *next = putShortLine(line, end, p)) {
                line = next;
                continue;
            }
            const auto *lf = static_cast<const uchar *>(memchr(line, '\n', size_t(end - line)));
            p = encode(line, lf ? lf : end, p);
            p = encode(lineEnd, lineEnd + 2, p);
            line = lf ? lf + 1 : end;
        }
        // Every line gains a CR before its LF, and a last line without an LF both.
        m_chars += size + lines + (size > 0 && chars[size - 1] != '\n' ? 1 : 0);
        m_out.resize(p - m_out.data());
    }

    void put(QStringView Text) { putChars(Text.utf16(), Text.size()); }
    // Latin-1 characters.
    void put(QByteArrayView Text) { putChars(reinterpret_cast<const uchar *>(Text.data()), Text.size()); }

private:
    template <typename Char>
    void putChars(const Char *Text, qsizetype Size)
    {
        m_chars += Size;
        char *p = room();
        if (!p) return countAscii(Text, Size);
        m_out.resize(encode(Text, Text + Size, p) - m_out.data());
    }

    // Where the next characters go: the text is kept as large as its room while they
    // are put, and each piece makes sure of room for itself. None when the text is
    // already too large to be read back.
    char *room()
    {
        if (m_out.size() > m_limit) return nullptr;
        const qsizetype used = m_out.size();
        m_out.resize(m_out.capacity());
        m_end = m_out.data() + m_out.size();
        return m_out.data() + used;
    }
    char *grow(char *p)
    {
        const qsizetype used = p - m_out.data();
        m_out.resize(used);
        makeRoom(qMax(used * 2, used + 4 * PieceRoom));
        m_out.resize(m_out.capacity());
        m_end = m_out.data() + m_out.size();
        return m_out.data() + used;
    }
    // A new text with room for Size bytes, holding what was written: a reallocation
    // would copy the old text's whole room, written or not.
    void makeRoom(qsizetype Size)
    {
        QByteArray larger;
        larger.reserve(Size);
        AdviseHugePages(larger.constData(), larger.capacity());
        larger.append(m_out);
        m_out = std::move(larger);
    }

public:
    // Makes room for a text of Size bytes in all, and some, when it has less: a text
    // that is moved seldom, and whose fresh memory is taken in large pages. No more
    // than the limit and a byte: a text beyond it is refused.
    void expect(qsizetype Size)
    {
        if (Size > m_out.capacity()) makeRoom(qMax(Size, qMin(Size + Size / 8, m_limit + 1)));
    }

private:
    // Beyond the limit the text is only counted, for the message.
    template <typename Char>
    void countAscii(const Char *Text, qsizetype Size)
    {
        for (qsizetype i = 0; i < Size; ++i) m_ascii = m_ascii && Text[i] < 128;
    }

    // Printable ASCII but the quote and "!" (see QuoteTextPiece).
    static constexpr std::array<bool, 256> StandsForItself = [] {
        std::array<bool, 256> t{};
        for (int i = 32; i <= 126; ++i) t[size_t(i)] = i != '!' && i != '\'';
        return t;
    }();
    template <typename Char>
    static bool standsForItself(Char c)
    {
        return unsigned(c) < 256 && StandsForItself[unsigned(c)];
    }

    // A line that makes a piece of its own with its CR LF, as most lines of a component
    // text do: at most 62 characters, none of which but a quote needs more than itself.
    // Returns where the next line starts, with At moved on; null for any other line,
    // with nothing put.
    const uchar *putShortLine(const uchar *Line, const uchar *End, char *&At)
    {
        if (m_pieceLength != 0) return nullptr;
        if (m_end - At < PieceRoom) At = grow(At);
        char *p = At;
        if (m_pieces > 0) {
            *p++ = ' ';
            *p++ = '+';
        }
        const qsizetype pieceAt = p - m_out.data();
        memcpy(p, "\n    '", 6);
        p += 6;
        const uchar *c = Line;
        for (const uchar *const last = Line + qMin<qsizetype>(End - Line, PieceLength - 2); c != last; ++c) {
            if (StandsForItself[*c]) {
                *p++ = char(*c);
            } else if (*c == '\'') {
                *p++ = '\'';
                *p++ = '\'';
            } else {
                break;
            }
        }
        if (c != End && *c != '\n') return nullptr;
        if (c == Line)
            --p; // nothing to quote
        else
            *p++ = '\'';
        memcpy(p, "#13#10", 6);
        if (m_pieces++ == 0) m_firstPieceAt = pieceAt;
        At = p + 6;
        return c == End ? End : c + 1;
    }

    template <typename Char>
    char *encode(const Char *ch, const Char *end, char *p)
    {
        while (ch != end) {
            if (m_pieceLength == 0) {
                if (m_end - p < PieceRoom) p = grow(p);
                // A property's pieces each start on a line of their own, joined by " +".
                if (m_pieces++ > 0) {
                    *p++ = ' ';
                    *p++ = '+';
                }
                m_firstPieceAt = m_pieces == 1 ? p - m_out.data() : m_firstPieceAt;
                memcpy(p, "\n    ", 5);
                p += 5;
                m_quoted = false;
            }
            // A run of characters that stand for themselves, as far as the piece goes.
            const Char *run = ch, *const runEnd = ch + qMin<qsizetype>(end - ch, PieceLength - m_pieceLength);
            while (run != runEnd && standsForItself(*run)) ++run;
            if (run != ch) {
                if (!m_quoted) *p++ = '\'';
                m_quoted = true;
                m_pieceLength += int(run - ch);
                if constexpr (sizeof(Char) == 1) {
                    memcpy(p, ch, size_t(run - ch));
                    p += run - ch;
                    ch = run;
                } else {
                    for (; ch != run; ++ch) *p++ = char(*ch);
                }
                if (m_pieceLength == PieceLength) closePiece(p);
                continue;
            }
            const char16_t c = *ch++;
            if (c == '\'') {
                if (!m_quoted) *p++ = '\'';
                m_quoted = true;
                *p++ = '\'';
                *p++ = '\'';
            } else {
                if (m_quoted) *p++ = '\'';
                m_quoted = false;
                m_ascii = m_ascii && c < 128;
                *p++ = '#';
                char digits[5];
                int n = 0;
                for (unsigned v = c; n == 0 || v; v /= 10) digits[n++] = char('0' + v % 10);
                while (n) *p++ = digits[--n];
            }
            if (++m_pieceLength == PieceLength || c == u'\n') closePiece(p);
        }
        return p;
    }

public:
    // Closes the last piece. A value of one piece stands on the property's own line.
    void finish()
    {
        if (m_out.size() > m_limit) return;
        if (m_pieceLength > 0 && m_quoted) m_out.append('\'');
        m_pieceLength = 0;
        m_quoted = false;
        if (m_pieces == 1) m_out.replace(m_firstPieceAt, 5, " ");
        if (m_pieces == 0) m_out.append(" ''");
    }

    qsizetype chars() const { return m_chars; }
    // Bytes of the string value in a binary stream: a short or long ASCII string, or
    // UTF-16.
    qsizetype streamSize() const
    {
        if (!m_ascii) return 5 + 2 * m_chars;
        return m_chars <= 255 ? 2 + m_chars : 5 + m_chars;
    }

private:
    static constexpr qsizetype PieceLength = 64;
    // At most "#65535" and a closing quote per character of a piece, the piece's start
    // and its end.
    static constexpr qsizetype PieceRoom = PieceLength * 7 + 16;
    void closePiece(char *&p)
    {
        if (m_quoted) *p++ = '\'';
        m_quoted = false;
        m_pieceLength = 0;
    }
    QByteArray &m_out;
    qsizetype m_limit;
    qsizetype m_chars = 0;
    qsizetype m_pieces = 0;
    qsizetype m_firstPieceAt = 0;
    int m_pieceLength = 0;
    bool m_quoted = false;
    bool m_ascii = true;
    char *m_end = nullptr;
};

// The lines of tooltip data as the block reader walks them: a string list, or the lines
// of the data string itself as views into it (taking the first line only moves on).
class ListLines
{
public:
    explicit ListLines(TStrings *Strings) : m_strings(Strings) {}
    int count() const { return m_strings->Count(); }
    QString at(int Index) const { return m_strings->Strings(Index); }
    void remove(int Index) { m_strings->Delete(Index); }
    QString className() const { return m_strings->Values(TooltipClassNameKey); }

private:
    TStrings *m_strings;
};

class ViewLines
{
public:
    // Split as a string list's text is: CR LF, LF or CR ends a line; text after the
    // last line end is a line of its own.
    explicit ViewLines(QStringView Text)
    {
        m_lines.reserve(Text.size() / 32);
        qsizetype start = 0;
        const qsizetype n = Text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = Text[i].unicode();
            if (c != u'\r' && c != u'\n') continue;
            m_lines.append(Text.sliced(start, i - start));
            if (c == u'\r' && i + 1 < n && Text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
        if (start < n) m_lines.append(Text.sliced(start));
    }
    int count() const { return int(m_lines.size() - m_first); }
    QStringView at(int Index) const { return m_lines.at(m_first + Index); }
    void remove(int Index)
    {
        if (Index == 0)
            ++m_first;
        else
            m_lines.remove(m_first + Index);
    }
    // The value of the first line whose name (the text before its first "=") is the key.
    QString className() const
    {
        for (qsizetype i = m_first; i < m_lines.size(); ++i) {
            const QStringView line = m_lines.at(i);
            const qsizetype eq = line.indexOf(u'=');
            if (eq >= 0 && SameText(line.left(eq).toString(), TooltipClassNameKey))
                return line.sliced(eq + 1).toString();
        }
        return QString();
    }

private:
    QList<QStringView> m_lines;
    qsizetype m_first = 0;
};

// Consumes the lines from Index up to the next separator line (trimmed) or the end,
// and the separator itself; returns them, each followed by CR LF.
template <typename Lines>
QString takeSection(Lines &lines, int &Index, bool DeleteLines)
{
    QString text;
    while (Index < lines.count()) {
        const auto line = lines.at(Index);
        if (DeleteLines)
            lines.remove(Index);
        else
            ++Index;
        if (QStringView(line).trimmed() == BlockSeparator) break;
        text += line;
        text += QLatin1StringView("\r\n");
    }
    return text;
}

// A new, unowned tooltip of the class registered under ClassName read from its texts;
// none for a kind this program lacks.
std::unique_ptr<TBaseToolTipObject> makeTip(const QString &ClassName, const QString &TipText, const QString &FormText)
{
    const TBaseToolTipObjectClass cls =
            ClassName.isEmpty() ? TBaseToolTipObjectClass() : GlobalRegisteredIntroClasses().ClassByName(ClassName);
    if (!cls) return nullptr;
    std::unique_ptr<TBaseToolTipObject> tip;
    {
        // The text makes the window's controls anew: the tooltip's window starts
        // without those of its design.
        std::optional<TEmptyTooltipWindowScope> emptyWindow;
        if (!QStringView(FormText).trimmed().isEmpty()) emptyWindow.emplace();
        tip.reset(cls.Create(nullptr));
    }
    // The window first: the tooltip's own properties may depend on its controls.
    tip->ReadingNewTooltip = true;
    tip->ReadContainerFormFromString(FormText);
    tip->ReadingNewTooltip = false;
    TextToComponent(TipText, tip.get());
    return tip;
}

// Reads the first block of Lines into a new, unowned tooltip (none for a kind this
// program lacks); DeleteLines removes the lines it consumed.
template <typename Lines>
std::unique_ptr<TBaseToolTipObject> readTipBlock(Lines &lines, bool DeleteLines)
{
    // An empty name still has its block consumed below: only that block is skipped.
    const QString className = lines.className();

    // The class line; the list's last line would start an empty block and is not examined.
    const QString marker = TooltipClassNameKey + QLatin1Char('=');
    int index = 0;
    for (;;) {
        if (index >= lines.count() - 1) return nullptr;
        if (QStringView(lines.at(index)).contains(marker)) break;
        if (DeleteLines)
            lines.remove(index);
        else
            ++index;
    }
    if (DeleteLines)
        lines.remove(index);
    else
        ++index;

    // Both texts are taken before the class is looked up: a kind this program lacks
    // has its block consumed all the same.
    const QString tipText = takeSection(lines, index, DeleteLines);
    const QString formText = takeSection(lines, index, DeleteLines);
    return makeTip(className, tipText, formText);
}

// The value of "ZZOurDFMData" as the writer lays it out, found in the UTF-8 text: from
// "ZZOurDFMData =" at the start of a line of the root's properties, pieces of printable
// ASCII between quotes and "#" codes, each piece on a line of its own indented by four
// spaces and joined by " +", then the root's "end" and the end of the text. DataAt is
// where the value starts. False for anything else, which the component text reader
// then reads as a whole.
bool checkTipData(const QByteArray &Text, qsizetype &DataAt)
{
    static const QByteArray marker("\n  ZZOurDFMData =");
    const qsizetype at = Text.indexOf(marker);
    if (at < 0) return false;
    DataAt = at + marker.size();
    const char *p = Text.constData() + DataAt, *const end = Text.constData() + Text.size();
    auto startsWith = [&](const char *what, qsizetype n) { return end - p >= n && memcmp(p, what, n) == 0; };
    if (!startsWith("\n    ", 5)) return false;
    for (;;) {
        p += 5; // the line break and indent before a piece
        bool any = false;
        for (;;) {
            if (p < end && *p == '\'') {
                for (++p;; ++p) {
                    if (p == end || uchar(*p) < 32 || uchar(*p) > 126) return false;
                    if (*p == '\'') {
                        if (p + 1 < end && p[1] == '\'') {
                            ++p;
                            continue;
                        }
                        ++p;
                        break;
                    }
                }
            } else if (p < end && *p == '#') {
                ++p;
                unsigned code = 0;
                int digits = 0;
                for (; p < end && *p >= '0' && *p <= '9' && digits < 6; ++p, ++digits)
                    code = code * 10 + unsigned(*p - '0');
                if (digits == 0 || digits > 5 || code > 0xFFFF) return false;
                if (p < end && (isalnum(uchar(*p)) || *p == '_')) return false;
            } else {
                break;
            }
            any = true;
        }
        if (!any) return false;
        if (startsWith(" +\n    ", 7)) {
            p += 2;
            continue;
        }
        if (end - p == 5 && startsWith("\nend\n", 5)) break;
        return false;
    }
    return true;
}

// The characters of a value checkTipData found well made, decoded as they are asked
// for: a scenario's data is not turned into one string (twice the text's size) first.
class TipDataChars
{
public:
    // Value: where checkTipData found the value to start.
    explicit TipDataChars(const char *Value) : m_p(Value + 5) {}

    // The next character; -1 at the value's end.
    int next()
    {
        for (;;) {
            const char c = *m_p;
            if (m_quoted) {
                if (c != '\'') {
                    ++m_p;
                    return uchar(c);
                }
                if (m_p[1] == '\'') {
                    m_p += 2;
                    return '\'';
                }
                ++m_p;
                m_quoted = false;
            } else if (c == '\'') {
                ++m_p;
                m_quoted = true;
            } else if (c == '#') {
                unsigned code = 0;
                for (++m_p; *m_p >= '0' && *m_p <= '9'; ++m_p) code = code * 10 + unsigned(*m_p - '0');
                return int(code);
            } else if (c == ' ') {
                m_p += 7; // " +", the line break and the indent before the next piece
            } else {
                return -1; // the root's "end" after the last piece
            }
        }
    }

    // Appends the next line to Out, split as a string list's text is: CR LF, LF or CR
    // ends a line; text after the last line end is a line of its own. False when none
    // is left.
    bool appendLine(QString &Out)
    {
        const qsizetype start = Out.size();
        for (;;) {
            if (m_quoted) {
                // A quoted run is printable to its closing quote: taken whole.
                const char *q = m_p;
                while (*q != '\'') ++q;
                Out.append(QLatin1StringView(m_p, q - m_p));
                m_p = q;
            }
            const int c = next();
            if (c < 0) return Out.size() > start;
            if (c == '\n') return true;
            if (c == '\r') {
                TipDataChars after = *this;
                if (after.next() == '\n') *this = after;
                return true;
            }
            Out.append(QChar(char16_t(c)));
        }
    }

    // The rest of the value as one string.
    QString rest()
    {
        QString text;
        for (int c = next(); c >= 0; c = next()) text.append(QChar(char16_t(c)));
        return text;
    }

private:
    const char *m_p;
    bool m_quoted = false;
};

// Consumes the lines up to the next separator line (trimmed) or the end, and the
// separator itself, into Text, each followed by CR LF. Text keeps its room from block
// to block (the blocks' texts are about as long as each other): a scenario's texts are
// not allocated anew for each tooltip.
void takeSection(TipDataChars &chars, QString &Text)
{
    Text.resize(0);
    for (;;) {
        const qsizetype lineAt = Text.size();
        if (!chars.appendLine(Text)) break;
        if (QStringView(Text).sliced(lineAt).trimmed() == BlockSeparator) {
            Text.truncate(lineAt);
            break;
        }
        Text += QLatin1StringView("\r\n");
    }
}

// The bounds of a player-format text and of the project's stream it stands for. A
// tooltip of a real kind takes about 50 KB of text (36 KB of stream), so 1 GiB carries
// some 20,000 of them, twice the largest tours authored: the general 256 MB of component
// streams would refuse a project of 10,000. The text comes from other people and is held
// in memory whole; "ZZOurDFMData" holds the whole scenario, so it may be as large.
TStreamLimits playerFormatLimits()
{
    TStreamLimits limits;
    limits.MaxInputSize = kMaxPlayerFormatSize;
    limits.MaxStringSize = limits.MaxInputSize;
    return limits;
}
qint64 maxPlayerFormatSize() { return playerFormatLimits().MaxInputSize; }

// The text of Stream from its position to its end. A buffer's bytes are taken as they
// are, without a copy. Any other device is read straight into the text, in pieces:
// asking it for the whole limit at once would reserve it all; one that knows its size
// has room made for it at once.
QByteArray readPlayerText(QIODevice *Stream)
{
    const auto tooLarge = [] { return EReadError(QStringLiteral("The player format text is too large.")); };
    if (auto *buffer = qobject_cast<QBuffer *>(Stream); buffer && buffer->isReadable()) {
        const qint64 at = buffer->pos();
        if (buffer->size() - at > maxPlayerFormatSize()) throw tooLarge();
        QByteArray bytes = buffer->data().mid(at);
        buffer->seek(buffer->size());
        return bytes;
    }
    QByteArray bytes;
    if (!Stream->isSequential())
        bytes.reserve(qBound<qint64>(0, Stream->size() - Stream->pos(), maxPlayerFormatSize()) + 1);
    const qsizetype piece = 1024 * 1024;
    for (;;) {
        const qsizetype used = bytes.size();
        const qsizetype most = maxPlayerFormatSize() + 1;
        if (bytes.capacity() == used) bytes.reserve(qMin(qMax(used * 2, used + piece), most));
        bytes.resize(bytes.capacity());
        const qint64 n = Stream->read(bytes.data() + used, bytes.size() - used);
        bytes.resize(used + qMax<qint64>(n, 0));
        if (n < 0) throw EReadError(QStringLiteral("Cannot read the player format: %1").arg(Stream->errorString()));
        if (n == 0) break;
        if (bytes.size() > maxPlayerFormatSize()) throw tooLarge();
    }
    return bytes;
}
} // namespace

// ---- the two custom properties ------------------------------------------------------

void TVeltoraDesignProject::DefineProperties(TFiler *Filer)
{
    TComponent::DefineProperties(Filer);
    Filer->DefineProperty(
            QStringLiteral("ZOurTipsCount"), [this](TReader &Reader) { ReadTipsCount(Reader); },
            [this](TWriter &Writer) { WriteTipsCount(Writer); }, true);
    Filer->DefineProperty(
            QStringLiteral("ZZOurDFMData"), [this](TReader &Reader) { ReadOurDFMData(Reader); },
            [this](TWriter &Writer) { WriteOurDFMData(Writer); }, true);
}

void TVeltoraDesignProject::WriteTipsCount(TWriter &Writer) { Writer.WriteInteger(GetTipsCount()); }

void TVeltoraDesignProject::ReadTipsCount(TReader &Reader) { ATipsCount = Reader.ReadInt64(); }

void TVeltoraDesignProject::WriteOurDFMData(TWriter &Writer)
{
    if (m_leaveOutTipData) {
        Writer.WriteString(QString());
        return;
    }
    // The text of the blocks is made in one piece: the same as the string list's text
    // WriteTipToDFMList fills, without a list of every line.
    QString data;
    for (TBaseToolTipObject *tip : FTipsList) {
        appendTipBlock(data, tip);
        // Room for as many blocks as the first, and some, so that the text is seldom moved.
        if (tip == FTipsList.first()) data.reserve(data.size() * FTipsList.size() * 9 / 8);
    }
    Writer.WriteString(data);
}

namespace {
// Reads up to Count blocks of Lines into Project, which takes the tooltips; First
// counts the blocks read before, for messages.
void readBlocks(TVeltoraDesignProject *Project, ViewLines &lines, qint64 First, qint64 Count)
{
    // The count bounds the blocks taken, as far as blocks exist: a block that consumes
    // nothing means none is left.
    for (qint64 i = First; i < Count && lines.count() > 0; ++i) {
        const int before = lines.count();
        std::unique_ptr<TBaseToolTipObject> tip;
        try {
            tip = readTipBlock(lines, true);
        } catch (const EReadError &e) {
            // The stream's positions are those of the block's own text: say which block.
            throw EReadError(QStringLiteral("Tooltip %1: %2").arg(i + 1).arg(e.Message()));
        }
        if (tip) {
            Project->AddExistingTip(tip.get(), true);
            tip.release();
        }
        if (lines.count() == before) break;
    }
}
} // namespace

void TVeltoraDesignProject::ReadOurDFMData(TReader &Reader)
{
    const QString data = Reader.ReadString();
    // The value the reader of the player format found in the text itself.
    const char *pending = std::exchange(m_pendingTipData, nullptr);
    if (!pending || !data.isEmpty()) {
        ViewLines lines(data);
        readBlocks(this, lines, 0, ATipsCount);
        return;
    }
    // Block by block as the writer lays them out: the class line first, then the two
    // texts. A block that starts otherwise has the rest read as above.
    const QString marker = TooltipClassNameKey + QLatin1Char('=');
    TipDataChars chars(pending);
    QString line, tipText, formText;
    for (qint64 i = 0; i < ATipsCount; ++i) {
        const TipDataChars blockStart = chars;
        line.resize(0);
        if (!chars.appendLine(line)) break;
        const QStringView first(line);
        if (!first.startsWith(marker)) {
            const QString rest = (chars = blockStart).rest();
            ViewLines lines(rest);
            readBlocks(this, lines, i, ATipsCount);
            return;
        }
        // The last line would start an empty block.
        if (TipDataChars after = chars; after.next() < 0) break;
        const QString className = first.sliced(marker.size()).toString();
        takeSection(chars, tipText);
        takeSection(chars, formText);
        std::unique_ptr<TBaseToolTipObject> tip;
        try {
            tip = makeTip(className, tipText, formText);
        } catch (const EReadError &e) {
            throw EReadError(QStringLiteral("Tooltip %1: %2").arg(i + 1).arg(e.Message()));
        }
        if (tip) {
            AddExistingTip(tip.get(), true);
            tip.release();
        }
    }
}

// ---- tooltip blocks --------------------------------------------------------------------

void TVeltoraDesignProject::WriteTipToDFMList(TStrings *Strings, TBaseToolTipObject *Tip)
{
    QString block;
    appendTipBlock(block, Tip);
    QStringList lines = block.split(QStringLiteral("\r\n"));
    lines.removeLast(); // after the last line end
    Strings->AddStrings(lines);
}

void TVeltoraDesignProject::ReadTipFromDFMList(TStrings *Strings, TBaseToolTipObject *&Tip, bool DeleteLines)
{
    ListLines lines(Strings);
    Tip = readTipBlock(lines, DeleteLines).release();
}

// ---- reading and writing the text --------------------------------------------------------

void TVeltoraDesignProject::WriteToPlayerFormatStream(QIODevice *Stream)
{
    // The text of the project with the tooltip data left out, then the data's value
    // made straight from the blocks into the text: the same text as the component text
    // of the whole project's stream, without the stream, the data string and the text
    // of its 50 MB once more in between.
    const TStreamLimits limits = playerFormatLimits();
    QByteArray head;
    {
        m_leaveOutTipData = true;
        const auto restore = qScopeGuard([this] { m_leaveOutTipData = false; });
        head = ComponentToBinary(this);
    }
    const QByteArray headText = ObjectBinaryToText(head, limits).toUtf8();
    const QLatin1StringView emptyData("  ZZOurDFMData = ''\nend\n");
    if (!headText.endsWith(QByteArrayView(emptyData.data(), emptyData.size())))
        throw EWriteError(QStringLiteral("Cannot write the player format: unexpected project text"));
    const qsizetype dataAt = headText.size() - emptyData.size() + qsizetype(strlen("  ZZOurDFMData ="));

    QByteArray text;
    text.append(headText.constData(), dataAt);
    TipDataText data(text, limits.MaxInputSize);
    // One writer for every text, its room kept from one to the next.
    TWriter writer(TWriter::TFormat::Text);
    qsizetype written = 0;
    for (TBaseToolTipObject *tip : std::as_const(FTipsList)) {
        data.put(TooltipClassNameKey);
        data.put("=");
        data.put(blockClassName(tip));
        data.put("\r\n");
        data.putLines(ComponentToTextBytes(writer, tip));
        data.put(BlockSeparator);
        data.put("\r\n");
        if (TCommonCustomForm *form = tip->ContainerForm()) data.putLines(ComponentToTextBytes(writer, form));
        data.put(BlockSeparator);
        data.put("\r\n");
        // Room for the blocks to come, each as large as those so far on average: kinds
        // differ in size, so the first alone is no measure.
        ++written;
        data.expect(qMin(dataAt + (text.size() - dataAt) / written * FTipsList.size(), limits.MaxInputSize + 1));
    }
    data.finish();
    // What the project's stream and its text would hold: the same bounds as for them.
    const qsizetype streamSize = head.size() - 2 + data.streamSize();
    if (streamSize > limits.MaxInputSize)
        throw EReadError(QStringLiteral("Component stream too large (%1 bytes)").arg(streamSize));
    text.append("\nend\n");
    if (text.size() > limits.MaxInputSize) throw EReadError(QStringLiteral("Component text too large"));
    // An empty buffer takes the text as it is, instead of a copy of its megabytes.
    auto *buffer = qobject_cast<QBuffer *>(Stream);
    if (buffer && buffer->isWritable() && buffer->pos() == 0 && buffer->buffer().isEmpty()) {
        text.squeeze(); // the room estimated beyond the text goes back
        buffer->buffer() = std::move(text);
        buffer->seek(buffer->buffer().size());
        return;
    }
    if (Stream->write(text) != text.size())
        throw EWriteError(QStringLiteral("Cannot write the player format: %1").arg(Stream->errorString()));
}

void TVeltoraDesignProject::WriteToPlayerFormatFile(const QString &FileName)
{
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
    WriteToPlayerFormatStream(&file);
    QString reason;
    if (!CommitSaveFile(file, &reason))
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, reason));
}

void TVeltoraDesignProject::ReadFromPlayerFormatStream(QIODevice *Stream)
{
    const QByteArray bytes = readPlayerText(Stream);
    TReadOptions options;
    options.Limits = playerFormatLimits();
    // The tooltip data as the writer lays it out is taken from the text directly, and
    // the rest of the text read with the value left empty: the same as reading the
    // whole text, without turning the data into a stream's string and back.
    qsizetype dataAt = 0;
    QByteArray head;
    if (checkTipData(bytes, dataAt)) {
        QString headText = QString::fromUtf8(bytes.constData(), dataAt);
        // Only where the name stands once: a text that names it before reads as a whole.
        const QLatin1StringView name("ZZOurDFMData");
        if (headText.indexOf(name, 0, Qt::CaseInsensitive) == headText.size() - name.size() - 2) {
            headText += QLatin1StringView(" ''\nend\n");
            try {
                head = ObjectTextToBinary(headText, options.Limits);
            } catch (const EReadError &) {
                head.clear(); // the whole text gives the message
            }
        }
    }
    if (head.isEmpty()) {
        TextToComponent(QString::fromUtf8(bytes), this, options);
    } else {
        m_pendingTipData = bytes.constData() + dataAt;
        const auto restore = qScopeGuard([this] { m_pendingTipData = nullptr; });
        BinaryToComponent(head, this, options);
    }
    DoVersionCheck();
}

void TVeltoraDesignProject::ReadFromPlayerFormatFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    ReadFromPlayerFormatStream(&file);
}
