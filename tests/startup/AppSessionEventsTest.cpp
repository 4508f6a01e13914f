/*
 * Tests how foreground time is grouped into sessions on top of the open and close events. At an
 * open the time since the last close decides: with no close a session begins, a gap up to the
 * limit resumes the old one, and a longer gap ends it and begins another. A close adds to the
 * session length kept in PlayerPrefs under SSFC_CSLN. The object doing this can be added to a
 * scene object by hand or made by a subscription, with or without a template, and whether it
 * exists before the first open changes which events are raised.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AppOpenCloseTestSupport.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/prefs/PlayerPrefs.h"
#include "startup/AppOpenCloseEvents.h"
#include "startup/AppSessionEvents.h"
#include "support/LogCapture.h"

namespace {

using Platform::LogLevel;
using Platform::PlayerPrefs;
using Strings = std::vector<std::string>;
using VeltoEngine::AppOpenCloseEvents;
using VeltoEngine::AppSessionEvents;

// The three keys as the store holds them; an absent key reads as -1.
struct Keys {
    // 1 after a session has begun, 0 after one was resumed.
    int ins;
    float csln;
    // Takes over the value of csln when a session ends, while csln goes back to 0.
    float psln;
    // Exact comparison of the floats works because the counted lengths are multiples of 0.25.
    friend bool operator==(const Keys&, const Keys&) = default;
};
std::ostream& operator<<(std::ostream& os, const Keys& k) {
    return os << "{INS " << k.ins << ", CSLN " << k.csln << ", PSLN " << k.psln << "}";
}
// A counted length cannot be -1, so it tells a missing key from a stored 0, which a new session
// leaves in SSFC_CSLN.
Keys StoredKeys() {
    return {PlayerPrefs::HasKey("SSFC_INS") ? PlayerPrefs::GetInt("SSFC_INS") : -1,
            PlayerPrefs::HasKey("SSFC_CSLN") ? PlayerPrefs::GetFloat("SSFC_CSLN") : -1.0f,
            PlayerPrefs::HasKey("SSFC_PSLN") ? PlayerPrefs::GetFloat("SSFC_PSLN") : -1.0f};
}

class SessionTest : public Testing::LifecycleTest {
protected:
    // Every event of the sessions, subscribed without making an instance.
    void Record() {
        AppSessionEvents::onBeginSession() += [this] { events.push_back("begin"); };
        AppSessionEvents::onEndSession() += [this] { events.push_back("end"); };
        AppSessionEvents::onResumeSession() += [this] { events.push_back("resume"); };
    }
    Strings events;
};

// ---------------------------------------------------------------- per open

struct SpanRow {
    const char* name;
    std::optional<double> closedFor;  // none: the run's first open, with no close stored
    Strings events;
    Keys keys;
};

class SessionSpans : public SessionTest, public testing::WithParamInterface<SpanRow> {};

TEST_P(SessionSpans, TheClosedSpanDecidesBetweenResumeAndANewSession) {
    Start();
    Step();  // the open; no session object yet
    Record();
    // Made by this subscription after the open, it evaluates the open on its first frame.
    Strings heard;
    AppSessionEvents::_pOnBeginSession() += [&] { heard.push_back("begin"); };
    ASSERT_NE(AppSessionEvents::_pInstance(), nullptr);
    EXPECT_EQ(AppSessionEvents::_pInstance()->GetSceneObject()->Name(), "AppSessionEvents");
    // The open's own step was dropped before the object existed, so all five frames count: 5 x
    // 0.25 = 1.25.
    Steps(5);  // 1.25 s counted
    EXPECT_EQ(heard, Strings{"begin"});

    if (GetParam().closedFor) {
        Rt().SetPaused(true);  // credits the lifetime total, 1.25 s
        Advance(*GetParam().closedFor);
        Rt().SetPaused(false);
    }
    EXPECT_EQ(events, GetParam().events);
    EXPECT_EQ(StoredKeys(), GetParam().keys);
}

// The limit is 600 seconds, and a gap of exactly 600 still resumes, while 600.001 is over it. A
// resume keeps 1.25 in SSFC_CSLN and sets SSFC_INS to 0. A longer gap moves the 1.25 to SSFC_PSLN,
// resets SSFC_CSLN to 0 and sets SSFC_INS to 1.
INSTANTIATE_TEST_SUITE_P(
    Spans, SessionSpans,
    testing::Values(SpanRow{"NoCloseTimeBegins", std::nullopt, {"begin"}, {1, -1, -1}},
                    SpanRow{"ClosedForTheLimitResumes", 600.0, {"begin", "resume"}, {0, 1.25f, -1}},
                    SpanRow{"ClosedForLongerEndsThenBegins", 600.001, {"begin", "end", "begin"}, {1, 0, 1.25f}}),
    [](const testing::TestParamInfo<SpanRow>& info) { return std::string(info.param.name); });

TEST_F(SessionTest, EveryCloseCreditsTheInstallationsForegroundTotal) {
    Start();
    Platform::SceneObject::Create("Sessions")->AddComponent<AppSessionEvents>();
    Steps(5);  // 1 s counted
    Rt().SetFocused(false);
    EXPECT_EQ(PlayerPrefs::GetFloat("SSFC_CSLN"), 1.0f);
    Rt().SetFocused(true);
    Steps(3);  // 0.5 s more: the lifetime total is 1.5 s
    // Worked out while still open: the stored 1.0 plus the lifetime total of 1.5 gives 2.5, the
    // value the next close then writes.
    EXPECT_EQ(AppSessionEvents::_pSessionLength(), 2.5f);
    Rt().SetFocused(false);
    EXPECT_EQ(PlayerPrefs::GetFloat("SSFC_CSLN"), 2.5f);
    EXPECT_EQ(AppSessionEvents::_pEndSessionLength(), 2.5f);
}

TEST_F(SessionTest, AnObjectThatExistsBeforeTheFirstOpenEvaluatesItTwice) {
    Start();
    Record();
    // Created before the first frame, the object is there for the open event as well as for its
    // own first frame, and begin is raised for both.
    Platform::SceneObject::Create("Sessions")->AddComponent<AppSessionEvents>();
    Step();
    EXPECT_EQ(events, (Strings{"begin", "begin"}));
    EXPECT_TRUE(AppSessionEvents::_pHasAlreadyBegunNewSession());
    EXPECT_FALSE(AppSessionEvents::_pHasAlreadyResumedOldSession());
}

TEST_F(SessionTest, ADestroyedObjectsSubscriptionsNeverRun) {
    Start();
    auto* sessions = Platform::SceneObject::Create("Sessions")->AddComponent<AppSessionEvents>();
    Steps(3);
    // No close has happened yet, so SSFC_CSLN is still absent. The checks below thus show that
    // neither the destruction nor the later pause wrote it.
    Rt().Destroy(sessions->GetSceneObject(), true);
    ASSERT_EQ(AppSessionEvents::_pInstance(), nullptr);

    Testing::LogCapture cap;
    Rt().SetPaused(true);
    Rt().SetPaused(false);
    EXPECT_EQ(Testing::LogIndex(cap, "[AppSessionEvents]"), -1);
    EXPECT_FALSE(PlayerPrefs::HasKey("SSFC_CSLN"));
}

TEST_F(SessionTest, WithoutAnObjectTheLengthsAreZero) {
    Start();
    // Five frames give the application 1.0 of open time, so the zeros below come from the missing
    // object and not from a lack of time.
    Steps(5);
    VeltoEngine::SaveData::SaveDataFacade::Save();
    ASSERT_GT(AppOpenCloseEvents::_pAppOpenLength(), 0.0f);
    EXPECT_EQ(AppSessionEvents::_pSessionLength(), 0.0f);
    EXPECT_EQ(AppSessionEvents::_pAllSessionsLength(), 0.0f);
    EXPECT_FALSE(AppSessionEvents::_pHasAlreadyBegunNewSession());
}

TEST_F(SessionTest, TheTemplateSetsTheLimitAndASecondObjectRemovesItself) {
    // The template must lie in the Resources folder of the assets path before the first
    // subscription that makes an instance, since it is read at that point.
    const std::string assets = Platform::Files::Combine(Platform::Paths::PersistentDataPath(), "assets");
    Platform::Files::CreateDirectory(Platform::Files::Combine(assets, "Resources"));
    Platform::Files::WriteAllText(Platform::Files::Combine(assets, "Resources/AppSessionEvents.template.json"),
                                  R"({"format": "template", "root": {"name": "Sessions", "components": [
                                      {"type": "VeltoEngine::AppSessionEvents",
                                       "fields": {"_appClosedLengthMaxSecs": 10}}]}})");
    Platform::Paths::SetAssetsPath(assets);
    Start();
    Record();
    // The handler does nothing; subscribing this way is what makes the instance, which Record
    // avoids. The object is named AppSessionEvents and not Sessions, the name at the template's
    // root.
    AppSessionEvents::_pOnResumeSession() += [] {};
    AppSessionEvents* sessions = AppSessionEvents::_pInstance();
    ASSERT_NE(sessions, nullptr);
    EXPECT_EQ(sessions->GetSceneObject()->Name(), "AppSessionEvents");
    EXPECT_EQ(sessions->_appClosedLengthMaxSecs, 10.0f);

    Testing::LogCapture cap;
    Platform::Ref<AppSessionEvents> second(Platform::SceneObject::Create("Other")->AddComponent<AppSessionEvents>());
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[AppSessionEvents] Singleton instance already exists"));

    Step();
    EXPECT_FALSE(second);
    Rt().SetPaused(true);
    // 11 seconds is over the template's limit of 10 but far below 600, so an end here proves that
    // the loaded field is used.
    Advance(11);
    Rt().SetPaused(false);
    // The first two begins come from one object that existed before the open; the second object
    // removed itself and adds nothing.
    EXPECT_EQ(events, (Strings{"begin", "begin", "end", "begin"}));
}

}  // namespace
