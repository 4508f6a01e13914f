/*
 * Runs method calls that are described by data: a target, a method name and an argument that is
 * constant or comes from the raise. The first two tests load a button with such calls from a JSON
 * scene and click it, while the others build the calls in code. A receiver writes down what
 * reaches it as text, so order and arguments are compared together. Listeners added in code belong
 * to the same event and run after its bound calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/TempAssets.h"
#include "platform/BoundEvent.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/SceneManager.h"
#include "platform/reflection/Value.h"
#include "platform/ui/Button.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

namespace BoundEventTest {

// Writes each call it takes.
class Receiver : public Platform::Component {
    // Bound calls find methods by the names given here, so a method left out cannot be called from
    // scene data. The full type name also appears in the scene text below and must be kept the
    // same there.
    PLATFORM_REFLECT(BoundEventTest::Receiver, Platform::Component,
        f.Method("Ping", &Receiver::Ping);
        f.Method("Flag", &Receiver::Flag);
        f.Method("Count", &Receiver::Count);
        f.Method("Scale", &Receiver::Scale);
        f.Method("Say", &Receiver::Say);
        f.Method("Take", &Receiver::Take));

    // Holds one entry per call in the order of arrival. The tests compare it whole or by index.
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Flag(bool on) { calls.push_back(std::string("Flag ") + (on ? "true" : "false")); }
    void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
    // to_string prints six decimals, so 0.5 is recorded as "Scale 0.500000".
    void Scale(float f) { calls.push_back("Scale " + std::to_string(f)); }
    void Say(const std::string& text) { calls.push_back("Say " + text); }
    // A null object is recorded as "none" instead of being dereferenced.
    void Take(Platform::SceneObject* o) { calls.push_back("Take " + (o ? o->Name() : std::string("none"))); }
};

}  // namespace BoundEventTest

namespace {
using BoundEventTest::Receiver;
using Platform::LogLevel;
using Strings = std::vector<std::string>;

// A button whose click calls, in order, every kind of bound call on a receiver beside it, and
// three broken ones in between: a call without a target, an unknown method and a wrong argument.
constexpr const char* kScene = R"({"format": "scene", "version": 1, "name": "Bound", "objects": [
  {"id": 1, "name": "Button", "components": [
    {"id": 2, "type": "BoundEventTest::Receiver"},
    {"id": 3, "type": "Platform::Button", "fields": {"onClick": {"calls": [
      {"target": {"ref": 2}, "method": "Ping"},
      {"target": {"ref": 2}, "method": "Flag", "argument": "Bool", "boolArgument": true},
      {"target": null, "method": "Ping"},
      {"target": {"ref": 2}, "method": "Count", "argument": "Int", "intArgument": 7},
      {"target": {"ref": 2}, "method": "Missing"},
      {"target": {"ref": 2}, "method": "Scale", "argument": "Float", "floatArgument": 0.5},
      {"target": {"ref": 2}, "method": "Flag", "argument": "Text", "textArgument": "yes"},
      {"target": {"ref": 2}, "method": "Say", "argument": "Text", "textArgument": "hello"},
      {"target": {"ref": 2}, "method": "Take", "argument": "Object", "objectArgument": {"ref": 1}},
      {"target": {"ref": 2}, "method": "Flag"}
    ]}}}]}]})";

// Writes the scene to a temporary assets folder and loads it from there, so the calls pass through
// the real scene reader.
struct BoundEventTest_ : ::testing::Test {
    Platform::SceneObject* Load() {
        const std::string path = assets.Write("Scenes/Bound.scene.json", kScene);
        // Loaded additively, beside the scene the test runtime already has. A failed load gives
        // null, which the tests assert on before going further.
        Platform::Scene* scene = Platform::SceneManager::LoadSceneFromFile(path, Platform::LoadSceneMode::Additive);
        return scene ? scene->RootObjects()[0] : nullptr;
    }
    Testing::TempAssets assets;
};

TEST_F(BoundEventTest_, AClickRunsTheSceneDataCallsInOrderThenTheListenersAndSkipsBrokenOnesWithAnError) {
    Platform::SceneObject* o = Load();
    ASSERT_NE(o, nullptr);
    auto* receiver = o->GetComponent<Receiver>();
    auto* button = o->GetComponent<Platform::Button>();
    button->onClick.Add([receiver] { receiver->calls.push_back("listener"); });
    // Capturing starts after the load, so the count below covers the errors of the raise alone.
    Testing::LogCapture log;
    button->onClick.Raise();
    // Ten bound calls minus three broken ones leave seven entries, and the listener adds the
    // eighth. The last call names Flag without an argument, and the method then receives false.
    const Strings expected{"Ping",         "Flag true", "Count 7",     "Scale 0.500000",
                           "Say hello",    "Take Button", "Flag false", "listener"};
    EXPECT_EQ(receiver->calls, expected);
    // One error for each broken call, none of which stops the calls behind it.
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    EXPECT_TRUE(log.Has(LogLevel::Error, "no target for 'Ping'"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "no method 'Missing'"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "does not fit 'Flag'"));
}

TEST_F(BoundEventTest_, CopiesCallTheirOwnTargetsAndKeepNoListeners) {
    Platform::SceneObject* o = Load();
    ASSERT_NE(o, nullptr);
    auto* original = o->GetComponent<Receiver>();
    int listened = 0;
    o->GetComponent<Platform::Button>()->onClick.Add([&] { ++listened; });
    // References that point inside the copied object are redirected to the copy, both for the
    // targets and for the object argument. Without that, the copied button would still call the
    // original receiver.
    Platform::SceneObject* copy = Platform::Instantiate(o);
    auto* copied = copy->GetComponent<Receiver>();
    copy->GetComponent<Platform::Button>()->onClick.Raise();
    EXPECT_TRUE(original->calls.empty());
    ASSERT_FALSE(copied->calls.empty());
    EXPECT_EQ(copied->calls.front(), "Ping");
    // Index 5 is Take, after Ping, Flag, Count, Scale and Say. The copy's own name is read because
    // it need not equal the original's.
    EXPECT_EQ(copied->calls[5], "Take " + copy->Name());
    EXPECT_EQ(listened, 0);
}

TEST(BoundCalls, RunTimeArgumentsReachTheMethodAndConstantsWinOverThem) {
    auto* receiver = Platform::SceneObject::Create("R")->AddComponent<Receiver>();
    std::vector<Platform::BoundCall> calls(3);
    calls[0].target.Reset(receiver);
    calls[0].method = "Count";
    calls[0].argument = Platform::BoundArgument::RunTime;
    // Copies the target and method too, so this call differs from the first only in where its
    // argument comes from.
    calls[1] = calls[0];
    calls[1].argument = Platform::BoundArgument::Int;
    calls[1].intArgument = 2;
    calls[2].target.Reset(receiver);
    calls[2].method = "Ping";
    calls[2].argument = Platform::BoundArgument::RunTime;  // a method without a parameter ignores it
    const Platform::Value five = Platform::Value::Of(5);
    Platform::InvokeAll(calls, &five);
    // The first call gets the 5 given at run time, and the second keeps its constant 2.
    EXPECT_EQ(receiver->calls, (Strings{"Count 5", "Count 2", "Ping"}));
    // A destroyed target is skipped with an error.
    Platform::Runtime::Get().Destroy(receiver->GetSceneObject(), true);
    Testing::LogCapture log;
    // The call's reference notices that its target is gone, so Invoke reports false and does not
    // touch the receiver.
    EXPECT_FALSE(calls[0].Invoke(&five));
    EXPECT_TRUE(log.Has(LogLevel::Error, "no target"));
}

TEST(BoundCalls, AnEventRaisedWithAnArgumentPassesItToTheCallsThatTakeItThenRunsItsListeners) {
    auto* receiver = Platform::SceneObject::Create("R")->AddComponent<Receiver>();
    auto* other = Platform::SceneObject::Create("Other");
    Platform::BoundEvent event;
    event.calls.resize(2);
    event.calls[0].target.Reset(receiver);
    event.calls[0].method = "Take";
    event.calls[0].argument = Platform::BoundArgument::RunTime;
    event.calls[1] = event.calls[0];
    // Both calls go to Take on the same receiver. This one holds a constant object, so the object
    // passed to Raise must not replace it.
    event.calls[1].argument = Platform::BoundArgument::Object;
    event.calls[1].objectArgument.Reset(receiver->GetSceneObject());
    int listened = 0;
    event.Add([&] { ++listened; });
    event.Raise(Platform::Value::OfObject(other));
    EXPECT_EQ(receiver->calls, (Strings{"Take Other", "Take R"}));
    // The listener takes no argument and still runs once when the event is raised with one.
    EXPECT_EQ(listened, 1);
}

}  // namespace
