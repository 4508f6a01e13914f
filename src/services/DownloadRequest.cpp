#include "services/DownloadRequest.h"

#include "core/data/FileHelper.h"
#include "core/seams/UpdateForwarder.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/SceneManager.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

const std::vector<std::string> DownloadRequest::URL_FILENAME_PARTS_TO_REPLACE = {"://", ".", "/", "?", "&", "="};

namespace {
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

std::string WithSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += "/";
    return dir;
}
}  // namespace

DownloadRequest::DownloadRequest()
    : _dataPath(WithSlash(Platform::Paths::PersistentDataPath())),
      _streamingPath(WithSlash(Platform::Paths::StreamingAssetsPath())) {}

DownloadRequest::~DownloadRequest() {
    *self_ = nullptr;
    DestroyCarrier();
}

const char* DownloadRequest::StatusName(DownloadStatus status) {
    switch (status) {
        case DownloadStatus::NOT_DOWNLOADING: return "NOT_DOWNLOADING";
        case DownloadStatus::DOWNLOADING: return "DOWNLOADING";
        case DownloadStatus::FAILED: return "FAILED";
        case DownloadStatus::SUCCEEDED: return "SUCCEEDED";
        case DownloadStatus::ERROR: return "ERROR";
    }
    return "?";
}

const char* DownloadRequest::AssetTypeName(EDownloadAssetType type) {
    switch (type) {
        case EDownloadAssetType::NONE: return "NONE";
        case EDownloadAssetType::TEXT: return "TEXT";
        case EDownloadAssetType::TEXTURE: return "TEXTURE";
        case EDownloadAssetType::ASSET_BUNDLE: return "ASSET_BUNDLE";
    }
    return "?";
}

void DownloadRequest::InfoLog(const std::string& text) const {
    if (doDebug || doVerboseDebug) Platform::Log::Info("DownloadRequest: " + text);
}

void DownloadRequest::requestUrl(const std::string& value) {
    if (value == _rawURL) return;
    _rawURL = value;
    ParseUrl();
}

void DownloadRequest::dataPath(const std::string& value) {
    if (value == _dataPath) return;
    _dataPath = value;
    ParseUrl();
}

void DownloadRequest::ParseUrl() {
    _requestURL = _rawURL;
    _pOnParseUrl.Raise(_requestURL);
    ReplaceAll(_requestURL, ASSET_BUNDLE_DEFAULT_FILETYPE, ASSET_BUNDLE_MOBILE_FILETYPE);
    fileName = _requestURL;
    for (const std::string& part : URL_FILENAME_PARTS_TO_REPLACE) ReplaceAll(fileName, part, URL_FILENAME_REPLACEMENT);
    localFilePath = _dataPath + fileName;
    streamingFilePath = _streamingPath + fileName;
    _persistantHeaderInfoFilePath = makeLocalHeaderFilePath(localFilePath);
    _streamingHeaderInfoFilePath = makeLocalHeaderFilePath(streamingFilePath);
}

std::string DownloadRequest::makeLocalHeaderFilePath(const std::string& path) {
    std::string out = path;
    const std::size_t slash = out.rfind('/');
    const std::size_t dot = out.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) out.erase(dot);
    return out + "_headerInfo.txt";
}

void DownloadRequest::SetAssetType(EDownloadAssetType type) {
    Platform::Log::Info(std::string(LOG_TAG) + "Asset type expected: " + AssetTypeName(type));
    _assetTypeExpected = type;
}

bool DownloadRequest::hasLocalFile() const { return Platform::Files::FileExists(localFilePath); }
bool DownloadRequest::hasLocalStreamingFile() const { return Platform::Files::FileExists(streamingFilePath); }

void DownloadRequest::preProcessRequest() { onPreProcessComplete(); }

void DownloadRequest::onPreProcessComplete() {
    _hasPreprocessed = true;
    download();
}

void DownloadRequest::postProcessResponse() { onPostProcessComplete(); }

void DownloadRequest::download() {
    if (!_hasPreprocessed) {
        preProcessRequest();
        return;
    }
    numAttempts = 0;
    InfoLog("Starting download...");
    if (doLocalDownload && hasLocalFile()) {
        InfoLog("Downloading local file.");
        startLocalDownload();
    } else if (hasTriedStreamingAssets || !doLocalDownload) {
        if (!doRemoteDownload) {
            if (_downloadLocation == DownloadLocation::REMOTE) _downloadLocation = DownloadLocation::LOCAL_PERSISTANT;
            InfoLog("Unable to download local file.");
            fail();
            return;
        }
        // Fetching over the network is not part of this build.
        _downloadLocation = DownloadLocation::REMOTE;
        _errorString = "Remote downloads are not available";
        Platform::Log::Error(std::string(LOG_TAG) + "download: remote downloads are not available; [" + _requestURL +
                             "] was not fetched");
        _currentStatus = DownloadStatus::FAILED;
        fail();
    } else {
        InfoLog("Downloading local file from streaming assets");
        startLocalDownload();
    }
}

void DownloadRequest::startLocalDownload() {
    _currentStatus = DownloadStatus::DOWNLOADING;
    _downloadLocation = hasLocalFile() ? DownloadLocation::LOCAL_PERSISTANT : DownloadLocation::LOCAL_STREAMING;
    EnsureCarrier();
    const std::string& path =
        _downloadLocation == DownloadLocation::LOCAL_PERSISTANT ? localFilePath : streamingFilePath;
    InfoLog("Downloading from Local file path [" + FileHelper::AddLocalFileUrlScheme(path) + "]");
    _assetBundle = nullptr;
    _errorString.clear();
    _readPending = true;
}

void DownloadRequest::EnsureCarrier() {
    const std::string name = "Download [" + fileName + "]";
    if (Platform::SceneObject* carrier = _updateObject.Get()) {
        carrier->SetName(name);
        return;
    }
    Platform::SceneObject* carrier = Platform::SceneObject::Create(name);
    auto* forwarder = carrier->AddComponent<UpdateForwarder>();
    std::weak_ptr<DownloadRequest*> self = self_;
    forwarder->OnUpdateFunction = [self] {
        if (auto s = self.lock(); s && *s) (*s)->UpdateDownload();
    };
    _updateObject.Reset(carrier);
}

void DownloadRequest::DestroyCarrier() {
    Platform::SceneObject* carrier = _updateObject.Get();
    _updateObject.Reset();
    Platform::Runtime* rt = Platform::Runtime::Current();
    if (carrier != nullptr && rt != nullptr) rt->Destroy(carrier, !rt->IsPlaying());
}

void DownloadRequest::UpdateDownload() {
    if (doVerboseDebug)
        InfoLog(std::string("Updating download. Current status [") + StatusName(_currentStatus) + "]");
    if (_currentStatus == DownloadStatus::DOWNLOADING && _readPending) ReadLocalCopy();
}

void DownloadRequest::ReadLocalCopy() {
    _readPending = false;
    const std::string& path =
        _downloadLocation == DownloadLocation::LOCAL_PERSISTANT ? localFilePath : streamingFilePath;
    bool ok = false;
    if (!Platform::Files::FileExists(path)) {
        _errorString = "No file at " + path;
    } else if (_assetTypeExpected == EDownloadAssetType::ASSET_BUNDLE) {
        _assetBundle = Platform::SceneManager::LoadBundleFromFile(path);
        ok = _assetBundle != nullptr;
        if (!ok) _errorString = "Not a scene bundle: " + path;
    } else if (auto text = Platform::Files::ReadAllText(path)) {
        _responseString = std::move(*text);
        ok = true;
    } else {
        _errorString = "Cannot read " + path;
    }
    if (ok) {
        _hasBeenDownloaded = true;
        InfoLog("Download complete.");
        _currentStatus = DownloadStatus::SUCCEEDED;
        postProcessResponse();
        return;
    }
    InfoLog("Error [" + _errorString + "]");
    if (numAttempts < maxAttempts) {
        retry();
    } else {
        _currentStatus = DownloadStatus::FAILED;
        fail();
    }
}

void DownloadRequest::retry() {
    InfoLog("Retrying download...");
    ++numAttempts;
    startLocalDownload();
}

void DownloadRequest::fail() {
    if (!hasTriedStreamingAssets && _downloadLocation == DownloadLocation::LOCAL_STREAMING) {
        hasTriedStreamingAssets = true;
        download();
        return;
    }
    if (_currentStatus != DownloadStatus::ERROR) _currentStatus = DownloadStatus::FAILED;
    InfoLog("Request failed [" + _errorString + "]");
    DestroyCarrier();
    onFailCallback.Raise(this);
    _onResult.Raise();
}

void DownloadRequest::success() {
    DestroyCarrier();
    onSuccessCallBack.Raise(this);
    _onResult.Raise();
}
