#pragma once
// The studio's two looks: Fusion with a light or a dark palette and one style sheet
// per look. Every form and dialog follows the look applied to the application.

class QPalette;
class QPixmap;
class QVariantAnimation;
class QWidget;
class TqvGlyphsLayerManager;

// 0 light, 1 dark (the settings' AppThemeIndex).
void ApplyStudioLook(int ThemeIndex);
int ActiveStudioLook();
// The palette a look gives the application (0 light, 1 dark).
QPalette StudioLookPalette(int ThemeIndex);
// Enabled as a disabled icon of the active look shows it (greyed on the light look,
// faded into the window on the dark one).
QPixmap StudioDisabledPixmap(const QPixmap &Enabled);
// The look matching the desktop's appearance: 1 for a dark desktop, else 0.
int DesktopStudioLook();

// The main window's glyph layer manager, which other forms follow (null before the
// main window exists).
TqvGlyphsLayerManager *MainGlyphsLayerManager();
void SetMainGlyphsLayerManager(TqvGlyphsLayerManager *Manager);

// A looping pulse of Target's opacity (a progress glyph), owned by Target; started by
// the caller, stopped when the work ends.
QVariantAnimation *NewPulseAnimation(QWidget *Target, int Duration);
