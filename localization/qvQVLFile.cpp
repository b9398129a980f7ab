/*
 * Reads and writes QVL translation files: INI text with one section per kind of translated list,
 * and keys made of the owner class, a dot and a component path. Reading loads the INI into memory
 * and refuses text with none of the known sections. For each kind it turns the owner's keys back
 * into delimited lines of the component's list, swapping the file's delimiter text for the
 * component's delimiter character. Writing removes the owner's old keys in a section and writes
 * each line anew, along with options and language names. qvUpdateQVLFile loads an existing file,
 * applies a change and saves the result atomically.
 */
#include "qvQVLFile.h"

#include "qvComp.h"
#include "rtl/FileWrite.h"
#include "rtl/SysUtils.h"
#include "text/qvTranslationLine.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace {
// Keys of these list kinds carry brackets, stored as '-' and '+' in the file: "Items[0]" is
// written as "Items-0+" and turned back on reading.
bool bracketKind(TStringsType Kind)
{
    return Kind == TStringsType::stCollections || Kind == TStringsType::stListView_TreeView_Items;
}

QString ownerPrefix(const TqvCustomLang *Component) { return Component->GetOwnerClassName() + '.'; }

// Keys of Section that belong to Owner ("Owner." ignoring case), sorted, each once.
QStringList ownerKeys(const TqvMemIniFile &Store, const QString &Section, const QString &Prefix, int *All = nullptr)
{
    // *All receives the section's total key count, every owner included; LoadKind returns it.
    TStringList keys;
    Store.ReadSection(Section, &keys);
    if (All) *All = keys.Count();
    QStringList result;
    for (const QString &key : keys.Lines())
        if (key.startsWith(Prefix, Qt::CaseInsensitive) && (result.isEmpty() || !SameText(result.last(), key)))
            result << key;
    return result;
}

void writeLanguageNames(TqvMemIniFile &Store, const TqvCustomLang *Component)
{
    Store.EraseSection(QVLLanguageNamesSection);
    const TStrings *names = Component->LangNames();
    // One key per configured language, with a default for each missing name: with three languages
    // and two names, Language_3 is written as "Language 3".
    for (int i = 1; i <= Component->NumOfLanguages(); ++i) {
        const QString name = i <= names->Count() ? names->Strings(i - 1) : QString();
        Store.WriteString(QVLLanguageNamesSection, QStringLiteral("Language_%1").arg(i),
                          name.isEmpty() ? QStringLiteral("Language %1").arg(i) : name);
    }
}

// The texts of a line body with D replaced by the file's delimiter text. A text that
// holds the delimiter text would split into two languages when read back.
QString fileTexts(const QStringList &Texts, const QString &Delimiter, const QString &Key)
{
    QString result;
    for (const QString &text : Texts) {
        // A text containing the delimiter is refused, not written. Each text, the last included,
        // is followed by the delimiter, so "a" and "b" with "~~" become "a~~b~~" before newlines
        // are encoded.
        if (text.contains(Delimiter))
            throw ELanguageError(FormatText(QString::fromLatin1(SQVLTextHoldsDelimiter), {Key, Delimiter}));
        result += text + Delimiter;
    }
    return qvSafeEncodeNewLines(result);
}

void checkDelimiter(const QString &Delimiter)
{
    // An empty delimiter, or one with a line break, could not be split out of a one-line INI
    // value.
    if (Delimiter.isEmpty() || Delimiter.contains('\n') || Delimiter.contains('\r'))
        throw ELanguageError(QString::fromLatin1(SQVLInvalidDelimiter));
}
} // namespace

// ---- reading ----------------------------------------------------------------------------

namespace {
// Whether Store has any section a translation file is made of.
bool looksLikeTranslationFile(const TqvMemIniFile &Store)
{
    QStringList sections{QVLOptionsSection, QVLLanguageNamesSection, QVLOldLanguageNamesSection, QVLExtendedSection};
    for (TStringsType kind : AllStringsTypes()) sections << IniNames(kind);
    // One known section is enough; options alone or a single list section qualify.
    return std::any_of(sections.begin(), sections.end(), [&Store](const QString &s) { return Store.SectionExists(s); });
}
} // namespace

std::unique_ptr<TqvQVLFile> TqvQVLFile::Read(QIODevice &Stream, const QString &FileName)
{
    auto store = std::make_unique<TqvMemIniFile>();
    if (!Stream.isSequential()) Stream.seek(0);
    store->LoadFromStream(&Stream);
    // Any text reads as an INI text; taking one that is no translation file would empty
    // every list it is loaded into.
    if (!looksLikeTranslationFile(*store))
        throw ELanguageError(FormatText(QString::fromLatin1(SNotATranslationFile),
                                        {FileName.isEmpty() ? QStringLiteral("(stream)") : FileName}));
    return std::make_unique<TqvQVLFile>(std::move(store));
}

std::unique_ptr<TqvQVLFile> TqvQVLFile::ReadFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(FormatText(QString::fromLatin1(SCannotOpenFile), {FileName, file.errorString()}));
    return Read(file, FileName);
}

QString TqvQVLFile::Delimiter() const
{
    // A missing Delimiter key and an empty value both fall back to the default.
    const QString d = FStore->ReadString(QVLOptionsSection, QStringLiteral("Delimiter"), QVLDefaultDelimiter);
    return d.isEmpty() ? QVLDefaultDelimiter : d;
}

QStringList TqvQVLFile::LanguageNames() const
{
    QStringList names;
    // Names are read from Language_1 upward and stop at the first missing or empty one, so a gap
    // hides every later name.
    for (int i = 1; i <= MaxNumOfLanguages; ++i) {
        const QString name =
                FStore->ReadString(QVLLanguageNamesSection, QStringLiteral("Language_%1").arg(i), QString());
        if (name.isEmpty()) break;
        names << name;
    }
    return names;
}

void TqvQVLFile::loadLanguageSettings(TqvCustomLang *Component) const
{
    // A names section without the first language keeps the component's names.
    const QStringList names = LanguageNames();
    if (!names.isEmpty()) {
        TStringList list;
        list.AddStrings(names);
        Component->SetLangNames(&list);
    }
    // A file without the IsUTF8File key loads as not UTF-8.
    Component->SetStoreAsUTF8(FStore->ReadBool(QVLOptionsSection, QStringLiteral("IsUTF8File"), false));
    TStringList fixed;
    const TStrings *all = Component->LangNames();
    // Only languages that have a name are checked, and the fixed set is stored by name;
    // Language_Fixed2 set with names A and B fixes B.
    for (int i = 1; i <= Component->NumOfLanguages() && i <= all->Count(); ++i)
        if (FStore->ReadBool(QVLOptionsSection, QStringLiteral("Language_Fixed%1").arg(i), false))
            fixed.Add(all->Strings(i - 1));
    Component->SetFixedLanguages(&fixed);
}

int TqvQVLFile::LoadKind(TqvCustomLang *Component, TStringsType Kind, bool ClearFirst) const
{
    // -1 when the component has no list of this kind; otherwise the section's total key count for
    // all owners, which LoadAll uses to decide on pruning old names.
    TStrings *list = Component->GetPropListByType(Kind);
    if (!list) return -1;
    // Language names, the UTF-8 flag and the fixed languages are applied on every call, before any
    // line is read.
    loadLanguageSettings(Component);
    const QString section = IniNames(Kind);
    const QString delimiter = Delimiter();
    const QChar d = Component->LangDelimChar();
    const QString prefix = ownerPrefix(Component);
    const QString ownerLine = Component->GetOwnerClassName() + d;
    int all = 0;
    const QStringList keys = ownerKeys(*FStore, section, prefix, &all);
    QStringList top, rest;
    // Lines whose key starts with the owner class name and delimiter go to top; the rest keep the
    // section's order.
    for (const QString &key : keys) {
        // The owner prefix is cut off: key "TForm1.Button1.Caption" gives path "Button1.Caption"
        // and component "Button1".
        QString k = key.mid(prefix.size());
        if (bracketKind(Kind)) k.replace('-', '[').replace('+', ']');
        const qsizetype dot = k.indexOf('.');
        const QString component = dot < 0 ? k : k.left(dot);
        // Keys of components listed in DoNotTranslate are skipped.
        if (Component->DoNotTranslate()->IndexOf(component) >= 0) continue;
        QString texts = FStore->ReadString(section, key, QString());
        texts.replace(delimiter, QString(d));
        // Key, component delimiter and texts are joined before newline escapes are decoded, and a
        // missing trailing delimiter is then added.
        QString line = qvSafeDecodeNewLines(k + d + texts);
        if (!line.endsWith(d)) line += d;
        (line.startsWith(ownerLine, Qt::CaseInsensitive) ? top : rest) << line;
    }
    list->BeginUpdate();
    if (ClearFirst) list->Clear();
    // Loading into the current lines: a line of the same key is replaced where it stands.
    const auto replaced = [&](const QString &line) {
        // With ClearFirst the list is already empty, so no lookup is made; otherwise a line with
        // the same key is overwritten where it stands.
        const int at = ClearFirst ? -1 : IndexOfExistingTranslation(list, line, QString(d));
        if (at >= 0) list->SetStrings(at, line);
        return at >= 0;
    };
    // Top lines are inserted at index 0 from last to first, so they end up at the front in their
    // original order: top A, B inserts B, then A, giving A, B, and then the old lines.
    for (int i = int(top.size()) - 1; i >= 0; --i)
        if (!replaced(top.at(i))) list->Insert(0, top.at(i));
    for (const QString &line : rest)
        if (!replaced(line)) list->Add(line);
    list->EndUpdate();
    // The count covers every key of the section, other owners included.
    return all;
}

void TqvQVLFile::LoadExtended(TqvCustomLang *Component, bool ClearFirst) const
{
    TqvExtendedItems *items = Component->ExtendedTranslations();
    if (ClearFirst) items->Clear();
    const QString delimiter = Delimiter();
    const QChar d = Component->LangDelimChar();
    const QString prefix = ownerPrefix(Component);
    for (const QString &key : ownerKeys(*FStore, QVLExtendedSection, prefix)) {
        // The _TypeKind and _IsSubComponent companion keys describe an item and are not items
        // themselves.
        if (key.endsWith(QStringLiteral("_TypeKind")) || key.endsWith(QStringLiteral("_IsSubComponent"))) continue;
        const QString path = key.mid(prefix.size());
        QString values = FStore->ReadString(QVLExtendedSection, key, QString());
        values.replace(delimiter, QString(d));
        // An existing item keeps its identifier, type and sub-component flag and only gets new
        // values. A new item's type comes from the component by path, not from _TypeKind.
        TqvExtendedItem *item = items->Find(path);
        if (!item) {
            item = items->Add();
            item->SetIdentifier(path);
            item->SetPropertyType(Component->GetPropTypeByPath(path));
            item->SetIsSubComponent(
                    FStore->ReadBool(QVLExtendedSection, key + QStringLiteral("_IsSubComponent"), false));
        }
        item->SetValues(qvSafeDecodeNewLines(values));
    }
}

void TqvQVLFile::LoadAll(TqvCustomLang *Component, bool ClearFirst) const
{
    for (TStringsType kind : AllStringsTypes())
        if (LoadKind(Component, kind, ClearFirst) > 0) Component->DelOldNames(Component->GetPropListByType(kind), kind);
    LoadExtended(Component, ClearFirst);
    Component->UpdateStrCollections();
}

std::unique_ptr<TqvTranslationFile> TqvQVLFileReader::Read(QIODevice &Stream, const QString &FileName) const
{
    return TqvQVLFile::Read(Stream, FileName);
}

// The QVL reader is registered under an empty extension, unlike the QVB reader's extension.
void qvRegisterQVLReader() { qvRegisterTranslationFileReader(QString(), std::make_shared<TqvQVLFileReader>()); }

// ---- writing ----------------------------------------------------------------------------

int qvWriteQVLKind(TqvMemIniFile &Store, const TqvCustomLang *Component, TStringsType Kind, const QString &Delimiter)
{
    const TStrings *list = Component->GetPropListByType(Kind);
    // -1 without touching Store when the kind has no list; otherwise the list's line count, empty
    // lines included.
    if (!list) return -1;
    // The delimiter is checked before anything is written to Store.
    checkDelimiter(Delimiter);
    const QString section = IniNames(Kind);
    Store.WriteString(QVLOptionsSection, QStringLiteral("Delimiter"), Delimiter);
    Store.WriteBool(QVLOptionsSection, QStringLiteral("IsUTF8File"), Component->StoreAsUTF8());
    writeLanguageNames(Store, Component);
    Store.EraseSection(QVLOldLanguageNamesSection);
    const QString owner = Component->GetOwnerClassName();
    // All the owner's keys in the section are removed first, so lines dropped from the list are
    // dropped from the file too.
    TqvCustomLang::DeleteQVLEntriesForOwner(&Store, section, owner);
    // Keys of an older naming by the form's object name go too.
    const QObject *form = Component->OwnerObject();
    // Only when the form's object name differs from the owner class name; these keys are matched
    // with letter case, unlike the owner-class keys.
    if (form && !form->objectName().isEmpty() && !SameText(form->objectName(), owner)) {
        TStringList keys;
        Store.ReadSection(section, &keys);
        for (const QString &key : keys.Lines())
            if (key.startsWith(form->objectName() + '.')) Store.DeleteKey(section, key);
    }
    const QChar d = Component->LangDelimChar();
    for (const QString &line : list->Lines()) {
        QStringList fields = LineFields(line, d);
        if (fields.isEmpty()) continue;
        QString key = fields.takeFirst();
        // Brackets in the key become '-' and '+', the inverse of LoadKind's mapping.
        if (bracketKind(Kind)) key.replace('[', '-').replace(']', '+');
        Store.WriteString(section, owner + '.' + key, fileTexts(fields, Delimiter, key));
    }
    return list->Count();
}

void qvWriteQVLExtended(TqvMemIniFile &Store, const TqvCustomLang *Component, const QString &Delimiter)
{
    checkDelimiter(Delimiter);
    Store.WriteString(QVLOptionsSection, QStringLiteral("Delimiter"), Delimiter);
    writeLanguageNames(Store, Component);
    const QString owner = Component->GetOwnerClassName();
    TqvCustomLang::DeleteQVLEntriesForOwner(&Store, QVLExtendedSection, owner);
    const QChar d = Component->LangDelimChar();
    const TqvExtendedItems *items = Component->ExtendedTranslations();
    for (int i = 0; i < items->Count(); ++i) {
        const TqvExtendedItem *item = items->Items(i);
        const QString key = owner + '.' + item->GetIdentifier();
        // A leading delimiter makes LineFields read Values as a line with an empty first field for
        // the key, which mid(1) drops.
        Store.WriteString(QVLExtendedSection, key,
                          fileTexts(LineFields(QString(d) + item->Values(), d).mid(1), Delimiter, key));
        // The companion keys that LoadExtended skips when it lists items.
        Store.WriteString(QVLExtendedSection, key + QStringLiteral("_TypeKind"), TypeKindName(item->PropertyType()));
        Store.WriteBool(QVLExtendedSection, key + QStringLiteral("_IsSubComponent"), item->IsSubComponent());
    }
}

void qvWriteQVLAll(TqvMemIniFile &Store, const TqvCustomLang *Component, const QString &Delimiter)
{
    for (TStringsType kind : AllStringsTypes()) qvWriteQVLKind(Store, Component, kind, Delimiter);
    qvWriteQVLExtended(Store, Component, Delimiter);
}

QByteArray qvQVLFileBytes(const TqvMemIniFile &Store)
{
    QStringList lines = Store.GetStrings();
    // The text is made to start with an empty line: lines beginning "[Options]" become "",
    // "[Options]", and an empty store gives one empty line.
    if (lines.isEmpty() || !lines.first().isEmpty()) lines.prepend(QString());
    // Three fixed bytes precede the UTF-8 text, and every line, the last included, ends with '\n'.
    return QByteArray("\xEF\xBB\xBF") + (lines.join('\n') + '\n').toUtf8();
}

void qvSaveFileAtomically(const QString &FileName, const QByteArray &Bytes)
{
    QSaveFile file(FileName);
    QString reason;
    // QSaveFile replaces FileName only on commit, so a failed open, a short write or a failed
    // commit leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size() || !CommitSaveFile(file, &reason))
        throw EFileError(FormatText(QString::fromLatin1(SCannotOpenFile),
                                    {FileName, reason.isEmpty() ? file.errorString() : reason}));
}

void qvUpdateQVLFile(const QString &FileName, const std::function<void(TqvMemIniFile &)> &Change)
{
    TqvMemIniFile store;
    // A missing file starts from an empty store; if Change throws, nothing is written.
    if (QFile::exists(FileName)) store.LoadFromFile(FileName);
    Change(store);
    qvSaveFileAtomically(FileName, qvQVLFileBytes(store));
}
