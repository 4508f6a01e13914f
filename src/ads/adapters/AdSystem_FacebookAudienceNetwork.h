#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ads/AdTypes.h"
#include "core/seams/InitialisationState.h"
#include "platform/Component.h"
#include "platform/reflection/Registry.h"

namespace VeltoEngine::Ads {

// The Meta Audience Network adapter: it applies the age and limited-data-use settings it would
// pass to the network. Not connected to its network: it never wants to be active.
class AdSystem_FacebookAudienceNetwork : public Platform::Component, public IAdSystem {
    PLATFORM_REFLECT(AdSystem_FacebookAudienceNetwork, Platform::Component,
                     f.Field("_enableLimitedDataUsage", &Self::_enableLimitedDataUsage);
                     f.Field("_lduGeolocate", &Self::_lduGeolocate);
                     f.Field("_lduSpecificCountry", &Self::_lduSpecificCountry);
                     f.Field("_lduSpecificState", &Self::_lduSpecificState);
                     f.Field("_initTimeoutSecs", &Self::_initTimeoutSecs));

public:
    static constexpr const char* LOG_TAG = "[AdSystem_FacebookAudienceNetwork] ";
    static constexpr int MIN_AGE_FOR_ADS = 13;

    struct DataProcessingOptions {
        std::vector<std::string> _options;
        int _country = 0;
        int _state = 0;
        std::string ToString() const;
    };

    // Set in the editor.
    bool _enableLimitedDataUsage = false;
    bool _lduGeolocate = false;
    int _lduSpecificCountry = -1;
    int _lduSpecificState = -1;
    // 0 completes at once, above 0 gives up after that long, below 0 never completes.
    float _initTimeoutSecs = -1;

    InitialisationState _pInitState() const { return _initState; }

    void SetLimitDataUsage(bool enabled, bool geolocate, int country, int state);

    std::string _pAdSystemId() const override { return "FacebookAudienceNetwork"; }
    bool _pWantActive() const override { return false; }
    bool _pIsInitialized() const { return false; }
    void Add_pOnAdRevenue(const DOnAdRevenue&) override {}
    void Remove_pOnAdRevenue(const DOnAdRevenue&) override {}
    bool Initialise(std::function<void()> onComplete) override;
    void SetUserAge(int age) override;
    void SetUserConsent(UserTrackingFacade::EUserConsentState) override {}
    bool SupportsAdType(EAdType) override { return false; }
    // Not implemented: nothing reaches them through the facade.
    EAdState GetAdState(const AdPlacementDefinition& def) override;
    bool PreparePlacement(const AdPlacementDefinition& def) override;
    bool ShowPlacement(const AdPlacementDefinition& def, DAdResultCallback onResult) override;
    bool HideBanner(const AdPlacementDefinition& def) override;
    void OnPlacementError(const AdPlacementDefinition&) override {}

protected:
    void OnFrame() override;

private:
    void SetMixedAudience(bool mixedAudience);
    void NotImplemented(const char* operation) const;

    InitialisationState _initState = InitialisationState::WAITING_TO_START;
    std::function<void()> _onInitialized;
    float _initTimer = 0;
    std::function<void()> _onInitTimeout;
};

}  // namespace VeltoEngine::Ads
