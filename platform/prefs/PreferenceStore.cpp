/*
 * Keeps typed preferences in a hash map and mirrors them to one SQLite table. Opening ends with a
 * writable database, with values read from a file that cannot be written, or with an empty map.
 * Setters and deletes change the map and note the key in dirty_ or raise clearAll_, and Flush
 * later turns those notes into a single transaction. A null db_ marks a store that cannot save,
 * which is why the read-only path closes its connection once the rows are in memory.
 */
#include "platform/prefs/PreferenceStore.h"

#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <sqlite3.h>

#include "platform/Log.h"
#include "platform/io/Files.h"
#include "platform/prefs/StoreFile.h"
#include "platform/text/DateTime.h"

namespace Platform {
namespace {
using StoreFile::kKindFloat;
using StoreFile::kKindInt;
using StoreFile::kKindString;

// Owns one prepared statement. A failed prepare leaves s null, which the bool test reports and
// sqlite3_finalize accepts. Copying is deleted because two owners would finalize the same
// statement.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return s != nullptr; }
};

// Sets `why` on failure and leaves it alone on success. The message is copied before sqlite3_free
// releases it.
bool Exec(sqlite3* db, const char* sql, std::string& why) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    why = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    return false;
}
}  // namespace

PreferenceStore::PreferenceStore(std::string folder) : folder_(std::move(folder)) {
    // Uses folder_, since the parameter has been moved from; Open needs path_ already set.
    path_ = Files::Combine(folder_, FileName);
    Open();
}

PreferenceStore::~PreferenceStore() { Close(); }

// Nulling db_ lets this be called repeatedly, as Open and the destructor do, and makes later
// flushes report failure.
void PreferenceStore::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Records and logs the reason but changes neither db_ nor values_. Callers have already closed the
// database; `valuesRead` just picks the wording.
void PreferenceStore::CannotSave(const std::string& why, bool valuesRead) {
    saveProblem_ = why;
    Log::Error(fmt::format("[PreferenceStore] Progress cannot be saved: {}; {}", why,
                           valuesRead ? fmt::format("using the values saved in '{}' and leaving the file as it is", path_)
                                      : std::string("keeping preferences in memory")));
}

void PreferenceStore::Open() {
    if (!Files::CreateDirectory(folder_)) {
        CannotSave("there is no folder for the store at '" + folder_ + "'", false);
        return;
    }
    if (Files::DirectoryExists(path_)) {
        CannotSave("'" + path_ + "' is a folder", false);
        return;
    }
    // The first pass may rename an unreadable file, and the second then creates a fresh one. A
    // second failure returns, so there is no third try.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::error_code ec;
        // An empty file counts as new. On error file_size returns the largest value, which would
        // pass the > 0 test, so ec is checked too.
        bool existed = Files::FileExists(path_) && std::filesystem::file_size(path_, ec) > 0 && !ec;
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        std::string why;
        if (rc == SQLITE_OK && sqlite3_db_readonly(db_, "main") == 1) {
            // SQLite falls back to reading a file it may not write, and would then leave journal
            // files beside it.
            rc = SQLITE_READONLY;
            why = "the file is read-only";
        } else if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db_, 2000);
            // An existing file is read before anything is written to it, so a file that is not
            // ours is moved aside untouched.
            bool ok = existed ? LoadAll(db_, why) : true;
            // Switching to WAL can write to the file, hence its place after LoadAll. The chain
            // stops at the first failure, so `why` keeps that failure's message.
            ok = ok && Exec(db_, "PRAGMA journal_mode=WAL;", why) && Exec(db_, "PRAGMA synchronous=NORMAL;", why);
            ok = ok && (existed || Exec(db_,
                                        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                                        "kind INTEGER NOT NULL, value);",
                                        why));
            if (ok) return;
            // Read before Close, which gives up the handle holding the code. MeansUnreadable masks
            // it to the low byte: 266, a read error, becomes 10, SQLITE_IOERR, which does not
            // count as unreadable.
            rc = sqlite3_extended_errcode(db_);
        } else {
            why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        }
        Close();
        values_.clear();
        if (!existed) {
            CannotSave(fmt::format("cannot create '{}' ({})", path_, why), false);
            return;
        }
        // A store we may read but not write still holds this player's progress.
        std::string readWhy;
        bool unreadable = false;
        if (sqlite3* ro = StoreFile::OpenReadOnly(path_, readWhy, unreadable)) {
            const bool loaded = LoadAll(ro, readWhy);
            sqlite3_close_v2(ro);
            if (loaded) {
                CannotSave(fmt::format("cannot write '{}' ({})", path_, why), true);
                return;
            }
            values_.clear();
        }
        // Either attempt can show that the file is no store. A file of plain text gives
        // SQLITE_NOTADB and is moved; a lock gives SQLITE_BUSY, which by itself leaves the file in
        // place.
        if (attempt == 0 && (unreadable || StoreFile::MeansUnreadable(rc))) {
            MoveAside(why);
            if (Files::FileExists(path_)) break;  // could not move it: never write over it
            continue;
        }
        if (!readWhy.empty() && readWhy != why) why += "; reading it: " + readWhy;
        CannotSave(fmt::format("cannot open '{}' ({})", path_, why), false);
        return;
    }
    // Reached only through the break above. MoveAside has logged the error by then, so the reason
    // is stored without a second log line.
    Close();
    values_.clear();
    saveProblem_ = "'" + path_ + "' cannot be read as a store and could not be moved aside";
}

// Adds rows to values_ without marking them dirty, so loaded values are not written back. A
// database without this table or these columns fails at the prepare. Callers clear values_ after a
// failure.
bool PreferenceStore::LoadAll(sqlite3* db, std::string& why) {
    Statement st(db, "SELECT key, kind, value FROM prefs;");
    if (!st) {
        why = sqlite3_errmsg(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        // Taking the length from SQLite keeps any NUL bytes inside a key; the string values below
        // are read the same way.
        std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(st.s, 0)));
        int kind = sqlite3_column_int(st.s, 1);
        switch (kind) {
            case kKindInt: values_[key] = static_cast<std::int32_t>(sqlite3_column_int(st.s, 2)); break;
            case kKindFloat:
                // NaN has no REAL form in SQLite and is stored as NULL.
                values_[key] = sqlite3_column_type(st.s, 2) == SQLITE_NULL
                                   ? std::nanf("")
                                   : static_cast<float>(sqlite3_column_double(st.s, 2));
                break;
            case kKindString: {
                const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 2));
                values_[key] = std::string(v ? v : "", static_cast<std::size_t>(sqlite3_column_bytes(st.s, 2)));
                break;
            }
            default:
                // The skipped row stays in the file, because Flush touches dirty keys alone, until
                // the same key is set or a DeleteAll is flushed.
                Log::Warning(fmt::format("[PreferenceStore] Key '{}' has an unknown kind {}; ignored", key, kind));
        }
    }
    // The loop ends on the last row or on an error, and only SQLITE_DONE means that the whole
    // table was read.
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

void PreferenceStore::MoveAside(const std::string& why) {
    std::string stamp = DateTime::UtcNow().ToString("yyyyMMdd-HHmmss", RegionalFormat::Invariant());
    std::string aside = path_ + ".corrupt-" + stamp;
    // Keeps earlier set-aside files: if the plain name and the one ending in -1 are taken, the
    // loop stops at -2.
    for (int n = 1; Files::Exists(aside); ++n) aside = path_ + ".corrupt-" + stamp + "-" + std::to_string(n);
    if (!Files::MoveFile(path_, aside)) {
        Log::Error(fmt::format("[PreferenceStore] '{}' cannot be read as a preference store ({}) and could not be "
                               "moved to '{}'; progress cannot be saved: keeping preferences in memory and "
                               "leaving the file alone",
                               path_, why, aside));
        return;
    }
    // The journal files belong to the old file; a fresh store must not replay them.
    for (const char* suffix : {"-wal", "-shm"}) {
        // The suffix follows the new name, so SQLite can still pair the journal with the renamed
        // file.
        if (Files::Exists(path_ + suffix)) Files::MoveFile(path_ + suffix, aside + suffix);
    }
    Log::Error(fmt::format("[PreferenceStore] '{}' cannot be read as a preference store ({}); moved it to '{}' "
                           "and starting empty",
                           path_, why, aside));
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// A key that is dirty but absent from values_ is what Flush reads as a deletion. An unknown key
// leaves nothing pending.
void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_.emplace(key);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    // Emptying the table covers the earlier changes. With three dirty keys, PendingChanges drops
    // to 1; a key set afterwards makes it 2 and is inserted after the table is emptied.
    dirty_.clear();
    clearAll_ = true;
}

// Replaces both value and type. Setting an equal value still marks the key dirty. Looking up by
// view first avoids building a string for a key already present.
void PreferenceStore::Put(std::string_view key, Value v) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(v));
    } else {
        it->second = std::move(v);
    }
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) { Put(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

// No conversion between types: after SetFloat("x", 2.0f), GetInt("x", 7) returns 7. The other
// getters follow the same rule.
std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool PreferenceStore::Flush() {
    ++flushCount_;
    // With nothing pending, a store without a database returns false, yet the call is not counted
    // as a failed flush.
    if (PendingChanges() == 0) return db_ != nullptr;
    if (!db_) {
        ++failedFlushes_;  // said once when the store opened
        return false;
    }
    std::string why;
    // `what` is its own string, so an SQLite message survives the ROLLBACK. The rollback's result
    // is dropped because it also fails when BEGIN never succeeded.
    auto fail = [&](const std::string& what) {
        ++failedFlushes_;
        std::string ignore;
        Exec(db_, "ROLLBACK;", ignore);
        Log::Error(fmt::format("[PreferenceStore] Flush to '{}' failed ({}); the changes stay pending", path_, what));
        return false;
    };
    // Takes the write lock up front, so another writer is met here, after a wait of up to 2000 ms,
    // and not halfway through the changes.
    if (!Exec(db_, "BEGIN IMMEDIATE;", why)) return fail(why);
    // Must run before the inserts, or it would remove the keys set since DeleteAll.
    if (clearAll_ && !Exec(db_, "DELETE FROM prefs;", why)) return fail(why);
    Statement put(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3);");
    Statement del(db_, "DELETE FROM prefs WHERE key = ?1;");
    if (!put || !del) return fail(sqlite3_errmsg(db_));
    for (const std::string& key : dirty_) {
        auto it = values_.find(key);
        sqlite3_stmt* s = it == values_.end() ? del.s : put.s;
        // A statement that has been stepped must be reset before it takes new bindings.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        // SQLITE_STATIC makes no copy. The bytes belong to dirty_ and values_, which must not
        // change during this loop.
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values_.end()) {
            const Value& v = it->second;
            if (const auto* i = std::get_if<std::int32_t>(&v)) {
                sqlite3_bind_int(s, 2, kKindInt);
                sqlite3_bind_int(s, 3, *i);
            } else if (const auto* f = std::get_if<float>(&v)) {
                sqlite3_bind_int(s, 2, kKindFloat);
                // A double holds any float exactly, so the cast back in LoadAll restores the same
                // number.
                sqlite3_bind_double(s, 3, static_cast<double>(*f));
            } else {
                const auto& str = std::get<std::string>(v);
                sqlite3_bind_int(s, 2, kKindString);
                sqlite3_bind_text(s, 3, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
            }
        }
        if (sqlite3_step(s) != SQLITE_DONE) return fail(sqlite3_errmsg(db_));
    }
    if (!Exec(db_, "COMMIT;", why)) return fail(why);
    // Cleared after COMMIT alone, so a failed flush leaves the full set of changes for the next
    // one.
    dirty_.clear();
    clearAll_ = false;
    return true;
}

}  // namespace Platform
