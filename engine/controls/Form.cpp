#include "Form.h"

TCommonCustomForm::TCommonCustomForm(TComponent *AOwner) : TFmxObject(AOwner), FPadding(new TBounds(this)) {}

void TCommonCustomForm::SetClientWidth(int v)
{
    if (FClientWidth == v) return;
    FClientWidth = v;
    Q_EMIT Resized();
}

void TCommonCustomForm::SetClientHeight(int v)
{
    if (FClientHeight == v) return;
    FClientHeight = v;
    Q_EMIT Resized();
}

QList<TControl *> TCommonCustomForm::Controls() const
{
    QList<TControl *> out;
    for (QObject *c : children())
        if (auto *o = qobject_cast<TControl *>(c)) out.append(o);
    return out;
}
