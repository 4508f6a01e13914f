/*
 * Walks a loaded scene, the templates it names and the screens and sounds in reach, and collects
 * one text line for each piece of data that breaks a rule. A Checker is built per run. Its steps
 * share state: the game manager step fills the manager pointer and the station set that the
 * carriage and passenger steps read, and the manager step finds the tutorial controller for the
 * lesson step, so those steps must come first. A step whose subject is absent reports it once and
 * later steps return early. Install hooks the run to scene loading, logs the lines and adds their
 * number to a static count that the header exposes.
 */
#include "game/world/GameSceneCheck.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <map>
#include <set>

#include "core/pools/PrefabPool.h"
#include "diagnostics/DebugFPSDisplay.h"
#include "game/characters/Passenger.h"
#include "game/characters/SeatGroup.h"
#include "game/characters/ServiceArea.h"
#include "game/ftue/FtueController.h"
#include "game/train/Carriage.h"
#include "game/train/Furnace.h"
#include "game/train/Seat.h"
#include "game/train/Station.h"
#include "game/world/CurrencyManager.h"
#include "game/world/GameManager.h"
#include "game/world/GlobalDefines.h"
#include "game/world/ObjectPool.h"
#include "game/world/ResourceManager.h"
#include "game/world/Tile.h"
#include "game/world/WorldManager.h"
#include "game/world/pickups/ResourcePickup.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Tags.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/animation/StateMachine.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/CameraNoise.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Joystick.h"
#include "platform/navigation/NavigationAgent.h"
#include "platform/reflection/Registry.h"
#include "ui/audio/SoundFacade.h"
#include "ui/rendering/CullingGroupManager.h"
#include "ui/screens/ScreenBase.h"
#include "ui/screens/ScreenLoader.h"
#include "ui/widgets/Faders.h"
#include "startup/InitialisationProxy.h"

// Adds up over loads: the load handler increases it and only the reset callback below sets it back
// to zero.
int GameSceneCheck::findingCount_ = 0;
// The value itself is not read here; its initialiser is what registers the callback during static
// initialisation. The lambda needs no capture because the count is static.
const bool GameSceneCheck::resetRegistered_ = Platform::ResetRegistry::Add([] { findingCount_ = 0; });

namespace {
using Platform::SceneObject;
using EResourceType = GlobalDefines::EResourceType;

// Every sound the game plays by name, the music and the three footstep groups.
constexpr const char* kPlayedSounds[] = {
    GlobalDefines::AUDIO_SFX_TILE_UNLOCK,   GlobalDefines::AUDIO_SFX_ENVIRONMENT_HIT,
    GlobalDefines::AUDIO_SFX_PICKUP,        GlobalDefines::AUDIO_SFX_RESOURCE,
    GlobalDefines::AUDIO_SFX_BUTTON_CLICK,  GlobalDefines::AUDIO_SFX_ASSIGN,
    GlobalDefines::AUDIO_SFX_COIN_GAIN,     GlobalDefines::AUDIO_SFX_COIN_SPEND,
    GlobalDefines::AUDIO_SFX_CHEST_OPEN,    GlobalDefines::AUDIO_SFX_WHOOSH,
    GlobalDefines::AUDIO_SFX_TRAIN_MOVE,    GlobalDefines::AUDIO_SFX_DOOR_OPEN,
    GlobalDefines::AUDIO_SFX_DOOR_CLOSE,    GlobalDefines::AUDIO_SFX_TRAIN_STEAM,
    GlobalDefines::AUDIO_SFX_GENERIC_START, GlobalDefines::AUDIO_SFX_COIN_PICKUP,
    GlobalDefines::AUDIO_SFX_GIVE_ITEM,     GlobalDefines::AUDIO_SFX_CARRIAGE_PURCHASE,
    "Footsteps",                            "FootstepsGrassLeft",
    "FootstepsGrassRight",
};
// The screens the game shows, by type.
constexpr const char* kScreens[] = {"ScreenGame", "ScreenLayerEffects", "ScreenOverlayFadeToBlack",
                                    "ScreenOverlayPurchaseCarriage", "ScreenOverlayAssignHelper"};
// Matched exactly against the tag of a carriage's root object, and only for carriages that contain
// seats.
constexpr const char* kCarriageTags[] = {GlobalDefines::TAG_CARRIAGE_STANDARD, GlobalDefines::TAG_CARRIAGE_FIRSTCLASS,
                                         GlobalDefines::TAG_CARRIAGE_ANIMAL};
// This tile must exist in the standard carriage, yet whatever it holds is left out of the count of
// free content.
constexpr const char* kStartTileId = "0_STARTWHEEL";
// An inclusive limit: an agent at exactly 0.125 passes, one at 0.13 is reported.
constexpr float kMaxAgentStoppingDistance = 0.125f;
// Compared with a count of WOOD pickup components, each of which counts as one.
constexpr int kLessonWood = 4;
// Multiplied by the world's track size, so the accepted reset position scales with the rails: a
// track size of 20 needs 4.5 x 20 = 90.
constexpr float kResetRails = 4.5f;

// From the scene's root, or from a template's own root.
std::string PathOf(const SceneObject* o) {
    // A null object still gives a printable path, so a finding can be recorded without a guard at
    // the caller.
    if (!o) return "?";
    std::string path = o->Name();
    // Builds the path from the leaf upwards by putting each parent in front: "Seat" becomes
    // "Tile/Seat", then "Carriage/Tile/Seat".
    for (const SceneObject* p = o->ParentObject(); p; p = p->ParentObject()) {
        // Loaded templates sit under a holder of their own, which is no part of their path.
        if (!p->ParentObject() && Platform::Resources::IsTemplate(p)) break;
        path = p->Name() + "/" + path;
    }
    return path;
}

// Joins the components found below each root into one list, in the order of the roots. The roots
// are dereferenced without a test, so the list must hold no null entries.
template <class T>
std::vector<T*> InObjects(const std::vector<SceneObject*>& roots) {
    std::vector<T*> out;
    for (SceneObject* r : roots)
        for (T* t : r->GetComponentsInChildren<T>(true)) out.push_back(t);
    return out;
}

// Holds the state of a single run. It keeps references to the scene and its root list rather than
// copies, so the scene must outlive it and must not change its roots while the checks go on.
class Checker {
public:
    explicit Checker(const Platform::Scene& scene) : scene_(scene), roots_(scene.RootObjects()) {}

    std::vector<std::string> Run() {
        // Comes first because it sets gm_ and stations_; CheckCarriages and CheckPassengers would
        // otherwise have nothing to look at and would pass silently.
        CheckGameManager();
        // Sets ftue_, which CheckLesson needs.
        CheckManagers();
        CheckPools();
        CheckCamerasAndControls();
        CheckScreensAndSounds();
        CheckCarriages();
        CheckPassengers();
        CheckLesson();
        CheckTags();
        // Moves the list out, which leaves this object without its findings; a Checker is meant
        // for one run.
        return std::move(findings_);
    }

private:
    // For findings tied to an object; the overload below takes a ready path for things that were
    // not found and so have no object to point at.
    void Find(const SceneObject* o, const std::string& field, const std::string& what) {
        Find(PathOf(o), field, what);
    }
    void Find(const std::string& path, const std::string& field, const std::string& what) {
        // With scene "Game", an object "GameManager" at the root and a zero distance, the line
        // reads "Game: GameManager: _stationDist: must be above 0".
        findings_.push_back(fmt::format("{}: {}: {}: {}", scene_.Name(), path, field, what));
    }
    // A template field: set, and (its object) not destroyed.
    bool Template(const SceneObject* owner, const std::string& field, const SceneObject* templ) {
        // The result tells the caller whether the template may be used, so a check and its
        // follow-up can share one condition, as the station loops do.
        if (templ) return true;
        Find(owner, field, "names no template");
        return false;
    }
    // Returns the first component of the type, or null after recording that there is none. Callers
    // must therefore test the result but need not report it again. Further instances are neither
    // reported nor examined.
    template <class T>
    T* One(const char* what) {
        std::vector<T*> all = InObjects<T>(roots_);
        if (all.empty()) Find(what, "component", std::string("no ") + what + " in the scene");
        return all.empty() ? nullptr : all.front();
    }

    void CheckGameManager() {
        gm_ = One<GameManager>("GameManager");
        if (!gm_) return;
        const SceneObject* o = gm_->GetSceneObject();
        // A short list does not end the check: with one entry, the shortage is reported and that
        // entry is still examined below.
        if (gm_->_biomeParams.size() < 2)
            Find(o, "_biomeParams", fmt::format("{} entries, at least 2 needed", gm_->_biomeParams.size()));
        for (std::size_t i = 0; i < gm_->_biomeParams.size(); ++i) {
            const auto& b = gm_->_biomeParams[i];
            const std::string f = fmt::format("_biomeParams[{}]", i);
            Template(o, f + "._startTerrain", b._startTerrain.Get());
            if (!b._prefabPool) Find(o, f + "._prefabPool", "no section pool");
            // Only a colour with all four channels at zero counts as unset, so opaque black, with
            // alpha above zero, is accepted.
            if (b._fogColour.r == 0 && b._fogColour.g == 0 && b._fogColour.b == 0 && b._fogColour.a == 0)
                Find(o, f + "._fogColour", "no fog colour");
        }
        // Each of the three types needs at least one entry. Order, duplicates and entries for
        // other types make no difference.
        for (EResourceType type : {EResourceType::WOOD, EResourceType::METAL, EResourceType::ROPE}) {
            const bool has = std::any_of(gm_->_resourceParams.begin(), gm_->_resourceParams.end(),
                                         [type](const auto& r) { return r._resourceType == type; });
            if (!has)
                Find(o, "_resourceParams",
                     "no entry for " + *Platform::Registry::TypeOf<EResourceType>().EnumName(static_cast<int>(type)));
        }
        if (gm_->_trainParams.size() < 2)
            Find(o, "_trainParams", fmt::format("{} entries, at least 2 needed", gm_->_trainParams.size()));
        for (std::size_t i = 0; i < gm_->_trainParams.size(); ++i) {
            const auto& t = gm_->_trainParams[i];
            const std::string f = fmt::format("_trainParams[{}]", i);
            Template(o, f + "._raftPrefab", t._raftPrefab.Get());
            if (t._stationPrefabs.empty()) Find(o, f + "._stationPrefabs", "no station templates");
            // Reports an empty slot by its full index, such as
            // "_trainParams[0]._stationPrefabs[1]", and keeps the filled ones for CheckPassengers.
            // The set holds a station once even if several trains or the lesson list name it.
            for (std::size_t j = 0; j < t._stationPrefabs.size(); ++j)
                if (Template(o, fmt::format("{}._stationPrefabs[{}]", f, j), t._stationPrefabs[j].Get()))
                    stations_.insert(t._stationPrefabs[j].Get());
        }
        Template(o, "_playerPrefab", gm_->_playerPrefab.Get());
        if (!gm_->_ftueArrow) Find(o, "_ftueArrow", "not set");
        if (gm_->_playerCarryLimitOverride != 0)
            Find(o, "_playerCarryLimitOverride", fmt::format("is {}, must be 0", gm_->_playerCarryLimitOverride));
        // Written as "not above zero" rather than "zero or below" so that a NaN, for which every
        // ordered comparison is false, is reported too.
        if (!(gm_->PassengerRequireServiceTime > 0)) Find(o, "PassengerRequireServiceTime", "must be above 0");
        if (!(gm_->PassengerUseItemTime > 0)) Find(o, "PassengerUseItemTime", "must be above 0");
        // Zero is allowed here, unlike the two times above: a delay may be absent.
        if (gm_->PassengerGiveCashDelay < 0) Find(o, "PassengerGiveCashDelay", "must not be below 0");
        if (!(gm_->_stationDist > 0)) Find(o, "_stationDist", "must be above 0");
        if (gm_->_stationssFtue.empty()) Find(o, "_stationssFtue", "no lesson stations");
        for (std::size_t j = 0; j < gm_->_stationssFtue.size(); ++j)
            if (Template(o, fmt::format("_stationssFtue[{}]", j), gm_->_stationssFtue[j].Get()))
                stations_.insert(gm_->_stationssFtue[j].Get());
        // The two lists must have equal length. Three stations with two distances give "2
        // distances for 3 lesson stations"; the distances present are still checked one by one
        // below.
        if (gm_->_stationDistsFtue.size() != gm_->_stationssFtue.size())
            Find(o, "_stationDistsFtue",
                 fmt::format("{} distances for {} lesson stations", gm_->_stationDistsFtue.size(),
                             gm_->_stationssFtue.size()));
        for (std::size_t j = 0; j < gm_->_stationDistsFtue.size(); ++j)
            if (!(gm_->_stationDistsFtue[j] > 0)) Find(o, fmt::format("_stationDistsFtue[{}]", j), "must be above 0");
        Template(o, "_helperPrefab", gm_->_helperPrefab.Get());
        Template(o, "_spawnHelperFX", gm_->_spawnHelperFX.Get());
        Template(o, "_standardCarriagePrefab", gm_->_standardCarriagePrefab.Get());
        Template(o, "_frontCompartmentPrefab", gm_->_frontCompartmentPrefab.Get());
        if (!o->GetComponentInChildren<DebugFPSDisplay>(true)) Find(o, "children", "no frame-rate display below it");

        using ECamera = GameManager::ECamera;
        // Looks up each required camera among the parameters. Entries for other cameras are
        // ignored, and if an id occurs more than once, each of its entries is checked.
        for (ECamera id : {ECamera::FOLLOW, ECamera::FRONT, ECamera::STATION}) {
            const std::string name = GameManager::CameraName(id);
            bool found = false;
            for (const auto& p : gm_->_cameraParams) {
                if (p._camera != id) continue;
                // Set before the camera itself is tested, so an entry with an empty reference
                // gives one finding about the reference and not a second one saying the entry is
                // missing.
                found = true;
                const Platform::VirtualCamera* cam = p._virtualCamera.Get();
                if (!cam) {
                    Find(o, "_cameraParams", name + " names no virtual camera");
                } else if (id == ECamera::FOLLOW && cam->GetSceneObject()->Name() != GlobalDefines::CAMERA_NAME_FOLLOW) {
                    // Reported against the camera's own object, since its name is what has to
                    // change. The name rule covers the FOLLOW camera alone.
                    Find(cam->GetSceneObject(), "name",
                         std::string("the follow camera must be named ") + GlobalDefines::CAMERA_NAME_FOLLOW);
                }
            }
            if (!found) Find(o, "_cameraParams", "no " + name + " camera");
        }
    }

    void CheckManagers() {
        // The initialiser lets the null test guard the field access: if the manager is absent, One
        // has already reported it and the second half is skipped.
        if (CurrencyManager* coins = One<CurrencyManager>("CurrencyManager"); coins && coins->_playerStartCoins < 0)
            Find(coins->GetSceneObject(), "_playerStartCoins", "must not be below 0");
        // Only presence matters for these two, so the returned pointers are dropped; the finding
        // is a side effect of the call.
        One<ResourceManager>("ResourceManager");
        One<CullingGroupManager>("CullingGroupManager");
        ftue_ = One<FtueController>("FtueController");
        if (WorldManager* world = One<WorldManager>("WorldManager")) {
            // Compared with a tolerance of 0.001 because the product is a float: with a track size
            // of 20, 90.0005 passes and 90.01 is reported.
            if (std::fabs(world->_zResetPos - kResetRails * world->_trackSize) > 1e-3f)
                Find(world->GetSceneObject(), "_zResetPos",
                     fmt::format("is {:g}, must be {:g} x _trackSize ({:g})", world->_zResetPos, kResetRails,
                                 kResetRails * world->_trackSize));
        }
    }

    void CheckPools() {
        ObjectPool* pools = One<ObjectPool>("ObjectPool");
        if (!pools) return;
        const SceneObject* o = pools->GetSceneObject();
        // The proxy must sit on the same object as the pools and point at this very component. The
        // cast gives null for other component types, and the null test keeps them from being
        // dereferenced.
        const bool proxied = std::any_of(o->Components().begin(), o->Components().end(), [pools](auto* c) {
            auto* proxy = dynamic_cast<InitialisationProxy*>(c);
            return proxy && proxy->_targetScript.Get() == pools;
        });
        if (!proxied) Find(o, "component", "no initialisation proxy for the effect pools");
        // Pairs each field with its name so one loop can test them and still say which is wrong.
        // It holds the addresses of the references, which stay valid because the component
        // outlives the loop.
        const std::pair<const char*, const Platform::Ref<PrefabPool>*> live[] = {
            {"_impactPfxPool", &pools->_impactPfxPool}, {"_surfaceImpactPool", &pools->_surfaceImpactPool},
            {"_pickupPool", &pools->_pickupPool},       {"_poofPool", &pools->_poofPool},
            {"_carriagePlacementPool", &pools->_carriagePlacementPool}, {"_coinPool", &pools->_coinPool}};
        for (const auto& [field, ref] : live) {
            const PrefabPool* pool = ref->Get();
            if (!pool) {
                Find(o, field, "no pool");
                // An absent pool has no template list to read, so it gets this finding only.
                continue;
            }
            // One usable entry is enough, but it needs both a template and a count above zero: a
            // template with count 0 puts nothing in the pool.
            const bool hasTemplate = std::any_of(pool->_prefabs.begin(), pool->_prefabs.end(),
                                                 [](const auto& p) { return p._prefab && p._count > 0; });
            if (!hasTemplate) Find(pool->GetSceneObject(), "_prefabs", "no template to fill the pool");
        }
    }

    void CheckCamerasAndControls() {
        bool brain = false;
        // The tag and the brain must be on the same camera object; a tagged camera without a brain
        // and a brain on an untagged camera do not add up to a match.
        for (Platform::Camera* c : InObjects<Platform::Camera>(roots_))
            if (c->GetSceneObject()->Tag() == "MainCamera" && c->GetSceneObject()->GetComponent<Platform::CameraBrain>())
                brain = true;
        if (!brain) Find("Main Camera", "component", "no main camera with a virtual-camera brain");
        // The noise component must be on the camera's own object. Each camera lacking it gives its
        // own finding.
        for (Platform::VirtualCamera* cam : InObjects<Platform::VirtualCamera>(roots_))
            if (!cam->GetSceneObject()->GetComponent<Platform::CameraNoise>())
                Find(cam->GetSceneObject(), "component", "a virtual camera without noise");
    }

    // Screens and sound groups are project data: the kept scene's screen loader and sound
    // manager hold them, alongside whatever the game scene brings.
    void CheckScreensAndSounds() {
        // Without a runtime the list stays empty, and the screens, the joystick, the fader and the
        // sound manager are then all reported as absent.
        Platform::Runtime* rt = Platform::Runtime::Current();
        std::vector<SceneObject*> all;
        if (rt)
            for (Platform::Scene* s : rt->LoadedScenes())
                all.insert(all.end(), s->RootObjects().begin(), s->RootObjects().end());

        std::set<std::string> screens;
        std::vector<const SceneObject*> screenObjects;
        // A screen counts whether it stands in a loaded scene or is only named by a loader, so
        // both sources feed the same set of type names. The objects are kept for the joystick
        // search.
        for (ScreenBase* s : InObjects<ScreenBase>(all)) {
            screens.insert(s->TypeName());
            screenObjects.push_back(s->GetSceneObject());
        }
        for (ScreenLoader* loader : InObjects<ScreenLoader>(all))
            for (const auto& info : loader->screensToLoad)
                if (const ScreenBase* s = info.screenBase.Get()) {
                    screens.insert(s->TypeName());
                    screenObjects.push_back(s->GetSceneObject());
                }
        for (const char* screen : kScreens)
            if (!screens.count(screen)) Find("ScreenLoader", "screensToLoad", std::string("no ") + screen + " screen");

        // The on-screen stick the game reads, in the scene or on a screen.
        bool stick = false, fader = false;
        // Flags only ever go from false to true, so visiting an object twice, once below a scene
        // root and once as a screen, does no harm. A joystick under another name does not count,
        // while a fader counts whatever its name.
        auto look = [&](const SceneObject* root) {
            for (Platform::Joystick* j : root->GetComponentsInChildren<Platform::Joystick>(true))
                stick = stick || j->GetSceneObject()->Name() == GameManager::JOYSTICK_NAME;
            fader = fader || root->GetComponentInChildren<JoystickFader>(true);
        };
        for (const SceneObject* r : all) look(r);
        // Screens named only by a loader need not lie below a scene root, so the pass over the
        // roots alone could miss a stick that they carry.
        for (const SceneObject* s : screenObjects) look(s);
        if (!stick) Find(GameManager::JOYSTICK_NAME, "component", "no on-screen joystick of that name");
        if (!fader) Find(GameManager::JOYSTICK_NAME, "component", "no joystick fader");

        std::vector<SoundFacade*> sound = InObjects<SoundFacade>(all);
        if (sound.empty()) {
            Find("SoundFacade", "component", "no sound manager");
            // Nothing is left to compare without a sound manager; going on would call front() on
            // an empty list.
            return;
        }
        // Only the first sound manager is consulted. Names are gathered in a set, so a duplicate
        // group goes unnoticed and each absent sound gives one finding.
        std::set<std::string> groups;
        for (const auto& g : sound.front()->_soundEffectGroups) groups.insert(g.soundGroupName);
        for (const char* name : kPlayedSounds)
            if (!groups.count(name))
                Find(sound.front()->GetSceneObject(), "_soundEffectGroups", std::string("no group ") + name);
        const bool music = std::any_of(sound.front()->_music.begin(), sound.front()->_music.end(),
                                       [](const auto& m) { return m.musicGroupName == GlobalDefines::AUDIO_MUSC; });
        if (!music) Find(sound.front()->GetSceneObject(), "_music", std::string("no group ") + GlobalDefines::AUDIO_MUSC);
    }

    void CheckCarriages() {
        // CheckGameManager has already reported the absent manager, so this returns without a
        // second finding.
        if (!gm_) return;
        const SceneObject* standard = gm_->_standardCarriagePrefab.Get();
        const SceneObject* carriages[] = {standard, gm_->_farmCarriagePrefab.Get(), gm_->_poshCarriagePrefab.Get(),
                                          gm_->_frontCompartmentPrefab.Get()};
        for (const SceneObject* carriage : carriages) {
            // An unset standard or front carriage was reported earlier; an unset farm or posh
            // carriage is accepted without a finding.
            if (!carriage) continue;
            std::map<std::string, int> ids;
            for (Tile* t : carriage->GetComponentsInChildren<Tile>(true)) {
                // Counts ids within one carriage, so two carriages may use the same id. An id
                // borne by three tiles gives a single finding, "used 3 times".
                ++ids[t->_id];
                if (t->_tileSpawner && t->_spawnedType != TileSpawner::SpawnType::None)
                    Find(t->GetSceneObject(), "_spawnedType", "a tile spawner with a spawn type destroys its tile");
            }
            for (const auto& [id, count] : ids)
                if (count > 1) Find(carriage, "_id", fmt::format("tile id {} used {} times", id, count));
            // Carriages without seats, such as a front compartment that has none, may carry any
            // tag.
            if (!carriage->GetComponentsInChildren<Seat>(true).empty()) {
                const bool tagged = std::any_of(std::begin(kCarriageTags), std::end(kCarriageTags),
                                                [&](const char* tag) { return carriage->Tag() == tag; });
                if (!tagged) Find(carriage, "tag", "a carriage with seats needs a carriage tag");
            }
        }
        if (!standard) return;
        // The first carriage: its free tiles hold two seat groups and a drinks counter.
        int seatGroups = 0;
        bool drinks = false, startTile = false, coinAndWood = false, furnace = false;
        for (Tile* t : standard->GetComponentsInChildren<Tile>(true)) {
            // Tested before the filter on free tiles, because the start tile itself is skipped
            // there.
            startTile = startTile || t->_id == kStartTileId;
            bool coin = false, wood = false;
            for (const auto& r : t->_resourceRequirements) {
                coin = coin || (r._resourceType == EResourceType::COIN && r._amount > 0);
                wood = wood || (r._resourceType == EResourceType::WOOD && r._amount > 0);
            }
            // Both prices must be on the same tile: one tile asking for COIN and another for WOOD
            // do not satisfy this.
            coinAndWood = coinAndWood || (coin && wood);
            // A tile with no requirements at all is free, as is one whose amounts are all zero or
            // below; a single positive amount makes it priced.
            const bool free = std::none_of(t->_resourceRequirements.begin(), t->_resourceRequirements.end(),
                                           [](const auto& r) { return r._amount > 0; });
            if (!free || t->_id == kStartTileId) continue;
            // Looks in the object the tile shows once unlocked, or in the tile itself if no such
            // object is set.
            const SceneObject* content = t->_unlocked.Get() ? t->_unlocked.Get() : t->GetSceneObject();
            // Adds up over tiles, so two groups on one free tile are as good as one group on each
            // of two.
            seatGroups += static_cast<int>(content->GetComponentsInChildren<SeatGroup>(true).size());
            for (const ServiceArea* area : content->GetComponentsInChildren<ServiceArea>(true))
                drinks = drinks || area->serviceType == Passenger::EServiceState::DRINK;
            furnace = furnace || content->GetComponentInChildren<Furnace>(true);
        }
        // A furnace in the front compartment satisfies the rule as well, so the finding below
        // appears only if neither place has one.
        if (const SceneObject* front = gm_->_frontCompartmentPrefab.Get())
            furnace = furnace || front->GetComponentInChildren<Furnace>(true);
        if (seatGroups < 2)
            Find(standard, "_unlocked", fmt::format("{} seat groups on the free tiles, 2 needed", seatGroups));
        if (!drinks) Find(standard, "_unlocked", "no DRINK service area on the free tiles");
        if (!startTile) Find(standard, "_id", std::string("no tile ") + kStartTileId);
        if (!coinAndWood) Find(standard, "_resourceRequirements", "no tile priced in COIN and WOOD");
        if (!furnace) Find(standard, "_unlocked", "no furnace on a free tile");
    }

    void CheckPassengers() {
        // Several stations can share a passenger template; the set makes sure each is examined
        // once.
        std::set<const SceneObject*> passengers;
        for (const SceneObject* station : stations_)
            for (Station* s : station->GetComponentsInChildren<Station>(true))
                if (const SceneObject* p = s->_passengerObj.Get())
                    passengers.insert(p);
                else
                    Find(s->GetSceneObject(), "_passengerObj", "names no template");
        for (const SceneObject* p : passengers) {
            // A passenger without an agent falls under the same finding as one that stops too far
            // away; the null test comes first so the distance is read only from a real agent.
            if (auto* agent = p->GetComponentInChildren<Platform::NavigationAgent>(true);
                !agent || agent->StoppingDistance() > kMaxAgentStoppingDistance)
                Find(p, "stoppingDistance",
                     fmt::format("passenger agents must stop within {:g}", kMaxAgentStoppingDistance));
            // Models share a controller: one finding for each.
            std::set<const Platform::StateMachine*> seen;
            for (Platform::Animator* a : p->GetComponentsInChildren<Platform::Animator>(true)) {
                const Platform::StateMachine* m = a->Controller();
                // A null controller goes into the set as well, so several animators without one
                // give a single finding, placed at the first of them. The set is new for each
                // passenger.
                if (!seen.insert(m).second) continue;
                // The name alone is not enough: the parameter must also be a Bool. A null
                // controller fails here and below, and so is reported.
                const bool parameter = m && std::any_of(m->parameters.begin(), m->parameters.end(), [](const auto& d) {
                                           return d.name == "IsSitting" &&
                                                  d.type == Platform::AnimatorParameterType::Bool;
                                       });
                bool state = false;
                if (m)
                    for (const auto& layer : m->layers)
                        for (const auto& s : layer.states) state = state || s.name == "IsSitting";
                // Parameter and state are separate things that share a name, and both are
                // required; the state may be in any layer.
                if (!parameter || !state)
                    Find(a->GetSceneObject(), "controller", "\"IsSitting\" must be a parameter and a state");
            }
        }
    }

    void CheckLesson() {
        if (!ftue_) return;
        const SceneObject* pickups = ftue_->_woodPickupsPrefab.Get();
        // Must precede the search below, which dereferences the template. The early return avoids
        // a second finding about too little wood.
        if (!Template(ftue_->GetSceneObject(), "_woodPickupsPrefab", pickups)) return;
        int wood = 0;
        // Pickups of other types add nothing: three WOOD and two METAL yield 3, which is below 4
        // and is reported.
        for (const ResourcePickup* p : pickups->GetComponentsInChildren<ResourcePickup>(true))
            wood += p->_pResourceType() == EResourceType::WOOD ? 1 : 0;
        if (wood < kLessonWood)
            Find(ftue_->GetSceneObject(), "_woodPickupsPrefab",
                 fmt::format("the lesson's pickups yield {} WOOD, {} needed", wood, kLessonWood));
    }

    // Tags the project does not declare: a misspelt one is never matched by the code.
    // One finding per tag, at the first object bearing it.
    void CheckTags() {
        // A copy, since the template holders are appended to it; the scene's own root list must
        // stay as it is.
        std::vector<SceneObject*> all = roots_;
        if (Platform::Runtime* rt = Platform::Runtime::Current())
            for (SceneObject* r : rt->AssetScene()->RootObjects())
                if (Platform::Resources::IsTemplate(r)) all.push_back(r);  // the templates' holder
        std::set<std::string> reported;
        for (SceneObject* r : all)
            for (Platform::Transform* t : r->GetComponentsInChildren<Platform::Transform>(true)) {
                const SceneObject* o = t->GetSceneObject();
                // The order of the two tests matters: a declared tag ends the condition before the
                // insert, so only undeclared tags enter the set. If five objects share an
                // undeclared tag, the first is reported and the other four are skipped.
                if (Platform::Tags::IsDeclared(o->Tag()) || !reported.insert(o->Tag()).second) continue;
                Find(o, "tag", "\"" + o->Tag() + "\" is not a declared tag");
            }
    }

    const Platform::Scene& scene_;
    const std::vector<SceneObject*>& roots_;
    std::vector<std::string> findings_;
    // Null until CheckGameManager finds one, and null afterwards means the absence is already
    // among the findings. Not owned, like ftue_.
    GameManager* gm_ = nullptr;
    FtueController* ftue_ = nullptr;
    // Filled with non-null templates only, so CheckPassengers can dereference them without a test.
    std::set<const SceneObject*> stations_;
};
}  // namespace

// The temporary Checker dies at the end of this statement; the findings are moved out before that.
// Nothing is logged or counted here, so a direct call leaves the static count alone.
std::vector<std::string> GameSceneCheck::Run(const Platform::Scene& scene) { return Checker(scene).Run(); }

void GameSceneCheck::Install() {
    // Without a current runtime no handler is added, and a later runtime does not make up for it;
    // Install has to be called again.
    if (!Platform::Runtime::Current()) return;
    Platform::SceneManager::SceneLoaded().Add([](Platform::Scene* scene) {
        // The handler hears of other scenes too and leaves them unchecked, as it does a null
        // scene.
        if (!scene || scene->Name() != SCENE_NAME) return;
        const std::vector<std::string> findings = Run(*scene);
        for (const std::string& f : findings) Platform::Log::Error(LOG_PREFIX + f);
        // Added rather than assigned: if one load has 3 findings and the next has none, the count
        // stays at 3 until a reset.
        findingCount_ += static_cast<int>(findings.size());
    });
}
