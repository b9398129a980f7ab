#pragma once
// The automatic update check's state on the welcome page's "Check for updates" tile:
// three glyphs in the tile's top right corner (the check running, an error, a newer
// version), the tile's hint, and the date of the last successful check.

#include <QObject>

class QFrame;
class QVariantAnimation;
class TqvGlyphsLayerManager;
class TqvMultiLayerGlyph;
struct TUpdateCheckOutcome;

namespace Veltora::Studio {

class StudioShell;

class UpdateCheckGlyphs final : public QObject
{
    Q_OBJECT
public:
    // Places the glyphs on Tile (the glyphs "GlyphCheckUpdateProgress",
    // "GlyphCheckUpdateError" and "GlyphCheckUpdateNewVersion", hidden).
    UpdateCheckGlyphs(StudioShell &Shell, QFrame *Tile, TqvGlyphsLayerManager *Glyphs);

    // Starts the check in the background; the outcome shows on the tile.
    void startCheck();

protected:
    // Keeps the glyphs in the corner of a tile that the page narrows.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void placeGlyphs();
    void checkFinished(const TUpdateCheckOutcome &Outcome);

    StudioShell &m_shell;
    QFrame *m_tile;
    TqvMultiLayerGlyph *m_progress = nullptr, *m_error = nullptr, *m_newVersion = nullptr;
    QVariantAnimation *m_progressAnimation = nullptr;
};

} // namespace Veltora::Studio
