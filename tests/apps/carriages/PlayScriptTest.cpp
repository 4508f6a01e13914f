// Play scripts: the parser, and the driver steering a small scene through the input feed only.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "PlayScript.h"
#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "platform/Component.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/LogCapture.h"
#include "support/PointerCanvas.h"
#include "support/TestRuntime.h"

using Carriages::PlayCondition;
using Carriages::PlayScript;
using Carriages::PlayStep;
using Platform::Vector3;

namespace {

// Fields that a step kind has no use for hold a neutral value: 0, an empty text or S::State. The
// condition fields are compared for `until` rows only.
struct ParseCase {
    const char* text;
    PlayStep::Kind kind;
    double seconds;
    const char* path;
    float radius;
    PlayCondition::Subject subject;
    const char* name;
    // The condition against two measurements: one that must hold, one that must not.
    double holds, fails;
};

TEST(PlayScriptParser, EachStepAndConditionReadsItsWords) {
    using K = PlayStep::Kind;
    using S = PlayCondition::Subject;
    // The last number of a timed step is its `seconds`: in "until stops >= 2 600" the 2 is what
    // the count is compared with and 600 is the time-out. Both `request` and `requests` measure
    // S::Requests; the short form holds at 1 and not at 0.
    const ParseCase cases[] = {
        {"wait 2.5", K::Wait, 2.5, "", 0, S::State, "", 0, 0},
        {"until state MOVE_TRAIN 30", K::Until, 30, "", 0, S::State, "MOVE_TRAIN", 1, 0},
        {"until not state STATION 40", K::Until, 40, "", 0, S::State, "STATION", 0, 1},
        {"until stops >= 2 600", K::Until, 600, "", 0, S::Stops, "", 2, 1},
        {"until seated == 4 60", K::Until, 60, "", 0, S::Seated, "", 4, 3},
        {"until request 60", K::Until, 60, "", 0, S::Requests, "", 1, 0},
        {"until requests > 1 5", K::Until, 5, "", 0, S::Requests, "", 2, 1},
        {"until carried < 1 20", K::Until, 20, "", 0, S::Carried, "", 0, 1},
        {"until coins <= 5 9", K::Until, 9, "", 0, S::Coins, "", 5, 6},
        {"until coins != 0 9", K::Until, 9, "", 0, S::Coins, "", 3, 0},
        {"until resource WOOD >= 4 90", K::Until, 90, "", 0, S::Resource, "WOOD", 4, 3},
        {"until unlocked 0_STARTWHEEL 45", K::Until, 45, "", 0, S::Unlocked, "0_STARTWHEEL", 1, 0},
        {"until carriages >= 2 30", K::Until, 30, "", 0, S::Carriages, "", 2, 1},
        {"until screen ScreenOverlayPurchaseCarriage 10", K::Until, 10, "", 0, S::Screen,
         "ScreenOverlayPurchaseCarriage", 1, 0},
        {"walk-to Train/Carriage/0_STARTWHEEL 1.5 40", K::WalkTo, 40, "Train/Carriage/0_STARTWHEEL", 1.5f, S::State,
         "", 0, 0},
        {"walk-to \"Service Area\" 2 10", K::WalkTo, 10, "Service Area", 2, S::State, "", 0, 0},
        {"face Furnace 5", K::Face, 5, "Furnace", 0, S::State, "", 0, 0},
        {"tap Shop/Offers/1/Buy", K::Tap, 0, "Shop/Offers/1/Buy", 0, S::State, "", 0, 0},
        {"quit", K::Quit, 0, "", 0, S::State, "", 0, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto steps = Carriages::ParsePlayScript(c.text, error);
        // The steps are dereferenced below, so a failed parse has to end the test here and show
        // the parser's message.
        ASSERT_TRUE(steps) << error;
        ASSERT_EQ(steps->size(), 1u);
        const PlayStep& s = steps->front();
        EXPECT_EQ(s.kind, c.kind);
        // The step keeps its text as written, quotes included, while `path` has them stripped:
        // "Service Area" becomes a path with a space in it.
        EXPECT_EQ(s.line, c.text);
        EXPECT_DOUBLE_EQ(s.seconds, c.seconds);
        EXPECT_EQ(s.path, c.path);
        EXPECT_FLOAT_EQ(s.radius, c.radius);
        if (c.kind == K::Until) {
            EXPECT_EQ(s.condition.subject, c.subject);
            EXPECT_EQ(s.condition.name, c.name);
            // `not` is applied inside HoldsFor and not to the measurement. "until not state
            // STATION 40" therefore holds for 0 and fails for 1, the reverse of the row above it.
            EXPECT_TRUE(s.condition.HoldsFor(c.holds));
            EXPECT_FALSE(s.condition.HoldsFor(c.fails));
        }
    }
}

TEST(PlayScriptParser, CommentsAndBlankLinesAreSkippedAndStepsKeepTheirLineNumbers) {
    std::string error;
    // Blank and comment lines yield no step but still count: `wait 1` stands on the third line and
    // `quit` on the fifth. The spaces around `wait 1` and the carriage return after it are trimmed
    // from the stored text.
    auto steps = Carriages::ParsePlayScript("# the road\n\n  wait 1  \r\n# done\nquit", error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_EQ((*steps)[0].line, "wait 1");
    EXPECT_EQ((*steps)[0].lineNumber, 3);
    EXPECT_EQ((*steps)[1].lineNumber, 5);
}

TEST(PlayScriptParser, ABrokenLineIsRefusedWithItsNumber) {
    // Each message is the start of the expected error, so the parser may add detail after it. The
    // bad text is placed below a good `wait 1` line, which is why the number is 2 and why one good
    // step does not rescue a script.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"jump 3", "line 2: unknown step 'jump'"},
        {"wait", "line 2: 'wait' takes the seconds to wait"},
        {"wait -1", "line 2: 'wait' takes the seconds to wait"},
        {"until coins >= 3", "line 2: 'coins' needs a comparison"},
        {"until coins 3 10", "line 2: 'coins' needs a comparison"},
        {"until coins => 3 10", "line 2: 'coins' needs a comparison"},
        {"until state FLYING 10", "line 2: no game state is called FLYING"},
        {"until resource GOLD >= 1 10", "line 2: 'resource' needs a resource type"},
        {"until happiness > 1 10", "line 2: unknown condition 'happiness'"},
        {"until not 10", "line 2: a condition is missing"},
        {"until request 2 10", "line 2: 'request' takes nothing"},
        {"walk-to Furnace 10", "line 2: 'walk-to' takes a path, a distance and a time-out"},
        {"face Furnace", "line 2: 'face' takes a path and a time-out"},
        {"tap \"Offer 1", "line 2: a quote is not closed"},
        {"quit now", "line 2: 'quit' takes nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(Carriages::ParsePlayScript(std::string("wait 1\n") + c.text, error));
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

// Walks the way the player does: the stick's axes as x and z, turned to face where it goes.
class StickWalker : public Platform::Component {
public:
    static constexpr float kSpeed = 4.0f;

protected:
    // The position moves by the stick's raw tilt and not its direction, so a half tilt walks at
    // half speed: 0.5 * 4 / 60 is about 0.033 units a frame. Only the rotation uses the normalized
    // vector, and it snaps round within the frame.
    void OnFrame() override {
        Platform::Joystick* stick = Platform::Joystick::Find("Joystick");
        if (!stick) return;
        const Vector3 input(stick->Horizontal(), 0, stick->Vertical());
        // A centred stick has no direction to look along, so the walker keeps its last heading and
        // place.
        if (input.Magnitude() <= 0) return;
        Platform::Transform* t = GetTransform();
        t->SetRotation(Platform::Quaternion::LookRotation(input.Normalized(), Vector3::Up()));
        t->SetPosition(t->Position() + input * (kSpeed * Platform::Time::DeltaTime()));
    }
};

// The driver's view of the scene: which transform the stick moves, and what a condition measures.
// The values are read through a pointer to the fixture's map, so a test can change them while a
// script is running.
class SmallWorld final : public Carriages::PlayWorld {
public:
    SmallWorld(Platform::Transform* walker, std::map<PlayCondition::Subject, double>* values)
        : walker_(walker), values_(values) {}
    Platform::Transform* Steered() const override { return walker_; }
    double Measure(const PlayCondition& c) const override {
        // Only the subject is looked up, never the condition's name. A subject missing from the
        // map measures 0, which is how a `state` condition stays false in these tests.
        auto it = values_->find(c.subject);
        return it == values_->end() ? 0 : it->second;
    }

private:
    Platform::Transform* walker_;
    std::map<PlayCondition::Subject, double>* values_;
};

// A scene with a stick, a button and two places to go, and a clock kept by hand. `now` is what the
// script is told the time is, so it must advance by the same 1/60 s as the runtime or time-outs
// and frame counts drift apart.
struct PlayDriver : ::testing::Test {
    Platform::Transform* walker = nullptr;
    Platform::Joystick* stick = nullptr;
    Platform::Button* button = nullptr;
    std::map<PlayCondition::Subject, double> values;
    int clicks = 0;
    double now = 0;

    void SetUp() override {
        Testing::MakePointerEventSystem();
        Platform::SceneObject* canvas = Testing::MakeScreenCanvas();
        stick = Testing::PlaceRect(canvas, "Joystick", {100, 100}, {200, 200})
                    ->GetSceneObject()
                    ->AddComponent<Platform::Joystick>();
        // Buy is a child of Shop, which gives the path Shop/Buy that the tap script uses; the
        // canvas is not part of it.
        Platform::SceneObject* shop = Testing::PlaceRect(canvas, "Shop", {400, 0}, {300, 300})->GetSceneObject();
        Platform::SceneObject* buy = Testing::PlaceRect(shop, "Buy", {100, 120}, {80, 40})->GetSceneObject();
        buy->AddComponent<Platform::Image>();
        button = buy->AddComponent<Platform::Button>();
        button->onClick.Add([this] { ++clicks; });
        walker = Platform::SceneObject::Create("Walker")->GetTransform();
        walker->GetSceneObject()->AddComponent<StickWalker>();
        Platform::SceneObject::Create("Target")->GetTransform()->SetPosition({6, 0, 8});
        Platform::SceneObject::Create("Home")->GetTransform()->SetPosition({-4, 0, 8});
        // One frame runs before a test gets its turn, so scripts see a first time of 1/60 s and
        // not 0.
        Step();
    }
    std::unique_ptr<PlayScript> Script(const char* text) {
        std::string error;
        auto steps = Carriages::ParsePlayScript(text, error);
        // ASSERT_TRUE returns void and cannot be used in a function with a result. A parse error
        // is recorded as a failure instead, and the script is built with no steps so that callers
        // still get an object.
        EXPECT_TRUE(steps) << error;
        return std::make_unique<PlayScript>(steps ? std::move(*steps) : std::vector<PlayStep>{},
                                            std::make_unique<SmallWorld>(walker, &values));
    }
    void Step() {
        Testing::RT().Step(1.0 / 60.0);
        now += 1.0 / 60.0;
    }
    // Frames until the script stops or `limit` frames have run; the frames run.
    int Play(PlayScript& script, int limit) {
        int frames = 0;
        for (; frames < limit && !script.QuitRequested(); ++frames) {
            // The script feeds its input before the frame runs, so the scene reacts to it in that
            // same frame. The frame in which the script asks to quit is still run and counted,
            // because the loop looks at QuitRequested only before the next one.
            script.BeforeFrame(now);
            Step();
        }
        return frames;
    }
    float FlatDistanceToTarget() const {
        // The same point as the Target object of SetUp; the two must be changed together. Height
        // is left out of the distance.
        const Vector3 d = Vector3(6, 0, 8) - walker->Position();
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
};

TEST_F(PlayDriver, WalkToSteersTheStickUntilWithinTheRadiusThenLetsGo) {
    auto script = Script("walk-to Target 0.5 20");
    // The script has no `quit`, yet Play stops long before 2000 frames: running out of steps sets
    // QuitRequested as well.
    const int frames = Play(*script, 2000);
    EXPECT_TRUE(script->Finished());
    EXPECT_FALSE(script->Failed());
    EXPECT_LE(FlatDistanceToTarget(), 0.5f);
    // 9.5 units at 4 units a second, slowed for the last stretch.
    EXPECT_GT(frames, 120);
    // At full tilt 9.5 units take 2.375 s, about 143 frames. The upper bound of 300 leaves room
    // for the slow last stretch, and the lower one catches a walker that jumps.
    EXPECT_LT(frames, 300);
    // Letting go is input too, so one more frame runs before the stick is asked whether it is
    // held.
    Step();
    EXPECT_FALSE(stick->IsHeld());
}

// The stick is let go and pressed again in one frame; the new press must steer.
TEST_F(PlayDriver, AStickStepRightAfterAWalkSteersAgain) {
    // The first walk ends near (5.7, 7.6), and Home lies almost straight along -x from there. A
    // stick still pointing at Target would carry the walker the wrong way.
    const char* const cases[] = {"walk-to Home 0.5 20", "face Home 5"};
    for (const char* next : cases) {
        SCOPED_TRACE(next);
        walker->SetPosition({0, 0, 0});
        auto script = Script((std::string("walk-to Target 0.5 20\n") + next).c_str());
        Play(*script, 3000);
        EXPECT_TRUE(script->Finished());
        EXPECT_FALSE(script->Failed());
        const Vector3 toHome = Vector3(-4, 0, 8) - walker->Position();
        // The first letter tells the two rows apart: the walk is judged by distance, the turn by
        // heading.
        if (next[0] == 'w') {
            EXPECT_LE(std::hypot(toHome.x, toHome.z), 0.5f);
        } else {
            const Vector3 f = walker->Forward();
            // atan2(x, z) is the angle from +z, the forward axis of an unturned walker. Home lies
            // near -88 degrees, far from the jump at 180, so the plain difference with a tolerance
            // of 10 degrees is sound.
            EXPECT_NEAR(std::atan2(f.x, f.z), std::atan2(toHome.x, toHome.z), 10 * 3.1416 / 180);
        }
        Step();
        EXPECT_FALSE(stick->IsHeld());
    }
}

TEST_F(PlayDriver, FaceTurnsThePlayerWithoutWalkingAway) {
    auto script = Script("face Target 2");
    Play(*script, 200);
    ASSERT_TRUE(script->Finished());
    const Vector3 f = walker->Forward();
    EXPECT_NEAR(std::atan2(f.x, f.z), std::atan2(6.0, 8.0), 10 * 3.1416 / 180);
    // One frame at full tilt moves the walker 4 / 60, about 0.067 units. The limit of 0.1 allows a
    // single such frame but not two, so the turn has to come from a brief or slight push.
    EXPECT_LT(walker->Position().Magnitude(), 0.1f);
}

TEST_F(PlayDriver, TapPressesAndReleasesAtTheElementsCentre) {
    // The wait keeps the script going for about six more frames after the tap, which leaves time
    // for the release that completes the click.
    auto script = Script("tap Shop/Buy\nwait 0.1");
    Play(*script, 30);
    EXPECT_TRUE(script->Finished());
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(stick->IsHeld());
}

TEST_F(PlayDriver, UntilWaitsForItsConditionAndQuitEndsTheScript) {
    auto script = Script("until coins >= 3 10\nwait 1\nquit\nwait 5");
    // Sixty frames are one second, well inside the time-out of 10 s, so the script must still be
    // on its first step. CurrentStep counts from 1.
    Play(*script, 60);
    EXPECT_EQ(script->CurrentStep(), 1);
    values[PlayCondition::Subject::Coins] = 3;
    const int frames = Play(*script, 1000);
    EXPECT_TRUE(script->QuitRequested());
    EXPECT_FALSE(script->Failed());
    EXPECT_EQ(script->CurrentStep(), 4);  // the last wait never ran
    // The condition holds on the first frame and `wait 1` starts there; 60 frames later the wait
    // is over and `quit` is reached in the same call, making 61 frames.
    EXPECT_EQ(frames, 61);
}

TEST_F(PlayDriver, AStepThatTimesOutLogsItAndFailsTheScript) {
    // Three ways to run out of time: a condition that stays at 0, a walk to an object that does
    // not exist, and a walk that is too long, since 2 s at 4 units a second cover 8 of the 10
    // units. A missing walk target is waited for and not refused at once.
    const char* const cases[] = {"until state STATION 2", "walk-to Nowhere 1 2", "walk-to Target 0.1 2"};
    for (const char* line : cases) {
        SCOPED_TRACE(line);
        walker->SetPosition({0, 0, 0});
        // Made anew for each row, so a message from an earlier row cannot satisfy the check.
        Testing::LogCapture log;
        auto script = Script((std::string("wait 0.5\n") + line + "\nquit").c_str());
        const int frames = Play(*script, 1000);
        EXPECT_TRUE(script->Failed());
        EXPECT_TRUE(log.HasExact(Platform::LogLevel::Error, std::string("[PlayScript] Step 2 timed out: ") + line));
        // 0.5 s of waiting is 30 frames and the 2 s time-out another 120.
        EXPECT_NEAR(frames, 150, 2);
        Step();
        EXPECT_FALSE(stick->IsHeld());
    }
}

TEST_F(PlayDriver, ATapOnNothingAndARunCutShortFailTheScript) {
    Testing::LogCapture log;
    // Shop exists but has no child called Sell. Unlike a walk, a tap has no time-out and fails
    // straight away.
    auto script = Script("tap Shop/Sell");
    Play(*script, 10);
    EXPECT_TRUE(script->Failed());
    EXPECT_TRUE(log.Has(Platform::LogLevel::Error, "[PlayScript] Step 1 failed (nothing at Shop/Sell): tap Shop/Sell"));
    auto cut = Script("wait 10");
    Play(*cut, 10);
    // Ten frames are only a sixth of a second of the 10 s wait. A script that is merely unfinished
    // has not failed yet; the caller has to report it when the run ends.
    cut->ReportUnfinished();
    EXPECT_TRUE(cut->Failed());
    EXPECT_TRUE(log.Has(Platform::LogLevel::Error, "[PlayScript] Step 1 failed (the run ended first): wait 10"));
}

TEST(PlayGameWorld, ConditionsReadTheGamesState) {
    // No scene is built: the game state and the number of stops are static fields that the world
    // reads on each call. A state measures 1 or 0 by its name, while stops give the count itself.
    auto world = Carriages::MakeGameWorld();
    PlayCondition state;
    state.subject = PlayCondition::Subject::State;
    state.name = "MOVE_TRAIN";
    EXPECT_EQ(world->Measure(state), 0);
    GameManager::_gameState = GameManager::EGameState::MOVE_TRAIN;
    EXPECT_EQ(world->Measure(state), 1);
    PlayCondition stops;
    stops.subject = PlayCondition::Subject::Stops;
    Train::_trainStationsCompleteSinceLaunch = 3;
    EXPECT_EQ(world->Measure(stops), 3);
    PlayCondition tile;
    tile.subject = PlayCondition::Subject::Unlocked;
    tile.name = "0_STARTWHEEL";
    EXPECT_EQ(world->Measure(tile), 0);  // no such tile
    // With no player in the scene there is nothing to steer, and the answer is null.
    EXPECT_EQ(world->Steered(), nullptr);
}

}  // namespace
