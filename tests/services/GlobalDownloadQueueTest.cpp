/*
 * Checks a queue that starts web requests from its Update and reports sending, answers and
 * completion through events, then the component that owns such a queue. The queue tests call
 * Update and end the requests by hand, writing events and sends into one trace so that their order
 * can be compared. The component tests let a runtime step do the updating, and cover the case
 * where the component has no queue.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "services/GlobalDownloadQueue.h"
#include "services/WebRequestQueue.h"
#include "support/TestRuntime.h"

using Testing::RT;

namespace {

// A request that ends when the test says so.
class ManualRequest : public IWebRequest {
public:
    // The trace is borrowed, so the vector must outlive the request; the tests declare it first.
    explicit ManualRequest(std::vector<std::string>* trace, std::string name) : trace_(trace), name_(std::move(name)) {}
    void Send() override { trace_->push_back("send " + name_); }
    Platform::Event<>& _pOnResult() override { return result_; }
    void End() { result_.Raise(); }

private:
    std::vector<std::string>* trace_;
    std::string name_;
    Platform::Event<> result_;
};

TEST(WebRequestQueue, LimitOfOneRunsRequestsInTurn) {
    std::vector<std::string> trace;
    WebRequestQueue queue("Test");
    // The handlers write to the same trace as ManualRequest::Send, which proves that "sent" is
    // raised before the request's own Send runs.
    queue._pOnRequestSent.Add([&](int id) { trace.push_back("sent " + std::to_string(id)); });
    queue._pOnResponseReceived.Add([&](int id) { trace.push_back("received " + std::to_string(id)); });
    queue._pOnAllResponsesReceived.Add([&] { trace.push_back("all"); });
    std::vector<std::shared_ptr<ManualRequest>> requests;
    std::vector<int> ids;
    for (const char* n : {"a", "b", "c"}) {
        requests.push_back(std::make_shared<ManualRequest>(&trace, n));
        ids.push_back(queue.SendRequest(requests.back()));
    }
    EXPECT_EQ(ids[1], ids[0] + 1);
    EXPECT_EQ(ids[2], ids[0] + 2);
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(queue.IsAllResponsesReceived());

    // The second update finds "a" still running and must start nothing, as the limit is one.
    queue.Update();
    queue.Update();
    const std::string a = std::to_string(ids[0]), b = std::to_string(ids[1]), c = std::to_string(ids[2]);
    EXPECT_EQ(trace, (std::vector<std::string>{"sent " + a, "send a"}));
    requests[0]->End();
    queue.Update();
    requests[1]->End();
    // The next one waits for the next update.
    EXPECT_EQ(trace.back(), "received " + b);
    queue.Update();
    requests[2]->End();
    EXPECT_EQ(trace, (std::vector<std::string>{"sent " + a, "send a", "received " + a, "sent " + b, "send b",
                                               "received " + b, "sent " + c, "send c", "received " + c, "all"}));
    EXPECT_TRUE(queue.IsAllResponsesReceived());
}

TEST(WebRequestQueue, NoLimitStartsEveryRequestAndKeepsThemAlive) {
    std::vector<std::string> trace;
    WebRequestQueue queue("Test");
    // With -1 there is no limit, so a single update starts both requests and the active count
    // reaches 2.
    queue.SetMaxConcurrentDownloads(-1);
    std::weak_ptr<ManualRequest> weak;
    // A plain pointer lets the test end the request without sharing its ownership.
    ManualRequest* first = nullptr;
    {
        auto r = std::make_shared<ManualRequest>(&trace, "a");
        weak = r;
        first = r.get();
        queue.SendRequest(r);
    }
    queue.SendRequest(std::make_shared<ManualRequest>(&trace, "b"));
    queue.Update();
    EXPECT_EQ(queue._pActiveCount(), 2);
    // Only the queue holds the first request now, and keeps it until its result is in.
    ASSERT_FALSE(weak.expired());
    first->End();
    EXPECT_FALSE(weak.expired());
    // Ending a request does not release it; the next update does, so it outlives the raise of its
    // own event.
    queue.Update();
    EXPECT_TRUE(weak.expired());
    // A null request is not queued and gets -1 in place of an id.
    EXPECT_EQ(queue.SendRequest(nullptr), -1);
}

TEST(GlobalDownloadQueue, MakesItsQueueOnInitialisationAndStepsIt) {
    GlobalDownloadQueue* q = GlobalDownloadQueue::_pInstance();
    ASSERT_NE(q, nullptr);
    ASSERT_NE(q->_pDownloadQueue(), nullptr);
    EXPECT_EQ(q->_pDownloadQueue()->_pMaxConcurrent(), 1);
    EXPECT_TRUE(q->GetSceneObject()->IsKeptAcrossScenes());

    std::vector<int> started;
    q->_pOnDownloadStarted.Add([&](int id) { started.push_back(id); });
    auto r = std::make_shared<DownloadRequest_LocalOnly>();
    r->requestUrl("nowhere");
    // Download gives an id at once but starts nothing; the start event comes from the runtime step
    // below.
    const int id = q->Download(r);
    EXPECT_GE(id, 0);
    EXPECT_TRUE(started.empty());
    RT().Step(0.016);
    EXPECT_EQ(started, std::vector<int>{id});
    EXPECT_FALSE(q->IsAllDownloadsEnded());
}

TEST(GlobalDownloadQueue, WithoutItsQueueDownloadsGiveMinusOne) {
    Platform::SceneObject* o = Platform::SceneObject::Create("Held");
    // On an inactive object the component's initialisation does not run, so it has no queue to
    // hand requests to.
    o->SetActive(false);
    auto* q = o->AddComponent<GlobalDownloadQueue>();
    EXPECT_EQ(q->_pDownloadQueue(), nullptr);
    EXPECT_EQ(q->Download(std::make_shared<DownloadRequest_LocalOnly>()), -1);
    EXPECT_TRUE(q->IsAllDownloadsEnded());
}

}  // namespace
