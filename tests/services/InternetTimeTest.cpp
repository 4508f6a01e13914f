#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/text/DateTime.h"
#include "services/InternetTime.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::DateTime;
using Platform::DateTimeKind;
using Platform::LogLevel;
using Platform::TimeSpan;
using Testing::RT;

namespace {

constexpr const char* kNoInstance = "[InternetTime] No InternetTime instance";

// Anchors a server time the way a synchronisation would.
class AnchoredTime : public InternetTime {
public:
    void Anchor(DateTime server, DateTime device) {
        _cachedServerTime = server;
        _cachedDeviceTime = device;
        _hasValidCachedTimeData = true;
    }
};

class InternetTimeTest : public testing::Test {
protected:
    void SetUp() override {
        DateTime::SetUtcNowSource([this] { return utcNow; });
    }
    void TearDown() override { DateTime::SetUtcNowSource(nullptr); }
    void Advance(TimeSpan span) { utcNow = utcNow + span; }

    DateTime utcNow{2024, 3, 9, 12, 0, 0, 0, DateTimeKind::Utc};
};

TEST_F(InternetTimeTest, WithoutInstanceWarnsOnEveryReadAndGivesDeviceNow) {
    Testing::LogCapture cap;
    EXPECT_EQ(InternetTime::_pFallbackNow(), DateTime::Now());
    Advance(TimeSpan::FromSeconds(5));
    EXPECT_EQ(InternetTime::_pFallbackNow(), DateTime::Now());
    std::size_t warnings = 0;
    for (const auto& e : cap.entries) warnings += (e.level == LogLevel::Warning && e.text == kNoInstance) ? 1 : 0;
    EXPECT_EQ(warnings, 2u);
}

TEST_F(InternetTimeTest, DestroyedInstanceReadsAsNone) {
    auto* clock = Platform::SceneObject::Create("Clock")->AddComponent<AnchoredTime>();
    clock->Anchor(DateTime(2030, 1, 1), DateTime::Now());
    ASSERT_EQ(InternetTime::_pInstance(), clock);
    RT().Destroy(clock->GetSceneObject(), true);

    Testing::LogCapture cap;
    EXPECT_EQ(InternetTime::_pInstance(), nullptr);
    EXPECT_EQ(InternetTime::_pFallbackNow(), DateTime::Now());
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, kNoInstance));
}

TEST_F(InternetTimeTest, InstanceWithoutServerTimeGivesDeviceNowQuietly) {
    auto* clock = Platform::SceneObject::Create("Clock")->AddComponent<AnchoredTime>();
    Testing::LogCapture cap;
    EXPECT_EQ(InternetTime::_pFallbackNow(), DateTime::Now());
    EXPECT_EQ(cap.entries.size(), 0u);

    // Without fallback there is nothing to give.
    EXPECT_EQ(clock->GetNow(false), DateTime::MinValue());
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[InternetTime] GetNow: No valid time data"));
}

TEST_F(InternetTimeTest, ServerTimeRunsOnWithTheDeviceClock) {
    auto* clock = Platform::SceneObject::Create("Clock")->AddComponent<AnchoredTime>();
    const DateTime server(2031, 7, 1, 8, 30, 0);
    const DateTime device = DateTime::Now();
    clock->Anchor(server, device);

    EXPECT_EQ(InternetTime::_pFallbackNow(), server);
    Advance(TimeSpan::FromSeconds(90.5));
    EXPECT_EQ(InternetTime::_pFallbackNow(), server + TimeSpan::FromSeconds(90.5));
    EXPECT_EQ(clock->GetNow(false), server + TimeSpan::FromSeconds(90.5));

    // Device mode wins over a server time.
    clock->_useDeviceTime = true;
    EXPECT_EQ(InternetTime::_pFallbackNow(), DateTime::Now());
}

}  // namespace
