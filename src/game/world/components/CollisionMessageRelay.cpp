/*
 * Turns physics callbacks into messages sent up the hierarchy by method name. Contacts and
 * triggers share the same three names, so a receiver cannot tell which kind it got.
 */
#include "game/world/components/CollisionMessageRelay.h"

#include "platform/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/reflection/Value.h"

void CollisionMessageRelay::Relay(const std::string& method, Platform::Collider* other) {
    // An empty name switches that event off.
    if (method.empty()) return;
    // The argument is the other collider's object, or null when there is no collider, so receivers
    // must allow for null.
    GetSceneObject()->SendMessageUpwards(method, Platform::Value::OfObject(other ? other->GetSceneObject() : nullptr));
}

void CollisionMessageRelay::OnContactBegin(const Platform::Contact& contact) { Relay(onEnter, contact.collider); }
void CollisionMessageRelay::OnContactContinue(const Platform::Contact& contact) { Relay(onStay, contact.collider); }
void CollisionMessageRelay::OnContactEnd(const Platform::Contact& contact) { Relay(onExit, contact.collider); }
void CollisionMessageRelay::OnTriggerBegin(Platform::Collider* other) { Relay(onEnter, other); }
void CollisionMessageRelay::OnTriggerContinue(Platform::Collider* other) { Relay(onStay, other); }
void CollisionMessageRelay::OnTriggerEnd(Platform::Collider* other) { Relay(onExit, other); }
