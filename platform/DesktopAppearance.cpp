/*
 * Works out whether the desktop is light or dark. It asks the desktop portal's color-scheme
 * setting over an existing session bus first. When no portal gives a usable answer, it compares
 * the lightness of the application palette's window and text colours. Font families come straight
 * from Qt's font database.
 */
#include "platform/DesktopAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

namespace {
// Settings.Read wraps the value in one more variant than ReadOne does.
std::optional<uint> portalColorScheme()
{
    // Only a bus that is already there: asking for the session bus without one can
    // make the D-Bus library start a bus daemon of its own.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus"))))
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // The call blocks for at most 1000 ms, so a portal that never answers delays Theme by about a
    // second, not indefinitely.
    const QDBusMessage answer = bus.call(call, QDBus::Block, 1000);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return std::nullopt;
    QVariant v = answer.arguments().first();
    // At most three nested QDBusVariant layers are unwrapped; the value left must convert to an
    // unsigned number, or nullopt comes back.
    for (int i = 0; i < 3 && v.metaType() == QMetaType::fromType<QDBusVariant>(); ++i)
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    return ok ? std::optional<uint>(scheme) : std::nullopt;
}
} // namespace

std::optional<int> ThemeFromColorScheme(uint ColorScheme)
{
    switch (ColorScheme) {
    case 1: return TSystemTheme::Dark;
    case 2: return TSystemTheme::Light;
    default: return std::nullopt;
    }
}

int ThemeFromPalette(const QPalette &Palette)
{
    // Lightness runs from 0 to 255: a window at 30 with text at 220 counts as dark.
    return Palette.color(QPalette::Window).lightness() < Palette.color(QPalette::WindowText).lightness()
                   ? TSystemTheme::Dark
                   : TSystemTheme::Light;
}

QStringList TQtDesktopAppearance::FontFamilies() { return QFontDatabase::families(); }

int TQtDesktopAppearance::Theme()
{
    // No preference (0) gives nullopt from ThemeFromColorScheme, so the palette still decides.
    if (const auto scheme = portalColorScheme())
        if (const auto theme = ThemeFromColorScheme(*scheme)) return *theme;
    // Without a QGuiApplication there is no application palette to read, so the theme stays
    // unknown.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return TSystemTheme::Unknown;
    return ThemeFromPalette(QGuiApplication::palette());
}
