/*
 * Puts one WebRequestQueue behind a singleton component. Requests go in through the download
 * methods, and progress comes out through the component's own events, so listeners can subscribe
 * before the queue is made. OnInitialise makes the queue; until then each forwarding method falls
 * back on a default.
 */
#include "services/GlobalDownloadQueue.h"

#include "platform/Runtime.h"

void GlobalDownloadQueue::OnInitialise() {
    VeltoMonoSingleton<GlobalDownloadQueue>::OnInitialise();
    _downloadQueue = std::make_unique<WebRequestQueue>("GlobalDownloadQueue");
    // Subscribed before any request can reach the queue, so no start or end is missed. The
    // handlers hold a bare `this`, which works because this component alone owns the queue.
    _downloadQueue->_pOnRequestSent.Add([this](int id) { _pOnDownloadStarted.Raise(id); });
    _downloadQueue->_pOnResponseReceived.Add([this](int id) { _pOnDownloadEnded.Raise(id); });
    _downloadQueue->_pOnAllResponsesReceived.Add([this] { _pOnAllDownloadsEnded.Raise(); });
    _downloadQueue->SetMaxConcurrentDownloads(_maxConcurrentDownloads);
}

bool GlobalDownloadQueue::OnResolveSingletonConflict(GlobalDownloadQueue* newInstance) {
    // Read before the newcomer's scene object is destroyed, as the field goes with it.
    _maxConcurrentDownloads = newInstance->_maxConcurrentDownloads;
    Platform::Runtime::Get().Destroy(newInstance->GetSceneObject(), true);
    return true;
}

void GlobalDownloadQueue::OnFrame() {
    VeltoMonoSingleton<GlobalDownloadQueue>::OnFrame();
    if (_downloadQueue) _downloadQueue->Update();
}

int GlobalDownloadQueue::Download(std::shared_ptr<DownloadRequest> request, WebRequestQueue::GroupId groupId) {
    // The request is not kept for later: on -1 the caller has to send it again.
    if (!_downloadQueue) return -1;
    return _downloadQueue->SendRequest(std::move(request), groupId);
}

bool GlobalDownloadQueue::IsAllDownloadsEnded(WebRequestQueue::GroupId groupId) const {
    // With no queue there is nothing to wait for, so true does not prove that anything was
    // downloaded.
    return !_downloadQueue || _downloadQueue->IsAllResponsesReceived(groupId);
}

int GlobalDownloadQueue::DownloadNext(std::shared_ptr<DownloadRequest> request, WebRequestQueue::GroupId groupId) {
    if (!_downloadQueue) return -1;
    return _downloadQueue->SendRequestNext(std::move(request), groupId);
}

int GlobalDownloadQueue::DownloadNow(std::shared_ptr<DownloadRequest> request, WebRequestQueue::GroupId groupId) {
    if (!_downloadQueue) return -1;
    return _downloadQueue->SendRequestNow(std::move(request), groupId);
}

void GlobalDownloadQueue::CancelDownload(int downloadId) {
    if (_downloadQueue) _downloadQueue->CancelRequest(downloadId);
}

void GlobalDownloadQueue::CancelDownloads(WebRequestQueue::GroupId groupId) {
    if (_downloadQueue) _downloadQueue->CancelRequests(groupId);
}

void GlobalDownloadQueue::PauseDownloads(bool wantPaused, const WebRequestQueue::Requester& requester) {
    if (_downloadQueue) _downloadQueue->PauseRequests(wantPaused, requester);
}
