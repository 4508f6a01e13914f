/*
 * Hands the player's last carried item to a passenger seated at this pair of seats. Each trigger
 * step checks the tag, the item and the facing, then GiveItemToSeatGroup picks the passenger and
 * starts GiveItemToPassengerAnim, which passes the item over and flies it into place. _givingItem
 * spans that flight and keeps a second one from starting meanwhile.
 */
#include "game/characters/SeatGroup.h"

#include <algorithm>

#include "game/characters/Player.h"
#include "game/characters/ServiceArea.h"
#include "game/world/GameManager.h"
#include "game/world/GlobalDefines.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "ui/audio/AudioHelper.h"

namespace {
constexpr float kFlightRate = 6.0f;  // a flight takes 1/6 s

Player* ThePlayer() { return dynamic_cast<Player*>(GameManager::_pPlayer()); }

Passenger* NeedingService(const Seat* seat) {
    Passenger* p = seat ? seat->_pPassenger() : nullptr;
    return p && p->IsInNeedOfService() ? p : nullptr;
}
}  // namespace

void SeatGroup::OnTriggerContinue(Platform::Collider* other) {
    const Platform::SceneObject* obj = other ? other->GetSceneObject() : nullptr;
    if (!obj || !obj->CompareTag(GlobalDefines::TAG_PLAYER)) return;
    Player* player = ThePlayer();
    if (!player || !player->_pLastCarryItem()) return;
    // The group passes its own, looser threshold: 1.25 asks for a dot product below -0.25, so
    // standing side-on to the seats (1 - 0 = 1) is not enough.
    if (ServiceArea::IsFacing(player->GetTransform(), GetTransform()->Position(), FACING_THRESHOLD))
        GiveItemToSeatGroup();
}

void SeatGroup::OnDisable() {
    _givingItem = false;
    Component::OnDisable();
}

void SeatGroup::GiveItemToSeatGroup() {
    if (_givingItem) return;
    Player* player = ThePlayer();
    if (!player) return;
    Passenger* chosen = NeedingService(_seatA.Get());
    if (!chosen) chosen = NeedingService(_seatB.Get());
    if (!chosen) return;
    // The other seat is not tried.
    if (chosen->_pRequiredService() != player->_pStackServiceType()) return;
    Platform::StartRoutine(*this, GiveItemToPassengerAnim(Platform::Ref<Passenger>(chosen)));
}

Platform::Routine SeatGroup::GiveItemToPassengerAnim(Platform::Ref<Passenger> passenger) {
    Player* player = ThePlayer();
    Platform::SceneObject* itemObj = player ? player->_pLastCarryItem() : nullptr;
    if (!passenger || !itemObj) co_return;
    _givingItem = true;
    // Read before TakeItem is called, so a change the hand-over makes to the request cannot alter
    // the target picked below.
    const Passenger::EServiceState kind = passenger->_pRequiredService();
    passenger->TakeItem(itemObj);
    player->RemoveCarryItem(itemObj);

    Platform::Ref<Platform::Transform> item(itemObj->GetTransform());
    const Platform::Vector3 start = item->LocalPosition();
    const Platform::Quaternion startRotation = item->Rotation();
    Platform::Vector3 target(0, 0.5f, 0);
    if (kind == Passenger::EServiceState::FOOD) target = Platform::Vector3(0, 0, 0);
    if (kind == Passenger::EServiceState::LIVESTOCK) {
        // The side follows the sign of the passenger's world x: at x = -4 the factor is -2, at 0
        // or above it is 2.
        const float x = passenger->GetTransform()->Position().x;
        target = target + passenger->GetTransform()->Right() * (2.0f * (x < 0 ? -1.0f : 1.0f));
    }
    float t = 1.0f;
    while (t > 0) {
        co_await Platform::WaitForEndOfFrame();
        // The item went with the passenger's stop: nothing left to place, and the group serves again.
        if (!item) {
            _givingItem = false;
            co_return;
        }
        // t runs from 1 down to 0 and is held at 0, so the last step lands exactly on the target.
        // A frame of 1/60 s takes off 0.1, which leaves 0.9 of start and 0.1 of target after the
        // first step.
        t = std::max(0.0f, t - kFlightRate * Platform::Time::DeltaTime());
        item->SetLocalPosition(start * t + target * (1.0f - t));
        const Platform::Quaternion facing =
            Platform::Quaternion::LookRotation(GetTransform()->Forward(), Platform::Vector3::Up());
        item->SetRotation(Platform::Quaternion::Lerp(startRotation, facing, 1.0f - t));
    }
    AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_GIVE_ITEM);
    _givingItem = false;
}
