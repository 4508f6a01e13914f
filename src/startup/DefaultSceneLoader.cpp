/*
 * Starts scene loads through one shared SceneLoader and reports their completion. LoadLevel does
 * the work; ClearScene and ReloadLevel only choose its arguments. A request is checked against the
 * cached scene list, written into the loader's fields and started, and a completion step then
 * lifts the screen-flow switch-off and calls the caller back. Since all calls share the loader and
 * its requester identity, calls are numbered so that an older one can tell when it has been
 * superseded.
 */
#include "startup/DefaultSceneLoader.h"

#include <algorithm>
#include <memory>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/SceneManager.h"
#include "startup/InitialisationFacade.h"
#include "ui/screens/ScreenFlowInit.h"

namespace {
struct LoaderState {
    Platform::Ref<SceneLoader> instance;
    std::unique_ptr<std::vector<std::string>> scenesInBuild;
    // The newest call, and whether it switches the screen-flow steps off too.
    int lastCall = 0;
    bool lastCallIgnoresScreenFlow = false;
};
LoaderState& State() {
    static LoaderState state;
    // Registered once, on first use; a reset then drops the loader reference, the cached scene
    // list and the call number together.
    static const bool registered = Platform::ResetRegistry::Add([] { state = LoaderState{}; });
    (void)registered;
    return state;
}
}  // namespace

const std::vector<std::string>& DefaultSceneLoader::_scenesInBuildSettings() {
    LoaderState& s = State();
    // Read from the scene manager on first need and kept until the next reset.
    if (!s.scenesInBuild)
        s.scenesInBuild = std::make_unique<std::vector<std::string>>(Platform::SceneManager::BuildSceneNames());
    return *s.scenesInBuild;
}

bool DefaultSceneLoader::IsInBuildSettings(const std::string& sceneName) {
    const auto& names = _scenesInBuildSettings();
    return std::find(names.begin(), names.end(), sceneName) != names.end();
}

SceneLoader* DefaultSceneLoader::_pInstance() { return State().instance.Get(); }

// The reference is tested for life, so a loader that has been destroyed is replaced by a new one
// on the next load.
void DefaultSceneLoader::CheckCreateInstance() {
    LoaderState& s = State();
    if (s.instance) return;
    Platform::SceneObject* go = Platform::SceneObject::Create("DefaultSceneLoader");
    Platform::Runtime::Get().KeepAcrossScenes(go);
    s.instance.Reset(go->AddComponent<SceneLoader>());
}

bool DefaultSceneLoader::LoadLevel(const std::string& sceneName, bool isAsync, bool isAdditive, bool isReload,
                                   OnComplete onComplete, bool isWaitForSceneInit, bool isIgnoreScreenFlowInit) {
    if (sceneName.empty()) {
        Platform::Log::Error(std::string(LOG_TAG) + " LoadLevel() - sceneName is null or empty");
        return false;
    }
    if (!IsInBuildSettings(sceneName)) {
        Platform::Log::Error(std::string(LOG_TAG) + " LoadLevel() - Scene \"" + sceneName + "\" is not in build settings");
        return false;
    }
    CheckCreateInstance();
    LoaderState& s = State();
    SceneLoader* loader = s.instance.Get();
    // Every field is set on each call because the loader is reused and would otherwise keep the
    // previous request's options.
    loader->levelName = sceneName;
    loader->assetbundle = false;
    loader->forceLoadIfAlreadyLoaded = isReload;
    loader->loadAdditively = isAdditive;
    loader->loadAsync = isAsync;

    // Numbered before the load starts, since the completion step compares this number with the
    // newest one.
    const int call = ++s.lastCall;
    s.lastCallIgnoresScreenFlow = isIgnoreScreenFlowInit;
    // Kept by identity, so the request is withdrawn even once the loader is gone.
    const BooleanStateRequests::Source requester(static_cast<const Platform::Object*>(loader));
    if (isIgnoreScreenFlowInit) ScreenFlowInit::DisableAll(requester);

    auto finish = [call, requester, isIgnoreScreenFlowInit, onComplete] {
        if (isIgnoreScreenFlowInit) {
            // Withdrawing for a superseded call would withdraw the newer call's switch-off too:
            // the requester is shared.
            const LoaderState& st = State();
            // If calls 1 and 2 both switch the steps off, call 1 finishing sees lastCall 2 and
            // leaves them off for call 2. If call 2 did not ask for it, call 1 withdraws its own
            // request.
            const bool newerHoldsIt = st.lastCall != call && st.lastCallIgnoresScreenFlow;
            if (!newerHoldsIt) ScreenFlowInit::ReenableAll(requester);
        }
        if (onComplete) onComplete();
    };
    return loader->AttemptLoadLevel([finish, isWaitForSceneInit](bool success) {
        // A failed load completes at once, as there is no new scene to wait for. Existence is
        // asked first so that the check does not itself make a facade.
        if (isWaitForSceneInit && success && InitialisationFacade::_pExists()) {
            InitialisationFacade* facade = InitialisationFacade::_pInstance();
            if (facade != nullptr && !facade->_pHasFinished()) {
                // The facade's event empties itself after running, so the completion step runs
                // once and needs no unsubscribing.
                facade->_pOnFinished().Add(finish);
                return;
            }
        }
        finish();
    });
}

// The scene "Empty" must be in the build's list; otherwise LoadLevel refuses and `onComplete` does
// not run.
bool DefaultSceneLoader::ClearScene(bool isAsync, OnComplete onComplete) {
    return LoadLevel("Empty", isAsync, false, false, std::move(onComplete), false, false);
}

// The reload flag forces the load although the scene is already loaded. The remembered name passes
// the same checks as any other.
bool DefaultSceneLoader::ReloadLevel(OnComplete onComplete, bool isWaitForSceneInit, bool isIgnoreScreenFlowInit) {
    return LoadLevel(SceneLoader::_pLastLoadedSceneName(), true, false, true, std::move(onComplete), isWaitForSceneInit,
                     isIgnoreScreenFlowInit);
}
