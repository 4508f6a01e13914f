/*
 * Exercises a hue slider that tints a material, and the manager whose panels hold such sliders. A
 * slider value travels through the modifier's listener to the material's main colour, and to a dim
 * colour where the shader declares one. The first three tests build a lone slider with its own
 * material, while the last goes through the manager's static calls and an asset shared by the
 * game. Fades advance with the runtime's frames, so that test has to step time before it reads an
 * alpha.
 */
#include "diagnostics/MaterialColorManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Shader.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "ui/widgets/Faders.h"

using Platform::Color;
using Testing::RT;

namespace {

// Compares with a tolerance, since a hue such as 1.0f / 3.0f is not exact in binary and the colour
// computed from it can miss 0 or 1 by rounding.
void ExpectColorNear(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

struct ModifierRig {
    Platform::SceneObject* object = nullptr;
    Platform::Slider* slider = nullptr;
    MaterialColorModifier* modifier = nullptr;
    // The rig keeps the owning pointer and hands the modifier only the raw one, so it must outlive
    // any tinting done through the modifier.
    std::shared_ptr<Platform::Material> material;

    explicit ModifierRig(const std::string& shader) {
        material = std::make_shared<Platform::Material>(Platform::Shader::Find(shader), shader);
        object = Platform::SceneObject::Create("HueSlider");
        // Inactive until the slider and material are assigned, so the modifier is enabled, and
        // adds its listener, with both references in place.
        object->SetActive(false);
        slider = object->AddComponent<Platform::Slider>();
        modifier = object->AddComponent<MaterialColorModifier>();
        modifier->slider.Reset(slider);
        modifier->_material.Reset(material.get());
        object->SetActive(true);
    }
};

}  // namespace

TEST(MaterialColorModifier, OneListenerWhileEnabledNoneWhileDisabled) {
    ModifierRig rig("Character");
    EXPECT_EQ(rig.slider->OnValueChanged().Count(), 1u);
    // Several rounds are needed to catch a listener that is added again without having been
    // removed: the count would then climb to 2.
    for (int i = 0; i < 3; ++i) {
        rig.modifier->SetEnabled(false);
        EXPECT_EQ(rig.slider->OnValueChanged().Count(), 0u);
        rig.modifier->SetEnabled(true);
        EXPECT_EQ(rig.slider->OnValueChanged().Count(), 1u);
    }
    // Deactivating the object disables it the same way.
    rig.object->SetActive(false);
    EXPECT_EQ(rig.slider->OnValueChanged().Count(), 0u);
    rig.object->SetActive(true);

    // The listener applies the slider's value.
    rig.slider->SetValue(1.0f / 3.0f);
    ExpectColorNear(rig.material->GetColor(), Color(0, 1, 0, 1));
}

TEST(MaterialColorModifier, HueTintsTheMainColourAndTheDimOneWhereDeclared) {
    ModifierRig character("Character");
    character.modifier->SetHueFrac(1.0f / 3.0f);
    ExpectColorNear(character.material->GetColor(), Color(0, 1, 0, 1));
    // The dim colour has the same hue at half the brightness: green 1 becomes 0.5, and alpha stays
    // 1.
    ExpectColorNear(character.material->GetColor(MaterialColorModifier::DIM_COLOR), Color(0, 0.5f, 0, 1));

    ModifierRig standard("Standard");
    standard.modifier->sliderCallBack(0.0f);
    ExpectColorNear(standard.material->GetColor(), Color(1, 0, 0, 1));
    // Looks in the material's stored values, which shows that the dim colour was never written;
    // reading the colour back could not tell that from a default.
    EXPECT_EQ(standard.material->Values().colors.count(MaterialColorModifier::DIM_COLOR), 0u);

    // The default colour's hue goes to the material and the slider.
    character.modifier->_defaultColor = Color(0, 0, 1, 1);
    character.modifier->SetDefaultHUE();
    // Blue lies at 240 of the 360 degrees of hue, and 240 / 360 is the 2/3 expected on the slider.
    EXPECT_NEAR(character.slider->Value(), 2.0f / 3.0f, 1e-5f);
    ExpectColorNear(character.material->GetColor(), Color(0, 0, 1, 1));
    ExpectColorNear(character.material->GetColor(MaterialColorModifier::DIM_COLOR), Color(0, 0, 0.5f, 1));
}

TEST(MaterialColorModifier, PointerDownLogsTheObjectAndHeight) {
    ModifierRig rig("Character");
    Testing::LogCapture cap;
    Platform::PointerEventData data;
    data.pointerCurrentRaycast = rig.object;
    data.position = Platform::Vector2(12, 345.5f);
    rig.modifier->OnPointerDown(data);
    // Only the vertical position appears in the message: 345.5 is there and the 12 is not.
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "Mouse Down: HueSlider 345.5")) << cap.entries.size();
}

TEST(MaterialColorManager, ShowsThePanelsOfTheShippedTemplate) {
    // Holds only while nothing has made the manager; the call that follows brings it into being.
    EXPECT_FALSE(MaterialColorManager::_pExists());
    MaterialColorManager::ShowPlayerColorChanger();
    ASSERT_TRUE(MaterialColorManager::_pExists());
    MaterialColorManager* manager = MaterialColorManager::_pInstance();
    HueFader* player = manager->_playerColorLayer.Get();
    HueFader* zombie = manager->_zombieColorLayer.Get();
    HueFader* helper = manager->_helperColorLayer.Get();
    ASSERT_TRUE(player && zombie && helper);
    Platform::CanvasGroup* group = player->_canvasGroup.Get();
    ASSERT_NE(group, nullptr);

    // A single half-second frame has to land inside the fade, with alpha strictly between 0 and 1.
    // The panel already takes input at that point, before it is fully opaque.
    RT().Step(0.5);
    EXPECT_GT(group->Alpha(), 0.0f);
    EXPECT_LT(group->Alpha(), 1.0f);
    EXPECT_TRUE(group->Interactable());
    EXPECT_TRUE(group->BlocksRaycasts());
    // Forty frames add about 0.67 s to the first 0.5 s, so the fade must be over after about 1.17
    // s.
    RT().StepFrames(40, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    // The other panels stay hidden until asked for.
    EXPECT_FLOAT_EQ(zombie->_canvasGroup->Alpha(), 0.0f);
    EXPECT_FALSE(helper->_canvasGroup->Interactable());

    // The player's slider tints the shared player material.
    auto* modifier = player->GetSceneObject()->GetComponentInChildren<MaterialColorModifier>();
    ASSERT_NE(modifier, nullptr);
    auto* material = Platform::Resources::LoadDataAsset<Platform::Material>("Materials/Player");
    ASSERT_NE(material, nullptr);
    // Compares addresses, not colours: the modifier must hold the loaded asset itself, or the tint
    // would not reach other users of that material.
    EXPECT_EQ(modifier->_material.Get(), material);
    modifier->slider->SetValue(1.0f / 3.0f);
    ExpectColorNear(material->GetColor(), Color(0, 1, 0, 1));
    ExpectColorNear(material->GetColor("_ColorDim"), Color(0, 0.5f, 0, 1));

    // Zombies are on the standard shader: no dim colour to set.
    auto* zombieModifier = zombie->GetSceneObject()->GetComponentInChildren<MaterialColorModifier>(true);
    ASSERT_NE(zombieModifier, nullptr);
    EXPECT_EQ(zombieModifier->_material->ShaderName(), "Standard");

    MaterialColorManager::ShowAllColorChangeLayers();
    // Seventy frames are about 1.17 s, the same time the player's panel was given.
    RT().StepFrames(70, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(zombie->_canvasGroup->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(helper->_canvasGroup->Alpha(), 1.0f);
    EXPECT_EQ(MaterialColorManager::_pInstance(), manager);
}
