/*
 * Tests the component stream: the binary form with its TPF0 signature, the text notation,
 * conversion both ways, and reading into and writing from live components. TStreamPart carries one
 * property of each kind the stream holds: plain values, enums, sets, sub-objects, lists,
 * collections, pictures and custom properties; it also records Loaded calls and the ancestor its
 * filer shows. TStreamLabel is a small text sample, TStreamLeaf writes no children, and
 * TStreamBroken throws halfway through writing a list. A static object registers the creatable
 * classes before any test runs, so readers can build components from a class name. fillPart and
 * expectSameParts build a fully set part and compare two parts property by property.
 */
#include "TestSupport.h"
#include "TestToolTip.h"
#include "rtl/ComponentStream.h"
#include "rtl/Geometry.h"
#include "rtl/Graphics.h"
#include "rtl/TypInfo.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace StreamFixture {
// Gives the namespace's enums meta-object data, so their values are streamed by name, for example
// shLight as an identifier.
Q_NAMESPACE
enum class TShade
{
    shNone,
    shLight,
    shDark
};
Q_ENUM_NS(TShade)
enum class TEdge
{
    edLeft,
    edTop,
    edRight,
    edBottom
};
Q_ENUM_NS(TEdge)
} // namespace StreamFixture
using TShade = StreamFixture::TShade;
using TEdge = StreamFixture::TEdge;
using TEdges = TSet<TEdge>;

// A sub-object with a nested sub-object and a custom property of its own.
class TStreamFont : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(float Size MEMBER FSize)
    Q_PROPERTY(QString Family MEMBER FFamily)
    Q_PROPERTY(TBounds *Inset READ Inset)
public:
    using TPersistent::TPersistent;
    // Read-only accessor: the nested bounds object is streamed in place as a sub-object, as in
    // Font.Inset, and is never replaced.
    TBounds *Inset() const { return FInset; }
    // Weight is written only when it differs from 400, so a default font writes no Font.Weight at
    // all. DefaultsAndReferencesAreLeftOut relies on this.
    void DefineProperties(TFiler *Filer) override
    {
        Filer->DefineProperty(
                "Weight", [this](TReader &R) { FWeight = R.ReadInteger(); },
                [this](TWriter &W) { W.WriteInteger(FWeight); }, FWeight != 400);
    }
    float FSize = 9;
    QString FFamily;
    int FWeight = 400;
    // Parented to the font, so it is destroyed together with it.
    TBounds *FInset = new TBounds(this);
};

class TStreamItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(int Value MEMBER FValue)
public:
    using TCollectionItem::TCollectionItem;
    // Records the ancestor the filer pairs with this item, so a test can check that items are
    // matched by position.
    void DefineProperties(TFiler *Filer) override { SeenAncestor = Filer->Ancestor(); }
    QString FCaption;
    int FValue = 0;
    const QObject *SeenAncestor = nullptr;
};

// Every kind of value a component stream carries.
class TStreamPart : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Width MEMBER FWidth)
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(qint64 Big MEMBER FBig)
    Q_PROPERTY(bool Active MEMBER FActive)
    Q_PROPERTY(float Opacity MEMBER FOpacity)
    Q_PROPERTY(double Ratio MEMBER FRatio)
    Q_PROPERTY(TDateTime When MEMBER FWhen)
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(QChar Letter MEMBER FLetter)
    Q_PROPERTY(TShade Shade MEMBER FShade)
    Q_PROPERTY(TEdges Edges MEMBER FEdges)
    Q_PROPERTY(TAlphaColor Color MEMBER FColor)
    Q_PROPERTY(TStreamFont *Font READ Font)
    Q_PROPERTY(TStrings *Lines READ Lines)
    Q_PROPERTY(TCollection *Items READ Items)
    Q_PROPERTY(TBitmap *Picture READ Picture)
    Q_PROPERTY(TFixedMultiResBitmap *Icons READ Icons)
    Q_PROPERTY(QString Computed READ Computed)
    Q_PROPERTY(TComponent *Buddy MEMBER FBuddy)
    Q_CLASSINFO("Default.Width", "100")
    Q_CLASSINFO("Default.Active", "True")
    Q_CLASSINFO("Default.Shade", "shNone")
public:
    using TComponent::TComponent;
    TStreamFont *Font() const { return FFont; }
    TStrings *Lines() const { return FLines; }
    TCollection *Items() const { return FItems; }
    TBitmap *Picture() const { return FPicture; }
    TFixedMultiResBitmap *Icons() const { return FIcons; }
    // Has no setter and is computed, so the writer must leave it out; a read-only value could not
    // be read back.
    QString Computed() const { return "not stored"; }
    // The collection's factory creates only TStreamItem, so the static_cast holds for any valid
    // index.
    TStreamItem *Item(int i) const { return static_cast<TStreamItem *>(FItems->Items(i)); }

    // Registers three custom properties, and each is written only when it holds data. Extra is a
    // string, Blob is raw bytes, and Pairs is a list of 64-bit integers. The ancestor seen here is
    // kept for the ancestor test.
    void DefineProperties(TFiler *Filer) override
    {
        SeenAncestor = Filer->Ancestor();
        Filer->DefineProperty(
                "Extra", [this](TReader &R) { FExtra = R.ReadString(); }, [this](TWriter &W) { W.WriteString(FExtra); },
                !FExtra.isEmpty());
        Filer->DefineBinaryProperty(
                "Blob", [this](const QByteArray &D) { FBlob = D; }, [this] { return FBlob; }, !FBlob.isEmpty());
        Filer->DefineProperty(
                "Pairs",
                [this](TReader &R) {
                    // Clearing first makes a read replace the list instead of appending to
                    // whatever it held.
                    FPairs.clear();
                    R.ReadListBegin();
                    while (!R.EndOfList()) FPairs << R.ReadInt64();
                    R.ReadListEnd();
                },
                [this](TWriter &W) {
                    W.WriteListBegin();
                    for (qint64 v : FPairs) W.WriteInteger(v);
                    W.WriteListEnd();
                },
                !FPairs.isEmpty());
    }
    // Counts calls and notes whether the loading state is still set. The tests expect exactly one
    // call per loaded component, made after loading has ended.
    void Loaded() override
    {
        ++LoadedCount;
        WasLoadingWhenLoaded = IsLoading();
    }

    // The initial values equal the Default class infos (Width 100, Active True, Shade shNone), so
    // an untouched part leaves those properties out.
    int FWidth = 100, FCount = 0;
    qint64 FBig = 0;
    bool FActive = true;
    float FOpacity = 1;
    double FRatio = 0;
    TDateTime FWhen;
    QString FCaption;
    QChar FLetter = 'a';
    TShade FShade = TShade::shNone;
    TEdges FEdges;
    TAlphaColor FColor;
    QString FExtra;
    QByteArray FBlob;
    QList<qint64> FPairs;
    int LoadedCount = 0;
    // Starts as true, so the test checking false shows that Loaded ran and saw loading already
    // finished.
    bool WasLoadingWhenLoaded = true;
    const QObject *SeenAncestor = nullptr;
    TComponent *FBuddy = nullptr; // a reference to another component
    TStreamFont *FFont = new TStreamFont(this);
    TStrings *FLines = new TStringList(this);
    // The factory makes every added item a TStreamItem.
    TCollection *FItems = new TCollection(CollectionItemFactory<TStreamItem>(), this);
    TBitmap *FPicture = new TBitmap(this);
    // All sub-objects are parented to the part, so they share its lifetime and are not streamed as
    // children.
    TFixedMultiResBitmap *FIcons = new TFixedMultiResBitmap(this);
};

// A small class for the text notation.
class TStreamLabel : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Width MEMBER FWidth)
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(TEdges Edges MEMBER FEdges)
    Q_PROPERTY(TStrings *Lines READ Lines)
    Q_CLASSINFO("Default.Width", "100")
public:
    using TComponent::TComponent;
    TStrings *Lines() const { return FLines; }
    int FWidth = 100;
    QString FCaption;
    TEdges FEdges;
    TStrings *FLines = new TStringList(this);
};

// A component that writes no children (as a scenario project keeps its tooltips apart).
class TStreamLeaf : public TStreamLabel
{
    Q_OBJECT
public:
    using TStreamLabel::TStreamLabel;
    // With no children reported, the writer writes none and a reader refuses any child in the
    // stream, as the "child of a component that writes none" case shows.
    QList<TComponent *> GetChildren() const override { return {}; }
};

// A component whose custom property fails halfway through a list.
class TStreamBroken : public TStreamLabel
{
    Q_OBJECT
public:
    using TStreamLabel::TStreamLabel;
    // The property has no reader. Its writer opens a list, writes one element and throws, leaving
    // the writer in the middle of a list; OneTextWriterWritesComponentsInTurn checks that the
    // writer recovers.
    void DefineProperties(TFiler *Filer) override
    {
        Filer->DefineProperty(
                "Broken", {},
                [](TWriter &W) {
                    W.WriteListBegin();
                    W.WriteInteger(1);
                    throw EWriteError("stopped");
                },
                true);
    }
};

namespace {
// Constructed during static initialisation, so every class a stream names by class is registered
// before the first test.
struct RegisterClasses
{
    RegisterClasses()
    {
        RegisterComponentClass<TStreamPart>();
        RegisterComponentClass<TStreamLabel>();
        RegisterComponentClass<TStreamLeaf>();
        RegisterComponentClass<TControl>();
        RegisterComponentClass<TTestTextControl>();
    }
} registerClasses;

// Prefixes a single length byte. This fits only strings shorter than 256 bytes, which covers every
// name used here.
QByteArray shortStr(const QByteArray &s) { return char(s.size()) + s; }

// A 3 by 2 image with one half-transparent pixel, so the round trip also checks that alpha is
// kept.
QImage testImage()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.setPixel(1, 1, qRgba(0, 0, 255, 128));
    return image;
}

// A part with a value in every property and custom property, and two levels of children.
void fillPart(TStreamPart &p)
{
    // Values are picked to cross encoding limits: -40000 needs four bytes, -9000000000 eight,
    // 70000 is past the 16-bit range, and 1LL << 40 is a 64-bit list element.
    p.SetName("Part1");
    p.FWidth = 300;
    p.FCount = -40000;
    p.FBig = -9000000000LL;
    p.FActive = false;
    p.FOpacity = 0.3f;
    // 0.1 + 0.2 is not exactly 0.3, so only an exact float encoding keeps this value.
    p.FRatio = 0.1 + 0.2;
    p.FWhen = TDateTime(45123.75);
    // Covers quote doubling, CR LF, non-Latin text and an emoji surrogate pair. The 120 x's push
    // the string past the text writer's 64-character segments.
    p.FCaption = QString::fromUtf8("It's \"quoted\"\r\nGrüße 😀 ") + QString(120, 'x');
    p.FLetter = QChar(0x00E9);
    p.FShade = TShade::shDark;
    p.FEdges = {TEdge::edLeft, TEdge::edBottom};
    p.FColor = 0xFF336699u;
    p.FFont->FSize = 12.5f;
    p.FFont->FFamily = "Sans";
    p.FFont->FWeight = 700;
    p.FFont->Inset()->SetLeft(-2.25f);
    // The trailing empty line checks that blank lines survive the Lines.Strings list.
    p.FLines->SetText("one\r\ntwo'\r\n\r\n");
    auto *a = static_cast<TStreamItem *>(p.FItems->Add());
    a->FCaption = "first";
    a->FValue = 1;
    auto *b = static_cast<TStreamItem *>(p.FItems->Add());
    b->FCaption = "second";
    b->FValue = 70000;
    p.FPicture->SetImage(testImage());
    p.FIcons->Add()->Bitmap()->SetImage(testImage());
    p.FExtra = "custom";
    // Contains a zero byte and 0xFF, so the blob must be stored as raw binary and not as text.
    p.FBlob = QByteArray("\x00\x01\xFF", 3);
    p.FPairs = {1, -1, 200, 1LL << 40};
    // Adds a child part with a grandchild label, so nesting is two levels deep and creation goes
    // through the registered classes.
    auto *child = new TStreamPart(&p);
    child->SetName("Child");
    child->FCaption = "inner";
    auto *grandChild = new TStreamLabel(child);
    grandChild->SetName("Grand");
    grandChild->FWidth = 7;
}

// Compares every property set by fillPart. Children are checked by the callers, and icons are
// compared by count only.
void expectSameParts(const TStreamPart &e, const TStreamPart &a)
{
    EXPECT_EQ(a.Name(), e.Name());
    EXPECT_EQ(a.FWidth, e.FWidth);
    EXPECT_EQ(a.FCount, e.FCount);
    EXPECT_EQ(a.FBig, e.FBig);
    EXPECT_EQ(a.FActive, e.FActive);
    EXPECT_EQ(a.FOpacity, e.FOpacity);
    EXPECT_EQ(a.FRatio, e.FRatio);
    EXPECT_EQ(a.FWhen.Value, e.FWhen.Value);
    EXPECT_EQ(a.FCaption, e.FCaption);
    EXPECT_EQ(a.FLetter, e.FLetter);
    EXPECT_EQ(a.FShade, e.FShade);
    EXPECT_EQ(a.FEdges, e.FEdges);
    EXPECT_EQ(a.FColor, e.FColor);
    EXPECT_EQ(a.FFont->FSize, e.FFont->FSize);
    EXPECT_EQ(a.FFont->FFamily, e.FFont->FFamily);
    EXPECT_EQ(a.FFont->FWeight, e.FFont->FWeight);
    EXPECT_EQ(a.FFont->Inset()->Left(), e.FFont->Inset()->Left());
    EXPECT_EQ(a.FLines->Lines(), e.FLines->Lines());
    ASSERT_EQ(a.FItems->Count(), e.FItems->Count());
    for (int i = 0; i < e.FItems->Count(); ++i) {
        EXPECT_EQ(a.Item(i)->FCaption, e.Item(i)->FCaption);
        EXPECT_EQ(a.Item(i)->FValue, e.Item(i)->FValue);
    }
    // The loaded picture is converted back to ARGB32 before comparing, since reading it may yield
    // another pixel format.
    EXPECT_EQ(a.FPicture->Image().convertToFormat(QImage::Format_ARGB32), e.FPicture->Image());
    ASSERT_EQ(a.FIcons->Count(), e.FIcons->Count());
    EXPECT_EQ(a.FExtra, e.FExtra);
    EXPECT_EQ(a.FBlob, e.FBlob);
    EXPECT_EQ(a.FPairs, e.FPairs);
}
} // namespace

TEST(ComponentStream, ReadsHandMadeBytes)
{
    QByteArray s = "TPF0";
    s += shortStr("TStreamPart") + shortStr("Part7");
    s += shortStr("Width") + QByteArray("\x03\x2C\x01", 3);                       // vaInt16 300
    s += shortStr("Big") + QByteArray("\x13\x00\x00\x00\x00\x01\x00\x00\x00", 9); // vaInt64 2^32
    s += shortStr("Active") + QByteArray("\x08", 1);                              // vaFalse
    s += shortStr("Caption") + QByteArray("\x06\x04It's", 6);                     // vaString
    s += shortStr("Shade") + QByteArray("\x07") + shortStr("shLight");            // vaIdent
    s += shortStr("Edges") + QByteArray("\x0B") + shortStr("edTop") + shortStr("edRight") + QByteArray("\x00", 1);
    s += shortStr("Ratio") + QByteArray("\x05\x00\x00\x00\x00\x00\x00\x00\xC0\xFF\x3F", 11); // vaExtended 1.5
    s += shortStr("Font.Family") + QByteArray("\x12\x02\x00\x00\x00\xE9\x00\x4B\x04", 9);    // vaWString "éK" (U+044B)
    s += shortStr("Lines.Strings") + QByteArray("\x01\x06\x01"
                                                "a"
                                                "\x14\x02\x00\x00\x00\xC3\xA9"
                                                "\x00",
                                                12);
    s += shortStr("Items") + QByteArray("\x0E\x01") + shortStr("Value") + QByteArray("\x02\x05\x00\x00", 4);
    s += QByteArray("\x00", 1); // end of properties
    // The child record follows the root's property terminator: class, name, one property, then two
    // zero bytes closing Kid's properties and its empty child list.
    s += shortStr("TStreamLabel") + shortStr("Kid") + shortStr("Width") + QByteArray("\x02\xF9\x00\x00", 4);
    // This last zero byte closes Part7's child list.
    s += QByteArray("\x00", 1); // end of children

    TStreamPart part;
    BinaryToComponent(s, &part);
    EXPECT_EQ(part.Name(), "Part7");
    EXPECT_EQ(part.FWidth, 300);
    EXPECT_EQ(part.FBig, 1LL << 32);
    EXPECT_FALSE(part.FActive);
    EXPECT_EQ(part.FCaption, "It's");
    EXPECT_EQ(part.FShade, TShade::shLight);
    EXPECT_EQ(part.FEdges, TEdges({TEdge::edTop, TEdge::edRight}));
    EXPECT_EQ(part.FRatio, 1.5);
    EXPECT_EQ(part.FFont->FFamily, QString::fromUtf8("é\u044B"));
    EXPECT_EQ(part.FLines->Lines(), QStringList({"a", QString::fromUtf8("é")}));
    ASSERT_EQ(part.FItems->Count(), 1);
    EXPECT_EQ(part.Item(0)->FValue, 5);
    auto *kid = qobject_cast<TStreamLabel *>(part.FindComponent("Kid"));
    ASSERT_TRUE(kid);
    EXPECT_EQ(kid->FWidth, -7);
    // Loaded runs once for the root, and only after loading has finished.
    EXPECT_EQ(part.LoadedCount, 1);
    EXPECT_FALSE(part.WasLoadingWhenLoaded);

    // The same bytes create their root by class name; trailing bytes stay unread.
    TReader reader(s + "trailing");
    // The reader creates the root from the class name in the stream; unique_ptr owns and frees it.
    std::unique_ptr<TComponent> root(reader.ReadRootComponent());
    ASSERT_TRUE(qobject_cast<TStreamPart *>(root.get()));
    // The position stops right after the root's final terminator, so the appended bytes are left
    // unread.
    EXPECT_EQ(reader.Position(), s.size());
}

TEST(ComponentStream, IntegersUseTheSmallestTag)
{
    struct Case
    {
        qint64 value;
        TValueType tag;
        int size;
    };
    const Case cases[] = {
            {0, TValueType::vaInt8, 2},
            {-128, TValueType::vaInt8, 2},
            {127, TValueType::vaInt8, 2},
            {128, TValueType::vaInt16, 3},
            {-32768, TValueType::vaInt16, 3},
            {32767, TValueType::vaInt16, 3},
            {32768, TValueType::vaInt32, 5},
            {-2147483648LL, TValueType::vaInt32, 5},
            {2147483647, TValueType::vaInt32, 5},
            {2147483648LL, TValueType::vaInt64, 9},
            {std::numeric_limits<qint64>::min(), TValueType::vaInt64, 9},
    };
    for (const Case &c : cases) {
        TWriter w;
        w.WriteInteger(c.value);
        // One tag byte plus the payload: 128 no longer fits an Int8, so it takes the Int16 tag and
        // 3 bytes.
        ASSERT_EQ(w.Data().size(), c.size) << c.value;
        EXPECT_EQ(TValueType(w.Data().at(0)), c.tag) << c.value;
        TReader r(w.Data());
        EXPECT_EQ(r.ReadInt64(), c.value);
        // Through the text form and back to the same bytes.
        TWriter whole;
        whole.WriteSignature();
        whole.WriteStr("TStreamLabel");
        whole.WriteStr("");
        whole.WriteStr("Width");
        whole.WriteInteger(c.value);
        whole.WriteListEnd();
        whole.WriteListEnd();
        // Text and back yields identical bytes, so the text reader picks the same smallest tag
        // again.
        EXPECT_EQ(ObjectTextToBinary(ObjectBinaryToText(whole.Data())), whole.Data()) << c.value;
    }
}

TEST(ComponentStream, EveryKindRoundTripsThroughTextAndBinary)
{
    TStreamPart source;
    fillPart(source);
    const QByteArray binary = ComponentToBinary(&source);
    const QString text = ObjectBinaryToText(binary);
    // The text form is the exact reverse of the binary form.
    const QByteArray again = ObjectTextToBinary(text);
    // Finds the first differing byte, so a failure prints the bytes around it.
    qsizetype diff = 0;
    while (diff < binary.size() && diff < again.size() && binary.at(diff) == again.at(diff)) ++diff;
    EXPECT_EQ(again, binary) << "first difference at " << diff << ": "
                             << binary.mid(diff - 20, 40).toHex(' ').toStdString() << " / "
                             << again.mid(diff - 20, 40).toHex(' ').toStdString();
    EXPECT_FALSE(text.contains("Computed")) << "read-only properties cannot be read back";
    // Writing straight to text must give exactly the text that conversion from binary gives.
    EXPECT_EQ(ComponentToText(&source), text) << "written straight as text: the stream's text";

    TStreamPart target;
    TextToComponent(text, &target);
    expectSameParts(source, target);
    auto *child = qobject_cast<TStreamPart *>(target.FindComponent("Child"));
    ASSERT_TRUE(child) << "created through the class whitelist";
    EXPECT_EQ(child->FCaption, "inner");
    auto *grand = qobject_cast<TStreamLabel *>(child->FindComponent("Grand"));
    ASSERT_TRUE(grand);
    EXPECT_EQ(grand->FWidth, 7);
    // Loaded also runs for a component created during the read.
    EXPECT_EQ(child->LoadedCount, 1);
}

// One text writer writes component after component, each text the same as a writer of
// its own makes, also after a write that failed inside a child's list.
TEST(ComponentStream, OneTextWriterWritesComponentsInTurn)
{
    TStreamPart part;
    fillPart(part);
    TStreamLabel label, parent;
    label.SetName("Label1");
    label.FLines->SetText("one\r\ntwo\r\n");
    (new TStreamBroken(&parent))->SetName("Inner");
    TWriter writer(TWriter::TFormat::Text);
    EXPECT_EQ(ComponentToTextBytes(writer, &part), ComponentToTextBytes(&part));
    // The shared writer fails here; the next lines show its next texts still equal those of a
    // fresh writer.
    EXPECT_THROW(ComponentToTextBytes(writer, &parent), EWriteError);
    EXPECT_EQ(ComponentToTextBytes(writer, &label), ComponentToTextBytes(&label));
    EXPECT_EQ(ComponentToTextBytes(writer, &part), ComponentToTextBytes(&part));
}

TEST(ComponentStream, FloatsKeepTheirExactValue)
{
    // Includes values that text could easily lose: 16777217 is not a float, 5e-324 is the smallest
    // subnormal double, 1.7976931348623157e308 is the largest finite double, and infinity.
    const double values[] = {0.1,
                             1.0 / 3.0,
                             1e8,
                             16777217.0,
                             5e-324,
                             1e-5,
                             9.999999e-6,
                             -1e21,
                             -2.5e-310,
                             1.7976931348623157e308,
                             123456789012345678.0,
                             -0.0001,
                             std::numeric_limits<double>::infinity()};
    for (double v : values) {
        TStreamPart source, target;
        source.FRatio = v;
        source.FOpacity = float(v);
        source.FWhen = TDateTime(v);
        const QString text = ComponentToText(&source);
        // Direct text output must equal the text converted from the binary form for every value.
        EXPECT_EQ(text, ObjectBinaryToText(ComponentToBinary(&source))) << v;
        TextToComponent(text, &target);
        EXPECT_EQ(target.FRatio, v);
        EXPECT_EQ(target.FOpacity, float(v));
        EXPECT_EQ(target.FWhen.Value, v);
    }
    TStreamPart nan, target;
    // NaN is compared with isnan, since NaN never equals itself.
    nan.FRatio = std::nan("");
    EXPECT_EQ(ComponentToText(&nan), ObjectBinaryToText(ComponentToBinary(&nan)));
    TextToComponent(ComponentToText(&nan), &target);
    EXPECT_TRUE(std::isnan(target.FRatio));
}

TEST(ComponentStream, DefaultsAndReferencesAreLeftOut)
{
    TStreamPart part;
    part.SetName("P");
    const QString text = ComponentToText(&part);
    EXPECT_FALSE(text.contains("Width =")) << "equal to its declared default";
    EXPECT_FALSE(text.contains("Active =")) << "equal to its declared default";
    EXPECT_FALSE(text.contains("Shade ="));
    EXPECT_FALSE(text.contains("Tag ="));
    // Count has no declared default, so even zero is written.
    EXPECT_TRUE(text.contains("  Count = 0\n")) << "no declared default: always written";
    EXPECT_TRUE(text.contains("  Caption = ''\n")) << "strings are always written";
    EXPECT_TRUE(text.contains("  Lines.Strings = ()\n")) << "an empty list clears the list when read";
    EXPECT_TRUE(text.contains("  Items = <>\n"));
    EXPECT_FALSE(text.contains("Font.Weight")) << "the custom property has no data";

    // Reading a stream without a property leaves its value alone.
    TStreamPart target;
    // Width is missing from the text because 100 is its default, so the preset 55 stays after
    // reading.
    target.FWidth = 55;
    TextToComponent(text, &target);
    EXPECT_EQ(target.FWidth, 55);

    // A referenced component is neither written nor written into.
    TStreamLabel other;
    other.FCaption = "theirs";
    part.FBuddy = &other;
    EXPECT_FALSE(ComponentToText(&part).contains("Buddy"));
    target.FBuddy = &other;
    // A property path through a component reference is refused with a read error, and the
    // referenced component keeps its caption.
    EXPECT_THROW(TextToComponent("object P: TStreamPart\n  Buddy.Caption = 'mine'\nend", &target), EReadError);
    EXPECT_EQ(other.FCaption, "theirs");
}

TEST(ComponentStream, CustomPropertiesSeeTheMatchingAncestor)
{
    TStreamPart part, ancestor;
    fillPart(part);
    fillPart(ancestor);
    TWriter writer;
    // With an ancestor set, the children and items of the written part are paired with the
    // ancestor's: children by name, items by position.
    writer.SetAncestor(&ancestor);
    writer.WriteRootComponent(&part);
    EXPECT_EQ(part.SeenAncestor, &ancestor);
    EXPECT_EQ(part.findChild<TStreamPart *>("Child")->SeenAncestor, ancestor.findChild<TStreamPart *>("Child"));
    EXPECT_EQ(part.Item(1)->SeenAncestor, ancestor.Item(1));
    ComponentToBinary(&part);
    // A later write without an ancestor resets what DefineProperties sees to null.
    EXPECT_EQ(part.SeenAncestor, nullptr) << "written without an ancestor";
}

TEST(ComponentStream, TextNotationGolden)
{
    TStreamLabel label;
    label.SetName("Label1");
    label.FWidth = 300;
    label.FCaption = "It's";
    label.FEdges = {TEdge::edLeft, TEdge::edBottom};
    label.FLines->SetText("first\r\nsecond\r\n");
    auto *inner = new TStreamLabel(&label);
    inner->SetName("Label2");
    inner->FCaption = "a\r\nb";
    // Shows the canonical layout. The quote in It's is doubled, a CR LF becomes #13#10 with the
    // string split at that point, and Width is left out for Label2 because it equals its default
    // of 100. An empty set and an empty list are still written.
    EXPECT_EQ(ComponentToText(&label), "object Label1: TStreamLabel\n"
                                       "  Width = 300\n"
                                       "  Caption = 'It''s'\n"
                                       "  Edges = [edLeft, edBottom]\n"
                                       "  Lines.Strings = (\n"
                                       "    'first'\n"
                                       "    'second')\n"
                                       "  object Label2: TStreamLabel\n"
                                       "    Caption =\n"
                                       "      'a'#13#10 +\n"
                                       "      'b'\n"
                                       "    Edges = []\n"
                                       "    Lines.Strings = ()\n"
                                       "  end\n"
                                       "end\n");

    // Free-form text is read and written back in the canonical layout.
    const QString source = "\xEF\xBB\xBFinherited Form1 : TForm [2]\r\n"
                           "  Text = 'abc' + #65'd'#$42\r"
                           "  Long = '" +
                           QString(70, 'x') +
                           "'\n"
                           "  Data = { 00010203 04050607 08090A0B 0C0D0E0F 10111213 14151617 18191A1B 1C1D1E1F\n"
                           "           2021 }\n"
                           "  Coll = <item [3] Value = 1.5 end item Money = -12.3400c Day = 2.5d end>\n"
                           "  List = (1 'two' three [] (4.5s))\n"
                           "  Flag = True  Ptr = nil\n"
                           "  object TAnonymous end\n"
                           "end";
    // The canonical form joins string pieces and character codes (#65 and #$42), splits long
    // strings at 64 characters, prints binary data 32 bytes to a line, puts one item and one value
    // on each line, and normalises -12.3400c to -12.34c.
    const QString expected = "inherited Form1: TForm [2]\n"
                             "  Text = 'abcAdB'\n"
                             "  Long =\n"
                             "    '" +
                             QString(64, 'x') +
                             "' +\n"
                             "    'xxxxxx'\n"
                             "  Data = {\n"
                             "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
                             "    2021}\n"
                             "  Coll = <\n"
                             "    item [3]\n"
                             "      Value = 1.5\n"
                             "    end\n"
                             "    item\n"
                             "      Money = -12.34c\n"
                             "      Day = 2.5d\n"
                             "    end>\n"
                             "  List = (\n"
                             "    1\n"
                             "    'two'\n"
                             "    three\n"
                             "    []\n"
                             "    (\n"
                             "      4.5s))\n"
                             "  Flag = True\n"
                             "  Ptr = nil\n"
                             "  object TAnonymous\n"
                             "  end\n"
                             "end\n";
    EXPECT_EQ(ObjectBinaryToText(ObjectTextToBinary(QString::fromUtf8(source.toLatin1()))), expected);
}

TEST(ComponentStream, ControlTreeOfAWindowFormNestsAndUpdatesInPlace)
{
    TTestToolTip source;
    source.LabelHeader->SetText("Hello");
    source.Inner->SetText("deep");
    source.Inner->SetWidth(42);
    const QString formText = ComponentToText(source.Form);
    EXPECT_TRUE(formText.contains("  object layoutToolTip: TControl\n"
                                  "    StyleName = ''\n"
                                  "    Align = None\n"))
            << formText.toStdString();
    // A whole float is written with one decimal, as 42.0.
    EXPECT_TRUE(formText.contains("        Width = 42.0\n")) << "floats without noise digits";
    EXPECT_TRUE(formText.contains("\n      object labelInner: TTestTextControl\n")) << formText.toStdString();
    const QString tipText = ComponentToText(&source);
    // The tooltip's window is not written as a child of the tooltip.
    EXPECT_FALSE(tipText.contains("\n  object")) << "the tooltip's window is not its child\n" << tipText.toStdString();

    // An extra control in the text is created; existing ones are updated, not replaced.
    TTestToolTip target;
    // Kept so the test can show that reading updates the existing layout in place instead of
    // replacing it.
    TControl *existingLayout = target.Layout;
    QString withExtra = formText;
    withExtra.replace("      object labelInner: TTestTextControl\n",
                      "      object labelExtra: TTestTextControl\n        Text = 'new'\n      end\n"
                      "      object labelInner: TTestTextControl\n");
    TextToComponent(withExtra, target.Form);
    EXPECT_EQ(target.Layout, existingLayout);
    EXPECT_EQ(target.LabelHeader->Text(), "Hello");
    EXPECT_EQ(target.Inner->Text(), "deep");
    EXPECT_EQ(target.Inner->Width(), 42);
    auto *extra = qobject_cast<TTestTextControl *>(target.Form->FindComponent("labelExtra"));
    ASSERT_TRUE(extra);
    // The extra control takes its parent from its place in the text, which here is the panel.
    EXPECT_EQ(extra->ParentObject(), target.Panel);
    EXPECT_EQ(extra->Text(), "new");
}

TEST(ComponentStream, UnknownPropertiesFailOrAreSkippedOnRequest)
{
    const QString text = "object P: TStreamPart\n"
                         "  Caption = 'before'\n"
                         "  Nope = (1 2 (3))\n"
                         "  Font.Nope = 1\n"
                         "  Shade = shPurple\n"
                         "  Items = <item Nope = 'x' Value = 4 end>\n"
                         "  Count = 9\n"
                         "end\n";
    TStreamPart part;
    try {
        TextToComponent(text, &part);
        FAIL();
    } catch (const EReadError &e) {
        // A strict read stops at the first unknown property.
        EXPECT_EQ(e.Message(), "Property Nope does not exist");
    }

    QStringList errors;
    TReadOptions options;
    // Returning true tells the reader to skip the failing property and go on.
    options.OnError = [&](const QString &message) {
        errors << message;
        return true;
    };
    TStreamPart tolerant;
    TextToComponent(text, &tolerant, options);
    // The four skipped entries are Nope, Font.Nope, the unknown enum value shPurple, and the
    // item's Nope. Properties after each of them are still read.
    EXPECT_EQ(errors.size(), 4) << errors.join('|').toStdString();
    EXPECT_EQ(errors.value(1), "Property Font.Nope does not exist");
    EXPECT_EQ(tolerant.FCaption, "before");
    EXPECT_EQ(tolerant.FCount, 9);
    ASSERT_EQ(tolerant.FItems->Count(), 1);
    EXPECT_EQ(tolerant.Item(0)->FValue, 4);
}

TEST(ComponentStream, BadInputIsAReadError)
{
    const QByteArray valid = [] {
        TStreamPart p;
        fillPart(p);
        return ComponentToBinary(&p);
    }();
    // Every truncation of a valid stream is refused cleanly.
    for (qsizetype n = 0; n < valid.size(); ++n) {
        TStreamPart target;
        EXPECT_THROW(BinaryToComponent(valid.left(n), &target), EReadError) << n;
        EXPECT_THROW(ObjectBinaryToText(valid.left(n)), EReadError) << n;
    }

    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *message;
    };
    // head is 18 bytes: 4 for the signature, 12 for the class name and 2 for the name. Adding
    // shortStr("Caption") makes 26, the offset named in the invalid value type message.
    const QByteArray head = "TPF0" + shortStr("TStreamPart") + shortStr("P");
    const Case cases[] = {
            {"bad signature", "TPF1" + head.mid(4), "Invalid stream format: no component stream signature"},
            {"unknown class", head + QByteArray(1, 0) + shortStr("TNope") + shortStr("X") + QByteArray(3, 0),
             "Class TNope not found"},
            {"string longer than the input", head + shortStr("Caption") + QByteArray("\x0C\xFF\xFF\xFF\x7F", 5),
             nullptr},
            {"negative length", head + shortStr("Caption") + QByteArray("\x12\xFE\xFF\xFF\xFF", 5), nullptr},
            {"binary longer than the input", head + shortStr("Blob") + QByteArray("\x0A\x00\x00\x00\x40", 5), nullptr},
            {"invalid value type", head + shortStr("Caption") + QByteArray("\x16", 1),
             "Invalid value type 22 at offset 26"},
            {"list nested too deep", head + shortStr("Pairs") + QByteArray(300, '\x01') + QByteArray(302, 0),
             "Component stream nested deeper than 256 levels"},
            {"child of a component that writes none",
             head + QByteArray(1, 0) + shortStr("TStreamLeaf") + shortStr("Kid") + shortStr("Width") +
                     QByteArray("\x02\x01", 2) + QByteArray(1, 0) + shortStr("TStreamLabel") + shortStr("Grand") +
                     QByteArray(3, 0) + QByteArray(2, 0),
             "A TStreamLeaf cannot hold a TStreamLabel"},
            {"invalid child name",
             head + QByteArray(1, 0) + shortStr("TStreamLabel") + shortStr("no name") + QByteArray(3, 0),
             "'no name' is not a valid component name"},
    };
    for (const Case &c : cases) {
        TStreamPart target;
        try {
            BinaryToComponent(c.bytes, &target);
            ADD_FAILURE() << c.what;
        } catch (const EReadError &e) {
            if (c.message) {
                EXPECT_EQ(e.Message(), c.message) << c.what;
            }
        }
        // A failed read removes the components it created and clears the loading state.
        EXPECT_TRUE(target.GetChildren().isEmpty()) << c.what << ": created components are removed again";
        EXPECT_FALSE(target.IsLoading()) << c.what;
    }
    TStreamPart unknownClassTarget;
    // The same unknown-class input surfaces as an EClassNotFound.
    EXPECT_THROW(BinaryToComponent(cases[1].bytes, &unknownClassTarget), EClassNotFound);

    TReadOptions small;
    // A 16-byte limit is far below the size of the valid stream, so the input is refused by size
    // alone.
    small.Limits.MaxInputSize = 16;
    TStreamPart tooBigTarget;
    EXPECT_THROW(BinaryToComponent(valid, &tooBigTarget, small), EReadError);
}

TEST(ComponentStream, BadTextIsAReadErrorWithItsLine)
{
    struct Case
    {
        QString text;
        const char *message;
    };
    // Each message names the line where the fault was found, counted from 1.
    const Case cases[] = {
            {"object A: TStreamLabel\n  Caption = 'open\nend", "Line 2: unterminated string"},
            {"object A: TStreamLabel\n  Caption = 'x'\n", "Line 3: 'end' expected but end of text found"},
            {"object A: TStreamLabel\n  Width 3\nend", "Line 2: '=' expected but '3' found"},
            {"object A: TStreamLabel\n  Data = {0A1}\nend", "Line 2: odd number of hex digits in binary data"},
            {"object A: TStreamLabel\n  List = (Null)\nend", "Line 2: Null cannot stand in a list"},
            {"object A: TStreamLabel\nend\nextra", "Line 3: end of text expected but 'extra' found"},
            {"thing A: TStreamLabel end", "Line 1: 'object' expected but 'thing' found"},
            {"object A: TStreamLabel\n  Width = 99999999999999999999\nend",
             "Line 2: integer out of range: 99999999999999999999"},
            {"object A: TStreamLabel\n  Caption = #1114112\nend", "Line 2: invalid character code"},
            {"object A: TStreamLabel\n  Edges = [edLeft edTop]\nend", "Line 2: ',' expected but 'edTop' found"},
            {QString("object A: TStreamLabel\n  X = ") + QString(300, '(') + QString(300, ')') + "\nend",
             "Line 2: nested deeper than 256 levels"},
            {QString("object A: TX\n").repeated(300) + QString("end\n").repeated(300),
             "Line 256: nested deeper than 256 levels"},
            {QString("object A: TX\n").repeated(200000) + QString("end\n").repeated(200000),
             "Line 256: nested deeper than 256 levels"},
    };
    for (const Case &c : cases) {
        try {
            ObjectTextToBinary(c.text);
            ADD_FAILURE() << c.message;
        } catch (const EReadError &e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    TStreamLimits small;
    // The 26-character text exceeds the 10-character limit.
    small.MaxInputSize = 10;
    EXPECT_THROW(ObjectTextToBinary("object A: TStreamLabel end", small), EReadError);
}

// Inputs that once broke a reader: each must be read or refused with an exception.
// Files named valid-* must read through every path of their form.
TEST(ComponentStream, ReadsRegressionCorpus)
{
    const QDir dir(TestSupport::SourceDir() + "/engine/fixtures/component_streams");
    const QStringList files = dir.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = f.readAll();
        const bool valid = name.startsWith("valid-");
        // An exception is accepted unless the file is named valid-*. A crash or hang in any path
        // fails the whole test binary.
        auto attempt = [&](const char *path, const std::function<void()> &run) {
            try {
                run();
            } catch (const Exception &e) {
                EXPECT_FALSE(valid) << name.toStdString() << " " << path << ": " << e.what();
            }
        };
        // Binary inputs go through three paths: reading into a part, creating a root by class
        // name, and a text round trip.
        if (name.endsWith(".bin")) {
            attempt("read", [&] { BinaryToComponent(bytes, std::make_unique<TStreamPart>().get()); });
            // The unique_ptr frees the created root straight away, which exercises its destruction
            // too.
            attempt("read root", [&] { std::unique_ptr<TComponent>(TReader(bytes).ReadRootComponent()); });
            attempt("to text", [&] { ObjectTextToBinary(ObjectBinaryToText(bytes)); });
        } else {
            attempt("read text",
                    [&] { TextToComponent(QString::fromUtf8(bytes), std::make_unique<TStreamPart>().get()); });
        }
    }
}

#include "test_component_stream.moc"
