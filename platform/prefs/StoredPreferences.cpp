/*
 * Dumps a store's file as text through its own SQLite connection. Read collects the rows into
 * entries, Format turns them into lines, and Print chains the two. Read tries a writable
 * connection first, falls back to StoreFile::OpenReadOnly, and decodes rows by the same kind
 * numbers the store writes. A failure leaves the entry list empty.
 */
#include "platform/prefs/StoredPreferences.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sqlite3.h>

#include "platform/Log.h"
#include "platform/io/Files.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/StoreFile.h"
#include "platform/text/Regional.h"

namespace Platform {
namespace {
using StoreFile::kKindFloat;
using StoreFile::kKindInt;
using StoreFile::kKindString;

// A NULL column becomes an empty string. The explicit length keeps NUL bytes inside the text.
std::string ColumnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
}

void AppendEscaped(const std::string& text, std::string& out) {
    for (char c : text) {
        switch (c) {
            // The backslash is escaped too, so a real tab and the two characters \t stay distinct
            // in the output.
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
}
}  // namespace

bool StoredPreferences::Read(const std::string& folder, std::vector<Entry>& entries) {
    entries.clear();
    const std::string path = Files::Combine(folder, PreferenceStore::FileName);
    sqlite3* db = nullptr;
    // Captures db by reference, so it closes whichever connection is current and skips a null one.
    auto fail = [&](const std::string& why) {
        Log::Error("[StoredPreferences] Cannot read '" + path + "': " + why);
        if (db) sqlite3_close_v2(db);
        entries.clear();
        return false;
    };
    if (Files::DirectoryExists(path)) return fail("it is a folder");
    // The store treats an empty file as none too.
    std::error_code ec;
    if (!Files::FileExists(path)) return true;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return fail(ec.message());
    if (size == 0) return true;

    // Opened for writing but never written: a read-only connection cannot set up the journal's
    // shared-memory file that a closed store leaves missing. A file or folder that cannot be
    // written is read without writing anything.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK && sqlite3_db_readonly(db, "main") == 1) rc = SQLITE_READONLY;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        // Opening does not yet read the file; this query does, so a foreign file or a missing
        // table shows up here and leads to the fallback.
        rc = sqlite3_exec(db, "SELECT count(*) FROM prefs;", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, so it is closed before db is
        // replaced.
        sqlite3_close_v2(db);
        std::string why;
        bool unreadable = false;
        db = StoreFile::OpenReadOnly(path, why, unreadable);
        if (!db) return fail(why);
    }

    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs;", -1, &st, nullptr) != SQLITE_OK) {
        return fail(sqlite3_errmsg(db));
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Entry e;
        e.key = ColumnText(st, 0);
        switch (sqlite3_column_int(st, 1)) {
            case kKindInt:
                e.type = "int";
                e.value = Numbers::ToText(static_cast<std::int32_t>(sqlite3_column_int64(st, 2)));
                break;
            case kKindFloat: {
                // NaN has no REAL form in SQLite and is stored as NULL.
                const float f = sqlite3_column_type(st, 2) == SQLITE_NULL
                                    ? std::nanf("")
                                    : static_cast<float>(sqlite3_column_double(st, 2));
                e.type = "float";
                e.value = Numbers::ToText(f, RegionalFormat::Invariant());
                break;
            }
            case kKindString:
                e.type = "string";
                e.value = ColumnText(st, 2);
                break;
            // This continues the while loop, so the half-filled entry is never added.
            default: continue;  // the store ignores what it does not know
        }
        entries.push_back(std::move(e));
    }
    // Finalized before the result check, so the failure path has no statement left to release.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(sqlite3_errmsg(db));
    sqlite3_close_v2(db);
    // The query sets no order. Keys compare byte by byte, so "B" comes before "a", and the table's
    // primary key rules out ties.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return true;
}

// The type is not escaped, since Read fills in one of three fixed words. A key of a, tab, b
// holding the int 5 gives a\tb, a tab, int, a tab and 5.
std::string StoredPreferences::Format(const std::vector<Entry>& entries) {
    std::string out;
    for (const Entry& e : entries) {
        AppendEscaped(e.key, out);
        out += '\t';
        out += e.type;
        out += '\t';
        AppendEscaped(e.value, out);
        out += '\n';
    }
    return out;
}

// Nothing is written to `out` when Read fails. Writing by size keeps NUL bytes in the text.
bool StoredPreferences::Print(const std::string& folder, std::FILE* out) {
    std::vector<Entry> entries;
    if (!Read(folder, entries)) return false;
    const std::string text = Format(entries);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
    return true;
}

}  // namespace Platform
