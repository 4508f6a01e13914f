// Runs the game off-screen for a couple of seconds with --screenshot and checks the picture:
// its size, that it is not one flat colour, and that the HUD differs from the sky. No golden image: small renderer changes must not fail it. Exits 77 (skipped) when
// the machine cannot give the game a GL context.
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

struct Mean {
    double r = 0, g = 0, b = 0;
};

Mean RegionMean(const unsigned char* px, int w, int x0, int y0, int x1, int y1) {
    Mean m;
    double n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = px + 4 * (static_cast<std::size_t>(y) * w + x);
            m.r += p[0];
            m.g += p[1];
            m.b += p[2];
            ++n;
        }
    m.r /= n;
    m.g /= n;
    m.b /= n;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshot_check CARRIAGES WORKDIR\n");
        return 2;
    }
    const std::string program = argv[1], work = argv[2];
    const std::string shot = work + "/shot.png";
    std::remove(shot.c_str());
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The GL driver keeps its own allocations until the process ends.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const std::string command = "'" + program + "' --frames 120 --data-dir '" + work + "/data' --screenshot '" + shot +
                                "' 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (!out) {
        std::perror("popen");
        return 1;
    }
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    const int status = pclose(out);
    if (const auto at = text.find("[Window] no window"); at != std::string::npos) {
        const auto end = text.find('\n', at);
        std::printf("SKIP: this machine gives the game no GL window: %s\n", text.substr(at, end - at).c_str());
        return 77;
    }
    if (status != 0) {
        std::fprintf(stderr, "the game failed (status %d):\n%s", status, text.c_str());
        return 1;
    }
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
    if (!px) {
        std::fprintf(stderr, "no readable screenshot at %s:\n%s", shot.c_str(), text.c_str());
        return 1;
    }
    int failures = 0;
    if (w != 540 || h != 960) {
        std::fprintf(stderr, "the screenshot is %dx%d, not the default window's 540x960\n", w, h);
        ++failures;
    }
    std::set<unsigned> colours;
    for (int i = 0; i < w * h && colours.size() < 64; i += 7) {
        const unsigned char* p = px + 4 * static_cast<std::size_t>(i);
        colours.insert(static_cast<unsigned>(p[0]) << 16 | static_cast<unsigned>(p[1]) << 8 | p[2]);
    }
    if (colours.size() < 16) {
        std::fprintf(stderr, "the screenshot has only %zu colours: nothing was drawn over the background\n",
                     colours.size());
        ++failures;
    }
    // No fixed places: the HUD is the grid cell with the most near-white pixels (its counters and
    // icons), the sky the top-row cell with the fewest.
    constexpr int kCols = 6, kRows = 10;
    int hudCell = -1, skyCell = -1;
    double hudShare = -1, skyShare = 2;
    for (int cell = 0; cell < kCols * kRows; ++cell) {
        const int cx = cell % kCols, cy = cell / kCols;
        const int x0 = cx * w / kCols, x1 = (cx + 1) * w / kCols, y0 = cy * h / kRows, y1 = (cy + 1) * h / kRows;
        int white = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = px + 4 * (static_cast<std::size_t>(y) * w + x);
                if (p[0] > 220 && p[1] > 220 && p[2] > 220) ++white;
            }
        const double share = static_cast<double>(white) / ((x1 - x0) * (y1 - y0));
        if (share > hudShare) hudShare = share, hudCell = cell;
        if (cy == 0 && share < skyShare) skyShare = share, skyCell = cell;
    }
    auto bounds = [&](int cell, int& x0, int& y0, int& x1, int& y1) {
        x0 = (cell % kCols) * w / kCols;
        x1 = (cell % kCols + 1) * w / kCols;
        y0 = (cell / kCols) * h / kRows;
        y1 = (cell / kCols + 1) * h / kRows;
    };
    int a0, b0, a1, b1, c0, d0, c1, d1;
    bounds(hudCell, a0, b0, a1, b1);
    bounds(skyCell, c0, d0, c1, d1);
    const Mean hud = RegionMean(px, w, a0, b0, a1, b1);
    const Mean sky = RegionMean(px, w, c0, d0, c1, d1);
    const double diff = std::fabs(hud.r - sky.r) + std::fabs(hud.g - sky.g) + std::fabs(hud.b - sky.b);
    if (hudShare < 0.02) {
        std::fprintf(stderr, "no HUD: no part of the picture has its white counters or icons\n");
        ++failures;
    }
    if (diff < 30.0) {
        std::fprintf(stderr, "the HUD (%.0f %.0f %.0f) looks like the sky (%.0f %.0f %.0f)\n", hud.r, hud.g, hud.b, sky.r,
                     sky.g, sky.b);
        ++failures;
    }
    stbi_image_free(px);
    if (failures == 0) std::printf("screenshot %dx%d, %zu+ colours, HUD/sky difference %.1f\n", w, h, colours.size(), diff);
    return failures == 0 ? 0 : 1;
}
