/*
 * Tests the in-app review at three levels: the facade with its startup job, a dummy review system
 * drawn through a headless GUI, and the debug menu pages, both alone and in the game's first
 * scene. Results reach the tests through callbacks, either lambdas or a plain function that writes
 * through a global pointer set by the fixture. The GUI tests share a rhythm: request or press,
 * step the runtime, then read the controls of the last drawn pass. The dummy keeps the user's last
 * answer in the player preferences, so one answer can decide later requests until it is reset.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/SceneObject.h"
#include "platform/assets/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/gui/HeadlessGui.h"
#include "platform/prefs/PlayerPrefs.h"
#include "services/review/InAppReviewFacade.h"
#include "services/review/InAppReviewFacadeInitializer.h"
#include "services/review/InAppReviewSystem_Dummy.h"
#include "startup/InitialisationFacade.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "tests/core/debugmenu/DebugMenuTestSupport.h"

namespace {
using Platform::GuiControlKind;
using Platform::LogLevel;
using Platform::Rect;
using Testing::RT;
using VeltoEngine::InAppReview::InAppReviewFacade;
using VeltoEngine::InAppReview::InAppReviewFacadeInitializer;
using VeltoEngine::InAppReview::InAppReviewSystem_Dummy;
using Result = InAppReviewFacade::EReviewResult;

// Points at the results of the running fixture and is null outside it. Record does not check it,
// so a callback handed out by a test may only fire before TearDown.
std::vector<Result>* gResults = nullptr;
void Record(Result r) { gResults->push_back(r); }

class ReviewFacade : public testing::Test {
protected:
    void SetUp() override { gResults = &results; }
    void TearDown() override { gResults = nullptr; }
    std::vector<Result> results;
};

TEST_F(ReviewFacade, BeforeItsStartupJobARequestIsNotInitialised) {
    Testing::LogCapture logs;
    InAppReviewFacade::CheckRequestReview(Record);
    // A request without a callback must be tolerated. It adds no result, which is why only one is
    // expected after two requests.
    InAppReviewFacade::CheckRequestReview(nullptr);
    EXPECT_EQ(results, std::vector<Result>{Result::ERROR_NOT_INITIALIZED});
    EXPECT_TRUE(logs.HasExact(LogLevel::Error, "[InAppReviewFacade] CheckBeginReview: Facade not initialized"));
}

TEST_F(ReviewFacade, TheStartupJobInitialisesThePlatformSystemWhichAnswersAnError) {
    Platform::SceneObject* root = Platform::SceneObject::Create("Initialisation");
    // The root stays inactive while the job is created and attached beneath it, so startup begins
    // only once the queue and its job are both in place.
    root->SetActive(false);
    auto* queue = root->AddComponent<InitialisationFacade>();
    Platform::SceneObject* job = Platform::SceneObject::Create("InAppReview");
    job->GetTransform()->SetParent(root->GetTransform());
    auto* initializer = job->AddComponent<InAppReviewFacadeInitializer>();
    Testing::LogCapture logs;
    root->SetActive(true);
    RT().Step(0.1);
    RT().Step(0.1);
    EXPECT_EQ(initializer->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_TRUE(queue->_pHasFinished());
    EXPECT_TRUE(logs.HasExact(LogLevel::Info, "[InAppReviewFacadeInitializer] startInitialising"));
    EXPECT_TRUE(logs.HasExact(LogLevel::Info, "[InAppReviewFacade] Init"));
    EXPECT_TRUE(InAppReviewFacade::_pIsInitialized());

    InAppReviewFacade::CheckRequestReview(Record);
    // The facade is initialised by now, so the error differs from the one before startup: it comes
    // from the platform's review system.
    EXPECT_EQ(results, std::vector<Result>{Result::ERROR_REVIEW_SYSTEM});

    // Clearing removes the "Init" line of the first run, so its absence below shows that a second
    // Initialize returns early and sets nothing up again.
    logs.Clear();
    InAppReviewFacade::Initialize();
    EXPECT_TRUE(logs.HasExact(LogLevel::Info, "[InAppReviewFacade] Initialize: Already initialized"));
    EXPECT_FALSE(logs.HasExact(LogLevel::Info, "[InAppReviewFacade] Init"));
}

// The dummy drawn by the GUI recorder on a 1000 x 500 screen.
class DummyReview : public testing::Test {
protected:
    void SetUp() override {
        gResults = &results;
        // The rectangles expected below depend on this size, so it is set before the first frame
        // is drawn.
        Platform::Screen::SetResolution(1000, 500);
        dummy = std::make_unique<InAppReviewSystem_Dummy>();
        dummy->Initialize();
        // Draws one pass up front, so a test can check that nothing is shown before a request.
        Frame();
    }
    void TearDown() override { gResults = nullptr; }

    Platform::HeadlessGui& Gui() { return *Platform::HeadlessGui::Current(); }
    void Frame() { RT().Step(0.1); }
    // Runs two frames after the click, so that Drawn() then shows the screen the click led to. A
    // failed ASSERT_TRUE leaves only this helper; the calling test goes on.
    void Press(const std::string& text) {
        ASSERT_TRUE(Gui().Press(text)) << text;
        Frame();
        Frame();
    }
    // Texts come in drawing order, so comparing the whole list checks the order of the controls
    // and that no extra one was drawn.
    std::vector<std::string> Drawn() {
        std::vector<std::string> out;
        for (const auto& c : Gui().LastPass().controls) out.push_back(c.text);
        return out;
    }
    // Gives an empty rectangle when the control is missing and also when it appears more than
    // once, so either case fails the comparison.
    Rect RectOf(GuiControlKind kind, const std::string& text) {
        const auto found = Gui().LastPass().Find(kind, text);
        return found.size() == 1 ? found[0]->rect : Rect();
    }

    std::vector<Result> results;
    std::unique_ptr<InAppReviewSystem_Dummy> dummy;
};

TEST_F(DummyReview, YesThenEndCompletesTheReview) {
    EXPECT_TRUE(Drawn().empty()) << "nothing before a request";
    dummy->CheckRequestReview(Record);
    Frame();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"REVIEW APP?", "YES", "NO", "NEVER"}));
    EXPECT_EQ(RectOf(GuiControlKind::Label, "REVIEW APP?"), Rect(0, 50, 1000, 100));
    EXPECT_EQ(Gui().LastPass().Find(GuiControlKind::Label, "REVIEW APP?").at(0)->style, "button");
    // Three buttons of 200 with gaps of 40 take 680, which leaves (1000 - 680) / 2 = 160 on the
    // left. The next ones start at 160 + 240 = 400 and 640.
    EXPECT_EQ(RectOf(GuiControlKind::Button, "YES"), Rect(160, 200, 200, 100));
    EXPECT_EQ(RectOf(GuiControlKind::Button, "NO"), Rect(400, 200, 200, 100));
    EXPECT_EQ(RectOf(GuiControlKind::Button, "NEVER"), Rect(640, 200, 200, 100));

    Press("YES");
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"DUMMY REVIEW", "END"}));
    // A single button is centred by the same sum: (1000 - 200) / 2 = 400.
    EXPECT_EQ(RectOf(GuiControlKind::Button, "END"), Rect(400, 200, 200, 100));
    // YES only moves on to the second screen; the caller hears nothing until END.
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(dummy->_pLastOfferResponse(), InAppReviewSystem_Dummy::EOfferResponse::YES);

    Press("END");
    EXPECT_EQ(results, std::vector<Result>{Result::OK_REVIEW_COMPLETE});
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(dummy->_pReviewFlowState(), InAppReviewSystem_Dummy::EReviewFlowState::NULL_);
}

TEST_F(DummyReview, NeverDeclinesEveryLaterRequestUntilReset) {
    dummy->CheckRequestReview(Record);
    Frame();
    Press("NEVER");
    EXPECT_EQ(results, std::vector<Result>{Result::OK_REVIEW_DENIED});
    // NEVER is stored as 3. The debug page test below writes the same number to put the dummy in
    // this state.
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("IARSD_LOR"), 3);

    Testing::LogCapture logs;
    dummy->CheckRequestReview(Record);
    Frame();
    // The second request is answered from the stored response: another denial is reported and no
    // question is drawn.
    EXPECT_EQ(results, (std::vector<Result>{Result::OK_REVIEW_DENIED, Result::OK_REVIEW_DENIED}));
    EXPECT_TRUE(Drawn().empty());
    EXPECT_TRUE(logs.HasExact(LogLevel::Info, "[InAppReviewSystem_Dummy] CheckBeginReviewFlow: User responded NEVER"));

    dummy->ResetLastOfferResponse();
    // The reset deletes the key instead of storing a neutral value, and the next request asks
    // again.
    EXPECT_FALSE(Platform::PlayerPrefs::HasKey("IARSD_LOR"));
    dummy->CheckRequestReview(Record);
    Frame();
    EXPECT_EQ(Drawn().at(0), "REVIEW APP?");
    Press("NO");
    EXPECT_EQ(results.back(), Result::OK_REVIEW_DENIED);
    // Two denials came from NEVER, the stored answer included, and the third from this NO.
    EXPECT_EQ(results.size(), 3u);
}

TEST_F(DummyReview, ASecondRequestDuringAFlowIsRefusedAndTheFlowGoesOn) {
    dummy->CheckRequestReview(Record);
    Frame();
    Press("YES");
    Testing::LogCapture logs;
    std::vector<Result> second;
    // The second caller has its own list, so results of the two requests cannot be mixed up. The
    // refusal must arrive inside the call, as no frame runs before it is checked.
    dummy->CheckRequestReview([&](Result r) { second.push_back(r); });
    EXPECT_EQ(second, std::vector<Result>{Result::ERROR_REVIEW_SYSTEM});
    EXPECT_TRUE(logs.HasExact(LogLevel::Error, "[InAppReviewSystem_Dummy] BeginReviewFlow: Already reviewing"));
    Frame();
    Press("END");
    EXPECT_EQ(results, std::vector<Result>{Result::OK_REVIEW_COMPLETE}) << "the first flow's callback";
    // Finishing the first flow adds nothing here: the refused caller heard its error once and is
    // not remembered.
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(DummyReview, TheCallbackIsClearedBeforeItRunsSoItMayRequestAgain) {
    int calls = 0;
    InAppReviewFacade::DOnReviewResult again = [&](Result) {
        ++calls;
        // Asks again from inside the callback. If the dummy cleared its callback or its flow only
        // after this call, the new request would be lost or refused as already reviewing.
        if (calls == 1) dummy->CheckRequestReview([&](Result) { ++calls; });
    };
    dummy->CheckRequestReview(again);
    Frame();
    Press("NO");
    // Still one: the first NO ran only the outer callback. The second NO runs the inner one, which
    // brings the count to 2 and asks for nothing more.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Drawn().at(0), "REVIEW APP?") << "the request from the callback began a new flow";
    Press("NO");
    EXPECT_EQ(calls, 2);
}

// The facade's page and the dummy's, in a development run.
class ReviewPages : public Testing::DebugMenuTest {
protected:
    // Gives empty text when no page is open, so a closed menu fails a comparison instead of
    // crashing the test.
    std::string InfoText() const { return Top() ? Top()->_debugText : std::string(); }
};

TEST_F(ReviewPages, RequestReviewAsksTheFacadeAndClosesTheMenu) {
    InAppReviewFacade::Initialize();
    Open();
    Press("IN-APP REVIEW");
    // With the platform's own system the page offers just the request. The dummy adds a button for
    // its own page, as the next test shows.
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"...", "RequestReview"}));
    Testing::LogCapture logs;
    Press("RequestReview");
    EXPECT_TRUE(logs.HasExact(LogLevel::Info, "[InAppReviewFacade] CheckBeginReview"));
    // The menu has to be gone after the press, so that it does not cover what the review shows.
    EXPECT_EQ(Title(), "<closed>");
}

TEST_F(ReviewPages, WithTheDummyTheFacadePageOpensTheDummyPage) {
    auto dummy = std::make_shared<InAppReviewSystem_Dummy>();
    InAppReviewFacade::Initialize(dummy);
    // Written after Initialize and still shown on the page, so the dummy must read the stored
    // answer later than its own initialisation.
    Platform::PlayerPrefs::SetInt("IARSD_LOR", 3);
    Open();
    Press("IN-APP REVIEW");
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"...", "RequestReview", "DUMMY IN-APP REVIEW"}));
    Press("DUMMY IN-APP REVIEW");
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"...", "Refresh Info", "Reset Offer Response"}));
    EXPECT_EQ(InfoText(), "Offer Response: NEVER");
    Testing::LogCapture logs;
    Press("Reset Offer Response");
    EXPECT_TRUE(logs.HasExact(LogLevel::Info, "[InAppReviewSystem_Dummy] ResetLastOfferResponse"));
    // The text is read again only after a refresh, when it must have gone from NEVER to NULL.
    Press("Refresh Info");
    EXPECT_EQ(InfoText(), "Offer Response: NULL");
}

}  // namespace

namespace {
// The game's first scene runs the review job; a development run lists the page.
TEST(FirstScene, InitialisesTheReviewFacadeAndListsItsPage) {
    // Set before the scene loads, so that everything the scene starts already runs as a
    // development build.
    Platform::Development::SetDevelopmentBuild(true);
    Testing::LogCapture logs;
    ASSERT_NE(Platform::SceneManager::LoadScene(0), nullptr);
    // Three frames are enough for the scene's startup queue to run the review job; the checks
    // below rely on it.
    RT().StepFrames(3, 1.0 / 60.0);
    ASSERT_TRUE(InitialisationFacade::_pExists());
    EXPECT_TRUE(logs.HasExact(LogLevel::Info, "[InAppReviewFacadeInitializer] startInitialising"));
    EXPECT_TRUE(InAppReviewFacade::_pIsInitialized());

    // Three fingers held past the scene's hold time open the menu.
    for (int f = 0; f < 3; ++f) Platform::InputFeed::TouchDown(f, {100.0f * f, 100.0f});
    // 80 frames at 1/60 s hold the fingers down for about 1.33 s, which must stay longer than the
    // hold time set in the scene.
    RT().StepFrames(80, 1.0 / 60.0);
    Platform::InputFeed::ReleaseAllTouches();
    RT().StepFrames(2, 1.0 / 60.0);
    auto* gui = Platform::HeadlessGui::Current();
    ASSERT_TRUE(gui->Press("IN-APP REVIEW"));
    RT().StepFrames(2, 1.0 / 60.0);
    // Limits the checks below to what the button press logs, so errors logged during startup would
    // not count in the last line.
    logs.Clear();
    ASSERT_TRUE(gui->Press("RequestReview"));
    RT().StepFrames(2, 1.0 / 60.0);
    EXPECT_TRUE(logs.HasExact(LogLevel::Info, "[InAppReviewFacade] CheckBeginReview"));
    // A fatal check, because the next line dereferences the instance.
    ASSERT_NE(VeltoDebugMenuManager::_pInstance(), nullptr);
    EXPECT_FALSE(VeltoDebugMenuManager::_pInstance()->_pIsShowing()) << "the button closes the whole menu";
    EXPECT_EQ(logs.Count(LogLevel::Error), 0u);
}
}  // namespace
