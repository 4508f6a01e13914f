/*
 * Runs a pooled coin from its drop to its pickup. Allocation resets its state and starts a hop to
 * a snapped spot near a tile; OnFrame spins the visual and, once the spawn delay is over, pulls
 * the coin to a near player and calls Collect, which pays it out and returns it to the pool. All
 * coins share one count that limits pickup effects. As coins are reused, state changed during one
 * run has to be set again in OnAllocateFromPool.
 */
#include "game/world/pickups/Coin.h"

#include <cmath>
#include <string>

#include "game/characters/CharacterBase.h"
#include "game/ftue/FtueController.h"
#include "game/train/Train.h"
#include "game/world/CurrencyManager.h"
#include "game/world/GameManager.h"
#include "game/world/GlobalDefines.h"
#include "game/world/ObjectPool.h"
#include "game/world/Tile.h"
#include "platform/DelayedCalls.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Reset.h"
#include "platform/Time.h"
#include "platform/math/MathUtils.h"
#include "platform/math/Quaternion.h"
#include "platform/tween/Tweens.h"
#include "ui/audio/AudioHelper.h"
#include "ui/audio/HapticManager.h"

int Coin::_currentCoinFXCount = 0;

namespace {
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] { Coin::_currentCoinFXCount = 0; });

// Longer than the 1.5 s hop, so the pull towards the player starts after the landing.
constexpr float kSpawnDelay = 2.0f;
constexpr float kLandingSpread = 2.472f;
constexpr float kLandingZOffset = 4.0f;
constexpr float kNavSearchDistance = 8.0f;
constexpr float kHopPower = 4.0f;
constexpr float kHopDuration = 1.5f;
constexpr float kSlowSpinSpeed = 20.0f;
constexpr int kMaxCoinFx = 2;
constexpr float kCoinFxReturnDelay = 3.0f;
// Shorter than the effect's 3 s stay: the limit holds back effects started close together, not all
// those still out of the pool.
constexpr float kCoinFxCountDelay = 0.5f;

// The default rounding mode takes halves to the even neighbour (std::round would not).
float HalfToEven(float v) { return std::nearbyint(v); }
}  // namespace

// For example 1 gives 0, while 3 and 5 both give 4, as 1.5 and 2.5 both round to 2.
Platform::Vector3 Coin::SnapToEvenGrid(const Platform::Vector3& v) {
    return Platform::Vector3(HalfToEven(v.x * 0.5f) * 2.0f, HalfToEven(v.y * 0.5f) * 2.0f,
                             HalfToEven(v.z * 0.5f) * 2.0f);
}

void Coin::OnAllocateFromPool() {
    if (!_positionMarker) {
        Platform::SceneObject* marker = Platform::SceneObject::Create(POSITION_MARKER_NAME);
        marker->SetActive(false);
        _positionMarker.Reset(marker);
    }

    ToggleFtueArrow(!FtueController::ShouldShowFtueArrows(false) && FtueController::_pIsFtueActive() &&
                    !GameManager::IsAtHomeSafeArea());
    ToggleTrailRenderer(true);
    _isCollected = false;
    _isCollectable = false;
    _spawnTime = Platform::Time::GameTime() + kSpawnDelay;
    _currentRotSpeed = _rotateSpeed;

    Train* train = GameManager::_pTrain();
    Platform::Transform* trainTransform = train ? train->GetTransform() : nullptr;
    GetTransform()->SetParent(trainTransform, true);

    Tile* tile = GameManager::GetNearestUnlockedTile(GetTransform()->Position());
    // Without a tile, or a navmesh spot further down, the coin does not hop: it stays where the
    // pool put it and keeps its fast spin, but can still be picked up.
    if (!tile) return;
    const Platform::Vector3 tilePos = tile->GetTransform()->Position();
    // With draws from 0 to 1, spread lies between -2 and 2. Draws of 0.9, 0.8, 0.7 and 0.6 give 1,
    // then x = 2.472, which snaps to 2.
    const float spread = Platform::Random::Value() + Platform::Random::Value() + Platform::Random::Value() +
                         Platform::Random::Value() - 2.0f;
    const float z = GameManager::IsTrainMoving() ? tilePos.z + kLandingZOffset : tilePos.z - kLandingZOffset;
    const Platform::Vector3 target = SnapToEvenGrid(Platform::Vector3(kLandingSpread * spread, tilePos.y, z));

    Platform::Vector3 onNavMesh;
    if (!GameManager::TryGetValidPositionOnNavMesh(target, kNavSearchDistance, GameManager::GetTrainNavMeshLayerMask(),
                                                   onNavMesh))
        return;

    Platform::Transform* marker = _positionMarker->GetTransform();
    // World position first, then the parent with the world place kept, so that LocalPosition is in
    // the train's space, as the coin's own is, and the hop follows a moving train.
    marker->SetPosition(onNavMesh);
    marker->SetParent(trainTransform, true);
    Platform::Ref<Coin> self(this);
    Platform::Tweens::Current()
        .LocalJump(GetTransform(), marker->LocalPosition(), kHopPower, 1, kHopDuration)
        .SetEase(Platform::Ease::OutBounce)
        .OnComplete([self] {
            if (Coin* coin = self.Get()) coin->OnHopEnded();
        });
}

void Coin::OnHopEnded() {
    ToggleTrailRenderer(false);
    _isCollectable = true;
}

void Coin::OnFrame() {
    if (_isCollected || !_visual) return;
    CharacterBase* player = GameManager::_pPlayer();
    if (!player) return;
    const float dt = Platform::Time::DeltaTime();

    if (_isCollectable) _currentRotSpeed = Platform::Lerp(_currentRotSpeed, kSlowSpinSpeed, dt * ROTATE_SLOW_DOWN_RATE);
    Platform::Transform* visual = _visual.Get();
    visual->SetRotation(Platform::Quaternion::AngleAxis(_currentRotSpeed * dt, GetTransform()->Up()) * visual->Rotation());

    if (!(Platform::Time::GameTime() > _spawnTime)) return;
    Platform::Transform* self = GetTransform();
    const Platform::Vector3 playerPos = player->GetTransform()->Position();
    // Collection is judged on where the coin stood before this frame's pull.
    const float sqrDistance = (self->Position() - playerPos).SqrMagnitude();
    if (sqrDistance > PLAYER_RANGE_DIST_SQRD) return;
    // With dt = 0.02 the coin covers 0.4 of the gap: from 2 units off a still player it goes to
    // 1.2, then 0.72, and is collected on the third frame.
    self->SetPosition(Platform::Vector3::Lerp(self->Position(), playerPos, Platform::Clamp01(dt * MOVE_TO_PLAYER_SPEED)));
    if (sqrDistance <= COLLECT_DIST_SQRD) Collect();
}

void Coin::Collect() {
    AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_COIN_PICKUP);
    HapticManager::DoHaptic(eHapticType::SELECTION);
    ToggleTrailRenderer(false);

    const Platform::Vector3 position = GetTransform()->Position();
    if (_currentCoinFXCount < kMaxCoinFx) {
        ++_currentCoinFXCount;
        // The count goes up and CoinFXFinished is due even when the pool gives no effect, so the
        // two stay in balance.
        if (Platform::SceneObject* fx = ObjectPool::AllocatePickupPfxFromPool(position)) {
            Train* train = GameManager::_pTrain();
            fx->GetTransform()->SetParent(train ? train->GetTransform() : nullptr, true);
            ObjectPool::ReturnPickupPfxToPool(fx, kCoinFxReturnDelay);
        }
        // Runs although the coin is back in its pool by then: delayed calls go on while inactive.
        Platform::Invoke(*this, "CoinFXFinished", kCoinFxCountDelay);
    }
    CurrencyManager::AddCoin(position, _multiplier);
    ObjectPool::ReturnCoinToPool(GetSceneObject(), 0);
    _isCollected = true;
}

void Coin::CoinFXFinished() {
    --_currentCoinFXCount;
    Platform::Log::Info(std::string(DEBUG_LOG_PREFIX) + "_coinFXCount: " + std::to_string(_currentCoinFXCount), this);
}

void Coin::ToggleFtueArrow(bool isActive) {
    if (Platform::SceneObject* arrow = _ftueArrow.Get()) arrow->SetActive(isActive);
}

void Coin::ToggleTrailRenderer(bool isEnabled) {
    Platform::TrailRenderer* trail = _trailRenderer.Get();
    if (!trail) return;
    // Old points would otherwise be drawn when the coin is reused elsewhere.
    if (!isEnabled) trail->Clear();
    trail->SetEnabled(isEnabled);
}
