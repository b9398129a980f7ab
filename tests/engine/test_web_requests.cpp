// Publishing helpers that need no network: compression, the shape of a playable
// reply, the version service's reply, and where the services are.
#include "common/_VeltoraWebRequests.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <zlib.h>

namespace {
// The source buffer is positioned at startAt, so only the bytes from there on are compressed; the
// output is collected in a second buffer.
QByteArray compress(const QByteArray &data, int level, bool gzip, qint64 startAt = 0)
{
    QBuffer source;
    source.setData(data);
    source.open(QIODevice::ReadOnly);
    source.seek(startAt);
    QByteArray out;
    QBuffer dest(&out);
    dest.open(QIODevice::WriteOnly);
    ZLibCompressStream(&source, &dest, level, gzip);
    return out;
}

// windowBits 15 expects a zlib header and 31 (15 plus 16) a gzip header. Output is capped at 1
// MiB, and anything short of Z_STREAM_END, whether a truncated or an oversized stream, returns a
// marker text so that comparisons fail visibly.
QByteArray inflateAll(const QByteArray &packed, int windowBits)
{
    z_stream z{};
    inflateInit2(&z, windowBits);
    QByteArray out(1 << 20, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    z.avail_in = uInt(packed.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    // Room still left in avail_out was never written, so it is cut off.
    out.truncate(out.size() - z.avail_out);
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray("<not a complete stream>");
}
} // namespace

TEST(ZLibCompressStream, CompressesFromThePositionWithEitherWrapper)
{
    const QByteArray text = QByteArray("object TVeltoraDesignProject\r\n").repeated(200);
    EXPECT_EQ(inflateAll(compress(text, 9, false), 15), text);
    const QByteArray gz = compress(text, 6, true);
    // A gzip wrapper is recognised by its two fixed leading bytes. Level -1 is zlib's default; 10
    // and -2 lie outside zlib's -1..9 range and must throw.
    EXPECT_TRUE(gz.startsWith("\x1f\x8b"));
    EXPECT_EQ(inflateAll(gz, 31), text);
    EXPECT_EQ(inflateAll(compress(text, -1, false, 7), 15), text.mid(7));

    // An empty source is a valid empty stream, not nothing.
    const QByteArray empty = compress(QByteArray(), 9, false);
    // Even empty input yields the wrapper's header and trailer bytes.
    EXPECT_FALSE(empty.isEmpty());
    EXPECT_EQ(inflateAll(empty, 15), QByteArray());

    EXPECT_THROW(compress(text, 10, false), ECompressionError);
    EXPECT_THROW(compress(text, -2, false), ECompressionError);
}

TEST(ZLibCompressStream, ADestinationThatTakesLessIsAnError)
{
    QBuffer source;
    source.setData("some text");
    source.open(QIODevice::ReadOnly);
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // A read-only destination takes no bytes, so the short write must be reported as a compression
    // error rather than ignored.
    EXPECT_THROW(ZLibCompressStream(&source, &readOnly, 9, false), ECompressionError);
}

TEST(PlayableReply, OnlyBase64TwiceAndALengthPass)
{
    const struct
    {
        const char *reply;
        bool playable;
    } cases[] = {
            {"AAAAAAAAAAAAAAAAAAAAAA==::AAAAAAAAAAAAAAAAAAAAAA==::0", true},
            {"q83vEjRWeJq83vEjRWeJqw==::AAECAwQFBgcICQoLDA0ODw==::12345", true},
            {"", false},
            {"ERROR: no", false},
            {"<html>500</html>", false},
            {"AAAA::AAAA", false},
            {"AAAA::AAAA::", false},
            {"AAAA::AAAA::12a", false},
            {"AAAA::AAAA::-1", false},
            {"AAAA::AAAA::1::2", false},
            {"AAA::AAAA::1", false},
            {"A!AA::AAAA::1", false},
            {"::AAAA::1", false},
            {"AAAA:AAAA::1", false},
            {"AAAA::AAAA::1\n", false},
            {"AAAA::AAAA::1234567890123456789", false},
    };
    // A playable reply is exactly two base64 fields and a non-negative decimal length, joined by
    // "::". The failing cases cover missing, empty, signed, non-numeric or oversized lengths, an
    // extra field, base64 of the wrong length or with a bad character, an empty first field, a
    // single colon and a trailing newline.
    for (const auto &c : cases) EXPECT_EQ(IsPlayableFileReply(c.reply), c.playable) << c.reply;
}

TEST(VersionInfo, VersionAndDateFromTheReplyLines)
{
    // The version comes from the CurrentVersion line and the date from the Day, Month and Year
    // lines; lines may end in CRLF, LF or a lone CR, as the second date case shows.
    const QString full =
            "CurrentVersion=1.2.3.4\r\nCurrentVersionDay=5\r\nCurrentVersionMonth=3\r\nCurrentVersionYear=2024\r\n";
    EXPECT_EQ(GetVersionStrFromWebInfo(full), "1.2.3.4");
    EXPECT_EQ(GetVersionDateFromWebInfo(full), QDate(2024, 3, 5));
    EXPECT_EQ(GetVersionStrFromWebInfo("currentversion=2.0\nOther=1"), "2.0"); // names without letter case
    // Without date lines, or with non-numeric ones, the date is 1 January 2021.
    EXPECT_EQ(GetVersionDateFromWebInfo("CurrentVersion=1.2"), QDate(2021, 1, 1));
    EXPECT_EQ(GetVersionDateFromWebInfo("CurrentVersionDay=x\rCurrentVersionMonth=\rCurrentVersionYear=soon"),
              QDate(2021, 1, 1));

    // Malformed values are no information.
    for (const char *info : {"", "Version=1.2", "CurrentVersion=", "CurrentVersion=1.x", "CurrentVersion=$10",
                             "CurrentVersion=1..2", "CurrentVersion=<html>", "CurrentVersion=-1.0"})
        EXPECT_EQ(GetVersionStrFromWebInfo(info), "") << info;
    // Date lines that are present and numeric but impossible (31 February, month 13, year 0 or
    // 99999, a negative day) give an invalid date instead of the fallback.
    for (const char *info : {"CurrentVersionDay=31\nCurrentVersionMonth=2", "CurrentVersionMonth=13",
                             "CurrentVersionYear=0", "CurrentVersionYear=99999", "CurrentVersionDay=-3"})
        EXPECT_FALSE(GetVersionDateFromWebInfo(info).isValid()) << info;
}

TEST(VersionInfo, ANewerVersionNeedsAWellFormedReply)
{
    const struct
    {
        const char *info;
        const char *own;
        bool newer;
    } cases[] = {
            {"CurrentVersion=1.10", "1.9", true},
            {"CurrentVersion=1.2.0.0", "1.2", false},
            {"CurrentVersion=1.1", "1.2", false},
            {"CurrentVersion=2\nCurrentVersionDay=5\nCurrentVersionMonth=6\nCurrentVersionYear=2025", "1.99.99.99",
             true},
            {"CurrentVersion=2\nCurrentVersionDay=31\nCurrentVersionMonth=2", "1.0", false},
            {"CurrentVersion=two", "1.0", false},
            {"<html><body>Not found</body></html>", "1.0", false},
            {"CurrentVersion=2", "not a version", false},
    };
    for (const auto &c : cases) EXPECT_EQ(WebInfoHasNewerVersion(c.info, c.own), c.newer) << c.info << " / " << c.own;
}

TEST(ServiceSettings, AddressAndTimeoutComeFromTheEnvironmentThenTheSettings)
{
    // The environment is cleared first so that values set outside the test cannot leak in.
    qunsetenv("VELTORA_SERVICE_URL");
    qunsetenv("VELTORA_WEB_TIMEOUT_MS");
    SetConfiguredWebSettings({});
    EXPECT_EQ(GetServiceBaseAddress(), "http://127.0.0.1:47180/"); // our own service, never an outside host
    EXPECT_EQ(GetWebRequestTimeout(), 60000);

    // The second field gives the base address and the third the timeout in milliseconds; service
    // paths are joined after a "/" even though this base lacks a trailing one.
    SetConfiguredWebSettings({{}, "http://127.0.0.1:8080/veltora", 5000});
    EXPECT_EQ(GetCompileServiceAddress(), "http://127.0.0.1:8080/veltora/api/compile_script1_1.php");
    EXPECT_EQ(GetVersionServiceAddress(), "http://127.0.0.1:8080/veltora/api/current_version.php");
    EXPECT_EQ(GetWebRequestTimeout(), 5000);

    // Environment values take precedence over the configured settings.
    qputenv("VELTORA_SERVICE_URL", "https://example.org/");
    qputenv("VELTORA_WEB_TIMEOUT_MS", "250");
    EXPECT_EQ(GetServiceBaseAddress(), "https://example.org/");
    EXPECT_EQ(GetWebRequestTimeout(), 250);

    // What is not an http address or a positive number is passed over.
    qputenv("VELTORA_SERVICE_URL", "file:///etc/");
    qputenv("VELTORA_WEB_TIMEOUT_MS", "-1");
    // Rejected environment values fall back to the configured settings, not to the built-in
    // defaults, and the base address gains its trailing "/".
    EXPECT_EQ(GetServiceBaseAddress(), "http://127.0.0.1:8080/veltora/");
    EXPECT_EQ(GetWebRequestTimeout(), 5000);
    // The environment and settings are reset so that later tests see the defaults.
    qunsetenv("VELTORA_SERVICE_URL");
    qunsetenv("VELTORA_WEB_TIMEOUT_MS");
    SetConfiguredWebSettings({});
}

TEST(WebRequests, AddressesThatAreNotHttpAreRefusedBeforeAnyRequest)
{
    // Empty text, other schemes, an http address without a host, and plain text are each refused
    // by both the GET and the POST helper with EHTTPRequestError.
    for (const char *url : {"", "ftp://example.org/x", "file:///etc/passwd", "http:///nohost", "not a url"}) {
        EXPECT_THROW(GetURLContent(url), EHTTPRequestError) << url;
        EXPECT_THROW(PostURLContent(url, {"a=b"}), EHTTPRequestError) << url;
    }
}
