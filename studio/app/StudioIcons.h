#pragma once
// The studio's icons: outlines drawn for this program as SVG path data on a 32 x 32
// grid. The vector layers draw them directly; the bitmap images of the glyph layer
// are rendered from the same outlines.

#include <QIcon>
#include <QPixmap>
#include <QString>

class TqvGlyphsLayerManager;
class TqvImageList;

enum class TStudioIcon
{
    New,
    Open,
    Save,
    SaveAs,
    Merge,
    Exit,
    Play,
    Publish,
    ProjectSettings,
    Audio,
    Add,
    Delete,
    Clear,
    MoveUp,
    MoveDown,
    Cut,
    Copy,
    Paste,
    Duplicate,
    Undelete,
    Preview,
    Help,
    Home,
    Design,
    Code,
    Settings,
    Templates,
    Warning,
    Error,
    Information,
    Confirmation,
    Loading,
    Saving,
    Merging,
    Publishing,
    Pointer,
    Animation,
    Dimming,
    Updates,
    Forum,
    Support,
    Examples,
    Favorite,
    Pencil,
    Count
};

// The outline of an icon.
QString StudioIconPath(TStudioIcon Icon);
// The icon's bitmap for the glyph layer (rendered once per size and colour scheme).
QPixmap StudioIconPixmap(TStudioIcon Icon, int Size, bool Dark);
// The icon for menus, tool buttons and dialogs, drawn for the look active when it is
// painted: it follows a change of look without being set again. Disabled, it is
// dimmed the way the look's style dims icons.
QIcon StudioIcon(TStudioIcon Icon);
// The image list of the glyph layer: one image per TStudioIcon, by its ordinal (what
// it held before is replaced).
void FillStudioImageList(TqvImageList *List, bool Dark);
// The main window's three layers: bitmap glyphs from List ("Realistic"); vector paths
// with a radial gradient fill ("Simplified", drawn with the user's brushes); and the
// same outlines with a vertical linear gradient fill, whose brushes are the defaults a
// reset brings back.
void DefineStudioGlyphLayers(TqvGlyphsLayerManager *Manager, TqvImageList *List);
