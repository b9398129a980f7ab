#pragma once
// Writes the published properties of any object into XML elements and reads them
// back. The persistence of project files, clipboard content, settings and templates.
// A tooltip is one special shape: its window content (a container control with named
// child controls) is stored beside its own properties.

#include "rtl/TypInfo.h"

#include <QDomDocument>
#include <QDomElement>

class TBaseToolTipObject;
class TControl;
class TCollection;

VELTORA_DECLARE_EXCEPTION(EqvIntroXMLSerializer, Exception)

class TqvVeltoraXMLSerializer
{
public:
    explicit TqvVeltoraXMLSerializer(QDomDocument Doc);

    // When set, the names of GlobalPropertiesToSkip are written and read as well.
    bool NoSkipProperties = false;
    // The tooltip being written or read; its skip lists apply meanwhile.
    TBaseToolTipObject *CurrentTopLevelElement = nullptr;

    // The published properties of Instance, held in the child "Properties" of Node.
    void WriteInstance(QObject *Instance, QDomElement Node);
    void ReadInstance(QObject *Instance, QDomElement Node);
    // One property: the writer gets the "Properties" element, the reader the element
    // that holds "Properties".
    void WriteProperty(QDomElement Node, QObject *Instance, const TPropInfo &PropInfo);
    void ReadProperty(QDomElement Node, QObject *Instance, const TPropInfo &PropInfo);

    void WriteTopLevelElement(TBaseToolTipObject *Tip, QDomElement ParentNode);
    void ReadTopLevelElement(TBaseToolTipObject *Tip, QDomElement ElementNode);
    void WriteSubControl(TControl *Control, QDomElement Node);
    void ReadSubControls(TControl *Control, QDomElement Node);

    void WriteCollection(TCollection *Collection, QDomElement Node);
    void ReadCollection(TCollection *Collection, QDomElement Node);
    void WriteBinaryObject(QObject *Obj, QDomElement Node);
    void ReadBinaryObject(QObject *Obj, QDomElement Node);

    void InternalWriteText(QDomElement Node, const QString &Name, const QString &Text);
    bool InternalReadText(QDomElement Node, const QString &Name, QString &Text);

    // Element text that survives the XML layer whatever it holds: characters XML 1.0
    // forbids are escaped (and the element marked), whitespace-only text goes into CDATA.
    static void SetElementText(QDomElement Element, const QString &Text);
    static QString ElementText(const QDomElement &Element);

private:
    bool skipped(const QString &PropName) const;
    bool skippedControlProperty(QObject *Instance, const QString &PropName) const;
    bool skippedControl(TControl *Control) const;
    void writeObjectProp(QDomElement Node, QObject *Instance, const TPropInfo &PropInfo);
    void readObjectProp(QDomElement Node, QObject *Instance, const TPropInfo &PropInfo);
    void writeStrings(QObject *Strings, QDomElement Node);
    void readStrings(QObject *Strings, QDomElement Node);

    QDomDocument Doc;
};
