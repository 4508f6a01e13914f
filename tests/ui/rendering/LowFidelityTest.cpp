/*
 * Checks the low-fidelity components by building small scenes in code and reading back materials,
 * active flags and enabled flags. Nearly every component test follows one order: create an
 * inactive object, add and configure the component, then activate it, because the component acts
 * on its fields at that moment. The shared look-up table is filled first, since a swap without its
 * own material reads its replacement from there. Unless a test scores the device, it counts as low
 * fidelity. The last suite loads a sample scene and checks the same behaviour on stored objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Renderer.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "tests/ui/rendering/RenderingTestSupport.h"
#include "ui/rendering/DeactivateOnLowFidelity.h"
#include "ui/rendering/LowFidelityMaterialLookUp.h"
#include "ui/rendering/LowFidelityMaterialSwap.h"
#include "ui/rendering/SwapSceneObjectOnLowFidelity.h"

using Platform::Material;
using Platform::MeshRenderer;
using Platform::SceneObject;
using Testing::RT;

namespace {

// Materials in code and a table over them: "normal" and "other" have rows, "plain" has none.
class LowFi : public testing::Test {
protected:
    void SetUp() override {
        // This is the shared instance, so the swap components under test find these rows without
        // being handed the table.
        table = LowFidelityMaterialLookUp::_pInstance();
        // The third row repeats the key "normal" with a different result, which lets a test tell
        // "first row wins" from "last row wins". Rows are set before Init so that Init sees them.
        table->_rows = {{&normal, &normalLoFi}, {&other, &otherLoFi}, {&normal, &otherLoFi}};
        table->Init();
    }
    // An inactive holder, so components are set up before their creation runs.
    SceneObject* Staged(const std::string& name) {
        SceneObject* o = SceneObject::Create(name);
        o->SetActive(false);
        return o;
    }
    // Takes the material by address and keeps that address in the renderer, so tests can compare
    // pointers to see whether a swap took place.
    static MeshRenderer* WithMaterial(SceneObject* o, Material* m) {
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(m);
        return r;
    }

    // "own" has no row in the table, so a renderer that ends with it can only have got it from the
    // component's own field.
    Material normal{"normal"}, normalLoFi{"normalLoFi"}, other{"other"}, otherLoFi{"otherLoFi"}, plain{"plain"},
        own{"own"};
    LowFidelityMaterialLookUp* table = nullptr;
};

// Asks two tables the same kind of question: the shared one after Init, and a second one on which
// the test does not call Init. Both must give the first matching row, and null when there is no
// match.
TEST_F(LowFi, TheTableMapsToTheFirstRowFastOrSlow) {
    EXPECT_EQ(table->GetLowFidelityMaterial(&normal), &normalLoFi);  // not the later row
    EXPECT_EQ(table->GetLowFidelityMaterial(&plain), nullptr);
    EXPECT_EQ(table->GetLowFidelityMaterial(nullptr), nullptr);

    auto* slow = Platform::Resources::CreateDataAsset<LowFidelityMaterialLookUp>();
    // The leading row with a null key must neither match nor end the search: the look-up of
    // "normal" has to pass it and stop at the second row.
    slow->_rows = {{nullptr, &plain}, {&normal, &normalLoFi}, {&normal, &otherLoFi}};
    EXPECT_EQ(slow->GetLowFidelityMaterial(&normal), &normalLoFi);
    EXPECT_EQ(slow->GetLowFidelityMaterial(&other), nullptr);
}

// Each mode on three renderers: the specific material, another material with a row, and a
// material without a row.
struct SwapCase {
    // Becomes the suffix of the test's name, so it may hold only letters and digits, and must
    // differ between cases.
    const char* name;
    // Tell the test which of the component's two optional material fields to fill; an unset one
    // stays at its default.
    bool lowFiSet, specificSet;
    // Expected results are names rather than pointers, because the materials belong to the fixture
    // and do not exist yet when the cases are listed.
    const char* onSpecific;  // what each renderer ends with
    const char* onOther;
    const char* onPlain;
};
// Makes a failure message show the case's name instead of the raw bytes of the struct.
void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

// LowFi already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class LowFiModes : public LowFi, public testing::WithParamInterface<SwapCase> {};

TEST_P(LowFiModes, EachRendererEndsWithItsMaterial) {
    const SwapCase& c = GetParam();
    std::vector<MeshRenderer*> renderers;
    // The order fixes the indices checked below: 0 is the specific material, 1 has a row but is
    // not the specific one, 2 has no row.
    for (Material* m : {&normal, &other, &plain}) {
        SceneObject* o = Staged(m->Name());
        renderers.push_back(WithMaterial(o, m));
        auto* swap = o->AddComponent<LowFidelityMaterialSwap>();
        if (c.lowFiSet) swap->_lowFiMaterial = &own;
        if (c.specificSet) swap->_specificNormalMaterial = &normal;
        o->SetActive(true);  // not scored yet: low fidelity
    }
    EXPECT_EQ(renderers[0]->SharedMaterial()->Name(), c.onSpecific);
    EXPECT_EQ(renderers[1]->SharedMaterial()->Name(), c.onOther);
    EXPECT_EQ(renderers[2]->SharedMaterial()->Name(), c.onPlain);
}

// The four cases cover each combination of the two fields. The component's own material goes on
// everything unless a specific one limits it. Without its own material the table decides, and a
// missing row leaves the renderer alone. In SpecificLookUp, "other" has a row and is still kept,
// because it is not the specific material.
INSTANTIATE_TEST_SUITE_P(LowFidelityMaterialSwap, LowFiModes,
                         testing::Values(SwapCase{"Default", true, false, "own", "own", "own"},
                                         SwapCase{"Specific", true, true, "own", "other", "plain"},
                                         SwapCase{"LookUp", false, false, "normalLoFi", "otherLoFi", "plain"},
                                         SwapCase{"SpecificLookUp", false, true, "normalLoFi", "other", "plain"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds root, then "hidden" and "bare" below it, with "grandchild" under "hidden". The walk is
// checked first by itself and then through activation, on the same objects.
TEST_F(LowFi, ChildrenDepthFirstIncludingInactiveFirstRendererAndMaterialOnly) {
    SceneObject* root = Staged("root");
    WithMaterial(root, &normal);
    SceneObject* hidden = SceneObject::Create("hidden");
    hidden->GetTransform()->SetParent(root->GetTransform());
    hidden->SetActive(false);
    MeshRenderer* hiddenFirst = WithMaterial(hidden, &other);
    MeshRenderer* hiddenSecond = WithMaterial(hidden, &normal);  // not the first renderer
    SceneObject* grandchild = SceneObject::Create("grandchild");
    grandchild->GetTransform()->SetParent(hidden->GetTransform());
    MeshRenderer* two = grandchild->AddComponent<MeshRenderer>();
    two->SetSharedMaterials({&normal, &other});  // only the first is replaced
    SceneObject* bare = SceneObject::Create("bare");
    bare->GetTransform()->SetParent(root->GetTransform());
    bare->AddComponent<MeshRenderer>();  // no material: skipped

    std::vector<std::string> visited;
    auto* swap = root->AddComponent<LowFidelityMaterialSwap>();
    // Called directly while the root is inactive and _affectChildren is unset, so the walk itself
    // depends on neither. The callback just records names and leaves the materials unchanged for
    // the second half. "hidden" appears once although it has two renderers.
    swap->DoSwapRecursive(root->GetTransform(), [&](Platform::Renderer* r, Material*) {
        visited.push_back(r->GetSceneObject()->Name());
    });
    EXPECT_EQ(visited, (std::vector<std::string>{"root", "hidden", "grandchild"}));

    // Must be set before activation, which is when the component decides how far to reach.
    swap->_affectChildren = true;
    root->SetActive(true);
    EXPECT_EQ(root->GetComponent<MeshRenderer>()->SharedMaterial(), &normalLoFi);
    EXPECT_EQ(hiddenFirst->SharedMaterial(), &otherLoFi);
    EXPECT_EQ(hiddenSecond->SharedMaterial(), &normal);
    EXPECT_EQ(two->SharedMaterials(), (std::vector<Material*>{&normalLoFi, &other}));
    EXPECT_EQ(bare->GetComponent<MeshRenderer>()->SharedMaterial(), nullptr);
}

TEST_F(LowFi, WithoutChildrenOnlyItsOwnObject) {
    SceneObject* root = Staged("root");
    WithMaterial(root, &normal);
    SceneObject* child = SceneObject::Create("child");
    child->GetTransform()->SetParent(root->GetTransform());
    MeshRenderer* childRenderer = WithMaterial(child, &normal);
    // No field is set, so the replacement comes from the table and the children are left out by
    // default.
    root->AddComponent<LowFidelityMaterialSwap>();
    root->SetActive(true);
    EXPECT_EQ(root->GetComponent<MeshRenderer>()->SharedMaterial(), &normalLoFi);
    EXPECT_EQ(childRenderer->SharedMaterial(), &normal);
}

// An empty component list means the whole object is switched off; a filled list switches off just
// the listed components and leaves the object active.
TEST_F(LowFi, DeactivationOfTheObjectOrTheListedComponents) {
    SceneObject* whole = Staged("whole");
    whole->AddComponent<DeactivateOnLowFidelity>();
    whole->SetActive(true);
    EXPECT_FALSE(whole->ActiveSelf());

    SceneObject* parts = Staged("parts");
    MeshRenderer* listed = WithMaterial(parts, &normal);
    MeshRenderer* unlisted = WithMaterial(parts, &other);
    auto* d = parts->AddComponent<DeactivateOnLowFidelity>();
    // The null entry comes first, so the test also shows that it is skipped and does not stop the
    // entries after it.
    d->_components = {nullptr, listed};
    parts->SetActive(true);
    EXPECT_TRUE(parts->ActiveSelf());
    EXPECT_FALSE(listed->Enabled());
    EXPECT_TRUE(unlisted->Enabled());
}

TEST_F(LowFi, ObjectSwapSkipsAMissingSide) {
    // The two objects start in the opposite state to the one expected later, so each check proves
    // a real change.
    SceneObject* original = SceneObject::Create("original");
    SceneObject* loFi = SceneObject::Create("loFi");
    loFi->SetActive(false);

    SceneObject* onlyLoFi = Staged("onlyLoFi");
    onlyLoFi->AddComponent<SwapSceneObjectOnLowFidelity>()->lowFiGO = loFi;
    // Opened before the first activation so that the final count covers both half-filled
    // components.
    Testing::LogCapture cap;
    onlyLoFi->SetActive(true);
    EXPECT_TRUE(loFi->ActiveSelf());

    SceneObject* onlyOriginal = Staged("onlyOriginal");
    onlyOriginal->AddComponent<SwapSceneObjectOnLowFidelity>()->originalGO = original;
    onlyOriginal->SetActive(true);
    EXPECT_FALSE(original->ActiveSelf());
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 0u);
}

TEST_F(LowFi, HighFidelityAfterScoringChangesNothing) {
    RenderingTests::ScoreHigh();
    // Stops here if the figures did not give a high score, since the checks below would then fail
    // for a misleading reason.
    ASSERT_FALSE(FidelityFacade::_pInstance()->_pIsLowFidelity());
    SceneObject* o = Staged("o");
    MeshRenderer* r = WithMaterial(o, &normal);
    o->AddComponent<LowFidelityMaterialSwap>()->_lowFiMaterial = &own;
    o->AddComponent<DeactivateOnLowFidelity>();
    SceneObject* original = SceneObject::Create("original");
    SceneObject* loFi = SceneObject::Create("loFi");
    loFi->SetActive(false);
    // The third component on the same object; any of the three acting would change at least one of
    // the values checked below.
    auto* swap = o->AddComponent<SwapSceneObjectOnLowFidelity>();
    swap->originalGO = original;
    swap->lowFiGO = loFi;
    o->SetActive(true);
    EXPECT_EQ(r->SharedMaterial(), &normal);
    EXPECT_TRUE(o->ActiveSelf());
    EXPECT_TRUE(original->ActiveSelf());
    EXPECT_FALSE(loFi->ActiveSelf());
}

TEST_F(LowFi, TheDecisionIsTakenOnceAtCreation) {
    SceneObject* o = Staged("o");
    MeshRenderer* r = WithMaterial(o, &plain);
    o->AddComponent<LowFidelityMaterialSwap>()->_lowFiMaterial = &own;
    // Scored after the component was added but before activation, so the result belongs to the
    // moment of activation.
    RenderingTests::ScoreLow();
    o->SetActive(true);
    EXPECT_EQ(r->SharedMaterial(), &own);
    RenderingTests::ScoreHigh();  // a later change is not followed
    // Runs a frame so that a component that followed the score would have had the chance to
    // restore "plain".
    RT().Step(1.0 / 60.0);
    EXPECT_EQ(r->SharedMaterial(), &own);
}

// The shipped sample shows every low-fidelity form before scoring, and none after a high score.
class LowFidelitySample : public testing::TestWithParam<bool> {};

TEST_P(LowFidelitySample, FormsFollowTheScore) {
    const bool scoredHigh = GetParam();
    Testing::LogCapture cap;
    // Has to come before the load, because the scene's components take their decision while they
    // are being created.
    if (scoredHigh) RenderingTests::ScoreHigh();
    ASSERT_NE(RenderingTests::LoadSample(), nullptr);
    SceneObject* swapped = RT().FindObjectByName("MaterialSwap");
    ASSERT_NE(swapped, nullptr);
    const Material* m = swapped->GetComponent<MeshRenderer>()->SharedMaterial();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Platform::Resources::NameOf(m), scoredHigh ? "Materials/Default" : "Materials/DefaultLoFi");
    EXPECT_EQ(m->ShaderName(), scoredHigh ? "Standard" : "Unlit/Color");

    SceneObject* decoration = nullptr;
    // In the low-fidelity case the object is inactive, so the search is told to include inactive
    // ones. Returning false ends it at the first match.
    RT().ForEachObject(true, [&](SceneObject* o) {
        if (o->Name() == "Decoration") decoration = o;
        return decoration == nullptr;
    });
    ASSERT_NE(decoration, nullptr);
    EXPECT_EQ(decoration->ActiveSelf(), scoredHigh);

    SceneObject* station = RT().FindObjectByName("Station");
    ASSERT_NE(station, nullptr);
    // The station's first child is the normal form and the second the low-fidelity one. They are
    // reached through the parent because one of them is inactive in either case.
    EXPECT_EQ(station->GetTransform()->GetChild(0)->GetSceneObject()->ActiveSelf(), scoredHigh);
    EXPECT_EQ(station->GetTransform()->GetChild(1)->GetSceneObject()->ActiveSelf(), !scoredHigh);
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rendering, LowFidelitySample, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AfterAHighScore" : "BeforeScoring"; });

}  // namespace
