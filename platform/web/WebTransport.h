#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/web/WebRequest.h"

namespace Platform {

class Runtime;
class SceneBundle;
class Texture2D;

namespace detail {
// What the transport and the caller's handle share of one exchange.
struct WebExchange {
    std::string url;
    WebReceiver receiver = WebReceiver::Bytes;
    bool done = false;
    bool aborted = false;
    std::string error;
    long code = 0;
    float progress = 0;
    WebHeaders headers;
    std::string body;
    std::shared_ptr<Texture2D> texture;
    SceneBundle* bundle = nullptr;
};
}  // namespace detail

// The caller's handle on a sent request, polled without blocking. Dropping it aborts the
// exchange, so nothing keeps running for a handle nobody holds.
class WebOperation {
public:
    explicit WebOperation(std::shared_ptr<detail::WebExchange> exchange) : x_(std::move(exchange)) {}
    ~WebOperation() { Abort(); }
    WebOperation(const WebOperation&) = delete;
    WebOperation& operator=(const WebOperation&) = delete;

    const std::string& Url() const { return x_->url; }
    bool IsDone() const { return x_->done; }
    bool HasError() const { return !x_->error.empty(); }
    // Empty unless the exchange failed ("HTTP 404", a transfer error, a receiver that could not
    // take the body).
    const std::string& Error() const { return x_->error; }
    // The final answer's status code; 0 before it and for local files.
    long ResponseCode() const { return x_->code; }
    // 0 to 1; 1 once done.
    float Progress() const { return x_->progress; }
    // The final answer's headers in arrival order.
    const WebHeaders& ResponseHeaders() const { return x_->headers; }
    const std::string& Body() const { return x_->body; }
    WebReceiver Receiver() const { return x_->receiver; }
    // Takes effect when the body arrives; changes nothing once done.
    void SetReceiver(WebReceiver receiver) {
        if (!x_->done) x_->receiver = receiver;
    }
    // The decoded texture or opened bundle of a finished exchange with that receiver; else none.
    Texture2D* Texture() const { return x_->texture.get(); }
    SceneBundle* Bundle() const { return x_->bundle; }
    // Stops the exchange; a finished one is left as it is.
    void Abort();

private:
    std::shared_ptr<detail::WebExchange> x_;
};

// Sends requests and advances them when polled; one per runtime, polled once a frame.
class IWebTransport {
public:
    virtual ~IWebTransport() = default;
    // Never blocks. A refused request comes back done with its error, nothing sent.
    virtual std::unique_ptr<WebOperation> Send(const WebRequest& request) = 0;
    // Advances every exchange without blocking.
    virtual void Poll() = 0;
    // Waits up to `ms` for network activity; for test and benchmark loops only.
    virtual void WaitForActivity(int ms) = 0;
};

// Whether the program may reach hosts other than this machine (the program's "--online").
class WebAccess {
public:
    static bool IsOnline();
    static void SetOnline(bool online);
    // "localhost", 127.x.x.x and ::1 (with or without brackets).
    static bool IsLoopbackHost(std::string_view host);
};

// The runtime's transport, made on first use (the network one unless a test installs another)
// and polled at the start of every frame.
class WebTransport {
public:
    explicit WebTransport(Runtime& runtime);
    ~WebTransport();
    // The current runtime's transport.
    static IWebTransport& Current();
    IWebTransport& Get();
    // Replaces the transport; exchanges of the old one end.
    void Install(std::unique_ptr<IWebTransport> transport);
    static void InstallCurrent(std::unique_ptr<IWebTransport> transport);

private:
    std::unique_ptr<IWebTransport> transport_;
};

namespace detail {
std::shared_ptr<WebExchange> NewExchange(const WebRequest& request);
// The path a "file:" or "jar:" address reads, taken literally: "jar:file://<package>!/assets/<name>"
// is <name> among the streaming assets, "jar:" before a plain file address that file.
std::string LocalPathOf(std::string_view url);
bool IsLocalScheme(std::string_view scheme);
// Reads a local exchange's file and finishes it.
void ReadLocal(WebExchange& x);
// Hands a complete body to the receiver and marks the exchange done (an error when the body
// is not what the receiver takes).
void Finish(WebExchange& x);
void Fail(WebExchange& x, std::string error);
}  // namespace detail

}  // namespace Platform
