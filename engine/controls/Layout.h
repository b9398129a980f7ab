#pragma once
// A control that draws nothing: it only holds and lays out other controls.

#include "controls/Control.h"

class TLayout : public TControl
{
    Q_OBJECT
public:
    explicit TLayout(TComponent *AOwner = nullptr) : TControl(AOwner) {}
};
