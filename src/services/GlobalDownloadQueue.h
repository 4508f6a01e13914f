#pragma once
#include <memory>

#include "core/seams/VeltoMonoSingleton.h"
#include "platform/Event.h"
#include "platform/reflection/Registry.h"
#include "services/DownloadRequest.h"
#include "services/WebRequestQueue.h"

// The application-wide download queue: one request queue "GlobalDownloadQueue", advanced
// every frame.
class GlobalDownloadQueue : public VeltoMonoSingleton<GlobalDownloadQueue> {
    PLATFORM_REFLECT(GlobalDownloadQueue, Platform::Component,
                     f.Field("_maxConcurrentDownloads", &Self::_maxConcurrentDownloads);
                     f.Field("_dontDestroyOnLoad", &Self::_dontDestroyOnLoad);
                     f.Field("_isAutoInitialise", &Self::_isAutoInitialise);
                     f.Field("_allowBeingDestroyed", &Self::_allowBeingDestroyed));

public:
    // Set in the editor: the queue's limit when it is made.
    int _maxConcurrentDownloads = 1;

    // The queue's id for the request; -1 before the queue is made.
    int Download(std::shared_ptr<DownloadRequest> request, WebRequestQueue::GroupId groupId = nullptr);
    int DownloadNext(std::shared_ptr<DownloadRequest> request, WebRequestQueue::GroupId groupId = nullptr);
    int DownloadNow(std::shared_ptr<DownloadRequest> request, WebRequestQueue::GroupId groupId = nullptr);
    // Forwarded to the queue; nothing without one.
    void CancelDownload(int downloadId);
    void CancelDownloads(WebRequestQueue::GroupId groupId);
    void PauseDownloads(bool wantPaused, const WebRequestQueue::Requester& requester);
    // True without a queue.
    bool IsAllDownloadsEnded(WebRequestQueue::GroupId groupId = nullptr) const;
    const WebRequestQueue* _pDownloadQueue() const { return _downloadQueue.get(); }

    Platform::Event<int> _pOnDownloadStarted;
    Platform::Event<int> _pOnDownloadEnded;
    Platform::Event<> _pOnAllDownloadsEnded;

protected:
    void OnInitialise() override;
    bool OnResolveSingletonConflict(GlobalDownloadQueue* newInstance) override;
    void OnFrame() override;

private:
    std::unique_ptr<WebRequestQueue> _downloadQueue;
};
