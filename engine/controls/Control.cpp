#include "Control.h"

#include "Form.h"

QList<TFmxObject *> TFmxObject::Children() const
{
    QList<TFmxObject *> out;
    for (QObject *c : children())
        if (auto *o = qobject_cast<TFmxObject *>(c)) out.append(o);
    return out;
}

QList<TComponent *> TFmxObject::GetChildren() const
{
    QList<TComponent *> out;
    for (QObject *c : children()) {
        auto *component = qobject_cast<TComponent *>(c);
        if (component && !component->IsSubComponent() && !qobject_cast<TCommonCustomForm *>(c)) out.append(component);
    }
    return out;
}

void TFmxObject::SetParentObject(QObject *NewParent)
{
    setParent(NewParent);
}

TControl::TControl(TComponent *AOwner)
    : TFmxObject(AOwner), FMargins(new TBounds(this)), FPadding(new TBounds(this)), FPosition(new TPosition(this))
{
    connect(FMargins, &TBounds::Changed, this, &TControl::changed);
    connect(FPadding, &TBounds::Changed, this, &TControl::changed);
    connect(FPosition, &TPosition::Changed, this, &TControl::changed);
}

void TControl::SetAlign(TAlignLayout v)
{
    if (FAlign == v) return;
    FAlign = v;
    changed();
}

void TControl::SetEnabled(bool v)
{
    if (FEnabled == v) return;
    FEnabled = v;
    changed();
}

void TControl::SetWidth(float v)
{
    if (FWidth == v) return;
    FWidth = v;
    changed();
}

void TControl::SetHeight(float v)
{
    if (FHeight == v) return;
    FHeight = v;
    changed();
}

void TControl::SetOpacity(float v)
{
    if (FOpacity == v) return;
    FOpacity = v;
    changed();
}

void TControl::SetVisible(bool v)
{
    if (FVisible == v) return;
    FVisible = v;
    changed();
}

QList<TControl *> TControl::Controls() const
{
    QList<TControl *> out;
    for (QObject *c : children())
        if (auto *o = qobject_cast<TControl *>(c)) out.append(o);
    return out;
}

void TControl::EndUpdate()
{
    if (FUpdating > 0 && --FUpdating == 0) changed();
}

void TControl::changed()
{
    if (FUpdating == 0) Q_EMIT Changed(this);
}
