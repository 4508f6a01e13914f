#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace Testing {

// An HTTP (or HTTPS) server on 127.0.0.1 at a free port, serving routes on its own thread.
// Routes are added before Start(). It records every request under a lock, counts the handlers
// running at once and sends a Date header only when a route sets one.
class LoopbackServer {
public:
    struct Seen {
        std::string method, path, body;
        std::vector<std::pair<std::string, std::string>> headers;
        // The first value of a header (names ignore case); empty without one.
        std::string Header(const std::string& name) const;
    };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    LoopbackServer();
    // HTTPS with the given certificate and key files (PEM).
    LoopbackServer(const std::string& certFile, const std::string& keyFile);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void Get(const std::string& pattern, Handler handler);
    void Post(const std::string& pattern, Handler handler);
    // A GET route that answers `body` only once Release() is called (or the server stops).
    void Stall(const std::string& pattern, std::string body = "late");
    void Release();

    // Binds and starts listening; true once the server runs.
    bool Start();
    int Port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https) followed by `path`.
    std::string Url(const std::string& path) const;

    std::vector<Seen> Requests() const;
    // Requests seen for `path` (every request when empty).
    int RequestCount(const std::string& path = {}) const;
    int MaxConcurrent() const { return maxActive_; }

private:
    Handler Wrap(Handler handler);

    std::unique_ptr<httplib::Server> server_;
    bool https_ = false;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
    std::vector<Seen> seen_;
    std::atomic<int> active_{0};
    std::atomic<int> maxActive_{0};
};

// A throwaway self-signed certificate for 127.0.0.1, made at run time in a temporary folder
// that goes with it.
struct SelfSignedCert {
    std::string dir, certFile, keyFile;
    SelfSignedCert();
    ~SelfSignedCert();
    SelfSignedCert(const SelfSignedCert&) = delete;
    SelfSignedCert& operator=(const SelfSignedCert&) = delete;
    bool ok = false;
};

}  // namespace Testing
