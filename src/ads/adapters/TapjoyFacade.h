#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ads/AdTypes.h"
#include "platform/Event.h"
#include "startup/SerializableWrapper.h"

namespace VeltoEngine::Ads {

// Stands in for the Tapjoy network, which is never connected: it reports itself initialised,
// never has content, and answers every show with an error during the call.
class TapjoyFacade {
public:
    TapjoyFacade() = delete;

    static constexpr const char* LOG_TAG = "[TapjoyFacade] ";

    struct PlacementSettings {
        std::string _placementID;
        bool _requestContentOnStart = false;
        std::string ToString() const { return _placementID; }
    };
    struct PlatformSettings {
        std::vector<PlacementSettings> _placements;
    };
    struct Settings {
        PlatformSettings _androidSettings;
        PlatformSettings _iosSettings;
        std::string _initOnScene;
    };
    using DCurrencyTransferReceiver = std::function<void(int amount)>;

    static Platform::Event<>& _OnInitialized();
    static Platform::Event<const std::string&>& _OnPlacementContentReadyStateChanged();

    static bool _pIsInitialized() { return true; }
    static bool _pIsConnected() { return false; }
    static bool IsPlacementContentReady(const std::string&) { return false; }
    static void RequestPlacementContent(const std::string& placementID);
    static void HidePlacement(const std::string& placementID);
    static void CreatePlacement(const PlacementSettings& placementSettings);
    static void SetCurrencyTransferReceiver(DCurrencyTransferReceiver receiver);
    static void ShowPlacement(const std::string& placementID, DAdResultCallback onResult);
};

// The settings resource "TapjoyFacadeSettings".
class TapjoyFacadeSettings : public SerializableWrapper<TapjoyFacade::Settings> {
public:
    static constexpr const char* RESOURCE_NAME = "TapjoyFacadeSettings";
    // Loaded once on first use; none when the resource is missing.
    static const TapjoyFacade::Settings* _pSettings();
    // The name of the resource the settings came from; empty without one.
    static const std::string& _pLoadedName();
};

}  // namespace VeltoEngine::Ads
