#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/seams/ActionQueue.h"
#include "core/seams/BooleanStateRequests.h"
#include "platform/Event.h"
#include "services/IWebRequest.h"

// Runs queued requests in order, at most a set number at a time, as asynchronous actions of an
// action queue; its owner calls Update once a frame. Request ids come from the counter every
// action queue of the process shares.
class WebRequestQueue {
public:
    using GroupId = ActionQueue::GroupId;
    using Requester = BooleanStateRequests::Source;

    explicit WebRequestQueue(std::string name);
    ~WebRequestQueue();
    WebRequestQueue(const WebRequestQueue&) = delete;
    WebRequestQueue& operator=(const WebRequestQueue&) = delete;

    // A negative limit means none.
    void SetMaxConcurrentDownloads(int maxConcurrent) { _maxConcurrent = maxConcurrent; }
    int _pMaxConcurrent() const { return _maxConcurrent; }

    // At the end, before every waiting request, or there and started at once (whatever the
    // limit and the pause). The id, or -1 without a request. The queue keeps the request alive
    // until its result has arrived, or until it is dropped unsent.
    int SendRequest(std::shared_ptr<IWebRequest> request, GroupId groupId = nullptr);
    int SendRequestNext(std::shared_ptr<IWebRequest> request, GroupId groupId = nullptr);
    int SendRequestNow(std::shared_ptr<IWebRequest> request, GroupId groupId = nullptr);

    // Ends the request at once; one already running goes on, and its result changes nothing.
    void CancelRequest(int id);
    // Cancels the group's requests; with no group, forgets every request at once, without events.
    void CancelRequests(GroupId groupId);
    bool IsAllResponsesReceived(GroupId groupId = nullptr) const { return _actionQueue.IsAllActionsEnded(groupId); }

    // Files (true) or withdraws (false) the requester's wish for a pause; paused while any stands.
    // A running request is not stopped.
    void PauseRequests(bool wantPaused, const Requester& requester);
    bool _pIsPaused() const { return _isPaused; }

    // Starts waiting requests while the limit allows, unless paused.
    void Update();

    int _pActiveCount() const { return _actionQueue._pActiveCount(); }

    Platform::Event<int> _pOnRequestSent;
    Platform::Event<int> _pOnResponseReceived;
    Platform::Event<> _pOnAllResponsesReceived;

private:
    int AddRequest(std::shared_ptr<IWebRequest> request, ActionQueue::EActionStart start, GroupId groupId);
    void OnResult(int id);
    // Lets go of a request: on the next update, never inside one of its own callbacks.
    void Release(int id);

    ActionQueue _actionQueue;
    int _maxConcurrent = 1;
    std::function<bool()> _canStartNextRequest;
    bool _isPaused = false;
    BooleanStateRequests _isPausedRequests;
    std::unordered_map<int, std::shared_ptr<IWebRequest>> _held;
    // Ids whose request has been sent; a request never sent is dropped when its action ends.
    std::unordered_set<int> _sent;
    std::vector<std::shared_ptr<IWebRequest>> _ended;
    // Result callbacks reach the queue through this; it dies with the queue.
    std::shared_ptr<WebRequestQueue*> self_ = std::make_shared<WebRequestQueue*>(this);
};
