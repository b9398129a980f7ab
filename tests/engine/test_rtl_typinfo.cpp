/*
 * Tests published-property reflection on TAllKinds, a TComponent whose Q_PROPERTY list covers one
 * property per supported type. The tests list properties sorted with their kinds, convert values
 * to and from text, resolve dotted paths through owned components and sub-objects, and copy
 * properties between instances. TFruit is registered with Q_NAMESPACE and Q_ENUM_NS so its value
 * names reach the meta-object system, which is what text such as "pear" or "[None, Plum]" is
 * matched against. The moc include at the end of the file supplies the meta-object code for
 * TAllKinds.
 */
#include "rtl/Classes.h"
#include "rtl/Geometry.h"
#include "rtl/TypInfo.h"

#include <gtest/gtest.h>

namespace Fixture {
Q_NAMESPACE
enum class TFruit
{
    None,
    Apple,
    Pear,
    Plum
};
Q_ENUM_NS(TFruit)
} // namespace Fixture
using TFruit = Fixture::TFruit;
using TFruits = TSet<TFruit>;

// Fields are public so tests can set and read them directly. Bounds and Lines are read-only
// pointer properties created with this object as parent, so Qt deletes them with it.
class TAllKinds : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(qint64 Big MEMBER FBig)
    Q_PROPERTY(float Ratio MEMBER FRatio)
    Q_PROPERTY(double Precise MEMBER FPrecise)
    Q_PROPERTY(bool Enabled MEMBER FEnabled)
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(QChar Letter MEMBER FLetter)
    Q_PROPERTY(TFruit Fruit MEMBER FFruit)
    Q_PROPERTY(TFruits Basket MEMBER FBasket)
    Q_PROPERTY(TAlphaColor Color MEMBER FColor)
    Q_PROPERTY(TDateTime When MEMBER FWhen)
    Q_PROPERTY(TBounds *Bounds READ Bounds)
    Q_PROPERTY(TStrings *Lines READ Lines)
public:
    using TComponent::TComponent;
    TBounds *Bounds() const { return FBounds; }
    TStrings *Lines() const { return FLines; }
    int FCount = 0;
    qint64 FBig = 0;
    float FRatio = 0;
    double FPrecise = 0;
    bool FEnabled = false;
    QString FCaption;
    QChar FLetter;
    TFruit FFruit = TFruit::None;
    TFruits FBasket;
    TAlphaColor FColor;
    TDateTime FWhen;
    TBounds *FBounds = new TBounds(this);
    TStrings *FLines = new TStringList(this);
};

TEST(TypInfo, ListsPublishedPropertiesSortedWithKinds)
{
    TAllKinds o;
    QStringList names;
    // The list includes Name and Tag inherited from TComponent but not QObject's objectName, and
    // it comes sorted by name.
    for (const TPropInfo &p : GetPropList(&o)) names << p.Name;
    EXPECT_EQ(names, QStringList({"Basket", "Big", "Bounds", "Caption", "Color", "Count", "Enabled", "Fruit", "Letter",
                                  "Lines", "Name", "Precise", "Ratio", "Tag", "When"}));

    struct Case
    {
        const char *name;
        TTypeKind kind;
    };
    // bool reports tkEnumeration, and both TAlphaColor and TDateTime report plain kinds
    // (tkInteger, tkFloat). Only the IsColor and IsDateTime flags checked below set them apart.
    const Case cases[] = {
            {"Count", TTypeKind::tkInteger}, {"Big", TTypeKind::tkInt64},           {"Tag", TTypeKind::tkInt64},
            {"Ratio", TTypeKind::tkFloat},   {"Enabled", TTypeKind::tkEnumeration}, {"Caption", TTypeKind::tkUString},
            {"Letter", TTypeKind::tkWChar},  {"Fruit", TTypeKind::tkEnumeration},   {"Basket", TTypeKind::tkSet},
            {"Color", TTypeKind::tkInteger}, {"When", TTypeKind::tkFloat},          {"Bounds", TTypeKind::tkClass},
    };
    for (const Case &c : cases) {
        // Names are lowercased to show that lookup ignores case.
        auto p = GetPropInfo(&o, QString(c.name).toLower());
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->Kind, c.kind) << c.name;
    }
    EXPECT_TRUE(GetPropInfo(&o, "Color")->IsColor);
    EXPECT_TRUE(GetPropInfo(&o, "When")->IsDateTime);
    EXPECT_EQ(GetPropInfo(&o, "Ratio")->FloatType, TFloatType::ftSingle);
    EXPECT_FALSE(GetPropInfo(&o, "objectName"));
    EXPECT_EQ(GetPropList(&o, tkStrings()).size(), 2); // Caption, Name
    EXPECT_EQ(TypeKindName(TTypeKind::tkUString), "tkUString");
}

TEST(TypInfo, TextConversionRoundTrips)
{
    TAllKinds o;
    struct Case
    {
        const char *name;
        const char *text;
        const char *back;
    };
    // Each text is set, then read back. A QChar keeps only the first character ("xyz" gives "x").
    // Booleans and enum names are matched without case but written in their declared case. Sets
    // are written without spaces, and "$" hex is accepted for integers.
    const Case cases[] = {
            {"Count", "-5", "-5"},
            {"Count", "$0000000A", "10"},
            {"Big", "-1", "-1"},
            {"Ratio", "0.5", "0.5"},
            {"Precise", "1.25", "1.25"},
            {"Enabled", "true", "True"},
            {"Caption", " a b ", " a b "},
            {"Letter", "xyz", "x"},
            {"Fruit", "pear", "Pear"},
            {"Basket", "[]", "[]"},
            {"Basket", "[None, Plum]", "[None,Plum]"},
            {"Color", "-1", "-1"},
    };
    for (const Case &c : cases) {
        auto p = GetPropInfo(&o, c.name);
        SetPropText(&o, *p, c.text);
        EXPECT_EQ(GetPropText(&o, *p), QString(c.back)) << c.name << " " << c.text;
    }
    // "-1" on the color property stores the full 32-bit pattern 0xFFFFFFFF.
    EXPECT_EQ(o.FColor.Value, 0xFFFFFFFFu);
    EXPECT_TRUE(o.FBasket.Contains(TFruit::None));
    // Unknown enum or set names raise EPropertyError, while unparsable numbers raise
    // EConvertError.
    EXPECT_THROW(SetPropText(&o, *GetPropInfo(&o, "Fruit"), "Banana"), EPropertyError);
    EXPECT_THROW(SetPropText(&o, *GetPropInfo(&o, "Basket"), "[Apple,Banana]"), EPropertyError);
    EXPECT_THROW(SetPropText(&o, *GetPropInfo(&o, "Count"), "1.5"), EConvertError);
    EXPECT_THROW(SetPropText(&o, *GetPropInfo(&o, "Ratio"), "x"), EConvertError);
}

TEST(TypInfo, PathsReachSubObjectsCollectionsAndOwnedComponents)
{
    TAllKinds root;
    auto *child = new TAllKinds(&root);
    child->SetName("Child");
    // The path first finds the owned component named Child, then its Bounds sub-object. Instance
    // is the object that holds the final property, and Prop is that property.
    auto path = ResolvePropPath(&root, "Child.Bounds.Right");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->Instance, child->Bounds());
    EXPECT_EQ(path->Prop.Name, "Right");
    EXPECT_FALSE(ResolvePropPath(&root, "Nobody.Caption"));
    EXPECT_FALSE(ResolvePropPath(&root, "Bounds.Missing"));
}

TEST(TypInfo, CopyAssignsObjectsAndCopiesValues)
{
    TAllKinds a, b;
    a.FCount = 7;
    a.FFruit = TFruit::Plum;
    a.FBasket = {TFruit::Apple};
    a.Bounds()->SetRect(QRectF(1, 2, 3, 4));
    a.Lines()->SetText("x\r\ny");
    TBounds *kept = b.Bounds();
    // The predicate marks properties to leave out: only Name returns true, and every other
    // property is copied, so b keeps its own name.
    CopyPublishedProperties(&a, &b, [](const QString &n) { return n == "Name"; });
    EXPECT_EQ(b.FCount, 7);
    EXPECT_EQ(b.FFruit, TFruit::Plum);
    EXPECT_EQ(b.FBasket, TFruits{TFruit::Apple});
    EXPECT_EQ(b.Bounds(), kept); // assigned into, never replaced
    EXPECT_EQ(b.Bounds()->Right(), 4.0f);
    // The two-line text on a reaches b's own list as two entries.
    EXPECT_EQ(b.Lines()->Count(), 2);
}

#include "test_rtl_typinfo.moc"
