#pragma once
// Where the studio keeps its settings, and the one-time moves from the places earlier
// versions used: the storage folder under ~/.config whatever XDG_CONFIG_HOME said, and
// the web addresses in a separate store of their own.

#include <QString>
#include <QStringList>

class TVeltoraAppSettings;

namespace Veltora::Studio {

// The storage folder of earlier versions: ~/.config/Ornavel/VeltoraStudio.
QString legacyStorageFolder();

// When the storage folder has no settings file and the earlier folder, a different
// one, has: moves every file of the earlier folder there (files already present stay)
// and removes the earlier folder once empty. Returns what could not be moved.
QStringList moveLegacyStorageOnce();

// The files of the earlier separate web-address store (organization "Ornavel",
// application "Veltora", group "Web"), where they may be.
QStringList legacyWebStoreFiles();

// When Settings name no web address or timeout and the earlier store does, copies them
// into Settings; true when anything was copied.
bool readLegacyWebSettings(TVeltoraAppSettings *Settings);
// Removes the web addresses from the earlier store (its file goes once it is empty).
void removeLegacyWebSettings();

// Moves a file that failed to load out of the way, to "<name>.bad", or where that is
// taken to "<name>.bad.1", "<name>.bad.2", ...: every file set aside earlier stays as
// it was. Returns the name it now has, "" when it could not be moved.
QString setFileAside(const QString &FileName);

// Hands the web addresses and timeout of Settings to the web requests.
void applyWebSettings(const TVeltoraAppSettings *Settings);

} // namespace Veltora::Studio
