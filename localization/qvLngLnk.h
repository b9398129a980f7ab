#pragma once
// The translation component of every form but the main window: it keeps no dialog
// captions and locales of its own but copies them from its common container, the main
// window's TVerbalix.

#include "qvComp.h"

class TVerbalixLinked : public TqvCustomLang
{
    Q_OBJECT
    Q_PROPERTY(TqvCustomLang *CommonContainer READ CommonContainer WRITE SetCommonContainer)
public:
    explicit TVerbalixLinked(QObject *AOwner = nullptr);

    TqvCustomLang *CommonContainer() const { return FCommonContainer; }
    // Ignored for the current container and for the component itself; otherwise the
    // container's lists are taken over at once (unless the form is still loading).
    void SetCommonContainer(TqvCustomLang *Container);

    // The base step, then the container's dialog captions and locales, converted to
    // this component's delimiter.
    void Loaded() override;
    void Notification(QObject *AComponent, TOperation Operation) override;

private:
    QPointer<TqvCustomLang> FCommonContainer;
};
