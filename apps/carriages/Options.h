#pragma once
#include <cstdint>
#include <string>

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
};

enum class ParseResult { Run, Help, Error };

ParseResult ParseOptions(int argc, char** argv, Options& out, std::string& error);
std::string Usage();
std::string DefaultDataDir();
bool HasDisplay();

}  // namespace Carriages
