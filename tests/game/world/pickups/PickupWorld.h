/*
 * Builds by code the scene that pickup tests run in. The constructor sets the physics step,
 * switches the template holder off, and hangs a coin pool and an effect pool on one ObjectPool;
 * floor, tiles and player are added only when a test asks. Templates live under the inactive
 * holder, so they stay out of play while their own active flag is untouched. AddTile and AddPlayer
 * register what they make in static members of GameManager, so that state is not tied to the life
 * of this struct.
 */
#pragma once
// A small world for coins and pickups: the effect pools with a coin pool and a pickup-effect
// pool, a walkable floor, the player and unlocked tiles made on request.
#include <string>

#include "game/characters/Player.h"
#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "game/world/ObjectPool.h"
#include "game/world/Tile.h"
#include "game/world/pickups/Coin.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/graphics/TrailRenderer.h"
#include "platform/navigation/NavigationSurface.h"
#include "platform/physics/Collider.h"
#include "support/TestRuntime.h"
#include "platform/Runtime.h"

namespace Testing {

inline void Frame() { RT().Step(1.0 / 60.0); }
inline void Frames(int n) { RT().StepFrames(n, 1.0 / 60.0); }

struct PickupWorld {
    Platform::SceneObject* holder = Platform::SceneObject::Create("Templates");
    ObjectPool* pools = nullptr;
    PrefabPool* coinPool = nullptr;
    PrefabPool* fxPool = nullptr;
    Player* player = nullptr;

    PickupWorld() {
        // One physics step per frame, so each frame hears the triggers.
        Platform::Time::SetFixedDeltaTime(1.0f / 60.0f);
        // The holder is switched off before the first template is parented to it, so a template is
        // inactive in the hierarchy from the moment it is attached.
        holder->SetActive(false);
        auto* root = Platform::SceneObject::Create("ObjectPool");
        pools = root->AddComponent<ObjectPool>();
        coinPool = Pool(root, "CoinPool", CoinTemplate(), 4);
        pools->_coinPool.Reset(coinPool);
        fxPool = Pool(root, "PickupPool", Template("PickupFx"), 2);
        pools->_pickupPool.Reset(fxPool);
    }

    Platform::SceneObject* Template(const std::string& name) {
        auto* t = Platform::SceneObject::Create(name);
        t->GetTransform()->SetParent(holder->GetTransform(), false);
        return t;
    }

    Platform::SceneObject* CoinTemplate() {
        auto* t = Template("Coin");
        auto* visual = Platform::SceneObject::Create("Visual");
        visual->GetTransform()->SetParent(t->GetTransform(), false);
        auto* arrow = Platform::SceneObject::Create("Arrow");
        arrow->GetTransform()->SetParent(t->GetTransform(), false);
        auto* coin = t->AddComponent<Coin>();
        coin->_visual.Reset(visual->GetTransform());
        coin->_ftueArrow.Reset(arrow);
        coin->_trailRenderer.Reset(t->AddComponent<Platform::TrailRenderer>());
        return t;
    }

    // Wires a pool but does not initialise it. It is static so that a test can also build a pool
    // for its own template under a root of its choice. A test that needs a hard limit must replace
    // the growth policy after this call.
    static PrefabPool* Pool(Platform::SceneObject* root, const std::string& name, Platform::SceneObject* tmpl, int count) {
        auto* o = Platform::SceneObject::Create(name);
        o->GetTransform()->SetParent(root->GetTransform(), false);
        auto* pool = o->AddComponent<PrefabPool>();
        pool->_prefabs.push_back({Platform::Ref<Platform::SceneObject>(tmpl), count});
        pool->_onInstantiateFailed = PrefabPool::EInstantiateFailedPolicy::GROW_BY_ONE;
        return pool;
    }

    // A walkable floor 40 wide and 80 long, its top at y = 0.
    static void Floor() {
        auto* surface = Platform::SceneObject::Create("Floor")->AddComponent<Platform::NavigationSurface>();
        auto* box = Platform::SceneObject::Create("Box");
        box->GetTransform()->SetParent(surface->GetTransform(), false);
        // The box is 1 high and centred at -0.5, so its top is at -0.5 + 0.5 = 0.
        box->GetTransform()->SetLocalPosition({0, -0.5f, 0});
        box->AddComponent<Platform::BoxCollider>()->SetSize({40, 1, 80});
    }

    static Tile* AddTile(const Platform::Vector3& at, bool unlocked = true) {
        auto* o = Platform::SceneObject::Create("Tile");
        o->GetTransform()->SetPosition(at);
        Tile* t = o->AddComponent<Tile>();
        t->_isUnlocked = unlocked;
        GameManager::_tiles.emplace_back(t);
        return t;
    }

    Player* AddPlayer(const Platform::Vector3& at) {
        auto* o = Platform::SceneObject::Create("Player");
        o->SetTag("Player");
        o->GetTransform()->SetPosition(at);
        player = o->AddComponent<Player>();
        GameManager::_player.Reset(player);
        return player;
    }

    // Asks through ObjectPool's static call instead of coinPool, so the lookup of the pool is
    // exercised too. The result is null when no object was handed out.
    Coin* Drop(const Platform::Vector3& at) {
        Platform::SceneObject* obj = ObjectPool::AllocateCoinFromPool(at);
        return obj ? obj->GetComponent<Coin>() : nullptr;
    }
};

}  // namespace Testing
