#pragma once
#include "core/pools/PrefabPool.h"
#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/graphics/TrailRenderer.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"

// A coin a seated passenger drops: it hops onto the carriage floor near the nearest unlocked
// tile, spins, and from two seconds after it appeared flies to the player once the player is
// near enough; reaching the player collects it into the coin balance.
class Coin : public Platform::Component, public PrefabPool::IPoolCallbacks {
    PLATFORM_REFLECT(Coin, Platform::Component,
        f.Field("_visual", &Self::_visual);
        f.Field("_rotateSpeed", &Self::_rotateSpeed);
        f.Field("_trailRenderer", &Self::_trailRenderer);
        f.Field("_ftueArrow", &Self::_ftueArrow);
        f.Field("_multiplier", &Self::_multiplier);
        f.Method("CoinFXFinished", &Self::CoinFXFinished));

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[Coin] ";
    static constexpr float ROTATE_SLOW_DOWN_RATE = 3.0f;
    static constexpr float MOVE_TO_PLAYER_SPEED = 20.0f;
    static constexpr float PLAYER_RANGE_DIST_SQRD = 10.0f;
    static constexpr float COLLECT_DIST_SQRD = 1.0f;
    static constexpr const char* POSITION_MARKER_NAME = "Coin Position Marker";

    // Editor fields.
    Platform::Ref<Platform::Transform> _visual;
    float _rotateSpeed = 100.0f;
    Platform::Ref<Platform::TrailRenderer> _trailRenderer;
    Platform::Ref<Platform::SceneObject> _ftueArrow;
    int _multiplier = 1;

    // Coin pickup effects counted as running, over all coins.
    static int _currentCoinFXCount;

    int _pMultiplier() const { return _multiplier; }
    float _pSpawnTime() const { return _spawnTime; }
    bool _pIsCollectable() const { return _isCollectable; }
    bool _pIsCollected() const { return _isCollected; }
    float _pCurrentRotSpeed() const { return _currentRotSpeed; }
    Platform::SceneObject* _pPositionMarker() const { return _positionMarker.Get(); }

    // PrefabPool::IPoolCallbacks.
    void OnInstantiated(PrefabPool* pool) override { (void)pool; }
    void OnAllocatedFromPool() override { OnAllocateFromPool(); }
    void OnReturnToPool() override {}

    // The landing: set up on every allocation, where the pool has placed the coin.
    void OnAllocateFromPool();
    void Collect();
    void CoinFXFinished();
    void ToggleFtueArrow(bool isActive);
    void ToggleTrailRenderer(bool isEnabled);

    // Each coordinate halved, rounded to the nearest whole number with halves to even, doubled.
    static Platform::Vector3 SnapToEvenGrid(const Platform::Vector3& v);

protected:
    void OnFrame() override;

private:
    void OnHopEnded();

    float _spawnTime = 0;
    bool _isCollectable = false;
    float _currentRotSpeed = 0;
    bool _isCollected = false;
    Platform::Ref<Platform::SceneObject> _positionMarker;
};
