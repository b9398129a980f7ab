// The published-property XML serializer: every encoding both ways, its errors, the
// object shapes (string lists, collections, bitmaps), and texts the XML layer would
// otherwise lose.
#include "TestSupport.h"
#include "TestToolTip.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraXMLSerialize.h"

#include <gtest/gtest.h>

#include <QFile>

namespace Fixture {
Q_NAMESPACE
enum class TEdge
{
    Top,
    Left,
    Right,
    Bottom
};
Q_ENUM_NS(TEdge)
} // namespace Fixture
using TEdge = Fixture::TEdge;
using TEdgeSet = TSet<TEdge>;

class TEveryKind : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Number MEMBER FNumber)
    Q_PROPERTY(qint64 Big MEMBER FBig)
    Q_PROPERTY(float Single MEMBER FSingle)
    Q_PROPERTY(double Real MEMBER FReal)
    Q_PROPERTY(bool Flag MEMBER FFlag)
    Q_PROPERTY(QString Text MEMBER FText)
    Q_PROPERTY(QChar Letter MEMBER FLetter)
    Q_PROPERTY(TEdge Side MEMBER FSide)
    Q_PROPERTY(TEdgeSet Sides MEMBER FSides)
    Q_PROPERTY(TAlphaColor Color MEMBER FColor)
    Q_PROPERTY(TDateTime When MEMBER FWhen)
    Q_PROPERTY(TStrings *Lines READ Lines)
public:
    using TComponent::TComponent;
    TStrings *Lines() const { return FLines; }
    int FNumber = 0;
    qint64 FBig = 0;
    float FSingle = 0;
    double FReal = 0;
    bool FFlag = false;
    QString FText;
    QChar FLetter = 'a';
    TEdge FSide = TEdge::Top;
    TEdgeSet FSides;
    TAlphaColor FColor;
    TDateTime FWhen;
    TStrings *FLines = new TStringList(this);
};

class TNothingPublished : public TPersistent
{
    Q_OBJECT
public:
    using TPersistent::TPersistent;
};

class THolder : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TNothingPublished *Empty READ Empty)
    Q_PROPERTY(TStrings *Lines READ Lines)
public:
    using TComponent::TComponent;
    TNothingPublished *Empty() const { return FEmpty; }
    TStrings *Lines() const { return FLines; }
    TNothingPublished *FEmpty = new TNothingPublished(this);
    TStrings *FLines = new TStringList(this);
};

namespace {
// Appends a Root element to doc, writes every published property of obj under it, and returns it.
// Each call appends a fresh Root, so callers pass an empty document each time. With noSkip true,
// inherited names such as Name and Tag are written too, which a default write leaves out.
QDomElement writeOne(QObject *obj, QDomDocument &doc, bool noSkip = false)
{
    QDomElement root = doc.createElement("Root");
    doc.appendChild(root);
    TqvVeltoraXMLSerializer s(doc);
    s.NoSkipProperties = noSkip;
    s.WriteInstance(obj, root);
    return root;
}

// Returns the text of the named child of the first Properties element. A missing Properties or
// child yields a null QDomElement, whose text is empty, so an absent property reads as "".
QString propText(const QDomElement &root, const QString &name)
{
    return root.firstChildElement("Properties").firstChildElement(name).text();
}

// Writes obj, reparses the text (as a file would be), reads into target.
void roundTrip(QObject *obj, QObject *target)
{
    // The text is serialised with an indent of 2 and parsed again, so values pass through the same
    // whitespace handling a saved file gets. The texts test relies on this.
    QDomDocument doc;
    writeOne(obj, doc);
    QDomDocument back;
    // ASSERT_TRUE in a void helper only returns from the helper, so the calling test continues
    // after a parse failure.
    ASSERT_TRUE(back.setContent(doc.toString(2)));
    TqvVeltoraXMLSerializer(back).ReadInstance(target, back.documentElement());
}

// Reads one property from an element text.
void readText(QObject *obj, const QString &name, const QString &text)
{
    // Builds Root/Properties/<name>text</name> by hand. Read-side parsing of any text, including
    // invalid ones, can then be checked without writing first.
    QDomDocument doc;
    QDomElement root = doc.createElement("Root");
    doc.appendChild(root);
    QDomElement props = doc.createElement("Properties");
    root.appendChild(props);
    QDomElement e = doc.createElement(name);
    e.appendChild(doc.createTextNode(text));
    props.appendChild(e);
    TqvVeltoraXMLSerializer(doc).ReadInstance(obj, root);
}
} // namespace

// Besides each value's text, this checks that property elements come out in alphabetical order.
TEST(XmlSerializer, WritesEveryKindInItsNotationSortedWithoutSkippedNames)
{
    TEveryKind o;
    o.SetName("Sample");
    // Both integers are written as unsigned hex of their two's-complement bits: -1 gives $FFFFFFFF
    // at 32 bits and $FFFFFFFFFFFFFFFF at 64.
    o.FNumber = -1;
    o.FBig = -1;
    // 0.3f is not exact in binary. Widened to double and printed to 15 significant digits it
    // becomes 0.300000011920929, which the cases below expect.
    o.FSingle = 0.3f;
    o.FReal = 2.5;
    o.FFlag = true;
    o.FText = "hello";
    o.FLetter = 'Z';
    o.FSide = TEdge::Right;
    o.FSides = {TEdge::Top, TEdge::Left, TEdge::Right};
    o.FColor = 0xFFA3EAFF;
    // The fraction .5 of a day is noon, which is why When ends in T12:00:00.000.
    o.FWhen = TDateTime(45352.5); // 2024-03-01 12:00
    // SetText splits on the CRLF, so the list holds two lines: Count is 2 and l1 holds "two".
    o.Lines()->SetText("one\r\ntwo");
    QDomDocument doc;
    QDomElement root = writeOne(&o, doc);

    QStringList names;
    // Tag names are collected in document order, so the comparison below checks the sort order. It
    // also checks that Name and Tag are absent in the default mode.
    for (QDomElement e = root.firstChildElement("Properties").firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        names << e.tagName();
    EXPECT_EQ(names, QStringList({"Big", "Color", "Flag", "Letter", "Lines", "Number", "Real", "Side", "Sides",
                                  "Single", "Text", "When"}));
    struct Case
    {
        const char *name, *text;
    };
    const Case cases[] = {
            {"Number", "$FFFFFFFF"},
            {"Big", "$FFFFFFFFFFFFFFFF"},
            {"Single", "0.300000011920929"},
            {"Real", "2.5"},
            {"Flag", "1"},
            {"Text", "hello"},
            {"Letter", "Z"},
            {"Side", "Right"},
            {"Sides", "[Top,Left,Right]"},
            {"Color", "$FFA3EAFF"},
            {"When", "2024-03-01T12:00:00.000"},
    };
    // Streaming c.name labels any failing case with its property.
    for (const Case &c : cases) EXPECT_EQ(propText(root, c.name), c.text) << c.name;

    const QDomElement lines = root.firstChildElement("Properties").firstChildElement("Lines");
    EXPECT_EQ(lines.attribute("Type"), "TStringList");
    EXPECT_EQ(lines.attribute("Count"), "2");
    EXPECT_EQ(lines.firstChildElement("l1").text(), "two");
    // A string list writes a Type and a Count attribute and l0, l1, … children, but no nested
    // Properties element.
    EXPECT_TRUE(lines.firstChildElement("Properties").isNull());

    QDomDocument all;
    // A second write into its own document with NoSkipProperties on.
    QDomElement allRoot = writeOne(&o, all, true);
    EXPECT_EQ(propText(allRoot, "Name"), "Sample");
    // Tag is written with 16 hex digits, the 64-bit width, even when it is zero.
    EXPECT_EQ(propText(allRoot, "Tag"), "$0000000000000000");
}

TEST(XmlSerializer, ReadsBackEveryKind)
{
    // The target back starts with a non-empty text and a non-empty set. The empty values read
    // later must therefore overwrite them, not merely match the defaults.
    TEveryKind o, back;
    o.FNumber = 10;
    o.FBig = -1;
    o.FSingle = 0.3f;
    o.FReal = -1.5e-7;
    o.FFlag = true;
    o.FText = "";
    o.FLetter = 'q';
    o.FSide = TEdge::Bottom;
    o.FSides = {};
    o.FColor = 0x80112233;
    // 0.75 is a time-only value on day zero, checking that a datetime without a date part reads
    // back exactly.
    o.FWhen = TDateTime(0.75);
    back.FText = "not empty";
    back.FSides = {TEdge::Left};
    roundTrip(&o, &back);
    EXPECT_EQ(back.FNumber, 10);
    EXPECT_EQ(back.FBig, -1);
    // An exact float comparison holds because the 15-digit text parses back to the same float.
    EXPECT_EQ(back.FSingle, 0.3f);
    EXPECT_DOUBLE_EQ(back.FReal, -1.5e-7);
    EXPECT_TRUE(back.FFlag);
    EXPECT_EQ(back.FText, "");
    EXPECT_EQ(back.FLetter, QChar('q'));
    EXPECT_EQ(back.FSide, TEdge::Bottom);
    EXPECT_TRUE(back.FSides.IsEmpty());
    // Compared as unsigned so the set high bit of the 0x80 alpha survives the check.
    EXPECT_EQ(back.FColor.Value, 0x80112233u);
    EXPECT_DOUBLE_EQ(back.FWhen.Value, 0.75);
}

TEST(XmlSerializer, ReadAcceptsTheDocumentedAlternativesAndRejectsTheRest)
{
    TEveryKind o;
    // Plain decimal is accepted as well as the $-hex notation the writer produces.
    readText(&o, "Number", "12");
    EXPECT_EQ(o.FNumber, 12);
    // Lowercase true and false are accepted, while TRUE is rejected below, so the boolean check is
    // case-sensitive.
    readText(&o, "Flag", "true");
    EXPECT_TRUE(o.FFlag);
    readText(&o, "Flag", "false");
    EXPECT_FALSE(o.FFlag);
    // An unparseable real raises nothing. The field ends at 0.0, which is also its starting value,
    // so this does not tell a reset from no change.
    readText(&o, "Real", "not a number");
    EXPECT_EQ(o.FReal, 0.0);
    // An empty text leaves the letter at its default 'a'.
    readText(&o, "Letter", "");
    EXPECT_EQ(o.FLetter, QChar('a'));

    struct Case
    {
        const char *name, *text, *message;
    };
    const Case errors[] = {
            {"Number", "1.5", "Invalid integer value (1.5)."},
            {"Flag", "TRUE", "Invalid boolean value (TRUE)."},
            {"Big", "x1y", "Invalid int64 value (x1y)."},
            {"When", "2024-13-45", "Error in datetime property When"},
    };
    // Each case must throw EqvIntroXMLSerializer with exactly this message. ADD_FAILURE runs only
    // when nothing is thrown; any other exception type escapes and fails the test.
    for (const Case &c : errors) {
        try {
            readText(&o, c.name, c.text);
            ADD_FAILURE() << c.name;
        } catch (const EqvIntroXMLSerializer &e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    // Unknown enumerator names, alone or inside a set, raise EPropertyError, not the serializer's
    // own error type.
    EXPECT_THROW(readText(&o, "Side", "Diagonal"), EPropertyError);
    EXPECT_THROW(readText(&o, "Sides", "[Top,Middle]"), EPropertyError);
}

TEST(XmlSerializer, TextsSurviveWhateverTheyHold)
{
    // Each entry is something plain element text could lose or reject on the way through XML: only
    // whitespace, control characters, a lone surrogate, markup characters, a CDATA terminator, or
    // leading and trailing spaces.
    const QString texts[] = {
            "   ",
            "\t\r\n",
            QString("a") + QChar(1) + "b" + QChar(0xB),
            "back\\slash \\u0041",
            "line\r\nbreak",
            " padded ",
            QString(QChar(0xD800)) + "x",
            "<tag> & \"quotes\"",
            "]]>",
            QString(QChar(0x1F)),
            // White space beyond ASCII only: no-break, ideographic and em spaces, with a CR.
            QString(QChar(0xA0)),
            QString(QChar(0x3000)) + QChar(0x2003),
            QString(QChar(0xA0)) + "\r\n",
    };
    for (const QString &text : texts) {
        // Fresh objects for every text, so a value left from the previous text cannot hide a loss.
        TEveryKind o, back;
        o.FText = text;
        // The same text also goes in as a single list line. The Count check below proves a line
        // holding CRLF is not split into several lines on reading.
        o.Lines()->Add(text);
        roundTrip(&o, &back);
        EXPECT_EQ(back.FText, text) << text.toStdString();
        // ASSERT, so Strings(0) is never read from an empty list.
        ASSERT_EQ(back.Lines()->Count(), 1);
        EXPECT_EQ(back.Lines()->Strings(0), text);
    }
}

TEST(XmlSerializer, StringListsTakeLinesUpToTheFirstGap)
{
    THolder h;
    // The old line proves that reading replaces the list rather than appending to it.
    h.Lines()->Add("old");
    QDomDocument doc;
    // Count="9" does not decide the length. Reading takes l0 and l1, skips the unrelated <x>, and
    // stops at the missing l2, so l3 is dropped and the result is a, b.
    ASSERT_TRUE(doc.setContent(QString("<Root><Properties><Lines Type=\"TStringList\" Count=\"9\">"
                                       "<l0>a</l0><x>skip</x><l1>b</l1><l3>d</l3></Lines></Properties></Root>")));
    TqvVeltoraXMLSerializer(doc).ReadInstance(&h, doc.documentElement());
    EXPECT_EQ(h.Lines()->Lines(), QStringList({"a", "b"}));
}

TEST(XmlSerializer, ObjectWithoutPublishedPropertiesWritesOnlyItsElement)
{
    THolder h;
    QDomDocument doc;
    QDomElement root = writeOne(&h, doc);
    const QDomElement empty = root.firstChildElement("Properties").firstChildElement("Empty");
    EXPECT_EQ(empty.attribute("Type"), "TNothingPublished");
    // No children at all: not even an empty Properties element is written for an object with
    // nothing published.
    EXPECT_FALSE(empty.hasChildNodes());
}

TEST(XmlSerializer, CollectionsAndBitmapsBecomeExactlyWhatWasSaved)
{
    RegisterTestToolTipKinds();
    TTestToolTip src, dst;
    auto *item = static_cast<TTestCollectionItem *>(src.Items()->Add());
    item->FCaption = "only";
    item->FValue = 5;
    QImage img(4, 3, QImage::Format_ARGB32);
    img.fill(Qt::blue);
    src.Picture()->SetImage(img);
    src.Icons()->Add()->SetScale(2);

    // dst holds three items before reading, one of which the source replaces.
    for (int i = 0; i < 3; ++i) dst.Items()->Add();
    roundTrip(&src, &dst);
    ASSERT_EQ(dst.Items()->Count(), 1); // fewer items replace the defaults
    EXPECT_EQ(static_cast<TTestCollectionItem *>(dst.Items()->Items(0))->FCaption, "only");
    // A width of 4, from the 4x3 image, shows the bitmap data was decoded on reading.
    EXPECT_EQ(dst.Picture()->Width(), 4);
    ASSERT_EQ(dst.Icons()->Count(), 1);
    EXPECT_EQ(dst.Icons()->Items(0)->Scale(), 2.0f);

    // An empty collection that is present empties the target too; a bitmap without data
    // (12 bytes or less) leaves the target's picture as it was.
    TTestToolTip empty;
    QDomDocument doc;
    QDomElement root = writeOne(&empty, doc);
    const QDomElement picture = root.firstChildElement("Properties").firstChildElement("Picture");
    // An empty picture writes Base64DataCount 0 and no b64_ chunk.
    EXPECT_EQ(picture.attribute("Base64DataCount"), "0");
    EXPECT_TRUE(picture.firstChildElement("b64_0").isNull());
    const QDomElement items = root.firstChildElement("Properties").firstChildElement("Items");
    // The empty collection still writes its Items element, but with no o_0 child.
    EXPECT_TRUE(items.firstChildElement("o_0").isNull());
    // dst still holds the 4-wide picture from the first round trip. The empty picture keeps it,
    // while the present but empty Items and Icons clear the collections.
    roundTrip(&empty, &dst);
    EXPECT_EQ(dst.Items()->Count(), 0);
    EXPECT_EQ(dst.Picture()->Width(), 4);
    EXPECT_EQ(dst.Icons()->Count(), 0);
}

TEST(XmlSerializer, ReadingAnEmptyCollectionAddsFromIndexZero)
{
    TTestToolTip tip;
    QDomDocument doc;
    // The single item carries only Value, so the reader must create the item at index 0 and set
    // Value on it, leaving Caption as constructed.
    ASSERT_TRUE(doc.setContent(QString("<R><Properties><Items Type=\"TCollection\"><o_0><Properties><Value>$00000007"
                                       "</Value></Properties></o_0></Items></Properties></R>")));
    TqvVeltoraXMLSerializer(doc).ReadInstance(&tip, doc.documentElement());
    ASSERT_EQ(tip.Items()->Count(), 1);
    EXPECT_EQ(static_cast<TTestCollectionItem *>(tip.Items()->Items(0))->FValue, 7);
}

namespace {
// Collects the warnings written while it lives.
struct WarningCatcher
{
    // A function-local static so the captureless lambda below can reach it. A lambda with captures
    // would not convert to the plain function pointer that QtMessageHandler is.
    static QStringList &caught()
    {
        static QStringList list;
        return list;
    }
    // The handler that was active before, put back by the destructor, so catchers must be
    // destroyed in reverse order of creation.
    QtMessageHandler previous;
    WarningCatcher()
    {
        // Cleared on construction so each catcher sees only the warnings from its own lifetime.
        caught().clear();
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            // Only warnings are kept. Other message types are dropped, not forwarded to the
            // previous handler.
            if (type == QtWarningMsg) caught() << text;
        });
    }
    ~WarningCatcher() { qInstallMessageHandler(previous); }
};
} // namespace

TEST(XmlSerializer, DamagedPicturesLoadEmptyWithAWarningAndTheRestLoads)
{
    RegisterTestToolTipKinds();
    QImage img(4, 3, QImage::Format_ARGB32);
    img.fill(Qt::blue);
    // emptied marks the cases that must produce exactly one warning. The short-data case must load
    // silently.
    const struct
    {
        const char *what, *property, *data;
        bool emptied;
    } cases[] = {
            {"not Base64", "Picture", "!!not base64!!", true},
            {"not an image", "Picture", "AAAAAAAAAAAAAAAAAAAA", true},
            {"short data", "Picture", "iVBORw0KGgo=", false},
            {"a broken multi-resolution stream", "Icons", "VkxNUkIB/////w==", true},
    };
    for (const auto &c : cases) {
        // Picture is a TBitmap and Icons a TFixedMultiResBitmap. The Type attribute has to match
        // the property being damaged.
        const QString type = QString(c.property) == "Picture" ? "TBitmap" : "TFixedMultiResBitmap";
        // Two elements: the damaged one first and an intact one after it. Loading must go past the
        // bad data and still create the second element with its Header.
        const QString xml =
                QString("<Veltora_Project><Elements>"
                        "<IntroElement Type=\"Test Kind\" Name=\"Damaged\"><Properties><Header>first</Header>"
                        "<%1 Type=\"%2\" Base64DataCount=\"1\"><b64_0>%3</b64_0></%1></Properties></IntroElement>"
                        "<IntroElement Type=\"Test Kind\" Name=\"Intact\"><Properties><Header>second</Header>"
                        "</Properties></IntroElement></Elements></Veltora_Project>")
                        .arg(c.property, type, c.data);
        // A new temporary folder per case, so no file from an earlier case is read.
        const QString path = TestSupport::NewTempDir() + "/damaged.vlproj";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml.toUtf8());
        // Closing flushes the bytes before the project opens the file.
        f.close();
        TVeltoraDesignProject project;
        // Created after the project and just before loading, so only warnings from the load are
        // counted. Being inside the loop, each case starts with an empty list.
        WarningCatcher warnings;
        ASSERT_NO_THROW(project.LoadFromXMLFile(path, false, false)) << c.what;
        ASSERT_EQ(project.GetTipsCount(), 2) << c.what;
        auto *damaged = static_cast<TTestToolTip *>(project.GetTips(0));
        EXPECT_EQ(damaged->Header(), "first") << c.what;
        EXPECT_EQ(static_cast<TTestToolTip *>(project.GetTips(1))->Header(), "second") << c.what;
        // In every case both the picture and the icon collection end empty, including the
        // short-data case, which warns about nothing.
        EXPECT_TRUE(damaged->Picture()->IsEmpty()) << c.what;
        EXPECT_EQ(damaged->Icons()->Count(), 0) << c.what;
        if (c.emptied) {
            ASSERT_EQ(WarningCatcher::caught().size(), 1) << c.what;
            // The warning must quote the property name and the element name "Damaged", so a user
            // can find the bad entry.
            EXPECT_TRUE(WarningCatcher::caught().first().contains(QString("\"%1\"").arg(c.property))) << c.what;
            EXPECT_TRUE(WarningCatcher::caught().first().contains("\"Damaged\"")) << c.what;
        } else {
            EXPECT_TRUE(WarningCatcher::caught().isEmpty()) << c.what;
        }
    }

    // Over a picture that is there: short data keeps it, damaged data empties it.
    TTestToolTip tip;
    // The tip starts with the 4x3 picture, so what happens to existing data can be seen.
    tip.Picture()->SetImage(img);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QString("<R><Properties><Picture Type=\"TBitmap\" Base64DataCount=\"1\">"
                                       "<b64_0>iVBORw0KGgo=</b64_0></Picture></Properties></R>")));
    TqvVeltoraXMLSerializer(doc).ReadInstance(&tip, doc.documentElement());
    // Short data leaves the existing picture untouched: the width stays 4.
    EXPECT_EQ(tip.Picture()->Width(), 4);
    ASSERT_TRUE(doc.setContent(QString("<R><Properties><Picture Type=\"TBitmap\" Base64DataCount=\"1\">"
                                       "<b64_0>AAAAAAAAAAAAAAAAAAAA</b64_0></Picture></Properties></R>")));
    // Swallows the warning expected from the damaged data below.
    WarningCatcher warnings;
    TqvVeltoraXMLSerializer(doc).ReadInstance(&tip, doc.documentElement());
    EXPECT_TRUE(tip.Picture()->IsEmpty());
}

TEST(XmlSerializer, TooltipElementStoresWindowControlsByNameAndHonoursSkipLists)
{
    RegisterTestToolTipKinds();
    TComponent owner;
    auto *tip = new TTestToolTip(&owner);
    tip->SetName("Tip1");
    tip->LabelHeader->SetText("Header text");
    tip->LabelDescription->SetText("Described");
    tip->Inner->SetWidth(33);
    QDomDocument doc;
    QDomElement parent = doc.createElement("Elements");
    doc.appendChild(parent);
    TqvVeltoraXMLSerializer s(doc);
    // Writes the IntroElement with the kind name in Type and the component name in Name. Its
    // window controls go under TopLevelContainer/Controls, keyed by control name.
    s.WriteTopLevelElement(tip, parent);

    const QDomElement e = parent.firstChildElement("IntroElement");
    EXPECT_EQ(e.attribute("Type"), "Test Kind");
    EXPECT_EQ(e.attribute("Name"), "Tip1");
    const QDomElement top = e.firstChildElement("TopLevelContainer");
    EXPECT_EQ(top.attribute("Type"), "TControl");
    EXPECT_EQ(top.attribute("Name"), "layoutToolTip");
    const QDomElement controls = top.firstChildElement("Controls");
    const QDomElement header = controls.firstChildElement("labelHeader");
    EXPECT_EQ(header.attribute("NodeType"), "sub-control");
    EXPECT_EQ(header.attribute("Type"), "TTestTextControl");
    EXPECT_TRUE(header.firstChildElement("Properties").firstChildElement("Text").isNull()); // skipped property
    EXPECT_EQ(controls.firstChildElement("labelDescription")
                      .firstChildElement("Properties")
                      .firstChildElement("Text")
                      .text(),
              "Described");
    // This control is not written at all, not even as an empty element.
    EXPECT_TRUE(controls.firstChildElement("selectionActiveControl").isNull());
    // A nested panel writes its own controls under a Controls element of its own.
    EXPECT_FALSE(controls.firstChildElement("panelInner")
                         .firstChildElement("Controls")
                         .firstChildElement("labelInner")
                         .isNull());

    // Reading updates the controls that exist; the skipped text is not set either.
    QDomElement ih = controls.firstChildElement("labelHeader");
    // A Text element is added by hand to labelHeader's properties, to show that the read side
    // skips that property too.
    QDomElement props = ih.firstChildElement("Properties");
    QDomElement text = doc.createElement("Text");
    text.appendChild(doc.createTextNode("from file"));
    props.appendChild(text);
    TComponent owner2;
    auto *back = new TTestToolTip(&owner2);
    // Read into a fresh tooltip under another owner, so every value seen comes from the element.
    TqvVeltoraXMLSerializer(doc).ReadTopLevelElement(back, e);
    EXPECT_EQ(back->Name(), "Tip1");
    EXPECT_EQ(back->LabelHeader->Text(), "Header text"); // from the tooltip's own Header, not the control
    EXPECT_EQ(back->LabelDescription->Text(), "Described");
    // The inner panel's width comes back as the float 33.
    EXPECT_EQ(back->Inner->Width(), 33.0f);
}

#include "test_xml_serializer.moc"
