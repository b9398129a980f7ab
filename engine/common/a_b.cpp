#include "common/a_b.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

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

QByteArray DecString(const QByteArray &Data, const QByteArray &Base64Key, const QByteArray &Sep)
{
    if (Data.isEmpty()) return {};
    if (Sep.isEmpty()) throw ECipherError(QStringLiteral("The encrypted text has no field separator."));
    const qsizetype first = Data.indexOf(Sep);
    const qsizetype second = first < 0 ? -1 : Data.indexOf(Sep, first + Sep.size());
    if (second < 0) throw ECipherError(QStringLiteral("The encrypted text is not made of three fields."));
    const QByteArray cipherText = Data.left(first);
    const QByteArray ivText = Data.mid(first + Sep.size(), second - first - Sep.size());
    const QByteArray lengthText = Data.mid(second + Sep.size()).trimmed();

    bool ok = false;
    const qint64 length = lengthText.toLongLong(&ok, 10);
    if (!ok || length < 0) throw ECipherError(QStringLiteral("The length field \"%1\" is not valid.").arg(QString::fromLatin1(lengthText.left(32))));
    const QByteArray key = decodeBase64Strict(Base64Key, "key");
    const QByteArray cipher = decodeBase64Strict(cipherText, "ciphertext");
    const QByteArray iv = decodeBase64Strict(ivText, "initialization vector");
    if (cipher.isEmpty() || cipher.size() % kBlock != 0)
        throw ECipherError(QStringLiteral("The ciphertext is not a whole number of blocks."));
    if (iv.size() != kBlock) throw ECipherError(QStringLiteral("The initialization vector is not 16 bytes long."));
    const QByteArray plain = aesCbc(false, key, iv, cipher);
    if (length > plain.size())
        throw ECipherError(QStringLiteral("The length field is larger than the decrypted data."));
    return plain.left(length);
}
