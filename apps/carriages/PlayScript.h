#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector2.h"

namespace Platform {
class RectTransform;
class SceneObject;
class Transform;
}  // namespace Platform

namespace Carriages {

// What an `until` step waits for (the grammar is at the top of PlayScript.cpp).
struct PlayCondition {
    enum class Subject { State, Screen, Unlocked, Requests, Stops, Seated, Carried, Coins, Carriages, Resource };
    enum class Compare { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

    Subject subject = Subject::State;
    std::string name;  // the state, screen, tile id or resource type
    Compare compare = Compare::NotEqual;
    double value = 0;
    bool negated = false;

    // Whether a measured quantity meets it.
    bool HoldsFor(double measured) const;
};

struct PlayStep {
    enum class Kind { Wait, Until, WalkTo, Face, Tap, Quit };

    Kind kind = Kind::Wait;
    std::string line;  // as written, without surrounding blanks
    int lineNumber = 0;
    double seconds = 0;  // a wait's length, else the time-out
    std::string path;    // walk-to, face, tap
    float radius = 0;    // walk-to
    PlayCondition condition;
};

// A script's text as steps; none, with "line N: ..." in `error`, when a line does not parse.
std::optional<std::vector<PlayStep>> ParsePlayScript(std::string_view text, std::string& error);

// What the script reads of the game: the character it steers and the quantities of its conditions.
class PlayWorld {
public:
    virtual ~PlayWorld() = default;
    // Whom walk-to and face steer; none while there is none.
    virtual Platform::Transform* Steered() const = 0;
    // A condition's quantity; 1 or 0 for the yes-or-no subjects (state, screen, unlocked).
    virtual double Measure(const PlayCondition& condition) const = 0;
};

// The game's own state: the player, the game manager, the train, the passengers, the managers.
std::unique_ptr<PlayWorld> MakeGameWorld();

// The first active object at a path: its first name anywhere in the loaded scenes, each further
// name a child of the one before ("Train/Carriage/0_STARTWHEEL").
Platform::SceneObject* FindPlayObject(const std::string& path);
// The centre of a UI rectangle in screen pixels.
Platform::Vector2 ScreenCentreOf(const Platform::RectTransform& rect);

// Runs a script's steps against the running game. It acts only through the input feed (touches
// on the "Joystick" control and on UI elements) and reads the game only through its world.
class PlayScript {
public:
    static constexpr const char* kJoystickName = "Joystick";
    static constexpr int kStickFinger = 7;
    static constexpr int kTapFinger = 8;

    explicit PlayScript(std::vector<PlayStep> steps, std::unique_ptr<PlayWorld> world = MakeGameWorld());
    ~PlayScript();
    // The file's steps; none, with the reason in `error`, when it cannot be read or parsed.
    static std::unique_ptr<PlayScript> Load(const std::string& path, std::string& error);

    // Before every frame, with the simulated seconds of the frames run so far: advances the
    // steps and feeds the input the coming frame samples.
    void BeforeFrame(double now);
    // The run was cut short before the script ended: the current step counts as failed.
    void ReportUnfinished();

    bool Finished() const { return next_ >= steps_.size(); }
    bool Failed() const { return failed_; }
    // The script quit, ended or failed: the run should close.
    bool QuitRequested() const { return quit_ || failed_ || Finished(); }
    // 1-based; one past the last once finished.
    int CurrentStep() const { return static_cast<int>(next_) + 1; }
    const std::vector<PlayStep>& Steps() const { return steps_; }

private:
    enum class Progress { Running, Done, TimedOut };
    Progress RunStep(const PlayStep& step, double elapsed);
    Progress Steer(const PlayStep& step, double elapsed);
    Progress Tap(const PlayStep& step);
    void Fail(const std::string& why);
    void ReleaseStick();

    std::vector<PlayStep> steps_;
    std::unique_ptr<PlayWorld> world_;
    std::size_t next_ = 0;
    bool stepStarted_ = false;
    double stepStart_ = 0;
    int tapPhase_ = 0;
    bool stickDown_ = false;
    bool missingNoted_ = false;
    bool failed_ = false;
    bool quit_ = false;
};

}  // namespace Carriages
