#pragma once
// The preference store's file as SQLite holds it, shared by the store and by what reads its
// file from outside a run.
#include <string>

struct sqlite3;

namespace Platform::StoreFile {

// The kind column of the prefs table.
inline constexpr int kKindInt = 1;
inline constexpr int kKindFloat = 2;
inline constexpr int kKindString = 3;

// Opens an existing store file for reading only, creating and changing nothing beside it, so
// it works in a folder that cannot be written. None, with `why` set, when the file cannot be
// read as a store; `unreadableAsStore` then tells a file that is not a store of ours apart
// from one that cannot be reached.
sqlite3* OpenReadOnly(const std::string& path, std::string& why, bool& unreadableAsStore);

// Errors that say the file is not a store of ours, as opposed to one we merely cannot reach now.
bool MeansUnreadable(int code);

}  // namespace Platform::StoreFile
