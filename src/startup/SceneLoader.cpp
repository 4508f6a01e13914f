/*
 * Turns a load request into an engine scene load and reports the outcome through one stored
 * callback. AttemptLoadLevel numbers the request, then either answers at once for a scene already
 * loaded, loads directly, or first fetches a bundle through the download queue. The blocking and
 * asynchronous paths meet in OnPostSceneLoad, which updates the shared list of scene names and
 * runs the callback if the attempt is still current. Routines carry their own copy of the attempt,
 * because the loader's fields can change while they wait.
 */
#include "startup/SceneLoader.h"

#include <algorithm>

#include "core/data/FileHelper.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/AsyncOperation.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "services/DownloadRequest.h"
#include "services/GlobalDownloadQueue.h"

std::vector<std::string>& SceneLoader::_sLoadedSceneNames() {
    static std::vector<std::string> names;
    static const bool registered = Platform::ResetRegistry::Add([] { names.clear(); });
    (void)registered;
    return names;
}

bool SceneLoader::IsSceneLoaded(const std::string& sceneName) {
    const auto& names = _sLoadedSceneNames();
    return std::find(names.begin(), names.end(), sceneName) != names.end();
}

bool SceneLoader::IsSceneLoadedLast(const std::string& sceneName) {
    const auto& names = _sLoadedSceneNames();
    return !names.empty() && names.back() == sceneName;
}

std::string SceneLoader::_pLastLoadedSceneName() {
    const auto& names = _sLoadedSceneNames();
    return names.empty() ? std::string() : names.back();
}

void SceneLoader::OnCreate() {
    Platform::Component::OnCreate();
    if (_dontDestroyOnLoad) Platform::Runtime::Get().KeepAcrossScenes(GetSceneObject());
}

std::string SceneLoader::StreamingBundlePath() const {
    return Platform::Paths::StreamingAssetsPath() + "/" + GetPlatformFolder() + "/" + levelName + ".assetbundle";
}

std::string SceneLoader::PersistentBundlePath() const {
    return Platform::Paths::PersistentDataPath() + "/" + GetPlatformFolder() + "/" + levelName + ".assetbundle";
}

// Copies the settings along with the number, so editing levelName or the flags during a wait does
// not alter a load already under way.
SceneLoader::Attempt SceneLoader::CurrentAttempt() const {
    return Attempt{_attemptId, levelName, loadAdditively, _isClearResourcesOnLoadComplete};
}

void SceneLoader::RunCompletion(bool success) {
    // The callback is moved out and the member cleared before the call, so it runs once at most
    // and may itself start another attempt without its new callback being wiped afterwards.
    LoadComplete done = std::move(_onLoadCompleteAction);
    _onLoadCompleteAction = nullptr;
    if (done) done(success);
}

bool SceneLoader::AttemptLoadLevel(LoadComplete onLoadComplete) {
    // The number goes up first, which makes older routines stale. The previous caller is then told
    // false before its callback is replaced; storing the new one earlier would send that false to
    // the wrong caller.
    ++_attemptId;
    _delayFrames = DELAY_FRAMES;
    RunCompletion(false);
    _onLoadCompleteAction = std::move(onLoadComplete);

    if (IsSceneLoaded(levelName) && !forceLoadIfAlreadyLoaded) {
        RunCompletion(true);
        return false;
    }
    if (!assetbundle) {
        LoadLevel(nullptr);
        return true;
    }
    if (Platform::Files::FileExists(StreamingBundlePath()) || Platform::Files::FileExists(PersistentBundlePath())) {
        Platform::StartRoutine(*this, LoadSceneBundleAsync(CurrentAttempt()));
        return true;
    }
    return false;
}

// Takes no new number: the load runs under whichever attempt is current, so calling this directly
// does not supersede an earlier one.
void SceneLoader::LoadLevel(Platform::SceneBundle* bundle) {
    if (loadAsync) {
        Platform::StartRoutine(*this, LoadLevelAsync(bundle, CurrentAttempt()));
    } else {
        LoadLevelBlocking(bundle);
    }
}

// Stays false during the frame delay of a first load, as levelLoader is set only when the engine
// load begins.
bool SceneLoader::isLoading() const { return levelLoader && !levelLoader->IsDone(); }

float SceneLoader::_pLoadingProgress() const { return levelLoader ? levelLoader->Progress() : 0.0f; }

Platform::Routine SceneLoader::LoadLevelAsync(Platform::SceneBundle* bundle, Attempt attempt) {
    int delay = DELAY_FRAMES;
    while (delay > 0) {
        // Checked before _delayFrames is written, so a stale routine leaves the newer attempt's
        // countdown alone. The count shows 111 during the first wait and 0 during the last.
        if (!IsCurrent(attempt)) co_return;
        --delay;
        _delayFrames = delay;
        co_await Platform::WaitForEndOfFrame();
    }
    // A newer attempt may have arrived during the final wait, after the loop's last check.
    if (!IsCurrent(attempt)) co_return;

    std::shared_ptr<Platform::AsyncOperation> op = Platform::SceneManager::LoadSceneAsync(
        attempt.sceneName, attempt.additive ? Platform::LoadSceneMode::Additive : Platform::LoadSceneMode::Single);
    levelLoader = op;
    co_await Platform::WaitFor(op);

    // The bundle is held until the scene load has ended, since the scene is read from it.
    if (bundle != nullptr) {
        co_await Platform::WaitForEndOfFrame();
        bundle->Unload();
    }
    if (attempt.clearResources) {
        std::shared_ptr<Platform::AsyncOperation> unload = Platform::Resources::UnloadUnusedAssets();
        co_await Platform::WaitFor(unload);
        co_await Platform::WaitForSeconds(0.1f);
    }
    OnPostSceneLoad(attempt, op->Succeeded());
    // A newer attempt may have stored its own operation by now, and clearing that would hide its
    // progress.
    if (levelLoader == op) levelLoader = nullptr;
}

// Runs without the frame delay, and the completion is called before this returns. The clean-up of
// unused assets is started but not waited for, unlike in the asynchronous path.
void SceneLoader::LoadLevelBlocking(Platform::SceneBundle* bundle) {
    const Attempt attempt = CurrentAttempt();
    Platform::Scene* scene = Platform::SceneManager::LoadScene(
        attempt.sceneName, attempt.additive ? Platform::LoadSceneMode::Additive : Platform::LoadSceneMode::Single);
    if (bundle != nullptr) bundle->Unload();
    if (attempt.clearResources) Platform::Resources::UnloadUnusedAssets();
    OnPostSceneLoad(attempt, scene != nullptr);
}

Platform::Routine SceneLoader::LoadSceneBundleAsync(Attempt attempt) {
    const std::string path =
        Platform::Files::FileExists(StreamingBundlePath()) ? StreamingBundlePath() : PersistentBundlePath();
    auto request = std::make_shared<DownloadRequest_LocalOnly>();
    request->requestUrl(FileHelper::AddLocalFileUrlScheme(path));
    request->SetAssetType(DownloadRequest::EDownloadAssetType::ASSET_BUNDLE);
    GlobalDownloadQueue* queue = GlobalDownloadQueue::_pInstance();
    const int id = queue != nullptr ? queue->Download(request) : -1;
    if (id >= 0) {
        // The raw pointer stays valid through the wait because this routine holds the shared
        // request.
        const DownloadRequest* r = request.get();
        co_await Platform::WaitUntil([r] {
            const auto s = r->_pCurrentStatus();
            return s == DownloadRequest::DownloadStatus::SUCCEEDED || s == DownloadRequest::DownloadStatus::FAILED ||
                   s == DownloadRequest::DownloadStatus::ERROR;
        });
    }
    // A stale routine has to leave here: the stored callback now belongs to the newer attempt, and
    // RunCompletion below would end that one with false.
    if (!IsCurrent(attempt)) co_return;
    if (id >= 0 && request->_pCurrentStatus() == DownloadRequest::DownloadStatus::SUCCEEDED &&
        request->_pAssetBundle() != nullptr) {
        // Goes straight to the asynchronous load, so loadAsync has no effect on bundles.
        co_await LoadLevelAsync(request->_pAssetBundle(), attempt);
        co_return;
    }
    RunCompletion(false);
}

void SceneLoader::OnPostSceneLoad(const Attempt& attempt, bool loaded) {
    if (loaded) {
        auto& names = _sLoadedSceneNames();
        // An additive load moves its name to the end: B loaded over A, B, C gives A, C, B. A
        // single load leaves only its own name.
        if (attempt.additive) {
            if (names.empty() || names.back() != attempt.sceneName) {
                names.erase(std::remove(names.begin(), names.end(), attempt.sceneName), names.end());
                names.push_back(attempt.sceneName);
            }
        } else {
            names.assign(1, attempt.sceneName);
        }
    }
    // A failed engine load is reported as such rather than as a completed scene change.
    if (IsCurrent(attempt)) RunCompletion(loaded);
}

void SceneLoader::OnStartInitialising() {
    // Set before the attempt, since a blocking load or an already loaded scene runs the callback
    // inside the call; set afterwards, it would overwrite FINISHED.
    _initialisationState = InitialisationState::INITIALISING;
    const bool started =
        AttemptLoadLevel([this](bool) { _initialisationState = InitialisationState::FINISHED; });
    if (!started) _initialisationState = InitialisationState::FINISHED;
}
