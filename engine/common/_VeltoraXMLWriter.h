#pragma once
// Writing XML as QDomDocument::toString(2) writes it, element by element, without
// keeping the elements: a project file is made straight into its text.

#include <QString>
#include <vector>

// Where element content goes: a tree that is kept (TVeltoraXMLTree), or a writer that
// makes the text at once (TVeltoraXMLWriter). Elements are named by the handles
// AppendElement answers; a writer takes attributes and text only for the element
// appended last, before any child of it, and appending to an element closes the
// elements appended below it since.
class TVeltoraXMLOutput
{
public:
    // The document node: the parent of the document element.
    static constexpr int Document = 0;
    virtual ~TVeltoraXMLOutput() = default;
    virtual int AppendElement(int Parent, const QString &Name) = 0;
    virtual void SetAttribute(int Element, const QString &Name, const QString &Value) = 0;
    // The element's one text (CDATA when AsCData) node.
    virtual void SetText(int Element, const QString &Text, bool AsCData = false) = 0;
};

class TVeltoraXMLWriter final : public TVeltoraXMLOutput
{
public:
    // Declaration is the xml processing instruction's data ("version=... encoding=...");
    // SizeHint the expected length of the text, in characters.
    explicit TVeltoraXMLWriter(const QString &Declaration, qsizetype SizeHint = 0);

    int AppendElement(int Parent, const QString &Name) override;
    void SetAttribute(int Element, const QString &Name, const QString &Value) override;
    void SetText(int Element, const QString &Text, bool AsCData = false) override;

    // ---- the same as a stream of nodes in document order
    void StartElement(const QString &Name);
    void Attribute(const QString &Name, const QString &Value);
    void Characters(const QString &Text, bool CData);
    // A node a DOM keeps but never writes (a comment, a processing instruction); it
    // still counts as a sibling that is not text.
    void UnwrittenNode();
    void EndElement();

    // Closes what is open and hands the text over.
    QString Finish();

private:
    struct TOpen
    {
        int Handle;
        QString Name;
        bool HasChildren = false, LastChildIsText = false;
    };
    void checkOpenForContent(int Element) const;
    // The element's start tag ends when its first child comes.
    void beginChild(bool Text);
    void flushNewline();

    // The text is written through a cursor straight into FOut's storage, which is kept
    // longer than what is written so far; Finish cuts it to length.
    void reserveFor(qsizetype Chars)
    {
        if (FEnd - FCursor < Chars) grow(Chars);
    }
    void grow(qsizetype Chars);
    void put(char16_t C)
    {
        reserveFor(1);
        *FCursor++ = C;
    }
    void put(QStringView Text);
    void put(QLatin1String Text);
    void putIndent(qsizetype Depth);
    void putEscaped(QStringView Text, bool Attribute);

    QString FOut;
    char16_t *FCursor = nullptr, *FEnd = nullptr;
    std::vector<TOpen> FOpen;
    int FNextHandle = Document + 1;
    // An element just ended: its line ends unless text follows it.
    bool FNewlinePending = false;
};
