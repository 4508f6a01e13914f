// World streaming on a stepped clock: sections and rails ahead of a train moved at a set speed,
// the shift back along the track, the scene-data check and the reset members.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/GameWorld.h"
#include "game/characters/CharacterBase.h"
#include "game/ftue/FtueController.h"
#include "game/world/WorldManager.h"
#include "platform/cameras/VirtualCamera.h"
#include "game/world/scenery/TerrainSection.h"
#include "game/world/scenery/Vegetation.h"
#include "game/world/scenery/WorldResetMember.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/assets/SceneManager.h"
#include "platform/graphics/Outline.h"
#include "platform/physics/Collider.h"
#include "support/LogCapture.h"
#include "ui/rendering/CameraHelpers.h"

using Platform::SceneObject;
using Platform::Vector3;
using Testing::RT;
using State = GameManager::EGameState;

namespace {

// One step is a sixtieth of a second, so a train at 60 units per second moves one unit per frame
// and 30 frames make half a second. The frame counts in the tests below are worked out from this.
constexpr double kDt = 1.0 / 60.0;

// Compares the level and the whole text, so a longer message that merely contains the text does
// not count. Returning a number lets a test catch a line logged twice, as a second Init would be.
std::size_t CountExact(const Testing::LogCapture& cap, Platform::LogLevel level, const std::string& text) {
    std::size_t n = 0;
    for (const auto& e : cap.entries) n += e.level == level && e.text == text ? 1 : 0;
    return n;
}

// The defaults satisfy the rules the scene-data check applies: 900 is nine terrain lengths of 100
// and 4.5 track lengths of 200. The order of the members matters, because With() fills them by
// position.
struct Settings {
    float zReset = 900, terrain = 100, track = 200;
    bool rail = true;
    int biomes = 2;
    bool pools = true;
};

// A game manager that never starts, two biomes with six-section pools, a train and a player
// riding it; the world manager is made by Start().
struct StreamWorld : Testing::GameWorld {
    Settings settings;
    SceneObject* rail = nullptr;
    Train* train = nullptr;
    CharacterBase* player = nullptr;
    // Null until Start() returns, or for good in a test that builds its own manager. SectionZs()
    // and RailZs() read through it without a check, so they need Start() first.
    WorldManager* wm = nullptr;
    // Read afresh in every Frame(), so a test can stop or speed up the train between frames.
    float speed = 60;  // units per second

    // Builds all that the world manager reads when it starts: start terrains, pools, the current
    // biome, train and player. The manager itself is left to Start(), so a test can still spoil a
    // pool or take the train away before it is created.
    explicit StreamWorld(Settings s = {}) : Testing::GameWorld(false, 2, s.biomes), settings(s) {
        rail = Testing::Child(holder, "TrainTrack");
        for (std::size_t i = 0; i < gm->_biomeParams.size(); ++i) {
            auto& b = gm->_biomeParams[i];
            b._startTerrain.Reset(Testing::Child(holder, "StartTerrain" + std::to_string(i)));
            if (!s.pools) continue;
            auto* poolObj = SceneObject::Create("TerrainPool" + std::to_string(i));
            auto* pool = poolObj->AddComponent<PrefabPool>();
            // Six instances against the five sections that are out at a time leave one spare. The
            // number in the section's name tells a test which biome's pool it came from.
            pool->_prefabs.push_back({Platform::Ref<SceneObject>(SectionTemplate("Section" + std::to_string(i))), 6});
            pool->_onInstantiateFailed = PrefabPool::EInstantiateFailedPolicy::GROW_BY_ONE;
            pool->Initialize();
            b._prefabPool.Reset(pool);
        }
        // Index 0 is the home area, where activation alone does not start the stream. With two
        // biomes index 1 is current and Start() streams at once; with one biome the index falls to
        // 0 and the test must raise the initialised event itself.
        const int current = s.biomes > 1 ? 1 : 0;
        GameManager::_currentBiomeIndex = current;
        GameManager::_currentBiomeParams = gm->_biomeParams[static_cast<std::size_t>(current)];
        train = BuildTrain();
        // Parented to the train, so the player rides along and is carried back by the same shift.
        // The camera test relies on this when it expects the following camera to jump.
        auto* p = Testing::Child(train->GetSceneObject(), "Player", {1, 0, 5});
        player = p->AddComponent<CharacterBase>();
        GameManager::_player.Reset(player);
    }

    // The plant's local position (6, 0, 30) is the one a returned section must restore, so the
    // pooled-section test repeats these numbers. The template sets neither tag nor layer on the
    // plant; a test that finds them set knows they came from the components.
    SceneObject* SectionTemplate(const std::string& name) {
        auto* root = Testing::Child(holder, name);
        root->AddComponent<TerrainSection>();
        auto* plant = Testing::Child(root, "Plant", {6, 0, 30});
        plant->AddComponent<Vegetation>();
        plant->AddComponent<Platform::BoxCollider>()->SetIsTrigger(true);
        return root;
    }

    // Made inactive and filled in like scene data, then activated: its creation runs Init when
    // the game manager counts as started away from home.
    WorldManager* Start() {
        auto* o = SceneObject::Create("WorldManager");
        // Must come before AddComponent: on an active object the manager would be created while
        // its sizes are still unset, and both the data check and Init would read them too early.
        o->SetActive(false);
        wm = o->AddComponent<WorldManager>();
        wm->_zResetPos = settings.zReset;
        wm->_terrainSize = settings.terrain;
        wm->_trackSize = settings.track;
        // Left unset when the settings say so, which is how the NoRail case produces its error.
        if (settings.rail) wm->_trainTrackObj.Reset(rail);
        // Has to be set before the activation below, since creation looks at it to decide between
        // starting now and waiting for the initialised event.
        GameManager::_isInitialised = true;
        o->SetActive(true);
        return wm;
    }

    float TrainZ() const { return train->GetTransform()->Position().z; }
    // One frame with the train moved first, as its own frame would.
    void Frame() {
        Vector3 p = train->GetTransform()->Position();
        // At speed 60 this adds one unit, at 1000 about 16.7, so 30 frames at 1000 carry the train
        // 500 units.
        p.z += speed * static_cast<float>(kDt);
        train->GetTransform()->SetPosition(p);
        RT().Step(kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Keeps the order of the manager's list, which runs from the rearmost section to the newest.
    // The tests read front() as the next one to be recycled and back() as the last one placed.
    std::vector<float> SectionZs() const {
        std::vector<float> out;
        for (const auto& s : wm->_activeTerrainSections) out.push_back(s->GetTransform()->Position().z);
        return out;
    }
    // Also in list order, but a leapfrogging piece can put the larger z at either index, so the
    // tests compare the distance between the two and not its sign.
    std::vector<float> RailZs() const {
        std::vector<float> out;
        for (const auto& s : wm->_activeTrackSections) out.push_back(s->GetTransform()->Position().z);
        return out;
    }
};

// Counts the reset events with the frame each came in.
struct ResetEvents {
    // Each entry is a frame number, so an equal begin and end means that a reset opened and closed
    // within one frame, and the sizes give the number of resets.
    std::vector<int> begins, ends;
    void OnBegin() { begins.push_back(Platform::Time::FrameCount()); }
    void OnEnd() { ends.push_back(Platform::Time::FrameCount()); }
    // The events are static and the callbacks hold a pointer to this object. The destructor has to
    // remove the same object and method pairs, or a later raise would call into a dead recorder.
    ResetEvents() {
        WorldManager::_OnWorldResetBegin() += Platform::Callback<void()>(this, &ResetEvents::OnBegin);
        WorldManager::_OnWorldResetEnd() += Platform::Callback<void()>(this, &ResetEvents::OnEnd);
    }
    ~ResetEvents() {
        WorldManager::_OnWorldResetBegin() -= Platform::Callback<void()>(this, &ResetEvents::OnBegin);
        WorldManager::_OnWorldResetEnd() -= Platform::Callback<void()>(this, &ResetEvents::OnEnd);
    }
};

// Sees, in its late-frame hook, whether a begun reset has already ended in this frame.
class LateWatcher : public Platform::Component {
public:
    // Has to be set before the next frame runs, because the late hook reads through it without a
    // null check.
    ResetEvents* events = nullptr;
    std::vector<std::pair<std::size_t, std::size_t>> seen;  // begins, ends at the late hook

protected:
    void OnLateFrame() override { seen.emplace_back(events->begins.size(), events->ends.size()); }
};

// Pins the layout every other test starts from. Five sections lie from 0 to 400 and the start
// terrain one length behind them at -100. The rails are centred on -100 and 100, so with a length
// of 200 they cover -200 to 200. The two counters hold the z of the newest section and of the
// newest rail, which is where the next one is measured from.
TEST(WorldStreaming, InitPlacesTheStartOfTheWorld) {
    Testing::LogCapture cap;
    StreamWorld w;
    w.Start();
    EXPECT_EQ(CountExact(cap, Platform::LogLevel::Info, "[WorldManager]  Init"), 1u);
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 0u) << "the test world's data is sound";
    EXPECT_EQ(w.SectionZs(), (std::vector<float>{0, 100, 200, 300, 400}));
    for (const auto& s : w.wm->_activeTerrainSections) {
        EXPECT_FLOAT_EQ(s->GetTransform()->Position().y, -4.5f);
        EXPECT_EQ(s->Name().rfind("Section1", 0), 0u) << "from the current biome's pool";
    }
    EXPECT_EQ(w.RailZs(), (std::vector<float>{-100, 100}));
    EXPECT_FLOAT_EQ(w.wm->_activeTrackSections[0]->GetTransform()->Position().y, -3.29f);
    ASSERT_NE(w.wm->_startTerrain.Get(), nullptr);
    EXPECT_EQ(w.wm->_startTerrain->GetTransform()->Position(), Vector3(0, -4.5f, -100));
    EXPECT_FLOAT_EQ(w.wm->_currentZPos, 400);
    EXPECT_FLOAT_EQ(w.wm->_currentTrackZPos, 100);
}

// Sets the manager up by hand because Start() would mark the game manager as initialised. With
// that flag unset, activation must leave the row empty, and the event must then fill it once.
TEST(WorldStreaming, WaitsForTheGameManagerAndStartsOnItsInitialisedEvent) {
    Testing::LogCapture cap;
    StreamWorld w;
    auto* o = SceneObject::Create("WorldManager");
    o->SetActive(false);
    auto* wm = o->AddComponent<WorldManager>();
    wm->_zResetPos = 900, wm->_terrainSize = 100, wm->_trackSize = 200;
    wm->_trainTrackObj.Reset(w.rail);
    o->SetActive(true);
    EXPECT_TRUE(wm->_activeTerrainSections.empty());
    GameManager::_OnInitialised().Raise();
    EXPECT_EQ(wm->_activeTerrainSections.size(), 5u);
    GameManager::_OnInitialised().Raise();  // a second start does not stream a second world
    EXPECT_EQ(wm->_activeTerrainSections.size(), 5u);
    EXPECT_EQ(CountExact(cap, Platform::LogLevel::Info, "[WorldManager]  Init"), 1u);
}

// Compares the row before and after every frame, so a change is caught in the very frame it
// happens. Seven seconds at 60 units per second is 420 units of travel.
TEST(WorldStreaming, SectionsRecycleFromBehindAndRailsLeapfrogUnderTheTrain) {
    StreamWorld w;
    w.Start();
    SceneObject* first = w.wm->_activeTerrainSections.front().Get();
    // Negative means that no recycle has been seen yet, so the gap check is skipped for the first
    // one.
    float lastRecycleTime = -1;
    bool recycledAtZero = false;
    for (int f = 0; f < 60 * 7; ++f) {  // up to the first reset
        const std::vector<float> before = w.SectionZs();
        const float zBefore = w.TrainZ();
        w.Frame();
        const std::vector<float> after = w.SectionZs();
        if (after != before) {
            // Exactly one out from behind, one in at the front.
            ASSERT_EQ(after.size(), 5u);
            EXPECT_FLOAT_EQ(after.back(), before.back() + 100);
            EXPECT_FLOAT_EQ(after.front(), before[1]);
            const float now = Platform::Time::GameTime();
            if (lastRecycleTime >= 0) {
                // The manager looks at the row in passes half a second apart and moves at most one
                // section in each. The small allowance absorbs the rounding of summed float time.
                EXPECT_GE(now - lastRecycleTime, 0.5f - 1e-3f);
            }
            lastRecycleTime = now;
            if (!recycledAtZero) {
                recycledAtZero = true;
                EXPECT_FLOAT_EQ(after.back(), 500);
                EXPECT_GE(w.TrainZ(), 86.6f) << "not before the train passes 0.866 sections";
                // The first recycle is due at 86.6, which is 0.866 of a 100-unit section. Since
                // the passes are half a second apart, the train can travel up to 30 units more
                // before one notices, so the position before the frame has to be below 116.6.
                EXPECT_LT(zBefore, 86.6f + 30) << "within the pass after it does";
                EXPECT_FALSE(first->ActiveSelf()) << "back in its pool";
                EXPECT_EQ(w.wm->_startTerrain.Get(), nullptr) << "the first recycle removes the start terrain";
            }
        }
        // The train always runs over one of the two rail pieces, and they lie end to end.
        const std::vector<float> rails = w.RailZs();
        ASSERT_EQ(rails.size(), 2u);
        EXPECT_FLOAT_EQ(std::fabs(rails[1] - rails[0]), 200);
        const float z = w.TrainZ();
        bool under = false;
        // A rail's position is its centre, so with a track size of 200 it reaches 100 to either
        // side. The allowance covers a train standing exactly on the joint.
        for (float r : rails) under = under || (z >= r - 100 - 1e-3f && z <= r + 100 + 1e-3f);
        EXPECT_TRUE(under) << "train at " << z;
    }
    EXPECT_TRUE(recycledAtZero);
}

// In one pass the train covers five section lengths, yet the row may grow by just 100. The manager
// falls behind a train this fast instead of catching up in a burst.
TEST(WorldStreaming, AFastTrainGetsAtMostOneSectionAndOneRailPerPass) {
    StreamWorld w;
    w.speed = 1000;  // 500 units per pass
    w.Start();
    // Lines the count up with the routine, so that each block of 30 frames below contains exactly
    // one pass.
    w.Frames(3);  // the routine's start-up waits
    std::vector<float> before = w.SectionZs();
    for (int pass = 0; pass < 2; ++pass) {
        w.Frames(30);
        const std::vector<float> after = w.SectionZs();
        EXPECT_FLOAT_EQ(after.back() - before.back(), 100);
        before = after;
    }
}

// Follows one reset from start to finish: what the row, train, free-standing member and camera
// look like after it, when the end event comes, and that streaming carries on from the shifted
// position.
TEST(WorldStreaming, TheResetShiftsTheMembersInThePassThatPlaces900) {
    ResetEvents events;
    StreamWorld w;
    auto* extra = SceneObject::Create("Signal");
    // The z of 650 less the reset distance of 900 gives the -250 expected below. The odd x and y
    // are there to show that the shift leaves them alone.
    extra->GetTransform()->SetPosition({3, 7, 650});
    extra->AddComponent<WorldResetMember>();
    w.Start();
    auto* watcherObj = SceneObject::Create("Watcher");
    auto* watcher = watcherObj->AddComponent<LateWatcher>();
    watcher->events = &events;

    // A camera following the player, left alone by any brain: only the warp moves it.
    auto* camObj = SceneObject::Create("FollowCamera");
    // With no brain to move it, a z of -10 can become -910 only through the warp that accompanies
    // the player's jump.
    camObj->GetTransform()->SetPosition({0, 10, -10});
    auto* vc = camObj->AddComponent<Platform::VirtualCamera>();
    vc->SetFollow(w.player->GetTransform());
    GameManager::CameraParams cp;
    cp._virtualCamera.Reset(vc);
    w.gm->_cameraParams.push_back(cp);
    GameManager::_instance.Reset(w.gm);

    Testing::LogCapture cap;
    float trainBefore = 0;
    std::vector<float> sectionsBefore;
    // The time limit turns a reset that never comes into a failed assertion below instead of an
    // endless loop.
    while (events.begins.empty() && Platform::Time::GameTime() < 30) {
        // Taken before each frame, so after the loop these two hold the state just ahead of the
        // frame that reset.
        trainBefore = w.TrainZ();
        sectionsBefore = w.SectionZs();
        w.Frame();
    }
    ASSERT_EQ(events.begins.size(), 1u);
    EXPECT_EQ(CountExact(cap, Platform::LogLevel::Info, "[WorldManager]  ResetWorld"), 1u);
    EXPECT_FLOAT_EQ(sectionsBefore.back(), 800) << "the pass placing 900 resets";
    // The row stood at 400 to 800. The pass recycled 400 and placed 900, giving 500 to 900, and
    // taking 900 off each yields -400 to 0. No frame shows a section at 900, because placing and
    // shifting happen in the same pass.
    EXPECT_EQ(w.SectionZs(), (std::vector<float>{-400, -300, -200, -100, 0}));
    // The added 1 is this frame's own movement, 60 units per second for a sixtieth of a second,
    // made before the shift.
    EXPECT_NEAR(w.TrainZ(), trainBefore + 1 - 900, 1e-2f) << "the train moved 900 back";
    EXPECT_EQ(extra->GetTransform()->Position(), Vector3(3, 7, -250)) << "x and y kept";
    for (const auto& s : w.wm->_activeTerrainSections) EXPECT_FLOAT_EQ(s->GetTransform()->Position().y, -4.5f);
    EXPECT_FLOAT_EQ(w.wm->_currentZPos, 0);
    // The end follows at the end of that frame, after its late hooks saw the reset running.
    ASSERT_EQ(events.ends.size(), 1u);
    EXPECT_EQ(events.ends[0], events.begins[0]);
    ASSERT_FALSE(watcher->seen.empty());
    // One begin and no end at the late hook means that late-frame code still sees the reset as
    // running. The end is raised after it, though in the same frame.
    EXPECT_EQ(watcher->seen.back(), (std::pair<std::size_t, std::size_t>{1u, 0u}));
    // The cameras jumped with the player.
    EXPECT_EQ(camObj->GetTransform()->Position(), Vector3(0, 10, -910));
    // Rails still under the train, and the next section joins the newest at 100.
    const float z = w.TrainZ();
    const std::vector<float> rails = w.RailZs();
    EXPECT_TRUE((z >= rails[0] - 100 && z <= rails[0] + 100) || (z >= rails[1] - 100 && z <= rails[1] + 100));
    while (w.SectionZs().back() == 0 && Platform::Time::GameTime() < 40) w.Frame();
    EXPECT_FLOAT_EQ(w.SectionZs().back(), 100);
}

// The state changes to STATION after 800 is placed and before 900 is due, so the pass that would
// reset has to put it off. The row keeps the section at 900 and the waiting flag carries the debt
// until the train leaves.
TEST(WorldStreaming, AResetDueAtAStationWaitsForTheDeparture) {
    ResetEvents events;
    StreamWorld w;
    w.Start();
    while (w.wm->_currentZPos < 800 && Platform::Time::GameTime() < 30) w.Frame();
    GameManager::_gameState = State::STATION;
    while (w.wm->_currentZPos < 900 && Platform::Time::GameTime() < 30) w.Frame();
    ASSERT_FLOAT_EQ(w.wm->_currentZPos, 900);
    EXPECT_TRUE(events.begins.empty());
    EXPECT_TRUE(w.wm->_pIsResetWaiting());
    w.speed = 0;  // stopped at the platform
    // Three seconds, or six passes, in which the waiting reset must not slip through while the
    // state is still STATION.
    w.Frames(180);
    EXPECT_TRUE(events.begins.empty());

    GameManager::_gameState = State::MOVE_TRAIN;
    w.speed = 60;
    // One pass of 30 frames and one frame to spare. The waiting reset is taken up by that pass,
    // and the newest section goes from 900 to 0.
    w.Frames(31);
    ASSERT_EQ(events.begins.size(), 1u);
    EXPECT_FALSE(w.wm->_pIsResetWaiting());
    EXPECT_FLOAT_EQ(w.SectionZs().back(), 0);
}

// The train is cleared before Start(), so the start row is still laid out, but the two seconds of
// passes that follow have no position to measure and leave it alone.
TEST(WorldStreaming, WithoutATrainItIdles) {
    StreamWorld w;
    GameManager::_train.Reset();
    w.Start();
    RT().StepFrames(120, kDt);
    EXPECT_EQ(w.SectionZs(), (std::vector<float>{0, 100, 200, 300, 400}));
}

// Members and events are static and would outlive the manager. After the destruction the recorder
// is still alive and has not unsubscribed, so an empty list after the raise proves that the event
// itself was cleared.
TEST(WorldStreaming, ItsDestructionEmptiesTheMembersAndClearsTheEvents) {
    ResetEvents events;
    StreamWorld w;
    w.Start();
    EXPECT_FALSE(WorldManager::_pWorldResetMembers().empty());
    RT().Destroy(w.wm->GetSceneObject(), true);
    EXPECT_TRUE(WorldManager::_pWorldResetMembers().empty());
    WorldManager::_OnWorldResetBegin().Raise();
    EXPECT_TRUE(events.begins.empty());
    GameManager::_OnInitialised().Raise();  // unsubscribed: nothing runs on the dead manager
}

// --- scene-data check -------------------------------------------------------------------------

struct DataCase {
    const char* name;
    Settings settings;
    // Given without the common prefix and in the order the check logs them, since the lists are
    // compared element by element.
    std::vector<std::string> errors;
    bool streams;  // still seamless over two resets
};

class WorldData : public ::testing::TestWithParam<DataCase> {};

// Compares the full list of errors, so an extra message fails as surely as a missing one. Cases
// marked as streaming then run on through two resets, which shows that a broken rule is reported
// without stopping the world.
TEST_P(WorldData, EachBrokenRuleIsLoggedOnCreation) {
    const DataCase& c = GetParam();
    Testing::LogCapture cap;
    StreamWorld w(c.settings);
    w.Start();
    std::vector<std::string> errors;
    for (const auto& e : cap.entries)
        if (e.level == Platform::LogLevel::Error) errors.push_back(e.text);
    std::vector<std::string> expected;
    for (const auto& e : c.errors) expected.push_back("[WorldManager]  Invalid scene data: " + e);
    EXPECT_EQ(errors, expected);
    // The remaining cases lack a size, a rail or a pool, so there is no row to follow.
    if (!c.streams) return;
    // One biome is the home area, where the world starts only with the game manager's start.
    if (w.wm->_activeTerrainSections.empty()) GameManager::_OnInitialised().Raise();
    ASSERT_FALSE(w.wm->_activeTerrainSections.empty());

    ResetEvents events;
    // Two units per frame, twice the usual speed, so the 900 units between resets take 7.5 seconds
    // and two of them fit well within the 60-second limit.
    w.speed = 120;
    while (events.begins.size() < 2 && Platform::Time::GameTime() < 60) {
        w.Frame();
        // Seamless: sections one length apart, the train over the row and over a rail.
        const std::vector<float> zs = w.SectionZs();
        for (std::size_t i = 1; i < zs.size(); ++i) ASSERT_FLOAT_EQ(zs[i] - zs[i - 1], c.settings.terrain);
        // The train may be behind the rearmost section for a while: recycling at 86.6 removes the
        // section at 0 and leaves 100 as the front, 13.4 units ahead of the train. One length is
        // the slack this allows.
        ASSERT_GE(w.TrainZ(), zs.front() - c.settings.terrain);
        ASSERT_LE(w.TrainZ(), zs.back());
        const std::vector<float> rails = w.RailZs();
        const float half = c.settings.track / 2 + 1e-2f, z = w.TrainZ();
        ASSERT_TRUE(std::fabs(z - rails[0]) <= half || std::fabs(z - rails[1]) <= half) << z;
        ASSERT_FLOAT_EQ(std::fabs(rails[1] - rails[0]), c.settings.track);
    }
    EXPECT_EQ(events.begins.size(), 2u);
}

// Passes its arguments on by position, so a member added to Settings or moved within it has to be
// matched here.
Settings With(float zReset, float terrain, float track, bool rail = true, int biomes = 2, bool pools = true) {
    return Settings{zReset, terrain, track, rail, biomes, pools};
}

// The expected numbers follow from the rules: 4.5 × 250 is 1125 and not 900; 950 is 9.5 terrain
// lengths, and 4.5 × 200 is 900. The case name becomes the last part of the test's name, so it may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldData,
    ::testing::Values(
        DataCase{"Sound", With(900, 100, 200), {}, true},
        DataCase{"OneBiome",
                 With(900, 100, 200, true, 1),
                 {"_biomeParams has 1 entries, needs at least 2 (fewer fall back to the home area, which does not "
                  "stream)"},
                 true},
        DataCase{"TrackSize250", With(900, 100, 250), {"_zResetPos 900 is not 4.5 × _trackSize 250"}, true},
        DataCase{"ResetPos950",
                 With(950, 100, 200),
                 {"_zResetPos 950 is not a whole multiple of _terrainSize 100",
                  "_zResetPos 950 is not 4.5 × _trackSize 200"},
                 true},
        DataCase{"ZeroSize", With(900, 0, 200), {"_terrainSize 0 is not above 0"}, false},
        DataCase{"NoRail", With(900, 100, 200, false), {"_trainTrackObj is not set"}, false},
        DataCase{"NoPool",
                 With(900, 100, 200, true, 2, false),
                 {"_biomeParams[0]._prefabPool is not set", "_biomeParams[1]._prefabPool is not set"},
                 false}),
    [](const ::testing::TestParamInfo<DataCase>& i) { return std::string(i.param.name); });

TEST(WorldData, APoolTemplateWithoutATerrainSectionIsNamed) {
    Testing::LogCapture cap;
    StreamWorld w;
    // Appended behind the section template, so its index is 1, which is the number in the expected
    // message. It has to be added before Start(), because the check runs as the manager is
    // created.
    w.gm->_biomeParams[0]._prefabPool->_prefabs.push_back({Platform::Ref<SceneObject>(Testing::Child(w.holder, "Rock")), 1});
    w.Start();
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Error,
                             "[WorldManager]  Invalid scene data: _biomeParams[0]._prefabPool template 1 (Rock) has no "
                             "TerrainSection"));
}

// Applies the same data check to the real scene instead of the built one, so an edit to the scene
// that breaks a rule fails here. Asking for vegetation in each section also shows that the pooled
// sections found their plants.
TEST(WorldData, TheShippedGameSceneStreamsWithoutAnError) {
    Testing::LogCapture cap;
    ASSERT_NE(Platform::SceneManager::LoadScene("Game"), nullptr);
    RT().StepFrames(5, kDt);
    auto* wm = RT().FindFirstObjectOfType<WorldManager>();
    ASSERT_NE(wm, nullptr);
    EXPECT_TRUE(wm->CheckSceneData().empty());
    EXPECT_FALSE(cap.Has(Platform::LogLevel::Error, "Invalid scene data"));
    EXPECT_EQ(CountExact(cap, Platform::LogLevel::Info, "[WorldManager]  Init"), 1u);
    ASSERT_EQ(wm->_activeTerrainSections.size(), 5u);
    for (const auto& s : wm->_activeTerrainSections) {
        ASSERT_NE(s->GetComponent<TerrainSection>(), nullptr);
        EXPECT_FALSE(s->GetComponent<TerrainSection>()->_vegetation.empty()) << s->Name();
    }
    EXPECT_EQ(wm->_activeTrackSections.size(), 2u);
    EXPECT_NE(wm->_startTerrain.Get(), nullptr);
}

// --- members ----------------------------------------------------------------------------------

struct CountingMember : IWorldResetMember {
    float moved = 0;
    void RegisterWorldResetMember() override { WorldManager::RegisterWorldResetMember(this); }
    void UnRegisterWorldResetMember() override { WorldManager::UnRegisterWorldResetMember(this); }
    void ResetWorldPosition(float offset) override { moved += offset; }
};

// Registering is idempotent and removing an unknown member changes nothing, so callers need not
// keep track. The last check shows that removing one member leaves the other in place.
TEST(WorldResetMembers, ListedOnceAndUnlistedQuietly) {
    CountingMember a, b;
    a.RegisterWorldResetMember();
    a.RegisterWorldResetMember();
    EXPECT_EQ(WorldManager::_pWorldResetMembers().size(), 1u);
    b.UnRegisterWorldResetMember();  // never listed
    EXPECT_EQ(WorldManager::_pWorldResetMembers().size(), 1u);
    b.RegisterWorldResetMember();
    a.UnRegisterWorldResetMember();
    ASSERT_EQ(WorldManager::_pWorldResetMembers().size(), 1u);
    EXPECT_EQ(WorldManager::_pWorldResetMembers()[0], &b);
    // The list is static and holds plain pointers, so a local left in it would dangle once the
    // test returns.
    WorldManager::UnRegisterWorldResetMember(&b);
}

TEST(WorldResetMembers, APooledSectionIsAMemberOnlyWhileOutAndItsPlantsGoBack) {
    StreamWorld w;
    PrefabPool* pool = w.gm->_biomeParams[0]._prefabPool.Get();
    SceneObject* section = pool->AllocateFromPool(Vector3(0, -4.5f, 50));
    ASSERT_NE(section, nullptr);
    auto* ts = section->GetComponent<TerrainSection>();
    // A reference and not a copy, so the search after the return to the pool sees the list as it
    // is then.
    auto& members = WorldManager::_pWorldResetMembers();
    EXPECT_NE(std::find(members.begin(), members.end(), ts), members.end());
    ASSERT_EQ(ts->_vegetation.size(), 1u);
    Vegetation* plant = ts->_vegetation[0].Get();
    EXPECT_EQ(plant->GetSceneObject()->Tag(), "Vegetation");
    EXPECT_EQ(plant->GetSceneObject()->Layer(), 9);
    // Spoils the position and the impact flag as play would, so that the checks after the return
    // prove they were put back and not simply untouched.
    plant->GetTransform()->SetLocalPosition({9, 9, 9});
    plant->_hasImpact = true;

    pool->ReturnToPool(Platform::Ref<SceneObject>(section));
    EXPECT_EQ(std::find(members.begin(), members.end(), ts), members.end());
    EXPECT_EQ(plant->GetTransform()->LocalPosition(), Vector3(6, 0, 30));
    EXPECT_FALSE(plant->_hasImpact);
}

// The arrow goes to a pickup near the middle and a little ahead, during stage 1. Of the four,
// Ahead at x 0.2 and z 0.5 qualifies, while an x of 0.3, a z of 0 and a z of 0.75 each rule one
// out.
TEST(WorldManagerOutlines, EachGetsADisabledOutlineAndAnEarlyPickupJustAheadOneArrow) {
    StreamWorld w;
    auto* o = SceneObject::Create("WorldManager");
    auto* wm = o->AddComponent<WorldManager>();  // the game manager never starts: no sections
    auto* arrow = Testing::Child(w.holder, "Arrow");
    arrow->AddComponent<FaceCamera>();
    wm->_pickupArrowObj.Reset(arrow);
    FtueController::_stage = 1;

    auto* tile = SceneObject::Create("Tile");
    auto* ahead = Testing::Child(tile, "Ahead", {0.2f, 0, 0.5f});
    auto* wide = Testing::Child(tile, "Wide", {0.3f, 0, 0.5f});
    auto* atOrigin = Testing::Child(tile, "AtOrigin", {0, 0, 0});
    auto* far = Testing::Child(tile, "Far", {0, 0, 0.75f});
    auto* own = ahead->AddComponent<Platform::Outline>();
    // A width of its own, so the check below can tell an outline that was kept from one that was
    // added or overwritten.
    own->SetOutlineWidth(5);
    const std::vector<SceneObject*> pickups{ahead, wide, atOrigin, far};
    // The arrow template carries a FaceCamera, so the number of those beneath a pickup is the
    // number of arrows it was given.
    auto arrows = [](SceneObject* p) { return p->GetComponentsInChildren<FaceCamera>(true).size(); };

    wm->AddOutlineIfNeeded(pickups);
    wm->AddOutlineIfNeeded(pickups);  // a second pass adds nothing
    for (SceneObject* p : pickups) {
        auto* outline = p->GetComponent<Platform::Outline>();
        ASSERT_NE(outline, nullptr) << p->Name();
        EXPECT_FALSE(outline->Enabled()) << p->Name();
        EXPECT_FLOAT_EQ(outline->OutlineWidth(), p == ahead ? 5.0f : WorldManager::OUTLINE_WIDTH) << p->Name();
        EXPECT_EQ(p->GetComponents<Platform::Outline>().size(), 1u) << p->Name();
        EXPECT_EQ(arrows(p), p == ahead ? 1u : 0u) << p->Name();
    }

    // The new pickup lies 0.5 ahead, as the one that got an arrow did, so the stage is what makes
    // the difference.
    FtueController::_stage = 2;
    auto* later = Testing::Child(tile, "Later", {0, 0, 0.5f});
    wm->AddOutlineIfNeeded({later});
    EXPECT_EQ(arrows(later), 0u) << "past the first lesson";
}

}  // namespace
