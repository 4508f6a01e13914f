/*
 * Runs screens together under one ScreenFacade: batched registration, copies of templates, lookup
 * by name, popups in flows beside the main one, overlay requests, and the start-up steps that load
 * and show screens. Screens placed under the facade's root are picked up in its first frame, so
 * tests create them, step once and then show them. The facade orders screens by depth, and this
 * order decides the current screen and the location string, whatever the order in which they were
 * shown. PopupTest and StartupTest extend the base fixture with prepared popups and with makers
 * for templates and loaders.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/seams/BooleanStateRequests.h"
#include "core/seams/Facades.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/device/Device.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "ui/input/BackButtonHandler.h"
#include "ui/screens/ScreenFacade.h"
#include "ui/screens/ScreenFlowInit.h"
#include "ui/screens/ScreenLoader.h"
#include "ui/screens/ScreenOverlayRequests.h"
#include "ui/screens/ScreenTestSupport.h"

using Platform::LogLevel;
using ScreenTesting::AddTweener;
using ScreenTesting::MakeScreen;
using ScreenTesting::RecordingScreen;
using Strings = std::vector<std::string>;

// A registered screen type, so templates of it can be copied.
class TemplateScreen : public ScreenBaseT<TemplateScreen> {
    PLATFORM_REFLECT(TemplateScreen, ScreenBase, );

public:
    // Counts the batches this instance has heard of. The batch that brings the instance in counts
    // too, so it stands at 1 after the first registration.
    int newScreensRegistered = 0;
    // LoadScreenPrefab reads this wish from the template when it chooses the parent of the copy.
    void SetUseSecondary(bool value) { _isUseSecondaryRootCanvas = value; }
    void OnNewScreensRegistered() override {
        // The base handler runs first, so the override adds to its work and does not replace it.
        ScreenBaseT::OnNewScreensRegistered();
        ++newScreensRegistered;
    }
};

// A tweener that templates carry into their copies.
class CopiedTweener : public ScreenTesting::TestTweener {
    PLATFORM_REFLECT(CopiedTweener, Platform::Component, );
};

namespace {

constexpr double kFrame = 1.0 / 60.0;
void Frame() { Testing::RT().Step(kFrame); }

// Provides one root object with a facade on it. Derived fixtures have to call this SetUp before
// they create screens, because Screen() parents them to root.
struct ScreenFacadeTest : ::testing::Test {
    void SetUp() override {
        root = Platform::SceneObject::Create("ScreenFacade");
        facade = root->AddComponent<ScreenFacade>();
    }
    // Parents the screen to the facade's root, where the first frame finds it. The depth is set
    // before that frame, so the first sort already uses it.
    RecordingScreen* Screen(const std::string& name, int depth = 0) {
        RecordingScreen* s = MakeScreen(name, log, root);
        s->_pDepth(depth);
        return s;
    }
    // The facade's sorting shows in the order of the root's children, so reading their names in
    // sequence is enough to check it.
    Strings ChildNames() const {
        Strings out;
        for (Platform::Transform* t : root->GetTransform()->Children()) out.push_back(t->GetSceneObject()->Name());
        return out;
    }
    ScreenTesting::Log log = std::make_shared<Strings>();
    Platform::SceneObject* root = nullptr;
    ScreenFacade* facade = nullptr;
};

// Adding the component is enough to make the facade available, with no frame stepped. The main
// flow counts as active from the start, so the flow counts in later tests are one higher than the
// number of overlays.
TEST_F(ScreenFacadeTest, CreationFillsTheSlotAndTheMainFlow) {
    EXPECT_EQ(Facades<ScreenFacade>::Instance(), facade);
    ASSERT_NE(facade->_pMainScreenFlow(), nullptr);
    EXPECT_EQ(facade->_pActiveScreenFlows(), std::vector<ScreenFlow*>{facade->_pMainScreenFlow()});
    EXPECT_TRUE(root->IsKeptAcrossScenes());
}

TEST_F(ScreenFacadeTest, TheFirstFrameRegistersOneBatchSortedByDepthAndADepthChangeResorts) {
    // Created in the order 30, 10, 20, so that neither the order of creation nor its reverse could
    // pass for the sorted one.
    RecordingScreen* c = Screen("C", 30);
    RecordingScreen* a = Screen("A", 10);
    RecordingScreen* b = Screen("B", 20);
    Frame();
    ASSERT_EQ(facade->_pScreens().size(), 3u);
    EXPECT_EQ(ChildNames(), (Strings{"A", "B", "C"}));
    EXPECT_EQ(facade->FindScreen("B"), b);
    EXPECT_EQ(facade->FindScreen("b"), nullptr);  // exact and case-sensitive
    // A depth change after registration sorts again at once, without a frame: C moves from 30 to 0
    // and so ahead of 10 and 20.
    c->_pDepth(0);
    EXPECT_EQ(ChildNames(), (Strings{"C", "A", "B"}));
    (void)a;
}

// The first screen is registered by the facade's first frame. The second comes later and is
// registered by hand with no batch open, so the single call opens a batch and closes it again.
TEST_F(ScreenFacadeTest, ALoneRegistrationClosesItsOwnBatch) {
    Platform::SceneObject* proto = Platform::SceneObject::Create("One");
    proto->GetTransform()->SetParent(root->GetTransform(), false);
    auto* first = proto->AddComponent<TemplateScreen>();
    Frame();
    EXPECT_EQ(first->newScreensRegistered, 1);
    Platform::SceneObject* other = Platform::SceneObject::Create("Two");
    other->GetTransform()->SetParent(root->GetTransform(), false);
    auto* second = other->AddComponent<TemplateScreen>();
    // Lower than the first screen's default depth of 0, so the new screen has to move to the front
    // when the order is remade.
    second->_pDepth(-5);

    Testing::LogCapture cap;
    facade->RegisterScreen(second);
    // Every registered screen hears of the new batch; the order is remade.
    EXPECT_EQ(first->newScreensRegistered, 2);
    EXPECT_EQ(second->newScreensRegistered, 1);
    EXPECT_EQ(ChildNames(), (Strings{"Two", "One"}));
    // A second instance of a type: logged, the table keeps the first, the instance is the second.
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[ScreenFacade] Different TemplateScreen singleton already registered!"));
    EXPECT_EQ(facade->GetScreenInstance<TemplateScreen>(), first);
    EXPECT_EQ(TemplateScreen::_pInstance(), second);
    EXPECT_EQ(facade->_pScreens().size(), 2u);
    // Registering the same instance again is accepted but adds no second entry.
    facade->RegisterScreen(second);
    EXPECT_EQ(facade->_pScreens().size(), 2u);
}

// Each load copies the template, parents the copy, registers it and leaves it inactive. The table
// covers the choice of parent together with both active states of the template.
TEST_F(ScreenFacadeTest, LoadScreenPrefabParentsAndTemplateState) {
    Platform::SceneObject* mainCanvas = Platform::SceneObject::Create("Main");
    mainCanvas->GetTransform()->SetParent(root->GetTransform(), false);
    Platform::SceneObject* secondary = Platform::SceneObject::Create("Second");
    secondary->GetTransform()->SetParent(root->GetTransform(), false);
    Platform::SceneObject* proto = Platform::SceneObject::Create("Shop");
    auto* tmpl = proto->AddComponent<TemplateScreen>();
    // A scale other than one, to prove that the copy's scale is reset and not taken over from the
    // template.
    proto->GetTransform()->SetLocalScale({2, 2, 2});

    // The first three flags set up the canvases and the wish for the secondary one. The parent and
    // error fields hold the outcome, and templateActive must read the same before and after the
    // load.
    struct Case {
        bool mainSet, secondarySet, wantSecondary, templateActive;
        Platform::SceneObject* parent;
        bool error;
    };
    const Case cases[] = {
        {false, false, false, true, root, false},
        {true, false, false, false, mainCanvas, false},
        {true, true, true, true, secondary, false},
        {true, false, true, true, mainCanvas, true},
        {false, false, true, false, root, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "main " << c.mainSet << " secondary " << c.secondarySet << " wants "
                                        << c.wantSecondary);
        // Both references are set again for each case, to null where the row says so, so that no
        // canvas carries over from the row before.
        facade->_qguiMainCanvas.Reset(c.mainSet ? mainCanvas->AddComponent<Platform::Canvas>() : nullptr);
        facade->_secondaryCanvas.Reset(c.secondarySet ? secondary->AddComponent<Platform::Canvas>() : nullptr);
        tmpl->SetUseSecondary(c.wantSecondary);
        proto->SetActive(c.templateActive);
        // Made inside the loop, so an error from an earlier row cannot satisfy a later one.
        Testing::LogCapture cap;
        // A wanted secondary canvas is used if it is set. If it is missing, an error is logged and
        // the copy goes where it would have gone anyway: to the main canvas, or to the facade's
        // root without one.
        ScreenBase* copy = facade->LoadScreenPrefab(tmpl);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetTransform()->Parent(), c.parent->GetTransform());
        EXPECT_EQ(cap.HasExact(LogLevel::Error, "[ScreenFacade] No secondary canvas"), c.error);
        EXPECT_EQ(proto->ActiveSelf(), c.templateActive);
        EXPECT_FALSE(copy->GetSceneObject()->ActiveSelf());
        EXPECT_EQ(copy->Name(), "Shop");
        EXPECT_EQ(copy->GetTransform()->LocalScale(), Platform::Vector3::One());
        // The copy is at the end of the list as soon as the call returns, so loading includes
        // registration and needs no frame.
        EXPECT_EQ(facade->_pScreens().back().Get(), copy);
    }
}

TEST_F(ScreenFacadeTest, ShowByNameAndErrors) {
    RecordingScreen* hud = Screen("HUD");
    Frame();
    int done = 0;
    Testing::LogCapture cap;
    // An empty name and a name in the wrong case both end without the callback, so done stays at
    // 0. The right name completes inside the call, because HUD has no tweener.
    facade->ShowScreen(std::string(), false, true, [&] { ++done; });
    facade->ShowScreen("hud", false, true, [&] { ++done; });
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "ScreenFacade: Failed to find screen: hud"));
    EXPECT_EQ(done, 0);
    facade->ShowScreen("HUD", false, true, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(facade->_pCurrentScreen(), hud);
    EXPECT_EQ(facade->_pCurrentLocation(), "HUD");
}

// The HUD has depth 0 and shows in the main flow. The popups have depths 10 to 13, so a popup with
// a higher index sorts further to the end.
struct PopupTest : ScreenFacadeTest {
    void SetUp() override {
        ScreenFacadeTest::SetUp();
        hud = Screen("ScreenHUD", 0);
        for (int i = 0; i < 4; ++i) popups.push_back(Screen("Popup" + std::to_string(i), 10 + i));
        // Registers the five screens before the first of them is shown.
        Frame();
        facade->ShowScreen(hud, false, true);
    }
    RecordingScreen* hud = nullptr;
    std::vector<RecordingScreen*> popups;
};

TEST_F(PopupTest, ThreeShowAtOnceAFourthFailsAndOneMoreAfterAnEnd) {
    int shown = 0, ended = 0;
    // Three popups plus the main flow make four active flows, which is the limit: a fourth popup
    // gets no flow.
    for (int i = 0; i < 3; ++i) facade->ShowPopupOverlay(popups[i], [&] { ++shown; }, [&] { ++ended; });
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(facade->_pActiveScreenFlows().size(), 4u);
    EXPECT_TRUE(facade->_pMoreThanOneFlowActive());
    {
        Testing::LogCapture cap;
        // When no flow can be had, the popup stays hidden and neither of its callbacks runs.
        // Callers must not rely on the end handler for their cleanup in that case.
        facade->ShowPopupOverlay(popups[3], [&] { ++shown; }, [&] { ++ended; });
        EXPECT_TRUE(cap.HasExact(LogLevel::Error, "ScreenFacade: ShowScreenInNewFlow: Failed to create new flow"));
    }
    EXPECT_EQ(shown, 3);
    EXPECT_FALSE(popups[3]->_pIsShowing());
    // The current screen is the one with the greatest depth among those showing, here Popup2 at
    // 12. The location joins the names with dots in ascending order of depth.
    EXPECT_EQ(facade->_pCurrentScreen(), popups[2]);
    EXPECT_EQ(facade->_pCurrentLocation(), "ScreenHUD.Popup0.Popup1.Popup2");

    // Ends the middle popup, to show that overlays need not be closed in the reverse order of
    // opening. Its end handler runs alone and its name drops out of the middle of the location.
    popups[1]->EndFlow();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(facade->_pActiveScreenFlows().size(), 3u);
    EXPECT_EQ(facade->_pCurrentLocation(), "ScreenHUD.Popup0.Popup2");
    // The ended popup gave its flow back, so the popup that was refused before now finds one. At
    // depth 13 it becomes the current screen.
    facade->ShowPopupOverlay(popups[3], [&] { ++shown; }, [&] { ++ended; });
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(facade->_pCurrentScreen(), popups[3]);
}

// The previous location is the value from just before the last change, so closing the popup swaps
// the two strings.
TEST_F(PopupTest, LocationAndPreviousLocationAndALateEndFlow) {
    EXPECT_EQ(facade->_pCurrentLocation(), "ScreenHUD");
    int ended = 0;
    facade->ShowPopupOverlay(popups[0], nullptr, [&] { ++ended; });
    EXPECT_EQ(facade->_pCurrentLocation(), "ScreenHUD.Popup0");
    EXPECT_EQ(facade->_pPreviousLocation(), "ScreenHUD");
    popups[0]->EndFlow();
    EXPECT_EQ(facade->_pCurrentLocation(), "ScreenHUD");
    EXPECT_EQ(facade->_pPreviousLocation(), "ScreenHUD.Popup0");
    EXPECT_EQ(facade->_pCurrentScreen(), hud);
    EXPECT_EQ(ended, 1);

    // The flow went back to the pool and another overlay has it now: a late end of the first
    // overlay neither runs its end handler again nor ends the newcomer.
    facade->ShowPopupOverlay(popups[1]);
    Testing::LogCapture cap;
    // A plain exit leaves the screen its navigation target, but ending the flow clears it. The
    // late call therefore stops at the error and does not reach the flow that Popup1 may be using
    // by now.
    popups[0]->EndFlow();
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "Popup0: EndFlow: Null _screenFlowForNavigateEndFlow"));
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(popups[1]->_pIsShowing());
    // The main flow and the one of Popup1, so the late call released nothing.
    EXPECT_EQ(facade->_pActiveScreenFlows().size(), 2u);
}

TEST_F(PopupTest, AShallowerPopupSortsFirstAndTheBackKeyGoesToTheCurrentScreenOnly) {
    Platform::Input::Attach();
    // Turns a press of Escape into the back event that the facade listens to.
    Platform::SceneObject::Create("Back")->AddComponent<BackButtonHandler>();
    // Places the popup below the HUD, at -1 against 0. The HUD stays the current screen although
    // the popup was shown after it, and the location begins with the popup.
    popups[0]->_pDepth(-1);
    facade->ShowPopupOverlay(popups[0]);
    EXPECT_EQ(facade->_pCurrentScreen(), hud);
    EXPECT_EQ(facade->_pCurrentLocation(), "Popup0.ScreenHUD");
    EXPECT_TRUE(facade->IsScreenOnTop(hud));

    log->clear();
    Platform::InputFeed::KeyDown(Platform::KeyCode::Escape);
    // Popup0 is showing in a flow of its own but gets no back entry: the key goes to the current
    // screen and is not passed on to other flows.
    Frame();
    EXPECT_EQ(*log, Strings{"ScreenHUD:back"});

    facade->ShowPopupOverlay(popups[2]);
    EXPECT_EQ(facade->_pCurrentScreen(), popups[2]);
    popups[2]->handlesBackKey = true;
    log->clear();
    // The key is released and a frame stepped before the next press, so that the press counts as a
    // new one and not as a key still held.
    Platform::InputFeed::KeyUp(Platform::KeyCode::Escape);
    Frame();
    Platform::InputFeed::KeyDown(Platform::KeyCode::Escape);
    Frame();
    EXPECT_EQ(*log, Strings{"Popup2:back"});
    // A listener after the facade sees the flag the popup set.
    bool seen = false;
    BackButtonHandler::_pOnDeviceBackButtonPressed().Add([&](bool& handled) { seen = handled; });
    Platform::InputFeed::KeyUp(Platform::KeyCode::Escape);
    Frame();
    Platform::InputFeed::KeyDown(Platform::KeyCode::Escape);
    Frame();
    EXPECT_TRUE(seen);
}

TEST_F(PopupTest, AnOverlayStillTransitioningCountsInTheLocationAndQueries) {
    // Animates in but not out, which keeps Popup0 in its tween in until the test clears the flag
    // near the end.
    auto* tween = AddTweener(popups[0], true, false, false);
    facade->ShowPopupOverlay(popups[0]);
    EXPECT_TRUE(facade->_pIsAnyScreenTweening());
    // The refresh another flow's change causes takes the screen coming in into account.
    facade->ShowPopupOverlay(popups[1]);
    EXPECT_EQ(facade->_pCurrentLocation(), "ScreenHUD.Popup0.Popup1");
    // All three active screens are of this type, and the result is the HUD, which has the lowest
    // depth.
    EXPECT_EQ(facade->FindActiveScreenOfType<RecordingScreen>(), hud);
    EXPECT_EQ(facade->FindActiveScreen([this](ScreenBase* s) { return s == popups[0]; }), popups[0]);
    // A null predicate finds nothing here, unlike FindLayer on a screen, where it takes the first
    // candidate.
    EXPECT_EQ(facade->FindActiveScreen(nullptr), nullptr);
    int visited = 0;
    facade->ForEachActiveScreen([&](ScreenBase*) { ++visited; });
    // The HUD and two popups: the one still tweening in is visited like the others.
    EXPECT_EQ(visited, 3);
    tween->tweeningIn = false;
    Frame();
    EXPECT_FALSE(facade->_pIsAnyScreenTweening());
}

TEST_F(ScreenFacadeTest, ScreenToCanvasWorldPointThroughTheUICamera) {
    Platform::SceneObject* camObject = Platform::SceneObject::Create("UICamera");
    auto* camera = camObject->AddComponent<Platform::Camera>();
    camera->SetOrthographic(true);
    // An orthographic size is half the height of the view, so the top edge lies at a world y of 5
    // and the centre at 0.
    camera->SetOrthographicSize(5.0f);
    Platform::SceneObject* canvasObject = Platform::SceneObject::Create("Canvas");
    canvasObject->AddComponent<Platform::RectTransform>();
    auto* canvas = canvasObject->AddComponent<Platform::Canvas>();
    canvas->SetRenderMode(Platform::Canvas::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->FollowScreen();
    facade->_qguiMainCanvas.Reset(canvas);

    // Starts with values that are not zero, to show that a failed call sets the output to zero and
    // does not leave it untouched.
    Platform::Vector3 world{9, 9, 9};
    EXPECT_FALSE(facade->ScreenToCanvasWorldPoint({1, 1}, world));  // no UI camera yet
    EXPECT_EQ(world, Platform::Vector3::Zero());
    facade->_qguiUICamera.Reset(camera);
    const float w = static_cast<float>(Platform::Screen::Width()), h = static_cast<float>(Platform::Screen::Height());
    ASSERT_TRUE(facade->ScreenToCanvasWorldPoint({w * 0.5f, h * 0.5f}, world));
    EXPECT_NEAR(world.x, 0.0f, 1e-3f);
    EXPECT_NEAR(world.y, 0.0f, 1e-3f);
    // The point lies on the canvas plane, so its depth is the canvas's distance from the camera,
    // which stands at the origin.
    EXPECT_NEAR(world.z, canvas->PlaneDistance(), 1e-3f);
    ASSERT_TRUE(facade->ScreenToCanvasWorldPoint({w * 0.5f, h}, world));
    EXPECT_NEAR(world.y, 5.0f, 1e-3f);
}

// Start-up steps.

struct StartupTest : ScreenFacadeTest {
    // Left outside the facade's root, so the template is not itself counted as a registered screen
    // and the tests below can count copies.
    TemplateScreen* Template(const std::string& name) {
        Platform::SceneObject* o = Platform::SceneObject::Create(name);
        o->SetActive(false);
        return o->AddComponent<TemplateScreen>();
    }
    // Fills the list before handing the loader back, so the entries are in place when the test
    // calls Start.
    ScreenLoader* Loader(const std::vector<ScreenLoaderInfo>& list) {
        auto* l = Platform::SceneObject::Create("Loader")->AddComponent<ScreenLoader>();
        l->screensToLoad = list;
        return l;
    }
};

TEST_F(StartupTest, LoaderTakesOneEntryPerFrameAndShowsTheFirstFlaggedEntryFound) {
    // Gets the facade's own first-frame registration out of the way, so the batches seen below
    // belong to the loader.
    Frame();
    // Covers an empty list, a single entry, and three entries of which the first has no template.
    for (int n : {0, 1, 3}) {
        SCOPED_TRACE(n);
        std::vector<ScreenLoaderInfo> list;
        std::vector<TemplateScreen*> templates;
        for (int i = 0; i < n; ++i) {
            templates.push_back(Template("S" + std::to_string(n) + std::to_string(i)));
            list.emplace_back(templates.back());
        }
        // All three entries ask to be shown. Entry 0 has no template and drops out, so entry 1,
        // named S31, is the first that can be shown, and the flag of entry 2 has no effect.
        if (n == 3) {
            list[0].screenBase.Reset();  // skipped for loading and for the choice
            list[0].immediatelyShowOnLoad = true;
            list[1].immediatelyShowOnLoad = true;
            list[2].immediatelyShowOnLoad = true;
        }
        ScreenLoader* loader = Loader(list);
        const std::size_t before = facade->_pScreens().size();
        loader->Start();
        int frames = 0;
        // The limit of 10 frames keeps a loader that does not finish from hanging the test; the
        // frame count below then fails instead.
        while (loader->_pInitialisationState() != InitialisationState::FINISHED && frames < 10) {
            Frame();
            ++frames;
            if (loader->_pInitialisationState() != InitialisationState::FINISHED) {
                EXPECT_TRUE(facade->_pHasScreenRegistrationJobs());  // one batch across the frames
            }
        }
        // One frame per entry and one to finish: 1, 2 and 4 frames for 0, 1 and 3 entries. The
        // entry without a template is included in that count, although it adds no screen.
        EXPECT_EQ(frames, n + 1);
        EXPECT_FALSE(facade->_pHasScreenRegistrationJobs());
        EXPECT_EQ(facade->_pScreens().size(), before + static_cast<std::size_t>(n == 3 ? 2 : n));
        if (n == 3) {
            EXPECT_EQ(facade->_pMainScreenFlow()->_pCurrentScreen()->Name(), "S31");
            // Two copies were registered in different frames, yet S31 was told once, because the
            // batch stayed open until the loader was done.
            EXPECT_EQ(static_cast<TemplateScreen*>(facade->FindScreen("S31"))->newScreensRegistered, 1);
        }
    }
}

// The copy carries a tweener that animates in, so its show lasts beyond the loader's two frames.
// The loader reports FINISHED regardless, so a later start-up step may find the screen still
// coming in.
TEST_F(StartupTest, LoaderFinishesBeforeTheShowCompletes) {
    TemplateScreen* t = Template("Menu");
    t->GetSceneObject()->AddComponent<CopiedTweener>();
    std::vector<ScreenLoaderInfo> list{ScreenLoaderInfo(t)};
    list[0].immediatelyShowOnLoad = true;
    ScreenLoader* loader = Loader(list);
    loader->Start();
    Frame();
    Frame();
    EXPECT_EQ(loader->_pInitialisationState(), InitialisationState::FINISHED);
    ScreenBase* copy = facade->FindScreen("Menu");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(facade->_pMainScreenFlow()->_pIsTransitioningIn());
}

// Uses no fixture, so no facade is created. The loader must still finish, here within one frame,
// or start-up would wait for it for ever.
TEST(ScreenLoaderAlone, WithoutAFacadeItLogsAndFinishes) {
    auto* loader = Platform::SceneObject::Create("Loader")->AddComponent<ScreenLoader>();
    loader->Start();
    Testing::LogCapture cap;
    Testing::RT().Step(kFrame);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[ScreenLoader] Screen Facade not found!"));
    EXPECT_EQ(loader->_pInitialisationState(), InitialisationState::FINISHED);
}

TEST_F(StartupTest, ScreenFlowInitShowsUnlessSwitchedOff) {
    RecordingScreen* hud = Screen("HUD");
    RecordingScreen* menu = Screen("Menu");
    Frame();
    // The step is expected to return true and to be FINISHED right after Start, even while it is
    // switched off. Being disabled skips the show but does not hold up the start-up sequence.
    auto step = [&](const std::string& name, bool clear) {
        auto* s = Platform::SceneObject::Create("Init")->AddComponent<ScreenFlowInit>();
        s->_screenName = name;
        s->_doClearHistory = clear;
        EXPECT_TRUE(s->Start());
        EXPECT_EQ(s->_pInitialisationState(), InitialisationState::FINISHED);
    };
    step("Menu", false);
    step("HUD", false);
    EXPECT_EQ(facade->_pCurrentScreen(), hud);
    // Going from Menu to HUD put Menu into the history, hence one entry. The next step clears the
    // history along with its show and leaves it empty.
    EXPECT_EQ(facade->_pMainScreenFlow()->_pScreenHistory().size(), 1u);
    step("Menu", true);
    EXPECT_EQ(facade->_pCurrentScreen(), menu);
    EXPECT_TRUE(facade->_pMainScreenFlow()->_pScreenHistory().empty());

    auto a = std::make_shared<BooleanStateRequests::Context>("A");
    auto b = std::make_shared<BooleanStateRequests::Context>("B");
    // Switching off is recorded per context. After A disables, B disables and A re-enables, B's
    // request still stands, so HUD is not shown until B lets go as well.
    ScreenFlowInit::DisableAll(a);
    step("HUD", false);
    EXPECT_EQ(facade->_pCurrentScreen(), menu);
    ScreenFlowInit::DisableAll(b);
    ScreenFlowInit::ReenableAll(a);
    step("HUD", false);
    EXPECT_EQ(facade->_pCurrentScreen(), menu);
    ScreenFlowInit::ReenableAll(b);
    step("HUD", false);
    EXPECT_EQ(facade->_pCurrentScreen(), hud);
}

TEST_F(ScreenFacadeTest, OverlayRequestsShowEndAndARequestDuringTheExit) {
    RecordingScreen* overlay = Screen("Fade", 50);
    // An exit animation keeps the overlay in its exit long enough for a second request to arrive.
    auto* out = AddTweener(overlay, false, true, true);
    Frame();
    VeltoEngine::ScreenOverlayRequests requests(overlay);
    auto who = std::make_shared<BooleanStateRequests::Context>("Ads");
    requests.RequestState(true, who);
    EXPECT_TRUE(overlay->_pIsShowing());
    EXPECT_EQ(facade->_pCurrentScreen(), overlay);
    // The main flow plus the one opened for the overlay.
    EXPECT_EQ(facade->_pActiveScreenFlows().size(), 2u);

    // While it still exits it counts as showing: a new request shows nothing.
    requests.RequestState(false, who);
    EXPECT_TRUE(overlay->_pIsShowing());
    requests.RequestState(true, who);
    out->tweeningOut = false;
    Frame();
    // The latest request was true, but it is not taken up again once the exit ends: the overlay
    // stays hidden and its flow is released.
    EXPECT_FALSE(overlay->_pIsShowing());
    EXPECT_EQ(facade->_pActiveScreenFlows().size(), 1u);
    // Nothing was shown in the main flow, so no name is left for the location once the overlay is
    // gone.
    EXPECT_EQ(facade->_pCurrentLocation(), "");
    EXPECT_EQ(facade->_pPreviousLocation(), "Fade");
}

}  // namespace
