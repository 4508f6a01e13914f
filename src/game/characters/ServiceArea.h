#pragma once
#include "game/characters/Passenger.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/reflection/Array.h"
#include "platform/reflection/Registry.h"

class Player;

// A counter with item slots: it restocks one slot per period once the train has completed a
// stop, and hands its items to the player standing in its trigger and facing it, up to the
// player's carry limit; the items fly onto the stack the player carries.
class ServiceArea : public Platform::Component {
    PLATFORM_REFLECT(ServiceArea, Platform::Component,
        f.Field("serviceObj", &Self::serviceObj);
        f.Field("serviceSignPlaceholder", &Self::serviceSignPlaceholder);
        f.Field("spawnPointList", &Self::spawnPointList);
        f.Field("serviceType", &Self::serviceType);
        f.Field("_restockTime", &Self::_restockTime);
        f.Method("ReplenishServiceItem", &Self::ReplenishServiceItem));

public:
    // 1 - forward . unit(area -> player) above this: the player faces the area within ~45.6 degrees.
    static constexpr float FACING_THRESHOLD = 1.7f;
    static constexpr float STACK_SPACING = 0.5625f;

    // Editor fields.
    Platform::Ref<Platform::SceneObject> serviceObj;
    Platform::Ref<Platform::SceneObject> serviceSignPlaceholder;
    // A slot holds an item while it has a child.
    Platform::Array<Platform::Ref<Platform::Transform>> spawnPointList;
    Passenger::EServiceState serviceType = Passenger::EServiceState::NONE;
    float _restockTime = 2.0f;

    // Made on the first frame.
    Platform::Ref<Platform::SceneObject> _serviceSign;

    // Items of any area still flying to the player; while above 0 the player does not turn.
    // Entering or leaving an area resets it, so it may go below 0, which counts as none.
    static int ITEMS_BEING_GIVEN_COUNT;

    void ReplenishServiceItem();
    void GiveServiceItemsToPlayer();
    // Its first step runs inside the start, so the item counts as carried at once.
    Platform::Routine GiveItemAnim(Platform::Ref<Platform::Transform> item);

    // The facing test of the areas and the seat groups: the player's forward against the unit
    // vector from `from` to the player.
    static bool IsFacing(const Platform::Transform* player, const Platform::Vector3& from, float threshold);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnTriggerBegin(Platform::Collider* other) override;
    void OnTriggerContinue(Platform::Collider* other) override;
    void OnTriggerEnd(Platform::Collider* other) override;
};
