#pragma once
// How the design page shares its room among the tooltip list, the designer and the
// property inspector. The designer keeps the width a new chat balloon needs to show
// whole for as long as the window allows it: the list gives way first, then the
// inspector, which in a narrow page goes under the list. What the window gains goes to
// the designer.

namespace Veltora::Studio {

// The width of a new chat balloon's window, the tooltip a user adds first.
constexpr int NewTooltipWidth = 368;

struct TDesignPanelLimits
{
    // The list beside the designer: what it opens with and the least it gives way to.
    static constexpr int ListDefault = 240, ListLeast = 150;
    // The inspector beside the designer: narrower than its default it goes under the
    // list; the least it gives way to there.
    static constexpr int InspectorDefault = 440, InspectorLeast = 200;
    // Under the list, the inspector's share of the height unless the user chose one.
    static constexpr double InspectorHeightShare = 0.6;
};

// What the user chose by dragging (the defaults where not).
struct TDesignPanelChoice
{
    int List = TDesignPanelLimits::ListDefault;           // the list's width beside the designer
    int Inspector = TDesignPanelLimits::InspectorDefault; // the inspector's beside the designer
    int Column = 0;          // the width of the list over the inspector; 0: what the designer leaves
    int InspectorHeight = 0; // the inspector's height under the list; 0: its share
};

struct TDesignPanelSizes
{
    bool Stacked = false; // the inspector under the list
    int List = 0;         // the list's width (with the inspector under it when Stacked)
    int Designer = 0;
    int Inspector = 0; // the inspector's width beside the designer, or its height under the list
};

// SplitterWidth: the width the panels and the handles between them take; DesignerNeed:
// the designer's width that shows a new chat balloon whole; ColumnHeight: the height of
// the list over the inspector (handle left out).
TDesignPanelSizes ShareDesignPage(int SplitterWidth, int HandleWidth, int DesignerNeed, int ColumnHeight,
                                  const TDesignPanelChoice &Choice);

} // namespace Veltora::Studio
