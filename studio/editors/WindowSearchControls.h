#pragma once
// The controls that say how a target window is found again, shared by the pointer
// position and the dimmed background editors: for the owner and for the title, a
// name box, "Ignore", and the choice "Matches" / "Contains".

#include "common/_VeltoraEnums.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QWidget;
class TVeltoraIntroTargetWindowInfo;

struct TWindowNameRow
{
    QLineEdit *Box = nullptr;
    QCheckBox *Ignore = nullptr;
    QWidget *Choice = nullptr; // holds the two choices
    QRadioButton *Matches = nullptr, *Contains = nullptr;
};

// Named ed<Prefix>, ckbIgnore<Prefix>, layout<Prefix>Match, rb<Prefix>Matches and
// rb<Prefix>Contains, all children of Parent (the choices of Choice).
TWindowNameRow NewWindowNameRow(QWidget *Parent, const char *Prefix);

// The name box and its choices are enabled exactly while "Ignore" is enabled and
// clear; answers the attributes the two rows select.
TFindWindowAttributes ApplyIgnoreBoxes(const TWindowNameRow &Owner, const TWindowNameRow &Title);

// The rows show Target's names, "Ignore" boxes and choices.
void FillWindowNameRows(const TWindowNameRow &Owner, const TWindowNameRow &Title,
                        const TVeltoraIntroTargetWindowInfo *Target);
