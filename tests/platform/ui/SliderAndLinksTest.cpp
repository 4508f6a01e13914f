/*
 * Covers four parts that do not depend on each other: a slider driving its fill rectangle, link
 * look-up in rich text, the opening of web addresses, and the stack kept for a camera. Each test
 * acts through the public calls and reads the state back at once, without stepping a frame. The
 * address test also reads a static record, which it expects to be empty when it starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SceneObject.h"
#include "platform/device/Application.h"
#include "platform/graphics/CameraRenderData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Slider.h"
#include "support/LogCapture.h"

using Platform::SceneObject;
using Platform::Vector2;

TEST(Slider, ClampsToItsRangeMovesTheFillAndTellsOnlyRealChanges) {
    SceneObject* bar = SceneObject::Create("bar");
    auto* barRect = bar->AddComponent<Platform::RectTransform>();
    barRect->SetSizeDelta({200, 20});
    SceneObject* fillObject = SceneObject::Create("fill");
    fillObject->GetTransform()->SetParent(bar->GetTransform(), false);
    auto* fill = fillObject->AddComponent<Platform::RectTransform>();
    auto* slider = bar->AddComponent<Platform::Slider>();
    slider->SetFillRect(fill);
    // With no size delta the fill is exactly as wide as its anchors span, so a value of 0.25 on
    // the 200 wide bar gives 50.
    fill->SetSizeDelta({0, 0});

    std::vector<float> told;
    slider->OnValueChanged().Add([&](float v) { told.push_back(v); });
    slider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(fill->AnchorMax().x, 0.25f);
    EXPECT_FLOAT_EQ(fill->Size().x, 50.0f);
    slider->SetValue(0.25f);  // unchanged: no event
    // Beyond the range, so it is clamped and the listener hears 1, not 3.
    slider->SetValue(3.0f);
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    slider->SetValueWithoutNotify(0.5f);
    // The value stays 0.5 while the range grows to 2, so the normalized value becomes 0.5 / 2 =
    // 0.25. Neither this nor the silent set adds to `told`.
    slider->SetMaxValue(2.0f);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.25f);
    EXPECT_EQ(told, (std::vector<float>{0.25f, 1.0f}));
}

TEST(RichTextLinks, TheLinkUnderALocalPointFollowsTheFixedMetric) {
    SceneObject* o = SceneObject::Create("text");
    auto* rect = o->AddComponent<Platform::RectTransform>();
    rect->SetSizeDelta({200, 100});  // pivot in the middle: x -100..100, y -50..50
    auto* text = o->AddComponent<Platform::RichText>();
    text->SetFontSize(10);  // characters 5 wide, lines 12 high
    text->SetText("Read <link=\"terms\">terms</link>\nor <link=privacy>privacy</link>");
    ASSERT_EQ(text->Links().size(), 2u);

    // `link` is an index into Links(), or -1 where no link is hit.
    struct Case {
        Vector2 point;
        int link;
    };
    // Text starts at the upper left, (-100, 50), and tags take no room. "Read " is 5 characters,
    // so "terms" spans x -75 to -50. The second line runs from y 38 down to 26, with "privacy"
    // starting 3 characters in, at -85.
    const std::vector<Case> cases = {
        {{-100 + 5 * 5 + 1, 49}, 0},   // first letter of "terms"
        {{-100 + 5 * 10 - 1, 40}, 0},  // its last letter
        {{-100 + 5 * 10 + 1, 40}, -1}, // past the end of the first line
        {{-100 + 2, 45}, -1},          // "Read"
        {{-100 + 5 * 3 + 1, 30}, 1},   // "privacy" on the second line
        {{-100 + 5 * 3 + 1, 20}, -1},  // below the text
        {{-101, 45}, -1},              // left of the rectangle
    };
    for (const Case& c : cases) EXPECT_EQ(text->FindLinkAtLocalPoint(c.point), c.link) << c.point;
}

TEST(Application, AHeadlessRunRecordsAndLogsTheAddressesItIsAskedToOpen) {
    Testing::LogCapture log;
    Platform::Application::OpenURL("https://example.org/a");
    EXPECT_EQ(Platform::Application::OpenedURLs(), (std::vector<std::string>{"https://example.org/a"}));
    EXPECT_TRUE(log.Has(Platform::LogLevel::Info, "https://example.org/a"));

    std::vector<std::string> opened;
    Platform::Application::SetUrlOpener([&](const std::string& a) { opened.push_back(a); });
    Platform::Application::OpenURL("https://example.org/b");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/b"}));
    // With an opener set, the address still goes into the record as well.
    EXPECT_EQ(Platform::Application::OpenedURLs().size(), 2u);
}

TEST(CameraRenderData, IsFoundOrAddedOnceAndKeepsAnOrderedStackWithoutDuplicates) {
    auto* a = SceneObject::Create("a")->AddComponent<Platform::Camera>();
    auto* b = SceneObject::Create("b")->AddComponent<Platform::Camera>();
    auto* c = SceneObject::Create("c")->AddComponent<Platform::Camera>();
    Platform::CameraRenderData* data = Platform::CameraRenderData::Of(a);
    ASSERT_NE(data, nullptr);
    // The first call added the data; asking again must return that same object.
    EXPECT_EQ(Platform::CameraRenderData::Of(a), data);
    EXPECT_EQ(Platform::CameraRenderData::Of(nullptr), nullptr);
    EXPECT_EQ(data->GetRenderType(), Platform::CameraRenderData::RenderType::Base);
    data->AddToStack(b);
    data->AddToStack(c);
    // Already in the stack, so this neither adds `b` again nor moves it behind `c`.
    data->AddToStack(b);
    EXPECT_EQ(data->CameraStack(), (std::vector<Platform::Camera*>{b, c}));
    EXPECT_TRUE(data->RemoveFromStack(b));
    EXPECT_FALSE(data->RemoveFromStack(b));
    EXPECT_EQ(data->CameraStack(), (std::vector<Platform::Camera*>{c}));
}
