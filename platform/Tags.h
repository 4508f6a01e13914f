#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The project's object tags, read once from "Tags.json" in the assets folder
// ({"tags": ["Name", ...]}). "Untagged" (every object's default) and "MainCamera" (what the
// main camera is found by) are declared whatever the file holds.
class Tags {
public:
    static bool IsDeclared(std::string_view tag);
    // The built-in tags, then the file's, in its order.
    static std::vector<std::string> All();
    // Takes the list from a JSON text; false when it is not one, leaving the list as it was.
    static bool Load(std::string_view jsonText);
};

}  // namespace Platform
