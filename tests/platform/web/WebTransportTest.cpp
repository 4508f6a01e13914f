/*
 * Puts one request and operation interface through two transports: one built on curl, talking to a
 * server run by the test, and one that plays scripted answers. Sending returns an operation at
 * once and polling the transport moves it forward, so the tests send, poll until it is done, then
 * read the error, code, headers and body. Refused requests are the exception: they are done as
 * soon as they are sent. Local file addresses go through both transports, which must give the same
 * answers.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "platform/assets/SceneManager.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/web/CurlWebTransport.h"
#include "platform/web/FakeWebTransport.h"
#include "support/LoopbackServer.h"

using Platform::CurlWebTransport;
using Platform::WebHeaders;
using Platform::WebOperation;
using Platform::WebRequest;
using Testing::LoopbackServer;

namespace {

// Polls until the exchange is done; real I/O, so it waits on the transport, not on a clock.
void Await(Platform::IWebTransport& t, const WebOperation& op) {
    // Gives up after 500 rounds, so an exchange that never ends shows up in the caller's checks
    // instead of hanging the run.
    for (int i = 0; i < 500 && !op.IsDone(); ++i) {
        t.WaitForActivity(20);
        t.Poll();
    }
}

// Drops the headers the server adds by itself, such as Content-Length, but keeps order and
// repeats, since both are compared. Searching backwards from position 0 can match only at the
// start of the name, and case matters.
WebHeaders Only(const WebHeaders& all, const std::string& prefix) {
    WebHeaders out;
    for (const auto& h : all)
        if (h.first.rfind(prefix, 0) == 0) out.push_back(h);
    return out;
}

// GoogleTest builds a new fixture for each test, so request counts start afresh. Members are
// destroyed in reverse order, so the transport goes before the server it talks to.
class WebTransportLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        // The test expects these as X-Alpha, X-Rep twice, then X-Zed, although X-Zed is set first:
        // the order on the wire comes from httplib's header store, not from the order of these
        // lines.
        server.Get("/headers", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Zed", "z");
            res.set_header("X-Rep", "1");
            res.set_header("X-Rep", "2");
            res.set_header("X-Alpha", "a");
            res.set_content("hello", "text/plain");
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        server.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            // The route pattern matches digits only, so stoi has a number to read.
            res.status = std::stoi(req.matches[1]);
            res.set_content("status body", "text/plain");
        });
        // The redirect carries a header of its own, which must not show up among those of the page
        // it leads to.
        server.Get("/hop", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Hop", "1");
            res.set_redirect("/headers");
        });
        // Checks that the target of a redirect is examined too, not just the address first asked
        // for.
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        ASSERT_TRUE(server.Start());
    }
    LoopbackServer server;
    CurlWebTransport transport;
};

TEST_F(WebTransportLoopback, ExchangesAsSentAndAsReceived) {
    struct Case {
        const char* name;
        WebRequest request;
        long code;
        std::string error;
        std::string body;  // checked when not empty
    };
    WebRequest withHeaders = WebRequest::Get(server.Url("/headers"));
    withHeaders.AddHeader("X-One", "1");
    withHeaders.AddHeader("X-Two", "two words");
    // For 404 and 500 the operation has both an error and the code, and the 404 body is still
    // delivered; a refused redirect leaves the code at 0. In the form case the space becomes + and
    // the ampersand %26, so the value cannot be taken for two fields.
    const Case cases[] = {
        {"get", withHeaders, 200, "", "hello"},
        {"form post", WebRequest::PostForm(server.Url("/echo"), {{"a", "1"}, {"b", "x y&z"}}), 200, "",
         "application/x-www-form-urlencoded|a=1&b=x+y%26z"},
        {"raw post", WebRequest::PostRaw(server.Url("/echo"), R"({"k":1})", "application/json"), 200, "",
         R"(application/json|{"k":1})"},
        {"404", WebRequest::Get(server.Url("/status/404")), 404, "HTTP 404", "status body"},
        {"500", WebRequest::Get(server.Url("/status/500")), 500, "HTTP 500", ""},
        {"redirect", WebRequest::Get(server.Url("/hop")), 200, "", "hello"},
        {"redirect to file", WebRequest::Get(server.Url("/to-file")), 0, "Redirect refused: file:///etc/hostname", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto op = transport.Send(c.request);
        Await(transport, *op);
        // An assertion that stops the test, since the results below mean nothing before the
        // exchange is done.
        ASSERT_TRUE(op->IsDone());
        EXPECT_EQ(op->Error(), c.error);
        EXPECT_EQ(op->ResponseCode(), c.code);
        if (!c.body.empty()) {
            EXPECT_EQ(op->Body(), c.body);
        }
        if (c.error.empty()) {
            EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
        }
        if (c.request.Url() == server.Url("/headers") || c.request.Url() == server.Url("/hop")) {
            // Arrival order, repeats kept, and only the final answer's headers.
            const WebHeaders expected{{"X-Alpha", "a"}, {"X-Rep", "1"}, {"X-Rep", "2"}, {"X-Zed", "z"}};
            EXPECT_EQ(Only(op->ResponseHeaders(), "X-"), expected);
        }
    }
    const auto seen = server.Requests();
    ASSERT_FALSE(seen.empty());
    // The cases run in order, each finished before the next, so the first request the server saw
    // is "get", the one with the extra headers.
    EXPECT_EQ(seen.front().Header("X-One"), "1");
    EXPECT_EQ(seen.front().Header("X-Two"), "two words");
}

TEST_F(WebTransportLoopback, RefusesUnsafeRequestsWithoutSending) {
    WebRequest injected = WebRequest::Get(server.Url("/headers"));
    // On the wire a line break ends a header, so the rest of this value would become a header of
    // its own.
    injected.AddHeader("X-A", "1\r\nX-Admin: yes");
    WebRequest nul = WebRequest::Get(server.Url("/headers"));
    // The length is passed because a plain C string would end at the NUL and lose the rest of the
    // name.
    nul.AddHeader(std::string("X-\0B", 4), "1");
    WebRequest scheme = WebRequest::Get(server.Url("/headers"));
    // The list leaves out http, so even the test's own server is refused.
    scheme.AllowSchemes({"file", "jar"});
    struct Case {
        const char* name;
        WebRequest request;
        std::string error;
    } cases[] = {
        {"line break", injected, "Header holds a line break or NUL: X-A"},
        {"nul", nul, "Header holds a line break or NUL: (name)"},
        {"other host", WebRequest::Get("http://example.invalid/x"), "Network access is off: example.invalid"},
        {"scheme", scheme, "Address scheme not allowed: " + server.Url("/headers")},
        {"ftp", WebRequest::Get("ftp://127.0.0.1/x"), "Address scheme not allowed: ftp://127.0.0.1/x"},
    };
    // The messages name the header but not its value, and a name that is itself at fault appears
    // only as "(name)".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto op = transport.Send(c.request);
        // Done at once: no poll, no look-up, nothing sent.
        EXPECT_TRUE(op->IsDone());
        EXPECT_EQ(op->Error(), c.error);
    }
    // Gives anything queued by mistake a chance to go out before the requests are counted.
    transport.Poll();
    EXPECT_EQ(server.RequestCount(), 0);
}

TEST(WebTransportTls, VerifiesCertificatesUnlessTrusted) {
    Testing::SelfSignedCert cert;
    ASSERT_TRUE(cert.ok);
    LoopbackServer server(cert.certFile, cert.keyFile);
    server.Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
    ASSERT_TRUE(server.Start());
    {
        CurlWebTransport transport;
        auto op = transport.Send(WebRequest::Get(server.Url("/x")));
        Await(transport, *op);
        ASSERT_TRUE(op->IsDone());
        // The certificate is signed by itself and by no known authority, so verification fails and
        // no body arrives. Only one word is matched, as the full wording may differ between TLS
        // libraries.
        EXPECT_NE(op->Error().find("certificate"), std::string::npos) << op->Error();
        EXPECT_EQ(op->Body(), "");
    }
    CurlWebTransport transport;
    // Naming the server's own certificate as the trust file makes it its own authority, so the
    // same request now goes through.
    transport.SetTrustFile(cert.certFile);
    auto op = transport.Send(WebRequest::Get(server.Url("/x")));
    Await(transport, *op);
    EXPECT_EQ(op->Error(), "");
    EXPECT_EQ(op->Body(), "secure");
}

TEST(WebTransportLocal, ReadsFileAndJarAddressesAtTheNextPoll) {
    const std::string assets = Platform::Paths::MakeTempDirectory("web-assets-");
    Platform::Paths::SetAssetsPath(assets);
    ASSERT_TRUE(Platform::Files::CreateDirectory(Platform::Paths::StreamingAssetsPath()));
    ASSERT_TRUE(Platform::Files::WriteAllText(Platform::Paths::StreamingAssetsPath() + "/packed.txt", "packed"));
    // The name on disk really holds %20, which shows that addresses are used as written, without
    // percent decoding.
    const std::string plain = Platform::Paths::PersistentDataPath() + "/plain%20name.txt";
    ASSERT_TRUE(Platform::Files::WriteAllText(plain, "plain"));
    // The package in the first address is not created by this test: what follows "!/assets/" is
    // read from the streaming assets folder. A jar address without that part is read like a plain
    // file address.
    struct Case {
        std::string url, body, error;
    } cases[] = {
        {"jar:file:///data/app.apk!/assets/packed.txt", "packed", ""},
        {"jar:file://" + plain, "plain", ""},
        {"file://" + plain, "plain", ""},
        {"file://" + plain + ".missing", "", "No file at " + plain + ".missing"},
    };
    CurlWebTransport curl;
    Platform::FakeWebTransport fake;
    // The casts give both entries one type, which a braced list in a range loop needs.
    for (Platform::IWebTransport* t : {static_cast<Platform::IWebTransport*>(&curl), static_cast<Platform::IWebTransport*>(&fake)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.url);
            auto op = t->Send(WebRequest::Get(c.url));
            // Local reads wait for a poll too, so callers see the same order of events as with a
            // network exchange.
            EXPECT_FALSE(op->IsDone());
            t->Poll();
            ASSERT_TRUE(op->IsDone());
            EXPECT_EQ(op->Body(), c.body);
            EXPECT_EQ(op->Error(), c.error);
        }
    }
    Platform::Files::DeleteDirectory(assets, true);
}

TEST(WebTransportReceivers, DecodeTexturesAndBundles) {
    // Width and height differ and one corner is blue, so a swapped size or a flipped image would
    // show in the checks below.
    Platform::Texture2D source(8, 4);
    source.Fill(Platform::Color(1, 0, 0, 1));
    source.SetPixel(0, 0, Platform::Color(0, 0, 1, 1));
    Platform::FakeWebTransport t;
    t.Script("http://127.0.0.1/t.png", {200, {}, Platform::ImageCodec::EncodePng(source), {}, false, ""});
    // Fetched twice, once as a texture and once as a bundle, so the same bytes meet both decoders.
    t.Script("http://127.0.0.1/junk", {200, {}, "not an image", {}, false, ""});
    t.Script("http://127.0.0.1/b",
             {200, {}, R"({"format":"bundle","version":1,"scenes":[{"format":"scene","version":1,"name":"Yard","objects":[]}]})", {}, false, ""});

    WebRequest tex = WebRequest::Get("http://127.0.0.1/t.png");
    tex.SetReceiver(Platform::WebReceiver::Texture);
    WebRequest junk = WebRequest::Get("http://127.0.0.1/junk");
    junk.SetReceiver(Platform::WebReceiver::Texture);
    WebRequest bundle = WebRequest::Get("http://127.0.0.1/b");
    bundle.SetReceiver(Platform::WebReceiver::SceneBundle);
    WebRequest notBundle = WebRequest::Get("http://127.0.0.1/junk");
    notBundle.SetReceiver(Platform::WebReceiver::SceneBundle);
    auto a = t.Send(tex), b = t.Send(junk), c = t.Send(bundle), d = t.Send(notBundle);
    // No progress steps are scripted, so a single poll finishes all four.
    t.Poll();
    ASSERT_NE(a->Texture(), nullptr);
    EXPECT_EQ(a->Texture()->Width(), 8);
    EXPECT_EQ(a->Texture()->Height(), 4);
    EXPECT_EQ(a->Texture()->GetPixel(0, 0), Platform::Color(0, 0, 1, 1));
    EXPECT_EQ(a->Texture()->GetPixel(7, 3), Platform::Color(1, 0, 0, 1));
    EXPECT_EQ(b->Texture(), nullptr);
    EXPECT_EQ(b->Error(), "Not a PNG or JPEG image");
    ASSERT_NE(c->Bundle(), nullptr);
    EXPECT_TRUE(c->Bundle()->HasScene("Yard"));
    EXPECT_EQ(d->Error(), "Not a scene bundle");
}

TEST(WebTransportFake, ScriptsProgressStallsAndErrorsAndRecordsWhatWasSent) {
    Platform::FakeWebTransport t;
    // The fields are status, headers, body, progress steps, whether to stall after them, and an
    // error. Each poll uses up one step, so `slow` reads 0.25, then 0.5, and is done at the third.
    t.Script("http://127.0.0.1/slow", {200, {{"A", "1"}}, "body", {0.25f, 0.5f}, false, ""});
    t.Script("http://127.0.0.1/stall", {200, {}, "", {0.1f}, true, ""});
    t.Script("http://127.0.0.1/err", {0, {}, "", {}, false, "Connection reset"});
    auto slow = t.Send(WebRequest::Get("http://127.0.0.1/slow"));
    auto stall = t.Send(WebRequest::Get("http://127.0.0.1/stall"));
    auto err = t.Send(WebRequest::Get("http://127.0.0.1/err"));
    // Has no script, so it fails at the poll with its own message, yet it still counts as sent.
    auto none = t.Send(WebRequest::Get("http://127.0.0.1/none"));
    t.Poll();
    EXPECT_FLOAT_EQ(slow->Progress(), 0.25f);
    EXPECT_EQ(err->Error(), "Connection reset");
    EXPECT_EQ(none->Error(), "No scripted answer for http://127.0.0.1/none");
    t.Poll();
    EXPECT_FLOAT_EQ(slow->Progress(), 0.5f);
    t.Poll();
    ASSERT_TRUE(slow->IsDone());
    EXPECT_EQ(slow->Body(), "body");
    EXPECT_EQ(slow->ResponseHeaders(), (WebHeaders{{"A", "1"}}));
    // However often it is polled, a stalled exchange stays at its last step and does not finish.
    for (int i = 0; i < 5; ++i) t.Poll();
    EXPECT_FALSE(stall->IsDone());
    EXPECT_FLOAT_EQ(stall->Progress(), 0.1f);
    stall.reset();  // dropping the handle aborts the exchange
    // The other three are done by now, so dropping the stalled one leaves nothing pending.
    EXPECT_EQ(t.Pending(), 0u);
    EXPECT_EQ(t.SentCount("http://127.0.0.1/slow"), 1);
    EXPECT_EQ(t.Sent().size(), 4u);
}

TEST(WebAccess, KnowsTheLoopbackHosts) {
    for (const char* h : {"127.0.0.1", "127.1.2.3", "localhost", "::1", "[::1]"}) EXPECT_TRUE(Platform::WebAccess::IsLoopbackHost(h)) << h;
    // Near misses: too few or too many parts, and a host name that merely starts like a loopback
    // address. The whole host has to match, not just its beginning.
    for (const char* h : {"128.0.0.1", "127.0.0", "127.0.0.1.5", "example.com", "127.0.0.1.nip.io", "10.0.0.1", "", "[::2]"})
        EXPECT_FALSE(Platform::WebAccess::IsLoopbackHost(h)) << h;
}

}  // namespace
