#pragma once
// Adapters that give stock Qt widgets the class library's property names the stored
// translation keys use:
//   any widget or action: "Name" (objectName), "Hint" (tool tip, the full stored text);
//   windows only: "Caption" (window title);
//   buttons, labels, line edits, group boxes, menus, actions: "Text";
//   line edits and text edits: "TextPrompt" (placeholder); text edits: "Text", "Lines";
//   combo boxes: "Items" (string list), "ItemIndex";
//   list widgets: "Items" (collection of items with "Text" and "Hint"), "ItemIndex";
//   tab widgets: "Tabs" (collection of tabs with "Text" and "Hint"), "TabIndex".
// String lists and collections are proxy objects, children of the widget, that read
// the widget when the property is read and write every change back to it.

#include "properties/qvPropertyAccess.h"
#include "rtl/Classes.h"

// The adapter properties of Instance's classes, the most derived class first; a name
// appears once.
QList<const TqvAdapterProperty *> WidgetAdapterProperties(const QObject *Instance);

// A widget's item or line texts as a string list.
class TqvWidgetStrings : public TStringList
{
    Q_OBJECT
public:
    using Getter = QStringList (*)(const QObject *Widget);
    using Setter = void (*)(QObject *Widget, const QStringList &Lines);

    // The proxy of Widget's property PropName, made on first use, refreshed from the widget.
    static TqvWidgetStrings *Of(QObject *Widget, const QString &PropName, Getter Get, Setter Set);
    QString PropName() const { return FPropName; }
    // Reads the widget's texts again (without writing them back).
    void Pull();

private:
    TqvWidgetStrings(QObject *Widget, const QString &PropName, Getter Get, Setter Set);
    QString FPropName;
    Getter FGet;
    Setter FSet;
    bool FPulling = false;
};

// How a proxy collection reaches the items of its widget.
struct TqvWidgetItemAccess
{
    int (*Count)(const QObject *Widget);
    QString (*GetText)(const QObject *Widget, int Index);
    void (*SetText)(QObject *Widget, int Index, const QString &Text);
    QString (*GetHint)(const QObject *Widget, int Index);
    void (*SetHint)(QObject *Widget, int Index, const QString &Text);
};

// One item of a widget (a list entry, a tab).
class TqvWidgetItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
public:
    explicit TqvWidgetItem(TCollection *Collection) : TCollectionItem(Collection) {}
    QString Text() const;
    void SetText(const QString &v);
    QString Hint() const;
    void SetHint(const QString &v);

private:
    QObject *widget(int &index) const;
};

// A widget's items as a collection of TqvWidgetItem.
class TqvWidgetItems : public TCollection
{
    Q_OBJECT
public:
    static TqvWidgetItems *Of(QObject *Widget, const QString &PropName, const TqvWidgetItemAccess &Access);
    QString PropName() const { return FPropName; }
    const TqvWidgetItemAccess &Access() const { return FAccess; }
    QObject *Widget() const { return parent(); }
    // Matches the number of items to the widget's.
    void Sync();

private:
    TqvWidgetItems(QObject *Widget, const QString &PropName, const TqvWidgetItemAccess &Access);
    QString FPropName;
    TqvWidgetItemAccess FAccess;
};
