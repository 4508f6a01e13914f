/*
 * Carries one icon from Begin to its arrival. Begin places the mover and starts Fly, which waits,
 * may rise, and starts the jump whose completion calls Land. The flight number ties these steps
 * together: Cancel and Begin both raise it, so a step holding an old number knows it has been
 * overtaken. The arrival callback is moved out of _pending before it runs, because it may call
 * back into this mover.
 */
#include "game/screens/UIFromToMover.h"

#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"

void UIFromToMover::OnInstantiated(PrefabPool* pool) {
    (void)pool;
    _rect.Reset(GetComponent<Platform::RectTransform>());
}

void UIFromToMover::OnAllocatedFromPool() {
    if (!_pfx) return;
    Platform::Transform* pfx = _pfx->GetTransform();
    // Landing leaves the effect under the mover's parent, so a reused mover has to fetch it back
    // and centre it.
    pfx->SetParent(GetTransform(), false);
    pfx->SetLocalPosition(Platform::Vector3());
}

void UIFromToMover::OnReturnToPool() {
    // Whatever path returned the mover, its flight must still arrive once.
    Platform::Callback<void()> pending = Cancel();
    // Inactive before the arrival runs, so code called from it no longer finds this mover among
    // the active ones.
    GetSceneObject()->SetActive(false);
    Platform::StopAllRoutines(*this);
    if (pending) pending();
}

bool UIFromToMover::Begin(ScreenLayerEffects::EMoverType type, const Platform::Vector3& origin,
                          const Platform::Vector3& destination, float speed, float delay, float initialUpVelocity,
                          float initialUpDuration, Platform::Callback<void()> onComplete) {
    if (!_rect) return false;
    // A flight begun on a mover still holding one (a pool reusing its oldest) ends the older
    // one first, so its arrival is not lost.
    if (Platform::Callback<void()> older = Cancel()) older();
    // Cancel above has raised the number too, so it climbs by two: the first flight of a new mover
    // is number 2.
    ++_flight;
    _type = type;
    _pending = std::move(onComplete);
    // Placed before the routine starts, so the icon sits at its origin during the delay.
    GetTransform()->SetPosition(origin);
    _routine = Platform::StartRoutine(*this, Fly(_flight, destination, speed, delay, initialUpVelocity, initialUpDuration));
    return true;
}

Platform::Routine UIFromToMover::Fly(int flight, Platform::Vector3 destination, float speed, float delay,
                                     float initialUpVelocity, float initialUpDuration) {
    co_await Platform::WaitForSeconds(delay);
    if (flight != _flight) co_return;
    Platform::Transform* t = GetTransform();
    Platform::Tweens& tweens = Platform::Tweens::Current();
    if (initialUpVelocity > 0 && initialUpDuration > 0) {
        _rightAmount = Platform::Random::Range(-0.15f, 0.15f);
        tweens.Kill(t);
        // The velocity is used as a distance: 2 with a duration of 0.5 rises 2 units along the
        // mover's up axis in half a second, with a sideways drift of at most 0.15.
        const Platform::Vector3 up = t->Position() + t->Right() * _rightAmount + t->Up() * initialUpVelocity;
        _sequence = tweens.CreateSequence()
                        .Append(tweens.Move(t, up, initialUpDuration))
                        .Append(tweens.PunchScale(t, t->LocalScale() * 0.5f, 0.25f, 10, 1.0f));
        co_await Platform::WaitForSeconds(_moveDelay);
        if (flight != _flight) co_return;
    }
    const float height = Platform::Random::Range(-0.1f, 0.1f);
    _jump = tweens.Jump(t, destination, height, 1, speed)
                .SetEase(Platform::Ease::Linear)
                .OnComplete([this, flight] { Land(flight); });
}

void UIFromToMover::Land(int flight) {
    if (flight != _flight || !_pending) return;
    // Emptied first, so if the arrival returns this mover, Cancel finds nothing pending and it
    // cannot run twice. The explicit reset is needed because a moved-from callback need not be
    // empty.
    Platform::Callback<void()> arrival = std::move(_pending);
    _pending = {};
    if (_pfx) {
        // Left behind under the mover's parent, so it plays where the icon landed.
        _pfx->GetTransform()->SetParent(GetTransform()->Parent(), true);
        _pfx->Play();
    }
    arrival();
    // The arrival may itself have returned the mover, or flown it again.
    if (flight == _flight) ReturnSelf();
}

void UIFromToMover::ReturnSelf() {
    // With no layer there is no pool to reach, so the mover is just switched off.
    if (ScreenLayerEffects* layer = ScreenLayerEffects::_pInstance()) {
        layer->ReturnToPool(GetSceneObject(), _type);
    } else {
        GetSceneObject()->SetActive(false);
    }
}

// Hands the arrival back instead of running it, so each caller can first bring the mover into the
// state the arrival should find.
Platform::Callback<void()> UIFromToMover::Cancel() {
    ++_flight;
    _sequence.Kill();
    _jump.Kill();
    if (Platform::Transform* t = GetTransform()) Platform::Tweens::Current().Kill(t);
    Platform::StopRoutine(_routine);
    _routine = {};
    Platform::Callback<void()> pending = std::move(_pending);
    _pending = {};
    return pending;
}

void UIFromToMover::ReturnToPool() {
    Platform::Callback<void()> pending = Cancel();
    // Taken after Cancel, so a change means the arrival used the mover again. If Cancel leaves 5
    // and the arrival begins a new flight, the number is 7 and the mover stays out.
    const int flight = _flight;
    if (pending) pending();
    if (flight == _flight) ReturnSelf();
}

void UIFromToMover::SetImage(Platform::Sprite* sprite) {
    if (_image) _image->SetSprite(sprite);
}
