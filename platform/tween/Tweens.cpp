/*
 * Animates transforms, canvas groups, cameras and custom values over time, alone or on the shared
 * timeline of a sequence. Handles carry a slot index and a generation, and each call through them
 * looks the slot up again, so a handle to an ended tween does nothing. Once a frame Update() walks
 * the entries in creation order, advances lone tweens and sequences, and lets a sequence place its
 * nested tweens itself. Ending something just clears its live flag; Compact() returns the slot to
 * the free list after the walk, so callbacks may create or kill tweens while it runs.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/CanvasGroup.h"

namespace Platform {

namespace {

// The kind decides which class the subject has, how Read and Write reach its value, and which
// formula ApplyPass uses. A new kind needs a case in Read and Write, and one in ApplyPass unless
// plain interpolation suits it.
enum class Kind : std::uint8_t {
    Move, LocalMove, Jump, LocalJump, Rotate, LocalRotate, Scale,
    PunchScale, PunchRotation, ShakeRotation, Fade, FieldOfView, Custom
};

// Marks "no tween" in a sequence item and "no sequence" in a tween.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// Frame deltas are floats summed in double; a pass within this of the end is the end, so a
// duration made of whole frames ends on its last frame.
bool Reached(double elapsed, double mark) { return elapsed >= mark - 1e-6 * std::max(1.0, mark); }

// A callback that stays for the next pass (sequence items): run in place.
void RunKeptCallback(const Callback<void()>& cb, const char* what) {
    // A callback whose target is gone is skipped without a message. Exceptions stop here, so one
    // failing callback does not break off the frame's walk over the other tweens.
    if (!cb || !cb.IsTargetAlive()) return;
    try {
        cb();
    } catch (const std::exception& e) {
        Log::Error(std::string("[Tweens] ") + what + " callback failed: " + e.what());
    } catch (...) {
        Log::Error(std::string("[Tweens] ") + what + " callback failed: unknown exception");
    }
}

// A one-time callback: taken out of its slot first, so it runs once even if it ends its tween.
void RunCallback(Callback<void()>& slot, const char* what) {
    if (!slot) return;
    Callback<void()> cb = std::move(slot);
    slot = nullptr;
    RunKeptCallback(cb, what);
}

// Offset of a punch at linear fraction p: waypoints 0, +1, -e·(k-1)/k, +(k-2)/k, ... , 0.
float PunchShape(float p, int vibrato, float elasticity) {
    // With vibrato 4 and elasticity 0.5 the waypoints are 0, 1, -0.375, 0.5, -0.125, 0. At p =
    // 0.3, pos is 1.5, so the result lies halfway between 1 and -0.375, which is 0.3125.
    const int k = std::max(1, vibrato);
    const int segments = k + 1;
    const float pos = std::clamp(p, 0.0f, 1.0f) * static_cast<float>(segments);
    int i = static_cast<int>(std::floor(pos));
    // p = 1 lands on the last waypoint, which is 0, so a punch ends without an offset.
    if (i >= segments) return 0.0f;
    const float f = pos - static_cast<float>(i);
    auto waypoint = [&](int j) -> float {
        if (j <= 0 || j > k) return 0.0f;
        const float decay = static_cast<float>(k - (j - 1)) / static_cast<float>(k);
        // Odd waypoints swing along the punch and even ones against it, scaled by elasticity.
        // Elasticity 0 therefore gives no swing to the far side.
        return (j % 2 == 1 ? 1.0f : -elasticity) * decay;
    };
    const float a = waypoint(i), b = waypoint(i + 1);
    return a + (b - a) * f;
}

}  // namespace

// State of one tween, reused through the free list. A slot belongs to a handle only while live is
// set and the generations match.
struct TweenSlot {
    // Goes up by one at each reuse of the slot, so handles to its former tween no longer match.
    std::uint32_t generation = 0;
    bool live = false;
    // Set once `from` has been read from the subject. After that the delay is fixed and the tween
    // can no longer join a sequence.
    bool started = false;
    // Used for lone tweens; a nested tween's delay is worked out from the sequence's time in
    // Evaluate.
    bool delayDone = false;
    bool snapping = false;
    bool unscaled = false;
    bool fadeOut = false;
    Kind kind = Kind::Custom;
    // How many of the four floats plain interpolation and snapping touch; it must not exceed 4.
    int dims = 0;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    int count = 1;  // jump arcs, punch and shake vibrato
    float duration = 0, delay = 0;
    float power = 0, elasticity = 0, randomness = 0;
    double delayElapsed = 0, elapsed = 0;
    // A vector, a quaternion as x, y, z, w, or a single number, depending on the kind. For punches
    // and shakes `to` holds an offset rather than an end value.
    float from[4] = {}, to[4] = {};
    // Shake: the segment under way, its ends and the last drawn direction.
    int shakeSegment = 0, shakeLoop = 0;
    Vector3 shakeFrom, shakeTo, shakeDir;
    Ref<Object> subject;  // what is animated
    Ref<Object> target;   // what kills and liveness refer to
    // Tells a custom tween that was given no target, which runs on, from one whose target has been
    // destroyed, which is dropped.
    bool hasTarget = false;
    // Index of the sequence that plays this tween. While it is set, Update() leaves the tween
    // alone.
    std::uint32_t sequence = kNone;
    Callback<void()> onComplete;
    std::function<void(float*)> get;
    std::function<void(const float*)> set;
};

// One entry on a sequence's timeline: a nested tween, or a callback when tween is kNone.
struct SequenceItem {
    // Seconds from the start of a pass, without the sequence's own delay.
    double at = 0;
    double length = 0;
    std::uint32_t tween = kNone;
    Callback<void()> callback;
    // Set when the callback or the nested completion has run in this pass, and cleared before the
    // next pass so that it runs again.
    bool done = false;
};

// State of one sequence, reused like a tween slot.
struct SequenceSlot {
    std::uint32_t generation = 0;
    bool live = false;
    bool delayDone = false;
    bool unscaled = false;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    // Number of passes finished; under yoyo an odd number means the current pass runs backward.
    int passes = 0;
    float delay = 0;
    // elapsed counts within the current pass and goes back to 0 when the next begins, unlike a
    // tween's elapsed, which runs on over its loops.
    double delayElapsed = 0, elapsed = 0;
    // duration is the latest end of the items and intervals added so far. lastStart is where
    // Join() puts the next tween.
    double duration = 0, lastStart = 0;
    std::vector<SequenceItem> items;
    Callback<void()> onComplete;
};

// index points into tweens or sequences, depending on the flag.
struct Entry {
    std::uint32_t index;
    bool sequence;
};

// Owns the slots and the frame pass. A slot index sits either in a free list or in `order`, and an
// ended slot stays in `order` until Compact() moves it over. So a slot cannot be handed out again
// while the pass that ended it is still running.
struct Tweens::Impl {
    Runtime& rt;
    bool safeMode = true;
    bool recycle = true;
    LogLevel logLevel = LogLevel::Warnings;
    std::deque<TweenSlot> tweens;  // a deque: slots never move while callbacks make more
    std::deque<SequenceSlot> sequences;
    std::vector<std::uint32_t> freeTweens, freeSequences;
    std::vector<Entry> order;  // creation order
    // Kept in step by the New and End functions. liveTweens includes tweens nested in sequences.
    int liveTweens = 0, liveSequences = 0;

    explicit Impl(Runtime& r) : rt(r) {}

    void Warn(const std::string& message) const {
        if (logLevel != LogLevel::ErrorsOnly) Log::Warning("[Tweens] " + message);
    }

    // Null for an unknown index, an ended tween or an old generation. The pointer survives growth,
    // but the tween behind it may end in any callback.
    TweenSlot* Live(std::uint32_t index, std::uint32_t generation) {
        if (index >= tweens.size()) return nullptr;
        TweenSlot& t = tweens[index];
        return t.live && t.generation == generation ? &t : nullptr;
    }
    SequenceSlot* LiveSequence(std::uint32_t index, std::uint32_t generation) {
        if (index >= sequences.size()) return nullptr;
        SequenceSlot& s = sequences[index];
        return s.live && s.generation == generation ? &s : nullptr;
    }

    void GrowTweens(std::size_t to) {
        while (tweens.size() < to) {
            tweens.emplace_back();
            freeTweens.push_back(static_cast<std::uint32_t>(tweens.size() - 1));
        }
    }
    void GrowSequences(std::size_t to) {
        while (sequences.size() < to) {
            sequences.emplace_back();
            // Clearing items keeps this room, so a reused sequence takes its first eight items
            // without allocating.
            sequences.back().items.reserve(8);
            freeSequences.push_back(static_cast<std::uint32_t>(sequences.size() - 1));
        }
    }

    // Takes a free slot, resets it and adds it at the end of `order`. The defaults hold until the
    // caller fills in kind, values and duration.
    std::uint32_t NewTween() {
        if (freeTweens.empty()) {
            // Starts at 8 and then doubles. The first growth from nothing gives no warning.
            const std::size_t grown = std::max<std::size_t>(8, tweens.size() * 2);
            if (!tweens.empty()) Warn("more tweens than the capacity: grown to " + std::to_string(grown));
            GrowTweens(grown);
        }
        const std::uint32_t i = freeTweens.back();
        freeTweens.pop_back();
        TweenSlot& t = tweens[i];
        // Saved before the reset, which would put the generation back to 0 and let old handles
        // match again.
        const std::uint32_t generation = t.generation + 1;
        t = TweenSlot();
        t.generation = generation;
        t.live = true;
        order.push_back({i, false});
        ++liveTweens;
        return i;
    }
    std::uint32_t NewSequence() {
        if (freeSequences.empty()) {
            const std::size_t grown = std::max<std::size_t>(4, sequences.size() * 2);
            if (!sequences.empty()) Warn("more sequences than the capacity: grown to " + std::to_string(grown));
            GrowSequences(grown);
        }
        const std::uint32_t i = freeSequences.back();
        freeSequences.pop_back();
        SequenceSlot& s = sequences[i];
        // The fields are reset one by one rather than by assigning a new slot, which keeps both
        // the generation and the memory held by items.
        s.generation++;
        s.live = true;
        s.delayDone = false;
        s.unscaled = false;
        s.loopType = LoopType::Restart;
        s.loops = 1;
        s.passes = 0;
        s.delay = 0;
        s.delayElapsed = s.elapsed = s.duration = s.lastStart = 0;
        s.items.clear();
        s.onComplete = nullptr;
        order.push_back({i, true});
        ++liveSequences;
        return i;
    }

    // Just marks the tween as ended; its callback and references stay in the slot until Compact(),
    // so Finish can still run the completion afterwards. A second call does nothing, which keeps
    // the count right.
    void EndTween(TweenSlot& t) {
        if (!t.live) return;
        t.live = false;
        --liveTweens;
    }
    void EndSequence(SequenceSlot& s) {
        if (!s.live) return;
        s.live = false;
        --liveSequences;
        // Nested tweens end with their sequence, without running their own completion callbacks.
        for (SequenceItem& item : s.items)
            if (item.tween != kNone) EndTween(tweens[item.tween]);
    }

    // ------------------------------------------------------------ values

    // False when what the tween animates is gone.
    bool SubjectAlive(const TweenSlot& t) const {
        // A custom tween has no subject, so its target decides. The other kinds go by the subject,
        // even after SetTarget() has named another target.
        if (t.kind == Kind::Custom) return !(t.hasTarget && !t.target);
        return static_cast<bool>(t.subject);
    }

    // Fills as many floats as the kind has, up to four. The casts rely on the shortcuts pairing
    // each kind with the right class, and callers see to it that the subject is alive.
    void Read(TweenSlot& t, float* out) {
        Object* o = t.subject.Get();
        switch (t.kind) {
            case Kind::Move:
            case Kind::Jump: {
                const Vector3 p = static_cast<Transform*>(o)->Position();
                out[0] = p.x, out[1] = p.y, out[2] = p.z;
                break;
            }
            case Kind::LocalMove:
            case Kind::LocalJump: {
                const Vector3& p = static_cast<Transform*>(o)->LocalPosition();
                out[0] = p.x, out[1] = p.y, out[2] = p.z;
                break;
            }
            case Kind::Scale:
            case Kind::PunchScale: {
                const Vector3& s = static_cast<Transform*>(o)->LocalScale();
                out[0] = s.x, out[1] = s.y, out[2] = s.z;
                break;
            }
            case Kind::Rotate: {
                const Quaternion q = static_cast<Transform*>(o)->Rotation();
                out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
                break;
            }
            case Kind::LocalRotate:
            case Kind::PunchRotation:
            case Kind::ShakeRotation: {
                const Quaternion& q = static_cast<Transform*>(o)->LocalRotation();
                out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
                break;
            }
            case Kind::Fade: out[0] = static_cast<CanvasGroup*>(o)->Alpha(); break;
            case Kind::FieldOfView: out[0] = static_cast<Camera*>(o)->FieldOfView(); break;
            case Kind::Custom: t.get(out); break;
        }
    }

    // Rounds v in place when snapping is on, so callers pass a scratch copy and not from or to.
    void Write(TweenSlot& t, float* v) {
        if (t.snapping)
            for (int i = 0; i < t.dims; ++i) v[i] = std::round(v[i]);
        Object* o = t.subject.Get();
        switch (t.kind) {
            case Kind::Move:
            case Kind::Jump: static_cast<Transform*>(o)->SetPosition({v[0], v[1], v[2]}); break;
            case Kind::LocalMove:
            case Kind::LocalJump: static_cast<Transform*>(o)->SetLocalPosition({v[0], v[1], v[2]}); break;
            case Kind::Scale:
            case Kind::PunchScale: static_cast<Transform*>(o)->SetLocalScale({v[0], v[1], v[2]}); break;
            case Kind::Rotate: static_cast<Transform*>(o)->SetRotation({v[0], v[1], v[2], v[3]}); break;
            case Kind::LocalRotate:
            case Kind::PunchRotation:
            case Kind::ShakeRotation:
                static_cast<Transform*>(o)->SetLocalRotation({v[0], v[1], v[2], v[3]});
                break;
            case Kind::Fade: static_cast<CanvasGroup*>(o)->SetAlpha(v[0]); break;
            case Kind::FieldOfView: static_cast<Camera*>(o)->SetFieldOfView(v[0]); break;
            case Kind::Custom: t.set(v); break;
        }
    }

    // Reads the start value when the tween begins, not when it was made, so it sets out from
    // wherever the subject is after the delay.
    void Start(TweenSlot& t) {
        t.started = true;
        float now[4] = {};
        Read(t, now);
        switch (t.kind) {
            case Kind::PunchScale:
            case Kind::PunchRotation:
            case Kind::ShakeRotation:
                // `to` holds the punch or strength; `from` the start.
                std::copy(now, now + 4, t.from);
                break;
            default: std::copy(now, now + 4, t.from); break;
        }
        // Must follow the copy of the tween's settings, since the first waypoint uses count,
        // strength and fadeOut.
        if (t.kind == Kind::ShakeRotation) ResetShake(t, 0);
    }

    // Gives the rotation offset at waypoint j of count. The first and last are zero, so the shake
    // begins and ends at rest. The others depend on shakeDir from the waypoint before and draw
    // random numbers, so ask for each once and in rising order.
    Vector3 ShakeWaypoint(TweenSlot& t, int j) {
        const int k = t.count;
        if (j <= 0 || j >= k) return Vector3::Zero();
        Vector3 dir;
        if (j == 1) {
            dir = Vector3(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
            // A vector this short has no usable direction to normalize, so a fixed one takes its
            // place.
            if (dir.SqrMagnitude() < 1e-6f) dir = Vector3(1, 0, 0);
            dir = dir.Normalized();
        } else {
            // Later swings head back the opposite way, turned by a random angle within the
            // randomness. With randomness 0 the direction simply reverses.
            const Vector3 back = Vector3(-t.shakeDir.x, -t.shakeDir.y, -t.shakeDir.z);
            Vector3 axis = Vector3::Cross(
                back, Vector3(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)));
            // The random vector was almost parallel to back, or almost zero, and gives no axis to
            // turn about; a fixed vector is tried instead.
            if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(back, Vector3(0, 1, 0.5f));
            const float angle = Random::Range(-t.randomness, t.randomness);
            dir = (Quaternion::AngleAxis(angle, axis.Normalized()) * back).Normalized();
        }
        t.shakeDir = dir;
        // With count 10, waypoint 1 keeps 0.9 of the strength and waypoint 9 keeps 0.1.
        const float fade = t.fadeOut ? static_cast<float>(k - j) / static_cast<float>(k) : 1.0f;
        return Vector3(dir.x * t.to[0] * fade, dir.y * t.to[1] * fade, dir.z * t.to[2] * fade);
    }
    // Begins a new run of waypoints for the given loop, with a fresh random first direction.
    void ResetShake(TweenSlot& t, int loop) {
        t.shakeLoop = loop;
        t.shakeSegment = 0;
        t.shakeFrom = Vector3::Zero();
        t.shakeTo = ShakeWaypoint(t, 1);
    }

    // Applies the value at `local` seconds into one pass (0..duration), `p` its linear fraction.
    void ApplyPass(TweenSlot& t, float local, float p) {
        // Punches and shakes follow p directly and ignore the ease; the other kinds pass local
        // through EaseTime.
        float v[4] = {};
        switch (t.kind) {
            case Kind::PunchScale: {
                const float s = PunchShape(p, t.count, t.elasticity);
                for (int i = 0; i < 3; ++i) v[i] = t.from[i] + t.to[i] * s;
                break;
            }
            case Kind::PunchRotation: {
                const float s = PunchShape(p, t.count, t.elasticity);
                // The offset is multiplied on the right of the start rotation, so it turns about
                // the axes of the starting pose.
                const Quaternion q = Quaternion(t.from[0], t.from[1], t.from[2], t.from[3]) *
                                     Quaternion::Euler(t.to[0] * s, t.to[1] * s, t.to[2] * s);
                v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
                break;
            }
            case Kind::ShakeRotation: {
                const float pos = std::clamp(p, 0.0f, 1.0f) * static_cast<float>(t.count);
                // A long frame may cross several segments, and the loop draws each waypoint on the
                // way because each builds on the last. With count 10 and p = 0.35, pos is 3.5, so
                // the result is halfway between waypoints 3 and 4.
                while (pos >= static_cast<float>(t.shakeSegment + 1) && t.shakeSegment + 1 < t.count) {
                    t.shakeSegment++;
                    t.shakeFrom = t.shakeTo;
                    t.shakeTo = ShakeWaypoint(t, t.shakeSegment + 1);
                }
                const float f = std::clamp(pos - static_cast<float>(t.shakeSegment), 0.0f, 1.0f);
                const Vector3 o = t.shakeFrom + (t.shakeTo - t.shakeFrom) * f;
                const Quaternion q =
                    Quaternion(t.from[0], t.from[1], t.from[2], t.from[3]) * Quaternion::Euler(o.x, o.y, o.z);
                v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
                break;
            }
            case Kind::Rotate:
            case Kind::LocalRotate: {
                const float e = EaseTime(t.ease, local, t.duration);
                // Unclamped, so an ease that leaves the range 0..1 can overshoot the end rotation.
                const Quaternion q = Quaternion::SlerpUnclamped(Quaternion(t.from[0], t.from[1], t.from[2], t.from[3]),
                                                                Quaternion(t.to[0], t.to[1], t.to[2], t.to[3]), e);
                v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
                break;
            }
            default: {
                const float e = EaseTime(t.ease, local, t.duration);
                for (int i = 0; i < t.dims; ++i) v[i] = t.from[i] + (t.to[i] - t.from[i]) * e;
                if (t.kind == Kind::Jump || t.kind == Kind::LocalJump) {
                    // Adds a parabola to y for each arc, with its height equal to power. With two
                    // arcs, p = 0.25 is the top of the first, 4 * 0.5 * 0.5 = 1, and p = 0.5 is
                    // the landing, where nothing is added. The arcs follow linear time while the
                    // path beneath them is eased.
                    const float phase = std::clamp(p, 0.0f, 1.0f) * static_cast<float>(t.count);
                    const float f = phase - std::floor(phase);
                    v[1] += t.power * 4.0f * f * (1.0f - f);
                }
                break;
            }
        }
        Write(t, v);
    }

    // The value a finished tween rests at: the start after an even number of yoyo passes,
    // else the end; punches and shakes rest at the start.
    void ApplyEnd(TweenSlot& t) {
        // Two yoyo loops rest at the start and three at the end.
        const bool atStart = t.kind == Kind::PunchScale || t.kind == Kind::PunchRotation ||
                             t.kind == Kind::ShakeRotation ||
                             (t.loopType == LoopType::Yoyo && t.loops > 0 && t.loops % 2 == 0);
        float v[4];
        // A copy, because Write may round it, and from and to must stay exact for later passes.
        std::copy(atStart ? t.from : t.to, (atStart ? t.from : t.to) + 4, v);
        Write(t, v);
    }

    // Applies the tween at `time` seconds after its start (delay excluded).
    void ApplyAt(TweenSlot& t, double time) {
        // A tween of no length has no position within a pass, and the division below needs a
        // duration above zero.
        if (t.duration <= 0) return;
        const double d = t.duration;
        // Splits the time into a pass and a rest. With duration 2 and time 2.5 it is pass 1 at 0.5
        // seconds, and under yoyo that odd pass is mirrored to 1.5.
        const double passIndex = std::floor(time / d);
        double local = time - passIndex * d;
        const int pass = static_cast<int>(passIndex);
        // Each pass of a shake gets new waypoints, which must be drawn before ApplyPass uses them.
        // Its passes are not mirrored under yoyo, since waypoints are drawn going forward.
        if (t.kind == Kind::ShakeRotation && pass != t.shakeLoop) ResetShake(t, pass);
        if (t.loopType == LoopType::Yoyo && pass % 2 == 1 && t.kind != Kind::ShakeRotation) local = d - local;
        ApplyPass(t, static_cast<float>(local), static_cast<float>(local / d));
    }

    double TotalLength(const TweenSlot& t) const {
        // Reached() is false for an infinite mark, so an endless tween does not finish by time.
        if (t.loops < 0) return std::numeric_limits<double>::infinity();
        return static_cast<double>(std::max(0.0f, t.duration)) * std::max(1, t.loops);
    }

    // Contains a failing getter or setter: the tween ends with an error.
    template <class F>
    bool Guard(TweenSlot& t, F&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            Log::Error(std::string("[Tweens] a tween's value could not be applied: ") + e.what());
        } catch (...) {
            Log::Error("[Tweens] a tween's value could not be applied: unknown exception");
        }
        // The completion callback is not run for a failed tween. If it was nested, its sequence
        // goes on without it.
        EndTween(t);
        return false;
    }

    void DropDestroyed(TweenSlot& t) {
        // Safe mode drops the tween silently; otherwise a warning goes out first.
        if (!safeMode) Warn("a tween's target was destroyed; the tween is dropped");
        EndTween(t);
    }

    // Finishes a tween at its end value, then runs its callback.
    void Finish(std::uint32_t index) {
        TweenSlot& t = tweens[index];
        if (!Guard(t, [&] {
                // A tween may be completed while still in its delay. Its start value must then be
                // read first, because punches and even yoyo loops rest there.
                if (!t.started) Start(t);
                ApplyEnd(t);
            }))
            return;
        // Ended before the callback runs, so the callback finds the tween inactive and cannot
        // finish it a second time.
        EndTween(t);
        RunCallback(t.onComplete, "completion");
    }

    // Moves a lone tween on by one frame: first through its delay, then through its passes.
    void AdvanceTween(std::uint32_t index, double dt) {
        TweenSlot& t = tweens[index];
        // Checked before anything reads or writes the subject.
        if (!SubjectAlive(t)) return DropDestroyed(t);
        if (!t.delayDone) {
            t.delayElapsed += dt;
            if (!Reached(t.delayElapsed, t.delay)) return;
            t.delayDone = true;
            // Time left over from the delay counts toward the tween. With a delay of 1 and frames
            // of 0.6, the second frame starts it at 0.2 seconds. Without a delay the first frame's
            // time counts in full.
            t.elapsed = std::max(0.0, t.delayElapsed - t.delay);
            if (!Guard(t, [&] { Start(t); })) return;
        } else {
            t.elapsed += dt;
        }
        // The test on duration comes first so that a tween of no length ends at once even when its
        // loops are endless.
        if (t.duration <= 0 || Reached(t.elapsed, TotalLength(t))) return Finish(index);
        Guard(t, [&] { ApplyAt(t, t.elapsed); });
    }

    // ------------------------------------------------------------ sequences

    // Plays the items at `time` into the current pass; forward passes run the callbacks and
    // nested completions they reach.
    void Evaluate(std::uint32_t seqIndex, double time, bool forward) {
        SequenceSlot& s = sequences[seqIndex];
        // Remembered so the loop can tell whether a callback ended this sequence.
        const std::uint32_t generation = s.generation;
        // Items are visited in the order they were added, not by their time. If two of them drive
        // the same value, the one added later is written last.
        for (std::size_t i = 0; i < s.items.size(); ++i) {
            if (!s.live || s.generation != generation) return;  // a callback ended it
            SequenceItem& item = s.items[i];
            if (item.tween == kNone) {
                if (forward && !item.done && Reached(time, item.at)) {
                    item.done = true;
                    RunKeptCallback(item.callback, "sequence");
                }
                continue;
            }
            TweenSlot& t = tweens[item.tween];
            // A nested tween that failed or lost its subject is passed over while the rest of the
            // sequence plays on.
            if (!t.live) continue;
            if (!SubjectAlive(t)) {
                DropDestroyed(t);
                continue;
            }
            const double local = time - item.at - t.delay;
            // Not reached yet. The tolerance lets a tween begin on the frame meant for it even
            // when rounding leaves local slightly below zero.
            if (local < 0 && !(forward && Reached(time - item.at, t.delay))) {
                // Playing backward past its beginning puts the subject back at the tween's start
                // value. A tween that has not started has no such value and is left alone.
                if (!forward && t.started) Guard(t, [&] { ApplyAt(t, 0.0); });
                continue;
            }
            // The start value is read when the timeline first reaches the tween, so it builds on
            // what earlier items left behind. Later passes reuse it.
            if (!t.started && !Guard(t, [&] { Start(t); })) continue;
            // Endless loops count as one pass here, as they do in Insert(), since a sequence needs
            // a finite length.
            const double total = static_cast<double>(std::max(0.0f, t.duration)) * std::max(1, t.loops);
            if (t.duration <= 0 || Reached(local, total)) {
                if (!Guard(t, [&] { ApplyEnd(t); })) continue;
                // Runs once in a pass and stays in its slot, because a looping sequence reaches it
                // again. Backward passes run no callbacks.
                if (forward && !item.done) {
                    item.done = true;
                    RunKeptCallback(t.onComplete, "completion");
                }
            } else {
                // Lifts the slightly negative time the tolerance let through back to 0, which
                // ApplyAt would otherwise take for pass -1.
                Guard(t, [&] { ApplyAt(t, std::max(0.0, local)); });
            }
        }
    }

    void FinishSequence(std::uint32_t index) {
        SequenceSlot& s = sequences[index];
        // The sequence and its nested tweens end before the callback runs, so the callback sees
        // them inactive.
        EndSequence(s);
        RunCallback(s.onComplete, "completion");
    }

    // Moves a sequence on by one frame, which may close one pass and open the next. Time left over
    // from the delay or from a finished pass is carried forward.
    void AdvanceSequence(std::uint32_t index, double dt) {
        SequenceSlot& s = sequences[index];
        const std::uint32_t generation = s.generation;
        double remaining;
        if (!s.delayDone) {
            s.delayElapsed += dt;
            if (!Reached(s.delayElapsed, s.delay)) return;
            s.delayDone = true;
            remaining = std::max(0.0, s.delayElapsed - s.delay);
        } else {
            remaining = dt;
        }
        // Limits one frame to 1000 passes, so a very short sequence in a long frame cannot hold up
        // the program.
        for (int guard = 0; guard < 1000; ++guard) {
            if (!s.live || s.generation != generation) return;
            const bool forward = !(s.loopType == LoopType::Yoyo && s.passes % 2 == 1);
            const double next = s.elapsed + remaining;
            if (!Reached(next, s.duration)) {
                s.elapsed = next;
                // A backward pass still counts elapsed upward and mirrors it here: 0.25 seconds
                // into a pass of 1 second is shown as 0.75.
                Evaluate(index, forward ? next : s.duration - next, forward);
                return;
            }
            // The end of the pass is played exactly before going on, so callbacks near it are not
            // jumped over. With duration 1, elapsed 0.75 and a step of 0.5, this plays time 1 and
            // carries 0.25 into the next pass.
            Evaluate(index, forward ? s.duration : 0.0, forward);
            if (!s.live || s.generation != generation) return;
            remaining = std::max(0.0, next - s.duration);
            s.passes++;
            // A negative loop count skips this test and repeats until the sequence is killed.
            if (s.loops >= 0 && s.passes >= std::max(1, s.loops)) return FinishSequence(index);
            s.elapsed = 0;
            // Lets callbacks and nested completions run again in the next pass.
            for (SequenceItem& item : s.items) item.done = false;
            // A sequence of no length loops once a frame, not for ever within one.
            if (s.duration <= 0) return;
        }
    }

    // Goes straight to the final state; passes still to come are not played. A sequence that ends
    // forward is evaluated once at its full duration, which runs the callbacks this pass had not
    // reached.
    void CompleteSequence(std::uint32_t index) {
        SequenceSlot& s = sequences[index];
        const std::uint32_t generation = s.generation;
        const bool endsForward = !(s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0);
        Evaluate(index, endsForward ? s.duration : 0.0, true);
        // A callback in Evaluate may already have ended the sequence, and its completion must then
        // not run.
        if (s.live && s.generation == generation) FinishSequence(index);
    }

    // ------------------------------------------------------------ the pass

    void Compact() {
        // Moves live entries forward in place, which keeps creation order, and hands ended slots
        // back to the free lists. It must not run during a walk over `order`, whose positions it
        // shifts.
        std::size_t out = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const Entry e = order[i];
            if (e.sequence) {
                SequenceSlot& s = sequences[e.index];
                if (s.live) {
                    order[out++] = e;
                } else {
                    // Callbacks are cleared here and not when the sequence ends, because one that
                    // runs in place may end its own sequence while it is still executing.
                    s.items.clear();
                    s.onComplete = nullptr;
                    freeSequences.push_back(e.index);
                }
            } else {
                TweenSlot& t = tweens[e.index];
                if (t.live) {
                    order[out++] = e;
                } else {
                    // Releases what the callbacks captured and the references to objects, so an
                    // unused slot does not hold on to them.
                    t.onComplete = nullptr;
                    t.get = nullptr;
                    t.set = nullptr;
                    t.subject.Reset();
                    t.target.Reset();
                    freeTweens.push_back(e.index);
                }
            }
        }
        order.resize(out);
    }

    // The frame pass: advances what was live when it began, then frees what ended.
    void Update() {
        const auto& time = rt.TimeData();
        const double scaled = time.deltaTime;
        const double unscaled = time.unscaledDeltaTime;
        // Made during the pass: they start in the next one.
        const std::size_t count = order.size();
        for (std::size_t i = 0; i < count; ++i) {
            // A copy, since a callback that makes a tween may grow `order` and move its entries.
            const Entry e = order[i];
            if (e.sequence) {
                SequenceSlot& s = sequences[e.index];
                if (s.live) AdvanceSequence(e.index, s.unscaled ? unscaled : scaled);
            } else {
                TweenSlot& t = tweens[e.index];
                // Nested tweens are in `order` too, but their time comes from the sequence.
                // Advancing them here would play them twice.
                if (t.live && t.sequence == kNone) AdvanceTween(e.index, t.unscaled ? unscaled : scaled);
            }
        }
        Compact();
    }

    // Besides the same address, the reference must still test as alive, so a tween does not match
    // by the address of an object that is gone.
    bool Matches(const TweenSlot& t, const Object* target) const {
        return t.live && t.target.Raw() == target && static_cast<bool>(t.target);
    }
};

// ---------------------------------------------------------------- Tweens

Tweens::Tweens(Runtime& rt) : impl_(std::make_unique<Impl>(rt)) {
    // The handler keeps this pointer, so the object must stay at its address for as long as the
    // stage can run.
    rt.AddStageHandler(FrameStage::Motion, [this] { Update(); });
}

// Defined here because destroying Impl needs its full type, which is declared in this source.
Tweens::~Tweens() = default;

Tweens& Tweens::Current() { return Runtime::Get().Service<Tweens>(); }

void Tweens::Init(bool recycle, bool safeMode, LogLevel logLevel) {
    impl_->recycle = recycle;
    impl_->safeMode = safeMode;
    impl_->logLevel = logLevel;
}

// Makes slots ahead of time, so creation up to these numbers neither grows the pools nor warns. It
// does not shrink them, and negative numbers count as 0.
void Tweens::SetCapacity(int tweens, int sequences) {
    Impl& m = *impl_;
    m.GrowTweens(static_cast<std::size_t>(std::max(0, tweens)));
    m.GrowSequences(static_cast<std::size_t>(std::max(0, sequences)));
    const std::size_t entries = m.tweens.size() + m.sequences.size();
    // One place for each slot is enough, since a slot appears in `order` at most once.
    m.order.reserve(entries);
    m.freeTweens.reserve(m.tweens.size());
    m.freeSequences.reserve(m.sequences.size());
}

void Tweens::Update() { impl_->Update(); }

// Nested tweens and tweens still in their delay are counted. The number drops as soon as a tween
// ends, before its slot is freed.
int Tweens::ActiveTweenCount() const { return impl_->liveTweens; }
int Tweens::ActiveSequenceCount() const { return impl_->liveSequences; }

// Returns how many lone tweens and sequences were ended; a sequence counts as one, whatever it
// holds. Without complete, values stay where they are and no callbacks run.
int Tweens::KillAll(bool complete) {
    Impl& m = *impl_;
    int n = 0;
    // Completion callbacks may make more: only what lives now is ended.
    const std::size_t count = m.order.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, because completion callbacks may add to `order`.
        const Entry e = m.order[i];
        if (e.sequence) {
            if (!m.sequences[e.index].live) continue;
            ++n;
            if (complete) m.CompleteSequence(e.index);
            else m.EndSequence(m.sequences[e.index]);
        } else {
            TweenSlot& t = m.tweens[e.index];
            // A nested tween goes with its sequence and is not counted by itself.
            if (!t.live || t.sequence != kNone) continue;
            ++n;
            if (complete) m.Finish(e.index);
            else m.EndTween(t);
        }
    }
    return n;
}

// Ends the lone tweens whose target this is and the sequences that hold one. The match is by
// target, so a tween given another one through SetTarget() is found under that.
int Tweens::Kill(const Object* target, bool complete) {
    Impl& m = *impl_;
    if (!target) return 0;
    int n = 0;
    const std::size_t count = m.order.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry e = m.order[i];
        if (e.sequence) {
            SequenceSlot& s = m.sequences[e.index];
            if (!s.live) continue;
            bool holds = false;
            for (const SequenceItem& item : s.items)
                if (item.tween != kNone && m.Matches(m.tweens[item.tween], target)) holds = true;
            if (!holds) continue;
            ++n;
            if (complete) m.CompleteSequence(e.index);
            else m.EndSequence(s);
        } else {
            TweenSlot& t = m.tweens[e.index];
            if (t.sequence != kNone || !m.Matches(t, target)) continue;
            ++n;
            if (complete) m.Finish(e.index);
            else m.EndTween(t);
        }
    }
    return n;
}

// Also true for a tween that is still waiting out its delay or is nested in a sequence, since both
// are live entries in `order`.
bool Tweens::IsTweening(const Object* target) const {
    if (!target) return false;
    for (const Entry& e : impl_->order)
        if (!e.sequence && impl_->Matches(impl_->tweens[e.index], target)) return true;
    return false;
}

// Animates values reached through the two functions. dims may be at most 4, and get and set are
// handed a buffer of four floats. Without a target the tween runs until it finishes, fails or is
// killed, and Kill() by object cannot find it.
Tween Tweens::MakeCustom(int dims, std::function<void(float*)> get, std::function<void(const float*)> set,
                         const float* end, float duration, Object* target) {
    Impl& m = *impl_;
    const std::uint32_t i = m.NewTween();
    TweenSlot& t = m.tweens[i];
    t.kind = Kind::Custom;
    t.dims = dims;
    t.get = std::move(get);
    t.set = std::move(set);
    // Copies four floats whatever dims says, so end must point to at least that many.
    std::copy(end, end + 4, t.to);
    t.duration = duration;
    if (target) {
        t.target.Reset(target);
        t.hasTarget = true;
    }
    return Tween(this, i, t.generation);
}

// One shortcut: a tween of `kind` on `subject`, or an inactive handle (with an error) without one.
#define PLATFORM_TWEEN_SHORTCUT(subjectPtr, kindValue, dimsValue)                                   \
    if (!IsAlive(subjectPtr)) {                                                                    \
        Log::Error("[Tweens] a tween needs a live object to animate");                             \
        return Tween();                                                                            \
    }                                                                                              \
    const std::uint32_t index = impl_->NewTween();                                                 \
    TweenSlot& t = impl_->tweens[index];                                                           \
    t.kind = kindValue;                                                                            \
    t.dims = dimsValue;                                                                            \
    t.subject.Reset(subjectPtr);                                                                   \
    t.target.Reset(subjectPtr);                                                                    \
    t.hasTarget = true;                                                                            \
    t.duration = duration

// The end is an absolute position. The start is read when the tween begins, so tweens made
// together but delayed differently can follow on from one another.
Tween Tweens::Move(Transform* transform, const Vector3& end, float duration, bool snapping) {
    PLATFORM_TWEEN_SHORTCUT(transform, Kind::Move, 3);
    Pack(end, t.to);
    t.snapping = snapping;
    return Tween(this, index, t.generation);
}

Tween Tweens::LocalMove(Transform* transform, const Vector3& end, float duration, bool snapping) {
    PLATFORM_TWEEN_SHORTCUT(transform, Kind::LocalMove, 3);
    Pack(end, t.to);
    t.snapping = snapping;
    return Tween(this, index, t.generation);
}

// Moves to the end along count arcs, each rising by power above the straight path.
Tween Tweens::Jump(Transform* transform, const Vector3& end, float power, int count, float duration, bool snapping) {
    PLATFORM_TWEEN_SHORTCUT(transform, Kind::Jump, 3);
    Pack(end, t.to);
    t.power = power;
    // At least one arc, so a count of 0 or less still jumps once.
    t.count = std::max(1, count);
    t.snapping = snapping;
    return Tween(this, index, t.generation);
}

Tween Tweens::LocalJump(Transform* transform, const Vector3& end, float power, int count, float duration,
                        bool snapping) {
    PLATFORM_TWEEN_SHORTCUT(transform, Kind::LocalJump, 3);
    Pack(end, t.to);
    t.power = power;
    t.count = std::max(1, count);
    t.snapping = snapping;
    return Tween(this, index, t.generation);
}

Tween Tweens::Rotate(Transform* transform, const Vector3& endEuler, float duration) {
    // The angles become one end orientation and the tween turns toward it, rather than running
    // each angle up by itself.
    return Rotate(transform, Quaternion::Euler(endEuler), duration);
}

Tween Tweens::Rotate(Transform* transform, const Quaternion& end, float duration) {
    PLATFORM_TWEEN_SHORTCUT(transform, Kind::Rotate, 4);
    t.to[0] = end.x, t.to[1] = end.y, t.to[2] = end.z, t.to[3] = end.w;
    return Tween(this, index, t.generation);
}

Tween Tweens::LocalRotate(Transform* transform, const Vector3& endEuler, float duration) {
    return LocalRotate(transform, Quaternion::Euler(endEuler), duration);
}

Tween Tweens::LocalRotate(Transform* transform, const Quaternion& end, float duration) {
    PLATFORM_TWEEN_SHORTCUT(transform, Kind::LocalRotate, 4);
    t.to[0] = end.x, t.to[1] = end.y, t.to[2] = end.z, t.to[3] = end.w;
    return Tween(this, index, t.generation);
}

Tween Tweens::Scale(Transform* transform, const Vector3& end, float duration) {
    PLATFORM_TWEEN_SHORTCUT(transform, Kind::Scale, 3);
    Pack(end, t.to);
    return Tween(this, index, t.generation);
}

Tween Tweens::Scale(Transform* transform, float end, float duration) {
    return Scale(transform, Vector3(end, end, end), duration);
}

// The punch is an offset added to the starting scale, which the tween returns to at its end.
// SetEase() has no effect on it.
Tween Tweens::PunchScale(Transform* transform, const Vector3& punch, float duration, int vibrato, float elasticity) {
    PLATFORM_TWEEN_SHORTCUT(transform, Kind::PunchScale, 3);
    Pack(punch, t.to);
    t.count = std::max(1, vibrato);
    t.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return Tween(this, index, t.generation);
}

// dims is 4 for the quaternion that is read and written, while the punch itself is three angles in
// `to`.
Tween Tweens::PunchRotation(Transform* transform, const Vector3& punch, float duration, int vibrato,
                            float elasticity) {
    PLATFORM_TWEEN_SHORTCUT(transform, Kind::PunchRotation, 4);
    Pack(punch, t.to);
    t.count = std::max(1, vibrato);
    t.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return Tween(this, index, t.generation);
}

Tween Tweens::ShakeRotation(Transform* transform, float duration, const Vector3& strength, int vibrato,
                            float randomness, bool fadeOut) {
    PLATFORM_TWEEN_SHORTCUT(transform, Kind::ShakeRotation, 4);
    Pack(strength, t.to);
    // At least two segments are needed. With one, the first waypoint would also be the last, which
    // is zero, and nothing would move.
    t.count = std::max(2, vibrato);
    t.randomness = std::clamp(randomness, 0.0f, 180.0f);
    t.fadeOut = fadeOut;
    return Tween(this, index, t.generation);
}

// A single number, so just the first float of from and to is used.
Tween Tweens::Fade(CanvasGroup* group, float end, float duration) {
    PLATFORM_TWEEN_SHORTCUT(group, Kind::Fade, 1);
    t.to[0] = end;
    return Tween(this, index, t.generation);
}

Tween Tweens::FieldOfView(Camera* camera, float end, float duration) {
    PLATFORM_TWEEN_SHORTCUT(camera, Kind::FieldOfView, 1);
    t.to[0] = end;
    return Tween(this, index, t.generation);
}

#undef PLATFORM_TWEEN_SHORTCUT

// The new sequence is live at once and has no length. Fill it before the next frame pass, which
// would otherwise find it finished and end it.
Sequence Tweens::CreateSequence() {
    const std::uint32_t i = impl_->NewSequence();
    return Sequence(this, i, impl_->sequences[i].generation);
}

// ---------------------------------------------------------------- Tween handle

bool Tween::IsActive() const { return owner_ && owner_->impl_->Live(index_, generation_) != nullptr; }

// Like the setters below, does nothing on an ended tween and returns the handle so that calls can
// be chained.
Tween Tween::SetEase(Ease ease) const {
    if (owner_)
        if (TweenSlot* t = owner_->impl_->Live(index_, generation_)) t->ease = ease;
    return *this;
}

// Has no effect once the tween has started, since its delay is then used up.
Tween Tween::SetDelay(float seconds) const {
    if (owner_)
        if (TweenSlot* t = owner_->impl_->Live(index_, generation_); t && !t->started)
            t->delay = std::max(0.0f, seconds);
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
    if (owner_)
        if (TweenSlot* t = owner_->impl_->Live(index_, generation_)) {
            // A negative count becomes -1, meaning endless, and 0 becomes 1, so a tween plays at
            // least once.
            t->loops = count < 0 ? -1 : std::max(1, count);
            t->loopType = type;
        }
    return *this;
}

Tween Tween::SetSnapping(bool snapping) const {
    if (owner_)
        if (TweenSlot* t = owner_->impl_->Live(index_, generation_)) t->snapping = snapping;
    return *this;
}

// Matters for lone tweens; a nested one follows the clock its sequence uses.
Tween Tween::SetUnscaled(bool unscaled) const {
    if (owner_)
        if (TweenSlot* t = owner_->impl_->Live(index_, generation_)) t->unscaled = unscaled;
    return *this;
}

// Changes what Kill() and IsTweening() match, not what a built-in tween animates. Null takes the
// target away, so a custom tween no longer depends on any object.
Tween Tween::SetTarget(Object* target) const {
    if (owner_)
        if (TweenSlot* t = owner_->impl_->Live(index_, generation_)) {
            t->target.Reset(target);
            t->hasTarget = target != nullptr;
        }
    return *this;
}

// There is one callback per tween, and a later call replaces the earlier one.
Tween Tween::OnComplete(Callback<void()> callback) const {
    if (owner_)
        if (TweenSlot* t = owner_->impl_->Live(index_, generation_)) t->onComplete = std::move(callback);
    return *this;
}

// With complete, jumps to the resting value and runs the completion; without it, the value stays
// as last drawn and no callback runs.
void Tween::Kill(bool complete) const {
    if (!owner_) return;
    Tweens::Impl& m = *owner_->impl_;
    TweenSlot* t = m.Live(index_, generation_);
    if (!t) return;
    if (t->sequence != kNone) {
        // A nested tween is played by its sequence only: ending it ends the sequence.
        if (complete) m.CompleteSequence(t->sequence);
        else m.EndSequence(m.sequences[t->sequence]);
        return;
    }
    if (complete) m.Finish(index_);
    else m.EndTween(*t);
}

void Tween::Complete() const { Kill(true); }

// ---------------------------------------------------------------- Sequence handle

bool Sequence::IsActive() const { return owner_ && owner_->impl_->LiveSequence(index_, generation_) != nullptr; }

// Places a tween at a time on the sequence and hands its timing over to it. On failure the
// sequence is unchanged and the refused tween stays on its own.
Sequence Sequence::Insert(float time, const Tween& tween) const {
    if (!owner_) return *this;
    Tweens::Impl& m = *owner_->impl_;
    SequenceSlot* s = m.LiveSequence(index_, generation_);
    if (!s) return *this;
    // Indexes have meaning just within their owner, so a tween that belongs to another Tweens
    // object is refused.
    TweenSlot* t = tween.owner_ == owner_ ? m.Live(tween.index_, tween.generation_) : nullptr;
    if (!t) {
        Log::Error("[Tweens] a sequence takes live tweens only");
        return *this;
    }
    // A tween has room for one sequence index, and one that has started already holds a start
    // value and time of its own.
    if (t->sequence != kNone || t->started) {
        Log::Error("[Tweens] a tween that is in a sequence or has started cannot join another");
        return *this;
    }
    // From here on Update() skips the tween and Evaluate plays it.
    t->sequence = index_;
    SequenceItem item;
    item.at = std::max(0.0f, time);
    // Worked out once, so set the delay and loops before inserting. Delay 0.25, duration 0.5 and
    // two loops give 1.25; inserted at 1, the sequence lasts at least 2.25.
    item.length = static_cast<double>(t->delay) +
                  static_cast<double>(std::max(0.0f, t->duration)) * std::max(1, t->loops);
    item.tween = tween.index_;
    s->lastStart = item.at;
    s->duration = std::max(s->duration, item.at + item.length);
    s->items.push_back(std::move(item));
    return *this;
}

// Starts the tween where everything added so far has ended.
Sequence Sequence::Append(const Tween& tween) const {
    if (SequenceSlot* s = owner_ ? owner_->impl_->LiveSequence(index_, generation_) : nullptr)
        return Insert(static_cast<float>(s->duration), tween);
    return *this;
}

// Starts the tween together with the item or interval added last, whichever way that one was
// placed.
Sequence Sequence::Join(const Tween& tween) const {
    if (SequenceSlot* s = owner_ ? owner_->impl_->LiveSequence(index_, generation_) : nullptr)
        return Insert(static_cast<float>(s->lastStart), tween);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (SequenceSlot* s = owner_ ? owner_->impl_->LiveSequence(index_, generation_) : nullptr) {
        // An interval counts as a start for Join(). With duration 2 and an interval of 1, a joined
        // tween starts at 2 and an appended one at 3.
        s->lastStart = s->duration;
        s->duration += std::max(0.0f, seconds);
    }
    return *this;
}

Sequence Sequence::AppendCallback(Callback<void()> callback) const {
    if (SequenceSlot* s = owner_ ? owner_->impl_->LiveSequence(index_, generation_) : nullptr) {
        // The item's tween stays kNone, which is how Evaluate knows it as a callback.
        SequenceItem item;
        // Sits at the current end and adds no length, so a tween appended next starts at the same
        // time.
        item.at = s->duration;
        item.callback = std::move(callback);
        s->lastStart = item.at;
        s->items.push_back(std::move(item));
    }
    return *this;
}

// Can be changed while the delay is still running, but not after it has passed.
Sequence Sequence::SetDelay(float seconds) const {
    if (SequenceSlot* s = owner_ ? owner_->impl_->LiveSequence(index_, generation_) : nullptr)
        if (!s->delayDone) s->delay = std::max(0.0f, seconds);
    return *this;
}

// Counts whole passes of the timeline, with the same rules as for a tween: negative is endless and
// 0 is one pass.
Sequence Sequence::SetLoops(int count, LoopType type) const {
    if (SequenceSlot* s = owner_ ? owner_->impl_->LiveSequence(index_, generation_) : nullptr) {
        s->loops = count < 0 ? -1 : std::max(1, count);
        s->loopType = type;
    }
    return *this;
}

// Picks the clock for the sequence and everything nested in it.
Sequence Sequence::SetUnscaled(bool unscaled) const {
    if (SequenceSlot* s = owner_ ? owner_->impl_->LiveSequence(index_, generation_) : nullptr) s->unscaled = unscaled;
    return *this;
}

// Runs once, after the last pass or on completion by hand; a kill without complete skips it.
Sequence Sequence::OnComplete(Callback<void()> callback) const {
    if (SequenceSlot* s = owner_ ? owner_->impl_->LiveSequence(index_, generation_) : nullptr)
        s->onComplete = std::move(callback);
    return *this;
}

// Also ends the nested tweens. With complete, the final state is applied and the completion
// callback runs.
void Sequence::Kill(bool complete) const {
    if (!owner_) return;
    Tweens::Impl& m = *owner_->impl_;
    SequenceSlot* s = m.LiveSequence(index_, generation_);
    if (!s) return;
    if (complete) m.CompleteSequence(index_);
    else m.EndSequence(*s);
}

void Sequence::Complete() const { Kill(true); }

}  // namespace Platform
