#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Options.h"

namespace Platform {
class Runtime;
class Window;
}

namespace Carriages {

class PlayScript;

// One run of the game as `main` makes it, in three calls so the benchmarks and tests start the
// game exactly as the program does: Start, then Frame until it says the run is over, then Finish.
class Program {
public:
    static constexpr double kStep = 1.0 / 60.0;

    explicit Program(Options options);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Prepares the process (seed, data folder, assets), makes the runtime and loads the first
    // scene; kExitOk when the run can go on, else the run's exit status (errors are printed).
    // --version prints and returns kExitOk with Done() set.
    int Start();
    // One frame at the fixed step; false once the run is over: quit, --frames reached, a stop
    // request, the script ended or the game scene failed its load check.
    bool Frame();
    // Ends the run: the close (which saves), the summary line, the save check and --print-prefs.
    int Finish();
    // Start, Frame until over, Finish.
    int Run();

    // Asks the loop to end before the next frame (signals).
    void RequestStop() { stopRequested_ = true; }
    // Called before every frame, after the play script fed its input.
    std::function<void()> beforeFrame;

    bool Done() const { return done_; }
    long Frames() const { return frames_; }
    const Options& GetOptions() const { return options_; }
    Platform::Runtime& Runtime() const { return *runtime_; }

private:
    void Report();

    Options options_;
    std::unique_ptr<Platform::Runtime> runtime_;
    std::unique_ptr<PlayScript> script_;
    std::unique_ptr<Platform::Window> window_;  // none when headless; closed before the runtime ends
    long frames_ = 0;
    double nextReport_ = 0;
    bool started_ = false;
    bool done_ = false;
    bool stopRequested_ = false;
};

// The whole program: parses the flags and runs; the exit status.
int RunProgram(int argc, char** argv);

}  // namespace Carriages
