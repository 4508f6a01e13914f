#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/device/Device.h"
#include "tests/platform/assets/TempAssets.h"
#include "ui/localisation/LocalisationFacade.h"

namespace Testing {

inline const std::string kLocalisationFixture = R"({"localisation": {
  "Languages": {"list": "EN|FR|DE|EN_UK"},
  "menu": {
    "play": {"EN": "Play", "FR": "Jouer", "DE": "Spielen"},
    "quit": {"FR": "Quitter"},
    "help": {"EN": "Help"}
  },
  "deep": {"a": {"b": {"EN": "Deep", "FR": "Profond"}}}
}})";

// A device in `language` whose resources hold `table` as "localisation"; the facade is made by
// the first use of Facade().
class LocalisationTest : public ::testing::Test {
protected:
    void UseTable(const std::string& table) { assets_.Write("Resources/localisation.json", table); }
    void SetUp() override {
        UseTable(kLocalisationFixture);
        Platform::SystemInfo::Override().systemLanguage = Platform::SystemLanguage::French;
    }
    LocalisationFacade& Facade() { return LocalisationFacade::Instance(); }

private:
    TempAssets assets_;
};

}  // namespace Testing
