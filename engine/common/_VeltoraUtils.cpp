/*
 * Shared helpers of the engine: byte sizes as text, version comparison and DPI scaling, help and
 * web pages, temporary and settings file names, Base64 conversion between line lists and streams,
 * and object, z-order and screen utilities. The functions are independent. The only state they
 * keep is the unit strings, the temporary-name sequence counter and the static help page table.
 * Help pages resolve under the resources folder, and web pages under the base address that
 * ReadBaseAddressSetting picks.
 */
#include "common/_VeltoraUtils.h"

#include "common/_VeltoraWebRequests.h"

#include "common/qvPlatformExtensions.h"
#include "controls/Form.h"
#include "rtl/TypInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>
#include <QWidget>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>

// These are global and not const. GetStringOfBytesSize and BitmapSizeAsString read them at each
// call, so any change affects every later text.
QString sBytesStr = QStringLiteral("bytes");
QString sKBytesStr = QStringLiteral("KB");
QString sMBytesStr = QStringLiteral("MB");
QString sGBytesStr = QStringLiteral("GB");
QString sTBytesStr = QStringLiteral("TB");
QString sBytesSizeFormat = QStringLiteral("([value] [units])");
QString sEmptyStr = QStringLiteral("(Empty)");

// ---- sizes in bytes ---------------------------------------------------------

TByteStringFormat DetectByteStringFormat(qint64 Size)
{
    // The thresholds are powers of 1024: 1023 gives bytes, 1024 gives KB and 1048576 gives MB. A
    // negative size gives bytes.
    if (Size < (qint64(1) << 10)) return TByteStringFormat::bsfBytes;
    if (Size < (qint64(1) << 20)) return TByteStringFormat::bsfKB;
    if (Size < (qint64(1) << 30)) return TByteStringFormat::bsfMB;
    if (Size < (qint64(1) << 40)) return TByteStringFormat::bsfGB;
    return TByteStringFormat::bsfTB;
}

// Builds the text by filling sBytesSizeFormat. Example: 1536 with bsfAuto picks KB and power 1,
// and 1536 / 1024 = 1.5, so the result is "(1.5 KB)" with the locale's decimal separator. A size
// of 500 gives "(500 bytes)" with no decimals.
QString GetStringOfBytesSize(qint64 Size, TByteStringFormat Format)
{
    if (Format == TByteStringFormat::bsfAuto) Format = DetectByteStringFormat(Size);
    QString units, value;
    if (Format == TByteStringFormat::bsfBytes) {
        units = sBytesStr;
        value = IntToStr(Size);
    } else {
        const int power = int(Format) - int(TByteStringFormat::bsfBytes); // 1 for KB ... 4 for TB
        const QString *const unitTexts[] = {&sKBytesStr, &sMBytesStr, &sGBytesStr, &sTBytesStr};
        units = *unitTexts[power - 1];
        // The value has one decimal place, formatted by QLocale. A forced unit smaller than the
        // size, such as KB for several GB, still works and gives a large value.
        value = QLocale().toString(double(Size) / std::pow(1024.0, power), 'f', 1);
    }
    QString out = sBytesSizeFormat;
    out.replace(QLatin1String("[units]"), units);
    out.replace(QLatin1String("[value]"), value);
    return out;
}

// Counts the bytes that SaveToBytes produces; a null or empty bitmap gives 0 without being saved.
qint64 BitmapSizeInBytes(const TBitmap *Bitmap)
{
    if (!Bitmap || Bitmap->IsEmpty()) return 0;
    return Bitmap->SaveToBytes().size();
}

QString BitmapSizeAsString(const TBitmap *Bitmap)
{
    const qint64 size = BitmapSizeInBytes(Bitmap);
    // A zero size shows sEmptyStr instead of "(0 bytes)".
    return size == 0 ? sEmptyStr : GetStringOfBytesSize(size);
}

// ---- versions and scaling ---------------------------------------------------

void FieldsFromVersion(const QString &Text, int &Major, int &Minor, int &Release, int &Build)
{
    // All four outputs are reset first, so missing fields read 0: "2.5" gives 2, 5, 0, 0. Parts
    // past the fourth are ignored.
    int *const fields[] = {&Major, &Minor, &Release, &Build};
    for (int *f : fields) *f = 0;
    if (Text.isEmpty()) return;
    const QStringList parts = Text.split(QLatin1Char('.'));
    for (int i = 0; i < 4 && i < parts.size(); ++i) *fields[i] = StrToInt(parts[i]);
}

// Works like a comparator: it returns the clamped difference of the first unequal field. For
// example, "1.2.3" against "1.10" compares 2 with 10 and returns -8. Equal texts, and "1.0"
// against "1", return 0.
int CompareVersions(const QString &A, const QString &B)
{
    std::array<int, 4> a{}, b{};
    FieldsFromVersion(A, a[0], a[1], a[2], a[3]);
    FieldsFromVersion(B, b[0], b[1], b[2], b[3]);
    for (int i = 0; i < 4; ++i) {
        if (a[i] == b[i]) continue;
        // Fields span the whole int range: their difference may not fit an int.
        const qint64 difference = qint64(a[i]) - qint64(b[i]);
        // Example: INT_MAX against -1 differs by 2^31, which clamps to INT_MAX.
        return int(
                qBound(qint64(std::numeric_limits<int>::min()), difference, qint64(std::numeric_limits<int>::max())));
    }
    return 0;
}

// Scales Value by PPI / BasePPI and rounds to the nearest integer, with halves going to the even
// neighbour. A zero base returns Value unchanged.
int PPIAdjust(int Value, int PPI, int BasePPI)
{
    if (BasePPI == 0) return Value;
    // Exact integer arithmetic: a double quotient could land beside a true half.
    qint64 num = qint64(Value) * PPI, den = BasePPI;
    // Moving the sign to the numerator keeps den positive, which the tie test against den relies
    // on.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    qint64 q = num / den, r = num % den; // q truncated toward zero, r has num's sign
    const qint64 twice = 2 * std::abs(r);
    // Examples with PPI 144 and base 96: Value 3 gives 432 / 96 = 4 remainder 48, a tie with an
    // even q, so 4. Value 5 gives 7 remainder 48, an odd q, so 8. Value -5 gives -7 remainder -48,
    // so -8.
    if (twice > den || (twice == den && q % 2 != 0)) q += r < 0 ? -1 : 1;
    return int(q);
}

// ---- help pages -------------------------------------------------------------

QString HelpPageNames(TVL_HelpPageID ID)
{
    // The table is indexed by the enum's numeric value, so its entries must follow the member
    // order of TVL_HelpPageID.
    static const char *const pages[] = {
            "Welcome_page.html",
            "Design_page.html",
            "Code_page.html",
            "Templates_page.html",
            "Settings_page.html",
            "EditAudioSettings_page.html",
            "EditAnimationSettings_page.html",
            "EditSettings_page.html",
            "Brush_designer_page.html",
            "Index_page.html",
            "EditLocation_page.html",
            "EditDimmedBG_Page.html",
            "RichTextEditor_page.html",
    };
    // Checks the table length against RichTextEditor + 1, so the table and the enum must both end
    // at RichTextEditor.
    static_assert(std::size(pages) == size_t(TVL_HelpPageID::RichTextEditor) + 1, "one page per member");
    return QString::fromLatin1(pages[int(ID)]);
}

QString GetExamplesFolder() { return TPlatformExtensions::GetAppResourcesFolder() + QStringLiteral("Examples/"); }

QString GetHelpBaseFolder() { return TPlatformExtensions::GetAppResourcesFolder() + QStringLiteral("Help/"); }

void OpenHelpSpecialPage(const QString &Page) { TPlatformExtensions::ShellOpen(GetHelpBaseFolder() + Page); }

void OpenHelpByHelpPageID(TVL_HelpPageID ID) { OpenHelpSpecialPage(HelpPageNames(ID)); }

void OpenHelpIndexPage() { OpenHelpByHelpPageID(TVL_HelpPageID::HelpIndex); }

void OpenPropertiesManual()
{
    const QString manual = QStringLiteral("PropertiesTablePDF.pdf");
    // Opens nothing when the manual is not present in the help folder.
    if (QFile::exists(GetHelpBaseFolder() + manual)) OpenHelpSpecialPage(manual);
}

// ---- the maker's web pages ----------------------------------------------------

const char *const DefaultWebBaseAddress = "https://www.ornavel.com/veltora/";

// Takes the first of three candidates, in order: the environment variable, the configured address,
// then Default. A candidate is taken only if it parses strictly as a URL with an http or https
// scheme and a non-empty host, so an unset, relative or otherwise unusable value falls through to
// the next.
QString ReadBaseAddressSetting(const char *EnvVar, const QString &Configured, const char *Default)
{
    const auto usable = [](const QString &text) {
        const QUrl url(text, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        return url.isValid() && !url.host().isEmpty() &&
               (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    };
    QString base = qEnvironmentVariable(EnvVar);
    if (!usable(base)) base = Configured;
    if (!usable(base)) base = QString::fromLatin1(Default);
    // The trailing slash lets callers append page paths directly, as openWebPage does.
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return base;
}

QString GetWebPagesBaseAddress()
{
    return ReadBaseAddressSetting("VELTORA_WEB_BASE", ConfiguredWebSettings().WebPagesAddress, DefaultWebBaseAddress);
}

namespace {
void openWebPage(const QString &path) { TPlatformExtensions::ShellOpen(GetWebPagesBaseAddress() + path); }
} // namespace

void OpenSupportPage() { openWebPage(QStringLiteral("support")); }
void OpenForumPage() { openWebPage(QStringLiteral("forum")); }
// Appended to the base address, this forms a fragment on the base page rather than a separate
// path.
void OpenDownloadPage() { openWebPage(QStringLiteral("#download")); }

// ---- files and folders ------------------------------------------------------

void SafeDeleteFile(const QString &FileName)
{
    // A failed removal, of a read-only file for instance, is ignored.
    if (QFile::exists(FileName)) QFile::remove(FileName);
}

QString TempFileName(const QString &Ext)
{
    // The tick count alone repeats within a millisecond, so the unique part carries
    // the process id and a per-process sequence number; QTemporaryFile adds random
    // letters and makes sure no file of that name exists just now.
    static std::atomic<quint64> sequence{0};
    const QString pattern =
            QStringLiteral("vl%1-%2-XXXXXX.tmp").arg(QCoreApplication::applicationPid()).arg(++sequence);
    QString unique;
    {
        // The probe is scoped so that QTemporaryFile's destructor closes and removes its file;
        // only the generated name is kept.
        QTemporaryFile probe(QDir(QDir::tempPath()).filePath(pattern));
        probe.open();
        unique = probe.fileName();
    }
    // When the probe cannot be created its name is empty, and the pattern without the random
    // letters is used instead.
    if (unique.isEmpty()) unique = QDir(QDir::tempPath()).filePath(QString(pattern).remove(QLatin1String("XXXXXX")));
    const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    const QFileInfo info(unique);
    // The steady clock's millisecond count, cut to 32 bits, is put in front of the file name,
    // giving for example 12345vl4321-7-aB3xYz.tmp.
    QString name = info.path() + QLatin1Char('/') + QString::number(quint32(ms.count())) + info.fileName();
    // Ext "wav" and ".wav" both turn the ".tmp" ending into ".wav"; an empty Ext keeps ".tmp".
    if (!Ext.isEmpty()) {
        name.chop(info.suffix().size() + 1); // every unique name ends in ".tmp"
        name += Ext.startsWith(QLatin1Char('.')) ? Ext : QLatin1Char('.') + Ext;
    }
    return name;
}

QString GetAppStorageFolder()
{
    // The per-user settings folder of Linux desktops, as the XDG base directories name it.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("Ornavel/VeltoraStudio"));
}

QString GetAppStorageBaseFile()
{
    // completeBaseName drops only the last extension, so a program file app.bin gives app, and the
    // settings file becomes app.config.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QDir(GetAppStorageFolder()).filePath(program);
}

QString GetAppSettingsFileName() { return GetAppStorageBaseFile() + QStringLiteral(".config"); }

QString GetTemplatesFileName() { return GetAppStorageBaseFile() + QStringLiteral(".templates"); }

// ---- Base64 -----------------------------------------------------------------

namespace {
// The line width of EncodeBase64Lines output; DecodeBase64Lines accepts lines of any width.
constexpr int Base64LineLength = 76;

void RewindBoth(QIODevice *a, QIODevice *b)
{
    a->seek(0);
    b->seek(0);
}

// A short write raises EWriteError instead of leaving the stream silently truncated.
void WriteAll(QIODevice *Dest, const QByteArray &bytes)
{
    if (Dest->write(bytes) != bytes.size()) throw EWriteError(QStringLiteral("Stream write error"));
}
} // namespace

// Example: 100 bytes encode to 136 characters, split into lines of 76 and 60. Empty data gives an
// empty list.
QStringList EncodeBase64Lines(const QByteArray &Data)
{
    const QString text = QString::fromLatin1(Data.toBase64());
    QStringList lines;
    for (qsizetype i = 0; i < text.size(); i += Base64LineLength) lines << text.mid(i, Base64LineLength);
    return lines;
}

std::optional<QByteArray> DecodeBase64Lines(const QStringList &Lines)
{
    QByteArray text;
    for (const QString &line : Lines) {
        // Trimming drops spaces and carriage returns, so CRLF text and indented lines still
        // decode.
        const QString trimmed = line.trimmed();
        for (QChar c : trimmed)
            if (c.unicode() > 127) return std::nullopt;
        text += trimmed.toLatin1();
    }
    // The joined text must consist of whole groups of four characters, so padding is required. An
    // empty list decodes to an empty array, not to nullopt.
    if (text.size() % 4 != 0) return std::nullopt;
    // AbortOnBase64DecodingErrors rejects any character outside the standard alphabet, so a single
    // stray character fails the whole decode.
    auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return std::nullopt;
    return result.decoded;
}

void Stream2Base64Stream(QIODevice *Source, QIODevice *Dest, bool Rewind)
{
    // With Rewind, both streams are read and written from their start and are left at their start,
    // so Dest can be read right away. Without it, the copy begins at the current positions.
    if (Rewind) RewindBoth(Source, Dest);
    // Lines are joined by single newlines, with none at the end; Base64Stream2Stream splits at the
    // same character.
    WriteAll(Dest, EncodeBase64Lines(Source->readAll()).join(QLatin1Char('\n')).toLatin1());
    if (Rewind) RewindBoth(Source, Dest);
}

void Base64Stream2Stream(QIODevice *Source, QIODevice *Dest, bool Rewind)
{
    if (Rewind) RewindBoth(Source, Dest);
    const auto data = DecodeBase64Lines(QString::fromLatin1(Source->readAll()).split(QLatin1Char('\n')));
    // Dest is left untouched when decoding fails, because the whole source is decoded before
    // anything is written.
    if (!data) throw EConvertError(QStringLiteral("Invalid Base64 data"));
    WriteAll(Dest, *data);
    if (Rewind) RewindBoth(Source, Dest);
}

// ---- objects ----------------------------------------------------------------

void SafelyDelete(QObject *Obj)
{
    if (!Obj) return;
    // Hiding and detaching make the object disappear from its parent's display and child list at
    // once, even though it lives on until deleteLater runs.
    if (auto *w = qobject_cast<QWidget *>(Obj)) {
        w->hide();
        w->setParent(nullptr);
    } else if (auto *item = qobject_cast<QGraphicsObject *>(Obj)) {
        item->hide();
        item->setParentItem(nullptr);
        // Taking the item out of its scene stops the scene from drawing or owning it while
        // deletion is pending.
        if (QGraphicsScene *scene = item->scene()) scene->removeItem(item);
        Obj->setParent(nullptr);
    } else {
        Obj->setParent(nullptr);
    }
    // Deferred deletion runs once control is back in the event loop that was
    // running here, after the calling handler has returned.
    Obj->deleteLater();
}

void AssignObjectOfSameClass(const QObject *Source, QObject *Dest)
{
    // Copies only between objects of exactly the same class. A subclass, a null object or
    // self-assignment makes the call do nothing.
    if (!Source || !Dest || Source == Dest || Source->metaObject() != Dest->metaObject()) return;
    // Name is never copied: Source and Dest usually share an owner, and a second
    // component of the same name there is a duplicate-name error.
    CopyPublishedProperties(Source, Dest, [](const QString &name) { return SameText(name, QStringLiteral("Name")); });
}

// ---- desktop ----------------------------------------------------------------

QObject *FindItemChild(QObject *Parent, const QMetaObject *Class, const QString &Name)
{
    // Searches depth-first: each child is checked before its own descendants, so the first match
    // in the earliest branch wins. The class must match exactly, so subclasses do not count. An
    // empty Name matches any name.
    if (!Parent) return nullptr;
    for (QObject *child : Parent->children()) {
        if (child->metaObject() == Class && (Name.isEmpty() || child->objectName() == Name)) return child;
        if (QObject *found = FindItemChild(child, Class, Name)) return found;
    }
    return nullptr;
}

QObject *FindItemParent(QObject *Obj, const QMetaObject *Class)
{
    // Starts at the parent of Obj, so Obj itself never matches; the result is the nearest ancestor
    // of exactly Class.
    for (QObject *p = Obj ? Obj->parent() : nullptr; p; p = p->parent())
        if (p->metaObject() == Class) return p;
    return nullptr;
}

int zzGetControlZOrder(QObject *Obj)
{
    // Gives -1 for an object that is not a control, or for a control without a parent object.
    auto *control = qobject_cast<TControl *>(Obj);
    TFmxObject *parent = control ? control->ParentObject() : nullptr;
    return parent ? int(parent->Children().indexOf(control)) : -1;
}

bool zzSetControlZOrder(QObject *Obj, int Index)
{
    auto *control = qobject_cast<TControl *>(Obj);
    TFmxObject *parent = control ? control->ParentObject() : nullptr;
    if (!parent || Index < 0) return false;
    const QList<TFmxObject *> before = parent->Children();
    const int current = int(before.indexOf(control));
    // Returns false with no change for a control already at Index, a negative Index or no parent.
    // An Index past the end moves the control last.
    if (current == Index) return false;
    // Trace with children A, B, C, D. Moving B to 3: start is 4, and B goes to the front, giving
    // A, C, D, B. Moving D to 1: start is 1, D goes to the front, then B and C follow, giving A,
    // D, B, C.
    int start = current < Index ? Index + 1 : Index;
    // A form's (or panel's) first child stays first.
    if (qobject_cast<TCommonCustomForm *>(parent) || parent->inherits("TPanel")) start = qMax(start, 1);
    // Bringing the control and then every child from Start on to the front leaves
    // the control at Index.
    control->BringToFront();
    for (int i = start; i < before.size(); ++i)
        if (before.at(i) != control) before.at(i)->BringToFront();
    // Notifies the parent once, after all the moves.
    parent->ContentChanged();
    return true;
}

QRectF GetMainDisplayBounds()
{
    QRectF bounds;
    // The union is a bounding rectangle of all screens, so it also covers any gaps between them.
    // With no screens it is an empty rectangle.
    for (const QScreen *screen : QGuiApplication::screens()) bounds = bounds.united(QRectF(screen->geometry()));
    return bounds;
}
