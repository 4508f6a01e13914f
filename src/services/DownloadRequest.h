#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/text/DateTime.h"
#include "platform/web/WebRequest.h"
#include "services/HeaderTable.h"
#include "services/IWebRequest.h"

namespace Platform {
class SceneBundle;
class SceneObject;
class Texture2D;
class WebOperation;
}  // namespace Platform

// One form field of a request; `doEncrypt` marks it for the form-data scrambling.
struct FormDataEntry {
    std::string key;
    std::string value;
    bool doEncrypt = false;

    FormDataEntry(std::string key_, std::string value_, bool doEncrypt_ = false)
        : key(std::move(key_)), value(std::move(value_)), doEncrypt(doEncrypt_) {}
    // A null value is taken as empty, with a logged error.
    FormDataEntry(std::string key_, const char* value_, bool doEncrypt_ = false);
};

// Fetches one resource named by an address and hands it over as bytes, text, a texture or a
// scene bundle: from the persistent copy, the packaged copy or the network, as its flags allow.
// It polls itself every frame through a carrier object, retries failed or stalled attempts,
// can keep a body copy and a header-information file of what it fetched, and judges a local
// copy's freshness from that file.
class DownloadRequest : public IWebRequest {
public:
    enum class DownloadStatus { NOT_DOWNLOADING = 0, DOWNLOADING = 1, FAILED = 2, SUCCEEDED = 3, ERROR = 4 };
    enum class DownloadLocation { REMOTE = 0, LOCAL_PERSISTANT = 1, LOCAL_STREAMING = 2 };
    enum class EDownloadLibrary { QUORIN = 0, UNIWEB = 1, QUORIN_WEBREQUEST = 2 };
    enum class EDownloadAssetType { NONE = 0, TEXT = 1, TEXTURE = 2, ASSET_BUNDLE = 3 };
    using DOnParseUrl = Platform::Event<std::string&>;

    static constexpr const char* LOG_TAG = "[DownloadRequest] ";
    static constexpr float DEFAULT_TIMEOUT = 2.5f;
    static constexpr int MAX_RETRYS = 3;
    static constexpr const char* ASSET_BUNDLE_DEFAULT_FILETYPE = ".quorin3d";
    static constexpr const char* ASSET_BUNDLE_MOBILE_FILETYPE = ".assetbundle";
    static const std::vector<std::string> URL_FILENAME_PARTS_TO_REPLACE;
    static constexpr const char* URL_FILENAME_REPLACEMENT = "_";
    static const std::vector<std::string> IMAGE_FILE_EXTENSIONS;
    static constexpr const char* NEW_LINE = "\r\n";
    static constexpr const char* DATE_KEY = "DATE";
    static constexpr const char* CACHE_CONTROL_KEY = "CACHE-CONTROL";
    static constexpr const char* MAX_AGE_KEY = "max-age";
    // The header-information file's first pair: the address the copy was fetched from. No
    // HTTP header has this name.
    static constexpr const char* REQUEST_URL_KEY = ":request-url";
    // File systems refuse longer names; a longer one is shortened and made unique.
    static constexpr std::size_t MAX_FILE_NAME_BYTES = 200;
    static constexpr std::size_t SHORTENED_FILE_NAME_BYTES = 160;

    DownloadRequest();
    ~DownloadRequest() override;
    DownloadRequest(const DownloadRequest&) = delete;
    DownloadRequest& operator=(const DownloadRequest&) = delete;

    // Derived from the address.
    std::string fileName;
    // The caller's label, for log texts.
    std::string requestName;
    std::string localFilePath;
    std::string streamingFilePath;
    // A non-empty list makes the remote request a form POST.
    std::vector<FormDataEntry> formData;
    // Sent as a JSON body when there are no form fields.
    std::string _postData;
    // Sent with every remote request, in table order.
    HeaderTable formHeaders;
    bool doDebug = false;
    bool doVerboseDebug = false;
    // Stall time-out in unscaled seconds; negative switches it off.
    float _requestTimeout = DEFAULT_TIMEOUT;
    bool doRemoteDownload = true;
    bool doLocalDownload = true;
    bool doLocalHeaderInfo = true;
    bool doCacheDownload = true;
    bool doCacheHeaderInfo = true;
    bool doUseCacheTimeout = true;
    bool doFail8x8Textures = false;
    int downloadSize = 0;
    int numAttempts = 0;
    int maxAttempts = MAX_RETRYS;
    bool hasTriedStreamingAssets = false;

    Platform::Event<DownloadRequest*> onSuccessCallBack;
    Platform::Event<DownloadRequest*> onFailCallback;
    // May rewrite the address before the names are derived from it.
    DOnParseUrl _pOnParseUrl;
    // After each frame's poll while downloading.
    Platform::Event<> _pOnUpdateDownload;

    // The address after the hook and the extension swap.
    const std::string& requestUrl() const { return _requestURL; }
    void requestUrl(const std::string& value);
    const std::string& dataPath() const { return _dataPath; }
    void dataPath(const std::string& value);

    void SetAssetType(EDownloadAssetType type);
    EDownloadAssetType _pAssetTypeExpected() const { return _assetTypeExpected; }

    // Starts or restarts the download.
    void download();
    // Drops the carrier and the per-download flags (the header read stays done).
    void ClearDownload();
    // Attaches the receiver for the expected asset type to the current attempt.
    void CreateDownloadHandler();
    // The status code of an HTTP status line; 0, logged, when it has none.
    static int parseResponseCode(const std::string& statusLine);
    // The value of the first form entry named `key`; `defaultValue` without one.
    std::string FindFormData(const std::string& key, const std::string& defaultValue) const;

    DownloadStatus _pCurrentStatus() const { return _currentStatus; }
    DownloadLocation _pDownloadLocation() const { return _downloadLocation; }
    bool _pHasBeenDownloaded() const { return _hasBeenDownloaded; }
    bool _pHasEncounteredFatalError() const { return _hasEncounteredFatalError; }
    // The bundle taken from the current attempt's response; none otherwise.
    Platform::SceneBundle* _pAssetBundle() const;
    bool _pHasResponse() const { return _quorinWebRequest != nullptr; }
    float _pDecimalProgress() const;
    // None without an attempt; the body of a finished attempt without error; else empty.
    std::optional<std::string> _pResponseString() const;
    Platform::Texture2D* _pResponseTexture() const;
    // "Download request timed out" after a stall, else the attempt's error (empty for none).
    std::string _pErrorString() const;
    // The address with the form fields as a query, keys and values percent-encoded.
    std::string _pRequestURLWithFormData() const;
    const HeaderTable& _pResponseHeaders() const { return _responseHeaders; }

    const std::string& _pPersistantHeaderInfoFilePath() const { return _persistantHeaderInfoFilePath; }
    const std::string& _pStreamingHeaderInfoFilePath() const { return _streamingHeaderInfoFilePath; }

    bool hasLocalFile() const;
    bool hasLocalHeaderFile() const;
    bool hasLocalStreamingFile() const;
    bool hasLocalStreamingHeaderFile() const;

    // Freshness of the copy, from the header table; each works it out first when not yet done.
    Platform::DateTime _pDownloadDate();
    Platform::TimeSpan _pCacheTimeout();
    bool _pIsCacheInDate();

    // Fills a new header table from two parallel lists (left empty, with an error, when their
    // lengths differ).
    void processResponseHeaders(const std::vector<std::string>& names, const std::vector<std::string>& values);
    // The header-information file's text for a table (the address pair first when given).
    static std::string HeaderInfoText(const HeaderTable& headers, const std::string& requestUrl);

    // IWebRequest
    void Send() override { download(); }
    Platform::Event<>& _pOnResult() override { return _onResult; }

    static const char* StatusName(DownloadStatus status);
    static const char* LocationName(DownloadLocation location);
    static const char* LibraryName(EDownloadLibrary library);
    static const char* AssetTypeName(EDownloadAssetType type);

protected:
    virtual void preProcessRequest();
    void onPreProcessComplete();
    virtual void postProcessResponse();
    void onPostProcessComplete() { success(); }
    // Rejects the accepted response: retries while attempts are left, else fails.
    void FailedExternalVarification();

    bool cacheDownload(const std::string& bytes);
    bool cacheHeaderInfo();
    void fetchLocalHeaderInfo();
    void parseDownloadTime();

private:
    void ParseUrl();
    static std::string makeLocalHeaderFilePath(const std::string& path);
    void startLocalDownload();
    void startRemoteDownload();
    void CreateAndSendQuorinWebRequest(Platform::WebRequest request, const HeaderTable& headers,
                                       std::vector<std::string> schemes);
    Platform::WebReceiver ReceiverFor() const;
    void UpdateDownload();
    bool updateTimeout(int mark);
    void UpdateQuorinWebRequestDownload();
    void UpdateLocalHeaderInfoDownload();
    void OnLocalHeaderInfoEnded(const std::string* text);
    void retryStep(const std::string& message);
    void retry();
    void fail();
    void success();
    bool EnsureFolder();
    void EnsureCarrier();
    void DestroyCarrier();
    void ClearDownloadFlags();
    void InfoLog(const std::string& text) const;

    std::unique_ptr<Platform::WebOperation> _quorinWebRequest;
    std::unique_ptr<Platform::WebOperation> _localHeaderInfoDownload_QuorinWebRequest;
    DownloadLocation _downloadLocation = DownloadLocation::REMOTE;
    HeaderTable _responseHeaders;
    // The address a read header-information file names; none when it names none.
    std::optional<std::string> _cachedRequestURL;
    Platform::Ref<Platform::SceneObject> _updateObject;
    Platform::DateTime _downloadTime;
    Platform::TimeSpan _cacheTimeout;
    std::string _dataPath;
    std::string _streamingPath;
    std::string _rawURL;
    std::string _requestURL;
    std::string _persistantHeaderInfoFilePath;
    std::string _streamingHeaderInfoFilePath;
    int _lastBytes = 0;
    float _timeoutTimer = 0;
    bool _hasBeenDownloaded = false;
    bool _hasEncounteredFatalError = false;
    bool _hasPreprocessed = false;
    bool _hasCheckedForLocalHeaderInfo = false;
    bool _hasDLDateBeenSet = false;
    bool _hasCacheTimeoutBeenSet = false;
    DownloadStatus _currentStatus = DownloadStatus::NOT_DOWNLOADING;
    EDownloadLibrary _downloadLibrary = EDownloadLibrary::QUORIN_WEBREQUEST;
    EDownloadLibrary _downloadLibraryUsed = EDownloadLibrary::QUORIN_WEBREQUEST;
    EDownloadAssetType _assetTypeExpected = EDownloadAssetType::NONE;
    Platform::SceneBundle* _assetBundleFromQuorinWebRequest = nullptr;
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

// The network only, nothing kept.
class DownloadRequest_RemoteOnly : public DownloadRequest {
public:
    DownloadRequest_RemoteOnly() {
        doRemoteDownload = true;
        doLocalDownload = false;
        doLocalHeaderInfo = false;
        doCacheDownload = false;
        doCacheHeaderInfo = false;
    }
};

// Always the network; the body and its headers are kept for others to read.
class DownloadRequest_RemoteWCaching : public DownloadRequest {
public:
    DownloadRequest_RemoteWCaching() {
        doRemoteDownload = true;
        doLocalDownload = false;
        doLocalHeaderInfo = false;
        doCacheDownload = true;
        doCacheHeaderInfo = true;
    }
};
