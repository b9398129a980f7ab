// The layers of a playable file: decrypt, inflate within bounds, cut between markers.
#include "TestSupport.h"
#include "_VeltoraPlayableFile.h"
#include "common/a_b.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

namespace {
const QByteArray kKey = QByteArray(32, '\x11').toBase64(); // a test key, never the player's

QByteArray inflate(const QByteArray &data, bool gzip = false, qint64 max = kMaxInflatedSize)
{
    QBuffer src;
    src.setData(data);
    src.open(QIODevice::ReadOnly);
    QByteArray out;
    QBuffer dst(&out);
    dst.open(QIODevice::WriteOnly);
    ZLibDecompressStream(&src, &dst, gzip, max);
    return out;
}

QString writePlayable(const QByteArray &inflated)
{
    const QString path = TestSupport::NewTempDir() + "/tour.vlplay";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(EncString(TestSupport::Deflate(inflated), kKey, "::"));
    return path;
}
} // namespace

TEST(PlayableFile, InflatesZlibAndGzipAcrossPieceBoundaries)
{
    QByteArray big(3 * 1048576 + 17, Qt::Uninitialized);
    for (int i = 0; i < big.size(); ++i) big[i] = char((i * 31) ^ (i >> 9));
    EXPECT_EQ(inflate(TestSupport::Deflate(big)), big);
    EXPECT_EQ(inflate(TestSupport::Deflate("hello"), false), "hello");
    EXPECT_EQ(inflate(TestSupport::Deflate("hello", 31), true), "hello");
    // Highly compressible data fills many output pieces from one input piece.
    const QByteArray zeros(5 * 1048576, '\0');
    EXPECT_EQ(inflate(TestSupport::Deflate(zeros)), zeros);
}

TEST(PlayableFile, BadOrHugeStreamsAreErrors)
{
    const QByteArray good = TestSupport::Deflate(QByteArray(4096, 'a'));
    EXPECT_THROW(inflate(good.left(good.size() / 2)), EPlayableFileError); // truncated
    EXPECT_THROW(inflate("not compressed at all"), EPlayableFileError);
    EXPECT_THROW(inflate(QByteArray()), EPlayableFileError);
    EXPECT_THROW(inflate(good, false, 1000), EPlayableFileError); // beyond the cap
}

TEST(PlayableFile, MarkersCutOutTheProjectText)
{
    struct Case
    {
        QByteArray data;
        std::optional<QByteArray> text;
    };
    const Case cases[] = {
            {"-!-PROJECT-!-", QByteArray("PROJECT")},
            {"head-!-PROJECT-!-tail-!-more", QByteArray("PROJECT")},
            {"-!--!-", QByteArray("")},
            {"no markers", std::nullopt},
            {"only-!-one", std::nullopt},
    };
    for (const Case &c : cases) EXPECT_EQ(ExtractPlayerFormatText(c.data), c.text) << c.data.constData();
}

// A published project of 10,000 tooltips is a text of about 490 MB: texts beyond
// 256 MiB decode whole, and the cap that stops a bomb is the player format's own.
TEST(PlayableFile, TextsBeyond256MiBDecode)
{
    const qint64 size = 256LL * 1024 * 1024 + 4096;
    const QByteArray line = "  Header = 'A tooltip of a long tour'\r\n";
    const QByteArray file = EncString(TestSupport::DeflateRepeated("head-!-", line, size, "-!-tail"), kKey, "::");
    std::optional<QByteArray> text = ExtractPlayerFormatText(DecodePlayableData(file, kKey));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), size);
    EXPECT_TRUE(text->startsWith(line));
    EXPECT_TRUE(text->endsWith(line.left(size % line.size())));
    text.reset();

    try {
        DecodePlayableData(file, kKey, size);
        ADD_FAILURE() << "inflated beyond the cap";
    } catch (const EPlayableFileError &e) {
        EXPECT_TRUE(e.Message().contains("beyond the allowed size")) << e.Message().toStdString();
    }
}

TEST(PlayableFile, ReadsDecryptsAndInflatesAFile)
{
    const QByteArray inflated = "prefix-!-object Project: TVeltoraDesignProject\r\nend-!-suffix";
    EXPECT_EQ(PlayFileToData(writePlayable(inflated), kKey), inflated);
    EXPECT_THROW(PlayFileToData(TestSupport::NewTempDir() + "/missing.vlplay", kKey), EFileError);

    // Correctly encrypted but not compressed: fails in the inflation step.
    const QString path = TestSupport::NewTempDir() + "/plain.vlplay";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(EncString("just text", kKey, "::"));
    f.close();
    EXPECT_THROW(PlayFileToData(path, kKey), EPlayableFileError);
    // The wrong key gives bytes that do not inflate (or a bad length).
    EXPECT_THROW(PlayFileToData(writePlayable(inflated), QByteArray(32, '\x22').toBase64()), Exception);
}
