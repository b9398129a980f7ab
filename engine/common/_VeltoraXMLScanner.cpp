#include "common/_VeltoraXMLScanner.h"

#include "common/_VeltoraXMLTree.h"

#include <QHash>
#include <array>
#include <cstring>
#include <vector>

namespace {
constexpr bool isNameStart(uchar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
constexpr bool isNameChar(uchar c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
// CR is declined everywhere (its line-end rules are the stream reader's), so it is no space here.
constexpr bool isSpace(uchar c) { return c == ' ' || c == '\t' || c == '\n'; }

// The bytes that end a run of plain characters: markup, references, the "]" of a
// possible "]]>", control characters (tab and LF are plain in text), DEL and anything
// beyond ASCII. In attribute values the quotes end a run too, and tab and LF stop it
// (their normalisation is left to the stream reader).
using TStops = std::array<bool, 256>;
constexpr TStops makeStops(bool Attribute)
{
    TStops t{};
    for (int c = 0; c < 256; ++c)
        t[size_t(c)] = c < 0x20 || c >= 0x7F || c == '<' || c == '&' || (Attribute ? c == '"' || c == '\'' : c == ']');
    if (!Attribute) t[size_t('\t')] = t[size_t('\n')] = false;
    return t;
}
constexpr TStops kTextStops = makeStops(false);
constexpr TStops kAttributeStops = makeStops(true);

// Names and short values repeat all over a document: each distinct one is held once.
constexpr qsizetype kInternedLength = 32;

} // namespace

class TVeltoraXMLScanner::TRun
{
public:
    TRun(const QByteArray &Bytes, TVeltoraXMLTree &Tree, const TVeltoraXMLTree::Progress &OnProgress)
        : p(Bytes.constData()), begin(p), end(Bytes.constData() + Bytes.size()), T(Tree), FProgress(OnProgress)
    {
        FShared.reserve(256);
        FNextReport = FProgress ? stepAhead() : end;
    }

    bool Run()
    {
        if (end - p >= 3 && uchar(p[0]) == 0xEF && uchar(p[1]) == 0xBB && uchar(p[2]) == 0xBF) p += 3;
        if (startsWith("<?") && !declaration()) return false;
        if (!misc()) return false;
        if (p == end || *p != '<' || end - p < 2 || !isNameStart(uchar(p[1]))) return false;
        if (!content()) return false;
        return misc() && p == end;
    }

private:
    struct TOpen
    {
        int Node;
        const char *Name;
        qsizetype Length;
    };

    // ProgressStep bytes past p, or the end (where no report is due) when that is nearer.
    const char *stepAhead() const
    {
        return end - p > TVeltoraXMLTree::ProgressStep ? p + TVeltoraXMLTree::ProgressStep : end;
    }
    void report()
    {
        FProgress(p - begin, end - begin);
        FNextReport = stepAhead();
    }

    bool startsWith(const char *Text) const
    {
        const size_t n = strlen(Text);
        return size_t(end - p) >= n && memcmp(p, Text, n) == 0;
    }
    void skipSpaces()
    {
        while (p != end && isSpace(uchar(*p))) ++p;
    }
    bool name(const char *&Start, qsizetype &Length)
    {
        if (p == end || !isNameStart(uchar(*p))) return false;
        Start = p;
        while (++p != end && isNameChar(uchar(*p))) {}
        // A colon (a namespace prefix) or a name beyond ASCII is the stream reader's.
        if (p != end && (*p == ':' || uchar(*p) >= 0x80)) return false;
        Length = p - Start;
        return true;
    }
    // The tree's string for [Start, Start + Length), held once.
    int shared(const char *Start, qsizetype Length)
    {
        const QByteArrayView key(Start, Length);
        const auto it = FShared.constFind(key);
        if (it != FShared.cend()) return *it;
        const int kept = T.addString(QString::fromLatin1(Start, Length), true);
        FShared.insert(key, kept);
        return kept;
    }

    // From after an attribute's name past its value's opening quote: ' = "'.
    bool openValue(char &Quote)
    {
        skipSpaces();
        if (p == end || *p != '=') return false;
        ++p;
        skipSpaces();
        if (p == end || (*p != '"' && *p != '\'')) return false;
        Quote = *p++;
        return true;
    }

    // <?xml version="1.0" encoding="utf-8"?> and its shorter forms.
    bool declaration()
    {
        if (!startsWith("<?xml") || end - p < 6 || !isSpace(uchar(p[5]))) return false;
        p += 5;
        const auto pseudoAttribute = [&](const char *Name, auto &&Accept) {
            skipSpaces();
            if (!startsWith(Name)) return false;
            p += strlen(Name);
            char quote;
            if (!openValue(quote)) return false;
            const char *start = p;
            while (p != end && *p != quote) ++p;
            if (p == end || !Accept(QByteArrayView(start, p - start))) return false;
            ++p;
            return true;
        };
        if (!pseudoAttribute("version", [](QByteArrayView v) { return v == "1.0"; })) return false;
        const char *beforeEncoding = p;
        skipSpaces();
        if (startsWith("encoding")) {
            if (p == beforeEncoding) return false;
            if (!pseudoAttribute("encoding",
                                 [](QByteArrayView v) { return v.compare("utf-8", Qt::CaseInsensitive) == 0; }))
                return false;
        }
        skipSpaces();
        if (!startsWith("?>")) return false;
        p += 2;
        return true;
    }

    // White space and comments outside the document element, which the tree keeps not.
    bool misc()
    {
        for (;;) {
            skipSpaces();
            if (!startsWith("<!--")) return true;
            if (!comment()) return false;
        }
    }

    // p is on "<!--"; the comment's characters are checked as text's are.
    bool comment()
    {
        p += 4;
        const char *start = p;
        for (;;) {
            const void *dash = memchr(p, '-', size_t(end - p));
            if (!dash) return false;
            p = static_cast<const char *>(dash);
            if (end - p >= 2 && p[1] == '-') break;
            ++p;
        }
        // "--" may only end a comment.
        if (end - p < 3 || p[2] != '>') return false;
        bool ascii;
        if (!plainCharacters(start, p, ascii)) return false;
        p += 3;
        return true;
    }

    // One UTF-8 sequence of a character XML allows, leaving out the C1 controls and
    // the two non-characters U+FFFE and U+FFFF. Advances past it.
    static bool utf8Character(const char *&q, const char *e)
    {
        const uchar c = uchar(*q);
        const auto cont = [&](qsizetype i, uchar low = 0x80, uchar high = 0xBF) {
            return e - q > i && uchar(q[i]) >= low && uchar(q[i]) <= high;
        };
        if (c >= 0xC2 && c <= 0xDF) {
            if (!cont(1) || (c == 0xC2 && uchar(q[1]) <= 0x9F)) return false;
            q += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            const uchar low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
            if (!cont(1, low, high) || !cont(2)) return false;
            if (c == 0xEF && uchar(q[1]) == 0xBF && uchar(q[2]) >= 0xBE) return false;
            q += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            const uchar low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
            if (!cont(1, low, high) || !cont(2) || !cont(3)) return false;
            q += 4;
        } else {
            return false;
        }
        return true;
    }

    // Characters of a comment or CDATA section: no references, tab and LF the only
    // controls. Ascii tells whether they were all ASCII.
    static bool plainCharacters(const char *q, const char *e, bool &Ascii)
    {
        Ascii = true;
        while (q != e) {
            const uchar c = uchar(*q);
            if ((c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n') {
                ++q;
                continue;
            }
            if (c < 0x80 || !utf8Character(q, e)) return false;
            Ascii = false;
        }
        return true;
    }

    // A reference after "&": one of the five entities or a character reference.
    // Appends the character to Out (when given) and advances past the ";".
    bool reference(QString *Out)
    {
        ++p;
        const char *semicolon = static_cast<const char *>(memchr(p, ';', size_t(qMin<qsizetype>(end - p, 12))));
        if (!semicolon) return false;
        const QByteArrayView ref(p, semicolon - p);
        char32_t cp = 0;
        if (ref == "lt")
            cp = '<';
        else if (ref == "gt")
            cp = '>';
        else if (ref == "amp")
            cp = '&';
        else if (ref == "quot")
            cp = '"';
        else if (ref == "apos")
            cp = '\'';
        else if (ref.size() >= 2 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            const QByteArrayView digits = ref.sliced(hex ? 2 : 1);
            if (digits.isEmpty() || digits.size() > 8) return false;
            for (const char d : digits) {
                int v;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    v = d - 'A' + 10;
                else
                    return false;
                cp = cp * (hex ? 16 : 10) + char32_t(v);
            }
            const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                                 (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
            if (!allowed) return false;
        } else {
            return false;
        }
        if (Out) {
            if (cp > 0xFFFF)
                *Out += QChar::fromUcs4(cp);
            else
                *Out += QChar(char16_t(cp));
        }
        p = semicolon + 1;
        return true;
    }

    // Decodes [Start, End), known to be well formed, with its references resolved.
    QString decoded(const char *Start, const char *End)
    {
        QString out;
        out.reserve(End - Start);
        const char *saved = p;
        p = Start;
        const char *plain = p;
        while (p != End) {
            if (*p != '&') {
                ++p;
                continue;
            }
            out += QString::fromUtf8(plain, p - plain);
            reference(&out);
            plain = p;
        }
        out += QString::fromUtf8(plain, p - plain);
        p = saved;
        return out;
    }

    // A run of characters up to Stop (a quote, or "<" in text); false on anything the
    // scanner leaves to the stream reader. Sets Simple (no references) and Ascii.
    bool run(bool Attribute, char Stop, bool &Simple, bool &Ascii)
    {
        const TStops &stops = Attribute ? kAttributeStops : kTextStops;
        Simple = Ascii = true;
        for (;;) {
            while (p != end && !stops[uchar(*p)]) ++p;
            if (p == end) return false;
            const uchar c = uchar(*p);
            if (c == uchar(Stop)) return true;
            if (c == '&') {
                if (!reference(nullptr)) return false;
                Simple = false;
            } else if (c >= 0x80) {
                if (!utf8Character(p, end)) return false;
                Ascii = false;
            } else if (c == ']' && !Attribute) {
                if (end - p >= 3 && p[1] == ']' && p[2] == '>') return false;
                ++p;
            } else if ((c == '"' || c == '\'') && Attribute) {
                ++p; // the other quote
            } else {
                return false;
            }
        }
    }
    // The tree's string for the run from Start to here.
    int value(const char *Start, bool Simple, bool Ascii)
    {
        if (Simple && Ascii && p - Start <= kInternedLength) return shared(Start, p - Start);
        return T.addString(valueText(Start, Simple, Ascii), false);
    }
    QString valueText(const char *Start, bool Simple, bool Ascii)
    {
        if (!Simple) return decoded(Start, p);
        if (!Ascii) return QString::fromUtf8(Start, p - Start);
        return QString::fromLatin1(Start, p - Start);
    }

    bool startTag(int Parent)
    {
        // Deeper documents go to the stream reader, which refuses them with its position.
        if (FOpen.size() >= size_t(TVeltoraXMLTree::MaxDepth)) return false;
        ++p; // "<"
        const char *tag;
        qsizetype tagLength;
        if (!name(tag, tagLength)) return false;
        const int node = T.appendNode(Parent, TVeltoraXMLTree::TKind::Element, shared(tag, tagLength));
        int lastAttr = TVeltoraXMLTree::NoNode;
        const size_t firstAttr = T.FAttrs.size();
        for (;;) {
            const char *beforeSpace = p;
            skipSpaces();
            if (p == end) return false;
            if (*p == '>') {
                ++p;
                FOpen.push_back({node, tag, tagLength});
                return true;
            }
            if (*p == '/') {
                if (end - p < 2 || p[1] != '>') return false;
                p += 2;
                return true;
            }
            if (p == beforeSpace) return false; // attributes are apart
            const char *attr;
            qsizetype attrLength;
            char quote;
            if (!name(attr, attrLength) || !openValue(quote)) return false;
            const char *start = p;
            bool simple, ascii;
            if (!run(true, quote, simple, ascii)) return false;
            const int attrValue = value(start, simple, ascii);
            ++p; // the closing quote
            const int attrName = shared(attr, attrLength);
            for (size_t a = firstAttr; a < T.FAttrs.size(); ++a)
                if (T.FAttrs[a].Name == attrName) return false; // twice: an error
            const int index = int(T.FAttrs.size());
            T.FAttrs.push_back({attrName, attrValue, TVeltoraXMLTree::NoNode});
            if (lastAttr == TVeltoraXMLTree::NoNode)
                T.FNodes[size_t(node)].FirstAttr = index;
            else
                T.FAttrs[size_t(lastAttr)].Next = index;
            lastAttr = index;
        }
    }

    bool endTag()
    {
        p += 2; // "</"
        const char *tag;
        qsizetype tagLength;
        if (!name(tag, tagLength)) return false;
        const TOpen &open = FOpen.back();
        if (tagLength != open.Length || memcmp(tag, open.Name, size_t(tagLength)) != 0) return false;
        skipSpaces();
        if (p == end || *p != '>') return false;
        ++p;
        FOpen.pop_back();
        return true;
    }

    bool cdata(int Parent)
    {
        p += 9; // "<![CDATA["
        const char *start = p;
        for (;;) {
            const void *bracket = memchr(p, ']', size_t(end - p));
            if (!bracket) return false;
            p = static_cast<const char *>(bracket);
            if (end - p >= 3 && p[1] == ']' && p[2] == '>') break;
            ++p;
        }
        // An empty section is left to the stream reader, whose token for it may differ.
        bool ascii;
        if (p == start || !plainCharacters(start, p, ascii)) return false;
        const QString text = ascii ? QString::fromLatin1(start, p - start) : QString::fromUtf8(start, p - start);
        T.appendNode(Parent, TVeltoraXMLTree::TKind::CData, T.addString(text, false));
        p += 3;
        return true;
    }

    // Text up to the next "<": kept unless it is only white space (in Unicode's wide
    // sense), as the stream reader's tree keeps it.
    bool text(int Parent)
    {
        const char *start = p;
        bool simple, ascii;
        if (!run(false, '<', simple, ascii)) return false;
        if (simple && ascii) {
            const char *q = start;
            while (q != p && isSpace(uchar(*q))) ++q;
            if (q == p) return true;
            T.appendNode(Parent, TVeltoraXMLTree::TKind::Text, value(start, true, true));
            return true;
        }
        const QString t = valueText(start, simple, ascii);
        if (!t.trimmed().isEmpty()) T.appendNode(Parent, TVeltoraXMLTree::TKind::Text, T.addString(t, false));
        return true;
    }

    // From the document element's "<" to just past its end.
    bool content()
    {
        if (!startTag(TVeltoraXMLTree::Document)) return false;
        while (!FOpen.empty()) {
            const int current = FOpen.back().Node;
            if (p == end) return false;
            if (p >= FNextReport) report();
            if (*p != '<') {
                if (!text(current)) return false;
                continue;
            }
            if (end - p < 2) return false;
            const char next = p[1];
            if (next == '/') {
                if (!endTag()) return false;
            } else if (next == '!') {
                if (startsWith("<!--")) {
                    if (!comment()) return false;
                    T.appendNode(current, TVeltoraXMLTree::TKind::Other, TVeltoraXMLTree::EmptyString);
                } else if (startsWith("<![CDATA[")) {
                    if (!cdata(current)) return false;
                } else {
                    return false;
                }
            } else if (!startTag(current)) {
                return false;
            }
        }
        return true;
    }

    const char *p, *const begin, *const end;
    TVeltoraXMLTree &T;
    const TVeltoraXMLTree::Progress &FProgress;
    const char *FNextReport;
    std::vector<TOpen> FOpen;
    QHash<QByteArrayView, int> FShared;
};

bool TVeltoraXMLScanner::Scan(const QByteArray &Bytes, TVeltoraXMLTree &Tree,
                              const TVeltoraXMLTree::Progress &OnProgress)
{
    TRun run(Bytes, Tree, OnProgress);
    return run.Run();
}
