/*
 * Writes a QTextDocument as a big-endian binary stream and reads it back, checking every field as
 * it goes. The writer walks the paragraphs once, numbering formats, lists and pictures in order of
 * first use. It then emits the header, default font, indent width, root frame format, formats, PNG
 * pictures, list formats and paragraphs, in that order. loadInto reads the same order, and any bad
 * count, index, size or value throws ERichTextStreamError through damaged. Pictures come back as
 * "picture:n" resources, so no name in the stream is ever looked up as a file. Load clears the
 * target first and clears it again if reading throws.
 */
#include "richtext/RichTextStream.h"

#include <QBrush>
#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLength>
#include <QTextList>
#include <QTextOption>
#include <QUrl>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <optional>

namespace {
// The first four bytes of every stream. Version must match exactly for Load, and IsRichTextStream
// checks both.
const char Magic[4] = {'V', 'L', 'R', 'T'};
constexpr quint16 Version = 1;
// Picture names in the stream are this prefix followed by the picture's index in the stream's
// picture table.
const QLatin1String PictureScheme("picture:");

// Caps beyond the stream's size: each bounds what one record can make Qt allocate.
constexpr quint32 MaxFormats = 65536;
constexpr quint32 MaxProperties = 256;
constexpr quint32 MaxStrings = 64;
constexpr quint32 MaxTabs = 256;
constexpr quint32 MaxLists = 65536;
constexpr quint32 MaxBlocks = 1000000;
// Caps the length of the default font's description string.
constexpr qsizetype MaxFontText = 1024;
// Sizes, indents and positions beyond these only make layout and painting slow.
constexpr double MaxMagnitude = 100000;
// Font point and pixel sizes above this count as damage. Every double is already bounded by
// MaxMagnitude, but font sizes are held lower.
constexpr double MaxFontSize = 1000;

// The byte written before each property value. Kinds start at 1, so a zero byte is an unknown kind
// to readValue. The numbers are in the stream, so reordering these changes what old streams mean.
enum Kind : quint8
{
    KBool = 1,
    KInt,
    KDouble,
    KString,
    KStrings,
    KColor,
    KBrush,
    KLength,
    KTabs
};

// Every check in the reader fails through here with one message form. Load catches the exception
// to empty the document.
[[noreturn]] void damaged(const QString &What)
{
    throw ERichTextStreamError(QStringLiteral("The rich text is damaged: %1.").arg(What));
}

// ---- writing ------------------------------------------------------------------------

class Writer
{
public:
    // Every writer method appends to FData, multi-byte numbers in big-endian order.
    void u8(quint8 v) { FData.append(char(v)); }
    void u16(quint16 v) { raw(qToBigEndian(v)); }
    void u32(quint32 v) { raw(qToBigEndian(v)); }
    void i32(qint32 v) { raw(qToBigEndian(v)); }
    void f64(double v)
    {
        quint64 bits;
        // The double's bits are copied unchanged and sent big-endian; f64 in Reader undoes this.
        std::memcpy(&bits, &v, sizeof bits);
        raw(qToBigEndian(bits));
    }
    void str(const QString &s)
    {
        // The length is in UTF-16 units, followed by each unit in 2 bytes: "ab" becomes 00000002
        // 0061 0062, 8 bytes. A surrogate pair is written as its two units.
        u32(quint32(s.size()));
        for (QChar c : s) u16(c.unicode());
    }
    void bytes(const QByteArray &b)
    {
        u32(quint32(b.size()));
        FData.append(b);
    }
    void color(const QColor &c)
    {
        // A validity byte is always followed by four 16-bit channels, so every colour takes 9
        // bytes. An invalid colour writes zero channels.
        u8(c.isValid() ? 1 : 0);
        const QRgba64 v = c.isValid() ? c.rgba64() : QRgba64();
        u16(v.red());
        u16(v.green());
        u16(v.blue());
        u16(v.alpha());
    }
    void append(const QByteArray &b) { FData.append(b); }
    QByteArray data() const { return FData; }

private:
    template <typename T>
    void raw(T v)
    {
        FData.append(reinterpret_cast<const char *>(&v), sizeof v);
    }
    QByteArray FData;
};

// One property value in the stream's kinds; false for a value of another type,
// which the stream does not keep.
bool writeValue(Writer &W, const QVariant &V)
{
    // Dispatches on the variant's exact type. Types not listed return false, and writeFormat then
    // leaves that property out.
    switch (V.metaType().id()) {
    case QMetaType::Bool:
        W.u8(KBool);
        W.u8(V.toBool() ? 1 : 0);
        return true;
    case QMetaType::Int:
        W.u8(KInt);
        W.i32(V.toInt());
        return true;
    case QMetaType::Double:
        // Infinities and NaN are dropped, because Reader::f64 would reject them.
        if (!std::isfinite(V.toDouble())) return false;
        W.u8(KDouble);
        W.f64(V.toDouble());
        return true;
    case QMetaType::QString:
        W.u8(KString);
        W.str(V.toString());
        return true;
    case QMetaType::QStringList: {
        const QStringList list = V.toStringList();
        // A longer list is dropped whole, matching the reader's cap.
        if (quint32(list.size()) > MaxStrings) return false;
        W.u8(KStrings);
        W.u32(quint32(list.size()));
        for (const QString &s : list) W.str(s);
        return true;
    }
    case QMetaType::QColor:
        W.u8(KColor);
        W.color(V.value<QColor>());
        return true;
    case QMetaType::QBrush: {
        const QBrush b = V.value<QBrush>();
        // Only the solid and pattern styles up to DiagCrossPattern fit the single style byte; the
        // reader checks the same bound.
        if (b.style() > Qt::DiagCrossPattern) return false; // gradients and textures
        W.u8(KBrush);
        W.u8(quint8(b.style()));
        W.color(b.color());
        return true;
    }
    case QMetaType::QTextLength: {
        const QTextLength l = V.value<QTextLength>();
        if (!std::isfinite(l.rawValue())) return false;
        W.u8(KLength);
        W.u8(quint8(l.type()));
        W.f64(l.rawValue());
        return true;
    }
    case QMetaType::QVariantList: {
        // Tab positions are the only list among the formats' properties we keep.
        const QVariantList list = V.toList();
        // The list is kept only if it is short enough and every item is a tab; otherwise the whole
        // property is dropped.
        if (quint32(list.size()) > MaxTabs) return false;
        for (const QVariant &item : list)
            if (item.metaType() != QMetaType::fromType<QTextOption::Tab>()) return false;
        W.u8(KTabs);
        W.u32(quint32(list.size()));
        for (const QVariant &item : list) {
            const auto tab = item.value<QTextOption::Tab>();
            // Each tab is 11 bytes (position 8, type 1, delimiter 2), the size the reader's count
            // check assumes. A non-finite position is written as 0.
            W.f64(std::isfinite(tab.position) ? tab.position : 0);
            W.u8(quint8(tab.type));
            W.u16(tab.delimiter.unicode());
        }
        return true;
    }
    default: return false;
    }
}

class DocumentWriter
{
public:
    explicit DocumentWriter(const QTextDocument *Document) : FDoc(Document) {}

    QByteArray Save()
    {
        // A snapshot of the document's formats, so that formatIndex can look them up by the
        // document's own indexes.
        FAll = FDoc->allFormats();
        // Paragraphs go to a separate buffer first, because walking them numbers the formats,
        // lists and pictures, which the stream places before the paragraphs.
        Writer blocks;
        quint32 blockCount = 0;
        for (QTextBlock b = FDoc->begin(); b.isValid(); b = b.next()) {
            ++blockCount;
            blocks.u32(formatIndex(b.blockFormatIndex()));
            blocks.u32(formatIndex(b.charFormatIndex()));
            // -1 marks a paragraph in no list.
            blocks.i32(listIndex(b.textList()));
            QList<QPair<quint32, QString>> fragments;
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                // Empty and invalid fragments are skipped; a paragraph with no text writes a
                // fragment count of 0.
                if (f.isValid() && f.length() > 0) fragments.append({formatIndex(f.charFormatIndex()), f.text()});
            }
            blocks.u32(quint32(fragments.size()));
            for (const auto &[format, text] : fragments) {
                blocks.u32(format);
                blocks.str(text);
            }
        }

        Writer w;
        w.append(QByteArray(Magic, 4));
        w.u16(Version);
        // The default font is written as its QFont::toString description.
        w.str(FDoc->defaultFont().toString());
        w.f64(FDoc->indentWidth());
        // The root frame's format is written on its own, outside the numbered format table.
        writeFormat(w, FDoc->rootFrame()->frameFormat());
        w.u32(quint32(FFormats.size()));
        for (const QTextFormat &f : FFormats) writeFormat(w, f);
        w.u32(quint32(FPictures.size()));
        for (const QByteArray &png : FPictures) w.bytes(png);
        w.u32(quint32(FLists.size()));
        // One format index per list, lists in the order they were first met.
        for (quint32 format : FListFormats) w.u32(format);
        w.u32(blockCount);
        w.append(blocks.data());
        return w.data();
    }

private:
    // The stream's index of the document's format DocIndex; formats are numbered in
    // order of first use, so that the same document always gives the same bytes.
    quint32 formatIndex(int DocIndex)
    {
        const auto it = FFormatMap.constFind(DocIndex);
        if (it != FFormatMap.constEnd()) return *it;
        QTextFormat f = DocIndex >= 0 && DocIndex < FAll.size() ? FAll.at(DocIndex) : QTextFormat();
        // ObjectIndex ties a format to a list object inside this document, and lists are rebuilt
        // from each paragraph's list index instead. A background image is named by URL, not kept
        // as a picture. The reader refuses both properties.
        f.clearProperty(QTextFormat::ObjectIndex); // lists are written as lists
        f.clearProperty(QTextFormat::BackgroundImageUrl);
        if (f.hasProperty(QTextFormat::ImageName))
            f.setProperty(QTextFormat::ImageName, pictureName(f.stringProperty(QTextFormat::ImageName)));
        // The new index is the number of formats written so far. The map ensures that a document
        // format used again gets the same index.
        const quint32 index = quint32(FFormats.size());
        FFormats.append(f);
        FFormatMap.insert(DocIndex, index);
        return index;
    }

    qint32 listIndex(const QTextList *List)
    {
        if (!List) return -1;
        // The list index is the list's position in order of first use, found by a linear search.
        const int i = FLists.indexOf(List);
        if (i >= 0) return i;
        FLists.append(List);
        // The list's own format goes through formatIndex, so it lands in the same format table as
        // the paragraphs' formats.
        FListFormats.append(formatIndex(List->formatIndex()));
        return qint32(FLists.size() - 1);
    }

    // The stream's name of a picture: "picture:n"; empty when the document cannot
    // give the image (it shows nothing either way).
    QString pictureName(const QString &Name)
    {
        const auto it = FPictureNames.constFind(Name);
        if (it != FPictureNames.constEnd()) return *it;
        QString result;
        // The image is asked of the document by name. An image, a pixmap or encoded bytes are
        // accepted; anything else leaves the image null.
        const QVariant v = FDoc->resource(QTextDocument::ImageResource, QUrl(Name));
        QImage image;
        if (v.metaType() == QMetaType::fromType<QImage>())
            image = v.value<QImage>();
        else if (v.metaType() == QMetaType::fromType<QPixmap>())
            image = v.value<QPixmap>().toImage();
        else if (v.metaType() == QMetaType::fromType<QByteArray>())
            image.loadFromData(v.toByteArray());
        // Once MaxPictures are kept, further names get an empty name. Empty results are cached
        // too, so each name is asked of the document only once.
        if (!image.isNull() && FPictures.size() < RichTextStream::MaxPictures) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            // One pixel format, so that a picture read back is written with the same bytes.
            if (image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG")) {
                // The number is the picture's index: the third picture kept is "picture:2".
                result = PictureScheme + QString::number(FPictures.size());
                FPictures.append(png);
            }
        }
        FPictureNames.insert(Name, result);
        return result;
    }

    // Properties come out in key order (QMap), so equal formats give equal bytes. Each property is
    // written as a u32 id followed by a kind byte and the value. The count is only known after the
    // loop, hence the separate buffer.
    static void writeFormat(Writer &W, const QTextFormat &F)
    {
        Writer props;
        quint32 count = 0;
        const QMap<int, QVariant> all = F.properties();
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            if (it.key() == QTextFormat::ObjectIndex || it.key() == QTextFormat::BackgroundImageUrl) continue;
            Writer value;
            if (!writeValue(value, it.value())) continue;
            props.u32(quint32(it.key()));
            props.append(value.data());
            // Stops at MaxProperties, the most the reader accepts for one format.
            if (++count == MaxProperties) break;
        }
        W.u8(quint8(F.type()));
        W.u32(count);
        W.append(props.data());
    }

    const QTextDocument *FDoc;
    QList<QTextFormat> FAll; // the document's formats by its indexes
    // The document's format index mapped to the stream's index.
    QHash<int, quint32> FFormatMap;
    QList<QTextFormat> FFormats;
    // The document's picture name mapped to the stream's name; empty for a picture not stored.
    QHash<QString, QString> FPictureNames;
    QList<QByteArray> FPictures;
    // Parallel to FListFormats: each list met, and at the same position its format's stream index.
    QList<const QTextList *> FLists;
    QList<quint32> FListFormats;
};

// ---- reading ------------------------------------------------------------------------

class Reader
{
public:
    explicit Reader(const QByteArray &Data) : FData(Data) {}

    // Every read goes through take, which throws before reading past the end.
    quint8 u8() { return *take(1); }
    quint16 u16() { return qFromBigEndian<quint16>(take(2)); }
    quint32 u32() { return qFromBigEndian<quint32>(take(4)); }
    qint32 i32() { return qFromBigEndian<qint32>(take(4)); }
    double f64()
    {
        const quint64 bits = qFromBigEndian<quint64>(take(8));
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // Every double, not only sizes, must be finite and at most MaxMagnitude in size. This
        // covers indent width, tab positions, lengths and double properties alike: 100001 anywhere
        // is damage.
        if (!std::isfinite(v) || std::abs(v) > MaxMagnitude) damaged(QStringLiteral("a number is out of range"));
        return v;
    }
    QString str()
    {
        const quint32 n = u32();
        // The length is checked against the bytes left before anything is allocated: n = 10 needs
        // 20 bytes.
        if (qsizetype(n) > remaining() / 2) damaged(QStringLiteral("a text runs past the end"));
        QString s(qsizetype(n), Qt::Uninitialized);
        const uchar *p = take(qsizetype(n) * 2);
        for (quint32 i = 0; i < n; ++i) s[qsizetype(i)] = QChar(qFromBigEndian<quint16>(p + 2 * i));
        return s;
    }
    QByteArray bytes()
    {
        const quint32 n = u32();
        // As for text, the length is checked before the copy is made.
        if (qsizetype(n) > remaining()) damaged(QStringLiteral("a picture runs past the end"));
        return QByteArray(reinterpret_cast<const char *>(take(qsizetype(n))), qsizetype(n));
    }
    QColor color()
    {
        const bool valid = u8() != 0;
        // All four channels are read even for an invalid colour, matching the 9 bytes the writer
        // always emits.
        const quint16 r = u16(), g = u16(), b = u16(), a = u16();
        return valid ? QColor::fromRgba64(r, g, b, a) : QColor();
    }
    // A count of records, each at least MinSize bytes long, of at most Max.
    quint32 count(quint32 Max, qsizetype MinSize, const char *What)
    {
        // A count is refused when its records could not fit in the bytes left, each being at least
        // MinSize bytes. This bounds list allocations before any record is read. n times MinSize
        // is computed in qsizetype, so it cannot overflow for any u32 count.
        const quint32 n = u32();
        if (n > Max || qsizetype(n) * MinSize > remaining())
            damaged(QStringLiteral("too many %1").arg(QLatin1String(What)));
        return n;
    }
    qsizetype remaining() const { return FData.size() - FPos; }

private:
    const uchar *take(qsizetype n)
    {
        // The only place bytes leave the buffer; every read above is bounded here.
        if (n > remaining()) damaged(QStringLiteral("it ends too early"));
        const auto *p = reinterpret_cast<const uchar *>(FData.constData()) + FPos;
        FPos += n;
        return p;
    }
    // Only a reference is held, so the QByteArray must outlive the Reader.
    const QByteArray &FData;
    qsizetype FPos = 0;
};

QVariant readValue(Reader &R)
{
    // The kind byte decides how to read the value; zero or any kind above KTabs is damage.
    switch (R.u8()) {
    case KBool: {
        const quint8 v = R.u8();
        if (v > 1) damaged(QStringLiteral("a switch is neither on nor off"));
        return QVariant(v == 1);
    }
    case KInt: return QVariant(int(R.i32()));
    case KDouble: return QVariant(R.f64());
    case KString: return QVariant(R.str());
    case KStrings: {
        QStringList list;
        // A MinSize of 4 fits the shortest string, which is only its length field.
        for (quint32 n = R.count(MaxStrings, 4, "names"); n > 0; --n) list.append(R.str());
        return QVariant(list);
    }
    case KColor: return QVariant(R.color());
    case KBrush: {
        const quint8 style = R.u8();
        if (style > Qt::DiagCrossPattern) damaged(QStringLiteral("a fill has an unknown style"));
        const QColor c = R.color();
        return QVariant(QBrush(c, Qt::BrushStyle(style)));
    }
    case KLength: {
        const quint8 type = R.u8();
        // The type byte may be at most PercentageLength, the largest QTextLength type.
        if (type > QTextLength::PercentageLength) damaged(QStringLiteral("a length has an unknown type"));
        return QVariant::fromValue(QTextLength(QTextLength::Type(type), R.f64()));
    }
    case KTabs: {
        QVariantList list;
        // 11 bytes is the size of one tab, as the writer lays it out.
        for (quint32 n = R.count(MaxTabs, 11, "tabs"); n > 0; --n) {
            QTextOption::Tab tab;
            tab.position = R.f64();
            const quint8 type = R.u8();
            if (type > QTextOption::DelimiterTab) damaged(QStringLiteral("a tab has an unknown type"));
            tab.type = QTextOption::TabType(type);
            tab.delimiter = QChar(R.u16());
            list.append(QVariant::fromValue(tab));
        }
        return QVariant(list);
    }
    default: damaged(QStringLiteral("a property has an unknown kind"));
    }
}

// The picture number of a name "picture:n"; -1 for any other name.
int pictureNumber(const QString &Name)
{
    // Only the canonical form is accepted: "picture:3" gives 3, while "picture:03" or "picture:+3"
    // gives -1, because rewriting the number must give the name back.
    if (!Name.startsWith(PictureScheme)) return -1;
    bool ok = false;
    const int n = Name.mid(PictureScheme.size()).toInt(&ok);
    return ok && n >= 0 && Name == PictureScheme + QString::number(n) ? n : -1;
}

QTextFormat readFormat(Reader &R)
{
    const quint8 type = R.u8();
    // Only the four format types the writer can produce are accepted.
    if (type != QTextFormat::BlockFormat && type != QTextFormat::CharFormat && type != QTextFormat::ListFormat &&
        type != QTextFormat::FrameFormat)
        damaged(QStringLiteral("a format has an unknown type"));
    QTextFormat f{int(type)};
    // A MinSize of 5 fits the smallest property: a 4-byte id and a kind byte.
    for (quint32 n = R.count(MaxProperties, 5, "properties"); n > 0; --n) {
        const quint32 id = R.u32();
        const QVariant v = readValue(R);
        // The value is read before the id is checked. Ids above INT_MAX cannot be format property
        // keys, which are int.
        if (id == QTextFormat::ObjectIndex || id == QTextFormat::BackgroundImageUrl || id > INT_MAX)
            damaged(QStringLiteral("a format has a property it may not have"));
        f.setProperty(int(id), v);
    }
    // An absent size reads as 0, so only sizes that are present are checked.
    for (int size : {int(QTextFormat::FontPointSize), int(QTextFormat::FontPixelSize)})
        if (f.property(size).toDouble() > MaxFontSize) damaged(QStringLiteral("a font is too large"));
    // Objects in text are pictures; a picture names one of the stream's.
    const int objectType = f.intProperty(QTextFormat::ObjectType);
    // An absent ObjectType reads as 0, which is NoObject.
    if (objectType != QTextFormat::NoObject && objectType != QTextFormat::ImageObject)
        damaged(QStringLiteral("a format names an object that is no picture"));
    const QString name = f.stringProperty(QTextFormat::ImageName);
    // An empty name is allowed, because the writer emits one for a picture it could not keep.
    if (!name.isEmpty() && pictureNumber(name) < 0) damaged(QStringLiteral("a picture has a name it may not have"));
    return f;
}

QImage readPicture(const QByteArray &Png, qint64 &PixelsLeft)
{
    // Only PNG is decoded: the handler is fixed rather than chosen from the content.
    QBuffer buffer;
    buffer.setData(Png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    reader.setDecideFormatFromContent(false);
    // The size comes from the PNG header before decoding. It is checked against the side limit and
    // the pixels still left for the whole stream, so no large decode ever starts.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > RichTextStream::MaxPictureSide ||
        size.height() > RichTextStream::MaxPictureSide || qint64(size.width()) * size.height() > PixelsLeft)
        damaged(QStringLiteral("a picture is too large or no PNG picture"));
    QImage image = reader.read();
    // The decoded image must be exactly the size the header promised.
    if (image.isNull() || image.size() != size) damaged(QStringLiteral("a picture cannot be read"));
    // The pixel budget is shared by all pictures: a 1000 by 1000 picture uses 1,000,000 of it.
    PixelsLeft -= qint64(size.width()) * size.height();
    return image.convertToFormat(QImage::Format_ARGB32);
}

void loadInto(const QByteArray &Data, QTextDocument *Doc)
{
    Reader r(Data);
    // Six bytes cover the magic and the version, so the reads that follow always have them.
    if (Data.size() < 6 || std::memcmp(Data.constData(), Magic, 4) != 0)
        throw ERichTextStreamError(QStringLiteral("The text is no rich text of this program."));
    // Skips the magic, already compared above.
    r.u32();
    const quint16 version = r.u16();
    if (version != Version)
        throw ERichTextStreamError(QStringLiteral("The rich text has version %1; this program reads version %2.")
                                           .arg(version)
                                           .arg(Version));

    const QString fontText = r.str();
    QFont font = Doc->defaultFont();
    // An empty font string keeps the document's default font.
    if (fontText.size() > MaxFontText || (!fontText.isEmpty() && !font.fromString(fontText)))
        damaged(QStringLiteral("the default font cannot be read"));
    const double indentWidth = r.f64();
    const QTextFormat root = readFormat(r);
    // Only a frame format can become the root frame's format.
    if (!root.isFrameFormat()) damaged(QStringLiteral("the document's format is no frame format"));

    QList<QTextFormat> formats;
    for (quint32 n = r.count(MaxFormats, 5, "formats"); n > 0; --n) formats.append(readFormat(r));
    // The pictures follow the formats that name them.
    QList<QImage> pictures;
    qint64 pixelsLeft = RichTextStream::MaxPicturePixels;
    for (quint32 n = r.count(quint32(RichTextStream::MaxPictures), 4, "pictures"); n > 0; --n)
        pictures.append(readPicture(r.bytes(), pixelsLeft));
    // Checked only once all formats and pictures are read, since pictures follow formats in the
    // stream. An empty name gives -1 and passes.
    for (const QTextFormat &f : formats)
        if (pictureNumber(f.stringProperty(QTextFormat::ImageName)) >= pictures.size())
            damaged(QStringLiteral("a picture is missing"));

    // An index must exist and have the expected type: a paragraph whose block format index points
    // at a character format is damage.
    const auto formatAt = [&](quint32 Index, QTextFormat::FormatType Type) -> const QTextFormat & {
        if (Index >= quint32(formats.size()) || formats.at(qsizetype(Index)).type() != Type)
            damaged(QStringLiteral("a paragraph refers to a format that is not there"));
        return formats.at(qsizetype(Index));
    };
    QList<QTextListFormat> listFormats;
    for (quint32 n = r.count(MaxLists, 4, "lists"); n > 0; --n)
        listFormats.append(formatAt(r.u32(), QTextFormat::ListFormat).toListFormat());

    // Nothing has touched the document until this point, so damage found earlier leaves it as Load
    // cleared it. Paragraphs below are applied as they are read.
    Doc->setDefaultFont(font);
    Doc->setIndentWidth(indentWidth);
    Doc->rootFrame()->setFrameFormat(root.toFrameFormat());
    for (int i = 0; i < pictures.size(); ++i)
        Doc->addResource(QTextDocument::ImageResource, QUrl(PictureScheme + QString::number(i)), pictures.at(i));

    // Lists are created when the first paragraph referring to them is read.
    QList<QTextList *> lists(listFormats.size(), nullptr);
    QTextCursor cursor(Doc);
    // One edit: a cursor moved outside an edit lays its paragraph out, and the
    // document is laid out once when it is whole.
    cursor.beginEditBlock();
    // The guard ends the edit block even when damaged throws inside it.
    const auto endEdit = qScopeGuard([&] { cursor.endEditBlock(); });
    // A MinSize of 16 fits the smallest paragraph: two format indexes, a list index and a fragment
    // count.
    const quint32 blockCount = r.count(MaxBlocks, 16, "paragraphs");
    // A document always holds one paragraph, and the first paragraph is formatted in place, so a
    // count of zero cannot be represented.
    if (blockCount == 0) damaged(QStringLiteral("it has no paragraph"));
    for (quint32 b = 0; b < blockCount; ++b) {
        const QTextBlockFormat blockFormat = formatAt(r.u32(), QTextFormat::BlockFormat).toBlockFormat();
        const QTextCharFormat blockCharFormat = formatAt(r.u32(), QTextFormat::CharFormat).toCharFormat();
        const qint32 list = r.i32();
        if (list < -1 || list >= lists.size())
            damaged(QStringLiteral("a paragraph refers to a list that is not there"));
        // The cleared document already has one paragraph, so the first one's formats are set on
        // it; later paragraphs are inserted.
        if (b == 0) {
            cursor.setBlockFormat(blockFormat);
            cursor.setBlockCharFormat(blockCharFormat);
        } else {
            cursor.insertBlock(blockFormat, blockCharFormat);
        }
        if (list >= 0) {
            // createList turns the current paragraph into the list's first item; later paragraphs
            // join the list already created.
            if (!lists[list])
                lists[list] = cursor.createList(listFormats.at(list));
            else
                lists[list]->add(cursor.block());
        }
        // The only cap on fragments is the bytes left, at least 8 per fragment (a format index and
        // a text length).
        for (quint32 n = r.count(UINT32_MAX, 8, "pieces of text"); n > 0; --n) {
            const QTextCharFormat format = formatAt(r.u32(), QTextFormat::CharFormat).toCharFormat();
            const QString text = r.str();
            // A break inside a fragment would create paragraphs beyond the counted ones.
            for (QChar c : text)
                if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator)
                    damaged(QStringLiteral("a piece of text holds a paragraph break"));
            // Text goes in at the cursor, which stays at the end of the paragraph being built.
            if (!text.isEmpty()) cursor.insertText(text, format);
        }
    }
    // Bytes after the last paragraph count as damage too.
    if (r.remaining() != 0) damaged(QStringLiteral("it goes on after its last paragraph"));
}
} // namespace

namespace RichTextStream {

QByteArray Save(const QTextDocument *Document) { return DocumentWriter(Document).Save(); }

void Load(const QByteArray &Data, QTextDocument *Document)
{
    // Clearing happens before any check, so an empty or rejected stream leaves an empty document.
    Document->clear();
    {
        // A cleared document keeps its frame format; start from a fresh one's.
        const QTextDocument fresh;
        // Resets the root frame format and indent width from a fresh document's.
        Document->rootFrame()->setFrameFormat(fresh.rootFrame()->frameFormat());
        Document->setIndentWidth(fresh.indentWidth());
    }
    if (Data.isEmpty()) return;
    // Streams over MaxStreamSize are refused before any parsing; the message gives the limit in
    // megabytes.
    if (Data.size() > MaxStreamSize)
        throw ERichTextStreamError(
                QStringLiteral("The rich text is larger than %1 MB.").arg(MaxStreamSize / (1024 * 1024)));
    // Loading is no edit to undo.
    const bool undo = Document->isUndoRedoEnabled();
    // With undo off, loading leaves no step on the undo stack.
    Document->setUndoRedoEnabled(false);
    try {
        loadInto(Data, Document);
    } catch (...) {
        // A failed load leaves an empty document rather than part of one. Undo is restored before
        // the exception goes on.
        Document->clear();
        Document->setUndoRedoEnabled(undo);
        throw;
    }
    Document->setUndoRedoEnabled(undo);
}

bool IsRichTextStream(const QByteArray &Data)
{
    // Applies the same header test as loadInto, including the version, but without throwing. The
    // version is read straight from bytes 4 and 5.
    return Data.size() >= 6 && std::memcmp(Data.constData(), Magic, 4) == 0 &&
           qFromBigEndian<quint16>(Data.constData() + 4) == Version;
}
} // namespace RichTextStream
