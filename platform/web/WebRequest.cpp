#include "platform/web/WebRequest.h"

#include "platform/text/Regional.h"

namespace Platform {

WebRequest WebRequest::PostForm(std::string url, std::vector<FormField> fields) {
    WebRequest r("POST", std::move(url));
    r.fields_ = std::move(fields);
    return r;
}

void WebRequest::AddFormField(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

std::string WebRequest::Body() const {
    std::string body;
    for (const auto& [name, value] : fields_) {
        if (!body.empty()) body += '&';
        body += UrlEscape(name);
        body += '=';
        body += UrlEscape(value);
    }
    return body;
}

std::string WebRequest::ContentType() const { return fields_.empty() ? std::string() : std::string(kFormContentType); }

}  // namespace Platform
