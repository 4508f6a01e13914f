/*
 * Checks how SceneObjectReference publishes scene objects under a name and how its static lookups
 * find them again. Reference() builds an object inactive, fills in its fields and then activates
 * it; the tests query the result by name, by component type and after destruction. The registered
 * names are shared by all references, so a second claim on a taken name is expected to log an
 * error and leave the first holder in place.
 */
#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/reflection/Registry.h"
#include "startup/SceneObjectReference.h"
#include "startup/SceneLoader.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Platform::Registry;
using Platform::SceneObject;
using Testing::RT;

namespace {

// The object stays inactive while its fields are set, because activation is what registers the
// name. Activating it earlier would register it before nameOverride and the component were in
// place.
SceneObjectReference* Reference(const std::string& objectName, const std::string& nameOverride = {},
                                Platform::Component* (*component)(SceneObject*) = nullptr) {
    SceneObject* o = SceneObject::Create(objectName);
    o->SetActive(false);
    auto* ref = o->AddComponent<SceneObjectReference>();
    ref->_nameOverride = nameOverride;
    if (component) ref->_component.Reset(component(o));
    o->SetActive(true);
    return ref;
}

TEST(SceneObjectReference, FindsByNameAndType) {
    SceneObjectReference* signal = Reference("Signal", "", [](SceneObject* o) -> Platform::Component* {
        return o->AddComponent<SceneLoader>();
    });
    SceneObjectReference* plain = Reference("Box", "Depot");
    EXPECT_EQ(signal->_pName(), "Signal");
    EXPECT_EQ(plain->_pName(), "Depot");
    EXPECT_EQ(SceneObjectReference::FindSceneObject("Signal"), signal->GetSceneObject());
    EXPECT_EQ(SceneObjectReference::FindSceneObject("Depot"), plain->GetSceneObject());
    // An override replaces the object name instead of adding to it: with "Depot" set, "Box" finds
    // nothing.
    EXPECT_EQ(SceneObjectReference::FindSceneObject("Box"), nullptr);
    EXPECT_EQ(SceneObjectReference::FindSceneObject(""), nullptr);

    EXPECT_EQ(SceneObjectReference::FindComponent<SceneLoader>("Signal"), signal->GetSceneObject()->GetComponent<SceneLoader>());
    EXPECT_EQ(SceneObjectReference::FindComponent<Platform::Component>("Signal"), signal->_component.Get());
    EXPECT_EQ(SceneObjectReference::FindComponent<SceneObjectReference>("Depot"), plain);
    EXPECT_EQ(SceneObjectReference::FindComponent<SceneLoader>("Depot"), nullptr);

    EXPECT_TRUE(SceneObjectReference::DoesReferenceExactlyMatchType(signal, Registry::TypeOf<SceneLoader>()));
    EXPECT_TRUE(SceneObjectReference::DoesReferenceMatchType(signal, Registry::TypeOf<Platform::Component>()));
    // SceneLoader derives from Component, so the loose match accepts the base type and the exact
    // match refuses it.
    EXPECT_FALSE(SceneObjectReference::DoesReferenceExactlyMatchType(signal, Registry::TypeOf<Platform::Component>()));
    EXPECT_FALSE(SceneObjectReference::DoesReferenceMatchType(plain, Registry::TypeOf<SceneLoader>()));

    RT().Destroy(signal->GetSceneObject(), true);
    EXPECT_EQ(SceneObjectReference::FindSceneObject("Signal"), nullptr);
    EXPECT_EQ(SceneObjectReference::FindComponent<SceneLoader>("Signal"), nullptr);
}

TEST(SceneObjectReference, ARefusedDuplicateLeavesTheOriginalRegistered) {
    SceneObjectReference* original = Reference("Platform 1");
    Testing::LogCapture cap;
    SceneObjectReference* duplicate = Reference("Platform 1");
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[SceneObjectReference] Already registered reference named 'Platform 1'"));
    EXPECT_EQ(SceneObjectReference::FindSceneObject("Platform 1"), original->GetSceneObject());

    // Both objects carry the same name, so destroying the refused one must not take the original's
    // entry with it.
    RT().Destroy(duplicate->GetSceneObject(), true);
    EXPECT_EQ(SceneObjectReference::FindSceneObject("Platform 1"), original->GetSceneObject());

    cap.Clear();
    SceneObjectReference* moved = Reference("Platform 2");
    // The name is read again on destruction: the entry was made as "Platform 2", but the lookup
    // now asks for "Renamed" and ends in a warning.
    moved->_nameOverride = "Renamed";
    RT().Destroy(moved->GetSceneObject(), true);
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, "[SceneObjectReference] Reference named 'Renamed' not registered"));
}

}  // namespace
