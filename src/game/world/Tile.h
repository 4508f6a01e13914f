#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/world/GlobalDefines.h"
#include "game/world/TileResourceRequirement.h"
#include "game/world/TileSpawner.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Routine.h"
#include "platform/math/Bounds.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Array.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/Sprite.h"
#include "ui/rendering/CullingGroupManager.h"

namespace Platform {
class BoxCollider;
class ParticleSystem;
class Renderer;
class SceneObject;
class Transform;
}  // namespace Platform

class TileLocked;
class TileLevelLocked;
class Train;

// One floor tile of a carriage: its price, its lock panel and the content shown once bought.
// The game manager keeps every active tile of the train sorted by id and answers grid queries.
class Tile : public Platform::Component, public CullingGroupManager::IDynamicMember {

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[Tile] ";
    static constexpr float INIT_UNLOCK_EFFECT_DELAY = 5.0f;
    static constexpr float TILT_SPEED = 1.5f;
    static constexpr float TILT_REBOUND_SPEED = 1.0f;

    using ResourceRequirement = TileResourceRequirement;

    // What a blueprint workbench shows.
    struct BlueprintAttributes {
        std::string _workbenchName;
        std::int32_t _workbenchCost = 0;
        Platform::Ref<Platform::Sprite> _workbenchIcon;
    };

    // Editor fields.
    std::string _id;
    Platform::Array<Platform::Ref<Tile>> _linearTilePathUnlocks;
    Platform::Array<ResourceRequirement> _resourceRequirements;
    float _tiltMaxAngle = 1;
    bool _snapToGrid = true;
    bool _animateUnlock = true;
    bool _isBridge = false;
    Platform::Ref<Tile> _masterTile;
    Platform::Ref<TileLocked> _tileLocked;
    Platform::Ref<Platform::SceneObject> _unlocked;
    Platform::Ref<TileLevelLocked> _levelUpTile;
    Platform::Ref<Platform::ParticleSystem> _unlockedPfx;
    Platform::Ref<Platform::SceneObject> _spawnedPfx;
    Platform::Ref<Platform::SceneObject> _lockedCanvas;
    bool _removeTilt = false;
    bool _isAd = false;
    Platform::Ref<Platform::Sprite> _adIcon;
    Platform::Ref<TileSpawner> _tileSpawner;
    TileSpawner::SpawnType _spawnedType = TileSpawner::SpawnType::None;
    TileSpawner::SpawnType _bluePrintSpawnType = TileSpawner::SpawnType::None;
    TileSpawner::TileType _tileType = TileSpawner::TileType::Blank;
    BlueprintAttributes _workbenchAttributes;

    // Run-time fields.
    Platform::Ref<Platform::BoxCollider> _collider;
    bool _isUnlocked = false;
    bool _linearPathUnlocked = false;
    // Grid coordinates: the position in the train's frame, rounded half to even.
    std::int32_t _xPos = 0;
    std::int32_t _zPos = 0;
    bool _hasDoneFirstUpdate = false;
    bool _isInitialised = false;
    std::vector<Platform::Ref<Tile>> _neighbours;
    bool _isPurchasingDisabled = false;
    Platform::Quaternion _originalRotation = Platform::Quaternion::Identity();
    float _currentAngle = 0;
    bool _isPurchasing = false;
    // What is still owed. While it shares the authored array, paying reduces both.
    Platform::Array<ResourceRequirement> _runtimeResourceRequirements;
    std::vector<Platform::Ref<Platform::Renderer>> _renderers;
    Platform::Bounds _bounds;
    Platform::Ref<Platform::Transform> _transform;
    Platform::Ref<Train> _raft;
    float _purchaseStep = 0.05f;
    bool _spawnedFromBluePrint = false;

    Platform::Event<bool> _OnUnlock;
    Platform::Event<> _OnInitialised;

    // Game time of the last unlock sound.
    static float _lastUnlockSfxTime;
    // Cleared whenever any tile is destroyed.
    static Platform::Event<Tile*>& _OnAnyTileUnlocked();
    // Never cleared.
    static Platform::Event<Tile*, bool>& _OnAnyTileUnlocked_SurvivesLevelLoad();

    // Reads.
    bool _pIsUnlocked() const;
    // "T-<x>_<z>_" followed by the parent object's tag.
    std::string _pSaveKey() const;
    const std::string& _pId() const { return _id; }
    std::int32_t _pXPos() const { return _xPos; }
    std::int32_t _pZPos() const { return _zPos; }
    Tile* _pMasterTile() const { return _masterTile.Get(); }
    bool _pIsInitialised() const { return _isInitialised; }
    bool _pIsPurchasingDisabled() const { return _isPurchasingDisabled; }
    const Platform::Array<ResourceRequirement>& _pRuntimeResourceRequirements() const {
        return _runtimeResourceRequirements;
    }
    Platform::Sprite* _pAdIcon() const { return _adIcon.Get(); }
    const Platform::Array<Platform::Ref<Tile>>& _pTilePathUnlocks() const { return _linearTilePathUnlocks; }
    TileSpawner::SpawnType _pSpawnType() const { return _spawnedType; }
    TileSpawner::TileType _pTileType() const { return _tileType; }
    bool _pDidSpawnFromBlueprint() const { return _spawnedFromBluePrint; }
    bool _pIsBridge() const { return _isBridge; }
    bool _pSharesAuthoredRequirements() const { return sharesAuthored_; }

    // Lifecycle.
    void Initialise(bool load, bool setZXPositionValues);
    void Load();

    // Purchase enabling, shake and the level gate.
    void EnablePurchasing(bool updateCanvas);
    void DisablePurchasing(bool updateCanvas);
    void Shake(float duration, float strength);
    TileLevelLocked* GetLevelUpTile() const { return _levelUpTile.Get(); }
    void OverrideResourcesForFtue(const Platform::Array<ResourceRequirement>& requirements);
    // No navigation query reaches a tile's master in this game; false without a master.
    bool HasValidPathToMasterTile() const;
    bool HasValidPathToTarget(const Platform::Vector3& target, int layer) const;
    // `_neighbours` is never filled, so none.
    Tile* GetRandomUnlockedNeighbourTile(const std::vector<Tile*>* excluded) const;

    // Purchase, unlock and lock.
    void Purchase();
    void StopPurchasing();
    void TryUnlockOrRefreshUI(bool duringGameplay);
    void Unlock(bool duringGameplay);
    void Lock(bool dispayCanvas);
    void OnMasterTileUnlocked(bool duringGameplay);
    void SendCoin(const Platform::Vector3& fromPos);
    void SendResource(const Platform::Vector3& fromPos, GlobalDefines::EResourceType resourceType);
    void OnCoinArrived();
    void OnResourceArrived();
    void UpdateLockedVisual(bool checkLinked);
    void HideLockedVisual();
    bool GetLockedVisible() const;
    bool IsTileLockShowing() const;
    bool IsLevelUnlocked() const;

    // Blueprints (dormant).
    void SetSpawnedFromBluePrint(TileSpawner::SpawnType spawnType,
                                 const Platform::Array<ResourceRequirement>& tileResources, bool blueprint);
    void SetupInherrited(const Tile& srcTile, TileSpawner::SpawnType spawnType, TileSpawner::TileType tileType);
    void SpawnFX();
    // Editor tool: height 0, x and z on the 8-unit grid, a (7.6, 3, 7.6) box trigger.
    void SnapTileToGridAndSetColliderSize();

    // Culling member.
    Platform::Bounds _pBounds() const override;
    bool _pIsVisible() const override { return isVisible_; }
    void _pIsVisible(bool value) override { isVisible_ = value; }
    bool _pWasVisible() const override { return wasVisible_; }
    void _pWasVisible(bool value) override { wasVisible_ = value; }
    void RegisterCullingMember() override;
    void UnRegisterCullingMember() override;
    void OnVisible() override;
    void OnInvisible() override;

    // Rounds half to even, as the grid keys and the snap need.
    static std::int32_t RoundToGrid(float value);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;

private:
    Platform::Routine PurchaseRoutine(std::uint64_t run);
    Platform::Routine DestroyAfter(Platform::Ref<Platform::SceneObject> obj, float seconds);
    void PlayArrivalEffects(bool coin);
    void SetRenderersEnabled(bool enabled);
    // Takes `amount` off line i of what is owed (and of the authored array while shared).
    void PayLine(std::size_t i, std::int32_t amount);

    bool isVisible_ = false;
    bool wasVisible_ = false;
    bool sharesAuthored_ = true;
    bool initialising_ = false;
    std::uint64_t purchaseRun_ = 0;
    Platform::Callback<void(bool)> masterCallback_;
};
