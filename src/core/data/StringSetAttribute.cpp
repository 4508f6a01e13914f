/*
 * Keeps one process-wide table from a class and a function name to a function that lists texts,
 * and binds attributes to its entries. Registration fills the table, the constructor looks an
 * entry up and copies the function out, and the getter calls that copy. A function therefore has
 * to be registered before an attribute naming it is constructed.
 */
#include "core/data/StringSetAttribute.h"

#include <map>
#include <utility>

#include "platform/Object.h"

namespace VeltoEngine {

namespace {
// Registrations are definitions made at start-up, like type registrations, so they are kept
// across resets. An empty entry is a function of the wrong shape.
std::map<std::pair<std::type_index, std::string>, std::optional<StringSetAttribute::StringSetFunction>, std::less<>>&
Functions() {
    // Built on first use, so a registration made during static initialisation finds the map ready.
    static std::map<std::pair<std::type_index, std::string>, std::optional<StringSetAttribute::StringSetFunction>,
                    std::less<>>
        functions;
    return functions;
}
}  // namespace

void StringSetAttribute::Register(const std::type_info& cls, std::string name, std::optional<StringSetFunction> fn) {
    // Registering the same class and name again replaces the entry; attributes already built keep
    // the function they copied.
    Functions()[{std::type_index(cls), std::move(name)}] = std::move(fn);
}

StringSetAttribute::StringSetAttribute(const std::type_info& getStringSetMethodClass,
                                       std::string_view getStringSetMethodName) {
    auto& functions = Functions();
    auto it = functions.find(std::make_pair(std::type_index(getStringSetMethodClass), std::string(getStringSetMethodName)));
    // Unknown names, entries of the wrong shape and a std::function that holds nothing all fail
    // alike.
    if (it == functions.end() || !it->second || !*it->second) {
        throw std::invalid_argument(std::string(LOG_TAG) + "Invalid getStringSetMethod '" +
                                    std::string(getStringSetMethodName) + "' in type '" +
                                    Platform::DemangledTypeName(getStringSetMethodClass, false) + "'");
    }
    _getStringSetMethodInfo = *it->second;
}

StringSetAttribute::StringSet StringSetAttribute::_pStringSet() const {
    if (!_getStringSetMethodInfo) return std::nullopt;
    return _getStringSetMethodInfo();
}

}  // namespace VeltoEngine
