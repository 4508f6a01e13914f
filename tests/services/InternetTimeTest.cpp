/*
 * Tests a clock that reads the time from the Date header of a web page and carries it forward on
 * the runtime's monotonic clock. The fixture pins the device's clock, and each Frame moves it
 * together with the runtime, so expected times can be worked out to the second. Most tests script
 * the page's answers through a fake transport; the start-up tests use a server on this machine or
 * the first scene. They cover the time calculation, refused and failed requests, when a
 * synchronisation is sent, the debug page and the start-up time-out.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/debugmenu/VeltoDebugMenu.h"
#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "platform/Runtime.h"
#include "platform/assets/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/text/DateTime.h"
#include "platform/web/FakeWebTransport.h"
#include "platform/web/WebTransport.h"
#include "services/InternetTime.h"
#include "startup/InitialisationFacade.h"
#include "startup/InitialisationProxy.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/TestRuntime.h"

using Platform::DateTime;
using Platform::DateTimeKind;
using Platform::FakeWebTransport;
using Platform::LogLevel;
using Platform::TimeSpan;
using Testing::RT;
using EInitializeType = InternetTime::EInitializeType;

namespace {

// One text serves two levels: the fallback reads log it as a warning, _pInternetNow as an error.
constexpr const char* kNoInstance = "[InternetTime] No InternetTime instance";
constexpr const char* kPage = "https://time.test/";

// The device one hour ahead of GMT, its clock pinned and moved by the test; the runtime's
// clock moves with it unless a test moves only one of them.
class InternetTimeTest : public testing::Test {
protected:
    // In a POSIX TZ text the offset is what must be added to local time to reach GMT, so the -1
    // set here puts the device one hour ahead: 09:00 GMT is 10:00 local.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Copied into a string, because the pointer from getenv may not survive the setenv that
        // follows.
        if (tz != nullptr) savedTz = tz;
        ::setenv("TZ", "XXX-1", 1);
        ::tzset();
        // The source captures the fixture, so TearDown has to clear it before the fixture goes
        // away.
        DateTime::SetUtcNowSource([this] { return utcNow; });
    }
    // Undoes the process-wide settings, which would otherwise reach the tests that run next.
    void TearDown() override {
        DateTime::SetUtcNowSource(nullptr);
        Platform::WebTransport::InstallCurrent(nullptr);
        if (savedTz) {
            ::setenv("TZ", savedTz->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

    FakeWebTransport& Fake() {
        auto fake = std::make_unique<FakeWebTransport>();
        // The reference is taken before ownership moves to the transport slot, and is good only
        // while this fake stays installed.
        FakeWebTransport& ref = *fake;
        Platform::WebTransport::InstallCurrent(std::move(fake));
        return ref;
    }
    // Answers at the second poll after the request.
    static FakeWebTransport::Answer DateAnswer(std::string date, long code = 200) {
        FakeWebTransport::Answer a;
        a.code = code;
        // The upper-case "DATE" makes the clock find the header whatever its case. An empty date
        // leaves out the headers altogether.
        if (!date.empty()) a.headers = {{"Content-Type", "text/html"}, {"DATE", std::move(date)}};
        // The one progress value uses up the first poll; a test that clears the list gets its
        // answer one poll sooner.
        a.progress = {0.5f};
        return a;
    }
    // Made inactive so the editor values are in place before its creation runs.
    InternetTime* Make(EInitializeType type, const std::string& page = kPage, float period = 0) {
        Platform::SceneObject* o = Platform::SceneObject::Create("InternetTime");
        o->SetActive(false);
        auto* t = o->AddComponent<InternetTime>();
        t->_initType = type;
        t->_timePageUrl = page;
        t->_serverTimeSyncPeriodSecs = period;
        // Creation runs inside this call, so a clock of type AWAKE has already sent its request
        // when Make returns.
        o->SetActive(true);
        return t;
    }
    // The device's clock moves before the step, so code that runs in the step already sees the new
    // time.
    void Frame(double seconds = 1.0) {
        utcNow = utcNow + TimeSpan::FromSeconds(seconds);
        RT().Step(seconds);
    }
    static DateTime Local(int h, int m, int s) { return DateTime(2024, 3, 9, h, m, s); }
    static std::shared_ptr<VeltoDebugMenu> Page() {
        for (const auto& p : VeltoDebugMenuManager::_rootMenus())
            if (p->_debugMenuName == "TIME") return p;
        return nullptr;
    }
    // Finds a button by the start of its text, since the end may change with its state, as in "Use
    // Internet [X]". The text is refreshed before it is compared. The menu owns the button, so the
    // pointer must not be used after the page is gone.
    static VeltoDebugMenuButton* Button(const std::string& prefix) {
        auto page = Page();
        if (!page) return nullptr;
        for (const auto& b : page->_debugMenuButtons) {
            b->RefreshButtonText();
            if (b->_buttonText.rfind(prefix, 0) == 0) return b.get();
        }
        return nullptr;
    }

    // Frames of 1/60 s until the start-up queue has finished, for 7 s at most: the real time it
    // took, or -1.
    template <class Job>
    double RunStartup(const Job& job) {
        // Time is taken from the runtime's clock, which Frame moves, so the result counts
        // simulated seconds: 420 frames make the 7 s.
        const double start = RT().TimeData().realtime;
        for (int i = 0; i < 7 * 60; ++i) {
            Frame(1.0 / 60);
            if (job.facade->_pHasFinished()) return RT().TimeData().realtime - start;
        }
        return -1;
    }

    // 10:00:00 on the device, 09:00:00 GMT.
    DateTime utcNow{2024, 3, 9, 9, 0, 0, 0, DateTimeKind::Utc};
    // Empty when TZ was not set, so that TearDown removes the variable instead of leaving it with
    // an empty text.
    std::optional<std::string> savedTz;
};

TEST_F(InternetTimeTest, WithoutInstanceWarnsOnEveryReadAndGivesDeviceNow) {
    Testing::LogCapture cap;
    EXPECT_EQ(InternetTime::_pFallbackNow(), Local(10, 0, 0));
    EXPECT_EQ(InternetTime::_pFallbackToday(), DateTime(2024, 3, 9));
    EXPECT_FALSE(InternetTime::_pHasInternetTime());
    // Three reads have been made, but _pHasInternetTime answers without a warning, so two are
    // expected.
    std::size_t warnings = 0;
    for (const auto& e : cap.entries) warnings += (e.level == LogLevel::Warning && e.text == kNoInstance) ? 1 : 0;
    EXPECT_EQ(warnings, 2u);
    // This read does not fall back on the device: without an instance it gives the lowest date.
    EXPECT_EQ(InternetTime::_pInternetNow(), DateTime::MinValue());
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, kNoInstance));
}

// Sent at 10:00:00, answered at 10:00:02 with 09:30:00 GMT: anchored at 10:00:01.
TEST_F(InternetTimeTest, WorkedExampleAnchorsHalfWayOnTheMonotonicClock) {
    FakeWebTransport& net = Fake();
    net.Script(kPage, DateAnswer("Sat, 09 Mar 2024 09:30:00 GMT"));
    InternetTime* t = Make(EInitializeType::MANUAL);
    Testing::LogCapture cap;
    // Counts calls, to show that the completion runs once and not before the answer is in.
    int completions = 0;
    t->GetInternetTime([&] { ++completions; });
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[InternetTime] GetInternetTime: https://time.test/"));
    ASSERT_EQ(net.SentCount(kPage), 1);
    EXPECT_EQ(net.Sent()[0].Timeout(), 10.0);

    Frame();
    EXPECT_FALSE(t->_pHasValidCachedTimeData());
    EXPECT_EQ(InternetTime::_pFallbackNow(), Local(10, 0, 1)) << "the device's time until then";
    Frame();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[InternetTime] GetInternetTime: Date from header: Sat, 09 Mar 2024 09:30:00 GMT"));
    ASSERT_TRUE(t->_pHasValidCachedTimeData());
    // The anchor is the middle of the request: sent at 10:00:00 and answered at 10:00:02 gives
    // 10:00:01. The header's 09:30:00 GMT is stored as 10:30:00 local.
    EXPECT_EQ(t->_pCachedDeviceTime(), Local(10, 0, 1));
    EXPECT_EQ(t->_pCachedServerTime(), Local(10, 30, 0));
    // One second has passed since the anchor, 10:00:02 less 10:00:01, so the clock reads 10:30:00
    // plus 1 s.
    EXPECT_EQ(InternetTime::_pFallbackNow(), Local(10, 30, 1));
    EXPECT_EQ(InternetTime::_pInternetNow(), Local(10, 30, 1));
    EXPECT_TRUE(InternetTime::_pHasInternetTime());

    // Moving the device's clock moves nothing; real time does.
    utcNow = utcNow + TimeSpan::FromHours(1);
    EXPECT_EQ(InternetTime::_pFallbackNow(), Local(10, 30, 1));
    // Now only the runtime's clock moves, by 10 s: 10:30:01 becomes 10:30:11, while the device
    // stays at 10:00:02 plus the hour added above.
    RT().GetManualClock()->Advance(10);
    EXPECT_EQ(InternetTime::_pFallbackNow(), Local(10, 30, 11));
    EXPECT_EQ(InternetTime::_pDeviceNow(), Local(11, 0, 2));

    // Device mode reports the device.
    t->_useDeviceTime = true;
    EXPECT_EQ(InternetTime::_pFallbackNow(), Local(11, 0, 2));
    // Device mode changes which time is read but not whether internet time is held, so this stays
    // true.
    EXPECT_TRUE(InternetTime::_pHasInternetTime());
}

TEST_F(InternetTimeTest, UnusableAnswersKeepTheTimeDataAndStillInitialise) {
    struct Case {
        const char* name;
        FakeWebTransport::Answer answer;
        // Null where the answer is dropped without a warning, as for a missing or unreadable date.
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"500", DateAnswer("Sat, 09 Mar 2024 11:00:00 GMT", 500), "[InternetTime] GetInternetTime: Error: HTTP 500"},
        {"no date", DateAnswer(""), nullptr},
        {"malformed date", DateAnswer("Saturday 9 March 2024 11:00"), nullptr},
        {"not GMT", DateAnswer("Sat, 09 Mar 2024 11:00:00 CET"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWebTransport& net = Fake();
        // A good answer comes first, so that each case has time data it could spoil.
        net.Script(kPage, DateAnswer("Sat, 09 Mar 2024 09:30:00 GMT"));
        InternetTime* t = Make(EInitializeType::MANUAL);
        t->GetInternetTime(nullptr);
        // Two frames see one scripted answer through: one for its progress value, one for the
        // answer itself.
        Frame(), Frame();
        ASSERT_TRUE(t->_pHasValidCachedTimeData());
        const DateTime device = t->_pCachedDeviceTime(), server = t->_pCachedServerTime();
        const DateTime now = InternetTime::_pFallbackNow();

        net.Script(kPage, c.answer);
        Testing::LogCapture cap;
        int completions = 0;
        // Init has to complete even if the request fails, or whatever waits for it would be held
        // up by a bad answer.
        t->Init([&] { ++completions; });
        Frame(), Frame();
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(t->_pIsInitialised());
        EXPECT_EQ(t->_pCachedDeviceTime(), device);
        EXPECT_EQ(t->_pCachedServerTime(), server);
        // The old anchor still counts, so the clock has simply moved on by the two frames of 1 s.
        EXPECT_EQ(InternetTime::_pFallbackNow(), now + TimeSpan::FromSeconds(2));
        EXPECT_EQ(cap.Count(LogLevel::Warning), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_TRUE(cap.HasExact(LogLevel::Warning, c.warning));
        }
        // The static reads go through one instance, so this clock has to go before the next case
        // makes its own.
        RT().Destroy(t->GetSceneObject(), true);
    }
}

TEST_F(InternetTimeTest, PlainHttpIsRefusedUnlessOnThisMachine) {
    FakeWebTransport& net = Fake();
    InternetTime* t = Make(EInitializeType::MANUAL, "http://time.test/");
    Testing::LogCapture cap;
    int completions = 0;
    t->Init([&] { ++completions; });
    // The refusal completes inside Init, with no frame in between, and still counts as
    // initialised.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(t->_pIsInitialised());
    EXPECT_EQ(net.Sent().size(), 0u);
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, "[InternetTime] GetInternetTime: Error: Not an https address"));

    // A user name cannot pass another host off as this machine.
    for (const char* url : {"http://127.0.0.1@time.test/", "ftp://127.0.0.1/", "time.test"}) {
        t->_timePageUrl = url;
        t->GetInternetTime(nullptr);
    }
    EXPECT_EQ(net.Sent().size(), 0u);
    // Plain http passes when the host itself is the loopback address. The fake takes the request,
    // so nothing needs to listen on the port.
    t->_timePageUrl = "http://127.0.0.1:9/";
    t->GetInternetTime(nullptr);
    EXPECT_EQ(net.Sent().size(), 1u);
}

TEST_F(InternetTimeTest, WithoutAPeriodOnlyTheBackgroundAndForceSyncResynchronise) {
    FakeWebTransport& net = Fake();
    net.Script(kPage, DateAnswer("Sat, 09 Mar 2024 09:30:00 GMT"));
    InternetTime* t = Make(EInitializeType::AWAKE);
    EXPECT_EQ(net.SentCount(kPage), 1) << "on creation";
    // Two minutes of frames with a period of 0 must not add a request to the one sent on creation.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_TRUE(t->_pIsInitialised());
    EXPECT_EQ(net.SentCount(kPage), 1);

    // Going into the background sends nothing; the return from it asks for a new time.
    RT().SetPaused(true);
    Frame();
    EXPECT_EQ(net.SentCount(kPage), 1);
    RT().SetPaused(false);
    Frame();
    EXPECT_EQ(net.SentCount(kPage), 2);

    VeltoDebugMenuButton* force = Button("Force Sync");
    ASSERT_NE(force, nullptr);
    // The press only leaves a request for a synchronisation, which the clock picks up when it is
    // next updated.
    force->_onPress();
    EXPECT_EQ(net.SentCount(kPage), 2) << "at the next frame";
    Frame();
    EXPECT_EQ(net.SentCount(kPage), 3);
    // One press is used up by one synchronisation, so a further minute of frames adds none.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(net.SentCount(kPage), 3);
}

TEST_F(InternetTimeTest, ForceSyncBeforeInitialisationWaitsForIt) {
    FakeWebTransport& net = Fake();
    FakeWebTransport::Answer slow = DateAnswer("Sat, 09 Mar 2024 09:30:00 GMT");
    // Four progress values hold the first request open over several frames, leaving time to ask
    // for a second one meanwhile.
    slow.progress = {0.1f, 0.2f, 0.3f, 0.4f};
    net.Script(kPage, slow);
    InternetTime* t = Make(EInitializeType::START);
    EXPECT_EQ(net.SentCount(kPage), 0);
    Frame();
    EXPECT_EQ(net.SentCount(kPage), 1) << "on the first frame";
    // Asked for while the first request is running: it must be neither lost nor sent alongside,
    // but kept until the clock is initialised.
    t->RequestServerTimeSync();
    while (!t->_pIsInitialised()) {
        Frame();
        EXPECT_EQ(net.SentCount(kPage), 1);
        // Ends the loop with a failure if the clock never becomes initialised.
        ASSERT_LT(RT().TimeData().frameCount, 20);
    }
    Frame();
    EXPECT_EQ(net.SentCount(kPage), 2);
}

TEST_F(InternetTimeTest, APositivePeriodHitsTheServerOncePerPeriod) {
    FakeWebTransport& net = Fake();
    FakeWebTransport::Answer quick = DateAnswer("Sat, 09 Mar 2024 09:30:00 GMT");
    // Without progress values the answer arrives at the first poll, so one frame completes a
    // request.
    quick.progress.clear();
    net.Script(kPage, quick);
    InternetTime* t = Make(EInitializeType::AWAKE, kPage, 10.0f);
    Frame();
    ASSERT_TRUE(t->_pIsInitialised());
    // The timer is back at the full period once the answer is in, and counts down from there.
    EXPECT_EQ(t->_pServerTimeSyncTimer(), 10.0f);
    // Each answer takes a frame, and the next period counts from it.
    for (int i = 0; i < 10 * 11; ++i) Frame();
    // A cycle is 10 frames of waiting and 1 for the answer, so 110 frames hold 10 cycles. With the
    // request made on creation that gives 11; a timer that ran on during the request would give
    // more.
    EXPECT_EQ(net.SentCount(kPage), 11);
}

TEST_F(InternetTimeTest, DebugPageShowsTheTimesAndTogglesDeviceMode) {
    FakeWebTransport& net = Fake();
    net.Script(kPage, DateAnswer("Sat, 09 Mar 2024 09:30:00 GMT"));
    InternetTime* t = Make(EInitializeType::MANUAL);
    auto page = Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->_pInfoText().value_or(""),
              "Cached:\n\tDevice: 01/01/0001 00:00:00\n\tInternet: <none>\nNow:\n\tDevice: 03/09/2024 10:00:00\n\tInternet: <none>");
    t->GetInternetTime(nullptr);
    Frame(), Frame();
    EXPECT_EQ(page->_pInfoText().value_or(""),
              "Cached:\n\tDevice: 03/09/2024 10:00:01\n\tInternet: 03/09/2024 10:30:00\nNow:\n\tDevice: 03/09/2024 "
              "10:00:02\n\tInternet: 03/09/2024 10:30:01");

    VeltoDebugMenuButton* use = Button("Use Internet");
    ASSERT_NE(use, nullptr);
    // The mark is the opposite of _useDeviceTime: [X] while internet time is in use, two spaces in
    // the brackets when it is not.
    EXPECT_EQ(use->_buttonText, "Use Internet [X]");
    use->_onPress();
    use->RefreshButtonText();
    EXPECT_TRUE(t->_useDeviceTime);
    EXPECT_EQ(use->_buttonText, "Use Internet [  ]");
    // Back on the device's time, two frames after 10:00:00, although the cached internet time is
    // still there.
    EXPECT_EQ(InternetTime::_pFallbackNow(), Local(10, 0, 2));
    use->_onPress();
    EXPECT_FALSE(t->_useDeviceTime);

    // The page goes with its clock.
    RT().Destroy(t->GetSceneObject(), true);
    // Destroying the clock must also take its page off the root menus, as the buttons act on that
    // clock.
    EXPECT_EQ(Page(), nullptr);
}

// The start-up job through a proxy, as the first scene runs it.
struct StartupJob {
    InitialisationFacade* facade = nullptr;
    InternetTime* time = nullptr;
};

// Builds the facade with the clock and its proxy beneath it, all under an inactive root. The
// clock's object is put under the root before it gets its components, so their creation waits
// until the root is activated and finds the type, time-out, address and target script already set.
StartupJob MakeStartupJob(const std::string& page, float timeout) {
    Platform::SceneObject* root = Platform::SceneObject::Create("Initialisation");
    root->SetActive(false);
    StartupJob job;
    job.facade = root->AddComponent<InitialisationFacade>();
    Platform::SceneObject* o = Platform::SceneObject::Create("InternetTime");
    o->GetTransform()->SetParent(root->GetTransform());
    job.time = o->AddComponent<InternetTime>();
    // With this type the clock does not start by itself; the facade starts it through the proxy.
    job.time->_initType = EInitializeType::INIT_FACADE;
    job.time->_initWaitTimeout = timeout;
    job.time->_timePageUrl = page;
    o->AddComponent<InitialisationProxy>()->_targetScript = job.time;
    root->SetActive(true);
    return job;
}


TEST_F(InternetTimeTest, StartupJobOnAStalledPageEndsAtItsTimeOut) {
    Testing::LoopbackServer server;
    // The server takes the request but does not answer, so only the clock's own time-out of 5 s
    // can let start-up finish here.
    server.Stall("/time");
    ASSERT_TRUE(server.Start());
    StartupJob job = MakeStartupJob(server.Url("/time"), 5.0f);
    Testing::LogCapture cap;
    const double finishedAt = RunStartup(job);
    EXPECT_GT(finishedAt, 5.0);
    // The margin of 0.1 s is six frames of 1/60 s.
    EXPECT_LT(finishedAt, 5.1);
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, "[InternetTime] Initialization timed out after 5 seconds"));
    // Timing out lets the facade go on but does not mark the clock as initialised, unlike a failed
    // request.
    EXPECT_FALSE(job.time->_pIsInitialised());
    // The request is still open. The server is destroyed at the end of this body, before TearDown
    // runs, so the transport is dropped here first.
    Platform::WebTransport::InstallCurrent(nullptr);
}

TEST_F(InternetTimeTest, StartupJobWithoutTimeOutWaitsForThePage) {
    Testing::LoopbackServer server;
    server.Stall("/time");
    ASSERT_TRUE(server.Start());
    StartupJob job = MakeStartupJob(server.Url("/time"), 0.0f);
    // The helper's -1 means that all 420 frames passed and the facade had not finished; a time-out
    // of 0 sets no limit.
    EXPECT_LT(RunStartup(job), 0) << "still waiting";
    EXPECT_EQ(job.time->_pInitialisationState(), InitialisationState::INITIALISING);
    EXPECT_FALSE(job.time->_pIsInitialised());
    Platform::WebTransport::InstallCurrent(nullptr);
}

// End to end: the time page served on this machine sets the clock, and the page "TIME" shows it.
TEST_F(InternetTimeTest, LoopbackTimePageSetsTheClockThroughTheStartupJob) {
    Testing::LoopbackServer server;
    server.Get("/time", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Date", "Sat, 09 Mar 2024 09:30:00 GMT");
        res.set_content("<html></html>", "text/html");
    });
    ASSERT_TRUE(server.Start());
    StartupJob job = MakeStartupJob(server.Url("/time"), 3.0f);
    // 400 frames are about 6.7 s, more than the 3 s time-out, so the loop may also end by timing
    // out. The check for initialisation below tells the two apart.
    for (int i = 0; i < 400 && !job.facade->_pHasFinished(); ++i) {
        // Frames move only simulated time, while the server answers in real time, so each turn
        // first gives the connection a chance to progress.
        Platform::WebTransport::Current().WaitForActivity(20);
        Frame(1.0 / 60);
    }
    ASSERT_TRUE(job.facade->_pHasFinished());
    EXPECT_TRUE(job.time->_pIsInitialised());
    ASSERT_TRUE(job.time->_pHasValidCachedTimeData());
    EXPECT_EQ(job.time->_pCachedServerTime(), Local(10, 30, 0));
    EXPECT_EQ(server.RequestCount("/time"), 1);
    auto page = Page();
    ASSERT_NE(page, nullptr);
    // The line break at the end picks out the cached time. The current time is the last line of
    // the text, without a break, and depends on how many frames the answer took.
    EXPECT_NE(page->_pInfoText().value_or("").find("\tInternet: 03/09/2024 10:30:00\n"), std::string::npos);
}

// The first scene as shipped: offline, the synchronisation fails at once and start-up goes on.
TEST_F(InternetTimeTest, FirstSceneRunsTheClockAsAStartupJob) {
    // Capturing starts before the scene loads, so a read of the time before the clock exists would
    // show up in the last log check.
    Testing::LogCapture cap;
    ASSERT_NE(Platform::SceneManager::LoadScene(0), nullptr);
    InternetTime* t = InternetTime::_pInstance();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->_initType, EInitializeType::INIT_FACADE);
    EXPECT_EQ(t->_initWaitTimeout, 3.0f);
    EXPECT_EQ(t->_serverTimeSyncPeriodSecs, 900.0f);
    EXPECT_FALSE(t->_useDeviceTime);
    EXPECT_EQ(t->_timePageUrl, "https://example.com/");
    // Three frames of 1/60 s are far short of the 3 s time-out, so it is the failed request that
    // completes the initialisation.
    for (int i = 0; i < 3 && !t->_pIsInitialised(); ++i) Frame(1.0 / 60);
    EXPECT_TRUE(t->_pIsInitialised());
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[InternetTime] GetInternetTime: https://example.com/"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, "[InternetTime] GetInternetTime: Error: Network access is off: example.com"));
    EXPECT_FALSE(cap.Has(LogLevel::Warning, kNoInstance));
    EXPECT_NE(Page(), nullptr);
}

}  // namespace
