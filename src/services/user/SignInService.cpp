/*
 * Keeps a cached sign-in state in step with what the derived service reports through _pIsSignedIn.
 * Initialize hooks the save event, lets the derived service start and then may pass on to SignIn,
 * so the caller's callback arrives only once an automatic attempt has reported back. SignIn and
 * SignOut write a transitional state, hand over to the derived service and let SetSignedInOrOut
 * settle the outcome. The flag behind the automatic sign-in is written on a save, not at the
 * moment of signing in.
 */
#include "services/user/SignInService.h"

#include "persistence/SaveDataFacade.h"
#include "platform/Log.h"

namespace {
using VeltoEngine::SaveData::SaveDataFacade;
const char* TrueFalse(bool value) { return value ? "True" : "False"; }
}  // namespace

SignInService::~SignInService() {
    // The save callbacks capture this, so they must be off the static event before the object is
    // gone.
    for (const auto& subscription : _saveSubscriptions) SaveDataFacade::_pOnSave().Remove(subscription);
}

std::string SignInService::ToString() const { return "SignInService( " + _pServiceShortName() + ")"; }

std::string SignInService::ToString(ESignInState state) {
    switch (state) {
        case ESignInState::NULL_: return "NULL";
        case ESignInState::SIGNED_IN: return "SIGNED_IN";
        case ESignInState::SIGNED_OUT: return "SIGNED_OUT";
        case ESignInState::SIGNING_IN: return "SIGNING_IN";
        case ESignInState::SIGNING_OUT: return "SIGNING_OUT";
    }
    return std::to_string(static_cast<int>(state));
}

SignInService::ESignInState SignInService::_pSignInState() {
    SetSignedInOrOut();
    return _signInState;
}

bool SignInService::_pIsBusy() {
    SetSignedInOrOut();
    return _signInState == ESignInState::SIGNING_IN || _signInState == ESignInState::SIGNING_OUT;
}

bool SignInService::_pCanSignIn() {
    SetSignedInOrOut();
    return _signInState == ESignInState::SIGNED_OUT;
}

bool SignInService::_pCanSignOut() {
    SetSignedInOrOut();
    return _signInState == ESignInState::SIGNED_IN && SupportsFeature(EFeatures::SIGN_OUT);
}

// One shared bit is enough here, while SupportsAllFeatures needs every bit. A service with
// SIGN_OUT and USER_IMAGE (5), asked for USER_NAME and USER_IMAGE (6), gives 5 & 6 = 4: true here,
// false there. NONE gives false here and true there.
bool SignInService::SupportsAnyFeatures(EFeatures features) const {
    return (static_cast<int>(_pFeatures()) & static_cast<int>(features)) != 0;
}

bool SignInService::SupportsAllFeatures(EFeatures features) const {
    return (static_cast<int>(_pFeatures()) & static_cast<int>(features)) == static_cast<int>(features);
}

// The key's presence is the flag and its value is not read, which is why SaveSignedInState deletes
// the key instead of storing false.
bool SignInService::_pWasSignedIn() const { return SaveDataFacade::HasKey(_pSignedInStateSaveKey()); }

void SignInService::SetSignedInOrOut() {
    const ESignInState newState = _pIsSignedIn() ? ESignInState::SIGNED_IN : ESignInState::SIGNED_OUT;
    if (newState == _signInState) return;
    const ESignInState oldState = _signInState;
    // Stored before the event, so a handler that queries the state finds it settled and causes no
    // second raise.
    _signInState = newState;
    Platform::Log::Info(LOG_TAG() + "SetSignedInOrOut: " + ToString(oldState) + "->" + ToString(newState));
    _onSignInStateChanged.Raise();
}

void SignInService::Initialize(DOnResult onResult) {
    Platform::Log::Info(LOG_TAG() + "Initialize");
    _saveSubscriptions.push_back(SaveDataFacade::_pOnSave().Add([this] { SaveSignedInState(); }));
    _Initialize([this, onResult = std::move(onResult)] {
        Platform::Log::Info(LOG_TAG() + "Initialize.OnInitResult");
        SetSignedInOrOut();
        auto onFinalResult = [this, onResult] {
            Platform::Log::Info(LOG_TAG() + "Initialize.OnFinalResult");
            if (onResult) onResult();
        };
        // Either branch ends in onFinalResult, so the caller hears back whether or not a sign-in
        // was tried.
        if (_pWasSignedIn() && _signInState == ESignInState::SIGNED_OUT) SignIn(true, onFinalResult);
        else onFinalResult();
    });
}

void SignInService::SignIn(bool isAutoSignIn, DOnResult onResult) {
    Platform::Log::Info(LOG_TAG() + "SignIn: auto=" + TrueFalse(isAutoSignIn));
    // The callback carries no success flag; a caller that needs the outcome has to query the
    // state.
    auto onSignInResult = [this, onResult = std::move(onResult)] {
        Platform::Log::Info(LOG_TAG() + "SignIn.OnResult: " + TrueFalse(_pIsSignedIn()));
        if (onResult) onResult();
    };
    if (_pSignInState() == ESignInState::SIGNED_OUT) {
        _signInState = ESignInState::SIGNING_IN;
        _SignIn(isAutoSignIn, [this, onSignInResult] {
            SetSignedInOrOut();
            onSignInResult();
        });
        return;
    }
    Platform::Log::Error(LOG_TAG() + "SignIn: Unexpected sign in state:" + ToString(_signInState));
    onSignInResult();
}

void SignInService::SignOut() {
    Platform::Log::Info(LOG_TAG() + "SignOut");
    if (_pSignInState() == ESignInState::SIGNED_IN) {
        _signInState = ESignInState::SIGNING_OUT;
        _SignOut();
        SetSignedInOrOut();
        return;
    }
    Platform::Log::Error(LOG_TAG() + "SignOut: Unexpected sign in state:" + ToString(_signInState));
}

void SignInService::SaveSignedInState() {
    Platform::Log::Info(LOG_TAG() + "SaveSignedInState");
    if (_pIsSignedIn()) SaveDataFacade::SetBool(_pSignedInStateSaveKey(), true);
    else SaveDataFacade::DeleteKey(_pSignedInStateSaveKey());
}
