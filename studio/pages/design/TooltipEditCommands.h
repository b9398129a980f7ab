#pragma once
// The design page's commands that edit the selected tooltip through an editor of its
// own: the pointer position (by a click on the desktop or in the position dialog), the
// dimmed background, the tooltip's audio and entrance animation; and the project's
// background audio.

#include <QObject>

class TBaseToolTipObject;

namespace Veltora::Studio {

class DesignerPanel;
class StudioShell;

class TooltipEditCommands final : public QObject
{
    Q_OBJECT
public:
    TooltipEditCommands(StudioShell &Shell, DesignerPanel &Designer, QObject *parent);

    // Wires the commands (once the document exists).
    void start();
    // Enables the placement commands: on the design page, with a tooltip selected
    // and no editor or playback running.
    void updateActions(bool Design, bool Selected) const;

private:
    // After an edit: the project is marked changed and the selected tooltip's summary
    // (and its inspector when it shows the tooltip itself) follow.
    void tipChanged(TBaseToolTipObject *Tip) const;

    StudioShell &m_shell;
    DesignerPanel &m_designer;
};

} // namespace Veltora::Studio
