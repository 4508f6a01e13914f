/*
 * Runs a small HTTP or HTTPS server for tests and makes the certificate that the HTTPS form needs.
 * Routes pass through Wrap(), which records the request and counts running handlers before the
 * route's own code answers. Start() binds the port, then hands listening to a thread. The request
 * list and the release flag share one mutex, because handlers and the test touch them from
 * different threads.
 */
#include "support/LoopbackServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <strings.h>

#include <chrono>
#include <cstdio>

#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace Testing {

std::string LoopbackServer::Seen::Header(const std::string& name) const {
    for (const auto& [n, v] : headers)
        if (strcasecmp(n.c_str(), name.c_str()) == 0) return v;
    return {};
}

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {}

LoopbackServer::LoopbackServer(const std::string& certFile, const std::string& keyFile)
    : server_(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())), https_(true) {}

// Release() comes first: a handler still waiting in Stall() would otherwise keep the server thread
// from ending, and join() would block. The thread is not joinable if Start() never got as far as
// creating it.
LoopbackServer::~LoopbackServer() {
    Release();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

LoopbackServer::Handler LoopbackServer::Wrap(Handler handler) {
    return [this, handler](const httplib::Request& req, httplib::Response& res) {
        const int now = ++active_;
        // Raises the maximum without a lock. A failed exchange reloads seen, so a handler with now
        // = 2 gives up once another has stored 3, and the value never goes down.
        int seen = maxActive_.load();
        while (now > seen && !maxActive_.compare_exchange_weak(seen, now)) {
        }
        {
            Seen s{req.method, req.path, req.body, {}};
            for (const auto& [n, v] : req.headers) s.headers.emplace_back(n, v);
            // This lock ends before the handler runs. Stall() takes the same mutex inside its
            // handler and would deadlock if it were still held.
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back(std::move(s));
        }
        handler(req, res);
        --active_;
    };
}

void LoopbackServer::Get(const std::string& pattern, Handler handler) { server_->Get(pattern, Wrap(std::move(handler))); }
void LoopbackServer::Post(const std::string& pattern, Handler handler) {
    server_->Post(pattern, Wrap(std::move(handler)));
}

void LoopbackServer::Stall(const std::string& pattern, std::string body) {
    Get(pattern, [this, body](const httplib::Request&, httplib::Response& res) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Waiting gives up the mutex, so other requests can still be recorded. The flag stays set,
        // so requests after Release() are answered at once.
        released_.wait(lock, [this] { return isReleased_; });
        res.set_content(body, "text/plain");
    });
}

void LoopbackServer::Release() {
    {
        // Setting the flag under the lock keeps a handler from missing the wake-up between its
        // check and its sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        isReleased_ = true;
    }
    released_.notify_all();
}

bool LoopbackServer::Start() {
    if (!server_->is_valid()) return false;
    server_->set_read_timeout(2, 0);
    server_->set_write_timeout(2, 0);
    server_->set_keep_alive_timeout(1);
    // Bound before the thread starts, so port_ is known to Url() once Start() returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Readiness, not timing: the thread flips is_running as soon as it listens.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server_->is_running();
}

std::string LoopbackServer::Url(const std::string& path) const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<LoopbackServer::Seen> LoopbackServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
}

int LoopbackServer::RequestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    // The whole "or" is the condition of the ternary, so an empty path counts each request.
    for (const auto& s : seen_) n += path.empty() || s.path == path ? 1 : 0;
    return n;
}

SelfSignedCert::SelfSignedCert() {
    dir = Platform::Paths::MakeTempDirectory("loopback-cert-");
    certFile = dir + "/cert.pem";
    keyFile = dir + "/key.pem";
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* cert = X509_new();
    // Leaves ok false, which is how callers learn of a failure.
    if (key == nullptr || cert == nullptr) return;
    // The field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago until a day ahead, which tolerates small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // The issuer equals the subject, as a self-signed certificate requires.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
            // The certificate takes a copy, so the extension is freed here.
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
    }
    // Signed last, because the signature covers all the fields set above.
    bool signedOk = X509_sign(cert, key, EVP_sha256()) > 0;
    FILE* c = std::fopen(certFile.c_str(), "wb");
    FILE* k = std::fopen(keyFile.c_str(), "wb");
    ok = signedOk && c && k && PEM_write_X509(c, cert) == 1 &&
         PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (c) std::fclose(c);
    if (k) std::fclose(k);
    X509_free(cert);
    EVP_PKEY_free(key);
}

SelfSignedCert::~SelfSignedCert() {
    if (!dir.empty()) Platform::Files::DeleteDirectory(dir, true);
}

}  // namespace Testing
