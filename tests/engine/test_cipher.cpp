// The text cipher: round trips at the block edges, fresh vectors, agreement with the
// openssl command line both ways, and clean failures on corrupt input.
#include "TestSupport.h"
#include "common/a_b.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {
// Base64 of 32 bytes, the key form the cipher functions take. Its hex form is handed to openssl
// below as an AES-256 key.
const QByteArray kKey = QByteArray(32, '\x5A').toBase64(); // a test key, never the player's

// Feeds input to openssl on standard input and returns its standard output. ok is set only when
// the process ends normally, with exit code 0, within 20 seconds, so an openssl that is missing or
// fails reads as not ok rather than as empty output.
QByteArray runOpenSsl(const QStringList &args, const QByteArray &input, bool *ok)
{
    QProcess p;
    p.start("openssl", args);
    p.write(input);
    // Closing the write channel gives openssl the end of its input. Without it openssl waits for
    // more, and the 20-second wait times out.
    p.closeWriteChannel();
    *ok = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput();
}
} // namespace

TEST(Cipher, RoundTripsAtBlockEdges)
{
    struct Case
    {
        int length;
        int cipherBytes;
    };
    // Each pair is a plaintext length and the expected ciphertext size. Padding fills whole
    // 16-byte blocks and always adds at least one byte, so 15 bytes take one block, 16 and 17 take
    // two, and 1 MiB takes one block more than its own size.
    const Case cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {1 << 20, (1 << 20) + 16}};
    for (const Case &c : cases) {
        QByteArray data(c.length, Qt::Uninitialized);
        for (int i = 0; i < c.length; ++i) data[i] = char(i * 7 + 3);
        const QByteArray text = EncString(data, kKey, "::");
        const QList<QByteArray> fields = text.split(':');
        ASSERT_EQ(fields.size(), 5); // "a::b::n" splits into a, "", b, "", n
        EXPECT_EQ(QByteArray::fromBase64(fields[0]).size(), c.cipherBytes) << c.length;
        // The last field is the plaintext length in decimal, for example 17 for the 17-byte case.
        EXPECT_EQ(fields[4], QByteArray::number(c.length));
        EXPECT_EQ(DecString(text, kKey, "::"), data) << c.length;
    }
    // An empty text decrypts to an empty array instead of being refused.
    EXPECT_EQ(DecString(QByteArray(), kKey, "::"), QByteArray());
}

TEST(Cipher, FreshVectorsDifferAndGivenVectorsRepeat)
{
    // Without a given vector a new one is drawn on each call, so two encryptions of the same text
    // differ.
    EXPECT_NE(EncString("same text", kKey, "::"), EncString("same text", kKey, "::"));
    const QByteArray iv("0123456789abcdef");
    EXPECT_EQ(EncString("same text", kKey, "::", iv), EncString("same text", kKey, "::", iv));
    // A short vector is filled up with bytes of value 255.
    EXPECT_EQ(EncString("x", kKey, "::", "ab"), EncString("x", kKey, "::", QByteArray("ab") + QByteArray(14, '\xFF')));
}

TEST(Cipher, AgreesWithTheOpensslCommandLine)
{
    if (QStandardPaths::findExecutable("openssl").isEmpty()) GTEST_SKIP() << "openssl command not installed";
    // openssl's -K and -iv options take hex, so the Base64 key is decoded and rewritten as hex.
    const QByteArray keyHex = QByteArray::fromBase64(kKey).toHex();
    const QByteArray iv("fedcba9876543210");
    const QByteArray plain = "Hello, tour! \xC3\xA4\n" + QByteArray(40, 'z');
    bool ok = false;

    const QByteArray text = EncString(plain, kKey, "::", iv);
    // Only the first field, the ciphertext, is handed to openssl as its raw input.
    const QByteArray ours = QByteArray::fromBase64(text.left(text.indexOf("::")));
    const QByteArray decrypted = runOpenSsl({"enc", "-d", "-aes-256-cbc", "-K", keyHex, "-iv", iv.toHex()}, ours, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(decrypted, plain);

    const QByteArray theirs = runOpenSsl({"enc", "-aes-256-cbc", "-K", keyHex, "-iv", iv.toHex()}, plain, &ok);
    ASSERT_TRUE(ok);
    // openssl's raw output is put into the same three-field layout the cipher writes: ciphertext,
    // vector, plaintext length.
    const QByteArray composed = theirs.toBase64() + "::" + iv.toBase64() + "::" + QByteArray::number(plain.size());
    EXPECT_EQ(DecString(composed, kKey, "::"), plain);
}

TEST(Cipher, CorruptInputFailsCleanly)
{
    const QByteArray good = EncString("some data to hide", kKey, "::");
    const QList<QByteArray> f = good.split(':');
    // Splitting on single colons puts the ciphertext at index 0 and the vector at index 2.
    const QByteArray cipher = f[0], iv = f[2];
    const QByteArray bad[] = {
            "no separators at all",
            cipher + "::" + iv,                         // two fields only
            cipher + "::" + iv + "::x12",               // length not a number
            cipher + "::" + iv + "::-1",                // negative length
            cipher + "::" + iv + "::999",               // longer than the data
            "!!!!::" + iv + "::4",                      // bad Base64
            QByteArray("AAAA") + "::" + iv + "::1",     // not whole blocks
            cipher + "::" + QByteArray("AAAA") + "::1", // short vector
    };
    for (const QByteArray &b : bad) EXPECT_THROW(DecString(b, kKey, "::"), ECipherError) << b.constData();
    // A key that is not Base64, and a key that decodes to 7 bytes instead of 32, are refused on
    // encryption as well.
    EXPECT_THROW(EncString("x", "not base64!", "::"), ECipherError);
    EXPECT_THROW(EncString("x", QByteArray(7, 'k').toBase64(), "::"), ECipherError);
}

TEST(Cipher, CiphertextBase64IsAsStrictAsQt)
{
    // The ciphertext is decoded piece by piece by our own decoder: it must take and
    // refuse what QByteArray's strict decoder takes and refuses.
    const QByteArray iv = QByteArray(16, 'v').toBase64();
    const QByteArray block = QByteArray(16, 'c').toBase64(); // "Y2Nj...Yw==", one block
    const QByteArray texts[] = {
            block,
            block.left(block.size() - 2),
            block.left(block.size() - 1),
            block.left(20) + "=" + block.mid(21),
            block.left(21) + " " + block.mid(22),
            block + "=",
            "=" + block,
            block.left(22) + "=A",
    };
    for (const QByteArray &text : texts) {
        // Strict decoding gives a result that converts to true only when the whole text was valid
        // Base64.
        const bool qtTakes = bool(QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors));
        bool weTake = true;
        try {
            DecString(text + "::" + iv + "::1", kKey, "::");
        } catch (const ECipherError &e) {
            // Only a complaint about Base64 counts as refusal. Any other failure, such as a
            // padding or length check on the single made-up block, shows the Base64 itself was
            // accepted.
            weTake = !e.Message().contains("Base64");
        }
        EXPECT_EQ(weTake, qtTakes) << text.constData();
    }
}

TEST(Cipher, PiecesGiveThePlainTextAndTheTextIsCheckedWhole)
{
    QByteArray data(300000, Qt::Uninitialized);
    // The pattern does not repeat every few bytes, so a piece handed out of place would show in
    // the comparison.
    for (int i = 0; i < data.size(); ++i) data[i] = char(i * 13 + (i >> 8));
    const QByteArray text = EncString(data, kKey, "::");
    QByteArray joined;
    qint64 size = -1;
    int pieces = 0;
    DecStringPieces(
            text, kKey, "::",
            [&](const char *p, qsizetype n) {
                joined.append(p, n);
                // Returning false asks the decoder to stop. The joined bytes must still equal the
                // whole data, so every piece has to arrive before the sink returns false.
                return ++pieces < 100;
            },
            &size);
    EXPECT_EQ(joined, data);
    EXPECT_EQ(size, data.size());
    // More than one piece shows that the 300000 bytes are handed out in parts.
    EXPECT_GT(pieces, 1);

    // A sink that stops early still gets a damaged tail reported.
    QByteArray damaged = text;
    // Damages a character 10 places before the first separator, in the ciphertext's tail, which a
    // sink that stops at once never receives.
    damaged[text.indexOf("::") - 10] = '!';
    EXPECT_THROW(DecStringPieces(damaged, kKey, "::", [](const char *, qsizetype) { return false; }), ECipherError);
}
