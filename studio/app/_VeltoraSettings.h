#pragma once
// The authoring program's settings that outlive one run. They persist through their
// published properties: the settings file is what the XML serializer writes for this
// object, so the declaration order, names and types below are the file's schema.

#include "controls/Brush.h"
#include "rtl/Classes.h"
#include "rtl/FileWrite.h"
#include "rtl/Geometry.h"
#include "rtl/Types.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TVeltoraXMLTree;

namespace VeltoraStudio {
Q_NAMESPACE
enum class TWindowState
{
    wsNormal,
    wsMinimized,
    wsMaximized
};
Q_ENUM_NS(TWindowState)
enum class TFindInCodeOption
{
    CaseSensitive,
    WholeWord,
    PropmptOnReplace,
    Backward,
    WrapAtEnd,
    SelectedTextOnly,
    OriginEntireScope
};
Q_ENUM_NS(TFindInCodeOption)
enum class TUpdatesCheckInterval
{
    EveryStart,
    EveryDay,
    EveryWeek,
    EveryMonth,
    CustomDays
};
Q_ENUM_NS(TUpdatesCheckInterval)
} // namespace VeltoraStudio

using TWindowState = VeltoraStudio::TWindowState;
using TFindInCodeOption = VeltoraStudio::TFindInCodeOption;
using TFindInCodeOptions = TSet<TFindInCodeOption>;
using TUpdatesCheckInterval = VeltoraStudio::TUpdatesCheckInterval;
Q_DECLARE_METATYPE(TFindInCodeOptions)

// Declares a plain published value with its getter, setter and field.
#define VELTORA_SETTING(Type, Name, Start)                                                                             \
public:                                                                                                                \
    Type Name() const { return F##Name; }                                                                              \
    void Set##Name(Type v) { F##Name = v; }                                                                            \
                                                                                                                       \
private:                                                                                                               \
    Type F##Name = Start;

class TCodeEditorSettings : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(QString FontName READ FontName WRITE SetFontName)
    Q_PROPERTY(int FontSize READ FontSize WRITE SetFontSize)
    Q_PROPERTY(TAlphaColor TextColor READ TextColor WRITE SetTextColor)
    Q_PROPERTY(TAlphaColor BackgroundColor READ BackgroundColor WRITE SetBackgroundColor)
    Q_PROPERTY(bool DisplayLineNumbers READ DisplayLineNumbers WRITE SetDisplayLineNumbers)
    VELTORA_SETTING(QString, FontName, QString())
    VELTORA_SETTING(int, FontSize, 12)
    VELTORA_SETTING(TAlphaColor, TextColor, 0)
    VELTORA_SETTING(TAlphaColor, BackgroundColor, 0)
    VELTORA_SETTING(bool, DisplayLineNumbers, true)
public:
    using TPersistent::TPersistent;
};

class TMultiResBitmapEditorSettings : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(int FormWidth READ FormWidth WRITE SetFormWidth)
    Q_PROPERTY(int FormHeight READ FormHeight WRITE SetFormHeight)
    Q_PROPERTY(float PanelPreviewWidth READ PanelPreviewWidth WRITE SetPanelPreviewWidth)
    Q_PROPERTY(float PreviewScale READ PreviewScale WRITE SetPreviewScale)
    VELTORA_SETTING(int, FormWidth, 0)
    VELTORA_SETTING(int, FormHeight, 0)
    VELTORA_SETTING(float, PanelPreviewWidth, 0)
    VELTORA_SETTING(float, PreviewScale, 0)
public:
    using TPersistent::TPersistent;
};

// The search of the editor that opened the find dialog: one find or replace step
// (every occurrence in one pass with ReplaceAll); true when an occurrence was found.
using TFindInCodeFunction =
        std::function<bool(const QString &Text, const QString &Replace, bool DoReplace, bool ReplaceAll)>;

class TFindInCodeSettings : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(TStrings *LastSearchTexts READ LastSearchTexts WRITE SetLastSearchTexts)
    Q_PROPERTY(TStrings *LastReplaceTexts READ LastReplaceTexts WRITE SetLastReplaceTexts)
    Q_PROPERTY(TFindInCodeOptions FindInCodeOptions READ FindInCodeOptions WRITE SetFindInCodeOptions)
    Q_PROPERTY(int LastFormLeft READ LastFormLeft WRITE SetLastFormLeft)
    Q_PROPERTY(int LastFormTop READ LastFormTop WRITE SetLastFormTop)
    VELTORA_SETTING(TFindInCodeOptions, FindInCodeOptions, TFindInCodeOptions{TFindInCodeOption::PropmptOnReplace})
    VELTORA_SETTING(int, LastFormLeft, 0)
    VELTORA_SETTING(int, LastFormTop, 0)
public:
    explicit TFindInCodeSettings(QObject *parent = nullptr);
    TStrings *LastSearchTexts() const { return FLastSearchTexts; }
    void SetLastSearchTexts(TStrings *v) { FLastSearchTexts->Assign(v); }
    TStrings *LastReplaceTexts() const { return FLastReplaceTexts; }
    void SetLastReplaceTexts(TStrings *v) { FLastReplaceTexts->Assign(v); }
    // Not persisted: the search of the editor that opened the find dialog.
    TFindInCodeFunction FindInCodeFunction;

private:
    TStrings *FLastSearchTexts, *FLastReplaceTexts;
};

class TUpdatesCheckSettings : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(bool AutoCheckUpdates READ AutoCheckUpdates WRITE SetAutoCheckUpdates)
    Q_PROPERTY(TUpdatesCheckInterval UpdatesCheckInterval READ UpdatesCheckInterval WRITE SetUpdatesCheckInterval)
    Q_PROPERTY(int CustomCheckDays READ CustomCheckDays WRITE SetCustomCheckDays)
    Q_PROPERTY(TDateTime LastAutoUpdateCheckDate READ LastAutoUpdateCheckDate WRITE SetLastAutoUpdateCheckDate)
    VELTORA_SETTING(bool, AutoCheckUpdates, true)
    VELTORA_SETTING(TUpdatesCheckInterval, UpdatesCheckInterval, TUpdatesCheckInterval::EveryStart)
    VELTORA_SETTING(int, CustomCheckDays, 10)
    VELTORA_SETTING(TDateTime, LastAutoUpdateCheckDate, 0)
public:
    using TPersistent::TPersistent;
};

class TSVGEditorSettings : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(TBrush *SVGFill READ SVGFill WRITE SetSVGFill)
    Q_PROPERTY(TStrokeBrush *SVGStroke READ SVGStroke WRITE SetSVGStroke)
    Q_PROPERTY(int SVGWrapMode READ SVGWrapMode WRITE SetSVGWrapMode)
    Q_PROPERTY(int PreviewWidth READ PreviewWidth WRITE SetPreviewWidth)
    Q_PROPERTY(int FormWidth READ FormWidth WRITE SetFormWidth)
    Q_PROPERTY(int FormHeight READ FormHeight WRITE SetFormHeight)
    VELTORA_SETTING(int, SVGWrapMode, 2)
    VELTORA_SETTING(int, PreviewWidth, 0)
    VELTORA_SETTING(int, FormWidth, 0)
    VELTORA_SETTING(int, FormHeight, 0)
public:
    explicit TSVGEditorSettings(QObject *parent = nullptr);
    TBrush *SVGFill() const { return FSVGFill; }
    // Copies the given brush into the held one.
    void SetSVGFill(TBrush *v) { FSVGFill->Assign(v); }
    TStrokeBrush *SVGStroke() const { return FSVGStroke; }
    void SetSVGStroke(TStrokeBrush *v) { FSVGStroke->Assign(v); }

private:
    TBrush *FSVGFill;
    TStrokeBrush *FSVGStroke;
};

class TTextEditorSettings : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(int FormLeft READ FormLeft WRITE SetFormLeft)
    Q_PROPERTY(int FormTop READ FormTop WRITE SetFormTop)
    Q_PROPERTY(int FormWidth READ FormWidth WRITE SetFormWidth)
    Q_PROPERTY(int FormHeight READ FormHeight WRITE SetFormHeight)
    VELTORA_SETTING(int, FormLeft, 0)
    VELTORA_SETTING(int, FormTop, 0)
    VELTORA_SETTING(int, FormWidth, 0)
    VELTORA_SETTING(int, FormHeight, 0)
public:
    using TPersistent::TPersistent;
};

class TDimmedEditorSettings : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(int EditorFormLeft READ EditorFormLeft WRITE SetEditorFormLeft)
    Q_PROPERTY(int EditorFormTop READ EditorFormTop WRITE SetEditorFormTop)
    Q_PROPERTY(int EditorFormWidth READ EditorFormWidth WRITE SetEditorFormWidth)
    Q_PROPERTY(int EditorFormHeight READ EditorFormHeight WRITE SetEditorFormHeight)
    Q_PROPERTY(int EditorFormSplitterLeft READ EditorFormSplitterLeft WRITE SetEditorFormSplitterLeft)
    Q_PROPERTY(bool HideMainWindow READ HideMainWindow WRITE SetHideMainWindow)
    VELTORA_SETTING(int, EditorFormLeft, 0)
    VELTORA_SETTING(int, EditorFormTop, 0)
    VELTORA_SETTING(int, EditorFormWidth, 0)
    VELTORA_SETTING(int, EditorFormHeight, 0)
    VELTORA_SETTING(int, EditorFormSplitterLeft, 0)
    VELTORA_SETTING(bool, HideMainWindow, false)
public:
    using TPersistent::TPersistent;
};

// The web pages' and services' base addresses and the request timeout; empty and 0
// leave the built-in ones (see ConfiguredWebSettings()).
class TWebSettings : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(QString WebPagesAddress READ WebPagesAddress WRITE SetWebPagesAddress)
    Q_PROPERTY(QString ServiceAddress READ ServiceAddress WRITE SetServiceAddress)
    Q_PROPERTY(int TimeoutMs READ TimeoutMs WRITE SetTimeoutMs)
    VELTORA_SETTING(QString, WebPagesAddress, QString())
    VELTORA_SETTING(QString, ServiceAddress, QString())
    VELTORA_SETTING(int, TimeoutMs, 0)
public:
    using TPersistent::TPersistent;
    bool IsEmpty() const { return FWebPagesAddress.isEmpty() && FServiceAddress.isEmpty() && FTimeoutMs == 0; }
};

// One entry of a file list: a file name and the file's time stamps.
class TRecentlyUsedFile
{
public:
    TRecentlyUsedFile() = default;
    explicit TRecentlyUsedFile(const QString &FileName) : FFileName(FileName) {}
    const QString &FileName() const { return FFileName; }
    // A new name resets both time stamps: they become the file's last write time (0 when
    // the file does not exist), looked up when first asked for, so that a long list read
    // from a file costs no look-up for the entries nobody shows.
    void SetFileName(const QString &v);
    void SetDateTimesToCurrent();
    TDateTime ModificationDateTime() const;
    TDateTime FileDateTime() const;

private:
    friend class TRecentlyUsedFiles;
    // Takes the time stamps from the file unless they were taken since the name was set.
    void stamp() const;
    QString FFileName;
    mutable TDateTime FModificationDateTime = 0, FFileDateTime = 0;
    mutable bool FStamped = false;
};

// File names as a file held them, one after another in UTF-8, and no string until one
// is asked for. A list of 100,000 files read from the settings holds only its first
// names at first: the others are read again from the file when first asked for, so
// that the start costs no memory per entry.
struct TPackedFileNames
{
    mutable QByteArray Names;
    mutable std::vector<quint32> Ends; // where each name ends in Names
    // How many names after those in Ends are still only in the file, and how to read the
    // whole list from it again (false when that fails: the file was changed in place).
    mutable int Pending = 0;
    mutable std::function<bool(TPackedFileNames &All)> ReadAll;

    int Count() const { return int(Ends.size()) + Pending; }
    int Loaded() const { return int(Ends.size()); }
    // Reads the pending names; when they cannot be read, the list keeps those it has.
    void Load() const;
    // Name i ("" for one that could not be read after all).
    QByteArrayView Utf8(int i) const
    {
        if (i >= Loaded()) Load();
        if (i < 0 || i >= Loaded()) return {};
        const quint32 from = i == 0 ? 0 : Ends[size_t(i) - 1];
        return QByteArrayView(Names.constData() + from, qsizetype(Ends[size_t(i)] - from));
    }
    QString Name(int i) const { return QString::fromUtf8(Utf8(i)); }
};

// A list of files, newest first; at most MaxEntries while LimitEntries is set. A list
// read from a file stays packed (TPackedFileNames) until it is changed: only the entries
// asked for become TRecentlyUsedFile values.
class TRecentlyUsedFiles : public TPersistent
{
    Q_OBJECT
public:
    static constexpr int MaxEntries = 10;
    using TEntries = QList<TRecentlyUsedFile>;
    // The list's content, to keep as it is now (sharing what it can) and read later.
    struct TState
    {
        std::shared_ptr<const TPackedFileNames> Packed;
        TEntries Entries;
        int Count() const { return Packed ? Packed->Count() : int(Entries.size()); }
        QString FileName(int i) const { return Packed ? Packed->Name(i) : Entries.at(i).FileName(); }
        QSet<QString> FileNames() const;
        // Makes every name at hand (Count() may then be smaller: see TPackedFileNames).
        void Load() const
        {
            if (Packed) Packed->Load();
        }
    };

    explicit TRecentlyUsedFiles(QObject *parent = nullptr) : TPersistent(parent) {}
    void Assign(const TPersistent *Source) override;

    int Count() const { return FState.Count(); }
    // Valid until the list changes. Asking for an entry of a packed list makes it (and the
    // ones before it) a value; asking through a non-const list unpacks the whole list. An
    // entry that could not be read again (see TPackedFileNames) comes without a name.
    const TRecentlyUsedFile *Items(int i) const;
    TRecentlyUsedFile *Items(int i);
    // The name of entry i, without making the entry.
    QString FileName(int i) const { return FState.FileName(i); }
    // The entry that holds FileName; nullptr when it was an old entry beyond MaxEntries
    // left in place (MoveToTop false) and so trimmed away.
    TRecentlyUsedFile *Add(const QString &FileName, bool MoveToTop);
    int IndexOf(const QString &FileName) const;
    TRecentlyUsedFile *Find(const QString &FileName);
    void Delete(int i);
    void Clear() { SetEntries({}); }
    // How many entries, from the first, a list of them shows: MaxEntries at most when
    // LimitEntries. A file may hold more; they are kept until Add trims the list.
    int ShownCount() const { return LimitEntries ? qMin(Count(), MaxEntries) : Count(); }
    bool LimitEntries = true;
    void SetEntries(const TEntries &Entries);
    void SetPacked(std::shared_ptr<const TPackedFileNames> Packed);
    const TState &State() const { return FState; }
    QSet<QString> FileNames() const { return FState.FileNames(); }
    // Takes in what another studio changed in the same list on disk since this list held
    // Seen: the entries it added (on top, in its order) and those it removed. True when
    // that changed this list.
    bool MergeChangesOf(const TRecentlyUsedFiles &OnDisk, const QSet<QString> &Seen);

private:
    // Makes every entry a value (Limit: only the first Limit, the rest dropped).
    void unpack(int Limit = -1);
    TState FState;
    // The entries of a packed list asked for so far, from the first; a deque keeps them
    // in place as it grows.
    mutable std::deque<TRecentlyUsedFile> FMade;
};

class TVeltoraAppSettings : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(TBounds *MainWindowBounds READ MainWindowBounds WRITE SetMainWindowBounds)
    Q_PROPERTY(bool MainWindowFullScreen READ MainWindowFullScreen WRITE SetMainWindowFullScreen)
    Q_PROPERTY(TWindowState MainWindowState READ MainWindowState WRITE SetMainWindowState)
    Q_PROPERTY(bool RunMaximized READ RunMaximized WRITE SetRunMaximized)
    Q_PROPERTY(TRecentlyUsedFiles *RecentFiles READ RecentFiles WRITE SetRecentFiles)
    Q_PROPERTY(QString LastProject READ LastProject WRITE SetLastProject)
    Q_PROPERTY(bool ReopenLastProject READ ReopenLastProject WRITE SetReopenLastProject)
    Q_PROPERTY(bool MinimizeOnClickEditor READ MinimizeOnClickEditor WRITE SetMinimizeOnClickEditor)
    Q_PROPERTY(int ProjectListWidth READ ProjectListWidth WRITE SetProjectListWidth)
    Q_PROPERTY(int PropertiesPanelHeight READ PropertiesPanelHeight WRITE SetPropertiesPanelHeight)
    Q_PROPERTY(int LastEditorTab READ LastEditorTab WRITE SetLastEditorTab)
    Q_PROPERTY(int PropEditorCol0Width READ PropEditorCol0Width WRITE SetPropEditorCol0Width)
    Q_PROPERTY(int PropEditorCol1Width READ PropEditorCol1Width WRITE SetPropEditorCol1Width)
    Q_PROPERTY(int LastAudioDialogFilterIndex READ LastAudioDialogFilterIndex WRITE SetLastAudioDialogFilterIndex)
    Q_PROPERTY(TCodeEditorSettings *CodeEditorSettings READ CodeEditorSettings WRITE SetCodeEditorSettings)
    Q_PROPERTY(TMultiResBitmapEditorSettings *MultiResBitmapEditorSettings READ MultiResBitmapEditorSettings WRITE
                       SetMultiResBitmapEditorSettings)
    Q_PROPERTY(TFindInCodeSettings *FindInCodeSettings READ FindInCodeSettings WRITE SetFindInCodeSettings)
    Q_PROPERTY(
            bool WelcomePageFavoritesExpanded READ WelcomePageFavoritesExpanded WRITE SetWelcomePageFavoritesExpanded)
    Q_PROPERTY(bool WelcomePageRecentExpanded READ WelcomePageRecentExpanded WRITE SetWelcomePageRecentExpanded)
    Q_PROPERTY(TRecentlyUsedFiles *Favorites READ Favorites WRITE SetFavorites)
    Q_PROPERTY(int IconsType READ IconsType WRITE SetIconsType)
    Q_PROPERTY(TBrush *IconsFill READ IconsFill WRITE SetIconsFill)
    Q_PROPERTY(TStrokeBrush *IconsStroke READ IconsStroke WRITE SetIconsStroke)
    Q_PROPERTY(int AppThemeIndex READ AppThemeIndex WRITE SetAppThemeIndex)
    Q_PROPERTY(int AppLanguageIndex READ AppLanguageIndex WRITE SetAppLanguageIndex)
    Q_PROPERTY(QString LastSelectedTemplatesCategory READ LastSelectedTemplatesCategory WRITE
                       SetLastSelectedTemplatesCategory)
    Q_PROPERTY(float TemplatesCategoriesWidth READ TemplatesCategoriesWidth WRITE SetTemplatesCategoriesWidth)
    Q_PROPERTY(TUpdatesCheckSettings *UpdatesCheckSettings READ UpdatesCheckSettings WRITE SetUpdatesCheckSettings)
    Q_PROPERTY(TSVGEditorSettings *SVGEditorSettings READ SVGEditorSettings WRITE SetSVGEditorSettings)
    Q_PROPERTY(int PropertyInspectorRowHeight READ PropertyInspectorRowHeight WRITE SetPropertyInspectorRowHeight)
    Q_PROPERTY(
            bool PropertyInspectorCategorized READ PropertyInspectorCategorized WRITE SetPropertyInspectorCategorized)
    Q_PROPERTY(
            int LastAnimationPreviewDirection READ LastAnimationPreviewDirection WRITE SetLastAnimationPreviewDirection)
    Q_PROPERTY(QString AppLanguageFile READ AppLanguageFile WRITE SetAppLanguageFile)
    Q_PROPERTY(bool MinimizeOnPlayback READ MinimizeOnPlayback WRITE SetMinimizeOnPlayback)
    Q_PROPERTY(TTextEditorSettings *TextEditorSettings READ TextEditorSettings WRITE SetTextEditorSettings)
    Q_PROPERTY(TDimmedEditorSettings *DimmedEditorSettings READ DimmedEditorSettings WRITE SetDimmedEditorSettings)
    Q_PROPERTY(int ColorSelectorLastUsedTab READ ColorSelectorLastUsedTab WRITE SetColorSelectorLastUsedTab)
    Q_PROPERTY(TWebSettings *WebSettings READ WebSettings WRITE SetWebSettings)
    Q_CLASSINFO("Default.MainWindowFullScreen", "False")
    Q_CLASSINFO("Default.PropEditorCol0Width", "150")
    Q_CLASSINFO("Default.PropEditorCol1Width", "150")
    Q_CLASSINFO("Default.LastAudioDialogFilterIndex", "1")

    VELTORA_SETTING(bool, MainWindowFullScreen, false)
    VELTORA_SETTING(TWindowState, MainWindowState, TWindowState::wsNormal)
    VELTORA_SETTING(bool, RunMaximized, false)
    VELTORA_SETTING(QString, LastProject, QString())
    VELTORA_SETTING(bool, ReopenLastProject, false)
    VELTORA_SETTING(bool, MinimizeOnClickEditor, false)
    VELTORA_SETTING(int, ProjectListWidth, 0)
    VELTORA_SETTING(int, PropertiesPanelHeight, 0)
    VELTORA_SETTING(int, LastEditorTab, 0)
    VELTORA_SETTING(int, PropEditorCol0Width, 150)
    VELTORA_SETTING(int, PropEditorCol1Width, 150)
    VELTORA_SETTING(int, LastAudioDialogFilterIndex, 1)
    VELTORA_SETTING(bool, WelcomePageFavoritesExpanded, false)
    VELTORA_SETTING(bool, WelcomePageRecentExpanded, false)
    VELTORA_SETTING(int, IconsType, 0)
    VELTORA_SETTING(int, AppThemeIndex, 0)
    VELTORA_SETTING(int, AppLanguageIndex, 1)
    VELTORA_SETTING(QString, LastSelectedTemplatesCategory, QString())
    VELTORA_SETTING(float, TemplatesCategoriesWidth, 0)
    VELTORA_SETTING(int, PropertyInspectorRowHeight, 21)
    VELTORA_SETTING(bool, PropertyInspectorCategorized, true)
    VELTORA_SETTING(int, LastAnimationPreviewDirection, 0)
    VELTORA_SETTING(QString, AppLanguageFile, QString())
    VELTORA_SETTING(bool, MinimizeOnPlayback, false)
    VELTORA_SETTING(int, ColorSelectorLastUsedTab, 0)

public:
    static inline const QString RootElement = QStringLiteral("VeltoraStudioAppSettings");

    explicit TVeltoraAppSettings(QObject *parent = nullptr);

    TBounds *MainWindowBounds() const { return FMainWindowBounds; }
    void SetMainWindowBounds(TBounds *v) { FMainWindowBounds->Assign(v); }
    TRecentlyUsedFiles *RecentFiles() const { return FRecentFiles; }
    void SetRecentFiles(TRecentlyUsedFiles *v) { FRecentFiles->Assign(v); }
    TRecentlyUsedFiles *Favorites() const { return FFavorites; }
    void SetFavorites(TRecentlyUsedFiles *v) { FFavorites->Assign(v); }
    TCodeEditorSettings *CodeEditorSettings() const { return FCodeEditorSettings; }
    void SetCodeEditorSettings(TCodeEditorSettings *v) { AssignSame(v, FCodeEditorSettings); }
    TMultiResBitmapEditorSettings *MultiResBitmapEditorSettings() const { return FMultiResBitmapEditorSettings; }
    void SetMultiResBitmapEditorSettings(TMultiResBitmapEditorSettings *v)
    {
        AssignSame(v, FMultiResBitmapEditorSettings);
    }
    TFindInCodeSettings *FindInCodeSettings() const { return FFindInCodeSettings; }
    void SetFindInCodeSettings(TFindInCodeSettings *v) { AssignSame(v, FFindInCodeSettings); }
    TBrush *IconsFill() const { return FIconsFill; }
    void SetIconsFill(TBrush *v) { FIconsFill->Assign(v); }
    TStrokeBrush *IconsStroke() const { return FIconsStroke; }
    void SetIconsStroke(TStrokeBrush *v) { FIconsStroke->Assign(v); }
    TUpdatesCheckSettings *UpdatesCheckSettings() const { return FUpdatesCheckSettings; }
    void SetUpdatesCheckSettings(TUpdatesCheckSettings *v) { AssignSame(v, FUpdatesCheckSettings); }
    TSVGEditorSettings *SVGEditorSettings() const { return FSVGEditorSettings; }
    void SetSVGEditorSettings(TSVGEditorSettings *v) { AssignSame(v, FSVGEditorSettings); }
    TTextEditorSettings *TextEditorSettings() const { return FTextEditorSettings; }
    void SetTextEditorSettings(TTextEditorSettings *v) { AssignSame(v, FTextEditorSettings); }
    TDimmedEditorSettings *DimmedEditorSettings() const { return FDimmedEditorSettings; }
    void SetDimmedEditorSettings(TDimmedEditorSettings *v) { AssignSame(v, FDimmedEditorSettings); }
    TWebSettings *WebSettings() const { return FWebSettings; }
    void SetWebSettings(TWebSettings *v) { AssignSame(v, FWebSettings); }

    // Reads the settings file: nothing for a missing file; EFileError for another root
    // element and EVeltoraXMLDocError for a file that is not well-formed XML (nothing is
    // read then).
    void ReadFromFile(const QString &FileName);
    // Writes the settings file atomically; EFileError when it cannot be written. Another
    // studio may share the file: the recent and favourite files it added or removed
    // since this object last read or wrote the file are taken in first.
    void SaveToFile(const QString &FileName);

private:
    void mergeListsOnDisk(const QString &FileName);
    void rememberListsOnDisk();
    // Reads the file into this object; false for a missing file (errors as ReadFromFile).
    bool readFile(const QString &FileName);
    // The recent and favourite files as the file held them when last read or written
    // (shared with the lists until they change), and that version of the file: while it
    // is unchanged there is nothing to take in.
    TRecentlyUsedFiles::TState m_recentOnDisk, m_favoritesOnDisk;
    TFileStamp m_fileOnDisk;

    // Copies the published properties of a sub-object of the same class.
    static void AssignSame(const QObject *Source, QObject *Dest);

    TBounds *FMainWindowBounds;
    TRecentlyUsedFiles *FRecentFiles, *FFavorites;
    TCodeEditorSettings *FCodeEditorSettings;
    TMultiResBitmapEditorSettings *FMultiResBitmapEditorSettings;
    TFindInCodeSettings *FFindInCodeSettings;
    TBrush *FIconsFill;
    TStrokeBrush *FIconsStroke;
    TUpdatesCheckSettings *FUpdatesCheckSettings;
    TSVGEditorSettings *FSVGEditorSettings;
    TTextEditorSettings *FTextEditorSettings;
    TDimmedEditorSettings *FDimmedEditorSettings;
    TWebSettings *FWebSettings;
};

// The settings every form reads and changes: the main window's once it has them, else
// one default instance that lives until the program ends (forms built offscreen).
TVeltoraAppSettings *StudioAppSettings();
void SetStudioAppSettings(TVeltoraAppSettings *Settings);

// The largest settings or templates file read (each template holds a whole tooltip of
// some tens of kilobytes: this leaves room for thousands).
constexpr qint64 MaxPublishedXMLFileSize = 128LL * 1024 * 1024;

// Reads an XML file whose document element is named Root (without regard to case) into
// Instance through the serializer; false (nothing read) for a missing file, EFileError
// for another root or a file beyond MaxPublishedXMLFileSize and EVeltoraXMLDocError for
// malformed XML or elements nested beyond TVeltoraXMLTree::MaxDepth, each naming the file.
bool ReadPublishedXMLFile(QObject *Instance, const QString &FileName, const QString &Root);
// Writes Instance under the document element Root, atomically; EFileError on failure.
// AddToTree, when given, adds to the written tree (its document element) first.
void WritePublishedXMLFile(QObject *Instance, const QString &FileName, const QString &Root,
                           const std::function<void(TVeltoraXMLTree &, int)> &AddToTree = {});
