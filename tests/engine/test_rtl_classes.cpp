#include "rtl/Classes.h"
#include "rtl/Graphics.h"

#include <gtest/gtest.h>

TEST(Classes, ComponentNamesAreValidAndUniquePerOwner)
{
    TComponent owner;
    auto *a = new TComponent(&owner);
    auto *b = new TComponent(&owner);
    a->SetName("Tip1");
    EXPECT_THROW(b->SetName("tip1"), EComponentError);
    EXPECT_THROW(b->SetName("1abc"), EComponentError);
    EXPECT_THROW(b->SetName("a b"), EComponentError);
    b->SetName("Tip2");
    EXPECT_EQ(owner.FindComponent("TIP2"), b);
    EXPECT_EQ(owner.ComponentCount(), 2);
    TComponent other;
    auto *c = new TComponent(&other);
    c->SetName("Tip1"); // another owner: no clash
    EXPECT_THROW(owner.InsertComponent(c), EComponentError);
}

TEST(Classes, FindComponentLooksBelowPlainObjectsButNotIntoOtherOwners)
{
    TComponent owner;
    QObject holder(&owner); // not a component: what lies below it belongs to owner
    auto *below = new TComponent(nullptr);
    below->setParent(&holder);
    below->SetName("Below");
    auto *inner = new TComponent(&owner); // owns its own components
    auto *hidden = new TComponent(inner);
    hidden->SetName("Hidden");
    EXPECT_EQ(owner.FindComponent("below"), below);
    EXPECT_EQ(owner.FindComponent("Hidden"), nullptr);
    EXPECT_EQ(inner->FindComponent("HIDDEN"), hidden);
    EXPECT_EQ(owner.FindComponent("Belo"), nullptr);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
}

// Owners answer name lookups from an index; every way a name comes or goes must reach it.
TEST(Classes, NameLookupsFollowRenamesRemovalsAndMoves)
{
    TComponent owner;
    auto *a = new TComponent(&owner);
    a->SetName("First");
    EXPECT_EQ(owner.FindComponent("first"), a);

    a->SetName("Renamed"); // the old name is free again, the new one taken
    EXPECT_EQ(owner.FindComponent("FIRST"), nullptr);
    EXPECT_EQ(owner.FindComponent("renamed"), a);
    auto *b = new TComponent(&owner);
    b->SetName("First");
    EXPECT_THROW(b->SetName("RENAMED"), EComponentError);
    a->SetName("RENAMED"); // a case change of one's own name is no clash
    EXPECT_EQ(owner.FindComponent("Renamed"), a);

    owner.RemoveComponent(a);
    EXPECT_EQ(owner.FindComponent("Renamed"), nullptr);
    b->SetName("Renamed");
    EXPECT_EQ(owner.FindComponent("renamed"), b);
    delete b;
    EXPECT_EQ(owner.FindComponent("Renamed"), nullptr);
    a->SetName("First");
    owner.InsertComponent(a);
    EXPECT_EQ(owner.FindComponent("first"), a);

    // A named component moved in by its parent, alone or below a component that owns none.
    TComponent elsewhere;
    auto *moved = new TComponent(&elsewhere);
    moved->SetName("Moved");
    moved->setParent(&owner);
    EXPECT_EQ(owner.FindComponent("moved"), moved);
    EXPECT_THROW((new TComponent(&owner))->SetName("Moved"), EComponentError);
    TComponent *other = owner.FindComponent("Moved");
    moved->setParent(&elsewhere);
    EXPECT_EQ(owner.FindComponent("moved"), nullptr);
    EXPECT_EQ(other, moved);

    // Below a bare QObject the owner hears of no arrivals: lookups there still find them.
    auto *holder = new QObject(&owner);
    moved->setParent(holder);
    EXPECT_EQ(owner.FindComponent("Moved"), moved);
    auto *late = new TComponent(&elsewhere);
    late->SetName("Late");
    late->setParent(holder);
    EXPECT_EQ(owner.FindComponent("late"), late);
}

TEST(Classes, StringListTextAndCommaText)
{
    TStringList l;
    l.SetText("a\r\nb\nc\rd");
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\n");
    l.SetText("one\r\n");
    EXPECT_EQ(l.Count(), 1);

    l.Clear();
    l.Add("plain");
    l.Add("with space");
    l.Add("say \"hi\"");
    l.Add("");
    EXPECT_EQ(l.CommaText(), "plain,\"with space\",\"say \"\"hi\"\"\",");
    TStringList back;
    back.SetCommaText(l.CommaText());
    EXPECT_EQ(back.Lines(), l.Lines());
    EXPECT_EQ(back.IndexOf("PLAIN"), 0);

    l.Clear();
    l.Add("TooltipClassName=Chat Balloon");
    EXPECT_EQ(l.Values("tooltipclassname"), "Chat Balloon");
}

TEST(Classes, SortedListIgnoresDuplicatesWithoutCase)
{
    TStringList l;
    l.SetSorted(true);
    for (const char *s : {"Name", "tag", "Anchors", "NAME"}) l.Add(s);
    EXPECT_EQ(l.Lines(), QStringList({"Anchors", "Name", "tag"}));
    EXPECT_EQ(l.IndexOf("TAG"), 2);
}

TEST(Classes, MultiResBitmapStreamRoundTripsAndRejectsDamage)
{
    TFixedMultiResBitmap m;
    auto *item = m.Add();
    item->SetScale(2);
    QImage img(3, 2, QImage::Format_ARGB32);
    img.fill(Qt::red);
    item->Bitmap()->SetImage(img);
    const QByteArray bytes = m.SaveToBytes();
    TFixedMultiResBitmap back;
    back.Add();
    back.Add();
    back.LoadFromBytes(bytes);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Items(0)->Scale(), 2.0f);
    EXPECT_EQ(back.Items(0)->Bitmap()->Width(), 3);
    EXPECT_THROW(back.LoadFromBytes(bytes.left(bytes.size() - 3)), EReadError);
    EXPECT_EQ(back.Count(), 1); // a damaged stream changes nothing
    back.LoadFromBytes(QByteArray());
    EXPECT_EQ(back.Count(), 0);
}

TEST(Classes, BitmapBytesFollowTheImage)
{
    // Encodings and decodings are kept per picture: a changed image writes its new bytes.
    QImage red(4, 4, QImage::Format_ARGB32), blue(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    TBitmap a, b;
    a.SetImage(red);
    const QByteArray redBytes = a.SaveToBytes();
    ASSERT_TRUE(b.LoadFromBytes(redBytes));
    ASSERT_TRUE(b.LoadFromBytes(redBytes)); // the same bytes again
    EXPECT_EQ(b.Image().pixel(0, 0), red.pixel(0, 0));
    EXPECT_EQ(b.SaveToBytes(), redBytes);
    b.SetImage(blue);
    const QByteArray blueBytes = b.SaveToBytes();
    EXPECT_NE(blueBytes, redBytes);
    TBitmap c;
    ASSERT_TRUE(c.LoadFromBytes(blueBytes));
    EXPECT_EQ(c.Image().pixel(0, 0), blue.pixel(0, 0));
    EXPECT_FALSE(c.LoadFromBytes("not an image"));
}
