#pragma once
// Small helpers that keep the studio's forms short: a widget is created and named in
// one line (the name is the component name the stored translation keys use), and
// layouts are built without naming them.

#include <QBoxLayout>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <utility>

// Creates a T owned by Parent and gives it the component name Name.
template <class T, class Parent, class... Args>
T *NewNamed(Parent *Owner, const char *Name, Args &&...A)
{
    T *w = new T(std::forward<Args>(A)..., Owner);
    w->setObjectName(QLatin1String(Name));
    return w;
}

// A vertical or horizontal box on Host (or free when Host is null), with the items
// added in order: widgets, nested layouts, or nullptr for a stretch.
struct TLayoutItem
{
    TLayoutItem(QWidget *W) : Widget(W) {}
    TLayoutItem(QLayout *L) : Layout(L) {}
    TLayoutItem(std::nullptr_t) {}
    QWidget *Widget = nullptr;
    QLayout *Layout = nullptr;
};

inline QBoxLayout *FillBox(QBoxLayout *Box, std::initializer_list<TLayoutItem> Items, int Margin, int Spacing)
{
    if (Margin >= 0) Box->setContentsMargins(Margin, Margin, Margin, Margin);
    if (Spacing >= 0) Box->setSpacing(Spacing);
    for (const TLayoutItem &i : Items) {
        if (i.Widget)
            Box->addWidget(i.Widget);
        else if (i.Layout)
            Box->addLayout(i.Layout);
        else
            Box->addStretch(1);
    }
    return Box;
}

inline QBoxLayout *VBox(QWidget *Host, std::initializer_list<TLayoutItem> Items, int Margin = -1, int Spacing = -1)
{
    return FillBox(new QVBoxLayout(Host), Items, Margin, Spacing);
}

inline QBoxLayout *HBox(QWidget *Host, std::initializer_list<TLayoutItem> Items, int Margin = -1, int Spacing = -1)
{
    return FillBox(new QHBoxLayout(Host), Items, Margin, Spacing);
}
