#pragma once
// The scenario document: an ordered list of tooltips with the project-wide settings
// playback needs, its ".vlproj" file (XML) and its playback log.

#include "common/_VeltoraEnums.h"
#include "rtl/Classes.h"
#include "rtl/Geometry.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"
#include "tooltips/_ToolTipAudio.h"

#include <QDomDocument>
#include <functional>
#include <memory>

class QFile;
class QIODevice;
class TFiler;
class TReader;
class TWriter;
class TVeltoraXMLTree;
class TVeltoraXMLOutput;

VELTORA_DECLARE_EXCEPTION(EVeltoraProjectVersionError, Exception)
VELTORA_DECLARE_EXCEPTION(EVeltoraXMLDocError, Exception)

// Parses the XML of a project, settings or templates file into a tree. Malformed XML and
// elements nested beyond TVeltoraXMLTree::MaxDepth raise EVeltoraXMLDocError with a
// message that begins with Source ("The file \"...\"" or "The project text"). OnProgress
// is told the bytes parsed as TVeltoraXMLTree::Parse tells them.
TVeltoraXMLTree ParseXMLDocument(const QByteArray &Bytes, const QString &Source,
                                 const std::function<void(qint64 Done, qint64 Total)> &OnProgress = {});

// Where and how playback writes its log.
class TLoggingSettings : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(bool EnableLogging READ EnableLogging WRITE SetEnableLogging)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(bool RelativeToProject READ RelativeToProject WRITE SetRelativeToProject)
    Q_PROPERTY(TLogTiming LogTiming READ LogTiming WRITE SetLogTiming)
    Q_PROPERTY(bool AppendToLog READ AppendToLog WRITE SetAppendToLog)
public:
    explicit TLoggingSettings(QObject *parent = nullptr) : TPersistent(parent) {}
    void Assign(const TPersistent *Source) override;

    bool EnableLogging() const { return FEnableLogging; }
    void SetEnableLogging(bool v) { FEnableLogging = v; }
    QString FileName() const { return FFileName; }
    void SetFileName(const QString &v) { FFileName = v; }
    bool RelativeToProject() const { return FRelativeToProject; }
    void SetRelativeToProject(bool v) { FRelativeToProject = v; }
    TLogTiming LogTiming() const { return FLogTiming; }
    void SetLogTiming(TLogTiming v) { FLogTiming = v; }
    bool AppendToLog() const { return FAppendToLog; }
    void SetAppendToLog(bool v) { FAppendToLog = v; }

private:
    bool FEnableLogging = false;
    QString FFileName;
    bool FRelativeToProject = true;
    TLogTiming FLogTiming = TLogTiming::None;
    bool FAppendToLog = false;
};

// Progress shown while a project loads. The authoring program installs its splash
// here; the player installs nothing.
struct TProjectLoadSplash
{
    std::function<void(const QString &Text, int Position, int Max)> Show;
    std::function<void(int Position)> Progress;
    std::function<void()> Hide;
    // Between the first Show (0 .. 1) and the one that counts the tooltips, while the
    // file is read and parsed: Done of Total, growing, ending at Total when the
    // document was parsed whole (a load that fails stops short). A file's bytes count
    // twice, once read and once parsed; a text's once, parsed.
    std::function<void(qint64 Done, qint64 Total)> Reading;
};
void SetProjectLoadSplash(const TProjectLoadSplash &Splash);
const TProjectLoadSplash &ProjectLoadSplash();

// The splash text of the loader; the authoring program replaces it when its language changes.
extern QString sLoadingProject;

class TVeltoraDesignProject : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString ProjectName READ ProjectName WRITE SetProjectName)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_PROPERTY(TBounds *OriginalScreenSize READ OriginalScreenSize WRITE SetOriginalScreenSize)
    Q_PROPERTY(bool ScaleTootipSizes READ ScaleTootipSizes WRITE SetScaleTootipSizes)
    Q_PROPERTY(float OriginalScale READ OriginalScale WRITE SetOriginalScale)
    Q_PROPERTY(TToolTipAudio *ProjectAudio READ ProjectAudio WRITE SetProjectAudio)
    Q_PROPERTY(TLoggingSettings *LogSettings READ LogSettings WRITE SetLogSettings)
    Q_PROPERTY(bool PlayOnTop READ PlayOnTop WRITE SetPlayOnTop)
public:
    static constexpr const char *CurrentVersion = "1.1.0.0";

    explicit TVeltoraDesignProject(TComponent *AOwner = nullptr);
    ~TVeltoraDesignProject() override;

    // ---- published state
    QString ProjectName() const { return FProjectName; }
    void SetProjectName(const QString &v) { FProjectName = v; }
    QString Version() const { return FVersion; }
    void SetVersion(const QString &v) { FVersion = v; }
    TBounds *OriginalScreenSize() const { return FOriginalScreenSize; }
    void SetOriginalScreenSize(TBounds *v) { FOriginalScreenSize->Assign(v); }
    bool ScaleTootipSizes() const { return FScaleTootipSizes; }
    void SetScaleTootipSizes(bool v) { FScaleTootipSizes = v; }
    float OriginalScale() const { return FOriginalScale; }
    void SetOriginalScale(float v) { FOriginalScale = v; }
    TToolTipAudio *ProjectAudio() const { return FProjectAudio; }
    void SetProjectAudio(TToolTipAudio *v) { FProjectAudio->Assign(v); }
    TLoggingSettings *LogSettings() const { return FLogSettings; }
    void SetLogSettings(TLoggingSettings *v) { FLogSettings->Assign(v); }
    bool PlayOnTop() const { return FPlayOnTop; }
    void SetPlayOnTop(bool v) { FPlayOnTop = v; }

    QString FileName() const { return FFileName; }
    void SetFileName(const QString &v) { FFileName = v; }
    // Tooltip count read from the player format before the tooltip data.
    qint64 ATipsCount = 0;
    // Folder of the file being played; empty when a project plays from memory.
    QString PlayingFileLocation;
    // Set when the played file comes from elsewhere (the player): the log may then
    // only be a ".log" file inside PlayingFileLocation that is new or a regular file
    // (no symlink on the way); anything else is refused with a warning.
    bool RestrictLogToPlayingFolder = false;
    // Set by the studio for the project it plays: the log may be anywhere the author
    // chose (the studio asks first), but only a ".log" file that is new or a regular
    // file, never reached through a symlink; anything else raises EFileError.
    bool RestrictLogToLogFiles = false;
    // Where the playback log goes: its file name, resolved against PlayingFileLocation
    // when it is relative and the settings say so; empty when nothing is logged.
    QString LogFilePath() const;
    // Plays ProjectAudio's audio file; owned, handed to ProjectAudio.
    IMediaPlayer *MediaPlayer() const { return FMediaPlayer.get(); }

    // ---- tooltip list
    TBaseToolTipObject *AddTip(const TBaseToolTipObjectClass &TipClass);
    TBaseToolTipObject *InsertTip(int Index, const TBaseToolTipObjectClass &TipClass);
    // With Own the project becomes the tooltip's owner (EComponentError when another of
    // its components has the tooltip's name: the file readers refuse such files).
    int AddExistingTip(TBaseToolTipObject *Tip, bool Own);
    // AddExistingTip with Own for a tooltip that the studio moves in (a copy, a paste, a
    // template, a merged file, a deleted or undeleted one): a name another component of
    // the project has is first replaced by FreeTipName.
    int AdoptTip(TBaseToolTipObject *Tip);
    // A component name no other component of the project (nor of the tooltip's owner)
    // has: the tooltip's name without its trailing digits, followed by the lowest free number.
    QString FreeTipName(const TBaseToolTipObject *Tip) const;
    void ClearTips();
    // Delete, MoveTip and GetTips raise EListError for an index outside the list.
    void Delete(int Index);
    void DeleteTip(TBaseToolTipObject *Tip);
    void MoveTip(int FromIndex, int ToIndex);
    int IndexOfTip(const TBaseToolTipObject *Tip) const
    {
        return int(FTipsList.indexOf(const_cast<TBaseToolTipObject *>(Tip)));
    }
    TBaseToolTipObject *GetTips(int Index) const;
    int GetTipsCount() const { return int(FTipsList.size()); }
    static int GetUpdatedPositionValue(int Value, int OriginalSize, int CurrentSize, bool KeepDistanceToEnd);

    // ---- project file
    void SaveToXMLFile(const QString &FileName);
    QString SaveToXML(const QString &ProjectName);
    void SaveToXMLOutput(TVeltoraXMLOutput &Out, const QString &ProjectName);
    bool LoadFromXMLFile(const QString &FileName, bool ShowSplash, bool SkipVersionCheck);
    bool LoadFromXML(const QString &XMLText, bool ShowSplash, bool SkipVersionCheck);
    // Each tooltip's part of Tree is released once it is read.
    bool LoadFromXMLTree(TVeltoraXMLTree &Tree, bool ShowSplash, bool SkipVersionCheck);
    void DoVersionCheck();

    // ---- playback log
    void AddLogEntry(const QString &Text);

    // ---- player format: the project as a component text. The tooltips are no
    // published property: they travel in the custom properties "ZOurTipsCount" and
    // "ZZOurDFMData", one block of lines per tooltip.
    void DefineProperties(TFiler *Filer) override;
    // None: a component stream of the project never nests its tooltips.
    QList<TComponent *> GetChildren() const override { return {}; }
    // Appends the block of Tip: "TooltipClassName=<registered name>", the tooltip's
    // component text, "~!@#$%^&", its window's component text, "~!@#$%^&".
    void WriteTipToDFMList(TStrings *Strings, TBaseToolTipObject *Tip);
    // Reads the first block of Strings into a new, unowned tooltip of the registered
    // kind it names (none for a kind this program lacks); DeleteLines removes the
    // lines it consumed. A tooltip whose block fails to read is freed.
    void ReadTipFromDFMList(TStrings *Strings, TBaseToolTipObject *&Tip, bool DeleteLines);
    void WriteToPlayerFormatStream(QIODevice *Stream);
    void WriteToPlayerFormatFile(const QString &FileName);
    // Reads the project's properties and appends its tooltips, then checks the version.
    void ReadFromPlayerFormatStream(QIODevice *Stream);
    void ReadFromPlayerFormatFile(const QString &FileName);

private:
    void attachTip(TBaseToolTipObject *Tip, int Index);
    void WriteTipsCount(TWriter &Writer);
    void ReadTipsCount(TReader &Reader);
    void WriteOurDFMData(TWriter &Writer);
    void ReadOurDFMData(TReader &Reader);
    void checkTipIndex(int Index) const;
    // Room for the project's XML text: as large as its last save or load per tooltip,
    // so the text is not moved while it grows.
    qsizetype xmlSizeHint() const;
    void noteXMLSize(qsizetype Chars);

    QString FVersion;
    QString FFileName;
    TBounds *FOriginalScreenSize;
    QString FProjectName;
    QList<TBaseToolTipObject *> FTipsList;
    TToolTipAudio *FProjectAudio;
    TLoggingSettings *FLogSettings;
    bool FPlayOnTop = false;
    bool FScaleTootipSizes = false;
    float FOriginalScale = 1;
    QFile *LogWriter = nullptr;
    bool FLogRefused = false;
    std::unique_ptr<IMediaPlayer> FMediaPlayer;
    qsizetype FXMLCharsPerTip = 0;
    // While the player format's writer makes the project's own text: "ZZOurDFMData"
    // is then written empty, and its value is made apart.
    bool m_leaveOutTipData = false;
    // While the player format's reader reads the project's own text: where the value
    // of "ZZOurDFMData" stands in it, read apart (the text read holds it empty).
    const char *m_pendingTipData = nullptr;
};

// The largest player-format text read: a tooltip of the real kinds takes about 50 KB
// of it, so some 20,000 tooltips. The player inflates playable files up to this size.
constexpr qint64 kMaxPlayerFormatSize = qint64(1) << 30;

bool IsOurFile(const QString &FileName);
// Writes Data as the whole content of FileName (atomically); nothing when Data is empty.
void CreatePlayFile(const QByteArray &Data, const QString &FileName);
QString GetFriendlyProjectNameByFileName(const QString &FileName);
// The file's last-write time, 0 when it does not exist.
TDateTime GetModificationDateFromFile(const QString &FileName);
