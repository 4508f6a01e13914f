/*
 * Builds, edits, compares and serialises a JSON tree whose nodes hold one kind of value at a time.
 * Object members sit in a vector that keeps their order, while a hash index maps each key to its
 * position, so a removal must rebuild the index. Scalar getters check the kind before reading.
 * Text output is a recursive walk that feeds a JsonWriter.
 */
#include "platform/json/JsonNode.h"

#include <stdexcept>

#include "platform/json/JsonWriter.h"

namespace Platform {

const char* JsonTypeName(JsonType type) {
    switch (type) {
        case JsonType::None: return "None";
        case JsonType::Object: return "Object";
        case JsonType::Array: return "Array";
        case JsonType::String: return "String";
        case JsonType::Int: return "Int";
        case JsonType::Long: return "Long";
        case JsonType::Double: return "Double";
        case JsonType::Boolean: return "Boolean";
    }
    return "?";
}

JsonRef JsonNode::MakeObject() {
    auto n = Make();
    n->SetObject();
    return n;
}

JsonRef JsonNode::MakeArray() {
    auto n = Make();
    n->SetArray();
    return n;
}

void JsonNode::Require(JsonType t, const char* op) const {
    if (type_ != t)
        throw std::logic_error(std::string("JsonNode::") + op + " on a node of kind " + JsonTypeName(type_));
}

// Lets Set and Add turn a None node into a container on first use. A node already of kind t passes
// unchanged, and another kind throws before the caller has altered anything: Add on an Int node
// fails with its number intact.
void JsonNode::BecomeContainer(JsonType t, const char* op) {
    if (type_ == JsonType::None) {
        type_ = t;
        return;
    }
    Require(t, op);
}

const std::string& JsonNode::GetString() const {
    Require(JsonType::String, "GetString");
    return string_;
}
std::int32_t JsonNode::GetInt() const {
    Require(JsonType::Int, "GetInt");
    // The narrowing loses nothing, because kind Int is assigned only in SetInt, which stores a
    // 32-bit value.
    return static_cast<std::int32_t>(integer_);
}
std::int64_t JsonNode::GetLong() const {
    Require(JsonType::Long, "GetLong");
    return integer_;
}
double JsonNode::GetDouble() const {
    Require(JsonType::Double, "GetDouble");
    return double_;
}
bool JsonNode::GetBool() const {
    Require(JsonType::Boolean, "GetBool");
    return bool_;
}

// Doubles as the common reset for the other setters: they call it with an empty text to drop
// members, elements and old text, then put their own kind over String, so the kind must be
// assigned after this call. Old numbers stay in their fields, hidden by the kind check.
void JsonNode::SetString(std::string v) {
    members_.clear();
    index_.clear();
    elements_.clear();
    type_ = JsonType::String;
    string_ = std::move(v);
}
void JsonNode::SetInt(std::int32_t v) {
    SetString({});
    type_ = JsonType::Int;
    integer_ = v;
}
void JsonNode::SetLong(std::int64_t v) {
    SetString({});
    type_ = JsonType::Long;
    integer_ = v;
}
void JsonNode::SetDouble(double v) {
    SetString({});
    type_ = JsonType::Double;
    double_ = v;
}
void JsonNode::SetBool(bool v) {
    SetString({});
    type_ = JsonType::Boolean;
    bool_ = v;
}
void JsonNode::SetObject() {
    SetString({});
    type_ = JsonType::Object;
}
void JsonNode::SetArray() {
    SetString({});
    type_ = JsonType::Array;
}

std::size_t JsonNode::Count() const {
    if (type_ == JsonType::Object) return members_.size();
    if (type_ == JsonType::Array) return elements_.size();
    return 0;
}

// A scalar keeps its value here, since only container storage is emptied. The index goes with the
// members, or Get would use positions that no longer exist.
void JsonNode::Clear() {
    members_.clear();
    index_.clear();
    elements_.clear();
}

bool JsonNode::Contains(std::string_view key) const {
    return type_ == JsonType::Object && index_.find(std::string(key)) != index_.end();
}

JsonRef JsonNode::Get(std::string_view key) const {
    if (type_ != JsonType::Object) return nullptr;
    auto it = index_.find(std::string(key));
    // An absent key and a member stored with an empty reference both give an empty result;
    // Contains tells them apart.
    return it == index_.end() ? nullptr : members_[it->second].second;
}

void JsonNode::Set(std::string key, JsonRef value) {
    BecomeContainer(JsonType::Object, "Set");
    auto it = index_.find(key);
    if (it != index_.end()) {
        members_[it->second].second = std::move(value);
        return;
    }
    // The size before the append is the new member's position, and the key is copied here before
    // the next line moves it away. With members a and b present, adding c maps c to 2.
    index_.emplace(key, members_.size());
    members_.emplace_back(std::move(key), std::move(value));
}

bool JsonNode::Remove(std::string_view key) {
    if (type_ != JsonType::Object) return false;
    auto it = index_.find(std::string(key));
    if (it == index_.end()) return false;
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Members behind the erased one have moved down by one. After removing b from a, b, c, the old
    // index would still say 2 for c, which is now at 1.
    Reindex();
    return true;
}

void JsonNode::Reindex() {
    index_.clear();
    for (std::size_t i = 0; i < members_.size(); ++i) index_.emplace(members_[i].first, i);
}

const std::string& JsonNode::KeyAt(std::size_t index) const {
    Require(JsonType::Object, "KeyAt");
    if (index >= members_.size()) throw std::out_of_range("JsonNode::KeyAt: index past the last member");
    return members_[index].first;
}

JsonRef JsonNode::At(std::size_t index) const {
    if (type_ == JsonType::Object) {
        if (index >= members_.size()) throw std::out_of_range("JsonNode::At: index past the last member");
        return members_[index].second;
    }
    Require(JsonType::Array, "At");
    if (index >= elements_.size()) throw std::out_of_range("JsonNode::At: index past the last element");
    return elements_[index];
}

void JsonNode::SetAt(std::size_t index, JsonRef value) {
    if (type_ == JsonType::Object) {
        if (index >= members_.size()) throw std::out_of_range("JsonNode::SetAt: index past the last member");
        // Key and position stay as they were, so the index needs no rebuild.
        members_[index].second = std::move(value);
        return;
    }
    Require(JsonType::Array, "SetAt");
    if (index >= elements_.size()) throw std::out_of_range("JsonNode::SetAt: index past the last element");
    elements_[index] = std::move(value);
}

void JsonNode::Add(JsonRef value) {
    BecomeContainer(JsonType::Array, "Add");
    elements_.push_back(std::move(value));
}

void JsonNode::RemoveAt(std::size_t index) {
    if (type_ == JsonType::Object) {
        if (index >= members_.size()) throw std::out_of_range("JsonNode::RemoveAt: index past the last member");
        members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(index));
        Reindex();
        return;
    }
    Require(JsonType::Array, "RemoveAt");
    if (index >= elements_.size()) throw std::out_of_range("JsonNode::RemoveAt: index past the last element");
    elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Recurses once per level of nesting, so the tree's depth costs call stack and a node must not
// contain itself.
void JsonNode::WriteTo(JsonWriter& w) const {
    switch (type_) {
        case JsonType::None: w.WriteNull(); break;
        case JsonType::String: w.Write(std::string_view(string_)); break;
        case JsonType::Int:
        // Both integer kinds share one field, so their width shows in the kind and not in the
        // text.
        case JsonType::Long: w.Write(integer_); break;
        case JsonType::Double: w.Write(double_); break;
        case JsonType::Boolean: w.Write(bool_); break;
        case JsonType::Object:
            w.WriteObjectStart();
            for (const auto& [k, v] : members_) {
                w.WritePropertyName(k);
                if (v) v->WriteTo(w);
                else w.WriteNull();
            }
            w.WriteObjectEnd();
            break;
        case JsonType::Array:
            w.WriteArrayStart();
            for (const auto& e : elements_) {
                if (e) e->WriteTo(w);
                else w.WriteNull();
            }
            w.WriteArrayEnd();
            break;
    }
}

std::string JsonNode::ToJson(bool prettyPrint) const {
    JsonWriter w(prettyPrint, true);
    WriteTo(w);
    return w.TakeText();
}

std::string JsonNode::ToString() const {
    if (type_ == JsonType::String) return string_;
    return ToJson(false);
}

bool JsonNode::DeepEquals(const JsonRef& a, const JsonRef& b) {
    // Identity settles the question early and covers two empty references. A node holding NaN thus
    // equals itself, though two separate NaN nodes differ.
    if (a == b) return true;
    // An Int 1 and a Long 1 are unequal, since kinds are compared before values.
    if (!a || !b || a->type_ != b->type_) return false;
    switch (a->type_) {
        case JsonType::None: return true;
        case JsonType::String: return a->string_ == b->string_;
        case JsonType::Int:
        case JsonType::Long: return a->integer_ == b->integer_;
        case JsonType::Double: return a->double_ == b->double_;
        case JsonType::Boolean: return a->bool_ == b->bool_;
        case JsonType::Object:
            if (a->members_.size() != b->members_.size()) return false;
            for (std::size_t i = 0; i < a->members_.size(); ++i) {
                // Order counts: {"a":1,"b":2} and {"b":2,"a":1} already differ at the first
                // position.
                if (a->members_[i].first != b->members_[i].first) return false;
                if (!DeepEquals(a->members_[i].second, b->members_[i].second)) return false;
            }
            return true;
        case JsonType::Array:
            if (a->elements_.size() != b->elements_.size()) return false;
            for (std::size_t i = 0; i < a->elements_.size(); ++i)
                if (!DeepEquals(a->elements_[i], b->elements_[i])) return false;
            return true;
    }
    return false;
}

}  // namespace Platform
