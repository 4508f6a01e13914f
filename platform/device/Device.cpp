/*
 * Answers questions about the machine, the screen and the quality settings from one shared state.
 * Facts about the machine are gathered on the first request and cached, while screen and quality
 * values start from fixed defaults and change through their setters. A setter that refuses its
 * input logs an error and keeps the old value. A reset restores the defaults and drops the cached
 * facts, so the next request detects them again.
 */
#include "platform/device/Device.h"

#include <cctype>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/utsname.h>
#include <unistd.h>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/crypto/Md5.h"

namespace Platform {
namespace {
// The casts to unsigned char are needed because isspace is undefined for the negative values a
// plain char can hold.
std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

// A file that can't be opened gives an empty string, just as a blank first line does, so callers
// test only for empty.
std::string ReadFirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    return Trim(line);
}

// The value after "key" and ":" in a /proc style file.
std::string FieldOf(const char* path, std::string_view key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        auto colon = line.find(':');
        // Only blanks may stand between the key and the colon, so the key "model" doesn't match a
        // "model name" line. The first match wins, which in a file with one block per processor is
        // the first block's value.
        if (colon != std::string::npos && Trim(line.substr(key.size(), colon - key.size())).empty())
            return Trim(line.substr(colon + 1));
    }
    return {};
}

std::string OsReleaseName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string v = line.substr(12);
        // A quoted value loses its first and last characters; the size test keeps a lone quote
        // from being cut.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
        return v;
    }
    return {};
}

// LANGUAGE can hold a list in order of preference, so "de:fr" gives "de". The other variables hold
// one locale each and are tried with the overriding one, LC_ALL, first. A variable that is set but
// empty counts as unset.
std::string EnvLocale() {
    if (const char* l = std::getenv("LANGUAGE"); l && *l) {
        std::string first(l);
        first = first.substr(0, first.find(':'));
        if (!first.empty()) return first;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(name); v && *v) return v;
    }
    return {};
}

struct DeviceState {
    std::optional<SystemInfoValues> info;
    int width = 1080, height = 1920;
    float dpi = 420;
    // Empty means the whole screen at its present size.
    std::optional<ScreenRect> safeArea;
    int sleepTimeout = Screen::SystemSetting;
    std::vector<std::string> qualityNames{"Low", "Medium", "High"};
    // Index into qualityNames. The setters keep it in range, and CurrentName relies on that
    // because it indexes without a check.
    int quality = 2;
    bool lastExpensive = false;
    int targetFrameRate = -1;
    int vSyncCount = 1;
};

DeviceState& State() {
    static DeviceState state;
    // The hook is registered once, on first use. It clears the cached info, so a reference from
    // Values or Override must not be kept across a reset.
    static bool reset = ResetRegistry::Add([] { State() = DeviceState{}; });
    (void)reset;
    return state;
}
}  // namespace

// With no default case, a compiler can warn when an enumerator is left out; a value that matches
// no case falls through to the question mark.
const char* DeviceTypeName(DeviceType v) {
    switch (v) {
        case DeviceType::Unknown: return "Unknown";
        case DeviceType::Handheld: return "Handheld";
        case DeviceType::Console: return "Console";
        case DeviceType::Desktop: return "Desktop";
    }
    return "?";
}

const char* NPOTSupportName(NPOTSupport v) {
    switch (v) {
        case NPOTSupport::None: return "None";
        case NPOTSupport::Restricted: return "Restricted";
        case NPOTSupport::Full: return "Full";
    }
    return "?";
}

const char* GraphicsDeviceTypeName(GraphicsDeviceType v) {
    switch (v) {
        case GraphicsDeviceType::Null: return "Null";
        case GraphicsDeviceType::OpenGLCore: return "OpenGLCore";
        case GraphicsDeviceType::OpenGLES3: return "OpenGLES3";
        case GraphicsDeviceType::Vulkan: return "Vulkan";
    }
    return "?";
}

const char* SystemLanguageName(SystemLanguage v) {
    // Indexed by the enumerator's number, so the order here has to match the enumeration's values.
    static const char* const names[] = {
        "Afrikaans", "Arabic",    "Basque",     "Belarusian", "Bulgarian", "Catalan",       "Chinese",
        "Czech",     "Danish",    "Dutch",      "English",    "Estonian",  "Faroese",       "Finnish",
        "French",    "German",    "Greek",      "Hebrew",     "Hungarian", "Icelandic",     "Indonesian",
        "Italian",   "Japanese",  "Korean",     "Latvian",    "Lithuanian", "Norwegian",    "Polish",
        "Portuguese", "Romanian", "Russian",    "SerboCroatian", "Slovak", "Slovenian",     "Spanish",
        "Swedish",   "Thai",      "Turkish",    "Ukrainian",  "Vietnamese", "ChineseSimplified",
        "ChineseTraditional", "Unknown"};
    auto i = static_cast<std::size_t>(v);
    // A negative value turns into a huge unsigned one, so this single test covers both ends.
    return i < std::size(names) ? names[i] : "Unknown";
}

// Lowers the text and cuts it at the first separator: "pt_BR.UTF-8" becomes "pt" and "br.utf-8",
// and "pt" gives Portuguese. An unlisted language gives Unknown.
SystemLanguage SystemLanguageFromLocale(const std::string& locale) {
    std::string lower;
    for (char c : locale) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.empty()) return SystemLanguage::Unknown;
    // These locales carry no language code and would otherwise end as Unknown. The prefix test
    // takes forms such as "C.UTF-8".
    if (lower == "c" || lower == "posix" || lower.rfind("c.", 0) == 0) return SystemLanguage::English;
    std::size_t cut = lower.find_first_of("_-.@");
    std::string lang = lower.substr(0, cut);
    std::string rest = cut == std::string::npos ? std::string() : lower.substr(cut + 1);
    using L = SystemLanguage;
    // Chinese is the one language whose remainder matters, as script or region: "zh_TW" is
    // traditional, "zh-Hans-HK" simplified because its script comes first, and plain "zh" stays
    // Chinese. Prefix tests allow an encoding to follow, as in "tw.utf-8".
    if (lang == "zh") {
        if (rest.rfind("hant", 0) == 0 || rest.rfind("tw", 0) == 0 || rest.rfind("hk", 0) == 0 ||
            rest.rfind("mo", 0) == 0)
            return L::ChineseTraditional;
        if (rest.rfind("hans", 0) == 0 || rest.rfind("cn", 0) == 0 || rest.rfind("sg", 0) == 0)
            return L::ChineseSimplified;
        return L::Chinese;
    }
    // Several codes may share a language: "iw" and "in" are older codes for Hebrew and Indonesian.
    // Codes are compared whole, so "fil" isn't taken for "fi".
    static const std::pair<const char*, SystemLanguage> table[] = {
        {"af", L::Afrikaans}, {"ar", L::Arabic},     {"eu", L::Basque},    {"be", L::Belarusian},
        {"bg", L::Bulgarian}, {"ca", L::Catalan},    {"cs", L::Czech},     {"da", L::Danish},
        {"nl", L::Dutch},     {"en", L::English},    {"et", L::Estonian},  {"fo", L::Faroese},
        {"fi", L::Finnish},   {"fr", L::French},     {"de", L::German},    {"el", L::Greek},
        {"he", L::Hebrew},    {"iw", L::Hebrew},     {"hu", L::Hungarian}, {"is", L::Icelandic},
        {"id", L::Indonesian}, {"in", L::Indonesian}, {"it", L::Italian},  {"ja", L::Japanese},
        {"ko", L::Korean},    {"lv", L::Latvian},    {"lt", L::Lithuanian}, {"nb", L::Norwegian},
        {"nn", L::Norwegian}, {"no", L::Norwegian},  {"pl", L::Polish},    {"pt", L::Portuguese},
        {"ro", L::Romanian},  {"ru", L::Russian},    {"sh", L::SerboCroatian}, {"hr", L::SerboCroatian},
        {"sr", L::SerboCroatian}, {"bs", L::SerboCroatian}, {"sk", L::Slovak}, {"sl", L::Slovenian},
        {"es", L::Spanish},   {"sv", L::Swedish},    {"th", L::Thai},      {"tr", L::Turkish},
        {"uk", L::Ukrainian}, {"vi", L::Vietnamese},
    };
    for (const auto& [code, language] : table)
        if (lang == code) return language;
    return L::Unknown;
}

// Takes each fact from the first source that yields one and falls back step by step. It caches
// nothing; Override keeps the result.
SystemInfoValues SystemInfo::Detect() {
    SystemInfoValues v;
    long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 when it can't tell, which counts as one processor.
    v.processorCount = cpus > 0 ? static_cast<int>(cpus) : 1;

    utsname uts{};
    bool haveUts = ::uname(&uts) == 0;
    v.processorType = FieldOf("/proc/cpuinfo", "model name");
    // Kernels for some processor families have no "model name" line, so "Hardware" is tried next,
    // then the machine name from uname.
    if (v.processorType.empty()) v.processorType = FieldOf("/proc/cpuinfo", "Hardware");
    if (v.processorType.empty() && haveUts) v.processorType = uts.machine;

    std::string memKb = FieldOf("/proc/meminfo", "MemTotal");
    // The text looks like "16316412 kB". atoll stops at the blank, and the division gives 15933
    // megabytes; an empty text gives 0 and leads to the fallback.
    long long kb = std::atoll(memKb.c_str());
    if (kb > 0) {
        v.systemMemorySize = static_cast<int>(kb / 1024);
    } else {
        long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
        // Dividing the pages by 1024 first keeps the product small: 4194304 pages of 4096 bytes
        // become 4096 * 4096 / 1024 = 16384 megabytes. If either figure is unknown, 1024 is used.
        v.systemMemorySize = pages > 0 && pageSize > 0 ? static_cast<int>(pages / 1024 * pageSize / 1024) : 1024;
    }

    std::string vendor = ReadFirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
    // Trimming drops the joining blank when either name is missing; with both missing the text is
    // empty and "PC" is used.
    v.deviceModel = Trim(vendor + " " + product);
    if (v.deviceModel.empty()) v.deviceModel = "PC";

    char host[256] = {};
    // Passing one byte less than the zeroed buffer keeps its last byte zero, so a cut-off name
    // still ends properly.
    v.deviceName = ::gethostname(host, sizeof(host) - 1) == 0 && host[0] ? host : "localhost";
    v.deviceType = DeviceType::Desktop;

    // Hashed, so the machine's own identifier never leaves it.
    std::string machineId = ReadFirstLine("/etc/machine-id");
    // Without a machine id the identifier keeps its initial value.
    if (!machineId.empty()) v.deviceUniqueIdentifier = Md5::Hex(machineId);

    std::string os = OsReleaseName();
    std::string kernel = haveUts ? fmt::format("{} {} {}", uts.sysname, uts.release, uts.machine) : "Linux";
    v.operatingSystem = os.empty() ? kernel : fmt::format("{} ({})", os, kernel);

    v.systemLanguage = SystemLanguageFromLocale(EnvLocale());

    // A headless run draws nothing; these describe a modest phone-class graphics device.
    v.graphicsDeviceName = "Headless Renderer";
    v.graphicsDeviceVendor = "None";
    v.graphicsDeviceType = GraphicsDeviceType::Null;
    v.graphicsDeviceVersion = "Headless 1.0";
    v.graphicsMemorySize = 1024;
    v.graphicsShaderLevel = 45;
    v.maxTextureSize = 8192;
    v.npotSupport = NPOTSupport::Full;
    v.supportedRenderTargetCount = 8;
    v.supports3DTextures = true;
    v.supportsComputeShaders = true;
    v.supportsImageEffects = true;
    v.supportsRenderTextures = true;
    v.supportsRenderToCubemap = true;
    v.supportsShadows = true;
    return v;
}

// Reads the same object that Override hands out, so changes made there show here.
const SystemInfoValues& SystemInfo::Values() { return Override(); }

// Detection runs only while nothing is cached, so edits made through the returned reference last
// until the reset.
SystemInfoValues& SystemInfo::Override() {
    auto& s = State();
    if (!s.info) s.info = Detect();
    return *s.info;
}

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
float Screen::Dpi() { return State().dpi; }

void Screen::SetResolution(int width, int height) {
    // Both sizes are checked before either is stored, so a refused call leaves the old pair whole.
    // A safe area that was set earlier isn't adjusted to a new size.
    if (width <= 0 || height <= 0) {
        Log::Error(fmt::format("[Screen] SetResolution: {} x {} is not a screen size; ignored", width, height));
        return;
    }
    State().width = width;
    State().height = height;
}

ScreenRect Screen::SafeArea() {
    auto& s = State();
    if (s.safeArea) return *s.safeArea;
    // Built on each call, so it follows SetResolution until an area is set.
    return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::SetSafeArea(const ScreenRect& area) { State().safeArea = area; }
int Screen::SleepTimeout() { return State().sleepTimeout; }
void Screen::SetSleepTimeout(int value) { State().sleepTimeout = value; }

const std::vector<std::string>& QualitySettings::Names() { return State().qualityNames; }

void QualitySettings::SetNames(std::vector<std::string> names) {
    auto& s = State();
    if (names.empty()) {
        Log::Error("[QualitySettings] SetNames: a project needs at least one quality level; ignored");
        return;
    }
    s.qualityNames = std::move(names);
    // Selecting the last level keeps the index valid however short the new list is: two names give
    // level 1.
    s.quality = static_cast<int>(s.qualityNames.size()) - 1;
}

int QualitySettings::GetQualityLevel() { return State().quality; }
const std::string& QualitySettings::CurrentName() { return State().qualityNames[State().quality]; }

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    auto& s = State();
    // The size is cast to int so that the comparison stays signed. A refused index changes neither
    // the level nor the expensive flag.
    if (index < 0 || index >= static_cast<int>(s.qualityNames.size())) {
        Log::Error(fmt::format("[QualitySettings] SetQualityLevel: no level {}; keeping \"{}\"", index,
                               s.qualityNames[s.quality]));
        return;
    }
    s.quality = index;
    s.lastExpensive = applyExpensiveChanges;
}

// Tells of the last accepted SetQualityLevel; SetNames changes the level without touching this
// flag.
bool QualitySettings::LastChangeWasExpensive() { return State().lastExpensive; }
int QualitySettings::TargetFrameRate() { return State().targetFrameRate; }
// Zero and all negative rates are stored as -1, the starting value, so readers meet just one value
// that isn't a rate.
void QualitySettings::SetTargetFrameRate(int fps) { State().targetFrameRate = fps <= 0 ? -1 : fps; }
int QualitySettings::VSyncCount() { return State().vSyncCount; }

void QualitySettings::SetVSyncCount(int count) {
    if (count < 0 || count > 4) {
        Log::Error(fmt::format("[QualitySettings] SetVSyncCount: {} is outside 0 to 4; ignored", count));
        return;
    }
    State().vSyncCount = count;
}

}  // namespace Platform
