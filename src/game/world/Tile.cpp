/*
 * Runs a tile that is bought, unlocked and saved by its grid position. Initialise fixes the
 * position, loads the state under the key built from it, falling back to the master tile, and then
 * locks or unlocks the tile. Purchase starts a routine that takes coins or resources, lowers the
 * owed lines at once and sends an icon flying. When an icon lands, the panel is refreshed and the
 * tile opens if nothing is owed. Unlock also opens child tiles and raises events, one of which
 * tiles with a master follow. UpdateLockedVisual decides from the neighbours whether the locked
 * panel shows.
 */
#include "game/world/Tile.h"

#include <algorithm>
#include <cmath>
#include <charconv>

#include "game/ftue/FtueController.h"
#include "game/train/Train.h"
#include "game/world/CurrencyManager.h"
#include "game/world/GameManager.h"
#include "game/world/HudLink.h"
#include "game/world/ObjectPool.h"
#include "game/world/ResourceManager.h"
#include "game/world/TileLocked.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/assets/Instantiate.h"
#include "platform/audio/AudioSource.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Renderer.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"
#include "ui/audio/AudioHelper.h"
#include "ui/audio/HapticManager.h"

PLATFORM_REGISTER(Tile::ResourceRequirement, void,
    f.Field("_resourceType", &Self::_resourceType);
    f.Field("_amount", &Self::_amount));

PLATFORM_REGISTER(Tile::BlueprintAttributes, void,
    f.Field("_workbenchName", &Self::_workbenchName);
    f.Field("_workbenchCost", &Self::_workbenchCost);
    f.Field("_workbenchIcon", &Self::_workbenchIcon));

PLATFORM_REGISTER(Tile, Platform::Component,
    f.Field("_id", &Self::_id);
    f.Field("_linearTilePathUnlocks", &Self::_linearTilePathUnlocks);
    f.Field("_resourceRequirements", &Self::_resourceRequirements);
    f.Field("_tiltMaxAngle", &Self::_tiltMaxAngle);
    f.Field("_snapToGrid", &Self::_snapToGrid);
    f.Field("_animateUnlock", &Self::_animateUnlock);
    f.Field("_isBridge", &Self::_isBridge);
    f.Field("_masterTile", &Self::_masterTile);
    f.Field("_unlocked", &Self::_unlocked);
    f.Field("_levelUpTile", &Self::_levelUpTile);
    f.Field("_unlockedPfx", &Self::_unlockedPfx);
    f.Field("_spawnedPfx", &Self::_spawnedPfx);
    f.Field("_lockedCanvas", &Self::_lockedCanvas);
    f.Field("_removeTilt", &Self::_removeTilt);
    f.Field("_isAd", &Self::_isAd);
    f.Field("_adIcon", &Self::_adIcon);
    f.Field("_tileSpawner", &Self::_tileSpawner);
    f.Field("_spawnedType", &Self::_spawnedType);
    f.Field("_bluePrintSpawnType", &Self::_bluePrintSpawnType);
    f.Field("_tileType", &Self::_tileType);
    f.Field("_workbenchAttributes", &Self::_workbenchAttributes));

// Shared by all tiles, so that a group of tiles opening together does not stack its unlock sounds.
float Tile::_lastUnlockSfxTime = 0;

namespace {

// Class-wide state outlives the single tile and has to be cleared by hand. A sound time kept from
// an earlier run could lie ahead of a restarted clock and mute unlock sounds until the clock
// passed it.
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] {
    Tile::_lastUnlockSfxTime = 0;
    Tile::_OnAnyTileUnlocked().Clear();
    Tile::_OnAnyTileUnlocked_SurvivesLevelLoad().Clear();
});

// The speed grows on every owed visit; past this its whole part would not fit the chunk.
constexpr float kMaxPurchaseSpeed = 2147483520.0f;  // the largest float below 2^31
constexpr float kPurchaseSpeedGrowth = 1.075f;

std::string Prefixed(const std::string& text) { return std::string(Tile::DEBUG_LOG_PREFIX) + " " + text; }

// Shortest round-trip form: 8 reads "8", -16.5 reads "-16.5".
std::string FloatText(float value) {
    // The shortest form of a float fits easily in 32 characters, so the result needs no error
    // check. to_chars writes no terminator, hence the string is built up to the returned end.
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

// Camera shake belongs to the game's cameras; until they land an arrival does not shake it.
void ShakeCameraWhenAvailable(float intensity, float duration, float frequency) {
    (void)intensity, (void)duration, (void)frequency;
}
void PlayImpactEffect(const Platform::Vector3& position, float returnAfter) {
    // The pool may have nothing to give; then no effect plays and there is nothing to hand back.
    if (ObjectPool::Object* fx = ObjectPool::AllocateImpactPfxFromPool(position))
        ObjectPool::ReturnImpactPfxToPool(fx, returnAfter);
}

}  // namespace

// The event is built on the first call, so code that runs during static initialisation can
// subscribe before this file's own globals are set up.
Platform::Event<Tile*>& Tile::_OnAnyTileUnlocked() {
    static Platform::Event<Tile*> event;
    return event;
}

Platform::Event<Tile*, bool>& Tile::_OnAnyTileUnlocked_SurvivesLevelLoad() {
    static Platform::Event<Tile*, bool> event;
    return event;
}

// With the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
// The value must fit in 32 bits, as the cast of a larger float is undefined.
std::int32_t Tile::RoundToGrid(float value) { return static_cast<std::int32_t>(std::nearbyint(value)); }

bool Tile::_pIsUnlocked() const {
    const Platform::SceneObject* obj = GetSceneObject();
    // Stricter than the _isUnlocked flag: an unlocked tile whose object is inactive in the
    // hierarchy reads as locked here. Code that needs the stored state has to use the flag.
    return _isUnlocked && obj && obj->ActiveInHierarchy();
}

std::string Tile::_pSaveKey() const {
    // A tile at x 8, z -16 under a parent tagged Level gets "T-8_-16_Level"; a tile with no parent
    // ends in the underscore. Saved records are found by this exact text, so a new format,
    // position or parent tag loses them.
    std::string key = "T-" + std::to_string(_xPos) + "_" + std::to_string(_zPos) + "_";
    if (const Platform::Transform* parent = GetTransform()->Parent()) key += parent->GetSceneObject()->Tag();
    return key;
}

// --- lifecycle -------------------------------------------------------------------------------

void Tile::OnCreate() {
    Component::OnCreate();
    if (Tile* master = _masterTile.Get())
        masterCallback_ = master->_OnUnlock.Add(Platform::Callback<void(bool)>(this, &Tile::OnMasterTileUnlocked));
    // The list is gathered once here, so a renderer that joins the tile afterwards is not switched
    // by the culling callbacks below through this step.
    for (Platform::Renderer* r : GetSceneObject()->GetComponentsInChildren<Platform::Renderer>(true))
        _renderers.emplace_back(r);
    _raft.Reset(GetComponentInParent<Train>(true));
    _collider.Reset(GetComponent<Platform::BoxCollider>());
    if (!_tileLocked) _tileLocked.Reset(GetSceneObject()->GetComponentInChildren<TileLocked>(true));
    _transform.Reset(GetTransform());
    // Payments work on the run-time list. While sharesAuthored_ is set, PayLine lowers the
    // authored list along with it, so the two stay equal.
    _runtimeResourceRequirements = _resourceRequirements;
    sharesAuthored_ = true;
    _originalRotation = GetTransform()->Rotation();
    _purchaseStep = 0.05f;
    RegisterCullingMember();
}

void Tile::OnDestroy() {
    // The master may outlive this tile, and its next unlock would otherwise call into a destroyed
    // object.
    if (Tile* master = _masterTile.Get()) master->_OnUnlock.Remove(masterCallback_);
    _OnAnyTileUnlocked().Clear();
    Component::OnDestroy();
}

void Tile::Initialise(bool load, bool setZXPositionValues) {
    if (_isInitialised || initialising_) return;
    // Marks the stretch in which this tile is only half set up. Load reads the mark on the master
    // to notice a chain that leads back to a tile still being initialised.
    initialising_ = true;
    Platform::Log::Info("Tile::Initialise");
    if (setZXPositionValues) {
        // In the train's frame, so a carriage added after the train moved keys like at a fresh start.
        const Platform::Vector3 world = GetTransform()->Position();
        const Train* raft = _raft.Get();
        const Platform::Vector3 p = raft ? raft->GetTransform()->InverseTransformPoint(world) : world;
        // Positions are rarely exact after a transform: 7.9998 becomes 8, so the save key comes
        // out the same on each start.
        _xPos = RoundToGrid(p.x);
        _zPos = RoundToGrid(p.z);
    }
    // Needs the grid position from above for its key, and has to run before the spawner step,
    // which uses the spawn type, tile type and unlock flag that it restores.
    if (load) Load();
    if (_spawnedType != TileSpawner::SpawnType::None)
        if (TileSpawner* spawner = _tileSpawner.Get()) spawner->SpawnTile(_spawnedType, _tileType, this, _isUnlocked);
    if (_isUnlocked)
        Unlock(false);
    else
        Lock(true);
    if (TileLevelLocked* gate = _levelUpTile.Get()) gate->Load();
    StopPurchasing();
    // Catches a tile saved between payment and landing: its lines already read 0 while its flag
    // still says locked. No icon will arrive for it any more, so it opens here.
    TryUnlockOrRefreshUI(false);
    _bounds = Platform::Bounds();
    _bounds.extents = Platform::Vector3(8, 8, 8);
    // Unlock plays its effects only once this is set, which keeps an unlock that comes in during
    // the set-up quiet.
    _hasDoneFirstUpdate = true;
    _isInitialised = true;
    initialising_ = false;
    _OnInitialised.Raise();
}

void Tile::Load() {
    const std::string key = _pSaveKey();
    bool unlocked = false;
    std::optional<Platform::Array<ResourceRequirement>> resources;
    TileSpawner::SpawnType spawnType = TileSpawner::SpawnType::None;
    TileSpawner::TileType tileType = TileSpawner::TileType::Blank;
    bool fromBlueprint = false;
    SaveData* save = GameManager::_pSaveData();
    if (save && save->TryGetLevelTileData(key, unlocked, resources, spawnType, tileType, fromBlueprint)) {
        _isUnlocked = unlocked;
        // A copy of the record's list, so two tiles that share a key never pay into one array.
        _runtimeResourceRequirements = resources ? *resources : Platform::Array<ResourceRequirement>();
        // The list now comes from the save, so payments must leave the authored amounts untouched.
        sharesAuthored_ = false;
        _spawnedType = spawnType;
        _tileType = tileType;
        _spawnedFromBluePrint = fromBlueprint;
        Platform::Log::Info(Prefixed("Level Tile data loaded: " + key));
        return;
    }
    _isUnlocked = false;
    if (Tile* master = _masterTile.Get()) {
        if (master->initialising_) {
            // Bad data: a master chain that comes back here would recurse without end.
            Platform::Log::Error(Prefixed("Initialise: master tile cycle at " + master->_pSaveKey()), this);
        } else {
            // The master's state is needed now, whichever tile was reached first, so an unprepared
            // master is initialised on the spot. This can climb through several masters.
            if (!master->_isInitialised) master->Initialise(true, true);
            _isUnlocked = master->_pIsUnlocked();
        }
    }
    const bool ftueComplete = save && save->_data && save->_data->_isFtueComplete;
    _runtimeResourceRequirements = _resourceRequirements;
    // Until the FTUE is complete, payments lower the authored list too; afterwards only the
    // run-time list. A missing save counts as not complete.
    sharesAuthored_ = !ftueComplete;
}

void Tile::PayLine(std::size_t i, std::int32_t amount) {
    // The index may come from a list that has since been replaced, so both lists are checked
    // separately. Paying 3 on a line of 10 leaves 7, in the authored list as well when it is
    // shared.
    if (i >= _runtimeResourceRequirements.size()) return;
    _runtimeResourceRequirements[i]._amount -= amount;
    if (sharesAuthored_ && i < _resourceRequirements.size()) _resourceRequirements[i]._amount -= amount;
}

void Tile::OverrideResourcesForFtue(const Platform::Array<ResourceRequirement>& requirements) {
    // Only the run-time list is replaced, and the link to the authored one is cut, so paying the
    // override does not lower the authored amounts. A running purchase copes because it reads the
    // list anew for each line.
    _runtimeResourceRequirements = requirements;
    sharesAuthored_ = false;
}

// --- purchase enabling, shake ----------------------------------------------------------------

void Tile::EnablePurchasing(bool updateCanvas) {
    // A closed level gate stops the whole call: the disabled flag stays as it was and the canvas
    // is not shown.
    if (TileLevelLocked* gate = _levelUpTile.Get(); gate && !gate->GetIsUnlocked()) return;
    _isPurchasingDisabled = false;
    Platform::SceneObject* canvas = _lockedCanvas.Get();
    if (updateCanvas && canvas) canvas->SetActive(true);
    if (canvas) {
        const Platform::Vector3 p = GetTransform()->Position();
        Platform::Log::Info("EnablePurchasing:" + _id + " : " + GetSceneObject()->Name() + " x:" + FloatText(p.x) +
                            " z:" + FloatText(p.z) + " locked active:" + (canvas->ActiveSelf() ? "true" : "false"));
    }
}

void Tile::DisablePurchasing(bool updateCanvas) {
    _isPurchasingDisabled = true;
    Platform::SceneObject* canvas = _lockedCanvas.Get();
    if (updateCanvas && canvas) canvas->SetActive(false);
    if (canvas) {
        const Platform::Vector3 p = GetTransform()->Position();
        Platform::Log::Info("UpdateAllTileLockedVisuals DisablePurchasing:" + _id + " : " + GetSceneObject()->Name() +
                            " x:" + FloatText(p.x) + " z:" + FloatText(p.z) +
                            " locked active:" + (canvas->ActiveSelf() ? "true" : "false"));
    }
}

void Tile::Shake(float duration, float strength) {
    Platform::Transform* t = GetTransform();
    Platform::Tweens& tweens = Platform::Tweens::Current();
    // One tween at a time on the transform: a shake asked for while another tween is running is
    // dropped, not queued.
    if (_removeTilt || tweens.IsTweening(t)) return;
    tweens.Kill(t);
    tweens.ShakeRotation(t, duration, strength, 10, 90.0f, true);
    t->SetLocalScale(Platform::Vector3::One());
}

bool Tile::HasValidPathToMasterTile() const { return false; }

bool Tile::HasValidPathToTarget(const Platform::Vector3& target, int layer) const {
    (void)target, (void)layer;
    return false;
}

Tile* Tile::GetRandomUnlockedNeighbourTile(const std::vector<Tile*>* excluded) const {
    std::vector<Tile*> candidates;
    for (const auto& ref : _neighbours) {
        Tile* n = ref.Get();
        if (!n || !n->_pIsUnlocked()) continue;
        if (excluded && std::find(excluded->begin(), excluded->end(), n) != excluded->end()) continue;
        candidates.push_back(n);
    }
    // With no candidate there is no valid index to draw, so the caller gets null and has to handle
    // it.
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(candidates.size())))];
}

void Tile::OnFrame() {
    // Tilt toward the player needs the player's tile under foot, which the player's own issue
    // brings; without it the tile eases back to its stored rotation.
    if (_removeTilt || !GameManager::_pPlayer()) return;
    Platform::Transform* t = GetTransform();
    if (Platform::Quaternion::Angle(t->Rotation(), _originalRotation) > 0.0f) {
        // Each frame covers a share of the angle still left, so the movement slows down as it
        // nears the stored rotation.
        t->SetRotation(Platform::Quaternion::Lerp(t->Rotation(), _originalRotation,
                                                  Platform::Time::DeltaTime() * TILT_REBOUND_SPEED));
        _currentAngle = 0;
    }
}

// --- purchase --------------------------------------------------------------------------------

void Tile::Purchase() {
    // Ad tiles and tiles with a spawner are not paid for through this routine.
    if (_isAd || _tileSpawner) return;
    // A tile that has a master and no lines of its own has nothing to buy; it waits for the
    // master's unlock instead.
    if (!_pIsUnlocked() && (!_runtimeResourceRequirements.empty() || !_masterTile)) {
        if (_isPurchasing) return;
        _isPurchasing = true;
        // Stopping only clears a flag, so an old routine may still be asleep when a new purchase
        // begins. The raised number makes the old one fail its loop test and end, instead of two
        // routines paying side by side.
        Platform::StartRoutine(*this, PurchaseRoutine(++purchaseRun_));
        return;
    }
    StopPurchasing();
}

Platform::Routine Tile::PurchaseRoutine(std::uint64_t run) {
    float speed = 1.0f;
    while (_isPurchasing && !_pIsUnlocked() && run == purchaseRun_) {
        co_await Platform::WaitForSeconds(0.1f);
        const std::size_t n = _runtimeResourceRequirements.size();
        for (std::size_t i = 0; i < n; ++i) {
            // The array may have been replaced meanwhile.
            if (i >= _runtimeResourceRequirements.size()) break;
            const ResourceRequirement line = _runtimeResourceRequirements[i];
            if (line._amount <= 0) continue;
            // Only the whole part is spent. Starting at 1 and growing by 1.075, the first ten
            // visits to an owed line take up to 1 each (1.917 at the tenth), and the eleventh
            // reaches 2.061 and takes up to 2.
            const auto whole = static_cast<std::int32_t>(std::floor(speed));
            // Growth comes before the balance test, so visits that cannot pay speed things up as
            // well. One speed serves all lines of the tile and starts over with each new routine.
            speed = std::min(speed * kPurchaseSpeedGrowth, kMaxPurchaseSpeed);
            // Never more than the line still owes: an overshoot would be the player's loss.
            if (line._resourceType == GlobalDefines::EResourceType::COIN) {
                Platform::Log::Info("Purchase COIN");
                // With 50 coins, a whole speed of 3 and 2 still owed, the chunk is 2. With no
                // coins it is 0 and the line is passed over, so the routine keeps trying on later
                // rounds.
                const std::int32_t chunk = std::min({CurrencyManager::_pCoins(), whole, line._amount});
                if (chunk < 1) continue;
                CurrencyManager::DeductCoins(chunk);
                PayLine(i, chunk);
                SendCoin(HudLink::CoinPosition());
            } else {
                const int* balance = ResourceManager::_pResources().Find(line._resourceType);
                // TryGetResource takes up to the quantity asked for. Capping it by the balance
                // first makes the amount taken equal to the amount PayLine credits; a type without
                // an entry counts as 0.
                const std::int32_t qty = std::min({balance ? *balance : 0, whole, line._amount});
                if (qty < 1 || !ResourceManager::TryGetResource(line._resourceType, qty)) continue;
                // The debt falls only after the resource was really taken. The flying icon
                // afterwards carries no value; its landing is just the moment for the effects and
                // the unlock test.
                PayLine(i, qty);
                SendResource(HudLink::SlotPosition(line._resourceType), line._resourceType);
            }
            if (TileLocked* panel = _tileLocked.Get()) panel->DoScalePopAnimation();
            HapticManager::DoHaptic(eHapticType::SELECTION);
            // The pause follows successful payments only; lines that were skipped cost no time
            // within a round.
            co_await Platform::WaitForSeconds(_purchaseStep);
        }
        co_await Platform::NextFrame();
    }
}

void Tile::StopPurchasing() {
    // The routine is not cancelled here; it sees the cleared flag when it next tests its loop.
    _isPurchasing = false;
    if (FtueController::ShouldShowFtueArrows(false)) FtueController::OnResourceNeeded();
}

void Tile::SendCoin(const Platform::Vector3& fromPos) {
    AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_WHOOSH);
    HudLink::Flight flight;
    flight.from = fromPos;
    flight.to = GetTransform()->Position();
    flight.speed = 0.35f;
    flight.type = ScreenLayerEffects::EMoverType::COIN;
    flight.action = ScreenLayerEffects::EMoverAction::UI_TO_WORLD;
    // The tile may be destroyed while the icon is in the air. The reference then gives null and
    // the landing does nothing, where a captured raw pointer would dangle.
    Platform::Ref<Tile> self(this);
    HudLink::StartFlight(flight, [self] {
        if (Tile* tile = self.Get()) tile->OnCoinArrived();
    });
}

void Tile::SendResource(const Platform::Vector3& fromPos, GlobalDefines::EResourceType resourceType) {
    AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_WHOOSH);
    HudLink::Flight flight;
    flight.from = fromPos;
    flight.to = GetTransform()->Position();
    flight.speed = 0.35f;
    flight.type = ResourceManager::ResourceToMoverType(resourceType);
    flight.action = ScreenLayerEffects::EMoverAction::UI_TO_WORLD;
    Platform::Ref<Tile> self(this);
    HudLink::StartFlight(flight, [self] {
        if (Tile* tile = self.Get()) tile->OnResourceArrived();
    });
}

void Tile::PlayArrivalEffects(bool coin) {
    // Arrivals in the first two seconds of a level skip the shake and the impact effect, but the
    // sound and the unlock test below still happen.
    if (Platform::Time::LevelTime() > 2.0f) {
        ShakeCameraWhenAvailable(1.5f, 0.25f, 5.0f);
        Shake(0.5f, 2.0f);
        PlayImpactEffect(GetTransform()->Position(), 2.0f);
    }
    if (Platform::AudioSource* source =
            AudioHelper::PlaySfx(coin ? GlobalDefines::AUDIO_SFX_COIN_SPEND : GlobalDefines::AUDIO_SFX_RESOURCE))
        source->SetPitch(Platform::Random::Range(0.9f, 1.1f));
    // Lines are lowered when an icon takes off, so an earlier icon can already find the debt at 0
    // and open the tile while later ones are still flying.
    TryUnlockOrRefreshUI(true);
}

void Tile::OnCoinArrived() { PlayArrivalEffects(true); }
void Tile::OnResourceArrived() { PlayArrivalEffects(false); }

void Tile::TryUnlockOrRefreshUI(bool duringGameplay) {
    TileLocked* panel = _tileLocked.Get();
    // A tile with a master does not open through its own lines here; it follows the master's
    // unlock event.
    if (!panel || _masterTile) return;
    panel->Setup(_runtimeResourceRequirements, _tileSpawner.Get(), _adIcon.Get(), _isAd);
    // A spawner keeps the tile from counting as paid. Otherwise one line above 0 is enough to hold
    // it shut, and an empty list counts as paid.
    bool paid = !_tileSpawner;
    for (const ResourceRequirement& line : _runtimeResourceRequirements)
        if (line._amount > 0) paid = false;
    // In the home safe area an open level gate is required on top of payment. The flag test keeps
    // a refresh of an open tile from unlocking it twice.
    if (paid && !_isUnlocked && (!GameManager::IsAtHomeSafeArea() || IsLevelUnlocked())) Unlock(duringGameplay);
}

void Tile::Unlock(bool duringGameplay) {
    _isPurchasingDisabled = false;
    _isPurchasing = false;
    if (TileLocked* panel = _tileLocked.Get()) {
        panel->ToggleVisual(false);
        panel->GetSceneObject()->SetActive(false);
    }
    if (Platform::SceneObject* content = _unlocked.Get()) {
        content->SetActive(true);
        if (duringGameplay && _animateUnlock && _hasDoneFirstUpdate &&
            Platform::Time::LevelTime() > INIT_UNLOCK_EFFECT_DELAY) {
            Platform::Transform* t = GetTransform();
            Platform::Tweens& tweens = Platform::Tweens::Current();
            if (!tweens.IsTweening(t)) {
                tweens.Kill(t);
                t->SetLocalScale(Platform::Vector3::One());
                Platform::Ref<Platform::Transform> tr(t);
                // The punch may be cut off slightly away from its starting size, so the scale is
                // put back to one at the end. The transform is held by reference because it can
                // disappear within that half second.
                tweens.PunchScale(t, Platform::Vector3(0.15f, 0.15f, 0.15f), 0.5f, 10, 1.0f).OnComplete([tr] {
                    if (Platform::Transform* x = tr.Get()) x->SetLocalScale(Platform::Vector3::One());
                });
            }
            if (Platform::ParticleSystem* pfx = _unlockedPfx.Get()) pfx->Play();
            if (_spawnedFromBluePrint) {
                Shake(2.0f, 2.0f);
                SpawnFX();
            }
            const float now = Platform::Time::GameTime();
            // At most one sound per second across all tiles: after one at 10.0, an unlock at 10.6
            // is silent and one at 11.2 is heard. Tiles with a master leave the sound to others.
            if (!_masterTile && now > _lastUnlockSfxTime + 1.0f) {
                AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_TILE_UNLOCK);
                _lastUnlockSfxTime = now;
            }
        }
    }
    for (Tile* child : GetSceneObject()->GetComponentsInChildren<Tile>(true))
        if (child != this && !child->_pIsUnlocked()) child->Unlock(duringGameplay);
    // Set before the visuals and events, so that neighbours and listeners already see this tile as
    // unlocked. The children's events have fired earlier, while this flag was still false.
    _isUnlocked = true;
    GameManager::UpdateAllTileLockedVisuals();
    _OnUnlock.Raise(duringGameplay);
    _OnAnyTileUnlocked().Raise(this);
    _OnAnyTileUnlocked_SurvivesLevelLoad().Raise(this, duringGameplay);
}

void Tile::Lock(bool dispayCanvas) {
    if (TileLocked* panel = _tileLocked.Get()) {
        // Unlock switches the panel's object off, so it has to be switched on again before its
        // visual can show.
        panel->GetSceneObject()->SetActive(true);
        if (dispayCanvas && !_masterTile) panel->ToggleVisual(true);
    }
    if (Platform::SceneObject* content = _unlocked.Get()) content->SetActive(false);
    _isUnlocked = false;
}

void Tile::OnMasterTileUnlocked(bool duringGameplay) {
    // The master's unlock may already have opened this tile as one of its children, and a second
    // pass would raise the events again.
    if (!_isUnlocked) Unlock(duringGameplay);
}

// --- lock rule -------------------------------------------------------------------------------

void Tile::UpdateLockedVisual(bool checkLinked) {
    const std::vector<Tile*> neighbours = GameManager::GetTileNeighbours(this);
    // The path counts as open without a look at the links when the caller asks for no check, at
    // stage 0, and for tiles spawned from a blueprint.
    _linearPathUnlocked = !checkLinked || GameManager::GetStage() == 0 || _spawnedFromBluePrint;
    bool show = false;
    if (GameManager::IsAtHomeSafeArea()) {
        for (Tile* n : neighbours) {
            if (!_linearPathUnlocked && n)
                for (const auto& entry : _linearTilePathUnlocks)
                    if (entry.Get() == n) _linearPathUnlocked = true;
            if (!_isUnlocked && !IsTileLockShowing() && n && n->_pIsUnlocked() && n->IsLevelUnlocked() &&
                _linearPathUnlocked)
                show = true;
        }
    } else {
        if (!_linearPathUnlocked) {
            // One satisfied link is enough. With an empty list the path stays closed and the panel
            // hidden, while an empty entry in the list opens it.
            for (const auto& entry : _linearTilePathUnlocks) {
                Tile* e = entry.Get();
                if (!e) {
                    _linearPathUnlocked = true;
                    continue;
                }
                if (TileSpawner* spawner = e->_tileSpawner.Get()) {
                    // The spawner learns which tile depends on it even before it has spawned
                    // anything. The loop then goes on, so spawners in later entries can be linked
                    // as well.
                    spawner->_linkedTile.Reset(this);
                    if (GameManager::GetTileHasSpawnedByID(e->_id)) _linearPathUnlocked = true;
                    continue;
                }
                if (e->_pIsUnlocked()) {
                    _linearPathUnlocked = true;
                    break;
                }
            }
        }
        bool neighbourUnlocked = false;
        for (Tile* n : neighbours)
            if (n && n->_pIsUnlocked()) neighbourUnlocked = true;
        // Three things must hold: this tile is still locked, it touches an unlocked tile, and its
        // path is open. Being unlocked next door is not enough by itself.
        show = !_isUnlocked && neighbourUnlocked && _linearPathUnlocked;
    }
    // The panel is also told to hide, so a tile that stops qualifying loses it on the next update.
    // Tiles with a master do not show one.
    if (TileLocked* panel = _tileLocked.Get()) panel->ToggleVisual(show && !_masterTile);
}

void Tile::HideLockedVisual() {
    if (TileLocked* panel = _tileLocked.Get()) panel->ToggleVisual(false);
}

bool Tile::GetLockedVisible() const {
    const TileLocked* panel = _tileLocked.Get();
    return panel && panel->IsLockedVisualVisible();
}

bool Tile::IsTileLockShowing() const {
    const TileLevelLocked* gate = _levelUpTile.Get();
    return gate && gate->IsLockShowing();
}

bool Tile::IsLevelUnlocked() const {
    const TileLevelLocked* gate = _levelUpTile.Get();
    // A tile without a gate has no level to wait for and counts as unlocked; with a gate this is
    // the opposite of IsTileLockShowing.
    return !gate || !gate->IsLockShowing();
}

// --- blueprints ------------------------------------------------------------------------------

void Tile::SetSpawnedFromBluePrint(TileSpawner::SpawnType spawnType,
                                   const Platform::Array<ResourceRequirement>& tileResources, bool blueprint) {
    (void)blueprint;
    Platform::Array<ResourceRequirement> lines;
    // Amounts are raised to at least 1: a line given as 0 becomes 1, while 5 stays 5. A line at 0
    // would count as paid and could open the tile for nothing.
    for (const ResourceRequirement& r : tileResources) lines.push_back({r._resourceType, std::max(r._amount, 1)});
    _resourceRequirements = lines;
    _runtimeResourceRequirements = lines;
    // Both lists have just been given the same lines, so payments may again lower them together.
    sharesAuthored_ = true;
    _spawnedFromBluePrint = true;
    _spawnedType = spawnType;
}

void Tile::SetupInherrited(const Tile& srcTile, TileSpawner::SpawnType spawnType, TileSpawner::TileType tileType) {
    _id = srcTile._id;
    // With the grid position taken over, this tile builds the same save key as the source if their
    // parents carry the same tag. Initialise must then be told not to set the position, or it
    // overwrites these values.
    _xPos = srcTile._xPos;
    _zPos = srcTile._zPos;
    _spawnedType = spawnType;
    _tileType = tileType;
}

void Tile::SpawnFX() {
    Platform::SceneObject* fx = _spawnedPfx.Get();
    Platform::Runtime* rt = Platform::Runtime::Current();
    if (!fx || !rt) return;
    if (Platform::SceneObject* copy = Platform::Instantiate(fx, GetTransform()))
        Platform::StartRoutine(*this, DestroyAfter(Platform::Ref<Platform::SceneObject>(copy), 7.0f));
}

Platform::Routine Tile::DestroyAfter(Platform::Ref<Platform::SceneObject> obj, float seconds) {
    co_await Platform::WaitForSeconds(seconds);
    // Seven seconds can pass between the start and this point, so the runtime and the effect are
    // both looked up again; either may be gone.
    Platform::Runtime* rt = Platform::Runtime::Current();
    if (rt && obj) rt->Destroy(obj.Get());
}

void Tile::SnapTileToGridAndSetColliderSize() {
    Platform::Transform* t = GetTransform();
    const Platform::Vector3 p = t->Position();
    const float size = static_cast<float>(GlobalDefines::TILE_SIZE);
    // Dividing by the tile size turns the position into a count of tiles. If the size were 8, an x
    // of 13 would give 1.625, round to 2 and land on 16. The height is set to 0.
    t->SetPosition(Platform::Vector3(static_cast<float>(RoundToGrid(p.x / size)) * size, 0,
                                     static_cast<float>(RoundToGrid(p.z / size)) * size));
    Platform::BoxCollider* box = GetComponent<Platform::BoxCollider>();
    if (!box) box = GetSceneObject()->AddComponent<Platform::BoxCollider>();
    box->SetSize(Platform::Vector3(7.6f, 3, 7.6f));
    box->SetIsTrigger(true);
}

// --- culling ---------------------------------------------------------------------------------

Platform::Bounds Tile::_pBounds() const {
    // Only the extents are stored; the centre is filled in from the current position on each call,
    // so the culling box follows a tile that moves.
    Platform::Bounds b = _bounds;
    b.center = GetTransform()->Position();
    return b;
}

void Tile::RegisterCullingMember() { CullingGroupManager::RegisterDynamicCullingMember(this); }
void Tile::UnRegisterCullingMember() { CullingGroupManager::UnRegisterDynamicCullingMember(this); }

void Tile::SetRenderersEnabled(bool enabled) {
    // Without unlocked content there is nothing to switch. Otherwise the whole gathered list is
    // switched, and renderers that no longer exist are skipped.
    if (!_unlocked) return;
    for (const auto& r : _renderers)
        if (Platform::Renderer* renderer = r.Get()) renderer->SetEnabled(enabled);
}

void Tile::OnVisible() { SetRenderersEnabled(true); }
void Tile::OnInvisible() { SetRenderersEnabled(false); }
