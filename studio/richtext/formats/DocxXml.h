#pragma once
// The XML of a DOCX part, read element by element straight from its UTF-8 bytes: no
// tree is built and nothing is converted to text until a reader asks for it (a
// document part of a long file holds tens of megabytes of markup around little text).
// It reads what XML 1.0 with namespaces allows in such a part: elements, attributes,
// text, CDATA, comments, processing instructions, the five predefined entities and
// character references, UTF-8 (or UTF-16 and the other encodings Qt decodes, turned
// into UTF-8 first). A document type, a name or entity it does not know, a prefix
// never declared, malformed UTF-8, a character XML forbids, tags that do not match and
// nesting beyond RichTextFormatLimits::MaxNestingDepth are errors
// (ERichTextFormatError): a damaged part is never half read.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstring>
#include <vector>

namespace DocxXml {

class TPullReader
{
public:
    explicit TPullReader(const QByteArray &Data);

    // On to the next start or end of an element (an empty element gives both); false
    // at the end of the part.
    bool Next();
    bool Start() const { return m_start; }
    bool End() const { return !m_start; }
    // Whether the element started or ended has the local name Name (its prefix aside).
    bool Is(const char *Name) const
    {
        const size_t n = std::strlen(Name);
        return size_t(m_localLength) == n && std::memcmp(m_local, Name, n) == 0;
    }
    // Elements open around the current point: a start counts its element in, an end
    // counts it out.
    int Depth() const { return m_depth; }
    // Reads on to the end of the element just started.
    void Skip();
    // The text inside the element just started, its children's included, up to its end
    // (which this reads).
    QString Text();

    // Attributes of the element just started: Name in namespace Ns, Name without a
    // prefix, or (WordAttr) Name in the WordprocessingML namespace, else without a
    // prefix. A null string when there is none.
    QString Attr(const char *Ns, const char *Name) const;
    QString PlainAttr(const char *Name) const;
    QString WordAttr(const char *Name) const;
    // WordAttr(Name) as a whole number (blanks around it allowed); false when it is none.
    bool WordInteger(const char *Name, qint64 *Value) const;

    // Where the current tag starts and where reading goes on, as offsets into the part,
    // and the part's bytes between two of them: equal bytes under the same namespace
    // declarations (Declarations counts their changes) read the same.
    qsizetype TagStart() const { return m_tagStart - m_begin; }
    qsizetype Offset() const { return m_pos - m_begin; }
    QByteArrayView Bytes(qsizetype From, qsizetype To) const { return QByteArrayView(m_begin + From, To - From); }
    int Declarations() const { return m_declarations; }

    // The point before the element just started. Once that element has been read to its
    // end, Rewind(Mark) goes back there: the next Next() starts the element again, under
    // the namespace declarations (and Declarations()) it had (a reader can look at an
    // element's bytes first and read it only when they are new).
    struct TMark
    {
        const char *Pos = nullptr;
        int Depth = 0;
        int Declarations = 0;
    };
    TMark Mark() const;
    void Rewind(const TMark &Mark);

private:
    struct TAttribute
    {
        const char *Name;
        int NameLength;
        int Prefix; // length of the prefix, 0 without one
        const char *Value;
        int ValueLength;
    };
    struct TBinding
    {
        QByteArray Prefix;
        QByteArray Uri;
        int Depth;
    };
    struct TOpen
    {
        const char *Name;
        int Length;
    };

    [[noreturn]] void fail(const char *What) const;
    void checkEncoding();
    void checkCharacters() const;
    void readStartTag();
    void readEndTag();
    void skipMarkup(); // a comment, CDATA, processing instruction or document type
    void skipText();
    void checkReferences(const char *From, const char *To) const;
    // The prefix (Name's first Length bytes) bound at this point: its binding's index.
    int resolve(const char *Name, int Length) const;
    const TAttribute *find(const char *Ns, const char *Name) const;
    QString decode(const char *From, int Length, bool AttributeValue) const;
    // Appends the character a reference at From (after its '&') stands for; returns the
    // position after its ';'.
    const char *reference(const char *From, const char *End, QString &To) const;

    QByteArray m_data;
    const char *m_begin;
    const char *m_pos;
    const char *m_end;
    const char *m_tagStart = nullptr;
    int m_declarations = 0;
    bool m_start = false;
    bool m_pendingEnd = false; // an empty element's end comes next
    bool m_rootSeen = false;
    int m_depth = 0;
    const char *m_local = nullptr;
    int m_localLength = 0;
    std::vector<TAttribute> m_attributes; // filled at every tag, so kept lean
    QList<TBinding> m_bindings;
    std::vector<TOpen> m_open;
    mutable const char *m_cachedPrefix = nullptr;
    mutable int m_cachedPrefixLength = -1;
    mutable int m_cachedBinding = -1;
};

} // namespace DocxXml
