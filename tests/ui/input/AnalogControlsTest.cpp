/*
 * Checks the controls that turn axes and held buttons into presses and smooth values. The
 * directional pad compares two axes with a threshold and reports both the held state and the
 * moment it changes. The analog button keeps a position between 0 and 1 that rises while held and
 * falls after release, and reads its value from a separate curve for each direction. The pad and
 * the button core are updated by hand with chosen input, while the button component runs through
 * runtime frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/reflection/Registry.h"
#include "support/TestRuntime.h"
#include "ui/input/AnalogButton.h"
#include "ui/input/AnalogDpad.h"

using Platform::FloatCurve;
using Platform::InputFeed;
using Platform::SceneObject;
using Testing::RT;
using VeltoEngine::AnalogButton;
using VeltoEngine::AnalogButtonCore;
using VeltoEngine::AnalogButtonParams;

// Reaching the threshold exactly is enough: 0.9 counts as pressed and 0.89 does not. The axes are
// judged separately, so 0.95 and -1 give right and down together.
TEST(AnalogDpad, ThresholdCountsAsPressed) {
    struct Case {
        float h, v;
        bool up, down, left, right;
    };
    const std::vector<Case> cases = {
        {0.0f, 0.9f, true, false, false, false},   {0.0f, 0.89f, false, false, false, false},
        {0.0f, -0.9f, false, true, false, false},  {-0.9f, 0.0f, false, false, true, false},
        {0.95f, -1.0f, false, true, false, true},  {0.5f, -0.5f, false, false, false, false},
    };
    for (const Case& c : cases) {
        // A new pad for each case, so no press carries over from the one before.
        AnalogDpad pad;
        InputFeed::SetAxis("Horizontal", c.h);
        InputFeed::SetAxis("Vertical", c.v);
        // The axes are set first, then a frame runs, and only then does the pad read them.
        RT().Step(0.1);
        pad.OnUpdate();
        const std::string at = std::to_string(c.h) + "," + std::to_string(c.v);
        EXPECT_EQ(pad._pIsPressedUp(), c.up) << at;
        EXPECT_EQ(pad._pIsPressedDown(), c.down) << at;
        EXPECT_EQ(pad._pIsPressedLeft(), c.left) << at;
        EXPECT_EQ(pad._pIsPressedRight(), c.right) << at;
    }
}

TEST(AnalogDpad, EdgeEventsInDirectionOrder) {
    AnalogDpad pad("Vertical", "Horizontal", 0.5f);  // the axes swapped, to see the names used
    std::vector<std::string> events;
    // Builds a handler that adds its label to the shared list, so the list shows which events came
    // and in what order.
    auto note = [&](const char* e) { return [&events, e] { events.push_back(e); }; };
    pad._pOnJustPressedUp() += note("+up");
    pad._pOnJustReleasedUp() += note("-up");
    pad._pOnJustPressedDown() += note("+down");
    pad._pOnJustReleasedDown() += note("-down");
    pad._pOnJustPressedLeft() += note("+left");
    pad._pOnJustReleasedLeft() += note("-left");
    pad._pOnJustPressedRight() += note("+right");
    pad._pOnJustReleasedRight() += note("-right");
    auto frame = [&](float horizontalAxis, float verticalAxis) {
        // Emptied first, so each check sees the events of one update only.
        events.clear();
        InputFeed::SetAxis("Horizontal", horizontalAxis);
        InputFeed::SetAxis("Vertical", verticalAxis);
        RT().Step(0.1);
        pad.OnUpdate();
    };
    // The pad reads "Vertical" as its horizontal axis and "Horizontal" as its vertical one.
    frame(0.6f, -0.6f);
    // "Horizontal" at 0.6 is read as up and "Vertical" at -0.6 as left. Events come in the order
    // up, down, left, right, whichever axis moved.
    EXPECT_EQ(events, (std::vector<std::string>{"+up", "+left"}));
    EXPECT_TRUE(pad._pIsJustPressedUp());
    // The same input again raises nothing: a direction counts as just pressed for one update,
    // while the held state goes on.
    frame(0.6f, -0.6f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(pad._pIsJustPressedUp());
    EXPECT_TRUE(pad._pIsPressedUp());
    // Both axes jump to the other side in one update, so each gives a release and a press at the
    // same time.
    frame(-0.6f, 0.6f);
    EXPECT_EQ(events, (std::vector<std::string>{"-up", "+down", "-left", "+right"}));
    EXPECT_TRUE(pad._pIsJustReleasedUp());
    EXPECT_TRUE(pad._pIsJustPressedRight());
    frame(0.0f, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"-down", "-right"}));
}

namespace {
// Both curves are straight lines but end at different heights, so a value shows which curve was
// read: at position 0.5 the down curve gives 0.5 and the up curve 0.25.
AnalogButtonParams Params(float downTime, float upTime) {
    AnalogButtonParams p;
    p._pDownTime(downTime);
    p._pUpTime(upTime);
    p._pDownCurve() = FloatCurve::Linear(0, 0, 1, 1);
    p._pUpCurve() = FloatCurve::Linear(0, 0, 1, 0.5f);  // falls to half at the top
    return p;
}
}  // namespace

TEST(AnalogButtonCore, RisesOverTheDownTimeAndFallsOverTheUpTime) {
    AnalogButtonCore core;
    core.SetParams(Params(0.5f, 1.0f));
    // 0.25 s of a 0.5 s down time moves the position by 0.5.
    core.Update(true, 0.25f);
    EXPECT_FLOAT_EQ(core._pCurrTime(), 0.5f);
    EXPECT_FLOAT_EQ(core._pValue(), 0.5f) << "the down curve while down";
    core.Update(true, 0.25f);
    EXPECT_FLOAT_EQ(core._pValue(), 1.0f) << "full after 0.5 s";
    core.Update(true, 1.0f);
    EXPECT_FLOAT_EQ(core._pCurrTime(), 1.0f) << "held at 1";
    // From 1, half of the 1 s up time brings the position down to 0.5, where the up curve gives
    // 0.25.
    core.Update(false, 0.5f);
    EXPECT_FLOAT_EQ(core._pCurrTime(), 0.5f);
    EXPECT_FLOAT_EQ(core._pValue(), 0.25f) << "the up curve while up";
    // Far more than the time needed; the position stops at 0 and does not go negative.
    core.Update(false, 5.0f);
    EXPECT_FLOAT_EQ(core._pCurrTime(), 0.0f);

    // With times of 0 and steps of 0, dividing the step by the time would give no number at all,
    // so the position has to jump straight to its end.
    core.SetParams(Params(0.0f, 0.0f));
    core.Update(true, 0.0f);
    EXPECT_FLOAT_EQ(core._pCurrTime(), 1.0f) << "a down time of 0 jumps";
    core.Update(false, 0.0f);
    EXPECT_FLOAT_EQ(core._pCurrTime(), 0.0f) << "an up time of 0 drops at once";
    // Pressed again so that the position is 1 and SetFullyUp has something to reset.
    core.Update(true, 0.0f);
    core.SetFullyUp();
    EXPECT_FLOAT_EQ(core._pValue(), 0.0f);
}

TEST(AnalogButtonParams, CopyFromTakesBothTimesAndCurves) {
    AnalogButtonParams src = Params(0.3f, 0.7f);
    AnalogButtonParams dst;
    dst.CopyFrom(src);
    EXPECT_EQ(dst._pDownTime(), 0.3f);
    EXPECT_EQ(dst._pUpTime(), 0.7f);
    EXPECT_EQ(dst._pDownCurve(), src._pDownCurve());
    EXPECT_EQ(dst._pUpCurve(), src._pUpCurve());
    // Changes the source after copying. The copy must still have the two keys it was given.
    src._pDownCurve().AddKey(2, 2);
    EXPECT_EQ(dst._pDownCurve().Length(), 2) << "a copy, not a share";
}

TEST(AnalogButton, FollowsPressesTogglesAndSnapsForTheOpposite) {
    SceneObject* o = SceneObject::Create("buttons");
    auto* a = o->AddComponent<AnalogButton>();
    auto* b = o->AddComponent<AnalogButton>();
    a->_params = Params(1.0f, 1.0f);
    b->_params = Params(1.0f, 1.0f);
    // The link goes one way: only the first button watches the second.
    a->_oppositeButton = b;
    // A step of no length lets the components start without moving their positions.
    RT().Step(0.0);  // first frame: the cores take their parameters

    const auto* type = Platform::Registry::TypeOf(*a);
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->FindMethod("OnPressed"), nullptr) << "scene data binds it by name";
    ASSERT_NE(type->FindMethod("OnReleased"), nullptr);

    a->OnPressed();
    RT().StepFrames(2, 0.25);
    EXPECT_FLOAT_EQ(a->_pValue(), 0.5f);
    a->OnReleased();
    // Read before another frame has run: the position is still 0.5, but release switches to the up
    // curve at once.
    EXPECT_FLOAT_EQ(a->_pValue(), 0.25f) << "the up curve at the same time";
    b->OnPressed();
    // An ordinary fall of 0.1 s would leave the position at 0.4 and the value at 0.2, so a value
    // of 0 can only come from the snap.
    RT().Step(0.1);
    EXPECT_FLOAT_EQ(a->_pValue(), 0.0f) << "the opposite held snaps this one fully up";

    b->_isToggle = true;
    // The button is still down from the earlier press, so the first press as a toggle turns it off
    // and the next one turns it on.
    b->OnPressed();
    EXPECT_FALSE(b->_pIsButtonDown()) << "a toggle flips";
    b->OnReleased();
    EXPECT_FALSE(b->_pIsButtonDown());
    b->OnPressed();
    b->OnReleased();
    EXPECT_TRUE(b->_pIsButtonDown()) << "releasing leaves a toggle as it is";
}
