/*
 * Steps a mover along its path each frame while it is playing. OnFrame asks the path for the point
 * one step away from the stored index and distance, moves and turns the transform, stores the
 * returned place for the next frame, then lets the mode decide what reaching an end means. The
 * warps overwrite the same stored place, so the next step carries on from there.
 */
#include "game/world/components/SimpleTraverser.h"

#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/math/Quaternion.h"

PLATFORM_REGISTER_ENUM(SimpleTraverser::PlaybackMode, Manual, Single, Reverse, Loop, PingPong, PingPongLoop);

void SimpleTraverser::OnCreate() {
    Platform::Component::OnCreate();
    isPlaying = autoPlay;
    if (mode == PlaybackMode::Reverse) WarpToEnd();
}

void SimpleTraverser::WarpToStart() {
    pathIndex = 0;
    pathDist = 0;
    if (SimplePath* p = path.Get()) GetTransform()->SetPosition(p->Traverse(0, 0, 0).point);
}

void SimpleTraverser::WarpToEnd() {
    SimplePath* p = path.Get();
    if (!p) return;
    p->GetTotalDistance();  // makes the derived lists whole
    // An empty path gives last = -1, which falls back to index 0 and distance 0; three distances
    // give index 2 and the third distance.
    const int last = static_cast<int>(p->distances.size()) - 1;
    pathIndex = last < 0 ? 0 : last;
    pathDist = last < 0 ? 0 : p->distances[static_cast<std::size_t>(last)];
    GetTransform()->SetPosition(p->Traverse(pathIndex, pathDist, 0).point);
}

void SimpleTraverser::OnFrame() {
    SimplePath* p = path.Get();
    if (!isPlaying || !p) return;
    const float step = speed * Platform::Time::DeltaTime();
    const SimplePath::TraverseData r = p->Traverse(pathIndex, pathDist + (reverse ? -step : step));
    Platform::Transform* t = GetTransform();
    const Platform::Vector3 here = t->Position();
    // Going back it keeps facing the path's forward sense.
    const Platform::Vector3 facing = reverse ? here - r.point : r.point - here;
    t->SetPosition(r.point);
    // Too small a move gives no usable direction, so the rotation is left alone.
    if (facing.SqrMagnitude() > 1e-12f)
        t->SetRotation(Platform::Quaternion::Lerp(t->Rotation(), Platform::Quaternion::LookRotation(facing, Platform::Vector3::Up()),
                                                  rotationSpeed * Platform::Time::DeltaTime()));
    pathIndex = r.index;
    pathDist = r.dist;
    if (!r.atEnd) return;
    switch (mode) {
        case PlaybackMode::Single: isPlaying = false; break;
        case PlaybackMode::Loop: WarpToStart(); break;
        case PlaybackMode::PingPong:
            isPlaying = false;
            reverse = !reverse;
            break;
        case PlaybackMode::PingPongLoop: reverse = !reverse; break;
        case PlaybackMode::Reverse:
        case PlaybackMode::Manual: break;
    }
    // Comes last, so that Play or a warp called by the listener is not undone by the switch.
    if (onComplete) onComplete();
}
