/*
 * Implements a tree node that can be empty, a text, a list or a dictionary, taking the derived
 * class as T so that children have the final type. `_type` holds the kind, while `_hasArray` and
 * `_hasObject` tell whether a list or dictionary is present; the factories set them together. The
 * first four TryGet methods fail quietly, whereas the list and dictionary faces rely on List, Dict
 * and ElementAt, which log before refusing.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Log.h"

// A new kind also needs a case in AnyValueTypeName, or logs show it as "?".
enum class EAnyValueType : std::int32_t { NULL_ = 0, SIMPLE = 1, ARRAY = 2, OBJECT = 3 };

const char* AnyValueTypeName(EAnyValueType type);

// A node of a variant tree: empty, a simple text, an array of nodes or an object of named
// nodes. Nodes are values: containers hold copies. The list face works on the element list of
// an ARRAY node, the dictionary face on the fields of an OBJECT node; asked of a node of
// another kind, or with an index outside the list, they log an error and give none, false,
// 0 or no change.
template <class T>
class AnyValueBase {
public:
    static constexpr const char* LOG_TAG = "[AnyValue] ";
    using Pair = std::pair<std::string, T>;

    // Gives a NULL_ node with neither list nor dictionary; the TryGet methods reset a node output
    // to this before they look anything up.
    AnyValueBase() = default;

    static T NewSimple(std::string simpleValue) {
        T v;
        v._type = EAnyValueType::SIMPLE;
        v._simpleValue = std::move(simpleValue);
        return v;
    }
    // The type alone would not do: List tests `_hasArray`, so without the flag Add and Insert
    // would refuse the new node.
    static T NewArray() {
        T v;
        v._type = EAnyValueType::ARRAY;
        v._hasArray = true;
        return v;
    }
    static T NewObject() {
        T v;
        v._type = EAnyValueType::OBJECT;
        v._hasObject = true;
        return v;
    }

    EAnyValueType _pType() const { return _type; }
    // Returns the text without checking the kind; TryGetSimpleValue is the checked way.
    const std::string& _pSimpleValue() const { return _simpleValue; }
    // Does not change the type.
    void _pSimpleValue(std::string value) { _simpleValue = std::move(value); }

    // The output is cleared before the check, so the caller's old text is gone even when this
    // returns false.
    bool TryGetSimpleValue(std::string& value) const {
        value.clear();
        if (_type != EAnyValueType::SIMPLE) return false;
        value = _simpleValue;
        return true;
    }
    // Do not pass this node itself as the output, because it is emptied before the lookup.
    bool TryGetObjectField(std::string_view fieldKey, T& fieldValueOut) const {
        fieldValueOut = T();
        if (_type != EAnyValueType::OBJECT || !_hasObject) return false;
        auto it = _objectFields.find(std::string(fieldKey));
        if (it == _objectFields.end()) return false;
        fieldValueOut = it->second;
        return true;
    }
    // An empty array gives true and 0, another kind false and 0, so only the return value tells
    // them apart.
    bool TryGetArrayLength(int& length) const {
        length = 0;
        if (_type != EAnyValueType::ARRAY || !_hasArray) return false;
        length = static_cast<int>(_arrayElements.size());
        return true;
    }
    bool TryGetArrayElement(int index, T& arrayElemOut) const {
        arrayElemOut = T();
        if (_type != EAnyValueType::ARRAY || !_hasArray) return false;
        if (index < 0 || index >= static_cast<int>(_arrayElements.size())) return false;
        arrayElemOut = _arrayElements[static_cast<std::size_t>(index)];
        return true;
    }

    int Count() const {
        if (_type == EAnyValueType::OBJECT) return _hasObject ? static_cast<int>(_objectFields.size()) : 0;
        if (_type == EAnyValueType::ARRAY) return _hasArray ? static_cast<int>(_arrayElements.size()) : 0;
        Fail("Count", "has no elements or fields");
        return 0;
    }
    bool IsReadOnly() const { return false; }

    // ---- List face ----
    T* operator[](int index) { return ElementAt(index, "operator[]"); }
    // The cast lets both versions share ElementAt, which changes nothing; the result is const
    // again.
    const T* operator[](int index) const { return const_cast<AnyValueBase*>(this)->ElementAt(index, "operator[]"); }
    // Replaces an existing element; an index equal to Count() is refused, so growing the list
    // takes Add or Insert.
    bool SetItem(int index, T item) {
        T* at = ElementAt(index, "SetItem");
        if (!at) return false;
        *at = std::move(item);
        return true;
    }
    // Gives -1 both for a node without a list, which is logged, and for no match, which is not.
    int IndexOf(const T& item) const {
        if (!List("IndexOf")) return -1;
        for (std::size_t i = 0; i < _arrayElements.size(); ++i)
            if (_arrayElements[i] == item) return static_cast<int>(i);
        return -1;
    }
    bool Insert(int index, T item) {
        if (!List("Insert")) return false;
        // An index equal to the size is allowed and appends: with 3 elements, 0 to 3 pass and 4 is
        // refused.
        if (index < 0 || index > static_cast<int>(_arrayElements.size())) return OutOfRange("Insert", index);
        _arrayElements.insert(_arrayElements.begin() + index, std::move(item));
        return true;
    }
    bool RemoveAt(int index) {
        // Used just for its check: it covers both a missing list and a bad index, and logs either.
        if (!ElementAt(index, "RemoveAt")) return false;
        _arrayElements.erase(_arrayElements.begin() + index);
        return true;
    }
    bool Add(T item) {
        if (!List("Add")) return false;
        _arrayElements.push_back(std::move(item));
        return true;
    }
    // Testing `_hasArray` first keeps this quiet on a node without a list, where IndexOf would
    // log.
    bool Contains(const T& item) const { return _hasArray && IndexOf(item) >= 0; }
    // Into `array` from `arrayIndex` on; the array must have room.
    bool CopyTo(std::vector<T>& array, int arrayIndex) const {
        if (!List("CopyTo")) return false;
        // The negative test must come first, since the cast would turn -1 into a huge number. With
        // 3 elements and an array of 5, index 2 fits and 3 is refused.
        if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) + _arrayElements.size() > array.size())
            return OutOfRange("CopyTo", arrayIndex);
        std::copy(_arrayElements.begin(), _arrayElements.end(), array.begin() + arrayIndex);
        return true;
    }
    // Takes out the first equal element; later duplicates stay.
    bool Remove(const T& item) {
        const int at = IndexOf(item);
        if (at < 0) return false;
        _arrayElements.erase(_arrayElements.begin() + at);
        return true;
    }
    bool Clear() {
        if (!List("Clear")) return false;
        _arrayElements.clear();
        return true;
    }
    // The typed enumeration of the elements; an empty range on a node without a list.
    typename std::vector<T>::const_iterator begin() const { return _arrayElements.begin(); }
    typename std::vector<T>::const_iterator end() const { return _arrayElements.end(); }

    // ---- Dictionary face ----
    T* operator[](std::string_view key) {
        // Unlike std::map, a missing key is not inserted: it is logged and gives null. The
        // returned pointer survives adding or removing other fields.
        if (!Dict("operator[]")) return nullptr;
        auto it = _objectFields.find(std::string(key));
        if (it == _objectFields.end()) {
            Fail("operator[]", "has no field '" + std::string(key) + "'");
            return nullptr;
        }
        return &it->second;
    }
    // The key must not be null, because string_view reads it up to its terminating zero.
    T* operator[](const char* key) { return (*this)[std::string_view(key)]; }
    // Adds or replaces.
    bool SetItem(std::string key, T value) {
        if (!Dict("SetItem")) return false;
        _objectFields.insert_or_assign(std::move(key), std::move(value));
        return true;
    }
    std::vector<std::string> Keys() const {
        std::vector<std::string> out;
        if (Dict("Keys"))
            for (const auto& [k, v] : _objectFields) out.push_back(k);
        return out;
    }
    // Values come in the same key order as Keys, so equal positions belong together. They are
    // copies, and changing them leaves the node as it was.
    std::vector<T> Values() const {
        std::vector<T> out;
        if (Dict("Values"))
            for (const auto& [k, v] : _objectFields) out.push_back(v);
        return out;
    }
    // An existing key is refused.
    bool Add(std::string key, T value) {
        if (!Dict("Add")) return false;
        // Tested before the key is moved, so it can still be named in the message.
        if (_objectFields.count(key) != 0) {
            Fail("Add", "already has a field '" + key + "'");
            return false;
        }
        _objectFields.emplace(std::move(key), std::move(value));
        return true;
    }
    bool ContainsKey(std::string_view key) const {
        return Dict("ContainsKey") && _objectFields.count(std::string(key)) != 0;
    }
    bool Remove(std::string_view key) { return Dict("Remove") && _objectFields.erase(std::string(key)) != 0; }
    bool Remove(const char* key) { return Remove(std::string_view(key)); }
    // A node without a dictionary is logged here, unlike in TryGetObjectField; a missing key is
    // quiet in both.
    bool TryGetValue(std::string_view key, T& value) const {
        value = T();
        if (!Dict("TryGetValue")) return false;
        auto it = _objectFields.find(std::string(key));
        if (it == _objectFields.end()) return false;
        value = it->second;
        return true;
    }
    bool Add(Pair item) { return Add(std::move(item.first), std::move(item.second)); }
    bool Contains(const Pair& item) const {
        if (!Dict("Contains")) return false;
        auto it = _objectFields.find(item.first);
        return it != _objectFields.end() && it->second == item.second;
    }
    bool CopyTo(std::vector<Pair>& array, int arrayIndex) const {
        if (!Dict("CopyTo")) return false;
        if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) + _objectFields.size() > array.size())
            return OutOfRange("CopyTo", arrayIndex);
        std::size_t i = static_cast<std::size_t>(arrayIndex);
        for (const auto& [k, v] : _objectFields) array[i++] = Pair(k, v);
        return true;
    }
    // Key and value must both match: a field "a" holding "1" stays when asked to remove "a" with
    // "2".
    bool Remove(const Pair& item) {
        if (!Contains(item)) return false;
        _objectFields.erase(item.first);
        return true;
    }
    // The typed enumeration of the fields, in key order.
    std::vector<Pair> Pairs() const {
        std::vector<Pair> out;
        if (Dict("Pairs"))
            for (const auto& [k, v] : _objectFields) out.emplace_back(k, v);
        return out;
    }

    // The untyped enumeration: the fields of an OBJECT node (with their keys) or the elements
    // of an ARRAY node (without); nothing, logged, for other nodes.
    void Enumerate(const std::function<void(const std::string* key, const T& node)>& visit) const {
        // The visitor runs while the live container is being walked, so it must not add or remove
        // entries of this node.
        if (_type == EAnyValueType::OBJECT) {
            for (const auto& [k, v] : _objectFields) visit(&k, v);
        } else if (_type == EAnyValueType::ARRAY) {
            for (const T& v : _arrayElements) visit(nullptr, v);
        } else {
            Fail("Enumerate", "has no elements or fields");
        }
    }

    // Compares whole subtrees, including parts the kind does not use: two ARRAY nodes with equal
    // elements differ if just one had a simple value set.
    friend bool operator==(const AnyValueBase& a, const AnyValueBase& b) {
        return a._type == b._type && a._simpleValue == b._simpleValue && a._hasArray == b._hasArray &&
               a._hasObject == b._hasObject && a._arrayElements == b._arrayElements && a._objectFields == b._objectFields;
    }

private:
    // A call to Add on a text node logs "[AnyValue] Add: a node of type SIMPLE has no element
    // list".
    void Fail(const char* op, const std::string& why) const {
        Platform::Log::Error(std::string(LOG_TAG) + op + ": a node of type " + AnyValueTypeName(_type) + " " + why);
    }
    // Returns false so that callers can log and refuse in one statement.
    bool OutOfRange(const char* op, int index) const {
        Platform::Log::Error(std::string(LOG_TAG) + op + ": index " + std::to_string(index) + " is out of range");
        return false;
    }
    bool List(const char* op) const {
        if (_hasArray) return true;
        Fail(op, "has no element list");
        return false;
    }
    bool Dict(const char* op) const {
        if (_hasObject) return true;
        Fail(op, "has no field dictionary");
        return false;
    }
    // Elements sit in a vector, so the pointer must not be kept across calls that add to or remove
    // from the list.
    T* ElementAt(int index, const char* op) {
        if (!List(op)) return nullptr;
        if (index < 0 || index >= static_cast<int>(_arrayElements.size())) {
            OutOfRange(op, index);
            return nullptr;
        }
        return &_arrayElements[static_cast<std::size_t>(index)];
    }

    EAnyValueType _type = EAnyValueType::NULL_;
    std::string _simpleValue;
    std::vector<T> _arrayElements;
    // Sorted by key, so the order in which fields were added affects neither enumeration nor
    // comparison.
    std::map<std::string, T> _objectFields;
    // Kept apart from the sizes, so an empty list or dictionary still counts as present.
    bool _hasArray = false;
    bool _hasObject = false;
};
