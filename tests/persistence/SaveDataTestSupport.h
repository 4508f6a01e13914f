#pragma once
#include <memory>
#include <string>
#include <vector>

#include "persistence/SaveDataBackend_PlayerPrefs.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/io/Paths.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Testing {

// Ends the run as a close would (the store flushed) and starts a new one on the same data
// folder: every process-wide state goes back to a fresh start.
inline void Restart() {
    const std::string dir = Platform::Paths::PersistentDataPath();
    Platform::PlayerPrefs::Save();
    Platform::ResetRegistry::ResetAll();
    Platform::Log::SetEcho(false);
    Platform::Paths::SetPersistentDataPath(dir);
}

// The preference store as a backend, noting the writes of key lists and its saves.
class RecordingBackend : public VeltoEngine::SaveData::SaveDataBackend_PlayerPrefs {
public:
    explicit RecordingBackend(std::string name = "Recording", std::vector<std::string>* saves = nullptr)
        : name_(std::move(name)), saves_(saves) {}

    std::string _pSaveDataBackendId() const override { return name_; }
    void SetString(const std::string& key, const std::string& value) override {
        if (key.size() >= 6 && key.compare(key.size() - 6, 6, "SDGKLK") == 0) listWrites.push_back(value);
        SaveDataBackend_PlayerPrefs::SetString(key, value);
    }
    void Save() override {
        if (saves_) saves_->push_back(name_);
        SaveDataBackend_PlayerPrefs::Save();
    }

    std::vector<std::string> listWrites;

private:
    std::string name_;
    std::vector<std::string>* saves_;
};

}  // namespace Testing
