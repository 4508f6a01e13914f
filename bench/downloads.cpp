// 200 downloads of 16 KiB from a loopback server through the global queue (four at a time),
// then the same 200 again from the persistent copies: the cold figures, the main-thread cost of
// a cache hit, the server hits of the second pass (there must be none) and the heap allocations
// of a steady frame with an idle transport (there must be none).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/text/DateTime.h"
#include "platform/web/WebTransport.h"
#include "services/DownloadRequest.h"
#include "services/GlobalDownloadQueue.h"
#include "support/CountingAllocator.h"
#include "support/LoopbackServer.h"

namespace {

constexpr int kRequests = 200;
constexpr double kFrame = 1.0 / 60.0;

// wallMs spans the whole pass, waits included. frames doubles as the failure mark: RunPass sets it
// to -1 when a download did not succeed.
struct Pass {
    double mainThreadMs = 0;  // time inside the runtime's frames
    double wallMs = 0;
    int frames = 0;
};

// Queues all the requests at once, then steps the runtime until each has reported a result. It is
// called twice with the same URLs, first to fill the cache and then to read from it.
Pass RunPass(Platform::Runtime& rt, const Testing::LoopbackServer& server) {
    std::vector<std::shared_ptr<DownloadRequest>> requests;
    // Shared with the callbacks, so the counter stays valid even if one fires after this function
    // has returned at the frame cap.
    auto ended = std::make_shared<int>(0);
    for (int i = 0; i < kRequests; ++i) {
        auto r = std::make_shared<DownloadRequest>();
        r->_requestTimeout = -1;  // real I/O is not on the runtime's clock
        r->requestUrl(server.Url("/item/" + std::to_string(i)));
        r->_pOnResult().Add([ended] { ++*ended; });
        GlobalDownloadQueue::_pInstance()->Download(r);
        requests.push_back(r);
    }
    Pass pass;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // The cap keeps a download that never ends from hanging the benchmark. Leaving through it with
    // requests still open fails the status check below.
    while (*ended < kRequests && pass.frames < 100000) {
        // Waiting for the network happens before t0, so it counts in wallMs but not in
        // mainThreadMs.
        Platform::WebTransport::Current().WaitForActivity(5);
        const auto t0 = Clock::now();
        rt.Step(kFrame);
        pass.mainThreadMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        ++pass.frames;
    }
    pass.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // The callback counts results without looking at their status, so success is checked here.
    for (const auto& r : requests)
        if (r->_pCurrentStatus() != DownloadRequest::DownloadStatus::SUCCEEDED) pass.frames = -1;
    return pass;
}

void BM_Downloads(benchmark::State& state) {
    for (auto _ : state) {
        Platform::ResetRegistry::ResetAll();
        const std::string data = Platform::Paths::MakeTempDirectory("bench-downloads-");
        Platform::Paths::SetPersistentDataPath(data);
        {
            // The inner block ends the runtime and the server before the reset and the deletion of
            // the data folder below.
            Platform::Runtime rt;
            Testing::LoopbackServer server;
            const std::string body(16 * 1024, 'x');
            server.Get("/item/(\\d+)", [&body](const httplib::Request&, httplib::Response& res) {
                // An hour of freshness counted from this date lets the second pass, moments later,
                // be answered from the stored copies without asking the server.
                res.set_header("Date", Platform::DateTime::UtcNow().ToString("r"));
                res.set_header("Cache-Control", "max-age=3600");
                res.set_content(body, "application/octet-stream");
            });
            if (!server.Start()) {
                state.SkipWithError("the loopback server did not start");
                break;
            }
            // Made inactive so the limit is in place when the queue is made.
            Platform::SceneObject* holder = Platform::SceneObject::Create("GlobalDownloadQueue");
            holder->SetActive(false);
            holder->AddComponent<GlobalDownloadQueue>()->_maxConcurrentDownloads = 4;
            holder->SetActive(true);

            const Pass cold = RunPass(rt, server);
            const int coldHits = server.RequestCount();
            const Pass warm = RunPass(rt, server);
            // RequestCount runs on across passes, so the cold share is subtracted: 200 after the
            // first pass and still 200 after the second leave 0.
            const int warmHits = server.RequestCount() - coldHits;

            for (int i = 0; i < 10; ++i) rt.Step(kFrame);  // let ended requests go
            const long before = Bench::Allocations();
            constexpr int kIdleFrames = 600;
            for (int i = 0; i < kIdleFrames; ++i) rt.Step(kFrame);
            const long idleAllocs = Bench::Allocations() - before;

            state.counters["cold_ms_per_request"] = cold.wallMs / kRequests;
            state.counters["cold_main_ms_per_request"] = cold.mainThreadMs / kRequests;
            state.counters["cold_frames_per_request"] = static_cast<double>(cold.frames) / kRequests;
            state.counters["cold_server_hits"] = coldHits;
            state.counters["hit_main_ms_per_request"] = warm.mainThreadMs / kRequests;
            state.counters["hit_frames_per_request"] = static_cast<double>(warm.frames) / kRequests;
            state.counters["hit_server_hits"] = warmHits;
            state.counters["idle_allocs_per_frame"] = static_cast<double>(idleAllocs) / kIdleFrames;
            // Only the first check that fails is reported, and failed downloads come first because
            // their timings mean nothing. The 0.5 ms limit is a mean: 200 hits may take 100 ms of
            // frame time together. The idle check uses the raw count, so a single allocation in
            // 600 frames fails, though its counter would read about 0.0017.
            if (cold.frames < 0 || warm.frames < 0) state.SkipWithError("a download did not succeed");
            else if (warmHits != 0) state.SkipWithError("a cache hit reached the server");
            else if (warm.mainThreadMs / kRequests > 0.5) state.SkipWithError("a cache hit cost more than 0.5 ms");
            else if (idleAllocs != 0) state.SkipWithError("an idle frame allocated on the heap");
            Platform::WebTransport::InstallCurrent(nullptr);
        }
        Platform::ResetRegistry::ResetAll();
        Platform::Files::DeleteDirectory(data, true);
    }
}
// One iteration, since the body assigns its counters and a further round would overwrite them. The
// reported time includes set-up and both passes; the counters hold the separate costs.
BENCHMARK(BM_Downloads)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
