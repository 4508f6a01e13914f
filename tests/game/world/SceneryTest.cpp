// Scenery on the terrain: plants knocked away by the tile floors and the sliding door.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/train/Carriage.h"
#include "game/train/Train.h"
#include "game/world/Tile.h"
#include "platform/assets/SceneManager.h"
#include "game/world/scenery/AutoDoor.h"
#include "game/world/scenery/Paintable.h"
#include "game/world/GameManager.h"
#include "game/world/scenery/Vegetation.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/android/JavaBridge.h"
#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/CameraNoise.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Renderer.h"
#include "platform/device/Device.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/tween/Tweens.h"
#include "support/TestRuntime.h"

using Platform::SceneObject;
using Platform::Vector3;
using Testing::RT;

namespace {

// At sixty frames to the second, the two frames of a sweep last about 0.033 s and the 70 frames
// given to the flight about 1.17 s.
constexpr double kDt = 1.0 / 60.0;

// Every box made here is a trigger, so overlaps are reported without the boxes pushing each other
// apart. No rigid body is added; the caller gives one to the box that moves.
SceneObject* Box(const std::string& name, const Vector3& at, const Vector3& size, const std::string& tag = "Untagged") {
    auto* o = SceneObject::Create(name);
    o->SetTag(tag);
    o->GetTransform()->SetPosition(at);
    auto* box = o->AddComponent<Platform::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return o;
}

// A plant beside the track and a floor that sweeps through it; the floor's tile, if any, is its parent.
struct PlantWorld {
    SceneObject* plantObj = nullptr;
    Vegetation* plant = nullptr;
    SceneObject* floor = nullptr;
    // Null for a floor without a tile parent, and SweepTo reads that to choose which transform it
    // moves.
    Tile* tile = nullptr;
    Platform::CameraNoise* noise = nullptr;

    explicit PlantWorld(bool withTile, const std::string& floorTag = "TileFloor") {
        // VibrationEffect exists from Android API level 26, so the system string must name at
        // least that level for the createOneShot call expected below.
        Platform::SystemInfo::Override().operatingSystem = "Android OS / API-26 (TEST)";
        // The game manager's brain with one live camera whose noise a shake drives.
        SceneObject* main = SceneObject::Create("Main Camera");
        main->AddComponent<Platform::Camera>();
        // The brain is static state shared by all code that asks the game manager for a shake, so
        // each world points it at its own camera before anything can collide.
        GameManager::_brain.Reset(main->AddComponent<Platform::CameraBrain>());
        SceneObject* cam = SceneObject::Create("FollowCamera");
        cam->AddComponent<Platform::VirtualCamera>()->SetPriority(1);
        noise = cam->AddComponent<Platform::CameraNoise>();
        // Starts at zero so that a later non-zero gain can only come from a shake.
        noise->amplitudeGain = 0;
        // The plant spans x 11 to 14 and the floor x 4.2 to 11.8, so they overlap by 0.8 once
        // their z ranges meet. At the start they do not: the floor ends at z 3.8 and the plant
        // begins at 48.5.
        plantObj = Box("Plant", {12.5f, -4.5f, 50}, {3, 12, 3});
        plant = plantObj->AddComponent<Vegetation>();
        // Runs after the box has been placed, because the reset test expects the plant to return
        // to this position.
        plant->Initialise();
        SceneObject* parent = nullptr;
        if (withTile) {
            parent = SceneObject::Create("Tile");
            parent->GetTransform()->SetPosition({8, 0, 0});
            tile = parent->AddComponent<Tile>();
        }
        floor = Box("Floor", {8, 0, 0}, {7.6f, 3, 7.6f}, floorTag);
        // Tile and floor share the position {8, 0, 0}, so the floor has no offset from its parent
        // and moving the tile to some z puts the floor at that same z.
        if (parent) floor->GetTransform()->SetParent(parent->GetTransform(), true);
        // Kinematic, so the floor goes where its transform is set and gravity does not pull it
        // down.
        floor->AddComponent<Platform::RigidBody>()->SetIsKinematic(true);
    }
    // Moves the floor (or its tile) to that z and runs a frame.
    void SweepTo(float z) {
        Platform::Transform* t = tile ? tile->GetTransform() : floor->GetTransform();
        t->SetPosition({8, 0, z});
        RT().StepFrames(2, kDt);  // at least one physics step
    }
    // Reads the plant's position at the time of the call, because a knocked plant lies 10 further
    // along z than where it stood.
    void SweepToPlant() { SweepTo(plantObj->GetTransform()->Position().z); }
    // A shake since the last call: the noise driven at the plant's intensity and frequency.
    bool Shaken() {
        // Exact comparison works here because 1.5, 5 and 0.5 have exact float values and a shake
        // assigns them unchanged.
        const bool shaken = noise->amplitudeGain == 1.5f && noise->frequencyGain == 5.0f &&
                            GameManager::_shakeDuration == 0.5f;
        // Clearing all three values makes each call answer for the time since the previous one;
        // without it a second call would report the same shake again.
        noise->amplitudeGain = 0;
        noise->frequencyGain = 1;
        GameManager::_shakeDuration = 0;
        return shaken;
    }
    // Counts every recorded bridge call, not just vibrations, so a test clears the list first and
    // then expects zero.
    std::size_t Vibrations() const { return Platform::JavaBridge::CallTexts().size(); }
};

void RunUntilLevelTime(float seconds) {
    while (Platform::Time::LevelTime() <= seconds) RT().Step(kDt);
}

TEST(Vegetation, ATileFloorKnocksThePlantAwayOnceUntilItIsReset) {
    PlantWorld w(true);
    // Just past the two seconds during which a knock gives the flight but no shake or vibration.
    RunUntilLevelTime(2.1f);
    // Drops calls made during the wait, so what is found below comes from the knock.
    Platform::JavaBridge::ClearCalls();
    const Vector3 start = w.plantObj->GetTransform()->Position();
    w.SweepTo(50);
    EXPECT_TRUE(w.plant->_hasImpact);
    EXPECT_TRUE(Platform::Tweens::Current().IsTweening(w.plantObj->GetTransform())) << "the flight";
    EXPECT_TRUE(Platform::Tweens::Current().IsTweening(w.tile->GetTransform())) << "the tile shakes";
    EXPECT_TRUE(w.Shaken()) << "intensity 1.5 for 0.5 s at frequency 5";
    const auto calls = Platform::JavaBridge::CallTexts();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "static android.os.VibrationEffect.createOneShot(40L, 120)"),
              calls.end())
        << "a medium impact";

    RT().StepFrames(70, kDt);  // the jump is over
    const Vector3 landed = w.plantObj->GetTransform()->Position();
    EXPECT_NEAR(landed.x, start.x, 1e-3f);
    EXPECT_NEAR(landed.y, -4.5f, 1e-3f);
    // The flight carries the plant 10 along z and brings it back to its starting height, so z goes
    // from 50 to 60 while x and y end unchanged.
    EXPECT_NEAR(landed.z, start.z + 10, 1e-3f);
    // A quarter turn about x takes the up vector (0, 1, 0) to (0, 0, 1) or (0, 0, -1). Only y is
    // checked, so either direction passes.
    const Vector3 turnedUp = w.plantObj->GetTransform()->Rotation() * Vector3::Up();
    EXPECT_NEAR(turnedUp.y, 0, 1e-3f) << "turned 90 degrees about x";

    // Out and back over it where it lies now: no second reaction.
    w.SweepTo(-40);
    w.SweepToPlant();
    // The first shake was already consumed by the earlier Shaken call, so a true result here would
    // mean a new one.
    EXPECT_FALSE(w.Shaken());

    // Recycled: it stands where it was and reacts again.
    w.SweepTo(-40);
    // The floor is at z -40 by now, well clear of the plant's place at 50, so the plant does not
    // come back inside it.
    w.plant->Reset();
    EXPECT_EQ(w.plantObj->GetTransform()->Position(), start);
    EXPECT_FALSE(w.plant->_hasImpact);
    w.SweepTo(50);
    EXPECT_TRUE(w.Shaken());
}

TEST(Vegetation, WithinTheLevelsFirstTwoSecondsOnlyTheFlight) {
    PlantWorld w(true);
    Platform::JavaBridge::ClearCalls();
    w.SweepTo(50);
    // Guards the premise: if start-up ever took two seconds, the missing shake below would prove
    // nothing about the early period.
    ASSERT_LT(Platform::Time::LevelTime(), 2.0f);
    EXPECT_TRUE(w.plant->_hasImpact);
    EXPECT_TRUE(Platform::Tweens::Current().IsTweening(w.plantObj->GetTransform()));
    EXPECT_FALSE(w.Shaken());
    EXPECT_EQ(w.Vibrations(), 0u);
}

TEST(Vegetation, AFloorWithoutATileStillKnocksItAwayWithoutATileShake) {
    PlantWorld w(false);
    w.SweepTo(50);
    EXPECT_TRUE(w.plant->_hasImpact);
    EXPECT_TRUE(Platform::Tweens::Current().IsTweening(w.plantObj->GetTransform()));
}

// Same box and same path as the sweep without a tile; only the tag differs, so the tag decides
// whether the plant reacts.
TEST(Vegetation, OtherCollidersPassThrough) {
    PlantWorld w(false, "Untagged");
    w.SweepTo(50);
    EXPECT_FALSE(w.plant->_hasImpact);
    EXPECT_FALSE(Platform::Tweens::Current().IsTweening(w.plantObj->GetTransform()));
}

// --- the sliding door --------------------------------------------------------------------------

struct DoorWorld {
    AutoDoor* door = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* player = nullptr;

    DoorWorld() {
        auto* o = Box("Doorway", {0, 0, 0}, {4, 4, 2});
        door = o->AddComponent<AutoDoor>();
        panel = SceneObject::Create("Panel");
        // Keeps the panel's local values, so it sits at the doorway's origin with an x scale of 1,
        // the fully closed width.
        panel->GetTransform()->SetParent(o->GetTransform(), false);
        door->_slidingDoor.Reset(panel);
        // Ten units from the doorway, whose trigger reaches from z -1 to 1, so the door starts
        // with nobody in it.
        player = Box("Player", {0, 0, -10}, {1, 2, 1}, "Player");
        player->AddComponent<Platform::RigidBody>()->SetIsKinematic(true);
    }
    float Width() const { return panel->GetTransform()->LocalScale().x; }
    void Step() { RT().Step(kDt); }
    // Until the trigger has told the door (a frame may pass without a physics step).
    void Enter() {
        player->GetTransform()->SetPosition({0, 0, 0});
        // Stops on the first frame that shows the new state, so at most one slide step is taken
        // before the caller looks. The limit of three frames ends the loop if the trigger is never
        // reported; the tests then fail on the state.
        for (int i = 0; i < 3 && door->_doorState != AutoDoor::EDoorState::OPEN; ++i) Step();
    }
    void Leave() {
        player->GetTransform()->SetPosition({0, 0, -10});
        for (int i = 0; i < 3 && door->_doorState != AutoDoor::EDoorState::CLOSED; ++i) Step();
    }
};

TEST(AutoDoor, TheSlideFollowsItsCurve) {
    DoorWorld w;
    w.Enter();
    ASSERT_EQ(w.door->_doorState, AutoDoor::EDoorState::OPEN);
    EXPECT_FLOAT_EQ(w.door->_doorSlideStartPos, 1);
    const float dt = static_cast<float>(kDt);
    float t = w.door->_doorSlideAnimTime;
    // From 1, one step gives 1 - 9/60 = 0.85 and a second gives 0.85 - 7.8/60 = 0.72, so this
    // holds only if the door has slid for no more than one frame.
    ASSERT_GT(t, 0.8f);
    EXPECT_NEAR(w.Width(), t, 1e-5f);
    for (int i = 0; i < 5; ++i) {
        w.Step();
        // The slide slows as it goes: the rate is 9 per second at t = 1 and falls to 1 per second
        // at t = 0. The old t is used on both sides, matching one step per frame.
        t = t - dt * (8 * t + 1);
        EXPECT_NEAR(w.door->_doorSlideAnimTime, t, 1e-5f);
        EXPECT_NEAR(w.Width(), t, 1e-5f) << "opening: start width 1 × t";
    }
    RT().StepFrames(120, kDt);
    EXPECT_EQ(w.door->_doorSlideAnimTime, 0);
    // Counting from 1, t is about 0.0065 after 15 steps and the 16th would take it below zero. The
    // time is set to 0, while the panel keeps a width slightly above 0.
    const float open = w.Width();
    EXPECT_LT(open, 0.1f) << "stops once t runs out, near closed width 0";
    EXPECT_GT(open, 0.0f);
    w.Leave();
    ASSERT_EQ(w.door->_doorState, AutoDoor::EDoorState::CLOSED);
    EXPECT_FLOAT_EQ(w.door->_doorSlideStartPos, open);
    // Read back rather than assumed to be 1, since Leave may already have included a slide step.
    t = w.door->_doorSlideAnimTime;
    w.Step();
    t = t - dt * (8 * t + 1);
    // A blend from the starting width to 1: at t = 0.72 and a start near 0.0065 the width is about
    // 0.28, and at t = 0 it would be exactly 1.
    EXPECT_NEAR(w.Width(), open * t + (1 - t), 1e-5f) << "closing grows towards 1";
}

TEST(AutoDoor, EnteredWhileClosingItOpensFromItsCurrentWidth) {
    DoorWorld w;
    w.Enter();
    RT().StepFrames(120, kDt);
    w.Leave();
    // A few frames leave the door partly closed, so the player's return interrupts a slide in
    // progress.
    RT().StepFrames(4, kDt);
    w.player->GetTransform()->SetPosition({0, 0, 0});
    float before = w.Width();
    // Keeps the width from just before the frame in which the state turns to OPEN. The time limit
    // ends the loop if that never happens.
    while (w.door->_doorState != AutoDoor::EDoorState::OPEN && Platform::Time::GameTime() < 10) {
        before = w.Width();
        w.Step();
    }
    EXPECT_EQ(w.door->_doorState, AutoDoor::EDoorState::OPEN);
    EXPECT_GT(before, 0.1f);
    EXPECT_LT(before, 0.95f);
    // It starts from the width the closing had reached, not from fully closed.
    EXPECT_LT(w.door->_doorSlideStartPos, 0.95f);
    // The opening formula with the new start width in place of 1.
    EXPECT_NEAR(w.Width(), w.door->_doorSlideStartPos * w.door->_doorSlideAnimTime, 1e-5f);
}

}  // namespace

namespace {

TEST(AutoDoor, TheStandardCarriageHasOneOnItsFrontDoorway) {
    ASSERT_NE(Platform::SceneManager::LoadScene("Game"), nullptr);
    RT().StepFrames(2, kDt);
    Train* train = GameManager::_pTrain();
    ASSERT_NE(train, nullptr);
    ASSERT_FALSE(train->_pCarriages().empty());
    auto doors = train->_pCarriages()[0]->GetSceneObject()->GetComponentsInChildren<AutoDoor>();
    ASSERT_EQ(doors.size(), 1u);
    ASSERT_NE(doors[0]->_slidingDoor.Get(), nullptr);
    auto* trigger = doors[0]->GetComponent<Platform::BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->IsTrigger());
    // Across the aisle the player walks along to the carriage's end.
    const Vector3 local = doors[0]->GetTransform()->LocalPosition();
    EXPECT_FLOAT_EQ(local.x, 0);
    // Centred on x 0, a width of 6 covers -3 to 3 in the doorway's own units.
    EXPECT_GE(trigger->Size().x, 6.0f);
}

TEST(Paintable, ItsFirstFrameMakesFourMaskImagesAndHandsOneToTheMaterial) {
    auto* o = SceneObject::Create("Wall");
    auto* renderer = o->AddComponent<Platform::MeshRenderer>();
    Platform::Material material("wall");
    renderer->SetSharedMaterial(&material);
    auto* paint = o->AddComponent<Paintable>();
    // Set before the first frame. The odd value shows the rounding: half of 1001 is reported as
    // 500.
    paint->maxPaintablePixelArea = 1001;
    EXPECT_FALSE(paint->isInitialised);
    RT().Step(kDt);
    ASSERT_TRUE(paint->isInitialised);
    for (Platform::RenderTexture* t : {paint->getMask(), paint->getExtend(), paint->getUVIslands(), paint->getSupport()}) {
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Width(), 512);
        EXPECT_EQ(t->Height(), 512);
        EXPECT_EQ(t->DepthBits(), 0);
        EXPECT_EQ(t->GetFilterMode(), Platform::FilterMode::Bilinear);
    }
    EXPECT_EQ(paint->getRenderer(), renderer);
    // The material receives the extend texture, not the mask itself, although the property is
    // called _MaskTexture.
    EXPECT_EQ(material.GetRenderTexture("_MaskTexture"), paint->getExtend());
    EXPECT_EQ(paint->GetMaxPaintablePixelArea(), 500);

    Platform::RenderTexture* first = paint->getExtend();
    paint->Initialize(false);
    EXPECT_EQ(paint->getExtend(), first) << "made once unless forced";
    paint->Initialize(true);
    // A forced run may replace the textures, so the material must be given the current one again
    // or it would keep showing the old one.
    EXPECT_EQ(material.GetRenderTexture("_MaskTexture"), paint->getExtend());

    Platform::RenderTexture screenSide(4, 4);
    // A target of the test's own is made active first, so that a Reset which left another target
    // bound would be noticed.
    Platform::RenderTexture::SetActive(&screenSide);
    paint->Reset();
    const auto& clears = Platform::Graphics::FrameClears();
    // One clear for each of the four textures, with the mask first and the support texture last.
    ASSERT_EQ(clears.size(), 4u);
    EXPECT_EQ(clears[0].target.Get(), paint->getMask());
    EXPECT_EQ(clears[3].target.Get(), paint->getSupport());
    for (const Platform::ClearCall& c : clears) {
        EXPECT_TRUE(c.color && c.depth);
        EXPECT_EQ(c.value, Platform::Color(0, 0, 0, 0));
    }
    EXPECT_EQ(Platform::RenderTexture::Active(), &screenSide) << "the previous target is put back";
}

}  // namespace
