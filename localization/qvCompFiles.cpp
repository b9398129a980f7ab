// The translation component's own reads and writes of QVL and QVB files. Each file is
// read whole first; a component that fails to take it is put back as it was.
#include "qvComp.h"

#include "qvQVBFile.h"
#include "qvQVLFile.h"
#include "rtl/FileRead.h"

#include <QBuffer>
#include <QFile>
#include <QScopedValueRollback>

namespace {
// Replaces the device's whole content by Bytes.
void rewrite(QIODevice &Stream, const QByteArray &Bytes)
{
    // Files are truncated and buffers emptied first, so shorter new content leaves no old bytes at
    // the end. Other device types are only rewound before writing.
    if (auto *file = qobject_cast<QFile *>(&Stream))
        file->resize(0);
    else if (auto *buffer = qobject_cast<QBuffer *>(&Stream))
        buffer->buffer().clear();
    Stream.seek(0);
    // A short write throws EWriteError with the device's error text.
    if (Stream.write(Bytes) != Bytes.size()) throw EWriteError(Stream.errorString());
}

void openForReading(QFile &File)
{
    // Failure throws EFileError naming the file and the system's reason.
    if (!File.open(QIODevice::ReadOnly))
        throw EFileError(FormatText(QString::fromLatin1(SCannotOpenFile), {File.fileName(), File.errorString()}));
}

std::unique_ptr<TqvMemIniFile> storeOf(QIODevice &Stream)
{
    // The device's current content is loaded first, so writing one kind keeps every other section
    // already in the file. An empty device gives an empty store.
    auto store = std::make_unique<TqvMemIniFile>();
    Stream.seek(0);
    if (Stream.bytesAvailable() > 0) store->LoadFromStream(&Stream);
    return store;
}
} // namespace

void TqvCustomLang::loadWhole(const TqvQVLFile &File, bool ClearFirst, bool KeepLanguage)
{
    // The state is captured before loading. Any exception puts the component back exactly as it
    // was and is then rethrown.
    const TState saved = CaptureState();
    try {
        File.LoadAll(this, ClearFirst);
        if (!KeepLanguage) ChangeLanguage();
    } catch (...) {
        RestoreState(saved);
        throw;
    }
}

int TqvCustomLang::LoadFromStream(TStringsType Kind, QIODevice &Stream, bool ClearFirst)
{
    // Returns -1 when the component has no list of this kind. The stream is parsed before the
    // state is captured, so a parse failure changes nothing.
    if (!GetPropListByType(Kind)) return -1;
    const std::unique_ptr<TqvQVLFile> file = TqvQVLFile::Read(Stream);
    const TState saved = CaptureState();
    try {
        const int count = file->LoadKind(this, Kind, ClearFirst);
        // With FDontChange set, the freshly loaded list is neither cleaned nor applied to the
        // form.
        if (!FDontChange) {
            DelOldNames(GetPropListByType(Kind), Kind);
            // Lookups of the Strings list read the collections rather than the lines, so they are
            // rebuilt after a Strings load.
            if (Kind == TStringsType::stStrings) UpdateStrCollections();
            ChangeLanguage();
        }
        return count;
    } catch (...) {
        RestoreState(saved);
        throw;
    }
}

int TqvCustomLang::SaveToStream(TStringsType Kind, QIODevice &Stream, const QString &Delimiter)
{
    if (!GetPropListByType(Kind)) return -1;
    const std::unique_ptr<TqvMemIniFile> store = storeOf(Stream);
    const int count = qvWriteQVLKind(*store, this, Kind, Delimiter);
    // The whole device is replaced by the merged store, not appended to.
    rewrite(Stream, qvQVLFileBytes(*store));
    return count;
}

void TqvCustomLang::LoadAllFromStream(QIODevice &Stream, bool ClearFirst, bool KeepLanguage)
{
    loadWhole(*TqvQVLFile::Read(Stream), ClearFirst, KeepLanguage);
}

void TqvCustomLang::SaveAllToStream(QIODevice &Stream, const QString &Delimiter)
{
    const std::unique_ptr<TqvMemIniFile> store = storeOf(Stream);
    qvWriteQVLAll(*store, this, Delimiter);
    rewrite(Stream, qvQVLFileBytes(*store));
}

void TqvCustomLang::LoadAllFromFile(const QString &FileName, bool ClearFirst)
{
    // A missing file is silently ignored here, while LoadFromFile reports it with -1.
    if (!QFile::exists(FileName)) return;
    loadWhole(*TqvQVLFile::ReadFile(FileName), ClearFirst, false);
}

void TqvCustomLang::SaveAllToFile(const QString &FileName, const QString &Delimiter)
{
    qvUpdateQVLFile(FileName, [&](TqvMemIniFile &store) { qvWriteQVLAll(store, this, Delimiter); });
}

int TqvCustomLang::LoadFromFile(TStringsType Kind, const QString &FileName, bool ClearFirst)
{
    if (!QFile::exists(FileName)) return -1;
    QFile file(FileName);
    openForReading(file);
    return LoadFromStream(Kind, file, ClearFirst);
}

int TqvCustomLang::SaveToFile(TStringsType Kind, const QString &FileName, const QString &Delimiter)
{
    if (!GetPropListByType(Kind)) return -1;
    int count = -1;
    // count stays -1 if the update never calls the lambda.
    qvUpdateQVLFile(FileName, [&](TqvMemIniFile &store) { count = qvWriteQVLKind(store, this, Kind, Delimiter); });
    return count;
}

void TqvCustomLang::LoadAllFromFileDNC(const QString &FileName, bool ClearFirst)
{
    if (!QFile::exists(FileName)) return;
    // The flag is put back on every exit, including an exception from loadWhole.
    const QScopedValueRollback<bool> quiet(FDontChange, true);
    // KeepLanguage is true, so the loaded translations are not applied to the form.
    loadWhole(*TqvQVLFile::ReadFile(FileName), ClearFirst, true);
}

void TqvCustomLang::LoadExtendedFromStream(QIODevice &Stream, bool ClearFirst)
{
    TqvQVLFile::Read(Stream)->LoadExtended(this, ClearFirst);
}

void TqvCustomLang::SaveExtendedToStream(QIODevice &Stream, const QString &Delimiter)
{
    const std::unique_ptr<TqvMemIniFile> store = storeOf(Stream);
    qvWriteQVLExtended(*store, this, Delimiter);
    rewrite(Stream, qvQVLFileBytes(*store));
}

void TqvCustomLang::LoadExtendedFromFile(const QString &FileName, bool ClearFirst)
{
    if (QFile::exists(FileName)) TqvQVLFile::ReadFile(FileName)->LoadExtended(this, ClearFirst);
}

void TqvCustomLang::SaveExtendedToFile(const QString &FileName, const QString &Delimiter)
{
    qvUpdateQVLFile(FileName, [&](TqvMemIniFile &store) { qvWriteQVLExtended(store, this, Delimiter); });
}

void TqvCustomLang::LoadAllFromBinaryFile(const QString &FileName)
{
    // Binary blocks are filed under the owner's class name, so without an owner there is nothing
    // to load.
    if (!OwnerObject()) return;
    QFile file(FileName);
    openForReading(file);
    LoadAllFromBinaryStream(file);
}

void TqvCustomLang::LoadAllFromBinaryStream(QIODevice &Stream)
{
    if (!OwnerObject()) return;
    Stream.seek(0);
    // Reading starts at the stream's beginning and takes at most MaxFileSize bytes.
    const QByteArray data = ReadAtMost(Stream, TQVBFileManager::MaxFileSize);
    const TState saved = CaptureState();
    try {
        TQVBFileManager manager;
        // The owner's class name selects which block of the file applies to this component.
        manager.LoadFromStream(this, GetOwnerClassName(), data);
        UpdateStrCollections();
        ChangeLanguage();
    } catch (...) {
        RestoreState(saved);
        throw;
    }
}

void TqvCustomLang::SaveAllToBinaryFile(const QString &FileName)
{
    if (!OwnerObject()) return; // a block is filed under its form's class
    TQVBFileManager manager(FileName);
    // This component is added to the manager opened on FileName, and the result is written back to
    // that same name.
    manager.Add(this);
    manager.SaveToFile(FileName);
}
