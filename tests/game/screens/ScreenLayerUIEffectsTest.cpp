/*
 * Checks the two effects of ScreenLayerUIEffects: celebration particles switched on and off
 * together, and item icons that fly from one point to another. The fixture puts the layer on a
 * canvas, where positions are in pixels. Seconds advances the clock, and Icons finds the flying
 * icons among the layer's children, so a test can follow them from creation to removal.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/screens/ScreenLayerUIEffects.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/TestRuntime.h"

using Platform::SceneObject;
using Platform::Vector3;

namespace {

struct UIEffectsTest : ::testing::Test {
    void SetUp() override {
        SceneObject* canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Platform::RectTransform>();
        canvas->AddComponent<Platform::Canvas>();
        SceneObject* o = SceneObject::Create("ScreenLayerUIEffects");
        o->GetTransform()->SetParent(canvas->GetTransform(), false);
        o->AddComponent<Platform::RectTransform>()->SetSizeDelta({1000, 1000});
        layer = o->AddComponent<ScreenLayerUIEffects>();
    }
    std::vector<SceneObject*> Icons() const {
        std::vector<SceneObject*> out;
        // The layer may have other children, so icons are picked out by their name.
        for (Platform::Transform* t : layer->GetTransform()->Children())
            if (t->GetSceneObject()->Name() == ScreenLayerUIEffects::ICON_NAME) out.push_back(t->GetSceneObject());
        return out;
    }
    static void Seconds(double s) {
        // Adding 0.5 before the cast rounds to the nearest step, so a product that falls just
        // below a whole number does not lose one; 0.15 s gives 15 steps.
        for (int i = 0; i < static_cast<int>(s * 100 + 0.5); ++i) Testing::RT().Step(0.01);
    }
    ScreenLayerUIEffects* layer = nullptr;
};

TEST_F(UIEffectsTest, CelebrationEffectsPlayAndStopTogether) {
    for (int i = 0; i < 2; ++i) {
        auto* fx = SceneObject::Create("Fx")->AddComponent<Platform::ParticleSystem>();
        // A looping effect does not end by itself, so the stop seen below comes from the second
        // call.
        fx->SetLoop(true);
        layer->celebrationParticles.emplace_back(fx);
    }
    layer->celebrationParticles.emplace_back();  // an empty entry is skipped
    layer->SetCelebrationParticles(true);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_TRUE(layer->celebrationParticles[i]->IsPlaying());
    layer->SetCelebrationParticles(false);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_FALSE(layer->celebrationParticles[i]->IsPlaying());
}

TEST_F(UIEffectsTest, IconsAreMadeOneByOneWhileFewerThanTheAmountAndGoAfterTheirFlight) {
    auto owned = std::make_unique<Platform::Sprite>();
    Platform::Sprite* sprite = owned.get();
    // Icons are made at 0, 0.2 and 0.4 s, as long as the number already made is below 2.5. Each
    // flies for 0.5 s and is gone 0.7 s after it was made.
    layer->ItemCollectEffect(sprite, {10, 10}, {100, 100}, {300, 500}, 2.5f, 0.5f, 0.2f);
    ASSERT_EQ(Icons().size(), 1u);  // the first at once
    SceneObject* first = Icons()[0];
    EXPECT_EQ(first->GetComponent<Platform::Image>()->GetSprite(), sprite);
    EXPECT_EQ(first->GetTransform()->LocalScale(), Vector3());
    EXPECT_EQ(first->GetTransform()->Position(), Vector3(100, 100, 0));  // overlay: pixels
    Seconds(0.1);
    EXPECT_EQ(first->GetTransform()->LocalScale(), Vector3(1, 1, 1));
    Seconds(0.15);
    EXPECT_EQ(Icons().size(), 2u);
    Seconds(0.2);
    EXPECT_EQ(Icons().size(), 3u);  // 2.5 asks for three
    Seconds(0.1);  // 0.55 s: landed, shrinking
    const Vector3 at = first->GetTransform()->Position();
    EXPECT_NEAR(at.x, 300, 1e-3f);
    EXPECT_NEAR(at.y, 500, 1e-3f);
    Seconds(0.1);  // 0.65 s
    // The last use of first: its object is removed at 0.7 s, and the pointer must not be followed
    // after that.
    EXPECT_NEAR(first->GetTransform()->LocalScale().x, 0, 1e-4f);
    Seconds(0.1);  // 0.75 s: gone 0.7 s after it was made
    EXPECT_EQ(Icons().size(), 2u);
    // The last icon, made at 0.4 s, goes at 1.1 s, and the clock now reaches 1.75 s.
    Seconds(1);
    EXPECT_TRUE(Icons().empty());
}

}  // namespace
