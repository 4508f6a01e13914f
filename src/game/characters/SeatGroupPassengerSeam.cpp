/*
 * Keeps a table of what passengers ask for and whether the request is showing. SetRequest fills an
 * entry, the two queries read it, and TakeItem moves the item under the passenger and ends the
 * request.
 */
#include "game/characters/SeatGroupPassengerSeam.h"

#include <unordered_map>

#include "platform/Reset.h"
#include "platform/Transform.h"

namespace {
struct Request {
    Passenger::EServiceState kind = Passenger::EServiceState::NONE;
    bool showing = false;
};
std::unordered_map<const Passenger*, Request>& Requests() {
    static std::unordered_map<const Passenger*, Request> requests;
    // A static initialiser runs once, so the clearing is registered on the first call alone.
    static const bool registered = Platform::ResetRegistry::Add([] { requests.clear(); });
    (void)registered;
    return requests;
}
}  // namespace

namespace SeatGroupPassengerSeam {

bool IsInNeedOfService(const Passenger* passenger) {
    auto it = Requests().find(passenger);
    return it != Requests().end() && it->second.showing;
}

Passenger::EServiceState RequiredService(const Passenger* passenger) {
    auto it = Requests().find(passenger);
    return it != Requests().end() ? it->second.kind : Passenger::EServiceState::NONE;
}

void TakeItem(Passenger* passenger, Platform::SceneObject* item) {
    if (!passenger || !item) return;
    item->GetTransform()->SetParent(passenger->GetTransform(), true);
    // Only the flag drops: RequiredService still returns the kind set earlier, or NONE if there
    // was none.
    Requests()[passenger].showing = false;
}

void SetRequest(const Passenger* passenger, Passenger::EServiceState kind, bool showing) {
    Requests()[passenger] = Request{kind, showing};
}

}  // namespace SeatGroupPassengerSeam
