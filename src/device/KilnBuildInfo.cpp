/*
 * Reads the build text once, splits it into keys and values, and answers lookups from that static
 * state. GetVar is the centre: it triggers the load, and the typed getters turn its text into
 * flags, lists or sizes. Explicit text can be given to Initialize before the first lookup, and the
 * resource is then not loaded. Without a runtime nothing is stored, so lookups give their defaults
 * and try again next time.
 */
#include "device/KilnBuildInfo.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/assets/Resources.h"
#include "platform/device/Device.h"

namespace {

struct BuildInfoState {
    // Absent until parsed, so an empty resource still counts as read.
    std::optional<std::vector<std::string>> keys;
    // Parallel to the keys: the value at an index belongs to the key at the same index, so both
    // lists must be replaced together.
    std::optional<std::vector<std::string>> values;
    std::optional<std::string> data;
    std::optional<int> width;
    std::optional<int> height;
};

BuildInfoState& State() {
    static BuildInfoState state;
    // Registered once, on first use; a reset clears the parsed text and both cached sizes, so the
    // next lookup reads again.
    static const bool registered = Platform::ResetRegistry::Add([] { state = BuildInfoState{}; });
    (void)registered;
    return state;
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Keeps empty parts and returns at least one part, even for an empty text, so callers can use the
// first part without a check.
std::vector<std::string> SplitAt(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// The entry as a whole number, or the screen's size; read once and kept.
int CachedSize(std::optional<int>& cache, const char* key, const char* property, int screenSize) {
    if (cache) return *cache;
    const std::string text = KilnBuildInfo::GetVar(key, "");
    // GetVar has just tried to load, so missing keys mean there was no runtime. Caching the
    // screen's size now would hide the real entry later.
    if (!State().keys) return screenSize;  // nothing read yet: keep nothing either
    int value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars does not accept a leading plus, so it is stepped over: "+720" gives 720.
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    // A missing entry falls back quietly, while text that is no number, or has something after it
    // as in "720px", also logs a warning.
    if (text.empty()) {
        value = screenSize;
    } else if (ec != std::errc() || end != last) {
        Platform::Log::Warning(std::string(KilnBuildInfo::LOG_TAG) + property + ": Not a whole number: " + text);
        value = screenSize;
    }
    cache = value;
    return value;
}

}  // namespace

void KilnBuildInfo::Initialize() {
    BuildInfoState& s = State();
    if (s.keys) return;
    // Without a runtime there are no resources to read; nothing is kept, so a later call reads them.
    if (Platform::Runtime::Current() == nullptr) {
        Platform::Log::Error(std::string(LOG_TAG) + "Initialize: No runtime to load \"" + RESOURCE_NAME + "\" from");
        return;
    }
    const Platform::TextResource* resource = Platform::Resources::LoadText(RESOURCE_NAME);
    // A missing resource still leaves one empty key behind, which marks the text as read and stops
    // further load attempts.
    Initialize(resource != nullptr ? std::string_view(resource->Text()) : std::string_view());
}

void KilnBuildInfo::Initialize(std::string_view data) {
    BuildInfoState& s = State();
    std::vector<std::string> keys, values;
    // Lines end at "\r\n" or "\n"; a lone "\r" is part of its line.
    std::size_t start = 0;
    for (;;) {
        const std::size_t lf = data.find('\n', start);
        std::size_t end = lf == std::string_view::npos ? data.size() : lf;
        // The bound on the start keeps the look back inside the current line when that line is
        // empty.
        if (lf != std::string_view::npos && end > start && data[end - 1] == '\r') --end;
        const std::vector<std::string> parts = SplitAt(data.substr(start, end - start), '=');
        keys.push_back(parts[0]);
        // A line without "=" gets an empty value, which keeps the lists equal in length. A value
        // ends at the next "=", so "A=b=c" stores "b".
        values.push_back(parts.size() > 1 ? parts[1] : std::string());
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    s.keys = std::move(keys);
    s.values = std::move(values);
    s.data = std::string(data);
}

std::string KilnBuildInfo::GetVar(std::string_view key, std::string_view defaultValue) {
    Initialize();
    const BuildInfoState& s = State();
    if (!s.keys) return std::string(defaultValue);
    for (std::size_t i = 0; i < s.keys->size(); ++i) {
        // The first entry with the key decides. If its value is empty the default is returned,
        // even when a later duplicate has one.
        if ((*s.keys)[i] != key) continue;
        const std::string& value = (*s.values)[i];
        return value.empty() ? std::string(defaultValue) : value;
    }
    return std::string(defaultValue);
}

std::string KilnBuildInfo::GetDefine(std::string_view partialKey, std::string_view defaultValue) {
    // The parts are copies, so they stay valid after the temporary text from _pDefines is gone.
    for (const std::string& define : SplitAt(_pDefines(), ' ')) {
        const std::size_t at = define.find(partialKey);
        // The match may be anywhere in the define: "LEVEL_" finds "3" in "MY_LEVEL_3". A define
        // that ends with the partial key gives an empty text, not the default.
        if (at != std::string::npos) return define.substr(at + partialKey.size());
    }
    return std::string(defaultValue);
}

std::string KilnBuildInfo::GetData() {
    Initialize();
    return State().data.value_or(std::string());
}

std::vector<std::string> KilnBuildInfo::GetLanguages(const std::string& defaultLang) {
    std::vector<std::string> languages = _pLanguages();
    if (languages.empty()) languages.push_back(defaultLang);
    return languages;
}

bool KilnBuildInfo::_pSplitApk() { return Lower(GetVar("SPLIT_APK", "false")) == "true"; }

std::vector<std::string> KilnBuildInfo::_pLanguages() {
    const std::string langs = GetVar("LANGS", "");
    // Splitting an empty text would give one empty language, and GetLanguages would then not add
    // its default.
    if (langs.empty()) return {};
    return SplitAt(langs, '|');
}

// The cache is passed by reference so that CachedSize can fill it; the screen is asked on each
// call, even when the cached size is used.
int KilnBuildInfo::_pWidth() { return CachedSize(State().width, "WIDTH", "_pWidth", Platform::Screen::Width()); }
int KilnBuildInfo::_pHeight() { return CachedSize(State().height, "HEIGHT", "_pHeight", Platform::Screen::Height()); }

// Letter case is ignored, so "AAB" counts as well.
bool KilnBuildInfo::_pWantAab() { return Lower(_pExportFormat()) == "aab"; }
bool KilnBuildInfo::_pWantBitcode() { return Lower(_pExportFormat()) == "bitcode"; }
