/*
 * Lays out and hit-tests the controls placed directly on a form. Changes to the client width or
 * height, to the padding, or to the set of child controls all call Realign. Realign passes the
 * direct child controls to AlignControls with the padded client area and the full area, then
 * invalidates the window. ObjectAtPoint searches the same children from front to back.
 */
#include "controls/Form.h"

#include <QChildEvent>

TCommonCustomForm::TCommonCustomForm(TComponent *AOwner) : TFmxObject(AOwner)
{
    FPadding = new TBounds(this);
    // Any change to the padding lays the controls out again.
    connect(FPadding, &TBounds::Changed, this, &TCommonCustomForm::Realign);
}

void TCommonCustomForm::SetClientWidth(int v)
{
    if (FClientWidth == v) return;
    FClientWidth = v;
    Realign();
    // Resized is emitted only after the new layout is in place.
    Q_EMIT Resized();
}

void TCommonCustomForm::SetClientHeight(int v)
{
    if (FClientHeight == v) return;
    FClientHeight = v;
    Realign();
    Q_EMIT Resized();
}

QList<TControl *> TCommonCustomForm::Controls() const
{
    QList<TControl *> out;
    for (QObject *c : children())
        if (auto *o = qobject_cast<TControl *>(c)) out.append(o);
    return out;
}

void TCommonCustomForm::Realign()
{
    // FPadding is still null while the constructor creates the padding object, whose child event
    // arrives first; FRealigning drops calls made while AlignControls runs.
    if (FRealigning || !FPadding) return;
    FRealigning = true;
    const QRectF full(0, 0, FClientWidth, FClientHeight);
    // A 200x100 client with padding 10 on each side gives (10, 10, 180, 80).
    const QRectF client = full.adjusted(FPadding->Left(), FPadding->Top(), -FPadding->Right(), -FPadding->Bottom());
    AlignControls(this, Controls(), client, full);
    FRealigning = false;
    Invalidate();
}

TControl *TCommonCustomForm::ObjectAtPoint(const QPointF &P) const
{
    const QList<TControl *> controls = Controls();
    // Reverse order, because later children are in front.
    for (auto it = controls.crbegin(); it != controls.crend(); ++it)
        if (TControl *hit = (*it)->ObjectAtPoint(P - (*it)->Position()->Point())) return hit;
    return nullptr;
}

void TCommonCustomForm::childEvent(QChildEvent *event)
{
    TFmxObject::childEvent(event);
    // A child still being constructed is no control yet (see TControl::childEvent).
    const bool added = event->type() == QEvent::ChildAdded && qobject_cast<TControl *>(event->child());
    // Every removal realigns, since a removed child can no longer be cast.
    if (added || event->type() == QEvent::ChildRemoved) Realign();
}
