#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;

namespace Platform {

// A typed key-value store. Reads and writes work on memory; Flush writes every change since
// the last flush to `prefs.db` in its folder as one transaction, so a kill loses only what was
// not yet flushed. A file that cannot be read as a store is renamed aside
// (`prefs.db.corrupt-<time>`) with a logged error, and the store starts empty.
class PreferenceStore {
public:
    static constexpr const char* FileName = "prefs.db";

    // Opens (or creates) the store in `folder`. Never fails: without a file it can write, it
    // logs one error saying progress cannot be saved and why, starts from the saved values when
    // the file can still be read (leaving it untouched), and every flush reports failure.
    explicit PreferenceStore(std::string folder);
    // Closes without flushing, as a kill would.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // A key keeps the type it was last set with; reading it as another type gives the default.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // True when every change since the last flush is on disk (also when there was none).
    bool Flush();

    std::size_t FlushCount() const { return flushCount_; }
    std::size_t FailedFlushCount() const { return failedFlushes_; }
    // Why flushes cannot reach the file (see IsPersistent), or empty.
    const std::string& SaveProblem() const { return saveProblem_; }
    std::size_t PendingChanges() const { return dirty_.size() + (clearAll_ ? 1 : 0); }
    std::size_t KeyCount() const { return values_.size(); }
    const std::string& FilePath() const { return path_; }
    bool IsPersistent() const { return db_ != nullptr; }

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

    void Open();
    void OpenReadOnly(const std::string& why);
    void CannotSave(const std::string& why, bool valuesRead);
    bool LoadAll(sqlite3* db, std::string& why);
    void MoveAside(const std::string& why);
    void Close();
    void Put(std::string_view key, Value v);

    std::string folder_;
    std::string path_;
    sqlite3* db_ = nullptr;
    Map values_;
    std::unordered_set<std::string, Hash, std::equal_to<>> dirty_;
    bool clearAll_ = false;
    std::size_t flushCount_ = 0;
    std::size_t failedFlushes_ = 0;
    std::string saveProblem_;
};

}  // namespace Platform
