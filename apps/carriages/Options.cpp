/*
 * Turns the command line into an Options value and supplies the usage text and the default data
 * folder. ParseOptions fills in the defaults that depend on the machine, then walks the arguments
 * once from left to right, handing numbers and sizes to the small parsers at the top. Those
 * parsers accept a text only as a whole and leave their output alone when they refuse it. The
 * first bad argument ends the walk with a message in `error`; a flag given twice keeps its last
 * value.
 */
#include "Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/window/Window.h"

namespace Carriages {
namespace {
bool ParseLong(const char* text, long& out) {
    if (!text || !*text) return false;
    // strtol sets errno on overflow but does not clear it on success, so a stale error from
    // earlier code would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // With no digits at all, `end` stays at the start of the text, which is not its terminator, so
    // "abc" is refused here just like "12abc".
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}
bool ParseU64(const char* text, std::uint64_t& out) {
    // strtoull accepts a minus sign and wraps the result round, so "-1" would become the largest
    // seed instead of an error.
    if (!text || !*text || *text == '-') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}
bool ParsePositiveSeconds(const char* text, double& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    // `!(v > 0)` also catches NaN, which `v <= 0` would let through. strtod reads "inf" without
    // setting errno, hence the separate test for a finite value.
    if (errno != 0 || *end != '\0' || !(v > 0) || !std::isfinite(v)) return false;
    out = v;
    return true;
}
// "WxH" with both sides from 1 to 16384.
bool ParseSize(const char* text, int& w, int& h) {
    if (!text) return false;
    const std::string_view s(text);
    const std::size_t x = s.find('x');
    if (x == std::string_view::npos) return false;
    long a = 0, b = 0;
    // Copies are needed because the parser wants terminated text. "540x960" splits into "540" and
    // "960"; "540x960x2" leaves "960x2" on the right, which ParseLong refuses.
    const std::string left(s.substr(0, x)), right(s.substr(x + 1));
    if (!ParseLong(left.c_str(), a) || !ParseLong(right.c_str(), b)) return false;
    // Checked while still long, so the casts to int below cannot lose anything.
    if (a < 1 || b < 1 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}
}  // namespace

bool HasDisplay() { return Platform::DisplayAvailable(); }

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset and falls through to the next choice; the
    // last one is relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/carriages";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/carriages";
    return ".carriages";
}

std::string Usage() {
    // The defaults and exit statuses quoted here are plain text: keep them in step with Options,
    // ExitStatus and DefaultDataDir.
    return "usage: carriages [--headless] [--dev] [--frames N] [--data-dir DIR] [--assets DIR] [--seed S]\n"
           "                 [--online] [--print-prefs] [--play FILE] [--report-every S] [--version]\n"
           "                 [--window WxH] [--screenshot FILE] [--start-date DATE]\n"
           "  --headless      run without a window (the default when there is no display)\n"
           "  --window WxH    the window's size in pixels (default 540x960)\n"
           "  --screenshot F  when the run ends, write its last frame to the PNG file F (needs a window)\n"
           "  --dev           development run: developer tools such as the debug menu are available\n"
           "  --frames N      run N frames at a fixed 1/60 s step, then exit (default: until quit)\n"
           "  --data-dir DIR  persistent-data folder (default $XDG_DATA_HOME/carriages or ~/.local/share/carriages)\n"
           "  --assets DIR    run from another copy of the assets folder\n"
           "  --seed S        seed of the shared random generator\n"
           "  --online        allow requests to other hosts (default: this machine only)\n"
           "  --print-prefs   after the run, print every stored preference (key, type, value)\n"
           "  --play FILE     drive the run by a play script (touches and keys, with checks on the game)\n"
           "  --report-every S  every S simulated seconds, log objects, heap, completed stops and game state\n"
           "  --start-date DATE  the game's date at the start, UTC, as 2026-12-28T09:30:00; it then moves\n"
           "                  with the simulated seconds, so runs of the same frames store the same dates\n"
           "  --version       print the application version and exit\n"
           "  --help          show this text\n"
           "exit status: 0 done, 1 the assets or the first scene cannot be loaded, 2 a bad flag,\n"
           "             3 progress could not be saved (the data folder or its store cannot be written)\n"
           "             or --print-prefs cannot read the store, or a play-script step timed out\n";
}

ParseResult ParseOptions(int argc, char** argv, Options& out, std::string& error) {
    // Set before the loop so that flags override them. `--headless` can only turn the window off;
    // no flag turns it back on.
    out.headless = !HasDisplay();
    out.dataDir = DefaultDataDir();
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(flag) + " needs a value";
                return nullptr;
            }
            // Moves the loop's own index, so the value is not read as a flag next. For `--frames
            // 600` at i = 1, this makes i 2 and the loop's ++i then makes it 3.
            return argv[++i];
        };
        // A flag whose value names a file or folder: present and not empty.
        auto text = [&](const char* flag, const char* what, std::string& into) {
            const char* v = value(flag);
            if (!v) return false;
            // An empty string is how Options marks the screenshot, script and assets folder as not
            // given, so an empty value could not be told from a missing flag.
            if (!*v) {
                error = std::string(flag) + " needs " + what;
                return false;
            }
            into = v;
            return true;
        };
        // Returns at once: later arguments are not looked at, while a bad one before it has
        // already ended in Error.
        if (arg == "--help" || arg == "-h") return ParseResult::Help;
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--dev") {
            out.dev = true;
        } else if (arg == "--online") {
            out.online = true;
        } else if (arg == "--print-prefs") {
            out.printPrefs = true;
        } else if (arg == "--version") {
            // Only noted; parsing goes on, so a bad flag after it is still an error, and the
            // caller has to look at `version` when the result is Run.
            out.version = true;
        } else if (arg == "--frames") {
            const char* v = value("--frames");
            if (!v) return ParseResult::Error;
            // -1 is the default for "until quit" and cannot be typed; 0 is accepted. The number is
            // stored before its sign is tested, so `out` is not to be used after an Error.
            if (!ParseLong(v, out.frames) || out.frames < 0) {
                error = "bad value for --frames: " + std::string(v);
                return ParseResult::Error;
            }
        } else if (arg == "--window") {
            const char* v = value("--window");
            if (!v) return ParseResult::Error;
            if (!ParseSize(v, out.windowWidth, out.windowHeight)) {
                error = "bad value for --window (WxH, e.g. 540x960): " + std::string(v);
                return ParseResult::Error;
            }
        } else if (arg == "--screenshot") {
            if (!text("--screenshot", "a file", out.screenshot)) return ParseResult::Error;
        } else if (arg == "--data-dir") {
            if (!text("--data-dir", "a folder", out.dataDir)) return ParseResult::Error;
        } else if (arg == "--assets") {
            if (!text("--assets", "a folder", out.assetsDir)) return ParseResult::Error;
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            if (!v) return ParseResult::Error;
            if (!ParseU64(v, out.seed)) {
                error = "bad value for --seed: " + std::string(v);
                return ParseResult::Error;
            }
        } else if (arg == "--play") {
            if (!text("--play", "a script file", out.playFile)) return ParseResult::Error;
        } else if (arg == "--start-date") {
            const char* v = value("--start-date");
            if (!v) return ParseResult::Error;
            Platform::DateTime date;
            if (!Platform::DateTime::TryParseExact(v, "yyyy-MM-dd'T'HH:mm:ss", date)) {
                error = "bad value for --start-date (e.g. 2026-12-28T09:30:00): " + std::string(v);
                return ParseResult::Error;
            }
            // Keeps the ticks as typed and marks them as UTC: 09:30 stays 09:30, with no shift
            // from the local time zone.
            out.startDate = Platform::DateTime(date.Ticks(), Platform::DateTimeKind::Utc);
        } else if (arg == "--report-every") {
            const char* v = value("--report-every");
            if (!v) return ParseResult::Error;
            // Zero is refused because 0 in `reportEvery` means no reports; leaving the flag out is
            // the way to ask for that.
            if (!ParsePositiveSeconds(v, out.reportEvery)) {
                error = "bad value for --report-every: " + std::string(v);
                return ParseResult::Error;
            }
        } else {
            // Also reached by a bare word, since no argument is taken without a flag before it.
            error = "unknown flag: " + std::string(arg);
            return ParseResult::Error;
        }
    }
    return ParseResult::Run;
}

}  // namespace Carriages
