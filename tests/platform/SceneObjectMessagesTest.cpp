/*
 * Checks the search by tag and the message sent up the parent chain on small object trees.
 * Receiver registers three methods by name through reflection, and each call adds a line to one
 * static log, so the log shows the order across objects. That log lasts as long as the process, so
 * a test that reads it clears it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/reflection/Value.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

namespace SceneObjectMessagesTest {

// Writes each call it takes, with the object it was on.
class Receiver : public Platform::Component {
    // These strings are the names the tests pass to SendMessageUpwards. The parameter type of the
    // method behind a name decides whether the sent value fits.
    PLATFORM_REFLECT(SceneObjectMessagesTest::Receiver, Platform::Component,
        f.Method("OnHit", &Receiver::OnHit);
        f.Method("OnPing", &Receiver::OnPing);
        f.Method("OnCount", &Receiver::OnCount));

public:
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    void OnHit(Platform::SceneObject* o) { Log().push_back(Name() + " hit by " + (o ? o->Name() : "none")); }
    void OnPing() { Log().push_back(Name() + " ping"); }
    void OnCount(int n) { Log().push_back(Name() + " count " + std::to_string(n)); }
};

}  // namespace SceneObjectMessagesTest

namespace {

using Platform::SceneObject;
using Receiver = SceneObjectMessagesTest::Receiver;
using Strings = std::vector<std::string>;

// The parent is dereferenced at once, so it must not be null; root objects are made with
// SceneObject::Create alone.
SceneObject* Child(const std::string& name, SceneObject* parent) {
    auto* o = SceneObject::Create(name);
    o->GetTransform()->SetParent(parent->GetTransform(), false);
    return o;
}

TEST(FindWithTag, TheFirstActiveObjectWithTheTagInHierarchyOrder) {
    EXPECT_EQ(SceneObject::FindWithTag("Player"), nullptr);
    auto* hidden = SceneObject::Create("Hidden");
    hidden->SetTag("Player");
    hidden->SetActive(false);
    EXPECT_EQ(SceneObject::FindWithTag("Player"), nullptr) << "inactive objects are not found";
    auto* root = SceneObject::Create("Root");
    auto* deep = Child("Deep", root);
    deep->SetTag("Player");
    auto* later = SceneObject::Create("Later");
    later->SetTag("Player");
    // Three objects carry the tag by now: Hidden is skipped as inactive, and Deep, inside Root's
    // subtree, comes before Later.
    EXPECT_EQ(SceneObject::FindWithTag("Player"), deep);
    root->SetActive(false);
    EXPECT_EQ(SceneObject::FindWithTag("Player"), later) << "below an inactive parent is inactive";
}

TEST(SendMessageUpwards, ReachesTheObjectAndItsActiveParentsNotItsChildren) {
    Receiver::Log().clear();
    auto* root = SceneObject::Create("Root");
    auto* mid = Child("Mid", root);
    auto* leaf = Child("Leaf", mid);
    auto* below = Child("Below", leaf);
    // Two receivers on one object each get the message, hence the doubled Root lines below. Mid
    // has none, which does not stop the climb.
    root->AddComponent<Receiver>();
    root->AddComponent<Receiver>();
    leaf->AddComponent<Receiver>();
    below->AddComponent<Receiver>();
    auto* other = SceneObject::Create("Other");
    const Platform::Value arg = Platform::Value::OfObject(other);

    leaf->SendMessageUpwards("OnHit", arg);
    EXPECT_EQ(Receiver::Log(), (Strings{"Leaf hit by Other", "Root hit by Other", "Root hit by Other"}));

    Receiver::Log().clear();
    mid->SendMessageUpwards("OnPing", arg);  // a method without an argument ignores it
    EXPECT_EQ(Receiver::Log(), (Strings{"Root ping", "Root ping"}));

    Testing::LogCapture log;
    Receiver::Log().clear();
    leaf->SendMessageUpwards("NobodyHasThis", arg);
    EXPECT_TRUE(Receiver::Log().empty());
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0u) << "no receiver is needed";

    // Leaf and Below stay active by their own flags but lie under Mid, so their receivers are
    // silent and only Root's two answer.
    mid->SetActive(false);
    below->SendMessageUpwards("OnPing", arg);
    EXPECT_EQ(Receiver::Log(), (Strings{"Root ping", "Root ping"})) << "the inactive part is passed over";
}

TEST(SendMessageUpwards, AnArgumentThatDoesNotFitIsLoggedAndTheRestStillRun) {
    Receiver::Log().clear();
    auto* root = SceneObject::Create("Root");
    auto* leaf = Child("Leaf", root);
    leaf->AddComponent<Receiver>();
    root->AddComponent<Receiver>();
    Testing::LogCapture log;
    // An object is sent where an int is wanted. Leaf and Root each log one error, 2 in all, so the
    // first misfit does not end the walk.
    leaf->SendMessageUpwards("OnCount", Platform::Value::OfObject(root));
    EXPECT_TRUE(Receiver::Log().empty());
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Has(Platform::LogLevel::Error, "OnCount"));
    leaf->SendMessageUpwards("OnCount", Platform::Value::Of(3));
    EXPECT_EQ(Receiver::Log(), (Strings{"Leaf count 3", "Root count 3"}));
}

}  // namespace
