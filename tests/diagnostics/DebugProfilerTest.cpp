/*
 * Tests the section profiler from its tree of timings up to the component that draws it. Reset
 * opens the root, the section calls add children and counters under the current section,
 * FinalizeFrame closes the root, and Dump prints the tree with two spaces of indent per level.
 * Time comes from a manual clock that moves only when a test advances it or steps the runtime, so
 * exact milliseconds can be expected. The later tests check the GUI box, the switched-off state
 * and the shared MainProfiler.
 */
#include "diagnostics/DebugProfiler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "diagnostics/DebugProfilerBase.h"
#include "diagnostics/MainProfiler.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/graphics/Texture2D.h"
#include "platform/gui/Gui.h"
#include "platform/gui/HeadlessGui.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Testing::RT;

namespace {

constexpr double kFrame = 1.0 / 60.0;
void Wait(double seconds) { RT().GetManualClock()->Advance(seconds); }

// One row: the pool size and time mode to set up, the calls to make between Reset and
// FinalizeFrame, and the exact dump they must give.
struct DumpCase {
    const char* name;
    int maxSections;
    bool accumulated;
    std::function<void(DebugProfiler&)> frame;
    const char* expected;
};

}  // namespace

TEST(DebugProfiler, DumpsTheFrameTree) {
    RT().Step(kFrame);  // the clock is past 0
    const std::vector<DumpCase> cases = {
        {"nothing opened", 128, true, [](DebugProfiler&) { Wait(kFrame); }, "root:16.67ms\n"},
        {"one label twice, accumulated", 128, true,
         [](DebugProfiler& p) {
             for (int i = 0; i < 2; ++i) {
                 p.BeginSection("x");
                 Wait(0.001);
                 p.EndSection();
             }
         },
         "root:2.00ms\n  x:2.00ms\n"},
        {"one label twice, last opening", 128, false,
         [](DebugProfiler& p) {
             // Without accumulation a repeated label shows its last opening, 1 ms, while the root
             // still covers both, 2 ms. The case above adds the two openings up.
             for (int i = 0; i < 2; ++i) {
                 p.BeginSection("x");
                 Wait(0.001);
                 p.EndSection();
             }
         },
         "root:2.00ms\n  x:1.00ms\n"},
        {"counters in first-set order", 128, true,
         [](DebugProfiler& p) {
             p.BeginSection("x");
             p.SetInt("n", 5);
             // Incrementing an unknown counter creates it at 1, and "n" goes from 5 to 6. "n"
             // keeps its place before "new" because it was set first.
             p.Increment("new");
             p.Increment("n");
             p.EndSection();
             // The section is closed by now, so the counter belongs to the root and prints before
             // the root's children.
             p.SetInt("onRoot", -2);
         },
         "root:0.00ms\n  onRoot:-2\n  x:0.00ms\n    n:6\n    new:1\n"},
        {"a split chain, closed with its parent", 128, true,
         [](DebugProfiler& p) {
             // Two labels open "load" with "a" inside it. SplitSection closes "a" and opens "b"
             // beside it, and a single EndSection closes both "b" and "load", whose 3 ms are the 1
             // and 2 ms of its parts.
             p.BeginSection("load", "a");
             Wait(0.001);
             p.SplitSection("b");
             Wait(0.002);
             p.EndSection();
             p.SplitSection("ignored");  // the root is no split section
             p.BeginSection("after");
             p.EndSection();
         },
         "root:3.00ms\n  load:3.00ms\n    a:1.00ms\n    b:2.00ms\n  after:0.00ms\n"},
        {"a pool of one", 1, true,
         [](DebugProfiler& p) {
             // The root takes the only slot, so "x" cannot be opened and is missing from the dump.
             p.BeginSection("x");
             p.Increment("n");  // lands on the root, still current
             p.EndSection();
         },
         "root:0.00ms\n  n:1\n"},
    };
    for (const DumpCase& c : cases) {
        SCOPED_TRACE(c.name);
        DebugProfiler p(c.maxSections);
        // A new profiler has no root until Reset, so its dump is empty.
        EXPECT_EQ(p.Dump(), "");
        p.IsShowAccumulated(c.accumulated);
        p.Reset();
        c.frame(p);
        p.FinalizeFrame();
        EXPECT_EQ(p._currSection(), nullptr);
        EXPECT_EQ(p.Dump(), c.expected);
    }
}

TEST(DebugProfiler, UnbalancedFramesWarnAndResetStartsAfresh) {
    RT().Step(kFrame);
    DebugProfiler p(4);
    p.Reset();
    p.BeginSection("open");
    Testing::LogCapture cap;
    // Finalizing with "open" still on top logs a warning and leaves that section current. The next
    // Reset discards the unfinished tree.
    p.FinalizeFrame();
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, "[DebugProfiler] Finalize error"));
    EXPECT_EQ(p._currSection()->_label, "open");
    p.Reset();
    EXPECT_EQ(p.Dump(), "root:0.00ms\n");
    EXPECT_EQ(p._currSection(), p._rootSection());

    // Closing with a dump sends the subtree to the log, one message a line.
    p.BeginSection("a");
    p.BeginSection("b");
    p.EndSection();
    // Drops the finalize warning, so that the two entries counted below are the dump's own.
    cap.Clear();
    // The dump starts at the section being closed, so "a" has no indent although it lies under the
    // root.
    p.EndSection(true);
    ASSERT_EQ(cap.entries.size(), 2u);
    EXPECT_EQ(cap.entries[0].text, "a:0.00ms");
    EXPECT_EQ(cap.entries[1].text, "  b:0.00ms");
    // Nothing open: ending does nothing.
    p.FinalizeFrame();
    p.EndSection();
    EXPECT_EQ(p._currSection(), nullptr);
}

TEST(DebugProfilerBase, OneGuiPassDrawsTheRootTimeOnHalfBlack) {
    // Draws after the profiler in the same pass. Its label would come out in the profiler's
    // background colour if that were not put back.
    struct After : Platform::Component {
        void OnGui() override { Platform::Gui::Label(Platform::Rect(0, 0, 10, 10), "after"); }
    };
    auto* host = Platform::SceneObject::Create("profiler")->AddComponent<VeltoEngine::DebugProfilerBase>();
    Platform::SceneObject::Create("after")->AddComponent<After>();
    const int fontSize = Platform::Screen::Height() * 20 / 1000;
    // Two frames are run so that the box drawn in the second shows a root that was open for one
    // whole step, 1/60 s or 16.67 ms.
    RT().Step(kFrame);
    RT().Step(kFrame);
    const Platform::GuiPass& pass = Platform::HeadlessGui::Current()->LastPass();
    const auto boxes = pass.Find(Platform::GuiControlKind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    const Platform::GuiControl& box = *boxes[0];
    EXPECT_EQ(box.text, "root:16.67ms\n");
    EXPECT_EQ(box.background, Platform::Color(0, 0, 0, 0.5f));
    EXPECT_EQ(box.backgroundTexture.Get(), Platform::Texture2D::whiteTexture());
    EXPECT_EQ(box.textColor, Platform::Color::White());
    EXPECT_FALSE(box.richText);
    EXPECT_EQ(box.fontSize, fontSize);
    EXPECT_EQ(box.rect, Platform::Rect(0, 0, static_cast<float>(Platform::Screen::Width()),
                                       static_cast<float>(Platform::Screen::Height())));
    const auto labels = pass.Find(Platform::GuiControlKind::Label, "after");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->background, Platform::Color::White());  // restored after the box

    // The font size is taken once; the rectangle follows the screen on every pass.
    host->_outputRectNorm = Platform::Rect(0.5f, 0.0f, 0.5f, 0.25f);
    Platform::Screen::SetResolution(400, 800);
    RT().Step(kFrame);
    const Platform::GuiControl& moved = *Platform::HeadlessGui::Current()->LastPass().Find(Platform::GuiControlKind::Box)[0];
    // The normalised rectangle is multiplied by the 400 x 800 screen: x = 0.5 * 400, width = 0.5 *
    // 400, height = 0.25 * 800. A font size worked out anew would be 16, but the first one is
    // kept.
    EXPECT_EQ(moved.rect, Platform::Rect(200, 0, 200, 200));
    EXPECT_EQ(moved.fontSize, fontSize);
}

TEST(DebugProfilerBase, SectionCallsOnAnInactiveProfilerChangeNothing) {
    auto* host = Platform::SceneObject::Create("profiler")->AddComponent<VeltoEngine::DebugProfilerBase>();
    RT().Step(kFrame);
    host->BeginSection("x");
    host->SetInt("n", 3);
    host->EndSection();
    EXPECT_EQ(host->Dump(), "root:0.00ms\n  x:0.00ms\n    n:3\n");
    host->_pIsShowAccumulated(false);
    EXPECT_FALSE(host->_pProfiler()->IsShowAccumulated());

    host->_pIsEnabled(false);
    // Dump still answers while the profiler is switched off, which lets the test compare the tree
    // before and after the ignored calls.
    const std::string before = host->Dump();
    host->BeginSection("y");
    host->Increment("m");
    host->SplitSection("z");
    host->EndSection();
    EXPECT_EQ(host->Dump(), before);
}

TEST(MainProfiler, IsMadeInactiveOnFirstUseAndKeptOnEveryCall) {
    VeltoEngine::MainProfiler* p = VeltoEngine::MainProfiler::_pInstance();
    EXPECT_FALSE(p->_pIsEnabled());
    ASSERT_NE(p->_pProfiler(), nullptr);  // made before the object went inactive
    EXPECT_TRUE(p->_pIsShowAccumulated());
    // The profiler is inactive, so this call is dropped and "x" never shows up in the later dumps.
    p->BeginSection("x");
    RT().Step(kFrame);
    EXPECT_EQ(p->Dump(), "");  // no first frame while inactive
    EXPECT_EQ(VeltoEngine::MainProfiler::_pInstance(), p);

    p->_pIsEnabled(true);
    RT().Step(kFrame);
    RT().Step(kFrame);
    // The tree has already started over for the next frame, while the GUI pass still holds the
    // text drawn from the finished one.
    EXPECT_EQ(p->Dump(), "root:0.00ms\n");  // reset after the pass that drew it
    EXPECT_EQ(Platform::HeadlessGui::Current()->LastPass().Find(Platform::GuiControlKind::Box)[0]->text,
              "root:16.67ms\n");

    RT().Destroy(p->GetSceneObject(), true);
    // A destroyed instance is replaced on the next request. The pointers are not compared, because
    // the new object could be given the old one's address.
    VeltoEngine::MainProfiler* again = VeltoEngine::MainProfiler::_pInstance();
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(again->GetSceneObject()->IsKeptAcrossScenes());
}
