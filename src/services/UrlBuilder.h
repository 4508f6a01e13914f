#pragma once
#include <string>
#include <string_view>

// Builds a URL part by part: scheme, authority, path, then queries. A part given out of order
// throws std::logic_error and leaves the text as it was.
class UrlBuilder {
public:
    enum class EPart { NULL_ = 0, SCHEME = 1, AUTH = 2, PATH = 3, QUERY = 4 };

    static constexpr const char* LOG_TAG = "[UrlBuilder] ";

    UrlBuilder() = default;
    explicit UrlBuilder(std::string_view url) { SetUrl(url); }

    // Starts again from a whole URL; what it ends in decides which part may follow. A first
    // "/" at position 0 or 1 throws std::invalid_argument.
    UrlBuilder& SetUrl(std::string_view url);
    void Reset();
    UrlBuilder& AppendScheme(std::string_view scheme);
    // An empty user and a negative port are left out.
    UrlBuilder& AppendAuthority(std::string_view host, std::string_view user, int port);
    UrlBuilder& AppendPath(std::string_view path);
    UrlBuilder& AppendQuery(std::string_view key, std::string_view value, bool doUrlEncode);

    static std::string UrlEncode(std::string_view text);
    const std::string& ToString() const { return _sb; }
    EPart _pLastPart() const { return _lastPart; }

    static const char* ToString(EPart part);

private:
    static EPart GetLastPart(std::string_view url);
    void Require(bool allowed) const;

    std::string _sb;
    EPart _lastPart = EPart::NULL_;
};
