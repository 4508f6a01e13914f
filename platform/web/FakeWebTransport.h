#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/WebTransport.h"

namespace Platform {

// A scripted transport for tests: each address answers as scripted, every time it is asked;
// file and jar addresses are read as the network transport reads them.
class FakeWebTransport final : public IWebTransport {
public:
    struct Answer {
        long code = 200;
        WebHeaders headers;
        std::string body;
        // The progress reported at each poll before the answer completes; the answer completes
        // at the poll after the last one (at the first poll when there are none).
        std::vector<float> progress;
        // Never completes; progress stays at its last scripted value.
        bool stall = false;
        // Ends with this error instead of an answer.
        std::string error;
    };

    void Script(const std::string& url, Answer answer) { answers_[url] = std::move(answer); }
    // Every request sent, in order, refused ones included.
    const std::vector<WebRequest>& Sent() const { return sent_; }
    int SentCount(const std::string& url) const;
    // Exchanges not yet done.
    std::size_t Pending() const;

    std::unique_ptr<WebOperation> Send(const WebRequest& request) override;
    void Poll() override;
    void WaitForActivity(int) override {}

private:
    struct Running {
        std::shared_ptr<detail::WebExchange> x;
        const Answer* answer = nullptr;
        std::size_t polls = 0;
    };
    std::map<std::string, Answer> answers_;
    std::vector<WebRequest> sent_;
    std::vector<Running> running_;
};

}  // namespace Platform
