#pragma once
// One tooltip on the system clipboard, so tooltips move between projects and between
// running copies of the authoring program. The content is the XML of a project named
// "Clipboard" whose only tooltip is the copied one, under a private MIME type that
// other programs do not understand.

#include "rtl/SysUtils.h"

#include <memory>

class TBaseToolTipObject;

// The clipboard holds content of our type that cannot be read as a tooltip.
VELTORA_DECLARE_EXCEPTION(EClipboardError, Exception)

class TStagrioClipboard
{
public:
    static const char *const MimeType;
    // Clipboard content is outside input: larger content is refused unread.
    static constexpr qint64 MaxContentSize = 64LL * 1024 * 1024;

    // The clipboard holds data of our type.
    static bool HasContent();
    // Puts Tip on the clipboard under our type; Tip is unchanged.
    static void PlaceTooltip(TBaseToolTipObject *Tip);
    // The first tooltip of the clipboard's project, owned by the caller; none when the
    // clipboard holds no data of our type, the data is no project, or its project
    // holds no tooltip of a kind this program knows. EVeltoraProjectVersionError for
    // a project of a newer version; EClipboardError for data that does not read.
    static std::unique_ptr<TBaseToolTipObject> GetTooltip();
};
