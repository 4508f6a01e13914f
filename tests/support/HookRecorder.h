#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Time.h"

namespace Testing {

// A component that writes "<label>:<hook>" for every hook it receives into a shared log.
class HookRecorder : public Platform::Component {
public:
    // The log is shared so objects that outlive the test body (torn down after it) stay safe.
    HookRecorder(std::shared_ptr<std::vector<std::string>> log, std::string label)
        : log(std::move(log)), label(std::move(label)) {}
    std::shared_ptr<std::vector<std::string>> log;
    std::string label = "c";

protected:
    void Note(const char* hook) {
        if (log) log->push_back(label + ":" + hook);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override { Note("frame"); }
    void OnLateFrame() override { Note("late"); }
    void OnPhysicsStep() override { Note("physics"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void OnPause(bool p) override { Note(p ? "pause" : "resume"); }
    void OnFocus(bool f) override { Note(f ? "focus" : "blur"); }
    void OnQuit() override { Note("quit"); }
};

}  // namespace Testing
