#pragma once
// Component streaming in the class library's form-file formats: the binary stream
// ("TPF0", tagged values) and its text notation ("object Name: TClass" ... "end").
// Translation components store their data in the binary form; the player format of
// a scenario project is the text form.
//
// What a component stream holds (TWriter::WriteComponent):
//   - a header: class name and component name;
//   - every published property that is stored and writable, in declaration order.
//     Ordinal properties (integers, Int64, characters, enumerations, Booleans, sets)
//     are left out when they equal a declared default, Q_CLASSINFO("Default.<Prop>",
//     "<value text>"). Strings and floats have no implicit default: they are always
//     written, so reading restores them whatever the constructor set. "Name" of a
//     component is its header, never a property;
//   - object properties as dotted sub-properties ("Margins.Left"), recursively. A
//     component-valued property is written this way only when the component is a
//     subcomponent (TComponent::IsSubComponent); any other component is a reference
//     and is not written;
//   - string lists as "<Prop>.Strings" (a list of strings; an empty list too, so that
//     reading clears the list), collections as a collection value ("<Prop> = <...>"),
//     TBitmap as binary PNG bytes under "<Prop>.PNG", TFixedMultiResBitmap as its own
//     binary stream under "<Prop>.Data";
//   - then the custom properties of DefineProperties (of the component, and of each
//     sub-object under its dotted prefix);
//   - then the child components, each in the same shape: TComponent::GetChildren().
//     A plain component's children are the components it owns; a control-tree object
//     (TFmxObject) writes its direct child components, so a window form stores its
//     controls nested as they are placed, and a form is never written inside the
//     object that holds it.
//
// Strings are written as vaString when they are pure ASCII and at most 255 characters
// long, vaLString when pure ASCII and longer, else vaWString (UTF-16, lossless for any
// QString). Doubles and floats are written as vaExtended (a float as the double of its
// shortest decimal text, so 0.3f reads back as 0.3f and its text stays "0.3"),
// TDateTime as vaDate. Names and identifiers are short strings in UTF-8. 8-bit strings
// read as Latin-1. The reader takes every value tag where its kind fits (any integer
// width, any float or integer for a float, any string tag for a string).
//
// Reading (TReader::ReadComponent) updates an existing component tree: properties
// are set by name through the reflection layer; child components are looked up by
// name among the existing children (GetChildren) and only created, by class name,
// when missing, through the whitelist of RegisterComponentClass, with the parent as
// owner; a parent whose GetChildren() would not list the new component (one that
// writes no children) refuses it. A read that fails
// deletes the components it created and leaves existing objects with the values read
// so far. Every read component is IsLoading() meanwhile and gets Loaded() when the
// whole stream has been read. The root takes the stream's component name.
//
// All input is untrusted: lengths and counts are checked against the remaining input
// and TStreamLimits, and every failure is an EReadError (EClassNotFound for a class
// outside the whitelist).

#include "rtl/Classes.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QMetaEnum;
class TReader;
class TWriter;
class TCollection;
class TPropInfo;

// EReadError's kin for a class name outside the whitelist.
VELTORA_DECLARE_EXCEPTION(EClassNotFound, EReadError)

// Value tags of the binary stream (one byte each).
enum class TValueType : quint8
{
    vaNull,
    vaList,
    vaInt8,
    vaInt16,
    vaInt32,
    vaExtended,
    vaString,
    vaIdent,
    vaFalse,
    vaTrue,
    vaBinary,
    vaSet,
    vaLString,
    vaNil,
    vaCollection,
    vaSingle,
    vaCurrency,
    vaDate,
    vaWString,
    vaInt64,
    vaUTF8String,
    vaDouble
};

// Flags of a component header (written as one byte 0xF0 | flags before the class name).
enum TFilerFlag : quint8
{
    ffInherited = 1,
    ffChildPos = 2,
    ffInline = 4
};

// Bounds for reading streams and texts that come from outside.
struct TStreamLimits
{
    qsizetype MaxInputSize = 256 * 1024 * 1024; // bytes of a stream, characters of a text (and of a text made)
    int MaxDepth = 256;                         // nesting of components, lists, collections, sub-objects
    qsizetype MaxStringSize = 64 * 1024 * 1024; // bytes of one string or binary value
};

struct TReadOptions
{
    TStreamLimits Limits;
    // Called with the message of a property the target cannot take: an unknown name,
    // a value of the wrong type, a value the property rejects. Return true to skip the
    // value and go on; without a handler, or when it returns false, the EReadError is
    // raised. Errors of the stream itself are never handed here.
    std::function<bool(const QString &Message)> OnError;
};

// Creates a component of one registered class with the given owner.
using TComponentFactory = std::function<TComponent *(TComponent *AOwner)>;

// The whitelist of classes a reader may create. Names compare without regard to case;
// registering a name again replaces its factory.
void RegisterComponentClass(const QString &ClassName, TComponentFactory Factory);
template <typename T>
void RegisterComponentClass()
{
    RegisterComponentClass(QString::fromLatin1(T::staticMetaObject.className()),
                           [](TComponent *AOwner) -> TComponent * { return new T(AOwner); });
}
// The factory registered under ClassName, or an empty function.
TComponentFactory FindComponentClass(const QString &ClassName);

// What reader and writer share: the DefineProperties protocol.
class TFiler
{
public:
    using TReaderProc = std::function<void(TReader &)>;
    using TWriterProc = std::function<void(TWriter &)>;
    using TBinaryReadProc = std::function<void(const QByteArray &Data)>;
    using TBinaryWriteProc = std::function<QByteArray()>;

    virtual ~TFiler() = default;
    // A custom property of the object whose DefineProperties runs. WriteData writes
    // exactly one value (WriteInteger, WriteString, WriteListBegin...WriteListEnd, ...);
    // ReadData reads that value back. The writer writes it only when HasData is true.
    virtual void DefineProperty(const QString &Name, const TReaderProc &ReadData, const TWriterProc &WriteData,
                                bool HasData) = 0;
    // A custom property holding bytes (a binary value): ReadData gets exactly the bytes
    // WriteData returned.
    virtual void DefineBinaryProperty(const QString &Name, const TBinaryReadProc &ReadData,
                                      const TBinaryWriteProc &WriteData, bool HasData) = 0;
    // The component at the top of the stream.
    TComponent *Root() const { return FRoot; }
    // While writing: the object of the ancestor that corresponds to the one being
    // written (the ancestor root given to TWriter, its child of the same name, its
    // sub-object of the same property, its collection item of the same index), or
    // null. Always null while reading.
    const QObject *Ancestor() const { return FAncestor; }

protected:
    // The custom properties of the value classes: a string list's "Strings", a
    // bitmap's "PNG", a multi-resolution bitmap's "Data".
    static void DefineStandardProperties(QObject *Instance, TFiler *Filer);
    TComponent *FRoot = nullptr;
    const QObject *FAncestor = nullptr;
};

// Writes components and values into a binary stream held in memory, or straight into
// the stream's text notation (the text ObjectBinaryToText makes of the binary stream,
// byte for byte, without the stream in between).
class TWriter : public TFiler
{
public:
    enum class TFormat
    {
        Binary,
        Text
    };
    explicit TWriter(TFormat Format = TFormat::Binary);
    ~TWriter() override;
    // The binary stream, or the text (ASCII, lines ended by LF).
    const QByteArray &Data() const { return FData; }
    qsizetype Position() const { return FData.size(); }
    // Starts again with nothing written, keeping the room the last stream took: one
    // writer writes many components in turn without growing a buffer for each.
    void Restart();

    // "TPF0" and the component with its children; as text, the component's text and
    // a line end.
    void WriteRootComponent(const TComponent *Root);
    // Compare with this ancestor: DefineProperties sees the matching ancestor object
    // through Ancestor(). Properties are still all written.
    void SetAncestor(const TComponent *AncestorRoot) { FAncestorRoot = AncestorRoot; }
    // Leaves out the published properties for which it returns true.
    std::function<bool(const QObject *Instance, const QString &PropName)> SkipProperty;

    // ---- the pieces of a stream (WriteSignature, WritePrefix, WriteStr and WriteValue
    // only in a binary stream)
    void WriteSignature();
    void WriteComponent(const TComponent *Component);
    void WritePrefix(quint8 Flags, int ChildPos);
    // A short string: length byte + UTF-8 (at most 255 bytes).
    void WriteStr(QStringView Text);
    void WriteStr(const QString &Text) { WriteStr(QStringView(Text)); }
    void WriteValue(TValueType Value);

    // ---- values (each writes one value)
    void WriteInteger(qint64 Value); // smallest of vaInt8/16/32, else vaInt64
    void WriteBoolean(bool Value);
    void WriteFloat(double Value);             // vaExtended
    void WriteDouble(double Value);            // vaDouble
    void WriteSingle(float Value);             // vaSingle
    void WriteCurrency(qint64 TenThousandths); // vaCurrency
    void WriteDate(double Value);              // vaDate
    void WriteString(const QString &Value);    // by the string rule above
    void WriteUTF8String(const QString &Value);
    void WriteWideString(const QString &Value);
    void WriteIdent(QStringView Ident); // True/False/nil/Null get their own tags
    void WriteIdent(const QString &Ident) { WriteIdent(QStringView(Ident)); }
    void WriteSet(const QStringList &Members);
    void WriteBinary(const QByteArray &Data);
    void WriteListBegin();
    void WriteListEnd();
    void WriteCollection(const TCollection *Collection);

    void DefineProperty(const QString &Name, const TReaderProc &ReadData, const TWriterProc &WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const QString &Name, const TBinaryReadProc &ReadData, const TBinaryWriteProc &WriteData,
                              bool HasData) override;

private:
    struct TWriteProp;
    struct TWritePlan;
    static const TWritePlan &writePlan(const QMetaObject *Meta);
    void writeComponent(const TComponent *Component, const QObject *Ancestor);
    void writeProperties(const QObject *Instance, const QObject *Ancestor, const QByteArray &Prefix);
    void writeProperty(const QObject *Instance, const TWriteProp &Prop, const QObject *Ancestor,
                       const QByteArray &Prefix);
    void writeCollection(const TCollection *Collection, const TCollection *Ancestor);
    void writeDefined(const QString &Name, const std::function<void()> &WriteValue);
    void writeName(const QByteArray &Prefix, const QByteArray &Name);
    void binaryOnly(const char *What) const;
    // The text notation: where a value starts (its indent, and whether it is a list's
    // item), a line break with its indent, an identifier, a string.
    struct TTextAt
    {
        int Indent;
        bool AsItem;
    };
    TTextAt textValue(bool IsString);
    void textNewLine(int Indent);
    void textIdent(QLatin1StringView Ident);
    void textString(const QString &Value);
    void textSet(const QMetaEnum &Members, quint64 Bits);
    QByteArray FData;
    const TComponent *FAncestorRoot = nullptr;
    QByteArray FPrefix; // dotted path of the object whose DefineProperties runs
    int FDepth = 0;     // components and collections, counted as a reader counts them
    int FObjectDepth = 0;
    bool FText = false;
    int FComponentIndent = 0; // text: of the component being written
    int FPropIndent = 0;      // text: of the property lines being written
    int FValueIndent = 0;     // text: of the property whose value comes next
    QList<int> FItemIndents;  // text: of the items of the lists open in that value
};

// Reads a binary stream. The stream may go on after the component (trailing bytes are
// left unread; Position() tells where the component ended).
class TReader : public TFiler
{
public:
    explicit TReader(const QByteArray &Data, const TReadOptions &Options = {});
    ~TReader() override;
    qsizetype Position() const { return FPos; }
    const TReadOptions &Options() const { return FOptions; }

    // "TPF0" and one component into the existing Root (its properties and children).
    // The class name in the stream is not checked against Root's: the caller chose it.
    void ReadComponent(TComponent *Root);
    // "TPF0" and one component of the class the stream names, created through the
    // whitelist with AOwner; the caller owns the result (deleted again on failure).
    TComponent *ReadRootComponent(TComponent *AOwner = nullptr);

    // ---- the pieces of a stream
    void ReadSignature();
    // Filer flags and child position of a component header (0 and -1 when absent).
    void ReadPrefix(quint8 &Flags, int &ChildPos);
    QString ReadStr(); // short string
    TValueType ReadValue();
    TValueType NextValue() const; // without consuming it
    // Whether the next byte ends a list (of values, properties or components).
    bool EndOfList() const;
    // Skips one value of any type.
    void SkipValue();

    // ---- values (each reads one value; a value of another type is an EReadError)
    int ReadInteger();  // vaInt8/16/32 (and vaInt64 within range)
    qint64 ReadInt64(); // any integer tag
    bool ReadBoolean(); // vaTrue/vaFalse
    double ReadFloat(); // any float or integer tag; currency as its value
    float ReadSingle();
    qint64 ReadCurrency(); // in ten-thousandths
    double ReadDate();
    QString ReadString(); // any string tag
    QString ReadIdent();  // vaIdent; vaTrue/vaFalse/vaNil/vaNull as "True"/"False"/"nil"/"Null"
    QStringList ReadSet();
    QByteArray ReadBinary();
    void ReadListBegin();
    void ReadListEnd();
    void ReadCollection(TCollection *Collection);

    void DefineProperty(const QString &Name, const TReaderProc &ReadData, const TWriterProc &WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const QString &Name, const TBinaryReadProc &ReadData, const TBinaryWriteProc &WriteData,
                              bool HasData) override;

    // Raises EReadError with a message that tells where in the stream.
    [[noreturn]] void Error(const QString &Message) const;

private:
    const char *need(qsizetype Count, const char *What);
    template <typename T>
    T readRaw(const char *What);
    QString readCountedString(TValueType Type);
    void enter();
    void leave() { --FDepth; }
    void readComponentInto(TComponent *Parent, TComponent *Component);
    void readProperty(QObject *Instance);
    void readPropValue(QObject *Instance, const TPropInfo &Prop);
    bool readDefined(QObject *Instance, const QString &Name);
    void propertyError(const QString &Message, qsizetype ValueStart);
    void finishRead(bool Ok);
    QByteArray FData;
    qsizetype FPos = 0;
    TReadOptions FOptions;
    int FDepth = 0;
    QString FPropName; // the custom property being looked for by DefineProperties
    bool FPropFound = false;
    QList<QPointer<TComponent>> FCreated, FLoaded;
};

// ---- one-call forms --------------------------------------------------------------

// The binary stream of Component ("TPF0" + component).
QByteArray ComponentToBinary(const TComponent *Component);
// Reads a binary stream into the existing Component.
void BinaryToComponent(const QByteArray &Data, TComponent *Component, const TReadOptions &Options = {});

// Binary stream -> text notation, and back. The text ends every line with LF; reading
// accepts CR LF, LF or CR. EReadError on input that is no valid stream or text.
QString ObjectBinaryToText(const QByteArray &Binary, const TStreamLimits &Limits = {});
QByteArray ObjectTextToBinary(const QString &Text, const TStreamLimits &Limits = {});

// The text notation of Component, and reading such a text into an existing component.
// The text is ASCII; ComponentToTextBytes gives it as bytes (its own UTF-8).
QString ComponentToText(const TComponent *Component);
QByteArray ComponentToTextBytes(const TComponent *Component);
// The same with a text writer of the caller's, started again (TWriter::Restart): the
// text stands in the writer's Data() until it writes again.
const QByteArray &ComponentToTextBytes(TWriter &Writer, const TComponent *Component);
TComponent *TextToComponent(const QString &Text, TComponent *Component, const TReadOptions &Options = {});
