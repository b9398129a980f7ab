#pragma once
// Names and tables the translation engine shares: the twelve list kinds with their
// property and section names, locale names, standard dialog captions and button
// names, the line-break escapes and the messages of the engine's errors.

#include "rtl/SysUtils.h"
#include "rtl/Types.h"

#include <QObject>
#include <QStringList>

namespace qvTypes {
Q_NAMESPACE

// The kinds of translation list, in the order every stored form uses.
enum class TStringsType
{
    stCaptions,
    stHints,
    stDisplayLabels,
    stFonts,
    stMultiLines,
    stDlgsCaptions,
    stStrings,
    stOtherStrings,
    stLocales,
    stCollections,
    stCharSets,
    stListView_TreeView_Items
};
Q_ENUM_NS(TStringsType)

// Whether an untranslated text stays as it is or is taken from language 1.
enum class TTranslateType
{
    ttNoChange,
    ttGetDefault
};
Q_ENUM_NS(TTranslateType)

// loUseExtUDStrings: Strings are looked up in another registered component;
// loUseExtCommonStrings: dialog captions and locales are taken from another one.
enum class TVerbalixOption
{
    loUseExtUDStrings,
    loUseExtCommonStrings
};
Q_ENUM_NS(TVerbalixOption)

// How test mode makes a missing translation visible.
enum class TTestModeKind
{
    tmkExpandWidth,
    tmkFlipCase,
    tmkExpandChars
};
Q_ENUM_NS(TTestModeKind)

// The message dialogs' kinds and buttons.
enum class TMsgDlgType
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom
};
Q_ENUM_NS(TMsgDlgType)
enum class TMsgDlgBtn
{
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};
Q_ENUM_NS(TMsgDlgBtn)
} // namespace qvTypes

using TStringsType = qvTypes::TStringsType;
using TTranslateType = qvTypes::TTranslateType;
using TVerbalixOption = qvTypes::TVerbalixOption;
using TVerbalixOptions = TSet<TVerbalixOption>;
using TTestModeKind = qvTypes::TTestModeKind;
using TMsgDlgType = qvTypes::TMsgDlgType;
using TMsgDlgBtn = qvTypes::TMsgDlgBtn;
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// The modal results of the system's dialogs; a dialog closed without a button
// answers mrCancel.
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
                       mrClose = 8, mrHelp = 9, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14;
TModalResult ModalResultOf(TMsgDlgBtn Button);

VELTORA_DECLARE_EXCEPTION(ELanguageError, Exception)

constexpr int StringsTypeCount = 12;
// The most languages a component takes: every line holds a text per language, so the
// count read from outside data must not be able to multiply it without end.
constexpr int MaxNumOfLanguages = 100;
// All twelve kinds in order, for walking every list.
const QList<TStringsType> &AllStringsTypes();
// "stCaptions" ... "stListView_TreeView_Items".
QString StringsTypeName(TStringsType Kind);
// The property each kind applies to ("Caption", "Hint", ... "ListView_TreeView_Items").
QString PropNames(TStringsType Kind);
// The section of each kind in a QVL file ("Captions", ... "Other", ...).
QString IniNames(TStringsType Kind);

// The 15 locale entries a Locales list may hold, in order.
const QStringList &LocalesNames();

// Class names recognised as translation components.
const QStringList &NamesArray();
bool IsTranslationComponentClass(const QString &ClassName);

// String-list classes whose contents list building collects by default.
const QStringList &AdditionalNames();
// Property names never translated, by default.
const QStringList &DefaultExcludedProperties();
// Characters that do not count as content, by default: space, digits, punctuation.
QString DefaultSkipChars();

// Standard dialog captions: 86 entries ("Warning", "&Yes", ... "Find"); the first 15
// are the message-box captions and buttons. A DlgsCaptions key is the entry with every
// "&" removed; the English default is StandardDialogDefault.
constexpr int StandardDialogCaptionCount = 86;
constexpr int BasicDialogCaptionCount = 15;
const QStringList &StandardDialogCaptions();
QString StandardDialogKey(int Index);
QString StandardDialogDefault(int Index);
// "Yes", "No", "OK", ... "No_To_All", "Yes_To_All", "Help", "Close", in TMsgDlgBtn order.
const QStringList &StandardButtonNames();
// The DlgsCaptions key of a button: its StandardButtonNames entry with "_" read as a blank.
QString ButtonCaptionKey(TMsgDlgBtn Button);
// The English caption of a button, as the dialog captions hold it by default ("&Yes").
QString ButtonCaptionDefault(TMsgDlgBtn Button);

// Line breaks inside a stored translation text.
constexpr QChar qvEscapedCR = QChar(0x19);
constexpr QChar qvEscapedLF = QChar(0x1A);

// Messages of the engine.
extern const char *const SOnlyOneComponent;
extern const char *const SStringNotFound;         // %s: identifier
extern const char *const SInvalidLanguageOfOwner; // %s owner class, %d value, %d count
extern const char *const SInvalidLanguage;        // %d value, %d count
extern const char *const SInvalidNumOfLanguages;  // %d value
extern const char *const SLanguageNameNotInList;
extern const char *const SDispatcherLanguageNameNotInList;
extern const char *const SMemoryBaseLanguageDiffers;
extern const char *const SNoTranslationFileReader; // %s: file name
extern const char *const SCannotOpenFile;          // %s file name, %s reason

// Messages of the translation files.
extern const char *const SUnrecognizedStreamFormat;
extern const char *const SQVBDamaged;            // %s file name, %s what is wrong
extern const char *const SQVBFieldTooLong;       // %s the field
extern const char *const SUnableToObtainClass;   // %s class, %s component
extern const char *const SQVLTextHoldsDelimiter; // %s key, %s delimiter text
extern const char *const SQVLInvalidDelimiter;
extern const char *const SNotATranslationFile; // %s file name
extern const char *const SCannotDeleteOnlyLanguage;
