#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/seams/InitialisationTarget.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/assets/SceneManager.h"
#include "platform/reflection/Registry.h"

namespace Platform {
class AsyncOperation;
class SceneBundle;
}  // namespace Platform

// Loads one named scene, blocking or asynchronously, single or additive, optionally from a
// scene bundle, and keeps the list of scenes loaded through any loader. Placed in a scene with
// a start-up proxy it runs as a start-up job that finishes when its load is complete.
//
// Every attempt is numbered: a newer attempt supersedes the older one, whose caller hears false
// at once; the older routine then ends while still in its delay, or, once its engine load has
// begun, finishes that load and records its own scene, but only the current attempt completes.
class SceneLoader : public Platform::Component, public IInitialisationTarget {
    PLATFORM_REFLECT(SceneLoader, Platform::Component, f.Field("levelName", &Self::levelName);
                     f.Field("assetbundle", &Self::assetbundle);
                     f.Field("forceLoadIfAlreadyLoaded", &Self::forceLoadIfAlreadyLoaded);
                     f.Field("loadAdditively", &Self::loadAdditively); f.Field("loadAsync", &Self::loadAsync);
                     f.Field("_isClearResourcesOnLoadComplete", &Self::_isClearResourcesOnLoadComplete);
                     f.Field("_dontDestroyOnLoad", &Self::_dontDestroyOnLoad));

public:
    using LoadComplete = std::function<void(bool success)>;

    static constexpr int DELAY_FRAMES = 112;

    // Set in the editor.
    std::string levelName;
    bool assetbundle = false;
    bool forceLoadIfAlreadyLoaded = false;
    bool loadAdditively = false;
    bool loadAsync = true;
    bool _isClearResourcesOnLoadComplete = false;
    std::shared_ptr<Platform::AsyncOperation> levelLoader;
    bool _dontDestroyOnLoad = true;
    // Frame ends the current attempt still waits before its load starts.
    int _delayFrames = DELAY_FRAMES;

    // The names of the scenes loaded through any loader, oldest first.
    static std::vector<std::string>& _sLoadedSceneNames();
    static bool IsSceneLoaded(const std::string& sceneName);
    static bool IsSceneLoadedLast(const std::string& sceneName);
    // Empty when no scene was loaded through a loader.
    static std::string _pLastLoadedSceneName();
    static std::string GetPlatformFolder() { return "Android"; }

    // True when a load was started. The completion runs once: true after the load or when the
    // scene is already loaded, false when a newer attempt supersedes this one or the bundle
    // cannot be had.
    bool AttemptLoadLevel(LoadComplete onLoadComplete);
    void LoadLevel(Platform::SceneBundle* bundle);
    bool isLoading() const;
    float _pLoadingProgress() const;
    void UpdateLoadingFeedback() {}

    std::string StreamingBundlePath() const;
    std::string PersistentBundlePath() const;

    // IInitialisationTarget
    InitialisationState _pInitialisationState() const override { return _initialisationState; }
    void _pInitialisationState(InitialisationState state) override { _initialisationState = state; }
    void OnStartInitialising() override;
    InitialisationState OnUpdateInitialising() override { return _initialisationState; }

protected:
    void OnCreate() override;

private:
    struct Attempt {
        int id = 0;
        std::string sceneName;
        bool additive = false;
        bool clearResources = false;
    };

    Attempt CurrentAttempt() const;
    bool IsCurrent(const Attempt& a) const { return a.id == _attemptId; }
    Platform::Routine LoadLevelAsync(Platform::SceneBundle* bundle, Attempt attempt);
    void LoadLevelBlocking(Platform::SceneBundle* bundle);
    Platform::Routine LoadSceneBundleAsync(Attempt attempt);
    void OnPostSceneLoad(const Attempt& attempt, bool loaded);
    void RunCompletion(bool success);

    InitialisationState _initialisationState = InitialisationState::WAITING_TO_START;
    LoadComplete _onLoadCompleteAction;
    int _attemptId = 0;
};
