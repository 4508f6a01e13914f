/*
 * Feeds made-up streaming statistics to the debug overlay and checks the labels it draws. Each
 * overlay test writes the shared statistics first, then creates an overlay object and steps one
 * frame, and finally reads the labels from the headless GUI's last pass. The statistics are
 * global, so a test must set all of them before its step and cannot count on what an earlier one
 * left.
 */
#include "diagnostics/TextureStreamingDebug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/graphics/TextureStreaming.h"
#include "platform/gui/GuiStyle.h"
#include "platform/gui/HeadlessGui.h"
#include "support/TestRuntime.h"

using Platform::GuiControlKind;
using Platform::TextureStreamingValues;
using Testing::RT;

namespace {

void ExpectRectNear(const Platform::Rect& a, const Platform::Rect& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.width, b.width, 1e-3f);
    EXPECT_NEAR(a.height, b.height, 1e-3f);
}

// Bytes in one of the overlay's "M" units: 13107200 / 1048576 gives the 12.5M expected below.
constexpr std::uint64_t MB = 1048576;
const std::string kCached =
    "Unused mips are kept cached: turn on discarding them to see the figures without cached textures\n\n";

// Copies the label texts in the order found, so comparing the result checks the order of the lines
// as well as their wording. The copies stay valid after a later frame replaces the pass.
std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const Platform::GuiControl* c : Platform::HeadlessGui::Current()->LastPass().Find(GuiControlKind::Label))
        out.push_back(c->text);
    return out;
}

// The budget is in megabytes but the three memory figures are in bytes, hence the MB factor in the
// calls. Discarding unused mips is on, which keeps the cached-mips line out of cases that are not
// about it.
TextureStreamingValues Active(float budgetMB, std::uint64_t desired, std::uint64_t total, std::uint64_t nonStreaming) {
    TextureStreamingValues v;
    v.supported = true;
    v.active = true;
    v.memoryBudgetMB = budgetMB;
    v.desiredTextureMemory = desired;
    v.totalTextureMemory = total;
    v.nonStreamingTextureMemory = nonStreaming;
    v.discardUnusedMips = true;
    return v;
}

}  // namespace

TEST(TextureStreamingDebug, HumanReadableSize) {
    EXPECT_EQ(TextureStreamingDebug::HumanReadableSize(13107200), "12.5M");
    EXPECT_EQ(TextureStreamingDebug::HumanReadableSize(0), "0.0M");
    EXPECT_EQ(TextureStreamingDebug::HumanReadableSize(512 * MB), "512.0M");
}

TEST(TextureStreamingDebug, OverlayLinesFromTheStatistics) {
    struct OverlayCase {
        const char* name;
        TextureStreamingValues values;
        std::vector<std::string> lines;
    };
    // Three variants of one healthy set of figures, each with a single flag switched off, so any
    // change in the lines comes from that flag.
    TextureStreamingValues unsupported = Active(100, 90 * MB, 200 * MB, 0);
    unsupported.supported = false;
    TextureStreamingValues inactive = Active(100, 90 * MB, 200 * MB, 0);
    inactive.active = false;
    TextureStreamingValues cached = Active(100, 90 * MB, 200 * MB, 0);
    cached.discardUnusedMips = false;
    // Desired 90 of a total 200 saves 200 - 90 = 110, and 90 / 200 is 45%. Cases with the same two
    // figures share this line.
    const std::string saving90 = "Memory saving at least 110.0M with streaming enabled ( at 45.0% of original 200.0M) - ignoring caching\n\n";
    // An inactive system, a zero budget or zero memory ends the output early, whereas an
    // unsupported one does not. At 150 of 100 the excess is 50 and no saving is shown, although
    // 150 is below the total of 200. At 40 of 100 the saving is 160, and 40 / 200 gives 20%. With
    // 120 of 200 not streaming, 80 / 200 leaves 40% marked as streaming.
    const std::vector<OverlayCase> cases = {
        {"unsupported but active: the later figures follow", unsupported,
         {"Texture streaming unsupported", "Memory budget utilisation 90.0% of 100.0M texture budget\n\n", saving90}},
        {"inactive", inactive, {"Texture streaming disabled"}},
        {"unsupported and inactive", TextureStreamingValues{}, {"Texture streaming unsupported", "Texture streaming disabled"}},
        {"no budget", Active(0, 90 * MB, 200 * MB, 0), {"No texture streaming budget"}},
        {"no memory", Active(100, 0, 0, 0), {"No texture memory needed"}},
        {"a saving, well used", Active(100, 90 * MB, 200 * MB, 0),
         {"Memory budget utilisation 90.0% of 100.0M texture budget\n\n", saving90}},
        {"over budget: exceeds and raise", Active(100, 150 * MB, 200 * MB, 0),
         {"Memory budget utilisation 150.0% of 100.0M texture budget\n\n", "Memory exceeds budget by 50.0M\n\n",
          "Raise Memory Budget above 150.0M\n\n"}},
        {"little used: reduce", Active(100, 40 * MB, 200 * MB, 0),
         {"Memory budget utilisation 40.0% of 100.0M texture budget\n\n",
          "Memory saving at least 160.0M with streaming enabled ( at 20.0% of original 200.0M) - ignoring caching\n\n",
          "Reduce the Memory Budget closer to 40.0M\n\n"}},
        {"too little marked streaming", Active(100, 90 * MB, 200 * MB, 120 * MB),
         {"Memory budget utilisation 90.0% of 100.0M texture budget\n\n", saving90,
          "Mark more textures streaming to improve savings (40.0% texture memory marked as streaming)\n\n"}},
        {"cached mips", cached, {"Memory budget utilisation 90.0% of 100.0M texture budget\n\n", saving90, kCached}},
    };
    for (const OverlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::TextureStreaming::Values() = c.values;
        auto* object = Platform::SceneObject::Create("overlay");
        object->AddComponent<TextureStreamingDebug>();
        RT().Step(1.0 / 60.0);
        EXPECT_EQ(Lines(), c.lines);
        // Removed before the next case, or both overlays would draw and Lines() would return the
        // labels of the two together.
        RT().Destroy(object, true);
    }
}

TEST(TextureStreamingDebug, LinesStackDownFromTheCorner) {
    // At this resolution the expected margins of 10 and 20 are a hundredth of the width and
    // height, and 990 and 1980 are what remains.
    Platform::Screen::SetResolution(1000, 2000);
    // Over budget, so three lines are drawn: the utilisation, the excess and the advice to raise
    // the budget.
    Platform::TextureStreaming::Values() = Active(100, 150 * MB, 200 * MB, 0);
    auto* overlay = Platform::SceneObject::Create("overlay")->AddComponent<TextureStreamingDebug>();
    RT().Step(1.0 / 60.0);
    const auto labels = Platform::HeadlessGui::Current()->LastPass().Find(GuiControlKind::Label);
    ASSERT_EQ(labels.size(), 3u);
    const float line = Platform::GuiStyle::kLineHeight * Platform::GuiStyle::kDefaultFontSize;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectRectNear(labels[i]->rect, Platform::Rect(10, 20 + line * static_cast<float>(i), 990, 1980));
    }
    // The rectangle moves down after each label, so after three it stands where a fourth would go.
    // Its size does not shrink on the way.
    ExpectRectNear(overlay->TextRect, Platform::Rect(10, 20 + 3 * line, 990, 1980));
}

TEST(TextureStreamingDebug, HighestDesiredIsKeptAndTheSavingNeverWraps) {
    Platform::TextureStreaming::Values() = Active(100, 90 * MB, 200 * MB, 0);
    auto* overlay = Platform::SceneObject::Create("overlay")->AddComponent<TextureStreamingDebug>();
    RT().Step(1.0 / 60.0);
    EXPECT_EQ(overlay->HighestDesiredTextureMemory, 90 * MB);

    // Textures unload: the present total falls below the highest desired seen.
    Platform::TextureStreaming::Values() = Active(100, 20 * MB, 60 * MB, 0);
    RT().Step(1.0 / 60.0);
    EXPECT_EQ(overlay->HighestDesiredTextureMemory, 90 * MB);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    // The highest desired, 90, now exceeds the total, 60. In unsigned arithmetic 60 - 90 would
    // wrap to an enormous figure, so the saving has to stop at 0.0M, while the share is still 90 /
    // 60 = 150%.
    EXPECT_EQ(lines[1], "Memory saving at least 0.0M with streaming enabled ( at 150.0% of original 60.0M) - ignoring caching\n\n");
    // The advice follows the present desired memory of 20, not the remembered 90.
    EXPECT_EQ(lines[2], "Reduce the Memory Budget closer to 20.0M\n\n");
}
