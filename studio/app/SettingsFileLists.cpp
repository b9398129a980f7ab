#include "app/SettingsFileLists.h"

#include "common/_VeltoraXMLTree.h"
#include "project/_VeltoraXMLSerialize.h"

#include <QIODevice>
#include <QLoggingCategory>

#include <charconv>
#include <cstring>
#include <limits>

Q_LOGGING_CATEGORY(lcSettingsFileLists, "veltora.studio.settings.lists")

namespace Veltora::Studio {

namespace {
const QString kProperties = QStringLiteral("Properties");
const QString kFileName = QStringLiteral("FileName");

// The window over the text that is read at a time, and the longest entry or tag taken
// from it in one piece.
constexpr qsizetype kPiece = 256 * 1024;
constexpr qsizetype kLongest = 32 * 1024;

constexpr quint64 kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL, kSpaces = 0x20 * kOnes;

quint64 load8(const char *At)
{
    quint64 v;
    std::memcpy(&v, At, 8);
    return v;
}

// Whether some byte of the eight in V is 0 (the classic test, exact for "some").
bool hasZeroByte(quint64 V) { return ((V - kOnes) & ~V & kHighs) != 0; }

// Whether the eight bytes at At are plain text of a name: none beyond ASCII, no control
// character, no "&" and no ">".
bool plainText8(const char *At)
{
    const quint64 v = load8(At);
    return (v & kHighs) == 0 && ((v - kSpaces) & kHighs) == 0 && !hasZeroByte(v ^ ('&' * kOnes)) &&
           !hasZeroByte(v ^ ('>' * kOnes));
}

// A cursor over bytes in memory; every step checks the bounds.
class TCursor
{
public:
    TCursor(const char *At, const char *End) : p(At), end(End) {}
    const char *p, *end;

    bool startsWith(const char *Literal, size_t Length) const
    {
        return size_t(end - p) >= Length && std::memcmp(p, Literal, Length) == 0;
    }
    template <size_t N>
    bool startsWith(const char (&Literal)[N]) const
    {
        return startsWith(Literal, N - 1);
    }
    template <size_t N>
    bool take(const char (&Literal)[N])
    {
        return take(Literal, N - 1);
    }
    bool take(const char *Bytes, size_t Length)
    {
        if (!startsWith(Bytes, Length)) return false;
        p += Length;
        return true;
    }
    // White space between elements as the studio writes it (a CR is left to the parser).
    void skipSpace()
    {
        // The indentation, eight spaces at a time.
        while (end - p >= 8 && load8(p) == kSpaces) p += 8;
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\t')) ++p;
    }
};

// The text of a device read in pieces into one window that is reused, so that reading
// a long file touches no more fresh memory than the window. What is kept of the text
// (all but the lists' entries) goes to Rest.
class TStream : public TCursor
{
public:
    TStream(QIODevice &Device, qint64 Limit) : TCursor(nullptr, nullptr), FDevice(Device), FLimit(Limit)
    {
        FWindow.resize(kPiece + kLongest);
        p = end = FKeptFrom = FWindow.constData();
    }
    QByteArray Rest;
    bool Failed = false; // a read error, or a text beyond the limit

    // At least N (at most kLongest) bytes from p, unless the text ends first. Pointers
    // into the window are invalid afterwards.
    bool ensure(qsizetype N)
    {
        if (end - p >= N) return true;
        if (FAtEnd) return false;
        flushKept();
        const qsizetype left = end - p;
        char *base = FWindow.data();
        std::memmove(base, p, size_t(left));
        p = FKeptFrom = base;
        end = base + left;
        while (end - p < N && !FAtEnd) {
            const qint64 got = FDevice.read(base + (end - base), FWindow.size() - (end - base));
            if (got <= 0) {
                FAtEnd = true;
                Failed = got < 0;
            } else if ((FRead += got) > FLimit) {
                FAtEnd = Failed = true;
            } else {
                end += got;
            }
        }
        return end - p >= N;
    }
    // Past the next occurrence of Literal; false when there is none.
    template <size_t N>
    bool skipPast(const char (&Literal)[N])
    {
        for (;;) {
            if (!ensure(N - 1)) return false;
            const void *hit = std::memchr(p, Literal[0], size_t(end - p));
            if (!hit) {
                p = end;
                continue;
            }
            p = static_cast<const char *>(hit);
            if (!ensure(N - 1)) return false;
            if (take(Literal)) return true;
            ++p;
        }
    }
    // Whether the text from here on is kept in Rest.
    void keep(bool On)
    {
        flushKept();
        FKeeping = On;
    }
    // The bytes left to read, as far as the device knows.
    qint64 leftHint() const { return qMax<qint64>(0, FDevice.size() - FDevice.pos()) + (end - p); }

private:
    void flushKept()
    {
        if (FKeeping) Rest.append(FKeptFrom, p - FKeptFrom);
        FKeptFrom = p;
    }
    QIODevice &FDevice;
    qint64 FLimit, FRead = 0;
    QByteArray FWindow;
    const char *FKeptFrom;
    bool FKeeping = true, FAtEnd = false;
};

// Appends the text of a FileName element to Names: plain characters and the five
// predefined entities. False for what the parser must judge (character references,
// other entities, control characters, "]]>", text of white space only, bytes that are
// not UTF-8 or characters XML does not allow).
bool appendText(const char *Begin, const char *End, QByteArray &Names)
{
    bool ascii = true, entity = false, blank = true;
    const char *c = Begin;
    // Most of a name is plain: eight bytes at a time, the rest one by one.
    for (; End - c >= 8 && plainText8(c); c += 8)
        if (load8(c) != kSpaces) blank = false;
    for (; c < End; ++c) {
        const auto b = static_cast<unsigned char>(*c);
        if (b >= 0x80) {
            ascii = false;
            blank = false;
        } else if (b < 0x20) {
            if (b != '\t' && b != '\n') return false;
        } else if (b != ' ') {
            blank = false;
            if (b == '&')
                entity = true;
            else if (b == '>' && c - Begin >= 2 && c[-1] == ']' && c[-2] == ']')
                return false;
        }
    }
    if (blank && Begin != End) return false; // the parser drops such text: its word
    if (!ascii) {
        const QByteArrayView text(Begin, End - Begin);
        if (!text.isValidUtf8()) return false;
        // U+FFFE and U+FFFF, and UTF-16 surrogates should a decoder let them through.
        for (qsizetype i = 0; i + 2 < text.size(); ++i) {
            const auto b0 = static_cast<unsigned char>(text[i]), b1 = static_cast<unsigned char>(text[i + 1]);
            if ((b0 == 0xEF && b1 == 0xBF && static_cast<unsigned char>(text[i + 2]) >= 0xBE) ||
                (b0 == 0xED && b1 >= 0xA0))
                return false;
        }
    }
    if (!entity) {
        Names.append(Begin, End - Begin);
        return true;
    }
    static const struct
    {
        const char *Name;
        size_t Length;
        char Char;
    } entities[] = {{"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''}};
    TCursor in(Begin, End);
    while (in.p < in.end) {
        const void *amp = std::memchr(in.p, '&', size_t(in.end - in.p));
        const char *upTo = amp ? static_cast<const char *>(amp) : in.end;
        Names.append(in.p, upTo - in.p);
        in.p = upTo;
        if (!amp) break;
        bool known = false;
        for (const auto &e : entities)
            if (in.take(e.Name, e.Length)) {
                Names.append(e.Char);
                known = true;
                break;
            }
        if (!known) return false;
    }
    return true;
}

// The entries of list element Name from In (just past its start tag) up to its end
// tag, which In is left at. False for any other shape.
bool scanList(TStream &In, const QByteArray &Name, TPackedFileNames &List)
{
    const QByteArray endTag = "</" + Name + ">";
    // Capacity never touched costs nothing, and the names cannot outgrow the text.
    const qint64 left = qMin<qint64>(In.leftHint(), std::numeric_limits<quint32>::max());
    List.Names.reserve(qsizetype(left));
    List.Ends.reserve(size_t(left / 48));
    char number[16];
    for (quint32 i = 0;; ++i) {
        In.ensure(kLongest); // the whole entry, or the end of the text
        TCursor c(In.p, In.end);
        c.skipSpace();
        if (c.startsWith(endTag.constData(), size_t(endTag.size()))) {
            In.p = c.p;
            return true;
        }
        const size_t digits = size_t(std::to_chars(number, number + sizeof number, i).ptr - number);
        if (!c.take("<o_") || !c.take(number, digits) || !c.take(">")) return false;
        c.skipSpace();
        if (!c.take("<Properties>")) return false;
        c.skipSpace();
        if (!c.take("<FileName/>")) {
            if (!c.take("<FileName>")) return false;
            const void *lt = std::memchr(c.p, '<', size_t(c.end - c.p));
            if (!lt) return false;
            const char *textEnd = static_cast<const char *>(lt);
            if (!appendText(c.p, textEnd, List.Names)) return false;
            c.p = textEnd;
            if (!c.take("</FileName>")) return false;
        }
        c.skipSpace();
        if (!c.take("</Properties>")) return false;
        c.skipSpace();
        if (!c.take("</o_") || !c.take(number, digits) || !c.take(">")) return false;
        if (List.Names.size() > qsizetype(std::numeric_limits<quint32>::max())) return false;
        List.Ends.push_back(quint32(List.Names.size()));
        In.p = c.p;
    }
}

// Whether an XML declaration [Begin, End) names an encoding other than UTF-8.
bool declaresOtherEncoding(const char *Begin, const char *End)
{
    const QByteArray declaration(Begin, End - Begin);
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0) return false;
    qsizetype q = declaration.indexOf('=', at);
    if (q < 0) return true;
    ++q;
    while (q < declaration.size() && (declaration[q] == ' ' || declaration[q] == '\t' || declaration[q] == '\n')) ++q;
    if (q >= declaration.size()) return true;
    const char quote = declaration[q];
    const qsizetype close = declaration.indexOf(quote, q + 1);
    if (close < 0) return true;
    const QByteArray name = declaration.mid(q + 1, close - q - 1).toLower();
    return name != "utf-8" && name != "utf8";
}

bool isNameEnd(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '>' || C == '/'; }
} // namespace

bool takeFileLists(QIODevice &Device, qint64 Limit, const QList<QByteArray> &Names, TFileListsText &Out)
{
    Out = {};
    for (const QByteArray &name : Names) Out.Lists.push_back({name, nullptr});
    TStream in(Device, Limit);
    in.ensure(3);
    in.take("\xEF\xBB\xBF");
    // Another encoding (UTF-16) or no XML at all: the parser says what it is.
    if (!in.ensure(1) || *in.p != '<') return false;
    std::vector<bool> seen(size_t(Names.size()), false);
    int depth = 0, propertiesSeen = 0;
    bool inFirstProperties = false, first = true;
    for (;;) {
        // On to the next markup.
        for (;;) {
            if (in.p == in.end && !in.ensure(1)) {
                in.keep(false);
                Out.Rest = std::move(in.Rest);
                return !in.Failed;
            }
            const void *lt = std::memchr(in.p, '<', size_t(in.end - in.p));
            if (lt) {
                in.p = static_cast<const char *>(lt);
                break;
            }
            in.p = in.end;
        }
        const bool atStart = first;
        first = false;
        in.ensure(kLongest); // a tag whole in the window, or the end of the text
        if (in.take("<!--")) {
            if (!in.skipPast("-->")) return false;
            continue;
        }
        if (in.take("<![CDATA[")) {
            if (!in.skipPast("]]>")) return false;
            continue;
        }
        if (in.startsWith("<?")) {
            if (atStart) {
                TCursor declaration(in.p, in.end);
                while (declaration.p < declaration.end && !declaration.startsWith("?>")) ++declaration.p;
                if (declaration.p == declaration.end || declaresOtherEncoding(in.p, declaration.p)) return false;
            }
            in.p += 2;
            if (!in.skipPast("?>")) return false;
            continue;
        }
        // A document type may declare entities and attribute defaults: the parser's part.
        if (in.startsWith("<!")) return false;
        if (in.take("</")) {
            if (depth == 2) inFirstProperties = false;
            --depth;
            if (!in.skipPast(">")) return false;
            continue;
        }
        const char *nameStart = ++in.p;
        while (in.p < in.end && !isNameEnd(*in.p)) ++in.p;
        const QByteArray name(nameStart, in.p - nameStart);
        // The tag's end; attribute values may hold ">".
        char quote = 0;
        for (; in.p < in.end; ++in.p) {
            if (quote) {
                if (*in.p == quote) quote = 0;
            } else if (*in.p == '"' || *in.p == '\'') {
                quote = *in.p;
            } else if (*in.p == '>') {
                break;
            }
        }
        if (in.p == in.end) return false;
        const bool empty = in.p[-1] == '/' && in.p - 1 >= nameStart + name.size();
        ++in.p;
        const int level = depth + 1;
        if (!empty) ++depth;
        if (level == 2 && name == "Properties") {
            inFirstProperties = ++propertiesSeen == 1 && !empty;
            continue;
        }
        if (level != 3 || !inFirstProperties) continue;
        const qsizetype which = Names.indexOf(name);
        if (which < 0 || seen[size_t(which)]) continue;
        seen[size_t(which)] = true;
        auto list = std::make_shared<TPackedFileNames>();
        Out.Lists[size_t(which)].Packed = list;
        if (empty) continue;
        // The entries are not kept in the text: the element stays, empty.
        in.keep(false);
        if (!scanList(in, name, *list)) {
            qCDebug(lcSettingsFileLists) << "list" << name << "left to the XML parser";
            return false;
        }
        in.keep(true);
    }
}

TRecentlyUsedFiles::TEntries readFileList(const TVeltoraXMLTree &Tree, int Element,
                                          const TRecentlyUsedFiles::TState &Current)
{
    TRecentlyUsedFiles::TEntries entries;
    for (int i = 0;; ++i) {
        const int item = Tree.FirstChildElement(Element, QLatin1String("o_") + QString::number(i));
        if (item == TVeltoraXMLTree::NoNode) break;
        const int name = Tree.FirstChildElement(Tree.FirstChildElement(item, kProperties), kFileName);
        if (name != TVeltoraXMLTree::NoNode)
            entries.append(TRecentlyUsedFile(TqvVeltoraXMLSerializer::ElementText(Tree, name)));
        else
            entries.append(TRecentlyUsedFile(i < Current.Count() ? Current.FileName(i) : QString()));
    }
    return entries;
}

void writeFileList(TVeltoraXMLTree &Tree, int Element, const TRecentlyUsedFiles::TState &List)
{
    for (int i = 0; i < List.Count(); ++i) {
        const int item = Tree.AppendElement(Element, QLatin1String("o_") + QString::number(i));
        const int name = Tree.AppendElement(Tree.AppendElement(item, kProperties), kFileName);
        TqvVeltoraXMLSerializer::SetElementText(Tree, name, List.FileName(i));
    }
}

} // namespace Veltora::Studio
