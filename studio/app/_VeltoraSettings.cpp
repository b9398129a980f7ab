/*
 * Reads and writes the studio's settings file through the XML serializer, with the recent and
 * favourite file lists handled apart from the rest. readFile cuts the two lists out of the text
 * before parsing, and each TRecentlyUsedFiles keeps what it got in FState as either packed names
 * or plain entries. A packed list makes entries only when asked for: FMade caches them in index
 * order, and any change first unpacks the list into plain entries. SaveToFile first merges what
 * another studio changed in the lists, using the states and file stamp remembered at the last read
 * or write, and then writes the file. StudioAppSettings hands out the registered instance or a
 * static default.
 */
#include "app/_VeltoraSettings.h"

#include "app/SettingsFileLists.h"

#include "common/_VeltoraUtils.h"
#include "common/_VeltoraXMLTree.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraXMLSerialize.h"
#include "rtl/DateUtils.h"
#include "rtl/FileRead.h"
#include "rtl/FileWrite.h"
#include "rtl/SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <iterator>
#include <optional>

// ---- sub-objects --------------------------------------------------------------------

TFindInCodeSettings::TFindInCodeSettings(QObject *parent)
    : TPersistent(parent), FLastSearchTexts(new TStringList(this)), FLastReplaceTexts(new TStringList(this))
{}

TSVGEditorSettings::TSVGEditorSettings(QObject *parent)
    : TPersistent(parent), FSVGFill(new TBrush(TBrushKind::Solid, TAlphaColors::White, this)),
      FSVGStroke(new TStrokeBrush(TBrushKind::Solid, TAlphaColors::Black, this))
{
    // The stroke is built without a thickness, so the SVG editor's default outline is set to one
    // unit here.
    FSVGStroke->SetThickness(1);
}

// ---- recent files -------------------------------------------------------------------

void TRecentlyUsedFile::SetFileName(const QString &v)
{
    // Setting the same name again keeps the stamps already taken and costs no file look-up.
    if (v == FFileName) return;
    FFileName = v;
    FModificationDateTime = FFileDateTime = 0;
    // Clearing the flag makes the next ModificationDateTime or FileDateTime look at the new file.
    FStamped = false;
}

// Runs on const entries through the mutable fields. The flag is set before the look-up, so a file
// that does not exist is looked up once and both stamps stay 0.
void TRecentlyUsedFile::stamp() const
{
    if (FStamped) return;
    FStamped = true;
    const QFileInfo info(FFileName);
    if (info.exists()) FModificationDateTime = FFileDateTime = DateTimeFromQDateTime(info.lastModified());
}

TDateTime TRecentlyUsedFile::ModificationDateTime() const
{
    stamp();
    return FModificationDateTime;
}

TDateTime TRecentlyUsedFile::FileDateTime() const
{
    stamp();
    return FFileDateTime;
}

void TRecentlyUsedFile::SetDateTimesToCurrent()
{
    FModificationDateTime = FFileDateTime = DateTimeFromQDateTime(QDateTime::currentDateTime());
    // Marked as stamped so a later read cannot replace the current time with the file's write
    // time.
    FStamped = true;
}

// Runs the read at most once. ReadAll is moved out and cleared, and Pending is zeroed, before the
// call, so a failed read is never retried.
void TPackedFileNames::Load() const
{
    if (Pending == 0) return;
    const int count = Count();
    const auto read = std::move(ReadAll);
    ReadAll = nullptr;
    Pending = 0;
    TPackedFileNames all;
    // A read that yields another count keeps only the names already loaded. For example, 10 loaded
    // and 99,990 pending, then a reread of 99,999 names: Count() drops from 100,000 to 10.
    if (read && read(all) && all.Count() == count) {
        Names = std::move(all.Names);
        Ends = std::move(all.Ends);
    }
}

QSet<QString> TRecentlyUsedFiles::TState::FileNames() const
{
    // Loads first, because Load can shrink Count() and the reserve and loop must use the final
    // count.
    Load();
    QSet<QString> names;
    names.reserve(Count());
    for (int i = 0; i < Count(); ++i) names.insert(FileName(i));
    return names;
}

void TRecentlyUsedFiles::Assign(const TPersistent *Source)
{
    if (const auto *other = qobject_cast<const TRecentlyUsedFiles *>(Source)) {
        // Shares the packed names and copies the entries. The made values of the old state are
        // dropped because their indexes no longer match.
        FState = other->FState;
        FMade.clear();
    } else {
        TPersistent::Assign(Source);
    }
}

void TRecentlyUsedFiles::SetEntries(const TEntries &Entries)
{
    // Drops any packed names; the cached values belonged to them.
    FState = {nullptr, Entries};
    FMade.clear();
}

void TRecentlyUsedFiles::SetPacked(std::shared_ptr<const TPackedFileNames> Packed)
{
    FState = {std::move(Packed), {}};
    FMade.clear();
}

const TRecentlyUsedFile *TRecentlyUsedFiles::Items(int i) const
{
    if (!FState.Packed) return &FState.Entries.at(i);
    Q_ASSERT(i >= 0 && i < Count());
    if (i >= FState.Packed->Loaded()) FState.Load();
    while (int(FMade.size()) <= i) FMade.emplace_back(FState.Packed->Name(int(FMade.size())));
    return &FMade[size_t(i)];
}

TRecentlyUsedFile *TRecentlyUsedFiles::Items(int i)
{
    // Any mutable access unpacks the whole list, so the pointer indexes plain entries.
    unpack();
    return &FState.Entries[i];
}

void TRecentlyUsedFiles::unpack(int Limit)
{
    if (!FState.Packed) return;
    // Recomputed after Load, since Load may shrink Count(). With Limit 10, Count 50,000 and 10
    // names loaded, nothing is read from the file.
    const auto wanted = [&] { return Limit < 0 ? Count() : qMin(Limit, Count()); };
    if (wanted() > FState.Packed->Loaded()) FState.Load();
    const int count = wanted();
    TEntries entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries.append(size_t(i) < FMade.size() ? FMade[size_t(i)] : TRecentlyUsedFile(FState.Packed->Name(i)));
    SetEntries(entries);
}

int TRecentlyUsedFiles::IndexOf(const QString &FileName) const
{
    // File names on Linux volumes compare exactly; a packed list compares its bytes.
    if (FState.Packed) {
        // Compares UTF-8 bytes so no string is built per entry; the whole list is loaded first so
        // the count is final.
        FState.Load();
        const QByteArray utf8 = FileName.toUtf8();
        for (int i = 0; i < Count(); ++i)
            if (FState.Packed->Utf8(i) == utf8) return i;
        return -1;
    }
    for (qsizetype i = 0; i < FState.Entries.size(); ++i)
        if (FState.Entries.at(i).FileName() == FileName) return int(i);
    return -1;
}

TRecentlyUsedFile *TRecentlyUsedFiles::Find(const QString &FileName)
{
    const int i = IndexOf(FileName);
    // Goes through the non-const Items, which unpacks the list.
    return i < 0 ? nullptr : Items(i);
}

void TRecentlyUsedFiles::Delete(int i)
{
    unpack();
    FState.Entries.removeAt(i);
}

TRecentlyUsedFile *TRecentlyUsedFiles::Add(const QString &FileName, bool MoveToTop)
{
    int i = IndexOf(FileName);
    // A long list read from a file keeps only what the addition leaves of it.
    if (FState.Packed && LimitEntries) {
        // Example: packed list of 50,000 names, FileName at index 2,000. Its entry is taken before
        // unpack(10) drops it. With MoveToTop it is put in front and index 0 is returned after
        // trimming; without MoveToTop, nullptr.
        TRecentlyUsedFile found;
        if (i >= MaxEntries)
            found = size_t(i) < FMade.size() ? FMade[size_t(i)] : TRecentlyUsedFile(FState.FileName(i));
        unpack(MaxEntries);
        if (i >= MaxEntries) {
            if (!MoveToTop) return nullptr; // an old entry left in place lies beyond those kept
            FState.Entries.prepend(found);
            i = 0;
        }
    }
    // A no-op after unpack(MaxEntries) made the list plain; unpacks everything when LimitEntries
    // is off.
    unpack();
    TEntries &entries = FState.Entries;
    if (i < 0) {
        // A name not in the list goes on top, and its stamps are taken now rather than read later.
        entries.prepend(TRecentlyUsedFile(FileName));
        // The entry just used is stamped as it is named.
        entries.first().stamp();
        i = 0;
    } else if (MoveToTop && i > 0) {
        entries.move(i, 0);
        i = 0;
    }
    // Drops the oldest entries beyond MaxEntries, e.g. 11 after a prepend becomes 10.
    if (LimitEntries && Count() > MaxEntries) entries.remove(MaxEntries, Count() - MaxEntries);
    // Kept unless it lay beyond the entries kept (an old entry not moved to the top).
    return i < Count() ? &entries[i] : nullptr;
}

// Seen holds the names on disk at the last read or write. Example: Seen {a,b}, ours {c,a,b}, disk
// {d,a}: b is removed, d is added and the result is {d,c,a}. c stays because disk never saw it.
bool TRecentlyUsedFiles::MergeChangesOf(const TRecentlyUsedFiles &OnDisk, const QSet<QString> &Seen)
{
    unpack();
    // Taken before the removal, so a name removed here is never added back as new.
    const QSet<QString> ours = FileNames(), theirs = OnDisk.FileNames();
    TEntries &entries = FState.Entries;
    const qsizetype before = entries.size();
    // Removed there: gone here too (entries of ours it never saw stay).
    entries.removeIf(
            [&](const TRecentlyUsedFile &e) { return Seen.contains(e.FileName()) && !theirs.contains(e.FileName()); });
    bool changed = entries.size() != before;
    // Added there: on top, in the order the other list has them.
    OnDisk.State().Load();
    TEntries added;
    for (int i = 0; i < OnDisk.Count(); ++i) {
        const QString name = OnDisk.FileName(i);
        if (!Seen.contains(name) && !ours.contains(name)) added.append(TRecentlyUsedFile(name));
    }
    if (!added.isEmpty()) {
        entries = added + entries;
        changed = true;
    }
    return changed;
}

// ---- settings -----------------------------------------------------------------------

TVeltoraAppSettings::TVeltoraAppSettings(QObject *parent)
    : TPersistent(parent), FMainWindowBounds(new TBounds(this)), FRecentFiles(new TRecentlyUsedFiles(this)),
      FFavorites(new TRecentlyUsedFiles(this)), FCodeEditorSettings(new TCodeEditorSettings(this)),
      FMultiResBitmapEditorSettings(new TMultiResBitmapEditorSettings(this)),
      FFindInCodeSettings(new TFindInCodeSettings(this)),
      FIconsFill(new TBrush(TBrushKind::Solid, TAlphaColors::White, this)),
      FIconsStroke(new TStrokeBrush(TBrushKind::None, TAlphaColors::Black, this)),
      FUpdatesCheckSettings(new TUpdatesCheckSettings(this)), FSVGEditorSettings(new TSVGEditorSettings(this)),
      FTextEditorSettings(new TTextEditorSettings(this)), FDimmedEditorSettings(new TDimmedEditorSettings(this)),
      FWebSettings(new TWebSettings(this))
{
    FMainWindowBounds->SetRect(QRectF(QPointF(-1, -1), QPointF(-1, -1)));
    FIconsStroke->SetThickness(0.5f);
}

void TVeltoraAppSettings::AssignSame(const QObject *Source, QObject *Dest)
{
    // A null source, or a sub-object assigned to itself, leaves Dest as it is.
    if (Source && Source != Dest) AssignObjectOfSameClass(Source, Dest);
}

namespace {
const QString kProperties = QStringLiteral("Properties");

EFileError tooLarge(const QString &FileName)
{
    // Whole megabytes by integer division; the 128 MB limit reads "128 MB".
    return EFileError(QStringLiteral("The file \"%1\" is larger than %2 MB.")
                              .arg(FileName)
                              .arg(MaxPublishedXMLFileSize / (1024 * 1024)));
}
const QString kRecentFiles = QStringLiteral("RecentFiles");
const QString kFavorites = QStringLiteral("Favorites");

// Opens File for reading; false when it does not exist, EFileError when it cannot be
// opened or is larger than MaxPublishedXMLFileSize (the nesting is bounded by the
// parser, which stops at TVeltoraXMLTree::MaxDepth before any walk over the tree).
bool openBoundedFile(QFile &File)
{
    // Checked before opening, so a missing file answers false instead of raising.
    if (!File.exists()) return false;
    if (!File.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(File.fileName(), File.errorString()));
    if (File.size() > MaxPublishedXMLFileSize) throw tooLarge(File.fileName());
    return true;
}

QByteArray readBoundedFile(QFile &File)
{
    const QByteArray bytes = ReadAtMost(File, MaxPublishedXMLFileSize);
    // The bytes actually read are checked again, since the size was taken before reading.
    if (bytes.size() > MaxPublishedXMLFileSize) throw tooLarge(File.fileName());
    return bytes;
}

QString fileSource(const QString &FileName) { return QStringLiteral("The file \"%1\"").arg(FileName); }

// Reads Instance from the document element of Tree, which must be named Root: a file
// of another kind raises EFileError, so that the caller sets it aside instead of
// writing its own over it.
void readInstance(QObject *Instance, const TVeltoraXMLTree &Tree, const QString &Root, const QString &FileName)
{
    const int root = Tree.DocumentElement();
    // The root element's name is compared without regard to case.
    if (Tree.TagName(root).compare(Root, Qt::CaseInsensitive) != 0)
        throw EFileError(QStringLiteral("%1 cannot be read: its root element is <%2>, not <%3>.")
                                 .arg(fileSource(FileName), Tree.TagName(root), Root));
    // Reading never changes the tree; the serializer's interface is shared with writing.
    TqvVeltoraXMLSerializer serializer(const_cast<TVeltoraXMLTree &>(Tree));
    serializer.NoSkipProperties = true;
    serializer.ReadInstance(Instance, root);
}
} // namespace

void TVeltoraAppSettings::ReadFromFile(const QString &FileName)
{
    // A missing file leaves the lists, their remembered states and the stamp unchanged.
    if (!readFile(FileName)) return;
    rememberListsOnDisk();
    m_fileOnDisk = TFileStamp::Of(FileName);
}

bool TVeltoraAppSettings::readFile(const QString &FileName)
{
    QFile file(FileName);
    if (!openBoundedFile(file)) return false;
    // The file lists are taken out of the text as it is read: the parser reads the rest.
    Veltora::Studio::TFileListsText text;
    const QList<QByteArray> names{kRecentFiles.toLatin1(), kFavorites.toLatin1()};
    std::optional<TVeltoraXMLTree> tree;
    if (Veltora::Studio::takeFileLists(file, MaxPublishedXMLFileSize, names, text)) {
        try {
            tree = ParseXMLDocument(text.Rest, fileSource(FileName));
        } catch (const EVeltoraXMLDocError &) {
            // The error as the whole text has it, with its line and column.
        }
    }
    // Either the cut failed or its rest did not parse. The whole file is parsed again, so any
    // error gives positions in the full text.
    if (!tree) {
        // Cleared so no list from a failed cut is used below.
        text = {};
        // The cut moved the read position; parsing must start from the beginning.
        if (!file.seek(0))
            throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, file.errorString()));
        tree = ParseXMLDocument(readBoundedFile(file), fileSource(FileName));
    }
    readInstance(this, *tree, RootElement, FileName);
    const int properties = tree->FirstChildElement(tree->DocumentElement(), kProperties);
    TRecentlyUsedFiles *lists[] = {FRecentFiles, FFavorites};
    for (size_t i = 0; i < std::size(lists); ++i) {
        // A list the cut packed is kept packed. Otherwise its element in the tree is read, and a
        // missing element leaves the list as it was.
        if (i < text.Lists.size() && text.Lists[i].Packed) {
            lists[i]->SetPacked(text.Lists[i].Packed);
            continue;
        }
        const int element = tree->FirstChildElement(properties, QString::fromLatin1(names[qsizetype(i)]));
        if (element != TVeltoraXMLTree::NoNode)
            lists[i]->SetEntries(Veltora::Studio::readFileList(*tree, element, lists[i]->State()));
    }
    return true;
}

void TVeltoraAppSettings::SaveToFile(const QString &FileName)
{
    // An empty name writes nothing and keeps the remembered state.
    if (FileName.isEmpty()) return;
    // Merged before writing, so the other studio's changes are not overwritten.
    mergeListsOnDisk(FileName);
    WritePublishedXMLFile(this, FileName, RootElement, [this](TVeltoraXMLTree &Tree, int Root) {
        const int properties = Tree.FirstChildElement(Root, kProperties);
        Veltora::Studio::writeFileList(Tree, Tree.FirstChildElement(properties, kRecentFiles), FRecentFiles->State());
        Veltora::Studio::writeFileList(Tree, Tree.FirstChildElement(properties, kFavorites), FFavorites->State());
    });
    // Remembered after the write, sharing the packed data with the lists until they change.
    rememberListsOnDisk();
    m_fileOnDisk = TFileStamp::Of(FileName);
}

void TVeltoraAppSettings::rememberListsOnDisk()
{
    m_recentOnDisk = FRecentFiles->State();
    m_favoritesOnDisk = FFavorites->State();
}

void TVeltoraAppSettings::mergeListsOnDisk(const QString &FileName)
{
    const TFileStamp stamp = TFileStamp::Of(FileName);
    // The stamp last read or written, or a default stamp, means there is nothing to take in.
    if (stamp == TFileStamp() || stamp == m_fileOnDisk) return;
    // A separate object read with readFile, so this object's remembered state and stamp are
    // untouched.
    TVeltoraAppSettings onDisk;
    try {
        if (!onDisk.readFile(FileName)) return;
    } catch (const Exception &) {
        return; // a file that cannot be read has nothing to keep: these settings replace it
    }
    // Seen is the names this object last had on disk.
    FRecentFiles->MergeChangesOf(*onDisk.RecentFiles(), m_recentOnDisk.FileNames());
    FFavorites->MergeChangesOf(*onDisk.Favorites(), m_favoritesOnDisk.FileNames());
}

bool ReadPublishedXMLFile(QObject *Instance, const QString &FileName, const QString &Root)
{
    QFile file(FileName);
    if (!openBoundedFile(file)) return false;
    readInstance(Instance, ParseXMLDocument(readBoundedFile(file), fileSource(FileName)), Root, FileName);
    return true;
}

void WritePublishedXMLFile(QObject *Instance, const QString &FileName, const QString &Root,
                           const std::function<void(TVeltoraXMLTree &, int)> &AddToTree)
{
    TVeltoraXMLTree tree;
    const int root = tree.AppendElement(TVeltoraXMLTree::Document, Root);
    TqvVeltoraXMLSerializer serializer(tree);
    serializer.NoSkipProperties = true;
    serializer.WriteInstance(Instance, root);
    if (AddToTree) AddToTree(tree, root);
    // Written as UTF-8 through an atomic write.
    WriteFileAtomically(FileName, tree.ToString(QStringLiteral("version=\"1.0\"")).toUtf8());
}

namespace {
QPointer<TVeltoraAppSettings> &currentSettings()
{
    static QPointer<TVeltoraAppSettings> s;
    return s;
}
} // namespace

TVeltoraAppSettings *StudioAppSettings()
{
    // The QPointer goes null when the registered settings object is destroyed, falling back to the
    // default instance.
    if (TVeltoraAppSettings *s = currentSettings()) return s;
    static TVeltoraAppSettings defaults;
    return &defaults;
}

void SetStudioAppSettings(TVeltoraAppSettings *Settings) { currentSettings() = Settings; }
