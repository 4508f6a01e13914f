/*
 * Runs ValidateURL over a table of addresses and checks the returned text together with the error
 * log, then checks two other BootParams calls.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/io/Paths.h"
#include "startup/BootParams.h"
#include "support/LogCapture.h"

using Platform::LogLevel;

namespace {

TEST(BootParams, ValidateURL) {
    Platform::Paths::SetAssetsPath("/game/my%20data");
    // The expected root has its %20 decoded, while FULL_DATA_PATH below returns it still encoded.
    const std::string root = "file:////game/my data";
    struct Case {
        const char* url;
        std::optional<std::string> result;
    } cases[] = {
        {"http://host/a%20b?x=1+2", "http://host/a b?x=1+2"},
        {"https://host/%2E%2E/x", "https://host/../x"},
        {"data/x%20y.json", root + "/data/x y.json"},
        {"a%2Fb%zz", root + "/a/b%zz"},
        {"..", std::nullopt},
        {"data/../../secret", std::nullopt},
        {"%2E%2E/secret", std::nullopt},
        {"data\\..\\secret", std::nullopt},
        {"data/..x/ok", root + "/data/..x/ok"},
    };
    for (const auto& c : cases) {
        Testing::LogCapture cap;
        EXPECT_EQ(BootParams::ValidateURL(c.url), c.result) << c.url;
        // A new capture for each case ties the error to its own address: it is logged exactly when
        // the result is nullopt.
        EXPECT_EQ(cap.Has(LogLevel::Error, "[BootParams] ValidateURL"), !c.result.has_value()) << c.url;
    }
    EXPECT_EQ(BootParams::FULL_DATA_PATH(), "file:////game/my%20data");
    EXPECT_EQ(BootParams::GetBootParam("lang", true), std::nullopt);
}

}  // namespace
