#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/text/DateTime.h"

namespace Carriages {

struct Options {
    bool headless = true;
    bool dev = false;
    bool online = false;  // requests may leave this machine
    bool printPrefs = false;
    bool version = false;
    long frames = -1;  // until quit
    std::string dataDir;
    std::string assetsDir;
    std::uint64_t seed = 1;
    std::string playFile;      // a play script that drives the run
    double reportEvery = 0;    // simulated seconds between report lines; 0: none
    int windowWidth = 540;  // --window WxH
    int windowHeight = 960;
    std::string screenshot;  // --screenshot FILE
    // --start-date: the game's date at the start (UTC), moving with the simulated seconds; none:
    // the device's date.
    std::optional<Platform::DateTime> startDate;
};

enum class ParseResult { Run, Help, Error };

// How a run ends, as its exit status (listed in the usage text).
enum ExitStatus : int {
    kExitOk = 0,
    kExitBrokenAssets = 1,  // the assets folder or the first scene cannot be loaded
    kExitBadFlag = 2,
    kExitNotSaved = 3,  // progress could not be saved, or --print-prefs could not read the store
    kExitPlayFailed = 3,  // a play-script step timed out or failed
};

ParseResult ParseOptions(int argc, char** argv, Options& out, std::string& error);
std::string Usage();
std::string DefaultDataDir();
bool HasDisplay();

}  // namespace Carriages
