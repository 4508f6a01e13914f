/*
 * Chooses the language code, holds the localisation data with patches merged in, and raises an
 * event when texts must be read again. Instance makes the facade and loads the table; Initialise
 * then takes the localisation section, merges kept patches, settles the default language and
 * derives the current one. ForceLanguage changes the stored choice and runs Initialise again,
 * while ApplyPatch gathers data that the job counter's callback merges. The instance, default
 * language, forced language and refresh event live in one shared state that a reset destroys as a
 * whole.
 */
#include "ui/localisation/LocalisationFacade.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "core/data/JsonExtensions.h"
#include "core/debugmenu/VeltoDebugMenu.h"
#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "core/seams/Facades.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/assets/Resources.h"
#include "platform/prefs/PlayerPrefs.h"

// These three starting values are repeated in the reset inside State, and the two places must
// agree.
bool LocalisationFacade::DO_DEBUG = true;
bool LocalisationFacade::SHOW_DEBUG_STRING = false;
bool LocalisationFacade::_sIsDebugMenuAdded = false;

namespace {
const std::string kTag = "[LocalisationFacade] ";

PlayerPrefsValue<std::string> MakeForcedLanguage() {
    return PlayerPrefsValue<std::string>(
        LocalisationFacade::SAVE_KEY_FORCE_LANGUAGE,
        [](const std::string& key, const std::string& def) { return Platform::PlayerPrefs::GetString(key, def); },
        [](const std::string& key, const std::string& value) { Platform::PlayerPrefs::SetString(key, value); },
        std::string(), false);
}

struct FacadeState {
    std::unique_ptr<LocalisationFacade> instance;
    std::string defaultLanguage;
    PlayerPrefsValue<std::string> forcedLanguage = MakeForcedLanguage();
    Platform::Event<> onTextRefresh;
};

FacadeState& State() {
    // Held by pointer so that a reset can destroy everything at once; the next call builds a new
    // state without an instance. References obtained through State do not outlive a reset.
    static std::unique_ptr<FacadeState> state;
    static const bool registered = Platform::ResetRegistry::Add([] {
        state.reset();
        LocalisationFacade::DO_DEBUG = true;
        LocalisationFacade::SHOW_DEBUG_STRING = false;
        LocalisationFacade::_sIsDebugMenuAdded = false;
    });
    (void)registered;
    if (!state) state = std::make_unique<FacadeState>();
    return *state;
}

bool IsApplicationRunning() {
    const Platform::Runtime* rt = Platform::Runtime::Current();
    return rt != nullptr && rt->IsPlaying();
}

std::string Lower(std::string s) {
    // The cast matters: std::tolower is undefined for negative char values other than EOF, which
    // bytes outside ASCII can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> Split(const std::string& s, char separator) {
    // Starting with one empty part means the result is never empty, so parts[0] is valid even for
    // an empty string. "es_mx" gives "es" and "mx".
    std::vector<std::string> parts(1);
    for (char c : s) {
        if (c == separator) parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

const std::map<Platform::SystemLanguage, std::string>& SystemLanguageCodes() {
    using L = Platform::SystemLanguage;
    // English has no entry here, so it ends at the default code in GetLanguageCode.
    static const std::map<L, std::string> codes{
        {L::Arabic, "AR"},     {L::Chinese, "ZH"},     {L::ChineseSimplified, "ZH"}, {L::ChineseTraditional, "ZH"},
        {L::Czech, "CS"},      {L::Danish, "DA"},      {L::Dutch, "NL"},             {L::Finnish, "FI"},
        {L::French, "FR"},     {L::German, "DE"},      {L::Greek, "EL"},             {L::Hungarian, "HU"},
        {L::Italian, "IT"},    {L::Japanese, "JA"},    {L::Korean, "KO"},            {L::Norwegian, "NB"},
        {L::Polish, "PL"},     {L::Portuguese, "PT"},  {L::Romanian, "RO"},          {L::Russian, "RU"},
        {L::SerboCroatian, "HR"}, {L::Spanish, "ES"},  {L::Swedish, "SV"},           {L::Turkish, "TR"},
        {L::Ukrainian, "UA"},
    };
    return codes;
}

// The first part of a lower-cased language string to its code; Spanish is handled apart.
const std::map<std::string, std::string>& LanguageStringCodes() {
    // Keys are compared with the whole part before the first underscore. Unless the list of
    // available languages holds the string itself, "ptBR" is lowered to "ptbr" and gives PTBR,
    // while "pt_BR" is cut to "pt" and gives PT.
    static const std::map<std::string, std::string> codes = [] {
        std::map<std::string, std::string> m;
        auto add = [&m](std::initializer_list<const char*> keys, const char* code) {
            for (const char* k : keys) m[k] = code;
        };
        add({"ptbr"}, "PTBR");
        add({"nl", "nld", "dut", "dum"}, "NL");
        add({"zh", "zhsi"}, "ZH");
        add({"zhhans", "zh-hans"}, "ZHHANS");
        add({"zhhant", "zh-hant"}, "ZHHANT");
        add({"de", "deu", "ger", "gem", "gmh", "goh", "gsw", "nds"}, "DE");
        add({"el", "ell", "gre"}, "EL");
        add({"fr", "fra", "fre"}, "FR");
        add({"it", "ita"}, "IT");
        add({"pt", "por"}, "PT");
        add({"nb", "no", "nn"}, "NB");
        add({"da", "dan"}, "DA");
        add({"ja", "jp"}, "JA");
        add({"ko"}, "KO");
        add({"pl"}, "PL");
        add({"cs"}, "CS");
        add({"tr"}, "TR");
        add({"ae"}, "AE");
        add({"ru"}, "RU");
        add({"sv"}, "SV");
        add({"hu"}, "HU");
        add({"bp"}, "BP");
        add({"hr"}, "HR");
        add({"ua"}, "UA");
        add({"fi"}, "FI");
        add({"ar"}, "AR");
        add({"ro"}, "RO");
        add({"hi"}, "HI");
        return m;
    }();
    return codes;
}

bool IsSpanish(const std::string& first) { return first == "es" || first == "spa" || first == "lad"; }

// A missing list contains nothing, so the checked language setter refuses every code while there
// is no list.
bool Contains(const std::optional<std::vector<std::string>>& list, const std::string& code) {
    return list && std::find(list->begin(), list->end(), code) != list->end();
}
}  // namespace

// ---- creation and state ----

LocalisationFacade::LocalisationFacade() : _patchJobs(VeltoEngine::JobCounter::Callback([this] { ApplyPatchData(); })) {}

LocalisationFacade& LocalisationFacade::Instance() {
    FacadeState& s = State();
    if (!s.instance) {
        // Stored before Initialise runs, because code reached from there looks the facade up again
        // and must find this one. Plain new is used since the constructor is private to the class.
        s.instance.reset(new LocalisationFacade());
        Facades<LocalisationFacade>::Register(s.instance.get());
        Platform::JsonRef table;
        // Without the resource the table stays null; Initialise logs an error and still sets a
        // language.
        if (const Platform::TextResource* text = Platform::Resources::LoadText(RESOURCE_NAME))
            table = Extensions::LoadJson(text->Text());
        s.instance->Initialise(std::move(table));
    }
    return *s.instance;
}

LocalisationFacade* LocalisationFacade::_pInstanceIfMade() { return State().instance.get(); }

std::string LocalisationFacade::_pDefaultLanguage() {
    const std::string& d = State().defaultLanguage;
    return d.empty() ? "EN" : d;
}

Platform::Event<>& LocalisationFacade::_pOnTextRefresh() { return State().onTextRefresh; }

PlayerPrefsValue<std::string>& LocalisationFacade::_forcedLanguage() { return State().forcedLanguage; }

void LocalisationFacade::Log(const std::string& message, const Platform::Object* o) {
    if (DO_DEBUG) Platform::Log::Info("LocalisationFacade: " + message, o);
}

void LocalisationFacade::_language(const std::string& value) {
    if (value == _languageBacking) return;
    _languageBacking = value;
    // Raised after the value is stored, so a listener that reads the language gets the new one.
    _pOnTextRefresh().Raise();
}

void LocalisationFacade::language(const std::string& value) {
    if (Contains(availableLanguages(), value)) {
        _language(value);
        return;
    }
    Log("Cannot set language to '" + value + "' because it is not in available list of languages");
}

const std::optional<std::vector<std::string>>& LocalisationFacade::availableLanguages() {
    // The list is split once and then cached, "EN|DE" becoming two codes. Code that replaces
    // _localisation must reset this cache, as Initialise and ApplyPatchData do. If the list cannot
    // be read, the cache stays unset and the next call tries again.
    if (!_localisation) {
        _cachedAvailableLanguages.reset();
        return _cachedAvailableLanguages;
    }
    if (!_cachedAvailableLanguages) {
        std::string list;
        if (Extensions::TryGetStringValue(Extensions::JsonAtPath(_localisation, "Languages/list"), list))
            _cachedAvailableLanguages = Split(list, '|');
    }
    return _cachedAvailableLanguages;
}

// ---- initialisation ----

void LocalisationFacade::Initialise(Platform::JsonRef localisationTable) {
    if (!localisationTable) Platform::Log::Error(kTag + "Initialise: No localisation table");
    _localisationTable = std::move(localisationTable);
    _localisation = _localisationTable ? _localisationTable->Get("localisation") : nullptr;
    _cachedAvailableLanguages.reset();
    // The section has just been taken from the table again, so the kept patch data has to be
    // merged once more. This comes before the default language is settled because a patch may
    // change the list.
    ApplyPatchData();
    // Patch data has already led to a choice inside ApplyPatchData; otherwise a default found
    // earlier survives re-initialising.
    if (State().defaultLanguage.empty()) SetDefaultLanguage();
    Log("Default language code [" + _pDefaultLanguage() + "].");
    Platform::Log::Warning(kTag + "No language plugin; the language comes from the system language");
    // The unchecked setter takes a code even if the list lacks it; a text without that language
    // then falls back to the default language in GetString.
    _language(GetLanguageCode(Platform::SystemInfo::Language()));
    if (IsApplicationRunning()) AddDebugMenu();
}

void LocalisationFacade::SetDefaultLanguage() {
    const auto& available = availableLanguages();
    // The order is the preference: "EN" is tried first, so a list of "DE|EN_UK" settles on
    // "EN_UK". With no match the stored default is left as it was.
    for (const std::string& code : _sDefaultLanguages) {
        if (Contains(available, code)) {
            State().defaultLanguage = code;
            Log(kTag + "Setting default language to '" + code + "'");
            return;
        }
    }
    Platform::Log::Warning(kTag + "Failed to set a valid default language");
}

void LocalisationFacade::Reinitialize() { Initialise(_localisationTable); }

void LocalisationFacade::ForceLanguage(const std::optional<std::string>& language) {
    if (!language || language->empty()) {
        _forcedLanguage().Delete();
    } else {
        _forcedLanguage()._pValue(*language);
    }
    Platform::PlayerPrefs::Save();
    // Initialise derives the language afresh, and that is where the stored or deleted choice takes
    // effect.
    Reinitialize();
}

// ---- language codes ----

std::string LocalisationFacade::GetLanguageCode(Platform::SystemLanguage language) {
    const std::string& forced = _forcedLanguage()._pValue();
    // The forced string goes through the string overload, so a stored "de" still ends as "DE" when
    // the list does not hold "de" itself.
    if (!forced.empty()) return GetLanguageCode(std::optional<std::string>(forced)).value_or(_pDefaultLanguage());
    const auto& codes = SystemLanguageCodes();
    if (auto it = codes.find(language); it != codes.end()) return it->second;
    if (language == Platform::SystemLanguage::Unknown)
        Platform::Log::Warning(kTag + "GetLanguageCode: Unknown system language");
    Platform::Log::Warning(kTag + "GetLanguageCode: Unexpected system language: " +
                           Platform::SystemLanguageName(language));
    return _pDefaultLanguage();
}

std::optional<std::string> LocalisationFacade::GetLanguageCode(const std::optional<std::string>& languageString) {
    std::optional<std::string> text = languageString;
    const std::string& forced = _forcedLanguage()._pValue();
    // The forced value stands in even for a missing argument, so nullopt is returned only when
    // neither gives any text.
    if (!forced.empty()) text = forced;
    if (!text || text->empty()) return std::nullopt;
    Log("Language code received [" + *text + "]");
    // The starting value is also the answer for text that nothing below recognises.
    std::string code = _pDefaultLanguage();
    // Looked up without making it, so this static call never loads the table as a side effect.
    // With no facade yet, the code tables alone decide.
    LocalisationFacade* facade = _pInstanceIfMade();
    if (facade != nullptr && Contains(facade->availableLanguages(), *text)) {
        // A listed code is taken as it is: the table could not produce every listed code.
        code = *text;
    } else {
        // "es_MX" becomes "es" and "mx" and gives ES_MX, "spa" gives ES, and "de_AT" gives DE
        // because only Spanish looks at the second part.
        const std::vector<std::string> parts = Split(Lower(*text), '_');
        const std::string& first = parts[0];
        if (IsSpanish(first)) {
            code = parts.size() > 1 && parts[1] == "mx" ? "ES_MX" : "ES";
        } else if (auto it = LanguageStringCodes().find(first); it != LanguageStringCodes().end()) {
            code = it->second;
        }
    }
    Log("Language code returned [" + code + "]");
    return code;
}

// ---- patches ----

void LocalisationFacade::ApplyPatch(const Platform::JsonRef& patchData) {
    // Unusable data is turned away before a job begins, so each begin here keeps its matching end.
    if (!patchData || !patchData->IsObject()) return;
    BeginPatchJob();
    // Patches pile up in one object, which is kept after use so that Initialise can merge it
    // again. The merge is done before the job ends, so a callback run at that point sees this
    // patch.
    _localisationPatchData = Extensions::MergeJsonObjects(_localisationPatchData, patchData->Get("localisation"));
    EndPatchJob();
}

void LocalisationFacade::ApplyPatchData() {
    if (!_localisationPatchData) return;
    _localisation = Extensions::MergeJsonObjects(_localisation, _localisationPatchData);
    // The patch may carry a new language list, and SetDefaultLanguage on the next line reads it
    // through this cache.
    _cachedAvailableLanguages.reset();
    // Unlike in Initialise, the default is chosen again even when one is set, since the list may
    // have changed.
    SetDefaultLanguage();
    // The page holds a button for each available language, so it has to be rebuilt from the new
    // list.
    if (IsApplicationRunning()) RefreshDebugMenu();
    // Raised even though the language code is unchanged, because the texts themselves may differ
    // now.
    _pOnTextRefresh().Raise();
}

// ---- texts ----

std::string LocalisationFacade::FixRightToLeftText(const std::string& textIn, int maxCharsPerLine,
                                                   bool isIgnoreNumbers) {
    (void)maxCharsPerLine;
    (void)isIgnoreNumbers;
    return textIn;
}

void LocalisationFacade::SendTextRefreshEvent() {
    Platform::Event<>& e = _pOnTextRefresh();
    if (!e.Empty()) e.Raise();
}

// ---- the debug page ----

void LocalisationFacade::AddDebugMenu() {
    if (_sIsDebugMenuAdded) return;
    _sIsDebugMenuAdded = true;
    VeltoDebugMenuManager::RegisterRootDebugMenu(CreateDebugMenu());
}

void LocalisationFacade::RefreshDebugMenu() {
    VeltoDebugMenuManager::UnregisterRootDebugMenu(DEBUG_MENU_TITLE);
    // AddDebugMenu returns at once while this flag is set, so without clearing it the page would
    // stay unregistered.
    _sIsDebugMenuAdded = false;
    AddDebugMenu();
}

std::shared_ptr<VeltoDebugMenu> LocalisationFacade::CreateDebugMenu() {
    auto page = std::make_shared<VeltoDebugMenu>(DEBUG_MENU_TITLE, false);
    // The label names what a press switches to, so it comes from a function that reads the flag
    // instead of a fixed string.
    page->AddButton(std::make_shared<VeltoDebugMenuButton>(
        *page, std::function<std::string()>([] { return std::string(SHOW_DEBUG_STRING ? "SHOW TEXT" : "SHOW DEBUG"); }),
        [] { ToggleLocalisationNodes(); }));

    auto languages = std::make_shared<VeltoDebugMenu>("LANGUAGES", false);
    languages->AddButton(std::make_shared<VeltoDebugMenuButton>(*languages, std::string("System"),
                                                                [] { Instance().ForceLanguage(std::nullopt); }));
    // Each button keeps its own copy of the code, because pressing one re-initialises the facade
    // and that empties the cached list. Without a list only the System button appears.
    if (const auto& available = availableLanguages())
        for (const std::string& code : *available)
            languages->AddButton(std::make_shared<VeltoDebugMenuButton>(*languages, code,
                                                                        [code] { Instance().ForceLanguage(code); }));
    page->AddButton(std::make_shared<VeltoDebugMenuButton>(*page, languages));

    // Like the language buttons, this asks Instance instead of capturing this, so it holds no
    // pointer to a facade that a reset has destroyed.
    page->AddInfoTextFunction([] { return "Lang: " + Instance()._language(); }, true);
    return page;
}
