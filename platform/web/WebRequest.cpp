/*
 * Holds the parts of a web request and derives from them what is sent. The factories and setters
 * store the parts; body, content type and refusal are worked out anew at each call, so a later
 * change shows in the next answer. A raw body, once set, wins over the form fields in both Body
 * and ContentType. SchemeOf and HostOf take an address apart without a request.
 */
#include "platform/web/WebRequest.h"

#include <algorithm>
#include <cctype>

#include <curl/curl.h>

#include "platform/text/Regional.h"

namespace Platform {

WebRequest WebRequest::PostForm(std::string url, std::vector<FormField> fields) {
    WebRequest r("POST", std::move(url));
    r.fields_ = std::move(fields);
    return r;
}

WebRequest WebRequest::PostRaw(std::string url, std::string body, std::string contentType) {
    WebRequest r("POST", std::move(url));
    r.rawBody_ = std::move(body);
    r.rawContentType_ = std::move(contentType);
    // A flag of its own, so an empty raw body still counts as a body and form fields added later
    // do not replace it.
    r.hasRawBody_ = true;
    return r;
}

void WebRequest::AddFormField(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

std::string WebRequest::Body() const {
    if (hasRawBody_) return rawBody_;
    std::string body;
    for (const auto& [name, value] : fields_) {
        if (!body.empty()) body += '&';
        body += UrlEscape(name);
        body += '=';
        body += UrlEscape(value);
    }
    return body;
}

std::string WebRequest::ContentType() const {
    if (hasRawBody_) return rawContentType_;
    return fields_.empty() ? std::string() : std::string(kFormContentType);
}

bool WebRequest::IsSchemeAllowed(std::string_view scheme) const {
    return schemes_.empty() || std::find(schemes_.begin(), schemes_.end(), scheme) != schemes_.end();
}

std::string WebRequest::Refusal() const {
    // The length 3 is needed: without it the view would end before the NUL and not search for one.
    auto unsafe = [](const std::string& s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos; };
    for (const auto& [name, value] : headers_) {
        if (unsafe(name) || unsafe(value)) return "Header holds a line break or NUL: " + (unsafe(name) ? std::string("(name)") : name);
    }
    if (unsafe(rawContentType_)) return "Content type holds a line break or NUL";
    return {};
}

std::string WebRequest::SchemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme(url.substr(0, colon));
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

std::string WebRequest::HostOf(const std::string& url) {
    std::string host;
    CURLU* u = curl_url();
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* h = nullptr;
        // curl allocates the host text, so it is copied before curl_free releases it.
        if (curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK && h != nullptr) host = h;
        curl_free(h);
    }
    curl_url_cleanup(u);
    return host;
}

}  // namespace Platform
