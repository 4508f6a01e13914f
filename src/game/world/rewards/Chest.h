/*
 * Holds a chest's scene references and reward state, and declares the steps that act on them. The
 * reward is spread over several fields: a type, a resource kind, a currency kind, a total for each
 * kind and a list of coin entries. Other code reads most of these through the `_p` accessors. The
 * platform calls in through the first-frame, destroy and trigger overrides. Landing, opening and
 * removing are declared as routines, so each can spread its work over several frames.
 */
#pragma once
#include <string>
#include <vector>

#include "game/world/GameManager.h"
#include "game/world/GlobalDefines.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/reflection/Array.h"
#include "platform/reflection/Registry.h"

// A reward chest that drops onto a tile and, opened, pays coins or resources one by one and
// shrinks away. Nothing in this game opens one; a placed chest still sets up its reward.
class Chest : public Platform::Component {
    // The reward state is registered beside the editor fields, so it can be reached by name as
    // well. `subscribed_` is left out and stays plain C++ state.
    PLATFORM_REFLECT(Chest, Platform::Component,
        f.Field("_visual", &Self::_visual);
        f.Field("_pfx", &Self::_pfx);
        f.Field("_openAnimation", &Self::_openAnimation);
        f.Field("_idleAnimation", &Self::_idleAnimation);
        f.Field("_workbenchBonusCoin", &Self::_workbenchBonusCoin);
        f.Field("_wood", &Self::_wood);
        f.Field("_rope", &Self::_rope);
        f.Field("_metal", &Self::_metal);
        f.Field("_adPlacementID", &Self::_adPlacementID);
        f.Field("_closedScreenTime", &Self::_closedScreenTime);
        f.Field("_rewardResource", &Self::_rewardResource);
        f.Field("_rewardCurrency", &Self::_rewardCurrency);
        f.Field("_rewardType", &Self::_rewardType);
        f.Field("_coinRewards", &Self::_coinRewards);
        f.Field("_rewardCurrencyTotal", &Self::_rewardCurrencyTotal);
        f.Field("_rewardResourceTotal", &Self::_rewardResourceTotal);
        f.Field("_isGivingRewards", &Self::_isGivingRewards);
        f.Field("_pIsBeaconChest", &Self::_pIsBeaconChest));

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[Chest] ";

    // One entry of `_coinRewards`; an entry made without a value counts 1.
    struct CoinReward {
        int value = 1;
    };

    // Editor fields.
    Platform::Ref<Platform::Transform> _visual;
    Platform::Ref<Platform::ParticleSystem> _pfx;
    Platform::Ref<Platform::ClipPlayer> _openAnimation;
    Platform::Ref<Platform::ClipPlayer> _idleAnimation;
    Platform::Ref<Platform::SceneObject> _workbenchBonusCoin;
    Platform::Ref<Platform::SceneObject> _wood;
    Platform::Ref<Platform::SceneObject> _rope;
    Platform::Ref<Platform::SceneObject> _metal;
    std::string _adPlacementID;
    bool _pIsBeaconChest = false;

    // State.
    float _closedScreenTime = 0;
    // WOOD and COIN are just starting values. `_rewardType` begins as NONE, so look at the type
    // before relying on either kind.
    GlobalDefines::EResourceType _rewardResource = GlobalDefines::EResourceType::WOOD;
    GlobalDefines::ECurrencyType _rewardCurrency = GlobalDefines::ECurrencyType::COIN;
    GlobalDefines::ERewardType _rewardType = GlobalDefines::ERewardType::NONE;
    Platform::Array<CoinReward> _coinRewards;
    // Currency and resource amounts are kept apart and both start at 0, so a total has meaning
    // only together with the kind it belongs to.
    int _rewardCurrencyTotal = 0;
    int _rewardResourceTotal = 0;
    bool _isGivingRewards = false;

    GlobalDefines::ERewardType _pRewardType() const { return _rewardType; }
    GlobalDefines::EResourceType _pRewardResource() const { return _rewardResource; }
    GlobalDefines::ECurrencyType _pRewardCurrency() const { return _rewardCurrency; }
    int _pResourceAmount() const { return _rewardResourceTotal; }
    int _pCurrencyAmount() const { return _rewardCurrencyTotal; }
    // Returns a reference to the member: it is valid while the chest exists and shows later
    // changes to the ID.
    const std::string& _pAdPlacementID() const { return _adPlacementID; }

    void Open();
    void Remove();
    void OnGiveRewardBegin();
    void BeginCooldown();
    // Overwrites the ID set in the editor; the earlier value is not kept.
    void SetAdvertChest_WorkbenchSA() { _adPlacementID = "sa_coins"; }
    void CloseScreen() {}

protected:
    void OnFirstFrame() override;
    void OnDestroy() override;
    void OnTriggerContinue(Platform::Collider* other) override;

private:
    void SetupReward();
    void ShowResource(GlobalDefines::EResourceType type);
    void HideRewardObjects();
    void OnGameStateChanged(GameManager::EGameState state) { (void)state; }
    Platform::Routine Landing();
    Platform::Routine Opening();
    Platform::Routine Removing();
    bool subscribed_ = false;
};
