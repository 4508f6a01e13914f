/*
 * Drives a chest from its drop to its removal. The first frame starts the landing and settles the
 * reward, Open plays the payout as a routine spread over several frames, and that routine ends by
 * starting the removal, which destroys the object. SetupReward must have run before Open, since
 * the payout only reads the type, list and totals it stored. Tweens run on two transforms, the
 * visual for the landing and the chest itself for the payout and removal, so killing one set
 * leaves the other alone.
 */
#include "game/world/rewards/Chest.h"

#include <cmath>

#include "game/world/CurrencyManager.h"
#include "game/world/ObjectPool.h"
#include "game/world/ResourceManager.h"
#include "game/world/SaveData.h"
#include "game/world/pickups/Coin.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/tween/Tweens.h"
#include "ui/audio/AudioHelper.h"

PLATFORM_REGISTER(Chest::CoinReward, void, f.Field("value", &Self::value));

using ECurrencyType = GlobalDefines::ECurrencyType;
using EResourceType = GlobalDefines::EResourceType;
using ERewardType = GlobalDefines::ERewardType;

namespace {
std::string Prefixed(const std::string& text) { return std::string(Chest::DEBUG_LOG_PREFIX) + text; }

void SetActiveIf(const Platform::Ref<Platform::SceneObject>& obj, bool active) {
    if (Platform::SceneObject* o = obj.Get()) o->SetActive(active);
}

// Subscribing and unsubscribing both build their callback here, so the removal uses the same
// object and method pair as the addition.
Platform::Callback<void(GameManager::EGameState)> StateHandler(Chest* c, void (Chest::*m)(GameManager::EGameState)) {
    return Platform::Callback<void(GameManager::EGameState)>(c, m);
}
}  // namespace

void Chest::OnFirstFrame() {
    Platform::StartRoutine(*this, Landing());
    SetupReward();
    if (Platform::ClipPlayer* idle = _idleAnimation.Get()) idle->Play();
    GameManager::_OnGameStateChanged() += StateHandler(this, &Chest::OnGameStateChanged);
    subscribed_ = true;
}

Platform::Routine Chest::Landing() {
    Platform::Transform* visual = _visual.Get();
    // A chest already in the scene when it loads stays where it was placed.
    if (!visual || Platform::Time::LevelTime() <= 2.0f) co_return;
    Platform::Tweens& tweens = Platform::Tweens::Current();
    const Platform::Vector3 rest = visual->LocalPosition();
    visual->SetLocalPosition(rest + Platform::Vector3(0, 50, 0));
    // The drop ends at local y = 0, whatever rest.y was: a rest of (1, 2, 3) starts at (1, 52, 3)
    // and lands at (1, 0, 3).
    Platform::Tween drop = tweens.LocalMove(visual, Platform::Vector3(rest.x, 0, rest.z), 0.5f).SetEase(Platform::Ease::Linear);
    co_await Platform::WaitFor(drop);
    // Jumps to where it already stands: a bounce on the spot, played along with both punches, as
    // none of them is awaited.
    tweens.LocalJump(visual, visual->LocalPosition(), 2.0f, 1, 0.5f).SetEase(Platform::Ease::Linear);
    tweens.PunchScale(visual, Platform::Vector3(0.1f, 0.1f, 0.1f), 0.5f, 10, 1.0f);
    tweens.PunchRotation(visual, Platform::Vector3(0, 15, 0), 1.0f, 10, 1.0f);
    if (Platform::ParticleSystem* pfx = _pfx.Get()) pfx->Play();
}

void Chest::SetupReward() {
    GameManager* gm = GameManager::_instance.Get();
    if (!gm) return;
    const GlobalDefines::Reward reward = gm->GetChestReward(GetTransform()->Position(), _pIsBeaconChest);
    _rewardType = reward.rewardType;
    switch (_rewardType) {
        case ERewardType::SOS_BEACON_COINS:
        case ERewardType::CURRENCY: {
            const bool beacon = _rewardType == ERewardType::SOS_BEACON_COINS;
            _rewardCurrency = reward.currencyType;
            Platform::SceneObject* group = _workbenchBonusCoin.Get();
            // Without the group, or with another currency, no coin is listed here and Opening has
            // none to pay.
            if (!group || _rewardCurrency != ECurrencyType::COIN) break;
            group->SetActive(true);
            _coinRewards = {};
            // The coins under the group set the number of payouts: three of them give 30 for a
            // beacon, or 7 with multipliers 1, 1 and 5.
            for (const Coin* coin : group->GetComponentsInChildren<Coin>(true)) {
                const int value = beacon ? 10 : coin->_pMultiplier();
                _coinRewards.push_back(CoinReward{value});
                _rewardCurrencyTotal += value;
                if (!beacon) Platform::Log::Info(Prefixed(" coin reward found " + coin->GetSceneObject()->Name()), this);
            }
            const std::string count = std::to_string(_coinRewards.size());
            Platform::Log::Info(Prefixed(beacon ? "SOS_BEACON_COINS coinRewards:" + count : " coinRewards:" + count), this);
            break;
        }
        case ERewardType::RESOURCE:
            _rewardResource = reward.resourceType;
            _rewardResourceTotal = GameManager::_pSaveData()->_data->_isFtueComplete
                                       ? GameManager::NTestMapping::resource_chest_reward_amount
                                       : gm->_pNumChestResources();
            ShowResource(_rewardResource);
            break;
        case ERewardType::NONE:
            break;
    }
}

// Shows at most one of the three; a type without an object here hides them all.
void Chest::ShowResource(EResourceType type) {
    SetActiveIf(_wood, type == EResourceType::WOOD);
    SetActiveIf(_rope, type == EResourceType::ROPE);
    SetActiveIf(_metal, type == EResourceType::METAL);
}

void Chest::HideRewardObjects() {
    SetActiveIf(_wood, false);
    SetActiveIf(_rope, false);
    SetActiveIf(_metal, false);
    SetActiveIf(_workbenchBonusCoin, false);
}

void Chest::Open() {
    // Not lowered again by the payout, which ends with the chest being destroyed.
    _isGivingRewards = true;
    Platform::StartRoutine(*this, Opening());
}

void Chest::OnGiveRewardBegin() {
    // Loops without end, so Opening has to kill it.
    Platform::Tweens::Current()
        .PunchScale(GetTransform(), Platform::Vector3(0.2f, 0.2f, 0.2f), 0.1f, 10, 1.0f)
        .SetLoops(-1, Platform::LoopType::Yoyo);
}

// Half a second of lead-in, then 0.1 s after each coin or unit, the last included: five coins take
// about 1 s.
Platform::Routine Chest::Opening() {
    co_await Platform::WaitForSeconds(0.25f);
    AudioHelper::PlaySfx("CHEST_OPEN");
    if (Platform::ClipPlayer* open = _openAnimation.Get()) open->Play();
    co_await Platform::WaitForSeconds(0.25f);
    OnGiveRewardBegin();
    const Platform::Vector3 up(0, 1, 0);
    if (_rewardType == ERewardType::CURRENCY || _rewardType == ERewardType::SOS_BEACON_COINS) {
        for (std::size_t i = 0; i < _coinRewards.size(); ++i) {
            const Platform::Vector3 chest = GetTransform()->Position();
            const Platform::Vector3 r = Platform::Random::InsideUnitSphere();
            Platform::Vector3 from = chest + up + r;
            // Keeps each coin 1 to 2 units to the lower-z side of the chest: with chest.z = 5 and
            // r.z = -0.4 it starts at 3.6.
            from.z = chest.z + up.z - (std::fabs(r.z) + 1.0f);
            CurrencyManager::AddCoin(from, _coinRewards[i].value);
            co_await Platform::WaitForSeconds(0.1f);
        }
        _coinRewards = {};
    } else if (_rewardType == ERewardType::RESOURCE) {
        for (int i = 0; i < _rewardResourceTotal; ++i) {
            ResourceManager::AddResource(_rewardResource, 1, GetTransform()->Position() + up + Platform::Random::InsideUnitSphere(), true);
            co_await Platform::WaitForSeconds(0.1f);
        }
    }
    HideRewardObjects();
    // Must come before Remove: the endless punch would fight the shrink over the same scale.
    Platform::Tweens::Current().Kill(GetTransform());
    Remove();
}

void Chest::Remove() { Platform::StartRoutine(*this, Removing()); }

Platform::Routine Chest::Removing() {
    Platform::Transform* self = GetTransform();
    Platform::SceneObject* impact = ObjectPool::AllocateImpactPfxFromPool(self->Position(), std::nullopt, self);
    Platform::Tweens& tweens = Platform::Tweens::Current();
    Platform::Tween punch = tweens.PunchRotation(self, Platform::Vector3(0, 45, 0), 0.5f, 10, 1.0f);
    // Punch and shrink run one after the other, 0.5 s each.
    co_await Platform::WaitFor(punch);
    Platform::Tween shrink = tweens.Scale(self, 0.0f, 0.5f);
    co_await Platform::WaitFor(shrink);
    // The pool takes the effect back on a later frame; as our child it would die with us first.
    if (impact) {
        impact->GetTransform()->SetParent(nullptr, true);
        ObjectPool::ReturnImpactPfxToPool(impact, 0);
    }
    // Told before the destroy call, while the chest can still be read through the pointer.
    if (GameManager* gm = GameManager::_instance.Get()) gm->OnChestRemoved(this);
    tweens.Kill(self);
    if (Platform::Runtime* rt = Platform::Runtime::Current()) rt->Destroy(GetSceneObject());
}

void Chest::BeginCooldown() { _closedScreenTime = Platform::Time::GameTime(); }

void Chest::OnTriggerContinue(Platform::Collider* other) {
    (void)other;
    if (_isGivingRewards || Platform::Time::GameTime() < _closedScreenTime + 1.0f) return;
}

void Chest::OnDestroy() {
    // The runtime or the tween service may already be gone at shutdown; while they exist, tweens
    // left on these transforms are stopped so that none goes on writing to them.
    if (Platform::Runtime::Current())
        if (Platform::Tweens* tweens = Platform::Runtime::Current()->FindService<Platform::Tweens>()) {
            if (_visual) tweens->Kill(_visual.Get());
            tweens->Kill(GetTransform());
        }
    // A chest destroyed before its first frame has not subscribed.
    if (subscribed_) GameManager::_OnGameStateChanged() -= StateHandler(this, &Chest::OnGameStateChanged);
}
