#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace Platform {

// What a preference store's file holds: the entries a run leaves behind, flushed ones only.
// It reads the file, never the store in memory, so changes not yet flushed are not in it.
class StoredPreferences {
public:
    struct Entry {
        std::string key;
        std::string type;   // "int", "float" or "string"
        std::string value;  // numbers in the invariant format
    };

    // The entries of `folder`'s store file, sorted by key. No file holds nothing; a file that
    // cannot be read gives false, with a logged error.
    static bool Read(const std::string& folder, std::vector<Entry>& entries);
    // A line "key<TAB>type<TAB>value" per entry. Backslash, tab, line feed and carriage return
    // in keys and values are written as \\, \t, \n and \r, so every entry stays on its line.
    static std::string Format(const std::vector<Entry>& entries);
    // Read, then Format to `out`; false when the file could not be read.
    static bool Print(const std::string& folder, std::FILE* out);
};

}  // namespace Platform
