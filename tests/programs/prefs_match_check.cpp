// Plays one script twice, headless and in an off-screen window, each on an empty data folder with
// the same seed and frames, and checks that both store the same preferences, byte for byte: the
// window only shows the game, it never changes it. Exits 77 (skipped) when the machine cannot give
// the game a GL context.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct RunResult {
    int status = -1;
    std::string out, log;
};

RunResult Play(const std::string& program, const std::string& script, const std::string& work, bool windowed) {
    const std::string name = windowed ? "windowed" : "headless";
    const std::string data = work + "/" + name + "-data";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    const std::string out = work + "/" + name + ".out", log = work + "/" + name + ".log";
    // The GL driver keeps its own allocations until the process ends.
    const std::string env = windowed ? "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 " : "";
    const std::string mode = windowed ? "--screenshot '" + work + "/windowed.png'" : "--headless";
    const std::string command = env + "'" + program + "' " + mode + " --seed 7 --start-date 2026-12-28T09:30:00 --frames 7200 --data-dir '" + data +
                                "' --play '" + script + "' --print-prefs >'" + out + "' 2>'" + log + "'";
    RunResult r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile(out);
    r.log = ReadFile(log);
    return r;
}

// The stored preferences: what the run prints after its closing summary line.
std::string Prefs(const std::string& out) {
    const auto at = out.find("carriages: frames=");
    if (at == std::string::npos) return {};
    const auto end = out.find('\n', at);
    return end == std::string::npos ? std::string() : out.substr(end + 1);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: prefs_match_check CARRIAGES SCRIPT WORKDIR\n");
        return 2;
    }
    const std::string program = argv[1], script = argv[2], work = argv[3];
    std::filesystem::create_directories(work);
    const RunResult windowed = Play(program, script, work, true);
    if (const auto at = windowed.log.find("[Window] no window"); at != std::string::npos) {
        const auto end = windowed.log.find('\n', at);
        std::printf("SKIP: this machine gives the game no GL window: %s\n", windowed.log.substr(at, end - at).c_str());
        return 77;
    }
    const RunResult headless = Play(program, script, work, false);
    int failures = 0;
    for (const auto* r : {&headless, &windowed}) {
        const char* name = r == &headless ? "headless" : "windowed";
        if (r->status != 0) {
            std::fprintf(stderr, "the %s run exited %d (log: %s/%s.log)\n", name, r->status, work.c_str(), name);
            ++failures;
        } else if (("\n" + Prefs(r->out)).find("\nuzenti_sd\t") == std::string::npos) {
            // Nothing to compare unless the game saved its record.
            std::fprintf(stderr, "the %s run stored no game record:\n%s", name, r->out.c_str());
            ++failures;
        }
    }
    if (windowed.status == 0 && windowed.log.find("[Window] screenshot") == std::string::npos) {
        std::fprintf(stderr, "the windowed run drew no frame (log: %s/windowed.log)\n", work.c_str());
        ++failures;
    }
    if (failures) return 1;

    const std::string a = Prefs(headless.out), b = Prefs(windowed.out);
    if (a == b) {
        std::printf("headless and windowed runs stored the same %zu preferences\n", Lines(a).size());
        return 0;
    }
    const std::vector<std::string> la = Lines(a), lb = Lines(b);
    std::fprintf(stderr, "the headless and windowed runs stored different preferences (%zu and %zu lines):\n",
                 la.size(), lb.size());
    int shown = 0;
    for (std::size_t i = 0; i < std::max(la.size(), lb.size()) && shown < 10; ++i) {
        const std::string x = i < la.size() ? la[i] : "(none)", y = i < lb.size() ? lb[i] : "(none)";
        if (x == y) continue;
        std::fprintf(stderr, "  headless: %s\n  windowed: %s\n", x.c_str(), y.c_str());
        ++shown;
    }
    return 1;
}
