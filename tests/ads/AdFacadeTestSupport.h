#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../startup/AppOpenCloseTestSupport.h"
#include "ads/AdFacade.h"
#include "ads/AdSystem_NoAds.h"
#include "platform/SceneObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/Transform.h"
#include "services/InternetTime.h"
#include "support/ScriptedAdSystem.h"

namespace Testing {

// A facade on its object with systems below it, on the test's pinned clock. Placements:
// "I" interstitial, "R" rewarded video, "B" banner, "O" offerwall.
class AdFacadeTest : public LifecycleTest {
public:
    using AdFacade = VeltoEngine::Ads::AdFacade;
    using EAdType = VeltoEngine::Ads::EAdType;
    using EAdResult = VeltoEngine::Ads::EAdResult;
    using EAdState = VeltoEngine::Ads::EAdState;
    using Reason = AdFacade::EInterstitialBlockedReason;

    AdFacadeTest() {
        settings._fullScreenAdTimeOutSecs = 5;
        for (auto [id, type] : {std::pair{"I", EAdType::INTERSTITIAL}, std::pair{"R", EAdType::REWARD_VIDEO},
                                std::pair{"B", EAdType::BANNER}, std::pair{"O", EAdType::OFFERWALL}}) {
            VeltoEngine::Ads::AdPlacementDefinition def;
            def._placementID = id;
            def._adType = type;
            settings._adPlacements.push_back(def);
        }
    }

    // The facade's object, or a child of it.
    Platform::SceneObject* Child(const std::string& name, Platform::SceneObject* parent = nullptr) {
        Platform::SceneObject* o = Platform::SceneObject::Create(name);
        o->GetTransform()->SetParent((parent ? parent : root)->GetTransform(), false);
        return o;
    }
    ScriptedAdSystem* AddScripted(Platform::SceneObject* object, const std::string& id, bool isMain = true) {
        auto* system = object->AddComponent<ScriptedAdSystem>();
        system->id = id;
        if (isMain) facade->_mainAdSystems.push_back(object);
        return system;
    }
    // Builds the facade on "AdFacade" with one main scripted system on a child.
    void Build(bool withScripted = true) {
        AdFacade::UseSettings(settings);
        Platform::SceneObject* clock = Platform::SceneObject::Create("InternetTime");
        clock->AddComponent<InternetTime>()->_useDeviceTime = true;
        root = Platform::SceneObject::Create("AdFacade");
        facade = root->AddComponent<AdFacade>();
        if (withScripted) sys = AddScripted(Child("Scripted"), "Scripted");
    }
    void StartUp() { facade->OnStartInitialising(); }
    // A new run on an empty store, for tables whose rows must not see each other.
    void FreshRun() {
        NextRun();
        Platform::PlayerPrefs::DeleteAll();
        results.clear();
    }

    // Records every result a show delivers.
    VeltoEngine::Ads::DAdResultCallback Recorder() {
        return [this](EAdResult r) { results.push_back(r); };
    }

    AdFacade::Settings settings;
    Platform::SceneObject* root = nullptr;
    AdFacade* facade = nullptr;
    ScriptedAdSystem* sys = nullptr;
    std::vector<EAdResult> results;
};

}  // namespace Testing
