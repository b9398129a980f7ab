// Decrypting and inflating playable files of 1 MiB and 50 MiB, reported as a ratio to
// a bare OpenSSL AES-256-CBC decrypt plus zlib inflate of the same bytes in the same run.
#include "_VeltoraPlayableFile.h"
#include "common/a_b.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <openssl/evp.h>
#include <zlib.h>

namespace {
const QByteArray kKey = QByteArray(32, '\x42').toBase64();

QByteArray compressed(qint64 size)
{
    QByteArray plain(size, Qt::Uninitialized);
    quint32 x = 12345;
    for (qint64 i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        plain[i] = char('a' + (x >> 24) % 16); // text-like, compresses about 2:1
    }
    uLongf n = compressBound(uLong(size));
    QByteArray out(int(n), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &n, reinterpret_cast<const Bytef *>(plain.constData()),
              uLong(size), 6);
    out.truncate(int(n));
    return out;
}

// The baseline: what any reader must do at least.
QByteArray bareDecryptInflate(const QByteArray &cipher, const QByteArray &iv, qint64 plainSize, qint64 inflatedSize)
{
    const QByteArray key = QByteArray::fromBase64(kKey);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                       reinterpret_cast<const unsigned char *>(iv.constData()));
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    QByteArray plain(cipher.size() + 16, Qt::Uninitialized);
    int n = 0, tail = 0;
    EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char *>(plain.data()), &n,
                      reinterpret_cast<const unsigned char *>(cipher.constData()), int(cipher.size()));
    EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(plain.data()) + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    QByteArray out(inflatedSize, Qt::Uninitialized);
    uLongf outSize = uLongf(inflatedSize);
    uncompress(reinterpret_cast<Bytef *>(out.data()), &outSize, reinterpret_cast<const Bytef *>(plain.constData()),
               uLong(plainSize));
    return out;
}

void BM_PlayableFile(benchmark::State &state)
{
    const qint64 inflatedSize = state.range(0) * 1024 * 1024;
    const QByteArray zdata = compressed(inflatedSize);
    const QByteArray file = EncString(zdata, kKey, "::");
    const QList<QByteArray> fields = file.split(':');
    const QByteArray cipher = QByteArray::fromBase64(fields[0]), iv = QByteArray::fromBase64(fields[2]);
    qint64 ours = 0, bare = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(bareDecryptInflate(cipher, iv, zdata.size(), inflatedSize));
        bare += t.nsecsElapsed();
        t.restart();
        benchmark::DoNotOptimize(DecodePlayableData(file, kKey));
        ours += t.nsecsElapsed();
    }
    state.counters["ratio_vs_bare_decrypt_inflate"] = double(ours) / double(qMax<qint64>(bare, 1));
}
} // namespace

BENCHMARK(BM_PlayableFile)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);
