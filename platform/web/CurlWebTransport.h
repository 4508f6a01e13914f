#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/web/WebTransport.h"

namespace Platform {

// The network transport: every exchange is advanced by Poll without blocking. Certificates and
// host names are always verified; redirects are followed up to ten times, to http and https
// only; an answer of 400 or more is an error ("HTTP 404"). Without `WebAccess::IsOnline()` it
// reaches this machine only. File and jar addresses are read at the next poll.
class CurlWebTransport final : public IWebTransport {
public:
    static constexpr int kMaxRedirects = 10;

    CurlWebTransport();
    ~CurlWebTransport() override;
    CurlWebTransport(const CurlWebTransport&) = delete;
    CurlWebTransport& operator=(const CurlWebTransport&) = delete;

    std::unique_ptr<WebOperation> Send(const WebRequest& request) override;
    void Poll() override;
    void WaitForActivity(int ms) override;

    // Certificates to trust besides the system's (tests trust a throwaway one this way).
    void SetTrustFile(std::string path) { trustFile_ = std::move(path); }

    struct Transfer;

private:
    bool Start(Transfer& t);
    void Finished(Transfer& t, int result);
    void Drop(Transfer& t);

    void* multi_ = nullptr;
    std::string trustFile_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::vector<std::shared_ptr<detail::WebExchange>> local_;
};

}  // namespace Platform
