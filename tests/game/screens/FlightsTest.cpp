/*
 * Runs icon flights on a ScreenLayerEffects against a stepped clock and checks when they land,
 * where, and how often their arrival callback runs. The fixture builds a canvas, a main camera and
 * small mover pools but leaves the layer hidden, so a flight stays queued until a test calls Show.
 * Fly requests a flight, Steps moves time on, and ActiveCount tells how many movers are out. The
 * later tests hide the layer, cut flights short or take the movers away, and expect one arrival
 * per flight all the same.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/pools/PrefabPool.h"
#include "game/screens/ScreenLayerEffects.h"
#include "game/screens/UIFromToMover.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/ParticleSystem.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "ui/screens/ScreenFlow.h"

using Platform::SceneObject;
using Platform::Vector3;
using Type = ScreenLayerEffects::EMoverType;
using Action = ScreenLayerEffects::EMoverAction;

namespace {

// Seconds of game time per step, so Steps(100) is one second. The step counts in the tests are
// chosen against flight times worked out in seconds.
constexpr double kStep = 0.01;

struct FlightsTest : ::testing::Test {
    void SetUp() override {
        holder = SceneObject::Create("Templates");
        // The templates hang under an inactive parent, so they are not live in the scene
        // themselves; the pools' copies do the flying.
        holder->SetActive(false);
        SceneObject* camera = SceneObject::Create("Main Camera");
        camera->AddComponent<Platform::Camera>();
        // Camera::Main finds the camera by this tag, and flights with a world end are projected
        // through it.
        camera->SetTag("MainCamera");

        SceneObject* canvas = SceneObject::Create("Canvas");
        SceneObject* o = SceneObject::Create("ScreenLayerEffects");
        o->GetTransform()->SetParent(canvas->GetTransform(), false);
        layer = o->AddComponent<ScreenLayerEffects>();
        o->SetActive(false);
        // The pools are in place before RegisterScreen runs. Wood gets a single mover on purpose:
        // tests can read it at index 0, and a second wood flight has to reuse it.
        layer->_coinPool.Reset(Pool("MoverCoin", 2));
        layer->_woodPool.Reset(Pool("MoverWood", 1));
        layer->RegisterScreen();
    }

    // Builds a pool over a new template. A count of 0 gives a pool that yields no mover, and
    // withMover false gives copies that cannot fly; the test for flights without a mover needs
    // both.
    PrefabPool* Pool(const std::string& name, int count, bool withMover = true) {
        SceneObject* t = SceneObject::Create(name);
        t->GetTransform()->SetParent(holder->GetTransform(), false);
        t->AddComponent<Platform::RectTransform>();
        if (withMover) t->AddComponent<UIFromToMover>();
        PrefabPool* pool = SceneObject::Create(name + "Pool")->AddComponent<PrefabPool>();
        pool->_prefabs.push_back({t, count});
        return pool;
    }

    void Show() { layer->ShowScreen(&flow, false); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Testing::RT().Step(kStep);
    }
    // Flies from a layer position to another and counts its arrivals.
    void Fly(Type type, float up, float upDuration, float speed, float delay, int* arrivals,
             Action action = Action::UI_TO_UI, Vector3 to = Vector3(300, 200, 0)) {
        // The callback keeps the caller's pointer, so the counter must outlive the flight.
        layer->StartFlight(Vector3(10, 10, 0), to, up, upDuration, speed, delay, type, action,
                           [arrivals] { ++*arrivals; });
    }
    int ActiveCount() const { return static_cast<int>(layer->ActiveMovers().size()); }

    SceneObject* holder = nullptr;
    ScreenLayerEffects* layer = nullptr;
    ScreenFlow flow;
};

TEST_F(FlightsTest, EachFlightLandsAfterItsDelayRiseAndJump) {
    struct Case {
        const char* name;
        float up, upDuration, speed, delay;
        double landsAt;  // seconds after the start
    };
    // The landing time is delay plus rise plus jump, where speed is the jump's duration in
    // seconds. A rise with a positive upDuration takes at least 0.2 s, so the last row gives 0.1 +
    // 0.2 + 0.3 = 0.6. With upDuration 0 that stage drops out, so the second row lands after 0.5
    // although its up is 0.25.
    const Case cases[] = {
        {"coin gained in the world", 0.2f, 0.2f, 0.4f, 0, 0.6},
        {"coin gained from the interface: no rise, no pause", 0.25f, 0, 0.5f, 0, 0.5},
        {"resource gained", 0.05f, 0.2f, 0.35f, 0, 0.55},
        {"coins paid into a tile", 0, 0, 0.35f, 0, 0.35},
        {"resource paid into a tile, late", 0, 0, 0.35f, 0.3f, 0.65},
        {"a short rise still pauses 0.2 s", 0.1f, 0.05f, 0.3f, 0.1f, 0.6},
    };
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int arrivals = 0;
        Fly(Type::COIN, c.up, c.upDuration, c.speed, c.delay, &arrivals);
        Steps(1);  // the start waits for the next frame's check
        double elapsed = 0;
        // The 3 s cap turns a flight that never lands into a failed expectation instead of an
        // endless loop.
        while (arrivals == 0 && elapsed < 3) {
            Steps(1);
            elapsed += kStep;
        }
        EXPECT_EQ(arrivals, 1);
        // The tolerance is three and a half steps, which absorbs the frames lost where one stage
        // hands over to the next.
        EXPECT_NEAR(elapsed, c.landsAt, 0.035);
        EXPECT_EQ(ActiveCount(), 0);
        // Half a second more would expose a callback that runs a second time.
        Steps(50);
        EXPECT_EQ(arrivals, 1);
    }
}

TEST_F(FlightsTest, TheIconLandsOnItsDestinationAndAWorldEndGoesThroughTheMainCamera) {
    Show();
    const Platform::Camera* camera = Platform::Camera::Main();
    const Vector3 world(1, 2, 10);
    // Only x and y of this point serve as the landing place; the icon lies flat in the layer, so
    // its z is expected to be 0.
    const Vector3 expected = camera->WorldToScreenPoint(world);
    struct Case {
        Action action;
        Vector3 from, to, landsAt;
    };
    const Case cases[] = {
        {Action::UI_TO_UI, {10, 10, 0}, {300, 200, 0}, {300, 200, 0}},
        {Action::UI_TO_WORLD, {10, 10, 0}, world, {expected.x, expected.y, 0}},
        {Action::WORLD_TO_UI, world, {300, 200, 0}, {300, 200, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        Vector3 start, landed;
        bool arrived = false;
        // The callback captures locals by reference, which holds because the test keeps stepping
        // until it has run. It reads the position at the moment of arrival, before the mover can
        // be reused.
        layer->StartFlight(c.from, c.to, 0, 0, 0.3f, 0, Type::WOOD, c.action, [&] {
            arrived = true;
            landed = layer->_woodPool->InstanceDatas()[0]._instance->GetTransform()->Position();
        });
        // One step lets the queued flight start and the second moves it, so start is read slightly
        // along the path.
        Steps(2);
        ASSERT_EQ(ActiveCount(), 1);
        start = layer->ActiveMovers()[0]->GetTransform()->Position();
        while (!arrived) Steps(1);
        if (c.action == Action::WORLD_TO_UI) {
            EXPECT_NEAR(start.x, expected.x, 20);  // one step into the jump
            EXPECT_NEAR(start.z, 0, 1e-3);
        }
        EXPECT_NEAR(landed.x, c.landsAt.x, 1e-2);
        EXPECT_NEAR(landed.y, c.landsAt.y, 1e-2);
        EXPECT_NEAR(landed.z, 0, 1e-3);
    }
}

TEST_F(FlightsTest, TheParticleStaysAndPlaysWhereTheIconLandedAndReturnsWithTheNextFlight) {
    SceneObject* t = SceneObject::Create("MoverRope");
    t->GetTransform()->SetParent(holder->GetTransform(), false);
    t->AddComponent<Platform::RectTransform>();
    auto* mover = t->AddComponent<UIFromToMover>();
    SceneObject* pfx = SceneObject::Create("Pfx");
    pfx->GetTransform()->SetParent(t->GetTransform(), false);
    // Each copy needs its own effect here, as the test follows the effect of the copy and not that
    // of the template.
    mover->_pfx.Reset(pfx->AddComponent<Platform::ParticleSystem>());
    PrefabPool* pool = SceneObject::Create("RopePool")->AddComponent<PrefabPool>();
    pool->_prefabs.push_back({t, 1});
    pool->Initialize();
    layer->_ropePool.Reset(pool);
    Show();
    int arrivals = 0;
    Fly(Type::ROPE, 0, 0, 0.2f, 0, &arrivals);
    // 0.4 s, well past the 0.2 s jump.
    Steps(40);
    ASSERT_EQ(arrivals, 1);
    UIFromToMover* copy = pool->InstanceDatas()[0]._instance->GetComponent<UIFromToMover>();
    Platform::ParticleSystem* effect = copy->_pfx.Get();
    EXPECT_TRUE(effect->IsPlaying());
    // The effect has left the mover, so it can go on playing at the landing place after the mover
    // is back in the pool.
    EXPECT_NE(effect->GetTransform()->Parent(), copy->GetTransform());
    EXPECT_NEAR(effect->GetTransform()->Position().x, 300, 1e-2);
    // The pool holds one copy, so this flight takes the same mover and must fetch its effect back
    // first.
    Fly(Type::ROPE, 0, 0, 0.2f, 0, &arrivals);
    Steps(2);
    EXPECT_EQ(effect->GetTransform()->Parent(), copy->GetTransform());
}

TEST_F(FlightsTest, AFlightWhileTheLayerIsHiddenFliesOnlyOnceItShows) {
    int arrivals = 0;
    Fly(Type::COIN, 0.2f, 0.2f, 0.4f, 0, &arrivals);
    // Two seconds, far longer than the 0.6 s flight: the time spent hidden does not count towards
    // it, and the waiting flight holds no mover.
    Steps(200);
    EXPECT_EQ(arrivals, 0);
    EXPECT_EQ(ActiveCount(), 0);
    Show();
    // 0.3 s after showing is short of the 0.6 s landing; the next 50 steps bring it to 0.8 s.
    Steps(30);
    EXPECT_EQ(arrivals, 0);  // in the air
    Steps(50);
    EXPECT_EQ(arrivals, 1);
}

TEST_F(FlightsTest, AFlightCutShortArrivesExactlyOnce) {
    struct Case {
        const char* name;
        int stepsBeforeCut;  // after the start
        bool showFirst;
        bool byExit;
        float delay;
    };
    // The flight rises until 0.2 s and jumps until 0.6 s, so 5 steps fall in the rise and 40 in
    // the jump. With a delay of 0.1 s, 3 steps are still within the delay.
    const Case cases[] = {
        {"returned during the rise", 5, true, false, 0},
        {"returned during the jump", 40, true, false, 0},
        {"returned before its delay ends", 3, true, false, 0.1f},
        {"the layer exits during the jump", 40, true, true, 0},
        {"the movers are returned while it waits for the layer", 5, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.showFirst) Show();
        int arrivals = 0;
        Fly(Type::COIN, 0.2f, 0.2f, 0.4f, c.delay, &arrivals);
        Steps(c.stepsBeforeCut);
        if (c.byExit) {
            layer->ExitScreen(false, true);
        } else {
            layer->ReturnAllMovers();
        }
        if (c.showFirst) {
            // No step has run since the cut, so the arrival must come from within the call itself.
            EXPECT_EQ(arrivals, 1);
        }
        EXPECT_EQ(ActiveCount(), 0);
        if (!c.showFirst) {
            // It keeps waiting, and flies once the layer shows.
            EXPECT_EQ(arrivals, 0);
            Show();
        }
        // 1.2 s outlasts even the delayed flight, so a leftover step of the cut flight would show
        // up as a second arrival.
        Steps(120);
        EXPECT_EQ(arrivals, 1);
        EXPECT_EQ(ActiveCount(), 0);
        // Hides the layer again, because the last case relies on starting with it hidden.
        layer->ExitScreen(false, true);
        Steps(1);
    }
}

TEST_F(FlightsTest, AFlightWithoutAMoverArrivesAtOnceWithAWarning) {
    layer->_ropePool.Reset(Pool("MoverRope", 0));
    layer->_metalPool.Reset(Pool("NotAMover", 1, false));
    layer->_ropePool->Initialize();
    layer->_metalPool->Initialize();
    Show();
    for (Type type : {Type::ROPE, Type::METAL}) {
        // A new capture per type, so the single warning is counted for each on its own.
        Testing::LogCapture cap;
        int arrivals = 0;
        Fly(type, 0.2f, 0.2f, 0.4f, 0, &arrivals);
        Steps(2);
        EXPECT_EQ(arrivals, 1);
        EXPECT_EQ(cap.Count(Platform::LogLevel::Warning), 1);
        Steps(100);
        EXPECT_EQ(arrivals, 1);
    }
    // The copy without a mover component was not left taken out of its pool.
    EXPECT_EQ(layer->_metalPool->_pActiveCount(), 0);
}

TEST_F(FlightsTest, AnOlderFlightsLateStepsLeaveANewerFlightAlone) {
    Show();
    int first = 0, second = 0;
    Fly(Type::WOOD, 0.2f, 0.2f, 0.4f, 0, &first);
    Steps(30);  // jumping
    layer->ReturnAllMovers();
    EXPECT_EQ(first, 1);
    // The one wood mover flies again, a slow flight that outlasts the first one's landing time.
    Fly(Type::WOOD, 0, 0, 1.0f, 0, &second);
    Steps(2);
    ASSERT_EQ(ActiveCount(), 1);
    UIFromToMover* mover = layer->ActiveMovers()[0];
    // By now 0.62 s of the second flight have passed. The first would have landed 0.3 s after its
    // cut, so a late step of it would already have ended this flight or hidden its mover.
    Steps(60);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(mover->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(mover->_pHasPendingArrival());
    Steps(60);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

}  // namespace
