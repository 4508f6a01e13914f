/*
 * Checks the frame rate reading from its measurement to the places where it is shown.
 * FrameRateTracker counts frames over a period of runtime clock time; DebugFPSDisplay feeds it in
 * its late update, formats the reading and shows it as an immediate label or in one of three text
 * targets. The tests step the runtime with chosen frame lengths, so the readings are exact.
 * Displays are configured while their object is inactive, and activating it comes last.
 */
#include "diagnostics/DebugFPSDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "diagnostics/FrameRateTracker.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/gui/Gui.h"
#include "platform/gui/HeadlessGui.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "support/TestRuntime.h"

using Platform::GuiControlKind;
using Platform::TextAnchor;
using Testing::RT;

namespace {

struct TrackerCase {
    const char* name;
    // Zero or less selects the default of 0.5 s.
    float period;
    std::vector<double> frames;  // each frame's length; the tracker counts after each
    // Checked just before the last frame, to prove that the measurement did not come a frame too
    // early.
    float readingBeforeLast;
    float readingAfterLast;
};

// Writes its text in the frame's updates, before the display's late update.
class TextWriter : public Platform::Component {
public:
    // May stay empty: for display types without a text target the writer does nothing.
    Platform::Ref<Platform::Text> target;

protected:
    void OnFrame() override {
        if (Platform::Text* t = target.Get()) t->SetText("written in the update");
    }
};

// Notes the GUI skin current when its GUI hook runs.
class SkinProbe : public Platform::Component {
public:
    // Shared ownership keeps the skin alive after the pass, so the test can compare it later. Null
    // means that the hook never ran.
    std::shared_ptr<Platform::GuiSkin> seen;

protected:
    void OnCreate() override {
        Component::OnCreate();
        Platform::Gui::Attach();
    }
    void OnGui() override { seen = Platform::Gui::Skin(); }
};

// An inactive object lets the scene's fields be set before the creation hook runs.
DebugFPSDisplay* MakeDisplay(Platform::SceneObject*& object) {
    object = Platform::SceneObject::Create("FPS");
    // Has to come before AddComponent; otherwise the creation hook would run with the default
    // fields. Callers set the fields and then activate the object themselves.
    object->SetActive(false);
    return object->AddComponent<DebugFPSDisplay>();
}

}  // namespace

TEST(FrameRateTracker, MeasuresOncePerPeriodStrictlyAfterIt) {
    // 29 frames of 1/60 s and one slightly longer total 0.501 s, just past the period, so the
    // thirtieth frame is the one that measures.
    std::vector<double> thirtyFrames(29, 1.0 / 60.0);
    thirtyFrames.push_back(1.0 / 60.0 + 0.001);
    // The reading is the frame count over the nominal period, not over the time that passed: five
    // frames of 0.125 s last 0.625 s but read 5 / 0.5 = 10, not 8.
    const std::vector<TrackerCase> cases = {
        // Dyadic frame lengths land exactly on the period's end: that frame does not measure.
        {"period 0 uses 0.5 s", 0.0f, {0.125, 0.125, 0.125, 0.125, 0.125}, 0.0f, 10.0f},
        {"a negative period uses 0.5 s", -1.0f, {0.125, 0.125, 0.125, 0.125, 0.125}, 0.0f, 10.0f},
        {"30 frames in 0.5 s read 60", 0.5f, thirtyFrames, 0.0f, 60.0f},
        {"a period of its own", 0.25f, {0.125, 0.125, 0.125}, 0.0f, 12.0f},
    };
    for (const TrackerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Moves the clock before the tracker starts. A tracker that measured from time zero
        // instead of from Reset would finish its first period too early.
        RT().Step(0.25);
        VeltoEngine::FrameRateTracker tracker(c.period);
        tracker.Reset();
        EXPECT_EQ(tracker._pCurrentFps(), 0.0f);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            if (i + 1 == c.frames.size()) {
                EXPECT_EQ(tracker._pCurrentFps(), c.readingBeforeLast);
            }
            RT().Step(c.frames[i]);
            // Counts one frame per call, so it must run exactly once after each step.
            tracker.Update();
        }
        EXPECT_FLOAT_EQ(tracker._pCurrentFps(), c.readingAfterLast);
    }
    EXPECT_FLOAT_EQ(VeltoEngine::FrameRateTracker()._pMeasurePeriod(), 0.5f);
}

TEST(DebugFPSDisplay, ReadoutWithItsDecimalPlaces) {
    for (const auto& [decimals, expected] : std::vector<std::pair<int, std::string>>{{0, "60"}, {1, "60.0"}, {2, "60.00"}}) {
        SCOPED_TRACE(decimals);
        Platform::SceneObject* object = nullptr;
        DebugFPSDisplay* display = MakeDisplay(object);
        display->_decimalPlaces = decimals;
        // No text is shown in this mode, but the reading is still kept up to date, so the string
        // can be tested by itself.
        display->_displayType = DebugFPSDisplay::EDisplayType::NULL_;
        RT().Step(1.0 / 60.0);
        object->SetActive(true);
        // Before the first measurement the reading is 0, already formatted with the chosen places:
        // 2 places give 0.00.
        EXPECT_EQ(display->_pCurrentFpsString(), decimals == 0 ? "0" : "0." + std::string(decimals, '0'));
        // The display counts in its late update: 29 short frames, then one just past the period.
        RT().StepFrames(29, 1.0 / 60.0);
        RT().Step(1.0 / 60.0 + 0.001);
        EXPECT_EQ(display->_pCurrentFpsString(), expected);
        RT().Destroy(object, true);
    }
}

TEST(DebugFPSDisplay, ImmediateLabelStandsAtItsAnchor) {
    // Width and height differ, so an anchor that mixed up the axes would give a wrong position.
    Platform::Screen::SetResolution(1000, 2000);
    struct AnchorCase {
        TextAnchor anchor;
        float x, y;
    };
    // y grows downwards: upper anchors are at 0 and lower ones at the full height of 2000.
    const std::vector<AnchorCase> cases = {
        {TextAnchor::UpperLeft, 0, 0},        {TextAnchor::UpperCenter, 500, 0},    {TextAnchor::UpperRight, 1000, 0},
        {TextAnchor::MiddleLeft, 0, 1000},    {TextAnchor::MiddleCenter, 500, 1000}, {TextAnchor::MiddleRight, 1000, 1000},
        {TextAnchor::LowerLeft, 0, 2000},     {TextAnchor::LowerCenter, 500, 2000}, {TextAnchor::LowerRight, 1000, 2000},
    };
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        Platform::SceneObject* object = nullptr;
        DebugFPSDisplay* display = MakeDisplay(object);
        display->_guiTextPos = c.anchor;
        object->SetActive(true);
        RT().Step(1.0 / 60.0);
        const auto labels = Platform::HeadlessGui::Current()->LastPass().Find(GuiControlKind::Label);
        // Exactly one label: the display of the previous case must be destroyed by then, or its
        // label would be counted too.
        ASSERT_EQ(labels.size(), 1u);
        const Platform::GuiControl& label = *labels[0];
        EXPECT_EQ(label.text, "0");
        // The rectangle has no size. It marks a point, and the alignment, equal to the anchor,
        // decides to which side the text extends.
        EXPECT_EQ(label.rect, Platform::Rect(c.x, c.y, 0, 0));
        EXPECT_EQ(label.alignment, c.anchor);
        EXPECT_EQ(label.fontSize, DebugFPSDisplay::FPS_GUI_FONT_SIZE_DEFAULT);
        EXPECT_EQ(label.textColor, Platform::Color::White());
        RT().Destroy(object, true);
    }

    // The offset is in screen fractions; the label's style comes from the scene's fields.
    Platform::SceneObject* object = nullptr;
    DebugFPSDisplay* display = MakeDisplay(object);
    display->_guiTextPosAdjustNorm = Platform::Vector2(-0.1f, 0.25f);
    display->_guiFontSize = 20;
    display->_guiTextColour = Platform::Color::Red();
    object->SetActive(true);
    RT().Step(1.0 / 60.0);
    const Platform::GuiControl& label = *Platform::HeadlessGui::Current()->LastPass().Find(GuiControlKind::Label)[0];
    // With no anchor set the label starts at the top centre, (500, 0). The offset adds -0.1 * 1000
    // = -100 and 0.25 * 2000 = 500.
    EXPECT_EQ(label.rect, Platform::Rect(400, 500, 0, 0));
    EXPECT_EQ(label.fontSize, 20);
    EXPECT_EQ(label.textColor, Platform::Color::Red());
}

TEST(DebugFPSDisplay, SkinIsRestoredAfterTheLabel) {
    Platform::SceneObject* object = nullptr;
    DebugFPSDisplay* display = MakeDisplay(object);
    object->SetActive(true);
    // Created after the display so that its GUI hook runs later. Run earlier, it would see the
    // default skin whether or not the display restored it.
    auto* after = Platform::SceneObject::Create("after")->AddComponent<SkinProbe>();
    RT().Step(1.0 / 60.0);
    // Shows that the probe ran at all; a null skin would also differ from the display's and let
    // the next check pass for nothing.
    ASSERT_NE(after->seen, nullptr);
    EXPECT_NE(after->seen, display->_pGuiSkin());
    EXPECT_EQ(after->seen, Platform::Gui::DefaultSkin());

    // Other display types draw no label at all.
    display->_displayType = DebugFPSDisplay::EDisplayType::UITEXT;
    RT().Step(1.0 / 60.0);
    EXPECT_TRUE(Platform::HeadlessGui::Current()->LastPass().Find(GuiControlKind::Label).empty());
}

TEST(DebugFPSDisplay, TextTargetsTakeTheReadingAfterTheUpdates) {
    // The three targets outlive the cases, so their text is put back at the start of each.
    auto* plain = Platform::SceneObject::Create("plain")->AddComponent<Platform::Text>();
    auto* world = Platform::SceneObject::Create("world")->AddComponent<Platform::WorldText>();
    auto* rich = Platform::SceneObject::Create("rich")->AddComponent<Platform::RichText>();
    struct TargetCase {
        DebugFPSDisplay::EDisplayType type;
        Platform::Text* expectedTarget;
    };
    // The last two types write to no target, so all three texts must stay as they were.
    const std::vector<TargetCase> cases = {
        {DebugFPSDisplay::EDisplayType::UITEXT, plain},
        {DebugFPSDisplay::EDisplayType::TEXT_3D, world},
        {DebugFPSDisplay::EDisplayType::TEXT_UI, rich},
        {DebugFPSDisplay::EDisplayType::NULL_, nullptr},
        {DebugFPSDisplay::EDisplayType::IMMEDIATE_GUI, nullptr},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        for (Platform::Text* t : {plain, static_cast<Platform::Text*>(world), static_cast<Platform::Text*>(rich)})
            t->SetText("before");
        Platform::SceneObject* object = nullptr;
        DebugFPSDisplay* display = MakeDisplay(object);
        display->_displayType = c.type;
        // All three targets are set in every case, so the type alone decides which one is written.
        display->_quorinUIText.Reset(plain);
        display->_richText3D.Reset(world);
        display->_richTextUi.Reset(rich);
        object->SetActive(true);
        // Runs its update before the display's late update.
        auto* writer = Platform::SceneObject::Create("writer")->AddComponent<TextWriter>();
        writer->target.Reset(c.expectedTarget);
        // Within this step the writer sets its text first and the display replaces it with the
        // reading. A display that wrote in the normal update could be overwritten and fail.
        RT().Step(1.0 / 60.0);
        for (Platform::Text* t : {plain, static_cast<Platform::Text*>(world), static_cast<Platform::Text*>(rich)})
            EXPECT_EQ(t->GetText(), t == c.expectedTarget ? "0" : "before");
        // Both go before the next case; a display left over would keep writing to its own target
        // and spoil the texts expected there.
        RT().Destroy(object, true);
        RT().Destroy(writer->GetSceneObject(), true);
    }

    // A missing target of the chosen type changes nothing, not even the other targets.
    plain->SetText("before");
    rich->SetText("before");
    Platform::SceneObject* object = nullptr;
    DebugFPSDisplay* display = MakeDisplay(object);
    // The chosen type's own target is left empty while another one is set, so a fallback to that
    // other target would show in rich.
    display->_displayType = DebugFPSDisplay::EDisplayType::UITEXT;
    display->_richTextUi.Reset(rich);
    object->SetActive(true);
    RT().Step(1.0 / 60.0);
    EXPECT_EQ(plain->GetText(), "before");
    EXPECT_EQ(rich->GetText(), "before");
}
