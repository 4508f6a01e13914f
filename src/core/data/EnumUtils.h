#pragma once
// Listing, testing and parsing of enumeration values, over the names the field registry holds
// (an enumeration registers its members with PLATFORM_REGISTER_ENUM).
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Log.h"
#include "platform/reflection/Registry.h"

namespace VeltoEngine {

class EnumUtils {
public:
    EnumUtils() = default;

    // The distinct values of T ascending by value taken as unsigned (so a negative member comes
    // last), without `ignoreValues`.
    template <class T>
    static std::vector<T> CreateValueArray(const std::vector<T>& ignoreValues = {}) {
        static_assert(std::is_enum_v<T>, "EnumUtils works on enumerations");
        std::vector<std::int64_t> values = SortedValues<T>();
        std::vector<T> out;
        for (std::int64_t v : values) {
            T value = static_cast<T>(v);
            if (std::find(out.begin(), out.end(), value) != out.end()) continue;
            if (std::find(ignoreValues.begin(), ignoreValues.end(), value) != ignoreValues.end()) continue;
            out.push_back(value);
        }
        return out;
    }

    // Whether the text is the name of a member (exact letter case; a number never counts).
    template <class T>
    static bool EnumHasValue(std::string_view input) {
        static_assert(std::is_enum_v<T>, "EnumUtils works on enumerations");
        return Members<T>().EnumValue(input).has_value();
    }
    // A value's text form is its member name, so a value has one when some member bears it.
    template <class T>
        requires std::is_enum_v<T>
    static bool EnumHasValue(T input) {
        return Members<T>().EnumName(static_cast<std::int64_t>(input)) != nullptr;
    }

    // Parses a member name (exact letter case), names joined by commas (their values combined
    // as flags), or a number of T's range, which need not be a member's value: callers that read
    // stored text check the value. False, `enumerator` unchanged, for any other text.
    template <class T>
    static bool ToEnum(std::string_view input, T& enumerator) {
        static_assert(std::is_enum_v<T>, "EnumUtils works on enumerations");
        using U = std::underlying_type_t<T>;
        std::string_view text = Trim(input);
        if (text.empty()) return false;
        if (text[0] == '-' || text[0] == '+' || (text[0] >= '0' && text[0] <= '9')) {
            if (text[0] == '+') text.remove_prefix(1);
            U number{};
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
            if (ec != std::errc() || end != text.data() + text.size()) return false;
            enumerator = static_cast<T>(number);
            return true;
        }
        const Platform::TypeInfo& type = Members<T>();
        std::uint64_t combined = 0;
        while (true) {
            std::size_t comma = text.find(',');
            std::string_view name = Trim(text.substr(0, comma));
            std::optional<std::int64_t> v = type.EnumValue(name);
            if (name.empty() || !v) return false;
            combined |= static_cast<std::uint64_t>(*v);
            if (comma == std::string_view::npos) break;
            text.remove_prefix(comma + 1);
        }
        enumerator = static_cast<T>(static_cast<U>(combined));
        return true;
    }
    // A missing text gives false.
    template <class T>
    static bool ToEnum(const char* input, T& enumerator) {
        return input != nullptr && ToEnum(std::string_view(input), enumerator);
    }
    template <class T>
    static bool ToEnum(const std::optional<std::string>& input, T& enumerator) {
        return input.has_value() && ToEnum(std::string_view(*input), enumerator);
    }
    template <class T>
    static bool ToEnum(const std::string& input, T& enumerator) {
        return ToEnum(std::string_view(input), enumerator);
    }

private:
    template <class T>
    static const Platform::TypeInfo& Members() {
        const Platform::TypeInfo& type = Platform::Registry::TypeOf<T>();
        if (type.EnumMembers().empty())
            Platform::Log::Error("[EnumUtils] The enumeration " + type.FullName() + " has no registered members");
        return type;
    }

    template <class T>
    static std::vector<std::int64_t> SortedValues() {
        using U = std::make_unsigned_t<std::underlying_type_t<T>>;
        std::vector<std::int64_t> values;
        for (const auto& m : Members<T>().EnumMembers()) values.push_back(m.value);
        std::stable_sort(values.begin(), values.end(), [](std::int64_t a, std::int64_t b) {
            return static_cast<U>(a) < static_cast<U>(b);
        });
        return values;
    }

    static std::string_view Trim(std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        return s;
    }
};

}  // namespace VeltoEngine
