/*
 * Keeps headers in a vector searched from the front; Add and Set both look for the name with
 * NamesMatch first, which keeps a name from being stored twice.
 */
#include "services/HeaderTable.h"

#include <algorithm>
#include <cctype>

bool HeaderTable::NamesMatch(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: tolower is undefined for a negative char, which a byte above
               // 127 can be.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The pointer leads into the vector, so adding a name or clearing the table can leave it dangling.
const std::string* HeaderTable::Find(std::string_view name) const {
    for (const Pair& p : pairs_)
        if (NamesMatch(p.first, name)) return &p.second;
    return nullptr;
}

bool HeaderTable::Add(std::string name, std::string value) {
    if (Contains(name)) return false;
    pairs_.emplace_back(std::move(name), std::move(value));
    return true;
}

void HeaderTable::Set(std::string name, std::string value) {
    for (Pair& p : pairs_) {
        if (NamesMatch(p.first, name)) {
            // The name keeps its first spelling and its place.
            p.second = std::move(value);
            return;
        }
    }
    pairs_.emplace_back(std::move(name), std::move(value));
}
