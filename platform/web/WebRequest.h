#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

// A web request that has not been sent: method, address and, for a form post, the ordered form
// fields with their encoded body. Sending belongs to the online services.
class WebRequest {
public:
    using FormField = std::pair<std::string, std::string>;

    static constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";

    WebRequest() = default;
    WebRequest(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {}

    // A POST of the fields in the given order.
    static WebRequest PostForm(std::string url, std::vector<FormField> fields);

    const std::string& Method() const { return method_; }
    const std::string& Url() const { return url_; }
    const std::vector<FormField>& FormFields() const { return fields_; }
    void AddFormField(std::string name, std::string value);

    // "name=value" pairs joined by "&", every name and value percent-encoded, so a "&" or "="
    // inside a value cannot start another field.
    std::string Body() const;
    // The form content type when there are form fields; empty otherwise.
    std::string ContentType() const;

private:
    std::string method_ = "GET";
    std::string url_;
    std::vector<FormField> fields_;
};

}  // namespace Platform
