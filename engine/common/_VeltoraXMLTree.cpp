/*
 * Holds a parsed XML document in flat arrays addressed by int: nodes, attributes and strings, with
 * each node's children in a linked list (First, Last, Next, Parent) and each element's attributes
 * in a singly linked list. Parse tries TVeltoraXMLScanner first and, if the scanner declines,
 * starts over with QXmlStreamReader; both fill the tree through appendNode and the string helpers.
 * Named child lookups on wide elements use hashes cached in FIndexes, which any change to a child
 * list must clear or trim. The finished tree is read by index, written through TVeltoraXMLWriter,
 * or copied to and from a QDomDocument.
 */
#include "common/_VeltoraXMLTree.h"

#include "common/_VeltoraXMLScanner.h"
#include "rtl/HugePages.h"

#include <QDomDocument>
#include <QXmlStreamReader>
#include <limits>

namespace {
// Searching a short sibling list beats building an index for it.
constexpr int kIndexedChildCount = 12;
// Values up to this length are held once however often they occur.
constexpr qsizetype kInternedLength = 32;

// Takes the line and column from the reader at the element that went too deep; TooDeep lets
// callers tell this refusal apart from a syntax error.
void setTooDeep(const QXmlStreamReader &Reader, TVeltoraXMLTree::ParseError &Error)
{
    Error.Message = QStringLiteral("The elements nest deeper than %1 levels.").arg(TVeltoraXMLTree::MaxDepth);
    Error.Line = int(Reader.lineNumber());
    Error.Column = int(Reader.columnNumber());
    Error.TooDeep = true;
}

} // namespace

// String 0 is the empty one named EmptyString and node 0 is the document root, which ToString
// reads as FNodes[0], so both must be added first and in this order.
TVeltoraXMLTree::TVeltoraXMLTree()
{
    addString(QString(), true); // EmptyString
    FNodes.emplace_back();
    FNodes.back().Kind = TKind::Document;
}
TVeltoraXMLTree::~TVeltoraXMLTree() = default;
TVeltoraXMLTree::TVeltoraXMLTree(TVeltoraXMLTree &&) noexcept = default;
TVeltoraXMLTree &TVeltoraXMLTree::operator=(TVeltoraXMLTree &&) noexcept = default;

// ---- building --------------------------------------------------------------------

int TVeltoraXMLTree::addString(const QString &S, bool Shared)
{
    // No deduplication happens here: each call adds an entry, and FSharedString keeps the Shared
    // flag at the same index as the string.
    FStrings.push_back(S);
    FSharedString.push_back(Shared);
    return int(FStrings.size() - 1);
}

// Strings longer than 32 characters get an entry of their own, unshared; shorter ones are looked
// up in FInterned and added only on a miss.
int TVeltoraXMLTree::internString(const QString &S)
{
    if (S.size() > kInternedLength) return addString(S, false);
    if (const auto it = FInterned.constFind(QStringView(S)); it != FInterned.cend()) return *it;
    const int index = addString(S, true);
    // The key views the tree's stored copy rather than S, so it stays valid when the caller's S is
    // gone.
    FInterned.insert(QStringView(str(index)), index);
    return index;
}

// A hit costs no allocation; a QString is built only for a new or long string. For example, a
// second "Name" returns the first one's index.
int TVeltoraXMLTree::internString(QStringView S)
{
    if (S.size() > kInternedLength) return addString(S.toString(), false);
    if (const auto it = FInterned.constFind(S); it != FInterned.cend()) return *it;
    return internString(S.toString());
}

// Appending takes constant time through the parent's Last link. Every cached child index is
// dropped, because the new child could change which node a name finds.
int TVeltoraXMLTree::appendNode(int Parent, TKind Kind, int Name)
{
    if (!FIndexes.isEmpty()) FIndexes.clear();
    const int index = int(FNodes.size());
    FNodes.emplace_back();
    TNode &node = FNodes.back();
    node.Name = Name;
    node.Kind = Kind;
    node.Parent = Parent;
    // The parent reference is taken only after emplace_back, since growing FNodes would leave an
    // earlier reference dangling.
    TNode &parent = FNodes[size_t(Parent)];
    if (parent.Last != NoNode)
        FNodes[size_t(parent.Last)].Next = index;
    else
        parent.First = index;
    parent.Last = index;
    ++parent.ChildCount;
    return index;
}

int TVeltoraXMLTree::AppendElement(int Parent, const QString &Name)
{
    return appendNode(Parent, TKind::Element, internString(Name));
}

// Text is never interned, so every text node gets its own string.
void TVeltoraXMLTree::appendText(int Parent, const QString &Text, bool CData)
{
    appendNode(Parent, CData ? TKind::CData : TKind::Text, addString(Text, false));
}

// Only unlinks the children. Their nodes, attributes and strings stay in the arrays, and the
// arrays do not shrink.
void TVeltoraXMLTree::RemoveChildren(int Element)
{
    if (!FIndexes.isEmpty()) FIndexes.clear();
    // The removed nodes stay in the array, unreachable.
    TNode &e = FNodes[size_t(Element)];
    e.First = e.Last = NoNode;
    e.ChildCount = 0;
}

void TVeltoraXMLTree::ReleaseChildren(int Element)
{
    // Unlike RemoveChildren, this also releases the subtree's strings, and it drops only the
    // cached indexes of the nodes it visits and of Element itself.
    TNode &e = FNodes[size_t(Element)];
    if (e.First == NoNode) return;
    // Frees every string below Element, noting which stretch of each array the
    // released nodes and attributes take; document order, as in textInto.
    struct TStretch
    {
        size_t Low = SIZE_MAX, High = 0, Count = 0;
        void add(size_t i)
        {
            Low = qMin(Low, i);
            High = qMax(High, i);
            ++Count;
        }
        // A contiguous stretch has Count equal to its span: nodes 5 to 9 with Count 5 qualify, but
        // if node 7 belongs elsewhere, Count is 4 and no pages are released.
        bool together() const { return Count > 0 && High - Low + 1 == Count; }
    } nodes, attrs;
    int n = e.First;
    while (n != NoNode) {
        TNode &node = FNodes[size_t(n)];
        nodes.add(size_t(n));
        releaseString(node.Name);
        for (int a = node.FirstAttr; a != NoNode; a = FAttrs[size_t(a)].Next) {
            attrs.add(size_t(a));
            releaseString(FAttrs[size_t(a)].Name);
            releaseString(FAttrs[size_t(a)].Value);
        }
        if (!FIndexes.isEmpty()) FIndexes.remove(n);
        if (node.First != NoNode) {
            n = node.First;
            continue;
        }
        while (n != Element && FNodes[size_t(n)].Next == NoNode) n = FNodes[size_t(n)].Parent;
        n = n == Element ? NoNode : FNodes[size_t(n)].Next;
    }
    FIndexes.remove(Element);
    e.First = e.Last = NoNode;
    e.ChildCount = 0;
    // The nodes a parser appended for the subtree lie together: their memory goes back
    // to the system (it reads as zeros, empty strings, should anything touch it).
    if (nodes.together()) ReleasePages(&FNodes[nodes.Low], qsizetype(nodes.Count * sizeof(TNode)));
    // Attributes are checked on their own: they can lie together even when the nodes do not.
    if (attrs.together()) ReleasePages(&FAttrs[attrs.Low], qsizetype(attrs.Count * sizeof(TAttr)));
}

// Replaces every child with one text or CDATA node. The old children stay in the arrays,
// unreachable.
void TVeltoraXMLTree::SetText(int Element, const QString &Text, bool AsCData)
{
    RemoveChildren(Element);
    appendText(Element, Text, AsCData);
}

// A linear walk that returns the first attribute with that name; NoNode gives nullptr.
const TVeltoraXMLTree::TAttr *TVeltoraXMLTree::findAttr(int Element, QStringView Name) const
{
    if (Element == NoNode) return nullptr;
    for (int a = FNodes[size_t(Element)].FirstAttr; a != NoNode; a = FAttrs[size_t(a)].Next)
        if (str(FAttrs[size_t(a)].Name) == Name) return &FAttrs[size_t(a)];
    return nullptr;
}

// An existing attribute keeps its place in the chain and only its value changes; the const_cast is
// needed because findAttr returns a const pointer into FAttrs.
void TVeltoraXMLTree::SetAttribute(int Element, const QString &Name, const QString &Value)
{
    if (const TAttr *a = findAttr(Element, Name)) {
        const_cast<TAttr *>(a)->Value = internString(Value);
        return;
    }
    // Walking a pointer to the link handles an empty and a non-empty chain alike. The link is
    // written before push_back, because growing FAttrs could leave link dangling.
    int *link = &FNodes[size_t(Element)].FirstAttr;
    while (*link != NoNode) link = &FAttrs[size_t(*link)].Next;
    *link = int(FAttrs.size());
    FAttrs.push_back({internString(Name), internString(Value), NoNode});
}

// Unlinks only the first match. Its strings and its slot in FAttrs stay.
void TVeltoraXMLTree::RemoveAttribute(int Element, QStringView Name)
{
    for (int *link = &FNodes[size_t(Element)].FirstAttr; *link != NoNode; link = &FAttrs[size_t(*link)].Next)
        if (str(FAttrs[size_t(*link)].Name) == Name) {
            *link = FAttrs[size_t(*link)].Next; // left unreachable
            return;
        }
}

// ---- reading ---------------------------------------------------------------------

bool TVeltoraXMLTree::isTextNode(int Node) const
{
    return Node != NoNode && (FNodes[size_t(Node)].Kind == TKind::Text || FNodes[size_t(Node)].Kind == TKind::CData);
}

// Skips text, CDATA and other nodes; NoNode or an element without child elements gives NoNode.
int TVeltoraXMLTree::FirstChildElement(int Element) const
{
    if (Element == NoNode) return NoNode;
    int n = FNodes[size_t(Element)].First;
    while (n != NoNode && FNodes[size_t(n)].Kind != TKind::Element) n = FNodes[size_t(n)].Next;
    return n;
}

// Built on first use and cached per element until a change to the tree clears it. The keys view
// strings held in FStrings, and the reserve counts all children, not only elements.
const QHash<QStringView, int> &TVeltoraXMLTree::childIndex(int Element) const
{
    auto &slot = FIndexes[Element];
    if (!slot) {
        slot = std::make_shared<QHash<QStringView, int>>();
        slot->reserve(FNodes[size_t(Element)].ChildCount);
        // The first of duplicate names wins, as in a DOM search.
        for (int n = FNodes[size_t(Element)].First; n != NoNode; n = FNodes[size_t(n)].Next)
            if (FNodes[size_t(n)].Kind == TKind::Element && !slot->contains(QStringView(str(FNodes[size_t(n)].Name))))
                slot->insert(QStringView(str(FNodes[size_t(n)].Name)), n);
    }
    return *slot;
}

// Past 12 children the hash is used, so an element with 13 children is indexed once and each later
// lookup is a hash hit; shorter lists are searched in order.
int TVeltoraXMLTree::FirstChildElement(int Element, QStringView Name) const
{
    if (Element == NoNode) return NoNode;
    const TNode &e = FNodes[size_t(Element)];
    if (e.ChildCount > kIndexedChildCount) return childIndex(Element).value(Name, NoNode);
    for (int n = e.First; n != NoNode; n = FNodes[size_t(n)].Next)
        if (FNodes[size_t(n)].Kind == TKind::Element && str(FNodes[size_t(n)].Name) == Name) return n;
    return NoNode;
}

int TVeltoraXMLTree::NextSiblingElement(int Element) const
{
    if (Element == NoNode) return NoNode;
    int n = FNodes[size_t(Element)].Next;
    while (n != NoNode && FNodes[size_t(n)].Kind != TKind::Element) n = FNodes[size_t(n)].Next;
    return n;
}

int TVeltoraXMLTree::ChildNodeCount(int Element) const
{
    return Element == NoNode ? 0 : FNodes[size_t(Element)].ChildCount;
}

bool TVeltoraXMLTree::HasAttribute(int Element, QStringView Name) const { return findAttr(Element, Name); }

// Compares names, attributes and children recursively. Text and CDATA compare by their text, which
// sits in Name, and Other nodes all carry EmptyString.
bool TVeltoraXMLTree::SameContent(int Element, const TVeltoraXMLTree &Other, int OtherElement) const
{
    if (Element == NoNode || OtherElement == NoNode) return Element == OtherElement;
    const TNode &mine = FNodes[size_t(Element)], &theirs = Other.FNodes[size_t(OtherElement)];
    if (mine.ChildCount != theirs.ChildCount) return false;
    // Attributes in any order: XML gives their order no meaning, and a DOM writes them
    // in its own hash order.
    int count = 0, otherCount = 0;
    // Each of this element's attributes must appear in Other with an equal value; the count check
    // that follows rules out extra attributes on the other side.
    for (int a = mine.FirstAttr; a != NoNode; a = FAttrs[size_t(a)].Next, ++count) {
        const TAttr *same = Other.findAttr(OtherElement, str(FAttrs[size_t(a)].Name));
        if (!same || Other.str(same->Value) != str(FAttrs[size_t(a)].Value)) return false;
    }
    for (int b = theirs.FirstAttr; b != NoNode; b = Other.FAttrs[size_t(b)].Next) ++otherCount;
    if (count != otherCount) return false;
    int a = NoNode, b = NoNode;
    for (a = mine.First, b = theirs.First; a != NoNode && b != NoNode;
         a = FNodes[size_t(a)].Next, b = Other.FNodes[size_t(b)].Next) {
        const TNode &x = FNodes[size_t(a)], &y = Other.FNodes[size_t(b)];
        if (x.Kind != y.Kind || str(x.Name) != Other.str(y.Name)) return false;
        if (x.Kind == TKind::Element && !SameContent(a, Other, b)) return false;
    }
    // The loop stops when either list runs out, so the two lists match only if both reached NoNode
    // together.
    return a == b;
}

// Default is also returned when Element is NoNode.
QString TVeltoraXMLTree::Attribute(int Element, QStringView Name, const QString &Default) const
{
    const TAttr *a = findAttr(Element, Name);
    return a ? str(a->Value) : Default;
}

// Appends the text and CDATA of all descendants in document order, descending only into elements.
void TVeltoraXMLTree::textInto(int Node, QString &Out) const
{
    // Document order without a stack: down to the first child, else on to the next
    // sibling of the nearest node that has one, never above Node.
    int n = FNodes[size_t(Node)].First;
    while (n != NoNode) {
        const TNode &node = FNodes[size_t(n)];
        if (isTextNode(n)) Out += str(node.Name);
        if (node.Kind == TKind::Element && node.First != NoNode) {
            n = node.First;
            continue;
        }
        while (n != Node && FNodes[size_t(n)].Next == NoNode) n = FNodes[size_t(n)].Parent;
        n = n == Node ? NoNode : FNodes[size_t(n)].Next;
    }
}

QString TVeltoraXMLTree::Text(int Element) const
{
    if (Element == NoNode) return QString();
    const TNode &e = FNodes[size_t(Element)];
    // The usual case: one text node, shared without copying.
    if (e.ChildCount == 1 && isTextNode(e.First)) return str(FNodes[size_t(e.First)].Name);
    QString out;
    textInto(Element, out);
    return out;
}

// ---- files -----------------------------------------------------------------------

bool TVeltoraXMLTree::Parse(const QByteArray &Bytes, ParseError &Error, const Progress &OnProgress)
{
    *this = TVeltoraXMLTree();
    // Guesses one node per 16 bytes of input and advises huge pages for that buffer before the
    // scanner fills it.
    FNodes.reserve(size_t(Bytes.size() / 16));
    AdviseHugePages(FNodes.data(), qsizetype(FNodes.capacity() * sizeof(TNode)));
    const qint64 total = Bytes.size();
    qint64 scanned = 0;
    Progress scanning;
    // Records how far the scanner reported, so that a fallback can continue from there.
    if (OnProgress)
        scanning = [&](qint64 Done, qint64 Total) {
            scanned = Done;
            OnProgress(Done, Total);
        };
    if (TVeltoraXMLScanner::Scan(Bytes, *this, scanning)) {
        if (OnProgress) OnProgress(total, total);
        return true;
    }
    // The stream reader starts again from the top: its way through the document fills
    // what the scanner left, so that the progress told never goes back.
    Progress reading;
    qint64 told = scanned;
    if (OnProgress)
        reading = [&](qint64 Done, qint64 Total) {
            // Maps the reader's progress onto the part the scanner did not cover. With 40 of 100
            // bytes scanned, the reader at 50 reports 40 + 60 × 50 / 100 = 70; at 10 it would give
            // 46.
            const qint64 done = scanned + qint64(double(Total - scanned) * double(Done) / double(Total));
            if (done <= told) return;
            told = done;
            OnProgress(done, Total);
        };
    // ParseWithStreamReader resets the tree first, discarding whatever the scanner left in it.
    return ParseWithStreamReader(Bytes, Error, reading);
}

bool TVeltoraXMLTree::ParseWithStreamReader(const QByteArray &Bytes, ParseError &Error, const Progress &OnProgress)
{
    *this = TVeltoraXMLTree();
    FNodes.reserve(size_t(Bytes.size() / 16));
    QXmlStreamReader reader(Bytes);
    // Namespace processing is off, so prefixed names are kept whole as qualified names.
    reader.setNamespaceProcessing(false);
    // Names and short values repeat all over a document: each distinct one is held once
    // and shared, instead of a string of its own per node.
    int current = Document;
    int depth = 0;
    // The reader counts characters, not bytes: near enough for telling how far it is,
    // but never past the end.
    const qint64 total = Bytes.size();
    // Without a callback the threshold can never be reached, so no report is made.
    qint64 nextReport = OnProgress ? ProgressStep : std::numeric_limits<qint64>::max();
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Progress is checked only at start elements, so long text or comments between them
            // report nothing.
            if (reader.characterOffset() >= nextReport) {
                const qint64 done = qMin(reader.characterOffset(), total);
                OnProgress(done, total);
                nextReport = done + ProgressStep;
            }
            // Depth counts open elements. The one that passes MaxDepth discards the whole tree and
            // fails with the reader's position.
            if (++depth > MaxDepth) {
                setTooDeep(reader, Error);
                *this = TVeltoraXMLTree();
                return false;
            }
            current = appendNode(current, TKind::Element, internString(reader.qualifiedName()));
            for (const QXmlStreamAttribute &a : reader.attributes())
                SetAttribute(current, str(internString(a.qualifiedName())), str(internString(a.value())));
            break;
        }
        case QXmlStreamReader::EndElement:
            // Only the reader's matched end tags arrive here, so current never climbs above
            // Document.
            current = FNodes[size_t(current)].Parent;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // A DOM keeps no text made only of white space (in Unicode's wide sense,
            // no-break spaces too) outside CDATA.
            if (reader.isCDATA())
                appendText(current, reader.text().toString(), true);
            else if (!reader.isWhitespace() && !reader.text().trimmed().isEmpty())
                appendText(current, reader.text().toString(), false);
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            // Kept as a DOM keeps them (they count as child nodes), never written.
            if (current != Document) appendNode(current, TKind::Other, EmptyString);
            break;
        default: break;
        }
    }
    // On a reader error the partly built tree is discarded as well, leaving the tree empty.
    if (reader.hasError()) {
        Error.Message = reader.errorString();
        Error.Line = int(reader.lineNumber());
        Error.Column = int(reader.columnNumber());
        *this = TVeltoraXMLTree();
        return false;
    }
    if (OnProgress) OnProgress(total, total);
    return true;
}

// Recurses per element; nodes of kind Other are passed to Out.UnwrittenNode rather than written.
void TVeltoraXMLTree::writeElement(int Element, TVeltoraXMLWriter &Out) const
{
    const TNode &e = FNodes[size_t(Element)];
    Out.StartElement(str(e.Name));
    // Attributes in the order they were set. (A DOM writes them in its hash order,
    // which changes from run to run; readers never depend on the order.)
    for (int a = e.FirstAttr; a != NoNode; a = FAttrs[size_t(a)].Next)
        Out.Attribute(str(FAttrs[size_t(a)].Name), str(FAttrs[size_t(a)].Value));
    for (int n = e.First; n != NoNode; n = FNodes[size_t(n)].Next) {
        const TNode &child = FNodes[size_t(n)];
        if (child.Kind == TKind::Element)
            writeElement(n, Out);
        else if (child.Kind == TKind::Text || child.Kind == TKind::CData)
            Out.Characters(str(child.Name), child.Kind == TKind::CData);
        else
            Out.UnwrittenNode();
    }
    Out.EndElement();
}

QString TVeltoraXMLTree::ToString(const QString &Declaration) const
{
    // Sizes the writer at 40 characters per node, and writes only element children of the document
    // node.
    TVeltoraXMLWriter out(Declaration, qsizetype(FNodes.size()) * 40);
    for (int n = FNodes[0].First; n != NoNode; n = FNodes[size_t(n)].Next)
        if (FNodes[size_t(n)].Kind == TKind::Element) writeElement(n, out);
    return out.Finish();
}

// ---- DOM bridges ---------------------------------------------------------------------

int TVeltoraXMLTree::ImportElement(int Parent, const QDomElement &Element)
{
    // Attributes go through SetAttribute and are interned. Comments and processing instructions
    // are dropped here, whereas Parse keeps them as Other nodes, so child counts can differ from a
    // parsed copy.
    const int e = AppendElement(Parent, Element.tagName());
    const QDomNamedNodeMap attrs = Element.attributes();
    for (int i = 0; i < attrs.count(); ++i) {
        const QDomAttr a = attrs.item(i).toAttr();
        SetAttribute(e, a.name(), a.value());
    }
    for (QDomNode n = Element.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isCDATASection())
            appendText(e, n.nodeValue(), true);
        else if (n.isText())
            appendText(e, n.nodeValue(), false);
        else if (n.isElement())
            ImportElement(e, n.toElement());
    }
    return e;
}

void TVeltoraXMLTree::ExportChildren(int Element, QDomElement Target) const
{
    // QDomElement and QDomDocument are handles to shared data, so children appended to Target
    // change the caller's document. Text, CDATA and elements are exported; Other nodes are not.
    QDomDocument doc = Target.ownerDocument();
    for (int n = FNodes[size_t(Element)].First; n != NoNode; n = FNodes[size_t(n)].Next) {
        const TNode &child = FNodes[size_t(n)];
        if (child.Kind == TKind::Text) {
            Target.appendChild(doc.createTextNode(str(child.Name)));
        } else if (child.Kind == TKind::CData) {
            Target.appendChild(doc.createCDATASection(str(child.Name)));
        } else if (child.Kind == TKind::Element) {
            QDomElement e = doc.createElement(str(child.Name));
            for (int a = child.FirstAttr; a != NoNode; a = FAttrs[size_t(a)].Next)
                e.setAttribute(str(FAttrs[size_t(a)].Name), str(FAttrs[size_t(a)].Value));
            Target.appendChild(e);
            ExportChildren(n, e);
        }
    }
}
