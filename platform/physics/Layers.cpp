/*
 * Keeps one process-wide table of layer names, filled from a file on the first lookup or from a
 * given text by Load. Lookups go through Loaded, and both sources go through Parse, which replaces
 * a table only when the whole text is valid.
 */
#include "platform/physics/Layers.h"

#include <array>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace Platform {
namespace {
struct Table {
    std::array<std::string, Layers::kCount> names;
    bool loaded = false;
};

Table& State() {
    static Table table;
    // The static's initialiser registers the reset once, on the first call; a reset clears loaded
    // too, so the next lookup reads the file again.
    static bool reset = ResetRegistry::Add([] { State() = Table{}; });
    (void)reset;
    return table;
}

bool Parse(std::string_view text, Table& into) {
    // Parsing without exceptions: bad JSON comes back as a discarded value, which the next line
    // turns into false.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("layers") || !doc["layers"].is_object()) return false;
    // Filled aside and moved over at the end, so a bad entry halfway leaves the caller's table
    // untouched.
    Table table;
    for (const auto& [name, index] : doc["layers"].items()) {
        if (!index.is_number_integer()) return false;
        const int i = index.get<int>();
        if (i < 0 || i >= Layers::kCount || name.empty()) return false;
        // Two names with the same index are accepted, and the one visited later stays.
        table.names[static_cast<std::size_t>(i)] = name;
    }
    table.loaded = true;
    into = std::move(table);
    return true;
}

const Table& Loaded() {
    Table& table = State();
    if (table.loaded) return table;
    table.loaded = true;  // a missing or broken file is reported once, then layers have no names
    const std::string path = Files::Combine(Paths::AssetsPath(), "Layers.json");
    auto text = Files::ReadAllText(path);
    if (!text) {
        Log::Error("[Layers] cannot read " + path + "; layers have no names");
    } else if (!Parse(*text, table)) {
        Log::Error("[Layers] " + path + " is not a layer table; layers have no names");
    }
    return table;
}
}  // namespace

int Layers::IndexOf(std::string_view name) {
    if (name.empty()) return -1;
    const Table& table = Loaded();
    for (int i = 0; i < kCount; ++i)
        if (table.names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::NameOf(int index) {
    if (index < 0 || index >= kCount) return {};
    return Loaded().names[static_cast<std::size_t>(index)];
}

int Layers::Mask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view n : names) {
        const int i = IndexOf(n);
        // An unknown name gives -1, which must not be used as a shift count.
        if (i >= 0) mask |= 1u << i;
    }
    return static_cast<int>(mask);
}

int Layers::Mask(const std::vector<std::string>& names) {
    unsigned mask = 0;
    for (const std::string& n : names) {
        const int i = IndexOf(n);
        if (i >= 0) mask |= 1u << i;
    }
    return static_cast<int>(mask);
}

bool Layers::Load(std::string_view jsonText) {
    Table parsed;
    if (!Parse(jsonText, parsed)) {
        Log::Error("[Layers] not a layer table; the table stays as it was");
        return false;
    }
    State() = std::move(parsed);
    return true;
}

}  // namespace Platform
