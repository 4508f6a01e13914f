#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace Platform {
class Texture2D;
}

// The base of a platform sign-in service: the sign-in state and its change event, the saved
// "was signed in" flag and the automatic sign-in at start-up; the platform work is left to the
// derived service. Every state query refreshes the state from `_pIsSignedIn` first.
class SignInService {
public:
    enum class ESignInState { NULL_ = 0, SIGNED_IN = 1, SIGNED_OUT = 2, SIGNING_IN = 3, SIGNING_OUT = 4 };
    // Flags.
    enum class EFeatures { NONE = 0, SIGN_OUT = 1, USER_NAME = 2, USER_IMAGE = 4 };
    using DOnResult = std::function<void()>;
    using DOnUserImage = std::function<void(Platform::Texture2D* image)>;

    static constexpr const char* SIGNED_IN_STATE_SAVE_KEY_PREFIX = "SIGNED_IN_";

    SignInService() = default;
    virtual ~SignInService();
    SignInService(const SignInService&) = delete;
    SignInService& operator=(const SignInService&) = delete;

    // "SignInService( <short name>)".
    virtual std::string ToString() const;
    virtual std::string _pServiceName() const = 0;
    virtual std::string _pServiceShortName() const = 0;
    virtual EFeatures _pFeatures() const = 0;
    virtual bool _pIsSignedIn() const = 0;
    virtual std::string _pUserId() const = 0;
    virtual std::string _pUserName() const = 0;

    ESignInState _pSignInState();
    bool _pIsBusy();
    bool _pCanSignIn();
    bool _pCanSignOut();

    bool SupportsFeature(EFeatures feature) const { return SupportsAnyFeatures(feature); }
    bool SupportsAnyFeatures(EFeatures features) const;
    bool SupportsAllFeatures(EFeatures features) const;

    std::string _pSignedInStateSaveKey() const { return SIGNED_IN_STATE_SAVE_KEY_PREFIX + _pServiceShortName(); }
    bool _pWasSignedIn() const;

    // Signs in again at once when the user was signed in at the last save.
    void Initialize(DOnResult onResult);
    // Calls back in every state; outside SIGNED_OUT only after logging the error.
    void SignIn(bool isAutoSignIn, DOnResult onResult);
    void SignOut();

    Platform::Event<>& _OnSignInStateChanged() { return _onSignInStateChanged; }

    static std::string ToString(ESignInState state);

protected:
    virtual void _Initialize(DOnResult onResult) = 0;
    virtual void _SignIn(bool isAutoSignIn, DOnResult onResult) = 0;
    virtual void _SignOut() = 0;

public:
    virtual void GetUserImage(DOnUserImage callback) = 0;

protected:
    // "[SignInService( <short name>)] ".
    // Appended rather than "[" + ...: g++ 12 reports a false -Wrestrict on that form in release builds.
    std::string LOG_TAG() const {
        std::string tag = "[";
        tag += ToString();
        tag += "] ";
        return tag;
    }
    void SetSignedInOrOut();
    void SaveSignedInState();

    ESignInState _signInState = ESignInState::NULL_;

private:
    Platform::Event<> _onSignInStateChanged;
    // Taken off the save event when the service goes.
    std::vector<Platform::Event<>::CallbackType> _saveSubscriptions;
};

constexpr SignInService::EFeatures operator|(SignInService::EFeatures a, SignInService::EFeatures b) {
    return static_cast<SignInService::EFeatures>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr SignInService::EFeatures operator&(SignInService::EFeatures a, SignInService::EFeatures b) {
    return static_cast<SignInService::EFeatures>(static_cast<int>(a) & static_cast<int>(b));
}
