/*
 * Runs SiteUpdateFeed against a local HTTPS server on the test's own thread, scripted to answer,
 * stream, drip or stay silent. fetchOnce runs one fetch on the event loop and times it. The table
 * test checks, for each scripted answer, the result as describe() prints it, how many requests
 * reached the server, whether the client hung up early, and that the fetch ended within the total
 * time-out plus slack. Other tests check that body bytes come back unchanged, that the debug log
 * tells the idle time-out from the total one, the exact request sent with nothing cached, the
 * default settings, and that destroying the context drops the callback.
 */
#include "FeedResults.hpp"
#include "MurvelCommerceUpdates/SiteUpdateFeed.hpp"
#include "MurvelCommerceUpdatesCore/UpdateSite.hpp"
#include "tests/support/EventLoop.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TestHttpsServer.hpp"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace MurvelCommerceUpdates;
using TestSupport::describe;
using TestSupport::TestHttpsServer;
using namespace std::chrono_literals;

namespace {

// `result` stays empty until the callback runs; `took` is the wall time from calling fetch to the
// end of the wait.
struct Fetched {
    std::optional<FeedResult> result;
    std::chrono::milliseconds took{};
};

// One fetch through `feed`, waited for on the event loop.
Fetched fetchOnce(SiteUpdateFeed& feed) {
    // The context is the callback's receiver and lives until the fetch is answered.
    QObject context;
    Fetched fetched;
    QElapsedTimer clock;
    clock.start();
    feed.fetch(&context, [&](FeedResult result) { fetched.result = std::move(result); });
    // The answer must come later on the event loop; a callback run inside fetch() would already
    // have set `result` here.
    EXPECT_FALSE(fetched.result) << "answered before fetch returned";
    // Only a guard: every fetch here ends by its own time-outs.
    TestSupport::waitUntil([&] { return fetched.result.has_value(); }, 90s);
    fetched.took = std::chrono::milliseconds(clock.elapsed());
    return fetched;
}

// What a busy machine may add to a fetch that its time-outs end: the test server shares the test's
// thread, and TLS under the sanitizers is slow.
constexpr std::chrono::milliseconds busyMachine = 10s;

// The reason the last fetch gave for ending, from its debug line.
QString endedBy(const TestSupport::LogCapture& log) {
    // The last debug line in this category belongs to the latest fetch; with none logged the
    // reason is empty.
    const QList<TestSupport::LogCapture::Message> lines = log.of("works.murvel.dialcove.updates", QtDebugMsg);
    return lines.isEmpty() ? QString() : lines.last().text;
}

// Short time-outs of 3s idle and 6s total keep the slow cases quick, and the server's own
// certificate file lets TLS verify it.
SiteUpdateFeed::Settings settingsFor(const TestHttpsServer& server) {
    SiteUpdateFeed::Settings settings;
    settings.manifest = server.manifestUrl();
    settings.authorityFile = TestHttpsServer::certificateFile();
    settings.idleTimeout = 3s;
    settings.totalTimeout = 6s;
    return settings;
}

// Each chunk is its size in hex, CRLF, the data and CRLF, ended by a zero-size chunk: 65536 bytes
// in chunks of 1000 give 65 chunks of size "3e8" and a last one of size "218".
QByteArray chunked(const QByteArray& body, qsizetype chunk) {
    QByteArray out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (qsizetype at = 0; at < body.size(); at += chunk) {
        const QByteArray part = body.mid(at, chunk);
        out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

TEST(SiteUpdateFeed, AnswersByStatusSizeAndTime) {
    const QByteArray manifest = R"({"format":1,"apps":{"dialcove":"99.0"}})";
    // `full` is exactly the 65536-byte body limit the table expects to pass, and `over` is one
    // byte more.
    const QByteArray full(65536, 'x');
    const QByteArray over(65537, 'x');
    // One chunk of size 0x400, which is 1024 bytes, streamed as the body that never ends.
    const QByteArray endlessChunks = "400\r\n" + QByteArray(1024, 'x') + "\r\n";
    // A head of `size` bytes in all, its last field padded, with a body of 2 bytes.
    const auto headOf = [](qsizetype size) {
        const QByteArray start = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX-Pad: ";
        // `start` is 43 bytes and the final CRLF CRLF is 4, so headOf(65536) pads with 65489 'p's;
        // the trailing "{}" is the body, outside the head.
        return start + QByteArray(size - start.size() - 4, 'p') + "\r\n\r\n{}";
    };
    const QByteArray chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // To a page on the same server, which would then see a second request.
    const QByteArray redirect = "Location: /downloads/moved.json\r\n";
    // `requests` is 0 where TLS or the scheme stops the fetch before any request; `closedEarly`
    // marks cases where the client must hang up on a server that has not stopped writing.
    struct Case {
        const char* name;
        std::function<TestHttpsServer::Script(TestHttpsServer&)> script;
        std::string outcome; // as describe() gives it
        int requests = 1;
        bool closedEarly = false;
        std::function<void(SiteUpdateFeed::Settings&)> adjust = nullptr;
        const char* certificate = "localhost";
    };
    // Redirects come out unreachable with only one request, so the feed does not follow them.
    const Case cases[] = {
        {"200", [&](auto& s) { return s.answer(200, {}, manifest); },
         "bytes:" + std::to_string(manifest.size())},
        {"exactly the limit", [&](auto& s) { return s.answer(200, {}, full); }, "bytes:65536"},
        {"one past the limit", [&](auto& s) { return s.answer(200, {}, over); }, "unreadable"},
        {"the limit, to the close", [&](auto& s) { return s.answer("HTTP/1.0 200 OK\r\n\r\n" + full); },
         "bytes:65536"},
        {"past the limit, to the close", [&](auto& s) { return s.answer("HTTP/1.0 200 OK\r\n\r\n" + over); },
         "unreadable"},
        {"the limit, chunked", [&](auto& s) { return s.answer(chunked(full, 1000)); }, "bytes:65536"},
        {"past the limit, chunked", [&](auto& s) { return s.answer(chunked(over, 7000)); }, "unreadable"},
        {"endless chunked body",
         [&](auto& s) {
             // The server keeps sending, so only the feed's own limit can end the fetch, and the
             // server must see the client close.
             return s.stream("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", endlessChunks);
         },
         "unreadable", 1, true},
        {"endless body to the close",
         [&](auto& s) { return s.stream("HTTP/1.0 200 OK\r\n\r\n", QByteArray(4096, 'x')); }, "unreadable", 1,
         true},
        {"empty body", [&](auto& s) { return s.answer(200, {}, {}); }, "bytes:0"},
        {"interim answer first",
         [&](auto& s) {
             // The interim 100 is skipped; only the final answer's 2 bytes come back.
             return s.answer("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
         },
         "bytes:2"},
        {"301", [&](auto& s) { return s.answer(301, redirect, {}); }, "unreachable"},
        {"302", [&](auto& s) { return s.answer(302, redirect, {}); }, "unreachable"},
        {"307", [&](auto& s) { return s.answer(307, redirect, {}); }, "unreachable"},
        {"308", [&](auto& s) { return s.answer(308, redirect, manifest); }, "unreachable"},
        {"204", [&](auto& s) { return s.answer("HTTP/1.1 204 No Content\r\n\r\n"); }, "unreachable"},
        {"206", [&](auto& s) { return s.answer(206, "Content-Range: bytes 0-1/2\r\n", "{}"); },
         "unreachable"},
        {"304", [&](auto& s) { return s.answer("HTTP/1.1 304 Not Modified\r\n\r\n"); }, "unreachable"},
        {"404", [&](auto& s) { return s.answer(404, {}, manifest); }, "unreachable"},
        {"500", [&](auto& s) { return s.answer(500, {}, manifest); }, "unreachable"},
        {"404 with a huge body", [&](auto& s) { return s.answer(404, {}, over); }, "unreachable"},
        {"not HTTP", [&](auto& s) { return s.answer("SSH-2.0-OpenSSH_9.2\r\n\r\n"); }, "unreachable"},
        {"closed in the body",
         [&](auto& s) { return s.answer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{}"); },
         "unreachable"},
        {"closed before answering", [&](auto& s) { return s.answer(QByteArray()); }, "unreachable"},
        {"untrusted certificate", [&](auto& s) { return s.answer(200, {}, manifest); }, "unreachable", 0,
         false, [](auto& settings) { settings.authorityFile.clear(); }},
        {"certificate for another host", [&](auto& s) { return s.answer(200, {}, manifest); }, "unreachable",
         0, false,
         [](auto& settings) { settings.authorityFile = TestHttpsServer::certificateFile("other-host"); },
         "other-host"},
        {"not https", [&](auto& s) { return s.answer(200, {}, manifest); }, "unreachable", 0, false,
         [](auto& settings) { settings.manifest.setScheme(QStringLiteral("http")); }},
        {"silence past the idle time-out", [&](auto&) { return TestHttpsServer::silence(); }, "unreachable",
         1, false, [](auto& settings) { settings.idleTimeout = 1s; }},
        // Ten seconds of drip, each byte far within the idle time-out.
        {"a drip past the total time-out",
         [&](auto& s) {
             return s.drip("HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\n" + QByteArray(200, ' '), 40ms);
         },
         "unreachable", 1, true,
         [](auto& settings) {
             // The head is 40 bytes and the body 200, so 240 bytes at 40ms each take 9.6s; the
             // 1.5s idle time-out never fires, and only the 3s total one ends it.
             settings.idleTimeout = 1500ms;
             settings.totalTimeout = 3s;
         }},
        {"endless header line",
         [&](auto& s) { return s.stream("HTTP/1.1 200 OK\r\nX-Endless: ", QByteArray(4096, 'a')); },
         "unreachable", 1, true},
        {"endless header fields",
         [&](auto& s) { return s.stream("HTTP/1.1 200 OK\r\n", QByteArray("X-Field: a\r\n").repeated(300)); },
         "unreachable", 1, true},
        {"endless status line", [&](auto& s) { return s.stream("HTTP/1.1 200 ", QByteArray(4096, 'a')); },
         "unreachable", 1, true},
        {"endless interim answers",
         [&](auto& s) { return s.stream({}, QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(100)); },
         "unreachable", 1, true},
        {"head at the limit", [&](auto& s) { return s.answer(headOf(65536)); }, "bytes:2"},
        {"head one past the limit", [&](auto& s) { return s.answer(headOf(65537)); }, "unreachable"},
        {"trailers past the head's limit",
         [&](auto& s) {
             // Each trailer is 3013 bytes; the 60000-byte head fits on its own, and only adding
             // the two trailers takes it past 65536.
             const QByteArray trailer = "X-Trailer: " + QByteArray(3000, 't') + "\r\n";
             return s.answer(
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nX-Pad: " + QByteArray(60000, 'p') +
                 "\r\n\r\n2\r\n{}\r\n0\r\n" + trailer + trailer + "\r\n");
         },
         "unreachable"},
        {"chunk size not hexadecimal",
         [&](auto& s) { return s.answer(chunkedHead + "xyz\r\n{}\r\n0\r\n\r\n"); }, "unreachable"},
        {"closed in a chunk", [&](auto& s) { return s.answer(chunkedHead + "5\r\n{}"); }, "unreachable"},
    };
    // Each case gets a fresh server and feed, so request counts and early closes belong to that
    // case alone.
    for (const Case& c : cases) {
        TestHttpsServer server(QString::fromLatin1(c.certificate));
        // The script is built from the server because answer, stream and drip are called on it.
        server.setScript(c.script(server));
        SiteUpdateFeed::Settings settings = settingsFor(server);
        if (c.adjust)
            c.adjust(settings);
        SiteUpdateFeed feed(settings);
        const Fetched fetched = fetchOnce(feed);
        ASSERT_TRUE(fetched.result) << c.name << ": no answer";
        EXPECT_EQ(describe(*fetched.result), c.outcome) << c.name;
        // The wait applies only to cases expected to close early, since the server may notice the
        // hang-up after the fetch has answered.
        TestSupport::waitUntil([&] { return !c.closedEarly || server.clientClosedEarly(); }, 30s);
        EXPECT_EQ(server.requests().size(), c.requests) << c.name;
        EXPECT_EQ(server.clientClosedEarly(), c.closedEarly) << c.name;
        // Every fetch, whatever ended it, must finish within the total time-out plus the allowance
        // for a busy machine.
        EXPECT_LT(fetched.took, settings.totalTimeout + busyMachine) << c.name;
        // Printed only for information, as a record of how much an endless server got out before
        // the hang-up.
        if (c.closedEarly)
            std::cout << c.name << ": the server wrote " << server.bytesWritten() << " bytes\n";
    }
}

TEST(SiteUpdateFeed, ReturnsTheBytesAsSent) {
    // The explicit length of 4 keeps the NUL, so the body also carries 0xff and a CRLF, which must
    // come back byte for byte.
    const QByteArray body =
        QByteArray(R"({"format":1,"apps":{"dialcove":"99.0"}})") + QByteArray("\0\xff\r\n", 4);
    TestHttpsServer server;
    server.setScript(server.answer(200, {}, body));
    SiteUpdateFeed feed(settingsFor(server));
    const Fetched fetched = fetchOnce(feed);
    ASSERT_TRUE(fetched.result && std::holds_alternative<QByteArray>(*fetched.result));
    EXPECT_EQ(std::get<QByteArray>(*fetched.result), body);
}

// Silence ends a fetch at the idle time-out; a drip, each of whose bytes restarts it, only at the
// total one. The fetch says which ended it. The drip is many times quicker than the idle time-out,
// so a busy machine's pauses do not pass for silence.
TEST(SiteUpdateFeed, TimeOutsTellSilenceFromADrip) {
    // The capture spans both fetches, so endedBy reads whichever ended last.
    TestSupport::LogCapture log;
    TestHttpsServer server;
    server.setScript(TestHttpsServer::silence());
    SiteUpdateFeed::Settings settings = settingsFor(server);
    // With 60s total, only the 500ms idle time-out can end the silent fetch.
    settings.idleTimeout = 500ms;
    settings.totalTimeout = 60s;
    SiteUpdateFeed silent(settings);
    const Fetched quiet = fetchOnce(silent);
    EXPECT_EQ(describe(*quiet.result), "unreachable");
    EXPECT_EQ(endedBy(log), "manifest fetch: idle time-out");
    EXPECT_GE(quiet.took, 500ms);
    EXPECT_LT(quiet.took, settings.totalTimeout);

    // Twenty seconds of drip at the server's pace.
    server.setScript(
        server.drip("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + QByteArray(1000, ' '), 20ms));
    // About 1041 bytes at 20ms each is roughly 20.8s of drip, far past the 4s total time-out,
    // while each byte arrives well inside the 2s idle one.
    settings.idleTimeout = 2s;
    settings.totalTimeout = 4s;
    SiteUpdateFeed dripping(settings);
    const Fetched slow = fetchOnce(dripping);
    EXPECT_EQ(describe(*slow.result), "unreachable");
    EXPECT_NE(endedBy(log), "manifest fetch: idle time-out");
    // A total time-out is reported with a message containing "Timeout", not the idle line.
    EXPECT_TRUE(endedBy(log).contains("Timeout")) << endedBy(log).toStdString();
    EXPECT_GE(slow.took, settings.totalTimeout);
    EXPECT_LT(slow.took, settings.totalTimeout + busyMachine);
    // The server keeps dripping until it sees the client hang up.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return server.clientClosedEarly(); }, 30s))
        << "the server was still dripping";
}

TEST(SiteUpdateFeed, SendsExactlyItsHeadersAndKeepsNothing) {
    TestHttpsServer server;
    // The answer offers a cookie and cache validators, which the second fetch must not send back.
    server.setScript(server.answer(200,
                                   "Set-Cookie: session=abc; Path=/; Max-Age=3600\r\n"
                                   "Cache-Control: max-age=3600\r\n"
                                   "ETag: \"v1\"\r\n"
                                   "Last-Modified: Mon, 01 Jan 2024 00:00:00 GMT\r\n",
                                   R"({"format":1,"apps":{}})"));
    SiteUpdateFeed feed(settingsFor(server));
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(describe(*fetchOnce(feed).result), "bytes:22");
    // Two connections show the feed does not reuse a connection between fetches.
    EXPECT_EQ(server.connections(), 2) << "a new connection for each fetch";
    ASSERT_EQ(server.requests().size(), 2) << "the second fetch reaches the server: nothing is cached";
    // The Host header carries the loopback address and the server's port.
    const QByteArray expected = "GET /downloads/versions.json HTTP/1.1\r\n"
                                "Host: 127.0.0.1:" +
                                QByteArray::number(server.port()) +
                                "\r\n"
                                "User-Agent: MurvelWorks\r\n"
                                "Accept: application/json\r\n"
                                "Accept-Language: *\r\n"
                                "Connection: close\r\n"
                                "\r\n";
    // No Cookie, no If-None-Match or If-Modified-Since, no Accept-Encoding: exactly these lines.
    EXPECT_EQ(server.requests()[0], expected);
    EXPECT_EQ(server.requests()[1], expected);
}

TEST(SiteUpdateFeed, DefaultsAreTheSitesManifestAndItsTimeOuts) {
    // A default-constructed feed holds the shipped settings.
    const SiteUpdateFeed feed;
    EXPECT_EQ(feed.settings().idleTimeout, 15s);
    EXPECT_EQ(feed.settings().totalTimeout, 30s);
    EXPECT_TRUE(feed.settings().authorityFile.isEmpty()) << "the system's trust store";
    // The manifest URL is the current update site with /downloads/versions.json appended.
    const auto site = MurvelCommerceUpdatesCore::UpdateSite::current().site;
    EXPECT_EQ(feed.settings().manifest, QUrl(QString::fromStdString(site) + "/downloads/versions.json"));
    EXPECT_EQ(feed.settings().manifest.scheme(), QStringLiteral("https"));
}

// The server stays silent, so the fetch is still pending when its context goes.
TEST(SiteUpdateFeed, ADestroyedContextAbandonsTheFetch) {
    TestHttpsServer server;
    server.setScript(TestHttpsServer::silence());
    SiteUpdateFeed feed(settingsFor(server));
    bool called = false;
    {
        QObject context;
        feed.fetch(&context, [&](FeedResult) { called = true; });
        // The wait for the request ensures the context is destroyed while the fetch is in flight,
        // not before it starts.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requests().size() == 1; }));
    }
    // Draining events lets any queued callback run, so `called` staying false means the callback
    // was dropped.
    TestSupport::drainEvents();
    EXPECT_FALSE(called);
}

} // namespace
