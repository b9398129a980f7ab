#pragma once
// The translation component a translated form owns: the texts of the form's user
// interface in every language, as twelve lists of translation lines (key D text1 D ...
// textN D), stored with the form ("TranslationData"), applied to the form's components
// when the language changes, and looked up by key for texts built in code.
//
// TqvCustomLang holds all state and behaviour; TVerbalix (the main window's component)
// publishes every list, TVerbalixLinked (qvLngLnk.h, every other form) takes its dialog
// captions and locales from a common container.

#include "qvCustomDispatcher.h"
#include "qvExtendedItems.h"
#include "qvStringsCollection.h"
#include "rtl/Classes.h"
#include "text/qvConsts.h"

#include <QPointer>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class TFiler;
class TqvComponentIndex;
class TqvProperty;
class TqvQVLFile;
class QIODevice;
class TVerbalixDispatcher;
class TReader;
class TqvCustomIniFile;
class TqvCustomLang;
class TDFMModifiedInfoItems;

using TLanguageChangingEvent = std::function<void(TqvCustomLang *Sender, int NewLanguage, bool &Allow)>;
using TExtendedItemChangingEvent =
        std::function<void(TqvCustomLang *Sender, int Language, TqvExtendedItem *Item, QString &Text)>;

enum class TOperation
{
    opInsert,
    opRemove
};

// Whether components start with escaped texts (looked-up texts are unescaped).
extern bool DefaultEscapedStrings;

class TqvCustomLang : public TComponent
{
    Q_OBJECT
    // Published by both concrete components; TVerbalix adds the dialog captions, the
    // locales and NeedAllDlgs, TVerbalixLinked the common container.
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_PROPERTY(int NumOfLanguages READ NumOfLanguages WRITE SetNumLang)
    Q_PROPERTY(TStrings *LangNames READ LangNames WRITE SetLangNames)
    Q_PROPERTY(int ActiveLanguage READ ActiveLanguage WRITE SetActLang)
    Q_PROPERTY(QString Language READ Language WRITE SetLanguage)
    Q_PROPERTY(bool IsInheritedOwner READ IsInheritedOwner WRITE SetIsInheritedOwner)
    Q_PROPERTY(TStrings *StringsTypes READ StringsTypes WRITE SetStringsTypes)
    Q_PROPERTY(TStrings *SmartExcludeProps READ SmartExcludeProps WRITE SetSmartProps)
    Q_PROPERTY(bool HandleResourceStrings READ HandleResourceStrings WRITE SetHandleResourceStrings)
    Q_PROPERTY(int ResourceLanguageIndex READ ResourceLanguageIndex WRITE SetResourceLanguageIndex)
    Q_PROPERTY(bool TranslateExtendedFirst READ TranslateExtendedFirst WRITE SetTranslateExtendedFirst)
    Q_PROPERTY(bool UseDefaultLanguage READ UseDefaultLanguage WRITE SetUseDefaultLanguage)
    Q_PROPERTY(int DefaultLanguage READ DefaultLanguage WRITE SetDefaultLanguage)
    Q_PROPERTY(bool AutoSkipEmpties READ AutoSkipEmpties WRITE SetAutoSkipEmpties)
    Q_PROPERTY(bool StoreAsUTF8 READ StoreAsUTF8 WRITE SetStoreAsUTF8)
    Q_PROPERTY(QString SkipChars READ SkipChars WRITE SetSkipChars)
    // The lists travel inside "TranslationData", never as properties.
    Q_PROPERTY(TStrings *Captions READ Captions WRITE SetCaptions STORED false)
    Q_PROPERTY(TStrings *Hints READ Hints WRITE SetHints STORED false)
    Q_PROPERTY(TStrings *DisplayLabels READ DisplayLabels WRITE SetLabels STORED false)
    Q_PROPERTY(TStrings *Strings READ Strings WRITE SetStrings STORED false)
    Q_PROPERTY(TStrings *Fonts READ Fonts WRITE SetFonts STORED false)
    Q_PROPERTY(TStrings *MultiLines READ MultiLines WRITE SetMultiLines STORED false)
    Q_PROPERTY(TStrings *OtherStrings READ OtherStrings WRITE SetOthers STORED false)
    Q_PROPERTY(TStrings *CharSets READ CharSets WRITE SetCharSets STORED false)
    Q_PROPERTY(TStrings *Collections READ Collections WRITE SetCollections STORED false)
    Q_PROPERTY(bool ChangeLocales READ ChangeLocales WRITE SetChangeLocales)
    Q_PROPERTY(TqvCustomDispatcher *LangDispatcher READ LangDispatcher WRITE SetLangDispatcher)
    Q_PROPERTY(int LangDelim READ LangDelim WRITE SetLangDelim)
    Q_PROPERTY(TStrings *DoNotTranslate READ DoNotTranslate WRITE SetDoNotList)
    Q_PROPERTY(qvTypes::TTranslateType TranslateType READ TranslateType WRITE SetTranslateType)
    Q_PROPERTY(TVerbalixOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(int ChangingCursor READ ChangingCursor WRITE SetChangingCursor)
    Q_PROPERTY(TStrings *ExcludedProperties READ ExcludedProperties WRITE SetExProps)
    Q_PROPERTY(bool DoRaiseExceptions READ DoRaiseExceptions WRITE SetDoRaiseExceptions)
    Q_PROPERTY(TqvExtendedItems *ExtendedTranslations READ ExtendedTranslations WRITE SetExtendedTranslations)
    Q_CLASSINFO("Default.NumOfLanguages", "1")
    Q_CLASSINFO("Default.ActiveLanguage", "1")
    Q_CLASSINFO("Default.IsInheritedOwner", "False")
    Q_CLASSINFO("Default.HandleResourceStrings", "False")
    Q_CLASSINFO("Default.ResourceLanguageIndex", "1")
    Q_CLASSINFO("Default.TranslateExtendedFirst", "False")
    Q_CLASSINFO("Default.UseDefaultLanguage", "False")
    Q_CLASSINFO("Default.DefaultLanguage", "1")
    Q_CLASSINFO("Default.AutoSkipEmpties", "True")
    Q_CLASSINFO("Default.StoreAsUTF8", "False")
    Q_CLASSINFO("Default.ChangeLocales", "False")
    Q_CLASSINFO("Default.LangDelim", "9")
    Q_CLASSINFO("Default.TranslateType", "ttNoChange")
    Q_CLASSINFO("Default.Options", "[]")
    Q_CLASSINFO("Default.ChangingCursor", "-1")
    Q_CLASSINFO("Default.DoRaiseExceptions", "False")
public:
    // Owner is the form (any QObject). ELanguageError when it already owns a
    // translation component; nothing is created then.
    explicit TqvCustomLang(QObject *AOwner = nullptr);
    ~TqvCustomLang() override;

    // ---- owner and state --------------------------------------------------------
    QObject *OwnerObject() const { return parent(); }
    QString GetOwnerClassName() const;
    // The owner's own caption and hint are translated unless DoNotTranslate names its class.
    bool GetTranslateOwner() const;
    bool IsDesigning() const { return FDesigning; }
    void SetDesigning(bool v) { FDesigning = v; }
    // True while a QVB block is read into the component: Loaded and switching do nothing.
    bool IsQVBLoading() const { return FQVBLoading; }
    void SetQVBLoading(bool v) { FQVBLoading = v; }
    // While set, Loaded waits: the stored data of a form and its ancestors is read in
    // several passes and Loaded runs once after the last.
    void SetDeferLoaded(bool v) { FDeferLoaded = v; }
    bool LoadedDeferred() const { return FDeferLoaded; }
    bool BlockLanguageChanging = false;
    bool DontFireChanging = false;

    // ---- lists ------------------------------------------------------------------
    TStrings *Captions() const { return FLists[0]; }
    TStrings *Hints() const { return FLists[1]; }
    TStrings *DisplayLabels() const { return FLists[2]; }
    TStrings *Fonts() const { return FLists[3]; }
    TStrings *MultiLines() const { return FLists[4]; }
    TStrings *DlgsCaptions() const { return FLists[5]; }
    TStrings *Strings() const { return FLists[6]; }
    TStrings *OtherStrings() const { return FLists[7]; }
    TStrings *Locales() const { return FLists[8]; }
    TStrings *Collections() const { return FLists[9]; }
    TStrings *CharSets() const { return FLists[10]; }
    // The component's published list of that kind, or null (a kind the class does not
    // publish, and stListView_TreeView_Items, have none).
    TStrings *GetPropListByType(TStringsType Kind) const;
    // By property name; "Other" and "Dialogs" (QVL section names) are understood too.
    TStrings *GetPropListByName(const QString &Name) const;
    // The kind of one of the component's own lists, or -1.
    int KindOfList(const TStrings *List) const;
    TqvStringsCollection *StringsColl() const { return FStringsColl; }
    TqvStringsCollection *LangStringsColl() const { return FLangStringsColl; }
    TStrings *FixedLanguages() const { return FFixedLanguages; }
    void SetFixedLanguages(const TStrings *v);
    TDFMModifiedInfoItems *DFMChanges() const { return FDFMChanges; }

    void SetCaptions(const TStrings *v) { setList(TStringsType::stCaptions, v); }
    void SetHints(const TStrings *v) { setList(TStringsType::stHints, v); }
    void SetLabels(const TStrings *v) { setList(TStringsType::stDisplayLabels, v); }
    void SetStrings(const TStrings *v) { setList(TStringsType::stStrings, v); }
    void SetFonts(const TStrings *v) { setList(TStringsType::stFonts, v); }
    void SetMultiLines(const TStrings *v) { setList(TStringsType::stMultiLines, v); }
    void SetOthers(const TStrings *v) { setList(TStringsType::stOtherStrings, v); }
    void SetSystem(const TStrings *v) { setList(TStringsType::stLocales, v); }
    void SetCharSets(const TStrings *v) { setList(TStringsType::stCharSets, v); }
    void SetCollections(const TStrings *v) { setList(TStringsType::stCollections, v); }
    void SetDlgsCaptions(const TStrings *v);

    // ---- languages --------------------------------------------------------------
    int NumOfLanguages() const { return FNumLang; }
    void SetNumLang(int n);
    int ActiveLanguage() const { return FActLang; }
    void SetActLang(int n);
    QString Language() const { return FLanguage; }
    void SetLanguage(const QString &Name);
    TStrings *LangNames() const { return FLangNames; }
    void SetLangNames(const TStrings *List);
    bool ChangeLocales() const { return FSysChange; }
    void SetChangeLocales(bool On);
    // The process's format settings when the component was made, in LocalesNames order.
    const QStringList &MyLocales() const { return FMyLocales; }

    // ---- published settings -----------------------------------------------------
    QString Version() const { return FVersion; }
    void SetVersion(const QString &) { FVersion = QStringLiteral("4.2.0_beta"); }
    bool IsInheritedOwner() const { return FOnInher; }
    void SetIsInheritedOwner(bool v) { FOnInher = v; }
    TStrings *StringsTypes() const { return FStringsTypes; }
    void SetStringsTypes(const TStrings *v);
    TStrings *SmartExcludeProps() const { return FSmartProps; }
    void SetSmartProps(const TStrings *v);
    bool HandleResourceStrings() const { return FHandleResourceStrings; }
    void SetHandleResourceStrings(bool v) { FHandleResourceStrings = v; }
    int ResourceLanguageIndex() const { return FResourceLanguageIndex; }
    void SetResourceLanguageIndex(int v);
    bool TranslateExtendedFirst() const { return FTranslateExtendedFirst; }
    void SetTranslateExtendedFirst(bool v) { FTranslateExtendedFirst = v; }
    bool UseDefaultLanguage() const { return FUseDefaultLanguage; }
    void SetUseDefaultLanguage(bool v) { FUseDefaultLanguage = v; }
    int DefaultLanguage() const { return FDefaultLanguage; }
    void SetDefaultLanguage(int v);
    bool AutoSkipEmpties() const { return FAutoSkipEmpties; }
    void SetAutoSkipEmpties(bool v);
    bool StoreAsUTF8() const { return FStoreAsUTF8; }
    void SetStoreAsUTF8(bool v) { FStoreAsUTF8 = v; }
    QString SkipChars() const { return FSkipChars; }
    void SetSkipChars(const QString &v);
    bool UseInheritedData() const { return FUseInheritedData; }
    void SetUseInheritedData(bool v) { FUseInheritedData = v; }
    TqvCustomDispatcher *LangDispatcher() const { return FLangDispatcher; }
    void SetLangDispatcher(TqvCustomDispatcher *D);
    int LangDelim() const { return FLangDelim; }
    QChar LangDelimChar() const { return QChar(char16_t(FLangDelim)); }
    void SetLangDelim(int v);
    TStrings *DoNotTranslate() const { return FDoNotList; }
    void SetDoNotList(const TStrings *v);
    TTranslateType TranslateType() const { return FTranslateType; }
    void SetTranslateType(TTranslateType v) { FTranslateType = v; }
    TVerbalixOptions Options() const { return FOptions; }
    void SetOptions(TVerbalixOptions v);
    bool NeedAllDlgs() const { return FNeedAllDlgs; }
    void SetNeedAllDlgs(bool v);
    int ChangingCursor() const { return FChangingCursor; }
    void SetChangingCursor(int v) { FChangingCursor = v; }
    TStrings *ExcludedProperties() const { return FExProps; }
    void SetExProps(const TStrings *v);
    bool DoRaiseExceptions() const { return FRaiseExc; }
    void SetDoRaiseExceptions(bool v) { FRaiseExc = v; }
    bool OverrideActionsValues() const { return FOverrideActionsValues; }
    void SetOverrideActionsValues(bool v) { FOverrideActionsValues = v; }
    TqvExtendedItems *ExtendedTranslations() const { return FExtendedTranslations; }
    void SetExtendedTranslations(const TqvExtendedItems *v);
    bool DontHandleFonts() const { return FDontHandleFonts; }
    // Looked-up texts are unescaped (\n, \t, \x41 ...) when set.
    bool EscapedStrings() const { return FEscapedStrings; }
    void SetEscapedStrings(bool v) { FEscapedStrings = v; }
    quint8 CurrentCharset() const { return FCurrentCharset; }

    TLanguageChangingEvent OnLanguageChanging;
    TNotifyEvent OnChangeLanguage;
    TExtendedItemChangingEvent OnExtendedChanging;

    // ---- life cycle -------------------------------------------------------------
    // Once the stored data has been read: repairs old data (TAB delimiters, 11 locales),
    // builds the lookup tables, registers with the dispatcher, applies the language when
    // asked to. Nothing happens without an owner or while a QVB block is read.
    void Loaded() override;
    void DefineProperties(TFiler *Filer) override;
    // SkipChars only when not the default; the exclusion and do-not-translate lists and
    // the extended translations only when they hold something.
    bool IsPropertyStored(const QString &Name) const override;
    // A translation component holds no components: a stream that brings some is refused.
    QList<TComponent *> GetChildren() const override { return {}; }
    // Called when a component of the form, the dispatcher or the common container goes.
    virtual void Notification(QObject *AComponent, TOperation Operation);

    // ---- virtual operations the language switch, list building and the translation
    // files fill in ----------------------------------------------------------------
    virtual void MakeNotification(TStrings *List, QObject *AComponent, TOperation Operation, TStringsType Kind);
    virtual bool IsHandledTStrings(const QString &ClassName) const;
    virtual void BuildList();
    // Applies the active language to the owner's components, then fires OnChangeLanguage.
    virtual void ChangeLanguage();
    // Purges the lines of excluded properties from the lists (at load time).
    virtual void ExcludeProperties();

    // ---- the language switch ------------------------------------------------------
    // Applies List, a list of kind Kind, to the owner and its components (after the
    // clean-up below). A line that cannot be applied is skipped; an unresolvable
    // collection line is deleted.
    void SetProperties(TStrings *List, TStringsType Kind);
    // Clean-up before applying: surplus trailing delimiters go, lines whose component
    // is gone move to TmpStrings, lines without content go (AutoSkipEmpties).
    void DelOldNames(TStrings *List, TStringsType Kind);
    // The lines the clean-up moved aside, kept for the component's lifetime (null
    // before the first).
    TStrings *TmpStrings() const { return FTmpStrings; }
    // Applies the active language's extended translations: texts of the properties the
    // engine translates (published ones and the stock widgets' class-library names),
    // string lists, and values of every other kind (integers, floats, enumerations,
    // sets, Booleans) through checked conversions; never an excluded property. A value
    // a property does not take is skipped with a warning.
    void ChangeLangForExtended();

    // ---- language columns (1-based; ELanguageError for a number outside the languages
    // before anything changes) -----------------------------------------------------------
    // Moves language From to position To in every list, extended item and LangNames.
    void MoveLanguage(int From, int To);
    // Removes language N; the only language cannot be deleted.
    void DeleteLanguage(int N);
    // Adds language Name at Position (1 .. NumOfLanguages + 1) with empty texts.
    void InsertLanguage(int Position, const QString &Name);

    // ---- property paths ("Button1.Font.Family", "ListBox1.Items[2].Text", the form's
    // class name for the form) -----------------------------------------------------------
    // The object holding the path's last property; null when a part names nothing or
    // an index is bad or out of range.
    QObject *GetObjByPath(const QString &Path) const;
    TTypeKind GetPropTypeByPath(const QString &Path) const; // tkUnknown when not found
    // The value as text: string lists as comma text, sets as member names without
    // brackets, floats with the format settings' decimal separator; empty when not found.
    QString GetPropValueByPath(const QString &Path) const;
    // Sets the value from text (the same forms); a string list takes the lines also when
    // its property is read-only; nothing when not found. Conversion errors propagate.
    void SetPropValueByPath(const QString &Path, const QString &Value);

    // ---- QVL text translation files -----------------------------------------------------
    // One kind from a QVL text: the number of keys of its section, -1 without a list of
    // that kind. The list is cleaned up and the language applied afterwards, except
    // inside an operation over several kinds (which does that once at its end).
    int LoadFromStream(TStringsType Kind, QIODevice &Stream, bool ClearFirst);
    // Writes one kind into the QVL text the stream holds (other forms' entries stay);
    // -1 and the stream untouched without a list of that kind.
    int SaveToStream(TStringsType Kind, QIODevice &Stream, const QString &Delimiter);
    // The whole file; a text that does not read, is no translation file, or holds data
    // that does not fit leaves the component as it was. Without ClearFirst the file's
    // lines go into the current lists (a line of the same key is replaced).
    void LoadAllFromStream(QIODevice &Stream, bool ClearFirst, bool KeepLanguage);
    void SaveAllToStream(QIODevice &Stream, const QString &Delimiter);
    // Nothing when the file does not exist.
    void LoadAllFromFile(const QString &FileName, bool ClearFirst);
    // Rewrites this form's entries of the file (created when missing), atomically.
    void SaveAllToFile(const QString &FileName, const QString &Delimiter);
    // LoadFromStream of the file read whole; -1 when it does not exist.
    int LoadFromFile(TStringsType Kind, const QString &FileName, bool ClearFirst);
    // Rewrites this form's entries of one kind (file created when missing), atomically;
    // -1 and the file untouched without a list of that kind.
    int SaveToFile(TStringsType Kind, const QString &FileName, const QString &Delimiter);
    int LoadStringsFromFile(const QString &FileName, bool ClearFirst)
    {
        return LoadFromFile(TStringsType::stStrings, FileName, ClearFirst);
    }
    int SaveStringsToFile(const QString &FileName, const QString &Delimiter)
    {
        return SaveToFile(TStringsType::stStrings, FileName, Delimiter);
    }
    // The whole file without applying the language; nothing when it does not exist.
    void LoadAllFromFileDNC(const QString &FileName, bool ClearFirst);
    // The "Extended" section: this form's extended items (added to, or replacing them
    // with ClearFirst); the language is not applied.
    void LoadExtendedFromStream(QIODevice &Stream, bool ClearFirst);
    void SaveExtendedToStream(QIODevice &Stream, const QString &Delimiter);
    void LoadExtendedFromFile(const QString &FileName, bool ClearFirst); // nothing when it does not exist
    void SaveExtendedToFile(const QString &FileName, const QString &Delimiter);

    // ---- merging and single-language import (QVL files; merges also read QVB files) -----
    // Reloads one kind from a QVL stream and keeps this component's entries the stream
    // lacks (appended; the form's own line stays first). True also for a kind the
    // component has no list of. Merging keeps the component's languages: the file's
    // texts go to the columns of the same names (letter case ignored), a language the
    // file lacks gets empty texts, one the component lacks is dropped. A text that does
    // not read changes nothing.
    bool MergeFromStream(TStringsType Kind, QIODevice &Stream);
    // Every kind; the language is not applied.
    bool MergeAllFromStreamDNC(QIODevice &Stream);
    bool MergeAllFromStream(QIODevice &Stream);
    // The same from a QVL or QVB file; false when the file does not exist.
    bool MergeFromFile(TStringsType Kind, const QString &FileName);
    bool MergeAllFromFileDNC(const QString &FileName);
    bool MergeAllFromFile(const QString &FileName);
    // Takes language LanguageName of one kind (of the extended items; of everything)
    // from a QVL file into this component's column of that name, adding the language
    // when missing; the other languages' texts stay in their places. ELanguageError
    // "<name> not found in <file>" with DoRaiseExceptions when the file lacks it;
    // nothing otherwise, nor for a missing file.
    void LoadLanguageByProp(TStringsType Kind, const QString &FileName, const QString &LanguageName);
    void LoadLanguageByExt(const QString &FileName, const QString &LanguageName);
    void LoadLanguage(const QString &FileName, const QString &LanguageName);
    // The language names a QVB or QVL file stores for this component's form; empty when
    // the file is missing or names none.
    void GetLanguageNamesFromFile(const QString &FileName, TStrings *Names);

    // ---- string identifiers -------------------------------------------------------------
    // The key of Strings line Index; EListError "List index is out of bounds!" outside.
    QString GetStringID(int Index) const;
    // The first Strings line keyed Id (letter case ignored), or -1.
    int GetIDIndex(const QString &Id) const;
    // Empties every list and the extended translations.
    void ClearTranslations();
    // The translated message box, centred, without help file; Title is not shown.
    TModalResult TaskMessageDlg(const QString &Title, const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                int HelpCtx, std::optional<TMsgDlgBtn> DefaultButton = std::nullopt) const;

    // ---- design-mode list building ------------------------------------------------------
    // Rewrites keys when the component OldName gets NewName (the owner: "T" + names) in
    // every list, DoNotTranslate, SmartExcludeProps and the extended items.
    void ComponentRenamed(const QString &OldName, const QString &NewName);
    // Fired after each change list building records.
    TNotifyEvent OnDFMDataChanged;
    // Deletes the first line of Property of Component (every line of it for Collections).
    void RemoveSmartExcl(TStrings *List, const QString &Component, const QString &Property, TStringsType Kind);
    // Deletes the lines whose component or property no longer exists.
    void CheckRmdProps();
    // Drops extended items whose path leads nowhere; stores the others' current values.
    void UpdateExtended();
    // Records one change while designing.
    void GenerateDFMChange(const QString &Key, const QString &OldValue, const QString &NewValue, TStringsType Kind,
                           bool Extended = false);
    // Whether a collected current value replaces the stored text.
    bool NeedToReplaceTheCurrentPropValue(const QString &Current, const QString &Stored) const;
    bool ForceCurrentTranslationsUpdate() const { return FForceCurrentLangUpdate; }
    void SetForceCurrentTranslationsUpdate(bool v) { FForceCurrentLangUpdate = v; }

    // ---- QVB binary translation files ---------------------------------------------------
    // This form's block of the file; the file must be intact (nothing changes otherwise).
    void LoadAllFromBinaryFile(const QString &FileName);
    void LoadAllFromBinaryStream(QIODevice &Stream);
    // Adds or replaces this form's block in the file (created when missing), atomically.
    void SaveAllToBinaryFile(const QString &FileName);

    // ---- exclusions -----------------------------------------------------------------
    // Whether Property of the component named Component is never translated:
    // ExcludedProperties names it or a segment of its path, SmartExcludeProps names
    // "Component.Property" or "!Class.Property" of that component, or it is "Name".
    bool NotHandledProperty(const QString &Component, const QString &Property) const;
    // Whether the dispatcher's global exclusion list skips the object or its property.
    bool SkipPropertyGlobally(const QObject *Object, const QString &Property) const;
    // Whether Component shows its action's text for Kind (Caption, Hint, Text), and
    // action texts are not overridden.
    bool IsSameAsAction(const QObject *Component, TStringsType Kind) const;
    // The characters of Text that are neither the delimiter nor in SkipChars.
    int ValidContentLength(const QString &Text) const;
    // A line body of NumOfLanguages texts with Text as language N's.
    QString BuildStringByOne(const QString &Text, int N) const;

    // ---- property access by name --------------------------------------------------------
    // A string property's value (UTF-8 encoded with StoreAsUTF8); empty for no object.
    QString qvGetStrprop(const QObject *Instance, const TqvProperty &Prop) const;
    // The named string property; empty (reading) or nothing done (writing) without one.
    QString GetObjectStrProperty(const QObject *Instance, const QString &Name) const;
    void SetObjectStrProperty(QObject *Instance, const QString &Name, const QString &Value) const;
    void IntSetStringProp(QObject *Instance, const QString &Name, const QString &Value) const
    {
        SetObjectStrProperty(Instance, Name, Value);
    }
    // Walks a dotted path of component names from the owner, each found component
    // the owner of the next step; the last one found (the owner when none is).
    QObject *GetComponentByNamePath(const QString &Path) const;

    // ---- what a translation file load may have to undo ----------------------------------
    struct TState
    {
        std::array<QStringList, 11> Lists;
        struct Extended
        {
            QString Identifier, Values;
            TTypeKind PropertyType;
            QPointer<QObject> RelComponent;
            bool IsSubComponent;
        };
        QList<Extended> ExtendedItems;
        QStringList LangNames;
        int NumOfLanguages = 1, ActiveLanguage = 1;
        QString Language;
    };
    TState CaptureState() const;
    // Puts the lists, extended translations and language settings back (nothing is
    // applied to the form) and rebuilds the lookup tables.
    void RestoreState(const TState &State);

    // ---- message and input dialogs in the active language -----------------------------
    // A modal message dialog with the dialog captions' texts for its caption and
    // buttons; answers the chosen button's modal result (mrCancel when closed without
    // one). The position and help file are accepted; the platform places the dialog.
    TModalResult MessageDlgPosHelp(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx, int X,
                                   int Y, const QString &HelpFileName,
                                   std::optional<TMsgDlgBtn> DefaultButton = std::nullopt) const;
    TModalResult MessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx,
                            std::optional<TMsgDlgBtn> DefaultButton = std::nullopt) const;
    TModalResult MessageDlgPos(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx, int X,
                               int Y, std::optional<TMsgDlgBtn> DefaultButton = std::nullopt) const;
    // The time-out has no effect: the dialog waits for the user.
    TModalResult MessageDlgTimeOut(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx,
                                   int TimeOut, std::optional<TMsgDlgBtn> DefaultButton = std::nullopt) const;
    TModalResult MessageDlgPosTimeOut(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx,
                                      int X, int Y, int TimeOut,
                                      std::optional<TMsgDlgBtn> DefaultButton = std::nullopt) const;
    TModalResult MessageDlgPosHelpTimeOut(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx,
                                          int X, int Y, const QString &HelpFileName, int TimeOut,
                                          std::optional<TMsgDlgBtn> DefaultButton = std::nullopt) const;
    // MessageDlg; no check box is shown and Checked stays as it is.
    TModalResult MessageDlgWithCheck(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx,
                                     const QString &CheckText, bool &Checked,
                                     std::optional<TMsgDlgBtn> DefaultButton = std::nullopt) const;
    // No dialog object is made: always null.
    QObject *CreateMessageDialog(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) const;
    // A custom dialog with the OK button only.
    void ShowMessage(const QString &Msg) const { ShowMessagePos(Msg, -1, -1); }
    void ShowMessagePos(const QString &Msg, int X, int Y) const;
    // %s, %d and %% substituted by our own code.
    void ShowMessageFmt(const QString &Format, const QStringList &Args) const;
    // Value, or Default when the user cancels.
    QString InputBox(const QString &Caption, const QString &Prompt, const QString &Default,
                     QChar PasswordChar = QChar()) const;
    // A modal form with Prompt, an edit box holding Value and the translated OK and
    // Cancel; true (and Value changed) when the user confirms.
    bool InputQuery(const QString &Caption, const QString &Prompt, QString &Value, QChar PasswordChar = QChar()) const;
    // A dialog caption or button text in the active language (language 1 when it has
    // none, the English default when the list has no such entry).
    QString DialogCaption(const QString &Key, const QString &Default) const;

    // ---- text lookup --------------------------------------------------------------
    // The core lookup in any list: the active language's text of Id, language 1's
    // when UseDefault and that is empty; empty for an unknown Id (ELanguageError with
    // DoRaiseExceptions).
    QString GetTextFrom(const TStrings *List, const QString &Id, bool UseDefault) const;
    QString GetText(const QString &Id) const;
    // What the program's code asks for: the Strings text of Id, language 1 as fallback.
    QString GetTextOrDefault(const QString &Id);
    // GetText, and when empty the text of language N.
    QString GetTextOrDefined(const QString &Id, int N);
    QString GetTextbyInt(int N) const { return GetText(IntToStr(N)); }
    QString GetDefaultText(const QString &Id);
    QString GetTextFromByIndex(const TStrings *List, int Index, bool UseDefault) const;
    // Language N's field of the line keyed Id in List.
    QString GetStringValue(const TStrings *List, const QString &Id, int N) const;
    // Language N's text of one line, from the translation memory or the default
    // language when the line has none.
    QString IntExtractTranslation(const QString &Line, QChar D, int N, bool AllowMemory) const;

    void AddString(const QString &Id, const QStringList &Values);
    void DeleteString(const QString &Id);
    virtual void ReplaceStringValue(TStrings *List, const QString &Id, const QString &Value, int N);
    // Fills Coll from the Strings list, sorted by identifier (SortKey 0) or by the text
    // of language SortKey.
    void LoadStringsColl(TqvStringsCollection *Coll, int SortKey);
    void UpdateStrCollections();
    // Pads every Strings, DlgsCaptions and Locales line to NumOfLanguages texts.
    void NormalizeStrings();
    void NormalizeList(TStrings *List) const;

    // ---- test mode and translation memory -----------------------------------------
    bool InTestMode() const;
    // Language 1's text of Line made visible by test mode (empty stays empty).
    QString CreateStrForTestMode(const QString &Line, QChar D) const;
    QString CreateTestFromString(const QString &S) const;
    // The translation memory's text for Base in language Lang (1-based, above 1);
    // false when the memory is not used or does not know it.
    bool MemoryTranslation(const QString &Base, int Lang, QString &Translation) const;

    // ---- stored translation data ----------------------------------------------------
    void ReadOurStrProps(const QByteArray &Data);
    QByteArray WriteOurStrProps() const;
    bool NeedWriteTranslation(const QObject *Ancestor) const;
    void ReadTranslations(TReader &Reader);
    void ReadForceUpdate(TReader &Reader);
    // Distributes stored lines over the lists: headers name the list of the lines
    // that follow; an inherited owner merges its lines into the ancestor's.
    void ParseTranslationDataList(const QStringList &Lines);
    // Legacy 8-bit fields to 16-bit text in each language's charset; the result has
    // the key (unless WithoutKey) and exactly NumOfLanguages texts.
    QString ConvertLine2Unicode(const QString &Line, bool WithoutKey);
    void ConvertList2Unicode(TStrings *List);
    QString ConvertLineFromUnicode(const QString &Line);
    void InitCharsets();
    void UpdateCurrentCharset();
    static quint8 GetCharsetForLanguage(int Language)
    {
        Q_UNUSED(Language);
        return 0;
    }

    // ---- list maintenance ------------------------------------------------------------
    void FillDialogs();
    void FillNewDialogs();
    // Replaces every OldDelim by NewDelim in every list and extended item.
    void ChangeLangDelim(QChar OldDelim, QChar NewDelim);
    static void ChangeDelimOnStrs(QChar OldDelim, QChar NewDelim, TStrings *List);
    // Whether the data is TAB-delimited though the delimiter is another.
    bool CheckDelimIs9() const;
    // Deletes from one INI section every key of Owner ("Owner.").
    static void DeleteQVLEntriesForOwner(TqvCustomIniFile *Ini, const QString &Section, const QString &Owner);
    void GetTranslationProgress(int &Total, int &Translated) const;

protected:
    friend class TVerbalixDispatcher; // sets language fields without the setters' side effects
    // Loaded's repairs without registration and switching; used again by the linked
    // component after taking its container's lists.
    void loadedBody();
    void watchOwnedComponents();
    void setList(TStringsType Kind, const TStrings *Source);
    void rebuildListsWhenDesigning();
    bool listsContain(QChar C) const;
    void checkLanguageNumber(int N, int Count) const;
    // Points the active, default and resource language numbers at their languages' new places.
    void remapLanguageNumbers(const std::function<int(int)> &Map);
    bool propertyByPath(const QString &Path, QObject *&Holder, TqvProperty &Prop) const;
    // Whether an extended item may set Prop of Holder.
    bool extendedTarget(QObject *Holder, const TqvProperty &Prop) const;
    // Fills the component from a QVL file read whole; puts it back when that fails.
    void loadWhole(const TqvQVLFile &File, bool ClearFirst, bool KeepLanguage);

private Q_SLOTS:
    void ownedComponentDestroyed(QObject *Component);

private:
    // Whether a lookup in List is borrowed (Options): not at all, answered empty (no
    // dispatcher), or by Lender, the first other registered component with a non-empty
    // list of that kind.
    enum class Borrowing
    {
        None,
        Empty,
        Lender
    };
    Borrowing findLender(const TStrings *List, bool StringsToo, const TqvCustomLang *&Lender,
                         const TStrings *&LenderList) const;
    // True when the lookup in List is borrowed; Answer is then the lender's, made by
    // Ask(lender, lender's list), or empty.
    template <typename Ask>
    bool borrowed(const TStrings *List, bool StringsToo, Ask ask, QString &Answer) const;
    QString lookupIn(const TStrings *List, const QString &Id, bool UseDefault, bool Borrow) const;
    QString lineTextAt(const TStrings *List, int Index, bool UseDefault, bool Borrow) const;
    void storeParsedLine(TStrings *List, const QString &Line, bool Merge);
    // The language switch's text of line Index of List.
    QString chooseText(const TStrings *List, int Index, TStringsType Kind) const;
    void translateOwnerLine(TStrings *List, TStringsType Kind);
    void applyPropertyLine(TStrings *List, int Index, TStringsType Kind, const TqvComponentIndex &Components);
    // Applies collection line Index; false when the line cannot be resolved.
    bool applyCollectionLine(TStrings *List, int Index, const TqvComponentIndex &Components);
    QObject *lineTarget(const QString &Name, const TqvComponentIndex &Components) const;
    void moveAside(TStrings *List, int Index);
    void excludeGarbage(TStrings *List, TStringsType Kind);

    int FPropForChange = -1;
    std::array<TStrings *, 11> FLists{};
    int FActLang = 1, FNumLang = 1;
    bool FSysChange = false;
    TStrings *FTmpStrings = nullptr;
    QStringList FMyLocales;
    QPointer<TqvCustomDispatcher> FLangDispatcher;
    int FLangDelim = 1;
    TStrings *FDoNotList;
    QString FVersion, FLanguage;
    TStrings *FLangNames;
    TTranslateType FTranslateType = TTranslateType::ttNoChange;
    TVerbalixOptions FOptions;
    bool FNeedAllDlgs = false;
    int FChangingCursor = -1;
    TStrings *FExProps;
    bool FRaiseExc = false, FOverrideActionsValues = false;
    TStrings *FStringsTypes;
    TStrings *FSmartProps;
    bool FOnInher = false;
    bool FHandleResourceStrings = false;
    int FResourceLanguageIndex = 1;
    TqvExtendedItems *FExtendedTranslations;
    bool FDontHandleFonts = true, FUseInheritedData = false, FTranslateExtendedFirst = false,
         FUseDefaultLanguage = false;
    int FDefaultLanguage = 1;
    bool FAutoSkipEmpties = true, FStoreAsUTF8 = false;
    QString FSkipChars;
    bool FQVBLoading = false;
    // While set, the list readers and the single-kind merges and imports leave the
    // language alone: an operation over several kinds applies it once at its end.
    bool FDontChange = false;
    TqvStringsCollection *FLangStringsColl;
    TqvStringsCollection *FStringsColl;
    std::vector<quint8> FCSArray;
    quint8 FCurrentCharset = 0;
    bool FForceCurrentLangUpdate = false;
    bool FEscapedStrings = false;
    bool FDesigning = false;
    bool FDeferLoaded = false;
    TStrings *FFixedLanguages;
    TDFMModifiedInfoItems *FDFMChanges;
    mutable std::array<TStrings *, StringsTypeCount> FPublishedLists{};
    mutable bool FPublishedListsKnown = false;
};

// The main window's component: it publishes every list.
class TVerbalix : public TqvCustomLang
{
    Q_OBJECT
    Q_PROPERTY(TStrings *DlgsCaptions READ DlgsCaptions WRITE SetDlgsCaptions STORED false)
    Q_PROPERTY(TStrings *Locales READ Locales WRITE SetSystem STORED false)
    Q_PROPERTY(bool NeedAllDlgs READ NeedAllDlgs WRITE SetNeedAllDlgs)
    Q_CLASSINFO("Default.NeedAllDlgs", "False")
public:
    explicit TVerbalix(QObject *AOwner = nullptr) : TqvCustomLang(AOwner) {}
};

// Language columns of one line or list (fields closed by D; line 0 is the key).
QString qvRemoveLanguageInString(const QString &S, int N, QChar D);
void qvRemoveLanguageInList(TStrings *List, int N, QChar D);
QString qvMoveLanguageInString(const QString &S, int F, int T, QChar D);
void qvMoveLanguageInList(TStrings *List, int F, int T, QChar D);
// Ordinal comparisons; the first ignores the case of the letters A to Z only.
int qvCompareText(const QString &A, const QString &B);
int qvCompareStr(const QString &A, const QString &B);
inline int MaxStrLength(const QString &Text) { return int(Text.size()); }
// True when Text is empty or made only of characters found in SkipChars.
bool qvIsStringOfGarbageOrEmpty(const QString &Text, const QString &SkipChars);

// Registers TVerbalix and TVerbalixLinked for reading stored data (each only when no
// class of that name is registered yet).
void RegisterTranslationComponentClasses();
