/*
 * Declares the shared base for ad systems and a ready-made system on top of it. A subclass first
 * installs its network's calls as delegates on the three controllers; requests then run through
 * the helpers to a controller and on to the delegate, and the network's answers return through the
 * On... methods. AdSystemBase does not itself implement IAdSystem, so a subclass can choose how to
 * map that interface onto the helpers. ControllerAdSystem is the plain mapping, with hardly any
 * logic of its own.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdControllers.h"
#include "platform/Component.h"
#include "platform/reflection/Registry.h"

class VeltoDebugMenu;

namespace VeltoEngine::Ads {

// Base of the ad systems built on the controllers: one general controller per type, the
// network's events through named entry points, and the helpers a subclass implements
// IAdSystem with. There is no offerwall controller.
class AdSystemBase : public Platform::Component {
public:
    static constexpr const char* LOG_TAG = "[AdSystemBase] ";

    // One pair of the translation list: the id the app asks with and the id the network knows.
    struct PlacementIdMapEntry {
        std::string _appPlacementId;
        std::string _sysPlacementId;
    };

    PLATFORM_REFLECT(AdSystemBase, Platform::Component, f.Field("_placementIdMap", &Self::_placementIdMap));

    using DAdReady = AdControllerBase::DAdReady;
    using DAdAction = AdControllerBase::DAdAction;

    // Set in the editor: the app's placement ids and the network's.
    std::vector<PlacementIdMapEntry> _placementIdMap;

    // --- delegates ---
    void _pInterstitialAdReady(DAdReady f) { _interstitialAdController->_pAdReady = std::move(f); }
    // These setters write straight into the controller's field, so a second call replaces the
    // earlier delegate. The controllers exist from the constructor on, which lets a subclass call
    // them as early as its OnCreate.
    void _pPrepareInterstitialAd(DAdAction f) { _interstitialAdController->_pPrepareAd = std::move(f); }
    void _pShowInterstitialAd(DAdAction f) { _interstitialAdController->_pShowAd = std::move(f); }
    void _pBannerAdReady(DAdReady f) { _bannerAdController->_pAdReady = std::move(f); }
    void _pPrepareBannerAd(DAdAction f) { _bannerAdController->_pPrepareAd = std::move(f); }
    void _pShowBannerAd(DAdAction f) { _bannerAdController->_pShowAd = std::move(f); }
    void _pHideBannerAd(DAdAction f) { _bannerAdController->_pHideBanner = std::move(f); }
    void _pRewardVideoAdReady(DAdReady f) { _rewardVideoAdController->_pAdReady = std::move(f); }
    void _pPrepareRewardVideoAd(DAdAction f) { _rewardVideoAdController->_pPrepareAd = std::move(f); }
    void _pShowRewardVideoAd(DAdAction f) { _rewardVideoAdController->_pShowAd = std::move(f); }

    // --- network events ---
    void OnInterstitialAdReady(const PlacementID& placementID);
    void OnInterstitialAdShown(const PlacementID& placementID);
    void OnInterstitialAdClicked(const PlacementID& placementID);
    void OnInterstitialAdClosed(const PlacementID& placementID);
    // Message first, id second, in all three error events. Both can be built from a string
    // literal, so swapped arguments may still compile.
    void OnInterstitialAdError(const std::string& errorMessage, const PlacementID& placementID);
    void OnBannerAdReady(const PlacementID& placementID);
    void OnBannerAdShown(const PlacementID& placementID);
    void OnBannerAdClicked(const PlacementID& placementID);
    void OnBannerAdError(const std::string& errorMessage, const PlacementID& placementID);
    void OnRewardVideoAdReady(const PlacementID& placementID);
    void OnRewardVideoAdShown(const PlacementID& placementID);
    void OnRewardVideoAdClicked(const PlacementID& placementID);
    void OnRewardVideoAdClosed(const PlacementID& placementID);
    void OnRewardVideoAdCompleted(const PlacementID& placementID);
    void OnRewardVideoAdError(const std::string& errorMessage, const PlacementID& placementID);

    // --- helpers for IAdSystem ---
    EAdState GetAdState(EAdType adType);
    // Per placement, where the overload above answers for the whole type.
    EAdState GetAdState(const AdPlacementDefinition& placementDef);
    bool PrepareAd(const AdPlacementDefinition& placementDef);
    // False without a controller for the type, and then onResult is not called.
    bool ShowAd(const AdPlacementDefinition& placementDef, DAdResultCallback onResult);
    bool HideBanner(const AdPlacementDefinition& placementDef);
    void OnPlacementError(const AdPlacementDefinition& placementDef, const std::string& errorMessage);

    // Built from _placementIdMap on first use and kept; the reference stays valid as long as this
    // object does.
    const std::map<std::string, std::string>& _pPlacementIdMap();
    // The network's id for an app id; none for an unmapped one while a map is set.
    PlacementID ValidatePlacementId(const PlacementID& placementID);
    // The optional function adds its text below the three ad states. It is stored in the page, so
    // whatever it captures must live as long as the page can call it.
    std::shared_ptr<VeltoDebugMenu> CreateDebugMenu(const std::string& menuName,
                                                    std::function<std::string()> moreTextFunction = nullptr);

    AdSystemBase();
    ~AdSystemBase() override;

    // Borrowed pointers: the system keeps ownership, so callers must not delete them or hold them
    // past its lifetime.
    InterstitialAdController* _pInterstitialAdController() const { return _interstitialAdController.get(); }
    BannerAdController* _pBannerAdController() const { return _bannerAdController.get(); }
    RewardVideoAdController* _pRewardVideoAdController() const { return _rewardVideoAdController.get(); }
    // Null for a type without a controller, such as OFFERWALL, so check before use.
    AdControllerBase* GetAdController(EAdType adType) const;

protected:
    // A subclass that overrides a hook calls the base's first.
    void OnFrame() override;
    void OnPause(bool paused) override;

    std::unique_ptr<InterstitialAdController> _interstitialAdController;
    std::unique_ptr<BannerAdController> _bannerAdController;
    std::unique_ptr<RewardVideoAdController> _rewardVideoAdController;
    // Non-owning view of the three controllers above, keyed by type. Declared after them, so it is
    // destroyed first.
    std::map<EAdType, AdControllerBase*> _adControllers;
    // Empty until the first lookup. An engaged but empty map means that no ids are configured, and
    // ids then pass through unchanged.
    std::optional<std::map<std::string, std::string>> _runtimePlacementIdMap;

private:
    AdControllerBase* ControllerFor(const char* operation, EAdType adType) const;
};

// An ad system served wholly by the controllers: a placement's state is its type's ready check,
// everything else goes to the placement's controller.
class ControllerAdSystem : public AdSystemBase, public IAdSystem {
public:
    // Passes only the type, so two interstitial placements report the same state even if just one
    // of them was prepared. The qualified name is needed because this override hides the base's
    // overloads.
    EAdState GetAdState(const AdPlacementDefinition& def) override { return AdSystemBase::GetAdState(def._adType); }
    bool PreparePlacement(const AdPlacementDefinition& def) override { return PrepareAd(def); }
    bool ShowPlacement(const AdPlacementDefinition& def, DAdResultCallback onResult) override {
        return ShowAd(def, std::move(onResult));
    }
    // Without the AdSystemBase:: prefix this would call itself without end.
    bool HideBanner(const AdPlacementDefinition& def) override { return AdSystemBase::HideBanner(def); }
    // The interface's form carries no message, so this adapts it to the base's two-argument
    // version, which finds the controller.
    void OnPlacementError(const AdPlacementDefinition& def) override {
        AdSystemBase::OnPlacementError(def, std::string());
    }
};

}  // namespace VeltoEngine::Ads
