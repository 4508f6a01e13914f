/*
 * Drives three wheel effects from per-frame hooks. One turns wheels from its own object's
 * movement, one spins at a fixed rate while the game reports the train moving, and one stretches a
 * trail using the train's speed. The last decides at creation whether it belongs to a station, and
 * its frame hook relies on that answer.
 */
#include "game/train/WheelVisuals.h"

#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "platform/Time.h"
#include "ui/rendering/LowFidelity.h"

// Seeds the start point; otherwise the first measured distance would run from the vector's default
// value.
void WheelController::OnFirstFrame() { lastPosition_ = GetTransform()->Position(); }

void WheelController::OnFrame() {
    const Platform::Vector3 now = GetTransform()->Position();
    // A distance has no sign, so moving backwards turns the wheels the same way as moving
    // forwards.
    const float d = Platform::Vector3::Distance(lastPosition_, now);
    lastPosition_ = now;
    const float angle = d * _power * Platform::Time::DeltaTime();
    for (Platform::Transform* wheels : {_wheelsFront.Get(), _wheelsBack.Get()})
        if (wheels) wheels->Rotate({0, 0, angle}, true);
}

void WheelSpinner::OnFrame() {
    if (!GameManager::IsTrainMoving()) return;
    // At the default 100 degrees per second, a 0.02 s frame turns it 2 degrees, whatever the
    // train's speed.
    GetTransform()->Rotate(Platform::Vector3::Right() * (Platform::Time::DeltaTime() * _speed), false);
}

void WheelTrail::OnCreate() {
    Component::OnCreate();
    if (Train* train = GameManager::_pTrain(); train && _trail) _trail->SetParent(train->GetTransform());
    // Matches only at the start of the root's name: "Station_2" passes, "OldStation" does not.
    // Later renaming or reparenting is not noticed.
    _isStation = GetTransform()->Root()->GetSceneObject()->Name().rfind("Station", 0) == 0;
    if (LowFidelity::IsLowFidelity()) {
        if (_axel) _axel->SetActive(_isStation);
        if (_particles) _particles->SetActive(false);
    }
}

void WheelTrail::OnFrame() {
    Train* train = GameManager::_pTrain();
    if (!train) return;
    if (_isStation) {
        if (_particles) _particles->SetActive(false);
        if (_trail) _trail->GetSceneObject()->SetActive(false);
        return;
    }
    // Hidden first, then shown again below only when the train stands still in a biome other than
    // index 0.
    if (_axel) _axel->SetActive(false);
    if (!train->_pIsMoving()) {
        if (_axel && GameManager::GetBiomeIndex() != 0) _axel->SetActive(true);
        return;
    }
    // Length is kept through stops. At speed 4, a 0.02 s frame adds 0.0008, so full length takes
    // about 37.5 s; the last step may slightly pass the limit.
    if (_currentZ < MAX_SCALE_Z) {
        if (_particles) _particles->SetActive(true);
        _currentZ += Platform::Time::DeltaTime() * train->_pCurrentSpeed() * 0.01f;
        if (_trail) _trail->SetLocalScale({0.25f, 2.0f, _currentZ});
    }
}
