// The whitelist of streamable classes, the custom properties of the value classes,
// and the one-call forms of component streaming.

#include "rtl/ComponentStream.h"
#include "rtl/Graphics.h"

#include <QMutex>
#include <map>

namespace {
// The whitelist is a map whose TextLess ordering makes lookups ignore case, so registering a name
// in another case replaces the earlier factory. The mutex lets registration and lookup run from
// any thread.
struct ClassRegistry
{
    QMutex lock;
    std::map<QString, TComponentFactory, TextLess> factories;
};
// A function-local static is built on first use, so a registration made from another file's static
// initialiser still finds it constructed.
ClassRegistry &classRegistry()
{
    static ClassRegistry r;
    return r;
}
} // namespace

void RegisterComponentClass(const QString &ClassName, TComponentFactory Factory)
{
    ClassRegistry &r = classRegistry();
    QMutexLocker guard(&r.lock);
    r.factories[ClassName] = std::move(Factory);
}

TComponentFactory FindComponentClass(const QString &ClassName)
{
    ClassRegistry &r = classRegistry();
    QMutexLocker guard(&r.lock);
    const auto it = r.factories.find(ClassName);
    // The factory is returned as a copy, so the caller invokes it after the lock is released. A
    // missing name gives an empty function, which readers test before calling.
    return it == r.factories.end() ? TComponentFactory() : it->second;
}

void TFiler::DefineStandardProperties(QObject *Instance, TFiler *Filer)
{
    // At most one custom property is offered per object. The checks run in order, so an object
    // that is both a TFixedMultiResBitmap and a TBitmap gets only "Data".
    if (auto *list = qobject_cast<TStrings *>(Instance)) {
        Filer->DefineProperty(
                QStringLiteral("Strings"),
                [list](TReader &Reader) {
                    // All lines are read before the list is touched, so a malformed value leaves
                    // the list as it was. The replacement is bracketed by BeginUpdate and
                    // EndUpdate.
                    QStringList lines;
                    Reader.ReadListBegin();
                    while (!Reader.EndOfList()) lines << Reader.ReadString();
                    Reader.ReadListEnd();
                    list->BeginUpdate();
                    list->Clear();
                    list->AddStrings(lines);
                    list->EndUpdate();
                },
                [list](TWriter &Writer) {
                    Writer.WriteListBegin();
                    for (const QString &line : list->Lines()) Writer.WriteString(line);
                    Writer.WriteListEnd();
                },
                true);
    } else if (auto *multi = qobject_cast<TFixedMultiResBitmap *>(Instance)) {
        Filer->DefineBinaryProperty(
                QStringLiteral("Data"), [multi](const QByteArray &Data) { multi->LoadFromBytes(Data); },
                [multi] { return multi->SaveToBytes(); }, true);
    } else if (auto *bitmap = qobject_cast<TBitmap *>(Instance)) {
        Filer->DefineBinaryProperty(
                QStringLiteral("PNG"),
                [bitmap](const QByteArray &Data) {
                    // Empty data clears the bitmap. Undecodable bytes raise an EReadError, which
                    // readProperty hands to OnError.
                    if (Data.isEmpty())
                        bitmap->Clear();
                    else if (!bitmap->LoadFromBytes(Data))
                        throw EReadError(QStringLiteral("Invalid bitmap data"));
                },
                [bitmap] { return bitmap->SaveToBytes(); }, true);
    }
}

QByteArray ComponentToBinary(const TComponent *Component)
{
    TWriter writer;
    writer.WriteRootComponent(Component);
    return writer.Data();
}

void BinaryToComponent(const QByteArray &Data, TComponent *Component, const TReadOptions &Options)
{
    TReader reader(Data, Options);
    reader.ReadComponent(Component);
}

QByteArray ComponentToTextBytes(const TComponent *Component)
{
    TWriter writer(TWriter::TFormat::Text);
    return ComponentToTextBytes(writer, Component);
}

const QByteArray &ComponentToTextBytes(TWriter &Writer, const TComponent *Component)
{
    Writer.Restart();
    Writer.WriteRootComponent(Component);
    // As large a text as a reader of texts takes.
    if (Writer.Data().size() > TStreamLimits().MaxInputSize)
        throw EReadError(QStringLiteral("Component text too large"));
    return Writer.Data();
}

// The text is ASCII, so Latin-1 decoding reproduces it character for character.
QString ComponentToText(const TComponent *Component) { return QString::fromLatin1(ComponentToTextBytes(Component)); }

TComponent *TextToComponent(const QString &Text, TComponent *Component, const TReadOptions &Options)
{
    // The text becomes a binary stream under the same limits and is then read like one; the
    // component passed in is returned.
    BinaryToComponent(ObjectTextToBinary(Text, Options.Limits), Component, Options);
    return Component;
}
