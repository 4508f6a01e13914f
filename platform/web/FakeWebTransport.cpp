/*
 * Plays scripted answers in place of a network. Send records each request and either fails it or
 * queues it with its script; each Poll moves the queued exchanges on by one step, putting
 * unfinished ones back in the queue.
 */
#include "platform/web/FakeWebTransport.h"

#include <algorithm>

namespace Platform {

int FakeWebTransport::SentCount(const std::string& url) const {
    return static_cast<int>(std::count_if(sent_.begin(), sent_.end(), [&](const WebRequest& r) { return r.Url() == url; }));
}

std::size_t FakeWebTransport::Pending() const {
    return static_cast<std::size_t>(
        std::count_if(running_.begin(), running_.end(), [](const Running& r) { return !r.x->done; }));
}

std::unique_ptr<WebOperation> FakeWebTransport::Send(const WebRequest& request) {
    sent_.push_back(request);
    auto x = detail::NewExchange(request);
    auto op = std::make_unique<WebOperation>(x);
    const std::string scheme = WebRequest::SchemeOf(request.Url());
    if (std::string refusal = request.Refusal(); !refusal.empty()) {
        detail::Fail(*x, std::move(refusal));
    } else if (!request.IsSchemeAllowed(scheme)) {
        detail::Fail(*x, "Address scheme not allowed: " + request.Url());
    } else {
        auto it = answers_.find(request.Url());
        // Points into the map, whose entries keep their address when others are added, so
        // scripting the same address again also changes exchanges already running.
        running_.push_back({x, it == answers_.end() ? nullptr : &it->second, 0});
    }
    return op;
}

void FakeWebTransport::Poll() {
    // The queue is emptied first because the loop refills it with exchanges that need more polls.
    auto batch = std::move(running_);
    running_.clear();
    for (Running& r : batch) {
        detail::WebExchange& x = *r.x;
        if (x.done) continue;
        if (detail::IsLocalScheme(WebRequest::SchemeOf(x.url))) {
            detail::ReadLocal(x);
            continue;
        }
        if (r.answer == nullptr) {
            detail::Fail(x, "No scripted answer for " + x.url);
            continue;
        }
        const Answer& a = *r.answer;
        // With progress {0.2, 0.6}, polls 0 and 1 report those values and the third call
        // completes; a stalled answer is requeued each time.
        if (r.polls < a.progress.size() || a.stall) {
            if (r.polls < a.progress.size()) x.progress = a.progress[r.polls];
            ++r.polls;
            running_.push_back(r);
            continue;
        }
        // Set before the error checks, so a failed exchange also carries the scripted code,
        // headers and body.
        x.code = a.code;
        x.headers = a.headers;
        x.body = a.body;
        if (!a.error.empty()) {
            detail::Fail(x, a.error);
        } else if (a.code >= 400) {
            detail::Fail(x, "HTTP " + std::to_string(a.code));
        } else {
            detail::Finish(x);
        }
    }
    // Requests sent while finishing the batch wait for the next poll.
}

}  // namespace Platform
