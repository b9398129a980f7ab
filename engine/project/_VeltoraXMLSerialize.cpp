/*
 * Writes the published properties of objects into an element tree and reads them back.
 * WriteInstance takes a class's property list, cached per serializer and process-wide in
 * sharedClassProps, and removes the current tooltip's per-control skips. It then writes each
 * remaining property as a text child of a "Properties" element through SetElementText. An object
 * property becomes an element with a "Type" attribute, its own properties, and, by shape, Base64
 * lines "b64_N", collection items "o_N" or string lines "lN". Reads mirror this by element name,
 * and a missing element leaves the value as it is. Reads use T and writes use O;
 * CurrentTopLevelElement, set by the tooltip entry points, stays set afterwards.
 */
#include "project/_VeltoraXMLSerialize.h"

#include "common/_VeltoraUtils.h"
#include "common/_VeltoraXMLTree.h"
#include "common/_VeltoraXMLUtils.h"
#include "controls/Control.h"
#include "rtl/Graphics.h"
#include "rtl/LogCategories.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QMutex>

namespace {
const QString kProperties = QStringLiteral("Properties");
// Holds "1" only on text written by escapeText; ElementText unescapes only when it finds exactly
// that value.
const QString kEscapedAttr = QStringLiteral("Escaped");

// Characters an XML 1.0 document cannot hold, even as character references.
bool isForbiddenInXml(char16_t c)
{
    // Below 0x20 only tab, LF and CR pass; for example, 0x1B is forbidden and 0x0A is not.
    if (c < 0x20) return c != 0x9 && c != 0xA && c != 0xD;
    // Surrogates are not judged here: isLoneSurrogate catches unpaired ones, while a proper
    // high-low pair passes.
    return c == 0xFFFE || c == 0xFFFF;
}

bool isLoneSurrogate(const QString &s, qsizetype i)
{
    const QChar c = s.at(i);
    // A high surrogate that is last in the string, or that is followed by anything other than a
    // low surrogate, is lone; for example, a single U+D83D at the end returns true.
    if (c.isHighSurrogate()) return i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate()) return i == 0 || !s.at(i - 1).isHighSurrogate();
    return false;
}

// "\" becomes "\\", a forbidden code unit "\uXXXX"; with escapeCR also CR, which
// the XML layer would turn into LF inside CDATA.
QString escapeText(const QString &s, bool escapeCR)
{
    QString out;
    out.reserve(s.size() + 8);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == '\\')
            out += QStringLiteral("\\\\");
        else if (isForbiddenInXml(c.unicode()) || isLoneSurrogate(s, i) || (escapeCR && c == '\r'))
            out += QStringLiteral("\\u") + IntToHex(c.unicode(), 4);
        else
            out += c;
    }
    return out;
}

QString unescapeText(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // A backslash that is the last character is kept as it is.
        if (c != '\\' || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        if (s.at(i + 1) == '\\') {
            out += '\\';
            ++i;
        } else if (s.at(i + 1) == 'u' && i + 5 < s.size()) {
            bool ok = false;
            const ushort code = s.mid(i + 2, 4).toUShort(&ok, 16);
            if (!ok) throw EqvIntroXMLSerializer(QStringLiteral("Invalid escaped text (%1).").arg(s));
            out += QChar(code);
            // Skips the "u" and the four digits, and the loop's own increment moves past the last
            // of them.
            i += 5;
        } else {
            throw EqvIntroXMLSerializer(QStringLiteral("Invalid escaped text (%1).").arg(s));
        }
    }
    return out;
}

const QString kType = QStringLiteral("Type");
const QString kName = QStringLiteral("Name");
const QString kControls = QStringLiteral("Controls");

// "l12", "o_3", "b64_0": Prefix and then Number in plain decimal digits.
bool isNumbered(const QString &Tag, QLatin1String Prefix, qsizetype Number)
{
    if (!Tag.startsWith(Prefix)) return false;
    const QStringView digits = QStringView(Tag).mid(Prefix.size());
    // Leading zeros are refused, so "l01" never matches 1; the limit of 18 digits keeps value
    // below 10^18, which fits in a qsizetype.
    if (digits.isEmpty() || digits.size() > 18 || (digits.size() > 1 && digits.front() == u'0')) return false;
    qsizetype value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    // For example, ("b64_12", "b64_", 12) is true, while "b64_" with no digits and "b64_1a" are
    // false.
    return value == Number;
}

} // namespace

// The DOM argument is not used: both reads and writes go to the serializer's own tree.
TqvVeltoraXMLSerializer::TqvVeltoraXMLSerializer(QDomDocument) : T(&FOwnTree), O(&FOwnTree) {}
TqvVeltoraXMLSerializer::TqvVeltoraXMLSerializer(TVeltoraXMLTree &Tree) : T(&Tree), O(&Tree) {}
// Reads look in the serializer's own tree, which nothing fills, so they find no elements.
TqvVeltoraXMLSerializer::TqvVeltoraXMLSerializer(TVeltoraXMLOutput &Out) : T(&FOwnTree), O(&Out) {}

void TqvVeltoraXMLSerializer::SetElementText(TVeltoraXMLOutput &Tree, int Element, const QString &Text)
{
    // Empty text writes nothing at all, not even an Escaped attribute or an empty CDATA section.
    if (Text.isEmpty()) return;
    // One look at the text finds what the XML layer cannot carry as it is: forbidden
    // characters, and text made only of white space (in Unicode's wide sense, as the
    // reader drops it), which goes into CDATA; there a CR would come back as LF.
    bool forbidden = false, blank = true, cr = false;
    // Scans raw UTF-16 code units; the index i stays aligned with Text, so isLoneSurrogate can
    // look at neighbouring units.
    const char16_t *chars = reinterpret_cast<const char16_t *>(Text.constData());
    for (qsizetype i = 0, n = Text.size(); i < n; ++i) {
        const char16_t c = chars[i];
        // Printable ASCII other than space takes the short path: it is not blank, not forbidden
        // and not CR.
        if (c > 0x20 && c < 0x7F) {
            blank = false;
            continue;
        }
        if (c == '\r') cr = true;
        if (isForbiddenInXml(c) || (QChar::isSurrogate(c) && isLoneSurrogate(Text, i))) forbidden = true;
        // blank stays true only while every unit so far passes QChar::isSpace; for example, "
        // \t\r" stays blank.
        if (blank && !QChar::isSpace(c)) blank = false;
    }
    if (forbidden || (blank && cr)) {
        // Escaped text holds a "\\u" sequence: never blank.
        Tree.SetAttribute(Element, kEscapedAttr, QStringLiteral("1"));
        Tree.SetText(Element, escapeText(Text, blank && cr), false);
        return;
    }
    // The third argument puts whitespace-only text into CDATA and leaves any other text as
    // ordinary character data.
    Tree.SetText(Element, Text, blank);
}

QString TqvVeltoraXMLSerializer::ElementText(const TVeltoraXMLTree &Tree, int Element)
{
    const QString text = Tree.Text(Element);
    // Broken escape sequences make unescapeText throw EqvIntroXMLSerializer, so a damaged escaped
    // value fails the read instead of loading garbled text.
    return Tree.Attribute(Element, kEscapedAttr) == QLatin1String("1") ? unescapeText(text) : text;
}

// ---- DOM entry points: copy into the tree, work there, copy back ---------------------

// Writes into a stand-in for Node on the tree, then appends what was written to Node.
template <typename WriteFn>
static void writeIntoDom(TVeltoraXMLTree &Tree, QDomElement Node, WriteFn Write)
{
    // The holder is a new element under the tree's document with Node's tag. Write fills it, and
    // ExportChildren then copies its children into Node.
    const int holder = Tree.AppendElement(TVeltoraXMLTree::Document, Node.tagName());
    Write(holder);
    Tree.ExportChildren(holder, Node);
}

void TqvVeltoraXMLSerializer::WriteInstance(QObject *Instance, QDomElement Node)
{
    writeIntoDom(*T, Node, [&](int holder) { WriteInstance(Instance, holder); });
}

void TqvVeltoraXMLSerializer::ReadInstance(QObject *Instance, QDomElement Node)
{
    // ImportElement copies Node into the tree and returns the copy's index, and the tree reader
    // works on that copy.
    ReadInstance(Instance, T->ImportElement(TVeltoraXMLTree::Document, Node));
}

void TqvVeltoraXMLSerializer::WriteTopLevelElement(TBaseToolTipObject *Tip, QDomElement ParentNode)
{
    writeIntoDom(*T, ParentNode, [&](int holder) { WriteTopLevelElement(Tip, holder); });
}

void TqvVeltoraXMLSerializer::ReadTopLevelElement(TBaseToolTipObject *Tip, QDomElement ElementNode)
{
    ReadTopLevelElement(Tip, T->ImportElement(TVeltoraXMLTree::Document, ElementNode));
}

bool TqvVeltoraXMLSerializer::skippedControlProperty(QObject *Instance, const QString &PropName) const
{
    return containsText(controlPropertySkips(Instance), PropName);
}

QStringList TqvVeltoraXMLSerializer::controlPropertySkips(QObject *Instance) const
{
    // Without a current tooltip, or for an instance that is not a TControl, no per-control skips
    // apply.
    if (!CurrentTopLevelElement) return {};
    auto *control = qobject_cast<TControl *>(Instance);
    if (!control) return {};
    // The tooltip's "Control.Property" entries, split once per tooltip and list.
    const QStringList &lines = CurrentTopLevelElement->NoSaveControlProperties()->Lines();
    // The parsed list is rebuilt when the tooltip changes or when its lines no longer share data
    // with the copy kept here; any edit to the list detaches it, so the edit is noticed.
    if (FSkipsTip != CurrentTopLevelElement || !FSkipsLines.isSharedWith(lines)) {
        FSkipsTip = CurrentTopLevelElement;
        FSkipsLines = lines;
        FControlSkips.clear();
        for (const QString &line : lines) {
            const qsizetype dot = line.indexOf(QLatin1Char('.'));
            // The split is at the first dot, so "Label1.Caption" gives ("Label1", "Caption") and
            // "A.B.C" gives ("A", "B.C"); lines without a dot are ignored.
            if (dot >= 0) FControlSkips.push_back({line.left(dot), line.mid(dot + 1)});
        }
    }
    QStringList skips;
    if (FControlSkips.empty()) return skips;
    for (const auto &skip : FControlSkips)
        if (SameText(skip.first, control->Name())) skips << skip.second;
    return skips;
}

bool TqvVeltoraXMLSerializer::containsText(const QStringList &List, const QString &Text)
{
    for (const QString &s : List)
        if (s.size() == Text.size() && SameText(s, Text)) return true;
    return false;
}

const TqvVeltoraXMLSerializer::TClassProps &TqvVeltoraXMLSerializer::classProps(const QObject *Instance) const
{
    const QMetaObject *cls = Instance->metaObject();
    // Two caches are kept, one for each NoSkipProperties value, because the global skip filter
    // changes the lists.
    auto &cache = FClassProps[NoSkipProperties ? 1 : 0];
    const auto it = cache.constFind(cls);
    if (it != cache.cend()) return *it;
    // On a miss, the process-wide entry is copied into this serializer's cache and returned from
    // there.
    return *cache.insert(cls, sharedClassProps(Instance, NoSkipProperties));
}

TqvVeltoraXMLSerializer::TClassProps TqvVeltoraXMLSerializer::sharedClassProps(const QObject *Instance, bool NoSkip)
{
    const QMetaObject *Class = Instance->metaObject();
    // Learnt once for all serializers (a save or load meets each class hundreds of
    // times), and learnt again when the global skip list changes.
    static QMutex lock;
    static QHash<std::pair<const QMetaObject *, bool>, TClassProps> known;
    static QStringList knownSkips;
    // One mutex guards all three statics, which every serializer shares.
    QMutexLocker guard(&lock);
    const QStringList &skips = GlobalPropertiesToSkip()->Lines();
    // The global skip list is compared by shared data; once it is edited, every cached class is
    // learnt again.
    if (!knownSkips.isSharedWith(skips)) {
        known.clear();
        knownSkips = skips;
    }
    const auto it = known.constFind({Class, NoSkip});
    if (it != known.cend()) return *it;
    const auto skipped = [&](const QString &Name) { return !NoSkip && GlobalPropertiesToSkip()->IndexOf(Name) >= 0; };
    TClassProps props;
    // Read in declaration order, written in name order.
    const QList<TPropInfo> declared = GetPropListDeclared(Instance), sorted = GetPropList(Instance);
    // Published is decided before skipping, so a class whose properties are all on the skip list
    // still gets an empty "Properties" element, while a class that declares none gets no element.
    props.Published = !declared.isEmpty();
    for (const TPropInfo &p : declared)
        if (!skipped(p.Name)) props.Read.append(p);
    for (const TPropInfo &p : sorted)
        if (!skipped(p.Name)) props.Write.append(p);
    const auto is = [&](const QMetaObject &Base) { return Class->inherits(&Base); };
    // TFixedMultiResBitmap is a collection too: pictures first.
    if (is(TFixedMultiResBitmap::staticMetaObject) || is(TBitmap::staticMetaObject))
        props.Shape = TShape::Binary;
    else if (is(TCollection::staticMetaObject))
        props.Shape = TShape::Collection;
    else if (is(TStrings::staticMetaObject))
        props.Shape = TShape::Strings;
    // The entry is keyed by class and NoSkip, so the same class can hold two different lists.
    return *known.insert({Class, NoSkip}, props);
}

bool TqvVeltoraXMLSerializer::skippedControl(TControl *Control) const
{
    // Unnamed controls are never written or read, because a sub-control's element is named after
    // the control.
    return Control->Name().isEmpty() ||
           (CurrentTopLevelElement && CurrentTopLevelElement->NoSaveControls()->IndexOf(Control->Name()) >= 0);
}

// ---- instances -----------------------------------------------------------------

void TqvVeltoraXMLSerializer::WriteInstance(QObject *Instance, int Node)
{
    if (!Instance) return;
    const TClassProps &cls = classProps(Instance);
    if (!cls.Published) return;
    // The element is appended even when every property is then skipped.
    const int props = O->AppendElement(Node, kProperties);
    // The per-control skips are worked out once for the instance, not once per property.
    const QStringList skips = controlPropertySkips(Instance);
    for (const TPropInfo &p : cls.Write)
        if (!containsText(skips, p.Name)) writeProperty(props, Instance, p);
}

void TqvVeltoraXMLSerializer::ReadInstance(QObject *Instance, int Node)
{
    if (!Instance) return;
    const QStringList skips = controlPropertySkips(Instance);
    // No Published check is needed here: a class without properties has an empty Read list.
    for (const TPropInfo &p : classProps(Instance).Read)
        if (!containsText(skips, p.Name)) readProperty(Node, Instance, p);
}

void TqvVeltoraXMLSerializer::InternalWriteText(int Node, const QString &Name, const QString &Text)
{
    // Each value becomes a child element named after the property, holding its text.
    SetElementText(*O, O->AppendElement(Node, Name), Text);
}

bool TqvVeltoraXMLSerializer::InternalReadText(int Node, const QString &Name, QString &Text)
{
    const int props = T->FirstChildElement(Node, kProperties);
    // When the "Properties" element or the named child is missing, the result is false and Text is
    // left untouched, so the property keeps its value.
    if (props == TVeltoraXMLTree::NoNode) return false;
    const int e = T->FirstChildElement(props, Name);
    if (e == TVeltoraXMLTree::NoNode) return false;
    Text = ElementText(*T, e);
    return true;
}

// ---- one property --------------------------------------------------------------

void TqvVeltoraXMLSerializer::WriteProperty(int Node, QObject *Instance, const TPropInfo &PropInfo)
{
    // This public form checks the skip list on each call; WriteInstance filters once and then
    // calls writeProperty directly.
    if (!skippedControlProperty(Instance, PropInfo.Name)) writeProperty(Node, Instance, PropInfo);
}

void TqvVeltoraXMLSerializer::writeProperty(int Node, QObject *Instance, const TPropInfo &PropInfo)
{
    if (!PropInfo.Readable()) return;
    const TPropInfo &p = PropInfo;
    switch (p.Kind) {
    case TTypeKind::tkInteger:
        // The 32-bit pattern is written as "$" and eight hex digits, so -1 becomes "$FFFFFFFF" and
        // 255 becomes "$000000FF".
        InternalWriteText(Node, p.Name, '$' + IntToHex(quint32(GetOrdProp(Instance, p)), 8));
        break;
    case TTypeKind::tkChar:
    // A character property is written as a single UTF-16 unit.
    case TTypeKind::tkWChar: InternalWriteText(Node, p.Name, QString(QChar(char16_t(GetOrdProp(Instance, p))))); break;
    case TTypeKind::tkEnumeration:
        if (p.IsBoolean)
            InternalWriteText(Node, p.Name, XMLBoolToStr(GetOrdProp(Instance, p) != 0, false));
        else
            InternalWriteText(Node, p.Name, GetEnumName(p, int(GetOrdProp(Instance, p))));
        break;
    case TTypeKind::tkSet: InternalWriteText(Node, p.Name, SetToString(p, quint64(GetOrdProp(Instance, p)))); break;
    case TTypeKind::tkFloat:
        if (p.IsDateTime)
            InternalWriteText(Node, p.Name, XMLDateTimeToStrEx(TDateTime(GetFloatProp(Instance, p))));
        else
            InternalWriteText(Node, p.Name, XMLRealToStr(GetFloatProp(Instance, p), 15));
        break;
    case TTypeKind::tkInt64:
        // The 64-bit pattern is written as "$" and sixteen hex digits.
        InternalWriteText(Node, p.Name, '$' + IntToHex(quint64(GetInt64Prop(Instance, p)), 16));
        break;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString: InternalWriteText(Node, p.Name, GetStrProp(Instance, p)); break;
    // Object properties go through writeObjectProp; kinds not listed, such as methods, write
    // nothing.
    case TTypeKind::tkClass: writeObjectProp(Node, Instance, p); break;
    default: break;
    }
}

void TqvVeltoraXMLSerializer::ReadProperty(int Node, QObject *Instance, const TPropInfo &PropInfo)
{
    if (!skippedControlProperty(Instance, PropInfo.Name)) readProperty(Node, Instance, PropInfo);
}

void TqvVeltoraXMLSerializer::readProperty(int Node, QObject *Instance, const TPropInfo &PropInfo)
{
    const TPropInfo &p = PropInfo;
    if (!p.Readable()) return;
    // An object property is read into the object that already exists, so it needs only a getter,
    // while scalar kinds also need Writable.
    if (p.Kind == TTypeKind::tkClass) {
        readObjectProp(Node, Instance, p);
        return;
    }
    if (!p.Writable()) return;
    QString text;
    // A property with no element in the file keeps its current value.
    if (!InternalReadText(Node, p.Name, text)) return;
    switch (p.Kind) {
    case TTypeKind::tkInteger: {
        qint64 v = 0;
        if (!XMLStrToInt(text, v)) throw EqvIntroXMLSerializer(QStringLiteral("Invalid integer value (%1).").arg(text));
        SetOrdProp(Instance, p, v);
        break;
    }
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        // Only the first UTF-16 unit counts; empty text leaves the property unchanged.
        if (!text.isEmpty()) SetOrdProp(Instance, p, text.at(0).unicode());
        break;
    case TTypeKind::tkEnumeration:
        if (p.IsBoolean) {
            bool v = false;
            if (!XMLStrToBool(text, v))
                throw EqvIntroXMLSerializer(QStringLiteral("Invalid boolean value (%1).").arg(text));
            SetOrdProp(Instance, p, v ? 1 : 0);
        } else {
            const int v = GetEnumValue(p, text);
            // An unknown enumeration name throws EPropertyError rather than the serializer's own
            // exception.
            if (v < 0) throw EPropertyError(QStringLiteral("Invalid property element: %1").arg(text));
            SetOrdProp(Instance, p, v);
        }
        break;
    case TTypeKind::tkSet: SetOrdProp(Instance, p, qint64(StringToSet(p, text))); break;
    case TTypeKind::tkFloat:
        if (p.IsDateTime) {
            TDateTime v;
            if (!XMLStrToDateTime(text, v))
                throw EqvIntroXMLSerializer(QStringLiteral("Error in datetime property %1").arg(p.Name));
            SetFloatProp(Instance, p, v.Value);
        } else {
            // Text that does not parse as a number reads as 0, without an exception.
            SetFloatProp(Instance, p, XMLStrToRealDef(text, 0));
        }
        break;
    case TTypeKind::tkInt64: {
        qint64 v = 0;
        if (!XMLStrToInt64(text, v)) throw EqvIntroXMLSerializer(QStringLiteral("Invalid int64 value (%1).").arg(text));
        SetInt64Prop(Instance, p, v);
        break;
    }
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString: SetStrProp(Instance, p, text); break;
    default: break;
    }
}

// ---- object properties -----------------------------------------------------------

namespace {
QByteArray binaryBytes(QObject *Obj)
{
    // TFixedMultiResBitmap is tested first, as in sharedClassProps; any other class gives no
    // bytes.
    if (auto *m = qobject_cast<TFixedMultiResBitmap *>(Obj)) return m->SaveToBytes();
    if (auto *b = qobject_cast<TBitmap *>(Obj)) return b->SaveToBytes();
    return {};
}
} // namespace

void TqvVeltoraXMLSerializer::writeObjectProp(int Node, QObject *Instance, const TPropInfo &PropInfo)
{
    // Read only: an object its holder has not made yet is written from the shared defaults.
    if (auto *obj = qobject_cast<const TPersistent *>(PeekObjectProp(Instance, PropInfo)))
        writeObject(Node, PropInfo.Name, const_cast<TPersistent *>(obj));
}

void TqvVeltoraXMLSerializer::writeObject(int Node, const QString &Name, TPersistent *Obj)
{
    const int e = O->AppendElement(Node, Name);
    O->SetAttribute(e, kType, Obj->ClassName());
    // Attributes come before any child element: an output that writes at once takes them only then.
    const TShape shape = classProps(Obj).Shape;
    const bool binary = shape == TShape::Binary;
    // The shape was set from inheritance checks in sharedClassProps, and these casts depend on
    // that.
    auto *collection = shape == TShape::Collection ? static_cast<TCollection *>(Obj) : nullptr;
    auto *strings = shape == TShape::Strings ? static_cast<TStrings *>(Obj) : nullptr;
    QStringList lines;
    if (binary) {
        lines = EncodeBase64Lines(binaryBytes(Obj));
        // ReadBinaryObject reads at most this many "b64_" lines.
        O->SetAttribute(e, QStringLiteral("Base64DataCount"), QString::number(lines.size()));
    } else if (strings) {
        lines = strings->Lines();
        O->SetAttribute(e, QStringLiteral("Count"), QString::number(lines.size()));
    }
    // The object's own properties come first, then its content elements.
    WriteInstance(Obj, e);
    if (binary)
        writeLines(e, QStringLiteral("b64_"), lines);
    else if (collection && collection->Count() > 0)
        WriteCollection(collection, e);
    else if (strings)
        writeLines(e, QStringLiteral("l"), lines);
}

void TqvVeltoraXMLSerializer::writeLines(int Node, const QString &Prefix, const QStringList &Lines)
{
    // For example, three lines with prefix "l" become "l0", "l1" and "l2".
    for (int i = 0; i < Lines.size(); ++i) InternalWriteText(Node, Prefix + QString::number(i), Lines.at(i));
}

void TqvVeltoraXMLSerializer::readObjectProp(int Node, QObject *Instance, const TPropInfo &PropInfo)
{
    const int e = T->FirstChildElement(T->FirstChildElement(Node, kProperties), PropInfo.Name);
    if (e == TVeltoraXMLTree::NoNode) return; // the object keeps its state
    // An object its holder makes on first use is made only for values other than its defaults.
    if (const auto *holder = qobject_cast<const TPersistent *>(Instance))
        if (const TPersistent *shared = holder->UnmadeSubObject(PropInfo.Meta.name()))
            if (holdsDefaults(e, shared)) return;
    // GetObjectProp is used here, not PeekObjectProp, because the value is about to be changed.
    auto *obj = qobject_cast<TPersistent *>(GetObjectProp(Instance, PropInfo));
    if (!obj) return;
    // The object is read into, never replaced; its "Type" is not consulted.
    ReadInstance(obj, e);
    // The shape comes from the object's own class, not from the "Type" attribute.
    switch (classProps(obj).Shape) {
    case TShape::Binary: ReadBinaryObject(obj, e); break;
    case TShape::Collection: ReadCollection(static_cast<TCollection *>(obj), e); break;
    case TShape::Strings: readStrings(obj, e); break;
    case TShape::Plain: break;
    }
}

bool TqvVeltoraXMLSerializer::holdsDefaults(int Element, const TPersistent *Shared)
{
    // The shared object written once, as this serializer would write it for a holder.
    const auto key = std::make_pair(Shared, NoSkipProperties);
    // The cache belongs to this serializer and is keyed by the shared object's address and the
    // NoSkipProperties setting.
    auto written = FDefaultsWritten.find(key);
    if (written == FDefaultsWritten.end()) {
        auto tree = std::make_unique<TVeltoraXMLTree>();
        // The nested writer has no CurrentTopLevelElement, so no per-control skips shape the
        // defaults.
        TqvVeltoraXMLSerializer writer(*tree);
        writer.NoSkipProperties = NoSkipProperties;
        const int holder = tree->AppendElement(TVeltoraXMLTree::Document, QStringLiteral("Holder"));
        writer.writeObject(holder, QStringLiteral("Default"), const_cast<TPersistent *>(Shared));
        written = FDefaultsWritten.emplace(key, std::move(tree)).first;
    }
    const TVeltoraXMLTree &tree = *written->second;
    // The comparison is against the "Default" element, the only child of the "Holder" element in
    // the nested tree.
    return T->SameContent(Element, tree, tree.FirstChildElement(tree.DocumentElement()));
}

void TqvVeltoraXMLSerializer::readStrings(QObject *Strings, int Node)
{
    auto *list = static_cast<TStrings *>(Strings);
    QStringList lines;
    // Lines are taken in order from "l0" up to the first missing number.
    for (int c = T->FirstChildElement(Node); c != TVeltoraXMLTree::NoNode; c = T->NextSiblingElement(c))
        if (isNumbered(T->TagName(c), QLatin1String("l"), lines.size())) lines << ElementText(*T, c);
    // The list is cleared and refilled inside one update, so its old lines are replaced in full.
    list->BeginUpdate();
    list->Clear();
    list->AddStrings(lines);
    list->EndUpdate();
}

void TqvVeltoraXMLSerializer::WriteCollection(TCollection *Collection, int Node)
{
    for (int i = 0; i < Collection->Count(); ++i)
        WriteInstance(Collection->Items(i), O->AppendElement(Node, QLatin1String("o_") + QString::number(i)));
}

void TqvVeltoraXMLSerializer::ReadCollection(TCollection *Collection, int Node)
{
    int i = 0;
    for (;; ++i) {
        // Items are found by name, so their order in the file does not matter, but the first
        // missing number ends the read.
        const int item = T->FirstChildElement(Node, QLatin1String("o_") + QString::number(i));
        if (item == TVeltoraXMLTree::NoNode) break;
        while (Collection->Count() <= i) Collection->Add();
        ReadInstance(Collection->Items(i), item);
    }
    // The element stands for the whole collection: items the file does not hold go.
    while (Collection->Count() > i) Collection->Delete(Collection->Count() - 1);
}

void TqvVeltoraXMLSerializer::WriteBinaryObject(QObject *Obj, int Node)
{
    // This gives the same output as writeObject's binary branch, but without the object's
    // properties.
    const QStringList lines = EncodeBase64Lines(binaryBytes(Obj));
    O->SetAttribute(Node, QStringLiteral("Base64DataCount"), QString::number(lines.size()));
    writeLines(Node, QStringLiteral("b64_"), lines);
}

void TqvVeltoraXMLSerializer::ReadBinaryObject(QObject *Obj, int Node)
{
    const QString countText = T->Attribute(Node, QStringLiteral("Base64DataCount"));
    const int count =
            qMax(0, T->HasAttribute(Node, QStringLiteral("Base64DataCount")) ? XMLStrToIntDef(countText, 0) : 0);
    QStringList lines;
    for (int c = T->FirstChildElement(Node); c != TVeltoraXMLTree::NoNode && lines.size() < count;
         c = T->NextSiblingElement(c)) {
        // Unlike readStrings, the read stops at the first child that is not the next "b64_"
        // number; it also stops once count lines have been collected.
        if (!isNumbered(T->TagName(c), QLatin1String("b64_"), lines.size())) break;
        lines << ElementText(*T, c);
    }
    // One damaged picture must not cost the whole project: it loads empty, with a warning.
    const auto damaged = [&](const QString &reason) {
        if (auto *m = qobject_cast<TFixedMultiResBitmap *>(Obj))
            m->Clear();
        else if (auto *b = qobject_cast<TBitmap *>(Obj))
            b->Clear();
        // The property element sits in "Properties" of its control (or of the tooltip).
        const QString owner = T->TagName(T->ParentNode(T->ParentNode(Node)));
        const QString property = owner == QLatin1String("IntroElement") || owner == QLatin1String("TopLevelContainer")
                                         ? T->TagName(Node)
                                         : owner + QLatin1Char('.') + T->TagName(Node);
        qCWarning(lcProject, "Picture \"%s\" of tooltip \"%s\" is damaged (%s); it is loaded empty.",
                  qUtf8Printable(property),
                  qUtf8Printable(CurrentTopLevelElement ? CurrentTopLevelElement->Name() : QString()),
                  qUtf8Printable(reason));
    };
    const auto bytes = DecodeBase64Lines(lines);
    // Base64 that does not decode clears the picture and logs a warning instead of throwing.
    if (!bytes) return damaged(QStringLiteral("invalid Base64 data"));
    if (auto *m = qobject_cast<TFixedMultiResBitmap *>(Obj)) {
        try {
            m->LoadFromBytes(*bytes);
        } catch (const EReadError &e) {
            damaged(e.Message());
        }
    } else if (auto *b = qobject_cast<TBitmap *>(Obj)) {
        // Data of 12 bytes or less holds no image: the bitmap keeps what it has.
        if (bytes->size() <= 12) return;
        // Bytes that fail to load as an image clear the bitmap and log a warning.
        if (!b->LoadFromBytes(*bytes)) damaged(QStringLiteral("not an image"));
    }
}

// ---- tooltips ----------------------------------------------------------------------

void TqvVeltoraXMLSerializer::WriteTopLevelElement(TBaseToolTipObject *Tip, int ParentNode)
{
    // The tooltip stays current after the call, so its skip lists keep applying until another
    // tooltip is set.
    CurrentTopLevelElement = Tip;
    // The window as the designer and a display show it (the player format takes it so
    // too): one read from a file and not shown since is laid out first.
    Tip->ContainerForm();
    const int e = O->AppendElement(ParentNode, QStringLiteral("IntroElement"));
    // The registered intro name is preferred, and the class name is used only when the class is
    // not registered.
    QString type = GlobalRegisteredIntroClasses().NameByClass(Tip->metaObject());
    if (type.isEmpty()) type = Tip->ClassName();
    O->SetAttribute(e, kType, type);
    O->SetAttribute(e, kName, Tip->Name());
    WriteInstance(Tip, e);
    TControl *container = Tip->TopLevelContainer();
    // A tooltip without a container writes only its "IntroElement" with its own properties.
    if (!container) return;
    const int top = O->AppendElement(e, QStringLiteral("TopLevelContainer"));
    O->SetAttribute(top, kType, container->ClassName());
    O->SetAttribute(top, kName, container->Name());
    WriteInstance(container, top);
    // The "Controls" element is written only when the container has children.
    if (!container->Controls().isEmpty()) WriteSubControl(container, O->AppendElement(top, kControls));
}

void TqvVeltoraXMLSerializer::WriteSubControl(TControl *Control, int Node)
{
    for (TControl *child : Control->Controls()) {
        if (skippedControl(child)) continue; // with its whole subtree
        // The element is named after the control, and reading finds it again by that name.
        const int e = O->AppendElement(Node, child->Name());
        O->SetAttribute(e, kType, child->ClassName());
        O->SetAttribute(e, QStringLiteral("NodeType"), QStringLiteral("sub-control"));
        WriteInstance(child, e);
        if (!child->Controls().isEmpty()) WriteSubControl(child, O->AppendElement(e, kControls));
    }
}

void TqvVeltoraXMLSerializer::ReadTopLevelElement(TBaseToolTipObject *Tip, int ElementNode)
{
    CurrentTopLevelElement = Tip;
    // The name is taken from the attribute before the properties are read, so it is set even if a
    // later property read throws.
    Tip->SetName(T->Attribute(ElementNode, kName));
    ReadInstance(Tip, ElementNode);
    TControl *container = Tip->TopLevelContainer();
    const int top = T->FirstChildElement(ElementNode, QStringLiteral("TopLevelContainer"));
    if (!container || top == TVeltoraXMLTree::NoNode) return; // the window keeps its design values
    ReadInstance(container, top);
    // ReadSubControls looks for the "Controls" child under top.
    if (!container->Controls().isEmpty()) ReadSubControls(container, top);
}

void TqvVeltoraXMLSerializer::ReadSubControls(TControl *Control, int Node)
{
    struct UpdateGuard
    {
        TControl *c;
        ~UpdateGuard() { c->EndUpdate(); }
    };
    Control->BeginUpdate();
    // The guard ends the update even when a property read throws, for example on an invalid
    // integer.
    UpdateGuard guard{Control};
    const int controls = T->FirstChildElement(Node, kControls);
    for (TControl *child : Control->Controls()) {
        if (skippedControl(child)) continue;
        // Controls are matched by name, not by position: file elements with no matching child are
        // ignored, and reading never creates controls.
        const int e = T->FirstChildElement(controls, child->Name());
        if (e == TVeltoraXMLTree::NoNode) continue; // keeps its design values
        ReadInstance(child, e);
        // The recursion looks for this child's own "Controls" element under e.
        if (!child->Controls().isEmpty()) ReadSubControls(child, e);
    }
}
