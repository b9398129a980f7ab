// Decrypting and inflating playable files of real player-format text of 1 MiB and
// 50 MiB (500 MiB with VELTORA_BENCH_LARGE=1), reported as a ratio to a bare Base64 decode, OpenSSL AES-256-CBC decrypt and
// zlib inflate of the same bytes in the same run, interleaved,
// and the peak of resident memory while a file is read from disk, as a multiple of the
// inflated size.
#include "BenchMemory.h"
#include "BenchProjects.h"
#include "_VeltoraPlayableFile.h"
#include "common/a_b.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <openssl/evp.h>
#include <zlib.h>

namespace {
const QByteArray kKey = QByteArray(32, '\x42').toBase64();

// Real player-format text between the markers, as the compile service wraps it: a
// project of every kind in turn, its text repeated to the size asked for (farther
// apart than the compressor's window, so it compresses as the text itself, ~10:1).
QByteArray compressed(qint64 size)
{
    TVeltoraDesignProject project;
    FillBenchProject(project, 100);
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    project.WriteToPlayerFormatStream(&text);
    QByteArray plain = "-!-" + text.data() + "-!-";
    while (plain.size() < size) plain += plain.left(size - plain.size());
    plain.truncate(size);
    uLongf n = compressBound(uLong(size));
    QByteArray out(qsizetype(n), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &n, reinterpret_cast<const Bytef *>(plain.constData()),
              uLong(size), 6);
    out.truncate(qsizetype(n));
    return out;
}

// The baseline: what any reader must do at least.
QByteArray bareDecryptInflate(const QByteArray &cipherBase64, const QByteArray &iv, qint64 plainSize,
                              qint64 inflatedSize)
{
    const QByteArray cipher = QByteArray::fromBase64(cipherBase64);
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
    const QByteArray &cipher = fields[0];
    const QByteArray iv = QByteArray::fromBase64(fields[2]);

    // Memory first, while the allocator holds no pages freed by the timed runs.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tour.vlplay"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size()) return state.SkipWithError("no temp file");
    }
    const qint64 peak = peakResidentGrowth([&] {
        if (PlayFileToData(path, kKey).size() != inflatedSize) state.SkipWithError("wrong inflated size");
    });
    state.counters["peak_memory_vs_inflated"] = double(peak) / double(inflatedSize);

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
    state.counters["compression"] = double(inflatedSize) / double(zdata.size());
}

// With VELTORA_BENCH_LARGE=1 also 500 MiB: a published project of 10,000 tooltips
// (about 490 MB of text), beyond what the player once took.
void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1)->Arg(50);
    if (qEnvironmentVariableIntValue("VELTORA_BENCH_LARGE")) b->Arg(500);
}
} // namespace

BENCHMARK(BM_PlayableFile)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
