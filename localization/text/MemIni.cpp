/*
 * An in-memory INI store: sections are kept sorted by name through CompareText and found by binary
 * search, and each holds its key=value lines in a TMemIniEntry. Text comes in through LoadFromFile
 * or LoadFromStream, decoded and capped at MaxInputSize, and is parsed by SetStrings. GetStrings
 * and UpdateFile write it back as UTF-8 through QSaveFile. TqvCustomIniFile's typed readers and
 * writers all go through the virtual ReadString and WriteString and keep numbers, booleans, dates
 * and times as text. The constructor loads from its file name at once.
 */
#include "text/MemIni.h"

#include "rtl/DateUtils.h"
#include "rtl/FileRead.h"
#include "rtl/FileWrite.h"
#include "rtl/SysUtils.h"
#include "text/qvConsts.h"
#include "text/qvSortedSearch.h"
#include "text/qvTextCodec.h"
#include "text/qvTranslationLine.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <cmath>

TqvMemIniFile *qvGlobalMemIniFile = nullptr;

// ---- TqvCustomIniFile ----------------------------------------------------------

int TqvCustomIniFile::ReadInteger(const QString &Section, const QString &Ident, int Default) const
{
    // A "0x" prefix is rewritten to "$" before TryStrToInt, e.g. "0x1F" becomes "$1F". A bare "0x"
    // is too short to rewrite; missing or unparsable text gives Default.
    QString text = ReadString(Section, Ident, QString());
    if (text.size() > 2 && (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X"))))
        text.replace(0, 2, QStringLiteral("$"));
    return TryStrToInt(text).value_or(Default);
}

void TqvCustomIniFile::WriteInteger(const QString &Section, const QString &Ident, int Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

bool TqvCustomIniFile::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    // Any nonzero integer reads as true. A missing key reads as Default through 1 or 0; unparsable
    // text does too.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TqvCustomIniFile::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

namespace {
// Gives the fraction of a day: 06:00 gives 0.25.
double timeFraction(const QTime &t) { return t.msecsSinceStartOfDay() / 86400000.0; }
QTime fractionToTime(double days)
{
    // Whole days are dropped: 1.75 gives 18:00. The modulo turns a value that rounds up to
    // 86400000 ms into 00:00, a time QTime accepts.
    const double frac = days - std::floor(days);
    return QTime::fromMSecsSinceStartOfDay(int(std::llround(frac * 86400000.0)) % 86400000);
}
} // namespace

TDateTime TqvCustomIniFile::ReadDate(const QString &Section, const QString &Ident, TDateTime Default) const
{
    const QString text = ReadString(Section, Ident, QString());
    // The current locale's short format is used for parsing, so text written under another locale
    // may fail and give Default.
    const QDate d = QLocale().toDate(text, QLocale::ShortFormat);
    return d.isValid() ? TDateTime(DateToDays(d)) : Default;
}

TDateTime TqvCustomIniFile::ReadDateTime(const QString &Section, const QString &Ident, TDateTime Default) const
{
    const QString text = ReadString(Section, Ident, QString());
    const QDateTime dt = QLocale().toDateTime(text, QLocale::ShortFormat);
    return dt.isValid() ? DateTimeFromQDateTime(dt) : Default;
}

TDateTime TqvCustomIniFile::ReadTime(const QString &Section, const QString &Ident, TDateTime Default) const
{
    const QString text = ReadString(Section, Ident, QString());
    const QTime t = QLocale().toTime(text, QLocale::ShortFormat);
    return t.isValid() ? TDateTime(timeFraction(t)) : Default;
}

double TqvCustomIniFile::ReadFloat(const QString &Section, const QString &Ident, double Default) const
{
    QString text = ReadString(Section, Ident, QString());
    // The locale's decimal point is turned into "." before parsing, the reverse of WriteFloat:
    // "1,5" reads as 1.5 where the locale uses a comma.
    text.replace(QLocale().decimalPoint(), QStringLiteral("."));
    return TryStrToFloat(text).value_or(Default);
}

void TqvCustomIniFile::WriteDate(const QString &Section, const QString &Ident, TDateTime Value)
{
    WriteString(Section, Ident, QLocale().toString(DaysToDate(Value), QLocale::ShortFormat));
}

void TqvCustomIniFile::WriteDateTime(const QString &Section, const QString &Ident, TDateTime Value)
{
    WriteString(Section, Ident, QLocale().toString(DateTimeToQDateTime(Value), QLocale::ShortFormat));
}

void TqvCustomIniFile::WriteFloat(const QString &Section, const QString &Ident, double Value)
{
    WriteString(Section, Ident, FloatToStrG(Value).replace(QChar('.'), QLocale().decimalPoint()));
}

void TqvCustomIniFile::WriteTime(const QString &Section, const QString &Ident, TDateTime Value)
{
    WriteString(Section, Ident, QLocale().toString(fractionToTime(Value), QLocale::ShortFormat));
}

bool TqvCustomIniFile::SectionExists(const QString &Section) const
{
    // A section with no keys counts as absent.
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.Count() > 0;
}

bool TqvCustomIniFile::ValueExists(const QString &Section, const QString &Ident) const
{
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.IndexOf(Ident) >= 0;
}

// ---- TqvMemIniFile -------------------------------------------------------------

TqvMemIniFile::TqvMemIniFile(const QString &FileName) : TqvCustomIniFile(FileName) { LoadValues(); }

TqvMemIniFile::~TqvMemIniFile() = default;

bool TqvMemIniFile::findSection(const QString &Name, int &Index) const
{
    // On a miss, Index holds the position that keeps FSections sorted; AddSection inserts there.
    return qvBinarySearch(
            int(FSections.size()), [&](int i) { return CompareText(FSections[size_t(i)].Name, Name); }, Index);
}

TMemIniEntry *TqvMemIniFile::section(const QString &Name) const
{
    int i = 0;
    return findSection(Name, i) ? FSections[size_t(i)].Entry.get() : nullptr;
}

TMemIniEntry *TqvMemIniFile::AddSection(const QString &Name)
{
    int i = 0;
    if (findSection(Name, i)) return FSections[size_t(i)].Entry.get();
    // Inserting at the search position keeps FSections sorted for later binary searches.
    FSections.insert(FSections.begin() + i, Section{Name, std::make_unique<TMemIniEntry>()});
    return FSections[size_t(i)].Entry.get();
}

QString TqvMemIniFile::ReadString(const QString &Section, const QString &Ident, const QString &Default) const
{
    TMemIniEntry *entry = section(Section);
    int i = 0;
    if (!entry || !entry->Find(Ident, i)) return Default;
    return entry->GetValue(i);
}

void TqvMemIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    // A key holding "=" is refused, since the stored line is key=value.
    if (Ident.contains('='))
        throw EIniFileError(FormatText(QStringLiteral("The key \"%s\" holds \"=\" and cannot be written"), {Ident}));
    TMemIniEntry *entry = AddSection(Section);
    int i = 0;
    // Deleting and then adding keeps the key only once in its section.
    if (entry->Find(Ident, i)) entry->Delete(i);
    entry->Add(Ident, Value);
}

void TqvMemIniFile::listSection(const QString &Section, TStrings *Strings, bool Values) const
{
    Strings->BeginUpdate();
    // The list is cleared first, so an unknown section leaves it empty.
    Strings->Clear();
    if (TMemIniEntry *entry = section(Section))
        for (int i = 0; i < entry->GetStringCount(); ++i) Strings->Add(Values ? entry->GetValue(i) : entry->getKey(i));
    Strings->EndUpdate();
}

void TqvMemIniFile::ReadSection(const QString &Section, TStrings *Strings) const
{
    listSection(Section, Strings, false);
}

void TqvMemIniFile::ReadSections(TStrings *Strings) const
{
    Strings->BeginUpdate();
    Strings->Clear();
    for (const auto &s : FSections) Strings->Add(s.Name);
    Strings->EndUpdate();
}

void TqvMemIniFile::ReadSectionValues(const QString &Section, TStrings *Strings) const
{
    listSection(Section, Strings, true);
}

void TqvMemIniFile::EraseSection(const QString &Section)
{
    int i = 0;
    if (findSection(Section, i)) FSections.erase(FSections.begin() + i);
}

void TqvMemIniFile::DeleteKey(const QString &Section, const QString &Ident)
{
    TMemIniEntry *entry = section(Section);
    int i = 0;
    if (entry && entry->Find(Ident, i)) entry->Delete(i);
}

void TqvMemIniFile::Clear() { FSections.clear(); }

void TqvMemIniFile::SetStrings(const QStringList &Lines)
{
    Clear();
    TMemIniEntry *current = nullptr;
    for (const QString &line : Lines) {
        // Blank and ";" lines are dropped and not written back. Lines before the first header are
        // dropped too, since no section is open.
        if (line.isEmpty() || line.startsWith(';')) continue;
        // A header line must both start with "[" and end with "]"; "[Main]" names the section
        // Main.
        if (line.startsWith('[') && line.endsWith(']')) {
            // A repeated header continues its section: its keys are kept, not dropped.
            current = AddSection(line.mid(1, line.size() - 2));
        } else if (current) {
            current->Add(line);
        }
    }
}

void TqvMemIniFile::GetStrings(QStringList &Lines) const
{
    for (const auto &s : FSections) {
        Lines << '[' + s.Name + ']';
        for (int i = 0; i < s.Entry->GetStringCount(); ++i) Lines << s.Entry->getEntry(i);
        // Each section is followed by one blank line.
        Lines << QString();
    }
}

QStringList TqvMemIniFile::GetStrings() const
{
    QStringList lines;
    GetStrings(lines);
    return lines;
}

void TqvMemIniFile::parseText(const QString &Text)
{
    TStringList lines;
    lines.SetText(Text);
    SetStrings(lines.Lines());
}

void TqvMemIniFile::LoadFromStream(QIODevice *Stream)
{
    // The size is checked before reading, from bytesAvailable, and again after, from the bytes
    // actually read.
    if (Stream->bytesAvailable() > MaxInputSize)
        throw EIniFileError(QStringLiteral("The translation text is larger than 64 MB"));
    const QByteArray bytes = ReadAtMost(*Stream, MaxInputSize);
    if (bytes.size() > MaxInputSize) throw EIniFileError(QStringLiteral("The translation text is larger than 64 MB"));
    parseText(qvDecodeText(bytes));
}

void TqvMemIniFile::LoadFromFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(FormatText(QString::fromLatin1(SCannotOpenFile), {FileName, file.errorString()}));
    LoadFromStream(&file);
}

void TqvMemIniFile::LoadValues()
{
    // A missing or unnamed file empties the store. A zero-length file leaves the current content
    // untouched.
    if (FFileName.isEmpty() || !QFileInfo::exists(FFileName)) {
        Clear();
        return;
    }
    if (QFileInfo(FFileName).size() == 0) return;
    LoadFromFile(FFileName);
}

void TqvMemIniFile::Rename(const QString &FileName, bool Reload)
{
    FFileName = FileName;
    // Without Reload, the content is kept, and the next UpdateFile writes it under the new name.
    if (Reload) LoadValues();
}

void TqvMemIniFile::UpdateFile()
{
    QString text;
    for (const QString &line : GetStrings()) text += line + '\n';
    QSaveFile file(FFileName);
    const QByteArray bytes = text.toUtf8();
    QString reason;
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file. The
    // message uses the commit's reason when it gives one.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !CommitSaveFile(file, &reason))
        throw EFileError(FormatText(QStringLiteral("Cannot create file \"%s\". %s"),
                                    {FFileName, reason.isEmpty() ? file.errorString() : reason}));
}

void TqvMemIniFile::DeleteValueInDelimitedSection(const QString &Section, const QString &Delimiter, int Index)
{
    TMemIniEntry *entry = section(Section);
    if (!entry || Delimiter.isEmpty()) return;
    // One character stands in for a Delimiter of any length so LineFields can split on it. With
    // "||", "a||b||c" and Index 1, every value in the section is rewritten to "a||c||": each kept
    // field is followed by a delimiter.
    const QChar d(1);
    for (int k = 0; k < entry->GetStringCount(); ++k) {
        const QString value = QString(entry->GetValue(k)).replace(Delimiter, QString(d));
        const QStringList fields = LineFields(value, d);
        QString rebuilt;
        for (int f = 0; f < fields.size(); ++f)
            if (f != Index) rebuilt += fields.at(f) + d;
        entry->SetValue(k, rebuilt.replace(QString(d), Delimiter));
    }
}
