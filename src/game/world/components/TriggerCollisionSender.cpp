/*
 * Passes the three trigger callbacks on to their matching bound events through one helper, which
 * turns the collider into its scene object first.
 */
#include "game/world/components/TriggerCollisionSender.h"

#include "platform/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/reflection/Value.h"

namespace {
void Send(Platform::BoundEvent& event, Platform::Collider* other) {
    // An event without calls or listeners is not set: nothing to raise.
    if (event.calls.empty() && event.Empty()) return;
    // A null collider still raises the event, with a null object as its argument.
    const Platform::Value arg = Platform::Value::OfObject(other ? other->GetSceneObject() : nullptr);
    event.Raise(arg);
}
}  // namespace

void TriggerCollisionSender::OnTriggerBegin(Platform::Collider* other) { Send(_onTriggerEnter, other); }
void TriggerCollisionSender::OnTriggerContinue(Platform::Collider* other) { Send(_onTriggerStay, other); }
void TriggerCollisionSender::OnTriggerEnd(Platform::Collider* other) { Send(_onTriggerExit, other); }
