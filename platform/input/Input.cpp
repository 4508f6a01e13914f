/*
 * Turns device events into a steady per-frame snapshot of touches, keys, gravity and axes.
 * InputFeed calls change the pending side (fingers, held, wentDown, gravity, axes), and Sample
 * copies it at the BeforeFrame stage into the sampled side that Input's getters read. Feed calls
 * made during a frame therefore stay out of its readings and gather for the next one. The
 * gyroscope switch is the exception, since it acts at once. Both sides live in one InputSystem, a
 * service of the runtime reached through System().
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "platform/Log.h"
#include "platform/Runtime.h"

namespace Platform {
namespace {

// The runtime's input: what the device reports now, and what the current frame sampled.
class InputSystem {
public:
    explicit InputSystem(Runtime& rt) {
        // The handler keeps this pointer, so the object must stay at the same address for as long
        // as the runtime can run the stage.
        rt.AddStageHandler(FrameStage::BeforeFrame, [this] { Sample(); });
    }

    struct Finger {
        int id;
        Vector2 position;
        Vector2 sampledPosition;
        int tapCount;
        bool begun = false;  // reported as began at least once
        bool lifted = false;
        bool cancelled = false;
    };

    // The pointer goes stale as soon as fingers grows or has an element erased, so use it before
    // either happens.
    Finger* FindFinger(int id) {
        for (Finger& f : fingers)
            if (f.id == id) return &f;
        return nullptr;
    }

    // Builds the frame's touches from the fingers and drops those whose end it has just reported.
    // A finger's first sample is Began even if it has already been lifted, so a tap that starts
    // and ends between two frames shows as Began in one frame and Ended in the next.
    void Sample() {
        touches.clear();
        for (auto it = fingers.begin(); it != fingers.end();) {
            Finger& f = *it;
            Touch t;
            t.fingerId = f.id;
            t.position = f.position;
            t.tapCount = f.tapCount;
            if (!f.begun) {
                t.phase = TouchPhase::Began;
                f.begun = true;
            } else {
                // Movement is measured from the last sampled position, not the last event: a
                // finger sampled at (10, 10) and then moved to (15, 10) and (18, 10) gives (8, 0).
                // An ending touch still carries its last movement.
                t.deltaPosition = Vector2(f.position.x - f.sampledPosition.x, f.position.y - f.sampledPosition.y);
                if (f.cancelled) t.phase = TouchPhase::Canceled;
                else if (f.lifted) t.phase = TouchPhase::Ended;
                else if (f.position.x != f.sampledPosition.x || f.position.y != f.sampledPosition.y)
                    t.phase = TouchPhase::Moved;
                else t.phase = TouchPhase::Stationary;
            }
            // Also runs for a touch that just began, so its first delta starts from the position
            // reported as Began.
            f.sampledPosition = f.position;
            touches.push_back(t);
            const bool gone = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            // erase already returns the next element, so the iterator must not be advanced as
            // well.
            it = gone ? fingers.erase(it) : it + 1;
        }
        keysDown = std::move(wentDown);
        // A moved-from set has no guaranteed contents, so it is emptied before new presses are
        // gathered.
        wentDown.clear();
        keysHeld = held;
        sampledGravity = gyroEnabled ? gravity : Vector3();
        sampledAxes = axes;
    }

    // The axis names are fixed by the map's initial contents, and an unknown one is never added.
    // GetAxis and SetAxis share unknownAxes, so a name logged by one is not logged again by the
    // other.
    float* FindAxis(std::map<std::string, float, std::less<>>& from, const std::string& name, const char* caller) {
        auto it = from.find(name);
        if (it != from.end()) return &it->second;
        if (unknownAxes.insert(name).second)
            Log::Error(std::string("[Input] ") + caller + ": no axis named \"" + name + "\"");
        return nullptr;
    }

    std::vector<Finger> fingers;
    std::vector<Touch> touches;
    std::set<KeyCode> held, wentDown, keysHeld, keysDown;
    bool gyroEnabled = false;
    Vector3 gravity{0.0f, -1.0f, 0.0f};
    Vector3 sampledGravity;
    std::map<std::string, float, std::less<>> axes{{"Horizontal", 0.0f}, {"Vertical", 0.0f}};
    // Must stay declared after axes, because members are initialised in declaration order and this
    // one copies it.
    std::map<std::string, float, std::less<>> sampledAxes = axes;
    std::set<std::string> unknownAxes;
};

InputSystem& System() { return Runtime::Get().Service<InputSystem>(); }

}  // namespace

void Input::Attach() { (void)System(); }

int Input::TouchCount() { return static_cast<int>(System().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& t = System().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) {
        Log::Error("[Input] GetTouch: index " + std::to_string(index) + " is outside the " +
                   std::to_string(t.size()) + " touches");
        return Touch{};
    }
    return t[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::Touches() { return System().touches; }
bool Input::GetKey(KeyCode key) { return System().keysHeld.count(key) > 0; }
bool Input::GetKeyDown(KeyCode key) { return System().keysDown.count(key) > 0; }
bool Input::GyroEnabled() { return System().gyroEnabled; }

void Input::SetGyroEnabled(bool enabled) {
    InputSystem& s = System();
    s.gyroEnabled = enabled;
    // Zeroed here because the next Sample would come too late for reads in this frame. Switching
    // on needs no such step: gravity appears with the next sample.
    if (!enabled) s.sampledGravity = Vector3();
}

Vector3 Input::GyroGravity() { return System().sampledGravity; }

float Input::GetAxis(const std::string& name) {
    InputSystem& s = System();
    const float* v = s.FindAxis(s.sampledAxes, name, "GetAxis");
    return v ? *v : 0.0f;
}

void InputFeed::TouchDown(int fingerId, const Vector2& position, int tapCount) {
    InputSystem& s = System();
    if (InputSystem::Finger* f = s.FindFinger(fingerId); f && !f->lifted && !f->cancelled) {
        f->position = position;
        return;
    }
    // A finger that went up this frame and comes down again is a new touch after its end.
    s.fingers.push_back({fingerId, position, position, std::max(1, tapCount)});
}

void InputFeed::TouchMove(int fingerId, const Vector2& position) {
    InputSystem::Finger* f = System().FindFinger(fingerId);
    if (!f || f->lifted || f->cancelled) {
        Log::Warning("[InputFeed] TouchMove: finger " + std::to_string(fingerId) + " is not down");
        return;
    }
    f->position = position;
}

void InputFeed::TouchUp(int fingerId) {
    // Skips entries that are already lifted or cancelled, so when an id has both an ending touch
    // and a new one, the new one is lifted.
    for (InputSystem::Finger& f : System().fingers) {
        if (f.id == fingerId && !f.lifted && !f.cancelled) {
            f.lifted = true;
            return;
        }
    }
    Log::Warning("[InputFeed] TouchUp: finger " + std::to_string(fingerId) + " is not down");
}

void InputFeed::TouchCancel(int fingerId) {
    for (InputSystem::Finger& f : System().fingers) {
        if (f.id == fingerId && !f.lifted && !f.cancelled) {
            f.cancelled = true;
            return;
        }
    }
    Log::Warning("[InputFeed] TouchCancel: finger " + std::to_string(fingerId) + " is not down");
}

void InputFeed::ReleaseAllTouches() {
    // A cancelled finger keeps its state, so it still reports Canceled and no finger is ever both
    // lifted and cancelled.
    for (InputSystem::Finger& f : System().fingers)
        if (!f.cancelled) f.lifted = true;
}

void InputFeed::KeyDown(KeyCode key) {
    InputSystem& s = System();
    // A repeated KeyDown for a held key inserts nothing and so is not a new press.
    if (s.held.insert(key).second) s.wentDown.insert(key);
}

// wentDown is left alone, so a key pressed and released between two frames still reads true from
// GetKeyDown, while GetKey reads false.
void InputFeed::KeyUp(KeyCode key) { System().held.erase(key); }

void InputFeed::SetGravity(const Vector3& gravity) { System().gravity = gravity; }

void InputFeed::SetAxis(const std::string& name, float value) {
    InputSystem& s = System();
    if (float* v = s.FindAxis(s.axes, name, "SetAxis")) *v = std::clamp(value, -1.0f, 1.0f);
}

}  // namespace Platform
