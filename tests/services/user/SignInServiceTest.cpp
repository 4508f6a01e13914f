/*
 * Checks the sign-in state machine by driving it through a scripted subclass in place of a real
 * platform. Initialize leads to _Initialize and, when the saved flag is set, on to an automatic
 * _SignIn; the callbacks handed down are parked in the subclass until Release runs them, so a test
 * can look at the state in between. The platform's answer lives in signedIn, which the service
 * reads again before it answers a state query or acts on a call. The flag lives in SaveDataFacade,
 * so a test that needs it sets it before Initialize.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/SaveDataFacade.h"
#include "services/user/SignInService.h"
#include "support/LogCapture.h"

namespace {
using Platform::LogLevel;
using State = SignInService::ESignInState;
using Features = SignInService::EFeatures;
using VeltoEngine::SaveData::SaveDataFacade;

// A platform service whose answers the test scripts; completions wait until released.
class ScriptedService : public SignInService {
public:
    std::string _pServiceName() const override { return "Scripted Service"; }
    std::string _pServiceShortName() const override { return "TST"; }
    Features _pFeatures() const override { return features; }
    bool _pIsSignedIn() const override { return signedIn; }
    std::string _pUserId() const override { return "u1"; }
    std::string _pUserName() const override { return "User"; }
    void GetUserImage(DOnUserImage callback) override { callback(nullptr); }

    // Empties the slot before running the callback, since the callback can start further work:
    // finishing the initialisation may call _SignIn at once. The explicit nullptr is there because
    // a moved-from callback need not be empty. Releasing an empty slot does nothing.
    void Release(DOnResult& pending) {
        DOnResult done = std::move(pending);
        pending = nullptr;
        if (done) done();
    }

    Features features = Features::SIGN_OUT;
    bool signedIn = false;
    bool signInSucceeds = true;
    bool answerAtOnce = true;
    int signIns = 0;
    int signOuts = 0;
    // Holds the isAutoSignIn argument of each _SignIn call in order, so its size equals signIns.
    std::vector<bool> autoFlags;
    DOnResult pendingInit, pendingSignIn;

protected:
    void _Initialize(DOnResult onResult) override {
        pendingInit = std::move(onResult);
        if (answerAtOnce) Release(pendingInit);
    }
    void _SignIn(bool isAutoSignIn, DOnResult onResult) override {
        ++signIns;
        autoFlags.push_back(isAutoSignIn);
        // The answer changes inside the completion, so until the release a query still reads the
        // old signedIn. It must be set before onResult runs, because the service settles its new
        // state from it.
        pendingSignIn = [this, onResult = std::move(onResult)] {
            signedIn = signInSucceeds;
            onResult();
        };
        if (answerAtOnce) Release(pendingSignIn);
    }
    void _SignOut() override {
        ++signOuts;
        signedIn = false;
    }
};

TEST(SignInService, InitialiseSignsInAgainWhenTheFlagWasSaved) {
    // The key is SIGNED_IN_ plus the short name TST, and it must exist before Initialize looks for
    // it.
    SaveDataFacade::SetBool("SIGNED_IN_TST", true);
    ScriptedService service;
    service.answerAtOnce = false;
    int changes = 0, results = 0;
    service._OnSignInStateChanged().Add([&] { ++changes; });
    Testing::LogCapture logs;
    service.Initialize([&] { ++results; });
    // Finishing the initialisation settles SIGNED_OUT and starts the automatic sign-in, whose
    // completion stays parked; hence one auto flag but no result yet.
    service.Release(service.pendingInit);
    EXPECT_EQ(service.autoFlags, std::vector<bool>{true});
    EXPECT_EQ(results, 0) << "waits for the automatic sign-in";
    service.Release(service.pendingSignIn);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(changes, 2) << "NULL->SIGNED_OUT, then SIGNED_OUT->SIGNED_IN";
    EXPECT_EQ(service._pSignInState(), State::SIGNED_IN);
    const std::string tag = "[SignInService( TST)] ";
    EXPECT_TRUE(logs.HasExact(LogLevel::Info, tag + "SetSignedInOrOut: NULL->SIGNED_OUT"));
    EXPECT_TRUE(logs.HasExact(LogLevel::Info, tag + "SignIn: auto=True"));
    EXPECT_TRUE(logs.HasExact(LogLevel::Info, tag + "SignIn.OnResult: True"));
    EXPECT_TRUE(logs.HasExact(LogLevel::Info, tag + "Initialize.OnFinalResult"));
}

TEST(SignInService, InitialiseWithoutTheFlagDoesNotSignIn) {
    ScriptedService service;
    int results = 0;
    service.Initialize([&] { ++results; });
    EXPECT_EQ(results, 1);
    EXPECT_EQ(service.signIns, 0);
    EXPECT_FALSE(service._pWasSignedIn());
    EXPECT_TRUE(service._pCanSignIn());
}

TEST(SignInService, WrongStateCallsLogAndSignInStillCallsBack) {
    ScriptedService service;
    // The platform is signed in before the service has heard of it. SignIn refreshes first, so it
    // finds SIGNED_IN and does not reach _SignIn. The callback must still run, or a caller waiting
    // for it would hang.
    service.signedIn = true;
    Testing::LogCapture logs;
    int results = 0;
    service.SignIn(false, [&] { ++results; });
    EXPECT_EQ(results, 1);
    EXPECT_EQ(service.signIns, 0);
    EXPECT_TRUE(logs.HasExact(LogLevel::Error, "[SignInService( TST)] SignIn: Unexpected sign in state:SIGNED_IN"));
    EXPECT_TRUE(logs.HasExact(LogLevel::Info, "[SignInService( TST)] SignIn.OnResult: True"));

    service.SignOut();
    EXPECT_EQ(service.signOuts, 1);
    EXPECT_EQ(service._pSignInState(), State::SIGNED_OUT);
    logs.Clear();
    // Already signed out, so the call stops before _SignOut and leaves the count at 1.
    service.SignOut();
    EXPECT_EQ(service.signOuts, 1);
    EXPECT_TRUE(logs.Has(LogLevel::Error, "SIGNED_OUT"));
}

TEST(SignInService, QueriesRefreshTheStateFirst) {
    ScriptedService service;
    service.answerAtOnce = false;
    EXPECT_EQ(service._pSignInState(), State::SIGNED_OUT);
    service.SignIn(false, nullptr);
    EXPECT_FALSE(service._pIsBusy()) << "a query during the sign-in sees the platform's answer";
    service.Release(service.pendingSignIn);
    EXPECT_TRUE(service._pCanSignOut());
    // Replaces the whole set, dropping SIGN_OUT while the user is still signed in.
    service.features = Features::USER_NAME;
    EXPECT_FALSE(service._pCanSignOut()) << "signing out is a feature";

    service.signedIn = false;  // signed out behind the service's back
    EXPECT_TRUE(service._pCanSignIn());
}

TEST(SignInService, TheSaveEventWritesAndDeletesTheFlag) {
    {
        ScriptedService service;
        service.Initialize(nullptr);
        service.SignIn(false, nullptr);
        // Save raises the event on which the service stores its state: true when signed in, and no
        // key at all when signed out.
        SaveDataFacade::Save();
        EXPECT_TRUE(SaveDataFacade::GetBool("SIGNED_IN_TST", false));
        EXPECT_TRUE(service._pWasSignedIn());

        service.SignOut();
        SaveDataFacade::Save();
        EXPECT_FALSE(SaveDataFacade::HasKey("SIGNED_IN_TST"));
    }
    // The service ended signed out, so if its handler had outlived it, this save would delete the
    // key again.
    SaveDataFacade::SetBool("SIGNED_IN_TST", true);
    SaveDataFacade::Save();  // a service that is gone no longer answers the save
    EXPECT_TRUE(SaveDataFacade::HasKey("SIGNED_IN_TST"));
}

TEST(SignInService, FeatureQueries) {
    ScriptedService service;
    // SIGN_OUT is the one feature offered at first: the all-query needs both bits and fails, the
    // any-query needs one and passes.
    EXPECT_FALSE(service.SupportsAllFeatures(Features::SIGN_OUT | Features::USER_NAME));
    EXPECT_TRUE(service.SupportsAnyFeatures(Features::SIGN_OUT | Features::USER_NAME));
    EXPECT_TRUE(service.SupportsFeature(Features::SIGN_OUT));
    EXPECT_FALSE(service.SupportsFeature(Features::USER_IMAGE));
    service.features = Features::SIGN_OUT | Features::USER_NAME | Features::USER_IMAGE;
    EXPECT_TRUE(service.SupportsAllFeatures(Features::SIGN_OUT | Features::USER_NAME));
    EXPECT_EQ(service.ToString(), "SignInService( TST)");
    EXPECT_EQ(service._pSignedInStateSaveKey(), "SIGNED_IN_TST");
}

}  // namespace
