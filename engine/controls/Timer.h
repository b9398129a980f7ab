#pragma once
// A timer of the control model: OnTimer runs every Interval milliseconds while
// Enabled is set.

#include "controls/Control.h"

#include <QTimer>

class TTimer : public TFmxObject
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
public:
    explicit TTimer(TComponent *AOwner = nullptr);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v);
    int Interval() const { return FTimer.interval(); }
    void SetInterval(int v);

    TNotifyEvent OnTimer;

private:
    void update();
    bool FEnabled = true;
    QTimer FTimer;
};
