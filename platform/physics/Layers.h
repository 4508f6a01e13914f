#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The 32 object layers by name, read once from "Layers.json" in the assets folder.
class Layers {
public:
    static constexpr int kCount = 32;
    // -1 for a name no layer bears.
    static int IndexOf(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static std::string NameOf(int index);
    // The bits of the named layers; unknown names add nothing.
    static int Mask(std::initializer_list<std::string_view> names);
    static int Mask(const std::vector<std::string>& names);
    // Takes the table from a JSON text ({"layers": {"Name": index, ...}}); false when it is not
    // one, leaving the table as it was.
    static bool Load(std::string_view jsonText);
};

}  // namespace Platform
