#pragma once
// How the dispatcher loads a translation file into every form: a reader, registered by
// the file's extension, reads and checks the whole file first; the result then fills
// each translation component in turn. A file that does not read changes no form.
//
// The QVB reader registers for "qvb"; the QVL reader for "" (every other file is read
// as a QVL text file).

#include <QString>
#include <memory>

class QIODevice;
class TqvCustomLang;

// A translation file read whole.
class TqvTranslationFile
{
public:
    virtual ~TqvTranslationFile() = default;
    // Fills Component's lists (each cleared first) from the file's entries for the
    // component's form, and its language names and count through the component's
    // setters; the language is not applied (the caller does that). May raise for data
    // that does not fit the component; the caller then puts the component back.
    virtual void LoadInto(TqvCustomLang *Component) const = 0;
};

class ITranslationFileReader
{
public:
    virtual ~ITranslationFileReader() = default;
    // Reads Stream (FileName names it in messages; empty for a stream) whole and checks
    // it; raises with a clear message for a damaged or foreign file.
    virtual std::unique_ptr<TqvTranslationFile> Read(QIODevice &Stream, const QString &FileName) const = 0;
};

// The extension the binary translation files carry.
inline const QString QVBFileExtension = QStringLiteral("qvb");

// Registers Reader for files whose extension is Extension (without the dot, letter case
// ignored; "" for every file without a reader of its own). A later registration for the
// same extension replaces the earlier one; a null Reader removes it.
void qvRegisterTranslationFileReader(const QString &Extension, std::shared_ptr<const ITranslationFileReader> Reader);
// Registers the QVL and QVB readers where no reader is registered yet.
void qvRegisterStandardTranslationFileReaders();
// The reader for FileName's extension, else the one for "", else null.
std::shared_ptr<const ITranslationFileReader> qvTranslationFileReaderFor(const QString &FileName);
// The reader for Extension exactly, or null.
std::shared_ptr<const ITranslationFileReader> qvTranslationFileReaderOf(const QString &Extension);
// Opens FileName and reads it with its reader. ELanguageError when no reader takes it,
// EFileError when it cannot be opened; the reader's own errors otherwise.
std::unique_ptr<TqvTranslationFile> qvReadTranslationFile(const QString &FileName);
