// Inputs that once crashed a loader or the evaluator: each must be refused with a logged error
// (or, for the blanks, simply read), never end the program.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/data/JsonExtensions.h"
#include "core/math/SimpleMathExpression.h"
#include "core/scene/SceneObjectSequence.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/json/JsonReader.h"
#include "platform/assets/TempAssets.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using namespace Platform;

namespace {

// Deep(2) gives "[[]]": the brackets balance, so the depth is the only thing wrong with the text.
std::string Deep(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// The length is given because the constructor would otherwise stop at the leading NUL and make an
// empty string. The six characters are the NUL and the five after it.
const std::string kNulTail = std::string("\0{\"b\":", 6);

// One hostile input and its expected outcome. `safe` runs the input and judges the result, while
// the other fields judge what was logged on the way.
struct Case {
    const char* name;
    std::function<bool()> safe;  // true when the input got the safe outcome
    LogLevel level;
    std::string message;  // what every message logged at `level` or above says
    std::size_t times = 1;  // how many there are
};

}  // namespace

TEST(HostileInput, ReproducersAreRefusedOrReadNeverCrash) {
    // Declared ahead of the table, so the files written here are there while the cases load them.
    // The cases capture the paths by reference and run only in the loop at the end.
    Testing::TempAssets assets;
    // The nested value comes before `format` and `version`, so the depth limit is met before the
    // loader can see what kind of file it has.
    const std::string deepScene = assets.Write(
        "Scenes/Deep.scene.json", R"({"objects": )" + Deep(90000) + R"(, "format": "scene", "version": 1})");
    assets.Write("Resources/Deep.template.json", R"({"root": )" + Deep(90000) + R"(, "format": "template"})");
    const std::string nulScene =
        assets.Write("Scenes/Nul.scene.json", R"({"format": "scene", "version": 1, "objects": []})" + kNulTail);

    // Column 524 follows from the limit: the outer object is level 1 and the first bracket, at
    // column 13, is level 2. Level 512 is then at column 523, and the next bracket is one too
    // many. In the NUL scene the valid JSON is 48 characters long, which puts the NUL at column
    // 49. The reader case gives a zero-based offset, 7, and the helper case the one-based column
    // of the same byte, 8.
    const Case cases[] = {
        {"scene nested 90,000 deep", [&] { return SceneManager::LoadSceneFromFile(deepScene) == nullptr; },
         LogLevel::Error, "Deep.scene.json\": not valid JSON: nesting deeper than 512 levels (line 1, column 524)"},
        {"template nested 90,000 deep", [] { return Resources::LoadTemplate("Deep") == nullptr; }, LogLevel::Error,
         "nesting deeper than 512 levels"},
        {"bundle text nested 90,000 deep",
         [] {
             return SceneManager::LoadBundleFromText(R"({"format": "bundle", "scenes": )" + Deep(90000) + "}",
                                                     "deep-bundle") == nullptr;
         },
         LogLevel::Error, "\"deep-bundle\": not valid JSON: nesting deeper than 512 levels"},
        {"scene file with a NUL byte after its end", [&] { return SceneManager::LoadSceneFromFile(nulScene) == nullptr; },
         LogLevel::Error, "not valid JSON: a NUL byte inside the text (line 1, column 49)"},
        {"token reader with a NUL byte after the end",
         [] {
             // The reader hands its error back through Error(), so the case logs it itself to go
             // through the same check as the others. A NUL after the closing brace must not pass
             // for the end of the input, hence the test of EndOfInput.
             JsonReader r(std::string("{\"a\":1}") + kNulTail);
             while (r.Read()) {
             }
             if (r.HasError()) Log::Error(r.Error().message + " at " + std::to_string(r.Error().offset));
             return r.HasError() && !r.EndOfInput();
         },
         LogLevel::Error, "a NUL byte inside the text at 7"},
        {"JSON helper with a NUL byte after the end",
         [] { return Extensions::LoadJson(std::string("{\"a\":1}") + kNulTail) == nullptr; },
         LogLevel::Error, "a NUL byte inside the text (line 1, column 8)"},
        {"200,000 blanks between two operands",
         [] {
             // The blanks must be skipped without the work per blank piling up on the stack. The
             // sum is small enough to be exact in a float, and the row expects no warning or error
             // at all.
             float result = 0;
             const std::string text = "1" + std::string(200000, ' ') + "+ 2";
             return VeltoEngine::SimpleMathExpression::TryEvaluate(text, VeltoEngine::SimpleMathParser::EParseOptions::NONE,
                                                      nullptr, result) &&
                    result == 3.0f;
         },
         LogLevel::Warning, "", 0},
        {"sequence that lists its own object",
         [] {
             SceneObject* holder = SceneObject::Create("Holder");
             SceneObject* other = SceneObject::Create("Other");
             // The holder is inactive while the sequence is added and filled, so the component
             // first becomes active with its list complete.
             holder->SetActive(false);
             auto* sequence = holder->AddComponent<SceneObjectSequence>();
             sequence->_delay = 0.1f;
             sequence->_gameObjects = {holder, other};
             holder->SetActive(true);
             bool otherShown = !other->ActiveSelf();  // skipped first, so `other` starts hidden
             Testing::RT().StepFrames(12, 0.1);
             otherShown = otherShown && holder->ActiveSelf();
             // Had the sequence hidden its own holder, it would have switched itself off. After 12
             // frames of 0.1 s the holder must still be active and the sequence enabled.
             return otherShown && sequence->Enabled();
         },
         LogLevel::Warning, "The list holds Holder (SceneObject), which carries the sequence itself; it is skipped"},
        {"two sequences that list each other's objects",
         [] {
             SceneObject* a = SceneObject::Create("A");
             SceneObject* b = SceneObject::Create("B");
             // Both are built inactive so that each list is filled before either sequence starts.
             // Switching on A then leads to B, whose sequence lists A again; the loop must settle
             // with both objects active.
             a->SetActive(false);
             b->SetActive(false);
             a->AddComponent<SceneObjectSequence>()->_gameObjects = {b};
             b->AddComponent<SceneObjectSequence>()->_gameObjects = {a};
             a->SetActive(true);
             Testing::RT().StepFrames(20, 0.1);
             return a->ActiveSelf() && b->ActiveSelf();
         },
         LogLevel::Warning, "Enabled again while showing or hiding a listed object; not restarted", 2},  // once each
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps the counts apart.
        Testing::LogCapture cap;
        EXPECT_TRUE(c.safe());
        std::size_t logged = 0;
        for (const auto& e : cap.entries) {
            // Quieter messages are ignored. Whatever is left must contain the expected text and
            // come exactly `times` times, so an extra error fails the case as surely as a missing
            // one.
            if (e.level < c.level) continue;
            ++logged;
            EXPECT_NE(e.text.find(c.message), std::string::npos) << e.text;
        }
        EXPECT_EQ(logged, c.times);
    }
}
