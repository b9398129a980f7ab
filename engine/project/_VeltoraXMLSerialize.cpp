#include "project/_VeltoraXMLSerialize.h"

#include "common/_VeltoraUtils.h"
#include "common/_VeltoraXMLUtils.h"
#include "controls/Control.h"
#include "rtl/Graphics.h"
#include "rtl/LogCategories.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

namespace {
const QString kProperties = QStringLiteral("Properties");
const QString kEscapedAttr = QStringLiteral("Escaped");

// Characters an XML 1.0 document cannot hold, even as character references.
bool isForbiddenInXml(char16_t c)
{
    if (c < 0x20) return c != 0x9 && c != 0xA && c != 0xD;
    return c == 0xFFFE || c == 0xFFFF;
}

bool isLoneSurrogate(const QString &s, qsizetype i)
{
    const QChar c = s.at(i);
    if (c.isHighSurrogate()) return i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate()) return i == 0 || !s.at(i - 1).isHighSurrogate();
    return false;
}

bool needsEscape(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i)
        if (isForbiddenInXml(s.at(i).unicode()) || isLoneSurrogate(s, i)) return true;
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
        if (c == '\\') out += QStringLiteral("\\\\");
        else if (isForbiddenInXml(c.unicode()) || isLoneSurrogate(s, i) || (escapeCR && c == '\r'))
            out += QStringLiteral("\\u") + IntToHex(c.unicode(), 4);
        else out += c;
    }
    return out;
}

QString unescapeText(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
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
            i += 5;
        } else {
            throw EqvIntroXMLSerializer(QStringLiteral("Invalid escaped text (%1).").arg(s));
        }
    }
    return out;
}

bool isWhitespaceOnly(const QString &s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

QDomElement appendElement(QDomElement parent, const QString &name)
{
    QDomElement e = parent.ownerDocument().createElement(name);
    parent.appendChild(e);
    return e;
}

// Publishes at least one property (counting inherited ones).
bool hasPublishedProperties(const QObject *obj) { return !GetPropListDeclared(obj).isEmpty(); }
} // namespace

TqvVeltoraXMLSerializer::TqvVeltoraXMLSerializer(QDomDocument Doc) : Doc(std::move(Doc)) {}

void TqvVeltoraXMLSerializer::SetElementText(QDomElement Element, const QString &Text)
{
    while (!Element.firstChild().isNull()) Element.removeChild(Element.firstChild());
    Element.removeAttribute(kEscapedAttr);
    QString text = Text;
    const bool blankWithCR = isWhitespaceOnly(Text) && Text.contains(QLatin1Char('\r'));
    if (needsEscape(Text) || blankWithCR) {
        text = escapeText(Text, blankWithCR);
        Element.setAttribute(kEscapedAttr, QStringLiteral("1"));
    }
    if (text.isEmpty()) return;
    QDomDocument doc = Element.ownerDocument();
    // The XML layer drops text nodes made only of blanks; CDATA keeps them.
    if (isWhitespaceOnly(text)) Element.appendChild(doc.createCDATASection(text));
    else Element.appendChild(doc.createTextNode(text));
}

QString TqvVeltoraXMLSerializer::ElementText(const QDomElement &Element)
{
    const QString text = Element.text();
    return Element.attribute(kEscapedAttr) == QLatin1String("1") ? unescapeText(text) : text;
}

bool TqvVeltoraXMLSerializer::skipped(const QString &PropName) const
{
    return !NoSkipProperties && GlobalPropertiesToSkip()->IndexOf(PropName) >= 0;
}

bool TqvVeltoraXMLSerializer::skippedControlProperty(QObject *Instance, const QString &PropName) const
{
    auto *control = qobject_cast<TControl *>(Instance);
    if (!control || !CurrentTopLevelElement) return false;
    return CurrentTopLevelElement->NoSaveControlProperties()->IndexOf(control->Name() + '.' + PropName) >= 0;
}

bool TqvVeltoraXMLSerializer::skippedControl(TControl *Control) const
{
    return Control->Name().isEmpty() ||
           (CurrentTopLevelElement && CurrentTopLevelElement->NoSaveControls()->IndexOf(Control->Name()) >= 0);
}

// ---- instances -----------------------------------------------------------------

void TqvVeltoraXMLSerializer::WriteInstance(QObject *Instance, QDomElement Node)
{
    if (!Instance || !hasPublishedProperties(Instance)) return;
    QDomElement props = appendElement(Node, kProperties);
    for (const TPropInfo &p : GetPropList(Instance))
        if (!skipped(p.Name)) WriteProperty(props, Instance, p);
}

void TqvVeltoraXMLSerializer::ReadInstance(QObject *Instance, QDomElement Node)
{
    if (!Instance) return;
    for (const TPropInfo &p : GetPropListDeclared(Instance))
        if (!skipped(p.Name)) ReadProperty(Node, Instance, p);
}

void TqvVeltoraXMLSerializer::InternalWriteText(QDomElement Node, const QString &Name, const QString &Text)
{
    SetElementText(appendElement(Node, Name), Text);
}

bool TqvVeltoraXMLSerializer::InternalReadText(QDomElement Node, const QString &Name, QString &Text)
{
    const QDomElement props = Node.firstChildElement(kProperties);
    if (props.isNull()) return false;
    const QDomElement e = props.firstChildElement(Name);
    if (e.isNull()) return false;
    Text = ElementText(e);
    return true;
}

// ---- one property --------------------------------------------------------------

void TqvVeltoraXMLSerializer::WriteProperty(QDomElement Node, QObject *Instance, const TPropInfo &PropInfo)
{
    if (skippedControlProperty(Instance, PropInfo.Name) || !PropInfo.Readable()) return;
    const TPropInfo &p = PropInfo;
    switch (p.Kind) {
    case TTypeKind::tkInteger:
        InternalWriteText(Node, p.Name, '$' + IntToHex(quint32(GetOrdProp(Instance, p)), 8));
        break;
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        InternalWriteText(Node, p.Name, QString(QChar(char16_t(GetOrdProp(Instance, p)))));
        break;
    case TTypeKind::tkEnumeration:
        if (p.IsBoolean) InternalWriteText(Node, p.Name, XMLBoolToStr(GetOrdProp(Instance, p) != 0, false));
        else InternalWriteText(Node, p.Name, GetEnumName(p, int(GetOrdProp(Instance, p))));
        break;
    case TTypeKind::tkSet:
        InternalWriteText(Node, p.Name, SetToString(p, quint64(GetOrdProp(Instance, p))));
        break;
    case TTypeKind::tkFloat:
        if (p.IsDateTime) InternalWriteText(Node, p.Name, XMLDateTimeToStrEx(TDateTime(GetFloatProp(Instance, p))));
        else InternalWriteText(Node, p.Name, XMLRealToStr(GetFloatProp(Instance, p), 15));
        break;
    case TTypeKind::tkInt64:
        InternalWriteText(Node, p.Name, '$' + IntToHex(quint64(GetInt64Prop(Instance, p)), 16));
        break;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
        InternalWriteText(Node, p.Name, GetStrProp(Instance, p));
        break;
    case TTypeKind::tkClass:
        writeObjectProp(Node, Instance, p);
        break;
    default:
        break;
    }
}

void TqvVeltoraXMLSerializer::ReadProperty(QDomElement Node, QObject *Instance, const TPropInfo &PropInfo)
{
    const TPropInfo &p = PropInfo;
    if (skippedControlProperty(Instance, p.Name) || !p.Readable()) return;
    if (p.Kind == TTypeKind::tkClass) {
        readObjectProp(Node, Instance, p);
        return;
    }
    if (!p.Writable()) return;
    QString text;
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
            if (v < 0) throw EPropertyError(QStringLiteral("Invalid property element: %1").arg(text));
            SetOrdProp(Instance, p, v);
        }
        break;
    case TTypeKind::tkSet:
        SetOrdProp(Instance, p, qint64(StringToSet(p, text)));
        break;
    case TTypeKind::tkFloat:
        if (p.IsDateTime) {
            TDateTime v;
            if (!XMLStrToDateTime(text, v))
                throw EqvIntroXMLSerializer(QStringLiteral("Error in datetime property %1").arg(p.Name));
            SetFloatProp(Instance, p, v.Value);
        } else {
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
    case TTypeKind::tkUString:
        SetStrProp(Instance, p, text);
        break;
    default:
        break;
    }
}

// ---- object properties -----------------------------------------------------------

void TqvVeltoraXMLSerializer::writeObjectProp(QDomElement Node, QObject *Instance, const TPropInfo &PropInfo)
{
    auto *obj = qobject_cast<TPersistent *>(GetObjectProp(Instance, PropInfo));
    if (!obj) return;
    QDomElement e = appendElement(Node, PropInfo.Name);
    e.setAttribute(QStringLiteral("Type"), obj->ClassName());
    WriteInstance(obj, e);
    if (qobject_cast<TFixedMultiResBitmap *>(obj)) WriteBinaryObject(obj, e);
    else if (auto *c = qobject_cast<TCollection *>(obj)) {
        if (c->Count() > 0) WriteCollection(c, e);
    } else if (qobject_cast<TStrings *>(obj)) writeStrings(obj, e);
    else if (qobject_cast<TBitmap *>(obj)) WriteBinaryObject(obj, e);
}

void TqvVeltoraXMLSerializer::readObjectProp(QDomElement Node, QObject *Instance, const TPropInfo &PropInfo)
{
    auto *obj = qobject_cast<TPersistent *>(GetObjectProp(Instance, PropInfo));
    if (!obj) return;
    const QDomElement e = Node.firstChildElement(kProperties).firstChildElement(PropInfo.Name);
    if (e.isNull()) return; // the object keeps its state
    // The object is read into, never replaced; its "Type" is not consulted.
    ReadInstance(obj, e);
    if (qobject_cast<TFixedMultiResBitmap *>(obj)) ReadBinaryObject(obj, e);
    else if (auto *c = qobject_cast<TCollection *>(obj)) ReadCollection(c, e);
    else if (qobject_cast<TStrings *>(obj)) readStrings(obj, e);
    else if (qobject_cast<TBitmap *>(obj)) ReadBinaryObject(obj, e);
}

void TqvVeltoraXMLSerializer::writeStrings(QObject *Strings, QDomElement Node)
{
    auto *list = static_cast<TStrings *>(Strings);
    Node.setAttribute(QStringLiteral("Count"), QString::number(list->Count()));
    for (int i = 0; i < list->Count(); ++i) InternalWriteText(Node, QStringLiteral("l%1").arg(i), list->Strings(i));
}

void TqvVeltoraXMLSerializer::readStrings(QObject *Strings, QDomElement Node)
{
    auto *list = static_cast<TStrings *>(Strings);
    QStringList lines;
    // Lines are taken in order from "l0" up to the first missing number.
    for (QDomElement c = Node.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        if (c.tagName() == QStringLiteral("l%1").arg(lines.size())) lines << ElementText(c);
    list->BeginUpdate();
    list->Clear();
    list->AddStrings(lines);
    list->EndUpdate();
}

void TqvVeltoraXMLSerializer::WriteCollection(TCollection *Collection, QDomElement Node)
{
    for (int i = 0; i < Collection->Count(); ++i)
        WriteInstance(Collection->Items(i), appendElement(Node, QStringLiteral("o_%1").arg(i)));
}

void TqvVeltoraXMLSerializer::ReadCollection(TCollection *Collection, QDomElement Node)
{
    int i = 0;
    for (;; ++i) {
        const QDomElement item = Node.firstChildElement(QStringLiteral("o_%1").arg(i));
        if (item.isNull()) break;
        while (Collection->Count() <= i) Collection->Add();
        ReadInstance(Collection->Items(i), item);
    }
    // The element stands for the whole collection: items the file does not hold go.
    while (Collection->Count() > i) Collection->Delete(Collection->Count() - 1);
}

void TqvVeltoraXMLSerializer::WriteBinaryObject(QObject *Obj, QDomElement Node)
{
    QByteArray bytes;
    if (auto *m = qobject_cast<TFixedMultiResBitmap *>(Obj)) bytes = m->SaveToBytes();
    else if (auto *b = qobject_cast<TBitmap *>(Obj)) bytes = b->SaveToBytes();
    const QStringList lines = EncodeBase64Lines(bytes);
    Node.setAttribute(QStringLiteral("Base64DataCount"), QString::number(lines.size()));
    for (int i = 0; i < lines.size(); ++i) InternalWriteText(Node, QStringLiteral("b64_%1").arg(i), lines.at(i));
}

void TqvVeltoraXMLSerializer::ReadBinaryObject(QObject *Obj, QDomElement Node)
{
    const int count = qMax(0, GetNodeAttrInt(Node, QStringLiteral("Base64DataCount"), 0));
    QStringList lines;
    for (QDomElement c = Node.firstChildElement(); !c.isNull() && lines.size() < count; c = c.nextSiblingElement()) {
        if (c.tagName() != QStringLiteral("b64_%1").arg(lines.size())) break;
        lines << ElementText(c);
    }
    // One damaged picture must not cost the whole project: it loads empty, with a warning.
    const auto damaged = [&](const QString &reason) {
        if (auto *m = qobject_cast<TFixedMultiResBitmap *>(Obj)) m->Clear();
        else if (auto *b = qobject_cast<TBitmap *>(Obj)) b->Clear();
        // The property element sits in "Properties" of its control (or of the tooltip).
        const QDomElement owner = Node.parentNode().parentNode().toElement();
        const QString property = owner.tagName() == QLatin1String("IntroElement") || owner.tagName() == QLatin1String("TopLevelContainer")
                                     ? Node.tagName()
                                     : owner.tagName() + QLatin1Char('.') + Node.tagName();
        qCWarning(lcProject, "Picture \"%s\" of tooltip \"%s\" is damaged (%s); it is loaded empty.",
                  qUtf8Printable(property),
                  qUtf8Printable(CurrentTopLevelElement ? CurrentTopLevelElement->Name() : QString()),
                  qUtf8Printable(reason));
    };
    const auto bytes = DecodeBase64Lines(lines);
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
        if (!b->LoadFromBytes(*bytes)) damaged(QStringLiteral("not an image"));
    }
}

// ---- tooltips ----------------------------------------------------------------------

void TqvVeltoraXMLSerializer::WriteTopLevelElement(TBaseToolTipObject *Tip, QDomElement ParentNode)
{
    CurrentTopLevelElement = Tip;
    QDomElement e = appendElement(ParentNode, QStringLiteral("IntroElement"));
    QString type = GlobalRegisteredIntroClasses().NameByClass(Tip->metaObject());
    if (type.isEmpty()) type = Tip->ClassName();
    e.setAttribute(QStringLiteral("Type"), type);
    e.setAttribute(QStringLiteral("Name"), Tip->Name());
    WriteInstance(Tip, e);
    TControl *container = Tip->TopLevelContainer();
    if (!container) return;
    QDomElement top = appendElement(e, QStringLiteral("TopLevelContainer"));
    top.setAttribute(QStringLiteral("Type"), container->ClassName());
    top.setAttribute(QStringLiteral("Name"), container->Name());
    WriteInstance(container, top);
    if (!container->Controls().isEmpty()) WriteSubControl(container, appendElement(top, QStringLiteral("Controls")));
}

void TqvVeltoraXMLSerializer::WriteSubControl(TControl *Control, QDomElement Node)
{
    for (TControl *child : Control->Controls()) {
        if (skippedControl(child)) continue; // with its whole subtree
        QDomElement e = appendElement(Node, child->Name());
        e.setAttribute(QStringLiteral("Type"), child->ClassName());
        e.setAttribute(QStringLiteral("NodeType"), QStringLiteral("sub-control"));
        WriteInstance(child, e);
        if (!child->Controls().isEmpty()) WriteSubControl(child, appendElement(e, QStringLiteral("Controls")));
    }
}

void TqvVeltoraXMLSerializer::ReadTopLevelElement(TBaseToolTipObject *Tip, QDomElement ElementNode)
{
    CurrentTopLevelElement = Tip;
    Tip->SetName(ElementNode.attribute(QStringLiteral("Name")));
    ReadInstance(Tip, ElementNode);
    TControl *container = Tip->TopLevelContainer();
    const QDomElement top = ElementNode.firstChildElement(QStringLiteral("TopLevelContainer"));
    if (!container || top.isNull()) return; // the window keeps its design values
    ReadInstance(container, top);
    if (!container->Controls().isEmpty()) ReadSubControls(container, top);
}

void TqvVeltoraXMLSerializer::ReadSubControls(TControl *Control, QDomElement Node)
{
    struct UpdateGuard
    {
        TControl *c;
        ~UpdateGuard() { c->EndUpdate(); }
    };
    Control->BeginUpdate();
    UpdateGuard guard{Control};
    const QDomElement controls = Node.firstChildElement(QStringLiteral("Controls"));
    for (TControl *child : Control->Controls()) {
        if (skippedControl(child)) continue;
        const QDomElement e = controls.firstChildElement(child->Name());
        if (e.isNull()) continue; // keeps its design values
        ReadInstance(child, e);
        if (!child->Controls().isEmpty()) ReadSubControls(child, e);
    }
}
