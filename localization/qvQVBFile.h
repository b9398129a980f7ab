#pragma once
// QVB binary translation files: for each form class one whole translation component
// in the component stream format. Layout (integers little-endian):
//   44 bytes  "QVB file: TVerbalix binary translation data" and a zero byte
//   u16 N     blocks;  u16 L, L bytes: the fixed languages (UTF-8, one per line)
//   N times   u16 K, K bytes of the form class name (UTF-8), u32 offset of its block
//   N blocks  each a component stream ("TPF0", class name, properties)
//   u16 C, C bytes: the comment in UTF-16LE (absent when the file ends after the blocks)
// Files come from translators: every count, length and offset is checked against the
// file, and a damaged file is an error before anything changes.

#include "qvTranslationFileReader.h"
#include "rtl/Classes.h"
#include "text/qvConsts.h"

#include <memory>
#include <vector>

class TqvCustomLang;

class TQVBFileManager : public TPersistent
{
    Q_OBJECT
public:
    // The 43 characters and the zero byte every file begins with.
    static const QByteArray Signature;
    // Files above this size are refused.
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    explicit TQVBFileManager(QObject *parent = nullptr);
    // Reads the file when it exists.
    explicit TQVBFileManager(const QString &FileName, QObject *parent = nullptr);
    ~TQVBFileManager() override;

    // Copies Owner's block of Data into Target (only that block is parsed); Target is
    // unchanged when the file has no block for Owner. EReadError for a damaged file,
    // before Target changes.
    void LoadFromStream(TqvCustomLang *Target, const QString &Owner, const QByteArray &Data,
                        const QString &FileName = {});
    void LoadFromFile(TqvCustomLang *Target, const QString &Owner, const QString &FileName);
    // Every block into new components (the manager owns them). On an error the manager is empty.
    void ReadStreamContent(const QByteArray &Data, const QString &FileName = {});
    void ReadFileContent(const QString &FileName);
    void LoadAllFromFile(const QString &FileName)
    {
        Clear();
        ReadFileContent(FileName);
    }
    // EWriteError for a count or text too long for its u16 field.
    QByteArray SaveToStream() const;
    void SaveToFile(const QString &FileName) const; // atomically

    // A component for an owner already listed (letter case ignored) replaces it.
    void Add(TqvCustomLang *Component);
    void Remove(int Index);
    void Move(int From, int To);
    void Clear();
    void ClearList();
    int GetOwnerIndex(const QString &Owner) const;
    // The class name stored at the start of Owner's block; empty without one.
    static QString GetCompClassNameFromStream(const QString &Owner, const QByteArray &Data);
    static QString GetCompClassNameFromFile(const QString &Owner, const QString &FileName);
    void AssignTo(TPersistent *Dest) const override;

    int GetCompCount() const { return int(FComponents.size()); }
    TqvCustomLang *GetqvComponents(int Index) const { return FComponents.at(size_t(Index)); }
    void SetqvComponents(int Index, TqvCustomLang *Component);
    QString GetOwnerNames(int Index) const { return FOwners.at(Index); }
    void SetOwnerNames(int Index, const QString &Name) { FOwners[Index] = Name; }
    const QStringList &Owners() const { return FOwners; }
    TStrings *FixedLanguages() const { return FFixedLanguages; }
    void SetFixedLanguages(const TStrings *Names);
    QString CommentsFileName() const { return FComment; }
    void SetCommentsFileName(const QString &Text) { FComment = Text; }

    // Copies a block component (Source) into Target as one form's translations: lists,
    // language names and extended items, converted to Target's delimiter.
    static void CopyBlock(const TqvCustomLang *Source, TqvCustomLang *Target, const QString &Owner);

private:
    struct Header
    {
        QStringList FixedLanguages, Owners;
        QList<quint32> Offsets;
        qsizetype End = 0; // the position after the owner table
    };
    static Header readHeader(const QByteArray &Data, const QString &FileName);
    static QByteArray readFile(const QString &FileName);
    void release(TqvCustomLang *Component);
    std::vector<TqvCustomLang *> FComponents;
    QStringList FOwners;
    TStrings *FFixedLanguages;
    QString FComment;
};

// A QVB file read whole (every block checked) for the dispatcher.
class TqvQVBFile : public TqvTranslationFile
{
public:
    explicit TqvQVBFile(std::unique_ptr<TQVBFileManager> Manager) : FManager(std::move(Manager)) {}
    void LoadInto(TqvCustomLang *Component) const override;
    const TQVBFileManager &Manager() const { return *FManager; }

private:
    std::unique_ptr<TQVBFileManager> FManager;
};

class TqvQVBFileReader : public ITranslationFileReader
{
public:
    std::unique_ptr<TqvTranslationFile> Read(QIODevice &Stream, const QString &FileName) const override;
};

// Whether FileName names a QVB file (extension ".qvb", letter case ignored).
bool qvIsBinaryFile(const QString &FileName);
// Registers the QVB reader for "qvb".
void qvRegisterQVBReader();
