/*
 * Tests countdown events that are known by an id, stored as an expiry time and ended through a
 * callback. The controller is used through static calls and checks its events on each runtime
 * step, so the fixture moves the pinned device clock before stepping. Saving goes through the
 * save-data facade into one preferences text; a test imitates a new run by restarting the runtime,
 * putting that text back and adding the controller, in that order. The other tests cover
 * unreadable saved data, changes to the remaining time and callbacks that start events.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "persistence/SaveDataFacade.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/text/DateTime.h"
#include "services/TimedEventController.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::DateTime;
using Platform::DateTimeKind;
using Platform::LogLevel;
using Platform::TimeSpan;
using Testing::RT;

namespace {

// Passes its calls on to the controller's static methods. Events are matched by id and not by
// object, so an Owner made before a restart still finds its event in the loaded data.
class Owner : public ITimedEvent {
public:
    explicit Owner(std::string id) : id_(std::move(id)) {}
    std::string _pTimedEventId() const override { return id_; }
    void StartTimedEvent(ITimedEvent* e, double duration) override { TimedEventController::StartEvent(e, duration); }
    void RegisterTimedEvent(ITimedEvent* e, std::function<void()> cb) override {
        TimedEventController::RegisterTimedEvent(e, std::move(cb));
    }
    void UnRegisterTimedEvent(ITimedEvent* e) override { TimedEventController::UnRegisterTimedEvent(e); }

private:
    std::string id_;
};

TEST(TimedEventText, StrippedMinimisedForms) {
    // At most three units are shown, counted from the largest one in use, and zero units are left
    // out. So 1d 1h 1m 1s loses its seconds, and 2d 0h 0m 5s becomes "2d". A negative span carries
    // the sign on each part, and an empty one gives "0s".
    const struct {
        TimeSpan span;
        const char* text;
    } cases[] = {
        {TimeSpan(1, 1, 1, 1), "1d 1h 1m"}, {TimeSpan(1, 1, 1), "1h 1m 1s"}, {TimeSpan(0, 0, 59), "59s"},
        {TimeSpan(1, 0, 0), "1h"},          {TimeSpan(), "0s"},              {TimeSpan::FromSeconds(-90), "-1m -30s"},
        {TimeSpan(2, 0, 0, 5), "2d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimedEventController::TimeSpanToFormattedStringStrippedMinimised(c.span), c.text) << c.text;
}

// The device's clock pinned (no trusted clock instance, so the device's time is the fallback).
class TimedEvents : public testing::Test {
protected:
    void SetUp() override { DateTime::SetUtcNowSource([this] { return utcNow; }); }
    void TearDown() override { DateTime::SetUtcNowSource(nullptr); }
    // A new run of the program: every static goes back to its start.
    void Restart() {
        // The restart also drops the clock source, which is why it is set again below. Tests that
        // need saved text write it back themselves.
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        DateTime::SetUtcNowSource([this] { return utcNow; });
    }
    void Frame(double seconds = 1.0) {
        // Expiry is judged by the device's clock, so it must have moved before the step checks the
        // events.
        utcNow = utcNow + TimeSpan::FromSeconds(seconds);
        RT().Step(seconds);
    }
    DateTime utcNow{2024, 3, 9, 9, 0, 0, 0, DateTimeKind::Utc};
};

TEST_F(TimedEvents, SavedAndLoadedThroughTheGroupWithTheExactText) {
    Owner chest("chest");
    Testing::LogCapture cap;
    // No controller has been added here; the first call makes one on an object of its own.
    TimedEventController::StartEvent(&chest, 90);
    ASSERT_NE(TimedEventController::_pInstance(), nullptr);
    EXPECT_EQ(TimedEventController::_pInstance()->GetSceneObject()->Name(), "TimedEventManager");
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[TimedEventSystem]  StartEvent - id: chest, duration: 90 secs"));
    Owner done("done");
    TimedEventController::StartEvent(&done, 10);
    // Finishing by force keeps the item in the list, now expired and inactive, with the current
    // time as its expiry.
    TimedEventController::ForceEventFinished(&done);

    VeltoEngine::SaveData::SaveDataFacade::Save();
    // The expiry is saved as local time in the invariant format, so the text does not change with
    // the regional settings.
    const std::string expiry = (utcNow.ToLocalTime() + TimeSpan::FromSeconds(90)).ToString(Platform::RegionalFormat::Invariant());
    const std::string now = utcNow.ToLocalTime().ToString(Platform::RegionalFormat::Invariant());
    const std::string json = R"({"_eventItems":[{"_id":"chest","_expiryDateTimeStr":")" + expiry +
                             R"(","_hasExpired":false,"_isActive":true},{"_id":"done","_expiryDateTimeStr":")" + now +
                             R"(","_hasExpired":true,"_isActive":false}]})";
    EXPECT_EQ(Platform::PlayerPrefs::GetString("TEC_D"), json);

    // The next run reads it back.
    Restart();
    Platform::PlayerPrefs::SetString("TEC_D", json);
    // The controller loads on creation, so the text has to be in the preferences before this line.
    Platform::SceneObject::Create("Events")->AddComponent<TimedEventController>();
    const TimedEventController::Stats stats = TimedEventController::EditorGetStats();
    EXPECT_EQ(stats._registered, 2);
    EXPECT_EQ(stats._expired, 1);
    EXPECT_EQ(stats._active, 1);
    EXPECT_EQ(TimedEventController::EditorGetEventIdByIndex(0).value_or(""), "chest");
    // Two events give the indexes 0 and 1. An index outside them yields no id, or the lowest date
    // when an expiry is asked for.
    EXPECT_EQ(TimedEventController::EditorGetEventIdByIndex(2), std::nullopt);
    EXPECT_EQ(TimedEventController::EditorGetEventExpiryByIndex(0), utcNow.ToLocalTime() + TimeSpan::FromSeconds(90));
    EXPECT_EQ(TimedEventController::EditorGetEventExpiryByIndex(-1), DateTime::MinValue());
    // The pinned clock did not move during the restart, so the full 90 s remain.
    EXPECT_EQ(TimedEventController::GetRemainingTimeFormatted(&chest), "1m 30s");
    EXPECT_EQ(TimedEventController::GetRemainingTimeFormatted(&done), "0s");
}

TEST_F(TimedEvents, UnreadableSavedTextsLeaveAnEmptySystemOrAZeroExpiry) {
    Platform::PlayerPrefs::SetString("TEC_D", "{not json");
    Testing::LogCapture cap;
    Platform::SceneObject::Create("Events")->AddComponent<TimedEventController>();
    EXPECT_TRUE(cap.Has(LogLevel::Error, "group \"TEC\", key \"D\""));
    // Text that cannot be parsed costs all the saved events but does not stop the controller from
    // working.
    EXPECT_EQ(TimedEventController::EditorGetStats()._registered, 0);

    Restart();
    Platform::PlayerPrefs::SetString(
        "TEC_D", R"({"_eventItems":[{"_id":"a","_expiryDateTimeStr":"soon","_hasExpired":false,"_isActive":true}]})");
    Testing::LogCapture cap2;
    Platform::SceneObject::Create("Events")->AddComponent<TimedEventController>();
    EXPECT_TRUE(cap2.Has(LogLevel::Error, "soon"));
    // Only the expiry is lost: the event is kept, and the lowest date counts as long past, so it
    // ends on the first frame after a callback is registered.
    EXPECT_EQ(TimedEventController::EditorGetEventExpiryByIndex(0), DateTime::MinValue());
    Owner a("a");
    int ended = 0;
    TimedEventController::RegisterTimedEvent(&a, [&] { ++ended; });
    Frame();
    EXPECT_EQ(ended, 1);
}

TEST_F(TimedEvents, AnExpiryPassedWhileClosedEndsOnceTheCallbackIsBack) {
    Owner chest("chest");
    TimedEventController::StartEvent(&chest, 60);
    VeltoEngine::SaveData::SaveDataFacade::Save();
    // Read before the restart and written back after it, since the new run is given its saved data
    // by hand.
    const std::string saved = Platform::PlayerPrefs::GetString("TEC_D");

    utcNow = utcNow + TimeSpan::FromHours(3);
    Restart();
    Platform::PlayerPrefs::SetString("TEC_D", saved);
    Platform::SceneObject::Create("Events")->AddComponent<TimedEventController>();
    std::vector<std::string> ends;
    TimedEventController::_pEventSystem()._OnAnyEventEnd.Add([&](std::string id) { ends.push_back(id); });
    // The expiry of 60 s passed three hours ago, yet the event stays active: ending it now would
    // lose the completion, as no callback is there to receive it.
    Frame(), Frame();
    EXPECT_TRUE(TimedEventController::IsEventActive(&chest)) << "no callback, no end";
    int completions = 0;
    Testing::LogCapture cap;
    TimedEventController::RegisterTimedEvent(&chest, [&] { ++completions; });
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[TimedEventSystem]  RegisterEvent - id: chest"));
    // Registering does not end the event by itself; that happens on the next step, so the caller
    // is not called back from within its own call.
    EXPECT_EQ(completions, 0);
    Frame();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(ends, std::vector<std::string>{"chest"});
    EXPECT_FALSE(TimedEventController::IsEventActive(&chest));
    // The event is inactive after its end, so a further frame must not run the callback again.
    Frame();
    EXPECT_EQ(completions, 1);
    TimedEventController::UnRegisterTimedEvent(&chest);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[TimedEventSystem]  UnRegisterEvent - id: chest"));
}

TEST_F(TimedEvents, AddingAndDeductingTimeRestartsTheEvent) {
    Owner e("e");
    TimedEventController::AddToEventTime(&e, 30);
    EXPECT_EQ(TimedEventController::GetRemaingEventTime(&e), TimeSpan::FromSeconds(30)) << "inactive: starts it";
    TimedEventController::ForceEventFinished(&e);
    TimedEventController::StartEvent(&e, 100);
    TimedEventController::AddToEventTime(&e, 30);
    // The clock stands still in this test, so the sums are exact: 100 + 30 = 130, then 130 - 45 =
    // 85, which is 1m 25s.
    EXPECT_EQ(TimedEventController::GetRemaingEventTime(&e), TimeSpan::FromSeconds(130));
    TimedEventController::DeductFromEventTime(&e, 45);
    EXPECT_EQ(TimedEventController::GetRemaingEventTime(&e), TimeSpan::FromSeconds(85));
    EXPECT_EQ(TimedEventController::GetRemainingTimeFormatted(&e), "1m 25s");
    // Starting an active event changes nothing; deducting from an inactive one neither.
    TimedEventController::StartEvent(&e, 5);
    EXPECT_EQ(TimedEventController::GetRemaingEventTime(&e), TimeSpan::FromSeconds(85));
    TimedEventController::ForceEventFinished(&e);
    TimedEventController::DeductFromEventTime(&e, 10);
    EXPECT_FALSE(TimedEventController::IsEventActive(&e));
    EXPECT_EQ(TimedEventController::GetAllActiveEvents().size(), 0u);
}

TEST_F(TimedEvents, CallbacksMayRestartTheirEventOrStartNewOnes) {
    Owner again("again"), first("first"), later("later");
    int againEnds = 0, laterEnds = 0;
    // Both events last 1 s, so one frame ends both of them in the same walk over the events.
    TimedEventController::StartEvent(&again, 1);
    TimedEventController::StartEvent(&first, 1);
    TimedEventController::RegisterTimedEvent(&again, [&] {
        ++againEnds;
        // The event must already be closed when its callback runs. Were it marked as finished
        // afterwards, this restart would be wiped out.
        TimedEventController::StartEvent(&again, 10);
    });
    // A new event started from a callback with no time left: visited next frame, not in the same walk.
    TimedEventController::RegisterTimedEvent(&first, [&] {
        // This adds an event while the controller is walking over its events, so the walk has to
        // cope with a list that grows.
        TimedEventController::StartEvent(&later, 0);
        TimedEventController::RegisterTimedEvent(&later, [&] { ++laterEnds; });
    });
    Frame();
    EXPECT_EQ(againEnds, 1);
    EXPECT_TRUE(TimedEventController::IsEventActive(&again)) << "the restart holds";
    EXPECT_EQ(TimedEventController::GetRemaingEventTime(&again), TimeSpan::FromSeconds(10));
    EXPECT_EQ(laterEnds, 0);
    Frame();
    EXPECT_EQ(laterEnds, 1);
    // The restart at 1 s expires at 11 s, and these frames run from 2 s to 12 s, so it ends a
    // second time. That end starts the event again until 21 s, which is why the count stays at 2.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(againEnds, 2);
}

}  // namespace
