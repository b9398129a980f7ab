#pragma once
// Writes the published properties of any object into XML elements and reads them
// back. The persistence of project files, clipboard content, settings and templates.
// A tooltip is one special shape: its window content (a container control with named
// child controls) is stored beside its own properties.
//
// The work happens on a compact element tree (TVeltoraXMLTree); the DOM entry points
// copy to and from it.

#include "common/_VeltoraXMLTree.h"
#include "rtl/TypInfo.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class TBaseToolTipObject;
class TControl;
class TCollection;
class TPersistent;

VELTORA_DECLARE_EXCEPTION(EqvIntroXMLSerializer, Exception)

class TqvVeltoraXMLSerializer
{
public:
    // Works on its own tree; the DOM entry points below copy in and out.
    explicit TqvVeltoraXMLSerializer(QDomDocument Doc = QDomDocument());
    // Works on Tree, which must outlive the serializer.
    explicit TqvVeltoraXMLSerializer(TVeltoraXMLTree &Tree);
    // Writes into Out (reads find nothing), which must outlive the serializer.
    explicit TqvVeltoraXMLSerializer(TVeltoraXMLOutput &Out);

    // When set, the names of GlobalPropertiesToSkip are written and read as well.
    bool NoSkipProperties = false;
    // The tooltip being written or read; its skip lists apply meanwhile.
    TBaseToolTipObject *CurrentTopLevelElement = nullptr;

    // ---- DOM entry points
    void WriteInstance(QObject *Instance, QDomElement Node);
    void ReadInstance(QObject *Instance, QDomElement Node);
    void WriteTopLevelElement(TBaseToolTipObject *Tip, QDomElement ParentNode);
    void ReadTopLevelElement(TBaseToolTipObject *Tip, QDomElement ElementNode);

    // ---- the same on the tree's elements
    // The published properties of Instance, held in the child "Properties" of Node.
    void WriteInstance(QObject *Instance, int Node);
    void ReadInstance(QObject *Instance, int Node);
    // One property: the writer gets the "Properties" element, the reader the element
    // that holds "Properties".
    void WriteProperty(int Node, QObject *Instance, const TPropInfo &PropInfo);
    void ReadProperty(int Node, QObject *Instance, const TPropInfo &PropInfo);

    void WriteTopLevelElement(TBaseToolTipObject *Tip, int ParentNode);
    void ReadTopLevelElement(TBaseToolTipObject *Tip, int ElementNode);
    void WriteSubControl(TControl *Control, int Node);
    void ReadSubControls(TControl *Control, int Node);

    void WriteCollection(TCollection *Collection, int Node);
    void ReadCollection(TCollection *Collection, int Node);
    void WriteBinaryObject(QObject *Obj, int Node);
    void ReadBinaryObject(QObject *Obj, int Node);

    void InternalWriteText(int Node, const QString &Name, const QString &Text);
    bool InternalReadText(int Node, const QString &Name, QString &Text);

    // Element text that survives the XML layer whatever it holds: characters XML 1.0
    // forbids are escaped (and the element marked), whitespace-only text goes into CDATA.
    // Element is new: it has no text or attribute yet.
    static void SetElementText(TVeltoraXMLOutput &Out, int Element, const QString &Text);
    static QString ElementText(const TVeltoraXMLTree &Tree, int Element);

private:
    bool skippedControlProperty(QObject *Instance, const QString &PropName) const;
    // The properties the current tooltip's lists leave out of Instance; usually none.
    QStringList controlPropertySkips(QObject *Instance) const;
    static bool containsText(const QStringList &List, const QString &Text);
    void writeProperty(int Node, QObject *Instance, const TPropInfo &PropInfo);
    void readProperty(int Node, QObject *Instance, const TPropInfo &PropInfo);
    // A class's published properties less the global skip list: in name order for
    // writing, in declaration order for reading.
    // How an object property's object is stored besides its properties.
    enum class TShape : quint8
    {
        Plain,
        Binary,
        Collection,
        Strings
    };
    struct TClassProps
    {
        bool Published = false;
        TShape Shape = TShape::Plain;
        QList<TPropInfo> Write, Read;
    };
    const TClassProps &classProps(const QObject *Instance) const;
    static TClassProps sharedClassProps(const QObject *Instance, bool NoSkip);
    bool skippedControl(TControl *Control) const;
    void writeObjectProp(int Node, QObject *Instance, const TPropInfo &PropInfo);
    // Obj written as the child Name of Node.
    void writeObject(int Node, const QString &Name, TPersistent *Obj);
    // Whether Element holds exactly what Shared (an object a holder has not made
    // yet, TPersistent::UnmadeSubObject) writes: reading it would change nothing.
    bool holdsDefaults(int Element, const TPersistent *Shared);
    void readObjectProp(int Node, QObject *Instance, const TPropInfo &PropInfo);
    void writeLines(int Node, const QString &Prefix, const QStringList &Lines);
    void readStrings(QObject *Strings, int Node);

    TVeltoraXMLTree FOwnTree;
    TVeltoraXMLTree *T;                                             // what reads read
    TVeltoraXMLOutput *O;                                           // where writes go
    mutable QHash<const QMetaObject *, TClassProps> FClassProps[2]; // by NoSkipProperties
    mutable const TBaseToolTipObject *FSkipsTip = nullptr;
    mutable QStringList FSkipsLines;
    mutable std::vector<std::pair<QString, QString>> FControlSkips;
    // What each shared default object writes, by object and NoSkipProperties.
    std::map<std::pair<const TPersistent *, bool>, std::unique_ptr<TVeltoraXMLTree>> FDefaultsWritten;
};
