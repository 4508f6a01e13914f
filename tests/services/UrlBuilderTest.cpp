/*
 * Drives a URL builder through a table of call sequences and compares the text it ends with, or
 * the error it throws together with the text left behind. Each row carries a lambda that gets a
 * fresh builder, so rows share no state. One test body serves both kinds of row and picks its
 * branch by whether an error text is given. A separate test at the end covers the constructor that
 * takes a URL, the part the builder then stands on, and the static encoder.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <ostream>
#include <string>

#include "services/UrlBuilder.h"

namespace {

struct UrlRow {
    const char* name;
    std::function<void(UrlBuilder&)> build;
    std::string expectedUrl;
    std::string expectedError;  // empty: no error; the text must then stay as it was before the failing call
    std::string textBeforeError;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UrlRow. Without it a failing row would be printed as raw bytes.
void PrintTo(const UrlRow& row, std::ostream* os) { *os << row.name; }

class UrlBuilding : public testing::TestWithParam<UrlRow> {};

TEST_P(UrlBuilding, BuildsInOrderAndRefusesTheRest) {
    const UrlRow& row = GetParam();
    UrlBuilder builder;
    if (row.expectedError.empty()) {
        row.build(builder);
        EXPECT_EQ(builder.ToString(), row.expectedUrl);
        return;
    }
    // The builder lives outside the try block so that its text can still be read after the throw.
    // FAIL() returns from the test, so the last check runs only after a logic_error was caught.
    try {
        row.build(builder);
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), row.expectedError);
    }
    EXPECT_EQ(builder.ToString(), row.textBeforeError) << "a refused call changes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UrlBuilding,
    testing::Values(
        UrlRow{"AllParts",
               [](UrlBuilder& b) {
                   b.AppendScheme("s").AppendAuthority("h", "", -1).AppendPath("a").AppendQuery("k", "v", false);
                   b.AppendQuery("x", "y", false);
               },
               "s://h/a?k=v&x=y", "", ""},
        UrlRow{"UserPortAndLeadingSlash",
               [](UrlBuilder& b) {
                   // The slash in "/v1" is not doubled after the port, and "items", which has
                   // none, gets one: ":8080/v1" becomes ":8080/v1/items".
                   b.AppendScheme("https").AppendAuthority("example.org", "me", 8080).AppendPath("/v1").AppendPath("items");
               },
               "https://me@example.org:8080/v1/items", "", ""},
        UrlRow{"PortZeroIsWritten", [](UrlBuilder& b) { b.AppendScheme("http").AppendAuthority("h", "", 0); },
               "http://h:0", "", ""},
        UrlRow{"PathRightAfterTheScheme", [](UrlBuilder& b) { b.AppendScheme("file").AppendPath("/tmp/x"); },
               "file:/tmp/x", "", ""},
        UrlRow{"Escaped",
               [](UrlBuilder& b) { b.SetUrl("http://h/p").AppendQuery("a b&", "é=1", true); },
               "http://h/p?a+b%26=%C3%A9%3D1", "", ""},
        UrlRow{"NotEscaped", [](UrlBuilder& b) { b.SetUrl("http://h/p").AppendQuery("a b", "c&d", false); },
               "http://h/p?a b=c&d", "", ""},
        UrlRow{"SetUrlWithAQueryContinuesWithAnd",
               [](UrlBuilder& b) { b.SetUrl("http://h/p?k=v").AppendQuery("x", "y", false); }, "http://h/p?k=v&x=y",
               "", ""},
        UrlRow{"SetUrlEndingInTheAuthority", [](UrlBuilder& b) { b.SetUrl("http://h").AppendPath("p"); },
               "http://h/p", "", ""},
        UrlRow{"SetUrlWithASchemeOnly",
               [](UrlBuilder& b) { b.SetUrl("mailto:").AppendAuthority("h", "", -1); }, "mailto://h", "", ""},
        UrlRow{"ResetStartsAgain",
               [](UrlBuilder& b) {
                   b.SetUrl("http://h/p");
                   b.Reset();
                   b.AppendScheme("s");
               },
               "s:", "", ""},
        UrlRow{"PathFirst", [](UrlBuilder& b) { b.AppendPath("a"); }, "", "Invalid call. _lastPart = NULL", ""},
        UrlRow{"SchemeTwice", [](UrlBuilder& b) { b.AppendScheme("s").AppendScheme("t"); }, "",
               "Invalid call. _lastPart = SCHEME", "s:"},
        UrlRow{"QueryAfterTheAuthority",
               [](UrlBuilder& b) { b.AppendScheme("s").AppendAuthority("h", "", -1).AppendQuery("k", "v", false); },
               "", "Invalid call. _lastPart = AUTH", "s://h"},
        UrlRow{"AuthorityAfterAPath", [](UrlBuilder& b) { b.SetUrl("http://h/p").AppendAuthority("g", "", -1); },
               "", "Invalid call. _lastPart = PATH", "http://h/p"},
        UrlRow{"PathAfterAQuery", [](UrlBuilder& b) { b.SetUrl("http://h/p?k=v").AppendPath("q"); }, "",
               "Invalid call. _lastPart = QUERY", "http://h/p?k=v"},
        UrlRow{"SlashAtOne", [](UrlBuilder& b) { b.SetUrl("a/b"); }, "", "Invalid slash placement: 1", ""},
        UrlRow{"SlashAtZeroKeepsTheOldText",
               [](UrlBuilder& b) {
                   // The first call succeeds and the second throws for the slash at index 0. The
                   // old URL must survive, so the new text has to be checked before it replaces
                   // anything.
                   b.SetUrl("http://h/p");
                   b.SetUrl("/p");
               },
               "", "Invalid slash placement: 0", "http://h/p"}),
    [](const testing::TestParamInfo<UrlRow>& info) { return std::string(info.param.name); });

TEST(UrlBuilderConstruction, TheUrlConstructorSetsTheUrl) {
    UrlBuilder builder("http://h/p");
    EXPECT_EQ(builder._pLastPart(), UrlBuilder::EPart::PATH);
    EXPECT_EQ(builder.AppendQuery("k", "v", false).ToString(), "http://h/p?k=v");
    // Text without a scheme or a slash is accepted but leaves the builder on no part at all.
    EXPECT_EQ(UrlBuilder("plain")._pLastPart(), UrlBuilder::EPart::NULL_);
    // The slash is escaped too, so this suits a single query key or value and not a whole path.
    EXPECT_EQ(UrlBuilder::UrlEncode("a b/c"), "a+b%2Fc");
}

}  // namespace
