#pragma once
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace VeltoEngine {

// Marks a text field with the function that lists its allowed values, for the editor. The
// function is a class's static function without parameters that returns the texts; classes
// name theirs with RegisterStringSetMethod, since C++ cannot look a function up by name.
class StringSetAttribute {
public:
    using StringSet = std::optional<std::vector<std::string>>;
    using StringSetFunction = std::function<StringSet()>;

    static constexpr std::string_view LOG_TAG = "[StringSetAttribute] ";

    // Checks the function at once: one that is not registered, or registered with the wrong
    // shape, is misuse (std::invalid_argument with "[StringSetAttribute] Invalid getStringSetMethod ...").
    StringSetAttribute(const std::type_info& getStringSetMethodClass, std::string_view getStringSetMethodName);
    template <class C>
    static StringSetAttribute For(std::string_view getStringSetMethodName) {
        return StringSetAttribute(typeid(C), getStringSetMethodName);
    }

    // The allowed texts, or none when the function gives none.
    StringSet _pStringSet() const;

    // Names a function of class C. Anything but a callable without parameters that returns the
    // texts (a member function, one with parameters, another result) is recorded as invalid, so
    // an attribute naming it fails its check.
    template <class C, class F>
    static void RegisterStringSetMethod(std::string name, F fn) {
        if constexpr (std::is_invocable_r_v<StringSet, F>) {
            Register(typeid(C), std::move(name), StringSetFunction(std::move(fn)));
        } else {
            Register(typeid(C), std::move(name), std::nullopt);
        }
    }

    StringSetFunction _getStringSetMethodInfo;

private:
    static void Register(const std::type_info& cls, std::string name, std::optional<StringSetFunction> fn);
};

}  // namespace VeltoEngine
