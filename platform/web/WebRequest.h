#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

// Header name and value pairs in the order they were set or arrived; a repeated name stays.
using WebHeaders = std::vector<std::pair<std::string, std::string>>;

// What a finished answer's body becomes: the bytes as they came, a decoded texture, or an
// opened scene bundle.
enum class WebReceiver { Bytes, Texture, SceneBundle };

// A web request that has not been sent: method, address, ordered headers, a form or raw body,
// the address schemes it may use, an overall time-out and the receiver of its answer.
class WebRequest {
public:
    using FormField = std::pair<std::string, std::string>;

    static constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";

    WebRequest() = default;
    WebRequest(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {}

    static WebRequest Get(std::string url) { return WebRequest("GET", std::move(url)); }
    // A POST of the fields in the given order.
    static WebRequest PostForm(std::string url, std::vector<FormField> fields);
    // A POST of `body` as it stands, sent with `contentType`.
    static WebRequest PostRaw(std::string url, std::string body, std::string contentType);

    const std::string& Method() const { return method_; }
    const std::string& Url() const { return url_; }
    const std::vector<FormField>& FormFields() const { return fields_; }
    void AddFormField(std::string name, std::string value);

    // Appended after the headers set before; a repeated name is sent again.
    void AddHeader(std::string name, std::string value) { headers_.emplace_back(std::move(name), std::move(value)); }
    const WebHeaders& Headers() const { return headers_; }

    // The raw body when one was set; otherwise "name=value" pairs joined by "&", every name and
    // value percent-encoded, so a "&" or "=" inside a value cannot start another field.
    std::string Body() const;
    bool HasBody() const { return hasRawBody_ || !fields_.empty(); }
    // The raw body's type, else the form content type when there are form fields; else empty.
    std::string ContentType() const;

    // Schemes the address may have, lower case; empty allows every scheme the transport knows.
    void AllowSchemes(std::vector<std::string> schemes) { schemes_ = std::move(schemes); }
    const std::vector<std::string>& AllowedSchemes() const { return schemes_; }
    bool IsSchemeAllowed(std::string_view scheme) const;

    // Seconds the whole exchange may take; 0 or less for no limit.
    void SetTimeout(double seconds) { timeout_ = seconds; }
    double Timeout() const { return timeout_; }

    void SetReceiver(WebReceiver receiver) { receiver_ = receiver; }
    WebReceiver Receiver() const { return receiver_; }

    // Why the request must not be sent (a line break or NUL in a header name or value, which
    // would let the text add headers of its own); empty when it may.
    std::string Refusal() const;

    // The address's scheme in lower case ("" without one).
    static std::string SchemeOf(std::string_view url);
    // The host an address names, as the network transport reads it; empty when it does not parse.
    static std::string HostOf(const std::string& url);

private:
    std::string method_ = "GET";
    std::string url_;
    std::vector<FormField> fields_;
    WebHeaders headers_;
    std::string rawBody_;
    std::string rawContentType_;
    bool hasRawBody_ = false;
    std::vector<std::string> schemes_;
    double timeout_ = 0;
    WebReceiver receiver_ = WebReceiver::Bytes;
};

}  // namespace Platform
