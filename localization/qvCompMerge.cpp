// Merging translation files into the component and importing single languages. Every
// file is read whole before anything changes; a component that fails to take it is put
// back as it was.
#include "qvComp.h"

#include "qvQVBFile.h"
#include "qvQVLFile.h"
#include "text/qvTranslationLine.h"

#include <QFile>
#include <QScopedValueRollback>
#include <functional>
#include <set>

namespace {
struct TextLess
{
    bool operator()(const QString &A, const QString &B) const { return CompareText(A, B) < 0; }
};
using KeySet = std::set<QString, TextLess>;

bool bracketKind(TStringsType Kind)
{
    return Kind == TStringsType::stCollections || Kind == TStringsType::stListView_TreeView_Items;
}

// The keys of Section that belong to the component's form ("<form class>.", letter case
// ignored as the file readers do).
QStringList formKeys(const TqvMemIniFile &Store, const QString &Section, const TqvCustomLang *C)
{
    TStringList keys;
    Store.ReadSection(Section, &keys);
    QStringList result;
    const QString prefix = C->GetOwnerClassName() + '.';
    for (const QString &key : keys.Lines())
        if (key.startsWith(prefix, Qt::CaseInsensitive)) result << key;
    return result;
}

// Adds Line as the file readers do: the form's own line (keyed by its class) leads the
// list, where the language switch and the clean-up look for it.
void storeLine(TStrings *List, const QString &Line, const TqvCustomLang *C)
{
    if (Line.startsWith(C->GetOwnerClassName() + C->LangDelimChar(), Qt::CaseInsensitive))
        List->Insert(0, Line);
    else
        List->Add(Line);
}

// A QVL or QVB file read whole, as merging sees it.
class TMergeFile
{
public:
    explicit TMergeFile(const QString &FileName)
    {
        if (qvIsBinaryFile(FileName)) {
            FQVB = std::make_unique<TQVBFileManager>();
            FQVB->ReadFileContent(FileName);
        } else {
            FQVL = TqvQVLFile::ReadFile(FileName);
        }
    }
    explicit TMergeFile(QIODevice &Stream) : FQVL(TqvQVLFile::Read(Stream)) {}

    // The file's names of the form's languages; empty when it names none.
    QStringList LanguageNames(const TqvCustomLang *C) const
    {
        if (FQVL) return FQVL->LanguageNames();
        const TqvCustomLang *b = block(C);
        return b ? b->LangNames()->Lines() : QStringList();
    }

    // Replaces C's list of Kind by the file's lines of the form. The language settings
    // may change with it: the caller puts them back.
    void LoadKind(TqvCustomLang *C, TStringsType Kind) const
    {
        if (FQVL) {
            FQVL->LoadKind(C, Kind, true);
            return;
        }
        TStrings *list = C->GetPropListByType(Kind);
        list->Clear();
        const TqvCustomLang *b = block(C);
        const TStrings *source = b ? b->GetPropListByType(Kind) : nullptr;
        if (!source) return;
        TStringList lines;
        lines.Assign(source);
        if (b->LangDelimChar() != C->LangDelimChar())
            TqvCustomLang::ChangeDelimOnStrs(b->LangDelimChar(), C->LangDelimChar(), &lines);
        for (const QString &line : lines.Lines()) storeLine(list, line, C);
    }

private:
    const TqvCustomLang *block(const TqvCustomLang *C) const
    {
        const int index = FQVB->GetOwnerIndex(C->GetOwnerClassName());
        return index < 0 ? nullptr : FQVB->GetqvComponents(index);
    }
    std::unique_ptr<TqvQVLFile> FQVL;
    std::unique_ptr<TQVBFileManager> FQVB;
};

bool sameNames(const QStringList &A, const QStringList &B)
{
    if (A.size() != B.size()) return false;
    for (int i = 0; i < A.size(); ++i)
        if (!SameText(A.at(i).trimmed(), B.at(i).trimmed())) return false;
    return true;
}

// Puts the file's lines of List into the component's language order in one pass, by
// name: component language j takes the file's text of the language of that name,
// empty when the file has none; the file's other languages are dropped.
void realign(TStrings *List, const QStringList &FileNames, const TqvCustomLang::TState &Own, QChar D)
{
    if (FileNames.isEmpty() || sameNames(FileNames, Own.LangNames)) return;
    QList<int> fileField;
    for (int j = 0; j < Own.NumOfLanguages; ++j) {
        const QString name = j < Own.LangNames.size() ? Own.LangNames.at(j).trimmed() : QString();
        int field = 0;
        for (int i = 0; i < FileNames.size() && !name.isEmpty() && !field; ++i)
            if (SameText(FileNames.at(i).trimmed(), name)) field = i + 1;
        fileField << field;
    }
    for (int i = 0; i < List->Count(); ++i) {
        const QStringList fields = LineFields(List->Strings(i), D);
        if (fields.isEmpty()) continue;
        QStringList texts;
        for (int field : fileField) texts << (field > 0 && field < fields.size() ? fields.at(field) : QString());
        List->SetStrings(i, BuildLine(fields.first(), texts, D));
    }
}

// Merges Kinds from File into C and puts back C's language names, count and active
// language, which the file's lists came with. With Finish the merged lists are
// cleaned up (DelOldNames); with Apply the language is applied. C is put back as it
// was when anything fails.
void mergeKinds(TqvCustomLang *C, const TMergeFile &File, const QList<TStringsType> &Kinds, bool Finish, bool Apply)
{
    const TqvCustomLang::TState before = C->CaptureState();
    const QChar d = C->LangDelimChar();
    try {
        for (TStringsType kind : Kinds) {
            TStrings *list = C->GetPropListByType(kind);
            if (!list) continue;
            const QStringList kept = list->Lines();
            File.LoadKind(C, kind);
            realign(list, File.LanguageNames(C), before, d);
            KeySet keys;
            for (const QString &line : list->Lines()) keys.insert(LineKey(line, d));
            for (const QString &line : kept)
                if (keys.insert(LineKey(line, d)).second) storeLine(list, line, C);
        }
        TqvCustomLang::TState merged = C->CaptureState();
        merged.LangNames = before.LangNames;
        merged.NumOfLanguages = before.NumOfLanguages;
        merged.ActiveLanguage = before.ActiveLanguage;
        merged.Language = before.Language;
        C->RestoreState(merged);
        if (Finish)
            for (TStringsType kind : Kinds) C->DelOldNames(C->GetPropListByType(kind), kind);
        if (Apply) C->ChangeLanguage();
    } catch (...) {
        C->RestoreState(before);
        throw;
    }
}

// The component's number of language Name (letter case ignored); a language it does
// not have is added at the end under that name.
int ownLanguage(TqvCustomLang *C, const QString &Name)
{
    const int index = C->LangNames()->IndexOf(Name);
    if (index >= 0) return index + 1;
    C->InsertLanguage(C->NumOfLanguages() + 1, Name);
    return C->NumOfLanguages();
}

// Field N (1-based) of a file value, by position: empty fields count, and a value with
// fewer fields gives an empty text.
QString fileText(const QString &Value, const QString &Delimiter, int N, QChar D)
{
    const QStringList fields = Value.split(Delimiter);
    QString text = N - 1 < fields.size() ? qvSafeDecodeNewLines(fields.at(N - 1)) : QString();
    return text.remove(D); // a D inside a text would shift the languages after it
}

// Language From of File into language To of the component's list of Kind: a line of
// the same key (letter case ignored) gets the text, a key the list lacks is added.
void importKind(TqvCustomLang *C, TStringsType Kind, const TqvQVLFile &File, int From, int To)
{
    TStrings *list = C->GetPropListByType(Kind);
    if (!list) return;
    const QString section = IniNames(Kind);
    const QString delimiter = File.Delimiter();
    const QChar d = C->LangDelimChar();
    const qsizetype prefix = C->GetOwnerClassName().size() + 1;
    KeySet keys;
    for (const QString &line : list->Lines()) keys.insert(LineKey(line, d));
    for (const QString &key : formKeys(File.Store(), section, C)) {
        QString entry = key.mid(prefix);
        if (bracketKind(Kind)) entry.replace('-', '[').replace('+', ']');
        const QString text = fileText(File.Store().ReadString(section, key, QString()), delimiter, From, d);
        if (keys.insert(entry).second)
            storeLine(list, entry + d + C->BuildStringByOne(text, To), C);
        else
            C->ReplaceStringValue(list, entry, text, To);
    }
}

// The same for the extended items: an item keeps its other languages' texts in their
// places, empty ones included.
void importExtended(TqvCustomLang *C, const TqvQVLFile &File, int From, int To)
{
    const QString delimiter = File.Delimiter();
    const QChar d = C->LangDelimChar();
    const qsizetype prefix = C->GetOwnerClassName().size() + 1;
    TqvExtendedItems *items = C->ExtendedTranslations();
    for (const QString &key : formKeys(File.Store(), QVLExtendedSection, C)) {
        if (key.endsWith(QStringLiteral("_TypeKind")) || key.endsWith(QStringLiteral("_IsSubComponent"))) continue;
        const QString path = key.mid(prefix);
        const QString text = fileText(File.Store().ReadString(QVLExtendedSection, key, QString()), delimiter, From, d);
        TqvExtendedItem *item = items->Find(path);
        if (!item) {
            item = items->Add();
            item->SetIdentifier(path);
            item->SetValues(C->BuildStringByOne(text, To));
            item->SetPropertyType(C->GetPropTypeByPath(path));
            item->SetIsSubComponent(
                    File.Store().ReadBool(QVLExtendedSection, key + QStringLiteral("_IsSubComponent"), false));
            continue;
        }
        const QStringList old = LineFields(QString(d) + item->Values(), d).mid(1);
        QStringList texts;
        for (int i = 1; i <= C->NumOfLanguages(); ++i)
            texts << (i == To ? text : i - 1 < old.size() ? old.at(i - 1) : QString());
        item->SetValues(BuildLine(QString(), texts, d).mid(1));
    }
}

// Runs Import with the number of language Name in the QVL file FileName (compared
// exactly) and the component's number of it: nothing when the file is missing or Name
// is empty; when the file does not name it, nothing or, with DoRaiseExceptions,
// ELanguageError. C is put back as it was when anything fails.
void importLanguage(TqvCustomLang *C, const QString &FileName, const QString &Name,
                    const std::function<void(const TqvQVLFile &File, int From, int To)> &Import)
{
    if (Name.isEmpty() || !QFile::exists(FileName)) return;
    const std::unique_ptr<TqvQVLFile> file = TqvQVLFile::ReadFile(FileName);
    const int from = int(file->LanguageNames().indexOf(Name)) + 1;
    if (!from) {
        if (C->DoRaiseExceptions()) throw ELanguageError(Name + QStringLiteral(" not found in ") + FileName);
        return;
    }
    const TqvCustomLang::TState saved = C->CaptureState();
    try {
        Import(*file, from, ownLanguage(C, Name));
    } catch (...) {
        C->RestoreState(saved);
        throw;
    }
}
} // namespace

// ---- merging ------------------------------------------------------------------------------

bool TqvCustomLang::MergeFromStream(TStringsType Kind, QIODevice &Stream)
{
    if (!GetPropListByType(Kind)) return true;
    mergeKinds(this, TMergeFile(Stream), {Kind}, !FDontChange, !FDontChange);
    return true;
}

bool TqvCustomLang::MergeAllFromStreamDNC(QIODevice &Stream)
{
    const QScopedValueRollback<bool> quiet(FDontChange, true);
    mergeKinds(this, TMergeFile(Stream), AllStringsTypes(), true, false);
    return true;
}

bool TqvCustomLang::MergeAllFromStream(QIODevice &Stream)
{
    MergeAllFromStreamDNC(Stream);
    ChangeLanguage();
    return true;
}

bool TqvCustomLang::MergeFromFile(TStringsType Kind, const QString &FileName)
{
    if (!QFile::exists(FileName)) return false;
    if (!GetPropListByType(Kind)) return true;
    mergeKinds(this, TMergeFile(FileName), {Kind}, !FDontChange, !FDontChange);
    return true;
}

bool TqvCustomLang::MergeAllFromFileDNC(const QString &FileName)
{
    if (!QFile::exists(FileName)) return false;
    const QScopedValueRollback<bool> quiet(FDontChange, true);
    mergeKinds(this, TMergeFile(FileName), AllStringsTypes(), true, false);
    return true;
}

bool TqvCustomLang::MergeAllFromFile(const QString &FileName)
{
    if (!MergeAllFromFileDNC(FileName)) return false;
    ChangeLanguage();
    return true;
}

void TqvCustomLang::GetLanguageNamesFromFile(const QString &FileName, TStrings *Names)
{
    if (!Names) return;
    Names->Clear();
    if (QFile::exists(FileName)) Names->AddStrings(TMergeFile(FileName).LanguageNames(this));
}

// ---- single-language import -----------------------------------------------------------------

void TqvCustomLang::LoadLanguageByProp(TStringsType Kind, const QString &FileName, const QString &LanguageName)
{
    if (!GetPropListByType(Kind)) return;
    importLanguage(this, FileName, LanguageName, [&](const TqvQVLFile &File, int From, int To) {
        importKind(this, Kind, File, From, To);
        if (FDontChange) return;
        DelOldNames(GetPropListByType(Kind), Kind);
        if (Kind == TStringsType::stStrings) UpdateStrCollections();
        ChangeLanguage();
    });
}

void TqvCustomLang::LoadLanguageByExt(const QString &FileName, const QString &LanguageName)
{
    importLanguage(this, FileName, LanguageName, [&](const TqvQVLFile &File, int From, int To) {
        importExtended(this, File, From, To);
        if (!FDontChange) ChangeLanguage();
    });
}

void TqvCustomLang::LoadLanguage(const QString &FileName, const QString &LanguageName)
{
    const QScopedValueRollback<bool> quiet(FDontChange, true);
    importLanguage(this, FileName, LanguageName, [&](const TqvQVLFile &File, int From, int To) {
        for (TStringsType kind : AllStringsTypes()) {
            importKind(this, kind, File, From, To);
            DelOldNames(GetPropListByType(kind), kind);
        }
        importExtended(this, File, From, To);
        UpdateStrCollections();
        ChangeLanguage();
    });
}
