/*
 * Runs a stop from the platform's side. ResetStation fills the platform with passengers, once at
 * the first frame and again 6 seconds after a MOVE_TRAIN announcement; the train's tail entering
 * the trigger then switches the game to STATION, to which Train answers by sending its riders out.
 * _trainArrivingAtStation keeps one arrival from counting twice until the next reset. In its first
 * two seconds the station also hides vegetation that it touches, and a station in state DESTROYED
 * brings that back before it removes itself.
 */
#include "game/train/Station.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "game/characters/CharacterBase.h"
#include "game/characters/Passenger.h"
#include "game/train/Carriage.h"
#include "game/train/Train.h"
#include "game/world/Tile.h"
#include "game/world/pickups/ResourcePickup.h"
#include "platform/Callback.h"
#include "platform/DelayedCalls.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/assets/Instantiate.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/Collider.h"
#include "ui/audio/AudioHelper.h"

PLATFORM_REGISTER(Station::StationResource, void,
    f.Field("_resourceType", &Self::_resourceType);
    f.Field("_minAmount", &Self::_minAmount);
    f.Field("_maxAmount", &Self::_maxAmount));
PLATFORM_REGISTER(Station::StationResourceParam, void,
    f.Field("_resource", &Self::_resource));

// Train::TrainWaitForPassengerToBoard holds the train until this is 0 or less, and sets it to 0
// when it gives up waiting.
int Station::passengersBoarding = 0;

namespace {
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] { Station::passengersBoarding = 0; });

std::string Prefixed(const std::string& text) { return std::string(Station::DEBUG_LOG_PREFIX) + " " + text; }

void DestroyObject(Platform::SceneObject* obj) {
    if (!obj) return;
    if (Platform::Runtime* rt = Platform::Runtime::Current()) rt->Destroy(obj);
}

// Subscribing and unsubscribing both build their callback here from the same object and method, so
// the one removed matches the one added.
Platform::Callback<void(GameManager::EGameState)> StateHandler(Station* s, void (Station::*m)(GameManager::EGameState)) {
    return Platform::Callback<void(GameManager::EGameState)>(s, m);
}
}  // namespace

Station::~Station() = default;

Passenger* Station::_pPassenger() const { return _passengers.empty() ? nullptr : _passengers.front().Get(); }

void Station::OnCreate() {
    Component::OnCreate();
    _navMeshSurface.Reset(GetComponentInChildren<Platform::NavigationSurface>(true));
    // The bodies are held still until SwitchState(DESTROYED) turns kinematic off and lets physics
    // move them.
    for (const auto& body : _rigidBodies)
        if (Platform::RigidBody* b = body.Get()) b->SetIsKinematic(true);
    ResetInstanceTime();
    GameManager::_OnGameStateChanged() += StateHandler(this, &Station::OnGameStateChanged);
}

void Station::OnDestroy() {
    GameManager::_OnGameStateChanged() -= StateHandler(this, &Station::OnGameStateChanged);
    Component::OnDestroy();
}

// Tiles are gathered once, inactive ones included; GetNearestTile and GetTileNeighbours find
// nothing before this has run.
void Station::OnFirstFrame() {
    ResetStation();
    _tiles.clear();
    for (Tile* t : GetSceneObject()->GetComponentsInChildren<Tile>(true)) _tiles.emplace_back(t);
}

void Station::ResetStation() {
    _trainArrivingAtStation = false;
    // Before the run's first completed stop a station raises its crowd once only.
    if (Train::_trainStationsCompleteSinceLaunch == 0 && _passengersCreated) return;
    _passengersCreated = true;
    Train* train = GameManager::_pTrain();
    Platform::SceneObject* prefab = _passengerObj.Get();
    if (!train || !prefab) return;
    const std::string stops = std::to_string(GameManager::_pSaveData()->_data->_stationStops);
    const auto& carriages = train->_pCarriages();
    for (std::size_t j = 0; j < carriages.size(); ++j) {
        Carriage* carriage = carriages[j].Get();
        if (!carriage) continue;
        const int seats = carriage->TotalSeats();
        for (int s = 0; s < seats; ++s) {
            Platform::SceneObject* copy = Platform::Instantiate(prefab, GetTransform());
            Passenger* passenger = copy ? copy->GetComponent<Passenger>() : nullptr;
            if (!passenger) {
                // A copy without a Passenger would stand on the platform with nobody tracking it,
                // so it is removed at once.
                DestroyObject(copy);
                continue;
            }
            passenger->SetAnimal(carriage->_pCarriageType() == Carriage::ECarriageType::LIVESTOCK);
            const float r1 = Platform::Random::Value();
            const float r2 = Platform::Random::Value();
            const float r3 = Platform::Random::Value();
            const float r4 = Platform::Random::Value();
            // Each carriage's crowd starts 45 further along. With the draws at 0.5, carriage 0
            // gives z 92 and x -1, and carriage 1 gives z 137. From carriage 3 on the base alone
            // is 212, so the cap puts them at 182.
            const float z = std::min(182.0f, 45.0f * static_cast<float>(j) + 77.0f + 15.0f * (r1 + r2));
            copy->GetTransform()->SetLocalPosition(Platform::Vector3(2.0f - 2.0f * (2.0f * r3 + r4), 1.71f, z));
            // The seat index restarts with each carriage, so several passengers of one stop can
            // share a name.
            copy->SetName("Passenger_" + stops + "_" + std::to_string(s));
            _passengers.emplace_back(passenger);
            // Started last, when the passenger is already placed, named, listed and marked as
            // animal or not.
            passenger->Initialise(BehaviourBase::EBehaviour::PASSENGER_MOVE_ON_STATION);
        }
    }
}

void Station::OnSpawn(float zPos, bool forceFtueArrows) {
    (void)forceFtueArrows;
    GetTransform()->SetPosition(Platform::Vector3(_xPos, 0, zPos));
}

// Takes the passenger off the list without destroying it; one that isn't listed is ignored.
void Station::PassengerLeaveStation(Passenger* passenger) {
    auto it = std::find_if(_passengers.begin(), _passengers.end(),
                           [passenger](const Platform::Ref<Passenger>& p) { return p.Get() == passenger; });
    if (it != _passengers.end()) _passengers.erase(it);
}

int Station::GetNavMeshLayerMask() const {
    const Platform::NavigationSurface* surface = _navMeshSurface.Get();
    // Area 3 gives the mask 8; without a surface the mask is 1, which is area 0.
    return surface ? 1 << surface->DefaultArea() : 1;
}

void Station::OnResourceCollected(ResourcePickup* pickup) {
    auto it = std::find_if(_pickups.begin(), _pickups.end(),
                           [pickup](const Platform::Ref<ResourcePickup>& p) { return p.Get() == pickup; });
    if (it != _pickups.end()) _pickups.erase(it);
}

void Station::ResetInstanceTime() {
    Platform::Log::Info(Prefixed("ResetInstanceTime"));
    // The stored value is a deadline, not the time of creation: OnTriggerContinue hides vegetation
    // until this moment has passed.
    _instantiationTime = Platform::Time::GameTime() + 2.0f;
}

void Station::OnTriggerBegin(Platform::Collider* other) {
    Platform::SceneObject* obj = other ? other->GetSceneObject() : nullptr;
    Platform::Log::Info(Prefixed("triggerEnter:" + (obj ? obj->Name() : std::string())));
    // The tail counts, not the engine, so the whole train has pulled in by then. Outside
    // MOVE_TRAIN, or with an arrival already noted, further contacts do nothing.
    if (_state == EState::DESTROYED || GameManager::_pGameState() != GameManager::EGameState::MOVE_TRAIN ||
        _trainArrivingAtStation || !obj || obj->Tag() != GlobalDefines::TAG_TRAIN_BACK)
        return;
    _trainArrivingAtStation = true;
    // Counted before the state switch, so whoever reacts to STATION reads the new number of stops.
    GameManager::_pSaveData()->_data->_stationStops += 1;
    AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_TRAIN_STEAM);
    GameManager::SwitchGameState(GameManager::EGameState::STATION);
}

// Invoke finds the method by the name registered in the header's reflection block; renaming
// ResetStation means changing both places.
void Station::OnGameStateChanged(GameManager::EGameState state) {
    // Never cancelled: each announcement brings its own reset, and they end with the station.
    if (state == GameManager::EGameState::MOVE_TRAIN) Platform::Invoke(*this, "ResetStation", 6.0f);
}

void Station::OnTriggerContinue(Platform::Collider* other) {
    Platform::SceneObject* obj = other ? other->GetSceneObject() : nullptr;
    if (!obj || Platform::Time::GameTime() >= _instantiationTime || obj->Tag() != GlobalDefines::TAG_VEGETATION) return;
    // Remembered so that OnPhysicsStep can show it again before the station goes.
    _hiddenVegetation.emplace_back(obj);
    obj->SetActive(false);
}

void Station::OnPhysicsStep() {
    if (Platform::SceneObject* roof = _hideableRoofObj.Get()) {
        if (Platform::Camera* cam = Platform::Camera::Main()) {
            float yaw = std::fmod(cam->GetTransform()->EulerAngles().y, 360.0f);
            // fmod keeps the sign, so a yaw of -30 becomes 330. The roof shows from 0 up to 266
            // degrees and is hidden for the rest of the circle.
            if (yaw < 0) yaw += 360.0f;
            roof->SetActive(yaw < 266.0f);
        }
    }
    if (_state != EState::DESTROYED) return;
    CharacterBase* player = GameManager::_pPlayer();
    // A destroyed station stays until it lies more than 60 behind the player: with the player at z
    // 500 it goes once its own z is below 440.
    if (!player || GetTransform()->Position().z >= player->_pPosition().z - REMOVE_DIST_Z) return;
    // This list is the station's record of what it hid, so the objects must be shown before the
    // station is destroyed.
    for (const auto& v : _hiddenVegetation)
        if (Platform::SceneObject* o = v.Get()) o->SetActive(true);
    _hiddenVegetation.clear();
    DestroyObject(GetSceneObject());
}

// --- dormant ---------------------------------------------------------------------------------

void Station::OnDestroyed() {
    // The check matters because entering DESTROYED spawns another station; a repeated call must
    // not spawn a second one.
    if (_state != EState::DESTROYED) SwitchState(EState::DESTROYED);
}

void Station::SwitchState(EState state) {
    _state = state;
    switch (state) {
        case EState::DESTROYED:
            for (const auto& pickup : _pickups)
                if (ResourcePickup* p = pickup.Get()) p->ReturnToPool();
            _pickups.clear();
            for (const auto& body : _rigidBodies)
                if (Platform::RigidBody* b = body.Get()) b->SetIsKinematic(false);
            DestroyObject(_chest ? _chest->GetSceneObject() : nullptr);
            _chest.Reset();
            GameManager::SpawnStation();
            return;
        default: break;
    }
    // Passengers react to one such state per station: _hasPassengers is cleared at the end, and
    // later switches just record the state.
    if (_passengers.empty() || !_hasPassengers) return;
    using B = BehaviourBase::EBehaviour;
    switch (state) {
        case EState::ROB:
            if (Passenger* p = _pPassenger()) p->TryStartBehaviour(B::HELPER_LEFT_FOR_DEAD);
            break;
        case EState::ABANDON: {
            bool first = true;
            for (const auto& ref : _passengers) {
                // The first passenger in the list gets a different behaviour from the rest; an
                // empty reference in front still uses up that place.
                if (Passenger* p = ref.Get())
                    p->TryStartBehaviour(first ? B::HELPER_LEFT_FOR_DEAD : B::HELPER_LEFT_FOR_DEAD_ON_SAFE_HAVEN);
                first = false;
            }
            Train::_pIsMovementBlocked = false;
            GameManager::SwitchGameState(GameManager::EGameState::MOVE_TRAIN);
            if (CharacterBase* player = GameManager::_pPlayer()) player->TryStartBehaviour(B::PLAYER_MOVE_ON_TRAIN);
            break;
        }
        case EState::SAVE_HELPER:
        case EState::BOTH:
            for (const auto& ref : _passengers)
                if (Passenger* p = ref.Get()) p->TryStartBehaviour(B::HELPER_SAVE);
            break;
        default: return;
    }
    _hasPassengers = false;
}

void Station::RemovePassengers() {
    for (const auto& ref : _passengers)
        if (Passenger* p = ref.Get()) DestroyObject(p->GetSceneObject());
    _passengers.clear();
    // The list is empty by now, so this records ROB and starts no behaviour.
    SwitchState(EState::ROB);
}

Tile* Station::GetNearestTile(const Platform::Vector3& from) const {
    Tile* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const auto& ref : _tiles) {
        Tile* t = ref.Get();
        if (!t) continue;
        const float d = Platform::Vector3::Distance(from, t->GetTransform()->Position());
        // The strict comparison lets the first of two equally near tiles win; the result is null
        // when there is no tile.
        if (d < best) best = d, nearest = t;
    }
    return nearest;
}

std::vector<Tile*> Station::GetTileNeighbours(const Tile* tile) const {
    std::vector<Tile*> out;
    if (!tile) return out;
    const Platform::Vector3 at = tile->GetTransform()->Position();
    // Tiles lie on a grid of 8. For a tile at (8, 0, 16) the search looks near (8, 0, 24), (16, 0,
    // 16), (8, 0, 8) and (0, 0, 16), in that order. A missing neighbour is left out, so an index
    // in the result doesn't stand for a direction.
    const Platform::Vector3 steps[] = {{0, 0, 8}, {8, 0, 0}, {0, 0, -8}, {-8, 0, 0}};
    for (const Platform::Vector3& step : steps) {
        for (const auto& ref : _tiles) {
            Tile* t = ref.Get();
            if (t && Platform::Vector3::Distance(t->GetTransform()->Position(), at + step) < 0.5f) {
                out.push_back(t);
                break;
            }
        }
    }
    return out;
}
