#pragma once
// QVL text translation files: one INI text (TqvMemIniFile) holding the translations of
// every form of a program. Each form's entries are keyed "<form class>.<line key>" in
// the section of their list kind; the language texts of a value are separated by the
// file's delimiter text ("Delimiter" of "OPTIONS", "~!@#" by default); the language
// names sit in their own section; extended items in "Extended".
//
// A file is read whole first (TqvQVLFile); filling a component from it then changes
// only that component. Writing rewrites one form's entries and keeps every other
// form's; the result is saved atomically.

#include "qvTranslationFileReader.h"
#include "text/MemIni.h"
#include "text/qvConsts.h"

#include <functional>
#include <memory>

class TqvCustomLang;

inline const QString QVLOptionsSection = QStringLiteral("OPTIONS");
inline const QString QVLLanguageNamesSection = QStringLiteral("Language names - for internal use only!");
inline const QString QVLOldLanguageNamesSection = QStringLiteral("Language names - for intenal use only!");
inline const QString QVLExtendedSection = QStringLiteral("Extended");
inline const QString QVLDefaultDelimiter = QStringLiteral("~!@#");

// A QVL file read whole into its store.
class TqvQVLFile : public TqvTranslationFile
{
public:
    explicit TqvQVLFile(std::unique_ptr<TqvMemIniFile> Store) : FStore(std::move(Store)) {}
    // Reads Stream from its start (byte-order mark, else UTF-8, else 8-bit); EIniFileError
    // for a text above the store's size limit. A text with none of the sections a
    // translation file has (options, language names, a list kind, "Extended") is not
    // one: ELanguageError naming FileName ("(stream)" when empty).
    static std::unique_ptr<TqvQVLFile> Read(QIODevice &Stream, const QString &FileName = QString());
    static std::unique_ptr<TqvQVLFile> ReadFile(const QString &FileName); // EFileError when it cannot be opened

    // Every list (cleared first), the language names, the fixed languages, StoreAsUTF8
    // and the extended items of Component's form; the language is not applied.
    void LoadInto(TqvCustomLang *Component) const override { LoadAll(Component, true); }
    // The same; without ClearFirst the file's lines go into the current lists: a line
    // whose key a list holds replaces that line, the others are added, and extended
    // items of the same path take the file's texts.
    void LoadAll(TqvCustomLang *Component, bool ClearFirst) const;
    // One kind: the number of keys of its section (every form's), -1 when Component
    // has no list of that kind. Takes the language settings of the file as well.
    // ClearFirst as for LoadAll.
    int LoadKind(TqvCustomLang *Component, TStringsType Kind, bool ClearFirst) const;
    void LoadExtended(TqvCustomLang *Component, bool ClearFirst) const;
    // The language names the file holds (empty when it has no names section).
    QStringList LanguageNames() const;
    QString Delimiter() const;
    const TqvMemIniFile &Store() const { return *FStore; }

private:
    void loadLanguageSettings(TqvCustomLang *Component) const;
    std::unique_ptr<TqvMemIniFile> FStore;
};

class TqvQVLFileReader : public ITranslationFileReader
{
public:
    std::unique_ptr<TqvTranslationFile> Read(QIODevice &Stream, const QString &FileName) const override;
};

// Writes the entries of Component's form into Store, replacing that form's earlier
// entries of the kind (and those of an older naming by the form's object name), and
// the options and language names. -1 when Component has no list of that kind.
// ELanguageError for a text that holds the delimiter text (it could not be read back)
// or for an empty delimiter text.
int qvWriteQVLKind(TqvMemIniFile &Store, const TqvCustomLang *Component, TStringsType Kind, const QString &Delimiter);
void qvWriteQVLExtended(TqvMemIniFile &Store, const TqvCustomLang *Component, const QString &Delimiter);
// Every kind and the extended items.
void qvWriteQVLAll(TqvMemIniFile &Store, const TqvCustomLang *Component, const QString &Delimiter);
// The file's bytes: UTF-8 with a byte-order mark, an empty first line, then the store's lines.
QByteArray qvQVLFileBytes(const TqvMemIniFile &Store);
// Reads the existing file (when there is one), lets Change edit the store, and saves
// the result atomically (EFileError when it cannot be written).
void qvUpdateQVLFile(const QString &FileName, const std::function<void(TqvMemIniFile &)> &Change);
// Writes Bytes to FileName atomically (EFileError on failure).
void qvSaveFileAtomically(const QString &FileName, const QByteArray &Bytes);

// Registers the QVL reader as the reader of every file without a reader of its own.
void qvRegisterQVLReader();
