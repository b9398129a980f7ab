#include "app/_VeltoraSettings.h"

#include "common/_VeltoraUtils.h"
#include "common/_VeltoraXMLTree.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraXMLSerialize.h"
#include "rtl/DateUtils.h"
#include "rtl/FileRead.h"
#include "rtl/FileWrite.h"
#include "rtl/SysUtils.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <vector>

// ---- sub-objects --------------------------------------------------------------------

TFindInCodeSettings::TFindInCodeSettings(QObject *parent)
    : TPersistent(parent), FLastSearchTexts(new TStringList(this)), FLastReplaceTexts(new TStringList(this))
{}

TSVGEditorSettings::TSVGEditorSettings(QObject *parent)
    : TPersistent(parent), FSVGFill(new TBrush(TBrushKind::Solid, TAlphaColors::White, this)),
      FSVGStroke(new TStrokeBrush(TBrushKind::Solid, TAlphaColors::Black, this))
{
    FSVGStroke->SetThickness(1);
}

// ---- recent files -------------------------------------------------------------------

void TRecentlyUsedFile::SetFileName(const QString &v)
{
    if (v == FFileName) return;
    FFileName = v;
    FModificationDateTime = FFileDateTime = 0;
    FStamped = false;
}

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
    FStamped = true;
}

TRecentlyUsedFiles::TRecentlyUsedFiles(QObject *parent)
    : TCollection(CollectionItemFactory<TRecentlyUsedFile>(), parent)
{}

int TRecentlyUsedFiles::IndexOf(const QString &FileName) const
{
    // File names on Linux volumes compare exactly.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FileName() == FileName) return i;
    return -1;
}

TRecentlyUsedFile *TRecentlyUsedFiles::Find(const QString &FileName) const
{
    const int i = IndexOf(FileName);
    return i < 0 ? nullptr : Items(i);
}

TRecentlyUsedFile *TRecentlyUsedFiles::Add(const QString &FileName, bool MoveToTop)
{
    int i = IndexOf(FileName);
    if (i < 0) {
        auto *added = static_cast<TRecentlyUsedFile *>(Insert(0));
        added->SetFileName(FileName);
        // The entry just used is stamped as it is named.
        added->stamp();
        i = 0;
    } else if (MoveToTop && i > 0) {
        Move(i, 0);
        i = 0;
    }
    if (LimitEntries) trimToMaxEntries();
    // Kept unless it lay beyond the entries kept (an old entry not moved to the top).
    return i < Count() ? Items(i) : nullptr;
}

QSet<QString> TRecentlyUsedFiles::FileNames() const
{
    QSet<QString> names;
    names.reserve(Count());
    for (int i = 0; i < Count(); ++i) names.insert(Items(i)->FileName());
    return names;
}

bool TRecentlyUsedFiles::MergeChangesOf(const TRecentlyUsedFiles &OnDisk, const QSet<QString> &Seen)
{
    const QSet<QString> ours = FileNames(), theirs = OnDisk.FileNames();
    bool changed = false;
    // Removed there: gone here too (entries of ours it never saw stay).
    for (int i = Count() - 1; i >= 0; --i) {
        const QString &name = Items(i)->FileName();
        if (Seen.contains(name) && !theirs.contains(name)) {
            Delete(i);
            changed = true;
        }
    }
    // Added there: on top, in the order the other list has them.
    int at = 0;
    for (int i = 0; i < OnDisk.Count(); ++i) {
        const QString &name = OnDisk.Items(i)->FileName();
        if (Seen.contains(name) || ours.contains(name)) continue;
        static_cast<TRecentlyUsedFile *>(Insert(at++))->SetFileName(name);
        changed = true;
    }
    return changed;
}

void TRecentlyUsedFiles::trimToMaxEntries()
{
    const int surplus = Count() - MaxEntries;
    if (surplus <= 0) return;
    if (surplus <= MaxEntries) {
        while (Count() > MaxEntries) Delete(Count() - 1);
        return;
    }
    // A long list read from a file. Each entry deleted from the end is searched for in the
    // whole list of the collection's children (QObject's), so the kept entries are copied,
    // the list is emptied in one sweep and they come back.
    struct TKept
    {
        QString FileName;
        TDateTime Modified, File;
        bool Stamped;
    };
    std::vector<TKept> kept;
    for (int i = 0; i < MaxEntries; ++i) {
        const TRecentlyUsedFile *item = Items(i);
        kept.push_back({item->FFileName, item->FModificationDateTime, item->FFileDateTime, item->FStamped});
    }
    Clear();
    for (const TKept &k : kept) {
        auto *item = static_cast<TRecentlyUsedFile *>(TCollection::Add());
        item->FFileName = k.FileName;
        item->FModificationDateTime = k.Modified;
        item->FFileDateTime = k.File;
        item->FStamped = k.Stamped;
    }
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
    if (Source && Source != Dest) AssignObjectOfSameClass(Source, Dest);
}

void TVeltoraAppSettings::ReadFromFile(const QString &FileName)
{
    if (!ReadPublishedXMLFile(this, FileName, RootElement)) return;
    rememberListsOnDisk();
    m_fileOnDisk = TFileStamp::Of(FileName);
}

void TVeltoraAppSettings::SaveToFile(const QString &FileName)
{
    if (FileName.isEmpty()) return;
    mergeListsOnDisk(FileName);
    WritePublishedXMLFile(this, FileName, RootElement);
    rememberListsOnDisk();
    m_fileOnDisk = TFileStamp::Of(FileName);
}

void TVeltoraAppSettings::rememberListsOnDisk()
{
    m_recentOnDisk = FRecentFiles->FileNames();
    m_favoritesOnDisk = FFavorites->FileNames();
}

void TVeltoraAppSettings::mergeListsOnDisk(const QString &FileName)
{
    const TFileStamp stamp = TFileStamp::Of(FileName);
    if (stamp == TFileStamp() || stamp == m_fileOnDisk) return;
    TVeltoraAppSettings onDisk;
    try {
        if (!ReadPublishedXMLFile(&onDisk, FileName, RootElement)) return;
    } catch (const Exception &) {
        return; // a file that cannot be read has nothing to keep: these settings replace it
    }
    FRecentFiles->MergeChangesOf(*onDisk.RecentFiles(), m_recentOnDisk);
    FFavorites->MergeChangesOf(*onDisk.Favorites(), m_favoritesOnDisk);
}

bool ReadPublishedXMLFile(QObject *Instance, const QString &FileName, const QString &Root)
{
    QFile file(FileName);
    if (!file.exists()) return false;
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    // The size is bounded before anything is read, the nesting by the parser, which
    // stops at TVeltoraXMLTree::MaxDepth before any walk over the tree.
    const QByteArray bytes =
            file.size() > MaxPublishedXMLFileSize ? QByteArray() : ReadAtMost(file, MaxPublishedXMLFileSize);
    if (file.size() > MaxPublishedXMLFileSize || bytes.size() > MaxPublishedXMLFileSize)
        throw EFileError(QStringLiteral("The file \"%1\" is larger than %2 MB.")
                                 .arg(FileName)
                                 .arg(MaxPublishedXMLFileSize / (1024 * 1024)));
    const TVeltoraXMLTree tree = ParseXMLDocument(bytes, QStringLiteral("The file \"%1\"").arg(FileName));
    const int root = tree.DocumentElement();
    if (tree.TagName(root).compare(Root, Qt::CaseInsensitive) != 0) return false;
    // Reading never changes the tree; the serializer's interface is shared with writing.
    TqvVeltoraXMLSerializer serializer(const_cast<TVeltoraXMLTree &>(tree));
    serializer.NoSkipProperties = true;
    serializer.ReadInstance(Instance, root);
    return true;
}

void WritePublishedXMLFile(QObject *Instance, const QString &FileName, const QString &Root)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\"")));
    QDomElement root = doc.createElement(Root);
    doc.appendChild(root);
    TqvVeltoraXMLSerializer serializer(doc);
    serializer.NoSkipProperties = true;
    serializer.WriteInstance(Instance, root);
    const QByteArray bytes = doc.toByteArray(2);
    WriteFileAtomically(FileName, bytes);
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
    if (TVeltoraAppSettings *s = currentSettings()) return s;
    static TVeltoraAppSettings defaults;
    return &defaults;
}

void SetStudioAppSettings(TVeltoraAppSettings *Settings) { currentSettings() = Settings; }
