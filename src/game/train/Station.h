/*
 * Holds a station's editor settings, its crowd and the state of its current stop. The private
 * lists are references to objects that live in the scene, so an entry can turn null and the code
 * tests it before use. ResetStation starts a round by clearing the arrival flag and adding
 * passengers, and PassengerLeaveStation takes them off one by one. Two flags speak of passengers:
 * _passengersCreated limits early crowds, _hasPassengers limits reactions to SwitchState.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "game/world/GameManager.h"
#include "game/world/GlobalDefines.h"
#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/math/Vector3.h"
#include "platform/navigation/NavigationSurface.h"
#include "platform/physics/RigidBody.h"
#include "platform/reflection/Array.h"
#include "platform/reflection/Registry.h"

class Passenger;
class ResourcePickup;
class Tile;

// A platform beside the track: its trigger stops the train when the tail enters it, and it
// fills its platform with one waiting passenger per usable seat of the train.
class Station : public Platform::Component {
    // The strings are the names by which fields and ResetStation are looked up; the delayed reset
    // depends on the last one.
    PLATFORM_REFLECT(Station, Platform::Component,
        f.Field("_xPos", &Self::_xPos);
        f.Field("_passengerObj", &Self::_passengerObj);
        f.Field("_hideableRoofObj", &Self::_hideableRoofObj);
        f.Field("_rigidBodies", &Self::_rigidBodies);
        f.Field("_helperChance", &Self::_helperChance);
        f.Field("_resourceSpawnRadius", &Self::_resourceSpawnRadius);
        f.Field("_resources", &Self::_resources);
        f.Field("_shakeObjs", &Self::_shakeObjs);
        f.Field("_dustPfx", &Self::_dustPfx);
        f.Method("ResetStation", &Self::ResetStation));

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[Station] ";
    // How far behind the player, along z, a destroyed station must lie before it is removed.
    static constexpr float REMOVE_DIST_Z = 60.0f;

    // DESTROYED also stops arrivals and starts the removal check; the other values matter while
    // SwitchState hands out behaviours.
    enum class EState : std::int32_t { NONE = 0, SAVE_HELPER = 1, ROB = 2, BOTH = 3, DESTROYED = 4, ABANDON = 5 };

    // Read by nothing.
    struct StationResource {
        GlobalDefines::EResourceType _resourceType = GlobalDefines::EResourceType::WOOD;
        int _minAmount = 0;
        int _maxAmount = 0;
    };
    struct StationResourceParam {
        Platform::Array<StationResource> _resource;
    };

    // Editor fields.
    float _xPos = 0;
    Platform::Ref<Platform::SceneObject> _passengerObj;
    Platform::Ref<Platform::SceneObject> _hideableRoofObj;
    Platform::Array<Platform::Ref<Platform::RigidBody>> _rigidBodies;
    float _helperChance = 0;
    float _resourceSpawnRadius = 0;
    StationResourceParam _resources;
    Platform::Array<Platform::Ref<Platform::Transform>> _shakeObjs;
    Platform::Array<Platform::Ref<Platform::ParticleSystem>> _dustPfx;

    // Passengers on their way from the platform into the train, over all stations.
    static int passengersBoarding;

    // Defined in the .cpp, where Passenger, ResourcePickup and Tile are complete types.
    ~Station() override;

    const std::vector<Platform::Ref<Passenger>>& _pPassengers() const { return _passengers; }
    // The passenger at the front of the list, or null when the list is empty.
    Passenger* _pPassenger() const;
    bool _pTrainArriving() const { return _trainArrivingAtStation; }
    // Starts true before a crowd exists and doesn't follow the list; use _pPassengers to learn
    // whether someone is there.
    bool _pHasPassenger() const { return _hasPassengers; }
    EState _pState() const { return _state; }
    const std::vector<Platform::Ref<Tile>>& _pTiles() const { return _tiles; }
    const std::vector<Platform::Ref<ResourcePickup>>& _pPickups() const { return _pickups; }
    // Also true for a station that has held no pickups at all.
    bool _pIsAllResourcesCollected() const { return _pickups.empty(); }
    bool _pPassengersCreated() const { return _passengersCreated; }
    float _pInstantiationTime() const { return _instantiationTime; }
    const std::vector<Platform::Ref<Platform::SceneObject>>& _pHiddenVegetation() const { return _hiddenVegetation; }

    void ResetStation();
    void OnSpawn(float zPos, bool forceFtueArrows);
    void PassengerLeaveStation(Passenger* passenger);
    int GetNavMeshLayerMask() const;
    void OnResourceCollected(ResourcePickup* pickup);
    void ResetInstanceTime();

    // Dormant.
    void SwitchState(EState state);
    void OnDestroyed();
    void RemovePassengers();
    Tile* GetNearestTile(const Platform::Vector3& from) const;
    std::vector<Tile*> GetTileNeighbours(const Tile* tile) const;
    void OnPlayerEnter() {}

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnTriggerBegin(Platform::Collider* other) override;
    void OnTriggerContinue(Platform::Collider* other) override;

private:
    void OnGameStateChanged(GameManager::EGameState state);

    Platform::Ref<Platform::NavigationSurface> _navMeshSurface;
    std::vector<Platform::Ref<Passenger>> _passengers;
    // Set when the tail enters the trigger, cleared by ResetStation.
    bool _trainArrivingAtStation = false;
    // Stays true once set. Together with the train's count of completed stops it keeps a station
    // from raising a second crowd before the first stop is done.
    bool _passengersCreated = false;
    // Game time at which the station stops hiding vegetation: two seconds after the last
    // ResetInstanceTime.
    float _instantiationTime = 0;
    std::vector<Platform::Ref<Platform::SceneObject>> _hiddenVegetation;
    std::vector<Platform::Ref<ResourcePickup>> _pickups;
    // Cleared when a state has been passed on to the passengers, so it happens once.
    bool _hasPassengers = true;
    EState _state = EState::NONE;
    Platform::Ref<Platform::Component> _chest;
    std::vector<Platform::Ref<Tile>> _tiles;
};
