// Publishing end to end on loopback: what the client sends, what the compile and
// version service answers, and every way a reply can fail.
#include "CompileService.h"
#include "MultipartFormData.h"
#include "ServiceTestSupport.h"
#include "TestSupport.h"
#include "_VeltoraPlayableFile.h"
#include "common/_VeltoraWebRequests.h"
#include "common/qvPlatformExtensions.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <memory>

using ServiceTest::HttpReply;

namespace {
// Runs the packed bytes through ZLibDecompressStream between two in-memory buffers and returns
// everything it wrote; the tests use it to get the script back out of the form the client sent.
QByteArray inflate(const QByteArray &packed)
{
    QBuffer in;
    in.setData(packed);
    in.open(QIODevice::ReadOnly);
    QByteArray out;
    QBuffer dest(&out);
    dest.open(QIODevice::WriteOnly);
    ZLibDecompressStream(&in, &dest, false);
    return out;
}

// A project with a chat balloon and a rectangular tooltip, as player-format text.
QByteArray projectText(const QString &version = QString(), const QString &name = QStringLiteral("Hello"))
{
    TVeltoraDesignProject project;
    // An empty Version leaves the project's own version in place; only a given one is set, as the
    // "a newer project" case does.
    if (!version.isEmpty()) project.SetVersion(version);
    for (const char *kind : {"Chat Balloon", "Rectangular"}) {
        // ClassByName needs the classes registered in SetUp; a kind it does not find gives no tip,
        // and that tip is skipped rather than named.
        TBaseToolTipObject *tip = project.AddTip(GlobalRegisteredIntroClasses().ClassByName(kind));
        if (tip) tip->SetTooltipName(name);
    }
    QByteArray text;
    QBuffer b(&text);
    b.open(QIODevice::WriteOnly);
    project.WriteToPlayerFormatStream(&b);
    return text;
}

// A null fileName makes a plain field; a set one also writes a filename and an octet-stream
// content type, so the form reader marks the part as a file.
struct FormField
{
    QByteArray name;
    QByteArray data;
    const char *fileName = nullptr;
};

// Builds the body part by part: "--" and the boundary, CRLF, the disposition header, a blank line,
// the data, then CRLF. For {"a","1"} this gives "--XyZ-b0undary", CRLF, the header with name="a",
// a blank line, "1", CRLF, and at the end the closing "--XyZ-b0undary--" line. Names and file
// names go in as given, unescaped.
QByteArray formBody(const QList<FormField> &fields, const QByteArray &boundary = "XyZ-b0undary")
{
    QByteArray body;
    for (const FormField &f : fields) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + f.name + '"';
        if (f.fileName)
            body += QByteArray("; filename=\"") + f.fileName + "\"\r\nContent-Type: application/octet-stream";
        body += "\r\n\r\n" + f.data + "\r\n";
    }
    return body + "--" + boundary + "--\r\n";
}

// The form the studio sends for Packed, with Changes applied by field name.
QList<FormField> studioForm(const QByteArray &packed)
{
    // Both size fields carry the packed length. The service compares them, so the "a wrong size"
    // case has to change only one of them.
    const QByteArray size = QByteArray::number(packed.size());
    return {{"AppStudioVersion", "1.1.0"},
            {"MAX_FILE_SIZE", size},
            {"ContentSize", size},
            {"script_file_name", packed, "tmp.vlproj"}};
}

// Its boundary must stay the same as formBody's default, or every form built with that default
// goes unread.
const QByteArray kFormType = "multipart/form-data; boundary=XyZ-b0undary";

struct Publishing : ::testing::Test
{
    void SetUp() override
    {
        // Registration lets projectText find "Chat Balloon" and "Rectangular". Clearing the
        // timeout keeps a short value left by an earlier test from cutting these requests short.
        RegisterVeltoraEngineClasses();
        qunsetenv("VELTORA_WEB_TIMEOUT_MS");
    }
    void TearDown() override
    {
        // Clearing the URL keeps a later test from reaching a peer that this test has already
        // closed.
        qunsetenv("VELTORA_SERVICE_URL");
        qunsetenv("VELTORA_WEB_TIMEOUT_MS");
    }
    // The client reads its base URL from this variable on each request, so a test can switch peers
    // between calls.
    static void useService(const QString &baseUrl) { qputenv("VELTORA_SERVICE_URL", baseUrl.toUtf8()); }
};
} // namespace

// ---- the form reader of the service ----------------------------------------------

TEST(MultipartForm, ReadsPartsInOrderWithTheirNamesAndFiles)
{
    // The preamble before the first boundary must be skipped. The file data holds a CRLF and a
    // line one character short of the boundary, and neither may end the part. The file name holds
    // backslash-escaped quotes.
    const QByteArray body =
            "preamble line\r\n" +
            formBody({{"a", "1"}, {"empty", ""}, {"file", "bytes\r\n--XyZ-b0undar\r\nmore", "dir\\\"x\\\".bin"}});
    // The second type shows that the media type is matched without regard to case, and that a
    // quoted boundary followed by another parameter still works.
    for (const QByteArray &type :
         {kFormType, QByteArray("Multipart/Form-Data; boundary=\"XyZ-b0undary\"; charset=utf-8")}) {
        const QList<TFormPart> parts = ParseMultipartFormData(type, body);
        ASSERT_EQ(parts.size(), 3) << type.constData();
        EXPECT_EQ(parts[0].Name, "a");
        EXPECT_EQ(parts[0].Data, "1");
        EXPECT_FALSE(parts[0].IsFile);
        EXPECT_EQ(parts[1].Data, "");
        EXPECT_TRUE(parts[2].IsFile);
        // The backslash escapes are removed, so the quotes stay in the file name.
        EXPECT_EQ(parts[2].FileName, "dir\"x\".bin");
        EXPECT_EQ(parts[2].ContentType, "application/octet-stream");
        EXPECT_EQ(parts[2].Data, "bytes\r\n--XyZ-b0undar\r\nmore");
    }
}

TEST(MultipartForm, MalformedFormsAreRefused)
{
    const QByteArray good = formBody({{"a", "1"}});
    const struct
    {
        const char *what;
        QByteArray type;
        QByteArray body;
    } cases[] = {
            {"another content type", "text/plain; boundary=XyZ-b0undary", good},
            {"no boundary", "multipart/form-data", good},
            {"a boundary too long", "multipart/form-data; boundary=" + QByteArray(71, 'b'), good},
            {"a boundary with a bad character", "multipart/form-data; boundary=a\x01z", good},
            {"no closing boundary", kFormType, good.chopped(QByteArray("--XyZ-b0undary--\r\n").size())},
            {"no delimiter at all", kFormType, "just text"},
            {"junk after a boundary", kFormType, "--XyZ-b0undaryjunk\r\n\r\n1\r\n--XyZ-b0undary--"},
            {"a part without a name", kFormType,
             "--XyZ-b0undary\r\nContent-Disposition: form-data\r\n\r\n1\r\n--XyZ-b0undary--"},
            {"a header without a colon", kFormType, "--XyZ-b0undary\r\nno colon here\r\n\r\n1\r\n--XyZ-b0undary--"},
            {"headers without end", kFormType,
             "--XyZ-b0undary\r\nContent-Disposition: form-data; name=a\r\n" + QByteArray(9000, 'x')},
            {"too many parts", kFormType, formBody(QList<FormField>(33, FormField{"a", "1"}))},
    };
    // Each malformed form must throw EMultipartError rather than return parts. The case name is
    // printed with any failure.
    for (const auto &c : cases) EXPECT_THROW(ParseMultipartFormData(c.type, c.body), EMultipartError) << c.what;
    // 33 parts are refused above and 32 are read here, so the limit sits exactly at 32.
    EXPECT_EQ(ParseMultipartFormData(kFormType, formBody(QList<FormField>(32, FormField{"a", "1"}))).size(), 32);
}

// ---- the compile service's answers ------------------------------------------------

TEST_F(Publishing, TheServiceCompilesAScriptIntoAPlayableFileForTheKey)
{
    // The key is 32 bytes in base64. The same key must decode the reply, and a different 32-byte
    // key must throw.
    const QByteArray key = QByteArray(32, 'k').toBase64();
    const TVeltoraCompileService service(key, "CurrentVersion=1.2\r\n");
    const QByteArray text = projectText();
    // The script travels deflated, inside the same four-field form the studio sends.
    const TServiceReply reply = service.Compile(kFormType, formBody(studioForm(TestSupport::Deflate(text))));
    ASSERT_EQ(reply.Status, 200) << reply.Body.constData();
    EXPECT_TRUE(IsPlayableFileReply(reply.Body));
    const QByteArray data = DecodePlayableData(reply.Body, key);
    // The decoded data is the player text with a "-!-" marker on each side, which is why a script
    // that contains the marker is refused further down.
    EXPECT_EQ(data, "-!-" + text + "-!-");
    EXPECT_THROW(DecodePlayableData(reply.Body, QByteArray(32, 'x').toBase64()), Exception);
}

TEST_F(Publishing, TheServiceAnswersErrorsForFormsItCannotCompile)
{
    const TVeltoraCompileService service(QByteArray(32, 'k').toBase64(), QByteArray());
    const QByteArray packed = TestSupport::Deflate(projectText());
    // Each helper builds a fresh studio form, so every case differs from a valid form in exactly
    // one way: a changed field, a missing field, or another packed script.
    const auto changed = [&](const char *name, const QByteArray &data) {
        QList<FormField> form = studioForm(packed);
        for (FormField &f : form)
            if (f.name == name) f.data = data;
        return formBody(form);
    };
    const auto without = [&](const char *name) {
        QList<FormField> form = studioForm(packed);
        form.removeIf([&](const FormField &f) { return f.name == name; });
        return formBody(form);
    };
    const auto script = [](const QByteArray &packedScript) { return formBody(studioForm(packedScript)); };
    // Our writer never puts the marker into a text; a script from elsewhere may.
    const QByteArray marked = projectText(QString(), "a -!- b").replace("-''#33''-", "-!-");
    // Makes sure the replacement really put a raw marker into the text. Otherwise the "a marker
    // inside" case would pass without testing anything.
    ASSERT_TRUE(marked.contains("-!-"));
    // A small deflated stream that inflates past MaxScriptSize. The service must stop inflating
    // and refuse it instead of building the whole text.
    const QByteArray bomb = TestSupport::DeflateRepeated({}, " ", TVeltoraCompileService::MaxScriptSize + 1, {});

    const struct
    {
        const char *what;
        QByteArray type, body;
        int status;
        // The reason only has to appear somewhere in the error body, not match it in full.
        const char *reason;
    } cases[] = {
            {"not a form", "application/json", "{}", 400, "not multipart form data"},
            {"too large", kFormType, QByteArray(TVeltoraCompileService::MaxRequestSize + 1, 'x'), 413, "too large"},
            {"no version", kFormType, without("AppStudioVersion"), 400, "lacks \"AppStudioVersion\""},
            {"no sizes", kFormType, without("ContentSize"), 400, "lacks \"ContentSize\""},
            {"no script", kFormType, without("script_file_name"), 400, "lacks \"script_file_name\""},
            {"a twice-sent field", kFormType, formBody(studioForm(packed) << FormField{"ContentSize", "1"}), 400,
             "more than once"},
            {"a wrong size", kFormType, changed("MAX_FILE_SIZE", "12"), 400, "do not match"},
            {"a size with a sign", kFormType, changed("ContentSize", "+" + QByteArray::number(packed.size())), 400,
             "do not match"},
            {"a script that is no file", kFormType,
             formBody({studioForm(packed)[0],
                       studioForm(packed)[1],
                       studioForm(packed)[2],
                       {"script_file_name", packed}}),
             400, "is not a file"},
            {"an empty script", kFormType, script(QByteArray()), 400, "is empty"},
            {"not zlib", kFormType, script("plain text"), 400, "does not inflate"},
            {"a truncated stream", kFormType, script(packed.left(packed.size() / 2)), 400, "does not inflate"},
            {"an inflation bomb", kFormType, script(bomb), 400, "beyond the allowed size"},
            {"not UTF-8", kFormType, script(TestSupport::Deflate("object P: TVeltoraDesignProject\xff\r\nend")), 400,
             "not UTF-8"},
            {"not a project", kFormType, script(TestSupport::Deflate("hello there")), 400, "not a scenario project"},
            {"a newer project", kFormType, script(TestSupport::Deflate(projectText("9.0.0.0"))), 400,
             "not a scenario project"},
            {"a marker inside", kFormType, script(TestSupport::Deflate(marked)), 400, "\"-!-\""},
    };
    // Every refusal carries its status, starts with "ERROR: ", and names its reason. A wrong reply
    // reports the case and the body it got.
    for (const auto &c : cases) {
        const TServiceReply r = service.Compile(c.type, c.body);
        EXPECT_EQ(r.Status, c.status) << c.what;
        EXPECT_TRUE(r.Body.startsWith("ERROR: ")) << c.what;
        EXPECT_TRUE(r.Body.contains(c.reason)) << c.what << ": " << r.Body.constData();
    }
}

// ---- the client against a scripted peer -----------------------------------------

TEST_F(Publishing, TheFormCarriesTheVersionTheSizesAndTheCompressedScriptInOrder)
{
    // Two base64 parts and a number, joined by "::", the shape of a playable file. The client
    // returns this body unchanged.
    const QByteArray playable = "AAAAAAAAAAAAAAAAAAAAAA==::AAAAAAAAAAAAAAAAAAAAAA==::5";
    FakeHttpServer peer(HttpReply(200, playable));
    useService(peer.Url());
    // The non-ASCII characters show that the script is sent as UTF-8, because the inflated part is
    // compared with the UTF-8 bytes.
    const QString script = QString::fromUtf8(projectText()) + QStringLiteral("ü€");
    EXPECT_EQ(SendOurScript(script), playable);

    ASSERT_EQ(peer.Requests.size(), 1);
    const FakeHttpServer::Request &r = peer.Requests[0];
    EXPECT_TRUE(r.Head.startsWith("POST /api/compile_script1_1.php HTTP/1.1")) << r.Head.constData();
    const QList<TFormPart> parts = ParseMultipartFormData(r.Header("Content-Type"), r.Body);
    ASSERT_EQ(parts.size(), 4);
    QStringList names;
    for (const TFormPart &p : parts) names << p.Name;
    EXPECT_EQ(names, QStringList({"AppStudioVersion", "MAX_FILE_SIZE", "ContentSize", "script_file_name"}));
    EXPECT_EQ(parts[0].Data, TPlatformExtensions::AppVersionStr().toUtf8());
    EXPECT_FALSE(parts[0].IsFile);
    EXPECT_TRUE(parts[3].IsFile);
    EXPECT_EQ(parts[3].FileName, "tmp.vlproj");
    // The size fields give the compressed length of the script part, not the length of the text.
    EXPECT_EQ(parts[1].Data, QByteArray::number(parts[3].Data.size()));
    EXPECT_EQ(parts[2].Data, parts[1].Data);
    EXPECT_TRUE(parts[3].Data.startsWith("\x78\xda")); // zlib at the best compression
    EXPECT_EQ(inflate(parts[3].Data), script.toUtf8());

    // Blanks only: nothing is sent.
    EXPECT_EQ(SendOurScript(QStringLiteral(" \r\n\t ")), QByteArray());
    // The blank script is trimmed to nothing and no request is made, so the peer still holds
    // exactly one request.
    EXPECT_EQ(peer.Requests.size(), 1);
}

TEST_F(Publishing, RepliesThatAreNoPlayableFileAreErrorsAndNothingIsStored)
{
    const struct
    {
        const char *what;
        QByteArray reply;
        // With a null errorText the case expects the reply to come back and start with "ERROR: ".
        // With a set one it expects an Exception whose message contains that text.
        const char *errorText; // nullptr: returned as the service's own error text
    } cases[] = {
            {"HTTP 500", HttpReply(500, "Internal Server Error"), "HTTP status 500"},
            {"HTTP 404 with a playable-looking body", HttpReply(404, "AAAA::AAAA::1"), "HTTP status 404"},
            {"a redirect", HttpReply(302, "", "Location: /elsewhere\r\n"), "HTTP status 302"},
            {"an empty body", HttpReply(200, ""), "empty reply"},
            {"a web page", HttpReply(200, "<html><body>Maintenance</body></html>"), "not a playable file"},
            {"a cut-off body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nAAAA::", "failed"},
            {"an error text", HttpReply(400, "ERROR: The script is empty."), nullptr},
            {"an error text with 200", HttpReply(200, "ERROR: Busy"), nullptr},
    };
    const QString dir = TestSupport::NewTempDir();
    const QString target = dir + "/tour.vlplay";
    // What the publish command does with a reply: an error text is shown, anything else stored.
    const auto publishTo = [](const QString &file) {
        const QByteArray reply = SendOurScript(QStringLiteral("object P: TVeltoraDesignProject\r\nend"));
        if (!reply.startsWith("ERROR: ")) CreatePlayFile(reply, file);
        return reply;
    };
    // A missing or unreadable file yields "(unreadable)", so a deleted target also fails the
    // comparison.
    const auto targetText = [&] {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    };
    // The target is seeded first, so an overwrite or a deletion by any failing case shows up as a
    // changed text.
    CreatePlayFile("previous file", target);
    for (const auto &c : cases) {
        // A new peer per case answers with that case's raw reply. "a cut-off body" promises 100
        // bytes, sends fewer and then closes.
        FakeHttpServer peer(c.reply);
        useService(peer.Url());
        try {
            const QByteArray reply = publishTo(target);
            // Getting here for a case that expects a thrown error fails with the reply that came
            // back.
            EXPECT_EQ(c.errorText, nullptr) << c.what << " came back as " << reply.constData();
            EXPECT_TRUE(reply.startsWith("ERROR: ")) << c.what;
        } catch (const Exception &e) {
            // An exception where a returned error text was expected stops the test.
            ASSERT_NE(c.errorText, nullptr) << c.what << ": " << e.what();
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.errorText))) << c.what << ": " << e.what();
        }
        EXPECT_EQ(targetText(), "previous file") << c.what;
    }

    // The same steps store a reply shaped like a playable file: the check above can fail.
    FakeHttpServer peer(HttpReply(200, "AAAA::AAAA::1"));
    useService(peer.Url());
    publishTo(target);
    EXPECT_EQ(targetText(), "AAAA::AAAA::1");
}

TEST_F(Publishing, ARefusedConnectionAndASilentPeerAreErrors)
{
    // A port is picked by listening on port 0, and the server closes at the end of the block.
    // While nothing else takes the port, a connection to it is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    useService(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
    EXPECT_THROW(SendOurScript(QStringLiteral("object P: TVeltoraDesignProject\r\nend")), EHTTPRequestError);
    // The version request fails the same way, as an EHTTPRequestError.
    EXPECT_THROW(GetVersionDetailsFromWeb(), EHTTPRequestError);

    FakeHttpServer silent{QByteArray()};
    useService(silent.Url());
    // A 300 ms timeout makes both requests to the silent peer give up quickly. The check on
    // elapsed time shows the variable was read.
    qputenv("VELTORA_WEB_TIMEOUT_MS", "300");
    QElapsedTimer t;
    t.start();
    try {
        SendOurScript(QStringLiteral("object P: TVeltoraDesignProject\r\nend"));
        ADD_FAILURE() << "a silent peer gave a reply";
    } catch (const EHTTPRequestError &e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("timed out"))) << e.what();
    }
    EXPECT_THROW(GetURLContent(silent.Url("x")), EHTTPRequestError);
    EXPECT_LT(t.elapsed(), 10000);
    // Both requests reached the peer, so the errors came from waiting for an answer and not from
    // failing to connect.
    EXPECT_EQ(silent.Requests.size(), 2);
}

TEST_F(Publishing, GetFollowsRedirectsWithOurUserAgentAndHeaders)
{
    // The body is Latin-1, with one byte above ASCII, and is labelled so in Content-Type. The
    // client must decode it by that charset into é.
    QByteArray latin1Body = "CurrentVersion=2.0\r\nNote=caf\xe9\r\n";
    FakeHttpServer target(HttpReply(200, latin1Body, "Content-Type: text/plain; charset=ISO-8859-1\r\n"));
    // The first server answers 301 with the target's URL, so one call goes through both servers.
    FakeHttpServer moved(HttpReply(301, "", "Location: " + target.Url("version").toUtf8() + "\r\n"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Veltora Studio"));

    const QString text = GetURLContent(moved.Url("api/current_version.php"), {"X-Veltora-Test=yes"});
    EXPECT_EQ(text, QStringLiteral("CurrentVersion=2.0\r\nNote=caf\u00e9\r\n"));
    ASSERT_EQ(target.Requests.size(), 1);
    EXPECT_TRUE(target.Requests[0].Head.startsWith("GET /version HTTP/1.1"));
    // The User-Agent is built from the display name set just above.
    EXPECT_EQ(target.Requests[0].Header("User-Agent"), "Mozilla/3.0 (compatible; Veltora Studio)");
    // A "name=value" entry is sent as a header line to the first server.
    EXPECT_EQ(moved.Requests[0].Header("X-Veltora-Test"), "yes");

    // A header line may not carry a second header.
    EXPECT_THROW(GetURLContent(target.Url(), {"X-A=1\r\nHost: elsewhere"}), EHTTPRequestError);
    // A space in the name is refused as well. Neither refused call reaches the target, so it still
    // holds one request.
    EXPECT_THROW(GetURLContent(target.Url(), {"Bad Name=1"}), EHTTPRequestError);
    EXPECT_EQ(target.Requests.size(), 1);
}

TEST_F(Publishing, TheVersionRequestRunsOnAWorkerThread)
{
    FakeHttpServer peer(HttpReply(200, "CurrentVersion=7.0\r\n"));
    useService(peer.Url());
    QString info;
    QEventLoop wait;
    // The worker catches every Exception into info, so a failure shows up as its message in the
    // final comparison instead of ending the thread.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            info = GetVersionDetailsFromWeb();
        } catch (const Exception &e) {
            info = e.Message();
        }
    }));
    // finished comes from the worker's thread, so quit is queued and delivered once exec runs. A
    // worker that ends early therefore does not leave the loop waiting.
    QObject::connect(worker.get(), &QThread::finished, &wait, &QEventLoop::quit);
    worker->start();
    wait.exec(); // the peer answers on this thread meanwhile
    // The thread is joined before the unique_ptr destroys it.
    worker->wait();
    EXPECT_EQ(info, "CurrentVersion=7.0\r\n");
}

TEST_F(Publishing, PostsSendFieldsAndFilesWithoutTheirFolder)
{
    // The peer answers 500, yet SendFileWithPost returns the body. An error status is no error for
    // this call.
    FakeHttpServer peer(HttpReply(500, "stored"));
    const QString dir = TestSupport::NewTempDir();
    QFile file(dir + "/notes.bin");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The explicit length keeps the NUL byte and the nine bytes after it, ten in all.
    file.write(QByteArray("\0\1\2 binary", 10));
    file.close();

    // An HTTP error status is an answer here: its body comes back.
    EXPECT_EQ(SendFileWithPost(peer.Url("upload"), {"a=1=2", "quote\"name=x", "bare"}, file.fileName(), "upfile"),
              "stored");
    QList<TFormPart> parts = ParseMultipartFormData(peer.Requests[0].Header("Content-Type"), peer.Requests[0].Body);
    // The three fields come first, then three more parts. The first of these carries the file's
    // size, 10, and the last carries the file under "upfile", with its name stripped of the
    // folder.
    ASSERT_EQ(parts.size(), 6);
    EXPECT_EQ(parts[0].Name, "a");
    EXPECT_EQ(parts[0].Data, "1=2");
    EXPECT_EQ(parts[1].Name, "quote%22name");
    EXPECT_EQ(parts[2].Name, "bare");
    EXPECT_EQ(parts[2].Data, "");
    EXPECT_EQ(parts[5].Name, "upfile");
    EXPECT_EQ(parts[5].FileName, "notes.bin");
    EXPECT_EQ(parts[5].Data, QByteArray("\0\1\2 binary", 10));
    EXPECT_EQ(parts[3].Data, "10");
    // A file that cannot be read throws EFileError.
    EXPECT_THROW(SendFileWithPost(peer.Url(), {}, dir + "/missing.bin", "f"), EFileError);

    // Without a file only the given fields are sent, in their order.
    EXPECT_EQ(PostURLContent(peer.Url("fields"), {"x=1", "y=2"}), "stored");
    parts = ParseMultipartFormData(peer.Requests[1].Header("Content-Type"), peer.Requests[1].Body);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[1].Name, "y");
}

// ---- the service program --------------------------------------------------------

TEST_F(Publishing, AProjectPublishedToTheServiceReadsBackWithThePlayersKey)
{
    const QByteArray key = ServiceTest::PlayerKey();
    // Without a configured player key the playable file cannot be decoded, so the test is skipped.
    if (key.isEmpty()) GTEST_SKIP() << "no player key configured";
    ServiceProcess service;
    // An empty base URL means the service program did not start.
    ASSERT_FALSE(service.BaseUrl().isEmpty());
    useService(service.BaseUrl());

    const QByteArray text = projectText();
    const QByteArray reply = SendOurScript(QString::fromUtf8(text));
    ASSERT_FALSE(reply.startsWith("ERROR: ")) << reply.constData();
    const QString path = TestSupport::NewTempDir() + "/tour.vlplay";
    CreatePlayFile(reply, path);
    // The stored file is decoded with the player's key and the player text is taken out of it. The
    // result is empty if either step fails.
    const auto played = ExtractPlayerFormatText(PlayFileToData(path, key));
    ASSERT_TRUE(played);
    EXPECT_EQ(*played, text);

    // The service's own refusal comes back as its error text; nothing is written.
    const QString refused = TestSupport::NewTempDir() + "/refused.vlplay";
    const QByteArray error = SendOurScript(QStringLiteral("this is no scenario"));
    EXPECT_TRUE(error.startsWith("ERROR: The script is not a scenario project.")) << error.constData();
    EXPECT_FALSE(QFile::exists(refused));

    // The service logs one line per request with its method, path and status, so both the accepted
    // and the refused post appear.
    const QByteArray log = service.Log();
    EXPECT_TRUE(log.contains("POST /api/compile_script1_1.php -> 200")) << log.constData();
    EXPECT_TRUE(log.contains("POST /api/compile_script1_1.php -> 400")) << log.constData();
}

TEST_F(Publishing, TheVersionServiceAnswersWithAndWithoutADate)
{
    {
        // With a date given, the reply carries both the version and the date.
        ServiceProcess service({"--current-version", "2.5.1", "--version-date", "2024-03-05"});
        ASSERT_FALSE(service.BaseUrl().isEmpty());
        useService(service.BaseUrl());
        const QString info = GetVersionDetailsFromWeb();
        EXPECT_EQ(GetVersionStrFromWebInfo(info), "2.5.1");
        EXPECT_EQ(GetVersionDateFromWebInfo(info), QDate(2024, 3, 5));
        EXPECT_TRUE(WebInfoHasNewerVersion(info, "2.5"));
        EXPECT_FALSE(WebInfoHasNewerVersion(info, "2.5.1.0"));
    }
    {
        ServiceProcess service({"--current-version", "3.0"});
        ASSERT_FALSE(service.BaseUrl().isEmpty());
        useService(service.BaseUrl());
        const QString info = GetVersionDetailsFromWeb();
        EXPECT_EQ(info, "CurrentVersion=3.0\r\n");
        // Without a date the reply holds only the version, and GetVersionDateFromWebInfo falls
        // back to a fixed default date.
        EXPECT_EQ(GetVersionDateFromWebInfo(info), QDate(2021, 1, 1));
    }
    // A path that only looks like the version request is not answered.
    ServiceProcess service;
    // An HTTP error and a reply that holds no version both count as "not answered".
    EXPECT_THROW(
            {
                const QString reply = GetURLContent(service.BaseUrl() + "api/current_versionXphp");
                if (GetVersionStrFromWebInfo(reply).isEmpty()) throw EHTTPRequestError(reply);
            },
            EHTTPRequestError);

    // Each bad option must make the service program exit with status 2: an impossible date, a
    // non-numeric version, that listen address, and a port above 65535.
    for (const QStringList &bad : {QStringList{"--version-date", "2024-02-31"}, QStringList{"--current-version", "1.x"},
                                   QStringList{"--listen", "localhost.example"}, QStringList{"--port", "70000"}})
        EXPECT_EQ(QProcess::execute(qEnvironmentVariable("VELTORA_SERVICE_BIN"), bad), 2)
                << bad.join(' ').toStdString();
}
