/*
 * Answers which object tags exist by joining a fixed built-in pair with a list parsed from JSON.
 * The list is read from disk on the first query that needs it and then kept in shared state until
 * Load replaces it or a reset empties it, after which the next such query reads the file again.
 */
#include "platform/Tags.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace Platform {
namespace {
constexpr const char* kBuiltIn[] = {"Untagged", "MainCamera"};

struct List {
    std::vector<std::string> names;
    bool loaded = false;
};

List& State() {
    static List list;
    static bool reset = ResetRegistry::Add([] { State() = List{}; });
    (void)reset;
    return list;
}

bool Parse(std::string_view text, List& into) {
    // With exceptions switched off, malformed JSON comes back as a discarded value, which the next
    // line turns into false.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("tags") || !doc["tags"].is_array()) return false;
    // Filled apart from `into`, so one empty or non-string tag rejects the whole text and leaves
    // the caller's list untouched.
    List list;
    for (const auto& tag : doc["tags"]) {
        if (!tag.is_string() || tag.get<std::string>().empty()) return false;
        list.names.push_back(tag.get<std::string>());
    }
    list.loaded = true;
    into = std::move(list);
    return true;
}

const List& Loaded() {
    List& list = State();
    if (list.loaded) return list;
    list.loaded = true;  // a missing or broken file is reported once, then only the built-in tags stand
    const std::string path = Files::Combine(Paths::AssetsPath(), "Tags.json");
    auto text = Files::ReadAllText(path);
    if (!text) {
        Log::Error("[Tags] cannot read " + path + "; only the built-in tags are declared");
    } else if (!Parse(*text, list)) {
        Log::Error("[Tags] " + path + " is not a tag list; only the built-in tags are declared");
    }
    return list;
}
}  // namespace

bool Tags::IsDeclared(std::string_view tag) {
    if (std::find(std::begin(kBuiltIn), std::end(kBuiltIn), tag) != std::end(kBuiltIn)) return true;
    const auto& names = Loaded().names;
    return std::find(names.begin(), names.end(), tag) != names.end();
}

std::vector<std::string> Tags::All() {
    std::vector<std::string> all(std::begin(kBuiltIn), std::end(kBuiltIn));
    // Repeats are dropped: a file with Enemy, MainCamera, Enemy yields Untagged, MainCamera,
    // Enemy.
    for (const std::string& n : Loaded().names)
        if (std::find(all.begin(), all.end(), n) == all.end()) all.push_back(n);
    return all;
}

bool Tags::Load(std::string_view jsonText) {
    List parsed;
    if (!Parse(jsonText, parsed)) {
        Log::Error("[Tags] not a tag list; the list stays as it was");
        return false;
    }
    // Parse has marked the list as loaded, so later queries use it and do not read the file over
    // it.
    State() = std::move(parsed);
    return true;
}

}  // namespace Platform
