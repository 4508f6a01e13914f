/*
 * Offers a single object through which the game shows ads by placement id, plus the rules that
 * decide when an interstitial may appear. A caller that wants pacing goes through
 * CheckShowInterstitial, which tests saved flags, counts and a next-allowed time before it hands
 * over to ShowPlacement; the completion steps then raise the counts and push that time later.
 * Settings, placement records, system lists and events are reached through static functions, while
 * full-screen tracking and pacing values belong to the instance. The templates at the end pick an
 * ad system by its C++ type from the active list.
 */
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdTypes.h"
#include "core/data/StringSetAttribute.h"
#include "core/seams/BooleanStateRequests.h"
#include "core/seams/InitialisationState.h"
#include "persistence/PlayerPrefsValue.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/reflection/Array.h"
#include "platform/reflection/Registry.h"
#include "platform/text/DateTime.h"
#include "startup/InitialisationProxy.h"
#include "startup/SerializableWrapper.h"

class VeltoDebugMenu;
namespace VeltoEngine {
class JobCounter;
}

namespace VeltoEngine::Ads {

// The one front door of advertising: placements by id, the system that serves each, full-screen
// tracking with a time-out, revenue relay, and the interstitial pacing and remove-ads setting.
// Runs as a start-up job through a proxy on its object.
class AdFacade : public Platform::Component, public InitialisationProxy::ITarget {
    PLATFORM_REFLECT(AdFacade, Platform::Component, f.Field("_mainAdSystems", &Self::_mainAdSystems));

public:
    using DOnAdRevenue = Ads::DOnAdRevenue;
    using AdRevenueExtraData = Ads::AdRevenueExtraData;

    static constexpr const char* LOG_TAG = "[AdFacade] ";
    static constexpr const char* SETTINGS_RESOURCE_NAME = "AdFacadeSettings";
    static constexpr int CHILD_AGE_MAX_ROW = 15;
    static constexpr const char* SAVE_KEY_USER_AGE = "AF_UA";

    // Delays are in seconds and are counted from the moment of the event they follow. With the
    // defaults there are no caps and no waits, but interstitials still stay blocked until the
    // saved activation flag is set.
    struct InterstitialSettings {
        // Read once in Init_Extras, which can only switch the saved flag on. Setting this back to
        // false does not deactivate a player whose flag is already saved.
        bool _activatedFromStart = false;
        float _delayAfterSessionStart = 0;
        float _delayAfterFTUE = 0;
        float _delayAfterPreviousAd = 0;
        float _delayAfterRewardVideo = 0;
        float _delayAfterMakePurchase = 0;
        // A negative cap means no limit, which is why -1 is the default. Zero is a real cap: the
        // count of 0 already reaches it, so no interstitial passes the test.
        int _perSessionMax = -1;
        int _perDayMax = -1;

        // Assigns the whole struct, so a field added above is copied without any change here.
        void Copy(const InterstitialSettings& src) { *this = src; }
    };

    struct Settings {
        std::vector<AdPlacementDefinition> _adPlacements;
        InterstitialSettings _interstitialSettings;
        float _fullScreenAdTimeOutSecs = 5.0f;
        // Compared with the product id as exact text, so case and spacing must match the store's
        // id.
        std::vector<std::string> _removeAdsPurchaseIDs;
    };

    struct RuntimePlacementData {
        AdPlacementDefinition _placementDef;
        Platform::Ref<IAdSystem> _adSystem;
        // "<definition> [<system id>]".
        std::string ToString() const;
    };

    // NULL_ means nothing blocks. Several reasons can hold at once, but only the first one met by
    // the test in _pInterstitialBlockedReason is reported, so clearing one reason may simply
    // uncover the next.
    enum class EInterstitialBlockedReason {
        NULL_ = 0,
        NOT_ACTIVATED = 1,
        FTUE_ACTIVE = 2,
        ADS_REMOVED = 3,
        FULL_SCREEN_AD = 4,
        MAKING_PURCHASE = 5,
        PER_DAY_COUNT = 6,
        PER_SESSION_COUNT = 7,
        DELAY = 8,
    };
    static std::string ToString(EInterstitialBlockedReason reason);

    // Set in the editor: the objects whose ad system counts as a main system.
    Platform::Array<Platform::Ref<Platform::SceneObject>> _mainAdSystems;

    AdFacade();
    ~AdFacade() override;

    // --- statics ---
    static AdFacade* _pInstance();
    // The events are reached without an instance, so a listener can subscribe without first
    // finding the facade.
    static Platform::Event<EAdType>& _OnAdTypeShown();
    static Platform::Event<>& _OnBeginFullScreenAd();
    static Platform::Event<>& _OnEndFullScreenAd();
    // The amount is optional, so a listener must handle revenue that arrives without a value.
    static Platform::Event<const std::string&, const std::string&, std::optional<double>,
                           const AdRevenueExtraData&>&
    _OnAdRevenue();

    // None until loaded.
    static const Settings* _pSettings();
    // Uses these settings in place of the resource at the next start-up that has none loaded.
    static void UseSettings(const Settings& settings);
    // Returns a pointer that can be null, so test it before iterating, as CreateDebugMenu does.
    static const std::vector<RuntimePlacementData>* _pRuntimePlacementDataList();

    static bool _pHasUserAge();
    static int _pUserAge();
    static bool _pIsPlayerAdultAge();
    // Follows the age answer alone: whatever makes _pIsPlayerAdultAge false also suppresses the
    // question.
    static bool _pShouldAskAdPermission() { return _pIsPlayerAdultAge(); }
    static bool _pHasPersonalizedAdConsentAnswer();
    static bool _pHasPersonalizedAdConsent();
    static void SetAge(int age);
    static void RegisterExternalAdSystem(IAdSystem* adSystem, bool isMainSystem);
    template <class T>
    static T* FindActiveAdSystem();
    template <class T>
    static void SetPreferredAdSystem(const std::string& placementID);
    static std::size_t _pActiveSystemCount();
    // Passes the current tracking consent to every active system.
    static void PassConsentToActiveSystems();
    static std::size_t _pMainSystemCount();

    // --- placements ---
    bool _pIsShowingFullScreenAd() const { return _isShowingFullScreenAd; }
    bool _pIsInitialized() const { return _isInitialized; }
    // Forwards with an empty callback, so the returned bool is all that this caller learns about
    // the outcome.
    bool ShowPlacement(const std::string& placementID) { return ShowPlacement(placementID, nullptr); }
    bool ShowPlacement(const std::string& placementID, DAdResultCallback onResult);
    void PreparePlacement(const std::string& placementID);
    void HideBanner(const std::string& placementID);
    void NotifyPlacementError(const std::string& placementID);
    bool IsPlacementSupported(const std::string& placementID);
    bool IsPlacementReady(const std::string& placementID);
    bool IsPlacementShowing(const std::string& placementID);

    // --- pacing and remove-ads ---
    EInterstitialBlockedReason _pInterstitialBlockedReason();
    // Not a plain getter: each call runs the full test again and overwrites the last recorded
    // reason.
    bool _pIsInterstitialAdBlocked() { return _pInterstitialBlockedReason() != EInterstitialBlockedReason::NULL_; }
    // Gives the reason stored by the latest test without testing again. It can be out of date, for
    // instance when a delay has run out since then.
    EInterstitialBlockedReason _pLastInterstitialBlockedReason() const { return _lastInterstitialBlockedReason; }
    bool CheckShowInterstitial(const std::string& placementID) { return CheckShowInterstitial(placementID, nullptr); }
    bool CheckShowInterstitial(const std::string& placementID, DAdResultCallback onContinue);
    // Getter and setter share one name and differ only by the argument. The setter writes the
    // saved value directly, without the log lines or checks of RemoveAds and
    // ActivateInterstitials.
    bool _pHaveAdsBeenRemoved() { return _haveAdsBeenRemoved._pValue(); }
    void _pHaveAdsBeenRemoved(bool value) { _haveAdsBeenRemoved._pValue(value); }
    bool _pHaveInterstitialsBeenActivated() { return _haveInterstitialsBeenActivated._pValue(); }
    void _pHaveInterstitialsBeenActivated(bool value) { _haveInterstitialsBeenActivated._pValue(value); }
    double _pSecondsUntilNextInterstitial();
    bool _pIsMakingPurchase() const { return false; }
    // May lie in the past, which means that no delay is pending.
    Platform::DateTime _pNextInterstitialTime() { return _nextInterstitialTime._pValue(); }
    int _pInterstitialPerSessionCount() { return _interstitialPerSessionCount._pValue(); }
    int _pInterstitialPerDayCount() { return _interstitialPerDayCount._pValue(); }
    Platform::DateTime _pDayStartTime() { return _dayStartTime._pValue(); }
    void ActivateInterstitials();
    void DelayNextInterstitial(double seconds);
    void DelayNextInterstitial(Platform::DateTime time);
    void SetInterstitialParams(const InterstitialSettings& newParams);
    void RemoveAds();
    void DebugUnremoveAds();
    void OnPurchaseComplete(const std::string& productID);
    void OnPurchaseRestored(const std::string& productID);
    static void OnBeginFtue(const BooleanStateRequests::Source& source);
    static void OnEndFtue(const BooleanStateRequests::Source& source);
    static bool _pIsFtueActive();

    // --- start-up job ---
    InitialisationState _pInitialisationState() const override { return _initState; }
    void _pInitialisationState(InitialisationState state) override { _initState = state; }
    void OnStartInitialising() override;
    // Does no work of its own. It reports whatever state was last stored, so the job moves on only
    // when other code changes _initState.
    InitialisationState OnUpdateInitialising() override { return _initState; }

    // The root page "AdFacade"; none before start-up.
    std::shared_ptr<VeltoDebugMenu> _pDebugMenu() const { return _debugMenu; }

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    // Only declared here; shared_ptr accepts an incomplete type, so the request's layout can
    // change without touching this header.
    struct ShowRequest;

    void Init(std::function<void()> onComplete);
    static void CheckLoadSettings();
    static void CheckInitRuntimePlacementData();
    void FindAdSystems();
    void OnInitComplete(const std::function<void()>& onComplete);
    RuntimePlacementData* FindRecord(const std::string& placementID);
    IAdSystem* ChooseSystemForAdPlacement(const AdPlacementDefinition& def, bool clearCache);
    IAdSystem* AssignSystem(RuntimePlacementData& record);
    void BeginFullScreenAd(RuntimePlacementData& record, const std::shared_ptr<ShowRequest>& request);
    void EndFullScreenAd();
    void OnShowResult(const std::shared_ptr<ShowRequest>& request, EAdResult result);
    void UpdateFullScreenAd(float unscaledDelta);
    void OnAdRevenue(const std::string& adPlatform, const std::string& currency, std::optional<double> value,
                     const AdRevenueExtraData& extraData);
    void CreateDebugMenu();

    // Pacing steps.
    void Init_Extras();
    void OnBeginSession();
    void CheckBeginDay();
    void OnInterstitialAdComplete();
    void OnRewardVideoAdComplete();
    void CheckRemoveAdsPurchase(const std::string& productID);
    static void SetFtueActive(bool value);
    // Static like OnBeginFtue and OnEndFtue, so the tutorial state can be requested while no
    // facade exists.
    static BooleanStateRequests& FtueRequests();
    static void SetPreferredSystem(const std::string& placementID, IAdSystem* system);

    std::string _cachedPlacementID;
    Platform::Ref<IAdSystem> _cachedAdSystem;
    // Also read by the pacing test, where it keeps an interstitial from starting over another
    // full-screen ad.
    bool _isShowingFullScreenAd = false;
    std::optional<std::string> _fullScreenAdPlacementID;
    float _fullScreenAdTimer = 0;
    bool _fullScreenAdSeenShowing = false;
    bool _fullScreenAdTimedOut = false;
    std::shared_ptr<ShowRequest> _fullScreenAdRequest;
    bool _isInitialized = false;
    InitialisationState _initState = InitialisationState::WAITING_TO_START;
    // Doubles as the guard against building the pages twice: CreateDebugMenu returns at once when
    // it is set.
    std::shared_ptr<VeltoDebugMenu> _debugMenu;
    std::shared_ptr<VeltoEngine::JobCounter> _initJobs;
    DOnAdRevenue _revenueHandler;
    bool _isOwnInstance = false;

    PlayerPrefsValue<bool> _haveAdsBeenRemoved;
    PlayerPrefsValue<bool> _haveInterstitialsBeenActivated;
    // DelayNextInterstitial only ever moves this later, so a short delay cannot cancel a longer
    // one. The debug page is the exception and assigns it directly.
    PlayerPrefsValue<Platform::DateTime> _nextInterstitialTime;
    // Held in a saved value although it covers one session, so OnBeginSession has to zero it or
    // the previous session's count would carry over.
    PlayerPrefsValue<int> _interstitialPerSessionCount;
    PlayerPrefsValue<int> _interstitialPerDayCount;
    // The day to which the per-day count belongs. Change it together with that count, as
    // CheckBeginDay does, or the count is charged to the wrong day.
    PlayerPrefsValue<Platform::DateTime> _dayStartTime;
    // Kept for the debug page and for callers who ask why an interstitial was refused.
    EInterstitialBlockedReason _lastInterstitialBlockedReason = EInterstitialBlockedReason::NULL_;

    // Returned by reference, so changes made through it alter the one list that the static lookups
    // search.
    static std::vector<Platform::Ref<IAdSystem>>& ActiveSystems();
    static std::vector<Platform::Ref<IAdSystem>>& MainSystems();
};

// The settings resource "AdFacadeSettings".
class AdFacadeSettings : public SerializableWrapper<AdFacade::Settings> {
public:
    static constexpr const char* NO_PLACEMENT_ID = "(none)";
    // "(none)" then every placement id; none when the resource is missing.
    static StringSetAttribute::StringSet GetPlacementIDsInEditor();
};

// Marks a text field holding a placement id, so the editor offers the configured ids.
class AdPlacementIDAttribute : public StringSetAttribute {
public:
    AdPlacementIDAttribute();
};

// Returns the first system in list order that is a T, so a base class shared by several systems
// yields whichever comes first. An empty handle casts to null and is passed over. The result is a
// plain pointer that gives the caller no ownership.
template <class T>
T* AdFacade::FindActiveAdSystem() {
    for (const Platform::Ref<IAdSystem>& system : ActiveSystems())
        if (T* t = dynamic_cast<T*>(system.Get())) return t;
    return nullptr;
}

template <class T>
void AdFacade::SetPreferredAdSystem(const std::string& placementID) {
    // Logged before the lookup, so this line in the log does not prove that the preference was
    // stored.
    Platform::Log::Info(std::string(LOG_TAG) + "SetPreferredAdSystem: " + placementID + " --> " +
                        Platform::DemangledTypeName(typeid(T), false));
    T* system = FindActiveAdSystem<T>();
    // Without an active T or loaded settings the call changes nothing and reports nothing, so it
    // has to come after both are in place.
    if (!system || !_pSettings()) return;
    // The runtime records hold copies of the definitions: both learn the preference.
    SetPreferredSystem(placementID, system);
}

}  // namespace VeltoEngine::Ads
