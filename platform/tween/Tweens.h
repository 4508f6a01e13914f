#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/Callback.h"
#include "platform/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Ease.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace Platform {

class Camera;
class CanvasGroup;
class Runtime;
class Transform;
class Tweens;

enum class LoopType { Restart, Yoyo };

// A handle to a tween of the current runtime's service. Handles are cheap values; one to a
// tween that has ended, or whose slot has since been reused, reads inactive and does nothing.
// Setters return the handle so calls chain; they take effect only before the tween starts,
// except the callback.
class Tween {
public:
    Tween() = default;

    // Made and neither completed nor killed.
    bool IsActive() const;
    bool IsDone() const { return !IsActive(); }
    // So a routine can `WaitFor(handle)` like any shared operation.
    const Tween* operator->() const { return this; }

    Tween SetEase(Ease ease) const;
    // Seconds before the start values are taken.
    Tween SetDelay(float seconds) const;
    // Passes in all; -1 runs until killed.
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    // Values are rounded to whole numbers.
    Tween SetSnapping(bool snapping) const;
    // Advances on unscaled time, so a time scale of 0 does not stop it.
    Tween SetUnscaled(bool unscaled) const;
    // What Kill(target) and IsTweening(target) match; a destroyed target ends the tween.
    Tween SetTarget(Object* target) const;
    // Runs once, after the end value is applied; never on a kill without completion.
    Tween OnComplete(Callback<void()> callback) const;

    // Ends the tween; with `complete`, as Complete(). A tween inside a sequence ends its sequence.
    void Kill(bool complete = false) const;
    // Jumps to the end value, runs the completion callback and ends.
    void Complete() const;

    friend bool operator==(const Tween& a, const Tween& b) {
        return a.owner_ == b.owner_ && a.index_ == b.index_ && a.generation_ == b.generation_;
    }

private:
    friend class Tweens;
    friend class Sequence;
    Tween(Tweens* owner, std::uint32_t index, std::uint32_t generation)
        : owner_(owner), index_(index), generation_(generation) {}
    Tweens* owner_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// A timeline of tweens and callbacks played as one. Tweens put into a sequence are played by
// it only; its loops and callbacks are its own.
class Sequence {
public:
    Sequence() = default;

    bool IsActive() const;
    bool IsDone() const { return !IsActive(); }
    const Sequence* operator->() const { return this; }

    // After everything so far.
    Sequence Append(const Tween& tween) const;
    // At the start of what was added last.
    Sequence Join(const Tween& tween) const;
    // At `time` seconds into the sequence.
    Sequence Insert(float time, const Tween& tween) const;
    Sequence AppendInterval(float seconds) const;
    Sequence AppendCallback(Callback<void()> callback) const;

    Sequence SetDelay(float seconds) const;
    Sequence SetLoops(int count, LoopType type = LoopType::Restart) const;
    Sequence SetUnscaled(bool unscaled) const;
    Sequence OnComplete(Callback<void()> callback) const;

    void Kill(bool complete = false) const;
    void Complete() const;

    friend bool operator==(const Sequence& a, const Sequence& b) {
        return a.owner_ == b.owner_ && a.index_ == b.index_ && a.generation_ == b.generation_;
    }

private:
    friend class Tweens;
    Sequence(Tweens* owner, std::uint32_t index, std::uint32_t generation)
        : owner_(owner), index_(index), generation_(generation) {}
    Tweens* owner_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// The runtime's tweens. They advance once a frame, after the physics steps and before the frame
// hooks, each by that frame's scaled or unscaled delta, in creation order; their callbacks run
// there. Start values are taken when a tween starts: after its delay, or when its sequence
// reaches it. Tweens run whether or not their objects are active.
class Tweens {
public:
    enum class LogLevel { ErrorsOnly, Warnings, Verbose };

    explicit Tweens(Runtime& rt);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // The current runtime's service.
    static Tweens& Current();

    // `recycle` is kept for callers; slots are always reused, which handles survive through
    // their generations. In safe mode a destroyed target ends its tween without a warning.
    void Init(bool recycle, bool safeMode, LogLevel logLevel);
    // Makes room up front, so making tweens allocates nothing until these are exceeded; beyond
    // them the service grows.
    void SetCapacity(int tweens, int sequences);

    // Return how many tweens and sequences they ended.
    int KillAll(bool complete = false);
    // The tweens of `target` and the sequences holding one.
    int Kill(const Object* target, bool complete = false);
    bool IsTweening(const Object* target) const;
    int ActiveTweenCount() const;
    int ActiveSequenceCount() const;

    // Shortcuts; each tween's target is the object it animates.
    Tween Move(Transform* transform, const Vector3& end, float duration, bool snapping = false);
    Tween LocalMove(Transform* transform, const Vector3& end, float duration, bool snapping = false);
    // `count` arcs, each rising `power` above the straight move and falling back (a negative
    // power arcs the other way); the ease shapes the straight move. Ends exactly at `end`.
    Tween Jump(Transform* transform, const Vector3& end, float power, int count, float duration, bool snapping = false);
    Tween LocalJump(Transform* transform, const Vector3& end, float power, int count, float duration,
                   bool snapping = false);
    // The shortest way to the rotation.
    Tween Rotate(Transform* transform, const Vector3& endEuler, float duration);
    Tween Rotate(Transform* transform, const Quaternion& end, float duration);
    Tween LocalRotate(Transform* transform, const Vector3& endEuler, float duration);
    Tween LocalRotate(Transform* transform, const Quaternion& end, float duration);
    Tween Scale(Transform* transform, const Vector3& end, float duration);
    Tween Scale(Transform* transform, float end, float duration);
    // Swings `vibrato` times about the local scale or rotation, first by `punch`, each backswing
    // `elasticity` times the opposite, decaying; ends exactly at the start. No ease.
    Tween PunchScale(Transform* transform, const Vector3& punch, float duration, int vibrato = 10,
                     float elasticity = 1.0f);
    Tween PunchRotation(Transform* transform, const Vector3& punch, float duration, int vibrato = 10,
                        float elasticity = 1.0f);
    // A new offset within ±strength degrees every 1/vibrato of the duration, turned up to
    // `randomness` degrees from the opposite of the last, drawn from the shared generator; with
    // `fadeOut` the offsets shrink to nothing. Ends exactly at the start. No ease.
    Tween ShakeRotation(Transform* transform, float duration, const Vector3& strength = Vector3(90, 90, 90),
                        int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
    Tween ShakeRotation(Transform* transform, float duration, float strength, int vibrato = 10,
                        float randomness = 90.0f, bool fadeOut = true) {
        return ShakeRotation(transform, duration, Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
    }
    Tween Fade(CanvasGroup* group, float end, float duration);
    Tween FieldOfView(Camera* camera, float end, float duration);

    // Any value of float, Vector2, Vector3, Vector4 or Color through a getter and a setter;
    // `target` (optional) is what kills and liveness refer to.
    template <class G, class S, class V>
        requires(std::is_same_v<V, float> || std::is_same_v<V, Vector2> || std::is_same_v<V, Vector3> ||
                 std::is_same_v<V, Vector4> || std::is_same_v<V, Color>)
    Tween To(G getter, S setter, const V& end, float duration, Object* target = nullptr) {
        float e[4] = {};
        Pack(end, e);
        return MakeCustom(
            Dims<V>(),
            [getter](float* out) mutable { Pack(static_cast<V>(getter()), out); },
            [setter](const float* in) mutable { setter(Unpack<V>(in)); }, e, duration, target);
    }

    Sequence CreateSequence();

    // Advances everything by one frame; the frame loop calls it.
    void Update();

private:
    friend class Tween;
    friend class Sequence;
    struct Impl;

    template <class V>
    static constexpr int Dims() {
        if constexpr (std::is_same_v<V, float>) return 1;
        else if constexpr (std::is_same_v<V, Vector2>) return 2;
        else if constexpr (std::is_same_v<V, Vector3>) return 3;
        else return 4;
    }
    static void Pack(float v, float* o) { o[0] = v; }
    static void Pack(const Vector2& v, float* o) { o[0] = v.x, o[1] = v.y; }
    static void Pack(const Vector3& v, float* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z; }
    static void Pack(const Vector4& v, float* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z, o[3] = v.w; }
    static void Pack(const Color& v, float* o) { o[0] = v.r, o[1] = v.g, o[2] = v.b, o[3] = v.a; }
    template <class V>
    static V Unpack(const float* i) {
        if constexpr (std::is_same_v<V, float>) return i[0];
        else if constexpr (std::is_same_v<V, Vector2>) return Vector2(i[0], i[1]);
        else if constexpr (std::is_same_v<V, Vector3>) return Vector3(i[0], i[1], i[2]);
        else if constexpr (std::is_same_v<V, Vector4>) return Vector4(i[0], i[1], i[2], i[3]);
        else return Color(i[0], i[1], i[2], i[3]);
    }
    Tween MakeCustom(int dims, std::function<void(float*)> get, std::function<void(const float*)> set,
                     const float* end, float duration, Object* target);

    std::unique_ptr<Impl> impl_;
};

}  // namespace Platform
