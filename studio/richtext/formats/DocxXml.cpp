/*
 * Implements a pull reader for one XML part held in memory. The constructor brings the bytes to
 * UTF-8, steps over a byte order mark and checks every character once. Next then walks tags one
 * event at a time, Text and Skip consume an element, and Attr, WordAttr and WordInteger read the
 * current start tag's attributes. Names, values and open-tag names are kept as pointers into the
 * buffer, so that buffer is not replaced after construction. Namespace prefixes live on a stack of
 * bindings tagged with their depth and are dropped when the declaring element closes; every breach
 * of well-formedness, a document type or too deep a nesting throws ERichTextFormatError through
 * fail.
 */
#include "richtext/formats/DocxXml.h"

#include "richtext/formats/DocxNames.h"
#include "richtext/formats/RichTextFormatError.h"

#include <QStringDecoder>

#include <array>

namespace DocxXml {

namespace {

// Only the four XML blank characters; any other whitespace counts as text.
bool isSpace(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; }

// Names of plain ASCII letters, digits, '_', '-', '.' and ':', or any character beyond
// ASCII (the UTF-8 is checked as a whole); they do not start with a digit, '-' or '.'.
// By byte: NameStart may start a name, NameChar may be in one.
enum : unsigned char
{
    NameChar = 1,
    NameStart = 2
};
constexpr std::array<unsigned char, 256> NameBytes = [] {
    std::array<unsigned char, 256> bytes{};
    for (int c = 0; c < 256; ++c) {
        const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
        const bool inside = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        bytes[size_t(c)] = (start ? NameStart : 0) | (inside ? NameChar : 0);
    }
    return bytes;
}();
inline bool isNameStart(unsigned char C) { return NameBytes[C] & NameStart; }
inline bool isNameChar(unsigned char C) { return NameBytes[C] & NameChar; }

// The Char production of XML 1.0: tab, LF, CR and ranges that leave out the other controls, the
// surrogates, U+FFFE and U+FFFF.
bool isXmlChar(uint C)
{
    return C == 0x9 || C == 0xA || C == 0xD || (C >= 0x20 && C <= 0xD7FF) || (C >= 0xE000 && C <= 0xFFFD) ||
           (C >= 0x10000 && C <= 0x10FFFF);
}

const char *skipSpace(const char *P, const char *End)
{
    while (P < End && isSpace(*P)) ++P;
    return P;
}

// Compares only when at least strlen(What) bytes remain, so a short tail is never read past End.
bool startsWith(const char *P, const char *End, const char *What)
{
    const size_t n = std::strlen(What);
    return size_t(End - P) >= n && std::memcmp(P, What, n) == 0;
}

} // namespace

TPullReader::TPullReader(const QByteArray &Data) : m_data(Data)
{
    // checkEncoding may replace m_data, so the pointers are taken only after it. m_begin keeps the
    // buffer start, byte order mark included, while m_pos moves past the mark.
    checkEncoding();
    m_begin = m_data.constData();
    m_pos = m_begin;
    m_end = m_begin + m_data.size();
    if (startsWith(m_pos, m_end, "\xEF\xBB\xBF")) m_pos += 3;
    checkCharacters();
}

void TPullReader::fail(const char *What) const
{
    // Every problem ends here as an exception, so parsing stops at the first one and no half-read
    // event reaches the caller.
    throw ERichTextFormatError(QStringLiteral("The DOCX document cannot be read: %1.").arg(QLatin1String(What)));
}

// A part in another encoding than UTF-8 is made UTF-8 first; its declaration is then
// no longer looked at.
void TPullReader::checkEncoding()
{
    const QByteArray &d = m_data;
    std::optional<QStringConverter::Encoding> known;
    // Without a byte order mark, a zero in one of the first two bytes means UTF-16: a zero then a
    // non-zero byte is big-endian, a non-zero then a zero is little-endian.
    if (d.startsWith("\xFE\xFF") || (d.size() > 1 && d.at(0) == 0 && d.at(1) != 0))
        known = QStringConverter::Utf16BE;
    else if (d.startsWith("\xFF\xFE") || (d.size() > 1 && d.at(0) != 0 && d.at(1) == 0))
        known = QStringConverter::Utf16LE;
    QStringDecoder decoder;
    if (known) {
        decoder = QStringDecoder(*known);
    } else if (d.startsWith("<?xml")) {
        // Only the declaration up to '?>' is searched for encoding; if there is no '?>', nothing
        // is found and the part is taken as UTF-8.
        const qsizetype close = d.indexOf("?>");
        const QByteArray declaration = d.left(close < 0 ? 0 : close);
        const qsizetype at = declaration.indexOf("encoding");
        if (at < 0) return;
        qsizetype p = at + 8;
        while (p < declaration.size() && isSpace(declaration.at(p))) ++p;
        if (p >= declaration.size() || declaration.at(p) != '=') fail("its XML declaration is damaged");
        ++p;
        while (p < declaration.size() && isSpace(declaration.at(p))) ++p;
        const char quote = p < declaration.size() ? declaration.at(p) : 0;
        const qsizetype last = quote == '"' || quote == '\'' ? declaration.indexOf(quote, p + 1) : -1;
        if (last < 0) fail("its XML declaration is damaged");
        const QByteArray name = declaration.mid(p + 1, last - p - 1).trimmed().toLower();
        // A part declared UTF-8 is kept as it is and left to checkCharacters.
        if (name == "utf-8" || name == "utf8") return;
        decoder = QStringDecoder(name.constData());
        if (!decoder.isValid()) fail("it is written in an encoding that is not known");
    } else {
        return;
    }
    // Decoding errors are caught here; the re-encoded text is UTF-8 produced by the converter.
    const QString text = decoder.decode(d);
    if (decoder.hasError()) fail("it holds characters that are not encoded as its encoding says");
    m_data = text.toUtf8();
}

// Malformed UTF-8 and characters XML does not allow (controls, U+FFFE, U+FFFF) are
// looked for once over the whole part, eight bytes at a time where all are plain.
void TPullReader::checkCharacters() const
{
    const auto *p = reinterpret_cast<const unsigned char *>(m_pos);
    const auto *end = reinterpret_cast<const unsigned char *>(m_end);
    while (p < end) {
        if (end - p >= 8) {
            quint64 v;
            std::memcpy(&v, p, 8);
            // high flags bytes from 0x80. low flags bytes under 0x20: subtracting 0x20 sets the
            // top bit of such a byte, and &~v keeps it only where the byte had no top bit. When
            // both are zero, all eight bytes are printable ASCII and are passed over; otherwise
            // only the current byte is handled below and the next block starts one byte on.
            const quint64 high = v & 0x8080808080808080ULL;
            const quint64 low = (v - 0x2020202020202020ULL) & ~v & 0x8080808080808080ULL;
            if ((high | low) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') fail("it holds a character XML does not allow");
            ++p;
            continue;
        }
        int extra;
        uint code;
        // Lead bytes 0xC0, 0xC1 and 0xF5 up, and bare continuation bytes, all reach the fail
        // below.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07;
        } else {
            fail("it holds text that is not UTF-8");
        }
        // end - p <= extra means fewer than extra bytes follow the lead byte.
        if (end - p <= extra) fail("it holds text that is not UTF-8");
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) fail("it holds text that is not UTF-8");
            code = (code << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and what lies beyond Unicode.
        if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) || (code >= 0xD800 && code <= 0xDFFF) ||
            code > 0x10FFFF)
            fail("it holds text that is not UTF-8");
        // isXmlChar then refuses U+FFFE, U+FFFF and low controls written in longer forms, which
        // the UTF-8 checks let through.
        if (!isXmlChar(code)) fail("it holds a character XML does not allow");
        p += extra + 1;
    }
}

bool TPullReader::Next()
{
    // A self-closing tag gives two events: readStartTag sets m_pendingEnd, and this call reports
    // the end without reading any bytes, dropping the bindings the tag declared.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_start = false;
        --m_depth;
        m_open.pop_back();
        while (!m_bindings.isEmpty() && m_bindings.last().Depth > m_depth) {
            m_bindings.removeLast();
            m_cachedPrefixLength = -1;
            ++m_declarations;
        }
        return true;
    }
    while (m_pos < m_end) {
        // Text between tags is no event; it is checked and passed over.
        if (*m_pos != '<') {
            skipText();
            continue;
        }
        const char next = m_pos + 1 < m_end ? m_pos[1] : 0;
        if (next == '/') {
            readEndTag();
            return true;
        }
        if (next == '!' || next == '?') {
            skipMarkup();
            continue;
        }
        // A second start tag at depth 0 would be a second root.
        if (m_rootSeen && m_depth == 0) fail("it holds more than one root element");
        readStartTag();
        return true;
    }
    if (!m_rootSeen) fail("it holds no element");
    if (m_depth > 0) fail("it ends before its elements do");
    return false;
}

void TPullReader::skipText()
{
    const char *p = m_pos;
    // Outside the root only blanks may appear; inside it the text is not kept here.
    const char *lt = static_cast<const char *>(std::memchr(p, '<', size_t(m_end - p)));
    const char *stop = lt ? lt : m_end;
    if (m_depth == 0) {
        if (skipSpace(p, stop) != stop) fail("it holds text outside its root element");
    } else {
        checkReferences(p, stop);
    }
    m_pos = stop;
}

// References in text that is not read are checked as a reader of it would read them.
void TPullReader::checkReferences(const char *From, const char *To) const
{
    QString scratch;
    for (const char *a = From; (a = static_cast<const char *>(std::memchr(a, '&', size_t(To - a))));) {
        scratch.clear();
        // reference returns the byte after the ';', and the search for the next '&' goes on from
        // there.
        a = reference(a + 1, To, scratch);
    }
}

void TPullReader::skipMarkup()
{
    const char *p = m_pos;
    if (startsWith(p, m_end, "<!--")) {
        const char *close = static_cast<const char *>(memmem(p + 4, size_t(m_end - p - 4), "-->", 3));
        if (!close) fail("it ends inside a comment");
        m_pos = close + 3;
    } else if (startsWith(p, m_end, "<![CDATA[")) {
        if (m_depth == 0) fail("it holds text outside its root element");
        const char *close = static_cast<const char *>(memmem(p + 9, size_t(m_end - p - 9), "]]>", 3));
        if (!close) fail("it ends inside a CDATA section");
        m_pos = close + 3;
    } else if (startsWith(p, m_end, "<!DOCTYPE")) {
        // Document type declarations are refused outright, so no entity can be declared, and
        // reference knows only the five predefined ones.
        fail("it declares a document type");
    } else if (p[1] == '?') {
        const char *close = static_cast<const char *>(memmem(p + 2, size_t(m_end - p - 2), "?>", 2));
        if (!close) fail("it ends inside a processing instruction");
        // The target is the run of name bytes after '<?'. A three-letter target spelling xml in
        // any case is the declaration; it is accepted only at m_begin or right after a byte order
        // mark there.
        const char *target = p + 2;
        const char *t = target;
        while (t < close && isNameChar(static_cast<unsigned char>(*t))) ++t;
        if (t == target) fail("it holds a processing instruction without a name");
        // The XML declaration comes first or not at all.
        if (t - target == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l' &&
            p != m_begin && !(p == m_begin + 3 && startsWith(m_begin, m_end, "\xEF\xBB\xBF")))
            fail("its XML declaration is not at its start");
        m_pos = close + 2;
    } else {
        // '<!' followed by anything but a comment, CDATA or DOCTYPE.
        fail("it holds markup that is not known");
    }
}

void TPullReader::readStartTag()
{
    // m_tagStart is where Mark records the current element as starting.
    m_tagStart = m_pos;
    const char *p = m_pos + 1;
    const char *name = p;
    if (p >= m_end || !isNameStart(static_cast<unsigned char>(*p))) fail("it holds an element without a name");
    while (p < m_end && isNameChar(static_cast<unsigned char>(*p))) ++p;
    const int nameLength = int(p - name);
    // The root is at depth 1. m_depth is raised before the attributes are read, so namespace
    // declarations on this tag are bound at the tag's own depth.
    if (++m_depth > RichTextFormatLimits::MaxNestingDepth) fail("it nests too deeply");
    m_rootSeen = true;
    m_attributes.clear();
    bool empty = false;
    for (;;) {
        const char *afterName = p;
        p = skipSpace(p, m_end);
        if (p >= m_end) fail("it ends inside a tag");
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (p + 1 >= m_end || p[1] != '>') fail("it holds a damaged tag");
            p += 2;
            empty = true;
            break;
        }
        // p == afterName means no blank separated this attribute from the element name or the
        // previous value.
        if (p == afterName || !isNameStart(static_cast<unsigned char>(*p))) fail("it holds a damaged tag");
        TAttribute a;
        a.Name = p;
        while (p < m_end && isNameChar(static_cast<unsigned char>(*p))) ++p;
        a.NameLength = int(p - a.Name);
        p = skipSpace(p, m_end);
        if (p >= m_end || *p != '=') fail("it holds an attribute without a value");
        p = skipSpace(p + 1, m_end);
        if (p >= m_end || (*p != '"' && *p != '\'')) fail("it holds an attribute without a value");
        const char quote = *p++;
        // The value ends at the next quote of the same kind, so the other quote may appear inside
        // it.
        const char *close = static_cast<const char *>(std::memchr(p, quote, size_t(m_end - p)));
        if (!close) fail("it ends inside a tag");
        bool references = false;
        for (const char *c = p; c < close; ++c) {
            if (*c == '<') fail("it holds '<' in an attribute");
            references = references || *c == '&';
        }
        if (references) checkReferences(p, close); // whether the value is read or not
        a.Value = p;
        a.ValueLength = int(close - p);
        p = close + 1;
        const char *colon = static_cast<const char *>(std::memchr(a.Name, ':', size_t(a.NameLength)));
        a.Prefix = colon ? int(colon - a.Name) : 0;
        // Duplicates are compared by the name as written, prefix included.
        for (const TAttribute &b : std::as_const(m_attributes))
            if (b.NameLength == a.NameLength && std::memcmp(b.Name, a.Name, size_t(a.NameLength)) == 0)
                fail("it gives an element the same attribute twice");
        // xmlns:p becomes a binding for prefix p at this depth; its value is decoded like any
        // attribute value and may not be empty.
        if (a.Prefix == 5 && std::memcmp(a.Name, "xmlns", 5) == 0) {
            if (a.NameLength == 6) fail("it declares a namespace prefix without a name");
            QByteArray uri = decode(a.Value, a.ValueLength, true).toUtf8();
            if (uri.isEmpty()) fail("it declares a namespace prefix without a name");
            m_bindings.append({QByteArray(a.Name + 6, a.NameLength - 6), std::move(uri), m_depth});
            m_cachedPrefixLength = -1;
            ++m_declarations;
            continue; // a declaration, no attribute
        }
        // A default namespace declaration is neither kept nor bound; find matches unprefixed names
        // without any namespace.
        if (a.NameLength == 5 && std::memcmp(a.Name, "xmlns", 5) == 0) continue; // the default namespace
        m_attributes.push_back(a);
    }
    // Prefixes are looked up once all of the element's own declarations are known.
    const char *colon = static_cast<const char *>(std::memchr(name, ':', size_t(nameLength)));
    if (colon) {
        // A name may neither start nor end with its colon: '<w:>' fails here.
        if (colon == name || colon + 1 == name + nameLength) fail("it holds a damaged name");
        if (resolve(name, int(colon - name)) < 0) fail("it uses a namespace prefix it does not declare");
        m_local = colon + 1;
        m_localLength = int(name + nameLength - m_local);
    } else {
        m_local = name;
        m_localLength = nameLength;
    }
    for (const TAttribute &a : std::as_const(m_attributes))
        if (a.Prefix > 0 && resolve(a.Name, a.Prefix) < 0) fail("it uses a namespace prefix it does not declare");
    // The raw qualified name is kept so that the end tag can be matched byte for byte.
    m_open.push_back({name, nameLength});
    m_pos = p;
    m_start = true;
    // For '<a/>' the next call to Next reports the end.
    m_pendingEnd = empty;
}

void TPullReader::readEndTag()
{
    m_tagStart = m_pos;
    const char *p = m_pos + 2;
    const char *name = p;
    while (p < m_end && isNameChar(static_cast<unsigned char>(*p))) ++p;
    const int length = int(p - name);
    p = skipSpace(p, m_end);
    if (p >= m_end || *p != '>') fail("it holds a damaged end tag");
    // The end tag must repeat the start tag's name exactly, prefix included: '<w:p>...</p>' fails.
    if (m_open.empty() || m_open.back().Length != length || std::memcmp(m_open.back().Name, name, size_t(length)) != 0)
        fail("its start and end tags do not match");
    const char *colon = static_cast<const char *>(std::memchr(name, ':', size_t(length)));
    m_local = colon ? colon + 1 : name;
    m_localLength = int(name + length - m_local);
    m_attributes.clear();
    m_open.pop_back();
    --m_depth;
    // Bindings declared by the closed element are dropped; m_declarations counts each binding
    // added or removed.
    while (!m_bindings.isEmpty() && m_bindings.last().Depth > m_depth) {
        m_bindings.removeLast();
        m_cachedPrefixLength = -1;
        ++m_declarations;
    }
    m_pos = p + 1;
    m_start = false;
}

// Returns where the current start tag began, the depth outside it and the declaration count from
// before its own bindings, so that Rewind can read the tag again as on the first pass.
TPullReader::TMark TPullReader::Mark() const
{
    // The element's own declarations are the last bindings, at its depth.
    int own = 0;
    for (qsizetype i = m_bindings.size() - 1; i >= 0 && m_bindings.at(i).Depth == m_depth; --i) ++own;
    return {m_tagStart, m_depth - 1, m_declarations - own};
}

void TPullReader::Rewind(const TMark &Mark)
{
    // Rewind needs a set mark, no pending end and the marked depth; at that depth the element's
    // own bindings are already dropped, so reading its tag again binds them anew.
    if (!Mark.Pos || m_depth != Mark.Depth || m_pendingEnd) fail("it was read back to a point it had not left");
    m_pos = Mark.Pos;
    m_declarations = Mark.Declarations;
    m_attributes.clear();
    m_cachedPrefixLength = -1;
}

// Called on a start tag at depth d, it reads until an end brings the depth below d, consuming the
// whole element with its end tag; for a self-closing tag that is the pending end alone.
void TPullReader::Skip()
{
    const int depth = m_depth;
    while (m_depth >= depth && Next()) {}
}

// Returns the text of the current element and of every element inside it, in order and without
// their tags, and leaves the reader after the element's end tag. Character data is decoded; CDATA
// is taken as written, with only line ends made LF.
QString TPullReader::Text()
{
    QString text;
    // '<a/>' gives an empty string and consumes its pending end.
    if (m_pendingEnd) {
        Next();
        return text;
    }
    const int depth = m_depth;
    while (m_pos < m_end) {
        if (*m_pos != '<') {
            const char *lt = static_cast<const char *>(std::memchr(m_pos, '<', size_t(m_end - m_pos)));
            const char *stop = lt ? lt : m_end;
            text += decode(m_pos, int(stop - m_pos), false);
            m_pos = stop;
            continue;
        }
        if (startsWith(m_pos, m_end, "<![CDATA[")) {
            const char *from = m_pos + 9;
            const char *close = static_cast<const char *>(memmem(from, size_t(m_end - from), "]]>", 3));
            if (!close) fail("it ends inside a CDATA section");
            QString part = QString::fromUtf8(from, close - from);
            part.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            text += part;
            m_pos = close + 3;
            continue;
        }
        if (m_pos + 1 < m_end && (m_pos[1] == '!' || m_pos[1] == '?')) {
            skipMarkup();
            continue;
        }
        // A nested start or end tag: its text is gathered on later turns, and only the end that
        // drops below the starting depth stops.
        Next();
        if (End() && m_depth < depth) return text;
    }
    Next(); // the part ends before the element: the error it is
    return text;
}

// Returns the index of the innermost binding for the prefix. The last hit is cached, and the cache
// is cleared whenever the bindings change. The xml prefix gives m_bindings.size(), an index past
// every binding, so it resolves but matches no namespace in find.
int TPullReader::resolve(const char *Name, int Length) const
{
    if (Length == m_cachedPrefixLength) {
        int same = 0;
        while (same < Length && Name[same] == m_cachedPrefix[same]) ++same;
        if (same == Length) return m_cachedBinding;
    }
    for (int i = int(m_bindings.size()) - 1; i >= 0; --i) {
        const QByteArray &prefix = m_bindings.at(i).Prefix;
        if (prefix.size() == Length && std::memcmp(prefix.constData(), Name, size_t(Length)) == 0) {
            m_cachedPrefix = Name;
            m_cachedPrefixLength = Length;
            m_cachedBinding = i;
            return i;
        }
    }
    // The xml prefix is bound without a declaration.
    if (Length == 3 && std::memcmp(Name, "xml", 3) == 0) return int(m_bindings.size());
    return -1;
}

// Matches by local name. With Ns null only unprefixed attributes count; otherwise the prefix must
// resolve to a binding whose URI equals Ns.
const TPullReader::TAttribute *TPullReader::find(const char *Ns, const char *Name) const
{
    const int n = int(std::strlen(Name));
    for (const TAttribute &a : m_attributes) {
        const int local = a.Prefix > 0 ? a.Prefix + 1 : 0;
        if (a.NameLength - local != n || std::memcmp(a.Name + local, Name, size_t(n)) != 0) continue;
        if (!Ns) {
            if (a.Prefix == 0) return &a;
            continue;
        }
        if (a.Prefix == 0) continue;
        const int binding = resolve(a.Name, a.Prefix);
        if (binding >= 0 && binding < m_bindings.size() && m_bindings.at(binding).Uri == Ns) return &a;
    }
    return nullptr;
}

QString TPullReader::Attr(const char *Ns, const char *Name) const
{
    const TAttribute *a = find(Ns, Name);
    return a ? decode(a->Value, a->ValueLength, true) : QString();
}

QString TPullReader::PlainAttr(const char *Name) const { return Attr(nullptr, Name); }

// Prefers an attribute in the w namespace and falls back to an unprefixed one of the same name.
QString TPullReader::WordAttr(const char *Name) const
{
    const TAttribute *a = find(DocxNames::WordNs, Name);
    if (!a) a = find(nullptr, Name);
    return a ? decode(a->Value, a->ValueLength, true) : QString();
}

bool TPullReader::WordInteger(const char *Name, qint64 *Value) const
{
    const TAttribute *a = find(DocxNames::WordNs, Name);
    if (!a) a = find(nullptr, Name);
    if (!a) return false;
    const char *p = a->Value;
    const char *end = p + a->ValueLength;
    // A value holding references skips the fast path and is decoded first, then read by
    // toLongLong.
    if (!std::memchr(p, '&', size_t(a->ValueLength))) {
        // Blanks, a sign and up to 18 digits: as QString::toLongLong reads them.
        p = skipSpace(p, end);
        bool negative = false;
        if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
        const char *digits = p;
        qint64 v = 0;
        while (p < end && *p >= '0' && *p <= '9' && p - digits < 18) v = v * 10 + (*p++ - '0');
        if (p > digits && skipSpace(p, end) == end) {
            *Value = negative ? -v : v;
            return true;
        }
        if (p - digits < 18) return false;
    }
    bool ok = false;
    const qint64 v = decode(a->Value, a->ValueLength, true).toLongLong(&ok);
    if (ok) *Value = v;
    return ok;
}

QString TPullReader::decode(const char *From, int Length, bool AttributeValue) const
{
    const char *end = From + Length;
    // Fast path: with no '&', no CR and, in an attribute, no tab or LF, the bytes are returned as
    // they are.
    const char *special = From;
    while (special < end && *special != '&' && *special != '\r' &&
           !(AttributeValue && isSpace(*special) && *special != ' '))
        ++special;
    if (special == end) return QString::fromUtf8(From, Length);
    QString out;
    out.reserve(Length);
    const char *p = From;
    while (p < end) {
        const char *run = p;
        while (p < end && *p != '&' && *p != '\r' && !(AttributeValue && (*p == '\t' || *p == '\n'))) ++p;
        if (p > run) out += QString::fromUtf8(run, p - run);
        if (p >= end) break;
        if (*p == '&') {
            p = reference(p + 1, end, out);
        } else if (*p == '\r') {
            // Line ends read as LF; in an attribute every blank is a space.
            out += AttributeValue ? QLatin1Char(' ') : QLatin1Char('\n');
            // CR LF counts as one line end: 'a\r\nb' gives 'a\nb' in text and 'a b' in an
            // attribute.
            p += p + 1 < end && p[1] == '\n' ? 2 : 1;
        } else {
            out += QLatin1Char(' ');
            ++p;
        }
    }
    return out;
}

const char *TPullReader::reference(const char *From, const char *End, QString &To) const
{
    // From is just after the '&'. The ';' must come within 16 bytes, which bounds the entity name
    // and the digits; the return value points past it.
    const char *semicolon = static_cast<const char *>(std::memchr(From, ';', size_t(qMin<qptrdiff>(End - From, 16))));
    if (!semicolon) fail("it holds a damaged reference");
    const QByteArray name(From, semicolon - From);
    if (name.startsWith('#')) {
        // Only a lowercase x marks hex, so '&#X41;' fails on the 'X'.
        const bool hex = name.startsWith("#x");
        const int first = hex ? 2 : 1;
        uint code = 0;
        // One to eight digits after '#' or '#x': '&#65;' and '&#x41;' both give code 65.
        bool ok = name.size() > first && name.size() <= first + 8;
        for (qsizetype i = first; ok && i < name.size(); ++i) {
            const char c = name.at(i);
            const int digit = c >= '0' && c <= '9'                            ? c - '0'
                              : hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                                              : -1;
            ok = digit >= 0;
            code = code * (hex ? 16 : 10) + uint(qMax(digit, 0));
        }
        // The code must be a character XML allows, so '&#0;' is refused.
        if (!ok || !isXmlChar(code)) fail("it holds a reference to a character XML does not allow");
        To += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
    } else if (name == "amp") {
        To += QLatin1Char('&');
    } else if (name == "lt") {
        To += QLatin1Char('<');
    } else if (name == "gt") {
        To += QLatin1Char('>');
    } else if (name == "quot") {
        To += QLatin1Char('"');
    } else if (name == "apos") {
        To += QLatin1Char('\'');
    } else {
        fail("it refers to an entity it does not declare");
    }
    return semicolon + 1;
}

} // namespace DocxXml
