/*
 * Keeps a list of registered translation components and pushes the dispatcher's language count,
 * names and active language into each of them. Switching language first collects every
 * OnLanguageChanging consent, then switches each component, and when any fails it puts back the
 * ones that changed and raises the first failure. A translation file is read once into FSharedFile
 * and reused by later registrations. A read failure is remembered by path, time and size, so it is
 * logged once. applyFile captures each component's state before loading, so a failed load restores
 * them all. The translation memory is rebuilt from LangNames and filled only while its options are
 * active.
 */
#include "qvVerbalixDispatcher.h"

#include "qvComp.h"
#include "qvQVBFile.h"
#include "qvQVLFile.h"
#include "qvTranslationFileReader.h"
#include "rtl/LogCategories.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <exception>

void TqvTranslationMemoryOptions::Assign(const TPersistent *Source)
{
    // Only another options object has its three flags copied; any other source goes on to
    // TPersistent::Assign.
    if (auto *src = qobject_cast<const TqvTranslationMemoryOptions *>(Source)) {
        FActive = src->FActive;
        FReturnEmpty = src->FReturnEmpty;
        FAutoUse = src->FAutoUse;
        return;
    }
    TPersistent::Assign(Source);
}

namespace {
// Builds the name a count change gives a new language: 3 gives "Language N" followed by "3".
QString placeholderName(int Language) { return QStringLiteral("Language N") + IntToStr(Language); }

// Raises ELanguageError below 1 or above MaxNumOfLanguages, each side with its own message, and
// changes nothing itself, so callers run it before touching any field.
void checkLanguageCount(int N)
{
    if (N < 1) throw ELanguageError(FormatText(QString::fromLatin1(SInvalidNumOfLanguages), {IntToStr(N)}));
    if (N > MaxNumOfLanguages)
        throw ELanguageError(
                FormatText(QString::fromLatin1(SInvalidLanguage), {IntToStr(N), IntToStr(MaxNumOfLanguages)}));
}
} // namespace

const QStringList &TVerbalixDispatcher::DefaultGlobalExclusions()
{
    // A function-local static, built on first use and returned by reference, so the constructor
    // and IsPropertyStored see the same lines.
    static const QStringList lines = {QStringLiteral("!TVirtualImageListItem.CollectionName"),
                                      QStringLiteral("!TVirtualImageList.DisabledSuffix")};
    return lines;
}

bool TVerbalixDispatcher::IsPropertyStored(const QString &Name) const
{
    // The list is written only when its lines differ from the defaults; every other property name
    // is left to the base class.
    if (Name == QLatin1String("GlobalExclusionList")) return FExclusions->Lines() != DefaultGlobalExclusions();
    return TqvCustomDispatcher::IsPropertyStored(Name);
}

TVerbalixDispatcher::TVerbalixDispatcher(QObject *Owner)
    : TqvCustomDispatcher(nullptr), FLangNames(new TStringList(this)), FTestModeInfo(new TTestModeInfo(this)),
      FMemoryOptions(new TqvTranslationMemoryOptions(this)), FExclusions(new TStringList(this))
{
    // One placeholder name matches the initial count and active language of 1. The exclusions
    // start as the defaults, so IsPropertyStored reports them unchanged.
    FLangNames->Add(placeholderName(1));
    FExclusions->AddStrings(DefaultGlobalExclusions());
    setParent(Owner); // the main window, as any QObject
    qvRegisterStandardTranslationFileReaders();
}

TVerbalixDispatcher::~TVerbalixDispatcher()
{
    // Every component forgets its dispatcher before the dispatcher is gone.
    const QList<QPointer<TqvCustomLang>> components = liveComponents();
    // The loop runs over a copy, so FComponents may change while components are unlinked; a
    // destroyed component shows as a null QPointer and is skipped.
    for (auto it = components.rbegin(); it != components.rend(); ++it)
        if (*it) (*it)->SetLangDispatcher(nullptr);
    FComponents.clear();
}

QList<QPointer<TqvCustomLang>> TVerbalixDispatcher::liveComponents() const
{
    // Each raw pointer is wrapped in a QPointer, so callers can see a component that a handler or
    // a language switch destroyed partway through a loop.
    QList<QPointer<TqvCustomLang>> out;
    for (TqvCustomLang *c : FComponents) out << c;
    return out;
}

TqvCustomLang *TVerbalixDispatcher::GetVerbalixs(int Index) const
{
    // Returns null for a negative Index or one at or past the count, instead of failing.
    return Index >= 0 && Index < FComponents.size() ? FComponents.at(Index) : nullptr;
}

// ---- registration ------------------------------------------------------------------------

void TVerbalixDispatcher::AddReference(TqvCustomLang *C)
{
    // A null or already registered component is ignored, so nothing is applied to it twice.
    if (!C || FComponents.contains(C)) return;
    FComponents << C;
    // When a component is destroyed, its raw pointer is dropped from FComponents. The lambda
    // compares QObject addresses, because destroyed hands over the QObject.
    connect(C, &QObject::destroyed, this, [this](QObject *gone) {
        FComponents.removeIf([gone](const TqvCustomLang *c) { return static_cast<const QObject *>(c) == gone; });
    });
    // The component takes the count, the names and the language name before any switch, so its
    // active language is checked against the dispatcher's count.
    C->SetNumLang(FNumLang);
    C->LangNames()->Assign(FLangNames);
    C->FLanguage = FLanguage;
    // In design mode no event, file or memory is involved; the component only follows the active
    // language and charset.
    if (FDesigning) {
        C->SetActLang(FActiveLanguage);
        C->UpdateCurrentCharset();
        return;
    }
    if (OnLinkToDispatcher) OnLinkToDispatcher(this, C);
    // A name that does not exist as given is made absolute against the current directory before
    // the isFile check.
    QString path = FFileName;
    if (!path.isEmpty() && !QFileInfo::exists(path)) path = QDir::current().absoluteFilePath(path);
    bool applied = false;
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        if (const std::shared_ptr<const TqvTranslationFile> file = fileForRegistration(path)) {
            // The component's own language is kept so that a failed apply can restore it. FActLang
            // is set directly, so the file is applied under the dispatcher's active language.
            const int own = C->FActLang;
            C->FActLang = FActiveLanguage;
            try {
                applyFile(*file, {C});
                // The dispatcher adopts the names and count that the file gave this component.
                takeLanguagesOf(C);
                applied = true;
            } catch (const std::exception &e) {
                // A form that cannot take the file is not stopped from opening.
                C->FActLang = own;
                qCWarning(lcLocalization).noquote()
                        << "Translation file" << path << "not applied to" << C->GetOwnerClassName() << ":" << e.what();
            }
        }
    }
    // Without the file the form still follows the chosen language with its own texts.
    if (!applied) C->SetActLang(FActiveLanguage);
    // The component is added only after the file is applied, so the memory records the texts the
    // file gave it.
    if (FMemoryOptions->Active()) FMemory.AddVerbalix(C);
    C->UpdateCurrentCharset();
}

void TVerbalixDispatcher::RemovePossibleReference(TqvCustomLang *Component)
{
    // An unregistered component is ignored; only this dispatcher's destroyed connection to it is
    // dropped.
    if (!FComponents.removeOne(Component)) return;
    disconnect(Component, &QObject::destroyed, this, nullptr);
}

// ---- languages ---------------------------------------------------------------------------

void TVerbalixDispatcher::SetActiveLanguage(int N)
{
    // Out-of-range and unchanged languages return quietly without asking anyone.
    if (N == FActiveLanguage || N < 1 || N > FNumLang) return;
    bool allow = true;
    // Every handler is asked before anything changes: a veto from the dispatcher's handler or from
    // any component's handler stops the switch with no component touched.
    if (OnLanguageChanging) OnLanguageChanging(this, N, allow);
    if (!allow) return;
    const QList<QPointer<TqvCustomLang>> components = liveComponents();
    for (const QPointer<TqvCustomLang> &c : components) {
        allow = true;
        // The QPointer check skips components destroyed by an earlier handler.
        if (c && c->OnLanguageChanging) c->OnLanguageChanging(c, N, allow);
        if (!allow) return;
    }

    // Every component is switched; one that fails does not stop the others.
    struct Switched
    {
        QPointer<TqvCustomLang> Component;
        int Language;
        QString Name;
    };
    QList<Switched> changed;
    std::exception_ptr failure;
    for (const QPointer<TqvCustomLang> &c : components) {
        if (!c) continue;
        // Both the number and the name are captured, so a rollback can restore each of them.
        const Switched before{c, c->FActLang, c->FLanguage};
        c->DontFireChanging = true;
        try {
            c->SetActLang(N);
        } catch (...) {
            // Only the first exception is kept; the loop goes on, so every component is tried.
            if (!failure) failure = std::current_exception();
        }
        // SetActLang may have destroyed the component, so it is checked again before its flag is
        // cleared.
        if (c) {
            c->DontFireChanging = false;
            // Only components whose number actually changed are recorded, so only those are taken
            // back.
            if (c->FActLang != before.Language) changed << before;
        }
    }
    if (failure) {
        // Every form goes back to the old language, so that the dispatcher and the forms
        // agree and choosing the language again retries the whole switch.
        for (const Switched &s : changed) {
            if (!s.Component) continue;
            // The old values are written straight into the fields, and ChangeLanguage then shows
            // that language's texts again.
            s.Component->FActLang = s.Language;
            s.Component->FLanguage = s.Name;
            try {
                s.Component->ChangeLanguage();
            } catch (...) {
                // Putting texts back is best effort; the first failure is what the caller gets.
            }
        }
        // The rethrow comes before FActiveLanguage is set, so the dispatcher keeps its old
        // language.
        std::rethrow_exception(failure);
    }
    FActiveLanguage = N;
    // While loading, FLanguage is left to the streamed Language property; otherwise it becomes the
    // name at N, e.g. N = 2 takes the second name.
    if (!IsLoading() && FLangNames->Count() >= N) FLanguage = FLangNames->Strings(N - 1);
    if (OnLanguageChanged) OnLanguageChanged(this);
}

void TVerbalixDispatcher::SetNumOfLanguages(int N)
{
    // The count is checked before any name or field changes.
    checkLanguageCount(N);
    FNumLang = N;
    while (FLangNames->Count() < N) FLangNames->Add(placeholderName(FLangNames->Count() + 1));
    while (FLangNames->Count() > N) FLangNames->Delete(FLangNames->Count() - 1);
    // The components keep their active language within the count; so does the dispatcher.
    if (FActiveLanguage > N) {
        // The active language is clamped directly, without events: with 3 languages and 3 active,
        // N = 2 makes 2 active and the second name current.
        FActiveLanguage = N;
        FLanguage = FLangNames->Strings(N - 1);
    }
    for (const QPointer<TqvCustomLang> &c : liveComponents())
        if (c) c->SetNumLang(N);
}

void TVerbalixDispatcher::SetLangNames(const TStrings *List)
{
    // A null list or the dispatcher's own list is ignored.
    if (!List || List == FLangNames) return;
    // Only a list longer than the maximum raises an error; an empty list is handled below.
    if (List->Count() > MaxNumOfLanguages) checkLanguageCount(List->Count());
    FLangNames->Assign(List);
    // An empty list means one language, named as a new count names it; the active
    // language stays within the names, so every component takes names that hold it.
    if (FLangNames->Count() == 0) FLangNames->Add(placeholderName(1));
    // Example: with two names and language 3 active, language 2 becomes active and FLanguage
    // becomes the second name.
    if (FActiveLanguage > FLangNames->Count()) FActiveLanguage = FLangNames->Count();
    FLanguage = FLangNames->Strings(FActiveLanguage - 1);
    for (const QPointer<TqvCustomLang> &c : liveComponents()) {
        if (!c) continue;
        // Components get the names before the language name, so the name they are given is in
        // their list.
        c->SetLangNames(FLangNames);
        c->SetLanguage(FLanguage);
    }
    // The name list already has this size, so no placeholder is added; this only brings FNumLang
    // and every component's count to the list size.
    SetNumOfLanguages(FLangNames->Count());
}

void TVerbalixDispatcher::SetLanguage(const QString &Name)
{
    if (Name == FLanguage) return;
    const int index = FLangNames->IndexOf(Name);
    // The error is raised before any field changes.
    if (index < 0 && FLangNames->Count() > 0)
        throw ELanguageError(QString::fromLatin1(SDispatcherLanguageNameNotInList));
    const QString old = FLanguage;
    FLanguage = Name;
    // While loading, only the name is stored. A name at the active position needs no switch: index
    // 1 matches language 2.
    if (IsLoading() || FLangNames->Count() == 0 || index + 1 == FActiveLanguage) return;
    try {
        SetActiveLanguage(index + 1);
    } catch (...) {
        // A failed switch leaves FLanguage as it was before the call.
        FLanguage = old;
        throw;
    }
    // A vetoed switch leaves the name as it was.
    if (FActiveLanguage != index + 1) FLanguage = old;
}

void TVerbalixDispatcher::SetUseDefaultLanguage(bool v)
{
    // An unchanged value is not passed on to the components again.
    if (v == FUseDefaultLanguage) return;
    FUseDefaultLanguage = v;
    for (const QPointer<TqvCustomLang> &c : liveComponents())
        if (c) c->SetUseDefaultLanguage(v);
}

void TVerbalixDispatcher::SetDefaultLanguage(int v)
{
    // Values outside 1..NumOfLanguages are ignored without an error.
    if (v < 1 || v > FNumLang || v == FDefaultLanguage) return;
    FDefaultLanguage = v;
    for (const QPointer<TqvCustomLang> &c : liveComponents())
        if (c) c->SetDefaultLanguage(v);
}

void TVerbalixDispatcher::takeLanguagesOf(const TqvCustomLang *Component)
{
    // The names and count are taken straight from the component, without passing them to the other
    // components.
    FLangNames->Assign(Component->LangNames());
    FNumLang = Component->NumOfLanguages();
    if (FActiveLanguage > FNumLang) {
        // Example: a component with 2 languages while 3 is active gives active language 2 and,
        // when a second name exists, that name.
        FActiveLanguage = FNumLang;
        if (FLangNames->Count() >= FNumLang) FLanguage = FLangNames->Strings(FNumLang - 1);
    }
}

// ---- translation files ----------------------------------------------------------------------

namespace {
// A file as it is now: a failure to read it is not retried until this changes.
QString failureKey(const QString &Path)
{
    // The key joins the absolute path, the modification time in ms and the size with "|". A
    // rewrite that changes either the time or the size gives a new key, so the file is read again.
    const QFileInfo info(Path);
    return info.absoluteFilePath() + '|' + QString::number(info.lastModified().toMSecsSinceEpoch()) + '|' +
           QString::number(info.size());
}
} // namespace

std::shared_ptr<const TqvTranslationFile> TVerbalixDispatcher::fileForRegistration(const QString &Path)
{
    // The cache is keyed by absolute path. While FileName names the same file, every registration
    // gets the same read object.
    const QString key = QFileInfo(Path).absoluteFilePath();
    if (FSharedFile && FSharedFilePath == key) return FSharedFile;
    const QString failure = failureKey(Path);
    if (FFailedFile == failure) return nullptr; // already reported
    try {
        // Only a file that reads is cached; a throwing read leaves the old cache as it was.
        std::shared_ptr<const TqvTranslationFile> file(qvReadTranslationFile(Path));
        FSharedFile = file;
        FSharedFilePath = key;
        return file;
    } catch (const std::exception &e) {
        FFailedFile = failure;
        qCWarning(lcLocalization).noquote() << "Translation file" << Path << "not applied:" << e.what();
        return nullptr;
    }
}

void TVerbalixDispatcher::applyFile(const TqvTranslationFile &File, const QList<QPointer<TqvCustomLang>> &Components)
{
    // A default state is stored for a null entry, so saved[i] always belongs to Components[i].
    std::vector<TqvCustomLang::TState> saved;
    for (const QPointer<TqvCustomLang> &c : Components)
        saved.push_back(c ? c->CaptureState() : TqvCustomLang::TState());
    try {
        // Every component is filled before any changes language, so a failing load stops before
        // any texts are switched.
        for (const QPointer<TqvCustomLang> &c : Components)
            if (c) File.LoadInto(c);
        for (const QPointer<TqvCustomLang> &c : Components)
            if (c) {
                c->ExcludeProperties();
                c->ChangeLanguage();
            }
    } catch (...) {
        // Every live component is restored, whether or not the load reached it.
        for (int i = 0; i < Components.size(); ++i) {
            const QPointer<TqvCustomLang> &c = Components.at(i);
            if (!c) continue;
            try {
                c->RestoreState(saved[size_t(i)]);
                c->ChangeLanguage();
            } catch (...) {
                // Putting texts back is best effort; the load's failure is what the caller gets.
            }
        }
        // The original failure is raised, not any failure from the restore.
        throw;
    }
}

void TVerbalixDispatcher::addToMemory(const QList<QPointer<TqvCustomLang>> &Components)
{
    if (!FMemoryOptions->Active()) return;
    for (const QPointer<TqvCustomLang> &c : Components)
        if (c) FMemory.AddVerbalix(c);
}

void TVerbalixDispatcher::LoadAllFromFile(const QString &FileName)
{
    std::shared_ptr<const TqvTranslationFile> file;
    try {
        // This read is not cached, so an explicit load always reads the file from disk.
        file = qvReadTranslationFile(FileName);
    } catch (...) {
        // The caller reports this; forms registering later keep their texts quietly.
        FFailedFile = failureKey(FileName);
        throw;
    }
    const QList<QPointer<TqvCustomLang>> components = liveComponents();
    // The file is cached for later registrations only once every component has taken it; a failed
    // apply leaves the cache as it was.
    applyFile(*file, components);
    FSharedFile = file;
    FSharedFilePath = QFileInfo(FileName).absoluteFilePath();
    const TqvCustomLang *first = components.isEmpty() ? nullptr : components.first().data();
    // With no component, names, count and memory stay as they were.
    if (!first) return;
    // The first component's names and count are pushed to the dispatcher and to every other
    // component through the setters.
    SetLangNames(first->LangNames());
    SetNumOfLanguages(first->NumOfLanguages());
    InitTranslationMemory();
    for (const QPointer<TqvCustomLang> &c : components)
        if (c) c->Loaded();
    addToMemory(components);
}

void TVerbalixDispatcher::LoadAllFromStream(QIODevice &Stream)
{
    // The stream is read by the reader registered for QVBFileExtension; ELanguageError when there
    // is none. Nothing is cached and other components' names are not updated.
    const auto reader = qvTranslationFileReaderOf(QVBFileExtension);
    if (!reader) throw ELanguageError(FormatText(QString::fromLatin1(SNoTranslationFileReader), {QVBFileExtension}));
    std::shared_ptr<const TqvTranslationFile> file(reader->Read(Stream, QString()));
    const QList<QPointer<TqvCustomLang>> components = liveComponents();
    applyFile(*file, components);
    if (!components.isEmpty() && components.first()) takeLanguagesOf(components.first());
    InitTranslationMemory();
}

void TVerbalixDispatcher::SaveAllToFile(const QString &FileName, const QString &Delimiter)
{
    const QList<QPointer<TqvCustomLang>> components = liveComponents();
    // The callback fills the store that qvUpdateQVLFile read; components with no OwnerObject are
    // skipped.
    qvUpdateQVLFile(FileName, [&](TqvMemIniFile &store) {
        for (const QPointer<TqvCustomLang> &c : components)
            if (c && c->OwnerObject()) qvWriteQVLAll(store, c, Delimiter);
    });
}

void TVerbalixDispatcher::SaveAllToBinaryFile(const QString &FileName)
{
    // The manager starts from FileName, each form's block is added to it, and it is saved back to
    // the same name.
    TQVBFileManager manager(FileName);
    for (const QPointer<TqvCustomLang> &c : liveComponents())
        if (c && c->OwnerObject()) manager.Add(c); // a block is filed under its form's class
    manager.SaveToFile(FileName);
}

// ---- translation memory and exclusions ---------------------------------------------------------

void TVerbalixDispatcher::SetTestModeInfo(const TTestModeInfo *v)
{
    // The content is copied into the dispatcher's own object, which keeps its identity; null and
    // self are ignored.
    if (v && v != FTestModeInfo) FTestModeInfo->Assign(v);
}

void TVerbalixDispatcher::SetTranslationMemoryOptions(const TqvTranslationMemoryOptions *v)
{
    if (v && v != FMemoryOptions) FMemoryOptions->Assign(v);
}

void TVerbalixDispatcher::InitTranslationMemory()
{
    // Clear keeps BaseLanguageName, so it is set again here.
    FMemory.Clear();
    if (FLangNames->Count() > 0) {
        FMemory.BaseLanguageName = FLangNames->Strings(0);
        // Example: names EN, DE, FR give base EN and others DE, FR in that order, which is the
        // slot order of each item's values.
        for (int k = 1; k < FLangNames->Count(); ++k) FMemory.OtherLanguages->Add(FLangNames->Strings(k));
    }
    addToMemory(liveComponents());
}

bool TVerbalixDispatcher::UseTranslationMemoryForComponents() const
{
    return FMemoryOptions->Active() && FMemoryOptions->AutoUseForComponents();
}

bool TVerbalixDispatcher::TranslationMemory(const QString &BaseText, const QString &LanguageName, QString &Translation)
{
    // An inactive memory answers false without touching Translation.
    return FMemoryOptions->Active() && FMemory.GetTranslation(BaseText, LanguageName, Translation);
}

void TVerbalixDispatcher::SetGlobalExclusionList(const TStrings *v)
{
    if (v && v != FExclusions) FExclusions->Assign(v);
}

bool TVerbalixDispatcher::ShallSkipObjectOrProperty(const QObject *Object, const QString &PropName) const
{
    // A bare property name matches for any object, and even with a null Object.
    if (FExclusions->IndexOf(PropName) >= 0) return true;
    if (!Object) return false;
    // The most derived class name is used. A TLabel's Caption is skipped by "Caption", "!TLabel"
    // or "!TLabel.Caption".
    const QString cls = '!' + QString::fromLatin1(Object->metaObject()->className());
    return FExclusions->IndexOf(cls) >= 0 || FExclusions->IndexOf(cls + '.' + PropName) >= 0;
}

void TVerbalixDispatcher::Loaded()
{
    // In design mode the memory stays empty. Otherwise it is rebuilt before the base Loaded runs.
    if (!FDesigning) InitTranslationMemory();
    TqvCustomDispatcher::Loaded();
}
