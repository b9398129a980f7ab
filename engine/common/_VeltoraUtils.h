#pragma once
// Operations the engine and the studio share: version texts, sizes in bytes,
// storage folders and file names, Base64 streams, deferred release of objects,
// property copying between objects of one class, and the desktop rectangle.
// TextToComponent (a component text read into an existing component) comes with the
// component streams included here.

#include "rtl/ComponentStream.h"
#include "rtl/Graphics.h"
#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>

// ---- sizes in bytes ---------------------------------------------------------

enum class TByteStringFormat
{
    bsfAuto,
    bsfBytes,
    bsfKB,
    bsfMB,
    bsfGB,
    bsfTB
};

// Unit texts; variables rather than constants so that a translation can replace them.
extern QString sBytesStr;        // "bytes"
extern QString sKBytesStr;       // "KB"
extern QString sMBytesStr;       // "MB"
extern QString sGBytesStr;       // "GB"
extern QString sTBytesStr;       // "TB"
extern QString sBytesSizeFormat; // "([value] [units])"
extern QString sEmptyStr;        // "(Empty)"

// bsfBytes up to 1023, then KB, MB, GB below the next power of 1024, TB above.
TByteStringFormat DetectByteStringFormat(qint64 Size);
// "(1023 bytes)", "(1.5 KB)": whole bytes, or one decimal with the user's locale
// (its decimal and thousands separators: this text is for display only).
QString GetStringOfBytesSize(qint64 Size, TByteStringFormat Format = TByteStringFormat::bsfAuto);
// Length of the bitmap's saved image (PNG); 0 for none or an empty bitmap.
qint64 BitmapSizeInBytes(const TBitmap *Bitmap);
// sEmptyStr when the size is 0.
QString BitmapSizeAsString(const TBitmap *Bitmap);

// ---- versions and scaling ---------------------------------------------------

// "Major.Minor.Release.Build"; missing fields are 0, fields past the fourth are
// ignored. EConvertError when a field is not an integer.
void FieldsFromVersion(const QString &Text, int &Major, int &Minor, int &Release, int &Build);
// A - B of the first of the four fields that differs, 0 when all are equal
// (so "1.2" equals "1.2.0.0"), held to the int range.
int CompareVersions(const QString &A, const QString &B);
// Value * PPI / BasePPI rounded to the nearest integer, halves to the even neighbour.
// A BasePPI of 0 leaves Value unscaled.
int PPIAdjust(int Value, int PPI, int BasePPI);

// ---- help pages -------------------------------------------------------------

enum class TVL_HelpPageID
{
    Welcome,
    Design,
    Code,
    Templates,
    Settings,
    EditAudioSettings,
    EditAnimationSettings,
    EditProjectSettings,
    BrushEditor,
    HelpIndex,
    EditLocationSettings,
    EditDimmedBG,
    RichTextEditor
};
// The local help page of ID, as a file name in the help folder.
QString HelpPageNames(TVL_HelpPageID ID);

// Folders of the resources folder, with a trailing "/".
QString GetExamplesFolder();
QString GetHelpBaseFolder();
// Opens the help folder's file Page with the desktop's viewer.
void OpenHelpSpecialPage(const QString &Page);
void OpenHelpByHelpPageID(TVL_HelpPageID ID);
void OpenHelpIndexPage();
// The help folder's "PropertiesTablePDF.pdf"; nothing when it is missing.
void OpenPropertiesManual();

// ---- the maker's web pages ----------------------------------------------------

// The web pages' base address, ending in "/": $VELTORA_WEB_BASE, else the configured
// web pages address (ConfiguredWebSettings()), else DefaultWebBaseAddress. Only http
// and https addresses are taken.
extern const char *const DefaultWebBaseAddress;
QString GetWebPagesBaseAddress();
// An http or https base address ending in "/": the environment variable EnvVar,
// else Configured, else Default.
QString ReadBaseAddressSetting(const char *EnvVar, const QString &Configured, const char *Default);
// The base address with "support", "forum" and "#download", in the browser.
void OpenSupportPage();
void OpenForumPage();
void OpenDownloadPage();

// ---- files and folders ------------------------------------------------------

// Deletes the file when it exists.
void SafeDeleteFile(const QString &FileName);
// A fresh name in the temporary folder (the file is not created). Ext, when not
// empty, replaces the extension ("wav" and ".wav" both give ".wav"). Names never
// repeat within one process, not even within one millisecond.
QString TempFileName(const QString &Ext = QString());
// Ornavel/VeltoraStudio in the per-user configuration folder ($XDG_CONFIG_HOME, else
// ~/.config), not created here.
QString GetAppStorageFolder();
// The storage folder joined with the running program's file name without extension.
QString GetAppStorageBaseFile();
QString GetAppSettingsFileName(); // base file + ".config"
QString GetTemplatesFileName();   // base file + ".templates"

// ---- Base64 -----------------------------------------------------------------

// RFC 4648 standard alphabet with "=" padding, in lines of 76 characters; no
// bytes give no lines.
QStringList EncodeBase64Lines(const QByteArray &Data);
// The reverse, strict: blanks and line ends around lines and empty lines are
// allowed; any other character, a misplaced "=" or a length that is not a
// multiple of four gives nullopt.
std::optional<QByteArray> DecodeBase64Lines(const QStringList &Lines);
// Encodes Source from its position to its end into Dest as lines joined by LF.
// With Rewind both devices are set to position 0 before and after.
// EWriteError when Dest takes less than all.
void Stream2Base64Stream(QIODevice *Source, QIODevice *Dest, bool Rewind);
// The decoding counterpart; EConvertError on text that is not Base64.
void Base64Stream2Stream(QIODevice *Source, QIODevice *Dest, bool Rewind);

// ---- objects ----------------------------------------------------------------

// Detaches Obj from its parent at once (a widget or graphics item is hidden and
// leaves its parent and scene) and frees it when the main thread's event loop next
// runs, so an event handler may release the control that raised the event.
// Call on the main thread.
void SafelyDelete(QObject *Obj);

// Copies every published property of Source to Dest when both have exactly the
// same class; object properties through their Assign when both objects exist.
void AssignObjectOfSameClass(const QObject *Source, QObject *Dest);

// ---- visual trees -----------------------------------------------------------

// The first object below Parent (depth first, children in order) whose class is
// exactly Class and, when Name is not empty, whose name is Name (letter case counts).
QObject *FindItemChild(QObject *Parent, const QMetaObject *Class, const QString &Name = QString());
// The nearest ancestor of Obj whose class is exactly Class, or null.
QObject *FindItemParent(QObject *Obj, const QMetaObject *Class);
// The index of a control among its parent's children (its paint and z order); -1
// for an object that is no control or a control without parent.
int zzGetControlZOrder(QObject *Obj);
// Moves a control to position Index among its parent's children and repaints the
// parent. A form's first child stays first. False (nothing changes) for an object
// that is no control, a control without parent, a negative Index or the current one.
bool zzSetControlZOrder(QObject *Obj, int Index);

// ---- desktop ----------------------------------------------------------------

// The bounding rectangle of all screens, in logical desktop coordinates.
QRectF GetMainDisplayBounds();
