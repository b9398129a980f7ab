// Search in visual trees and the stacking order of controls.
#include "common/_VeltoraUtils.h"
#include "controls/Effects.h"
#include "controls/Form.h"
#include "controls/Layout.h"
#include "controls/Shapes.h"
#include "controls/Text.h"

#include <gtest/gtest.h>

namespace {
// Creates the control without a parent and attaches it afterwards, so it lands at the end of the
// parent's child list. The z-order tests count on that: four controls added in turn hold indices 0
// to 3.
template <typename T>
T *add(QObject *parent, const QString &name)
{
    auto *c = new T(nullptr);
    c->SetParentObject(parent);
    c->SetName(name);
    return c;
}

// Names of the direct children in list order, which is the stacking order the z-order tests read.
// Children that are not controls, such as an effect, are listed too.
QStringList names(const TFmxObject *parent)
{
    QStringList out;
    for (TFmxObject *c : parent->Children()) out << c->Name();
    return out;
}
} // namespace

TEST(VisualTrees, FindItemChildAndParentMatchTheExactClass)
{
    TCommonCustomForm form;
    auto *layout = add<TLayout>(&form, "layout");
    auto *a = add<TText>(layout, "a");
    add<TPath>(layout, "p");
    auto *inner = add<TLayout>(layout, "inner");
    auto *b = add<TText>(inner, "b");

    EXPECT_EQ(FindItemChild(&form, &TText::staticMetaObject), a); // depth first, in order
    // The match for this name lies two levels down, under inner, so the search goes into nested
    // layouts.
    EXPECT_EQ(FindItemChild(&form, &TText::staticMetaObject, "b"), b);
    EXPECT_EQ(FindItemChild(&form, &TText::staticMetaObject, "B"), nullptr); // letter case counts
    EXPECT_EQ(FindItemChild(&form, &TShape::staticMetaObject), nullptr);     // TPath is a TShape, not one
    EXPECT_EQ(FindItemChild(inner, &TLayout::staticMetaObject), nullptr);    // Parent itself is not searched
    EXPECT_EQ(FindItemChild(nullptr, &TText::staticMetaObject), nullptr);

    // The walk goes upward and stops at the nearest match, so inner is returned rather than the
    // outer layout.
    EXPECT_EQ(FindItemParent(b, &TLayout::staticMetaObject), inner);
    EXPECT_EQ(FindItemParent(b, &TCommonCustomForm::staticMetaObject), &form);
    // The match is by exact class here as well. The layouts and the form are subclasses of
    // TControl, so no ancestor counts.
    EXPECT_EQ(FindItemParent(b, &TControl::staticMetaObject), nullptr);
    EXPECT_EQ(FindItemParent(nullptr, &TControl::staticMetaObject), nullptr);
}

TEST(VisualTrees, ZOrderMovesAControlToTheGivenPosition)
{
    TLayout parent;
    TControl *c[4];
    for (int i = 0; i < 4; ++i) c[i] = add<TLayout>(&parent, QString(QChar('A' + i)));
    EXPECT_EQ(zzGetControlZOrder(c[2]), 2);

    // Starting from A B C D, A is taken out and put back at index 2, giving B C A D. Each later
    // step starts from the order the previous one left.
    EXPECT_TRUE(zzSetControlZOrder(c[0], 2)); // towards the front
    EXPECT_EQ(names(&parent), QStringList({"B", "C", "A", "D"}));
    EXPECT_TRUE(zzSetControlZOrder(c[3], 1)); // towards the back
    EXPECT_EQ(names(&parent), QStringList({"B", "D", "C", "A"}));
    EXPECT_TRUE(zzSetControlZOrder(c[0], 0));
    EXPECT_EQ(names(&parent), QStringList({"A", "B", "D", "C"}));
    EXPECT_TRUE(zzSetControlZOrder(c[1], 9)); // past the end: the front
    EXPECT_EQ(names(&parent), QStringList({"A", "D", "C", "B"}));

    // Refusals change nothing.
    EXPECT_FALSE(zzSetControlZOrder(c[0], 0)); // where it is
    EXPECT_FALSE(zzSetControlZOrder(c[0], -1));
    auto *effect = add<TShadowEffect>(&parent, "effect");
    EXPECT_EQ(zzGetControlZOrder(effect), -1); // not a control
    EXPECT_FALSE(zzSetControlZOrder(effect, 0));
    TLayout orphan;
    EXPECT_EQ(zzGetControlZOrder(&orphan), -1);
    EXPECT_FALSE(zzSetControlZOrder(&orphan, 0));
    // The order from the last successful move is unchanged, and the effect added in between is
    // simply appended.
    EXPECT_EQ(names(&parent), QStringList({"A", "D", "C", "B", "effect"}));
}

TEST(VisualTrees, OnAFormTheFirstChildStaysFirst)
{
    TCommonCustomForm form;
    TControl *c[3];
    for (int i = 0; i < 3; ++i) c[i] = add<TLayout>(&form, QString(QChar('A' + i)));
    // Asking a form for index 0 puts C at index 1, after A, so the form's first child keeps its
    // place and the nearest allowed slot is used.
    EXPECT_TRUE(zzSetControlZOrder(c[2], 0));
    EXPECT_EQ(names(&form), QStringList({"A", "C", "B"}));
    EXPECT_EQ(zzGetControlZOrder(c[2]), 1);
}
