#pragma once
// A compact element tree for project-sized XML: nodes live in one array and refer to
// each other by index, so building, searching and writing it costs a fraction of a
// DOM. It reads what QDomDocument reads (the same dropped blank text, the same error
// texts: what the quick scanner declines goes through the DOM's own stream reader) and writes what QDomDocument::toString(2) writes, byte for
// byte but for the order of attributes, which a DOM leaves to its hash seed and
// this tree keeps as set. Bridges copy subtrees to and from a DOM.

#include "common/_VeltoraXMLWriter.h"

#include <QDomElement>
#include <QHash>
#include <QString>
#include <QStringView>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TVeltoraXMLTree final : public TVeltoraXMLOutput
{
public:
    static constexpr int NoNode = -1;
    // The deepest nesting of elements a read document may have (the document element
    // is level 1). No file the system writes comes near it; a deeper document is
    // refused before any tree of it is walked.
    static constexpr int MaxDepth = 256;

    TVeltoraXMLTree();
    ~TVeltoraXMLTree();
    TVeltoraXMLTree(TVeltoraXMLTree &&) noexcept;
    TVeltoraXMLTree &operator=(TVeltoraXMLTree &&) noexcept;

    // ---- building
    // The document node is Document; its first element child is the document element.
    int AppendElement(int Parent, const QString &Name) override;
    // Replaces the element's content by one text (CDATA when AsCData) node.
    void SetText(int Element, const QString &Text, bool AsCData = false) override;
    void SetAttribute(int Element, const QString &Name, const QString &Value) override;
    void RemoveAttribute(int Element, QStringView Name);
    void RemoveChildren(int Element);
    // Removes Element's children as RemoveChildren does and frees what they held: a
    // reader done with a part of a large parsed document gives its memory back.
    void ReleaseChildren(int Element);

    // ---- reading
    int DocumentElement() const { return FirstChildElement(Document); }
    // Empty for NoNode and the document.
    const QString &TagName(int Element) const
    {
        return str(Element == NoNode ? EmptyString : FNodes[size_t(Element)].Name);
    }
    // The first child element (with that name when one is given), as firstChildElement.
    int FirstChildElement(int Element) const;
    int FirstChildElement(int Element, QStringView Name) const;
    int NextSiblingElement(int Element) const;
    int ChildNodeCount(int Element) const;
    // Every child node (text, comments and processing instructions too), as a DOM lists them.
    int FirstChild(int Element) const { return Element == NoNode ? NoNode : FNodes[size_t(Element)].First; }
    int ParentNode(int Node) const { return Node == NoNode ? NoNode : FNodes[size_t(Node)].Parent; }
    int NextSibling(int Node) const { return Node == NoNode ? NoNode : FNodes[size_t(Node)].Next; }
    bool IsElement(int Node) const { return Node != NoNode && FNodes[size_t(Node)].Kind == TKind::Element; }
    bool HasAttribute(int Element, QStringView Name) const;
    QString Attribute(int Element, QStringView Name, const QString &Default = QString()) const;
    // The text of every text and CDATA node below, in document order, as QDomElement::text.
    QString Text(int Element) const;
    // Whether Element here and OtherElement in Other hold the same attributes (in any
    // order) and the same child nodes, recursively; their own names are not compared.
    bool SameContent(int Element, const TVeltoraXMLTree &Other, int OtherElement) const;

    // ---- files
    struct ParseError
    {
        QString Message;
        int Line = 0, Column = 0;
        bool TooDeep = false; // well formed so far, but nested beyond MaxDepth
    };
    // How far a parse has come: Done of Total input bytes. Told about every
    // ProgressStep bytes, Done growing; the last call has Done == Total once the whole
    // document was read. A parse that fails stops telling.
    using Progress = std::function<void(qint64 Done, qint64 Total)>;
    static constexpr qint64 ProgressStep = 256 * 1024;
    // Parses Bytes as QDomDocument::setContent does without namespace processing.
    // False with Error filled on malformed XML and on nesting beyond MaxDepth.
    bool Parse(const QByteArray &Bytes, ParseError &Error, const Progress &OnProgress = {});
    // The same through QXmlStreamReader alone: what Parse falls back on for documents
    // the quick scanner declines, and the reference it is compared with.
    bool ParseWithStreamReader(const QByteArray &Bytes, ParseError &Error, const Progress &OnProgress = {});
    // The document as QDomDocument::toString(2) writes it; Declaration is the xml
    // processing instruction's data written first ("version=... encoding=...").
    QString ToString(const QString &Declaration) const;

    // ---- DOM bridges
    // A copy of the DOM subtree under a new child of Parent; returns the new element.
    int ImportElement(int Parent, const QDomElement &Element);
    // Appends copies of Element's children to Target.
    void ExportChildren(int Element, QDomElement Target) const;

private:
    friend class TVeltoraXMLScanner;
    enum class TKind : quint8
    {
        Document,
        Element,
        Text,
        CData,
        Other
    };
    // Names and texts are indexes into FStrings: a node takes 32 bytes, an attribute 12.
    struct TAttr
    {
        int Name = EmptyString, Value = EmptyString;
        int Next = NoNode; // the element's next attribute
    };
    struct TNode
    {
        int Name = EmptyString; // tag name, or the data of a text node
        int Parent = NoNode, First = NoNode, Last = NoNode, Next = NoNode;
        int ChildCount = 0;
        int FirstAttr = NoNode;
        TKind Kind = TKind::Element;
    };
    static constexpr int EmptyString = 0;
    const QString &str(int Index) const { return FStrings[size_t(Index)]; }
    // Holds S for the tree. A shared string (a name, a short value) may stand for many
    // nodes and stays while the tree does; any other belongs to the one node using it.
    int addString(const QString &S, bool Shared);
    // S held once when it is short, on its own when it is longer.
    int internString(const QString &S);
    int internString(QStringView S);
    // Drops a string no node will use again; shared ones stay.
    void releaseString(int Index)
    {
        if (!FSharedString[size_t(Index)]) FStrings[size_t(Index)] = QString();
    }
    const TAttr *findAttr(int Element, QStringView Name) const;
    int appendNode(int Parent, TKind Kind, int Name);
    void appendText(int Parent, const QString &Text, bool CData);
    void textInto(int Node, QString &Out) const;
    void writeElement(int Element, TVeltoraXMLWriter &Out) const;
    bool isTextNode(int Node) const;
    const QHash<QStringView, int> &childIndex(int Element) const;

    std::vector<TNode> FNodes;
    std::vector<TAttr> FAttrs;
    // A deque: TagName hands out references that later strings must not move.
    std::deque<QString> FStrings;
    std::vector<bool> FSharedString;
    QHash<QStringView, int> FInterned;
    // Built on first search of an element with many children: name -> first child.
    mutable QHash<int, std::shared_ptr<QHash<QStringView, int>>> FIndexes;
};
