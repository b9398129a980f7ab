// Property access by name: published properties through the reflection layer, the
// class library's names on stock Qt widgets, the property list, and the components a
// form owns.
#include "TestForms.h"
#include "properties/WidgetPropertyAdapter.h"
#include "properties/qvPropInfoList.h"
#include "qvFormComponents.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTabWidget>

// Name and Tag are listed too without being declared here, so they come from TComponent; the
// lower-case 'caption' shows that names keep their own case while lists sort and search without
// regard to it.
class TPropListSample : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int Count READ Count WRITE SetCount)
    Q_PROPERTY(QString caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TStrings *Lines READ Lines)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
public:
    // The line list is created with this component as its parent; Lines has no WRITE accessor.
    TPropListSample() : FLines(new TStringList(this)) {}
    QString Text() const { return FText; }
    void SetText(const QString &v) { FText = v; }
    int Count() const { return FCount; }
    void SetCount(int v) { FCount = v; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &v) { FCaption = v; }
    TStrings *Lines() const { return FLines; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool v) { FChecked = v; }

private:
    QString FText, FCaption;
    int FCount = 0;
    bool FChecked = false;
    TStrings *FLines;
};

// Same names as the sample, but Count is a float: not the same property.
class TPropListOther : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(double Count READ Count WRITE SetCount)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
public:
    QString Text() const { return QString(); }
    void SetText(const QString &) {}
    double Count() const { return 0; }
    void SetCount(double) {}
    bool Checked() const { return false; }
    void SetChecked(bool) {}
};

namespace {
// Collects the property names in the list's order.
QStringList names(const TqvPropInfoList &list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i) out << list.GetNames(i);
    return out;
}
} // namespace

TEST(PropInfoList, ListsSortsFindsAndIntersects)
{
    TPropListSample sample;
    TqvPropInfoList all(&sample, tkAny());
    // Sorted without regard to case, so 'caption' comes before 'Checked'.
    EXPECT_EQ(names(all), (QStringList{"caption", "Checked", "Count", "Lines", "Name", "Tag", "Text"}));
    ASSERT_NE(all.Find("CAPTION"), nullptr);
    // Find ignores case but returns the property under the name it was declared with.
    EXPECT_EQ(all.Find("CAPTION")->Name(), "caption");
    EXPECT_EQ(all.Find("Missing"), nullptr);

    TqvPropInfoList strings(&sample, tkStrings());
    // Only string properties pass the string filter, so Lines, a TStrings object, is left out.
    EXPECT_EQ(names(strings), (QStringList{"caption", "Name", "Text"}));
    // Nothing declared here is a set, so a set-only filter gives an empty list.
    EXPECT_EQ(TqvPropInfoList(&sample, {TTypeKind::tkSet}).Count(), 0);

    TPropListOther other;
    // Only properties with the same name and kind on both objects are kept: Count is an int here
    // but a double there, and caption and Lines do not exist on the other object.
    all.Intersect(TqvPropInfoList(&other, tkAny()));
    EXPECT_EQ(names(all), (QStringList{"Checked", "Name", "Tag", "Text"}));
    // Index 0 is Checked; afterwards three entries remain, so index 5 is out of range and throws.
    all.Delete(0);
    EXPECT_EQ(names(all), (QStringList{"Name", "Tag", "Text"}));
    EXPECT_THROW(all.Delete(5), EListError);
    // A null instance has no properties to list and throws instead.
    EXPECT_THROW(TqvPropInfoList(nullptr, tkAny()), Exception);
}

TEST(PropInfoList, StockWidgetsListTheClassLibraryNames)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    // A stock line edit lists the class library's names, Hint and TextPrompt, next to Name and
    // Text.
    EXPECT_EQ(names(TqvPropInfoList(edit, tkStrings())), (QStringList{"Hint", "Name", "Text", "TextPrompt"}));
    auto *combo = new QComboBox(&window);
    // A combo box lists ItemIndex and Items, and no Text.
    EXPECT_EQ(names(TqvPropInfoList(combo, tkAny())),
              (QStringList{"Hint", "ItemIndex", "Items", "Name", "TextPrompt"}));
    // A widget without parent is a window: it has a caption.
    EXPECT_TRUE(TqvPropInfoList(&window, tkStrings()).Find("Caption"));
}

TEST(WidgetAdapters, StringPropertiesReachTheWidget)
{
    TfrmVeltoraInsertURL form;
    // Each case pairs a target and a property name with a getter that reads the widget itself, so
    // the write is checked on the widget and not only through the property.
    struct Case
    {
        QObject *target;
        const char *prop;
        std::function<QString()> widgetValue;
    } cases[] = {
            {form.Label1, "text", [&] { return form.Label1->text(); }},
            {form.buttonOK, "Text", [&] { return form.buttonOK->text(); }},
            {form.edURL, "TextPrompt", [&] { return form.edURL->placeholderText(); }},
            {form.edURL, "Hint", [&] { return form.edURL->toolTip(); }},
            {&form, "Caption", [&] { return form.windowTitle(); }},
    };
    for (const auto &c : cases) {
        const auto p = qvFindProperty(c.target, c.prop);
        ASSERT_TRUE(p) << c.prop;
        // The full text, "|" and all, is kept.
        p->SetStr(c.target, "Short|Long text");
        EXPECT_EQ(c.widgetValue(), "Short|Long text") << c.prop;
        EXPECT_EQ(p->GetStr(c.target), "Short|Long text") << c.prop;
    }
}

TEST(WidgetAdapters, CaptionBelongsToWindowsOnly)
{
    TfrmVeltoraInsertURL form;
    EXPECT_TRUE(qvFindProperty(&form, "Caption"));
    // Label1 has a parent, so it is not a window and has no Caption.
    EXPECT_FALSE(qvFindProperty(form.Label1, "Caption"));
}

TEST(WidgetAdapters, UnknownNamesAreNoPropertiesAndCreateNone)
{
    QWidget window;
    auto *label = new QLabel(&window);
    EXPECT_FALSE(qvFindProperty(label, "Caption"));
    EXPECT_FALSE(qvFindProperty(label, "NoSuchThing"));
    // Looking a name up must not leave a dynamic property behind on the widget.
    EXPECT_TRUE(label->dynamicPropertyNames().isEmpty());
    // A Q_PROPERTY of Qt's own is still found by its name.
    EXPECT_TRUE(qvFindProperty(label, "wordWrap"));
}

TEST(WidgetAdapters, ComboItemsAreAStringListThatWritesBack)
{
    QComboBox combo;
    combo.addItems({"Light", "Dark", "System"});
    combo.setCurrentIndex(1);
    // The lower-case 'items' still finds the Items property.
    const auto items = qvFindProperty(&combo, "items");
    ASSERT_TRUE(items);
    // The object behind Items is a TStrings that reads the combo's entries.
    auto *lines = qobject_cast<TStrings *>(items->GetObject(&combo));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->CommaText(), "Light,Dark,System");
    // Writing two lines replaces all three entries; the current index stays 1, which now shows
    // 'Dunkel'.
    lines->SetCommaText("Hell,Dunkel");
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), "Dunkel");
    EXPECT_EQ(combo.currentIndex(), 1);
    // The same proxy is found again and reads the widget anew.
    combo.addItem("Extra");
    // The same proxy comes back, and it counts the 3 entries the widget holds now rather than the
    // 2 it last wrote.
    EXPECT_EQ(qobject_cast<TStrings *>(items->GetObject(&combo)), lines);
    EXPECT_EQ(lines->Count(), 3);

    const auto index = qvFindProperty(&combo, "ItemIndex");
    ASSERT_TRUE(index);
    // SetOrd and GetOrd go straight to the combo's current index.
    index->SetOrd(&combo, 2);
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(index->GetOrd(&combo), 2);
}

TEST(WidgetAdapters, ListAndTabItemsAreCollections)
{
    QListWidget list;
    list.addItems({"one", "two"});
    QTabWidget tabs;
    tabs.addTab(new QWidget, "General");
    tabs.addTab(new QWidget, "Audio");
    struct Case
    {
        QObject *widget;
        const char *prop;
        std::function<QString(int)> text;
    } cases[] = {
            {&list, "Items", [&](int i) { return list.item(i)->text(); }},
            {&tabs, "Tabs", [&](int i) { return tabs.tabText(i); }},
    };
    for (const auto &c : cases) {
        const auto p = qvFindProperty(c.widget, c.prop);
        ASSERT_TRUE(p) << c.prop;
        // Rows of a list and pages of a tab widget come back as a collection, each item taking
        // Text and Hint by name.
        auto *collection = qobject_cast<TCollection *>(p->GetObject(c.widget));
        ASSERT_NE(collection, nullptr);
        ASSERT_EQ(collection->Count(), 2);
        const auto text = qvFindProperty(collection->Items(1), "Text");
        ASSERT_TRUE(text);
        text->SetStr(collection->Items(1), "Zwei");
        EXPECT_EQ(c.text(1), "Zwei") << c.prop;
        const auto hint = qvFindProperty(collection->Items(0), "Hint");
        // The hint is not checked inside the loop; the item-0 tooltips of both widgets are checked
        // after it.
        hint->SetStr(collection->Items(0), "tip");
    }
    EXPECT_EQ(list.item(0)->toolTip(), "tip");
    EXPECT_EQ(tabs.tabToolTip(0), "tip");
}

TEST(FormComponents, NamedDescendantsWithoutFrameContents)
{
    TfrmVeltoraInsertURL form;
    auto *frame = new TFrame(&form);
    frame->setObjectName("FrameItem");
    auto *inFrame = new QLabel(frame);
    inFrame->setObjectName("InsideFrame");
    auto *group = new QWidget(&form);
    auto *nested = new QLabel(group);
    nested->setObjectName("NestedLabel");
    auto *withOwnLang = new QWidget(&form);
    withOwnLang->setObjectName("FrameWithLang");
    (new TVerbalixLinked(withOwnLang))->SetName("Verbalix_Frame");
    (new QLabel(withOwnLang))->setObjectName("InsideLangFrame");

    QStringList found;
    // The form's components are its named descendants at any depth, even under an unnamed widget;
    // frames and widgets holding their own language component are listed themselves, but nothing
    // inside them is.
    for (QObject *c : qvOwnedComponents(&form)) found << c->objectName();
    EXPECT_TRUE(found.contains("buttonOK"));
    EXPECT_TRUE(found.contains("Verbalix_frmVLDialogTemplate"));
    EXPECT_TRUE(found.contains("NestedLabel"));
    EXPECT_TRUE(found.contains("FrameItem"));
    EXPECT_TRUE(found.contains("FrameWithLang"));
    EXPECT_FALSE(found.contains("InsideFrame"));
    EXPECT_FALSE(found.contains("InsideLangFrame"));
    EXPECT_FALSE(found.contains("Verbalix_Frame"));
    // Names starting with 'qt_' belong to Qt's own child objects and must never be listed.
    for (const QString &name : found) EXPECT_FALSE(name.startsWith("qt_")) << name.toStdString();

    // The lookup ignores case but does not reach into a frame's contents.
    EXPECT_EQ(qvFindComponent(&form, "LABEL1"), form.Label1);
    EXPECT_EQ(qvFindComponent(&form, "InsideFrame"), nullptr);
}

#include "test_property_access.moc"
