/*
 * Reads, checks and writes QVB files, which hold one translation component per form class behind
 * an owner table of names and block offsets. readHeader checks the signature, the counts, the
 * owner table and every offset before any block is parsed. LoadFromStream parses only one owner's
 * block into a temporary component and copies it into a live one with CopyBlock. ReadStreamContent
 * parses every block into components held in FComponents, kept index for index with the owner
 * names in FOwners. SaveToStream writes the same layout, reserving each offset field and filling
 * it in once the block's position is known.
 */
#include "qvQVBFile.h"

#include "qvComp.h"
#include "qvFormTranslations.h"
#include "qvQVLFile.h"
#include "rtl/ComponentStream.h"
#include "rtl/FileRead.h"
#include "text/qvTextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

// The explicit length 44 takes the 43 text characters plus the literal's terminating zero byte.
const QByteArray TQVBFileManager::Signature("QVB file: TVerbalix binary translation data", 44);

namespace {
// Reads the fields of a file from outside: every read is checked against the end.
class Cursor
{
public:
    Cursor(const QByteArray &Data, const QString &FileName) : FData(Data), FFileName(FileName) {}
    // Every read failure becomes an EReadError naming the file and the part that was missing.
    [[noreturn]] void fail(const QString &What) const
    {
        throw EReadError(FormatText(QString::fromLatin1(SQVBDamaged), {FFileName, What}));
    }
    // Compared against the bytes left rather than by adding Count to FPos; negative counts fail
    // too. With 10 bytes and FPos 8, need(3) fails, while need(2) returns the pointer and moves
    // FPos to 10.
    const char *need(qsizetype Count, const char *What)
    {
        if (Count < 0 || Count > FData.size() - FPos) fail(QString::fromLatin1(What));
        const char *p = FData.constData() + FPos;
        FPos += Count;
        return p;
    }
    quint16 u16(const char *What) { return qFromLittleEndian<quint16>(need(2, What)); }
    quint32 u32(const char *What) { return qFromLittleEndian<quint32>(need(4, What)); }
    QByteArray bytes(qsizetype Count, const char *What) { return QByteArray(need(Count, What), Count); }
    qsizetype pos() const { return FPos; }
    qsizetype remaining() const { return FData.size() - FPos; }

private:
    const QByteArray &FData;
    QString FFileName;
    qsizetype FPos = 0;
};

// Values above 0xFFFF are refused rather than truncated. A 70000-byte owner name raises
// EWriteError instead of being stored with length 4464.
void putU16(QByteArray &Out, qsizetype Value, const char *What)
{
    if (Value > 0xFFFF)
        throw EWriteError(FormatText(QString::fromLatin1(SQVBFieldTooLong), {QString::fromLatin1(What)}));
    char b[2];
    qToLittleEndian<quint16>(quint16(Value), b);
    Out.append(b, 2);
}

QString displayName(const QString &FileName) { return FileName.isEmpty() ? QStringLiteral("(stream)") : FileName; }

// A new, unowned component of Target's class to read a block into.
TqvCustomLang *newBlockComponent(const QString &ClassName, const QString &Describe)
{
    RegisterTranslationComponentClasses();
    const TComponentFactory factory = FindComponentClass(ClassName);
    TqvCustomLang *lang = factory ? qobject_cast<TqvCustomLang *>(factory(nullptr)) : nullptr;
    if (!lang) throw ELanguageError(FormatText(QString::fromLatin1(SUnableToObtainClass), {ClassName, Describe}));
    // The block component starts with its QVB-loading flag raised. ReadStreamContent and AssignTo
    // lower it after the read; LoadFromStream's temporary keeps it until deleted.
    lang->SetQVBLoading(true);
    return lang;
}

void readBlock(const QByteArray &Data, quint32 Offset, TqvCustomLang *Into)
{
    // Passes everything from Offset to the end; readHeader has already checked that the four bytes
    // at Offset are "TPF0".
    qvReadFormTranslationData(Data.mid(Offset), Into);
}
} // namespace

TQVBFileManager::TQVBFileManager(QObject *parent) : TPersistent(parent), FFixedLanguages(new TStringList(this))
{
    // The fixed-language list is sorted, so names added from a file or another manager are kept in
    // sorted order.
    static_cast<TStringList *>(FFixedLanguages)->SetSorted(true);
}

TQVBFileManager::TQVBFileManager(const QString &FileName, QObject *parent) : TQVBFileManager(parent)
{
    // A missing file leaves the manager empty; a damaged file that exists throws from the
    // constructor.
    if (QFile::exists(FileName)) ReadFileContent(FileName);
}

TQVBFileManager::~TQVBFileManager() { ClearList(); }

void TQVBFileManager::release(TqvCustomLang *Component)
{
    // Only components without an owner object are deleted. These are the ones the manager created;
    // a component a form owns and handed in through Add stays with its form.
    if (Component && !Component->OwnerObject()) delete Component;
}

QByteArray TQVBFileManager::readFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(FormatText(QString::fromLatin1(SCannotOpenFile), {FileName, file.errorString()}));
    // The size is checked on the open file before readAll, so an oversized file is refused without
    // reading its contents.
    if (file.size() > MaxFileSize)
        throw EReadError(
                FormatText(QString::fromLatin1(SQVBDamaged), {FileName, QStringLiteral("the file is too large")}));
    return file.readAll();
}

TQVBFileManager::Header TQVBFileManager::readHeader(const QByteArray &Data, const QString &FileName)
{
    // The signature is tested before the Cursor is made, so a file of another kind gets the
    // unrecognized-format error, not a damaged-QVB one.
    if (!Data.startsWith(Signature)) throw EReadError(QString::fromLatin1(SUnrecognizedStreamFormat));
    Cursor in(Data, displayName(FileName));
    in.need(Signature.size(), "signature");
    Header h;
    const quint16 count = in.u16("the block count is missing");
    const quint16 fixed = in.u16("the fixed languages are missing");
    // A zero length means no fixed languages; otherwise the UTF-8 text is split into one name per
    // line.
    if (fixed) {
        TStringList names;
        names.SetText(QString::fromUtf8(in.bytes(fixed, "the fixed languages are cut short")));
        h.FixedLanguages = names.Lines();
    }
    // Each owner row is a u16 name length, the name bytes and a u32 offset; owner "TForm1" takes 2
    // + 6 + 4 = 12 bytes.
    for (int i = 0; i < count; ++i) {
        const quint16 length = in.u16("the owner table is cut short");
        h.Owners << QString::fromUtf8(in.bytes(length, "an owner name is cut short"));
        h.Offsets << in.u32("an offset is missing");
    }
    // End is the first byte after the owner table; no block may start before it.
    h.End = in.pos();
    // Every offset must lie past the table and have "TPF0" in its four bytes, so a bad offset
    // fails here rather than in the stream reader. In a 100-byte file, offset 97 fails because 97
    // + 4 > 100.
    for (quint32 offset : h.Offsets)
        if (offset < h.End || qint64(offset) + 4 > Data.size() || Data.mid(offset, 4) != "TPF0")
            in.fail(QStringLiteral("a block offset points outside the blocks"));
    return h;
}

void TQVBFileManager::SetFixedLanguages(const TStrings *Names)
{
    // Null and the manager's own list are ignored.
    if (Names && Names != FFixedLanguages) FFixedLanguages->Assign(Names);
}

void TQVBFileManager::LoadFromStream(TqvCustomLang *Target, const QString &Owner, const QByteArray &Data,
                                     const QString &FileName)
{
    const Header h = readHeader(Data, FileName);
    // The first owner row matching Owner, letter case ignored, or -1 when none matches.
    const int index = [&] {
        for (int i = 0; i < h.Owners.size(); ++i)
            if (SameText(h.Owners.at(i), Owner)) return i;
        return -1;
    }();
    // The fixed languages are taken from the file even when it has no block for Owner; Target is
    // unchanged in that case, but this manager's list is not.
    FFixedLanguages->Clear();
    static_cast<TStringList *>(FFixedLanguages)->AddStrings(h.FixedLanguages);
    if (index < 0) return;
    const QString cls = QString::fromLatin1(Target->metaObject()->className());
    const QString describe =
            Target->OwnerObject() ? Target->GetOwnerClassName() + '.' + Target->Name() : Target->Name();
    // The block is parsed into a new component of Target's own class first, so a damaged block
    // throws before Target is touched; unique_ptr deletes the temporary on every path.
    std::unique_ptr<TqvCustomLang> temp(newBlockComponent(cls, describe));
    readBlock(Data, h.Offsets.at(index), temp.get());
    // Target's QVB-loading flag is raised for the copy and set back to its earlier value after
    // success and after an exception alike.
    const bool wasLoading = Target->IsQVBLoading();
    Target->SetQVBLoading(true);
    try {
        CopyBlock(temp.get(), Target, Owner);
    } catch (...) {
        Target->SetQVBLoading(wasLoading);
        throw;
    }
    Target->SetQVBLoading(wasLoading);
}

void TQVBFileManager::LoadFromFile(TqvCustomLang *Target, const QString &Owner, const QString &FileName)
{
    LoadFromStream(Target, Owner, readFile(FileName), FileName);
}

void TQVBFileManager::CopyBlock(const TqvCustomLang *Source, TqvCustomLang *Target, const QString &Owner)
{
    // Delimiter characters of both components; lines and values are converted only when the two
    // differ.
    const QChar from = Source->LangDelimChar(), to = Target->LangDelimChar();
    Target->SetStoreAsUTF8(Source->StoreAsUTF8());
    for (TStringsType kind : AllStringsTypes()) {
        const TStrings *src = Source->GetPropListByType(kind);
        TStrings *dst = Target->GetPropListByType(kind);
        if (!src || !dst) continue;
        TStringList lines;
        lines.Assign(src);
        if (from != to) TqvCustomLang::ChangeDelimOnStrs(from, to, &lines);
        // The form's own line leads the lists that translate the form itself.
        if (kind == TStringsType::stCaptions || kind == TStringsType::stHints || kind == TStringsType::stFonts ||
            kind == TStringsType::stCharSets)
            for (int i = 1; i < lines.Count(); ++i)
                if (lines.Strings(i).startsWith(Owner + to, Qt::CaseInsensitive)) {
                    lines.Move(i, 0);
                    break;
                }
        dst->Assign(&lines);
    }
    Target->SetLangNames(Source->LangNames());
    TqvExtendedItems *items = Target->ExtendedTranslations();
    // Target's extended items are rebuilt from scratch. Each item's property type is looked up by
    // path on Target instead of taken from Source.
    items->Clear();
    const TqvExtendedItems *srcItems = Source->ExtendedTranslations();
    for (int i = 0; i < srcItems->Count(); ++i) {
        TqvExtendedItem *item = items->Add();
        item->SetIdentifier(srcItems->Items(i)->GetIdentifier());
        QString values = srcItems->Items(i)->Values();
        // Values hold the per-language texts joined by the delimiter, so swapping the one
        // character converts them.
        if (from != to) values.replace(from, to);
        item->SetValues(values);
        item->SetIsSubComponent(srcItems->Items(i)->IsSubComponent());
        item->SetPropertyType(Target->GetPropTypeByPath(item->GetIdentifier()));
    }
}

void TQVBFileManager::ReadStreamContent(const QByteArray &Data, const QString &FileName)
{
    // The manager is emptied before reading and again on any error, so a failed read leaves no
    // partial set of blocks.
    Clear();
    try {
        const Header h = readHeader(Data, FileName);
        FFixedLanguages->Clear();
        static_cast<TStringList *>(FFixedLanguages)->AddStrings(h.FixedLanguages);
        qsizetype end = h.End;
        for (int i = 0; i < h.Owners.size(); ++i) {
            // The class name stored at the start of each block chooses the component class to
            // create.
            const QString cls = GetCompClassNameFromStream(h.Owners.at(i), Data);
            std::unique_ptr<TqvCustomLang> lang(newBlockComponent(cls, h.Owners.at(i)));
            TReader reader(Data.mid(h.Offsets.at(i)));
            reader.ReadComponent(lang.get());
            lang->SetQVBLoading(false);
            // end tracks the furthest byte any block's reader reached, so the comment is sought
            // after the last block even when blocks are not stored in table order.
            end = qMax(end, qsizetype(h.Offsets.at(i)) + reader.Position());
            FOwners << h.Owners.at(i);
            FComponents.push_back(lang.release());
        }
        // The comment follows the last block; a file may end without one.
        if (!h.Owners.isEmpty() && Data.size() - end >= 2) {
            Cursor in(Data, displayName(FileName));
            // Skips to the end of the blocks, then reads the u16 byte length and that many
            // UTF-16LE bytes.
            in.need(end, "blocks");
            const quint16 length = in.u16("comment");
            FComment = qvDecodeUTF16LE(in.bytes(length, "the comment is cut short"));
        }
    } catch (...) {
        Clear();
        throw;
    }
}

void TQVBFileManager::ReadFileContent(const QString &FileName) { ReadStreamContent(readFile(FileName), FileName); }

QByteArray TQVBFileManager::SaveToStream() const
{
    QByteArray out = Signature;
    // Written in file order: signature, block count, then the length and bytes of the
    // fixed-language text.
    putU16(out, qsizetype(FComponents.size()), "that many blocks");
    const QByteArray fixed = FFixedLanguages->Count() ? FFixedLanguages->Text().toUtf8() : QByteArray();
    putU16(out, fixed.size(), "the fixed languages");
    out += fixed;
    QList<qsizetype> offsetFields;
    // Each owner's offset field is first written as four zero bytes, and its position is
    // remembered so it can be filled in once that block's start is known.
    for (const QString &owner : FOwners) {
        const QByteArray name = owner.toUtf8();
        putU16(out, name.size(), "an owner name");
        out += name;
        offsetFields << out.size();
        out.append(4, '\0');
    }
    for (size_t i = 0; i < FComponents.size(); ++i) {
        // Offsets are u32, so a block starting beyond 0xFFFFFFFF bytes cannot be recorded and the
        // save fails.
        if (quint64(out.size()) > 0xFFFFFFFFu)
            throw EWriteError(FormatText(QString::fromLatin1(SQVBFieldTooLong), {QStringLiteral("the blocks")}));
        // The current output size is where this block begins, and it is patched into that owner's
        // reserved field.
        qToLittleEndian<quint32>(quint32(out.size()), out.data() + offsetFields.at(int(i)));
        // The stream never writes the dispatcher link: it refers to another component.
        out += qvWriteFormTranslationData(FComponents[i]);
    }
    // The comment closes the file, its u16 counting encoded bytes rather than characters.
    const QByteArray comment = qvEncodeUTF16LE(FComment);
    putU16(out, comment.size(), "the comment");
    out += comment;
    return out;
}

void TQVBFileManager::SaveToFile(const QString &FileName) const { qvSaveFileAtomically(FileName, SaveToStream()); }

void TQVBFileManager::Add(TqvCustomLang *Component)
{
    const QString owner = Component->GetOwnerClassName();
    // An empty owner class name never matches a row, so every such component is appended as a new
    // row.
    const int index = owner.isEmpty() ? -1 : GetOwnerIndex(owner);
    if (index >= 0) {
        // The replaced component is released unless it is the same object, so adding a component
        // twice does not delete it.
        if (FComponents[size_t(index)] != Component) release(FComponents[size_t(index)]);
        FComponents[size_t(index)] = Component;
        return;
    }
    FComponents.push_back(Component);
    FOwners << owner;
}

void TQVBFileManager::Remove(int Index)
{
    if (Index < 0 || Index >= GetCompCount()) return;
    release(FComponents[size_t(Index)]);
    FComponents.erase(FComponents.begin() + Index);
    FOwners.removeAt(Index);
}

void TQVBFileManager::Move(int From, int To)
{
    const int n = GetCompCount();
    // Out-of-range indices and From == To are ignored; FComponents and FOwners move together, so
    // each block keeps its owner name.
    if (From < 0 || From >= n || To < 0 || To >= n || From == To) return;
    TqvCustomLang *c = FComponents[size_t(From)];
    FComponents.erase(FComponents.begin() + From);
    FComponents.insert(FComponents.begin() + To, c);
    FOwners.move(From, To);
}

void TQVBFileManager::Clear()
{
    FOwners.clear();
    ClearList();
}

void TQVBFileManager::ClearList()
{
    // Releases the components only; Clear also empties FOwners, while the destructor needs only
    // the release.
    for (TqvCustomLang *c : FComponents) release(c);
    FComponents.clear();
}

void TQVBFileManager::SetqvComponents(int Index, TqvCustomLang *Component)
{
    if (FComponents.at(size_t(Index)) != Component) release(FComponents[size_t(Index)]);
    FComponents[size_t(Index)] = Component;
}

int TQVBFileManager::GetOwnerIndex(const QString &Owner) const
{
    for (int i = 0; i < FOwners.size(); ++i)
        if (SameText(FOwners.at(i), Owner)) return i;
    return -1;
}

// Re-reads the header, then for the first matching owner reads the class name just after the
// block's "TPF0".
QString TQVBFileManager::GetCompClassNameFromStream(const QString &Owner, const QByteArray &Data)
{
    const Header h = readHeader(Data, QString());
    for (int i = 0; i < h.Owners.size(); ++i) {
        if (!SameText(h.Owners.at(i), Owner)) continue;
        Cursor in(Data, displayName(QString()));
        // Skips the block offset and its four signature bytes in one step.
        in.need(h.Offsets.at(i) + 4, "block");
        quint8 length = quint8(*in.need(1, "the block's class name is missing"));
        // A first byte of 0xF0 or more is taken as filer flags, and the following byte is the name
        // length.
        if (length >= 0xF0) length = quint8(*in.need(1, "the block's class name is missing")); // filer flags
        return QString::fromUtf8(in.bytes(length, "the block's class name is cut short"));
    }
    return QString();
}

QString TQVBFileManager::GetCompClassNameFromFile(const QString &Owner, const QString &FileName)
{
    return GetCompClassNameFromStream(Owner, readFile(FileName));
}

void TQVBFileManager::AssignTo(TPersistent *Dest) const
{
    // Any other destination goes to the base AssignTo. Another manager gets a deep copy: each
    // block is written to stream data and read back into a fresh component of the same class, so
    // the two share no components.
    auto *dest = qobject_cast<TQVBFileManager *>(Dest);
    if (!dest) return TPersistent::AssignTo(Dest);
    dest->Clear();
    dest->SetFixedLanguages(FFixedLanguages);
    dest->FComment = FComment;
    for (size_t i = 0; i < FComponents.size(); ++i) {
        const QString cls = QString::fromLatin1(FComponents[i]->metaObject()->className());
        std::unique_ptr<TqvCustomLang> copy(newBlockComponent(cls, FOwners.at(int(i))));
        qvReadFormTranslationData(qvWriteFormTranslationData(FComponents[i]), copy.get());
        copy->SetQVBLoading(false);
        dest->FComponents.push_back(copy.release());
        dest->FOwners << FOwners.at(int(i));
    }
}

// ---- the dispatcher's reader ---------------------------------------------------------------

void TqvQVBFile::LoadInto(TqvCustomLang *Component) const
{
    // The component's owner class name selects the block; a form with no block in the file is left
    // untouched.
    const int index = FManager->GetOwnerIndex(Component->GetOwnerClassName());
    if (index < 0) return;
    TQVBFileManager::CopyBlock(FManager->GetqvComponents(index), Component, Component->GetOwnerClassName());
    // The string collections are rebuilt from the lists just copied.
    Component->UpdateStrCollections();
}

std::unique_ptr<TqvTranslationFile> TqvQVBFileReader::Read(QIODevice &Stream, const QString &FileName) const
{
    // A seekable device is rewound so the whole file is read whatever position the caller left; a
    // sequential one is read from where it stands.
    if (!Stream.isSequential()) Stream.seek(0);
    const QByteArray data = ReadAtMost(Stream, TQVBFileManager::MaxFileSize);
    if (data.size() > TQVBFileManager::MaxFileSize)
        throw EReadError(FormatText(QString::fromLatin1(SQVBDamaged),
                                    {displayName(FileName), QStringLiteral("the file is too large")}));
    auto manager = std::make_unique<TQVBFileManager>();
    manager->ReadStreamContent(data, FileName);
    return std::make_unique<TqvQVBFile>(std::move(manager));
}

bool qvIsBinaryFile(const QString &FileName)
{
    return QFileInfo(FileName).suffix().compare(QVBFileExtension, Qt::CaseInsensitive) == 0;
}

// The reader is registered under the QVB extension, so the dispatcher picks it for such files.
void qvRegisterQVBReader() { qvRegisterTranslationFileReader(QVBFileExtension, std::make_shared<TqvQVBFileReader>()); }
