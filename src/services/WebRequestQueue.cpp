#include "services/WebRequestQueue.h"

#include <typeinfo>

#include "platform/Object.h"

WebRequestQueue::WebRequestQueue(std::string name) : _actionQueue(std::move(name)) {
    _canStartNextRequest = [this] { return _maxConcurrent < 0 || _actionQueue._pActiveCount() < _maxConcurrent; };
    _actionQueue._pOnActionStarted.Add([this](int id) { _pOnRequestSent.Raise(id); });
    _actionQueue._pOnActionEnded.Add([this](int id) { _pOnResponseReceived.Raise(id); });
    _actionQueue._pOnAllActionsEnded.Add([this] { _pOnAllResponsesReceived.Raise(); });
}

WebRequestQueue::~WebRequestQueue() { *self_ = nullptr; }

int WebRequestQueue::SendRequest(std::shared_ptr<IWebRequest> request, GroupId groupId) {
    return AddRequest(std::move(request), ActionQueue::EActionStart::LAST, groupId);
}

int WebRequestQueue::AddRequest(std::shared_ptr<IWebRequest> request, ActionQueue::EActionStart start,
                                GroupId groupId) {
    if (!request) return -1;
    IWebRequest* raw = request.get();
    const std::string name = Platform::DemangledTypeName(typeid(*raw), false);
    std::weak_ptr<WebRequestQueue*> self = self_;
    return _actionQueue.AddAction(
        [raw] { raw->Send(); },
        [this, request, self](int id) {
            _inFlight[id] = request;
            request->_pOnResult().Add([self, id] {
                if (auto q = self.lock(); q && *q) (*q)->OnResult(id);
            });
        },
        true, name, groupId, start);
}

void WebRequestQueue::OnResult(int id) {
    auto it = _inFlight.find(id);
    if (it != _inFlight.end()) {
        _ended.push_back(std::move(it->second));
        _inFlight.erase(it);
    }
    _actionQueue.OnActionComplete(id);
}

void WebRequestQueue::Update() {
    _ended.clear();
    if (_isPaused) return;
    _actionQueue.DoActions(_canStartNextRequest);
}
