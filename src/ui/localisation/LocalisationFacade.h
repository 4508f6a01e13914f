#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/seams/JobCounter.h"
#include "persistence/PlayerPrefsValue.h"
#include "platform/Event.h"
#include "platform/device/Device.h"
#include "ui/localisation/LocalisationNode.h"

class VeltoDebugMenu;

// The localisation table: the text resource "localisation", its language list and one text per
// language for every key. The language comes from the forced language ("LFFL"), else the
// device's system language, else the default language. Made on first use; never destroyed.
class LocalisationFacade : public LocalisationNode {
public:
    inline static const std::string SAVE_KEY_FORCE_LANGUAGE = "LFFL";
    inline static const std::string INVALID_STRING = "INVALID";
    inline static const std::string DEBUG_STRING = "loc_QA";
    inline static const std::string DEBUG_MENU_TITLE = "LOCALISATION FACADE";
    inline static const std::string RESOURCE_NAME = "localisation";
    inline static const std::vector<std::string> _sDefaultLanguages{"EN", "EN_UK"};

    // While set, every message through Log carries "LocalisationFacade: " in front.
    static bool DO_DEBUG;
    // While set, every found text reads DEBUG_STRING.
    static bool SHOW_DEBUG_STRING;
    static bool _sIsDebugMenuAdded;

    static LocalisationFacade& Instance();
    // The facade when it has been made, else none; makes nothing.
    static LocalisationFacade* _pInstanceIfMade();

    // `_defaultLanguage` when set, else "EN".
    static std::string _pDefaultLanguage();
    static bool _pIsRightToLeftLanguage() { return false; }
    static Platform::Event<>& _pOnTextRefresh();
    static PlayerPrefsValue<std::string>& _forcedLanguage();

    const std::string& _language() const { return _languageBacking; }
    // Any value; a change raises the text refresh.
    void _language(const std::string& value);
    const std::string& language() const { return _languageBacking; }
    // Only a code of `availableLanguages`; any other is refused with a log line.
    void language(const std::string& value);
    const std::optional<std::vector<std::string>>& availableLanguages();

    void Initialise(Platform::JsonRef localisationTable);
    void SetDefaultLanguage();
    void Reinitialize();
    // Stores (or, empty, deletes) the forced language, flushes the store and re-initialises.
    void ForceLanguage(const std::optional<std::string>& language);

    // The forced language, when set, replaces the argument of both.
    static std::string GetLanguageCode(Platform::SystemLanguage language);
    static std::optional<std::string> GetLanguageCode(const std::optional<std::string>& languageString);

    void ApplyPatch(const Platform::JsonRef& patchData);
    void BeginPatches() { BeginPatchJob(); }
    void EndPatches() { EndPatchJob(); }
    void BeginPatchJob() { _patchJobs.BeginJob(); }
    void EndPatchJob() { _patchJobs.EndJob(); }

    static std::string FixRightToLeftText(const std::string& textIn, int maxCharsPerLine, bool isIgnoreNumbers);
    static void SendTextRefreshEvent();
    static void ToggleLocalisationNodes() { SHOW_DEBUG_STRING = !SHOW_DEBUG_STRING; }

    static void Log(const std::string& message, const Platform::Object* o = nullptr);

    void AddDebugMenu();
    void RefreshDebugMenu();

    Platform::JsonRef _localisationTable;
    Platform::JsonRef _localisationPatchData;

private:
    LocalisationFacade();
    void ApplyPatchData();
    std::shared_ptr<VeltoDebugMenu> CreateDebugMenu();

    VeltoEngine::JobCounter _patchJobs;
    // The current language code behind `_language`.
    std::string _languageBacking;
    std::optional<std::vector<std::string>> _cachedAvailableLanguages;
};
