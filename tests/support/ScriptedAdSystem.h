/*
 * Answers ad requests from public fields that a test sets beforehand, and appends the placement
 * ids, ages and consents it is given to public vectors for checking afterwards. Initialise and
 * ShowPlacement can call back before they return or leave the callback stored, for the test to
 * fire through CompleteInitialise or Answer. Return values are scripted apart from the callbacks,
 * so a refusal can be combined with a delivered result.
 */
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdTypes.h"
#include "platform/Component.h"
#include "platform/reflection/Registry.h"

namespace Testing {

// An ad system driven by its test: it answers during the call or later, refuses, never
// answers, reports a state, or reports twice, and records what it was asked.
class ScriptedAdSystem : public Platform::Component, public VeltoEngine::Ads::IAdSystem {
    PLATFORM_REFLECT(ScriptedAdSystem, Platform::Component, );

public:
    using EAdType = VeltoEngine::Ads::EAdType;
    using EAdResult = VeltoEngine::Ads::EAdResult;
    using EAdState = VeltoEngine::Ads::EAdState;
    using Def = VeltoEngine::Ads::AdPlacementDefinition;

    // Script.
    std::string id = "Scripted";
    bool wantActive = true;
    // Initialise: true answers during the call; false keeps onComplete for CompleteInitialise.
    bool initialiseAtOnce = true;
    bool initialiseReturns = true;
    std::vector<EAdType> supported{EAdType::INTERSTITIAL, EAdType::BANNER, EAdType::REWARD_VIDEO, EAdType::OFFERWALL};
    EAdState state = EAdState::READY;
    bool prepareReturns = true;
    // Show: results sent during the call (none keeps the callback for Answer), then the return.
    std::vector<EAdResult> showResultsDuringCall{EAdResult::OK_COMPLETED};
    bool showReturns = true;

    // Record.
    int initialiseCalls = 0;
    std::vector<int> ages;
    std::vector<UserTrackingFacade::EUserConsentState> consents;
    std::vector<std::string> prepared, shown, hidden, errors;
    std::vector<VeltoEngine::Ads::DOnAdRevenue> revenue;
    std::function<void()> pendingInitialise;
    VeltoEngine::Ads::DAdResultCallback pendingResult;

    void CompleteInitialise() {
        // The slot is emptied before the call, so a second CompleteInitialise does nothing, and a
        // callback that starts another Initialise can store a new one without losing it.
        if (auto cb = std::exchange(pendingInitialise, nullptr)) cb();
    }
    void Answer(EAdResult result) {
        // The callback stays stored, so two Answer calls report twice for one show. Before the
        // first ShowPlacement this does nothing.
        if (pendingResult) pendingResult(result);
    }

    std::string _pAdSystemId() const override { return id; }
    bool _pWantActive() const override { return wantActive; }
    void Add_pOnAdRevenue(const VeltoEngine::Ads::DOnAdRevenue& cb) override { revenue.push_back(cb); }
    // Removes all equal entries: a handler added twice is gone after one removal.
    void Remove_pOnAdRevenue(const VeltoEngine::Ads::DOnAdRevenue& cb) override { std::erase(revenue, cb); }
    bool Initialise(std::function<void()> onComplete) override {
        ++initialiseCalls;
        // A refusal still counts as a call, but onComplete is neither run nor kept.
        if (!initialiseReturns) return false;
        if (initialiseAtOnce) {
            if (onComplete) onComplete();
        } else {
            pendingInitialise = std::move(onComplete);
        }
        return true;
    }
    void SetUserAge(int age) override { ages.push_back(age); }
    void SetUserConsent(UserTrackingFacade::EUserConsentState s) override { consents.push_back(s); }
    bool SupportsAdType(EAdType type) override {
        return std::find(supported.begin(), supported.end(), type) != supported.end();
    }
    EAdState GetAdState(const Def&) override { return state; }
    bool PreparePlacement(const Def& def) override {
        prepared.push_back(def._placementID);
        return prepareReturns;
    }
    bool ShowPlacement(const Def& def, VeltoEngine::Ads::DAdResultCallback onResult) override {
        shown.push_back(def._placementID);
        // Kept even when results are sent during the call, so Answer can add a late one.
        pendingResult = onResult;
        for (EAdResult r : showResultsDuringCall) onResult(r);
        // With showReturns false the default script still delivers OK_COMPLETED before refusing.
        return showReturns;
    }
    bool HideBanner(const Def& def) override {
        hidden.push_back(def._placementID);
        return true;
    }
    void OnPlacementError(const Def& def) override { errors.push_back(def._placementID); }
};

}  // namespace Testing
