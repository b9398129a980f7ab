#include "common/a_b.h"

#include <QtEndian>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <string_view>

namespace {
constexpr int kBlock = 16;

QByteArray decodeBase64Strict(const QByteArray &text, const char *what)
{
    const auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!result) throw ECipherError(QStringLiteral("Invalid Base64 text in the %1.").arg(QLatin1String(what)));
    return result.decoded;
}

const EVP_CIPHER *cipherForKey(const QByteArray &key)
{
    switch (key.size()) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: throw ECipherError(QStringLiteral("Invalid key length (%1 bytes).").arg(key.size()));
    }
}

// Runs AES-CBC over whole blocks; padding is handled by the callers.
QByteArray aesCbc(bool encrypt, const QByteArray &key, const QByteArray &iv, const QByteArray &input)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx) throw ECipherError(QStringLiteral("The cipher could not be initialized."));
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *v = reinterpret_cast<const unsigned char *>(iv.constData());
    if (EVP_CipherInit_ex(ctx.get(), cipherForKey(key), nullptr, k, v, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        throw ECipherError(QStringLiteral("The cipher could not be initialized."));
    QByteArray out(input.size() + kBlock, Qt::Uninitialized);
    int n = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &n,
                         reinterpret_cast<const unsigned char *>(input.constData()), int(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + n, &tail) != 1)
        throw ECipherError(QStringLiteral("The data could not be %1.").arg(encrypt ? "encrypted" : "decrypted"));
    out.truncate(n + tail);
    return out;
}

QByteArray fullIV(const QByteArray &iv)
{
    QByteArray v = iv.left(kBlock);
    while (v.size() < kBlock) v.append(char(0xFF));
    return v;
}
} // namespace

QByteArray EncString(const QByteArray &Data, const QByteArray &Base64Key, const QByteArray &Sep, const QByteArray &IV)
{
    const QByteArray key = decodeBase64Strict(Base64Key, "key");
    QByteArray iv = IV;
    if (iv.isEmpty()) {
        iv.resize(kBlock);
        if (RAND_bytes(reinterpret_cast<unsigned char *>(iv.data()), kBlock) != 1)
            throw ECipherError(QStringLiteral("No random initialization vector is available."));
    }
    iv = fullIV(iv);
    // PKCS#7: 1 to 16 bytes of the pad length (a whole block when already aligned).
    const int pad = kBlock - int(Data.size() % kBlock);
    QByteArray padded = Data;
    padded.append(QByteArray(pad, char(pad)));
    const QByteArray cipher = aesCbc(true, key, iv, padded);
    return cipher.toBase64() + Sep + iv.toBase64() + Sep + QByteArray::number(qint64(Data.size()));
}

namespace {
// Base64 digit values; kNotBase64 marks every other byte.
constexpr quint32 kNotBase64 = 0x01000000;
// Per position in a group of four digits, each digit's bits placed where they land in
// the group's three bytes (read as a little-endian word): a group decodes with four
// lookups and ORs, and any byte outside the alphabet sets kNotBase64.
struct TBase64Tables
{
    quint32 Digit[4][256];
    constexpr TBase64Tables() : Digit()
    {
        for (int c = 0; c < 256; ++c) {
            int v = -1;
            if (c >= 'A' && c <= 'Z')
                v = c - 'A';
            else if (c >= 'a' && c <= 'z')
                v = c - 'a' + 26;
            else if (c >= '0' && c <= '9')
                v = c - '0' + 52;
            else if (c == '+')
                v = 62;
            else if (c == '/')
                v = 63;
            if (v < 0) {
                for (auto &position : Digit) position[c] = kNotBase64;
                continue;
            }
            const auto u = quint32(v);
            Digit[0][c] = u << 2;
            Digit[1][c] = (u >> 4) | ((u & 0x0F) << 12);
            Digit[2][c] = ((u >> 2) << 8) | ((u & 0x03) << 22);
            Digit[3][c] = u << 16;
        }
    }
};
constexpr TBase64Tables kBase64;

bool isBase64Digit(char c) { return !(kBase64.Digit[0][uchar(c)] & kNotBase64); }

// A ciphertext field as QByteArray::fromBase64Encoding reads it when aborting on
// errors: digits, then up to two "=" that end a text of a length divisible by 4.
// The digits themselves are checked while they are decoded.
struct TBase64Field
{
    const char *Digits = nullptr;
    qsizetype DigitCount = 0;
    bool PaddingValid = true;
    qsizetype DecodedSize() const { return DigitCount / 4 * 3 + qMax<qsizetype>(DigitCount % 4 - 1, 0); }
};

TBase64Field base64Field(const char *Text, qsizetype Size)
{
    TBase64Field f;
    f.Digits = Text;
    qsizetype pad = 0;
    while (pad < 2 && pad < Size && Text[Size - 1 - pad] == '=') ++pad;
    f.DigitCount = Size - pad;
    f.PaddingValid = pad == 0 || Size % 4 == 0;
    return f;
}

// Decodes Groups groups of four digits into three bytes each; false when a byte is
// not a digit. Writes one byte beyond the decoded ones.
bool decodeBase64Groups(const char *In, qsizetype Groups, char *Out)
{
    const auto *in = reinterpret_cast<const uchar *>(In);
    quint32 bad = 0;
    for (qsizetype g = 0; g < Groups; ++g, in += 4, Out += 3) {
        const quint32 word =
                kBase64.Digit[0][in[0]] | kBase64.Digit[1][in[1]] | kBase64.Digit[2][in[2]] | kBase64.Digit[3][in[3]];
        bad |= word;
        qToLittleEndian(word, Out);
    }
    return !(bad & kNotBase64);
}

// The last one to three digits: the bytes their whole bits make.
bool decodeBase64Tail(const char *In, qsizetype Digits, char *Out)
{
    char group[4] = {'A', 'A', 'A', 'A'};
    for (qsizetype i = 0; i < Digits; ++i) group[i] = In[i];
    char bytes[4];
    if (!decodeBase64Groups(group, 1, bytes)) return false;
    for (qsizetype i = 0; i + 1 < Digits; ++i) Out[i] = bytes[i];
    return true;
}

bool allBase64Digits(const TBase64Field &f)
{
    for (qsizetype i = 0; i < f.DigitCount; ++i)
        if (!isBase64Digit(f.Digits[i])) return false;
    return true;
}

[[noreturn]] void invalidBase64(const char *what)
{
    throw ECipherError(QStringLiteral("Invalid Base64 text in the %1.").arg(QLatin1String(what)));
}

// Groups decoded and decrypted at a time: 96 KiB, whole cipher blocks that stay in cache.
constexpr qsizetype kPieceGroups = 32768;
} // namespace

void DecStringPieces(const QByteArray &Data, const QByteArray &Base64Key, const QByteArray &Sep,
                     const TPlainPieceSink &Sink, qint64 *PlainSize)
{
    if (PlainSize) *PlainSize = 0;
    if (Data.isEmpty()) return;
    if (Sep.isEmpty()) throw ECipherError(QStringLiteral("The encrypted text has no field separator."));
    // A memchr-driven search: the ciphertext before the first separator is most of the file.
    const std::string_view text(Data.constData(), size_t(Data.size())), sep(Sep.constData(), size_t(Sep.size()));
    const size_t firstAt = text.find(sep);
    const size_t secondAt = firstAt == text.npos ? text.npos : text.find(sep, firstAt + sep.size());
    if (secondAt == text.npos) throw ECipherError(QStringLiteral("The encrypted text is not made of three fields."));
    const auto first = qsizetype(firstAt), second = qsizetype(secondAt);
    const QByteArray ivText = Data.mid(first + Sep.size(), second - first - Sep.size());
    const QByteArray lengthText = Data.mid(second + Sep.size()).trimmed();

    bool ok = false;
    const qint64 length = lengthText.toLongLong(&ok, 10);
    if (!ok || length < 0)
        throw ECipherError(
                QStringLiteral("The length field \"%1\" is not valid.").arg(QString::fromLatin1(lengthText.left(32))));
    const QByteArray key = decodeBase64Strict(Base64Key, "key");
    const TBase64Field cipher = base64Field(Data.constData(), first);
    if (!cipher.PaddingValid) invalidBase64("ciphertext");
    // The checks below come after the ciphertext's own: a text that fails both reports
    // its Base64 first, as when the ciphertext is decoded whole before them.
    const auto fail = [&](const QString &message) {
        if (!allBase64Digits(cipher)) invalidBase64("ciphertext");
        throw ECipherError(message);
    };
    QByteArray iv;
    try {
        iv = decodeBase64Strict(ivText, "initialization vector");
    } catch (const ECipherError &e) {
        fail(e.Message());
    }
    const qsizetype cipherSize = cipher.DecodedSize();
    if (cipherSize == 0 || cipherSize % kBlock != 0)
        fail(QStringLiteral("The ciphertext is not a whole number of blocks."));
    if (iv.size() != kBlock) fail(QStringLiteral("The initialization vector is not 16 bytes long."));
    const EVP_CIPHER *evp = nullptr;
    try {
        evp = cipherForKey(key);
    } catch (const ECipherError &e) {
        fail(e.Message());
    }
    if (length > cipherSize) fail(QStringLiteral("The length field is larger than the decrypted data."));

    if (PlainSize) *PlainSize = length;

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), evp, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                           reinterpret_cast<const unsigned char *>(iv.constData())) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        throw ECipherError(QStringLiteral("The cipher could not be initialized."));

    const qsizetype groups = cipher.DigitCount / 4, tailDigits = cipher.DigitCount % 4;
    std::unique_ptr<char[]> piece(new char[size_t(qMin(groups, kPieceGroups) * 3 + 4)]);
    qint64 toDeliver = length;
    bool taking = true;
    // At least one block was checked above: there is at least one group.
    for (qsizetype g = 0; g < groups; g += kPieceGroups) {
        const qsizetype n = qMin(kPieceGroups, groups - g);
        bool digits = decodeBase64Groups(cipher.Digits + g * 4, n, piece.get());
        qsizetype size = n * 3;
        const bool last = g + n == groups;
        if (last && tailDigits > 0) {
            digits = decodeBase64Tail(cipher.Digits + groups * 4, tailDigits, piece.get() + size) && digits;
            size += qMax<qsizetype>(tailDigits - 1, 0);
        }
        if (!digits) invalidBase64("ciphertext");
        if (taking && toDeliver > 0) {
            // Whole blocks: the ciphertext's size is a multiple of the block, and so is
            // every piece before the last. After the wanted bytes the rest is only checked.
            auto *bytes = reinterpret_cast<unsigned char *>(piece.get());
            int out = 0;
            if (EVP_DecryptUpdate(ctx.get(), bytes, &out, bytes, int(size)) != 1 || out != int(size))
                throw ECipherError(QStringLiteral("The data could not be decrypted."));
            const qsizetype give = qsizetype(qMin<qint64>(toDeliver, size));
            toDeliver -= give;
            taking = Sink(piece.get(), give);
        }
    }
}

QByteArray DecString(const QByteArray &Data, const QByteArray &Base64Key, const QByteArray &Sep)
{
    QByteArray plain;
    qint64 size = 0;
    DecStringPieces(
            Data, Base64Key, Sep,
            [&](const char *p, qsizetype n) {
                if (plain.isEmpty()) plain.reserve(qsizetype(size));
                plain.append(p, n);
                return true;
            },
            &size);
    return plain;
}
