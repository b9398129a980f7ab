/*
 * Keeps one process-wide table from lower-cased file extension to shared reader and picks a file's
 * reader by its suffix, falling back to the reader under the empty extension.
 * qvReadTranslationFile chooses the reader before opening, so a file nobody reads fails with
 * ELanguageError before any open attempt.
 */
#include "qvTranslationFileReader.h"

#include "qvQVBFile.h"
#include "qvQVLFile.h"
#include "text/qvConsts.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {
QHash<QString, std::shared_ptr<const ITranslationFileReader>> &readers()
{
    // A function-local static exists on first use, whatever order registrations run in.
    static QHash<QString, std::shared_ptr<const ITranslationFileReader>> table;
    return table;
}
} // namespace

void qvRegisterTranslationFileReader(const QString &Extension, std::shared_ptr<const ITranslationFileReader> Reader)
{
    const QString key = Extension.toLower();
    if (Reader)
        readers().insert(key, std::move(Reader));
    else
        readers().remove(key);
}

std::shared_ptr<const ITranslationFileReader> qvTranslationFileReaderOf(const QString &Extension)
{
    return readers().value(Extension.toLower());
}

std::shared_ptr<const ITranslationFileReader> qvTranslationFileReaderFor(const QString &FileName)
{
    // The suffix is the text after the last dot: "de.qvb" gives "qvb"; a name without a dot goes
    // straight to the fallback.
    const QString suffix = QFileInfo(FileName).suffix();
    if (!suffix.isEmpty())
        if (auto reader = qvTranslationFileReaderOf(suffix)) return reader;
    return qvTranslationFileReaderOf(QString());
}

std::unique_ptr<TqvTranslationFile> qvReadTranslationFile(const QString &FileName)
{
    const auto reader = qvTranslationFileReaderFor(FileName);
    if (!reader) throw ELanguageError(FormatText(QString::fromLatin1(SNoTranslationFileReader), {FileName}));
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(FormatText(QString::fromLatin1(SCannotOpenFile), {FileName, file.errorString()}));
    return reader->Read(file, FileName);
}

void qvRegisterStandardTranslationFileReaders()
{
    // Only gaps are filled, so readers registered earlier stay.
    if (!qvTranslationFileReaderOf(QString())) qvRegisterQVLReader();
    if (!qvTranslationFileReaderOf(QVBFileExtension)) qvRegisterQVBReader();
}
