/*
 * Checks the order in which a request queue sends, finishes, pauses and cancels requests, then
 * runs the application-wide download queue against a loopback server. A script object turns queue
 * events and the fake requests' Send calls into one list of strings, so a case is a function to
 * run plus the trace it must leave. Ordinary requests start inside Update, urgent ones inside the
 * call that adds them, and a fake request ends when the test says so. Ids come from a counter
 * shared by all queues, so each scripted test reads that counter before it adds its first request.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Runtime.h"
#include "platform/web/WebTransport.h"
#include "services/DownloadRequest.h"
#include "services/GlobalDownloadQueue.h"
#include "services/WebRequestQueue.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Testing::RT;

namespace {

// A scripted queue: requests named by letters, a trace of what the queue and the requests did,
// with "|" for each queue update.
struct Script {
    // A fake request that only records being sent; its result is raised by End. It keeps a plain
    // pointer to the script, which therefore has to be alive whenever the queue may send the
    // request.
    class Request : public IWebRequest {
    public:
        Request(Script* s, std::string name) : s_(s), name_(std::move(name)) {}
        void Send() override {
            s_->trace.push_back("send " + name_);
            // Models a request that finishes synchronously: the result arrives before Send
            // returns, and so before the caller has been given the id.
            if (endInSend) End();
        }
        Platform::Event<>& _pOnResult() override { return result_; }
        void End() { result_.Raise(); }
        bool endInSend = false;

    private:
        Script* s_;
        std::string name_;
        Platform::Event<> result_;
    };

    explicit Script(int limit) {
        queue.SetMaxConcurrentDownloads(limit);
        // The handlers translate ids through the names map, so a name must be entered before the
        // queue can report its id. An unknown id would show up as "sent " with nothing after it.
        queue._pOnRequestSent.Add([this](int id) { trace.push_back("sent " + names[id]); });
        queue._pOnResponseReceived.Add([this](int id) { trace.push_back("recv " + names[id]); });
        queue._pOnAllResponsesReceived.Add([this] { trace.push_back("all"); });
    }

    // The member pointer picks one of the three ways to queue a request, which share a signature.
    // The name is stored under the predicted id before the call, and the real id is checked
    // against the prediction afterwards.
    int Add(const std::string& n, int (WebRequestQueue::*how)(std::shared_ptr<IWebRequest>, WebRequestQueue::GroupId),
            WebRequestQueue::GroupId group = nullptr, bool endInSend = false) {
        auto r = std::make_shared<Request>(this, n);
        r->endInSend = endInSend;
        requests[n] = r;
        // The id is known only once the call returns; a NOW request reports inside it.
        const int expected = nextId++;
        names[expected] = n;
        const int id = (queue.*how)(r, group);
        EXPECT_EQ(id, expected) << "ids grow by one across queues";
        ids[n] = id;
        return id;
    }
    int Last(const std::string& n, WebRequestQueue::GroupId g = nullptr) { return Add(n, &WebRequestQueue::SendRequest, g); }
    int Next(const std::string& n) { return Add(n, &WebRequestQueue::SendRequestNext); }
    int Now(const std::string& n, bool endInSend = false) {
        return Add(n, &WebRequestQueue::SendRequestNow, nullptr, endInSend);
    }
    void Update() {
        // The mark goes in before the update runs, so whatever that update starts stands to the
        // right of its "|".
        trace.push_back("|");
        queue.Update();
    }
    void End(const std::string& n) { requests.at(n)->End(); }

    WebRequestQueue queue{"Test"};
    std::vector<std::string> trace;
    std::map<int, std::string> names;
    std::map<std::string, int> ids;
    // Holds its own reference to each request, so a test can still end one that the queue has
    // already dropped.
    std::map<std::string, std::shared_ptr<Request>> requests;
    // Shared by all scripts and meaningless until a test sets it from PeekNextId. It keeps step
    // with the real counter only while nothing but Add takes ids.
    inline static int nextId = -1;
};

struct QueueCase {
    const char* name;
    int limit;
    std::function<void(Script&)> run;
    std::vector<std::string> trace;
};

int PeekNextId() {
    // Ids come from one counter; an action queue of our own takes one to learn where it stands.
    ActionQueue probe("Probe");
    // The probe uses up an id itself, hence the + 1: if it is given 41, the first scripted request
    // gets 42. The answer holds only until somebody takes the next id.
    return probe.AddAction([] {}) + 1;
}

// Calls within a case are joined by the comma operator, which runs them strictly from left to
// right, so the order on the line is the order of events.
const std::vector<QueueCase> kCases = {
    {"LimitOneRunsLastRequestsStrictlyInTurn", 1,
     [](Script& s) {
         s.Last("a"), s.Last("b"), s.Last("c");
         // The second update finds the only place taken and leaves just its "|". Ending a request
         // does not start the next one; b waits for the following update. "all" appears only when
         // c ends with nothing left behind it.
         s.Update(), s.Update(), s.End("a"), s.Update(), s.End("b"), s.Update(), s.End("c");
     },
     {"|", "sent a", "send a", "|", "recv a", "|", "sent b", "send b", "recv b", "|", "sent c", "send c", "recv c",
      "all"}},
    {"NextGoesBeforeTheWaitingOnes", 1,
     [](Script& s) {
         // c overtakes b, which is still waiting, but does not interrupt a, which is already
         // running.
         s.Last("a"), s.Last("b"), s.Update(), s.Next("c"), s.End("a"), s.Update(), s.End("c"), s.Update();
     },
     {"|", "sent a", "send a", "recv a", "|", "sent c", "send c", "recv c", "|", "sent b", "send b"}},
    {"NowStartsBesideARunningOneAndWhilePaused", 1,
     [](Script& s) {
         // b starts although a fills the limit of one, and c starts although the queue is paused.
         // Only d, queued the ordinary way, is held back by the update.
         s.Last("a"), s.Update(), s.Now("b");
         s.queue.PauseRequests(true, std::make_shared<BooleanStateRequests::Context>("P"));
         s.Now("c"), s.Last("d"), s.Update();
     },
     {"|", "sent a", "send a", "sent b", "send b", "sent c", "send c", "|"}},
    {"NowThatEndsInsideSendCompletesItsId", 1,
     [](Script& s) { s.Now("a", true), s.Update(); },
     {"sent a", "send a", "recv a", "all", "|"}},
    {"NoLimitStartsAllInOneFrame", -1,
     [](Script& s) { s.Last("a"), s.Last("b"), s.Last("c"), s.Update(); },
     {"|", "sent a", "send a", "sent b", "send b", "sent c", "send c"}},
    {"TwoPausersBothMustWithdrawAndItResumesNextFrame", 1,
     [](Script& s) {
         auto p = std::make_shared<BooleanStateRequests::Context>("P");
         auto q = std::make_shared<BooleanStateRequests::Context>("Q");
         s.queue.PauseRequests(true, p), s.queue.PauseRequests(true, q);
         s.Last("a"), s.Update();
         // Each context holds its own pause, so withdrawing P leaves the one from Q in force and
         // this update starts nothing.
         s.queue.PauseRequests(false, p), s.Update();
         s.queue.PauseRequests(false, q);
         // The queue counts as free as soon as the last pause is withdrawn, yet a is sent only by
         // the next update.
         s.trace.push_back(s.queue._pIsPaused() ? "paused" : "free");
         s.Update();
     },
     {"|", "|", "free", "|", "sent a", "send a"}},
    {"APauseDoesNotStopARunningRequest", 1,
     [](Script& s) {
         s.Last("a"), s.Last("b"), s.Update();
         s.queue.PauseRequests(true, std::make_shared<BooleanStateRequests::Context>("P"));
         // The end of a is still reported and frees the place, but the pause keeps b from taking
         // it.
         s.End("a"), s.Update();
     },
     {"|", "sent a", "send a", "recv a", "|"}},
    {"CancellingAWaitingRequestEndsItAtOnceUnsent", 1,
     [](Script& s) {
         // b is reported as received without ever being sent, so a listener that waits for an id
         // gets its end even when the request is cancelled. That report comes at once, ahead of
         // the end of a.
         s.Last("a"), s.Last("b"), s.Update(), s.queue.CancelRequest(s.ids["b"]), s.End("a");
         // The cancelled entry is still ahead of the queue's position until an update passes it;
         // the action queue raises no all-ended event for passing over it.
         s.trace.push_back(s.queue.IsAllResponsesReceived() ? "done" : "open");
         s.Update(), s.Update();
         s.trace.push_back(s.queue.IsAllResponsesReceived() ? "done" : "open");
     },
     {"|", "sent a", "send a", "recv b", "recv a", "open", "|", "|", "done"}},
    {"CancellingARunningRequestFreesItsPlaceAndItsLateResultIsIgnored", 1,
     [](Script& s) {
         s.Last("a"), s.Last("b"), s.Update(), s.queue.CancelRequest(s.ids["a"]), s.Update();
         // The fake still raises its result for the cancelled a, but no second "recv a" may
         // follow. Only the end of b completes the queue.
         s.End("a"), s.End("b");
     },
     {"|", "sent a", "send a", "recv a", "|", "sent b", "send b", "recv b", "all"}},
    {"CancellingAGroupCancelsOnlyItsRequests", -1,
     [](Script& s) {
         // The address of this int serves as the group key; its value is never read.
         static int group = 0;
         // With no limit all three could start, but no update has run when the group is cancelled.
         // So a and c are received unsent, and b, which has no group, is the only one the update
         // sends.
         s.Last("a", &group), s.Last("b"), s.Last("c", &group);
         s.trace.push_back(s.queue.IsAllResponsesReceived(&group) ? "group done" : "group open");
         s.queue.CancelRequests(&group);
         s.trace.push_back(s.queue.IsAllResponsesReceived(&group) ? "group done" : "group open");
         s.Update();
     },
     {"group open", "recv a", "recv c", "group done", "|", "sent b", "send b"}},
};

class WebRequestQueueTable : public testing::TestWithParam<QueueCase> {};

TEST_P(WebRequestQueueTable, Runs) {
    // Has to come before the case adds its first request, or the predicted ids and the names in
    // the trace would be wrong.
    Script::nextId = PeekNextId();
    Script s(GetParam().limit);
    GetParam().run(s);
    EXPECT_EQ(s.trace, GetParam().trace);
}

INSTANTIATE_TEST_SUITE_P(Cases, WebRequestQueueTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<QueueCase>& i) { return std::string(i.param.name); });

TEST(WebRequestQueue, ResetWithoutGroupDropsEverythingSilentlyAndLateResultsAreUnknown) {
    Script::nextId = PeekNextId();
    Script s(1);
    s.Last("a"), s.Last("b");
    s.Update();
    std::weak_ptr<Script::Request> unsent = s.requests["b"];
    // The script's own reference has to go, otherwise the weak pointer would stay alive whatever
    // the queue did with the request.
    s.requests.erase("b");
    // A null group stands for every request. Unlike cancelling by id or by a real group, this
    // raises no received event, which is why the final trace has no "recv".
    s.queue.CancelRequests(nullptr);
    EXPECT_TRUE(s.queue.IsAllResponsesReceived());
    EXPECT_EQ(s.queue._pActiveCount(), 0);

    Testing::LogCapture cap;
    // a was running when it was dropped. Its late result finds no entry for the id and ends in a
    // warning instead of an event.
    s.End("a");
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, "[ActionQueue:Test] Failed to find action " + std::to_string(s.ids["a"])));
    s.Update();
    EXPECT_EQ(s.trace, (std::vector<std::string>{"|", "sent a", "send a", "|"}));
    // The unsent request is let go, not kept for a result that cannot come.
    EXPECT_TRUE(unsent.expired());
}

TEST(WebRequestQueue, UnusedGroupCountsAsAllReceivedAndIdsAreSharedAcrossQueues) {
    WebRequestQueue one("One"), two("Two");
    int group = 0;
    // A group that never had a request has nothing outstanding, so the answer is true and not an
    // error.
    EXPECT_TRUE(one.IsAllResponsesReceived(&group));
    Script::nextId = PeekNextId();
    Script s(1);
    const int a = s.Last("a");
    auto other = std::make_shared<Script::Request>(&s, "x");
    // This request goes to another queue and still gets the id right after a. That queue is never
    // updated, so the request is never sent.
    EXPECT_EQ(two.SendRequest(other), a + 1);
    // A null request is refused with -1, even on the path that would start it at once.
    EXPECT_EQ(one.SendRequestNow(nullptr), -1);
}

TEST(GlobalDownloadQueue, WithoutItsQueueEverythingIsANoOp) {
    Platform::SceneObject* o = Platform::SceneObject::Create("Held");
    // On an inactive object the component has not created its queue yet, which is the state under
    // test. The calls below must then return -1 or do nothing, and "all ended" holds because
    // nothing can be pending.
    o->SetActive(false);
    auto* q = o->AddComponent<GlobalDownloadQueue>();
    ASSERT_EQ(q->_pDownloadQueue(), nullptr);
    auto r = std::make_shared<DownloadRequest_LocalOnly>();
    EXPECT_EQ(q->DownloadNext(r), -1);
    EXPECT_EQ(q->DownloadNow(r), -1);
    q->CancelDownload(0);
    q->CancelDownloads(nullptr);
    q->PauseDownloads(true, q);
    EXPECT_TRUE(q->IsAllDownloadsEnded());
}

// Real requests through the application-wide queue with a limit of 2.
TEST(GlobalDownloadQueue, LoopbackLimitOfTwoKeepsAtMostTwoHandlersInQueueOrder) {
    Testing::LoopbackServer server;
    server.Get("/slow/(\\d+)", [](const httplib::Request&, httplib::Response& res) {
        // Long enough that the next requests are waiting while these run.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        res.set_content("ok", "text/plain");
    });
    ASSERT_TRUE(server.Start());

    Platform::SceneObject* o = Platform::SceneObject::Create("Queue");
    o->SetActive(false);
    auto* q = o->AddComponent<GlobalDownloadQueue>();
    // The limit has to be set while the object is inactive, because activation creates the queue
    // with the limit it finds. The check on _pMaxConcurrent confirms that it arrived.
    q->_maxConcurrentDownloads = 2;
    o->SetActive(true);
    ASSERT_NE(q->_pDownloadQueue(), nullptr);
    ASSERT_EQ(q->_pDownloadQueue()->_pMaxConcurrent(), 2);

    int ended = 0;
    std::vector<int> started;
    q->_pOnAllDownloadsEnded.Add([&] { ++ended; });
    q->_pOnDownloadStarted.Add([&](int id) { started.push_back(id); });
    std::vector<int> ids;
    for (int i = 0; i < 6; ++i) {
        auto r = std::make_shared<DownloadRequest_RemoteOnly>();
        r->_requestTimeout = -1;
        r->requestUrl(server.Url("/slow/" + std::to_string(i)));
        ids.push_back(q->Download(r));
    }
    int mostActive = 0;
    // The loop stops at the first all-ended event. The cap on rounds turns a lost result into a
    // failed check instead of a hang.
    for (int i = 0; i < 2000 && ended == 0; ++i) {
        Platform::WebTransport::Current().WaitForActivity(10);
        RT().Step(0.016);
        // Sampled after each step, since that is when the queue may have started further requests.
        mostActive = std::max(mostActive, q->_pDownloadQueue()->_pActiveCount());
    }
    EXPECT_EQ(ended, 1);
    // Equal lists show that each download started exactly once and in the order it was queued.
    EXPECT_EQ(started, ids);
    EXPECT_EQ(mostActive, 2);
    // The queue must reach its limit exactly, but the server only has an upper bound, because two
    // active requests need not overlap inside their handlers.
    EXPECT_LE(server.MaxConcurrent(), 2);
    EXPECT_EQ(server.RequestCount(), 6);
    Platform::WebTransport::InstallCurrent(nullptr);
}

}  // namespace
