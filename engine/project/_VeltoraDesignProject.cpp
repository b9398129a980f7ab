/*
 * Implements the design project: an ordered tooltip list, saving to and loading from XML, the
 * version check and the playback log. FTipsList holds the tooltips. Removal deletes a tooltip only
 * when the project is its QObject parent; a listed tooltip destroyed elsewhere drops out of the
 * list through its destroyed signal. Saving writes the project's own properties, then each tooltip
 * under Elements. Loading parses the whole document under an optional splash, reads the root,
 * checks the version, then builds each IntroElement of a registered type. The XML size per tooltip
 * seen on the last save or load sizes the buffer of the next save.
 */
#include "project/_VeltoraDesignProject.h"

#include "common/_VeltoraUtils.h"
#include "common/_VeltoraXMLTree.h"
#include "common/qvPlatformExtensions.h"
#include "project/_VeltoraXMLSerialize.h"
#include "rtl/DateUtils.h"
#include "rtl/FileRead.h"
#include "rtl/FileWrite.h"
#include "rtl/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScopeGuard>
#include <QScreen>
#include <limits>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The splash caption shown while a project loads.
QString sLoadingProject = QStringLiteral("Loading script...");

namespace {
TProjectLoadSplash &loadSplash()
{
    // A function-local static, so the splash exists before its first use from any translation
    // unit.
    static TProjectLoadSplash splash;
    return splash;
}

// Project files bigger than this are refused before parsing: they come from other
// people and the document is held in memory whole.
constexpr qint64 kMaxProjectFileSize = 512LL * 1024 * 1024;
using TByteProgress = std::function<void(qint64 Done, qint64 Total)>;

// The whole of a project file, OnRead told the bytes read so far as they come.
QByteArray readProjectFile(const QString &FileName, const TByteProgress &OnRead)
{
    // Open failures raise EFileError with Qt's reason appended.
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    const qint64 size = file.size();
    const auto tooLarge = [&] {
        return EFileError(QStringLiteral("The file \"%1\" is too large to be a project.").arg(FileName));
    };
    // The reported size is checked before any byte is read, so an oversized regular file is
    // refused without reading.
    if (size > kMaxProjectFileSize) throw tooLarge();
    std::function<void(qint64)> onPiece;
    // Progress is reported only for devices with a known size. qMin keeps Done within Total if the
    // file grew after its size was taken.
    if (OnRead && !file.isSequential()) onPiece = [&](qint64 Done) { OnRead(qMin(Done, size), size); };
    QByteArray bytes = ReadAtMost(file, kMaxProjectFileSize, onPiece);
    // Read errors are checked after reading, because the read returns what it got.
    if (file.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, file.errorString()));
    if (bytes.size() > kMaxProjectFileSize) throw tooLarge(); // a pipe, or a file grown since
    return bytes;
}

// Logged values are one line each: control characters are dropped.
QString withoutControlCharacters(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F) out += c;
    return out;
}

QString localeTimeText(const QDateTime &now, bool withDate)
{
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Removes every 't' in the locale's long time format, which is the time-zone field, then trims
    // the spaces left behind.
    timeFormat.remove(QLatin1Char('t')); // no time zone in a log line
    QString text = now.time().toString(timeFormat.trimmed());
    // The short locale date comes first, then a space, then the time.
    if (withDate) text = locale.toString(now.date(), QLocale::ShortFormat) + ' ' + text;
    return text;
}
} // namespace

// The splash is copied in and replaces any earlier one.
void SetProjectLoadSplash(const TProjectLoadSplash &Splash) { loadSplash() = Splash; }
const TProjectLoadSplash &ProjectLoadSplash() { return loadSplash(); }

// ---- TLoggingSettings ------------------------------------------------------------

void TLoggingSettings::Assign(const TPersistent *Source)
{
    // Copies all five settings without emitting any signal.
    if (auto *s = qobject_cast<const TLoggingSettings *>(Source)) {
        FEnableLogging = s->FEnableLogging;
        FFileName = s->FFileName;
        FRelativeToProject = s->FRelativeToProject;
        FLogTiming = s->FLogTiming;
        FAppendToLog = s->FAppendToLog;
        return;
    }
    TPersistent::Assign(Source);
}

// ---- construction ------------------------------------------------------------------

TVeltoraDesignProject::TVeltoraDesignProject(TComponent *AOwner)
    : TComponent(AOwner), FVersion(QString::fromLatin1(CurrentVersion)), FOriginalScreenSize(new TBounds(this)),
      FProjectAudio(new TToolTipAudio(this)), FLogSettings(new TLoggingSettings(this)),
      FMediaPlayer(std::make_unique<TMediaPlayer>())
{
    // The project's audio plays through the project's own player, which the project owns.
    FProjectAudio->SetMediaPlayer(FMediaPlayer.get());
    // A new project takes the current desktop and scale as its authoring ones. Playback compares
    // against these to adapt tooltip positions and sizes.
    FOriginalScreenSize->SetRect(GetMainDisplayBounds());
    FOriginalScale = TPlatformExtensions::GetCurrentScreenScale();
}

TVeltoraDesignProject::~TVeltoraDesignProject()
{
    // The log file closes first, before tooltips and media go.
    delete LogWriter;
    LogWriter = nullptr;
    // Tooltips go before the player stops.
    ClearTips();
    FMediaPlayer->Stop();
    // The audio is detached before the player is freed, so it never keeps a dangling player.
    FProjectAudio->SetMediaPlayer(nullptr);
    FMediaPlayer.reset();
}

// ---- tooltip list -------------------------------------------------------------------

void TVeltoraDesignProject::attachTip(TBaseToolTipObject *Tip, int Index)
{
    // The index is clamped: -5 inserts at the front, and 99 with 3 tips appends at 3.
    FTipsList.insert(qBound(0, Index, GetTipsCount()), Tip);
    // A tooltip listed but owned elsewhere may be freed by its owner: drop it then.
    // By the time destroyed() fires the tooltip part is gone: compare the address only,
    // never cast the half-destroyed object.
    connect(Tip, &QObject::destroyed, this, [this, Tip]() { FTipsList.removeAll(Tip); });
}

TBaseToolTipObject *TVeltoraDesignProject::AddTip(const TBaseToolTipObjectClass &TipClass)
{
    return InsertTip(GetTipsCount(), TipClass);
}

TBaseToolTipObject *TVeltoraDesignProject::InsertTip(int Index, const TBaseToolTipObjectClass &TipClass)
{
    // A null class creates nothing and leaves the list unchanged.
    if (!TipClass) return nullptr;
    TBaseToolTipObject *tip = TipClass.Create(this);
    attachTip(tip, Index);
    return tip;
}

QString TVeltoraDesignProject::FreeTipName(const TBaseToolTipObject *Tip) const
{
    // The stem with the lowest free number, as the class library names new components:
    // a copy of "IntroTip1" among IntroTip1..IntroTip5 becomes "IntroTip6".
    const QString name = Tip->Name();
    qsizetype stem = name.size();
    while (stem > 0 && name.at(stem - 1).isDigit()) --stem;
    const QString base = name.left(stem);
    const TComponent *owner = Tip->Owner();
    const auto taken = [&](const QString &Candidate) {
        const TComponent *here = FindComponent(Candidate);
        const TComponent *there = owner ? owner->FindComponent(Candidate) : nullptr;
        // A name counts as taken if any other component holds it, in the project or in the
        // tooltip's own owner. The tooltip's own name counts as free.
        return (here && here != Tip) || (there && there != Tip);
    };
    // Counting always starts at 1, so the lowest free number wins even when higher ones are free
    // too.
    for (qint64 n = 1;; ++n)
        if (const QString candidate = base + QString::number(n); !taken(candidate)) return candidate;
}

int TVeltoraDesignProject::AddExistingTip(TBaseToolTipObject *Tip, bool Own)
{
    if (!Tip) return -1;
    // With Own the project becomes the tooltip's component owner; without it the tooltip is only
    // listed.
    if (Own) InsertComponent(Tip);
    attachTip(Tip, GetTipsCount());
    // The tooltip is appended, so its index is the last one.
    return GetTipsCount() - 1;
}

int TVeltoraDesignProject::AdoptTip(TBaseToolTipObject *Tip)
{
    if (!Tip) return -1;
    // Copies, pastes, templates and merged files bring the names of tooltips the
    // project may already hold: the newcomer takes a free one, the rest stays.
    const TComponent *other = Tip->Name().isEmpty() ? nullptr : FindComponent(Tip->Name());
    if (other && other != Tip) Tip->SetName(FreeTipName(Tip));
    return AddExistingTip(Tip, true);
}

void TVeltoraDesignProject::ClearTips()
{
    // The list is emptied first and its copy iterated, so the destroyed handlers disconnected
    // below never see a half-cleared list.
    const auto tips = FTipsList;
    FTipsList.clear();
    for (TBaseToolTipObject *tip : tips) {
        disconnect(tip, &QObject::destroyed, this, nullptr);
        // Only tooltips parented to the project are deleted; others are just unlisted.
        if (tip->parent() == this) delete tip;
    }
}

void TVeltoraDesignProject::checkTipIndex(int Index) const
{
    // Any index outside 0..count-1 raises EListError; on an empty project every index does.
    if (Index < 0 || Index >= GetTipsCount())
        throw EListError(QStringLiteral("Tooltip index out of bounds (%1); the project has %2 tooltips.")
                                 .arg(Index)
                                 .arg(GetTipsCount()));
}

TBaseToolTipObject *TVeltoraDesignProject::GetTips(int Index) const
{
    checkTipIndex(Index);
    return FTipsList.at(Index);
}

void TVeltoraDesignProject::Delete(int Index)
{
    checkTipIndex(Index);
    TBaseToolTipObject *tip = FTipsList.at(Index);
    FTipsList.removeAt(Index);
    // The removal has already happened, so the destroyed handler is no longer needed when the
    // tooltip is deleted next.
    disconnect(tip, &QObject::destroyed, this, nullptr);
    if (tip->parent() == this) delete tip;
}

void TVeltoraDesignProject::DeleteTip(TBaseToolTipObject *Tip)
{
    const int i = IndexOfTip(Tip);
    // A tooltip that is not listed is ignored.
    if (i >= 0) Delete(i);
}

void TVeltoraDesignProject::MoveTip(int FromIndex, int ToIndex)
{
    checkTipIndex(FromIndex);
    // Both indexes must already exist; moving to the last index puts the tooltip at the end.
    checkTipIndex(ToIndex);
    FTipsList.move(FromIndex, ToIndex);
}

int TVeltoraDesignProject::GetUpdatedPositionValue(int Value, int OriginalSize, int CurrentSize, bool KeepDistanceToEnd)
{
    // Coordinates not tied to the far edge are kept as they are.
    if (!KeepDistanceToEnd) return Value;
    // In 64 bits and bounded, so sizes read from a file cannot wrap the coordinate around.
    const qint64 moved = qint64(CurrentSize) + qint64(Value) - qint64(OriginalSize);
    return int(qBound(qint64(std::numeric_limits<int>::min()), moved, qint64(std::numeric_limits<int>::max())));
}

// ---- saving ---------------------------------------------------------------------------

void TVeltoraDesignProject::SaveToXMLOutput(TVeltoraXMLOutput &Out, const QString &ProjectName)
{
    const int root = Out.AppendElement(TVeltoraXMLOutput::Document, QStringLiteral("Veltora_Project"));
    // Saving always stamps the running program's version into the file.
    FVersion = QString::fromLatin1(CurrentVersion);

    TqvVeltoraXMLSerializer serializer(Out);
    {
        // The file carries the given name; the object keeps its own, so saving a copy or
        // serializing for playback never renames the edited project.
        const QString ownName = FProjectName;
        FProjectName = ProjectName;
        // The guard restores the name even if writing throws.
        const auto restore = qScopeGuard([&] { FProjectName = ownName; });
        serializer.WriteInstance(this, root);
    }
    const int elements = Out.AppendElement(root, QStringLiteral("Elements"));
    // Tooltips are written in list order, which is the playback order.
    for (TBaseToolTipObject *tip : FTipsList) serializer.WriteTopLevelElement(tip, elements);
}

qsizetype TVeltoraDesignProject::xmlSizeHint() const
{
    // A chat balloon with all its window controls takes about 48,000 characters.
    const qsizetype perTip = FXMLCharsPerTip > 0 ? FXMLCharsPerTip : 48 * 1024;
    // With the default estimate, 3 tips reserve 4096 + 3 × (49152 + 6144) = 169984 characters; the
    // eighth is headroom.
    return 4096 + qsizetype(FTipsList.size()) * (perTip + perTip / 8);
}

void TVeltoraDesignProject::noteXMLSize(qsizetype Chars)
{
    // Integer division. An empty project leaves the previous estimate in place.
    if (!FTipsList.isEmpty()) FXMLCharsPerTip = Chars / FTipsList.size();
}

QString TVeltoraDesignProject::SaveToXML(const QString &ProjectName)
{
    // Written straight into the text.
    TVeltoraXMLWriter writer(QStringLiteral("version=\"1.0\" encoding=\"utf-8\""), xmlSizeHint());
    SaveToXMLOutput(writer, ProjectName);
    QString text = writer.Finish();
    // Measured after each save, so the next save of the same project reserves about its real size.
    noteXMLSize(text.size());
    return text;
}

void TVeltoraDesignProject::SaveToXMLFile(const QString &FileName)
{
    // The project name written into the file comes from the file name, without ".vlproj".
    const QByteArray bytes = SaveToXML(GetFriendlyProjectNameByFileName(FileName)).toUtf8();
    // Written to a temporary file and renamed: a failed save leaves the old file intact.
    WriteFileAtomically(FileName, bytes);
}

// ---- loading -------------------------------------------------------------------------

TVeltoraXMLTree ParseXMLDocument(const QByteArray &Bytes, const QString &Source, const TByteProgress &OnProgress)
{
    TVeltoraXMLTree tree;
    TVeltoraXMLTree::ParseError error;
    if (tree.Parse(Bytes, error, OnProgress)) return tree;
    // Too-deep nesting gets its own message naming the depth limit.
    if (error.TooDeep)
        throw EVeltoraXMLDocError(
                QStringLiteral("%1 cannot be read: its elements nest deeper than %2 levels (line %3, column %4).")
                        .arg(Source)
                        .arg(TVeltoraXMLTree::MaxDepth)
                        .arg(error.Line)
                        .arg(error.Column));
    throw EVeltoraXMLDocError(QStringLiteral("%1 is not a valid XML document (line %2, column %3): %4")
                                      .arg(Source)
                                      .arg(error.Line)
                                      .arg(error.Column)
                                      .arg(error.Message));
}

// Reads (ReadBytes) and parses a project's XML, under the splash when it is asked for
// and installed; the splash is told how far both have come (a file's bytes count once
// read and once parsed) and hidden when either fails.
static TVeltoraXMLTree parseWithSplash(bool ShowSplash, bool FromFile, const QString &Source,
                                       const std::function<QByteArray(const TByteProgress &OnRead)> &ReadBytes)
{
    const TProjectLoadSplash &splash = loadSplash();
    const bool shown = ShowSplash && splash.Show;
    // Shown with a provisional range of 0..1 until byte progress arrives.
    if (shown) splash.Show(sLoadingProject, 0, 1);
    TByteProgress onRead, onParse;
    if (shown && splash.Reading) {
        const TByteProgress &reading = splash.Reading;
        if (FromFile) {
            // For files, reading fills the first half of the bar and parsing the second: with 100
            // bytes, 50 read shows 50/200, and 50 parsed shows 150/200.
            onRead = [&reading](qint64 Done, qint64 Total) { reading(Done, 2 * Total); };
            onParse = [&reading](qint64 Done, qint64 Total) { reading(Total + Done, 2 * Total); };
        } else {
            // Text is already in memory, so only parsing reports progress.
            onParse = reading;
        }
    }
    try {
        return ParseXMLDocument(ReadBytes(onRead), Source, onParse);
    } catch (...) {
        // Hidden only on failure; on success the splash stays up for LoadFromXMLTree, which shows
        // it again with the element count.
        if (shown && splash.Hide) splash.Hide();
        throw;
    }
}

bool TVeltoraDesignProject::LoadFromXMLFile(const QString &FileName, bool ShowSplash, bool SkipVersionCheck)
{
    qsizetype size = 0;
    const QString source = QStringLiteral("The file \"%1\"").arg(FileName);
    // The byte count is captured inside the reader so the size estimate can be updated after
    // loading.
    TVeltoraXMLTree tree = parseWithSplash(ShowSplash, true, source, [&](const TByteProgress &OnRead) {
        QByteArray bytes = readProjectFile(FileName, OnRead);
        size = bytes.size();
        return bytes;
    });
    const bool loaded = LoadFromXMLTree(tree, ShowSplash, SkipVersionCheck);
    // The size is noted after a successful load; a throw above skips it.
    noteXMLSize(size);
    return loaded;
}

bool TVeltoraDesignProject::LoadFromXML(const QString &XMLText, bool ShowSplash, bool SkipVersionCheck)
{
    TVeltoraXMLTree tree = parseWithSplash(ShowSplash, false, QStringLiteral("The project text"),
                                           [&](const TByteProgress &) { return XMLText.toUtf8(); });
    const bool loaded = LoadFromXMLTree(tree, ShowSplash, SkipVersionCheck);
    noteXMLSize(XMLText.size());
    return loaded;
}

bool TVeltoraDesignProject::LoadFromXMLTree(TVeltoraXMLTree &Tree, bool ShowSplash, bool SkipVersionCheck)
{
    const int root = Tree.DocumentElement();
    // A document with another root returns false and leaves the current tooltips untouched.
    if (root == TVeltoraXMLTree::NoNode || !SameText(Tree.TagName(root), QStringLiteral("Veltora_Project")))
        return false;

    // From here the old tooltips are gone, even if reading fails later.
    ClearTips();
    TqvVeltoraXMLSerializer serializer(Tree);
    const TProjectLoadSplash &splash = loadSplash();
    const bool shown = ShowSplash && splash.Show;
    const int elements = Tree.FirstChildElement(root, QStringLiteral("Elements"));
    try {
        if (shown)
            splash.Show(sLoadingProject, 0,
                        elements == TVeltoraXMLTree::NoNode ? 1 : Tree.ChildNodeCount(elements) + 1);
        serializer.ReadInstance(this, root);
        // The check runs after the root has been read into the project, so it compares the loaded
        // version; a newer file throws before any tooltip is built.
        if (!SkipVersionCheck) DoVersionCheck();
        if (shown && splash.Progress) splash.Progress(1);
        int i = 0;
        // i counts every child node, elements or not, so the progress steps match ChildNodeCount.
        for (int n = Tree.FirstChild(elements); n != TVeltoraXMLTree::NoNode; n = Tree.NextSibling(n), ++i) {
            // Only children named "IntroElement" build tooltips. Any element whose type is not
            // registered is skipped silently.
            if (!Tree.IsElement(n) || Tree.TagName(n) != QLatin1String("IntroElement")) continue;
            const TBaseToolTipObjectClass cls =
                    GlobalRegisteredIntroClasses().ClassByName(Tree.Attribute(n, QStringLiteral("Type")));
            if (cls) {
                // A tooltip that fails to read is not kept half-read.
                std::unique_ptr<TBaseToolTipObject> tip(cls.Create(this));
                serializer.ReadTopLevelElement(tip.get(), n);
                // The tooltip is released to the list only after it has been read completely.
                attachTip(tip.release(), GetTipsCount());
                // Its part of the tree is not read again: the memory goes to the next tooltips.
                Tree.ReleaseChildren(n);
            }
            if (shown && splash.Progress) splash.Progress(i + 2);
        }
    } catch (...) {
        if (shown && splash.Hide) splash.Hide();
        throw;
    }
    if (shown && splash.Hide) splash.Hide();
    return true;
}

void TVeltoraDesignProject::DoVersionCheck()
{
    int cmp = 0;
    try {
        // A positive result means the file's version is newer than the program's.
        cmp = CompareVersions(FVersion, QString::fromLatin1(CurrentVersion));
    } catch (const EConvertError &) {
        // A malformed version is reported with the offending text.
        throw EConvertError(
                QStringLiteral("The project's version \"%1\" is not a valid version number.").arg(FVersion));
    }
    if (cmp > 0)
        throw EVeltoraProjectVersionError(
                QStringLiteral("The version of the project is newer than the supported version! Please update your "
                               "software to a newer version to use this project."));
}

// ---- playback log -------------------------------------------------------------------

namespace {
// A played file's log: a ".log" file inside Folder, reached without following a
// symlink at any step below Folder, and only when it is a regular file (or new).
// Returns the opened file, or null with the reason in Refusal. Errors of the file
// system other than a refusal raise EFileError.
std::unique_ptr<QFile> openLogInsideFolder(const QString &Folder, const QString &Name, bool Append, QString &Refusal)
{
    // Backslashes count as separators, so "logs\\a.log" and "logs/a.log" walk the same folders.
    const QString relative = QString(Name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = relative.split(QLatin1Char('/'));
    // Refuses absolute names, any ".." part and empty parts, such as "a//b.log" or a trailing
    // slash.
    if (Folder.isEmpty() || QDir::isAbsolutePath(relative) || parts.contains(QStringLiteral("..")) ||
        parts.contains(QString())) {
        Refusal = QStringLiteral("a played file may only log inside its own folder");
        return nullptr;
    }
    if (!parts.last().endsWith(QLatin1String(".log"), Qt::CaseInsensitive)) {
        Refusal = QStringLiteral("a log is only written to a file whose name ends in \".log\"");
        return nullptr;
    }
    const auto fail = [&](const QString &what) {
        return EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(QDir(Folder).filePath(relative), what));
    };
    // The folder itself is opened as given, symlinks included; only the steps below it are
    // checked.
    int dir = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) throw fail(QString::fromLocal8Bit(strerror(errno)));
    for (int i = 0; i + 1 < parts.size(); ++i) {
        // "." parts stay in the current folder.
        if (parts[i] == QLatin1String(".")) continue;
        const int next =
                ::openat(dir, QFile::encodeName(parts[i]).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // errno is saved before close can overwrite it.
        const int error = errno;
        ::close(dir);
        if (next < 0) {
            if (error == ELOOP || error == ENOTDIR) {
                Refusal = QStringLiteral("\"%1\" is no folder of its own").arg(parts[i]);
                return nullptr;
            }
            throw fail(QString::fromLocal8Bit(strerror(error)));
        }
        dir = next;
    }
    // Non-blocking, so that a named pipe refuses at once instead of waiting for a reader.
    const int fd = ::openat(dir, QFile::encodeName(parts.last()).constData(),
                            O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (Append ? O_APPEND : 0), 0644);
    const int error = errno;
    ::close(dir);
    struct stat info
    {};
    // The type is checked on the opened descriptor itself, so the file checked is the file
    // written.
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) ::close(fd);
        // Symlinks, folders, pipes without a reader (ENXIO) and would-block opens are refusals; an
        // opened non-regular file is closed and refused too.
        if (fd >= 0 || error == ELOOP || error == EISDIR || error == ENXIO || error == ENOTDIR ||
            error == EWOULDBLOCK) {
            Refusal = QStringLiteral("it is not a regular file");
            return nullptr;
        }
        throw fail(QString::fromLocal8Bit(strerror(error)));
    }
    // Truncation happens only after the regular-file check, so a refused target is never emptied.
    if (!Append && ::ftruncate(fd, 0) != 0) {
        const int truncateError = errno;
        ::close(fd);
        throw fail(QString::fromLocal8Bit(strerror(truncateError)));
    }
    auto file = std::make_unique<QFile>();
    // AutoCloseHandle gives the descriptor to the QFile, which closes it when the file is freed.
    if (!file->open(fd, QIODevice::WriteOnly | (Append ? QIODevice::Append : QIODevice::NotOpen),
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw fail(file->errorString());
    }
    return file;
}
} // namespace

QString TVeltoraDesignProject::LogFilePath() const
{
    const QString name = FLogSettings->FileName();
    // With logging off or no file name there is no log path.
    if (!FLogSettings->EnableLogging() || name.isEmpty()) return QString();
    // A relative name is joined to the playing folder only when the settings ask for it and a
    // playing folder is set; otherwise the name is used as given.
    return FLogSettings->RelativeToProject() && !PlayingFileLocation.isEmpty() && QDir::isRelativePath(name)
                   ? QDir(PlayingFileLocation).filePath(name)
                   : name;
}

void TVeltoraDesignProject::AddLogEntry(const QString &Text)
{
    // After one refusal, later entries return here without trying to open the file again.
    if (!FLogSettings->EnableLogging() || FLogSettings->FileName().isEmpty() || FLogRefused) return;
    if (!LogWriter) {
        const QString name = FLogSettings->FileName();
        std::unique_ptr<QFile> file;
        // Played files stay inside their own folder, RestrictLogToLogFiles only needs a ".log"
        // regular file, and otherwise the path is opened as given.
        if (RestrictLogToPlayingFolder) {
            // A played file comes from elsewhere: it must not choose what we overwrite.
            QString refusal;
            // The configured name is resolved against the playing folder only; LogFilePath is not
            // used here.
            file = openLogInsideFolder(PlayingFileLocation, name, FLogSettings->AppendToLog(), refusal);
            if (!file) {
                qCWarning(lcProject, "Playback log \"%s\" refused: %s.", qUtf8Printable(withoutControlCharacters(name)),
                          qUtf8Printable(refusal));
                FLogRefused = true;
                return;
            }
        } else if (RestrictLogToLogFiles) {
            const QFileInfo target(LogFilePath());
            QString refusal;
            // The name has no separator, so no folders are walked: only the ".log" suffix and the
            // symlink-free, regular-file rules apply to the last component.
            file = openLogInsideFolder(target.absolutePath(), target.fileName(), FLogSettings->AppendToLog(), refusal);
            if (!file) {
                FLogRefused = true;
                // Unlike a played file's refusal, this one throws, though FLogRefused still stops
                // further attempts.
                throw EFileError(QStringLiteral("Cannot open file \"%1\". The playback log is not written: %2.")
                                         .arg(target.filePath(), refusal));
            }
        } else {
            // The author's own project writes where its author chose.
            const QString fileName = LogFilePath();
            file = std::make_unique<QFile>(fileName);
            const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Text |
                                             (FLogSettings->AppendToLog() ? QIODevice::Append : QIODevice::Truncate);
            if (!file->open(mode))
                throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file->errorString()));
        }
        // The project keeps the open file in LogWriter until the destructor deletes it.
        LogWriter = file.release();
    }
    QString prefix;
    const QDateTime now = QDateTime::currentDateTime();
    // The prefix depends on the timing setting: time only, date and time, or none.
    if (FLogSettings->LogTiming() == TLogTiming::UseTimeOnly)
        prefix = localeTimeText(now, false) + QStringLiteral(": ");
    else if (FLogSettings->LogTiming() == TLogTiming::UseDateAndTime)
        prefix = localeTimeText(now, true) + QStringLiteral(": ");
    // Control characters are stripped, so each entry stays one line.
    LogWriter->write((prefix + withoutControlCharacters(Text) + '\n').toUtf8());
    // Flushed after every entry, so the log on disk is current after each line.
    LogWriter->flush();
}

// ---- unit functions -------------------------------------------------------------------

bool IsOurFile(const QString &FileName) { return SameText(QFileInfo(FileName).suffix(), QStringLiteral("vlproj")); }

void CreatePlayFile(const QByteArray &Data, const QString &FileName)
{
    // Empty data writes nothing and leaves any existing file as it is.
    if (Data.isEmpty()) return;
    WriteFileAtomically(FileName, Data);
}

QString GetFriendlyProjectNameByFileName(const QString &FileName)
{
    QString name = QFileInfo(FileName).fileName();
    // Question marks are removed from the name.
    name.remove(QLatin1Char('?'));
    // The first ".vlproj", matched case-sensitively, is removed wherever it occurs: "a.vlproj.bak"
    // gives "a.bak".
    const qsizetype p = name.indexOf(QLatin1String(".vlproj"));
    if (p >= 0) name.remove(p, 7);
    return name;
}

TDateTime GetModificationDateFromFile(const QString &FileName)
{
    const QFileInfo info(FileName);
    // A missing file gives TDateTime(0).
    if (!info.exists()) return TDateTime(0);
    return DateTimeFromQDateTime(info.lastModified());
}
