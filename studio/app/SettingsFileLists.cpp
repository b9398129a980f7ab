#include "app/SettingsFileLists.h"

#include "common/_VeltoraXMLTree.h"
#include "project/_VeltoraXMLSerialize.h"
#include "rtl/FileWrite.h"

#include <QFileDevice>
#include <QIODevice>
#include <QLoggingCategory>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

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

// Eight (four) bytes from At, the first in the lowest bits.
quint64 load8(const char *At) { return qFromLittleEndian<quint64>(At); }
quint32 load4(const char *At) { return qFromLittleEndian<quint32>(At); }

// Whether some byte of the eight in V is 0 (the classic test, exact for "some").
bool hasZeroByte(quint64 V) { return ((V - kOnes) & ~V & kHighs) != 0; }

// The high bit of each byte of V that is not 0 (exact for every byte).
quint64 nonZeroBytes(quint64 V)
{
    constexpr quint64 low7 = 0x7F * kOnes;
    return (((V & low7) + low7) | V) & kHighs;
}

// Whether the N bytes at A and B are the same, for 4 <= N <= 16: a few loads, no call.
bool sameShort(const char *A, const char *B, size_t N)
{
    Q_ASSERT(N >= 4 && N <= 16);
    if (N >= 8) return load8(A) == load8(B) && load8(A + N - 8) == load8(B + N - 8);
    return load4(A) == load4(B) && load4(A + N - 4) == load4(B + N - 4);
}

// Whether the eight bytes at At are plain text of a name: none beyond ASCII, no control
// character, no "&", no ">" and no "<".
bool plainText8(const char *At)
{
    const quint64 v = load8(At);
    return (v & kHighs) == 0 && ((v - kSpaces) & kHighs) == 0 && !hasZeroByte(v ^ ('&' * kOnes)) &&
           !hasZeroByte(v ^ ('>' * kOnes)) && !hasZeroByte(v ^ ('<' * kOnes));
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
    // take() for 4 to 16 bytes.
    bool takeShort(const char *Bytes, size_t Length)
    {
        if (size_t(end - p) < Length || !sameShort(p, Bytes, Length)) return false;
        p += Length;
        return true;
    }
    template <size_t N>
    bool takeShort(const char (&Literal)[N])
    {
        return takeShort(Literal, N - 1);
    }
    // White space between elements as the studio writes it (a CR is left to the parser),
    // eight bytes at a time.
    void skipSpace()
    {
        for (; end - p >= 8; p += 8) {
            const quint64 v = load8(p);
            const quint64 other =
                    nonZeroBytes(v ^ kSpaces) & nonZeroBytes(v ^ ('\n' * kOnes)) & nonZeroBytes(v ^ ('\t' * kOnes));
            if (other) {
                p += qCountTrailingZeroBits(other) / 8;
                return;
            }
        }
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\t')) ++p;
    }
};

// Reads up to Length bytes to At: the bytes read, 0 at the end, -1 on an error.
using TReadFunction = std::function<qint64(char *At, qint64 Length)>;

// The text of a device read in pieces into one window that is reused, so that reading
// a long file touches no more fresh memory than the window. What is kept of the text
// (all but the lists' entries) goes to Rest.
class TStream : public TCursor
{
public:
    // Size: the bytes to come as far as is known.
    TStream(TReadFunction Read, qint64 Limit, qint64 Size)
        : TCursor(nullptr, nullptr), FRead(std::move(Read)), FLimit(Limit), FSize(Size)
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
            const qint64 got = FRead(base + (end - base), FWindow.size() - (end - base));
            if (got <= 0) {
                FAtEnd = true;
                Failed = got < 0;
            } else if ((FBytesRead += got) > FLimit) {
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
    // The bytes left to read, as far as is known.
    qint64 leftHint() const { return qMax<qint64>(0, FSize - FBytesRead) + (end - p); }
    // Where p is in the text.
    qint64 offset() const { return FBytesRead - (end - p); }

private:
    void flushKept()
    {
        if (FKeeping) Rest.append(FKeptFrom, p - FKeptFrom);
        FKeptFrom = p;
    }
    TReadFunction FRead;
    qint64 FLimit, FSize, FBytesRead = 0;
    QByteArray FWindow;
    const char *FKeptFrom;
    bool FKeeping = true, FAtEnd = false;
};

// Takes the text of a FileName element from Begin up to the next "<" before End, which
// TextEnd is left at, and appends it to Out when given: plain characters and the five
// predefined entities. False for no "<" and for what the parser must judge (character
// references, other entities, control characters, "]]>", text of white space only,
// bytes that are not UTF-8 or characters XML does not allow).
bool takeText(const char *Begin, const char *End, const char *&TextEnd, QByteArray *Out)
{
    bool ascii = true, entity = false, blank = true;
    const char *c = Begin;
    // Most of a name is plain: eight bytes at a time, the rest one by one.
    for (; End - c >= 8 && plainText8(c); c += 8)
        if (load8(c) != kSpaces) blank = false;
    for (;; ++c) {
        if (c == End) return false;
        const auto b = static_cast<unsigned char>(*c);
        if (b == '<') break;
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
    TextEnd = c;
    if (blank && Begin != c) return false; // the parser drops such text: its word
    if (!ascii) {
        const QByteArrayView text(Begin, c - Begin);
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
        if (Out) Out->append(Begin, c - Begin);
        return true;
    }
    static const struct
    {
        const char *Name;
        size_t Length;
        char Char;
    } entities[] = {{"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''}};
    TCursor in(Begin, c);
    while (in.p < in.end) {
        const void *amp = std::memchr(in.p, '&', size_t(in.end - in.p));
        const char *upTo = amp ? static_cast<const char *>(amp) : in.end;
        if (Out) Out->append(in.p, upTo - in.p);
        in.p = upTo;
        if (!amp) break;
        bool known = false;
        for (const auto &e : entities)
            if (in.take(e.Name, e.Length)) {
                if (Out) Out->append(e.Char);
                known = true;
                break;
            }
        if (!known) return false;
    }
    return true;
}

// The tags of item "o_<n>" for n = 0, 1, 2, ..., counted up in place.
class TItemTags
{
public:
    const char *Start() const { return m_start; }
    size_t StartLength() const { return m_digits + 4; }
    const char *End() const { return m_end; }
    size_t EndLength() const { return m_digits + 5; }
    void next()
    {
        for (size_t k = m_digits; k-- > 0;) {
            if (m_start[3 + k] != '9') {
                ++m_start[3 + k];
                ++m_end[4 + k];
                return;
            }
            m_start[3 + k] = m_end[4 + k] = '0';
        }
        // All nines: a one and as many zeros and one more.
        ++m_digits;
        m_start[3] = m_end[4] = '1';
        m_start[3 + m_digits - 1] = m_end[4 + m_digits - 1] = '0';
        m_start[3 + m_digits] = m_end[4 + m_digits] = '>';
    }

private:
    // Ten digits at most (the count stops below 2^31): the tags stay within 16 bytes.
    size_t m_digits = 1;
    char m_start[16] = {'<', 'o', '_', '0', '>'}, m_end[16] = {'<', '/', 'o', '_', '0', '>'};
};

// The entries of list element Name from In (just past its start tag) up to its end
// tag, which In is left at; List gets the first Keep of them (all for -1) and Skipped
// counts the others. False for any other shape.
bool scanList(TStream &In, const QByteArray &Name, TPackedFileNames &List, int Keep, int &Skipped)
{
    const QByteArray endTag = "</" + Name + ">";
    if (Keep < 0) {
        // Capacity never touched costs nothing, and the names cannot outgrow the text.
        const qint64 left = qMin<qint64>(In.leftHint(), std::numeric_limits<quint32>::max());
        List.Names.reserve(qsizetype(left));
        List.Ends.reserve(size_t(left / 48));
    }
    Skipped = 0;
    TItemTags tags;
    for (;;) {
        In.ensure(kLongest); // the whole entry, or the end of the text
        TCursor c(In.p, In.end);
        c.skipSpace();
        if (c.startsWith("</") && c.startsWith(endTag.constData(), size_t(endTag.size()))) {
            In.p = c.p;
            return true;
        }
        if (!c.takeShort(tags.Start(), tags.StartLength())) return false;
        c.skipSpace();
        if (!c.takeShort("<Properties>")) return false;
        c.skipSpace();
        // Names not kept are read all the same: so they are checked.
        const bool kept = Keep < 0 || List.Count() < Keep;
        if (!c.takeShort("<FileName/>")) {
            if (!c.takeShort("<FileName>") || !takeText(c.p, c.end, c.p, kept ? &List.Names : nullptr) ||
                !c.takeShort("</FileName>"))
                return false;
        }
        c.skipSpace();
        if (!c.takeShort("</Properties>")) return false;
        c.skipSpace();
        if (!c.takeShort(tags.End(), tags.EndLength())) return false;
        if (List.Names.size() > qsizetype(std::numeric_limits<quint32>::max()) ||
            List.Count() + Skipped == std::numeric_limits<int>::max())
            return false;
        if (kept)
            List.Ends.push_back(quint32(List.Names.size()));
        else
            ++Skipped;
        tags.next();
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

// The settings file as it was read, held open so that the entries of its lists that
// were not kept can be read again: a studio replaces the file with a new one, and this
// one stays as it was. Should it be changed in place, its stamp tells.
class TListOrigin
{
public:
    // Nullptr when Device is not a regular file that can be held open.
    static std::shared_ptr<TListOrigin> Of(QIODevice &Device)
    {
        auto *file = qobject_cast<QFileDevice *>(&Device);
        struct stat info
        {};
        if (!file || file->handle() < 0 || ::fstat(file->handle(), &info) != 0 || !S_ISREG(info.st_mode))
            return nullptr;
        const int fd = ::fcntl(file->handle(), F_DUPFD_CLOEXEC, 0);
        if (fd < 0) return nullptr;
        return std::shared_ptr<TListOrigin>(new TListOrigin(fd, file->fileName()));
    }
    ~TListOrigin() { ::close(m_fd); }
    TListOrigin(const TListOrigin &) = delete;
    TListOrigin &operator=(const TListOrigin &) = delete;

    // Notes the file's version as it is now.
    void stamp() { m_stamp = TFileStamp::OfOpen(m_fd); }
    bool unchanged() const { return m_stamp != TFileStamp() && TFileStamp::OfOpen(m_fd) == m_stamp; }
    // Up to Length bytes from At (the file's offset) to To.
    qint64 read(qint64 At, char *To, qint64 Length) const
    {
        for (;;) {
            const ssize_t got = ::pread(m_fd, To, size_t(Length), off_t(At));
            if (got >= 0 || errno != EINTR) return qint64(got);
        }
    }
    const QString &fileName() const { return m_fileName; }

private:
    TListOrigin(int Fd, const QString &FileName) : m_fd(Fd), m_fileName(FileName) {}
    int m_fd;
    QString m_fileName;
    TFileStamp m_stamp; // its inode, size and last change (a replacement is another inode)
};

// A list of which only the first names were kept: where its entries stand in the file.
struct TListRegion
{
    TPackedFileNames *List;
    QByteArray Name;
    qint64 From, To; // just past the list's start tag, and past its end tag
};

// Reads the whole list of Region again from Origin.
std::function<bool(TPackedFileNames &)> rereader(const std::shared_ptr<TListOrigin> &Origin, const TListRegion &Region)
{
    return [Origin, Name = Region.Name, From = Region.From, To = Region.To](TPackedFileNames &All) {
        const auto lost = [&](const char *Why) {
            qCWarning(lcSettingsFileLists).noquote()
                    << QStringLiteral(
                               "The list \"%1\" of the settings file \"%2\" keeps only its first %3 entries: %4.")
                               .arg(QString::fromLatin1(Name), Origin->fileName())
                               .arg(TRecentlyUsedFiles::MaxEntries)
                               .arg(QLatin1String(Why));
            return false;
        };
        if (!Origin->unchanged()) return lost("the file was changed since it was read");
        qint64 at = From;
        TStream in(
                [&](char *Into, qint64 Length) {
                    const qint64 got = Origin->read(at, Into, qMin(Length, To - at));
                    if (got > 0) at += got;
                    return got;
                },
                To - From, To - From);
        in.keep(false);
        int skipped = 0;
        if (!scanList(in, Name, All, -1, skipped)) return lost("the rest cannot be read again");
        return true;
    };
}
} // namespace

bool takeFileLists(QIODevice &Device, qint64 Limit, const QList<QByteArray> &Names, TFileListsText &Out)
{
    Out = {};
    for (const QByteArray &name : Names) Out.Lists.push_back({name, nullptr});
    // A long list keeps only the names a list shows when the rest can be read again later.
    const std::shared_ptr<TListOrigin> origin = TListOrigin::Of(Device);
    const int keep = origin ? TRecentlyUsedFiles::MaxEntries : -1;
    std::vector<TListRegion> regions;
    const qint64 start = Device.pos();
    TStream in([&Device](char *At, qint64 Length) { return Device.read(At, Length); }, Limit, Device.size() - start);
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
                if (in.Failed) return false;
                in.keep(false);
                Out.Rest = std::move(in.Rest);
                if (!regions.empty()) origin->stamp();
                for (const TListRegion &region : regions) region.List->ReadAll = rereader(origin, region);
                return true;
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
        const qint64 from = start + in.offset();
        int skipped = 0;
        if (!scanList(in, name, *list, keep, skipped)) {
            qCDebug(lcSettingsFileLists) << "list" << name << "left to the XML parser";
            return false;
        }
        list->Pending = skipped;
        if (skipped > 0) regions.push_back({list.get(), name, from, start + in.offset() + name.size() + 3});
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
    List.Load();
    for (int i = 0; i < List.Count(); ++i) {
        const int item = Tree.AppendElement(Element, QLatin1String("o_") + QString::number(i));
        const int name = Tree.AppendElement(Tree.AppendElement(item, kProperties), kFileName);
        TqvVeltoraXMLSerializer::SetElementText(Tree, name, List.FileName(i));
    }
}

} // namespace Veltora::Studio
