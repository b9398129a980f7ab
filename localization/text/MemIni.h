#pragma once
// The INI-style store on which QVL translation files are read and written: an
// abstract interface with typed reads and writes, and its in-memory implementation.
// Sections and keys are kept sorted (letter case ignored), so the lines a store
// produces list sections alphabetically and, inside each, keys alphabetically.

#include "rtl/Types.h"
#include "text/MemIniEntry.h"

#include <QIODevice>
#include <memory>
#include <vector>

VELTORA_DECLARE_EXCEPTION(EIniFileError, Exception)

class TqvCustomIniFile
{
public:
    explicit TqvCustomIniFile(const QString &FileName) : FFileName(FileName) {}
    virtual ~TqvCustomIniFile() = default;
    QString FileName() const { return FFileName; }

    virtual QString ReadString(const QString &Section, const QString &Ident, const QString &Default) const = 0;
    virtual void WriteString(const QString &Section, const QString &Ident, const QString &Value) = 0;
    // Decimal, or hexadecimal after "0x"; a text that is no integer gives Default.
    virtual int ReadInteger(const QString &Section, const QString &Ident, int Default) const;
    virtual void WriteInteger(const QString &Section, const QString &Ident, int Value);
    // Any non-zero integer is true; written as "1" or "0".
    virtual bool ReadBool(const QString &Section, const QString &Ident, bool Default) const;
    virtual void WriteBool(const QString &Section, const QString &Ident, bool Value);
    // Dates, times and floats in the current locale's formats; an empty value or one
    // that does not convert gives Default.
    virtual TDateTime ReadDate(const QString &Section, const QString &Ident, TDateTime Default) const;
    virtual TDateTime ReadDateTime(const QString &Section, const QString &Ident, TDateTime Default) const;
    virtual double ReadFloat(const QString &Section, const QString &Ident, double Default) const;
    virtual TDateTime ReadTime(const QString &Section, const QString &Ident, TDateTime Default) const;
    virtual void WriteDate(const QString &Section, const QString &Ident, TDateTime Value);
    virtual void WriteDateTime(const QString &Section, const QString &Ident, TDateTime Value);
    virtual void WriteFloat(const QString &Section, const QString &Ident, double Value);
    virtual void WriteTime(const QString &Section, const QString &Ident, TDateTime Value);
    virtual void ReadSection(const QString &Section, TStrings *Strings) const = 0;
    virtual void ReadSections(TStrings *Strings) const = 0;
    virtual void ReadSectionValues(const QString &Section, TStrings *Strings) const = 0;
    virtual void EraseSection(const QString &Section) = 0;
    virtual void DeleteKey(const QString &Section, const QString &Ident) = 0;
    virtual void UpdateFile() = 0;

    // A section counts only when it holds a key.
    bool SectionExists(const QString &Section) const;
    bool ValueExists(const QString &Section, const QString &Ident) const;

protected:
    QString FFileName;
};

class TqvMemIniFile : public TqvCustomIniFile
{
public:
    // Files and streams above this size are refused: they come from other people.
    static constexpr qint64 MaxInputSize = 64 * 1024 * 1024;

    explicit TqvMemIniFile(const QString &FileName = QString());
    ~TqvMemIniFile() override;

    QString ReadString(const QString &Section, const QString &Ident, const QString &Default) const override;
    // EIniFileError for a key that holds "=": it could not be read back as written.
    void WriteString(const QString &Section, const QString &Ident, const QString &Value) override;
    void ReadSection(const QString &Section, TStrings *Strings) const override;
    void ReadSections(TStrings *Strings) const override;
    void ReadSectionValues(const QString &Section, TStrings *Strings) const override;
    void EraseSection(const QString &Section) override;
    void DeleteKey(const QString &Section, const QString &Ident) override;
    // Writes the lines to the store's file, atomically, as UTF-8 (EFileError on failure).
    void UpdateFile() override;

    void Clear();
    // Clears the store and parses Lines: ";" comments and empty lines are skipped, a
    // "[name]" line starts (or continues) a section, any other line is "key=value".
    // Lines before the first header are dropped; nothing is trimmed.
    void SetStrings(const QStringList &Lines);
    // Appends "[name]", the "key=value" lines and one empty line per section.
    void GetStrings(QStringList &Lines) const;
    QStringList GetStrings() const;
    // Clears the store and parses the text from the device's current position
    // (byte-order mark, else UTF-8, else 8-bit). EIniFileError when it is too large.
    void LoadFromStream(QIODevice *Stream);
    void LoadFromFile(const QString &FileName); // EFileError when it cannot be opened
    void Rename(const QString &FileName, bool Reload);
    // Removes field Index from every value of Section, fields being separated by Delimiter.
    void DeleteValueInDelimitedSection(const QString &Section, const QString &Delimiter, int Index);
    // The section of that name, created when missing.
    TMemIniEntry *AddSection(const QString &Name);

private:
    struct Section
    {
        QString Name;
        std::unique_ptr<TMemIniEntry> Entry;
    };
    bool findSection(const QString &Name, int &Index) const;
    TMemIniEntry *section(const QString &Name) const;
    void listSection(const QString &Section, TStrings *Strings, bool Values) const;
    void LoadValues();
    void parseText(const QString &Text);
    std::vector<Section> FSections;
};

// The store one whole-file QVL load shares with every translation component; null
// except during that load. Whoever sets it frees it and resets it.
extern TqvMemIniFile *qvGlobalMemIniFile;
