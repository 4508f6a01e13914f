/*
 * Runs web exchanges on one curl multi handle. Send either fails an exchange at once, queues a
 * local address, or starts a Transfer; Poll then advances the running ones and hands completed
 * ones to Finished. Finished produces an answer or an error, or restarts the same Transfer with a
 * new easy handle for a redirect. A null easy handle marks a Transfer as over: Drop sets it, and
 * the end of Poll erases such entries.
 */
#include "platform/web/CurlWebTransport.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace Platform {

namespace {
using Clock = std::chrono::steady_clock;
// The byte count at which progress reads one half when no size is announced: 1 MiB gives 0.5, 3
// MiB gives 0.75.
constexpr double kUnknownSizeScale = 1024.0 * 1024.0;

std::string Trim(std::string_view s) {
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    const std::size_t b = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(a, b - a + 1));
}

// Empty when the address may be reached under the access policy, else why not.
std::string HostRefusal(const std::string& url) {
    const std::string host = WebRequest::HostOf(url);
    if (host.empty()) return "Malformed address: " + url;
    if (!WebAccess::IsOnline() && !WebAccess::IsLoopbackHost(host)) return "Network access is off: " + host;
    return {};
}

bool IsLoopbackAddress(const curl_sockaddr* a) {
    if (a->family == AF_INET) {
        in_addr in{};
        // Copied out with memcpy so that the generic address storage is not read through a pointer
        // of another type.
        std::memcpy(&in, &reinterpret_cast<const sockaddr_in*>(&a->addr)->sin_addr, sizeof in);
        return (ntohl(in.s_addr) >> 24) == 127;
    }
    if (a->family == AF_INET6) {
        in6_addr in6{};
        std::memcpy(&in6, &reinterpret_cast<const sockaddr_in6*>(&a->addr)->sin6_addr, sizeof in6);
        return IN6_IS_ADDR_LOOPBACK(&in6);
    }
    // Other address families count as remote and are refused while offline.
    return false;
}

// Refuses connections to other machines while offline, whatever a name resolved to.
curl_socket_t OpenSocket(void*, curlsocktype, curl_sockaddr* address) {
    if (!WebAccess::IsOnline() && !IsLoopbackAddress(address)) return CURL_SOCKET_BAD;
    return socket(address->family, address->socktype, address->protocol);
}

void GlobalInit() {
    // However many transports are built, curl's global setup runs once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

// The state of one exchange across all its redirects. The url, method and sendBody fields change
// from hop to hop while the request keeps what was asked for. Curl holds raw pointers to this
// object and its error buffer, so it must not move while a handle is live; the unique_ptr in the
// list ensures that.
struct CurlWebTransport::Transfer {
    std::shared_ptr<detail::WebExchange> x;
    WebRequest request;
    std::string url;
    std::string method;
    bool sendBody = false;
    int redirects = 0;
    // The zero time point means no limit.
    Clock::time_point deadline{};
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    WebHeaders headers;
    std::string body;
    char errorText[CURL_ERROR_SIZE] = {};

    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const std::string_view line(data, size * count);
        // Each response (interim, redirect or final) starts with its status line.
        if (line.substr(0, 5) == "HTTP/") {
            t->headers.clear();
        } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0 &&
                                                             line.front() != ' ' && line.front() != '\t') {
            t->headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        }
        return size * count;
    }
    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        // Taking fewer bytes than offered makes curl end the transfer with a write error.
        if (t->x->aborted) return 0;
        t->body.append(data, size * count);
        return size * count;
    }
};

CurlWebTransport::CurlWebTransport() {
    GlobalInit();
    multi_ = curl_multi_init();
}

CurlWebTransport::~CurlWebTransport() {
    // Easy handles have to leave the multi handle before it is cleaned up.
    for (auto& t : transfers_) Drop(*t);
    transfers_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::unique_ptr<WebOperation> CurlWebTransport::Send(const WebRequest& request) {
    auto x = detail::NewExchange(request);
    // The operation is made before the checks, so a refused request is also reported through its
    // exchange and not by a null return.
    auto op = std::make_unique<WebOperation>(x);
    const std::string scheme = WebRequest::SchemeOf(request.Url());
    if (std::string refusal = request.Refusal(); !refusal.empty()) {
        detail::Fail(*x, std::move(refusal));
    } else if (!request.IsSchemeAllowed(scheme) ||
               (scheme != "http" && scheme != "https" && !detail::IsLocalScheme(scheme))) {
        detail::Fail(*x, "Address scheme not allowed: " + request.Url());
    } else if (detail::IsLocalScheme(scheme)) {
        local_.push_back(x);
    } else if (std::string refused = HostRefusal(request.Url()); !refused.empty()) {
        detail::Fail(*x, std::move(refused));
    } else {
        auto t = std::make_unique<Transfer>();
        t->x = x;
        t->request = request;
        t->url = request.Url();
        t->method = request.Method();
        t->sendBody = request.HasBody();
        // Fixed once here, so redirects share the time left instead of each getting a full
        // timeout.
        if (request.Timeout() > 0)
            t->deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(request.Timeout()));
        // When Start returns false the exchange has already failed, and the Transfer is simply
        // discarded.
        if (Start(*t)) transfers_.push_back(std::move(t));
    }
    return op;
}

bool CurlWebTransport::Start(Transfer& t) {
    CURL* e = curl_easy_init();
    if (e == nullptr) {
        detail::Fail(*t.x, "Cannot start a transfer");
        return false;
    }
    t.easy = e;
    // On a redirect these still hold the previous hop's response, which must not mix with the next
    // one.
    t.headers.clear();
    t.body.clear();
    t.errorText[0] = '\0';
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    // Lets Poll get from a finished easy handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    // Keeps curl from using signals for timeouts, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are left to Finished, which checks each target's scheme and host before going
    // there.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!trustFile_.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, trustFile_.c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &OpenSocket);
    if (t.deadline != Clock::time_point{}) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t.deadline - Clock::now()).count();
        // Curl reads 0 as no timeout, so a deadline already passed, say 20 ms ago, becomes 1 ms
        // and still expires.
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(1, left)));
    }

    bool hasContentType = false;
    for (const auto& [name, value] : t.request.Headers()) {
        // Header names are case-insensitive, so "content-type" also counts as the caller's own.
        if (curl_strequal(name.c_str(), "Content-Type")) hasContentType = true;
        // "Name;" is how an empty value is sent.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    if (t.method == "GET" && !t.sendBody) {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        // The options below set up a POST; this replaces only the verb, for example with PUT.
        if (t.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.method.c_str());
        const std::string body = t.sendBody ? t.request.Body() : std::string();
        // The size must be set before the copy: curl then copies that many bytes, where otherwise
        // it would stop at the first zero byte.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
        const std::string type = t.request.ContentType();
        if (t.sendBody && !hasContentType && !type.empty())
            t.headerList = curl_slist_append(t.headerList, ("Content-Type: " + type).c_str());
        // A name with a bare colon removes the header curl may add itself, so the body is sent
        // without waiting for an interim "100 Continue".
        t.headerList = curl_slist_append(t.headerList, "Expect:");
    }
    // Curl does not copy the list, so it has to live until Drop frees it after the handle.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    curl_multi_add_handle(static_cast<CURLM*>(multi_), e);
    return true;
}

void CurlWebTransport::Drop(Transfer& t) {
    // May be called again on a dropped Transfer: the null handle skips the cleanup, and freeing a
    // null list does nothing.
    if (t.easy != nullptr) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    curl_slist_free_all(t.headerList);
    t.headerList = nullptr;
}

void CurlWebTransport::Finished(Transfer& t, int resultCode) {
    const auto result = static_cast<CURLcode>(resultCode);
    detail::WebExchange& x = *t.x;
    if (result != CURLE_OK) {
        // The error buffer has the more specific message; it stays empty for some errors, and then
        // the general text for the code is used.
        const std::string detail = t.errorText[0] != '\0' ? t.errorText : curl_easy_strerror(result);
        Drop(t);
        detail::Fail(x, detail);
        return;
    }
    long code = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    char* location = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
    // A redirect status without a location is treated as an ordinary answer.
    const bool redirect = (code == 301 || code == 302 || code == 303 || code == 307 || code == 308) && location;
    if (redirect) {
        // The location string belongs to the easy handle, so it is copied before Drop frees it.
        const std::string target = location;
        Drop(t);
        const std::string scheme = WebRequest::SchemeOf(target);
        // Counted before comparing: the tenth redirect is followed, the eleventh fails.
        if (++t.redirects > kMaxRedirects) {
            detail::Fail(x, "Too many redirects");
        } else if ((scheme != "http" && scheme != "https") || !t.request.IsSchemeAllowed(scheme)) {
            detail::Fail(x, "Redirect refused: " + target);
        } else if (std::string refused = HostRefusal(target); !refused.empty()) {
            detail::Fail(x, std::move(refused));
        } else {
            // A see-other, and a moved POST as browsers treat it, continue as a GET.
            if (code == 303 || ((code == 301 || code == 302) && t.method == "POST")) {
                // Other redirects, such as 307 and 308, repeat the same method and body.
                t.method = "GET";
                t.sendBody = false;
            }
            t.url = target;
            // The Transfer stays in the list with its new handle; if no handle can be made, the
            // null one lets Poll erase it.
            Start(t);
        }
        return;
    }
    Drop(t);
    // Filled in before the status check, so an HTTP error still carries its code, headers and
    // body.
    x.code = code;
    x.headers = std::move(t.headers);
    x.body = std::move(t.body);
    if (code >= 400) {
        detail::Fail(x, "HTTP " + std::to_string(code));
        return;
    }
    detail::Finish(x);
}

void CurlWebTransport::Poll() {
    if (!local_.empty()) {
        // Swapped out first: a receiver may start another request while this one finishes.
        auto batch = std::move(local_);
        local_.clear();
        for (auto& x : batch)
            if (!x->done) detail::ReadLocal(*x);
    }
    if (transfers_.empty()) return;
    // Done before curl runs, so no more work is spent on aborted exchanges.
    for (auto& t : transfers_)
        if (t->x->aborted) Drop(*t);
    CURLM* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        // Finished removes the handle, which invalidates the message, so the result is read out
        // for the call and m is not used afterwards.
        if (t != nullptr && t->easy == m->easy_handle) Finished(*t, m->data.result);
    }
    for (auto& t : transfers_) {
        if (t->easy == nullptr || t->x->done) continue;
        // Stays at or below zero when the server announces no size, which selects the other
        // formula below.
        curl_off_t expected = -1;
        curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        const double got = static_cast<double>(t->body.size());
        // With no size announced, progress still grows with every byte, so a flowing answer
        // never looks stalled.
        const double p = expected > 0 ? got / static_cast<double>(expected) : got / (got + kUnknownSizeScale);
        // Capped just under 1, so a body that is fully received does not read as complete before
        // Finished has run.
        t->x->progress = static_cast<float>(std::min(p, 0.999999));
    }
    std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& t) { return t->easy == nullptr; });
}

void CurlWebTransport::WaitForActivity(int ms) {
    // Queued local reads need the next Poll, not network activity, so waiting would only delay
    // them.
    if (!local_.empty() || transfers_.empty()) return;
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, ms, nullptr);
}

}  // namespace Platform
