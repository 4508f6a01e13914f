/*
 * Keeps the runtime's one transport and the state its exchanges share with their callers.
 * NewExchange makes that state from a request, and it ends through Finish when a body is complete
 * or through Fail with an error; both set `done`, which the caller's WebOperation polls. Local
 * addresses take the short way: ReadLocal loads the file and finishes at once. The transport is
 * made at the first Get and polled before each frame.
 */
#include "platform/web/WebTransport.h"

#include <cstdint>

#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/assets/SceneManager.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/web/CurlWebTransport.h"

namespace Platform {

namespace {
// A static inside a function is set up on first call, so code that runs during start-up in another
// file can use it.
bool& OnlineFlag() {
    static bool online = false;
    return online;
}
// Nothing reads the constant; it exists so that the reset callback is registered when the program
// loads.
const bool kOnlineReset = ResetRegistry::Add([] { OnlineFlag() = false; });
}  // namespace

bool WebAccess::IsOnline() { return OnlineFlag(); }
void WebAccess::SetOnline(bool online) { OnlineFlag() = online; }

bool WebAccess::IsLoopbackHost(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host == "localhost" || host == "::1") return true;
    // A dotted IPv4 address whose first part is 127.
    int parts = 0;
    std::size_t at = 0;
    // "<=" lets a trailing dot through to the empty-part test: "127.0.0.1." is refused, as is
    // "127.1" with its two parts.
    while (at <= host.size()) {
        std::size_t end = host.find('.', at);
        if (end == std::string_view::npos) end = host.size();
        std::string_view part = host.substr(at, end - at);
        // Three digits at most also keep `v` under 1000, so it cannot overflow.
        if (part.empty() || part.size() > 3) return false;
        int v = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        if (v > 255 || (parts == 0 && v != 127)) return false;
        ++parts;
        at = end + 1;
    }
    return parts == 4;
}

void WebOperation::Abort() {
    // The destructor calls Abort too, so without this test dropping a finished handle would mark
    // its result as failed.
    if (x_->done) return;
    x_->aborted = true;
    detail::Fail(*x_, "Aborted");
}

WebTransport::WebTransport(Runtime& runtime) {
    runtime.AddStageHandler(FrameStage::BeforeFrame, [this] {
        // Polling does not create a transport; a runtime that sends nothing never starts one.
        if (transport_) transport_->Poll();
    });
}

WebTransport::~WebTransport() = default;

IWebTransport& WebTransport::Get() {
    if (!transport_) transport_ = std::make_unique<CurlWebTransport>();
    return *transport_;
}

// The old transport is destroyed here, so a reference taken from Get before is no longer valid.
void WebTransport::Install(std::unique_ptr<IWebTransport> transport) { transport_ = std::move(transport); }

IWebTransport& WebTransport::Current() { return Runtime::Get().Service<WebTransport>().Get(); }

void WebTransport::InstallCurrent(std::unique_ptr<IWebTransport> transport) {
    Runtime::Get().Service<WebTransport>().Install(std::move(transport));
}

namespace detail {

std::shared_ptr<WebExchange> NewExchange(const WebRequest& request) {
    auto x = std::make_shared<WebExchange>();
    x->url = request.Url();
    x->receiver = request.Receiver();
    return x;
}

bool IsLocalScheme(std::string_view scheme) { return scheme == "file" || scheme == "jar"; }

std::string LocalPathOf(std::string_view url) {
    auto strip = [](std::string_view& s, std::string_view prefix) {
        if (s.substr(0, prefix.size()) != prefix) return false;
        s.remove_prefix(prefix.size());
        return true;
    };
    if (strip(url, "jar:")) {
        const std::size_t inside = url.find("!/assets/");
        if (inside != std::string_view::npos)
            return Files::Combine(Paths::StreamingAssetsPath(), url.substr(inside + 9));
    }
    if (strip(url, "file://")) return std::string(url);
    if (strip(url, "file:")) return std::string(url);
    return {};
}

void Fail(WebExchange& x, std::string error) {
    x.error = std::move(error);
    x.done = true;
}

// Body and receiver must be set before this call. A body the receiver cannot take leaves the
// exchange done with an error, and the body stays readable.
void Finish(WebExchange& x) {
    x.progress = 1;
    x.done = true;
    switch (x.receiver) {
        case WebReceiver::Bytes: break;
        case WebReceiver::Texture:
            x.texture = ImageCodec::Decode(x.body);
            if (!x.texture) x.error = "Not a PNG or JPEG image";
            break;
        case WebReceiver::SceneBundle:
            x.bundle = SceneManager::LoadBundleFromText(x.body, x.url);
            if (!x.bundle) x.error = "Not a scene bundle";
            break;
    }
}

void ReadLocal(WebExchange& x) {
    const std::string path = LocalPathOf(x.url);
    if (path.empty() || !Files::FileExists(path)) {
        Fail(x, "No file at " + (path.empty() ? x.url : path));
        return;
    }
    auto bytes = Files::ReadAllBytes(path);
    if (!bytes) {
        Fail(x, "Cannot read " + path);
        return;
    }
    x.body.assign(bytes->begin(), bytes->end());
    Finish(x);
}

}  // namespace detail

}  // namespace Platform
