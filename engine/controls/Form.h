#pragma once
// A window of the control model: it owns a tree of named controls and knows its
// client size and place on the desktop. Showing it on screen is the job of the
// window class that derives from it (TForm).

#include "controls/Control.h"

class TCommonCustomForm : public TFmxObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ClientHeight READ ClientHeight WRITE SetClientHeight)
    Q_PROPERTY(int ClientWidth READ ClientWidth WRITE SetClientWidth)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(TBounds *Padding READ Padding WRITE SetPadding)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
public:
    explicit TCommonCustomForm(TComponent *AOwner = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &v) { FCaption = v; }
    int ClientWidth() const { return FClientWidth; }
    virtual void SetClientWidth(int v);
    int ClientHeight() const { return FClientHeight; }
    virtual void SetClientHeight(int v);
    int Width() const { return FClientWidth; }
    int Height() const { return FClientHeight; }
    int Left() const { return FLeft; }
    virtual void SetLeft(int v) { FLeft = v; }
    int Top() const { return FTop; }
    virtual void SetTop(int v) { FTop = v; }
    TBounds *Padding() const { return FPadding; }
    void SetPadding(TBounds *v) { FPadding->Assign(v); }

    // The controls directly on the form, in order.
    QList<TControl *> Controls() const;
    // Lays out the aligned controls inside the client area less the padding.
    void Realign();
    // The front-most control at P (client coordinates) that takes the mouse, or null.
    TControl *ObjectAtPoint(const QPointF &P) const;

    void ContentChanged() override { Invalidate(); }
    void ChildGeometryChanged(TControl *) override { Realign(); }
    // The look of the tree changed; a form on screen repaints.
    virtual void Invalidate() {}

Q_SIGNALS:
    void Resized();

protected:
    void childEvent(QChildEvent *event) override;

private:
    QString FCaption;
    int FClientWidth = 640, FClientHeight = 480, FLeft = 0, FTop = 0;
    TBounds *FPadding = nullptr; // made in the constructor's body: child events arrive meanwhile
    bool FRealigning = false;
};
