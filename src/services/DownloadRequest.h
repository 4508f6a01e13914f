#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Object.h"
#include "services/IWebRequest.h"

namespace Platform {
class SceneBundle;
class SceneObject;
}  // namespace Platform

// Fetches one resource named by an address and hands it over as text or a scene bundle. This
// build reads local copies only: the persistent copy, else the packaged one, both under the
// cache file name derived from the address; it never reads the address itself.
class DownloadRequest : public IWebRequest {
public:
    enum class DownloadStatus { NOT_DOWNLOADING = 0, DOWNLOADING = 1, FAILED = 2, SUCCEEDED = 3, ERROR = 4 };
    enum class DownloadLocation { REMOTE = 0, LOCAL_PERSISTANT = 1, LOCAL_STREAMING = 2 };
    enum class EDownloadLibrary { QUORIN = 0, UNIWEB = 1, QUORIN_WEBREQUEST = 2 };
    enum class EDownloadAssetType { NONE = 0, TEXT = 1, TEXTURE = 2, ASSET_BUNDLE = 3 };

    static constexpr const char* LOG_TAG = "[DownloadRequest] ";
    static constexpr float DEFAULT_TIMEOUT = 2.5f;
    static constexpr int MAX_RETRYS = 3;
    static constexpr const char* ASSET_BUNDLE_DEFAULT_FILETYPE = ".quorin3d";
    static constexpr const char* ASSET_BUNDLE_MOBILE_FILETYPE = ".assetbundle";
    static const std::vector<std::string> URL_FILENAME_PARTS_TO_REPLACE;
    static constexpr const char* URL_FILENAME_REPLACEMENT = "_";

    DownloadRequest();
    ~DownloadRequest() override;
    DownloadRequest(const DownloadRequest&) = delete;
    DownloadRequest& operator=(const DownloadRequest&) = delete;

    // Derived from the address.
    std::string fileName;
    std::string requestName;
    std::string localFilePath;
    std::string streamingFilePath;
    bool doDebug = false;
    bool doVerboseDebug = false;
    float _requestTimeout = DEFAULT_TIMEOUT;
    bool doRemoteDownload = true;
    bool doLocalDownload = true;
    bool doLocalHeaderInfo = true;
    bool doCacheDownload = true;
    bool doCacheHeaderInfo = true;
    bool doUseCacheTimeout = true;
    int numAttempts = 0;
    int maxAttempts = MAX_RETRYS;
    bool hasTriedStreamingAssets = false;

    Platform::Event<DownloadRequest*> onSuccessCallBack;
    Platform::Event<DownloadRequest*> onFailCallback;
    // May rewrite the address before the names are derived from it.
    Platform::Event<std::string&> _pOnParseUrl;

    // The address after the hook and the extension swap.
    const std::string& requestUrl() const { return _requestURL; }
    void requestUrl(const std::string& value);
    const std::string& dataPath() const { return _dataPath; }
    void dataPath(const std::string& value);

    void SetAssetType(EDownloadAssetType type);
    EDownloadAssetType _pAssetTypeExpected() const { return _assetTypeExpected; }

    // Starts or restarts the download.
    void download();

    DownloadStatus _pCurrentStatus() const { return _currentStatus; }
    DownloadLocation _pDownloadLocation() const { return _downloadLocation; }
    bool _pHasBeenDownloaded() const { return _hasBeenDownloaded; }
    bool _pHasEncounteredFatalError() const { return _hasEncounteredFatalError; }
    // The scene bundle of a finished ASSET_BUNDLE read; none otherwise.
    Platform::SceneBundle* _pAssetBundle() const { return _assetBundle; }
    // The text read, for other asset types; empty until a read succeeded.
    const std::string& _pResponseString() const { return _responseString; }
    const std::string& _pErrorString() const { return _errorString; }

    const std::string& _pPersistantHeaderInfoFilePath() const { return _persistantHeaderInfoFilePath; }
    const std::string& _pStreamingHeaderInfoFilePath() const { return _streamingHeaderInfoFilePath; }

    bool hasLocalFile() const;
    bool hasLocalStreamingFile() const;

    // IWebRequest
    void Send() override { download(); }
    Platform::Event<>& _pOnResult() override { return _onResult; }

    static const char* StatusName(DownloadStatus status);
    static const char* AssetTypeName(EDownloadAssetType type);

protected:
    virtual void preProcessRequest();
    void onPreProcessComplete();
    virtual void postProcessResponse();
    void onPostProcessComplete() { success(); }

private:
    void ParseUrl();
    static std::string makeLocalHeaderFilePath(const std::string& path);
    void startLocalDownload();
    void UpdateDownload();
    void ReadLocalCopy();
    void retry();
    void fail();
    void success();
    void EnsureCarrier();
    void DestroyCarrier();
    void InfoLog(const std::string& text) const;

    Platform::Ref<Platform::SceneObject> _updateObject;
    std::string _dataPath;
    std::string _streamingPath;
    std::string _rawURL;
    std::string _requestURL;
    std::string _persistantHeaderInfoFilePath;
    std::string _streamingHeaderInfoFilePath;
    std::string _responseString;
    std::string _errorString;
    bool _hasBeenDownloaded = false;
    bool _hasEncounteredFatalError = false;
    bool _hasPreprocessed = false;
    bool _readPending = false;
    DownloadStatus _currentStatus = DownloadStatus::NOT_DOWNLOADING;
    DownloadLocation _downloadLocation = DownloadLocation::REMOTE;
    EDownloadLibrary _downloadLibrary = EDownloadLibrary::QUORIN_WEBREQUEST;
    EDownloadAssetType _assetTypeExpected = EDownloadAssetType::NONE;
    Platform::SceneBundle* _assetBundle = nullptr;
    Platform::Event<> _onResult;
    // The carrier's callback reaches the request through this; it dies with the request.
    std::shared_ptr<DownloadRequest*> self_ = std::make_shared<DownloadRequest*>(this);
};

// Local copies only: no network, no body or header caching.
class DownloadRequest_LocalOnly : public DownloadRequest {
public:
    DownloadRequest_LocalOnly() {
        doRemoteDownload = false;
        doLocalDownload = true;
        doLocalHeaderInfo = true;
        doCacheDownload = false;
        doCacheHeaderInfo = false;
    }
};
