/*
 * Builds XML text straight into one UTF-16 buffer that at least doubles as it grows, in the layout
 * QDomDocument::toString(2) gives: a declaration line, two spaces of indent per level, childless
 * elements as "/>", and text on its element's line. FOpen is the stack of open elements; each
 * records whether its start tag has been closed with ">" and whether its last child was text, and
 * these decide where newlines and indents go. The newline after a closing tag waits in
 * FNewlinePending so that following text can cancel it. The handle methods need nodes appended in
 * document order, with each element's attributes and text before its children.
 */
#include "common/_VeltoraXMLWriter.h"

#include "rtl/HugePages.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

// ---- the text ---------------------------------------------------------------------

void TVeltoraXMLWriter::grow(qsizetype Chars)
{
    // The size is cut back to the written characters first, so a reallocation by reserve copies
    // only those.
    const qsizetype used = FCursor ? FCursor - reinterpret_cast<const char16_t *>(FOut.constData()) : 0;
    FOut.resize(used);
    FOut.reserve(qMax(used + Chars, FOut.capacity() * 2));
    // Extended without being filled: what lies past the cursor is written before it is read.
    FOut.resize(FOut.capacity());
    FCursor = reinterpret_cast<char16_t *>(FOut.data()) + used;
    FEnd = reinterpret_cast<char16_t *>(FOut.data()) + FOut.size();
    AdviseHugePages(FOut.constData(), FOut.capacity() * qsizetype(sizeof(QChar)));
}

void TVeltoraXMLWriter::put(QStringView Text)
{
    // An empty text may have no data, and the output none yet: memcpy takes no null pointer.
    if (Text.isEmpty()) return;
    reserveFor(Text.size());
    memcpy(FCursor, Text.utf16(), size_t(Text.size()) * sizeof(char16_t));
    FCursor += Text.size();
}

void TVeltoraXMLWriter::put(QLatin1String Text)
{
    reserveFor(Text.size());
    // Each Latin-1 byte widens to the same code point; the uchar cast keeps bytes above 0x7F from
    // turning negative.
    for (const char c : Text) *FCursor++ = uchar(c);
}

void TVeltoraXMLWriter::putIndent(qsizetype Depth)
{
    reserveFor(Depth * 2);
    FCursor = std::fill_n(FCursor, Depth * 2, u' ');
}

// The escapes QDomDocument writes: "<", "&" and the ">" of "]]>" always; in
// attributes also quotes, tabs and line ends; in text a CR.
void TVeltoraXMLWriter::putEscaped(QStringView Text, bool Attribute)
{
    const char16_t *begin = Text.utf16(), *end = begin + Text.size();
    const char16_t *plain = begin;
    for (const char16_t *p = begin; p != end; ++p) {
        const char16_t c = *p;
        // Every character that may need an escape is at most '>', so all others are skipped at
        // once, and runs of plain characters are copied whole.
        if (c > '>') continue;
        QLatin1String escape;
        if (c == '<')
            escape = QLatin1String("&lt;");
        else if (c == '&')
            escape = QLatin1String("&amp;");
        else if (c == '>' && p - begin >= 2 && p[-1] == u']' && p[-2] == u']')
            escape = QLatin1String("&gt;");
        else if (c == '\r')
            escape = QLatin1String("&#xd;");
        else if (Attribute && c == '"')
            escape = QLatin1String("&quot;");
        else if (Attribute && c == '\n')
            escape = QLatin1String("&#xa;");
        else if (Attribute && c == '\t')
            escape = QLatin1String("&#x9;");
        else
            continue;
        // The plain run before the escaped character goes out first, then the escape; a '>' is
        // escaped only when both brackets of "]]" are in this same text, so "a]]>b" writes
        // "a]]&gt;b".
        put(QStringView(plain, p - plain));
        put(escape);
        plain = p + 1;
    }
    put(QStringView(plain, end - plain));
}

TVeltoraXMLWriter::TVeltoraXMLWriter(const QString &Declaration, qsizetype SizeHint)
{
    grow(qMax<qsizetype>(SizeHint, 256));
    put(QLatin1String("<?xml "));
    put(Declaration);
    put(QLatin1String("?>\n"));
    FOpen.reserve(32);
}

// ---- the stream --------------------------------------------------------------------

void TVeltoraXMLWriter::flushNewline()
{
    if (!FNewlinePending) return;
    put(u'\n');
    FNewlinePending = false;
}

void TVeltoraXMLWriter::beginChild(bool Text)
{
    if (FOpen.empty()) return;
    TOpen &parent = FOpen.back();
    if (!parent.HasChildren) {
        put(u'>');
        // A first child that is not text starts on a line of its own.
        if (!Text) put(u'\n');
        parent.HasChildren = true;
    }
    parent.LastChildIsText = Text;
}

void TVeltoraXMLWriter::StartElement(const QString &Name)
{
    flushNewline();
    const bool afterText = !FOpen.empty() && FOpen.back().LastChildIsText;
    beginChild(false);
    // An element right after text goes on in its line.
    if (!afterText) putIndent(qsizetype(FOpen.size()));
    put(u'<');
    put(Name);
    FOpen.push_back({FNextHandle++, Name});
}

void TVeltoraXMLWriter::Attribute(const QString &Name, const QString &Value)
{
    put(u' ');
    put(Name);
    put(QLatin1String("=\""));
    putEscaped(Value, true);
    put(u'"');
}

void TVeltoraXMLWriter::Characters(const QString &Text, bool CData)
{
    if (FOpen.empty()) return; // a document holds no text outside its element
    // Text right after an element keeps that element's line open.
    FNewlinePending = false;
    beginChild(true);
    if (!CData) {
        putEscaped(Text, false);
        return;
    }
    put(QLatin1String("<![CDATA["));
    // A "]]>" inside the text is split across two sections: "a]]>b" writes
    // "<![CDATA[a]]]]><![CDATA[>b]]>".
    put(QString(Text).replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>")));
    put(QLatin1String("]]>"));
}

void TVeltoraXMLWriter::UnwrittenNode()
{
    // A node left out still counts as a non-text child, so its parent is written with a closing
    // tag rather than as "/>".
    flushNewline();
    beginChild(false);
}

void TVeltoraXMLWriter::EndElement()
{
    if (FOpen.empty()) return;
    TOpen &e = FOpen.back();
    if (!e.HasChildren) {
        put(QLatin1String("/>"));
    } else {
        flushNewline();
        // A closing tag after text follows that text on the same line; otherwise it is indented at
        // its own level.
        if (!e.LastChildIsText) putIndent(qsizetype(FOpen.size()) - 1);
        put(QLatin1String("</"));
        put(e.Name);
        put(u'>');
    }
    FOpen.pop_back();
    FNewlinePending = true;
}

QString TVeltoraXMLWriter::Finish()
{
    while (!FOpen.empty()) EndElement();
    flushNewline();
    FOut.resize(FCursor - reinterpret_cast<const char16_t *>(FOut.constData()));
    FCursor = FEnd = nullptr;
    // The room reserved past a generous guess is given back.
    if (FOut.capacity() > FOut.size() + FOut.size() / 4 + 4096) FOut.squeeze();
    return std::move(FOut);
}

// ---- elements by handle ----------------------------------------------------------------

int TVeltoraXMLWriter::AppendElement(int Parent, const QString &Name)
{
    while (!FOpen.empty() && FOpen.back().Handle != Parent) EndElement();
    if (Parent != Document && FOpen.empty())
        throw std::logic_error("XML writer: an element was appended to one that is closed");
    StartElement(Name);
    return FOpen.back().Handle;
}

void TVeltoraXMLWriter::checkOpenForContent(int Element) const
{
    // Attributes and text fit only while the element's start tag is still open; SetText closes it,
    // so an element takes one SetText, after its attributes.
    if (FOpen.empty() || FOpen.back().Handle != Element || FOpen.back().HasChildren)
        throw std::logic_error("XML writer: content for an element whose start is already written");
}

void TVeltoraXMLWriter::SetAttribute(int Element, const QString &Name, const QString &Value)
{
    checkOpenForContent(Element);
    Attribute(Name, Value);
}

void TVeltoraXMLWriter::SetText(int Element, const QString &Text, bool AsCData)
{
    checkOpenForContent(Element);
    Characters(Text, AsCData);
}
