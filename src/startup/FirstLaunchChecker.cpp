/*
 * Works out whether the application has run before and remembers the answer for the rest of the
 * run. The first query, the component's creation or its start-up job triggers the decision,
 * whichever comes first, and later ones reuse it. The decision reads the stored mark and the live
 * checker's alternative key, then writes the mark if neither shows an earlier launch. The static
 * state is shared by all of these paths.
 */
#include "startup/FirstLaunchChecker.h"

#include <optional>

#include "persistence/PlayerPrefsUtils.h"
#include "persistence/PlayerPrefsValue.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

struct State {
    Platform::Ref<FirstLaunchChecker> instance;
    // Empty until decided, which is how CheckSetFirstLaunchValue knows whether there is work left.
    std::optional<bool> isFirstLaunch;
    PlayerPrefsValue<bool> hasDoneFirstLaunch{"FLC_HDFL", &PlayerPrefsUtils::GetBool, &PlayerPrefsUtils::SetBool,
                                              false, false};
};

State& S() {
    static State state;
    static const bool registered = Platform::ResetRegistry::Add([] { state = State{}; });
    (void)registered;
    return state;
}

}  // namespace

bool FirstLaunchChecker::_pIsFirstLaunch() {
    // Only logged: the decision is still made, but without the alternative key, and a checker
    // created later does not revise it.
    if (!S().instance)
        Platform::Log::Error(std::string(LOG_TAG) + "Missing singleton instance.  Please ensure placement in Main scene.");
    CheckSetFirstLaunchValue();
    return *S().isFirstLaunch;
}

void FirstLaunchChecker::CheckSetFirstLaunchValue() {
    if (!S().isFirstLaunch) SetFirstLaunchValue();
}

// Call it through CheckSetFirstLaunchValue. A second direct call would find the mark written by
// the first and turn a true answer into false.
void FirstLaunchChecker::SetFirstLaunchValue() {
    State& s = S();
    Platform::Log::Info(std::string(LOG_TAG) + "SetFirstLaunchValue");
    const FirstLaunchChecker* checker = s.instance.Get();
    const bool launchedBefore =
        s.hasDoneFirstLaunch._pValue() || (checker != nullptr && !checker->_altCheckPlayerPrefsKey.empty() &&
                                            Platform::PlayerPrefs::HasKey(checker->_altCheckPlayerPrefsKey));
    if (launchedBefore) {
        s.isFirstLaunch = false;
    } else {
        s.isFirstLaunch = true;
        s.hasDoneFirstLaunch._pValue(true);
    }
    Platform::Log::Info(std::string(LOG_TAG) + "SetFirstLaunchValue: _isFirstLaunch=" +
                        (*s.isFirstLaunch ? "True" : "False"));
}

// Finishes within the call, so the job needs no polling.
void FirstLaunchChecker::OnStartInitialising() {
    _initState = InitialisationState::INITIALISING;
    CheckSetFirstLaunchValue();
    _initState = InitialisationState::FINISHED;
}

void FirstLaunchChecker::OnCreate() {
    Platform::Component::OnCreate();
    State& s = S();
    if (s.instance && s.instance.Get() != this) {
        // Only the component goes; its object may carry other things.
        Platform::Log::Error(std::string(LOG_TAG) + "Instance already exists", this);
        Platform::Runtime::Get().Destroy(this);
        return;
    }
    // Set before the decision below, which reads the alternative key through this reference.
    s.instance.Reset(this);
    // A child (under the start-up facade) lives as long as its root; keeping it would only warn.
    if (GetSceneObject()->ParentObject() == nullptr) Platform::Runtime::Get().KeepAcrossScenes(GetSceneObject());
    CheckSetFirstLaunchValue();
}

void FirstLaunchChecker::OnDestroy() {
    // A rejected duplicate is not the registered instance, so its destruction leaves the real one
    // in place.
    if (S().instance.Get() == this) {
        S().instance.Reset();
        Platform::PlayerPrefs::Save();
    }
    Platform::Component::OnDestroy();
}
