/*
 * Hands out and counts the Seats found below the carriage, with a seat's tag as its reservation.
 * FIND_SEAT_LOCK is raised for the length of a search and lowered on the one way out, so a return
 * added in between would leave pollers waiting.
 */
#include "game/train/Carriage.h"

#include "game/train/Seat.h"
#include "game/world/GlobalDefines.h"
#include "platform/Reset.h"

PLATFORM_REGISTER_ENUM(Carriage::ECarriageType, STANDARD, LIVESTOCK, FIRSTCLASS);

bool Carriage::FIND_SEAT_LOCK = false;

namespace {
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] { Carriage::FIND_SEAT_LOCK = false; });
}

Seat* Carriage::FindEmptySeat(bool allocateSeat) {
    FIND_SEAT_LOCK = true;
    Seat* found = nullptr;
    if (Platform::SceneObject* self = GetSceneObject()) {
        for (Seat* seat : self->GetComponentsInChildren<Seat>(false)) {
            if (!seat->GetSceneObject()->CompareTag(GlobalDefines::TAG_EMPTY_SEAT)) continue;
            found = seat;
            // Retagging makes the next search pass over this seat; without allocateSeat the same
            // seat can be found again.
            if (allocateSeat) seat->GetSceneObject()->SetTag(GlobalDefines::TAG_OCCUPIED_SEAT);
            break;
        }
    }
    FIND_SEAT_LOCK = false;
    return found;
}

int Carriage::TotalSeats() const {
    Platform::SceneObject* self = GetSceneObject();
    return self ? static_cast<int>(self->GetComponentsInChildren<Seat>(false).size()) : 0;
}
