#pragma once
// The one object through which every translation component of the program switches
// language together. Each form's component registers with it once its form has been
// loaded; the dispatcher gives it the language names and count, switches it to the
// chosen language and applies the chosen translation file to it. Choosing a language
// asks the dispatcher's own and then every component's OnLanguageChanging for consent
// before anything changes. It owns test mode, the translation memory and the global
// exclusion list. Failures reach the caller of the operation that raised them.

#include "qvCustomDispatcher.h"
#include "qvTranslationMemory.h"
#include "text/qvTestModeInfo.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class QIODevice;
class TqvTranslationFile;
class TVerbalixDispatcher;

// Whether the translation memory is used (all off by default).
class TqvTranslationMemoryOptions : public TPersistent
{
    Q_OBJECT
    // The dispatcher fills the memory and answers lookups from it.
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    // Stored with the form; it has no effect of its own.
    Q_PROPERTY(bool ReturnEmptyForUntranslated READ ReturnEmptyForUntranslated WRITE SetReturnEmptyForUntranslated)
    // With Active: components ask the memory when their own translation is empty.
    Q_PROPERTY(bool AutoUseForComponents READ AutoUseForComponents WRITE SetAutoUseForComponents)
    Q_CLASSINFO("Default.Active", "False")
    Q_CLASSINFO("Default.ReturnEmptyForUntranslated", "False")
    Q_CLASSINFO("Default.AutoUseForComponents", "False")
public:
    explicit TqvTranslationMemoryOptions(QObject *parent = nullptr) : TPersistent(parent) {}
    void Assign(const TPersistent *Source) override;
    bool Active() const { return FActive; }
    void SetActive(bool v) { FActive = v; }
    bool ReturnEmptyForUntranslated() const { return FReturnEmpty; }
    void SetReturnEmptyForUntranslated(bool v) { FReturnEmpty = v; }
    bool AutoUseForComponents() const { return FAutoUse; }
    void SetAutoUseForComponents(bool v) { FAutoUse = v; }

private:
    bool FActive = false, FReturnEmpty = false, FAutoUse = false;
};

using TDispatcherLanguageChangingEvent = std::function<void(TVerbalixDispatcher *Sender, int NewLanguage, bool &Allow)>;
using TDispatcherNotifyEvent = std::function<void(TVerbalixDispatcher *Sender)>;
using TLinkToDispatcherEvent = std::function<void(TVerbalixDispatcher *Sender, TqvCustomLang *Component)>;

class TVerbalixDispatcher : public TqvCustomDispatcher
{
    Q_OBJECT
    Q_PROPERTY(int ActiveLanguage READ ActiveLanguage WRITE SetActiveLanguage)
    Q_PROPERTY(int NumOfLanguages READ NumOfLanguages WRITE SetNumOfLanguages)
    Q_PROPERTY(TStrings *LangNames READ LangNames WRITE SetLangNames)
    Q_PROPERTY(QString Language READ Language WRITE SetLanguage)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(TTestModeInfo *TestModeInfo READ TestModeInfo WRITE SetTestModeInfo)
    Q_PROPERTY(bool UseDefaultLanguage READ UseDefaultLanguage WRITE SetUseDefaultLanguage)
    Q_PROPERTY(int DefaultLanguage READ DefaultLanguage WRITE SetDefaultLanguage)
    Q_PROPERTY(TqvTranslationMemoryOptions *TranslationMemoryOptions READ TranslationMemoryOptions WRITE
                       SetTranslationMemoryOptions)
    Q_PROPERTY(TStrings *GlobalExclusionList READ GlobalExclusionList WRITE SetGlobalExclusionList)
    Q_CLASSINFO("Default.UseDefaultLanguage", "False")
    Q_CLASSINFO("Default.DefaultLanguage", "1")
public:
    explicit TVerbalixDispatcher(QObject *Owner = nullptr);
    // Unlinks every registered component first (last to first): none keeps a dispatcher.
    ~TVerbalixDispatcher() override;

    // ---- registration ----------------------------------------------------------------
    // Registers Component (once): it takes the dispatcher's languages, and the chosen
    // translation file when there is one, and is switched to the active language.
    void AddReference(TqvCustomLang *Component) override;
    void RemovePossibleReference(TqvCustomLang *Component) override;
    int GetVerbalixsCount() const override { return int(FComponents.size()); }
    // The registered component at Index (0-based, registration order); null outside.
    TqvCustomLang *GetVerbalixs(int Index) const override;

    // ---- languages -------------------------------------------------------------------
    int ActiveLanguage() const { return FActiveLanguage; }
    // Switches every registered component to language N once the dispatcher's and every
    // component's OnLanguageChanging allow it. N outside 1..NumOfLanguages, or the
    // active one, changes nothing. When a component fails, the others are still tried,
    // then every component is put back in the old language and the first failure is
    // raised; the active language changes only when all succeeded.
    void SetActiveLanguage(int N);
    int NumOfLanguages() const override { return FNumLang; }
    // Resizes LangNames ("Language N<k>" added) and every component's languages.
    // ELanguageError for N outside 1..100, before anything changes.
    void SetNumOfLanguages(int N);
    TStrings *LangNames() const { return FLangNames; }
    void SetLangNames(const TStrings *List);
    QString Language() const { return FLanguage; }
    // Selects a language by name; ELanguageError for a name LangNames lacks.
    void SetLanguage(const QString &Name);
    bool UseDefaultLanguage() const override { return FUseDefaultLanguage; }
    void SetUseDefaultLanguage(bool v);
    int DefaultLanguage() const override { return FDefaultLanguage; }
    void SetDefaultLanguage(int v);

    // ---- translation files -----------------------------------------------------------
    // The translation file forms registering later take; set by the settings page. A
    // registration never raises: a file that does not read is reported once (the log,
    // or the failed LoadAllFromFile) and the forms keep their own texts; it is read
    // again once it changes or the name is set again.
    QString FileName() const { return FFileName; }
    void SetFileName(const QString &v)
    {
        FFileName = v;
        FFailedFile.clear();
    }
    // Reads the file whole, then fills and switches every registered component, then
    // takes the first component's languages and rebuilds the translation memory. A file
    // that does not read (or is no translation file), or a component that fails to take
    // it, leaves every form as it was; the failure is raised.
    void LoadAllFromFile(const QString &FileName);
    // The same for binary translation data in a stream.
    void LoadAllFromStream(QIODevice &Stream);
    // Writes every registered form's entries into the QVL text file (created when
    // missing; other forms' entries kept), read once and saved once, atomically: a form
    // whose entries cannot be written leaves the file as it was.
    void SaveAllToFile(const QString &FileName, const QString &Delimiter);
    // The same for the QVB binary file: every registered form's block added or replaced.
    void SaveAllToBinaryFile(const QString &FileName);

    // ---- test mode, translation memory, exclusions ---------------------------------------
    const TTestModeInfo *TestModeInfo() const override { return FTestModeInfo; }
    TTestModeInfo *TestModeInfo() { return FTestModeInfo; }
    void SetTestModeInfo(const TTestModeInfo *v);
    TqvTranslationMemoryOptions *TranslationMemoryOptions() const { return FMemoryOptions; }
    void SetTranslationMemoryOptions(const TqvTranslationMemoryOptions *v);
    TqvTranslationMemory &Memory() { return FMemory; }
    // Clears the memory, takes the base and other language names from LangNames and,
    // when the memory is active, adds every registered component.
    void InitTranslationMemory();
    bool UseTranslationMemoryForComponents() const override;
    bool TranslationMemory(const QString &BaseText, const QString &LanguageName, QString &Translation) override;
    // Lines: a property name, "!Class" (every property of that class's objects) or
    // "!Class.Property"; compared without regard to case.
    TStrings *GlobalExclusionList() const { return FExclusions; }
    void SetGlobalExclusionList(const TStrings *v);
    static const QStringList &DefaultGlobalExclusions();
    // The exclusion list is written only when it differs from the two default lines.
    bool IsPropertyStored(const QString &Name) const override;
    bool ShallSkipObjectOrProperty(const QObject *Object, const QString &PropName) const override;

    // ---- life cycle ------------------------------------------------------------------------
    void Loaded() override;
    bool IsDesigning() const { return FDesigning; }
    void SetDesigning(bool v) { FDesigning = v; }

    TDispatcherLanguageChangingEvent OnLanguageChanging;
    TDispatcherNotifyEvent OnLanguageChanged;
    TLinkToDispatcherEvent OnLinkToDispatcher;

private:
    QList<QPointer<TqvCustomLang>> liveComponents() const;
    // The file registering components take: read once and kept while FileName names it;
    // null when it does not read (logged once).
    std::shared_ptr<const TqvTranslationFile> fileForRegistration(const QString &Path);
    // Fills Components from File and applies each one's language; on a failure every
    // one of them is put back as it was and the failure is raised.
    void applyFile(const TqvTranslationFile &File, const QList<QPointer<TqvCustomLang>> &Components);
    void takeLanguagesOf(const TqvCustomLang *Component);
    void addToMemory(const QList<QPointer<TqvCustomLang>> &Components);

    QList<TqvCustomLang *> FComponents;
    int FActiveLanguage = 1, FNumLang = 1;
    TStrings *FLangNames;
    QString FLanguage, FFileName;
    TTestModeInfo *FTestModeInfo;
    bool FUseDefaultLanguage = false;
    int FDefaultLanguage = 1;
    TqvTranslationMemoryOptions *FMemoryOptions;
    TqvTranslationMemory FMemory;
    TStrings *FExclusions;
    bool FDesigning = false;
    std::shared_ptr<const TqvTranslationFile> FSharedFile;
    QString FSharedFilePath;
    // The file that last failed to read, as its path, time and size (failureKey).
    QString FFailedFile;
};
