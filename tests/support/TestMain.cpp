// Every test process gets its own HOME (settings and storage folders never touch
// the user's) and a QApplication before GoogleTest runs.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <zlib.h>

#include <csignal>
#include <sys/resource.h>

namespace {
// Points at the HOME folder main creates; NewTempDir relies on main having set it before any test
// runs.
QTemporaryDir *g_home = nullptr;
}

// Empty when the variable is not set.
QString TestSupport::SourceDir() { return qEnvironmentVariable("VELTORA_TEST_SOURCE_DIR"); }

QString TestSupport::NewTempDir()
{
    // A fresh UUID per call keeps folders apart; they lie inside HOME and go when main's temporary
    // folder is removed.
    const QString path = g_home->path() + "/tmp-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(path);
    return path;
}

QStringList TestSupport::ShippedProjects()
{
    QStringList files;
    // The resources folder comes before Examples, and each folder's files are sorted by name,
    // giving the intro tours first.
    for (const char *folder : {"/../resources", "/../resources/Examples"}) {
        const QDir dir(SourceDir() + QString::fromLatin1(folder));
        for (const QString &name : dir.entryList({"*.vlproj"}, QDir::Files, QDir::Name)) files << dir.filePath(name);
    }
    return files;
}

bool TestSupport::RunXdotool(const QStringList &Args, int TimeoutMs)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), Args);
    // False on a timeout, a crash or a nonzero exit; a program that cannot start also makes
    // waitForFinished return false.
    return p.waitForFinished(TimeoutMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void TestSupport::WithFileSizeLimit(long long Bytes, const std::function<void()> &Do)
{
    rlimit saved{};
    // An ASSERT in a void function returns from it on failure, so Do does not run.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write past the limit then fails with EFBIG instead of ending the process.
    const auto previousSignal = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit changes and the hard limit stays, so the old limit can be put back
    // without privileges.
    limited.rlim_cur = rlim_t(Bytes);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // Its destructor puts back the limit and the SIGXFSZ handler even when Do throws.
    struct Restore
    {
        rlimit Limit;
        void (*Signal)(int);
        ~Restore()
        {
            ::setrlimit(RLIMIT_FSIZE, &Limit);
            ::signal(SIGXFSZ, Signal);
        }
    } restore{saved, previousSignal};
    Do();
}

QByteArray TestSupport::Deflate(const QByteArray &Data, int WindowBits)
{
    z_stream z{};
    // Level 9 with memory level 8; WindowBits picks the zlib wrapper (15) or gzip (31).
    deflateInit2(&z, 9, Z_DEFLATED, WindowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the largest output one Z_FINISH call can make, so the single deflate below
    // ends the stream within this buffer.
    QByteArray out(int(deflateBound(&z, uLong(Data.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data.constData()));
    z.avail_in = uInt(Data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // avail_out counts the bytes deflate left unused, so the rest is the compressed data.
    out.truncate(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

QByteArray TestSupport::DeflateRepeated(const QByteArray &Head, const QByteArray &Piece, qint64 Size,
                                        const QByteArray &Tail)
{
    z_stream z{};
    deflateInit(&z, Z_BEST_SPEED);
    QByteArray out;
    // Compresses one buffer while growing out so at least 64 KiB are free before each call. It
    // loops while input remains or the output filled up, since a full output can mean more is
    // pending.
    const auto feed = [&](const QByteArray &Data, int Flush) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data.constData()));
        z.avail_in = uInt(Data.size());
        do {
            if (out.size() - qsizetype(z.total_out) < 65536)
                out.resize(out.size() + qMax<qsizetype>(out.size(), 1 << 20));
            z.next_out = reinterpret_cast<Bytef *>(out.data() + z.total_out);
            z.avail_out = uInt(out.size() - qsizetype(z.total_out));
            deflate(&z, Flush);
        } while (z.avail_in > 0 || z.avail_out == 0);
    };
    feed(Head, Z_NO_FLUSH);
    QByteArray block;
    while (block.size() < (1 << 20)) block += Piece;
    for (qint64 left = Size; left > 0; left -= block.size())
        feed(left >= block.size() ? block : block.left(left), Z_NO_FLUSH);
    feed(Tail, Z_FINISH);
    // total_out is what deflate wrote; the rest is unused growth.
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

int main(int argc, char **argv)
{
    // Lives until RUN_ALL_TESTS returns, so every test's folders stay valid, and is removed when
    // main ends.
    QTemporaryDir home;
    g_home = &home;
    // Set before QApplication so Qt's standard paths and settings see the private folders from the
    // start.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
