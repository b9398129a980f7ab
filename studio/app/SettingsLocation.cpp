/*
 * Moves settings left in legacy places into the current ones, hands web settings to the web
 * requests, and renames files that failed to load. moveLegacyStorageOnce carries the files of the
 * ~/.config folder into the storage folder, but only while the new place has no settings file.
 * readLegacyWebSettings copies addresses from a separate INI store into empty settings, and
 * removeLegacyWebSettings clears that store's Web group afterwards. setFileAside renames a file to
 * the first free ".bad" name.
 */
#include "app/SettingsLocation.h"

#include "app/_VeltoraSettings.h"
#include "common/_VeltoraUtils.h"
#include "common/_VeltoraWebRequests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcSettingsLocation, "veltora.studio.settings.location")

namespace Veltora::Studio {

namespace {
const QString OrganizationFolder = QStringLiteral("Ornavel");
const QString WebGroup = QStringLiteral("Web");

bool sameFolder(const QString &A, const QString &B)
{
    return QDir::cleanPath(QFileInfo(A).absoluteFilePath()) == QDir::cleanPath(QFileInfo(B).absoluteFilePath());
}
} // namespace

QString legacyStorageFolder()
{
    return QDir(QDir::homePath()).filePath(QStringLiteral(".config/Ornavel/VeltoraStudio"));
}

QString setFileAside(const QString &FileName)
{
    // A rename never replaces a file that exists, so a name taken meanwhile (another
    // studio setting its file aside) only moves this one on to the next name.
    constexpr int MostCopies = 1000;
    for (int n = 0; n < MostCopies; ++n) {
        // n = 0 gives "a.conf.bad"; n = 2 gives "a.conf.bad.2".
        const QString aside = FileName + (n == 0 ? QStringLiteral(".bad") : QStringLiteral(".bad.%1").arg(n));
        // A dangling symlink is skipped too, because exists() follows the link and reports it
        // absent.
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink()) continue;
        QFile file(FileName);
        if (file.rename(aside)) return aside;
        // If the rename failed while the name is still free, a race is ruled out, so the function
        // gives up; a name that appeared meanwhile only moves on to the next n.
        if (!QFileInfo::exists(aside)) {
            qCWarning(lcSettingsLocation).noquote()
                    << QStringLiteral("Cannot rename \"%1\" to \"%2\". %3").arg(FileName, aside, file.errorString());
            return QString();
        }
    }
    qCWarning(lcSettingsLocation).noquote() << QStringLiteral("\"%1\" was set aside too often.").arg(FileName);
    return QString();
}

QStringList moveLegacyStorageOnce()
{
    const QString oldFolder = legacyStorageFolder();
    const QString newFolder = GetAppStorageFolder();
    const QString settingsName = QFileInfo(GetAppSettingsFileName()).fileName();
    // In effect this runs once: after a move the new settings file exists, so later calls return
    // at once. It also does nothing when both paths are one folder or the old folder has no
    // settings file.
    if (sameFolder(oldFolder, newFolder) || QFileInfo::exists(GetAppSettingsFileName()) ||
        !QFileInfo(QDir(oldFolder).filePath(settingsName)).isFile())
        return {};
    QStringList failed;
    if (!QDir().mkpath(newFolder)) return {QStringLiteral("Cannot create the folder \"%1\".").arg(newFolder)};
    const QDir from(oldFolder);
    // Hidden files are moved too; subfolders are not, and one left behind keeps rmdir from
    // removing the old folder.
    for (const QString &name : from.entryList(QDir::Files | QDir::Hidden)) {
        const QString target = QDir(newFolder).filePath(name);
        if (QFileInfo::exists(target)) continue; // what the new place has wins
        if (!QFile::rename(from.filePath(name), target))
            failed.append(QStringLiteral("Cannot move \"%1\" to \"%2\".").arg(from.filePath(name), target));
    }
    // After any failed move the old folder is left alone.
    if (failed.isEmpty()) {
        QDir().rmdir(oldFolder); // only when nothing is left in it
        qCInfo(lcSettingsLocation).noquote() << "Moved the settings from" << oldFolder << "to" << newFolder;
    }
    return failed;
}

QStringList legacyWebStoreFiles()
{
    const QString name = OrganizationFolder + QStringLiteral("/Veltora.conf");
    // The same relative name under ~/.config and under the generic config location; the two differ
    // when XDG_CONFIG_HOME points elsewhere.
    QStringList files{QDir(QDir::homePath()).filePath(QStringLiteral(".config/") + name),
                      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(name)};
    files.removeDuplicates();
    if (sameFolder(files.first(), files.last())) files.removeLast();
    return files;
}

bool readLegacyWebSettings(TVeltoraAppSettings *Settings)
{
    TWebSettings *web = Settings->WebSettings();
    // Settings that already name an address or a timeout are not overwritten, and false is
    // returned.
    if (!web->IsEmpty()) return false;
    for (const QString &file : legacyWebStoreFiles()) {
        if (!QFileInfo(file).isFile()) continue;
        QSettings store(file, QSettings::IniFormat);
        store.beginGroup(WebGroup);
        web->SetWebPagesAddress(store.value(QStringLiteral("BaseAddress")).toString());
        web->SetServiceAddress(store.value(QStringLiteral("ServiceAddress")).toString());
        web->SetTimeoutMs(store.value(QStringLiteral("TimeoutMs")).toInt());
        // A file whose Web group yields nothing leaves the settings empty, so the next file is
        // tried; the first file that fills anything wins.
        if (!web->IsEmpty()) {
            qCInfo(lcSettingsLocation).noquote() << "Took the web addresses over from" << file;
            return true;
        }
    }
    return false;
}

void removeLegacyWebSettings()
{
    for (const QString &file : legacyWebStoreFiles()) {
        if (!QFileInfo(file).isFile()) continue;
        // The inner scope destroys the QSettings before the file is removed, so its final write
        // cannot recreate the file.
        bool empty = false;
        {
            QSettings store(file, QSettings::IniFormat);
            store.remove(WebGroup);
            store.sync();
            // Empty when the Web group was all the file held.
            empty = store.allKeys().isEmpty();
        }
        if (empty) QFile::remove(file);
    }
}

void applyWebSettings(const TVeltoraAppSettings *Settings)
{
    const TWebSettings *web = Settings->WebSettings();
    SetConfiguredWebSettings({web->WebPagesAddress(), web->ServiceAddress(), web->TimeoutMs()});
}

} // namespace Veltora::Studio
