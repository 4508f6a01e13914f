/*
 * Places two kinds of pointer beside an origin and turns them toward a target. SetTarget, Show and
 * the late frame step all lead to UpdateArrow, so a new target takes effect at once. Heights are
 * levelled first, so distance and turning are horizontal.
 */
#include "game/ftue/DirectionArrow.h"

#include "game/characters/CharacterBase.h"
#include "game/world/GameManager.h"
#include "platform/SceneObject.h"

namespace {

// The target at the height of `from`, and the horizontal way there.
Platform::Vector3 Level(const Platform::Vector3& targetPos, float height) {
    return Platform::Vector3(targetPos.x, height, targetPos.z);
}

void Face(Platform::Transform* t, const Platform::Vector3& targetPos) {
    const Platform::Vector3 level = Level(targetPos, t->Position().y);
    // A target straight above or below leaves a zero vector, which gives no direction to look in;
    // the old rotation then stays.
    if ((level - t->Position()).SqrMagnitude() > 0) t->LookAt(level, Platform::Vector3::Up());
}

}  // namespace

void DirectionArrow::SetTarget(Platform::Transform* newTarget) {
    target.Reset(newTarget);
    UpdateArrow();
}

void DirectionArrow::Show() {
    GetSceneObject()->SetActive(true);
    UpdateArrow();
}

void DirectionArrow::Hide() { GetSceneObject()->SetActive(false); }

void DirectionArrow::OnLateFrame() { UpdateArrow(); }

void DirectionArrow::UpdateArrow() {
    // Clearing the target does not hide the arrow, so a caller that is done with it also calls
    // Hide.
    Platform::Transform* aim = target.Get();
    if (!aim) return;
    Platform::Transform* t = GetTransform();
    const Platform::Vector3 to = Level(aim->Position(), t->Position().y) - t->Position();
    // The gap is taken from the arrow, the new place from the player. With the player at x = 0,
    // the arrow at 3 and the target at 10, the gap is 7 and the arrow stays at 3.
    if (to.Magnitude() > SHOW_DISTANCE) {
        if (CharacterBase* player = GameManager::_pPlayer())
            t->SetPosition(player->_pPosition() + to.Normalized() * SHOW_DISTANCE);
        GetSceneObject()->SetActive(true);
    } else {
        Hide();
    }
    Face(t, aim->Position());
}

void Arrow::SetTarget(Platform::Transform* newTarget) {
    target.Reset(newTarget);
    UpdateArrow();
}

void Arrow::Show() {
    GetSceneObject()->SetActive(true);
    UpdateArrow();
}

void Arrow::Hide() { GetSceneObject()->SetActive(false); }

void Arrow::OnLateFrame() { UpdateArrow(); }

void Arrow::UpdateArrow() {
    Platform::Transform* aim = target.Get();
    if (!aim) return;
    Platform::Transform* t = GetTransform();
    Platform::Transform* parent = t->Parent();
    const Platform::Vector3 origin = parent ? parent->Position() : t->Position();
    const Platform::Vector3 to = Level(aim->Position(), origin.y) - origin;
    // Within range the arrow keeps its place and only turns; unlike DirectionArrow it does not
    // hide itself.
    if (to.Magnitude() > SHOW_DISTANCE) t->SetPosition(origin + to.Normalized() * SHOW_DISTANCE);
    Face(t, aim->Position());
}
