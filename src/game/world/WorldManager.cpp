/*
 * Keeps a short row of terrain sections and two rail pieces around a moving train. Init places the
 * first ones and starts StreamRoutine, which looks at the train at a fixed interval, replaces the
 * oldest section through the biome's pool and carries the oldest rail piece to the front. Once the
 * front reaches _zResetPos, ResetWorld shifts the rails, the counters and the registered members
 * back by that distance. The member list and the two events sit in one static State, so they can
 * be used before a manager exists, and OnDestroy empties them.
 */
#include "game/world/WorldManager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "game/characters/CharacterBase.h"
#include "game/ftue/FtueController.h"
#include "game/screens/ScreenOverlayFadeToBlack.h"
#include "game/train/Station.h"
#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "game/world/scenery/TerrainSection.h"
#include "platform/Callback.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/Transform.h"
#include "platform/assets/Instantiate.h"
#include "platform/graphics/Outline.h"
#include "platform/math/Quaternion.h"
#include "platform/navigation/Navigation.h"
#include "ui/rendering/CameraHelpers.h"

namespace {
// Holds plain pointers without owning them, so a member must unregister before it dies.
struct State {
    Platform::Event<> begin, end;
    std::vector<IWorldResetMember*> members;
};
State& S() {
    // Built on first use, so registering from another static initialiser works whatever the
    // initialisation order.
    static State s;
    return s;
}
// Assigns a fresh State in place, so references handed out earlier still point at the live object.
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] { S() = State(); });

std::string Prefixed(const std::string& text) { return std::string(WorldManager::DEBUG_LOG_PREFIX) + " " + text; }

// Ignores height and returns the square, so callers must compare it with a squared length.
float SqrDistanceXZ(const Platform::Vector3& a, const Platform::Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// The tolerance applies to the ratio, not to world units: 300 over 100 gives 3 and passes, 250
// over 100 gives 2.5 and fails.
bool IsWholeMultiple(float value, float of) {
    if (of <= 0) return false;
    const float r = value / of;
    return std::fabs(r - std::round(r)) < 1e-4f;
}

void MoveZ(Platform::SceneObject* obj, float z) {
    Platform::Transform* t = obj->GetTransform();
    Platform::Vector3 p = t->Position();
    p.z = z;
    t->SetPosition(p);
}

// remove_if keeps the order of what remains, which matters because the lists run oldest first and
// front() is taken as the oldest.
template <class T>
void DropDead(std::vector<Platform::Ref<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Platform::Ref<T>& r) { return !r; }), list.end());
}
}  // namespace

WorldManager::WorldManager() {
    // A scene singleton: it goes with the game scene and comes back with the next one.
    _dontDestroyOnLoad = false;
    _allowBeingDestroyed = true;
}

Platform::Event<>& WorldManager::_OnWorldResetBegin() { return S().begin; }
Platform::Event<>& WorldManager::_OnWorldResetEnd() { return S().end; }

void WorldManager::RegisterWorldResetMember(IWorldResetMember* member) {
    auto& m = S().members;
    // A member listed twice would be shifted twice in one reset.
    if (member && std::find(m.begin(), m.end(), member) == m.end()) m.push_back(member);
}

void WorldManager::UnRegisterWorldResetMember(IWorldResetMember* member) {
    auto& m = S().members;
    m.erase(std::remove(m.begin(), m.end(), member), m.end());
}

const std::vector<IWorldResetMember*>& WorldManager::_pWorldResetMembers() { return S().members; }

// --- start and end -------------------------------------------------------------------------

void WorldManager::OnCreate() {
    VeltoMonoSingleton<WorldManager>::OnCreate();
    for (const std::string& problem : CheckSceneData()) Platform::Log::Error(Prefixed(problem), this);
    // Starts at once only when the game is already initialised away from the home area; otherwise
    // Init waits for the initialised event.
    if (GameManager::_pIsInitialised() && !GameManager::IsAtHomeSafeArea()) {
        Init();
    } else {
        Subscribe();
    }
}

void WorldManager::OnDestroy() {
    Unsubscribe();
    // The static state outlives this object, so without clearing it the next scene's manager would
    // call members left over from this one.
    S().members.clear();
    S().begin.Clear();
    S().end.Clear();
    VeltoMonoSingleton<WorldManager>::OnDestroy();
}

void WorldManager::Subscribe() {
    // The flag keeps the callback from being added twice, which would leave one behind after a
    // single removal.
    if (_subscribed) return;
    GameManager::_OnInitialised() += Platform::Callback<void()>(this, &WorldManager::Init);
    _subscribed = true;
}

void WorldManager::Unsubscribe() {
    if (!_subscribed) return;
    GameManager::_OnInitialised() -= Platform::Callback<void()>(this, &WorldManager::Init);
    _subscribed = false;
}

// Collects every problem instead of stopping at the first, so one run shows all that needs
// setting. A missing GameManager counts as zero biomes and is reported by the first rule.
std::vector<std::string> WorldManager::CheckSceneData() const {
    std::vector<std::string> out;
    auto bad = [&out](const std::string& text) { out.push_back("Invalid scene data: " + text); };

    const GameManager* gm = nullptr;
    if (Platform::Runtime* rt = Platform::Runtime::Current()) gm = rt->FindFirstObjectOfType<GameManager>(true);
    const std::size_t biomes = gm ? gm->_biomeParams.size() : 0;
    if (biomes < 2)
        bad(fmt::format("_biomeParams has {} entries, needs at least 2 (fewer fall back to the home area, which "
                        "does not stream)",
                        biomes));
    for (std::size_t i = 0; i < biomes; ++i) {
        const GameManager::BiomeParams& b = gm->_biomeParams[i];
        const std::string name = fmt::format("_biomeParams[{}]", i);
        if (!b._startTerrain) bad(name + "._startTerrain is not set");
        const PrefabPool* pool = b._prefabPool.Get();
        if (!pool) {
            bad(name + "._prefabPool is not set");
            // The checks below read the pool, so a biome without one ends here.
            continue;
        }
        if (pool->_prefabs.empty()) bad(name + "._prefabPool has no templates");
        for (std::size_t k = 0; k < pool->_prefabs.size(); ++k) {
            const Platform::SceneObject* prefab = pool->_prefabs[k]._prefab.Get();
            if (!prefab)
                bad(fmt::format("{}._prefabPool template {} is not set", name, k));
            else if (!prefab->GetComponent<TerrainSection>())
                bad(fmt::format("{}._prefabPool template {} ({}) has no TerrainSection", name, k, prefab->Name()));
        }
    }
    // The rules that relate the sizes to each other run only when all three are positive;
    // otherwise a zero size would be reported a second time as a bad multiple.
    const bool sizesOk = _zResetPos > 0 && _terrainSize > 0 && _trackSize > 0;
    if (_zResetPos <= 0) bad(fmt::format("_zResetPos {} is not above 0", _zResetPos));
    if (_terrainSize <= 0) bad(fmt::format("_terrainSize {} is not above 0", _terrainSize));
    if (_trackSize <= 0) bad(fmt::format("_trackSize {} is not above 0", _trackSize));
    if (!_trainTrackObj) bad("_trainTrackObj is not set");
    if (sizesOk) {
        // Sections stand at multiples of _terrainSize, and a shift by a whole multiple keeps them
        // on that grid: with size 100 and reset 900, a front at 900 lands on 0.
        if (!IsWholeMultiple(_zResetPos, _terrainSize))
            bad(fmt::format("_zResetPos {} is not a whole multiple of _terrainSize {}", _zResetPos, _terrainSize));
        // The tolerance is a thousandth of _zResetPos: for 900 and a track size of 200 the product
        // is 900, and up to 0.9 off would pass.
        if (std::fabs(_zResetPos - TRACK_SHIFT_FACTOR * _trackSize) > 1e-3f * _zResetPos)
            bad(fmt::format("_zResetPos {} is not 4.5 × _trackSize {}", _zResetPos, _trackSize));
    }
    return out;
}

// --- streaming -----------------------------------------------------------------------------

void WorldManager::Init() {
    // Comes before the guard so that the event subscription ends with the first start, whichever
    // way it came.
    Unsubscribe();
    if (_initialised) return;  // a second start would stream a second world
    _initialised = true;
    Platform::Log::Info(Prefixed("Init"), this);
    const GameManager::BiomeParams* biome = GameManager::_pCurrentBiomeParams();
    if (biome && biome->_startTerrain) {
        // Lies one section behind the first streamed one and stays outside the list;
        // RemoveOldestTerrain destroys it at the first recycling.
        _startTerrain.Reset(Platform::Instantiate(biome->_startTerrain.Get(), Platform::Vector3(0, GROUND_LEVEL, -_terrainSize),
                                                  Platform::Quaternion::Identity()));
    }
    // With size 100 the sections stand at 0, 100, 200, 300 and 400, which leaves _currentZPos at
    // 400, the newest position.
    for (int i = 0; i < START_SECTION_COUNT; ++i) SpawnTerrain(_terrainSize * static_cast<float>(i));
    // With track size 200 the pieces stand at -100 and 100. No more are made while streaming, as
    // MoveOldestTrack reuses these two.
    for (int i = 0; i < 2; ++i) SpawnTrack(_trackSize * static_cast<float>(i) - _trackSize / 2);
    Platform::StartRoutine(*this, StreamRoutine());
}

void WorldManager::SpawnTerrain(float zPos) {
    // Set before the allocation, so a failed one still advances the front and the next section
    // goes one step further on.
    _currentZPos = zPos;
    const GameManager::BiomeParams* biome = GameManager::_pCurrentBiomeParams();
    // The accessor hands out a const pointer while AllocateFromPool is not const, hence the cast.
    Platform::SceneObject* section = biome ? const_cast<GameManager::BiomeParams*>(biome)->AllocateFromPool() : nullptr;
    if (section) {
        section->GetTransform()->SetPosition(Platform::Vector3(0, GROUND_LEVEL, zPos));
        _activeTerrainSections.emplace_back(section);
    } else {
        // The pool is empty or cannot grow: the row has a gap there, the streaming goes on.
        Platform::Log::Warning(Prefixed(fmt::format("SpawnTerrain: no section to place at {}", zPos)), this);
    }
    if (Platform::Runtime* rt = Platform::Runtime::Current())
        for (Station* station : rt->FindObjectsOfType<Station>()) station->ResetInstanceTime();
}

void WorldManager::SpawnTrack(float zPos) {
    _currentTrackZPos = zPos;
    if (!_trainTrackObj) return;
    _activeTrackSections.emplace_back(Platform::Instantiate(
        _trainTrackObj.Get(), Platform::Vector3(0, TRACK_LEVEL, zPos), Platform::Quaternion::Identity()));
}

void WorldManager::RemoveOldestTerrain() {
    DropDead(_activeTerrainSections);
    if (!_activeTerrainSections.empty()) {
        Platform::SceneObject* oldest = _activeTerrainSections.front().Get();
        // Taken off the list before the pool gets it back, so the list no longer refers to a
        // section the pool may hand out again.
        _activeTerrainSections.erase(_activeTerrainSections.begin());
        if (const GameManager::BiomeParams* biome = GameManager::_pCurrentBiomeParams())
            const_cast<GameManager::BiomeParams*>(biome)->ReturnToPool(oldest);
    }
    if (Platform::SceneObject* start = _startTerrain.Get()) {
        Platform::Runtime::Get().Destroy(start);
        _startTerrain.Reset();
    }
}

// Reuses the rearmost piece as the new front. With pieces at -100 and 100 and size 200, the first
// goes to 300 and the list then reads 100, 300.
void WorldManager::MoveOldestTrack() {
    DropDead(_activeTrackSections);
    _currentTrackZPos += _trackSize;
    if (_activeTrackSections.empty()) return;
    MoveZ(_activeTrackSections.front().Get(), _currentTrackZPos);
    // The moved piece is now the newest, so it goes to the back to keep the oldest at the front.
    std::rotate(_activeTrackSections.begin(), _activeTrackSections.begin() + 1, _activeTrackSections.end());
}

Platform::Routine WorldManager::StreamRoutine() {
    // The fade to black lifts only after two frames have ended since Init placed the world.
    co_await Platform::WaitForEndOfFrame();
    co_await Platform::WaitForEndOfFrame();
    if (ScreenOverlayFadeToBlack* fade = ScreenOverlayFadeToBlack::_pInstance(); fade && fade->_pIsShowing())
        fade->FadeIn();
    for (;;) {
        // Fetched again on each pass, because the train may be missing or replaced after a wait.
        // Without one the loop tries again next frame instead of after the full interval.
        Train* train = GameManager::_pTrain();
        if (!train) {
            co_await Platform::NextFrame();
            continue;
        }
        const Platform::Vector3 p = train->GetTransform()->Position();
        // Must come before the front() calls below, which would otherwise dereference an empty
        // reference.
        DropDead(_activeTerrainSections);
        DropDead(_activeTrackSections);
        // Both positions first, so one pass moves at most one section and one rail piece.
        const bool recycle = !_activeTerrainSections.empty() &&
                             SqrDistanceXZ(_activeTerrainSections.front()->GetTransform()->Position(), p) >=
                                 RECYCLE_DISTANCE_SQ_FACTOR * _terrainSize * _terrainSize;
        const bool moveTrack = !_activeTrackSections.empty() &&
                               SqrDistanceXZ(_activeTrackSections.front()->GetTransform()->Position(), p) >=
                                   _trackSize * _trackSize;
        if (recycle) {
            RemoveOldestTerrain();
            SpawnTerrain(_currentZPos + _terrainSize);
        }
        if (moveTrack) MoveOldestTrack();
        // Stations do not move with the world: a shift during a stop would take the train away
        // from the station its passengers walk to, so it waits for the departure.
        _resetWaiting = _currentZPos >= _zResetPos && _zResetPos > 0 &&
                        GameManager::_pGameState() == GameManager::EGameState::STATION;
        // The test for a positive _zResetPos matters: with 0 the front would count as past it on
        // each pass and the shift would repeat endlessly.
        if (_currentZPos >= _zResetPos && _zResetPos > 0 && !_resetWaiting) ResetWorld();
        co_await Platform::WaitForSeconds(STREAM_INTERVAL);
    }
}

// --- the shift -----------------------------------------------------------------------------

void WorldManager::ResetWorld() {
    Platform::Log::Info(Prefixed("ResetWorld"), this);
    Platform::StartRoutine(*this, ResetRoutine());
}

// Everything moves before the only wait, so no frame falls between the members' shift, the rails'
// shift and the camera warp. Listeners of begin run while the old coordinates still hold, and
// those of end run once the frame is over.
Platform::Routine WorldManager::ResetRoutine() {
    S().begin.Raise();
    CharacterBase* player = GameManager::_pPlayer();
    const Platform::Vector3 p0 = player ? player->_pPosition() : Platform::Vector3::Zero();
    const std::size_t count = S().members.size();
    // Goes by index because a member may register or unregister others during its call, which
    // would invalidate iterators. Members added meanwhile wait for the next reset, and the size
    // test guards against a list that has shrunk.
    for (std::size_t i = 0; i < count && i < S().members.size(); ++i) S().members[i]->ResetWorldPosition(_zResetPos);
    // Shifted by the members' distance, so the next section joins the newest and the rails stay
    // under the train for any editor values.
    _currentZPos -= _zResetPos;
    DropDead(_activeTrackSections);
    for (const auto& track : _activeTrackSections) {
        Platform::SceneObject* t = track.Get();
        MoveZ(t, t->GetTransform()->Position().z - _zResetPos);
    }
    // The newest rail piece gives the new front; with no piece left the counter is shifted by the
    // same distance instead.
    _currentTrackZPos = _activeTrackSections.empty() ? _currentTrackZPos - _zResetPos
                                                     : _activeTrackSections.back()->GetTransform()->Position().z;
    // Warps the cameras by the distance the player really moved, so they keep their offset to the
    // player even if that differs from _zResetPos.
    if (CharacterBase* moved = GameManager::_pPlayer()) GameManager::WarpCameras(moved->_pPosition() - p0);
    co_await Platform::WaitForEndOfFrame();
    S().end.Raise();
}

// --- uncalled ------------------------------------------------------------------------------

void WorldManager::DisableResources(const std::vector<Platform::SceneObject*>& resources) {
    for (Platform::SceneObject* r : resources)
        if (r) r->SetActive(false);
}

void WorldManager::AddOutlineIfNeeded(const std::vector<Platform::SceneObject*>& resourceObjs) {
    const bool arrows = FtueController::GetFtueStage() <= 1 && _activeTerrainSections.size() <= 1;
    for (Platform::SceneObject* o : resourceObjs) {
        if (!o) continue;
        Platform::Outline* outline = o->GetComponent<Platform::Outline>();
        // The width is set only on an outline added here; an existing one keeps its own but is
        // disabled as well.
        if (!outline) {
            outline = o->AddComponent<Platform::Outline>();
            outline->SetOutlineWidth(OUTLINE_WIDTH);
        }
        outline->SetEnabled(false);
        if (!arrows) continue;
        // Measured from the parent: x 0.2 with z 0.5 qualifies, while z 0 or z 0.75 does not.
        const Platform::Vector3 p = o->GetTransform()->LocalPosition();
        // The arrow faces the camera: one below the object means it has its arrow already.
        if (std::abs(p.x) <= 0.25f && p.z > 0 && p.z < 0.75f && !o->GetComponentInChildren<FaceCamera>(true) &&
            _pickupArrowObj)
            Platform::Instantiate(_pickupArrowObj.Get(), o->GetTransform());
    }
}

bool WorldManager::IsDestinationReachedable(const Platform::Vector3& from, const Platform::Vector3& to,
                                            int navLayer) const {
    Platform::NavigationPath path;
    // A path that leads only part of the way counts as unreachable, so both the call and the
    // status must agree.
    return Platform::Navigation::FindPath(from, to, navLayer, path) &&
           path.Status() == Platform::NavigationPathStatus::Complete;
}
