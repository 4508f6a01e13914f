#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/seams/ActionQueue.h"
#include "platform/Event.h"
#include "services/IWebRequest.h"

// Runs queued requests in order, at most a set number at a time, as asynchronous actions of an
// action queue; its owner calls Update once a frame.
class WebRequestQueue {
public:
    using GroupId = ActionQueue::GroupId;

    explicit WebRequestQueue(std::string name);
    ~WebRequestQueue();
    WebRequestQueue(const WebRequestQueue&) = delete;
    WebRequestQueue& operator=(const WebRequestQueue&) = delete;

    // A negative limit means none.
    void SetMaxConcurrentDownloads(int maxConcurrent) { _maxConcurrent = maxConcurrent; }
    int _pMaxConcurrent() const { return _maxConcurrent; }

    // Appends the request; the id, or -1 without a request. The queue keeps the request alive
    // until its result has arrived.
    int SendRequest(std::shared_ptr<IWebRequest> request, GroupId groupId = nullptr);
    bool IsAllResponsesReceived(GroupId groupId = nullptr) const { return _actionQueue.IsAllActionsEnded(groupId); }
    // Starts waiting requests while the limit allows.
    void Update();

    int _pActiveCount() const { return _actionQueue._pActiveCount(); }

    Platform::Event<int> _pOnRequestSent;
    Platform::Event<int> _pOnResponseReceived;
    Platform::Event<> _pOnAllResponsesReceived;

private:
    int AddRequest(std::shared_ptr<IWebRequest> request, ActionQueue::EActionStart start, GroupId groupId);
    void OnResult(int id);

    ActionQueue _actionQueue;
    int _maxConcurrent = 1;
    std::function<bool()> _canStartNextRequest;
    bool _isPaused = false;
    std::unordered_map<int, std::shared_ptr<IWebRequest>> _inFlight;
    // Released on the next update, not inside their own result callbacks.
    std::vector<std::shared_ptr<IWebRequest>> _ended;
    // Result callbacks reach the queue through this; it dies with the queue.
    std::shared_ptr<WebRequestQueue*> self_ = std::make_shared<WebRequestQueue*>(this);
};
