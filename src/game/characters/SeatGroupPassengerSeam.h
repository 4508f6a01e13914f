#pragma once
// STAND-IN until the passengers land with Passenger::IsInNeedOfService, _pRequiredService and
// TakeItem: what a seat group asks of a seated passenger. Removed with that landing.
#include "game/characters/Passenger.h"
#include "platform/SceneObject.h"

namespace SeatGroupPassengerSeam {
bool IsInNeedOfService(const Passenger* passenger);
Passenger::EServiceState RequiredService(const Passenger* passenger);
// Takes the item onto the passenger, keeping its world placement, and ends the request.
void TakeItem(Passenger* passenger, Platform::SceneObject* item);
// What the passenger asks for, until passengers ask for themselves.
void SetRequest(const Passenger* passenger, Passenger::EServiceState kind, bool showing);
}  // namespace SeatGroupPassengerSeam
