#include "pages/design/DesignPanelSizes.h"

#include <QtGlobal>

namespace Veltora::Studio {

TDesignPanelSizes ShareDesignPage(int SplitterWidth, int HandleWidth, int DesignerNeed, int ColumnHeight,
                                  const TDesignPanelChoice &Choice)
{
    using L = TDesignPanelLimits;
    TDesignPanelSizes s;
    // Three side by side while the list at its least and the inspector at its default
    // (or the narrower width the user gave it) leave the designer its need.
    const int beside = SplitterWidth - 2 * HandleWidth;
    const int inspectorBeside = qMin(Choice.Inspector, L::InspectorDefault);
    if (beside >= L::ListLeast + DesignerNeed + inspectorBeside) {
        s.Inspector = qMin(Choice.Inspector, beside - DesignerNeed - L::ListLeast);
        s.List = qBound(L::ListLeast, Choice.List, beside - DesignerNeed - s.Inspector);
        s.Designer = beside - s.List - s.Inspector;
        return s;
    }
    // The inspector under the list: the column as wide as the designer leaves it (the
    // inspector's default at most), or as the user dragged it, but never so wide that
    // the designer loses its need while the column can give way.
    s.Stacked = true;
    const int stacked = SplitterWidth - HandleWidth;
    const int room = qMax(L::InspectorLeast, stacked - DesignerNeed);
    s.List = qMin(qMin(Choice.Column > 0 ? Choice.Column : L::InspectorDefault, room), stacked);
    s.Designer = qMax(0, stacked - s.List);
    const int height =
            Choice.InspectorHeight > 0 ? Choice.InspectorHeight : int(ColumnHeight * L::InspectorHeightShare);
    s.Inspector = qBound(0, height, qMax(0, ColumnHeight));
    return s;
}

} // namespace Veltora::Studio
