#include "platform/prefs/StoreFile.h"

#include <filesystem>
#include <sqlite3.h>

namespace Platform::StoreFile {
namespace {
// A path as the file part of an SQLite URI.
std::string UriPath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

sqlite3* Try(const std::string& name, int flags, std::string& why, int& code) {
    sqlite3* db = nullptr;
    code = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        char* err = nullptr;
        code = sqlite3_exec(db, "SELECT count(*) FROM prefs;", nullptr, nullptr, &err);
        if (code == SQLITE_OK) return db;
        code = sqlite3_extended_errcode(db);
        why = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
    } else {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    }
    sqlite3_close_v2(db);
    return nullptr;
}
}  // namespace

bool MeansUnreadable(int code) {
    switch (code & 0xFF) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:
        case SQLITE_MISMATCH:
        case SQLITE_SCHEMA: return true;
        default: return false;
    }
}

sqlite3* OpenReadOnly(const std::string& path, std::string& why, bool& unreadableAsStore) {
    int code = SQLITE_OK;
    std::error_code ec;
    // Changes flushed since the last checkpoint are in the journal; reading them needs its
    // shared-memory file, which a kill leaves behind.
    const auto journal = std::filesystem::file_size(path + "-wal", ec);
    if (!ec && journal > 0) {
        if (sqlite3* db = Try(path, SQLITE_OPEN_READONLY, why, code)) return db;
    }
    // Immutable: no locks and no journal files, so nothing beside the file is made or changed.
    if (sqlite3* db = Try("file:" + UriPath(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, why, code))
        return db;
    unreadableAsStore = MeansUnreadable(code);
    return nullptr;
}

}  // namespace Platform::StoreFile
