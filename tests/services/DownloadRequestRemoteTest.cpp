/*
 * Checks how a DownloadRequest and its remote-only, local-only and always-remote variants send,
 * retry, time out, cache and report. Some tests script the replies on a FakeWebTransport and step
 * fixed frames; the fixture tests fetch over real HTTP from a loopback server and step until the
 * request ends. In both, Watch counts the callbacks, download() starts the work and runtime frames
 * carry it on. The current transport, the pinned UTC clock and the data folder are shared by the
 * whole program, so a test sets those it depends on before it starts a request.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <memory>
#include <string>

#include "core/data/FileHelper.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/assets/SceneManager.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/text/DateTime.h"
#include "platform/web/FakeWebTransport.h"
#include "platform/web/WebTransport.h"
#include "services/DownloadRequest.h"
#include "services/GlobalDownloadQueue.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/TestRuntime.h"

using Platform::DateTime;
using Platform::FakeWebTransport;
using Platform::Files;
using Platform::LogLevel;
using Platform::Paths;
using Platform::TimeSpan;
using Platform::WebHeaders;
using Status = DownloadRequest::DownloadStatus;
using Location = DownloadRequest::DownloadLocation;
using Testing::LoopbackServer;
using Testing::RT;

namespace {

// Counts rather than flags, so that a callback fired twice fails a test.
struct Outcome {
    int successes = 0, failures = 0, results = 0;
};

// Call it before download(), so that no callback is missed. The callbacks share ownership of the
// counters, which keeps them alive when a test points its own variable at the next request's
// outcome while the earlier request still exists.
std::shared_ptr<Outcome> Watch(DownloadRequest& r) {
    auto out = std::make_shared<Outcome>();
    r.onSuccessCallBack.Add([out](DownloadRequest*) { ++out->successes; });
    r.onFailCallback.Add([out](DownloadRequest*) { ++out->failures; });
    // Fires once for a success and once for a failure alike, which is why Ended looks at this
    // count alone.
    r._pOnResult().Add([out] { ++out->results; });
    return out;
}

// Ownership moves to the transport slot. The reference is taken before the move and is good while
// this fake stays installed.
FakeWebTransport& InstallFake() {
    auto fake = std::make_unique<FakeWebTransport>();
    FakeWebTransport& ref = *fake;
    Platform::WebTransport::InstallCurrent(std::move(fake));
    return ref;
}

bool Ended(const std::shared_ptr<Outcome>& o) { return o->results > 0; }

// Frames until the request has ended; real I/O, so each frame first waits on the transport.
void RunUntilEnded(const std::shared_ptr<Outcome>& o, int maxFrames = 400) {
    // Running out of frames is not reported here; it shows up in the caller's next expectations,
    // as results is then still 0.
    for (int i = 0; i < maxFrames && !Ended(o); ++i) {
        Platform::WebTransport::Current().WaitForActivity(20);
        RT().Step(0.016);
    }
}

const char* kUrl = "http://127.0.0.1/file.txt";
// The same instant as kServerDate below. The two must change together, because the tests measure a
// copy's age from the Date header to the pinned clock.
const DateTime kServerNow(2026, 12, 27, 12, 0, 0, 0, Platform::DateTimeKind::Utc);
const char* kServerDate = "Sun, 27 Dec 2026 12:00:00 GMT";

// The offset is copied into the source, so the clock stands still at that distance from the
// server's date until the next call, however many frames are stepped.
void PinNow(TimeSpan after = TimeSpan::Zero()) {
    DateTime::SetUtcNowSource([after] { return kServerNow + after; });
}

// ---- Stall time-out and retries (scripted transport, fixed frames) ----

TEST(DownloadRequestStall, EachAttemptTimesOutJustAfterTheLimitInUnscaledTime) {
    // A reply that never finishes is timed out four times: the first attempt and three retries. An
    // attempt lasts 11 frames, so they end at frames 11, 22, 33 and 44.
    FakeWebTransport& net = InstallFake();
    // The true makes the scripted reply hang; replies scripted with false there complete.
    net.Script(kUrl, {200, {}, "", {}, true, ""});
    // Half speed shows which clock counts. On scaled time a frame would add 0.125 s and the first
    // time-out would come at the 21st poll, not the 11th.
    Platform::Time::SetTimeScale(0.5f);
    DownloadRequest_RemoteOnly r;
    r.doDebug = true;
    r.requestUrl(kUrl);
    auto o = Watch(r);
    Testing::LogCapture cap;
    r.download();
    // 0.25 s a frame: the timer passes 2.5 s at an attempt's 11th poll.
    RT().StepFrames(10, 0.25);
    // Ten polls make exactly 2.5 s, which is the limit but not past it.
    EXPECT_EQ(net.SentCount(kUrl), 1);
    RT().Step(0.25);
    EXPECT_EQ(net.SentCount(kUrl), 2);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "DownloadRequest: Timed out after [2.5] seconds."));
    // This is frame 43, one before the fourth attempt runs out, so the request must still be
    // downloading and no failure reported. Time-outs that lead to a retry stay silent.
    RT().StepFrames(32, 0.25);
    EXPECT_EQ(net.SentCount(kUrl), 4);
    EXPECT_EQ(r._pCurrentStatus(), Status::DOWNLOADING);
    EXPECT_EQ(o->failures, 0);
    RT().Step(0.25);
    EXPECT_EQ(r._pCurrentStatus(), Status::FAILED);
    EXPECT_EQ(r._pErrorString(), "Download request timed out");
    EXPECT_EQ(o->failures, 1);
    EXPECT_EQ(o->results, 1);
    // Five more seconds would be enough for another time-out, so a request that kept polling after
    // its failure would send or report again here.
    RT().StepFrames(20, 0.25);
    EXPECT_EQ(net.SentCount(kUrl), 4);
    EXPECT_EQ(o->results, 1);
}

TEST(DownloadRequestStall, ProgressRestartsTheCountAndMinusOneNeverTimesOut) {
    FakeWebTransport& net = InstallFake();
    // The list gives the progress seen at successive polls, and the last value holds afterwards.
    // The move to 0.5 at poll 10 sets the timer back to zero, and 11 more polls are needed to pass
    // 2.5 s.
    net.Script(kUrl, {200, {}, "", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f}, true, ""});
    DownloadRequest_RemoteOnly moving;
    moving.requestUrl(kUrl);
    moving.download();
    // Polls 1-9 count 2.25 s, poll 10 moves, so the limit passes at poll 21.
    RT().StepFrames(20, 0.25);
    EXPECT_EQ(net.SentCount(kUrl), 1);
    RT().Step(0.25);
    EXPECT_EQ(net.SentCount(kUrl), 2);

    const char* still = "http://127.0.0.1/still";
    net.Script(still, {200, {}, "", {}, true, ""});
    DownloadRequest_RemoteOnly patient;
    patient._requestTimeout = -1;
    patient.requestUrl(still);
    patient.download();
    // 50 s without progress, twenty times the limit that applied above.
    RT().StepFrames(200, 0.25);
    EXPECT_EQ(net.SentCount(still), 1);
    EXPECT_EQ(patient._pCurrentStatus(), Status::DOWNLOADING);
    // The request runs on a scene object with this name, which exists as long as the download
    // does.
    EXPECT_NE(RT().FindObjectByName("Download [" + patient.fileName + "]"), nullptr);
}

TEST(DownloadRequestStall, TheCarrierSurvivesASceneChange) {
    FakeWebTransport& net = InstallFake();
    // Thirty progress values keep the reply open for about as many frames, so the scene changes
    // after 3 frames in mid-download, and 40 more are enough to finish.
    net.Script(kUrl, {200, {}, "late", std::vector<float>(30, 0.5f), false, ""});
    auto r = std::make_shared<DownloadRequest_RemoteOnly>();
    r->requestUrl(kUrl);
    auto o = Watch(*r);
    r->download();
    RT().StepFrames(3, 0.016);
    // Fetched before the switch, since ActiveScene() gives the new scene afterwards.
    Platform::Scene* old = RT().ActiveScene();
    RT().SetActiveScene(RT().CreateScene("Next"));
    RT().UnloadScene(old);
    // Still there although the scene that was active at download() is gone; if it went down with
    // that scene, no callback would ever come.
    EXPECT_NE(RT().FindObjectByName("Download [" + r->fileName + "]"), nullptr);
    RT().StepFrames(40, 0.016);
    EXPECT_EQ(r->_pCurrentStatus(), Status::SUCCEEDED);
    EXPECT_EQ(r->_pResponseString(), "late");
    EXPECT_EQ(o->successes, 1);
    // The object is removed once the request has ended, so finished downloads do not pile up in
    // the scene.
    EXPECT_EQ(RT().FindObjectByName("Download [" + r->fileName + "]"), nullptr);
}

// ---- What is sent ----

TEST(DownloadRequestSending, FormJsonAndGetCarryTheRequestHeaders) {
    FakeWebTransport& net = InstallFake();
    net.Script(kUrl, {200, {}, "ok", {}, false, ""});
    // Sends one request with two headers preset and returns a copy of what the transport recorded.
    // The copy matters because the request itself is destroyed on return. The scripted reply
    // completes at once, so two frames are enough.
    auto run = [&](const std::function<void(DownloadRequest&)>& setup) {
        DownloadRequest_RemoteOnly r;
        r.requestUrl(kUrl);
        r.formHeaders.Add("X-Token", "t1");
        r.formHeaders.Add("Accept", "text/plain");
        setup(r);
        r.download();
        RT().StepFrames(2, 0.016);
        EXPECT_EQ(r._pCurrentStatus(), Status::SUCCEEDED);
        return net.Sent().back();
    };
    const auto form = run([](DownloadRequest& r) {
        r.formData.emplace_back("a", "1&admin=1");
        r.formData.emplace_back("b", "2");
        // Set together with form data to show which wins: the form is sent and this text is
        // dropped.
        r._postData = "ignored";
    });
    EXPECT_EQ(form.Method(), "POST");
    // The & and = inside the value are escaped, so it stays one field and cannot add a field named
    // admin.
    EXPECT_EQ(form.Body(), "a=1%26admin%3D1&b=2");
    EXPECT_EQ(form.ContentType(), "application/x-www-form-urlencoded");
    // The content type is kept apart from the caller's headers, which must arrive in the order
    // they were added.
    EXPECT_EQ(form.Headers(), (WebHeaders{{"X-Token", "t1"}, {"Accept", "text/plain"}}));
    const auto json = run([](DownloadRequest& r) { r._postData = R"({"id":7})"; });
    EXPECT_EQ(json.Method(), "POST");
    EXPECT_EQ(json.Body(), R"({"id":7})");
    EXPECT_EQ(json.ContentType(), "application/json");
    // With neither form data nor post data the request becomes a GET without a body.
    const auto get = run([](DownloadRequest&) {});
    EXPECT_EQ(get.Method(), "GET");
    EXPECT_FALSE(get.HasBody());
    EXPECT_EQ(get.Headers().size(), 2u);
}

TEST(DownloadRequestSending, ARemoteAttemptNeverReadsALocalFile) {
    FakeWebTransport& net = InstallFake();
    const std::string secret = Paths::PersistentDataPath() + "/secret.txt";
    // The file really exists, so the failure below comes from the refused scheme and not from a
    // missing file.
    ASSERT_TRUE(Files::WriteAllText(secret, "secret"));
    DownloadRequest_RemoteOnly r;
    r.doDebug = true;
    r.requestUrl(FileHelper::AddLocalFileUrlScheme(secret));
    auto o = Watch(r);
    Testing::LogCapture cap;
    r.download();
    RT().StepFrames(6, 0.016);
    EXPECT_EQ(r._pCurrentStatus(), Status::FAILED);
    EXPECT_EQ(o->failures, 1);
    // The refusal is handled like any other error: one attempt and three retries, none of which
    // yields the file's text.
    EXPECT_EQ(net.Sent().size(), 4u);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "DownloadRequest: Error [Address scheme not allowed: " + r.requestUrl() + "]"));
    EXPECT_EQ(r._pResponseString(), "");
}

TEST(DownloadRequestSending, FormDataTextsAndStatusLines) {
    DownloadRequest r;
    r.requestUrl("http://h/q");
    EXPECT_EQ(r._pRequestURLWithFormData(), "http://h/q");
    r.formData = {{"a", "1"}, {"b", "2"}};
    EXPECT_EQ(r._pRequestURLWithFormData(), "http://h/q?a=1&b=2");
    r.formData.emplace_back("c d", "1&admin=1");
    // A space turns into + and the reserved characters into %26 and %3D, in the name as well as in
    // the value.
    EXPECT_EQ(r._pRequestURLWithFormData(), "http://h/q?a=1&b=2&c+d=1%26admin%3D1");
    EXPECT_EQ(r.FindFormData("b", "none"), "2");
    EXPECT_EQ(r.FindFormData("z", "none"), "none");
    {
        // In its own block so that this capture ends before the next one begins.
        Testing::LogCapture cap;
        // The cast marks the null as a missing C string. The entry stays usable with an empty
        // value, and the error names the key.
        FormDataEntry e("k", static_cast<const char*>(nullptr), true);
        EXPECT_EQ(e.value, "");
        EXPECT_TRUE(cap.HasExact(LogLevel::Error, "FormDataEntry created with NULL value. Key [k]"));
    }
    Testing::LogCapture cap;
    // A status line needs three parts: version, code and reason. Without a reason, or with a code
    // that is no number, the result is 0 and an error is logged.
    EXPECT_EQ(DownloadRequest::parseResponseCode("HTTP/1.1 206 Partial Content"), 206);
    EXPECT_EQ(DownloadRequest::parseResponseCode("HTTP/1.1 200"), 0);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "invalid response status: HTTP/1.1 200"));
    EXPECT_EQ(DownloadRequest::parseResponseCode("HTTP/1.1 abc OK"), 0);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "invalid response code: abc"));
    // No download has begun, so there is no web request to attach a handler to; the call must log
    // that and return.
    r.CreateDownloadHandler();
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[DownloadRequest] _quorinWebRequest is null"));

    // A name the file system would refuse is shortened and made unique.
    const std::string longUrl = "http://h/" + std::string(300, 'x');
    r.requestUrl(longUrl);
    // The 309 characters of the URL come down to 193: 160 kept, one separator and 32 that tell
    // long names apart.
    EXPECT_EQ(r.fileName.size(), 160u + 1u + 32u);
    // The run "://" becomes a single underscore and so does "/", which means different URLs can
    // end up with the same file name.
    EXPECT_EQ(r.fileName.substr(0, 7), "http_h_");
}

// ---- Outcomes from the loopback server ----

class DownloadRequestLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        // Answers with the status named in the path and the same small body. /status/200 therefore
        // works as a successful download whose content is not a bundle.
        server.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("partial", "text/plain");
        });
        // Encodes a plain green square whose side is taken from the path, so /tex/8 and /tex/9
        // differ only in size.
        server.Get("/tex/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            const int size = std::stoi(req.matches[1]);
            Platform::Texture2D t(size, size);
            t.Fill(Platform::Color(0, 1, 0, 1));
            res.set_content(Platform::ImageCodec::EncodePng(t), "image/png");
        });
        // The date equals the pinned clock's zero point, so a stored copy is good for exactly 60
        // minutes of pinned time.
        server.Get("/data", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Date", kServerDate);
            res.set_header("Cache-Control", "max-age=3600");
            res.set_content("payload", "text/plain");
        });
        server.Get("/bundle", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                R"({"format":"bundle","version":1,"scenes":[{"format":"scene","version":1,"name":"Yard","objects":[]}]})",
                "application/json");
        });
        // The routes are in place before the server starts. A fatal failure in SetUp keeps the
        // test body from running against a server that is not there.
        ASSERT_TRUE(server.Start());
        PinNow();
    }
    // The transport's open connections go first, so the server is not left waiting on them.
    void TearDown() override { Platform::WebTransport::InstallCurrent(nullptr); }
    // Real I/O is not on the runtime's clock: no stall time-out.
    template <class R = DownloadRequest>
    std::shared_ptr<R> Make(const std::string& path) {
        auto r = std::make_shared<R>();
        // A full RunUntilEnded adds 400 * 0.016 = 6.4 s of runtime time, more than the 2.5 s
        // limit, so a slow reply could otherwise be timed out and add to the request counts.
        r->_requestTimeout = -1;
        r->doDebug = true;
        r->requestUrl(server.Url(path));
        return r;
    }
    // A new fixture is built for each test, so request counts start from 0.
    LoopbackServer server;
};

TEST_F(DownloadRequestLoopback, ErrorsAndPartialContentAreRetriedAndNeverCached) {
    // 206 belongs to the success range but carries only part of the content, so it must fail like
    // 500 and 404.
    for (const char* path : {"/status/500", "/status/206", "/status/404"}) {
        SCOPED_TRACE(path);
        auto r = Make(path);
        auto o = Watch(*r);
        r->download();
        RunUntilEnded(o);
        // The first attempt and three retries; the callbacks still fire only once, after the last
        // of them.
        EXPECT_EQ(server.RequestCount(path), 4);
        EXPECT_EQ(r->_pCurrentStatus(), Status::FAILED);
        EXPECT_EQ(o->failures, 1);
        EXPECT_EQ(o->results, 1);
        EXPECT_FALSE(r->hasLocalFile());
        EXPECT_FALSE(r->hasLocalHeaderFile());
    }
}

TEST_F(DownloadRequestLoopback, AnEightByEightTextureIsAcceptedUnlessAsked) {
    auto accepted = Make("/tex/8");
    accepted->SetAssetType(DownloadRequest::EDownloadAssetType::TEXTURE);
    auto o = Watch(*accepted);
    accepted->download();
    RunUntilEnded(o);
    EXPECT_EQ(accepted->_pCurrentStatus(), Status::SUCCEEDED);
    ASSERT_NE(accepted->_pResponseTexture(), nullptr);
    EXPECT_EQ(accepted->_pResponseTexture()->Width(), 8);

    auto refused = Make("/tex/8");
    // Another cache folder, because the first request has stored its copy of the same URL and that
    // would be used in place of a download.
    refused->dataPath(Paths::PersistentDataPath() + "/other/");
    refused->SetAssetType(DownloadRequest::EDownloadAssetType::TEXTURE);
    refused->doFail8x8Textures = true;
    o = Watch(*refused);
    refused->download();
    RunUntilEnded(o);
    EXPECT_EQ(refused->_pCurrentStatus(), Status::FAILED);
    // One request from the accepted download and four from the refused one.
    EXPECT_EQ(server.RequestCount("/tex/8"), 5);
    EXPECT_FALSE(refused->hasLocalFile());

    // One pixel larger passes with the option on, so the check is for 8 x 8 and not for small
    // textures in general.
    auto larger = Make("/tex/9");
    larger->SetAssetType(DownloadRequest::EDownloadAssetType::TEXTURE);
    larger->doFail8x8Textures = true;
    o = Watch(*larger);
    larger->download();
    RunUntilEnded(o);
    EXPECT_EQ(larger->_pCurrentStatus(), Status::SUCCEEDED);
}

TEST_F(DownloadRequestLoopback, ACopyIsServedUntilItIsOutOfDate) {
    auto first = Make("/data");
    auto o = Watch(*first);
    first->download();
    RunUntilEnded(o);
    ASSERT_EQ(first->_pCurrentStatus(), Status::SUCCEEDED);
    EXPECT_EQ(first->_pDownloadLocation(), Location::REMOTE);
    EXPECT_EQ(Files::ReadAllText(first->localFilePath), "payload");
    const auto info = Files::ReadAllText(first->_pPersistantHeaderInfoFilePath());
    ASSERT_TRUE(info);
    // rfind from position 0 tests for a prefix. The start, the date and the ending are checked
    // apart, because the HTTP server adds headers of its own in between. The requested address
    // comes first in the file.
    EXPECT_EQ(info->rfind("{\r\n\t\":request-url\":\"" + server.Url("/data") + "\",\r\n\t\"Cache-Control\":\"max-age=3600\",\r\n", 0), 0u)
        << *info;
    EXPECT_NE(info->find("\r\n\t\"Date\":\"" + std::string(kServerDate) + "\""), std::string::npos);
    // Quote, line break, brace: the last entry is not followed by a comma.
    EXPECT_EQ(info->substr(info->size() - 4), "\"\r\n}");
    EXPECT_EQ(server.RequestCount("/data"), 1);

    // A new request object within the hour: the copy, no server hit.
    PinNow(TimeSpan::FromMinutes(59));
    auto second = Make("/data");
    o = Watch(*second);
    second->download();
    RunUntilEnded(o);
    EXPECT_EQ(second->_pCurrentStatus(), Status::SUCCEEDED);
    EXPECT_EQ(second->_pDownloadLocation(), Location::LOCAL_PERSISTANT);
    EXPECT_EQ(second->_pResponseString(), "payload");
    EXPECT_TRUE(second->_pIsCacheInDate());
    EXPECT_EQ(second->_pCacheTimeout(), TimeSpan::FromSeconds(3600));
    // The date comes from the stored header, not from the clock, which now stands 59 minutes
    // later.
    EXPECT_EQ(second->_pDownloadDate(), kServerNow.ToLocalTime());
    EXPECT_EQ(server.RequestCount("/data"), 1);

    // Past the date plus max-age: fetched again.
    PinNow(TimeSpan::FromMinutes(61));
    auto third = Make("/data");
    o = Watch(*third);
    Testing::LogCapture cap;
    third->download();
    RunUntilEnded(o);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "DownloadRequest: Locally cached copy was out of date. Downloading remotely"));
    EXPECT_EQ(third->_pCurrentStatus(), Status::SUCCEEDED);
    EXPECT_EQ(third->_pDownloadLocation(), Location::REMOTE);
    EXPECT_EQ(server.RequestCount("/data"), 2);
    // The stale copy is tried first and rejected, yet that step is not reported: the caller sees
    // one success and one result.
    EXPECT_EQ(o->successes, 1);
    EXPECT_EQ(o->results, 1);
}

TEST_F(DownloadRequestLoopback, RemoteWithCachingAlwaysGoesOut) {
    // After the first pass an in-date copy lies in the cache. The second pass must still reach the
    // server, so the request count keeps up with i.
    for (int i = 1; i <= 2; ++i) {
        auto r = Make<DownloadRequest_RemoteWCaching>("/data");
        auto o = Watch(*r);
        Testing::LogCapture cap;
        r->download();
        RunUntilEnded(o);
        EXPECT_TRUE(cap.HasExact(LogLevel::Info, "DownloadRequest: Forcing new download from [" + server.Url("/data") + "]"));
        EXPECT_EQ(r->_pCurrentStatus(), Status::SUCCEEDED);
        EXPECT_TRUE(r->hasLocalFile());
        EXPECT_EQ(server.RequestCount("/data"), i);
    }
}

TEST_F(DownloadRequestLoopback, ABundleThatDoesNotOpenIsRetriedAndACachedOneOpens) {
    auto r = Make("/bundle");
    r->SetAssetType(DownloadRequest::EDownloadAssetType::ASSET_BUNDLE);
    auto o = Watch(*r);
    r->download();
    RunUntilEnded(o);
    ASSERT_EQ(r->_pCurrentStatus(), Status::SUCCEEDED);
    ASSERT_NE(r->_pAssetBundle(), nullptr);
    EXPECT_TRUE(r->_pAssetBundle()->HasScene("Yard"));
    EXPECT_TRUE(r->hasLocalFile());

    auto bad = Make("/status/200");
    // The status is 200, so what fails here is opening the body as a bundle. That counts as a
    // failed attempt: it is retried three times and the body is not kept in the cache.
    bad->SetAssetType(DownloadRequest::EDownloadAssetType::ASSET_BUNDLE);
    o = Watch(*bad);
    Testing::LogCapture cap;
    bad->download();
    RunUntilEnded(o);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "DownloadRequest: Error [Not a scene bundle]"));
    EXPECT_EQ(bad->_pCurrentStatus(), Status::FAILED);
    EXPECT_EQ(server.RequestCount("/status/200"), 4);
    EXPECT_FALSE(bad->hasLocalFile());
}

TEST_F(DownloadRequestLoopback, AnUnwritableFolderEndsInErrorAtOnce) {
    // A plain file stands where the cache folder's parent should be, so the folder cannot be
    // created whatever rights the user running the test has.
    const std::string blocker = Paths::PersistentDataPath() + "/blocker";
    ASSERT_TRUE(Files::WriteAllText(blocker, "a file, not a folder"));
    auto r = Make("/data");
    r->dataPath(blocker + "/cache/");
    auto o = Watch(*r);
    Testing::LogCapture cap;
    r->download();
    RunUntilEnded(o);
    // ERROR and not FAILED: the reply arrived but could not be stored, and another fetch would not
    // help, so the server sees a single request. The failure callback still fires once.
    EXPECT_EQ(r->_pCurrentStatus(), Status::ERROR);
    EXPECT_TRUE(r->_pHasEncounteredFatalError());
    EXPECT_TRUE(cap.Has(LogLevel::Error, "Failed to Create directory, EXEPTION: "));
    EXPECT_EQ(server.RequestCount("/data"), 1);
    EXPECT_EQ(o->failures, 1);
    EXPECT_EQ(o->successes, 0);
    EXPECT_EQ(o->results, 1);
}

TEST_F(DownloadRequestLoopback, TwoRunsShareTheCopyInTheDataFolder) {
    // The test makes this folder itself so that it outlasts the restart of the runtime, and has to
    // delete it at the end.
    const std::string data = Paths::MakeTempDirectory("download-two-runs-");
    Paths::SetPersistentDataPath(data);
    // Goes through the global queue, which is looked up on each call because the runtime is
    // restarted between the two.
    auto fetch = [&] {
        auto r = Make("/data");
        auto o = Watch(*r);
        EXPECT_GE(GlobalDownloadQueue::_pInstance()->Download(r), 0);
        RunUntilEnded(o);
        EXPECT_EQ(r->_pCurrentStatus(), Status::SUCCEEDED);
        EXPECT_EQ(r->_pResponseString(), "payload");
        return r->_pDownloadLocation();
    };
    EXPECT_EQ(fetch(), Location::REMOTE);
    EXPECT_EQ(server.RequestCount(), 1);
    // A new run of the program on the same data folder.
    Testing::StopTestRuntime();
    // The server belongs to the fixture and keeps running, so its count carries across the
    // restart. The data folder and the clock are set again for the new runtime.
    Testing::StartTestRuntime();
    Paths::SetPersistentDataPath(data);
    PinNow(TimeSpan::FromMinutes(5));
    EXPECT_EQ(fetch(), Location::LOCAL_PERSISTANT);
    // Still 1: the second run found the first run's copy, 5 minutes into its 60.
    EXPECT_EQ(server.RequestCount(), 1);
    Files::DeleteDirectory(data, true);
}

// ---- Freshness and the header-information file (scripted transport) ----

TEST(DownloadRequestCache, CacheControlGivesTheCopysLife) {
    // A life of -1 means that the copy must not be reused. The last directive decides:
    // "max-age=60, no-cache" gives -1, while "no-cache, max-age=60" gives 60. A zero or unreadable
    // age also gives -1, blanks around the number are accepted, and the header name matches in any
    // case. Without the header no expiry applies at all, which useTimeout = false records.
    struct Case {
        const char* name;  // empty: no Cache-Control header
        const char* value;
        double seconds;
        bool inDate;
        bool useTimeout;
    } cases[] = {
        {"Cache-Control", "max-age=3600", 3600, true, true},
        {"cache-control", "max-age=60", 60, true, true},
        {"CACHE-CONTROL", "max-age=0", -1, false, true},
        {"Cache-Control", "no-cache", -1, false, true},
        {"Cache-Control", "no-store", -1, false, true},
        {"Cache-Control", "private", -1, false, true},
        {"Cache-Control", "max-age=60, no-cache", -1, false, true},
        {"Cache-Control", "no-cache, max-age=60", 60, true, true},
        {"Cache-Control", "max-age=abc", -1, false, true},
        {"Cache-Control", "max-age= 90 ", 90, true, true},
        {"", "", 0, false, false},
    };
    FakeWebTransport& net = InstallFake();
    // Half a minute after the server's date, so that a life of 60 s is still running.
    PinNow(TimeSpan::FromSeconds(30));
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.value);
        // A separate URL for each row, so that no row meets a reply scripted for another.
        const std::string url = "http://127.0.0.1/cc/" + std::to_string(i++);
        WebHeaders headers{{"date", kServerDate}};
        // The row with the empty name sends no Cache-Control header, which is not the same as
        // sending an empty one.
        if (*c.name) headers.emplace_back(c.name, c.value);
        net.Script(url, {200, headers, "x", {}, false, ""});
        DownloadRequest_RemoteOnly r;
        r.requestUrl(url);
        r.download();
        RT().StepFrames(2, 0.016);
        ASSERT_EQ(r._pCurrentStatus(), Status::SUCCEEDED);
        EXPECT_EQ(r._pCacheTimeout(), TimeSpan::FromSeconds(c.seconds));
        EXPECT_EQ(r._pIsCacheInDate(), c.inDate);
        EXPECT_EQ(r.doUseCacheTimeout, c.useTimeout);
        EXPECT_EQ(r._pDownloadDate(), kServerNow.ToLocalTime());
    }
}

TEST(DownloadRequestCache, HeaderFileKeepsValuesWholeAndLeavesCookiesOut) {
    FakeWebTransport& net = InstallFake();
    PinNow();
    // Values that break a careless writer or reader: a quote, braces, a tab, and a text that would
    // add its own CACHE-CONTROL entry if its quotes were written unescaped. x-quote repeats an
    // earlier name in another case, and Set-Cookie must not reach the disk.
    const WebHeaders headers{{"Date", kServerDate},
                             {"X-Quote", "a\"b"},
                             {"X-Braces", "{x}"},
                             {"X-Tab", "a\tb"},
                             {"X-Planted", "x\",\"CACHE-CONTROL\":\"max-age=999999999"},
                             {"Set-Cookie", "sid=secret"},
                             {"x-quote", "second"},
                             {"Cache-Control", "no-cache"}};
    net.Script(kUrl, {200, headers, "body", {}, false, ""});
    DownloadRequest first;
    first.requestUrl(kUrl);
    auto o = Watch(first);
    first.download();
    RunUntilEnded(o);
    ASSERT_EQ(first._pCurrentStatus(), Status::SUCCEEDED);
    // The whole file is compared, so the order is fixed too: the address, then the headers as they
    // came. Quotes and tabs are escaped, and of the two x-quote headers the first is kept.
    EXPECT_EQ(Files::ReadAllText(first._pPersistantHeaderInfoFilePath()),
              "{\r\n\t\":request-url\":\"http://127.0.0.1/file.txt\",\r\n\t\"Date\":\"Sun, 27 Dec 2026 12:00:00 GMT\",\r\n"
              "\t\"X-Quote\":\"a\\\"b\",\r\n\t\"X-Braces\":\"{x}\",\r\n\t\"X-Tab\":\"a\\tb\",\r\n"
              "\t\"X-Planted\":\"x\\\",\\\"CACHE-CONTROL\\\":\\\"max-age=999999999\",\r\n"
              "\t\"Cache-Control\":\"no-cache\"\r\n}");

    // Read back by a new request object: every value whole, and the planted text wins nothing.
    DownloadRequest_LocalOnly second;
    second.requestUrl(kUrl);
    o = Watch(second);
    second.download();
    RunUntilEnded(o);
    ASSERT_EQ(o->results, 1);
    const HeaderTable& read = second._pResponseHeaders();
    // Eight headers were sent; without the cookie and the repeated x-quote, six remain. The
    // address entry is in the file but is not handed out as a header.
    EXPECT_EQ(read.Count(), 6u);
    EXPECT_EQ(*read.Find("x-quote"), "a\"b");
    EXPECT_EQ(*read.Find("X-Braces"), "{x}");
    EXPECT_EQ(*read.Find("X-Tab"), "a\tb");
    EXPECT_EQ(*read.Find("X-Planted"), "x\",\"CACHE-CONTROL\":\"max-age=999999999");
    // Had the planted text been read as an entry of its own, this would be its huge max-age.
    EXPECT_EQ(*read.Find("Cache-Control"), "no-cache");
    EXPECT_FALSE(read.Contains("Set-Cookie"));
    EXPECT_FALSE(read.Contains(":request-url"));
    // no-cache: the copy is out of date, and a local-only request has nowhere else to go.
    EXPECT_EQ(second._pCurrentStatus(), Status::FAILED);
    EXPECT_EQ(o->failures, 1);
}

TEST(DownloadRequestCache, ACopyForAnotherAddressIsNotServed) {
    FakeWebTransport& net = InstallFake();
    PinNow();
    // Both replies stay fresh for an hour, so age cannot be the reason when the stored copy is
    // passed over.
    const WebHeaders fresh{{"Date", kServerDate}, {"Cache-Control", "max-age=3600"}};
    net.Script("http://127.0.0.1/a/b", {200, fresh, "for a/b", {}, false, ""});
    net.Script("http://127.0.0.1/a.b", {200, fresh, "for a.b", {}, false, ""});
    DownloadRequest first;
    first.requestUrl("http://127.0.0.1/a/b");
    auto firstEnd = Watch(first);
    first.download();
    RunUntilEnded(firstEnd);
    ASSERT_EQ(first._pCurrentStatus(), Status::SUCCEEDED);

    DownloadRequest other;
    other.requestUrl("http://127.0.0.1/a.b");
    // The test rests on this clash: both addresses map to the same file name. If the naming
    // changed, the rest would pass without testing anything, so it stops here.
    ASSERT_EQ(other.localFilePath, first.localFilePath);
    auto o = Watch(other);
    other.download();
    RunUntilEnded(o);
    EXPECT_EQ(o->successes, 1);
    // The address recorded with the copy is a/b, so the copy is skipped without a failure callback
    // and the request goes out.
    EXPECT_EQ(other._pDownloadLocation(), Location::REMOTE);
    EXPECT_EQ(other._pResponseString(), "for a.b");
    EXPECT_EQ(net.SentCount("http://127.0.0.1/a.b"), 1);
}

TEST(DownloadRequestCache, EmptyOrUnreadableHeaderFilesLeaveTheCopyInDate) {
    // No reply is scripted, so the text can come only from disk.
    InstallFake();
    // A stray closing brace, a cut-off object, plain text and an empty file. Whatever the damage,
    // the copy itself must still be served.
    for (const char* text : {"\r\n}", "{\"Cache-Control\":", "not json at all", ""}) {
        SCOPED_TRACE(text);
        DownloadRequest_LocalOnly r;
        r.doDebug = true;
        r.requestUrl(kUrl);
        // The copy and its header file are written by hand, as an earlier download would leave
        // them. Both paths follow from the URL, so it has to be set first.
        ASSERT_TRUE(Files::WriteAllText(r.localFilePath, "copy"));
        ASSERT_TRUE(Files::WriteAllText(r._pPersistantHeaderInfoFilePath(), text));
        auto o = Watch(r);
        Testing::LogCapture cap;
        r.download();
        RT().StepFrames(4, 0.016);
        EXPECT_EQ(o->successes, 1);
        EXPECT_EQ(r._pDownloadLocation(), Location::LOCAL_PERSISTANT);
        EXPECT_EQ(r._pResponseString(), "copy");
        EXPECT_TRUE(r._pResponseHeaders().Empty());
        // With no readable headers there is no expiry to apply, and the copy counts as good.
        EXPECT_FALSE(r.doUseCacheTimeout);
        // An empty file has a message of its own. Has is used because the other message goes on
        // with details after the bracket.
        EXPECT_TRUE(cap.Has(LogLevel::Info, *text ? "DownloadRequest: Local header file was not readable. ["
                                                  : "DownloadRequest: local header file download succeeded but was empty!"));
    }
}

TEST(DownloadRequestCache, APackagedCopyReadsThroughTheJarForm) {
    InstallFake();
    const std::string assets = Paths::MakeTempDirectory("download-jar-");
    // Points the packaged assets at a temporary folder, which the test deletes at the end.
    Paths::SetAssetsPath(assets);
    ASSERT_TRUE(Files::CreateDirectory(Paths::StreamingAssetsPath()));
    DownloadRequest_LocalOnly r;
    r.doDebug = true;
    r.requestUrl("https://host/notes.txt");
    // Only the packaged file is written, with no copy in the data folder and no header file beside
    // it, so the request has to fall through to the streaming location.
    ASSERT_TRUE(Files::WriteAllText(r.streamingFilePath, "packaged"));
    auto o = Watch(r);
    Testing::LogCapture cap;
    r.download();
    RT().StepFrames(4, 0.016);
    // The path is the usual file URL with "jar:" in front.
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "DownloadRequest: Downloading from Local file path [jar:" +
                                                 FileHelper::AddLocalFileUrlScheme(r.streamingFilePath) + "]"));
    // The header file is asked for in the same form. It does not exist here, and that must not
    // stop the copy from being served.
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "DownloadRequest: Fetching local header info from [jar:" +
                                                 FileHelper::AddLocalFileUrlScheme(r._pStreamingHeaderInfoFilePath()) + "]"));
    EXPECT_EQ(o->successes, 1);
    EXPECT_EQ(r._pDownloadLocation(), Location::LOCAL_STREAMING);
    EXPECT_EQ(r._pResponseString(), "packaged");
    Files::DeleteDirectory(assets, true);
}

}  // namespace
