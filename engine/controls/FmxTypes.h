#pragma once
// Enumerations of the control model; member names are what files store.

#include <QObject>

namespace Fmx {
Q_NAMESPACE

enum class TAlignLayout {
    None, Top, Left, Right, Bottom, MostTop, MostBottom, MostLeft, MostRight, Client, Contents, Center,
    VertCenter, HorzCenter, Horizontal, Vertical, Scale, Fit, FitLeft, FitRight
};
Q_ENUM_NS(TAlignLayout)

} // namespace Fmx

using TAlignLayout = Fmx::TAlignLayout;
