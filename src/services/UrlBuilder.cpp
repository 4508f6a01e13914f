/*
 * Builds a URL from left to right in one string and remembers in _lastPart which part was written
 * last. Each append checks that part first and throws std::logic_error when called out of order,
 * before touching the text. Scheme, authority, path and query follow one another; the authority
 * may be left out.
 */
#include "services/UrlBuilder.h"

#include <stdexcept>

#include "platform/text/Regional.h"

const char* UrlBuilder::ToString(EPart part) {
    switch (part) {
        case EPart::NULL_: return "NULL";
        case EPart::SCHEME: return "SCHEME";
        case EPart::AUTH: return "AUTH";
        case EPart::PATH: return "PATH";
        case EPart::QUERY: return "QUERY";
    }
    return "?";
}

void UrlBuilder::Reset() {
    _sb.clear();
    _lastPart = EPart::NULL_;
}

UrlBuilder::EPart UrlBuilder::GetLastPart(std::string_view url) {
    if (url.find('?') != std::string_view::npos) return EPart::QUERY;
    const std::size_t slash = url.rfind('/');
    if (slash == std::string_view::npos)
        return url.find(':') != std::string_view::npos ? EPart::SCHEME : EPart::NULL_;
    if (slash < 2) throw std::invalid_argument("Invalid slash placement: " + std::to_string(slash));
    return url[slash - 1] == '/' ? EPart::AUTH : EPart::PATH;
}

UrlBuilder& UrlBuilder::SetUrl(std::string_view url) {
    // Judged first, so a refused URL leaves the builder as it was.
    const EPart last = GetLastPart(url);
    Reset();
    _sb = url;
    _lastPart = last;
    return *this;
}

void UrlBuilder::Require(bool allowed) const {
    if (!allowed) throw std::logic_error(std::string("Invalid call. _lastPart = ") + ToString(_lastPart));
}

UrlBuilder& UrlBuilder::AppendScheme(std::string_view scheme) {
    Require(_lastPart == EPart::NULL_);
    _sb.append(scheme).append(":");
    _lastPart = EPart::SCHEME;
    return *this;
}

UrlBuilder& UrlBuilder::AppendAuthority(std::string_view host, std::string_view user, int port) {
    Require(_lastPart == EPart::SCHEME);
    _sb += "//";
    if (!user.empty()) _sb.append(user).append("@");
    _sb += host;
    // A negative port is left out; 0 is written.
    if (port >= 0) _sb.append(":").append(std::to_string(port));
    _lastPart = EPart::AUTH;
    return *this;
}

UrlBuilder& UrlBuilder::AppendPath(std::string_view path) {
    Require(_lastPart == EPart::SCHEME || _lastPart == EPart::AUTH || _lastPart == EPart::PATH);
    // An empty path still adds "/", which is enough to let a query follow an authority.
    if (path.empty() || path.front() != '/') _sb += "/";
    _sb += path;
    _lastPart = EPart::PATH;
    return *this;
}

UrlBuilder& UrlBuilder::AppendQuery(std::string_view key, std::string_view value, bool doUrlEncode) {
    Require(_lastPart == EPart::PATH || _lastPart == EPart::QUERY);
    _sb += _lastPart == EPart::PATH ? "?" : "&";
    // Key and value are escaped apart from the separators, so a "&" inside a value does not start
    // a new pair. With encoding off, the caller must have escaped them.
    _sb += doUrlEncode ? UrlEncode(key) : std::string(key);
    _sb += "=";
    _sb += doUrlEncode ? UrlEncode(value) : std::string(value);
    _lastPart = EPart::QUERY;
    return *this;
}

std::string UrlBuilder::UrlEncode(std::string_view text) { return Platform::UrlEscape(text); }
