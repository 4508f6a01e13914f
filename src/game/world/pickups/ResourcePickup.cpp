/*
 * Turns a touch into one unit of a resource. OnTriggerBegin filters the touch and leads to
 * Collect, at once for the player or after a delay for the hook; Collect gives the feedback, tells
 * the station and listeners, and schedules AddToInventory, which books the unit and gives the
 * object up. Collect and AddToInventory are invoked by name, so their reflected names must match
 * the strings used here.
 */
#include "game/world/pickups/ResourcePickup.h"

#include "game/characters/BehaviourBase.h"
#include "game/characters/Player.h"
#include "game/ftue/FtueController.h"
#include "game/train/Station.h"
#include "game/world/GameManager.h"
#include "game/world/ObjectPool.h"
#include "game/world/ResourceManager.h"
#include "platform/DelayedCalls.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Transform.h"
#include "ui/audio/AudioHelper.h"
#include "ui/audio/HapticManager.h"

namespace {
constexpr float kPickupFxReturnDelay = 3.0f;

float HookDelay(GlobalDefines::EResourceType type) {
    switch (type) {
        case GlobalDefines::EResourceType::WOOD: return 0.25f;
        case GlobalDefines::EResourceType::METAL: return 0.5f;
        case GlobalDefines::EResourceType::ROPE: return 0.375f;
        default: return 0.0f;
    }
}
}  // namespace

void ResourcePickup::Setup(Station* haven, bool isColliderEnabled, bool showFtueArrow,
                           FtueStageModifier::EFtueStageType stageType) {
    _haven.Reset(haven);
    if (Platform::BoxCollider* box = _collider.Get()) box->SetEnabled(isColliderEnabled);
    ToggleFtueArrow(showFtueArrow);
    // NONE keeps the stage type the pickup already has.
    if (stageType != FtueStageModifier::EFtueStageType::NONE) _ftueStageType = stageType;
}

void ResourcePickup::OnTriggerBegin(Platform::Collider* other) {
    const GameManager::EGameState state = GameManager::_pGameState();
    // Touches in other game states are dropped, not held for later.
    if (state != GameManager::EGameState::MOVE_TRAIN && state != GameManager::EGameState::STATION) return;
    if (_isCollected) return;
    Platform::SceneObject* otherObj = other ? other->GetSceneObject() : nullptr;
    if (!otherObj) return;

    CharacterBase* character = GameManager::_pPlayer();
    BehaviourBase* behaviour = character ? character->_pCurrentBehaviour() : nullptr;
    if (behaviour && behaviour->_pBehaviour() == BehaviourBase::EBehaviour::USE_HOOK) {
        // No behaviour class exists for the hook: this path is reached by tests only.
        if (!otherObj->CompareTag(GlobalDefines::TAG_HOOK_RESOURCE_COLLECTOR)) return;
        AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_PICKUP);
        // Used twice: halved with a random part for the wait before Collect, then whole for the
        // wait before AddToInventory.
        _addToInvDelay = HookDelay(_resourceType);
        auto* player = dynamic_cast<Player*>(character);
        Platform::Transform* lineEnd = player ? player->_hookLineEnd.Get() : nullptr;
        GetTransform()->SetParent(lineEnd, true);
        const float r = (Platform::Random::Value() + Platform::Random::Value()) / 2.0f;
        // For wood with r = 0.5 the wait is (0.25 + 0.5) / 2 = 0.375 s, and the unit is added 0.25
        // s after that.
        Platform::Invoke(*this, "Collect", (_addToInvDelay + r) / 2.0f);
        return;
    }
    if (!otherObj->CompareTag(GlobalDefines::TAG_PLAYER)) return;
    AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_PICKUP);
    Collect();
}

void ResourcePickup::Collect() {
    if (_isCollected) return;
    // Set before anything else, so a second delayed Collect, or a listener calling back in, stops
    // at the check above.
    _isCollected = true;
    HapticManager::DoHaptic(eHapticType::SELECTION);
    if (Platform::SceneObject* fx = ObjectPool::AllocatePickupPfxFromPool(GetTransform()->Position()))
        ObjectPool::ReturnPickupPfxToPool(fx, kPickupFxReturnDelay);
    GameManager::ShakeCamera(0.75f, 0.25f, 5.0f);
    Platform::Invoke(*this, "AddToInventory", _addToInvDelay);
    if (Station* haven = _haven.Get()) haven->OnResourceCollected(this);
    _OnCollected.Raise(this);
}

void ResourcePickup::AddToInventory() {
    ResourceManager::AddResource(_resourceType, 1, GetTransform()->Position(), true);
    // A pooled pickup goes back to its pool; one without a pool is destroyed. The position was
    // read above, before either.
    if (_pool) {
        ReturnToPool();
        return;
    }
    if (Platform::Runtime* rt = Platform::Runtime::Current()) rt->Destroy(GetSceneObject());
}

void ResourcePickup::ToggleFtueArrow(bool isActive) {
    if (Platform::SceneObject* arrow = _ftueArrow.Get()) arrow->SetActive(isActive);
}

void ResourcePickup::ReturnToPool() {
    if (PrefabPool* pool = _pool.Get()) pool->ReturnToPool(Platform::Ref<Platform::SceneObject>(GetSceneObject()));
}

// With a stage type set, this overrides the arrow state given to Setup on each physics step; with
// NONE that state stands.
void ResourcePickup::OnPhysicsStep() {
    Platform::SceneObject* arrow = _ftueArrow.Get();
    if (!arrow || _ftueStageType == FtueStageModifier::EFtueStageType::NONE) return;
    arrow->SetActive(FtueController::_pFtueStageType() == _ftueStageType);
}
