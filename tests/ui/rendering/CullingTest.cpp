/*
 * Tests how CullingGroupManager switches the renderers of scene objects on and off as the camera
 * turns. In the first frame the manager's initialisation job collects the active members and turns
 * their renderers off; the visibility pass of that same frame then turns on those in view. Members
 * are matched to the group's bounding spheres by index, and the lists holding them are static, so
 * they are shared between managers. The order inside a frame matters, which is why one helper
 * records the state between the job and rendering.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/graphics/Renderer.h"
#include "platform/math/Quaternion.h"
#include "startup/InitialisationFacade.h"
#include "support/LogCapture.h"
#include "support/RecordingCullingMember.h"
#include "support/TestRuntime.h"
#include "tests/ui/rendering/RenderingTestSupport.h"
#include "ui/rendering/CullingGroupManager.h"
#include "ui/rendering/CullingGroupMember.h"

using Platform::FrameStage;
using Platform::SceneObject;
using Testing::RT;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Gives one entry for each renderer in the object's hierarchy. An unknown name gives an empty
// list, which equals neither kOn nor kOff, so a wrong name fails the check.
std::vector<bool> RenderersOn(const char* memberName) {
    std::vector<bool> on;
    SceneObject* o = RT().FindObjectByName(memberName);
    if (o == nullptr) return on;
    for (auto* r : o->GetComponentsInChildren<Platform::Renderer>()) on.push_back(r->Enabled());
    return on;
}
// Each sample member carries two renderers, and they are expected to switch together.
const std::vector<bool> kOn{true, true}, kOff{false, false};

// Records, each frame after the frame hooks (where jobs run) and before rendering, what the
// members' renderers are.
struct BeforeRender {
    // The handler keeps a pointer to this object, so the recorder must stay alive for as long as
    // the runtime is stepped.
    BeforeRender() {
        RT().AddStageHandler(FrameStage::AfterFrameHooks, [this] {
            if (armed) seen.push_back({RenderersOn("InView"), RenderersOn("OutOfView")});
        });
    }
    bool armed = true;
    std::vector<std::pair<std::vector<bool>, std::vector<bool>>> seen;
};

CullingGroupManager* SampleManager() { return RT().FindFirstObjectOfType<CullingGroupManager>(); }

TEST(Culling, SampleMembersStartOffThenFollowTheCamera) {
    Testing::LogCapture cap;
    ASSERT_NE(RenderingTests::LoadSample(), nullptr);
    // Loading alone changes nothing; the renderers are switched off only when the job runs in the
    // first step.
    EXPECT_EQ(RenderersOn("InView"), kOn);  // untouched before the job
    BeforeRender before;
    RT().Step(kFrame);
    CullingGroupManager* manager = SampleManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->_pInitialisationState(), InitialisationState::FINISHED);
    ASSERT_EQ(before.seen.size(), 1u);
    // Both are off at this point, even the one in view. Checking only after the step would miss
    // this, because by then the visible one is on again.
    EXPECT_EQ(before.seen[0].first, kOff);
    EXPECT_EQ(before.seen[0].second, kOff);
    // The frame's evaluation then turns on the member in view only.
    EXPECT_EQ(RenderersOn("InView"), kOn);
    EXPECT_EQ(RenderersOn("OutOfView"), kOff);
    ASSERT_EQ(manager->_pGroup()->BoundingSphereCount(), 2);
    EXPECT_EQ(CullingGroupManager::_pStaticMembers().size(), 2u);

    // Turning the camera round swaps them.
    RT().FindObjectByName("Main Camera")->GetTransform()->SetRotation(Platform::Quaternion::Euler(0, 180, 0));
    RT().Step(kFrame);
    // One more step is enough after the turn: the same frame reports both the member that left the
    // view and the one that entered it.
    EXPECT_EQ(RenderersOn("InView"), kOff);
    EXPECT_EQ(RenderersOn("OutOfView"), kOn);
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 0u);
}

TEST(Culling, AMemberInactiveWhenTheJobRunsIsLeftOut) {
    ASSERT_NE(RenderingTests::LoadSample(), nullptr);
    SceneObject* out = RT().FindObjectByName("OutOfView");
    // Must happen before the step, because the job gathers its members just once and takes only
    // active ones.
    out->SetActive(false);
    RT().Step(kFrame);
    ASSERT_EQ(CullingGroupManager::_pStaticMembers().size(), 1u);
    EXPECT_EQ(SampleManager()->_pGroup()->BoundingSphereCount(), 1);
    // Activating it later does not add it to the group. Its renderers were never switched off, so
    // they stay on even though it is out of view.
    out->SetActive(true);
    EXPECT_EQ(RenderersOn("OutOfView"), kOn);  // never told anything
}

TEST(Culling, NoMembersGiveAnEmptyGroupAndTheJobStillFinishes) {
    SceneObject::Create("Main Camera")->AddComponent<Platform::Camera>()->GetSceneObject()->SetTag("MainCamera");
    auto* manager = SceneObject::Create("CullingGroupManager")->AddComponent<CullingGroupManager>();
    // The job must also end with nothing to do, since the initialisation as a whole counts as
    // finished only with it. The group exists but holds no spheres.
    RT().Step(kFrame);
    EXPECT_EQ(manager->_pInitialisationState(), InitialisationState::FINISHED);
    ASSERT_NE(manager->_pGroup(), nullptr);
    EXPECT_EQ(manager->_pGroup()->BoundingSphereCount(), 0);
    EXPECT_TRUE(InitialisationFacade::_pInstance()->_pHasFinished());
}

TEST(Culling, DynamicMembersAreKeptOnceAndNeverCalled) {
    ASSERT_NE(RenderingTests::LoadSample(), nullptr);
    auto* mover = SceneObject::Create("mover")->AddComponent<RecordingCullingMember>();
    mover->RegisterCullingMember();
    // Registering twice keeps one entry, and removing twice further down is equally harmless, so
    // callers need not track whether they are registered.
    mover->RegisterCullingMember();
    EXPECT_EQ(CullingGroupManager::_pDynamicMembers().size(), 1u);
    RT().StepFrames(2, kFrame);
    // Moves the member behind the camera, where a static member would be told that it is out of
    // view. Dynamic ones are only kept in the list, so the count of calls stays at 0.
    mover->GetTransform()->SetPosition({0, 0, -60});
    RT().Step(kFrame);
    EXPECT_EQ(mover->told, 0);
    mover->UnRegisterCullingMember();
    mover->UnRegisterCullingMember();
    EXPECT_TRUE(CullingGroupManager::_pDynamicMembers().empty());
}

TEST(Culling, DestroyingOneOfTwoManagersEmptiesTheSharedLists) {
    ASSERT_NE(RenderingTests::LoadSample(), nullptr);
    RT().Step(kFrame);
    CullingGroupManager* first = SampleManager();
    // Added after the first job has finished, the second manager needs a step of its own to run
    // its job.
    auto* second = SceneObject::Create("second")->AddComponent<CullingGroupManager>();
    RT().Step(kFrame);
    ASSERT_EQ(second->_pInitialisationState(), InitialisationState::FINISHED);
    auto* mover = SceneObject::Create("mover")->AddComponent<RecordingCullingMember>();
    mover->RegisterCullingMember();

    // The lists are shared, so destroying one manager also empties them for the one that remains.
    // The first manager keeps its group with its spheres, but index 1 no longer leads to a member.
    RT().Destroy(second->GetSceneObject(), true);
    EXPECT_TRUE(CullingGroupManager::_pStaticMembers().empty());
    EXPECT_TRUE(CullingGroupManager::_pDynamicMembers().empty());
    // The first group still reports the turn, but there is no member at its index any more.
    Testing::LogCapture cap;
    RT().FindObjectByName("Main Camera")->GetTransform()->SetRotation(Platform::Quaternion::Euler(0, 180, 0));
    RT().Step(kFrame);
    EXPECT_TRUE(first->_pGroup()->IsVisible(1));
    // The renderers keep the state they had before the turn, InView on and OutOfView off, as
    // nobody is left to be told. The index without a member must be skipped quietly, without an
    // error in the log.
    EXPECT_EQ(RenderersOn("InView"), kOn);
    EXPECT_EQ(RenderersOn("OutOfView"), kOff);
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 0u);
}

TEST(Culling, TheShippedGameSceneFinishesItsJobInTheFrameItStarts) {
    Testing::LogCapture cap;
    ASSERT_NE(Platform::SceneManager::LoadScene("Game"), nullptr);
    auto* manager = SampleManager();
    ASSERT_NE(manager, nullptr);
    RT().Step(kFrame);
    EXPECT_EQ(manager->_pInitialisationState(), InitialisationState::FINISHED);
    // The shipped scene has no members for the job to collect, so an empty group is the expected
    // result here.
    EXPECT_EQ(manager->_pGroup()->BoundingSphereCount(), 0);
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 0u);
}

}  // namespace

namespace {

TEST(CullingGroupMember, GathersItsOwnAndActiveDescendantsRenderersAtCreation) {
    SceneObject* root = SceneObject::Create("member");
    // The object stays inactive until its children, renderers and position are in place, so
    // activation sees the finished hierarchy.
    root->SetActive(false);
    auto* own = root->AddComponent<Platform::MeshRenderer>();
    SceneObject* shown = SceneObject::Create("shown");
    shown->GetTransform()->SetParent(root->GetTransform());
    auto* shownRenderer = shown->AddComponent<Platform::LineRenderer>();
    SceneObject* hidden = SceneObject::Create("hidden");
    hidden->GetTransform()->SetParent(root->GetTransform());
    // Only this child's own inactive state keeps its renderer out of the list, as the root becomes
    // active later.
    hidden->SetActive(false);
    hidden->AddComponent<Platform::MeshRenderer>();
    auto* member = root->AddComponent<CullingGroupMember>();
    root->GetTransform()->SetPosition({1, 2, 3});
    root->SetActive(true);

    ASSERT_EQ(member->_pRenderers().size(), 2u);
    // The order is fixed too: the member's own renderer comes first, then those of its
    // descendants.
    EXPECT_EQ(member->_pRenderers()[0].Get(), own);
    EXPECT_EQ(member->_pRenderers()[1].Get(), shownRenderer);
    EXPECT_FLOAT_EQ(member->_pCullingRadius(), 10.0f);
    EXPECT_EQ(member->_pCullingPosition(), Platform::Vector3(1, 2, 3));
    member->OnInvisible();
    EXPECT_FALSE(own->Enabled());
    EXPECT_FALSE(shownRenderer->Enabled());
    // A renderer that was not gathered is out of the member's reach and keeps its state when the
    // others are switched off.
    EXPECT_TRUE(hidden->GetComponent<Platform::MeshRenderer>()->Enabled());
    member->OnVisible();
    EXPECT_TRUE(own->Enabled());
}

}  // namespace
