/*
 * Builds the shared name tables on first use as function-local statics and maps enum values to
 * them by position. PropNames, IniNames, StandardButtonNames and ModalResultOf index their tables
 * by the enum's integer value, so each table must follow its enum's order. A dialog caption's key
 * is its text without "&". ButtonCaptionDefault finds a button's English caption by matching its
 * key against every caption key. The message texts hold %s and %d placeholders for the caller to
 * fill.
 */
#include "text/qvConsts.h"

#include <QMetaEnum>

const QList<TStringsType> &AllStringsTypes()
{
    // Filled once, on the first call; C++ runs a local static's initialiser only once, even with
    // concurrent callers.
    static const QList<TStringsType> all = [] {
        QList<TStringsType> kinds;
        // TStringsType sets no explicit values, so casting 0 to 11 yields the twelve kinds in
        // declaration order.
        for (int i = 0; i < StringsTypeCount; ++i) kinds << TStringsType(i);
        return kinds;
    }();
    return all;
}

QString StringsTypeName(TStringsType Kind)
{
    // valueToKey gives the enumerator's own name, e.g. stDlgsCaptions gives "stDlgsCaptions"; this
    // works because Q_ENUM_NS registers the enum.
    return QString::fromLatin1(QMetaEnum::fromType<TStringsType>().valueToKey(int(Kind)));
}

QString PropNames(TStringsType Kind)
{
    // Indexed by the kind's value, so the entries follow TStringsType: stMultiLines (4) applies to
    // the "TStrings" property.
    static const char *const names[StringsTypeCount] = {
            "Caption", "Hint",  "DisplayLabel", "Font",        "TStrings", "Dialog",
            "Strings", "Other", "Locales",      "Collections", "CharSet",  "ListView_TreeView_Items"};
    return QString::fromLatin1(names[int(Kind)]);
}

QString IniNames(TStringsType Kind)
{
    // Same order as PropNames, but some names differ: stMultiLines (4) is stored under
    // "Multilines", and stCharSets (10) under "CharSets" rather than "CharSet".
    static const char *const names[StringsTypeCount] = {
            "Captions", "Hints", "DisplayLabels", "Fonts",       "Multilines", "Dialogs",
            "Strings",  "Other", "Locales",       "Collections", "CharSets",   "ListView_TreeView_Items"};
    return QString::fromLatin1(names[int(Kind)]);
}

const QStringList &LocalesNames()
{
    static const QStringList names = {
            "Currency String",  "Thousand Separator", "Decimal Separator", "Date Separator",  "Short Date Format",
            "Long Date Format", "Time Separator",     "Time AM String",    "Time PM String",  "Short Time Format",
            "Long Time Format", "Short Month Names",  "Long Month Names",  "Short Day Names", "Long Day Names"};
    return names;
}

const QStringList &NamesArray()
{
    static const QStringList names = {"TVerbalix", "TVerbalixLinked"};
    return names;
}

bool IsTranslationComponentClass(const QString &ClassName)
{
    // Returns on the first name SameText accepts; an empty NamesArray would always give false.
    for (const QString &n : NamesArray())
        if (SameText(n, ClassName)) return true;
    return false;
}

const QStringList &AdditionalNames()
{
    static const QStringList names = {"TIB_STRINGLIST", "TSTRINGLIST", "TWIDESTRINGS"};
    return names;
}

const QStringList &DefaultExcludedProperties()
{
    static const QStringList names = {"Category",
                                      "SecondaryShortCuts",
                                      "HelpKeyword",
                                      "InitialDir",
                                      "HelpKeyword",
                                      "ActivePage",
                                      "ImeName",
                                      "DefaultExt",
                                      "FileName",
                                      "FieldName",
                                      "PickList",
                                      "DisplayFormat",
                                      "EditMask",
                                      "KeyList",
                                      "LookupDisplayFields",
                                      "DropDownSpecRow",
                                      "TableName",
                                      "DatabaseName",
                                      "IndexName",
                                      "MasterFields",
                                      "SQL",
                                      "DeleteSQL",
                                      "UpdateSQL",
                                      "ModifySQL",
                                      "KeyFields",
                                      "LookupKeyFields",
                                      "LookupResultField",
                                      "DataField",
                                      "KeyField",
                                      "ListField"};
    return names;
}

QString DefaultSkipChars() { return QStringLiteral(" 0123456789.,/?'\"\\|][}{-=_+)(*^%$#@!`~><;:"); }

const QStringList &StandardDialogCaptions()
{
    static const QStringList captions = {
            // message-box captions and buttons
            "Warning", "Error", "Information", "Confirm", "&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore",
            "&All", "N&o To All", "Y&es To All", "&Help",
            // file, colour, font, print and find dialogs
            "&Open", "Look &in:", "File &name:", "Files of &type:", "&Read-only", "&Save",
            "&Drives:", "Save &in:", "Save as &type:", "&Basic colors:", "&Custom colors:", "&Define Custom Colors >>",
            "Color", "|S&olid", "Hu&e:", "&Sat:", "&Lum:", "&Red:", "&Green:", "Bl&ue:", "&Add to Custom Colors",
            "&Font:", "Font st&yle:", "Si&ze:", "&Color:", "&Apply", "Effects", "Stri&keout", "&Underline", "Sample",
            "Sc&ript:", "Printer", "&Name:", "&Properties", "Status:", "Type:", "Where:", "Comment:", "Paper",
            "&Source:", "Orientation", "P&ortrait", "L&andscape", "Print to f&ile", "Print", "Pa&ges", "&Selection",
            "&from:", "&to:", "Copies", "Number of &copies:", "C&ollate", "Fi&nd what:", "Match &whole words only",
            "Match &case", "Direction", "&Up", "&Down", "&Find Next", "&Replace", "Replace &All",
            "Re&place with:", "Picture:", "Preview", "New Folder", "Folder:", "(None)", "Close", "Network",
            "Print Setup", "Find"};
    // Checked in debug builds only. StandardDialogCaptionCount also bounds the loop in
    // ButtonCaptionDefault, so a new caption needs that constant raised as well.
    Q_ASSERT(captions.size() == StandardDialogCaptionCount);
    return captions;
}

// Copies the entry before removing, because the shared list is const; "Look &in:" gives the key
// "Look in:".
QString StandardDialogKey(int Index) { return QString(StandardDialogCaptions().at(Index)).remove('&'); }

QString StandardDialogDefault(int Index)
{
    // The first 15 show the platform's standard message-dialog texts.
    static const QStringList basic = {"Warning", "Error", "Information", "Confirm",     "&Yes",
                                      "&No",     "OK",    "Cancel",      "&Abort",      "&Retry",
                                      "&Ignore", "&All",  "N&o to All",  "Yes to &All", "&Help"};
    // Below BasicDialogCaptionCount the default comes from the basic list, whose case and
    // accelerators can differ from the caption list: index 13 gives "Yes to &All", while the
    // caption entry is "Y&es To All".
    return Index < BasicDialogCaptionCount ? basic.at(Index) : StandardDialogCaptions().at(Index);
}

const QStringList &StandardButtonNames()
{
    // Indexed by TMsgDlgBtn value in ButtonCaptionKey, so the order follows that enum, with
    // "Close" last for mbClose.
    static const QStringList names = {"Yes",    "No",  "OK",        "Cancel",     "Abort", "Retry",
                                      "Ignore", "All", "No_To_All", "Yes_To_All", "Help",  "Close"};
    return names;
}

// mbNoToAll reads "No_To_All" and gives the key "No To All".
QString ButtonCaptionKey(TMsgDlgBtn Button) { return QString(StandardButtonNames().at(int(Button))).replace('_', ' '); }

QString ButtonCaptionDefault(TMsgDlgBtn Button)
{
    // The basic dialog captions hold every button but Close, which stands among the others.
    const QString key = ButtonCaptionKey(Button);
    // Tries every caption key in turn. mbNoToAll's "No To All" matches index 12 ("N&o To All"
    // without "&"), so the default is "N&o to All". mbClose's "Close" is found past the first 15
    // and gives "Close". A key that matches nothing comes back unchanged.
    for (int i = 0; i < StandardDialogCaptionCount; ++i)
        if (SameText(StandardDialogKey(i), key)) return StandardDialogDefault(i);
    return key;
}

TModalResult ModalResultOf(TMsgDlgBtn Button)
{
    // Indexed by TMsgDlgBtn value, so the order follows that enum rather than the mr numbers:
    // mbHelp (10) answers mrHelp (9).
    static const TModalResult results[] = {mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                           mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrHelp,  mrClose};
    return results[int(Button)];
}

const char *const SOnlyOneComponent = "Only one TqvCustomLang component per Form/DataModule allowed!";
const char *const SStringNotFound = "String identifier \"%s\" not found!";
// The "\r" splits the message over two lines; the placeholders take the owner class, then the
// value, then the count.
const char *const SInvalidLanguageOfOwner = "%s: %d - is not a valid property value!\rValue must be within [1..%d]!";
const char *const SInvalidLanguage = "%d - is not a valid property value!\rValue must be within [1..%d]!";
const char *const SInvalidNumOfLanguages = "%d - is not a valid property value !\rValue must be more than ZERO !";
const char *const SLanguageNameNotInList = "Language name shall be included in the LangNames property!";
const char *const SDispatcherLanguageNameNotInList = "Language name shall be included in LangNames property!";
const char *const SMemoryBaseLanguageDiffers = "Translation Memory: Base language name differs!";
const char *const SNoTranslationFileReader = "No reader for the translation file \"%s\"";
const char *const SCannotOpenFile = "Cannot open file \"%s\". %s";

const char *const SUnrecognizedStreamFormat = "Unrecognized stream format!";
const char *const SQVBDamaged = "The binary translation file \"%s\" is damaged: %s.";
const char *const SQVBFieldTooLong = "The binary translation file cannot hold %s: it is longer than 65535 bytes.";
const char *const SUnableToObtainClass =
        "Unable to obtain %s class reference for %s! Please make sure that the class is registered.";
const char *const SQVLTextHoldsDelimiter =
        "The translation of \"%s\" holds the delimiter text \"%s\"; choose another delimiter.";
const char *const SQVLInvalidDelimiter =
        "The delimiter text of a translation file must not be empty or hold a line break.";
const char *const SNotATranslationFile =
        "\"%s\" is not a translation file: it has no options, no language names and no translations.";
const char *const SCannotDeleteOnlyLanguage = "The only language cannot be deleted.";
