// Feeds arbitrary bytes to the component stream readers and to both converters:
// every input must be read or refused with an exception, never crash or allocate
// without bound. The first byte picks the target class of the read.
#include "TestToolTip.h"
#include "rtl/ComponentStream.h"

#include <QGuiApplication>

namespace {
// A component that takes every kind of value, with custom properties.
class TFuzzPart : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(qint64 Big MEMBER FBig)
    Q_PROPERTY(float Opacity MEMBER FOpacity)
    Q_PROPERTY(double Ratio MEMBER FRatio)
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(QChar Letter MEMBER FLetter)
    Q_PROPERTY(TStrings *Lines READ Lines)
    Q_PROPERTY(TCollection *Items READ Items)
    Q_PROPERTY(TBitmap *Picture READ Picture)
    Q_PROPERTY(TFixedMultiResBitmap *Icons READ Icons)
public:
    using TComponent::TComponent;
    TStrings *Lines() const { return FLines; }
    TCollection *Items() const { return FItems; }
    TBitmap *Picture() const { return FPicture; }
    TFixedMultiResBitmap *Icons() const { return FIcons; }
    void DefineProperties(TFiler *Filer) override
    {
        Filer->DefineProperty(
                "Extra", [this](TReader &R) { FCaption = R.ReadString(); }, [](TWriter &) {}, false);
        Filer->DefineBinaryProperty(
                "Blob", [this](const QByteArray &D) { FBlob = D; }, {}, false);
    }
    int FCount = 0;
    qint64 FBig = 0;
    float FOpacity = 0;
    double FRatio = 0;
    QString FCaption;
    QChar FLetter;
    QByteArray FBlob;
    TStrings *FLines = new TStringList(this);
    TCollection *FItems = new TCollection(CollectionItemFactory<TTestCollectionItem>(), this);
    TBitmap *FPicture = new TBitmap(this);
    TFixedMultiResBitmap *FIcons = new TFixedMultiResBitmap(this);
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    RegisterComponentClass<TFuzzPart>();
    RegisterComponentClass<TControl>();
    RegisterComponentClass<TTestTextControl>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    TReadOptions options;
    options.Limits.MaxInputSize = 1 << 20;
    options.Limits.MaxStringSize = 1 << 18;
    const bool tolerant = data[0] & 1;
    if (tolerant) options.OnError = [](const QString &) { return true; };
    try {
        if (data[0] & 2) {
            TTestToolTip tip;
            BinaryToComponent(bytes, tip.ContainerForm(), options);
        } else {
            TFuzzPart part;
            BinaryToComponent(bytes, &part, options);
        }
    } catch (const Exception &) {}
    try {
        TReader reader(bytes, options);
        delete reader.ReadRootComponent();
    } catch (const Exception &) {}
    try {
        // The text of a stream is canonical: converting it back and again gives it unchanged.
        const QString text = ObjectBinaryToText(bytes, options.Limits);
        if (ObjectBinaryToText(ObjectTextToBinary(text, options.Limits), options.Limits) != text) abort();
    } catch (const Exception &) {}
    try {
        TFuzzPart part;
        TextToComponent(QString::fromUtf8(bytes), &part, options);
    } catch (const Exception &) {}
    return 0;
}

#include "fuzz_component_stream.moc"
