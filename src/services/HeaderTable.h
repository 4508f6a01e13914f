#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Header names to values in the order they were added; names match whatever their case, and a
// name added again keeps its first value.
class HeaderTable {
public:
    using Pair = std::pair<std::string, std::string>;

    HeaderTable() = default;
    HeaderTable(std::initializer_list<Pair> pairs) {
        for (const Pair& p : pairs) Add(p.first, p.second);
    }

    // False, changing nothing, when the name is there already.
    bool Add(std::string name, std::string value);
    // Replaces the value of a name that is there, else adds it.
    void Set(std::string name, std::string value);
    const std::string* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }

    const std::vector<Pair>& Pairs() const { return pairs_; }
    std::size_t Count() const { return pairs_.size(); }
    bool Empty() const { return pairs_.empty(); }
    void Clear() { pairs_.clear(); }
    auto begin() const { return pairs_.begin(); }
    auto end() const { return pairs_.end(); }

    static bool NamesMatch(std::string_view a, std::string_view b);

private:
    std::vector<Pair> pairs_;
};
