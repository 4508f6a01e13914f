/*
 * Answers a hit with a bounce and short-lived effects, and throws a pooled wood pickup while there
 * is room. SpawnWood subscribes to the pickup's collection and records it in
 * `_resourcePickupsCollected`, the list the fullness test counts. OnPickupCollected therefore has
 * to drop the entry to make room again. OnDestroy detaches the handler from pickups still out,
 * which may outlive the farm.
 */
#include "game/world/rewards/WoodFarm.h"

#include <algorithm>
#include <cmath>

#include "game/world/GameManager.h"
#include "game/world/pickups/ResourcePickup.h"
#include "platform/DelayedCalls.h"
#include "platform/Random.h"
#include "platform/assets/Instantiate.h"
#include "platform/tween/Tweens.h"

namespace {
// Adding and removing both build the callback here from the same farm and method, so `-=` names
// the handler that `+=` added.
Platform::Callback<void(ResourcePickup*)> CollectedHandler(WoodFarm* farm, void (WoodFarm::*m)(ResourcePickup*)) {
    return Platform::Callback<void(ResourcePickup*)>(farm, m);
}
}  // namespace

void WoodFarm::Bounce(float strength) {
    if (ReactBounce* react = _react.Get()) react->Bounce(strength, true);
}

void WoodFarm::EffectCopy(const Platform::Ref<Platform::SceneObject>& effect, float lifetime) {
    // The timed destroy applies to the copy, so the original can be copied again on the next hit.
    if (Platform::SceneObject* original = effect.Get())
        Platform::Destroy(Platform::Instantiate(original, GetTransform()), lifetime);
}

void WoodFarm::TakeHit(bool spawnWood) {
    // With the default capacity of 10, wood is thrown while up to 8 pickups are out; at 9 the hit
    // gives dust instead.
    if (spawnWood && !_pIsFull()) {
        SpawnWood();
        return;
    }
    Bounce(0.75f + 0.18f * Platform::Random::Value());
    EffectCopy(_dust, 4);
    if (Platform::Random::Value() < 0.618f) EffectCopy(_leaves, 5);
}

void WoodFarm::SpawnWood() {
    Bounce(1);
    EffectCopy(_leaves, 5);
    GameManager* gm = GameManager::_instance.Get();
    Platform::SceneObject* obj = gm ? gm->AllocateResourceFromPool(GlobalDefines::EResourceType::WOOD) : nullptr;
    ResourcePickup* pickup = obj ? obj->GetComponent<ResourcePickup>() : nullptr;
    // The bounce and leaves have already played, so a hit without an available pickup still shows
    // a reaction but records nothing.
    if (!pickup) return;
    const Platform::Vector3 farm = GetTransform()->Position();
    Platform::Transform* t = obj->GetTransform();
    t->SetPosition(farm + Platform::Vector3(0, 3, 0));
    pickup->Setup(nullptr, false, false, FtueStageModifier::EFtueStageType::NONE);
    pickup->_OnCollected += CollectedHandler(this, &WoodFarm::OnPickupCollected);
    _resourcePickupsCollected.emplace_back(pickup);
    t->SetRotation(Platform::Quaternion::Euler(0, static_cast<float>(Platform::Random::Range(0, 360)), 0));
    Platform::Vector2 n = Platform::Random::InsideUnitCircle().Normalized();
    // Taking the absolute value keeps the landing point on the lower-z side of the farm. For n =
    // (0.6, 0.8) the pickup lands about 1.13 along x and 2.44 back in z.
    const Platform::Vector3 end(farm.x + n.x * 3.056f * 0.618f, 1, farm.z - std::fabs(n.y * 3.056f));
    const Platform::Ref<ResourcePickup> thrown(pickup);
    Platform::Tweens::Current()
        .Jump(t, end, 3, 2, 1)
        .SetEase(Platform::Ease::Linear)
        .OnComplete([thrown] {
            if (ResourcePickup* p = thrown.Get()) p->Setup(nullptr, true, false, FtueStageModifier::EFtueStageType::NONE);
        });
}

void WoodFarm::OnPickupCollected(ResourcePickup* pickup) {
    // A pooled pickup can be thrown again, so a handler left on it could run twice for one
    // collection.
    pickup->_OnCollected -= CollectedHandler(this, &WoodFarm::OnPickupCollected);
    std::erase_if(_resourcePickupsCollected, [pickup](const Platform::Ref<ResourcePickup>& r) { return r.Get() == pickup; });
}

void WoodFarm::OnDestroy() {
    for (const auto& ref : _resourcePickupsCollected)
        if (ResourcePickup* p = ref.Get()) p->_OnCollected -= CollectedHandler(this, &WoodFarm::OnPickupCollected);
    _resourcePickupsCollected.clear();
}
