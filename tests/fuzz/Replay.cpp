// Replays files through a fuzz target's entry point, as the test build's check that every
// seed and every fixed crash still runs cleanly: `fuzz_replay <target> <file or folder>...`.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The list of targets is included twice under different meanings of this macro: here each entry
// becomes a declaration, and further down a row of the table. A target added to the list therefore
// needs no change here.
#define FUZZ_ENTRY(name) extern "C" int FuzzEntry_##name(const std::uint8_t* data, std::size_t size);
#include "FuzzEntries.inc"
#undef FUZZ_ENTRY

namespace {
using Entry = int (*)(const std::uint8_t*, std::size_t);
struct Target {
    const char* name;
    Entry entry;
};
// An entry abc becomes {"abc", &FuzzEntry_abc}, so the name typed on the command line is the one
// in the list.
#define FUZZ_ENTRY(name) {#name, &FuzzEntry_##name},
constexpr Target kTargets[] = {
#include "FuzzEntries.inc"
};
#undef FUZZ_ENTRY
}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    Entry entry = nullptr;
    for (const Target& t : kTargets)
        if (argc > 1 && std::strcmp(argv[1], t.name) == 0) entry = t.entry;
    if (!entry) {
        std::fprintf(stderr, "usage: fuzz_replay <target> <file or folder>...\n");
        return 1;
    }
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        // Only regular files directly inside a folder are taken; subfolders are not searched.
        if (fs::is_directory(argv[i])) {
            for (const auto& e : fs::directory_iterator(argv[i]))
                if (e.is_regular_file()) inputs.push_back(e.path());
        } else {
            inputs.emplace_back(argv[i]);
        }
    }
    // Folder iteration has no specified order, so sorting makes runs repeatable.
    std::sort(inputs.begin(), inputs.end());
    // Fails on an empty folder, which would otherwise pass as a successful check.
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: no inputs\n");
        return 1;
    }
    for (const fs::path& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
            return 1;
        }
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Printed before the call, so after a crash the last line names the input responsible.
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", path.c_str(), bytes.size());
        entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("replayed %zu inputs\n", inputs.size());
    return 0;
}
