#pragma once
// The desktop's installed font families and its light or dark appearance.

#include <QPalette>
#include <QStringList>
#include <optional>

// System theme values: 0 unknown, 1 light, 2 dark.
namespace TSystemTheme {
constexpr int Unknown = 0;
constexpr int Light = 1;
constexpr int Dark = 2;
} // namespace TSystemTheme

class IDesktopAppearance
{
public:
    virtual ~IDesktopAppearance() = default;
    virtual QStringList FontFamilies() = 0;
    virtual int Theme() = 0;
};

// Fonts from Qt's font database; the theme from the desktop portal's
// "color-scheme" setting over D-Bus where a portal answers, else from the palette.
class TQtDesktopAppearance : public IDesktopAppearance
{
public:
    QStringList FontFamilies() override;
    int Theme() override;
};

// The portal's org.freedesktop.appearance color-scheme (0 no preference, 1 prefer
// dark, 2 prefer light) as a theme; nullopt for no preference or an unknown value.
std::optional<int> ThemeFromColorScheme(uint ColorScheme);
// Dark when the window background is darker than its text, else light.
int ThemeFromPalette(const QPalette &Palette);
