/*
 * Stocks a counter and passes its items to the player. A repeating call to ReplenishServiceItem
 * fills the slots one at a time; OnTriggerContinue checks the player's facing and lets
 * GiveServiceItemsToPlayer start one GiveItemAnim for each item the player can still take. Slots,
 * carry limit and stack kind decide what moves. ITEMS_BEING_GIVEN_COUNT is shared by all areas and
 * follows the flights in progress.
 */
#include "game/characters/ServiceArea.h"

#include <algorithm>

#include "game/characters/Player.h"
#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "game/world/GlobalDefines.h"
#include "game/world/ObjectPool.h"
#include "platform/DelayedCalls.h"
#include "platform/Reset.h"
#include "platform/Time.h"
#include "platform/assets/Instantiate.h"
#include "platform/graphics/Outline.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "ui/audio/AudioHelper.h"
#include "ui/widgets/Reactions.h"

int ServiceArea::ITEMS_BEING_GIVEN_COUNT = 0;

namespace {
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] { ServiceArea::ITEMS_BEING_GIVEN_COUNT = 0; });

constexpr float kFirstRestockDelay = 1.0f;
constexpr float kPoofReturnDelay = 3.0f;
constexpr float kFlightRate = 6.0f;  // a flight takes 1/6 s

bool IsPlayerCollider(const Platform::Collider* other) {
    const Platform::SceneObject* obj = other ? other->GetSceneObject() : nullptr;
    return obj && obj->CompareTag(GlobalDefines::TAG_PLAYER);
}

Player* ThePlayer() { return dynamic_cast<Player*>(GameManager::_pPlayer()); }
}  // namespace

bool ServiceArea::IsFacing(const Platform::Transform* player, const Platform::Vector3& from, float threshold) {
    // Looking straight at `from` makes the dot product -1 and the result 2; looking sideways gives
    // 1 and looking away gives 0. A higher threshold is therefore stricter: 1.7 needs a dot
    // product below -0.7.
    const Platform::Vector3 toPlayer = (player->Position() - from).Normalized();
    return 1.0f - Platform::Vector3::Dot(player->Forward(), toPlayer) > threshold;
}

void ServiceArea::OnCreate() {
    Component::OnCreate();
    // The placeholder only marks a spot: it is hidden here, yet OnFirstFrame still reads its
    // position and rotation for the sign.
    if (Platform::SceneObject* placeholder = serviceSignPlaceholder.Get()) placeholder->SetActive(false);
}

void ServiceArea::OnFirstFrame() {
    Component::OnFirstFrame();
    if (Platform::SceneObject* original = serviceObj.Get()) {
        Platform::SceneObject* sign = Platform::Instantiate(original);
        auto* outline = sign->AddComponent<Platform::Outline>();
        outline->SetOutlineWidth(2.5f);
        outline->SetOutlineColor(Platform::Color(0, 0, 0, 1));
        outline->SetOutlineMode(Platform::Outline::Mode::OutlineVisible);
        outline->SetEnabled(true);

        Platform::Transform* t = sign->GetTransform();
        if (Platform::SceneObject* placeholder = serviceSignPlaceholder.Get())
            t->SetPositionAndRotation(placeholder->GetTransform()->Position(), placeholder->GetTransform()->Rotation());
        // The sign is a copy of the item itself, so each kind gets its own correction of size,
        // tilt or place on top of the placeholder's pose.
        switch (serviceType) {
            case Passenger::EServiceState::LIVESTOCK: t->SetLocalScale(t->LocalScale() * 1.56238f); break;
            case Passenger::EServiceState::FOOD: {
                t->SetLocalScale(t->LocalScale() * 2.382f);
                Platform::Vector3 euler = t->LocalEulerAngles();
                euler.z += 87.35f;
                t->SetLocalEulerAngles(euler);
                break;
            }
            case Passenger::EServiceState::DRINK:
                t->SetLocalScale(t->LocalScale() * 1.82f);
                t->SetPosition(t->Position() + Platform::Vector3(0.46f, -1.34f, 0.9f));
                break;
            default: break;
        }
        // Parented last and with the world placement kept, so the pose and scale set above are
        // worked out before the area's own transform comes into play.
        t->SetParent(GetTransform(), true);
        _serviceSign.Reset(sign);
    }
    // The call is made by name, so the string has to match the method registered under
    // PLATFORM_REFLECT. With the default period the calls come at 1 s, 3 s, 5 s and so on.
    Platform::InvokeRepeating(*this, "ReplenishServiceItem", kFirstRestockDelay, _restockTime);
}

void ServiceArea::ReplenishServiceItem() {
    // The repeating call keeps running before the first completed stop and ends here each time, so
    // stocking begins by itself once the count reaches 1.
    if (Train::_trainStationsCompleteSinceLaunch < 1) return;
    Platform::SceneObject* original = serviceObj.Get();
    if (!original) return;
    for (const auto& ref : spawnPointList) {
        Platform::Transform* slot = ref.Get();
        if (!slot || slot->ChildCount() > 0) continue;
        Platform::SceneObject* item = Platform::Instantiate(original, slot);
        item->GetTransform()->SetPosition(slot->Position());
        if (auto* bounce = slot->GetSceneObject()->GetComponentInChildren<ReactBounce>()) bounce->Bounce(1.0f, true);
        if (Platform::SceneObject* poof = ObjectPool::AllocatePoofPfxFromPool(item->GetTransform()->Position())) {
            poof->GetTransform()->SetParent(item->GetTransform(), true);
            ObjectPool::ReturnPoofPfxToPool(poof, kPoofReturnDelay);
        }
        // One item per call: three empty slots need three calls, filled in list order.
        return;
    }
}

void ServiceArea::OnTriggerBegin(Platform::Collider* other) {
    // A flight still running at the reset takes its one off later, so a single item in the air
    // leaves the count at -1.
    if (IsPlayerCollider(other)) ITEMS_BEING_GIVEN_COUNT = 0;
}

void ServiceArea::OnTriggerEnd(Platform::Collider* other) {
    if (IsPlayerCollider(other)) ITEMS_BEING_GIVEN_COUNT = 0;
}

void ServiceArea::OnTriggerContinue(Platform::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    Player* player = ThePlayer();
    if (player && IsFacing(player->GetTransform(), GetTransform()->Position(), FACING_THRESHOLD))
        GiveServiceItemsToPlayer();
}

void ServiceArea::GiveServiceItemsToPlayer() {
    Player* player = ThePlayer();
    if (!player) return;
    const Passenger::EServiceState carried = player->_pStackServiceType();
    // A stack holds one kind at a time: an empty one accepts any area, a started one only an area
    // of the same kind.
    if (carried != Passenger::EServiceState::NONE && carried != serviceType) return;
    const int limit = Player::CarryLimit();
    if (ITEMS_BEING_GIVEN_COUNT >= limit) return;
    if (carried == Passenger::EServiceState::NONE) player->SetStackServiceType(serviceType);
    if (player->_pItemsCarried() >= limit) return;
    for (const auto& ref : spawnPointList) {
        Platform::Transform* slot = ref.Get();
        if (!slot || slot->ChildCount() == 0) continue;
        Platform::StartRoutine(*this, GiveItemAnim(Platform::Ref<Platform::Transform>(slot->GetChild(0))));
        // The item just started already counts as carried, so the limit is tested afresh after
        // each one. With a limit of 3, one item carried and four full slots, two are given and the
        // loop ends.
        if (player->_pItemsCarried() >= limit) return;
    }
}

Platform::Routine ServiceArea::GiveItemAnim(Platform::Ref<Platform::Transform> item) {
    Player* player = ThePlayer();
    if (!item || !player) co_return;
    // Held as a reference because the player can be gone by the time a later frame resumes the
    // routine.
    Platform::Ref<Player> holder(player);
    ++ITEMS_BEING_GIVEN_COUNT;
    item->SetParent(player->GetTransform(), true);
    const Platform::Vector3 start = item->LocalPosition();
    const Platform::Vector3 startEuler = item->LocalEulerAngles();
    const float startAngle = startEuler.x;
    player->AddCarryItem(item->GetSceneObject());
    // Taken after AddCarryItem so that the item's own place is included: n = 1 gives a height of
    // 2.0625 and n = 2 gives 2.625.
    const int n = player->_pItemsCarried();
    const Platform::Vector3 target(-1.0f, 1.5f + STACK_SPACING * static_cast<float>(n), 0.5f);
    const float targetAngle = startAngle + 90.0f;
    const bool turns = serviceType == Passenger::EServiceState::DRINK;
    float t = 1.0f;
    while (t > 0) {
        co_await Platform::WaitForEndOfFrame();
        // Handed on to a passenger (or gone) while still flying: its new holder places it now.
        if (!item || !holder || item->Parent() != holder->GetTransform()) break;
        t = std::max(0.0f, t - kFlightRate * Platform::Time::DeltaTime());
        item->SetLocalPosition(start * t + target * (1.0f - t));
        // Drinks tip by 90 degrees about x during the flight: from 10 they pass 55 at t = 0.5 and
        // end at 100. Other kinds keep their rotation.
        if (turns) {
            item->SetLocalEulerAngles(
                Platform::Vector3(startAngle * t + targetAngle * (1.0f - t), startEuler.y, startEuler.z));
        }
    }
    AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_GENERIC_START);
    // The loop leaves by break, not co_return, so a flight cut short still gives back the one it
    // added.
    --ITEMS_BEING_GIVEN_COUNT;
}
