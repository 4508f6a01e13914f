/*
 * Runs one fetch as a state machine polled once a frame. download() picks the persistent copy, the
 * packaged copy or the network, a start method sends the attempt, and UpdateDownload() watches it
 * until it is accepted, retried or given up. A packaged copy that fails, or a local copy that
 * turns out stale, leads back into download(), with hasTriedStreamingAssets and doLocalDownload
 * keeping it from choosing the same source again. An accepted local copy first has its
 * header-information file read into _responseHeaders, from which its age limit is worked out.
 * Paths and names all derive from the address in ParseUrl(), so the address has to be set before
 * the start.
 */
#include "services/DownloadRequest.h"

#include <cmath>

#include "core/data/FileHelper.h"
#include "core/seams/UpdateForwarder.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/assets/SceneManager.h"
#include "platform/crypto/Md5.h"
#include "platform/graphics/Texture2D.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"
#include "platform/text/Regional.h"
#include "platform/web/WebTransport.h"

using Platform::WebRequest;

const std::vector<std::string> DownloadRequest::URL_FILENAME_PARTS_TO_REPLACE = {"://", ".", "/", "?", "&", "="};
const std::vector<std::string> DownloadRequest::IMAGE_FILE_EXTENSIONS = {"png", "jpeg", "jpg", "bmp", "gif",
                                                                         "tiff", "ppm", "pgm", "pbm", "pnm"};

namespace {
const std::vector<std::string> kRemoteSchemes = {"http", "https"};
// "jar" is needed because packaged files are addressed as "jar:" followed by a file address.
const std::vector<std::string> kLocalSchemes = {"file", "jar"};

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    // An empty pattern matches at every position, so the loop below would not end.
    if (what.empty()) return;
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not replaced again.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// An empty directory stays empty, since a lone slash would turn a relative name into one at the
// root.
std::string WithSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += "/";
    return dir;
}

// Empty parts are kept and nothing is trimmed: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty part. There is thus at least one part in the result.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (std::size_t next = text.find(by); next != std::string::npos; next = text.find(by, at)) {
        parts.push_back(text.substr(at, next - at));
        at = next + 1;
    }
    parts.push_back(text.substr(at));
    return parts;
}

// The invariant format keeps the decimal sign in log texts independent of the device's regional
// settings.
std::string Number(float v) { return Platform::Numbers::ToText(v, Platform::RegionalFormat::Invariant()); }

// The pairs of a header-information file, in file order; none when the text is not one.
bool ReadHeaderInfo(const std::string& text, std::vector<std::pair<std::string, std::string>>& out, std::string& why) {
    // Accepts one flat object whose values are all strings, the form HeaderInfoText() writes. On
    // failure `out` may already hold the pairs read so far, so a caller must use it only when the
    // result is true.
    Platform::JsonReader r(text);
    if (!r.Read() || r.Token() != Platform::JsonToken::ObjectStart) {
        why = r.HasError() ? r.Error().ToString() : "not an object";
        return false;
    }
    while (r.Read()) {
        if (r.Token() == Platform::JsonToken::ObjectEnd) {
            // One more read proves that nothing follows the closing brace; a further token or an
            // error there rejects the whole text.
            if (r.Read() || r.HasError()) {
                why = r.HasError() ? r.Error().ToString() : "text after the object";
                return false;
            }
            return true;
        }
        if (r.Token() != Platform::JsonToken::PropertyName) break;
        std::string name = r.StringValue();
        // A number, null, nested object or array as a value ends the reading as a failure.
        if (!r.Read() || r.Token() != Platform::JsonToken::String) break;
        out.emplace_back(std::move(name), r.StringValue());
    }
    // Reached by a wrong token as well as by a text that stops before its closing brace.
    why = r.HasError() ? r.Error().ToString() : "not a table of texts";
    return false;
}
}  // namespace

FormDataEntry::FormDataEntry(std::string key_, const char* value_, bool doEncrypt_)
    : key(std::move(key_)), value(value_ != nullptr ? value_ : ""), doEncrypt(doEncrypt_) {
    // The log text uses the member `key`, because `key_` has been moved from by now.
    if (value_ == nullptr) Platform::Log::Error("FormDataEntry created with NULL value. Key [" + key + "]");
}

// Both folders get a closing slash because ParseUrl() joins folder and file name by plain
// concatenation.
DownloadRequest::DownloadRequest()
    : _dataPath(WithSlash(Platform::Paths::PersistentDataPath())),
      _streamingPath(WithSlash(Platform::Paths::StreamingAssetsPath())) {}

// The shared pointer slot must be set to null, not just released: the carrier's callback holds a
// lock on it while UpdateDownload() runs, so the slot outlives a request destroyed in the middle
// of a poll. The null is then what tells the poll to stop.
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
    // Reached only by a value outside the enum.
    return "?";
}

const char* DownloadRequest::LocationName(DownloadLocation location) {
    switch (location) {
        case DownloadLocation::REMOTE: return "REMOTE";
        case DownloadLocation::LOCAL_PERSISTANT: return "LOCAL_PERSISTANT";
        case DownloadLocation::LOCAL_STREAMING: return "LOCAL_STREAMING";
    }
    return "?";
}

const char* DownloadRequest::LibraryName(EDownloadLibrary library) {
    switch (library) {
        case EDownloadLibrary::QUORIN: return "QUORIN";
        case EDownloadLibrary::UNIWEB: return "UNIWEB";
        case EDownloadLibrary::QUORIN_WEBREQUEST: return "QUORIN_WEBREQUEST";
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

// Progress texts appear only with a debug flag on; errors go to the log directly and do not depend
// on the flags.
void DownloadRequest::InfoLog(const std::string& text) const {
    if (doDebug || doVerboseDebug) Platform::Log::Info("DownloadRequest: " + text);
}

// ---- Names ----

void DownloadRequest::requestUrl(const std::string& value) {
    // The comparison uses the address as given, not the rewritten one, so setting the same address
    // again does not run the parse hook a second time.
    if (value == _rawURL) return;
    _rawURL = value;
    ParseUrl();
}

void DownloadRequest::dataPath(const std::string& value) {
    // The value serves as a plain prefix for file names, so it has to end with a slash. Changing
    // it derives the names afresh, which raises the parse hook again.
    if (value == _dataPath) return;
    _dataPath = value;
    ParseUrl();
}

void DownloadRequest::ParseUrl() {
    // Starting from the raw address each time keeps the hook's rewriting from piling up over
    // repeated runs.
    _requestURL = _rawURL;
    _pOnParseUrl.Raise(_requestURL);
    // The swap follows the hook, so an extension the hook puts in is swapped too, and the file
    // names below carry the swapped one.
    ReplaceAll(_requestURL, ASSET_BUNDLE_DEFAULT_FILETYPE, ASSET_BUNDLE_MOBILE_FILETYPE);
    // Different addresses can end up with one name: "a/b" and "a.b" both give "a_b". That is why
    // the header-information file stores the address and success() compares it.
    fileName = _requestURL;
    for (const std::string& part : URL_FILENAME_PARTS_TO_REPLACE) ReplaceAll(fileName, part, URL_FILENAME_REPLACEMENT);
    // No copy can exist under a name the file system refuses, so such a name is shortened.
    if (fileName.size() > MAX_FILE_NAME_BYTES)
        fileName = fileName.substr(0, SHORTENED_FILE_NAME_BYTES) + URL_FILENAME_REPLACEMENT + Platform::Md5::Hex(_requestURL);
    // A shortened name has 160 bytes, an underscore and 32 hash digits, 193 in all. The hash
    // covers the whole address, so long addresses with the same beginning still get separate
    // files.
    localFilePath = _dataPath + fileName;
    streamingFilePath = _streamingPath + fileName;
    _persistantHeaderInfoFilePath = makeLocalHeaderFilePath(localFilePath);
    _streamingHeaderInfoFilePath = makeLocalHeaderFilePath(streamingFilePath);
}

std::string DownloadRequest::makeLocalHeaderFilePath(const std::string& path) {
    std::string out = path;
    const std::size_t slash = out.rfind('/');
    const std::size_t dot = out.rfind('.');
    // Only a dot behind the last slash starts an extension. In "/data/com.app/http_a" the dot
    // belongs to a folder, so the result is "/data/com.app/http_a_headerInfo.txt".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) out.erase(dot);
    return out + "_headerInfo.txt";
}

void DownloadRequest::SetAssetType(EDownloadAssetType type) {
    Platform::Log::Info(std::string(LOG_TAG) + "Asset type expected: " + AssetTypeName(type));
    // The receiver is chosen from this when an attempt is sent, so set it before download(); for
    // an attempt already under way CreateDownloadHandler() has to be called as well.
    _assetTypeExpected = type;
}

// ---- Properties ----

bool DownloadRequest::hasLocalFile() const { return Platform::Files::FileExists(localFilePath); }
bool DownloadRequest::hasLocalHeaderFile() const { return Platform::Files::FileExists(_persistantHeaderInfoFilePath); }
bool DownloadRequest::hasLocalStreamingFile() const { return Platform::Files::FileExists(streamingFilePath); }
bool DownloadRequest::hasLocalStreamingHeaderFile() const {
    return Platform::Files::FileExists(_streamingHeaderInfoFilePath);
}

// Sending a new attempt clears the stored pointer, so a bundle from an earlier attempt is not
// reported for the current one.
Platform::SceneBundle* DownloadRequest::_pAssetBundle() const {
    return _quorinWebRequest && _downloadLibraryUsed == EDownloadLibrary::QUORIN_WEBREQUEST
               ? _assetBundleFromQuorinWebRequest
               : nullptr;
}

float DownloadRequest::_pDecimalProgress() const { return _quorinWebRequest ? _quorinWebRequest->Progress() : 0.0f; }

std::optional<std::string> DownloadRequest::_pResponseString() const {
    if (!_quorinWebRequest) return std::nullopt;
    // This looks at the transport alone: the body of a response turned down for other reasons,
    // such as code 206, can be read until the next attempt replaces it.
    if (_quorinWebRequest->IsDone() && !_quorinWebRequest->HasError()) return _quorinWebRequest->Body();
    return std::string();
}

Platform::Texture2D* DownloadRequest::_pResponseTexture() const {
    if (!_quorinWebRequest || !_quorinWebRequest->IsDone()) return nullptr;
    return _quorinWebRequest->Texture();
}

std::string DownloadRequest::_pErrorString() const {
    // Repeats the test of updateTimeout() on the timer the last attempt left behind. The start
    // methods set the timer to zero, so a retry clears the message.
    if (_requestTimeout >= 0 && _timeoutTimer > _requestTimeout) return "Download request timed out";
    return _quorinWebRequest ? _quorinWebRequest->Error() : std::string();
}

std::string DownloadRequest::_pRequestURLWithFormData() const {
    if (formData.empty()) return _requestURL;
    std::string url = _requestURL + "?";
    for (const FormDataEntry& e : formData) url += Platform::UrlEscape(e.key) + "=" + Platform::UrlEscape(e.value) + "&";
    // Removes the "&" behind the last field: a=1 and b=2 build "?a=1&b=2&" first. The early return
    // for an empty list guarantees that there is one to remove.
    url.pop_back();
    return url;
}

std::string DownloadRequest::FindFormData(const std::string& key, const std::string& defaultValue) const {
    for (const FormDataEntry& e : formData)
        if (e.key == key) return e.value;
    return defaultValue;
}

int DownloadRequest::parseResponseCode(const std::string& statusLine) {
    const std::vector<std::string> parts = Split(statusLine, ' ');
    // "HTTP/1.1 200 OK" splits into three parts and the middle one is the code. An empty reason
    // still passes if its space is there, as Split() keeps the empty last part.
    if (parts.size() < 3) {
        Platform::Log::Error("invalid response status: " + statusLine);
        return 0;
    }
    std::int32_t code = 0;
    if (!Platform::Numbers::TryParse(parts[1], code)) {
        Platform::Log::Error("invalid response code: " + parts[1]);
        return 0;
    }
    return code;
}

// ---- Starting ----

void DownloadRequest::preProcessRequest() { onPreProcessComplete(); }

void DownloadRequest::onPreProcessComplete() {
    // Must be set before download(), which would otherwise call preProcessRequest() again without
    // end. An override of preProcessRequest() may finish its work later, but the download starts
    // only once it calls this method.
    _hasPreprocessed = true;
    download();
}

// An override has to end in onPostProcessComplete() or FailedExternalVarification(); without
// either, no result callback is raised although the status already says SUCCEEDED.
void DownloadRequest::postProcessResponse() { onPostProcessComplete(); }

// Chooses the source: an existing persistent copy first, then the packaged copy, then the network.
// fail() and success() call this again after setting the flags that rule out what was already
// tried, so a change to the order here has to be checked against both.
void DownloadRequest::download() {
    if (!_hasPreprocessed) {
        preProcessRequest();
        return;
    }
    // Each pass through here gives the chosen source a fresh budget. With maxAttempts at 3 that is
    // one first attempt and three retries, four in all.
    numAttempts = 0;
    InfoLog("Starting download...");
    if (hasLocalFile() && doLocalDownload) {
        InfoLog("Downloading local file.");
        startLocalDownload();
    } else if (hasTriedStreamingAssets || !doLocalDownload) {
        if (!doRemoteDownload) {
            // REMOTE is also the initial value, so without this a request that was not allowed on
            // the network would report it as its location.
            if (_downloadLocation == DownloadLocation::REMOTE) _downloadLocation = DownloadLocation::LOCAL_PERSISTANT;
            InfoLog("Unable to download local file.");
            fail();
            return;
        }
        if (doLocalDownload) {
            InfoLog("File locations [" + localFilePath + "] and [" + streamingFilePath +
                    "] were checked for existing asset and none were found.");
            InfoLog("No local copy of asset [" + requestName + "] exists. Starting download from [" + _requestURL + "]");
        } else {
            InfoLog("Forcing new download from [" + _requestURL + "]");
        }
        startRemoteDownload();
    } else {
        InfoLog("Downloading local file from streaming assets");
        // The packaged copy is requested without asking whether it exists. If it does not, the
        // attempt fails and fail() comes back to download() with hasTriedStreamingAssets set.
        startLocalDownload();
    }
}

void DownloadRequest::startLocalDownload() {
    _currentStatus = DownloadStatus::DOWNLOADING;
    _lastBytes = 0;
    _timeoutTimer = 0;
    // Decided anew for each attempt, so a retry moves to the packaged copy if the persistent file
    // has gone in the meantime.
    _downloadLocation = hasLocalFile() ? DownloadLocation::LOCAL_PERSISTANT : DownloadLocation::LOCAL_STREAMING;
    EnsureCarrier();
    std::string url;
    if (_downloadLocation == DownloadLocation::LOCAL_PERSISTANT) {
        url = FileHelper::AddLocalFileUrlScheme(localFilePath);
    } else {
        url = "jar:" + FileHelper::AddLocalFileUrlScheme(streamingFilePath);
    }
    InfoLog("Downloading from Local file path [" + url + "]");
    _downloadLibraryUsed = _downloadLibrary;
    // An empty table is passed because formHeaders are meant for the remote server only.
    CreateAndSendQuorinWebRequest(WebRequest::Get(url), HeaderTable(), kLocalSchemes);
}

void DownloadRequest::startRemoteDownload() {
    // Both stall values start over, or a retry after a time-out would be judged by the time its
    // predecessor had used up.
    _lastBytes = 0;
    _timeoutTimer = 0;
    _currentStatus = DownloadStatus::DOWNLOADING;
    _downloadLocation = DownloadLocation::REMOTE;
    EnsureCarrier();
    _downloadLibraryUsed = _downloadLibrary;
    WebRequest request;
    if (!formData.empty()) {
        std::vector<WebRequest::FormField> fields;
        for (const FormDataEntry& e : formData) fields.emplace_back(e.key, e.value);
        request = WebRequest::PostForm(_requestURL, std::move(fields));
    } else if (!_postData.empty()) {
        request = WebRequest::PostRaw(_requestURL, _postData, "application/json");
    } else {
        request = WebRequest::Get(_requestURL);
    }
    CreateAndSendQuorinWebRequest(std::move(request), formHeaders, kRemoteSchemes);
    InfoLog("Request sent [" + _requestURL + "]");
}

Platform::WebReceiver DownloadRequest::ReceiverFor() const {
    // Depends on doCacheDownload for local attempts too: with caching on, a bundle from a local
    // copy also arrives as bytes and is built from them in UpdateQuorinWebRequestDownload().
    if (_assetTypeExpected == EDownloadAssetType::ASSET_BUNDLE && !doCacheDownload)
        return Platform::WebReceiver::SceneBundle;
    if (_assetTypeExpected == EDownloadAssetType::TEXTURE) return Platform::WebReceiver::Texture;
    // Everything else, and a bundle whose bytes are to be written, arrives as bytes.
    return Platform::WebReceiver::Bytes;
}

void DownloadRequest::CreateAndSendQuorinWebRequest(WebRequest request, const HeaderTable& headers,
                                                    std::vector<std::string> schemes) {
    for (const auto& [name, value] : headers) request.AddHeader(name, value);
    request.SetReceiver(ReceiverFor());
    // A remote address may not read local files, nor a local one reach the network.
    request.AllowSchemes(std::move(schemes));
    _assetBundleFromQuorinWebRequest = nullptr;
    // Replacing the handle aborts an earlier attempt that is still running.
    _quorinWebRequest.reset();
    // The previous operation is gone from here on, so a reference to it held further up the call
    // chain must not be used again.
    _quorinWebRequest = Platform::WebTransport::Current().Send(request);
}

void DownloadRequest::CreateDownloadHandler() {
    if (!_quorinWebRequest) {
        Platform::Log::Error("[DownloadRequest] _quorinWebRequest is null");
        return;
    }
    _quorinWebRequest->SetReceiver(ReceiverFor());
}

// Polling ends with the carrier, while the web handle and the status stay as they are. A
// doLocalDownload that success() switched off also stays off.
void DownloadRequest::ClearDownload() {
    DestroyCarrier();
    hasTriedStreamingAssets = false;
    ClearDownloadFlags();
}

// Clearing the date and time-out flags makes parseDownloadTime() read the next response's headers,
// and clearing _hasPreprocessed makes the next download() run the preparation step again.
void DownloadRequest::ClearDownloadFlags() {
    _hasPreprocessed = false;
    _hasDLDateBeenSet = false;
    _hasCacheTimeoutBeenSet = false;
    _hasBeenDownloaded = false;
    _hasEncounteredFatalError = false;
}

// ---- Carrier ----

void DownloadRequest::EnsureCarrier() {
    const std::string name = "Download [" + fileName + "]";
    // Retries share one carrier; only its name is brought up to date.
    if (Platform::SceneObject* carrier = _updateObject.Get()) {
        carrier->SetName(name);
        return;
    }
    Platform::SceneObject* carrier = Platform::SceneObject::Create(name);
    auto* forwarder = carrier->AddComponent<UpdateForwarder>();
    // A weak pointer is captured so that the callback neither keeps the slot alive nor reaches a
    // destroyed request.
    std::weak_ptr<DownloadRequest*> self = self_;
    forwarder->OnUpdateFunction = [self] {
        if (auto s = self.lock(); s && *s) (*s)->UpdateDownload();
    };
    // Without this a scene change would take the carrier away and the polling with it.
    Platform::Runtime::Get().KeepAcrossScenes(carrier);
    _updateObject.Reset(carrier);
}

void DownloadRequest::DestroyCarrier() {
    Platform::SceneObject* carrier = _updateObject.Get();
    // The reference is dropped before the object is destroyed, so a second call finds nothing to
    // destroy. With no runtime present, dropping it is all that happens.
    _updateObject.Reset();
    Platform::Runtime* rt = Platform::Runtime::Current();
    if (carrier != nullptr && rt != nullptr) rt->Destroy(carrier, !rt->IsPlaying());
}

// ---- Polling ----

void DownloadRequest::UpdateDownload() {
    if (doVerboseDebug)
        InfoLog(std::string("Updating [") + LocationName(_downloadLocation) + "] download using [" +
                LibraryName(_downloadLibraryUsed) + "]. Current status [" + StatusName(_currentStatus) + "]");
    // Taken up front because the steps below can end the request, after which `self_` may not be
    // read. `alive` captures this local and not `this` for the same reason.
    std::weak_ptr<DownloadRequest*> self = self_;
    auto alive = [&self] {
        auto s = self.lock();
        return s && *s;
    };
    // Comes before the status check because the header file is read while the status is already
    // SUCCEEDED.
    if (_localHeaderInfoDownload_QuorinWebRequest) UpdateLocalHeaderInfoDownload();
    // alive() has to be tested first, since reading _currentStatus touches the object.
    if (!alive() || _currentStatus != DownloadStatus::DOWNLOADING) return;
    if (_downloadLibraryUsed == EDownloadLibrary::QUORIN_WEBREQUEST) UpdateQuorinWebRequestDownload();
    // A callback may have ended the request's owner and with it the request.
    if (alive()) _pOnUpdateDownload.Raise();
}

bool DownloadRequest::updateTimeout(int mark) {
    // `mark` is progress times 100000, not a byte count. Any change restarts the clock, so the
    // limit applies to standing still and not to the whole download. The start methods set
    // _lastBytes to 0, so waiting for the first progress counts as well.
    if (mark == _lastBytes) {
        _timeoutTimer += Platform::Time::UnscaledDeltaTime();
        if (doVerboseDebug)
            InfoLog("Updating timeout [" + Number(std::floor(_timeoutTimer * 10.0f) / 10.0f) + "/" +
                    Number(_requestTimeout) + "]");
    } else {
        _timeoutTimer = 0;
        // A progress of 0.5 arrives as mark 50000 and is shown as 50%.
        if (doVerboseDebug) InfoLog("Updating progress [" + Number(static_cast<float>(mark) / 1000.0f) + "%]");
    }
    _lastBytes = mark;
    // Strictly greater: with a limit of 2.5 the attempt is stalled once the timer has passed 2.5
    // seconds.
    return _requestTimeout >= 0 && _timeoutTimer > _requestTimeout;
}

void DownloadRequest::UpdateQuorinWebRequestDownload() {
    if (!_quorinWebRequest) {
        _currentStatus = DownloadStatus::FAILED;
        InfoLog("Download became null.");
        fail();
        return;
    }
    Platform::WebOperation& op = *_quorinWebRequest;
    const bool stalled = updateTimeout(static_cast<int>(std::floor(op.Progress() * 100000.0f)));
    if (!stalled && !op.IsDone() && !op.HasError()) return;
    if (stalled) {
        // retryStep() either replaces the operation, which leaves `op` dangling, or ends the
        // request through fail(). Nothing may follow it but the return, here and in the checks
        // below.
        retryStep("Timed out after [" + Number(_requestTimeout) + "] seconds.");
        return;
    }
    if (op.HasError()) {
        retryStep("Error [" + op.Error() + "]");
        return;
    }

    const long code = op.ResponseCode();
    _hasBeenDownloaded = true;
    InfoLog("Download complete. Response code [" + std::to_string(code) + "]");
    // Headers and cached address of an earlier attempt or source must not mix with this one; for a
    // local copy the header-information file adds its pairs to this table later.
    _responseHeaders.Clear();
    _cachedRequestURL.reset();
    for (const auto& [name, value] : op.ResponseHeaders()) _responseHeaders.Add(name, value);

    // Nothing rejected is written: the checks come before the cache files.
    if (_assetTypeExpected == EDownloadAssetType::ASSET_BUNDLE) {
        // A bundle received as bytes, which happens when the body is to be cached, still has to be
        // loaded here. Doing so before the write also shows whether the bytes are a bundle at all.
        _assetBundleFromQuorinWebRequest = op.Receiver() == Platform::WebReceiver::SceneBundle
                                               ? op.Bundle()
                                               : Platform::SceneManager::LoadBundleFromText(op.Body(), _requestURL);
        if (_assetBundleFromQuorinWebRequest == nullptr) {
            retryStep("Error [Not a scene bundle]");
            return;
        }
    }
    // 206 means only part of the resource came, and accepting it would leave an incomplete copy in
    // the cache.
    if (code == 206) {
        retryStep("Download had response code 206 ( partial content )");
        return;
    }
    // With the flag on, a genuine 8x8 image is turned down as well, so it suits only requests that
    // do not expect one.
    if (doFail8x8Textures && op.Receiver() == Platform::WebReceiver::Texture && op.Texture() != nullptr &&
        op.Texture()->Width() == 8 && op.Texture()->Height() == 8) {
        retryStep("Download had 8x8 pixel texture. Assuming failed/corrupt download.");
        return;
    }
    // The body goes first, so no header file is written for a body that could not be. A bundle
    // receiver is chosen only when no body copy is wanted, so there is nothing to write for it.
    const bool written = (op.Receiver() == Platform::WebReceiver::SceneBundle || cacheDownload(op.Body())) &&
                         cacheHeaderInfo();
    if (!written) {
        // A failed write is not retried, since fetching again would not cure the disk. fail()
        // leaves the ERROR status in place, which sets this case apart from a failed transfer.
        _hasEncounteredFatalError = true;
        _currentStatus = DownloadStatus::ERROR;
        fail();
        return;
    }
    // Has to be set before the post-processing, because parseDownloadTime() does nothing under
    // another status.
    _currentStatus = DownloadStatus::SUCCEEDED;
    postProcessResponse();
}

void DownloadRequest::retryStep(const std::string& message) {
    InfoLog(message);
    if (numAttempts < maxAttempts) {
        retry();
    } else {
        _currentStatus = DownloadStatus::FAILED;
        fail();
    }
}

void DownloadRequest::retry() {
    InfoLog("Retrying download...");
    // Calls the start methods directly: going through download() would set numAttempts back to 0
    // and the retries would never run out.
    ++numAttempts;
    if (_downloadLocation == DownloadLocation::REMOTE) {
        startRemoteDownload();
    } else {
        startLocalDownload();
    }
}

void DownloadRequest::FailedExternalVarification() {
    InfoLog("Download has failed external verification.");
    // Rejected responses draw on the same budget as transport failures, so two time-outs leave one
    // retry here with the default of 3.
    if (numAttempts < maxAttempts) {
        retry();
    } else {
        _currentStatus = DownloadStatus::FAILED;
        fail();
    }
}

void DownloadRequest::fail() {
    // A failed packaged copy is not the end. The flag is set before download() runs again, which
    // then turns to the network or, if that is not allowed, comes back here and passes this test.
    if (!hasTriedStreamingAssets && _downloadLocation == DownloadLocation::LOCAL_STREAMING) {
        hasTriedStreamingAssets = true;
        download();
        return;
    }
    // A waiter on the status must see the end too, also when no attempt ran.
    if (_currentStatus != DownloadStatus::ERROR) _currentStatus = DownloadStatus::FAILED;
    InfoLog("Request failed [" + _pErrorString() + "]");
    // Done before the callbacks: one that starts a new download gets a new carrier, which a later
    // call would destroy.
    DestroyCarrier();
    onFailCallback.Raise(this);
    // Raised for success and failure alike, so a listener has to look at the status.
    _onResult.Raise();
}

void DownloadRequest::success() {
    // A local copy passes through here twice. The first pass starts the header read and returns;
    // OnLocalHeaderInfoEnded() calls again, and the flag lets the second pass through.
    if (doLocalHeaderInfo && !_hasCheckedForLocalHeaderInfo && _downloadLocation != DownloadLocation::REMOTE) {
        fetchLocalHeaderInfo();
        return;
    }
    // Must run before the freshness test, as it switches doUseCacheTimeout off when there is no
    // cache-control header.
    parseDownloadTime();
    // A copy made for another address that shares this file name is never served for this one.
    const bool otherAddress =
        _downloadLocation != DownloadLocation::REMOTE && _cachedRequestURL && *_cachedRequestURL != _requestURL;
    if (otherAddress) InfoLog("Local copy was made for another address [" + *_cachedRequestURL + "]");
    const bool outOfDate = otherAddress || (doUseCacheTimeout && !_pIsCacheInDate());
    if (_downloadLocation == DownloadLocation::LOCAL_STREAMING && outOfDate) {
        InfoLog("Streaming assets copy was out of date. Checking persistant location");
        DestroyCarrier();
        ClearDownloadFlags();
        // Rules the packaged copy out, so download() takes a persistent copy if there is one and
        // otherwise the network.
        hasTriedStreamingAssets = true;
        download();
        return;
    }
    if (_downloadLocation == DownloadLocation::LOCAL_PERSISTANT && outOfDate) {
        InfoLog("Locally cached copy was out of date. Downloading remotely");
        DestroyCarrier();
        hasTriedStreamingAssets = false;
        ClearDownloadFlags();
        // Without this download() would find the same file and judge it stale again, over and
        // over. If the network is not allowed either, the request ends in failure and the stale
        // copy is not served.
        doLocalDownload = false;
        doLocalHeaderInfo = false;
        download();
        return;
    }
    DestroyCarrier();
    onSuccessCallBack.Raise(this);
    _onResult.Raise();
}

// ---- Cache files ----

bool DownloadRequest::EnsureFolder() {
    const std::string folder = Platform::Files::ParentDirectory(localFilePath);
    // An empty parent means the path names no folder, so there is nothing to create.
    if (folder.empty() || Platform::Files::DirectoryExists(folder)) return true;
    InfoLog("Directory [" + folder + "] did not exist, attempting to Create.");
    if (Platform::Files::CreateDirectory(folder)) return true;
    Platform::Log::Error("Failed to Create directory, EXEPTION: Cannot create the folder " + folder);
    return false;
}

bool DownloadRequest::cacheDownload(const std::string& bytes) {
    // True means that nothing went wrong, also when there was nothing to do, so the caller can
    // treat false as a write error. Local copies are not written back.
    if (!doCacheDownload || _downloadLocation != DownloadLocation::REMOTE) return true;
    InfoLog("Download complete. Writing download to file [" + localFilePath + "]");
    if (!EnsureFolder()) return false;
    if (!Platform::Files::WriteAllText(localFilePath, bytes)) {
        Platform::Log::Error("Failed to write download [" + requestName + "] to file! Error [Cannot write " +
                             localFilePath + "]");
        return false;
    }
    return true;
}

std::string DownloadRequest::HeaderInfoText(const HeaderTable& headers, const std::string& requestUrl) {
    // Holds pointers into `headers` and to the local `address`, both of which outlive the list.
    std::vector<const HeaderTable::Pair*> pairs;
    const HeaderTable::Pair address{REQUEST_URL_KEY, requestUrl};
    if (!requestUrl.empty()) pairs.push_back(&address);
    // Cookies can hold session secrets; they are never read back, so they are not kept.
    for (const auto& p : headers)
        if (!HeaderTable::NamesMatch(p.first, "Set-Cookie")) pairs.push_back(&p);
    std::string text = "{";
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        text += NEW_LINE;
        text += '\t';
        text += Platform::JsonWriter::Quote(pairs[i]->first);
        text += ':';
        text += Platform::JsonWriter::Quote(pairs[i]->second);
        // The last pair gets no comma, since JSON does not allow one there. An empty table without
        // an address gives just the two braces with a line break between them.
        if (i + 1 < pairs.size()) text += ',';
    }
    text += NEW_LINE;
    text += '}';
    return text;
}

bool DownloadRequest::cacheHeaderInfo() {
    if (!doCacheHeaderInfo || _downloadLocation != DownloadLocation::REMOTE) return true;
    const std::string text = HeaderInfoText(_responseHeaders, _requestURL);
    InfoLog("Header info save location [" + _persistantHeaderInfoFilePath + "]");
    // Repeated here because body caching may be off, in which case cacheDownload() has not created
    // the folder.
    if (!EnsureFolder()) return false;
    if (!Platform::Files::WriteAllText(_persistantHeaderInfoFilePath, text)) {
        Platform::Log::Error("Failed to write header info to file! Error [Cannot write " +
                             _persistantHeaderInfoFilePath + "]");
        return false;
    }
    return true;
}

void DownloadRequest::fetchLocalHeaderInfo() {
    // Set before the read is sent and whatever its outcome, so that the next success() goes on and
    // does not fetch again.
    _hasCheckedForLocalHeaderInfo = true;
    // The header read shares the stall clock with the body download, so it has to start from zero.
    _lastBytes = 0;
    _timeoutTimer = 0;
    EnsureCarrier();
    const std::string url = _downloadLocation == DownloadLocation::LOCAL_STREAMING
                                ? "jar:" + FileHelper::AddLocalFileUrlScheme(_streamingHeaderInfoFilePath)
                                : FileHelper::AddLocalFileUrlScheme(_persistantHeaderInfoFilePath);
    InfoLog("Fetching local header info from [" + url + "]");
    WebRequest request = WebRequest::Get(url);
    request.AllowSchemes(kLocalSchemes);
    _localHeaderInfoDownload_QuorinWebRequest = Platform::WebTransport::Current().Send(request);
}

void DownloadRequest::UpdateLocalHeaderInfoDownload() {
    Platform::WebOperation& op = *_localHeaderInfoDownload_QuorinWebRequest;
    // A missing or failed header file is not retried and does not fail the request; the copy is
    // then judged without its stored headers.
    if (op.HasError()) {
        InfoLog("local header file download failed. Error [" + op.Error() + "]");
        OnLocalHeaderInfoEnded(nullptr);
        return;
    }
    if (!op.IsDone()) {
        if (updateTimeout(static_cast<int>(std::floor(op.Progress() * 100000.0f)))) {
            InfoLog("local header file download failed. Timed out.");
            OnLocalHeaderInfoEnded(nullptr);
        }
        return;
    }
    // Kept in a local because OnLocalHeaderInfoEnded() releases the operation while the text is
    // still pointed to.
    const std::string text = op.Body();
    OnLocalHeaderInfoEnded(&text);
}

void DownloadRequest::OnLocalHeaderInfoEnded(const std::string* text) {
    if (text != nullptr && text->empty()) {
        InfoLog("local header file download succeeded but was empty!");
        text = nullptr;
    }
    if (text != nullptr) {
        // Collected apart from _responseHeaders, so a file that turns out unreadable halfway adds
        // nothing to the table.
        std::vector<std::pair<std::string, std::string>> pairs;
        std::string why;
        if (ReadHeaderInfo(*text, pairs, why)) {
            std::string shown = *text;
            ReplaceAll(shown, NEW_LINE, "");
            ReplaceAll(shown, "\t", "");
            InfoLog("Local header file downloaded. [" + shown + "]");
            for (auto& [name, value] : pairs) {
                if (name == REQUEST_URL_KEY) {
                    // The first address wins if the file names several.
                    if (!_cachedRequestURL) _cachedRequestURL = value;
                } else {
                    _responseHeaders.Add(std::move(name), std::move(value));
                }
            }
        } else {
            // Unreadable header data is no error: the copy counts as in date.
            InfoLog("Local header file was not readable. [" + why + "]");
        }
    }
    // Released before success(), since a handle left in place would be polled next frame and end a
    // second time.
    _localHeaderInfoDownload_QuorinWebRequest.reset();
    DestroyCarrier();
    success();
}

// ---- Freshness ----

void DownloadRequest::processResponseHeaders(const std::vector<std::string>& names,
                                             const std::vector<std::string>& values) {
    // Cleared before the lengths are compared, so a mismatch leaves an empty table and not the
    // previous one.
    _responseHeaders.Clear();
    _cachedRequestURL.reset();
    if (names.size() != values.size()) {
        Platform::Log::Error("Header key-value pair mismatch.");
        return;
    }
    for (std::size_t i = 0; i < names.size(); ++i) _responseHeaders.Add(names[i], values[i]);
}

void DownloadRequest::parseDownloadTime() {
    if (_currentStatus != DownloadStatus::SUCCEEDED) return;
    if (!_hasDLDateBeenSet) {
        Platform::DateTime parsed;
        const std::string* date = _responseHeaders.Find(DATE_KEY);
        if (date != nullptr && Platform::DateTime::TryParse(*date, parsed)) {
            // _downloadTime is held in local time: a UTC date is converted, while another kind is
            // only marked as local with its clock reading unchanged.
            _downloadTime = parsed.Kind() == Platform::DateTimeKind::Utc
                                ? parsed.ToLocalTime()
                                : Platform::DateTime::SpecifyKind(parsed, Platform::DateTimeKind::Local);
        } else {
            // Without a readable date the copy's life is counted from this moment.
            _downloadTime = Platform::DateTime::Now();
        }
        _hasDLDateBeenSet = true;
    }
    if (!_hasCacheTimeoutBeenSet) {
        if (const std::string* control = _responseHeaders.Find(CACHE_CONTROL_KEY)) {
            std::optional<int> seconds;
            // "public, max-age=600" gives 600 seconds. The last directive that matches decides, so
            // "max-age=600, no-cache" ends at -1. Searching inside the directive copes with the
            // space behind the comma.
            for (const std::string& directive : Split(*control, ',')) {
                if (directive.find(MAX_AGE_KEY) != std::string::npos) {
                    const std::vector<std::string> parts = Split(directive, '=');
                    if (parts.size() == 2) {
                        const int n = Platform::Numbers::ParseOr<std::int32_t>(parts[1], 0);
                        // Zero and an unreadable number both become -1, which _pIsCacheInDate()
                        // treats as expired.
                        seconds = n == 0 ? -1 : n;
                    }
                } else if (directive.find("no-cache") != std::string::npos ||
                           directive.find("no-store") != std::string::npos) {
                    seconds = -1;
                }
            }
            // A header that names none of these directives counts as expired too.
            _cacheTimeout = Platform::TimeSpan::FromSeconds(seconds.value_or(-1));
        } else {
            _cacheTimeout = Platform::TimeSpan::Zero();
            // With no cache-control header at all there is no limit to check, so success() accepts
            // the copy whatever its age.
            doUseCacheTimeout = false;
        }
        _hasCacheTimeoutBeenSet = true;
    }
}

Platform::DateTime DownloadRequest::_pDownloadDate() {
    if (!_hasDLDateBeenSet) parseDownloadTime();
    return _downloadTime;
}

Platform::TimeSpan DownloadRequest::_pCacheTimeout() {
    if (!_hasCacheTimeoutBeenSet) parseDownloadTime();
    return _cacheTimeout;
}

bool DownloadRequest::_pIsCacheInDate() {
    const Platform::TimeSpan timeout = _pCacheTimeout();
    const Platform::DateTime date = _pDownloadDate();
    // A zero or negative limit means never in date. Otherwise a copy dated 12:00:00 with a limit
    // of 600 seconds is good until just before 12:10:00.
    if (timeout <= Platform::TimeSpan::Zero()) return false;
    // In UTC, so a daylight-saving change does not shift a copy's life.
    return Platform::DateTime::UtcNow() < date.ToUniversalTime() + timeout;
}
