#include "common/_VeltoraXMLWriter.h"

#include "rtl/HugePages.h"

#include <stdexcept>

namespace {
// The escapes QDomDocument writes: "<", "&" and the ">" of "]]>" always; in
// attributes also quotes, tabs and line ends; in text a CR.
void appendEscaped(QString &Out, const QString &Text, bool Attribute)
{
    const QChar *begin = Text.constData(), *end = begin + Text.size();
    const QChar *plain = begin;
    for (const QChar *p = begin; p != end; ++p) {
        const char16_t c = p->unicode();
        if (c > '>') continue;
        QLatin1String escape;
        if (c == '<') escape = QLatin1String("&lt;");
        else if (c == '&') escape = QLatin1String("&amp;");
        else if (c == '>' && p - begin >= 2 && p[-1] == u']' && p[-2] == u']') escape = QLatin1String("&gt;");
        else if (c == '\r') escape = QLatin1String("&#xd;");
        else if (Attribute && c == '"') escape = QLatin1String("&quot;");
        else if (Attribute && c == '\n') escape = QLatin1String("&#xa;");
        else if (Attribute && c == '\t') escape = QLatin1String("&#x9;");
        else continue;
        Out.append(plain, p - plain);
        Out.append(escape);
        plain = p + 1;
    }
    Out.append(plain, end - plain);
}

void appendIndent(QString &Out, qsizetype Depth)
{
    static const QString spaces(128, QLatin1Char(' '));
    for (qsizetype n = Depth * 2; n > 0; n -= spaces.size()) Out.append(spaces.constData(), qMin(n, spaces.size()));
}
} // namespace

TVeltoraXMLWriter::TVeltoraXMLWriter(const QString &Declaration, qsizetype SizeHint)
{
    FOut.reserve(qMax<qsizetype>(SizeHint, 256));
    adviseHugePages();
    FOut += QLatin1String("<?xml ");
    FOut += Declaration;
    FOut += QLatin1String("?>\n");
    FOpen.reserve(32);
}

// ---- the stream --------------------------------------------------------------------

void TVeltoraXMLWriter::flushNewline()
{
    if (!FNewlinePending) return;
    FOut += QLatin1Char('\n');
    FNewlinePending = false;
}

void TVeltoraXMLWriter::beginChild(bool Text)
{
    if (FOpen.empty()) return;
    TOpen &parent = FOpen.back();
    if (!parent.HasChildren) {
        FOut += QLatin1Char('>');
        // A first child that is not text starts on a line of its own.
        if (!Text) FOut += QLatin1Char('\n');
        parent.HasChildren = true;
    }
    parent.LastChildIsText = Text;
}

void TVeltoraXMLWriter::adviseHugePages()
{
    FAdvisedCapacity = FOut.capacity();
    AdviseHugePages(FOut.constData(), FAdvisedCapacity * qsizetype(sizeof(QChar)));
}

void TVeltoraXMLWriter::StartElement(const QString &Name)
{
    // The text moved when it grew: the advice goes with it.
    if (FOut.capacity() != FAdvisedCapacity) adviseHugePages();
    flushNewline();
    const bool afterText = !FOpen.empty() && FOpen.back().LastChildIsText;
    beginChild(false);
    // An element right after text goes on in its line.
    if (!afterText) appendIndent(FOut, qsizetype(FOpen.size()));
    FOut += QLatin1Char('<');
    FOut += Name;
    FOpen.push_back({FNextHandle++, Name});
}

void TVeltoraXMLWriter::Attribute(const QString &Name, const QString &Value)
{
    FOut += QLatin1Char(' ');
    FOut += Name;
    FOut += QLatin1String("=\"");
    appendEscaped(FOut, Value, true);
    FOut += QLatin1Char('"');
}

void TVeltoraXMLWriter::Characters(const QString &Text, bool CData)
{
    if (FOpen.empty()) return; // a document holds no text outside its element
    // Text right after an element keeps that element's line open.
    FNewlinePending = false;
    beginChild(true);
    if (!CData) {
        appendEscaped(FOut, Text, false);
        return;
    }
    FOut += QLatin1String("<![CDATA[");
    FOut += QString(Text).replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    FOut += QLatin1String("]]>");
}

void TVeltoraXMLWriter::UnwrittenNode()
{
    flushNewline();
    beginChild(false);
}

void TVeltoraXMLWriter::EndElement()
{
    if (FOpen.empty()) return;
    const TOpen e = std::move(FOpen.back());
    FOpen.pop_back();
    if (!e.HasChildren) {
        FOut += QLatin1String("/>");
    } else {
        flushNewline();
        if (!e.LastChildIsText) appendIndent(FOut, qsizetype(FOpen.size()));
        FOut += QLatin1String("</");
        FOut += e.Name;
        FOut += QLatin1Char('>');
    }
    FNewlinePending = true;
}

QString TVeltoraXMLWriter::Finish()
{
    while (!FOpen.empty()) EndElement();
    flushNewline();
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
