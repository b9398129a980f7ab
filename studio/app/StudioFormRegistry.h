#pragma once
// Every translated form of the studio, one row each: how to build it offscreen the
// way the form designer would (widgets and translation component, no start-up work).
// qvlang-tool builds and checks their data from this list, and the all-forms test
// walks it.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "qvComp.h"
#include "qvLngLnk.h"

struct TStudioFormEntry
{
    QString ClassName;
    // The registered form it inherits (its data stores only what differs); "" for none.
    QString AncestorClassName;
    // Builds the form and answers its own translation component.
    std::function<std::unique_ptr<QWidget>(TqvCustomLang *&Lang)> Create;
};

const QList<TStudioFormEntry> &StudioFormEntries();

// The row of a form class whose translation component is its member Lang.
template <class Form>
TStudioFormEntry StudioFormEntry(const char *Ancestor = "")
{
    return {QString::fromLatin1(Form::staticMetaObject.className()), QString::fromLatin1(Ancestor),
            [](TqvCustomLang *&Lang) -> std::unique_ptr<QWidget> {
                auto form = std::make_unique<Form>(nullptr);
                Lang = form->Lang;
                return form;
            }};
}
