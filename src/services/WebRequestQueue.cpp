#include "services/WebRequestQueue.h"

#include <typeinfo>

#include "platform/Object.h"

WebRequestQueue::WebRequestQueue(std::string name)
    : _actionQueue(std::move(name)),
      _isPausedRequests([this](bool value) { _isPaused = value; }, [this] { return _isPaused; }, false,
                        BooleanStateRequests::ERequestField::SOURCE) {
    _canStartNextRequest = [this] { return _maxConcurrent < 0 || _actionQueue._pActiveCount() < _maxConcurrent; };
    _actionQueue._pOnActionStarted.Add([this](int id) {
        _sent.insert(id);
        _pOnRequestSent.Raise(id);
    });
    _actionQueue._pOnActionEnded.Add([this](int id) {
        // A request cancelled before it was sent will never report; one that runs keeps its
        // place in memory until its result arrives.
        if (!_sent.contains(id)) Release(id);
        _pOnResponseReceived.Raise(id);
    });
    _actionQueue._pOnAllActionsEnded.Add([this] { _pOnAllResponsesReceived.Raise(); });
}

WebRequestQueue::~WebRequestQueue() { *self_ = nullptr; }

int WebRequestQueue::SendRequest(std::shared_ptr<IWebRequest> request, GroupId groupId) {
    return AddRequest(std::move(request), ActionQueue::EActionStart::LAST, groupId);
}

int WebRequestQueue::SendRequestNext(std::shared_ptr<IWebRequest> request, GroupId groupId) {
    return AddRequest(std::move(request), ActionQueue::EActionStart::NEXT, groupId);
}

int WebRequestQueue::SendRequestNow(std::shared_ptr<IWebRequest> request, GroupId groupId) {
    return AddRequest(std::move(request), ActionQueue::EActionStart::NOW, groupId);
}

int WebRequestQueue::AddRequest(std::shared_ptr<IWebRequest> request, ActionQueue::EActionStart start,
                                GroupId groupId) {
    if (!request) return -1;
    IWebRequest* raw = request.get();
    const std::string name = Platform::DemangledTypeName(typeid(*raw), false);
    std::weak_ptr<WebRequestQueue*> self = self_;
    // The result subscription is made as the action is added, before a NOW action is sent, so a
    // request that ends inside Send still completes its id.
    return _actionQueue.AddAction(
        [raw] { raw->Send(); },
        [this, request, self](int id) {
            _held[id] = request;
            request->_pOnResult().Add([self, id] {
                if (auto q = self.lock(); q && *q) (*q)->OnResult(id);
            });
        },
        true, name, groupId, start);
}

void WebRequestQueue::Release(int id) {
    _sent.erase(id);
    auto it = _held.find(id);
    if (it == _held.end()) return;
    _ended.push_back(std::move(it->second));
    _held.erase(it);
}

void WebRequestQueue::OnResult(int id) {
    Release(id);
    _actionQueue.OnActionComplete(id);
}

void WebRequestQueue::CancelRequest(int id) { _actionQueue.CancelAction(id); }

void WebRequestQueue::CancelRequests(GroupId groupId) {
    if (groupId != nullptr) {
        _actionQueue.CancelActions(groupId);
        return;
    }
    _actionQueue.Reset();
    // Running requests go on and report to ids the action queue no longer knows; the unsent
    // ones are let go.
    std::vector<int> unsent;
    for (const auto& [id, request] : _held)
        if (!_sent.contains(id)) unsent.push_back(id);
    for (int id : unsent) Release(id);
}

void WebRequestQueue::PauseRequests(bool wantPaused, const Requester& requester) {
    _isPausedRequests.RequestState(wantPaused, requester, BooleanStateRequests::DEFAULT_PRIORITY, true);
}

void WebRequestQueue::Update() {
    _ended.clear();
    if (_isPaused) return;
    _actionQueue.DoActions(_canStartNextRequest);
}
